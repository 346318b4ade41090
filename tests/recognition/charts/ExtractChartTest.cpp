// Whole scans, from the sensor's lines to the list of charts.

#include "charts/ChartImages.h"
#include "charts/vAroChartImage.h"
#include "sheet/Sheet.h"
#include "support/OpenLog.h"
#include "support/PreparedScan.h"

#include <gmock/gmock.h>

namespace {

using namespace ZR::ChartType;
using sim::Chart;
using sim::Sheet;
using test::PreparedScan;

/// The bounds in the whole image of a box of the page, which may have kept some of its tilt.
cv::Rect2d InWhole(const PreparedScan& scan, const Sheet& sheet, const cv::Rect2d& box)
{
    // Starts empty because OpenCV's union takes over the other rectangle when one side is empty.
    // For the same reason each corner below enters as a 1 by 1 rectangle: one of zero size would
    // count as empty and be dropped.
    cv::Rect2d bounds;
    // A tilted box has its extremes at different corners, so the four are mapped one by one
    // instead of only two opposite ones.
    for (const cv::Point2d corner : sim::CornersOf(box))
        bounds |= cv::Rect2d(scan.ToWhole(sheet.ToScan(corner)), cv::Size2d(1, 1));
    return bounds;
}

/// Expects each edge of `outer` to lie between `least` and `most` pixels outside that of `inner`.
void ExpectAround(const cv::Rect2d& outer, const cv::Rect2d& inner, double least, double most)
{
    // Left, top, right and bottom, positive where `outer` reaches beyond `inner`. A negative
    // `least` lets an edge of `outer` lie inside: with -3 and 1 it may be up to 3 pixels within
    // `inner` or 1 pixel beyond it.
    const std::array margins{inner.x - outer.x, inner.y - outer.y, outer.br().x - inner.br().x,
                             outer.br().y - inner.br().y};
    EXPECT_THAT(margins, testing::Each(testing::AllOf(testing::Ge(least), testing::Le(most))));
}

// Checks that a chart shares the pixels of the whole image. Equal sizes alone would also pass for
// a copy, so the data pointers are compared too.
void ExpectViewUnderClipRange(const PreparedScan& scan, const ChartImageBase& chart)
{
    // Taking the region makes only a header, and OpenCV throws if the rectangle leaves the image,
    // so a clip range outside the scan fails here as well.
    const cv::Mat view = scan.whole.image_(chart.clipRange_.GetCvRect());
    EXPECT_EQ(chart.image_.data, view.data);
    EXPECT_EQ(chart.image_.size(), view.size());
    EXPECT_EQ(chart.rotationAngle_, scan.whole.rotationAngle_);
}

// Charts, printed areas and types are matched by index, so the areas of a sheet have to be added
// in the order in which extraction returns them.
struct Layout {
    const char* name;
    Sheet sheet;
    std::vector<short> types; ///< of the sheet's areas, which are printed largest first
};

class ChartsOfAScan : public testing::TestWithParam<Layout> {};

TEST_P(ChartsOfAScan, HaveTheirTypeAndBox)
{
    const Sheet& sheet = GetParam().sheet;
    PreparedScan scan(sheet.Scan().image);
    // Fatal, like the count after it, because the loop indexes the types and the printed areas
    // with the index of the chart.
    ASSERT_EQ(scan.Extract(), SUCCESS);
    ASSERT_EQ(scan.charts.size(), GetParam().types.size());

    for (std::size_t i = 0; i < scan.charts.size(); ++i) {
        SCOPED_TRACE(i);
        const ChartImageBase& chart = *scan.charts[i];
        // The printed box is in page coordinates and upright; `InWhole` turns it into bounds that
        // can be compared with the clip range.
        const cv::Rect2d printed = sheet.Areas()[i].box;
        EXPECT_EQ(chart.type_, GetParam().types[i]);
        // Blur and labelling add up to 7 pixels to the margin of 5, and turning the labels up to half a pixel.
        ExpectAround(chart.clipRange_.GetCvRect(), InWhole(scan, sheet, printed), 3, 12.5);
        ExpectViewUnderClipRange(scan, chart);
        // The pointer cast gives null for charts of other classes, which skips the check. The
        // comparison yields 0 or 1, so a strip taller than wide has to report 1 and a lying one 0.
        if (const auto* strip = dynamic_cast<const StripChartImage*>(&chart)) {
            EXPECT_EQ(strip->StripType(), printed.height > printed.width);
        }
    }
}

const Sheet kSmall = Sheet::Small();
// Derived from `kSmall`, so it has to stay below it: constants of one source file are initialised
// in the order of their definitions.
const Sheet kShadowed = kSmall.On(sim::Scanner::ShadowLine());

// The names from the lambda become parts of test names, so they have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , ChartsOfAScan,
    testing::Values(Layout{"Standard", kSmall.With(Chart(7, 8)).WithMarginText(), {kStandard}},
                    Layout{"StandardWithGaps", kShadowed.With(Chart(6, 7).Gaps(12)).Tilted(-3), {kStandard}},
                    Layout{"TargetWithWhitePatches",
                           kSmall.With(Chart(11, 13).Patches(sim::Mm(6)).Coloured(sim::Palette::Target)).Tilted(6),
                           {kStandard}},
                    Layout{"HorizontalStrip", kSmall.With(Chart(1, 8)).Tilted(2), {kStrip}},
                    Layout{"VerticalStrip", kShadowed.With(Chart(7, 1)).Tilted(-1), {kStrip}},
                    Layout{"StripInPieces", kSmall.With(Chart(1, 8).Painted(0, 5, sim::kPaperWhite)), {kStrip}},
                    Layout{"Isolation", kSmall.With(Chart::Isolation(4, 5)).Tilted(1.5), {kIsolation}},
                    Layout{"IsolationByShadow", kShadowed.With(Chart::Isolation(3, 3).Gaps(200)), {kIsolation}},
                    Layout{"SmallSolidBlock", kSmall.With(Chart(3, 3)), {kIsolation}},
                    Layout{"SeveralLayouts",
                           kSmall.With(Chart(4, 5).At(100, 150))
                               .With(Chart(1, 8).At(100, 800))
                               .With(Chart(2, 2).At(850, 150))
                               .Tilted(-2),
                           {kStandard, kStrip, kIsolation}}),
    [](const auto& info) { return info.param.name; });

// Two ways to end without charts: nothing is labelled on the blank sheet, so segmentation already
// reports it, while the two marks are labelled and only the layout rules turn them down.
TEST(ExtractChart, GivesResultCodesForScansWithoutCharts)
{
    PreparedScan blank(kSmall.Scan().image);
    EXPECT_EQ(blank.segmented, DETECT_NO_DATA);
    EXPECT_EQ(blank.Extract(), AREA_NOT_FOUND);

    PreparedScan marks(kSmall.WithMark({200, 300, 600, 20}).WithMark({200, 500, 55, 55}).Scan().image);
    EXPECT_EQ(marks.segmented, SUCCESS);
    EXPECT_EQ(marks.Extract(), AREA_NOT_FOUND);
    EXPECT_TRUE(marks.charts.empty());
}

// Demands no particular charts, only that the result code agrees with the list and that whatever
// was cut out lies within the image.
TEST(ExtractChart, SurvivesScansWithoutASheet)
{
    cv::Mat noise(700, 3638, CV_8UC1);
    // A fixed seed gives the same noise in each run. The upper bound is exclusive, so values range
    // from 0 to 255.
    cv::RNG(1).fill(noise, cv::RNG::UNIFORM, 0, 256);
    const std::pair<const char*, cv::Mat> scans[] = {{"black", cv::Mat::zeros(700, 3638, CV_8UC1)},
                                                     {"noise", noise},
                                                     {"10 lines", kSmall.With(Chart(7, 8)).ScanLines(400, 10)}};
    for (const auto& [name, image] : scans) {
        SCOPED_TRACE(name);
        PreparedScan scan(image);
        // The request comes first and fails; the same object is then extracted again without one,
        // so a failed run must not spoil the next.
        EXPECT_EQ(scan.Extract(kVAro), VARO_BAR_NOT_DETECTED);
        // A dark scan is one large area of print; only recognition can tell that it has no patches.
        const int result = scan.Extract();
        EXPECT_EQ(result, scan.charts.empty() ? AREA_NOT_FOUND : SUCCESS);
        for (const auto& chart : scan.charts)
            ExpectViewUnderClipRange(scan, *chart);
    }
}

// Needs at least one chart. The cast to a reference throws `std::bad_cast` if the first chart is
// of another class, and the result refers into `scan`, which has to outlive it.
const vAroChartImage& vAroChartOf(const PreparedScan& scan)
{
    return dynamic_cast<const vAroChartImage&>(*scan.charts[0]);
}

// The requested type is handed to `Extract` and has to come back in the chart: `kVAro` asks for
// this layout, while with `kNone` extraction has to recognise it unasked.
struct vAroCase {
    const char* name;
    sim::Bar bar;
    Sheet paper;
    short requestedType;
};

class vAroChartOfAScan : public testing::TestWithParam<vAroCase> {};

TEST_P(vAroChartOfAScan, HasItsBarMarkersAndCutOut)
{
    const bool barAbove = GetParam().bar == sim::Bar::Above;
    const Sheet sheet = GetParam().paper.With(Chart::Varo(6, 7, GetParam().bar).At(180, 300));
    // Holds the patches' box, the bar and the markers as printed, the reference for the checks
    // below.
    const sim::Area printed = sheet.Areas()[0];
    PreparedScan scan(sheet.Scan().image);
    ASSERT_EQ(scan.Extract(GetParam().requestedType), SUCCESS);
    ASSERT_EQ(scan.charts.size(), 1U);
    const vAroChartImage& chart = vAroChartOf(scan);

    EXPECT_EQ(chart.bar_.BarPos, barAbove ? vAroPositioningBar::kUpper : vAroPositioningBar::kLower);
    ExpectAround(chart.bar_.Rect().GetCvRect(), InWhole(scan, sheet, *printed.bar), -3, 1);

    // Printed markers are stored row by row, left before right, hence the index 2 * row + side:
    // the right marker of row 2 is number 5.
    for (const int side : {0, 1}) {
        const vAroPositioningMarkerList& list = side == 0 ? chart.leftMarkerList_ : chart.rightMarkerList_;
        // Fatal because the loop below reads six entries.
        ASSERT_EQ(list.markers.size(), 6U);
        // Rows are printed at a pitch of 120 pixels. Six markers have five gaps between them, the
        // number expected as the vote.
        EXPECT_NEAR(list.interval, 120, 0.5);
        EXPECT_EQ(list.vote, 5U);
        for (int row = 0; row < 6; ++row)
            EXPECT_NEAR(list.markers[row].Y, sim::CentreOf(InWhole(scan, sheet, printed.markers[2 * row + side])).y, 1);
    }

    // 35 pixels beyond the bar's ends, and from 35 above the first row's middle to 0.6 pitch below the last one's.
    const cv::Rect2d patches = InWhole(scan, sheet, printed.box);
    // The first row's middle is taken as 60 - 5 = 55 pixels below the top of the box, so 35 above
    // it is 20 below the top. At the other end 0.6 of the pitch is 72, and 72 - 55 = 17 pixels
    // below the box.
    const cv::Rect2d cutOut(patches.tl() + cv::Point2d(-35, 60 - 35 - 5), patches.br() + cv::Point2d(35, 72 - 60 + 5));
    // The cut-out adds a margin of 5 pixels, and 3 either way are tolerated.
    ExpectAround(chart.clipRange_.GetCvRect(), cutOut, 5 - 3, 5 + 3);
    ExpectViewUnderClipRange(scan, chart);
    EXPECT_FALSE(chart.HasBarcode());
    EXPECT_EQ(chart.requestedType_, GetParam().requestedType);
}

// Pairs each bar position once with a request and once without.
INSTANTIATE_TEST_SUITE_P(, vAroChartOfAScan,
                         testing::Values(vAroCase{"UpperBarRequested", sim::Bar::Above, kSmall.Tilted(2), kVAro},
                                         vAroCase{"LowerBarRequested", sim::Bar::Below, kShadowed, kVAro},
                                         vAroCase{"UpperBarUnexpected", sim::Bar::Above, kShadowed.Tilted(1), kNone},
                                         vAroCase{"LowerBarUnexpected", sim::Bar::Below, kSmall.Tilted(-1), kNone}),
                         [](const auto& info) { return info.param.name; });

// Both runs start from the same image. Without a request the other patches follow as a second
// chart; with one, the list stops at the requested chart.
TEST(vAroChartExtractor, LeavesOtherChartsUnlessItsOwnWasRequested)
{
    const cv::Mat image = kSmall.With(Chart::Varo(3, 7).At(180, 300)).With(Chart(2, 2).At(400, 900)).Scan().image;
    PreparedScan any(image);
    ASSERT_EQ(any.Extract(), SUCCESS);
    ASSERT_EQ(any.charts.size(), 2U);
    EXPECT_EQ(any.charts[0]->type_, kVAro);
    EXPECT_EQ(any.charts[1]->type_, kIsolation);

    PreparedScan requested(image);
    ASSERT_EQ(requested.Extract(kVAro), SUCCESS);
    EXPECT_EQ(requested.charts.size(), 1U);
}

// The mark beside the patches is 71 wide and 720 high, so it stands upright. The request then
// fails and leaves the list empty, although the patches alone would make a chart.
TEST(vAroChartExtractor, NeedsAHorizontalBar)
{
    PreparedScan scan(kSmall.With(Chart(6, 6).At(300, 200)).WithMark({150, 200, 71, 720}).Scan().image);
    EXPECT_EQ(scan.Extract(kVAro), VARO_BAR_NOT_DETECTED);
    EXPECT_TRUE(scan.charts.empty());
}

TEST(vAroChartExtractor, TakesThePatchesNextToABarWithoutMarkersOnlyOnRequest)
{
    // The patches start at 300, so the first bar lies above them and the second below.
    for (const double barTop : {170.0, 1080.0}) {
        SCOPED_TRACE(barTop);
        const Sheet sheet = kSmall.With(Chart(6, 7).At(180, 300)).WithMark({180, barTop, 840, 71});
        const cv::Mat image = sheet.Scan().image;

        PreparedScan any(image);
        ASSERT_EQ(any.Extract(), SUCCESS);
        // Unasked, the bar is no more than a strip next to a standard chart.
        ASSERT_EQ(any.charts.size(), 2U);
        EXPECT_EQ(any.charts[0]->type_, kStandard);
        EXPECT_EQ(any.charts[1]->type_, kStrip);

        // From the patches' edge beside the bar to the far end of the scan.
        PreparedScan requested(image);
        ASSERT_EQ(requested.Extract(kVAro), SUCCESS);
        const cv::Rect2d patches = InWhole(requested, sheet, sheet.Areas()[0].box);
        // `rowMargin_` is where the scan's first line lies in the whole image. With the bar above,
        // the cut-out runs from the top of the patches to `rowMargin_` plus the number of scan
        // lines; with the bar below, from `rowMargin_` to the bottom of the patches.
        const double top = barTop < 300 ? patches.y : requested.whole.rowMargin_;
        const double end = barTop < 300 ? requested.whole.rowMargin_ + image.rows : patches.br().y;
        ExpectAround(vAroChartOf(requested).clipRange_.GetCvRect(), {patches.x, top, patches.width, end - top}, 2, 17);
    }
}

TEST(vAroChartExtractor, PrefersTheDarkBarNearestTheEdgeAndFindsTheBarcode)
{
    // From the top: a pale bar, the bar to be taken, a barcode, and the bar that the chart is printed with.
    const cv::Rect2d barcode(300, 330, 500, 150);
    const Sheet sheet = kSmall.With(Chart::Varo(4, 7).At(180, 640))
                            .WithMark({180, 100, 840, 71}, sim::Rgb::Grey(90))
                            .WithMark({180, 220, 840, 71})
                            .WithMark(barcode);
    PreparedScan scan(sheet.Scan().image);
    // Has to exist before the extraction, whose messages are read from it afterwards.
    const test::OpenLog log;
    ASSERT_EQ(scan.Extract(kVAro), SUCCESS);
    const vAroChartImage& chart = vAroChartOf(scan);

    ExpectAround(chart.bar_.Rect().GetCvRect(), InWhole(scan, sheet, {180, 220, 840, 71}), -3, 1);
    // The markers still come from the chart's four rows, although the bar taken is not the one
    // printed with them.
    EXPECT_EQ(chart.leftMarkerList_.markers.size(), 4U);
    ExpectAround(chart.BarcodeRect().GetCvRect(), InWhole(scan, sheet, barcode), 5, 12);
    EXPECT_EQ(chart.BarcodeImage().size(), chart.BarcodeRect().GetCvRect().size());
    EXPECT_THAT(log.Text(), testing::HasSubstr("\nvAroCandidates[4] (sorted):\n[0] Label:"));
    EXPECT_EQ(gl_LogAssertFailCount, 0U);
}

TEST(vAroChartExtractor, DistrustsMarkersWhoseBandLeavesTheScan)
{
    // The sheet is 1200 pixels wide and centred in 3638, so it starts at 1219 and the bar ends at
    // 1219 + 180 + 840 = 2239. The scan is cut at 2359, before extraction reads the value.
    PreparedScan scan(kSmall.With(Chart::Varo(6, 7).At(180, 300)).Scan().image);
    // The scan now ends 120 pixels right of the bar, inside the band.
    scan.context.scanCols = (3638 - 1200) / 2 + 180 + 840 + 120;
    // Unreliable markers do not make the request fail; the chart comes back with its left list
    // empty.
    ASSERT_EQ(scan.Extract(kVAro), SUCCESS);
    EXPECT_THAT(vAroChartOf(scan).leftMarkerList_.markers, testing::IsEmpty());
}

} // namespace
