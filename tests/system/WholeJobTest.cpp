#include "Host.h"

#include "sheet/Definition.h"
#include "support/SdkLogFiles.h"

#include <filesystem>

namespace test {
namespace {

using sim::Chart;
using sim::Mm;
using sim::Sheet;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::uint32_t kCaptureCommand = 0x0105;
constexpr std::uint32_t kMeasureCommand = 0x0106;

Sheet SmallSheet(unsigned seed = 0)
{
    return Sheet::Small().With(Chart(5, 7).Coloured(sim::Palette::Distinct, seed)).Tilted(0.6);
}

/// The words of a line measurement, as the instrument received them.
struct Batch {
    std::uint32_t code, request, parameter1, parameter2, calibration, parameter3, parameter4, more, count;
};

std::vector<Batch> Batches(const sim::Instrument& instrument)
{
    std::vector<Batch> batches;
    for (const sim::Message& request : instrument.Requests(kMeasureCommand))
        batches.push_back(sim::FieldAt<Batch>(request, 0));
    return batches;
}

TEST(WholeJob, MeasuresTheSheetsOfAJobOverEitherLink)
{
    for (const KQ5_eLinkType link : {LINK_NETWORK, LINK_USB}) {
        SCOPED_TRACE(link);
        Host host({.link = link, .instrument = {.grantsAuthority = false, .scansBackwards = link == LINK_USB}});
        ASSERT_TRUE(host.Connect());
        ASSERT_TRUE(host.Await(SDK_WAIT_NO_AUTHORITY));
        unsigned jobID = 0;
        ASSERT_EQ(KQ5_RegisterJob(&jobID, "two sheets", 2, nullptr), KQ5_OK);
        host.instrument.SelectJob(jobID);
        host.instrument.ChangeStatus([](sim::Status& status) { status.level = 1; });

        for (const unsigned page : {1, 2}) {
            const Sheet sheet = SmallSheet(page);
            ASSERT_TRUE(host.Feed(Fed(sheet)));
            ASSERT_TRUE(host.PreMeasure());
            ASSERT_TRUE(host.Measure());
            EXPECT_TRUE(host.ReadsColours(sheet.Patches()));
            EXPECT_EQ(host.instrument.MeasuredPoints().size(), sheet.Patches().size());
            EXPECT_THAT(host.events.All().back(), testing::FieldsAre(9, jobID, page, sheet.Patches().size()));
            if (page == 2)
                host.instrument.ChangeStatus([](sim::Status& status) { status.level = 0; });
            ASSERT_TRUE(Eventually([&] { return Host::Status().Level == (page == 1); }));
            ASSERT_TRUE(host.Exit());
        }
        ASSERT_TRUE(host.Await(SDK_WAIT_NO_AUTHORITY));
        EXPECT_THAT(host.events.Statuses(), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0));
        EXPECT_EQ(KQ5_Disconnect(), KQ5_OK);
    }
}

TEST(WholeJob, ReadsEveryPatchsOwnColourHoweverTheSheetLies)
{
    const Sheet tight = Sheet::Small().With(Chart(11, 14).Patches(Mm(5.5))).Tilted(-0.8);
    const struct {
        const char* name;
        Sheet sheet;
        Passage passage{};
        unsigned mode = MEASUREMENT_NORMAL;
        unsigned samples = 1;
    } cases[] = {
        {"slipped by 1 mm", tight, {.slip = {Mm(1), -Mm(1)}}},
        {"first line", tight, {.firstLine = 731, .slip = {-Mm(1), Mm(1)}}},
        {"turned", tight, {.slip = {3, 5}, .turn = 0.3}},
        {"four samples", SmallSheet(), {.firstLine = 40, .slip = {Mm(1), Mm(1)}}, MEASUREMENT_SAMPLES_2X2, 4},
        {"nine samples", Sheet::Small().With(Chart(3, 4).Patches(Mm(16))), {}, MEASUREMENT_SAMPLES_3X3, 9},
        {"large patches at the top", Sheet::Small().Backing(60, 100).With(Chart(2, 3).Patches(Mm(25)).At(150, 60))},
        {"two charts side by side",
         Sheet(1600, 1400).With(Chart(6, 5).At(100, 150)).With(Chart(5, 6).Patches(Mm(8)).At(900, 230)),
         {.slip = {6, -8}}},
    };
    Host host;
    for (const auto& [name, sheet, passage, mode, samples] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(host.Feed(Fed(sheet, passage)));
        ASSERT_TRUE(host.PreMeasure());
        ASSERT_TRUE(host.Measure(KQ5_MEASURE_RECOGNISED, mode));
        EXPECT_TRUE(host.ReadsColours(sheet.Patches()));

        // The head must have followed the sheet, and not merely have stayed inside the patches.
        const std::vector<cv::Point2d> points = host.instrument.MeasuredPoints();
        const Sheet moved = sheet.Slipped(passage.slip.x, passage.slip.y, passage.turn);
        ASSERT_EQ(points.size(), sheet.Patches().size() * samples);
        std::map<std::array<int, 3>, cv::Point2d> offsets;
        for (const cv::Point2d point : points)
            if (const auto patch = moved.PatchAt(point))
                offsets[{patch->area, patch->row, patch->column}] += (point - patch->centre) / double(samples);
        for (const auto& [key, offset] : offsets)
            ASSERT_LT(cv::norm(offset), Mm(0.35)) << testing::PrintToString(key);
        ASSERT_TRUE(host.Exit());
    }
}

TEST(WholeJob, MeasuresAnA4TargetRailByRailAndReportsProgress)
{
    const Sheet sheet = Sheet::A4().With(Chart(36, 28).Patches(Mm(6.5))).Tilted(0.3);
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet, {.firstLine = 120, .slip = {7, -9}})));
    ASSERT_TRUE(host.PreMeasure());
    ASSERT_TRUE(host.Measure(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 100));
    EXPECT_TRUE(host.ReadsColours(sheet.Patches()));
    EXPECT_EQ(host.instrument.MeasuredPoints().size(), 36 * 28);

    unsigned hundreds = 0;
    for (const Events::Event& event : host.events.All()) {
        if (event.status == SDK_NOTYFY_PATCHCOUNT) {
            EXPECT_GT(event.measured / 100, hundreds);
            hundreds = event.measured / 100;
        }
    }
    EXPECT_EQ(hundreds, 10);

    // Two rails of 175 mm stay below the 500 mm after which the head calibrates again; four do not.
    // A batch is a rail there and a rail back, split where the head turns: so two commands are the last.
    const std::vector<Batch> batches = Batches(host.instrument);
    ASSERT_EQ(batches.size(), 36);
    for (unsigned rail = 0; rail < batches.size(); ++rail)
        EXPECT_THAT(batches[rail],
                    testing::FieldsAre(kMeasureCommand, 1, 130, 150, rail % 4 == 0, 0, 65, rail < 34, 28))
            << rail;
    const std::vector<sim::Message> captures = host.instrument.Requests(kCaptureCommand);
    EXPECT_THAT(captures.front(), testing::ElementsAreArray(sim::Pack(kCaptureCommand, 1, 120, 0, 0)));
    EXPECT_EQ(sim::FieldAt(captures.at(1), 12), 120) << "the first strip runs from the scan's first line";
}

TEST(WholeJob, TellsTheHostWhereThePatchesLieOnThePaper)
{
    const Sheet sheet = Sheet::Small().With(Chart::Varo(4, 6).At(230, 300)).Tilted(1.5);
    const tKQ5_ChartCoordinate printed = sim::Definition(sheet).Coordinate();
    constexpr double kTolerance = 35; // 0.01 mm
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure(KQ5_PREMEASURE_MATRIX, 4, 6));

    unsigned hasBarcode = 0;
    tKQ5_BarcodeData barcode{};
    tKQ5_ChartCoordinate found{};
    ASSERT_EQ(KQ5_GetPatchRecogResult(&hasBarcode, &barcode, nullptr, &found), KQ5_OK);
    ASSERT_EQ(found.allAreaCount, 1);
    EXPECT_THAT(found.layouts[0], testing::FieldsAre(4, 6, 24));
    EXPECT_NEAR(found.sheetWidth, printed.sheetWidth, kTolerance);
    EXPECT_NEAR(found.sheetHeight, printed.sheetHeight, kTolerance);
    EXPECT_NEAR(found.positions[0].left, printed.positions[0].left, kTolerance);
    EXPECT_NEAR(found.positions[0].top, printed.positions[0].top, kTolerance);

    cv::Mat room(1500, 1300, CV_8UC1);
    std::vector<tKQ5_PatchMeasurePoint> points(24);
    tKQ5_Image image{1300, 1500, 16, room.data};
    EXPECT_EQ(KQ5_GetChartImage(&image, points.data(), 24), KQ5_ERROR_BUFFER_SIZE);
    image.depth = 8;
    EXPECT_EQ(KQ5_GetMeasurePoint(points.data(), 23), KQ5_ERROR_BUFFER_SIZE);
    ASSERT_EQ(KQ5_GetChartImage(&image, points.data(), 24), KQ5_OK);

    const cv::Mat paper(static_cast<int>(image.height), static_cast<int>(image.width), CV_8UC1, room.data);
    for (const sim::Patch& patch : sheet.Patches()) {
        const tKQ5_PatchMeasurePoint& point = points[patch.row * 6 + patch.column];
        const cv::Point2d centre = sim::CentreOf(patch.box);
        EXPECT_THAT(point, testing::FieldsAre(testing::_, testing::_, 0, patch.row, patch.column));
        EXPECT_NEAR(point.x, sim::Hundredths(centre.x), kTolerance);
        EXPECT_NEAR(point.y, sim::Hundredths(centre.y), kTolerance);
        EXPECT_NEAR(paper.at<uchar>(centre), sim::Scanner().LevelOf(patch.colour), 12);
    }
}

TEST(WholeJob, LeavesOutPatchesBeyondTheHeadsReachOnlyWhenAskedTo)
{
    const Sheet sheet = Sheet::Small().With(Chart(8, 6).At(240, 200));
    std::vector<sim::Patch> reachable = sheet.Patches();
    std::erase_if(reachable, [](const sim::Patch& patch) { return patch.row == 7; });
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.PreMeasure());

    unsigned hasBarcode = 0;
    tKQ5_BarcodeData barcode{};
    tKQ5_ChartCoordinate chart{};
    EXPECT_EQ(KQ5_GetPatchRecogResult(&hasBarcode, &barcode, nullptr, &chart), KQ5_WARNING_PATCH_DISABLED);
    EXPECT_EQ(chart.allAreaCount, 1u);
    EXPECT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 0), KQ5_ERROR_PATCH_DISABLED);
    ASSERT_EQ(KQ5_StartMeasurement2(MEASUREMENT_NORMAL, 0), KQ5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION));
    EXPECT_TRUE(host.ReadsColours(reachable));
}

TEST(WholeJob, StopsMeasuringWhereTheSheetHasSlippedFurtherThanItCanFollow)
{
    // 30 pixels to the side: beyond the search of every strip, which would have sent the head 6 pixels off each patch.
    Host host;
    ASSERT_TRUE(host.Feed(Fed(SmallSheet(), {.slip = {30, -3}})));
    ASSERT_TRUE(host.PreMeasure());
    ASSERT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 0), KQ5_OK);
    ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_MEASURE));
    EXPECT_EQ(Host::Status().measuredCounts, 0u);
    EXPECT_TRUE(host.instrument.MeasuredPoints().empty());
    ASSERT_TRUE(host.Exit());
}

TEST(WholeJob, KeepsAStopRequestThroughARefusedStart)
{
    Host host;
    host.events.react = [](KQ5_eSDKStatus status) {
        if (status == SDK_WAIT_FEED_COMPLETION) {
            EXPECT_EQ(KQ5_StopMeasurement(false), KQ5_OK);
            EXPECT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 0), KQ5_ERROR_STATUS);
        }
    };
    ASSERT_TRUE(host.Feed(Fed(SmallSheet())));
    EXPECT_TRUE(host.Await(SDK_WAIT_CANCEL_COMPLETION));
}

TEST(WholeJob, CanBeDrivenFromTheEventHandler)
{
    const Sheet sheet = SmallSheet();
    Host host;
    host.events.react = [&](KQ5_eSDKStatus status) {
        if (status == SDK_WAIT_FEED_COMPLETION) {
            EXPECT_EQ(KQ5_StartPreMeasurement(KQ5_PREMEASURE_AUTO, 0, 0), KQ5_OK);
        } else if (status == SDK_WAIT_PATCHRECOG_COMPLETION) {
            EXPECT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 5), KQ5_OK);
        } else if (status == SDK_NOTYFY_PATCHCOUNT) {
            tKQ5_PatchPosition position{};
            sim::Factors factors{};
            EXPECT_EQ(KQ5_GetData(&position, factors.data(), factors.size(), {4, -1, -1}), KQ5_OK);
        } else if (status == SDK_WAIT_MEASURE_COMPLETION) {
            EXPECT_TRUE(host.ReadsColours(sheet.Patches()));
            EXPECT_TRUE(host.Exit());
        }
    };
    host.instrument.Insert(Fed(sheet));
    host.instrument.Insert(Fed(sheet, {.firstLine = 17}));
    ASSERT_TRUE(host.Connect());
    EXPECT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION));
    EXPECT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION));
}

TEST(WholeJob, GivesTheSameColoursWithTheLogsOpen)
{
    const Sheet sheet = SmallSheet();
    std::filesystem::create_directory("DebugSDK");
    {
        Host host;
        EXPECT_TRUE(host.MeasuresWhole(Fed(sheet, {.firstLine = 9}), sheet.Patches()));
        EXPECT_THAT(LogTexts("DebugSDK").back(), testing::AllOf(HasSubstr("thread pPatchData->offset=9\n"),
                                                                HasSubstr("[all:35 wholeSequence:35 corrected:35]")));
        EXPECT_THAT(LogTexts("DebugSDK", "$Log"), testing::Contains(HasSubstr("DetectPatchForWholeImage")));
        std::filesystem::rename("DebugSDK", "written"); // or the library's next load would log too
    }
}

TEST(WholeJobDeathTest, LetsTheHostExitInTheMiddleOfAMeasurement)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto exitWhileMeasuring = [] {
        Host host({.instrument = {.speed = {.point = std::chrono::milliseconds(50)}}});
        const bool isMeasuring = host.Feed(Fed(SmallSheet())) && host.PreMeasure() &&
                                 KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 1) == KQ5_OK &&
                                 host.Await(SDK_NOTYFY_PATCHCOUNT);
        std::exit(isMeasuring ? 0 : 1);
    };
    EXPECT_EXIT(exitWhileMeasuring(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace test
