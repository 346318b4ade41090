// Seams between patches printed edge to edge, told from printed spacers and gaps on soft scans that the tests draw.

#include "patches/Seams.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

namespace {

constexpr double kPaper = 220;
/// Sub-pixels a drawn pixel is made of, so that bands may be as narrow as a misregistration.
constexpr int kFine = 10;
constexpr int kRows = 100;
constexpr double kSoftScan = 1.8;

/// A run of columns of one level: a patch, a seam, a spacer, a gap.
struct Stretch {
    double level;
    double width; ///< Pixels.
};

/// A chart printed as runs of columns from left to right, between margins of 40 px of paper, on a soft scan.
cv::Mat1b Print(const std::vector<Stretch>& stretches)
{
    constexpr double kMargin = 40;
    std::vector<Stretch> all{{kPaper, kMargin}};
    all.insert(all.end(), stretches.begin(), stretches.end());
    all.push_back({kPaper, kMargin});
    std::vector<float> fine;
    for (const auto& [level, width] : all)
        fine.insert(fine.end(), static_cast<std::size_t>(width * kFine + 0.5), static_cast<float>(level));
    cv::Mat1f row(1, static_cast<int>(fine.size() / kFine));
    for (int x = 0; x < row.cols; ++x) {
        float sum = 0;
        for (int k = 0; k < kFine; ++k)
            sum += fine[static_cast<std::size_t>(x * kFine + k)];
        row(0, x) = sum / kFine;
    }
    cv::Mat1f image;
    cv::repeat(row, kRows, 1, image);
    cv::GaussianBlur(image, image, {}, kSoftScan);
    cv::Mat1b grey;
    image.convertTo(grey, CV_8U);
    return grey;
}

/// Vertical edges at the given columns of an image of `width` columns.
std::vector<LineEquation> EdgesAt(const std::vector<double>& columns, int width)
{
    std::vector<LineEquation> edges;
    for (const double column : columns)
        edges.push_back({0, column - width / 2, LineEquation::kVertical});
    return edges;
}

/// The overprint of two inks, as the product of their reflectances.
double Overprint(double one, double other)
{
    return one * other / kPaper;
}

TEST(Seams, AreToldFromSpacersAndGapsBetweenTwoPatches)
{
    // Two patches of 80 px from column 40 to 200; the band between them is centred on column 120, and the soft scan
    // shows its two flanks this far apart.
    struct Band {
        std::string name;
        Stretch between;
        double flanks;
        bool isSeam;
    };
    const Band bands[] = {
        {"overlap of 1.2 px", {Overprint(150, 90), 1.2}, 5, true},
        {"overlap of 0.6 px between like tones", {Overprint(160, 158), 0.6}, 4.5, true},
        {"black spacer of 8.3 px", {8, 8.3}, 8.3, false},
        {"black spacer of 6 px", {8, 6}, 6, false},
        {"narrow gap of paper", {kPaper, 5}, 5, false},
    };
    for (const auto& [name, between, flanks, isSeam] : bands) {
        SCOPED_TRACE(name);
        const double patch = 80 - between.width / 2;
        const cv::Mat1b grey = Print({{150, patch}, between, {90, patch}});
        const double middle = 40 + patch + between.width / 2;
        const auto edges = EdgesAt({40, middle - flanks / 2, middle + flanks / 2, grey.cols - 40.0}, grey.cols);
        EXPECT_EQ(ZR::FindSeams(edges, grey, ZR::Axis::X).plain, isSeam ? 1 : 0);
    }
}

TEST(Seams, OfAChartPrintedEdgeToEdgeEachBecomeOneEdgeMidway)
{
    // Four patches of 90 px with an overlap of 1.4 px between each two; each seam shows two flanks 5 px apart.
    const double levels[] = {170, 120, 150, 90};
    std::vector<Stretch> print;
    std::vector<double> columns{40};
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            print.push_back({Overprint(levels[k - 1], levels[k]), 1.4});
            const double middle = 40 + 90.0 * k;
            columns.insert(columns.end(), {middle - 2.5, middle + 2.5});
        }
        print.push_back({levels[k], k == 0 || k == 3 ? 89.3 : 88.6});
    }
    const cv::Mat1b grey = Print(print);
    columns.push_back(40 + 360);
    const auto edges = EdgesAt(columns, grey.cols);
    // Their bins, a rho a half pixel, from column 0.
    std::vector<HoughBin> bins;
    for (const double column : columns)
        bins.push_back({100, static_cast<std::uint16_t>(2 * column), 50});

    const ZR::Seams seams = ZR::FindSeams(edges, grey, ZR::Axis::X);
    EXPECT_EQ(seams.plain, 3);
    ASSERT_TRUE(seams.PartMostNeighbours());
    std::vector<int> joined;
    for (const HoughBin& bin : ZR::JoinSeamEdges(bins, seams))
        joined.push_back(bin.rho);
    EXPECT_THAT(joined, testing::ElementsAre(80, 260, 440, 620, 800));
}

TEST(Seams, DoNotMakeOneEdgeOfASpacersSidesAmongSpacers)
{
    // Four patches of 90 px parted by black spacers of 8 px, and one seam beside them: the seam is plain, but it parts
    // too few neighbours to tell a chart printed edge to edge.
    std::vector<Stretch> print{{170, 86}, {8, 8}, {120, 82}, {Overprint(120, 150), 1.2}, {150, 82}, {8, 8}, {90, 86}};
    const cv::Mat1b grey = Print(print);
    const std::vector<double> columns{40, 126, 134, 216.6, 221.6, 304.2, 312.2, 398.2};
    const ZR::Seams seams = ZR::FindSeams(EdgesAt(columns, grey.cols), grey, ZR::Axis::X);
    EXPECT_EQ(seams.plain, 1);
    EXPECT_FALSE(seams.PartMostNeighbours());
}

} // namespace
