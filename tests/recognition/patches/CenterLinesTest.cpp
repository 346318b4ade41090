// From the places of a chart's edges to its metrics and its centre lines.

#include "foundation/Parameters.h"
#include "patches/DetectPatchCenterLines.h"
#include "patches/PatchLineFitter.h"
#include "patches/PatchMetricsAnalyses.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

namespace {

using Places = std::vector<double>;
using testing::DoubleNear;
using testing::HasSubstr;
using testing::Pointwise;
using ZR::kMmPerPixel;

class CenterLines : public testing::Test {
protected:
    CenterLines() { ZR::ResetWorkingMaxima(); }
};

/// Upright edges at places in pixels.
std::vector<HoughBin> BinsAt(const Places& places)
{
    std::vector<HoughBin> bins;
    for (const double place : places)
        bins.push_back({200, static_cast<std::uint16_t>(2 * place), 100});
    return bins;
}

PatchMetrics Square(double size, double gap)
{
    const std::uint16_t gaps = gap > 0;
    return {size * kMmPerPixel, size * kMmPerPixel, 1, 1, gap * kMmPerPixel, gap * kMmPerPixel, gaps, gaps};
}

/// A letter for each line: detected (C), interpolated (I) or extrapolated (X).
template <typename Line>
std::string Origins(const std::vector<Line>& lines)
{
    std::string letters;
    for (const Line& line : lines)
        letters += line.flag == 0x08 ? 'C' : line.flag == 0x48 ? 'I' : line.flag == 0x88 ? 'X' : '?';
    return letters;
}

TEST_F(CenterLines, MetricsAreTheMostFrequentDistances)
{
    const PatchMetrics metrics =
        PatchMetricsAnalyses(BinsAt({500, 618, 630, 748, 760, 878}), BinsAt({100, 180, 186, 266, 346, 351}))
            .GetPatchMetrics();
    EXPECT_NEAR(metrics.patchWidth, 118 * kMmPerPixel, 1e-5);
    EXPECT_NEAR(metrics.gapWidth, 12 * kMmPerPixel, 1e-5);
    EXPECT_NEAR(metrics.patchHeight, 80 * kMmPerPixel, 1e-5);
    EXPECT_NEAR(metrics.gapHeight, 5.5 * kMmPerPixel, 1e-5);
    EXPECT_THAT((std::array{metrics.numCols, metrics.numHGaps, metrics.numRows, metrics.numVGaps}),
                testing::ElementsAre(3, 2, 3, 2));

    // Where no two inner lines lie a gap apart, two lines close together at an end are that edge doubled.
    const PatchMetrics gapless = PatchMetricsAnalyses(BinsAt({100, 104, 184, 264, 344, 349}), {}).GetPatchMetrics();
    EXPECT_NEAR(gapless.patchWidth, 80 * kMmPerPixel, 1e-5);
    EXPECT_THAT((std::array{gapless.gapWidth, static_cast<double>(gapless.numHGaps)}), testing::Each(0.0));

    const PatchMetrics none = PatchMetricsAnalyses(BinsAt({100, 110, 600}), BinsAt({100})).GetPatchMetrics();
    EXPECT_THAT((std::array{none.patchWidth, none.gapWidth, none.patchHeight}), testing::Each(0.0));
}

TEST_F(CenterLines, OfEquallyFrequentDistancesTheStrongerEdgesWinAndThenTheLonger)
{
    auto bins = BinsAt({100, 200, 350});
    const auto width = [&] { return PatchMetricsAnalyses(bins, {}).GetPatchMetrics().patchWidth / kMmPerPixel; };
    EXPECT_NEAR(width(), 150, 1e-3);
    ++bins[0].vote;
    EXPECT_NEAR(width(), 100, 1e-3);
}

TEST_F(CenterLines, OfEquallyFrequentSizesOneAWholeMultipleOfTheOtherTheSmallerWins)
{
    // A gapless strip of a dark patch and two light ones of nearly one grey, whose shared edge does not show: the
    // stronger edges bound the two light patches, which span twice the printed size.
    for (const double twice : {245.5, 368.5}) {
        SCOPED_TRACE(twice);
        auto bins = BinsAt({116, 239, 239 + twice});
        bins[1].vote = bins[2].vote = 300;
        const PatchMetrics metrics = PatchMetricsAnalyses(bins, {}).GetPatchMetrics();
        EXPECT_NEAR(metrics.patchWidth / kMmPerPixel, 123, 1e-3);
        EXPECT_EQ(metrics.numCols, 1);
    }
    // Sizes that are no whole multiple of each other keep the stronger edges.
    auto bins = BinsAt({116, 239, 540});
    bins[1].vote = bins[2].vote = 300;
    EXPECT_NEAR(PatchMetricsAnalyses(bins, {}).GetPatchMetrics().patchWidth / kMmPerPixel, 301, 1e-3);
}

TEST_F(CenterLines, PatchSizesSplitOverTwoBinsOutvoteAsManyGapsOfOneSize)
{
    // Five patches of about 14 mm, on both sides of a bin's edge, and four gaps of 5.6 mm, all in one bin: the
    // separate patches of a defined area, joined into one chart by its outline.
    const PatchMetrics metrics =
        PatchMetricsAnalyses(BinsAt({10, 175, 241, 408, 474, 639, 705, 872.5, 938.5, 1105}), {}).GetPatchMetrics();
    EXPECT_NEAR(metrics.patchWidth / kMmPerPixel, 166.2, 1e-3);
    EXPECT_EQ(metrics.numCols, 5);
}

/// What the chart's image shows between the edges.
enum class Print {
    Blank,
    PaperGaps, ///< Paper 6 px wide along each inner edge, between patches of one grey.
    Touching,  ///< Patches of two greys in turn, touching at the edges.
    OnPaper,   ///< As PaperGaps, and paper beyond the outer edges.
    Caption,   ///< As Touching from the second edge on, paper between the first two and a caption's print before.
};

struct Case {
    const char* name;
    double size;
    double gap;
    Places edges;
    Places centers;
    std::string origins;
    Print print = Print::Blank;
};

/// An image of 600 px across the edges, whose middle is the place 0, and 10 px along them.
cv::Mat1b PrintOf(const Case& c, bool vertical)
{
    cv::Mat1b across(1, 600, c.print == Print::Blank ? 0 : 100);
    const bool touching = c.print == Print::Touching || c.print == Print::Caption;
    for (std::size_t k = c.print == Print::Caption ? 1 : 0; touching && k + 1 < c.edges.size(); ++k)
        across.colRange(cvRound(c.edges[k]) + 300, cvRound(c.edges[k + 1]) + 300).setTo(k % 2 ? 60 : 140);
    if (c.print == Print::OnPaper) {
        across.colRange(0, cvRound(c.edges.front()) + 300).setTo(220);
        across.colRange(cvRound(c.edges.back()) + 300, across.cols).setTo(220);
    }
    if (c.print == Print::Caption) {
        across.colRange(0, cvRound(c.edges[0]) + 300).setTo(60);
        across.colRange(cvRound(c.edges[0]) + 300, cvRound(c.edges[1]) + 300).setTo(220);
    }
    for (std::size_t k = 1; (c.print == Print::PaperGaps || c.print == Print::OnPaper) && k + 1 < c.edges.size(); ++k)
        across.colRange(cvRound(c.edges[k]) + 297, cvRound(c.edges[k]) + 303).setTo(220);
    cv::Mat1b image;
    cv::repeat(across, 10, 1, image);
    return vertical ? image : cv::Mat1b(image.t());
}

TEST_F(CenterLines, FitterChainsEdgesAndFillsTheImage)
{
    // In an image that runs from -300 to 299.
    const Case cases[] = {
        {"shared edges", 140, 0, {-280, -140, 0, 140, 280}, {-210, -70, 70, 210}, "CCCC"},
        {"gaps", 160, 20, {-260, -100, -80, 80, 100, 260}, {-180, 0, 180}, "CCC"},
        {"a third line in a gap", 160, 20, {-260, -100, -92, -80, 80, 100, 260}, {-180, 0, 180}, "CCC"},
        // The edge filter puts a narrow gap's sides about 8 px apart, whatever the gap, and may add a line between.
        {"a narrow gap's middle and one side",
         94,
         6,
         {-247, -150, -50, -45, 50, 150, 247},
         {-200, -100, 0, 100, 200},
         "CCCCC"},
        {"a narrow gap's sides and a stray",
         94,
         6,
         {-247, -150, -54, -46, -41, 50, 150, 247},
         {-200, -100, 0, 100, 200},
         "CCCCC"},
        // Two lone lines, each 1.3 px from its gap's middle, would put the last gaps' middles 4 px out, at a side.
        {"narrow gaps beyond two lone lines",
         76,
         8,
         {-290, -211.3, -130, -122, -40.7, 38, 42, 126, 130, 206, 210, 290},
         {-252.65, -168.65, -83.35, 0.65, 84, 168, 252},
         "CCCCCCC"},
        // Two lone lines 0.3 px from their gaps' middles, whose lattice misses the far outer edge by 3.3 px, under half
        // a gap: the last two gaps' far sides lie nearer to it than their middles, and a patch would be 4 px off.
        {"narrow gaps showing their sides beyond two lone lines",
         76,
         8,
         {-290, -210.3, -125.7, -46, -38, 38, 46, 122, 130, 206, 214, 290},
         {-252.15, -168, -83.85, 0, 84, 168, 252},
         "CCCCCCC"},
        // Three lone lines side by side, the first 3 px from its gap's middle, as a line laid askew across its gap
        // lies: their lattice misses the outer edges by 5 px, over half a gap, and would take a side of each end gap
        // for its middle, laying the outer patches 2 px off.
        {"narrow gaps showing their sides beyond three lone lines",
         76,
         8,
         {-290, -214, -206, -129, -42, 42, 122, 130, 206, 214, 290},
         {-252, -169.5, -85.5, 0, 84, 168, 252},
         "CCCCCCC"},
        // Gaps that show as one line in their middle, unmeasured: the outer edges lie half a gap inside the lattice.
        {"narrow gaps seen as one line",
         100,
         0,
         {-247, -150, -50, 50, 150, 247},
         {-200, -100, 0, 100, 200},
         "CCCCC",
         Print::PaperGaps},
        // Too few such lines for a lattice: the paper that they show tells the gap's width, 6 px.
        {"two patches, a narrow gap seen as one line",
         100,
         0,
         {-103, 0, 103},
         {-256, -156, -53, 53, 156, 256},
         "XXCCXX",
         Print::OnPaper},
        {"three patches, narrow gaps seen as one line",
         100,
         0,
         {-156, -53, 53, 156},
         {-209, -106, 0, 106, 209},
         "XCCCX",
         Print::OnPaper},
        // Lines between touching patches show no paper, and a chart's outer edges are its own.
        {"three touching patches", 100, 0, {-150, -50, 50, 150}, {-200, -100, 0, 100, 200}, "XCCCX", Print::Touching},
        // Where the outer edges border on paper, they may be found a little inside the lattice of the others.
        {"touching patches, the outer edges inside the lattice",
         100,
         0,
         {-247, -150, -50, 50, 150, 247},
         {-198.5, -100, 0, 100, 198.5},
         "CCCCC",
         Print::Touching},
        {"narrow gaps, one outer edge inside the lattice",
         100,
         0,
         {-247, -150, -50, 50, 150, 250},
         {-198.5, -100, 0, 100, 200},
         "CCCCC",
         Print::PaperGaps},
        {"a chart's outer edge doubled",
         94,
         6,
         {-247, -241, -150, -50, 50, 150, 247},
         {-200, -100, 0, 100, 200},
         "CCCCC"},
        // A gapless chart whose first line is printed narrower, beside a caption whose end lies about where the pitch
        // would put the line's edge: the paper between them, taken for a gap, lies outside the patch.
        {"a caption's end beyond the paper beside a narrower outer line",
         140,
         13,
         {-283, -270, -140, 0, 140, 280},
         {-205, -70, 70, 210},
         "CCCC",
         Print::Caption},
        {"a stray line", 140, 0, {-280, -140, -60, 0, 140, 280, 290}, {-210, -70, 70, 210}, "CCCC"},
        // A lone patch between two spacer bars, whose outer edges lie a bar's width beyond the patch's: the outer
        // edge of the first bar and the near edge of the second also lie about a patch apart, but with the bar.
        {"a lone patch between two bars", 96, 0, {-73, -47.5, 48.5, 75}, {-191.5, -95.5, 0.5, 96.5, 192.5}, "XXCXX"},
        {"missing edges", 80, 0, {-280, -120, -40, 40, 280}, {-240, -160, -80, 0, 80, 160, 240}, "IICCIII"},
        {"a stray line for a missing one",
         110,
         0,
         {-275, -165, -55, 100, 165, 275},
         {-220, -110, 0, 110, 220},
         "CCIIC"},
        {"missing ends with gaps", 100, 20, {-50, 50}, {-240, -120, 0, 120, 240}, "XXCXX"},
        {"less than four fifths of a patch", 100, 0, {-221, -121, -21}, {-171, -71, 29, 129, 229}, "CCXXX"},
        // Targets may print their outer lines narrower: the one patch beyond each end lies between its own edges.
        {"outer patches printed narrower", 140, 0, {-266, -140, 0, 140, 266}, {-203, -70, 70, 203}, "XCCX"},
        // Printed four fifths as wide, their far edges may be found a pixel inside the print.
        {"outer patches of four fifths found a pixel short",
         140,
         0,
         {-251, -140, 0, 140, 251},
         {-195.5, -70, 70, 195.5},
         "XCCX"},
        {"outer edges nearer than four fifths of a patch",
         140,
         0,
         {-240, -140, 0, 140, 240},
         {-210, -70, 70, 210},
         "XCCX"},
        {"no two edges a patch apart", 100, 0, {-200, 0, 200}, {}, ""},
        {"one edge", 100, 0, {0}, {}, ""},
        {"patches too small", 42, 0, {0, 42, 84}, {}, ""},
    };
    const test::OpenLog log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool vertical : {true, false}) {
            ChartImageBase chart;
            chart.image_ = PrintOf(c, vertical);
            std::vector<LineEquation> edges;
            for (const double place : c.edges)
                edges.push_back({0.01, place, vertical ? LineEquation::kVertical : LineEquation::kHorizontal});

            PatchLineFitter fitter;
            fitter.SetLines(edges, vertical, &chart);
            std::vector<LineEquation> centers;
            ASSERT_EQ(fitter.FitPatchLine(Square(c.size, c.gap)) && fitter.GetCenterLines(centers), !c.centers.empty());
            Places places;
            for (const LineEquation& line : centers) {
                places.push_back(line.intercept);
                EXPECT_DOUBLE_EQ(line.slope, 0.01);
                EXPECT_EQ(line.orientation, edges[0].orientation);
            }
            EXPECT_THAT(places, Pointwise(DoubleNear(1e-6), c.centers));
            EXPECT_EQ(Origins(centers), c.origins);
        }
    }
    EXPECT_EQ(gl_LogAssertFailCount, 0U);
}

TEST_F(CenterLines, TheBlurOfANarrowGapKeepsTheWidthThatItsPaperShows)
{
    // Two patches of 100 px apart by a gap of 6 px, which comes as one line in its middle, blurred as scanners blur.
    const Case two{"two patches", 100, 0, {-103, 0, 103}, {}, "", Print::OnPaper};
    const test::OpenLog log;
    for (const double blur : {1.0, 2.0}) {
        SCOPED_TRACE(blur);
        ChartImageBase chart;
        cv::GaussianBlur(PrintOf(two, true), chart.image_, {0, 0}, blur, 0.01);
        std::vector<LineEquation> edges;
        for (const double place : two.edges)
            edges.push_back({0, place, LineEquation::kVertical});
        PatchLineFitter fitter;
        fitter.SetLines(edges, true, &chart);
        std::vector<LineEquation> centers;
        ASSERT_TRUE(fitter.FitPatchLine(Square(two.size, two.gap)) && fitter.GetCenterLines(centers));
        Places places;
        for (const LineEquation& line : centers)
            places.push_back(line.intercept);
        EXPECT_THAT(places, testing::IsSupersetOf({DoubleNear(-53, 0.15), DoubleNear(53, 0.15)}));
    }
}

TEST_F(CenterLines, APairCloserThanTwoSidesIsAGapsMiddleAndOneSide)
{
    // Three patches of 100 px on paper, 8 px apart. The first gap came as its middle, whose votes took in those of its
    // upper side, and as its lower side, 4 px apart; the second as one line in its middle. The pair is the only gap
    // measured, 4 px wide. Where the paper shows it no wider than its lines lie apart, the pair is its two sides.
    struct PairCase {
        const char* name;
        int paperFrom; ///< Where the first gap's paper starts; it ends at -50.
        Places centers;
    };
    const Places edges = {-158, -54, -50, 54, 158};
    const PairCase cases[] = {
        {"the paper shows the gap 8 px wide", -58, {-108, 0, 108}},
        {"the paper shows the gap as wide as the pair", -54, {-106, 1, 107}},
    };
    const test::OpenLog log;
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Across the edges from -165 to 164, with paper beyond the outer patches and in their gaps.
        cv::Mat1b across(1, 330, 220);
        for (const auto& [from, to] : {std::pair(-158, c.paperFrom), std::pair(-50, 50), std::pair(58, 158)})
            across.colRange(from + 165, to + 165).setTo(100);
        for (const bool vertical : {true, false}) {
            ChartImageBase chart;
            cv::repeat(across, 10, 1, chart.image_);
            if (!vertical)
                chart.image_ = chart.image_.t();
            std::vector<LineEquation> lines;
            for (const double place : edges)
                lines.push_back({0, place, vertical ? LineEquation::kVertical : LineEquation::kHorizontal});
            PatchLineFitter fitter;
            fitter.SetLines(lines, vertical, &chart);
            std::vector<LineEquation> centers;
            ASSERT_TRUE(fitter.FitPatchLine(Square(100, 4)) && fitter.GetCenterLines(centers));
            Places places;
            for (const LineEquation& line : centers)
                places.push_back(line.intercept);
            EXPECT_THAT(places, Pointwise(DoubleNear(0.05), c.centers));
        }
    }
}

TEST_F(CenterLines, ALineAskewBesideAGapsSideLeavesTheGapToThatSide)
{
    // Four rows of about 90 px, 0.3 mm apart, on a blurred scan: each gap shows as two lines, the middle one 4 px
    // apart. The first and last rows hold light patches whose edges on the gap fade, and the line laid along them turns
    // 0.7 and 0.5 degrees from the print, 4.5 and 3 px inside the row: taken for the gap's side, it lays the row's
    // centre 2 px outwards, and askew. The line beside it, along the print, stays the side of the row beyond the gap,
    // and the outer row's side lies half the measured gap across from it. A pair askew but no wider than the parallel
    // ones holds the gap's two sides, and so does a parallel pair however wide.
    struct AskewCase {
        const char* name;
        double firstSlope;
        double firstPlace;
        double lastSlope;
        Places centers;
        std::vector<double> slopes;
    };
    const AskewCase cases[] = {
        {"two pairs askew", -0.0122, -102.5, -0.0089, {-143.125, -49.375, 46.625, 140.125}, {-0.0008, 0, 0, -0.0008}},
        {"the pairs parallel", -0.0016, -102.5, 0, {-145.75, -49.375, 46.625, 142}, {-0.0016, 0, 0, -0.0008}},
        // The other outer row's pair is just short of askew and 7 px wide: of the parallel pairs' spacings, 4 and 7,
        // the narrower tells how the sides of the gaps show.
        {"the other pair just short of askew",
         -0.0122,
         -102.5,
         -0.0035,
         {-143.125, -49.375, 46.625, 142},
         {-0.0008, 0, 0, -0.00255}},
        {"a pair askew as wide as the parallel one",
         -0.0122,
         -98,
         0,
         {-143.5, -49.375, 46.625, 142},
         {-0.0069, 0, 0, -0.0008}},
    };
    const test::OpenLog log;
    for (const AskewCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChartImageBase chart;
        chart.image_ = cv::Mat1b(398, 562, 100);
        std::vector<LineEquation> lines;
        const std::pair<double, double> edges[] = {
            {-0.0016, -189}, {c.firstSlope, c.firstPlace}, {0, -94},        {0, -5.5}, {0, -1.5},
            {0, 91.5},       {c.lastSlope, 98.5},          {-0.0016, 185.5}};
        for (const auto& [slope, place] : edges)
            lines.push_back({slope, place, LineEquation::kHorizontal});
        PatchLineFitter fitter;
        fitter.SetLines(lines, false, &chart);
        std::vector<LineEquation> centers;
        ASSERT_TRUE(fitter.FitPatchLine(Square(88.75, 6.5)) && fitter.GetCenterLines(centers));
        Places places;
        std::vector<double> slopes;
        for (const LineEquation& line : centers) {
            places.push_back(line.intercept);
            slopes.push_back(line.slope);
        }
        EXPECT_THAT(places, Pointwise(DoubleNear(0.01), c.centers));
        EXPECT_THAT(slopes, Pointwise(DoubleNear(1e-6), c.slopes));
    }
}

TEST_F(CenterLines, FitterReportsWhatFitted)
{
    ChartImageBase chart;
    std::vector<LineEquation> edges;
    for (const double place : {0, 100, 110, 160, 212, 220, 430})
        edges.push_back({0, place});
    const test::OpenLog log;
    PatchLineFitter fitter;
    fitter.SetLines(edges, true, &chart);
    ASSERT_TRUE(fitter.FitPatchLine(Square(100, 10)));
    fitter.DumpLineFlagList(edges);

    EXPECT_THAT(log.Text(), HasSubstr("final for the size:[#Patch:4 #Fit:6 #Noise:1 #Missing:1]\n"
                                      "patchSizeStat:[N:2 Ave:101 Min:100 Max:102 Max-Min:2 Total:202]\n"));
    EXPECT_THAT(log.Text(), HasSubstr(" 0:]|[ 1:] 2:[ 3:N 4:] 5:[ 6:]|[\n"));
    EXPECT_EQ(fitter.FittingResult().gapSizeStat.total, 18);
}

TEST_F(CenterLines, PairsOfEdgesGiveCentresAndAnInterval)
{
    // In an image that runs from 200 to 800.
    const Case cases[] = {
        {"one pair", 100, 0, {450, 550}, {300, 400, 500, 600, 700}, "XXCXX"},
        {"one pair and a known gap", 100, 30, {450, 550}, {240, 370, 500, 630, 760}, "XXCXX"},
        {"gaps", 160, 20, {240, 400, 420, 580, 600, 760}, {320, 500, 680}, "CCC"},
        // A masked scan's border may double a chart's outer edge a few pixels away; the edge that gives the patch
        // its size is the one taken, here the inner at the start and the outer at the end.
        {"outer edges found twice", 160, 20, {234, 240, 400, 420, 580, 600, 754, 760}, {320, 500, 680}, "CCC"},
        {"a missing edge", 110, 0, {225, 335, 445, 665, 775}, {280, 390, 500, 610, 720}, "CCIIC"},
        {"only every third patch", 130, 10, {225, 355, 645, 775}, {290, 430, 570, 710}, "CIIC"},
        {"a pair in the third pass", 300, 0, {341.5, 658.5}, {500}, "C"},
        // 100 px patches with 6 px gaps that come as one line each: the outer patches reach from the chart's edge to
        // a gap's middle, half a gap further than the others.
        {"gaps too narrow to see", 106, 0, {235, 338, 444, 550, 656, 759}, {285, 391, 497, 603, 709}, "CCCCC"},
        {"outer edges that disagree on the gap",
         106,
         0,
         {235, 338, 444, 550, 656, 765},
         {286.5, 391, 497, 603, 710.5},
         "CCCCC"},
        {"beyond the third pass", 300, 0, {340, 660}, {}, ""},
        {"patches too small", 50, 0, {450, 500, 550}, {}, ""},
        {"no edges", 100, 0, {}, {}, ""},
    };
    HoughLineDetection hough(HoughLineDetection::kVertical);
    hough.originIndexRho = 1000;
    const cv::Mat1b image(600, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HoughBin> rails;
        std::vector<HoughBin> columns;
        double interval = 0;
        const int expected = c.centers.empty() ? DETECT_NO_DATA : SUCCESS;
        const auto edges = BinsAt(c.edges);
        const PatchMetrics metrics = Square(c.size, c.gap);
        EXPECT_EQ(DetectPatchCenterLines().DetectRailLines(hough, edges, metrics, rails, image, 12, &interval),
                  expected);
        EXPECT_EQ(DetectPatchCenterLines().DetectMeasLines(hough, edges, metrics, columns, image, 12), expected);

        Places places;
        for (const HoughBin& bin : rails)
            places.push_back(bin.rho / 2.0);
        EXPECT_THAT(places, Pointwise(DoubleNear(0.5), c.centers));
        EXPECT_EQ(Origins(rails), c.origins);
        EXPECT_NEAR(interval, c.centers.empty() ? 0 : c.size + c.gap, 1e-6);
        EXPECT_TRUE(columns == rails);
    }
}

TEST_F(CenterLines, AnOuterEdgeFoundTwiceIsJudgedByTheOtherPatches)
{
    const struct {
        const char* chart;
        Places edges;
        int patchSize; ///< As the metrics give it.
        Places centres;
    } cases[] = {
        // The doubles have pulled the metrics to 156 px, at which the inner of the first two edges fits as well.
        {"metrics pulled by the doubles", {240, 248, 400, 420, 580, 600, 760}, 156, {320, 500, 680}},
        // Of the two other patches, 158 and 166 px, the wider ends on a short line set askew. Judged by it alone, the
        // outer of the first two edges would fit, 168 px from the next; by the middle of both, 162 px, the inner one.
        {"two other patches, one widened", {232, 240, 400, 420, 578, 600, 766}, 162, {320, 499, 683}},
        // A masked scan's border drawn over the print's first edge shows its two sides, 4 px either side of it: each
        // side makes the first patch 4 px off the others' size, their middle fits it.
        {"a border over the print's edge", {236, 244, 400, 420, 580, 600, 760}, 160, {320, 500, 680}},
    };
    for (const auto& [chart, edges, patchSize, centres] : cases) {
        HoughLineDetection hough(HoughLineDetection::kVertical);
        hough.originIndexRho = 1000;
        std::vector<HoughBin> rails;
        ASSERT_EQ(DetectPatchCenterLines().DetectRailLines(hough, BinsAt(edges), Square(patchSize, 20), rails,
                                                           cv::Mat1b(600, 600), 12, nullptr),
                  SUCCESS)
            << chart;
        Places places;
        for (const HoughBin& bin : rails)
            places.push_back(bin.rho / 2.0);
        EXPECT_THAT(places, Pointwise(DoubleNear(0.5), centres)) << chart;
    }
}

TEST_F(CenterLines, OnAMaskedScanAPatchIsNotWidenedByTheBorder)
{
    // 160 px patches with 20 px gaps. A masked scan's border hides the print's end under its grey, and its outer side
    // is found instead, 6 px beyond.
    const struct {
        const char* chart;
        Places edges;
        int patchSize; ///< As the metrics give it.
        Places masked; ///< No centres where the recognition cannot tell.
        Places plain;
    } cases[] = {
        {"the last patch widened", {240, 400, 420, 580, 600, 766}, 162, {320, 500, 680}, {320, 500, 683}},
        {"the first patch widened", {234, 400, 420, 580, 600, 760}, 162, {320, 500, 680}, {317, 500, 680}},
        // By less than the border's width, the wider patch may be printed so.
        {"a patch wider by 3 px", {240, 400, 420, 580, 600, 763}, 161, {320, 500, 681.5}, {320, 500, 681.5}},
        // A gap as one line: the last patch reaches into it by half the gap, and so does the patch beside it.
        {"a gap too narrow to show its sides", {240, 400, 408, 568, 736}, 163, {320, 488, 652}, {320, 488, 652}},
        // Of two patches alone, either may be the one widened.
        {"two patches apart in width", {330, 490, 510, 676}, 163, {}, {410, 593}},
        {"two patches of one width", {330, 490, 510, 672}, 161, {410, 591}, {410, 591}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        HoughLineDetection hough(HoughLineDetection::kVertical);
        hough.originIndexRho = 1000;
        for (const bool masked : {true, false}) {
            std::vector<HoughBin> rails;
            const int result = DetectPatchCenterLines(masked).DetectRailLines(
                hough, BinsAt(c.edges), Square(c.patchSize, 20), rails, cv::Mat1b(600, 600), 12, nullptr);
            const Places& centres = masked ? c.masked : c.plain;
            EXPECT_EQ(result, centres.empty() ? DETECT_NO_DATA : SUCCESS) << masked;
            Places places;
            for (const HoughBin& bin : rails)
                places.push_back(bin.rho / 2.0);
            EXPECT_THAT(places, Pointwise(DoubleNear(0.5), centres)) << masked;
        }
    }
}

TEST_F(CenterLines, OnAMaskedScanCentresAPatchAndAWideGapApartStayApart)
{
    // A masked scan's border joins separate patches into one chart whatever their gaps, and the metrics see no gap
    // wider than a fifth of a patch. Centres that lie a whole number of patches apart are gapless patches, some of
    // which show no edge of their own; any other interval is a patch and a gap.
    const struct {
        const char* chart;
        Places edges;
        int patchSize; ///< As the metrics give it, with no gap.
        Places centres;
        const char* origins;
    } cases[] = {
        {"78 px patches, 56 px apart", {230, 308, 364, 442, 498, 576, 632, 710}, 78, {269, 403, 537, 671}, "CCCC"},
        {"gapless patches, two without edges", {250, 350, 550, 650}, 100, {300, 400, 500, 600, 700}, "CIICX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        HoughLineDetection hough(HoughLineDetection::kVertical);
        hough.originIndexRho = 1000;
        std::vector<HoughBin> rails;
        ASSERT_EQ(DetectPatchCenterLines(true).DetectRailLines(hough, BinsAt(c.edges), Square(c.patchSize, 0), rails,
                                                               cv::Mat1b(600, 600), 12, nullptr),
                  SUCCESS);
        Places places;
        for (const HoughBin& bin : rails)
            places.push_back(bin.rho / 2.0);
        EXPECT_THAT(places, Pointwise(DoubleNear(0.5), c.centres));
        EXPECT_EQ(Origins(rails), c.origins);
    }
}

TEST_F(CenterLines, APrintedBandBetweenTouchingPatchesIsAPatchAtItsOwnWidth)
{
    // Three touching strips whose outer two print narrower than the inner one, as a strip reader's target cut into
    // parts of three strips does: the pair of edges around the inner strip misses the others' size by more than the
    // threshold, and with no gap to expect a pitch from, the two outer centres alone would be taken for neighbours,
    // 287 px apart.
    const struct {
        const char* chart;
        Places edges;
        bool print; ///< Between the inner edges.
        Places centres;
        const char* origins;
    } cases[] = {
        {"an inner strip wider by a tenth", {281, 418, 568, 705}, true, {349.5, 493, 636.5}, "CCC"},
        // Two like patches side by side show no edge between them: no single patch is that wide.
        {"an inner band wider by a third", {262, 399, 581, 718}, true, {330.5, 649.5}, "CC"},
        {"bare paper between two patches", {281, 418, 568, 705}, false, {349.5, 636.5}, "CC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        HoughLineDetection hough(HoughLineDetection::kVertical);
        hough.originIndexRho = 1000;
        DetectPatchCenterLines detector;
        std::vector<std::pair<double, double>> tested;
        detector.SetPrintTest([&](const HoughBin& low, const HoughBin& high) {
            tested.emplace_back(low.rho / 2.0, high.rho / 2.0);
            return c.print;
        });
        std::vector<HoughBin> columns;
        ASSERT_EQ(detector.DetectMeasLines(hough, BinsAt(c.edges), Square(137, 0), columns, cv::Mat1b(600, 600), 12),
                  SUCCESS);
        Places places;
        for (const HoughBin& bin : columns)
            places.push_back(bin.rho / 2.0);
        EXPECT_THAT(places, Pointwise(DoubleNear(0.5), c.centres));
        EXPECT_EQ(Origins(columns), c.origins);
        // Only the band between the two patches is looked at, and only where it may be a patch.
        const auto expected = c.edges[2] - c.edges[1] <= 1.2 * 137 ? std::vector{std::pair(c.edges[1], c.edges[2])}
                                                                   : std::vector<std::pair<double, double>>{};
        EXPECT_EQ(tested, expected);
    }
}

TEST_F(CenterLines, OnAMaskedScanARunOfPrintedPatchesWithoutEdgesEndsAtTheOuterEdge)
{
    // A gapless ramp whose like neighbours show no edge between them: three patches of 96.5 px from the outer edge at
    // 250 to the last pair of edges, 97.5 px apart. Carried over the run, the pair's width would lay the first patch
    // 2.75 px off its middle. Without a mask it still is: there the pairing reads charts of wide gaps, which a run
    // of patches and gaps can span as well.
    const struct {
        const char* chart;
        Places edges;
        Places print; ///< Where the chart's image shows print, from and to; paper beyond.
        Places masked;
        Places plain;
    } cases[] = {
        {"a run of three",
         {250, 539.5, 637},
         {250, 637},
         {298.25, 394.75, 491.25, 588.25, 684.5},
         {295.5, 393, 490.5, 588, 685.5}},
        {"a run at the far end",
         {263, 360.5, 650},
         {263, 650},
         {311.75, 408.75, 505.25, 601.75, 698.5},
         {311.5, 409, 506.5, 604, 701.5}},
        // The border of a masked scan 5 px inside the print's end doubles the outer edge: the print's own gives the run
        // its three patches.
        {"a doubled outer edge",
         {250, 255, 539.5, 637},
         {250, 637},
         {298.25, 394.75, 491.25, 588.25, 684.5},
         {295.5, 393, 490.5, 588, 685.5}},
        // A run that holds no whole number of patches is no run of them, and one of bare paper, as paper-white cells
        // out to a masked scan's border, is no run of print: both are carried over as before.
        {"no whole number of patches",
         {250, 480, 577.5},
         {250, 577.5},
         {235.5, 333.5, 431, 528.5, 626, 723.5},
         {235.5, 333.5, 431, 528.5, 626, 723.5}},
        {"a run of paper",
         {250, 539.5, 637},
         {539.5, 637},
         {295.5, 393, 490.5, 588, 685.5},
         {295.5, 393, 490.5, 588, 685.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chart);
        HoughLineDetection hough(HoughLineDetection::kVertical);
        hough.originIndexRho = 1000;
        // The image's middle row lies at 500.
        cv::Mat1b grey(600, 600, 230);
        grey.rowRange(cvRound(c.print[0]) - 200, cvRound(c.print[1]) - 200).setTo(100);
        for (const bool masked : {true, false}) {
            std::vector<HoughBin> rails;
            ASSERT_EQ(
                DetectPatchCenterLines(masked, grey)
                    .DetectRailLines(hough, BinsAt(c.edges), Square(97.5, 0), rails, cv::Mat1b(600, 600), 12, nullptr),
                SUCCESS);
            Places places;
            for (const HoughBin& bin : rails)
                places.push_back(bin.rho / 2.0);
            EXPECT_THAT(places, Pointwise(DoubleNear(0.5), masked ? c.masked : c.plain)) << masked;
        }
    }
}

TEST_F(CenterLines, BinsAreTabulatedOnlyWhileTheLogIsOpen)
{
    HoughLineDetection hough(HoughLineDetection::kVertical);
    hough.originIndexTheta = 190;
    const auto bins = BinsAt({0, 300, 603});
    EXPECT_FALSE(WriteHoughLinesToCSV(bins, hough, "bins.csv", 0, "Rails"));
    const test::OpenLog log;
    EXPECT_FALSE(WriteHoughLinesToCSV(bins, hough, "no/such/folder.csv", 0, nullptr));
    ASSERT_TRUE(WriteHoughLinesToCSV(bins, hough, "bins.csv", 0, "Rails"));
    EXPECT_THAT(test::ReadFile("bins.csv"),
                testing::AllOf(testing::StartsWith("Rails\n\nNo.,"), HasSubstr("\n1,10,0.1,600,25.4,25.4,-0.127\n"),
                               HasSubstr(",(Max - Min)/2,0.127\n"), testing::EndsWith("13,0.12,0.14,1\n")));
}

} // namespace
