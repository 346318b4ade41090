// Matching a definition with a recognised sheet, clipping, and measuring what has come of either.

#include "FailingAllocation.h"
#include "Host.h"

#include "extractor/PatchPosExtractor.h"
#include "sheet/Definition.h"

#include <algorithm>
#include <functional>

namespace test {
namespace {

using sim::Chart;
using sim::Sheet;
using Charts = std::vector<Chart>;
using Points = std::vector<tKQ5_PatchMeasurePoint>;

// In pixels, at about 11.8 to the millimetre.
const cv::Size kA6(1240, 1748);
// Patches lie edge to edge at this pitch, so a grid of 4 rows by 6 columns at (150, 150) covers
// 150 to 750 across and 150 to 550 down. The numbers in the cases below rest on this.
constexpr int kPitch = 100;

/// Patches that are added to an area go on along the scan's axes, not the tilted paper's.
constexpr double kTolerance = sim::Mm(1);

Chart Grid(int rows, int columns, int left, int top)
{
    return Chart(rows, columns).Patches(kPitch).At(left, top);
}

// The recognition puts the area with more patches first.
const Chart kLarge = Grid(4, 6, 150, 150);
// It adds 8 patches to the 24 of kLarge, so a sheet with both has 32.
const Chart kSmall = Grid(2, 4, 250, 800);

// The order of the charts matters, because ExpectPoints also compares each patch's area number.
Sheet Page(const Charts& charts, cv::Size size = kA6)
{
    Sheet sheet(size.width, size.height);
    for (const Chart& chart : charts)
        sheet = sheet.With(chart);
    return sheet;
}

// The page is laid out untilted, so the definition holds the design's coordinates and not those of
// a scan.
tKQ5_ChartCoordinate DefinitionOf(const Charts& charts, cv::Size size = kA6)
{
    return sim::Definition(Page(charts, size)).Coordinate();
}

/// The patches of the charts, each with its place in the sheet's scan and the colour that is printed there.
std::vector<sim::Patch> PatchesOn(const Sheet& sheet, const Charts& charts)
{
    // The list comes from a page with just these charts, so areas are numbered by their order in
    // `charts`, whatever the sheet itself has. That lets a test ask for patches that were never
    // printed: their colour is then that of the blank paper.
    std::vector<sim::Patch> patches = Page(charts, sheet.PageSize()).Patches();
    for (sim::Patch& patch : patches) {
        // The centre must be moved into the scan first, because the next line looks up the colour
        // at that place.
        patch.centre = sheet.ToScan((patch.box.tl() + patch.box.br()) / 2);
        patch.colour = sheet.ColourAt(patch.centre);
    }
    return patches;
}

/// A quadrilateral round a box of the page.
tKQ5_ClipRect Around(const Chart& chart, double margin = 40)
{
    // The box is laid out for A6 width, so this suits only charts on such a page. With the usual
    // margin, kSmall's box of 250 to 650 by 800 to 1000 grows to 210 to 690 by 760 to 1040, which
    // stays clear of kLarge, whose own quadrilateral ends at 590.
    const cv::Rect2d box = chart.LayOut(kA6.width).box;
    const tKQ5_Point from{sim::Hundredths(box.x - margin), sim::Hundredths(box.y - margin)};
    const tKQ5_Point to{sim::Hundredths(box.br().x + margin), sim::Hundredths(box.br().y + margin)};
    // The corners go left top, right top, left bottom, right bottom: row by row, not round the
    // outline.
    return {from, {to.x, from.y}, {from.x, to.y}, to};
}

/// What a request gives back, with room for the picture of an A6 sheet.
struct Answer {
    // The body runs after the members are made, so the pointer into `pixels` is valid. A copied
    // Answer would still point at the pixels of the first one, so pass it by reference.
    Answer() { chart.image = {1500, 2000, 8, pixels.data()}; }

    std::vector<unsigned char> pixels = std::vector<unsigned char>(1500 * 2000);
    tKQ5_ChartCoordinate chart{};
    // The largest definition that is matched on a fed sheet has 44 + 32 + 6 = 82 patches, which
    // fit.
    Points points = Points(100);
};

int Match(Answer& answer, const tKQ5_ChartCoordinate& definition)
{
    return KQ5_MatchingChart(&answer.chart, answer.points.data(), answer.points.size(), &definition);
}

void ExpectPoints(const Points& points, const std::vector<sim::Patch>& patches)
{
    // Only as many points as there are patches are looked at; later entries may hold anything.
    // `points` must be at least as long as `patches`.
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const sim::Patch& patch = patches[i];
        const tKQ5_PatchMeasurePoint& point = points[i];
        ASSERT_THAT(point, testing::FieldsAre(testing::_, testing::_, patch.area, patch.row, patch.column));
        // Points come in hundredths of a millimetre and are turned into pixels of the page. The
        // first patch of kLarge has its centre at 200 pixels, which is a coordinate of about 1693.
        const cv::Point2d onPage = cv::Point2d(point.x, point.y) * sim::Mm(0.01);
        ASSERT_LT(cv::norm(onPage - (patch.box.tl() + patch.box.br()) / 2), kTolerance) << "point " << i;
    }
}

void ExpectAreas(const tKQ5_ChartCoordinate& chart, const Charts& charts)
{
    // The expectation is always laid out on upright A6, because a match reports its areas on the
    // recognised paper, even where the definition was turned or twice as large.
    const tKQ5_ChartCoordinate expected = DefinitionOf(charts);
    // The loop below indexes by this count, so a mismatch has to end the check here.
    ASSERT_EQ(chart.allAreaCount, expected.allAreaCount);
    EXPECT_EQ(chart.allPatchCount, expected.allPatchCount);
    for (unsigned area = 0; area < expected.allAreaCount; ++area) {
        EXPECT_EQ(chart.layouts[area].rows, expected.layouts[area].rows);
        EXPECT_EQ(chart.layouts[area].columns, expected.layouts[area].columns);
        // The tolerance of one millimetre becomes 100 units here.
        EXPECT_NEAR(chart.positions[area].left, expected.positions[area].left, sim::Hundredths(kTolerance));
        EXPECT_NEAR(chart.positions[area].top, expected.positions[area].top, sim::Hundredths(kTolerance));
    }
}

/// Blank paper has one colour everywhere, so the head's positions are checked too.
void ExpectMeasures(Host& host, const std::vector<sim::Patch>& patches)
{
    // Needs a match or a clipping on the sheet that is in the instrument, since only matched
    // patches are asked for.
    ASSERT_TRUE(host.Measure(KQ5_MEASURE_MATCHED));
    EXPECT_TRUE(host.ReadsColours(patches));
    const std::vector<cv::Point2d> visited = host.instrument.MeasuredPoints();
    for (const sim::Patch& patch : patches) {
        const auto isNear = [&](cv::Point2d point) { return cv::norm(point - patch.centre) < kTolerance; };
        // Just one stop near each centre means that no patch is missed or visited twice.
        // Neighbouring centres lie 100 pixels apart and the tolerance is about 12, so a
        // neighbour's stop cannot be counted.
        ASSERT_EQ(std::ranges::count_if(visited, isNear), 1) << patch.area << " " << patch.row << " " << patch.column;
    }
}

// The table fills these fields by position, so their order must stay, and a new field belongs at
// the end with a default.
struct MatchCase {
    const char* name;
    int verdict;
    Charts defined;
    Charts reported{}; ///< If not as defined.
    cv::Size definedPaper = kA6;
    Charts printed{kLarge, kSmall};
    cv::Size paper = kA6;

    // The name is printed through this and also becomes the test's name, so it must be unique and
    // consist of letters and digits.
    friend void PrintTo(const MatchCase& match, std::ostream* out) { *out << match.name; }
};

// Turned places follow from the paper's size. kLarge ends at 750 across and 550 down, so upside
// down it begins at 1240 - 750 = 490 and 1748 - 550 = 1198. InnerBlock begins at (350 - 150) / 100
// = column 2 and row 1 of kLarge. BeginningLeftOfTheArea is defined at (120, 330), which is 30 and
// 20 pixels off the printed grid, and is reported at the nearest patch, (150, 350). ExtraColumns
// takes five printed columns from 250 to 750 and goes on for two more over blank paper.
const MatchCase kMatchCases[] = {
    {"Exact", KQ5_OK, {kLarge, kSmall}},
    {"InAnotherOrder", KQ5_OK, {kSmall, kLarge}, {kLarge, kSmall}},
    {"UpsideDown", KQ5_OK, {Grid(4, 6, 490, 1198), Grid(2, 4, 590, 748)}, {kLarge, kSmall}},
    {"TurnedRight", KQ5_OK, {Grid(6, 4, 150, 490), Grid(4, 2, 800, 590)}, {kLarge, kSmall}, {1748, 1240}},
    {"TurnedLeft", KQ5_OK, {Grid(6, 4, 1198, 150), Grid(4, 2, 748, 250)}, {kLarge, kSmall}, {1748, 1240}},
    {"DefinedTwiceAsLarge",
     KQ5_OK,
     {Chart(4, 6).Patches(200).At(300, 300), Chart(2, 4).Patches(200).At(500, 1600)},
     {kLarge, kSmall},
     {2480, 3508}},
    {"Symmetric", KQ5_MATCH_AMBIGUOUS, {Grid(4, 6, 320, 674)}, {}, kA6, {Grid(4, 6, 320, 674)}},
    {"InnerBlock", KQ5_MATCH_PARTIAL, {Grid(2, 3, 350, 250), kSmall}},
    {"BeginningLeftOfTheArea", KQ5_MATCH_PARTIAL, {Grid(2, 3, 120, 330), kSmall}, {Grid(2, 3, 150, 350), kSmall}},
    {"BeginningAboveTheArea", KQ5_MATCH_PARTIAL, {Grid(2, 3, 330, 120), kSmall}, {Grid(2, 3, 350, 150), kSmall}},
    {"ExtraRows", KQ5_MATCH_PARTIAL, {kLarge, Grid(3, 4, 250, 900)}},
    {"ExtraColumns", KQ5_MATCH_PARTIAL, {Grid(3, 7, 250, 250), kSmall}},
    {"ExtraColumnsAboveAnotherBlock", KQ5_MATCH_AREA_COUNT, {Grid(2, 4, 550, 150), Grid(2, 6, 150, 350), kSmall}},
    {"TwoBlocksOfOneArea", KQ5_MATCH_AREA_COUNT, {Grid(4, 2, 150, 150), Grid(4, 3, 450, 150), kSmall}},
    {"UntakenArea", KQ5_MATCH_AREA_COUNT, {kSmall}},
    {"UnplacedArea",
     KQ5_MATCH_AREA_COUNT,
     {Grid(2, 3, 800, 1050), kLarge, kSmall},
     {kLarge, kSmall, Grid(2, 3, 800, 1050)}},
    {"NothingWhereDefined", KQ5_MATCH_NO_AREA, {Grid(2, 3, 850, 150), Grid(2, 3, 800, 1050)}},
    {"DefinedOnOddPaper", KQ5_OK, {kSmall}, {}, {1240, 1500}},
    {"PrintedOnOddPaper", KQ5_MATCH_UNKNOWN_PAPER, {kLarge}, {}, kA6, {kLarge, kSmall}, {1240, 1500}},
};

class ChartMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(ChartMatching, ReportsAndMeasuresJustTheMatchedPatches)
{
    const MatchCase& match = GetParam();
    const Sheet sheet = Page(match.printed, match.paper).Tilted(2);
    // An empty list stands for the definition's own charts. A case lists them separately where the
    // match turns, scales, shifts or reorders them.
    const Charts& reported = match.reported.empty() ? match.defined : match.reported;
    Host host;
    // The order is fixed: the sheet is fed, then recognised, then matched, and only then can
    // matched patches be measured.
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure());

    Answer answer;
    // A verdict other than KQ5_OK does not mean an empty answer. In each case of the table the
    // areas and points are filled in, and the patches can be measured.
    EXPECT_EQ(Match(answer, DefinitionOf(match.defined, match.definedPaper)), match.verdict);
    ExpectAreas(answer.chart, reported);
    ExpectPoints(answer.points, PatchesOn(sheet, reported));
    ExpectMeasures(host, PatchesOn(sheet, reported));
}

// The empty prefix leaves just ChartMatching before the case's name.
INSTANTIATE_TEST_SUITE_P(, ChartMatching, testing::ValuesIn(kMatchCases), testing::PrintToStringParamName());

TEST(ChartMatchingState, AMatchLeavesTheRecognitionAsItWasAndDoesNotOutliveItsDefinition)
{
    const Sheet sheet = Page({kLarge, kSmall}).Tilted(-1);
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure());

    Answer answer;
    // This grid runs from 150 to 950 down, so it begins in kLarge and ends inside kSmall, which
    // starts at 800.
    const tKQ5_ChartCoordinate overBoth = DefinitionOf({Grid(8, 3, 250, 150), kSmall});
    EXPECT_EQ(Match(answer, overBoth), KQ5_MATCH_SEVERAL_AREAS);
    // The definition has 24 + 8 = 32 patches, so room for 31 is one too few.
    EXPECT_EQ(KQ5_MatchingChart(&answer.chart, answer.points.data(), 31, &overBoth), KQ5_ERROR_BUFFER_SIZE);
    unsigned confidence = 0;
    // The recognition is read again after both refusals and must still show the two printed
    // charts, not the grid that was asked for.
    ASSERT_EQ(KQ5_GetPatchRecognitionResult2(&confidence, nullptr, &answer.chart), KQ5_OK);
    ExpectAreas(answer.chart, {kLarge, kSmall});

    sim::Definition withImage(sheet);
    tKQ5_ChartCoordinate degenerate = withImage.CoordinateWithImage();
    // All four corners fall on one point, so the quadrilateral encloses nothing.
    degenerate.clipRects.rects[0] = {};
    EXPECT_NE(Match(answer, degenerate), KQ5_OK);
    // After the failed match there is nothing matched to measure, but the recognised patches can
    // still be measured, as the next lines show.
    EXPECT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_MATCHED, MEASUREMENT_NORMAL, 0), KQ5_ERROR_NOT_MATCHED);
    ASSERT_TRUE(host.Measure());
    EXPECT_TRUE(host.ReadsColours(sheet.Patches()));
}

// The first sheet is matched and measured in full, so that there is an old result which could
// wrongly be used for the second.
TEST(ChartMatchingState, NeitherTheLastSheetsMatchNorAnEmptyOneIsMeasured)
{
    const Sheet sheet = Page({kLarge, kSmall});
    Host host;
    Answer answer;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure());
    ASSERT_EQ(Match(answer, DefinitionOf({kLarge, kSmall})), KQ5_OK);
    ASSERT_TRUE(host.Measure(KQ5_MEASURE_MATCHED));
    ASSERT_TRUE(host.Exit());

    // The second sheet lies 200 pixels to the side, so positions kept from the first would miss
    // its patches.
    ASSERT_TRUE(host.Feed(Fed(sheet.OffCentre(200))));
    ASSERT_TRUE(host.PreMeasure());
    // This definition is stored, but refused before anything is matched.
    const tKQ5_ChartCoordinate definition = DefinitionOf({kLarge, kSmall});
    ASSERT_EQ(ZEZ_MatchingChart(nullptr, nullptr, 0, &definition), 1001);
    EXPECT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_MATCHED, MEASUREMENT_NORMAL, 0), KQ5_ERROR_NOT_MATCHED);

    // An empty definition leaves both printed areas untaken, which gives the verdict on the area
    // count, and there is no patch to measure.
    ASSERT_EQ(Match(answer, DefinitionOf({})), KQ5_MATCH_AREA_COUNT);
    EXPECT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_MATCHED, MEASUREMENT_NORMAL, 0), KQ5_ERROR_NOT_MATCHED);
}

TEST(ChartMatchingState, DefinedPatchesThatTheHeadCannotReachAreLeftOut)
{
    const Sheet sheet = Page({kLarge, kSmall});
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure());

    // The bottom 33 mm begin at 1358 pixels, and the right 4 mm at 1193.
    Answer answer;
    // Centres decide what is reachable. The eleventh column has its centre at 1200, beyond 1193,
    // so ten remain. In the second grid row 5 is centred at 1350 and row 6 at 1450, so six rows
    // remain. In the third the rows are centred at 1220, 1320 and 1420, so two remain.
    EXPECT_EQ(Match(answer, DefinitionOf({Grid(4, 11, 150, 150), Grid(8, 4, 250, 800), Grid(3, 2, 900, 1170)})),
              KQ5_MATCH_AREA_COUNT);
    const Charts reachable{Grid(4, 10, 150, 150), Grid(6, 4, 250, 800), Grid(2, 2, 900, 1170)};
    ExpectMeasures(host, PatchesOn(sheet, reachable));
}

// The clipped chart is used as a definition: it is filled from the first sheet, tried on that same
// sheet, and then matched with a second one.
TEST(Clipping, WhatWasClippedOnOneSheetIsFoundAndMeasuredOnTheNext)
{
    const Sheet first = Page({kLarge, kSmall}).Tilted(1.5);
    Host host;
    ASSERT_TRUE(host.Feed(Fed(first)));
    ASSERT_TRUE(host.PreMeasure());

    const tKQ5_ClipRects clips{1, {Around(kSmall)}};
    ASSERT_EQ(KQ5_ClippingChart(&clips), KQ5_OK);
    Answer clipped;
    unsigned hasBarcode = 0;
    tKQ5_BarcodeData barcode{};
    ASSERT_EQ(KQ5_GetPatchRecogResult(&hasBarcode, &barcode, nullptr, &clipped.chart), KQ5_OK);
    // The result is a definition by image, so it is complete only once the picture has been
    // fetched too.
    EXPECT_EQ(clipped.chart.mode, CHART_BY_IMAGE);
    ExpectAreas(clipped.chart, {kSmall});
    // The picture goes into the chart that later serves as the definition. Its pixels belong to
    // `clipped`, which must therefore live until the last match.
    ASSERT_EQ(KQ5_GetChartImage(&clipped.chart.image, clipped.points.data(), clipped.points.size()), KQ5_OK);
    ExpectPoints(clipped.points, PatchesOn(first, {kSmall}));

    Answer again;
    ASSERT_EQ(Match(again, clipped.chart), KQ5_OK) << KQ5_GetLastError();
    ExpectMeasures(host, PatchesOn(first, {kSmall}));
    ASSERT_TRUE(host.Exit());

    // The same charts return with another tilt and another place, so the match has to find them by
    // the picture and cannot reuse coordinates of the scan.
    const Sheet second = first.Tilted(-1).OffCentre(150);
    ASSERT_TRUE(host.Feed(Fed(second)));
    ASSERT_TRUE(host.PreMeasure());
    Answer matched;
    ASSERT_EQ(Match(matched, clipped.chart), KQ5_OK) << KQ5_GetLastError();
    ExpectAreas(matched.chart, {kSmall});
    ExpectPoints(matched.points, PatchesOn(second, {kSmall}));
    ExpectMeasures(host, PatchesOn(second, {kSmall}));
}

// The quadrilateral encloses all 24 patches of kLarge, but the definition lists only 2 rows of 3,
// from row 1 and column 2. Just those six may be reported and measured.
TEST(Clipping, AQuadrilateralThatHoldsMoreThanTheDefinedPatchesIsCutToThem)
{
    const Sheet sheet = Page({kLarge, kSmall}).Tilted(1.5);
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure());

    Answer picture;
    // Only the picture is wanted here, so no room for points is given.
    ASSERT_EQ(KQ5_GetChartImage(&picture.chart.image, nullptr, 0), KQ5_OK);
    const Chart block = Grid(2, 3, 350, 250);
    tKQ5_ChartCoordinate definition = DefinitionOf({block});
    definition.mode = CHART_BY_IMAGE;
    definition.image = picture.chart.image;
    definition.clipRects = {1, {Around(kLarge)}};

    Answer answer;
    ASSERT_EQ(Match(answer, definition), KQ5_OK) << KQ5_GetLastError();
    ExpectAreas(answer.chart, {block});
    ExpectPoints(answer.points, PatchesOn(sheet, {block}));
    ExpectMeasures(host, PatchesOn(sheet, {block}));
}

/// The factory's entries, on a scan that no instrument has sent.
class FactoryMatching : public testing::Test {
protected:
    // The record and the confidence are dropped; what counts is the recognition that the library
    // keeps. Matching and clipping need it and give 2093 without it.
    void Recognise()
    {
        const tKQ5_Image image{KQ5_SCAN_WIDTH, height, 8, scan.data};
        const auto record = std::make_unique<tZEZ_PatchPositionData>();
        unsigned confidence = 0;
        ASSERT_EQ(ZEZ_PatchRecognition(&confidence, record.get(), RECOG_AUTO, &image, nullptr, nullptr), 0);
    }

    // A smaller `count` understates the room for points without changing the buffer.
    int Match(const tKQ5_ChartCoordinate& definition, unsigned count = 100)
    {
        return ZEZ_MatchingChart(&answer.chart, answer.points.data(), count, &definition);
    }

    int Clip(const tKQ5_ClipRects& clips) { return ZEZ_ClippingChart(&clips, scan.data, KQ5_SCAN_WIDTH, height); }

    // The room for the picture is stated anew each time, because the chart also takes the output
    // of Match.
    int ReadPicture()
    {
        answer.chart.image = {1500, 2000, 8, answer.pixels.data()};
        return ZEZ_GetChartImageAndMeasPoint(&answer.chart.image, answer.points.data(), answer.points.size());
    }

    Host host;
    // Members are made in the order of their declaration: the scan needs the sheet, and the height
    // needs the scan.
    const Sheet sheet = Page({kLarge, kSmall}).Tilted(-1);
    const cv::Mat scan = sheet.Scan().image;
    const unsigned height = scan.rows;
    Answer answer;
};

TEST_F(FactoryMatching, MatchesAndClipsTheCallersScan)
{
    Recognise();
    // A block inside kLarge, from row 1 and column 3. It gives 14083 and still yields its points.
    const Chart block = Grid(3, 2, 450, 250);
    EXPECT_EQ(Match(DefinitionOf({block, kSmall})), 14083);
    ExpectPoints(answer.points, PatchesOn(sheet, {block, kSmall}));

    ASSERT_EQ(Clip({1, {Around(kSmall)}}), 0);
    ASSERT_EQ(ReadPicture(), 0);
    ExpectPoints(answer.points, PatchesOn(sheet, {kSmall}));

    // The last clipping took kSmall, yet this definition asks for kLarge, so an earlier clipping
    // must not narrow a later match.
    tKQ5_ChartCoordinate definition = DefinitionOf({kLarge});
    definition.mode = CHART_BY_IMAGE;
    definition.image = answer.chart.image;
    definition.clipRects = {1, {Around(kLarge)}};
    // kLarge has 24 patches, so this is one too few. The same definition succeeds right after,
    // once there is room.
    EXPECT_EQ(Match(definition, 23), 2055);
    ASSERT_EQ(Match(definition), 0);
    ExpectPoints(answer.points, PatchesOn(sheet, {kLarge}));
}

TEST_F(FactoryMatching, AClippingThatFailsLeavesNoResult)
{
    const tKQ5_ClipRects good{1, {Around(kSmall)}};
    // Nothing has been recognised yet.
    EXPECT_EQ(Clip(good), 2093);
    Recognise();
    // A good clipping comes first, so that there is a result which the failures below could leave
    // behind.
    ASSERT_EQ(Clip(good), 0);

    EXPECT_EQ(ZEZ_ClippingChart(nullptr, scan.data, KQ5_SCAN_WIDTH, height), 2088);
    EXPECT_EQ(ZEZ_ClippingChart(&good, nullptr, KQ5_SCAN_WIDTH, height), 2088);
    EXPECT_EQ(ZEZ_ClippingChart(&good, scan.data, 0, height), 2088);
    EXPECT_EQ(ZEZ_ClippingChart(&good, scan.data, 1, UINT32_MAX), 2088);
    EXPECT_EQ(Clip({AREA_MAX + 1, {}}), 2088);
    // The size differs from that of the recognised scan, and either code will do for the refusal.
    EXPECT_THAT(ZEZ_ClippingChart(&good, scan.data, 100, 100), testing::AnyOf(2062, 2089));
    // The paper is blank there, so the quadrilateral holds no patch.
    EXPECT_EQ(Clip({1, {Around(Grid(2, 3, 800, 1050))}}), 2089);
    constexpr std::uint32_t kFar = UINT32_MAX;
    // The coordinates lie at the end of their range, and the left corners lie to the right of the
    // right ones, so neither the size nor the order of corners may be relied on.
    EXPECT_EQ(Clip({1, {{{kFar, kFar}, {kFar - 900, kFar}, {kFar, 0}, {kFar - 900, 0}}}}), 2089);

    // The picture can still be read, but it is that of the whole sheet again: the first point is
    // the first patch of kLarge, not of kSmall.
    ASSERT_EQ(ReadPicture(), 0);
    ExpectPoints(answer.points, {sheet.Patches().front()});
}

TEST_F(FactoryMatching, AClippingOrAlignmentWithoutMemoryForItsRecognitionGivesTheFlowsCode)
{
    Recognise();
    // One allocation of just this size fails, which picks out the extractor. The failure is used
    // up by one call, so the same clipping succeeds next.
    test::FailNextAllocationOf(sizeof(PatchPosExtractor));
    EXPECT_EQ(Clip({1, {Around(kSmall)}}), 2109);
    ASSERT_EQ(Clip({1, {Around(kSmall)}}), 0);
    ASSERT_EQ(ReadPicture(), 0);

    tKQ5_ChartCoordinate definition = DefinitionOf({kLarge});
    definition.mode = CHART_BY_IMAGE;
    definition.image = answer.chart.image;
    definition.clipRects = {1, {Around(kLarge)}};
    test::FailNextAllocationOf(sizeof(PatchPosExtractor));
    // An alignment that runs out of memory has its own code, distinct from the clipping's 2109.
    EXPECT_EQ(Match(definition), 2110);
    EXPECT_EQ(Match(definition), 0);
}

TEST_F(FactoryMatching, MalformedDefinitionsGiveACode)
{
    sim::Definition design(sheet);
    // Without a recognition even well-formed definitions are refused, as is reading the picture.
    EXPECT_EQ(Match(design.Coordinate()), 2093);
    EXPECT_EQ(Match(design.CoordinateWithImage()), 2093);
    EXPECT_EQ(ReadPicture(), 2093);
    Recognise();
    // A call without a definition succeeds although it has no room for results; with one, missing
    // room gives 1001.
    EXPECT_EQ(ZEZ_MatchingChart(nullptr, nullptr, 0, nullptr), 0);

    using Chart = tKQ5_ChartCoordinate;
    const Chart byAreas = design.Coordinate();
    const Chart byImage = design.CoordinateWithImage();
    EXPECT_EQ(ZEZ_MatchingChart(nullptr, answer.points.data(), 100, &byAreas), 1001);
    EXPECT_EQ(ZEZ_MatchingChart(&answer.chart, nullptr, 100, &byAreas), 1001);
    EXPECT_EQ(ZEZ_MatchingChart(nullptr, answer.points.data(), 100, &byImage), 1001);

    constexpr std::uint32_t kHuge = UINT32_MAX;
    // Each case names a sound definition, the change that spoils it and the code expected. A code
    // of 0 marks input that is tolerated, namely a sheet without a size and an unknown mode.
    const struct {
        const char* name;
        const Chart& chart;
        std::function<void(Chart&)> spoil;
        int code;
    } cases[] = {
        {"51 areas", byAreas, [](Chart& c) { c.allAreaCount = AREA_MAX + 1; }, 1001},
        {"huge grid", byAreas,
         [](Chart& c) {
             // In 32 bits the product of these two wraps round to 1, so a plain multiplication
             // would take the grid for a single patch.
             c.layouts[0] = {kHuge, kHuge, 1};
         },
         1001},
        {"no areas", byAreas, [](Chart& c) { c.allAreaCount = 0; }, 14086},
        {"empty grid", byAreas,
         [](Chart& c) {
             c.layouts[0] = {3, 0, 0};
         },
         14083},
        {"no sheet", byAreas, [](Chart& c) { c.sheetWidth = c.sheetHeight = 0; }, 0},
        {"far away", byAreas, [](Chart& c) { c.positions[0].left = c.positions[0].top = kHuge / 2; }, 14085},
        {"huge patches", byAreas, [](Chart& c) { c.positions[0] = {kHuge, 0, kHuge, kHuge / 3, kHuge / 7, 1}; }, 14085},
        {"long row", byAreas,
         [](Chart& c) {
             c.layouts[0] = {1, 14000, 6};
         },
         14083},
        {"unknown mode", byAreas, [](Chart& c) { c.mode = 2; }, 0},
        {"no quadrilateral", byImage, [](Chart& c) { c.clipRects.rectCount = 0; }, 1001},
        {"51 quadrilaterals", byImage, [](Chart& c) { c.clipRects.rectCount = AREA_MAX + 1; }, 1001},
        {"flat quadrilateral", byImage, [](Chart& c) { c.clipRects.rects[1].rightTop = c.clipRects.rects[1].leftTop; },
         2091},
        {"no pixels", byImage, [](Chart& c) { c.image.data = nullptr; }, 1001},
        {"huge image", byImage, [](Chart& c) { c.image.width = kHuge; }, 1001},
        {"one bit deep", byImage, [](Chart& c) { c.image.depth = 1; }, 2104},
    };
    for (const auto& malformed : cases) {
        // The copy keeps the two originals sound for the cases that follow.
        Chart chart = malformed.chart;
        malformed.spoil(chart);
        EXPECT_EQ(Match(chart), malformed.code) << malformed.name;
    }
}

} // namespace
} // namespace test
