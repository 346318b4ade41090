// Pre-measurement and patch recognition of a scan that the caller hands in, without an instrument.

#include "Host.h"

#include "api/Library.h"
#include "store/CBuffer.h"

#include "sheet/Definition.h"
#include "support/OpenLog.h"

#include <functional>
#include <memory>

namespace test {
namespace {

using sim::Chart;
using sim::Sheet;

/// The outline that a masked scan has round each area moves the edges of its outer patches.
constexpr double kMaskedTolerance = 3;
/// Given coordinates are laid from the paper's cut edges, which a scan shows to a fraction of a pixel.
constexpr double kGivenTolerance = 1;
/// The status of a recognition whose aligned patches are refused as the result.
constexpr int kAlignedPatchesRefused = 2121;
/// The status of a recognition in the coordinate mode whose given patches are refused.
constexpr int kGivenPatchesRefused = 2143;

class FactoryRecognition : public testing::Test {
protected:
    /// Without a sheet it recognises the scan of the last call.
    int Recognise(KQ5_eRecogMode mode, const Sheet* sheet, const tKQ5_ChartCoordinate* chart = nullptr,
                  const tKQ5_PatchColors* colours = nullptr)
    {
        const cv::Mat pixels = sheet ? sheet->Scan().image : cv::Mat();
        const tKQ5_Image scan{KQ5_SCAN_WIDTH, static_cast<unsigned>(pixels.rows), 8, pixels.data};
        return ZEZ_PatchRecognition_V2(&confidence, record.get(), aligned.get(), mode, sheet ? &scan : nullptr, chart,
                                       colours);
    }

    static void ExpectCentres(const tZEZ_PatchPositionData& found, const Sheet& sheet, double tolerance)
    {
        const std::vector<sim::Patch> patches = sheet.Patches();
        ASSERT_EQ(found.patchCount, patches.size());
        for (std::size_t i = 0; i < patches.size(); ++i) {
            const auto& entry = found.patches[i];
            ASSERT_EQ(std::tuple(entry.key.area, entry.key.row, entry.key.column),
                      std::tuple(patches[i].area, patches[i].row, patches[i].column));
            ASSERT_NEAR(entry.x, patches[i].centre.x, tolerance) << i;
            ASSERT_NEAR(entry.y, patches[i].centre.y, tolerance) << i;
        }
    }

    static int Error() { return KQ5_GetPremeasurementError(nullptr, nullptr); }

    const Host host;
    const Chart design = Chart(5, 7).At(180, 200).Painted(2, 3, {10, 10, 10});
    const Sheet sheet = Sheet::Small().With(design).Tilted(1);
    sim::Definition definition{sheet};
    const tKQ5_ChartCoordinate chart = definition.Coordinate();
    const tKQ5_PatchColors colours = definition.Colours();

    unsigned confidence = 0;
    const std::unique_ptr<tZEZ_PatchPositionData> record = std::make_unique<tZEZ_PatchPositionData>();
    const std::unique_ptr<tZEZ_PatchPositionData> aligned = std::make_unique<tZEZ_PatchPositionData>();
};

TEST_F(FactoryRecognition, PreMeasuresAScan)
{
    const cv::Mat scan = sheet.Scan().image;
    const tZEZ_PreMeasurementInput input{scan.data, KQ5_SCAN_WIDTH, static_cast<unsigned>(scan.rows), 0, 1};
    tZEZ_PreMeasurementResult result{};
    ASSERT_EQ(ZEZ_PreMeasurement(&result, &input), 0);
    ASSERT_EQ(result.layout.allAreaCount, 1u);
    EXPECT_THAT(result.layout.layouts[0], testing::FieldsAre(5, 7, 35));
    EXPECT_NEAR(result.coordinate.positions[0].left, chart.positions[0].left, 50);
    EXPECT_NEAR(result.coordinate.positions[0].top, chart.positions[0].top, 50);
    EXPECT_EQ(result.barcodeFound, 0);

    tZEZ_PatchPositionData* found = nullptr;
    ASSERT_EQ(ZEZ_GetPatchPositionData(scan.data, input.width, input.height, 1, found, nullptr, 1, nullptr), 0);
    ExpectCentres(*found, sheet, 2);
}

TEST_F(FactoryRecognition, PreMeasuresEachScanWithAnErrorOfItsOwn)
{
    const auto preMeasure = [](const cv::Mat& scan) {
        const tZEZ_PreMeasurementInput input{scan.data, KQ5_SCAN_WIDTH, static_cast<unsigned>(scan.rows), 0, 1};
        tZEZ_PreMeasurementResult result{};
        return ZEZ_PreMeasurement(&result, &input);
    };
    const cv::Mat tooShort(2, KQ5_SCAN_WIDTH, CV_8U, cv::Scalar(255));
    EXPECT_NE(preMeasure(tooShort), 0);
    EXPECT_EQ(Error(), PREMEASURE_E_INVALID_INPUT_IMAGE);
    EXPECT_EQ(preMeasure(sheet.Scan().image), 0);
    EXPECT_EQ(Error(), PREMEASURE_OK) << "after a scan that failed";
}

TEST_F(FactoryRecognition, GetsPatchPositionsOfEachScanWithAnErrorOfItsOwn)
{
    const auto positions = [](const cv::Mat& scan) {
        tZEZ_PatchPositionData* found = nullptr;
        return ZEZ_GetPatchPositionData(scan.data, KQ5_SCAN_WIDTH, static_cast<unsigned>(scan.rows), 1, found, nullptr,
                                        1, nullptr);
    };
    const cv::Mat tooShort(2, KQ5_SCAN_WIDTH, CV_8U, cv::Scalar(255));
    EXPECT_NE(positions(tooShort), 0);
    EXPECT_EQ(Error(), PREMEASURE_E_INVALID_INPUT_IMAGE);
    EXPECT_EQ(positions(sheet.Scan().image), 0);
    EXPECT_EQ(Error(), PREMEASURE_OK) << "after a scan that failed";
}

TEST_F(FactoryRecognition, CorrectsEveryPatchStripByStrip)
{
    ASSERT_EQ(Recognise(RECOG_AUTO, &sheet), 0);
    const std::vector<tZEZ_PatchPositionData::PatchPosition>* corrected = nullptr;
    ASSERT_EQ(ZEZ_GetCorrectionPatchPosition(nullptr, 0, 0, 0, corrected), 0);

    cv::Mat scan = sheet.Scan().image;
    unsigned next = 0;
    int start = 0;
    int end = 0;
    for (int strip = 0; strip < 35 && ZEZ_DetermineNextLocalImageBottom(record.get(), 35, next, start, end); ++strip)
        ASSERT_EQ(ZEZ_GetCorrectionPatchPosition(scan.ptr(start), KQ5_SCAN_WIDTH, start, end, corrected), 0);
    EXPECT_EQ(corrected->size(), 35u);

    for (const sim::Patch& patch : sheet.Patches()) {
        const auto row = static_cast<std::uint16_t>(patch.row);
        const auto column = static_cast<std::uint16_t>(patch.column);
        const auto* entry = ZEZ_FindPatch({0, row, column}, nullptr, nullptr);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->positionSamples, 1);
        EXPECT_LT(cv::norm(cv::Point2d(entry->x, entry->y) - cv::Point2d(patch.centre)), 3);
    }
    EXPECT_EQ(ZEZ_FindPatch({0, 5, 0}, nullptr, nullptr), nullptr);
}

TEST_F(FactoryRecognition, FindsTheSameCentresInEveryModeOnScanAfterScan)
{
    // Each scan lies elsewhere, so nothing that is kept of one fits the next.
    const std::tuple<KQ5_eRecogMode, Sheet, double> cases[] = {
        {RECOG_AUTO, sheet, kMaskedTolerance},
        {RECOG_COORDINATE, sheet.OffCentre(200).Tilted(-1), kGivenTolerance},
        {RECOG_COORDINATE, sheet.On(sim::Scanner::ShadowLine()).Tilted(0), kGivenTolerance},
        {RECOG_DEFINITION, sheet.Tilted(-3), 2},
        {RECOG_DEFINITION, sheet.Tilted(2), 2},
    };
    for (const auto& [mode, scanned, tolerance] : cases) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(Recognise(mode, &scanned, &chart, &colours), 0);
        EXPECT_EQ(confidence, 0u);
        ExpectCentres(*record, scanned, tolerance);
        EXPECT_EQ(record->wholeSequenceCount, 35u);
        if (mode != RECOG_COORDINATE)
            ExpectCentres(*aligned, scanned, 2);
    }
}

TEST_F(FactoryRecognition, ReportsGivenAreasWhereTheHostPlacedThem)
{
    // The areas of the record and of the result table are placed in the frame that laid the host's positions: in
    // the kept paper's frame, a few pixels inside the cut edges, they read back about 0.25 mm off, and the record's,
    // taken along the scan's axes from a corner on the turned paper, about 1 mm off on these sheets. What is left is
    // the area rectangle's whole pixels.
    constexpr int kLargestOffset = 13; // 0.01 mm: one and a half pixels
    for (const Sheet& scanned : {sheet, sheet.On(sim::Scanner::ShadowLine()).Tilted(-1.5).OffCentre(150)}) {
        ASSERT_EQ(Recognise(RECOG_COORDINATE, &scanned, &chart), 0);
        ExpectCentres(*record, scanned, kGivenTolerance);
        tKQ5_ChartCoordinate table{};
        ASSERT_EQ(kq5::Core().GetBuffer().ReadLayoutCoordinate(nullptr, &table), 0);
        ASSERT_EQ(record->areaCount, 1u);
        ASSERT_EQ(table.allAreaCount, 1u);
        const tKQ5_AreaPosition& given = chart.positions[0];
        EXPECT_NEAR(record->areas[0].left, given.left, kLargestOffset);
        EXPECT_NEAR(record->areas[0].top, given.top, kLargestOffset);
        EXPECT_NEAR(table.positions[0].left, given.left, kLargestOffset);
        EXPECT_NEAR(table.positions[0].top, given.top, kLargestOffset);
    }
}

TEST_F(FactoryRecognition, LaysGivenPositionsFromTheScanAsGivenAfterADefinitionWasAligned)
{
    // A recognition with the definition leaves in the extractor the masked scan, painted white beyond the outline of
    // the paper that the alignment found, a pixel or two inside the cut edges: the edges found there laid the given
    // positions a pixel off on this sheet, and up to 4 px off on smaller ones, as success.
    const Sheet scanned = sheet.Tilted(-1.4);
    for (const auto& [first, name] : {std::pair(RECOG_AUTO, "automatic"), std::pair(RECOG_DEFINITION, "definition")}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Recognise(first, &scanned, &chart, &colours), 0);
        ASSERT_EQ(Recognise(RECOG_COORDINATE, nullptr, &chart), 0);
        ExpectCentres(*record, scanned, kGivenTolerance);
    }
}

TEST_F(FactoryRecognition, ReportsFoundAreasOnThePaperInTheRecordAsInTheTable)
{
    // On a tilted sheet the scan's axes lie askew to the paper's: a corner in the scan less the paper's corner was
    // millimetres off the area's place on the paper, where the result table has it.
    constexpr int kNearGiven = 50; // 0.01 mm: the found area's outline, some pixels round the printed one
    const auto expectOnPaper = [&](const tZEZ_PatchPositionData& found, const tKQ5_ChartCoordinate& table) {
        ASSERT_EQ(found.areaCount, 1u);
        ASSERT_EQ(table.allAreaCount, 1u);
        EXPECT_EQ(found.areas[0].left, static_cast<std::int32_t>(table.positions[0].left));
        EXPECT_EQ(found.areas[0].top, static_cast<std::int32_t>(table.positions[0].top));
        EXPECT_NEAR(found.areas[0].left, chart.positions[0].left, kNearGiven);
        EXPECT_NEAR(found.areas[0].top, chart.positions[0].top, kNearGiven);
    };
    for (const Sheet& scanned : {sheet.Tilted(1.5), sheet.On(sim::Scanner::ShadowLine()).Tilted(-1.5).OffCentre(150)}) {
        {
            SCOPED_TRACE("recognition");
            ASSERT_EQ(Recognise(RECOG_AUTO, &scanned), 0);
            tKQ5_ChartCoordinate table{};
            ASSERT_EQ(kq5::Core().GetBuffer().ReadLayoutCoordinate(nullptr, &table), 0);
            expectOnPaper(*record, table);
        }
        {
            SCOPED_TRACE("definition");
            ASSERT_EQ(Recognise(RECOG_DEFINITION, &scanned, &chart, &colours), 0);
            tKQ5_ChartCoordinate table{};
            ASSERT_EQ(kq5::Core().GetBuffer().ReadLayoutCoordinate(nullptr, &table), 0);
            expectOnPaper(*record, table);
            SCOPED_TRACE("aligned");
            expectOnPaper(*aligned, table);
        }
        SCOPED_TRACE("pre-measurement");
        const cv::Mat scan = scanned.Scan().image;
        const tZEZ_PreMeasurementInput input{scan.data, KQ5_SCAN_WIDTH, static_cast<unsigned>(scan.rows), 0, 1};
        tZEZ_PreMeasurementResult result{};
        ASSERT_EQ(ZEZ_PreMeasurement(&result, &input), 0);
        tZEZ_PatchPositionData* found = nullptr;
        ASSERT_EQ(ZEZ_GetPatchPositionData(scan.data, input.width, input.height, 1, found, nullptr, 1, nullptr), 0);
        expectOnPaper(*found, result.coordinate);
    }
}

TEST_F(FactoryRecognition, VisitsDefinedPatchesAroundTheMiddlesOfTheirPrint)
{
    // Square to the sensor, with the page itself as the reference, the visits' mean offset from the printed middles
    // is what the alignment adds to every sheet: here (0.15, 0.49) px. Taking a definition's places, measured from
    // the paper's corner, for places counted from the pixels' middles put every visit half a pixel farther along both
    // axes, (0.65, 0.99) px.
    constexpr double kLargestMeanOffset = 0.75;
    const Sheet square = Sheet::Small().With(design);
    sim::Definition printed(square);
    const tKQ5_ChartCoordinate pictured = printed.CoordinateWithImage(24);
    ASSERT_EQ(Recognise(RECOG_DEFINITION, &square, &pictured, &colours), 0);
    ExpectCentres(*record, square, 1.5);
    const std::vector<sim::Patch> patches = square.Patches();
    cv::Point2d offset;
    for (std::size_t i = 0; i < patches.size(); ++i)
        offset += cv::Point2d(record->patches[i].x, record->patches[i].y) - patches[i].centre;
    EXPECT_LT(cv::norm(offset / static_cast<double>(patches.size())), kLargestMeanOffset);
}

TEST_F(FactoryRecognition, DrawsItsReferenceFromInkAmountsToo)
{
    std::vector<tKQ5_PatchColor> entries(colours.entries, colours.entries + colours.count);
    for (tKQ5_PatchColor& entry : entries)
        for (int ink = 0; ink < 3; ++ink)
            entry.values[ink] = 100 - entry.values[ink] / 2.55f;
    const tKQ5_PatchColors inks{COLOR_CMYK, colours.count, entries.data()};
    // The image record of a definition by areas may hold anything.
    tKQ5_ChartCoordinate littered = chart;
    littered.image = {5000, 5000, 8, reinterpret_cast<unsigned char*>(&confidence)};

    ASSERT_EQ(Recognise(RECOG_DEFINITION, &sheet, &littered, &inks), 0);
    EXPECT_EQ(Error(), PREMEASURE_OK);
    ExpectCentres(*record, sheet, 2);
}

TEST_F(FactoryRecognition, ReusesAnAlignmentOnlyForItsOwnDefinition)
{
    ASSERT_EQ(Recognise(RECOG_DEFINITION, &sheet, &chart, &colours), 0);
    // Without colours nothing can be aligned anew.
    for (const KQ5_eRecogMode mode : {RECOG_DEFINITION, RECOG_AUTO}) {
        ASSERT_EQ(Recognise(mode, nullptr, &chart), 0);
        ExpectCentres(*record, sheet, 2);
    }
    tKQ5_ChartCoordinate sameByteSum = chart;
    std::swap(sameByteSum.layouts[0].rows, sameByteSum.layouts[0].columns);
    EXPECT_EQ(Recognise(RECOG_DEFINITION, nullptr, &sameByteSum), 2134);
}

TEST_F(FactoryRecognition, RepeatsTheFirstVerdictOfTheAutomaticModeWithTheSameDefinition)
{
    // Another chart below the defined one: the alignment's mask hides it from the first request, and a repeat that
    // read the scan unmasked would take it for an area of the defined chart's.
    const Sheet defined = Sheet(1200, 1700).Backing(100, 100).With(design);
    const Sheet printed = defined.With(Chart(2, 5).At(180, 950)).Tilted(1);
    sim::Definition definedChart{defined};
    const tKQ5_ChartCoordinate coordinate = definedChart.Coordinate();
    const tKQ5_PatchColors patchColours = definedChart.Colours();

    ASSERT_EQ(Recognise(RECOG_AUTO, &printed, &coordinate, &patchColours), 0);
    const unsigned first = confidence;
    EXPECT_EQ(first, 0u);
    const std::unique_ptr<tZEZ_PatchPositionData> firstRecord = std::make_unique<tZEZ_PatchPositionData>(*record);
    ASSERT_EQ(Recognise(RECOG_AUTO, nullptr, &coordinate, &patchColours), 0);
    EXPECT_EQ(confidence, first);
    ASSERT_EQ(record->patchCount, firstRecord->patchCount);
    ASSERT_EQ(record->wholeSequenceCount, firstRecord->wholeSequenceCount);
    for (std::size_t i = 0; i < record->patchCount; ++i) {
        EXPECT_EQ(record->patches[i].key, firstRecord->patches[i].key) << i;
        EXPECT_EQ(record->patches[i].x, firstRecord->patches[i].x) << i;
        EXPECT_EQ(record->patches[i].y, firstRecord->patches[i].y) << i;
    }
}

TEST_F(FactoryRecognition, RemembersHowAnAlignmentEnded)
{
    const struct {
        const char* name;
        Sheet printed;
        int first;
        int again;
        unsigned confidenceAgain;
        int errorAgain;
    } cases[] = {
        {"a wrong colour", Sheet::Small().With(design.Painted(2, 3, {255, 255, 240})), 0, 0, 0x4000, 0},
        {"too wide", Sheet::Small().With(design.Patches(125, 120)), 0, 2124, 0, PREMEASURE_E_DEFDATA_SIZE_MISMATCH},
        {"blank", Sheet::Small(), 2119, 2124, 0, PREMEASURE_E_DEFDATA_OTHER_MISMATCH},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Recognise(RECOG_DEFINITION, &test.printed, &chart, &colours), test.first);
        EXPECT_EQ(Recognise(RECOG_DEFINITION, nullptr, &chart, &colours), test.again);
        EXPECT_EQ(confidence, test.confidenceAgain);
        EXPECT_EQ(Error(), test.errorAgain);
    }
}

TEST_F(FactoryRecognition, RefusesAPrintThatDiffersFromItsDefinitionInSizeAndInTone)
{
    // A print of another size is mostly still laid right, and one in other tones may be printed so; but one that
    // differs in both was laid on its lattice off its patches, where the definition mode would measure them, and the
    // automatic mode read its grid through a mask laid there.
    const struct {
        const char* name;
        Sheet printed;
        int result;
        int error;
    } cases[] = {
        {"too wide", Sheet::Small().With(design.Patches(125, 120)), 0, PREMEASURE_E_DEFDATA_SIZE_MISMATCH},
        {"a wrong colour", Sheet::Small().With(design.Painted(2, 3, {255, 255, 240})), 0,
         PREMEASURE_W_DEFDATA_DENSITY_MISMATCH},
        {"too wide, with a wrong colour", Sheet::Small().With(design.Patches(125, 120).Painted(2, 3, {255, 255, 240})),
         kAlignedPatchesRefused, PREMEASURE_E_DEFDATA_SIZE_MISMATCH},
    };
    for (const auto& test : cases) {
        for (const KQ5_eRecogMode mode : {RECOG_DEFINITION, RECOG_AUTO}) {
            SCOPED_TRACE(std::string(test.name) + " in mode " + std::to_string(mode));
            EXPECT_EQ(Recognise(mode, &test.printed, &chart, &colours), test.result);
            EXPECT_EQ(Error(), test.error);
        }
    }
}

TEST_F(FactoryRecognition, MeasuresOnlyWhatLiesWithinTheHeadsReach)
{
    // The last row in the bottom margin is left out, as the count of measured patches tells; a strip that lies there
    // whole would have nothing of it measured, and is refused: aligned, also where the alignment was kept from a
    // request in the automatic mode, and given by its coordinates.
    const struct {
        const char* name;
        KQ5_eRecogMode mode;
        Chart printed;
        int result;
        unsigned measured;
        int error;
    } cases[] = {
        {"the last row beyond", RECOG_DEFINITION, Chart(5, 7).At(180, 500), 0, 28, PREMEASURE_OK},
        {"a strip wholly beyond", RECOG_DEFINITION, Chart(1, 7).At(180, 1100), kAlignedPatchesRefused, 0,
         PREMEASURE_E_DEFDATA_OTHER_MISMATCH},
        {"the last row given beyond", RECOG_COORDINATE, Chart(5, 7).At(180, 500), 0, 28, PREMEASURE_OK},
        {"a strip given wholly beyond", RECOG_COORDINATE, Chart(1, 7).At(180, 1100), kGivenPatchesRefused, 0,
         PREMEASURE_E_DEFDATA_OTHER_MISMATCH},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Sheet printed = Sheet::Small().With(test.printed);
        sim::Definition defined{printed};
        const tKQ5_ChartCoordinate coordinate = defined.Coordinate();
        const tKQ5_PatchColors patchColours = defined.Colours();
        const tKQ5_PatchColors* colours = test.mode == RECOG_DEFINITION ? &patchColours : nullptr;
        const Sheet scanned = printed.Tilted(1);
        EXPECT_EQ(Recognise(test.mode, &scanned, &coordinate, colours), test.result);
        EXPECT_EQ(Error(), test.error);
        if (test.result == 0) {
            EXPECT_EQ(record->wholeSequenceCount, test.measured);
        }
        if (test.mode != RECOG_DEFINITION)
            continue;

        ASSERT_EQ(Recognise(RECOG_AUTO, &scanned, &coordinate, &patchColours), 0);
        EXPECT_EQ(Recognise(RECOG_DEFINITION, nullptr, &coordinate, &patchColours), test.result) << "kept";
        EXPECT_EQ(Error(), test.error) << "kept";
    }
}

TEST_F(FactoryRecognition, TellsWhatEachModeMakesOfNothing)
{
    for (const KQ5_eRecogMode mode : {RECOG_AUTO, RECOG_DEFINITION, RECOG_COORDINATE, RECOG_MATRIX})
        EXPECT_EQ(Recognise(mode, nullptr, &chart, &colours), mode == RECOG_DEFINITION ? 2124 : 6002) << "no scan";

    // An empty result, but no success to measure: a chart beside the paper found would go unmeasured.
    const Sheet blank = Sheet::Small();
    EXPECT_EQ(Recognise(RECOG_AUTO, &blank), 0);
    EXPECT_EQ(record->patchCount, 0u);
    EXPECT_EQ(confidence, 0x00400000u) << "nothing to measure";
    EXPECT_EQ(Recognise(RECOG_MATRIX, &blank), 2138);
}

TEST_F(FactoryRecognition, AnswersAMalformedDefinitionWithACode)
{
    struct Request {
        KQ5_eRecogMode mode;
        tKQ5_ChartCoordinate chart;
        tKQ5_PatchColors colours;
    };
    // Exactly as large as they say, so that a sanitizer sees a read beyond them.
    std::vector<tKQ5_PatchColor> oneShort(colours.entries, colours.entries + colours.count - 1);
    std::vector<unsigned char> pixels(100 * 100 * 2);
    const auto useImage = [](Request& r, tKQ5_Image image) {
        r.chart.mode = CHART_BY_IMAGE;
        r.chart.image = image;
    };
    const std::tuple<const char*, int, std::function<void(Request&)>> cases[] = {
        {"unknown mode", 1001, [](Request& r) { r.mode = KQ5_eRecogMode{4}; }},
        {"51 areas", 1001, [](Request& r) { r.chart.allAreaCount = 51; }},
        {"15001 patches", 1001,
         [](Request& r) {
             r.chart.layouts[0] = {151, 100, 15001};
         }},
        {"a grid of 2^32 cells", 1001,
         [](Request& r) {
             r.chart.layouts[0] = {65536, 65536, 35};
         }},
        {"an endless sheet", 1001, [](Request& r) { r.chart.sheetWidth = UINT32_MAX; }},
        {"an endless image", 1001,
         [&](Request& r) {
             useImage(r, {65536, 65536, 8, pixels.data()});
         }},
        {"no entries", 1001, [](Request& r) { r.colours.entries = nullptr; }},
        {"no sheet", 2134, [](Request& r) { r.chart.sheetHeight = 0; }},
        {"unknown colour type", 2134, [](Request& r) { r.colours.colorType = 2; }},
        {"a colour short", 2134,
         [&](Request& r) {
             r.colours = {COLOR_RGB, 34, oneShort.data()};
         }},
        {"an area without colours", 2134, [](Request& r) { r.chart.allAreaCount = 2; }},
        {"no pixels", 2132,
         [&](Request& r) {
             useImage(r, {100, 100, 8, nullptr});
         }},
        {"no colour pixels", 2118,
         [&](Request& r) {
             useImage(r, {100, 100, 24, nullptr});
         }},
        {"16 bits", 2132,
         [&](Request& r) {
             useImage(r, {100, 100, 16, pixels.data()});
         }},
    };
    for (const auto& [name, result, spoil] : cases) {
        Request request{RECOG_DEFINITION, chart, colours};
        spoil(request);
        EXPECT_EQ(Recognise(request.mode, &sheet, &request.chart, &request.colours), result) << name;
    }
}

TEST_F(FactoryRecognition, NeverPlansToMeasureAreasThatCannotBeOnTheSheet)
{
    // Patches defined off the paper, or in its corner beyond the head's reach, are refused: an empty result is no
    // reading of them. An area of no rows defines nothing, and the coordinate mode plans nothing for it.
    const struct {
        const char* name;
        std::function<void(tKQ5_ChartCoordinate&)> spoil;
        bool definesPatches;
    } cases[] = {
        {"no areas", [](auto& c) { c.allAreaCount = 0; }, false},
        {"no rows", [](auto& c) { c.layouts[0].rows = 0; }, false},
        {"far away", [](auto& c) { c.positions[0].left = c.positions[0].top = 0x7FFF0000; }, true},
        {"huge patches", [](auto& c) { c.positions[0].patchWidth = c.positions[0].patchHeight = 0xF0000000; }, true},
        {"all wrapping round", [](auto& c) { c.positions[0] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u}; }, true},
        {"all zero", [](auto& c) { c.positions[0] = {}; }, true},
    };
    for (const auto& [name, spoil, definesPatches] : cases) {
        tKQ5_ChartCoordinate absurd = chart;
        spoil(absurd);
        for (const KQ5_eRecogMode mode : {RECOG_COORDINATE, RECOG_DEFINITION}) {
            SCOPED_TRACE(std::string(name) + " in mode " + std::to_string(mode));
            const int result = Recognise(mode, &sheet, &absurd, &colours);
            if (definesPatches)
                EXPECT_NE(result, 0);
            else
                EXPECT_TRUE(result != 0 || record->wholeSequenceCount == 0);
        }
    }
}

TEST_F(FactoryRecognition, FindsTheSameWithTheAlgorithmLogOpen)
{
    const OpenLog log;
    ASSERT_EQ(Recognise(RECOG_AUTO, &sheet, &chart, &colours), 0);
    ExpectCentres(*record, sheet, kMaskedTolerance);
    EXPECT_THAT(log.Text(), testing::HasSubstr("\nworkPatchList:\n"));
    EXPECT_THAT(log.Files(), testing::Contains(testing::StartsWith("$Overlay_afterSetOutOfRange")));
    EXPECT_THAT(log.Files(), testing::Contains("Template(Color).png"));
}

} // namespace
} // namespace test
