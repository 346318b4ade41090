// The steps after line recognition, on lines and greys that the tests lay out themselves.

#include "charts/vAroChartImage.h"
#include "foundation/Parameters.h"
#include "foundation/Result.h"
#include "patches/ChartProcessors.h"
#include "support/OpenLog.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace ZR::ConfidenceFlag;
using test::IsNear;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

constexpr std::uint8_t kPaper = 220;

/// A scan of 1000 pixels square within margins of 200, and 5 x 5 crossings 100 apart whose outer lines are
/// extrapolated.
class PatchesOfAChart : public testing::Test {
protected:
    PatchesOfAChart()
    {
        ZR::ResetWorkingMaxima();
        whole.SetImage(cv::Mat1b(1000, 1000, kPaper), 200U, 200U);
        processor.pCisImage_ = &whole;
        processor.pChartImage_ = &chart;
        LayLines(500);
    }

    /// Five lines each way, 100 px apart from `first`; the outer ones extrapolated unless `outerFound`.
    void LayLines(double first, bool outerFound = false)
    {
        processor.railLineEqList_ = processor.measLineEqList_ = {};
        for (int k = 0; k < 5; ++k) {
            const std::uint8_t flag = LINE_F_CENTER | (k % 4 == 0 && !outerFound ? LINE_F_EXTRAPOLATED : 0);
            processor.railLineEqList_.Append({0, first + 100 * k, LineEquation::kHorizontal, flag});
            processor.measLineEqList_.Append({0, first + 100 * k, LineEquation::kVertical, flag});
        }
    }

    cv::Mat Pixels(int row, int column)
    {
        return whole.image_(cv::Rect(450 + 100 * column, 450 + 100 * row, 100, 100));
    }

    /// Prints the inner three by three patches, which lines that were found bound.
    void PrintInside() { whole.image_(cv::Rect(550, 550, 300, 300)) = 120; }
    /// Finds the patches anew: three by three of them are kept, with `flags`.
    void ExpectNineKeptWith(ConfidenceFlags flags)
    {
        processor.patchList_ = {};
        ASSERT_EQ(processor.CreatePatchList(100, 100, 4), SUCCESS);
        EXPECT_EQ(cv::Size(chart.patchList_.cols_, chart.patchList_.rows_), cv::Size(3, 3));
        EXPECT_EQ(chart.patchList_.confidenceFlags_, flags);
    }

    /// Reads the grid of 80 px patches again, and expects five columns of `rows` rows ending at (900, 900).
    void ExpectFiveColumnsOf(int rows, ConfidenceFlags flags)
    {
        processor.patchList_ = {};
        ASSERT_EQ(processor.CreatePatchList(80, 80, 4), SUCCESS);
        const ZR::PatchList& list = chart.patchList_;
        EXPECT_EQ(cv::Size(list.cols_, list.rows_), cv::Size(5, rows));
        EXPECT_EQ(list.confidenceFlags_, flags);
        EXPECT_THAT(list.patches_.back().center, IsNear(900, 900, 0));
    }

    ChartImageBase whole;
    ChartImageBase chart{ZR::ChartType::kStandard};
    StdChartProcessor processor;
};

TEST_F(PatchesOfAChart, LoseExtrapolatedRowsAndColumnsOfPaper)
{
    Pixels(0, 2) = kPaper - 26; // Keeps the top row.
    Pixels(2, 4) = 0;           // Keeps the right column.
    Pixels(2, 0) = kPaper - 25;
    ASSERT_EQ(processor.CreatePatchList(100, 100, 4), SUCCESS);

    const ZR::PatchList& list = chart.patchList_;
    EXPECT_EQ(cv::Size(list.cols_, list.rows_), cv::Size(4, 4));
    EXPECT_THAT(list.GetPatch(0, 0, true)->center, IsNear(600, 500, 0));
    EXPECT_THAT(list.GetPatch(3, 3, true)->center, IsNear(900, 800, 0));
    // The left column held print, if light: it is lost, but not as paper.
    EXPECT_EQ(list.confidenceFlags_, kOuterWhiteDeletedWarning | kPatchCountMismatchError);
    EXPECT_EQ(list.confidence_, 4);
    EXPECT_EQ(chart.clipRange_, (ZR::RectL{550, 450, 950, 850}.Corners()));
}

TEST_F(PatchesOfAChart, LoseALineOfPatchesAsLightAsPrintOnlyWithAnError)
{
    const struct {
        int below;
        ConfidenceFlags flags;
    } cases[] = {{4, kOuterWhiteDeletedWarning}, {5, kOuterWhiteDeletedWarning | kPatchCountMismatchError}};
    PrintInside();
    for (const auto& [below, flags] : cases) {
        SCOPED_TRACE(below);
        Pixels(4, 2) = kPaper - below;
        ExpectNineKeptWith(flags);
    }
}

TEST_F(PatchesOfAChart, JudgeALineLeftOutAsPaperOnlyAgainstPaper)
{
    // Beyond the extrapolated left column, where the line before it would lie, the backing is brighter than the paper.
    whole.image_(cv::Rect(350, 450, 100, 500)) = kPaper + 20;
    PrintInside();
    const struct {
        const char* name;
        std::optional<ZR::RectL> paper;
        ConfidenceFlags flags;
    } cases[] = {
        {"paper unknown", std::nullopt, kOuterWhiteDeletedWarning | kPatchCountMismatchError},
        {"the band beyond on the paper", ZR::RectL{300, 300, 1100, 1100},
         kOuterWhiteDeletedWarning | kPatchCountMismatchError},
        {"the band beyond off the paper", ZR::RectL{460, 300, 1100, 1100}, kOuterWhiteDeletedWarning},
    };
    for (const auto& [name, paper, flags] : cases) {
        SCOPED_TRACE(name);
        processor.paperBox_ = paper;
        ExpectNineKeptWith(flags);
    }
}

TEST_F(PatchesOfAChart, LoseALineOnOuterPatchesWiderThanAPitchOnlyWithAnError)
{
    // The extrapolated left column lies on the inner rows' outer patches, printed from the found column's edge
    // outwards to `from`, where they end, or a tint runs on beyond the band where the line before would lie.
    const struct {
        const char* name;
        int from;
        ConfidenceFlags flags;
    } cases[] = {
        {"patches that end in the band beyond", 390, kOuterWhiteDeletedWarning | kPatchCountMismatchError},
        {"a tint that runs on past the band beyond", 300, kOuterWhiteDeletedWarning},
    };
    PrintInside();
    for (const auto& [name, from, flags] : cases) {
        SCOPED_TRACE(name);
        whole.image_(cv::Rect(from, 550, 550 - from, 300)) = 150;
        ExpectNineKeptWith(flags);
    }
}

TEST_F(PatchesOfAChart, KeepAnOuterLineOfBarePaperThatEdgesBoundOnlyWithAnError)
{
    // As where the paper itself was cut out as the chart: the margin beside the print lies between the paper's edge and
    // the print's, so its column was found and kept, while the rows beyond the print were left out as paper.
    const struct {
        const char* name;
        int below;
        ConfidenceFlags flags;
    } cases[] = {
        {"bare paper", 0, kOuterWhiteDeletedWarning | kPatchCountMismatchError},
        {"a patch in it 5 levels off the paper", 5, kOuterWhiteDeletedWarning},
    };
    whole.image_(cv::Rect(650, 550, 200, 300)) = 120;
    for (const auto& [name, below, flags] : cases) {
        SCOPED_TRACE(name);
        Pixels(2, 1) = kPaper - below;
        ExpectNineKeptWith(flags);
    }
}

TEST_F(PatchesOfAChart, LoseBareRowsBeyondTheSpacerBarThatEndsAStrip)
{
    // Patches of 80 px, 20 px apart, every line found: the print's rows bounded by spacer bars across the gaps, and the
    // top row laid over the paper up to a strip's caption. Cells beyond the print's first bar are none of its patches;
    // a paper-white row that bars bound, or bare cells with no bar before them, may be its patches. Bars that run on
    // past the grid, as across a strip's column left out, bound a row beyond only where the far one runs as far: a
    // corner mark's foot does not.
    const struct {
        const char* name;
        std::vector<int> bars;
        int firstPrinted;
        std::vector<cv::Rect> marks;
        int rowsKept;
        ConfidenceFlags flags;
    } cases[] = {
        {"a bar before the print", {550}, 1, {}, 4, kOuterWhiteDeletedWarning},
        {"a bar before the print, a caption beyond", {550}, 1, {{480, 470, 20, 30}}, 4, kOuterWhiteDeletedWarning},
        {"no bar", {}, 1, {}, 5, 0},
        {"a bar before the bare row too", {450, 550}, 1, {}, 5, 0},
        // The bare row beyond the paper-white row's outer bar is left out, the paper-white row kept.
        {"a paper-white row between bars", {550, 650}, 2, {}, 4, kOuterWhiteDeletedWarning},
        {"long bars, a corner mark's foot beyond the bare row",
         {},
         1,
         {{455, 546, 545, 9}, {460, 446, 480, 9}, {460, 446, 9, 50}},
         4,
         kOuterWhiteDeletedWarning},
        {"long bars, one beyond the bare row too", {}, 1, {{455, 546, 545, 9}, {455, 446, 545, 9}}, 5, 0},
    };
    for (const auto& [name, bars, firstPrinted, marks, rowsKept, flags] : cases) {
        SCOPED_TRACE(name);
        whole.image_ = kPaper;
        LayLines(500, true);
        whole.image_(cv::Rect(460, 460 + 100 * firstPrinted, 480, 480 - 100 * firstPrinted)) = 120;
        for (const int y : bars)
            whole.image_(cv::Rect(455, y - 4, 490, 9)) = 30;
        for (const cv::Rect& mark : marks)
            whole.image_(mark) = 0;
        ExpectFiveColumnsOf(rowsKept, flags);
    }
}

TEST_F(PatchesOfAChart, LoseAnOuterRowOfTextButNotOfPatches)
{
    // Patches of 80 px, 20 px apart, every line found, the top row laid on what is printed a pitch above the print. A
    // title's letters, as strokes on the paper that run on across the gaps between the cells, are no patches;
    // paper-white patches, with or without a number printed within each, and patches with a number printed on their
    // own grey, are. Without gaps the letters pull the line that the title shares with the first row, which is left as
    // it is.
    const struct {
        const char* name;
        int strokes;        ///< Cells of the top row, from the left, that hold a letter's stroke.
        int gapsCrossed;    ///< Gaps between them, from the left, that a stroke crosses.
        std::uint8_t cells; ///< The top row's grey.
        double gap;         ///< Between the patches as their edges show, in pixels.
        int rowsKept;
        ConfidenceFlags flags;
    } cases[] = {
        {"a title", 5, 4, kPaper, 20, 4, kOuterWhiteDeletedWarning},
        {"a title with spaces", 3, 2, kPaper, 20, 4, kOuterWhiteDeletedWarning},
        {"a word or two", 2, 1, kPaper, 20, 5, 0},
        {"paper-white patches", 0, 0, kPaper, 20, 5, 0},
        {"numbers on paper-white patches", 5, 0, kPaper, 20, 5, 0},
        {"numbers on paper-white patches, one run into a gap", 5, 1, kPaper, 20, 5, 0},
        {"numbered patches", 5, 4, 120, 20, 5, 0},
        {"a title above patches without gaps", 5, 4, kPaper, 6, 5, 0},
    };
    for (const auto& [name, strokes, gapsCrossed, cells, gap, rowsKept, flags] : cases) {
        SCOPED_TRACE(name);
        whole.image_ = kPaper;
        LayLines(500, true);
        processor.patchMetrics_.gapWidth = processor.patchMetrics_.gapHeight = gap / ZR::kPixelsPerMm;
        whole.image_(cv::Rect(460, 560, 480, 380)) = 120;
        whole.image_(cv::Rect(460, 460, 480, 80)) = cells;
        for (int column = 0; column < strokes; ++column)
            whole.image_(cv::Rect(480 + 100 * column, 470, 6, 60)) = 30;
        for (int column = 0; column < gapsCrossed; ++column)
            whole.image_(cv::Rect(547 + 100 * column, 470, 6, 60)) = 30;
        ExpectFiveColumnsOf(rowsKept, flags);
    }
}

TEST_F(PatchesOfAChart, AreRefusedWherePaperWhiteRowsBetweenSpacerBarsLieBeyondThem)
{
    // Five printed rows of patches of 80 px, 20 px apart, the first bar ending the print; beyond it bars at a spacer's
    // place, standing apart from the print, with paper-white cells between them that no line was laid over. A strip
    // target's end bar lies one cell beyond its last spacer too, with the corner mark at its end. A noisy scan's
    // darkest pixels are no mark, nor is the bar's own end where it runs on past the grid's line. A broad bar beyond a
    // paper-white row is a strip target's start bar.
    const struct {
        const char* name;
        std::vector<int> barsBeyond;
        std::vector<cv::Rect> marks;
        double noise;
        ConfidenceFlags flags;
    } cases[] = {
        {"two paper-white rows between bars", {350, 250}, {}, 0, kPatchCountMismatchError},
        {"one, its far bar standing alone", {350}, {}, 0, kPatchCountMismatchError},
        {"one, its far bar standing alone on a noisy scan", {350}, {}, 6, kPatchCountMismatchError},
        {"one, its far bar alone but past the line's end", {350}, {{945, 346, 12, 9}}, 0, kPatchCountMismatchError},
        {"one, a corner mark beyond the bar's end", {350}, {{455, 300, 5, 50}, {455, 300, 45, 5}}, 0, 0},
        {"one, a corner mark's stroke before the bar's end", {350}, {{455, 320, 5, 30}}, 0, 0},
        {"one, a thin stroke before the bar's end on a noisy scan", {350}, {{455, 320, 1, 30}}, 6, 0},
        // A strip target's start bar, as broad as a patch, follows its first spacer with no cell between.
        {"one, before a broad bar", {}, {{455, 266, 490, 88}}, 0, kPatchCountMismatchError},
        {"none, a broad bar at the print's first bar", {}, {{455, 366, 490, 88}}, 0, 0},
        {"no bar beyond", {}, {}, 0, 0},
    };
    for (const auto& [name, barsBeyond, marks, noise, flags] : cases) {
        SCOPED_TRACE(name);
        whole.image_ = kPaper;
        LayLines(500, true);
        whole.image_(cv::Rect(460, 460, 480, 480)) = 120;
        whole.image_(cv::Rect(455, 446, 490, 9)) = 30;
        for (const int y : barsBeyond)
            whole.image_(cv::Rect(455, y - 4, 490, 9)) = 30;
        for (const cv::Rect& mark : marks)
            whole.image_(mark) = 30;
        if (noise > 0) {
            cv::Mat1s grain(whole.image_.size());
            cv::RNG(2026).fill(grain, cv::RNG::NORMAL, 0, noise);
            cv::add(whole.image_, grain, whole.image_, cv::noArray(), CV_8U);
        }
        processor.patchList_ = {};
        ASSERT_EQ(processor.CreatePatchList(80, 80, 4), SUCCESS);
        EXPECT_EQ(chart.patchList_.patches_.size(), 25U);
        EXPECT_EQ(chart.patchList_.confidenceFlags_, flags);
    }
}

TEST_F(PatchesOfAChart, AtTheEndOfTheScanGoUnseenAndAtTheEndOfTheImageStay)
{
    whole.image_(cv::Rect(250, 250, 500, 500)) = 50;
    LayLines(300);
    ASSERT_EQ(processor.CreatePatchList(100, 100, 5), SUCCESS);
    EXPECT_THAT(chart.patchList_.patches_.front().center, IsNear(400, 400, 0));
    EXPECT_EQ(chart.patchList_.patches_.size(), 16U);

    LayLines(100);
    processor.patchList_ = {};
    ASSERT_EQ(processor.CreatePatchList(100, 100, 5), SUCCESS);
    EXPECT_THAT(chart.patchList_.patches_.front().center, IsNear(100, 100, 0));
}

TEST_F(PatchesOfAChart, AreDoubtedForACharacterOnly)
{
    chart.edited_ = true;
    Pixels(1, 2).colRange(30, 60) = 10;
    Pixels(2, 2).colRange(30, 60) = 100; // Too light.
    Pixels(3, 2).colRange(30, 33) = 10;  // Too small.
    Pixels(3, 3).colRange(0, 11) = 10;   // In the rim.
    ASSERT_EQ(processor.CreatePatchList(100, 100, 5), SUCCESS);
    EXPECT_TRUE(processor.EvaluateOutmostPatchConfidence());

    EXPECT_EQ(chart.patchList_.confidenceFlags_, kNotSolidColorWarning);
    ASSERT_EQ(chart.patchList_.patches_.size(), 25U);
    for (const ZR::Patch& patch : chart.patchList_.patches_)
        EXPECT_EQ(patch.HasFlag(ZR::PatchFlag::kDoubtful), patch.row == 1 && patch.column == 2);
}

TEST_F(PatchesOfAChart, AreRefusedWhereACellHoldsTwoPatches)
{
    struct Split {
        bool acrossX;
        int at; ///< Where the edge lies in the cell.
        ConfidenceFlags expected;
    };
    // A cell across the edge of two gapless patches: two solid greys, one in each half of its window. An edge a
    // third of the way in leaves a half of mixed grey, like a large character, and stays a warning.
    for (const auto& [acrossX, at, expected] : {Split{true, 50, kPatchWidthMismatchError | kNotSolidColorWarning},
                                                Split{false, 46, kPatchHeightMismatchError | kNotSolidColorWarning},
                                                Split{true, 35, kNotSolidColorWarning}}) {
        SCOPED_TRACE(testing::Message() << "across x " << acrossX << ", at " << at);
        whole.image_ = kPaper;
        chart.patchList_ = {};
        chart.edited_ = true;
        const cv::Mat cell = Pixels(2, 1);
        (acrossX ? cell.colRange(0, at) : cell.rowRange(0, at)) = 10;
        (acrossX ? cell.colRange(at, 100) : cell.rowRange(at, 100)) = 150;
        ASSERT_EQ(processor.CreatePatchList(100, 100, 5), SUCCESS);
        EXPECT_TRUE(processor.EvaluateOutmostPatchConfidence());
        EXPECT_EQ(chart.patchList_.confidenceFlags_, expected);
    }
}

TEST_F(PatchesOfAChart, AreRefusedWhereACellRunsPastItsPatchOntoThePaper)
{
    struct Edge {
        bool acrossX;
        int from, to; ///< Where the patch lies in the cell.
        std::uint8_t grey;
        ConfidenceFlags expected;
        std::uint8_t ground = kPaper; ///< Of the rest of the cell.
        bool captioned = false;       ///< Characters stand on the far part of the rest.
        int column = 1;               ///< Of the cell in the grid.
        bool printedAbove = false;    ///< A patch of print lies above the cell, in its column.
    };
    // A patch beside a wider mark, laid on one grid with it at half their pitch: a cell holds the paper along one
    // side of its window and the patch in the rest, and its middle lies off the patch's. A band of print that is not
    // the paper's, like a large character, stays at most a warning; so does a patch that fills the window. A bar's
    // end beside bare paper that holds a caption's characters, which darken the paper's mean, is such an edge too.
    // So is a cell of the first column on the paper with no patch at all, only thin characters beside bare paper, as
    // a row label read as a line of its own gives; on a light patch's ground the same characters stay a warning at
    // most, and so do they in a cell with another column before it, or a printed patch in its column, as a number
    // printed in a paper-white patch.
    for (const auto& [acrossX, from, to, grey, expected, ground, captioned, column, printedAbove] :
         {Edge{true, 30, 100, 170, kPatchWidthMismatchError}, Edge{false, 0, 70, 200, kPatchHeightMismatchError},
          Edge{true, 8, 92, 170, 0}, Edge{true, 0, 100, 170, 0}, Edge{true, 0, 40, 10, kNotSolidColorWarning, 170},
          Edge{true, 0, 35, 10, kPatchWidthMismatchError | kNotSolidColorWarning, kPaper, true},
          Edge{true, 0, 35, 10, kNotSolidColorWarning, 170, true},
          Edge{true, 0, 0, 10, kPatchWidthMismatchError, kPaper, true, 0}, Edge{true, 0, 0, 10, 0, 170, true, 0},
          Edge{true, 0, 0, 10, 0, kPaper, true}, Edge{true, 0, 0, 10, 0, kPaper, true, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "across x " << acrossX << ", from " << from << " to " << to << ", ground "
                                        << int{ground} << ", captioned " << captioned << ", column " << column
                                        << ", printed above " << printedAbove);
        whole.image_ = kPaper;
        chart.patchList_ = {};
        chart.edited_ = true;
        Pixels(2, column) = ground;
        if (printedAbove)
            Pixels(1, column) = 120;
        const cv::Mat cell = Pixels(2, column);
        (acrossX ? cell.colRange(from, to) : cell.rowRange(from, to)) = grey;
        for (int y = 20; captioned && y < 80; y += 15)
            cell(cv::Rect(60, y, 20, 5)) = 10;
        ASSERT_EQ(processor.CreatePatchList(100, 100, 5), SUCCESS);
        chart.image_ = whole.image_; // The paper round the chart.
        processor.EvaluateOutmostPatchConfidence();
        chart.image_ = cv::Mat();
        EXPECT_EQ(chart.patchList_.confidenceFlags_, expected);
    }
}

TEST_F(PatchesOfAChart, AreNotStoredWhenLinesDoNotCrossOrNothingIsLeft)
{
    for (LineEquation& line : processor.railLineEqList_.Lines())
        line.flag |= LINE_F_EXTRAPOLATED;
    EXPECT_EQ(processor.CreatePatchList(100, 100, 5), ANGLE_OUT_OF_RANGE);
    processor.railLineEqList_.Lines()[2].slope = processor.measLineEqList_.Lines()[3].slope = 1;
    EXPECT_EQ(processor.CreatePatchList(100, 100, 5), FAILURE);
    EXPECT_TRUE(chart.patchList_.patches_.empty());
}

TEST_F(PatchesOfAChart, AreRatedByTheEdgePixelsOffTheLines)
{
    processor.patchMetrics_.patchWidth = processor.patchMetrics_.patchHeight = 8;
    processor.houghBinsV_ = processor.houghBinsH_ = std::vector<HoughBin>(1);
    const auto profile = [](int strayPercent) {
        cv::Mat1i counts(300, 1, 0);
        counts(0) = 100 - strayPercent;
        counts.rowRange(3, 3 + strayPercent) = 1;
        return counts;
    };
    const std::array<int, 3> cases[] = {{43, 67, 5}, {69, 43, 4}, {50, 50, 3}, {56, 60, 2}, {61, 61, 1}};
    for (const auto& [strayV, strayH, confidence] : cases) {
        processor.patchList_ = {};
        processor.columnProfile_ = profile(strayV);
        processor.rowProfile_ = profile(strayH);
        ASSERT_EQ(processor.PostProcess(), SUCCESS);
        EXPECT_EQ(chart.patchList_.confidence_, confidence) << strayV << ' ' << strayH;
    }
}

TEST_F(PatchesOfAChart, WithoutEdgesEndTheChart)
{
    chart.image_ = Pixels(0, 0);
    chart.SetClipRange({450, 450, 100, 100});
    EXPECT_EQ(processor.DoChartRecProcess(), DETECT_NO_DATA);
    EXPECT_EQ(chart.type_, ZR::ChartType::kNone);
}

/// Ten defined columns under a bar from x = 500 to 2500.
class vAroGrid : public testing::Test {
protected:
    vAroGrid()
    {
        ZR::ResetWorkingMaxima();
        whole.SetImage(cv::Mat1b(1000, 3000, kPaper), 0U, 0U);
        chart.clipRange_ = ZR::RectL{490, 200, 2510, 900}.Corners();
        chart.bar_.SetBarRect(500, 100, 2500, 150);
        chart.NumColsAsDef = 10;
        processor.pCisImage_ = &whole;
        processor.pChartImage_ = &chart;
    }

    /// Gives a row 200 below the last one for each angle, and recognises the lines.
    void Recognise(const std::vector<double>& degrees)
    {
        for (double y = 300; const double angle : degrees) {
            chart.leftMarkerList_.Append({400, y, 50, 50});
            chart.rightMarkerList_.Append({2600, y + 2200 * std::tan(angle * CV_PI / 180), 50, 50});
            y += 200;
        }
        chart.leftMarkerList_.interval = chart.rightMarkerList_.interval = 200;
        ASSERT_EQ(processor.VerticalLineRecognition(), SUCCESS);
        ASSERT_EQ(processor.HorizontalLineRecognition(), SUCCESS);
        ASSERT_EQ(chart.railLineEqList_.size(), degrees.size());
    }

    ChartImageBase whole;
    vAroChartImage chart;
    vAroChartProcessor processor;
};

TEST_F(vAroGrid, OfOneRowHasPatchesAsHighAsItsEdgesSay)
{
    ASSERT_NO_FATAL_FAILURE(Recognise({0}));
    processor.patchMetrics_.patchHeight = 10.2;
    ASSERT_EQ(processor.PostProcess(), SUCCESS);
    EXPECT_EQ(chart.patchList_.patches_.front().rect, (ZR::RectL{500, 240, 700, 360}.Corners()));
    EXPECT_THAT(chart.patchList_.patches_.back().center, IsNear(2400, 300, 1e-9));
    EXPECT_EQ(chart.patchList_.confidence_, 5);
    EXPECT_EQ(chart.clipRange_, chart.patchList_.rect_);
}

TEST_F(vAroGrid, TurnsItsColumnsSquareToTheRowsThatAgree)
{
    ASSERT_NO_FATAL_FAILURE(Recognise({0.8, 0.8, 0.2, 0.8}));
    for (double x = 600; const LineEquation& line : chart.measLineEqList_) {
        EXPECT_NEAR(line.slope, -0.8 * CV_PI / 180, 1e-9);
        EXPECT_NEAR(line.GetInterceptAt(0, 200), x, 1e-9);
        x += 200;
    }
}

TEST_F(vAroGrid, LeavesItsColumnsWhenTheRowsDisagree)
{
    ASSERT_NO_FATAL_FAILURE(Recognise({0.8, 0.1, 0.8}));
    EXPECT_FALSE(processor.ResetVerticalSlope());
    EXPECT_EQ(chart.measLineEqList_[0].slope, 0);
}

TEST_F(vAroGrid, SurvivesARailWithoutAnEquation)
{
    ASSERT_NO_FATAL_FAILURE(Recognise({0, 0}));
    LineEquation& rail = processor.railLineEqList_.Lines()[0];
    rail.slope = rail.intercept = -99999999.0;
    EXPECT_EQ(processor.PostProcess(), SUCCESS);
}

TEST_F(vAroGrid, TracesItsSourceByTheFilesName)
{
    const test::OpenLog log;
    ASSERT_NO_FATAL_FAILURE(Recognise({0}));
    EXPECT_THAT(log.Text(), AllOf(HasSubstr("\nvAroChartProcessor.cpp "), Not(HasSubstr("/vAroChartProcessor.cpp"))));
}

TEST_F(vAroGrid, NeedsAvAroChartWithABar)
{
    chart.bar_ = {};
    EXPECT_EQ(processor.VerticalLineRecognition(), FAILURE);
    ChartImageBase impostor(ZR::ChartType::kVAro);
    processor.pChartImage_ = &impostor;
    EXPECT_EQ(processor.VerticalLineRecognition(), FAILURE);
    EXPECT_EQ(processor.HorizontalLineRecognition(), INVALID_PARAMETER);
    processor.pChartImage_ = nullptr;
    EXPECT_EQ(processor.VerticalLineRecognition(), AREA_NOT_FOUND);
}

} // namespace
