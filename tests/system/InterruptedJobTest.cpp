/*
 * Breaks off a sheet's passage through the simulated instrument at many points and checks that the
 * host receives the expected ending and can still measure a later sheet. Troubles and faults are
 * set up before the sheet is fed, because an event handler that answers each status can drive the
 * job from then on, while the test waits for the ending. Other tests make the requests step by
 * step and vary the timing, the link or the data sent. Colours read back at the end show whether
 * anything left over from a failure reached the results.
 */
#include "Troubles.h"

#include <atomic>

namespace test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kPositionCommand = 0x0104;
constexpr std::uint32_t kRefused = 201;

// The parameters are fetched by type, so the tuple needs two distinct types, in the order in which
// Combine supplies them.
class Interruption : public testing::TestWithParam<std::tuple<Trouble, Stage>> {};

TEST_P(Interruption, EndsTheSheetAndLetsTheNextSucceed)
{
    const Trouble& trouble = std::get<Trouble>(GetParam());
    const Stage& stage = std::get<Stage>(GetParam());
    Host::Settings settings{.instrument = {.speed = {.point = 5ms}}};
    // The default timing keeps the real time-outs; a trouble that shows itself by silence would
    // otherwise hold up each such case for that long.
    if (trouble.ending == SDK_WAIT_ERROR_COMMUNICATION)
        settings.timing.replyTimeout = 2s;
    // Declared before the host, so that it outlives the handler that refers to it.
    std::atomic<bool> armed = true;
    Host host(settings);

    const auto strike = [&] { trouble.strike(host.instrument); };
    // A stage with a command strikes as the instrument meets that command, after letting
    // commandsBefore of them pass; a stage without one strikes from the event handler below.
    if (stage.command != 0)
        host.instrument.Inject(stage.command, {.skip = stage.commandsBefore, .before = strike});
    host.events.react = [&](KQ5_eSDKStatus status) {
        // The answer goes out before the strike, so the trouble meets a request already made.
        if (armed)
            Answer(status, stage.byCapture);
        if (armed && stage.command == 0 && status == stage.event)
            trouble.strike(host.instrument);
    };
    ASSERT_TRUE(host.Feed(Scanned()));
    ASSERT_TRUE(host.Await(trouble.ending));

    // Resume and MeasuresWhole make their own requests. A handler still armed would answer the
    // same events a second time, and could strike the next sheet too.
    armed = false;
    ASSERT_NO_FATAL_FAILURE(Resume(host, trouble.ending));
    EXPECT_TRUE(host.MeasuresWhole(Scanned(), kLeastSheet.Patches()));
}

INSTANTIATE_TEST_SUITE_P(, Interruption, testing::Combine(testing::ValuesIn(kTroubles), testing::ValuesIn(kStages)),
                         [](const auto& test) {
                             // GoogleTest needs these joined names to be unique and free of spaces
                             // and punctuation.
                             return std::string(std::get<Trouble>(test.param).name) + std::get<Stage>(test.param).name;
                         });

TEST(FailedSheet, EndsInItsStatusAndDoesNotSpoilTheNext)
{
    const auto lineReply = [](std::int32_t line) { return sim::Pack(0.0F, 0.0F, 0.0F, 0, line); };
    // A fault's skip lets that many commands of its kind pass first: with 0 the first position
    // request is refused, with 1 the second. The same refusal of a capture ends in a
    // pre-measurement error at the first command, but in a measurement error at the third.
    const struct {
        const char* name;
        std::uint32_t command;
        sim::Fault fault;
        KQ5_eSDKStatus ending;
        KQ5_ePremeasurementError error = PREMEASURE_OK;
    } cases[] = {
        {"too long",
         kPositionCommand,
         {.payload = lineReply(INT32_MAX)},
         SDK_WAIT_ERROR_CHARTTOOLONG,
         PREMEASURE_E_CHARTPAPER_TOO_LONG},
        {"no lines", kPositionCommand, {.payload = lineReply(INT32_MIN)}, SDK_WAIT_ERROR_PREMEASURE},
        {"end unknown", kPositionCommand, {.refusal = kRefused}, SDK_WAIT_ERROR_PREMEASURE},
        {"start unknown", kPositionCommand, {.skip = 1, .refusal = kRefused}, SDK_WAIT_ERROR_PREMEASURE},
        {"lines never come", kPositionCommand, {.payload = lineReply(5000)}, SDK_WAIT_ERROR_PREMEASURE},
        {"scan refused", kCaptureCommand, {.refusal = kRefused}, SDK_WAIT_ERROR_PREMEASURE},
        {"scan unanswered", kCaptureCommand, {.unanswered = true}, SDK_WAIT_ERROR_COMMUNICATION},
        {"strip refused", kCaptureCommand, {.skip = 2, .refusal = kRefused}, SDK_WAIT_ERROR_MEASURE},
        {"batch refused", kMeasureCommand, {.skip = 1, .refusal = kRefused}, SDK_WAIT_ERROR_MEASURE},
        {"batch unanswered", kMeasureCommand, {.unanswered = true}, SDK_WAIT_ERROR_COMMUNICATION},
    };
    Host::Settings settings;
    settings.timing.replyTimeout = 3s;
    settings.timing.scanLineTimeout = 3s;
    Host host(settings);
    host.events.react = [](KQ5_eSDKStatus status) { Answer(status, false); };

    for (const auto& [name, command, fault, ending, error] : cases) {
        SCOPED_TRACE(name);
        host.instrument.Inject(command, fault);
        ASSERT_TRUE(host.Feed(Scanned()));
        ASSERT_TRUE(host.Await(ending));
        // Cases that name no error expect PREMEASURE_OK, even where the status is a
        // pre-measurement error.
        EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), error);
        ASSERT_NO_FATAL_FAILURE(Resume(host, ending));
    }

    ASSERT_TRUE(host.Feed(Fed(sim::Sheet::Small())));
    ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_PREMEASURE)) << "a blank sheet";
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_UNEXPECTED);
    ASSERT_TRUE(host.Exit());

    // The handler is still in place and makes the requests, so feeding is enough to reach
    // completion, on the same host that went through all the failures.
    ASSERT_TRUE(host.Feed(Scanned()));
    ASSERT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION));
    EXPECT_TRUE(host.ReadsColours(kLeastSheet.Patches()));
}

TEST(FailedSheet, DataThatComesAfterItsEndDoesNotShiftTheNextSheetsColours)
{
    constexpr std::uint32_t kMeasurementNotice = 0x0305;
    Host host;
    ASSERT_TRUE(host.Feed(Scanned()));
    // Sent before this sheet is measured. Were it taken for the first point's data, each colour
    // would move on by one patch.
    host.instrument.Send(sim::Pack(kMeasurementNotice, std::uint64_t{0}, sim::FlatFactors(0.5F)));
    ASSERT_TRUE(host.PreMeasure());
    ASSERT_TRUE(host.Measure());
    EXPECT_TRUE(host.ReadsColours(kLeastSheet.Patches()));
}

TEST(FailedSheet, KeepsOnlyTheWholeBatchesWhenTheDataOfAPointAreLost)
{
    // The head measures the sheet in two batches of two rows, a rail there and back; each rail is a command of its
    // own. The point lost is the second of the last rail, so the whole second batch must be given up.
    constexpr std::size_t kLostPoint = 13;
    std::vector<sim::Patch> firstBatch;
    std::vector<sim::Patch> secondBatch;
    for (const sim::Patch& patch : kLeastSheet.Patches())
        (patch.row < 2 ? firstBatch : secondBatch).push_back(patch);

    for (const KQ5_eLinkType link : {LINK_NETWORK, LINK_USB}) {
        SCOPED_TRACE(link);
        Host::Settings settings{.link = link};
        settings.timing.lateDataWait = 100ms;
        Host host(settings);
        // Counted from 0: four rails of four points make 16, the last rail holds 12 to 15, and 13
        // is its second.
        host.instrument.LoseData(kLostPoint);
        ASSERT_TRUE(host.Feed(Scanned()));
        ASSERT_TRUE(host.PreMeasure());
        // Called directly, since Host::Measure would wait for completion and report this ending as
        // a failure.
        ASSERT_EQ(KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 0), KQ5_OK);
        ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_MEASURE));
        const std::vector<sim::Message> commands = host.instrument.Requests(kMeasureCommand);
        ASSERT_EQ(
            std::ranges::count(commands, 1U, [](const sim::Message& command) { return sim::FieldAt(command, 4); }), 4)
            << "commands to measure, besides the stop";
        // The head still visits all 16 points; just the data of one go missing on the way.
        ASSERT_EQ(host.instrument.MeasuredPoints().size(), 16U);

        EXPECT_TRUE(host.ReadsColours(firstBatch));
        // All eight patches must be without a value, including the seven whose data were not lost.
        for (const sim::Patch& patch : secondBatch) {
            tKQ5_PatchPosition position{};
            sim::Factors factors{};
            EXPECT_EQ(KQ5_GetData(&position, factors.data(), factors.size(), {patch.area, patch.row, patch.column}),
                      KQ5_ERROR_NO_VALUE)
                << patch.row << ", " << patch.column;
        }
        ASSERT_TRUE(host.Exit());
    }
}

TEST(WholeSheet, WaitsForDataThatFollowTheHeadsStop)
{
    for (const KQ5_eLinkType link : {LINK_NETWORK, LINK_USB}) {
        SCOPED_TRACE(link);
        // The late-data wait stays at its default here, and has to outlast the 30 ms lag.
        Host host({.link = link, .instrument = {.speed = {.lastDataLag = 30ms}}});
        EXPECT_TRUE(host.MeasuresWhole(Scanned(), kLeastSheet.Patches()));
    }
}

TEST(FailedSheet, GivesUpACaptureThatStallsWithTheKeepAliveOff)
{
    // One line takes 1 s against a line time-out of 100 ms, so the capture is given up long before
    // the next line is due.
    Host::Settings settings{.instrument = {.speed = {.line = 1s}}};
    settings.timing.scanLineTimeout = 100ms;
    Host host(settings);
    ASSERT_TRUE(host.Feed(Scanned()));
    ASSERT_EQ(KQ5_StartCapture(), KQ5_OK);
    EXPECT_TRUE(host.Await(SDK_WAIT_ERROR_PREMEASURE));
}

} // namespace
} // namespace test
