// Seams between patches printed edge to edge, told from printed spacers and gaps on soft scans that the tests draw.

#include "patches/Seams.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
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

/// Four patches of 90 px from column 40 to 400, of the given levels, with an overlap of 1.4 px between each two,
/// printed as their overprint: the seams lie at columns 130, 220 and 310.
cv::Mat1b FourPatchesWithSeams(const std::array<double, 4>& levels)
{
    std::vector<Stretch> print;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        if (k > 0)
            print.push_back({Overprint(levels[k - 1], levels[k]), 1.4});
        print.push_back({levels[k], k == 0 || k == 3 ? 89.3 : 88.6});
    }
    return Print(print);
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

TEST(Seams, RunParallelUnlessAFlankWasFoundAskew)
{
    // Four patches of 90 px with an overlap of 1.4 px between each two, each seam's flanks 5 px apart; the second
    // seam's right flank is laid askew by the given slope, and parts from its other flank by that much over the 100
    // rows of the image.
    const cv::Mat1b grey = FourPatchesWithSeams({170, 120, 150, 90});
    const std::vector<double> columns{40, 127.5, 132.5, 217.5, 222.5, 307.5, 312.5, 400};
    struct Askew {
        double slope;
        bool parallel;
    };
    for (const auto& [slope, parallel] : {Askew{0, true}, Askew{0.02, true}, Askew{0.05, false}}) {
        SCOPED_TRACE(slope);
        std::vector<LineEquation> edges = EdgesAt(columns, grey.cols);
        edges[4].slope = slope;
        const ZR::Seams seams = ZR::FindSeams(edges, grey, ZR::Axis::X);
        EXPECT_EQ(seams.plain, 3);
        EXPECT_EQ(seams.FlanksRunParallel(), parallel);
    }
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

TEST(Seams, OneSoftEdgeSeenAsTwoBecomesOneEdgeMidwayAndNoBandDoes)
{
    // Two patches of 80 px from column 40 to 200, two steps of a ramp apart, and between them the soft scan shows two
    // lines 5 px apart about column 120: of one edge, of a gap of paper, or of a black spacer. The line search may lay
    // the second line askew, across pieces of the edge.
    struct Band {
        std::string name;
        Stretch between;
        double turn;     ///< Of the second line, in degrees.
        double turnBoth; ///< Of both lines.
        bool isOneEdge;
    };
    const Band bands[] = {
        {"no band", {150, 0}, 0, 0, true},
        {"no band, a line turned a little", {150, 0}, 0.3, 0, true},
        {"no band, a line laid askew", {150, 0}, 3, 0, false},
        {"no band, both lines laid askew", {150, 0}, 0, 1.5, false},
        {"narrow gap of paper", {kPaper, 5}, 0, 0, false},
        {"black spacer of 5 px", {8, 5}, 0, 0, false},
    };
    for (const auto& [name, between, turn, turnBoth, isOneEdge] : bands) {
        SCOPED_TRACE(name);
        const double patch = 80 - between.width / 2;
        const cv::Mat1b grey = Print({{150, patch}, between, {138, patch}});
        const std::vector<double> columns{40, 117.5, 122.5, grey.cols - 40.0};
        std::vector<HoughBin> bins;
        for (const double column : columns)
            bins.push_back({100, static_cast<std::uint16_t>(2 * column), 50});
        std::vector<LineEquation> edges = EdgesAt(columns, grey.cols);
        edges[1].slope = std::tan(turnBoth * CV_PI / 180);
        edges[2].slope = std::tan((turn + turnBoth) * CV_PI / 180);
        const ZR::Seams seams = ZR::FindSeams(edges, grey, ZR::Axis::X);
        EXPECT_FALSE(seams.ShowAny());
        std::vector<int> joined;
        for (const HoughBin& bin : ZR::JoinSoftEdgePairs(bins, edges, seams, 0, grey.rows))
            joined.push_back(bin.rho);
        if (isOneEdge)
            EXPECT_THAT(joined, testing::ElementsAre(80, 240, 400));
        else
            EXPECT_THAT(joined, testing::ElementsAre(80, 235, 245, 400));
    }
}

TEST(Seams, AreJoinedWhereTheScanIsDarkestWhenOneFlankWasFoundAmiss)
{
    // Four patches of 90 px, a tone ramp, with an overlap of 1.4 px between each two, the seams at columns 130, 220
    // and 310. Each seam is given as two edges: the line search took its flanks as one line between them, at `near`
    // from the seam, and the rest of their votes as a second line at `far` beyond it. Where both lie about the seam, as
    // flanks do, the edge is joined midway between them; where one lies well off, the joined edge lies on the seam.
    const cv::Mat1b grey = FourPatchesWithSeams({160, 158, 156, 154});
    struct Found {
        std::string name;
        double far;
        double near;
        double joinedOff; ///< Where the joined edge lies from the seam, in pixels.
        double within;
    };
    const Found found[] = {
        {"flanks about the seam", -2.5, 2, -0.25, 0},
        {"a line beyond the left flank", -6.5, 0.5, 0, 0.75},
        {"a line beyond the right flank", 6.5, -0.5, 0, 0.75},
    };
    for (const auto& [name, far, near, joinedOff, within] : found) {
        SCOPED_TRACE(name);
        std::vector<double> columns{40};
        for (const double seam : {130.0, 220.0, 310.0})
            columns.insert(columns.end(), {seam + std::min(far, near), seam + std::max(far, near)});
        columns.push_back(400);
        // Their bins, a rho a half pixel, from column 0.
        std::vector<HoughBin> bins;
        for (const double column : columns)
            bins.push_back({100, static_cast<std::uint16_t>(std::lround(2 * column)), 50});
        const ZR::Seams seams = ZR::FindSeams(EdgesAt(columns, grey.cols), grey, ZR::Axis::X);
        ASSERT_EQ(seams.plain, 3);
        const std::vector<HoughBin> joined = ZR::JoinSeamEdges(bins, seams);
        ASSERT_EQ(joined.size(), 5U);
        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR(joined[k].rho / 2.0, 40 + 90.0 * k + joinedOff, within + 0.25) << k;
    }
}

} // namespace
