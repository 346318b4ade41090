// Whole scans, from the sensor's lines to the patches of each chart.

#include "charts/vAroChartImage.h"
#include "patches/ChartProcessors.h"
#include "sheet/Sheet.h"
#include "support/OpenLog.h"
#include "support/PreparedScan.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

using sim::Chart;
using sim::kPaperWhite;
using sim::Mm;
using sim::Palette;
using sim::Sheet;
using test::PreparedScan;

/// How the host describes the sheet. `Masked` is the scan that a definition leaves: bare paper painted over with
/// paper-white noise, and the defined area outlined in grey.
enum class Mode { Automatic, Edited, Masked, DefinedvAro };

/// Paints over all but the chart's box and a pixel round it, and outlines the box 3 pixels wide in grey 100.
cv::Mat Masked(const cv::Mat& scan, const sim::Quad& box)
{
    const auto [leftTop, rightTop, leftBottom, rightBottom] = box;
    const std::vector<cv::Point> outline{leftTop, rightTop, rightBottom, leftBottom};
    cv::Mat area = cv::Mat::zeros(scan.size(), CV_8UC1);
    cv::fillConvexPoly(area, outline, 255);
    cv::dilate(area, area, cv::Mat());
    cv::Mat masked(scan.size(), CV_8UC1);
    cv::RNG noise(7);
    noise.fill(masked, cv::RNG::NORMAL, 220, 5);
    scan.copyTo(masked, area);
    cv::polylines(masked, outline, true, 100, 3);
    return masked;
}

/// Recognises the largest chart of a scan.
int Recognise(PreparedScan& scan, const sim::Area& printed, Mode mode = Mode::Automatic)
{
    scan.whole.edited_ = mode == Mode::Masked;
    if (const int result = scan.Extract(mode == Mode::DefinedvAro ? ZR::ChartType::kVAro : ZR::ChartType::kNone);
        result != SUCCESS)
        return result;
    ChartImageBase* chart = scan.charts[0];
    chart->edited_ = mode == Mode::Edited || mode == Mode::Masked;
    auto* vAro = dynamic_cast<vAroChartImage*>(chart);
    if (vAro && mode == Mode::DefinedvAro) {
        vAro->NumColsAsDef = printed.columns;
        vAro->NumRowsAsDef = printed.rows;
    }

    const auto processor = vAro ? std::make_unique<vAroChartProcessor>() : std::make_unique<ChartProcessorBase>();
    processor->pCisImage_ = &scan.whole;
    processor->pChartImage_ = chart;
    processor->chartType_ = chart->type_;
    return processor->DoChartRecProcess();
}

struct Layout {
    const char* name;
    Sheet sheet;
    double tolerance = 2.0; ///< Pixels.
    Mode mode = Mode::Automatic;
};

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

class PatchesOfAScan : public testing::TestWithParam<Layout> {};

TEST_P(PatchesOfAScan, LieWhereTheyArePrinted)
{
    const sim::ScannedSheet truth = GetParam().sheet.Scan();
    const sim::Area& printed = truth.areas[0];
    PreparedScan scan(GetParam().mode == Mode::Masked ? Masked(truth.image, printed.corners) : truth.image);
    ASSERT_EQ(Recognise(scan, printed, GetParam().mode), SUCCESS);

    const ZR::PatchList& list = scan.charts[0]->patchList_;
    ASSERT_EQ(cv::Size(list.cols_, list.rows_), cv::Size(printed.columns, printed.rows));
    EXPECT_NEAR(list.patchSize_.width, printed.patchSize.width, 5);
    EXPECT_NEAR(list.patchSize_.height, printed.patchSize.height, 5);
    EXPECT_EQ(list.confidenceFlags_, 0U);
    double worst = 0;
    for (const sim::Patch& patch : truth.patches) {
        const auto [x, y] = list.GetPatch(patch.row, patch.column, true)->center;
        worst = std::max(worst, cv::norm(cv::Point2d(x, y) - scan.ToWhole(patch.centre)));
    }
    EXPECT_LE(worst, GetParam().tolerance);
}

/// On these charts the outermost edge line comes out up to 4 pixels outside the patch, and its column 2 pixels off.
constexpr double kOuterEdgeTolerance = 2.5;

const Sheet kSmall = Sheet::Small();
const Sheet kShadowed = kSmall.On(sim::Scanner::ShadowLine());
const Chart kMaskedStrip = Chart(18, 3).Patches(Mm(10)).Painted(1, 0, kPaperWhite).Painted(2, 2, kPaperWhite);

INSTANTIATE_TEST_SUITE_P(
    , PatchesOfAScan,
    testing::Values(
        Layout{"Standard", kSmall.With(Chart(7, 8)).WithMarginText().Tilted(1.5)},
        Layout{"PrintedAskew", kShadowed.With(Chart(6, 8).Patches(100, 130)).PrintedAskew(1).Tilted(-1.5)},
        Layout{"A4TargetOfSmallPatches",
               Sheet::A4().With(Chart(40, 30).Patches(Mm(6)).Coloured(Palette::Target).Only(1190)).Tilted(-0.8)},
        Layout{"Gaps", kShadowed.With(Chart(6, 7).Gaps(12).Coloured(Palette::Target)).Tilted(0.4)},
        // Gaps of a fifth of the patch, too wide for the patch metrics, and some of them for the line fitter.
        Layout{"GapsOfAFifthOfThePatch", Sheet::A4().With(Chart(30, 24).Patches(Mm(6)).Gaps(Mm(1.25))),
               kOuterEdgeTolerance},
        Layout{"GapsOfAFifthOfTheTiltedPatch",
               Sheet::A4().With(Chart(27, 21).Patches(Mm(7)).Gaps(Mm(1.5))).Tilted(1.5).On(sim::Scanner::ShadowLine()),
               kOuterEdgeTolerance},
        Layout{"HorizontalStrip", kSmall.With(Chart(1, 8)).Tilted(1.5)},
        Layout{"VerticalStrip", kShadowed.With(Chart(6, 1)).Tilted(-1.5)},
        Layout{"Isolation", kSmall.With(Chart::Isolation(4, 5))},
        Layout{"IsolationFarApart", kShadowed.With(Chart::Isolation(3, 3).Gaps(200)).Tilted(-0.8)},
        // Sizes of 10 mm fall on both sides of a class boundary, so that the gaps are the most frequent distance.
        Layout{"IsolationWithGapsThatOutvoteItsPatches",
               kSmall.With(Chart::Isolation(4, 4).Patches(118).Gaps(68).Coloured(Palette::Distinct, 2)).Tilted(0.5)},
        Layout{"IsolationWithGapsOfNearlyAPatch", kSmall.With(Chart::Isolation(3, 4).Gaps(110))},
        Layout{"SmallPatchesWithWideGaps", kSmall.With(Chart(8, 9).Patches(Mm(6)).Gaps(21))},
        Layout{"StripWithEveryOtherPatchWhite",
               kSmall.With(Chart(1, 5).Gaps(12).Painted(0, 1, kPaperWhite).Painted(0, 3, kPaperWhite))},
        Layout{"SmallSolidBlock", kSmall.With(Chart(3, 3))},
        Layout{"Edited", kSmall.With(Chart(6, 8).Only(43)).Tilted(-1.5), 2.0, Mode::Edited},
        // Masked charts with light patches at the outline, whose sides then come out as lines of their own: in the
        // first three the inner side lies farther from the print's edge, up to 10 pixels, and in the last the outer
        // one.
        Layout{"Masked",
               Sheet::A4()
                   .With(Chart(11, 4)
                             .Patches(Mm(6))
                             .Coloured(Palette::Target, 2)
                             .Painted(1, 0, kPaperWhite)
                             .Painted(2, 3, kPaperWhite))
                   .Tilted(1.5),
               2.0, Mode::Masked},
        Layout{"MaskedLargerPatches", Sheet::A4().With(kMaskedStrip.Coloured(Palette::Target, 5)).Tilted(1.5), 2.0,
               Mode::Masked},
        Layout{"MaskedWithAFarInnerSide",
               Sheet::A4().With(kMaskedStrip.Coloured(Palette::Target, 7).Painted(17, 1, kPaperWhite)).Tilted(-1.5),
               2.0, Mode::Masked},
        Layout{"MaskedTiltedTheOtherWay", Sheet::A4().With(kMaskedStrip.Coloured(Palette::Target, 13)).Tilted(-1), 2.0,
               Mode::Masked},
        // Separate squares of a vAro bar's size inside the ring of patches that the outline joins: with their
        // neighbours beside them for markers, a frame cut from one took the patches round it out of the labelling.
        Layout{"MaskedSeparateSquaresOfABarsSize",
               Sheet(1000, 1600)
                   .Backing(100, 100)
                   .With(Chart(6, 3).At(170, 200).Patches(Mm(14.05)).Gaps(Mm(2.8)).Coloured(Palette::Target, 33))
                   .Tilted(0.47),
               2.0, Mode::Masked},
        Layout{"vAro", kShadowed.With(Chart::Varo(5, 7)).Tilted(1.5)},
        Layout{"vAroAsDefined", kSmall.With(Chart::Varo(5, 7, sim::Bar::Below).Coloured(Palette::Ramps)), 2.0,
               Mode::DefinedvAro}),
    testing::PrintToStringParamName());

// The edges of a short last row show over its few patches only, and so give the row an angle of their own. The cells
// that fill the row up beyond them are measured too, and must lie where a patch of the row would be printed.
TEST(ChartProcessor, FillsAShortLastRowUpAlongTheRowsAbove)
{
    const struct {
        const char* name;
        Sheet sheet;
        Chart chart;
        int printed;
    } cases[] = {
        {"one patch of seven, printed askew", Sheet::A4().PrintedAskew(-0.4).Tilted(1.1).Seeded(130),
         Chart(6, 7).Patches(Mm(7)).Gaps(Mm(1)).Coloured(Palette::Distinct, 130), 36},
        {"two of nine, on a target", kSmall.Tilted(1.4).Seeded(7),
         Chart(5, 9).Patches(Mm(8)).Gaps(Mm(1.5)).Coloured(Palette::Target, 7), 38},
        {"three of eight, on the shadowed scanner", kShadowed.PrintedAskew(-0.2).Tilted(-0.6).Seeded(6),
         Chart(4, 8).Patches(Mm(7)).Gaps(Mm(1)).Coloured(Palette::Distinct, 6), 27},
        // Columns so far apart that their edges are paired rather than fitted.
        {"one of eight, wide apart", Sheet(1411, 1477).PrintedAskew(0.4).Tilted(-1.3).Seeded(14),
         Chart(6, 8).At(150, 200).Patches(Mm(10)).Gaps(Mm(2)).Coloured(Palette::Distinct, 14), 41},
    };
    for (const auto& [name, sheet, chart, printed] : cases) {
        SCOPED_TRACE(name);
        // The same sheet with the whole grid printed tells where the empty cells lie.
        const sim::ScannedSheet full = sheet.With(chart).Scan();
        const sim::ScannedSheet truth = sheet.With(chart.Only(printed)).Scan();
        PreparedScan scan(truth.image);
        ASSERT_EQ(Recognise(scan, truth.areas[0]), SUCCESS);
        const ZR::PatchList& list = scan.charts[0]->patchList_;
        ASSERT_EQ(cv::Size(list.cols_, list.rows_), cv::Size(full.areas[0].columns, full.areas[0].rows));
        double worstPrinted = 0;
        double worstEmpty = 0;
        for (const sim::Patch& patch : full.patches) {
            const auto [x, y] = list.GetPatch(patch.row, patch.column, true)->center;
            const double off = cv::norm(cv::Point2d(x, y) - scan.ToWhole(patch.centre));
            double& worst = patch.row * full.areas[0].columns + patch.column < printed ? worstPrinted : worstEmpty;
            worst = std::max(worst, off);
        }
        EXPECT_LE(worstPrinted, 2.0);
        EXPECT_LE(worstEmpty, 2.0);
    }
}

// Small charts cut out apart and gathered on one pitch that sets their cells side by side: a line of that grid with
// nothing but paper in it lies between two charts, and would be measured as patches.
TEST(ChartProcessor, RefusesThePaperBetweenChartsGatheredSideBySide)
{
    const Chart single = Chart(1, 1).Patches(100);
    const Chart column = Chart(2, 1).Patches(100).Gaps(4);
    const Chart row = Chart(1, 2).Patches(100).Gaps(4);
    const struct {
        const char* name;
        Sheet sheet;
        unsigned error;
    } cases[] = {
        {"two patches a patch apart",
         kSmall.With(single.At(150, 200)).With(single.At(350, 200).Coloured(Palette::Distinct, 3)),
         ZR::ConfidenceFlag::kPatchWidthMismatchError},
        {"two columns two patches apart",
         kSmall.With(column.At(150, 200)).With(column.At(450, 200).Coloured(Palette::Distinct, 5)).Tilted(0.6),
         ZR::ConfidenceFlag::kPatchWidthMismatchError},
        {"two rows a patch apart",
         kShadowed.With(row.At(150, 200)).With(row.At(150, 400).Coloured(Palette::Distinct, 9)),
         ZR::ConfidenceFlag::kPatchHeightMismatchError},
        // A white patch between gaps of a millimetre of its own: the grid's cells stand apart, and the print is read.
        {"a white patch between gaps of its own",
         kSmall.With(Chart(1, 3).At(150, 200).Patches(100).Gaps(12).Painted(0, 1, kPaperWhite)), 0},
    };
    for (const auto& [name, sheet, error] : cases) {
        SCOPED_TRACE(name);
        const sim::ScannedSheet truth = sheet.Scan();
        PreparedScan scan(truth.image);
        ASSERT_EQ(Recognise(scan, truth.areas[0]), SUCCESS);
        const ZR::PatchList& list = scan.charts[0]->patchList_;
        EXPECT_EQ(list.confidenceFlags_ & ZR::ConfidenceFlag::kErrorMask, error) << std::hex << list.confidenceFlags_;
    }
}

TEST(ChartProcessor, GivesNoPatchesWhereNoEdgePartsTheColumns)
{
    const sim::ScannedSheet truth = kSmall.With(Chart(6, 8).Coloured(Palette::Ramps)).Scan();
    PreparedScan scan(truth.image);
    EXPECT_EQ(Recognise(scan, truth.areas[0]), DETECT_NO_DATA);
    EXPECT_TRUE(scan.charts[0]->patchList_.patches_.empty());
}

TEST(ChartProcessor, SavesItsLinesWhileTheLogIsOpen)
{
    const sim::ScannedSheet truth = kSmall.With(Chart(4, 5)).Scan();
    PreparedScan scan(truth.image);
    const test::OpenLog log;
    ASSERT_EQ(Recognise(scan, truth.areas[0]), SUCCESS);
    for (const char* name : {"EdgeLinesV.csv", "CenterLinesH.csv", "HoughThinH_", "HoughGrayV_"})
        EXPECT_THAT(log.Files(), testing::Contains(testing::HasSubstr(name)));
    EXPECT_EQ(gl_LogAssertFailCount, 0U);
}

} // namespace
