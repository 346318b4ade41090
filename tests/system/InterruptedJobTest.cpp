#include "Troubles.h"

#include <atomic>

namespace test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kPositionCommand = 0x0104;
constexpr std::uint32_t kRefused = 201;

class Interruption : public testing::TestWithParam<std::tuple<Trouble, Stage>> {};

TEST_P(Interruption, EndsTheSheetAndLetsTheNextSucceed)
{
    const Trouble& trouble = std::get<Trouble>(GetParam());
    const Stage& stage = std::get<Stage>(GetParam());
    Host::Settings settings{.instrument = {.speed = {.point = 5ms}}};
    if (trouble.ending == SDK_WAIT_ERROR_COMMUNICATION)
        settings.timing.replyTimeout = 2s;
    std::atomic<bool> armed = true;
    Host host(settings);

    const auto strike = [&] { trouble.strike(host.instrument); };
    if (stage.command != 0)
        host.instrument.Inject(stage.command, {.skip = stage.commandsBefore, .before = strike});
    host.events.react = [&](KQ5_eSDKStatus status) {
        if (armed)
            Answer(status, stage.byCapture);
        if (armed && stage.command == 0 && status == stage.event)
            trouble.strike(host.instrument);
    };
    ASSERT_TRUE(host.Feed(Scanned()));
    ASSERT_TRUE(host.Await(trouble.ending));

    armed = false;
    ASSERT_NO_FATAL_FAILURE(Resume(host, trouble.ending));
    EXPECT_TRUE(host.MeasuresWhole(Scanned(), kLeastSheet.Patches()));
}

INSTANTIATE_TEST_SUITE_P(, Interruption, testing::Combine(testing::ValuesIn(kTroubles), testing::ValuesIn(kStages)),
                         [](const auto& test) {
                             return std::string(std::get<Trouble>(test.param).name) + std::get<Stage>(test.param).name;
                         });

TEST(FailedSheet, EndsInItsStatusAndDoesNotSpoilTheNext)
{
    const auto lineReply = [](std::int32_t line) { return sim::Pack(0.0F, 0.0F, 0.0F, 0, line); };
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
        EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), error);
        ASSERT_NO_FATAL_FAILURE(Resume(host, ending));
    }

    ASSERT_TRUE(host.Feed(Fed(sim::Sheet::Small())));
    ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_PREMEASURE)) << "a blank sheet";
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_UNEXPECTED);
    ASSERT_TRUE(host.Exit());

    ASSERT_TRUE(host.Feed(Scanned()));
    ASSERT_TRUE(host.Await(SDK_WAIT_MEASURE_COMPLETION));
    EXPECT_TRUE(host.ReadsColours(kLeastSheet.Patches()));
}

TEST(FailedSheet, DataThatComesAfterItsEndDoesNotShiftTheNextSheetsColours)
{
    constexpr std::uint32_t kMeasurementNotice = 0x0305;
    Host host;
    ASSERT_TRUE(host.Feed(Scanned()));
    host.instrument.Send(sim::Pack(kMeasurementNotice, std::uint64_t{0}, sim::FlatFactors(0.5F)));
    ASSERT_TRUE(host.PreMeasure());
    ASSERT_TRUE(host.Measure());
    EXPECT_TRUE(host.ReadsColours(kLeastSheet.Patches()));
}

TEST(FailedSheet, GivesUpACaptureThatStallsWithTheKeepAliveOff)
{
    Host::Settings settings{.instrument = {.speed = {.line = 1s}}};
    settings.timing.scanLineTimeout = 100ms;
    Host host(settings);
    ASSERT_TRUE(host.Feed(Scanned()));
    ASSERT_EQ(KQ5_StartCapture(), KQ5_OK);
    EXPECT_TRUE(host.Await(SDK_WAIT_ERROR_PREMEASURE));
}

} // namespace
} // namespace test
