// Capture, patch recognition in each mode, and measurement, as a host does them.

#include "Host.h"

#include "sheet/Definition.h"

#include <opencv2/core.hpp>

namespace test {
namespace {

using sim::Chart;
using sim::Sheet;

/// What the host gives with its request.
enum class Given { Nothing, Areas, Colours, GreyImage, ColourImage };

/// The host's first area lies below its second, and is the smaller: a recognition alone would find them the other way.
Sheet TwoAreas()
{
    return Sheet(1300, 1700)
        .Backing(100, 100)
        .With(Chart(2, 4).At(330, 950))
        .With(Chart(4, 7).At(200, 200))
        .Tilted(1.5);
}

Host::Outcome Recognise(Host& host, KQ5_eRecogMode mode, const Sheet& printed, Given given)
{
    sim::Definition definition(printed);
    const bool hasImage = given == Given::GreyImage || given == Given::ColourImage;
    const tKQ5_ChartCoordinate chart = !hasImage                   ? definition.Coordinate()
                                       : given == Given::GreyImage ? definition.CoordinateWithSoftImage()
                                                                   : definition.CoordinateWithImage(24);
    const tKQ5_PatchColors colours = definition.Colours();
    return host.Recognise(mode, given != Given::Nothing ? &chart : nullptr,
                          given == Given::Colours ? &colours : nullptr);
}

unsigned Confidence()
{
    unsigned confidence = 0;
    EXPECT_EQ(KQ5_GetPatchRecognitionResult2(&confidence, nullptr, nullptr), KQ5_OK);
    return confidence;
}

int Error()
{
    return KQ5_GetPremeasurementError(nullptr, nullptr);
}

/// The host's points must name the patches as its data will, and lie within half a millimetre of their centres.
void ExpectPointsOn(const std::vector<sim::Patch>& patches)
{
    std::vector<tKQ5_PatchMeasurePoint> points(patches.size());
    ASSERT_EQ(KQ5_GetMeasurePoint(points.data(), static_cast<unsigned>(points.size())), KQ5_OK);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const sim::Patch& patch = patches[i];
        const cv::Point2d centre = (patch.box.tl() + patch.box.br()) / 2;
        ASSERT_EQ(std::tuple(points[i].area, points[i].row, points[i].column),
                  std::tuple(patch.area, patch.row, patch.column));
        ASSERT_NEAR(points[i].x, sim::Hundredths(centre.x), 50) << i;
        ASSERT_NEAR(points[i].y, sim::Hundredths(centre.y), 50) << i;
    }
}

struct ModeCase {
    const char* name;
    KQ5_eRecogMode mode;
    Given given;
    Sheet sheet;
};

void PrintTo(const ModeCase& test, std::ostream* os)
{
    *os << test.name;
}

class RecognitionMode : public testing::TestWithParam<ModeCase> {};

TEST_P(RecognitionMode, GivesEveryPatchItsOwnColourUnderTheHostsKey)
{
    const auto& [name, mode, given, sheet] = GetParam();
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet, {.firstLine = 40, .slip = {6, -5}})));
    ASSERT_TRUE(host.Capture());
    if (mode == RECOG_MATRIX)
        ASSERT_TRUE(host.Recognise(mode, nullptr, nullptr, sheet.Areas()[0].rows, sheet.Areas()[0].columns));
    else
        ASSERT_TRUE(Recognise(host, mode, sheet, given));
    EXPECT_EQ(Error(), PREMEASURE_OK);
    EXPECT_EQ(Confidence(), 0u);
    ExpectPointsOn(sheet.Patches());

    ASSERT_TRUE(host.Measure());
    EXPECT_TRUE(host.ReadsColours(sheet.Patches()));
}

INSTANTIATE_TEST_SUITE_P(
    All, RecognitionMode,
    testing::Values(ModeCase{"Automatic", RECOG_AUTO, Given::Nothing, Sheet::Small().With(Chart(6, 7)).Tilted(-2)},
                    ModeCase{"AutomaticWithDefinition", RECOG_AUTO, Given::Colours, TwoAreas()},
                    ModeCase{"DefinitionByColours", RECOG_DEFINITION, Given::Colours, TwoAreas()},
                    ModeCase{"DefinitionByColourImage", RECOG_DEFINITION, Given::ColourImage, TwoAreas()},
                    ModeCase{"DefinitionOfA4Target", RECOG_DEFINITION, Given::Colours,
                             Sheet::A4()
                                 .With(Chart(24, 20).Patches(100).Coloured(sim::Palette::Target).Only(471))
                                 .WithMarginText()
                                 .Tilted(-1)},
                    ModeCase{"Coordinate", RECOG_COORDINATE, Given::Areas, TwoAreas()},
                    ModeCase{"Matrix", RECOG_MATRIX, Given::Nothing,
                             Sheet(1500, 1700).With(Chart::Varo(7, 8).At(270, 350)).Tilted(1)}),
    testing::PrintToStringParamName());

TEST(Recognition, RefusesTwoAreasThatAGreyPicturesMatchLaysShortAlongTheFeed)
{
    // A grey picture's match leaves the vertical scale at the rough search's step and turns the chart a little to make
    // up for it: these two areas, tilted on a slipped feed, it laid up to 0.42 mm off their print along the feed, where
    // their colours place them within 0.15 mm. The printed edges tell, and the definition mode fails.
    const Sheet sheet = TwoAreas();
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet, {.firstLine = 40, .slip = {6, -5}})));
    ASSERT_TRUE(host.Capture());
    EXPECT_FALSE(Recognise(host, RECOG_DEFINITION, sheet, Given::GreyImage));
    EXPECT_EQ(Error(), PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
    EXPECT_EQ(Host::Status().sdkStatus, SDK_WAIT_ERROR_PREMEASURE);
}

/// The confidence word's upper half: its error bits, each of which refuses the sheet.
constexpr unsigned kConfidenceErrors = 0xFFFF0000U;
/// The error bit of printed patches that would go unmeasured.
constexpr unsigned kUnmeasuredPatchesBit = 0x00400000U;

TEST(Recognition, PreMeasurementJudgesTheSheetAsTheAutomaticModeDoes)
{
    // Gaps as wide as the patches: every other row and column of the grid is bare paper, which the automatic mode
    // refuses. The clean sheet comes after a refused recognition, whose verdict must not stay with it.
    const Sheet refused = Sheet::Small().With(Chart(5, 6).At(150, 200).Patches(sim::Mm(5)).Gaps(sim::Mm(5.5)));
    const Sheet clean = Sheet::Small().With(Chart(6, 7)).Tilted(-2);
    Host host;
    for (const auto& [name, sheet, isRefused] :
         {std::tuple("refused", refused, true), std::tuple("clean", clean, false)}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host.Feed(Fed(sheet)));
        ASSERT_TRUE(host.PreMeasure());
        const unsigned premeasured = Confidence();
        ASSERT_TRUE(host.Measure());
        ASSERT_TRUE(host.Exit());

        ASSERT_TRUE(host.Feed(Fed(sheet)));
        ASSERT_TRUE(host.Capture());
        ASSERT_TRUE(host.Recognise(RECOG_AUTO));
        EXPECT_EQ(premeasured, Confidence());
        EXPECT_EQ((premeasured & kConfidenceErrors) != 0, isRefused) << std::hex << premeasured;
        ASSERT_TRUE(host.Measure());
        ASSERT_TRUE(host.Exit());
    }
}

TEST(Recognition, CanBeAskedForAgainFromTheEventHandlerAndThenReusesTheAlignment)
{
    const Sheet sheet = TwoAreas();
    sim::Definition definition(sheet);
    const tKQ5_ChartCoordinate chart = definition.Coordinate();
    const tKQ5_PatchColors colours = definition.Colours();
    // Nothing could be drawn from these, so a request with them succeeds only on a kept alignment.
    const tKQ5_PatchColors noColours{COLOR_RGB, 0, nullptr};

    std::vector<int> results;
    Host host;
    host.events.react = [&](KQ5_eSDKStatus status) {
        if (status == SDK_WAIT_PATCHRECOG_COMPLETION && results.size() < 2)
            results.push_back(results.empty() ? KQ5_StartPatchRecognition(RECOG_AUTO, &chart, &colours, 0, 0)
                                              : KQ5_StartPatchRecognition(RECOG_DEFINITION, &chart, &noColours, 0, 0));
    };
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure());
    ASSERT_TRUE(host.Await(SDK_WAIT_PATCHRECOG_COMPLETION));
    ASSERT_TRUE(host.Await(SDK_WAIT_PATCHRECOG_COMPLETION));
    EXPECT_THAT(results, testing::ElementsAre(KQ5_OK, KQ5_OK));

    ASSERT_TRUE(host.Measure(KQ5_MEASURE_RECOGNISED, MEASUREMENT_SAMPLES_2X2));
    EXPECT_TRUE(host.ReadsColours(sheet.Patches()));
}

TEST(Recognition, KeepsKeysPointsAndDataTogetherWhenAReorderedAreaIsTrimmed)
{
    // The head cannot reach the first column of the host's first area.
    const Sheet sheet =
        Sheet(1300, 1700).Backing(100, 100).With(Chart(3, 6).Patches(70).At(12, 950)).With(Chart(4, 7).At(200, 200));
    std::vector<sim::Patch> reachable;
    for (sim::Patch patch : sheet.Patches())
        if (patch.area != 0 || --patch.column >= 0)
            reachable.push_back(patch);

    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.Capture());
    ASSERT_TRUE(Recognise(host, RECOG_AUTO, sheet, Given::Colours));
    ExpectPointsOn(reachable);
    ASSERT_EQ(KQ5_StartMeasurement2(MEASUREMENT_NORMAL, 0), KQ5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION));
    EXPECT_TRUE(host.ReadsColours(reachable));
}

TEST(Recognition, ReportsADefinitionThatDoesNotFitAndGoesOnToTheNextSheet)
{
    const Chart chart = Chart(6, 7).At(180, 200);
    const auto sheetWith = [](const Chart& printed) { return Sheet::Small().With(printed); };
    const Sheet defined = sheetWith(chart.Painted(2, 3, {10, 10, 10}));
    const std::tuple<const char*, Sheet, KQ5_ePremeasurementError> cases[] = {
        {"printed too wide", sheetWith(chart.Patches(125, 120)), PREMEASURE_E_DEFDATA_SIZE_MISMATCH},
        {"a wrong colour", sheetWith(chart.Painted(2, 3, {250, 250, 230})), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH},
        {"blank", Sheet::Small(), PREMEASURE_E_DEFDATA_OTHER_MISMATCH},
        {"the right one", defined, PREMEASURE_OK},
    };
    Host host;
    for (const auto& [name, printed, error] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host.Feed(Fed(printed)));
        ASSERT_TRUE(host.Capture());
        const Host::Outcome recognised = Recognise(host, RECOG_DEFINITION, defined, Given::Colours);
        EXPECT_EQ(Error(), error);
        if (error == PREMEASURE_E_DEFDATA_OTHER_MISMATCH) {
            ASSERT_EQ(Host::Status().sdkStatus, SDK_WAIT_ERROR_PREMEASURE);
        } else {
            ASSERT_TRUE(recognised);
            ASSERT_TRUE(host.Measure());
            EXPECT_TRUE(host.ReadsColours(printed.Patches()));
        }
        ASSERT_TRUE(host.Exit());
    }
}

TEST(Recognition, RefusesAPrintTallerThanDefinedThatRunsOnBeyondTheHeadsReach)
{
    // Printed 15 % taller than defined: the alignment scales the definition to it, and the grid read through its mask
    // is right, as are the aligned patches of the definition mode. Where the print's last row then lies below the
    // reach of the head, in the bottom margin, that row would go unmeasured, and the print is not the chart defined:
    // the automatic mode raises the error bit, the definition mode, whose result the aligned patches are, fails.
    const struct {
        const char* name;
        double top;
        bool beyondReach;
    } cases[] = {{"within reach", 150, false}, {"its last row beyond reach", 300, true}};
    for (const KQ5_eRecogMode mode : {RECOG_AUTO, RECOG_DEFINITION}) {
        for (const auto& [name, top, beyondReach] : cases) {
            SCOPED_TRACE(std::string(mode == RECOG_AUTO ? "automatic, " : "definition, ") + name);
            const Chart chart = Chart(6, 7).At(180, top);
            const Sheet defined = Sheet::Small().With(chart);
            const Sheet printed = Sheet::Small().With(chart.Patches(120, 138));
            Host host;
            ASSERT_TRUE(host.Feed(Fed(printed)));
            ASSERT_TRUE(host.Capture());
            const Host::Outcome recognised = Recognise(host, mode, defined, Given::Colours);
            // The error first recorded stays.
            EXPECT_EQ(Error(), PREMEASURE_E_DEFDATA_SIZE_MISMATCH);
            if (mode == RECOG_AUTO) {
                ASSERT_TRUE(recognised);
                EXPECT_EQ((Confidence() & kUnmeasuredPatchesBit) != 0, beyondReach);
            } else if (beyondReach) {
                EXPECT_FALSE(recognised);
                EXPECT_EQ(Host::Status().sdkStatus, SDK_WAIT_ERROR_PREMEASURE);
            } else {
                ASSERT_TRUE(recognised);
                ASSERT_TRUE(host.Measure());
                EXPECT_TRUE(host.ReadsColours(printed.Patches()));
            }
        }
    }
}

/// A scanner of the bright backing, a little noisy, whose column gains vary by `unevenness`.
sim::Scanner UnevenScanner(double unevenness)
{
    sim::Scanner scanner = sim::Scanner::BrightBacking();
    scanner.noise = 4;
    scanner.unevenness = unevenness;
    return scanner;
}

/// How far from the sensor's middle a sheet tilted by `tilt` degrees lies when fed to the sensor's end, with 40 px of
/// backing beside it.
double OffCentreAtTheSensorsEnd(const Sheet& sheet, double tilt)
{
    return KQ5_SCAN_WIDTH / 2.0 - 40 - std::sin(tilt * CV_PI / 180) * sheet.PageSize().height / 2 -
           sheet.PageSize().width / 2.0;
}

TEST(Recognition, RefusesAlignedPatchesThatThePapersFoundEdgeCrosses)
{
    // A chart of one grey on a scan whose column gains vary by 14 %. Fed to the end of the sensor, the paper's right
    // edge is too faint to find there, and is found along the gap after the third column: the aligned patches beyond it
    // would be set aside as beyond the head's reach and go unmeasured, in a first request and in a repeat of an
    // automatic one alike. Fed to the middle, the paper's edges are found, and every patch is measured.
    const double patch = sim::Mm(13.55);
    const double gap = sim::Mm(2.25);
    Chart chart = Chart(10, 6).At(150, 200).Patches(patch).Gaps(gap);
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 6; ++column)
            chart = chart.Painted(row, column, sim::Rgb::Grey(127));
    }
    const Sheet defined =
        Sheet(cvCeil(300 + 6 * (patch + gap) - gap), cvCeil(650 + 10 * (patch + gap) - gap)).With(chart);
    const Sheet scanned = defined.Tilted(1.08).On(UnevenScanner(0.14)).Seeded(2370004);
    const double atTheEnd = OffCentreAtTheSensorsEnd(defined, 1.08);
    const struct {
        const char* name;
        double offCentre;
        bool refused;
    } cases[] = {{"fed to the middle", 0, false}, {"fed to the end", atTheEnd, true}};
    for (const auto& [name, offCentre, refused] : cases) {
        for (const bool repeated : {false, true}) {
            SCOPED_TRACE(std::string(name) + (repeated ? ", repeating an automatic request" : ", first request"));
            const Sheet printed = scanned.OffCentre(offCentre);
            Host host;
            ASSERT_TRUE(host.Feed(Fed(printed)));
            ASSERT_TRUE(host.Capture());
            if (repeated) {
                ASSERT_TRUE(Recognise(host, RECOG_AUTO, defined, Given::Colours));
            }
            const Host::Outcome recognised = Recognise(host, RECOG_DEFINITION, defined, Given::Colours);
            if (refused) {
                EXPECT_FALSE(recognised);
                EXPECT_EQ(Host::Status().sdkStatus, SDK_WAIT_ERROR_PREMEASURE);
                EXPECT_EQ(Error(), PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
            } else {
                ASSERT_TRUE(recognised);
                ASSERT_TRUE(host.Measure());
                EXPECT_TRUE(host.ReadsColours(printed.Patches()));
            }
        }
    }
}

TEST(Recognition, RaisesTheErrorBitWhereThePapersFoundEdgeOnTheMaskedScanCrossesTheGrid)
{
    // Columns of separate patches on a scan whose column gains vary by 13 %. Fed to the left end of the sensor, the
    // paper's edge on the masked scan that the automatic mode reads through its alignment is found along the first
    // column, which would be set aside as beyond the head's reach and go unmeasured. Fed to the middle, it is measured.
    const double patch = sim::Mm(7.4);
    const double across = sim::Mm(1.25);
    const double down = sim::Mm(4.75);
    const Sheet defined =
        Sheet(cvCeil(300 + 5 * (patch + across) - across), cvCeil(650 + 10 * (patch + down) - down))
            .With(
                Chart(10, 5).At(150, 200).Patches(patch).Gaps(across, down).Coloured(sim::Palette::Distinct, 2370231));
    const Sheet scanned = defined.Tilted(1.46).On(UnevenScanner(0.13)).Seeded(2370231);
    const double atTheEnd = OffCentreAtTheSensorsEnd(defined, 1.46);
    const struct {
        const char* name;
        double offCentre;
        bool refused;
    } cases[] = {{"fed to the middle", 0, false}, {"fed to the end", -atTheEnd, true}};
    for (const auto& [name, offCentre, refused] : cases) {
        SCOPED_TRACE(name);
        const Sheet printed = scanned.OffCentre(offCentre);
        Host host;
        ASSERT_TRUE(host.Feed(Fed(printed)));
        ASSERT_TRUE(host.Capture());
        ASSERT_TRUE(Recognise(host, RECOG_AUTO, defined, Given::Colours));
        EXPECT_EQ((Confidence() & kUnmeasuredPatchesBit) != 0, refused);
        if (!refused) {
            ASSERT_TRUE(host.Measure());
            EXPECT_TRUE(host.ReadsColours(printed.Patches()));
        }
    }
}

TEST(Recognition, RaisesTheErrorBitWhereTheAlignmentLaidTheChartOntoCodeBarsBesideIt)
{
    // Separate patches 3 mm beside code bars, on a soft scan: the alignment lays the definition a column to the right,
    // onto the bars, where only a few patches' greys disagree with it, and the grid read through its mask puts a column
    // of cells on the bars and leaves the chart's first column unmeasured. A patch printed in another colour than
    // defined, on a sheet without bars, disagrees so too, but every cell lies on one solid grey: it is only warned of.
    constexpr unsigned kSeed = 2370292;
    const double patch = sim::Mm(10.95);
    const double gap = sim::Mm(4.25);
    const Chart chart = Chart(5, 7).At(200, 250).Patches(patch).Gaps(gap).Coloured(sim::Palette::Target, kSeed);
    const cv::Rect2d bars(200 + 7 * (patch + gap) - gap + sim::Mm(3), 250, sim::Mm(24), 5 * (patch + gap) - gap);
    const Sheet page(cvCeil(bars.br().x + 200), cvCeil(bars.br().y + 450));
    Sheet barred = page.With(chart);
    cv::RNG draw(kSeed);
    for (double x = bars.x; x < bars.br().x;) {
        const double bar = draw.uniform(3, 14);
        barred = barred.WithMark({x, bars.y, std::min(bar, bars.br().x - x), bars.height});
        x += bar + draw.uniform(3, 14);
    }
    sim::Scanner soft = sim::Scanner::ShadowLine();
    soft.blur = 2.1;
    const struct {
        const char* name;
        Sheet defined;
        Sheet printed;
        bool refused;
    } cases[] = {
        {"beside code bars", barred, barred, true},
        {"a patch of another colour", page.With(chart.Painted(2, 3, {10, 10, 10})),
         page.With(chart.Painted(2, 3, {250, 250, 230})), false},
    };
    for (const auto& [name, defined, printed, refused] : cases) {
        SCOPED_TRACE(name);
        const Sheet scanned = printed.Tilted(-1.1).On(soft).Seeded(kSeed);
        Host host;
        ASSERT_TRUE(host.Feed(Fed(scanned)));
        ASSERT_TRUE(host.Capture());
        // A repeat reads the grid through the alignment kept from the first request, and comes to its verdict.
        for (const bool repeated : {false, true}) {
            SCOPED_TRACE(repeated ? "repeated" : "first request");
            ASSERT_TRUE(Recognise(host, RECOG_AUTO, defined, Given::Colours));
            EXPECT_EQ(Error(), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH);
            EXPECT_EQ((Confidence() & kUnmeasuredPatchesBit) != 0, refused);
        }
        if (!refused) {
            ASSERT_TRUE(host.Measure());
            EXPECT_TRUE(host.ReadsColours(scanned.Patches()));
        }
    }
}

TEST(Recognition, KeepsTheMismatchOfTheChartInHandThroughRefusedAndRepeatedRequests)
{
    // Another chart in the defined one's place: only the density check tells, and only the pre-measurement error says
    // so, since the reliability word of the definition mode stays 0.
    const Chart chart = Chart(6, 7).At(180, 200);
    const Sheet defined = Sheet::Small().With(chart.Painted(2, 3, {10, 10, 10}));
    const Sheet printed = Sheet::Small().With(chart.Painted(2, 3, {250, 250, 230}));
    sim::Definition definition(defined);
    const tKQ5_ChartCoordinate coordinate = definition.Coordinate();
    tKQ5_ChartCoordinate endless = coordinate;
    endless.sheetHeight = UINT32_MAX;
    const tKQ5_PatchColors colours = definition.Colours();

    Host host;
    ASSERT_TRUE(host.Feed(Fed(printed)));
    ASSERT_TRUE(host.Capture());
    ASSERT_TRUE(host.Recognise(RECOG_DEFINITION, &coordinate, &colours));
    ASSERT_EQ(Error(), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH);

    EXPECT_EQ(KQ5_StartCapture(), KQ5_ERROR_STATUS);
    EXPECT_EQ(Error(), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH) << "after a capture refused in status 7";
    EXPECT_EQ(KQ5_StartPatchRecognition(RECOG_DEFINITION, &endless, &colours, 0, 0), KQ5_ERROR_ARGUMENT);
    EXPECT_EQ(Error(), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH) << "after a malformed request";
    // The same definition again takes the alignment already made. The definition mode's word then carries its
    // verdict; the automatic mode judges its grid anew, so the error must say it again.
    ASSERT_TRUE(host.Recognise(RECOG_DEFINITION, &coordinate, &colours));
    EXPECT_EQ(Confidence(), 0x4000U);
    ASSERT_TRUE(host.Recognise(RECOG_AUTO, &coordinate, &colours));
    EXPECT_EQ(Error(), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH) << "after the automatic mode with the same definition";
}

TEST(Recognition, NeverTakesAnotherChartForTheDefinedOne)
{
    const Sheet defined = Sheet::Small().With(Chart(6, 7));
    for (const KQ5_eRecogMode mode : {RECOG_AUTO, RECOG_DEFINITION}) {
        Host host;
        ASSERT_TRUE(host.Feed(Fed(Sheet::Small().With(Chart(3, 4).Patches(190, 170)))));
        ASSERT_TRUE(host.Capture());
        Recognise(host, mode, defined, Given::Colours);
        // Which of the two depends on where the alignment comes to rest.
        EXPECT_THAT(Error(), testing::AnyOf(PREMEASURE_E_DEFDATA_SIZE_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH));
    }
}

TEST(Recognition, RefusesMalformedRequestsAndLeavesTheSheetWaiting)
{
    const Sheet sheet = Sheet::Small().With(Chart(6, 7));
    sim::Definition definition(sheet);
    const tKQ5_ChartCoordinate good = definition.Coordinate();
    tKQ5_ChartCoordinate endless = good;
    endless.sheetHeight = UINT32_MAX;
    tKQ5_ChartCoordinate dense = good;
    dense.layouts[0] = {200, 200, 40000};
    dense.positions[0].intervalX = dense.positions[0].intervalY = 1;
    const tKQ5_PatchColors colours = definition.Colours();
    const tKQ5_PatchColors countless{COLOR_RGB, UINT32_MAX, colours.entries};

    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.Capture());
    EXPECT_EQ(KQ5_StartPatchRecognition(RECOG_DEFINITION, &endless, &colours, 0, 0), KQ5_ERROR_ARGUMENT);
    EXPECT_EQ(KQ5_StartPatchRecognition(RECOG_COORDINATE, &dense, nullptr, 0, 0), KQ5_ERROR_ARGUMENT);
    EXPECT_EQ(KQ5_StartPatchRecognition(RECOG_DEFINITION, &good, &countless, 0, 0), KQ5_ERROR_ARGUMENT);
    EXPECT_TRUE(host.Recognise(RECOG_COORDINATE, &good));
}

} // namespace
} // namespace test
