#include "Host.h"

#include <atomic>

namespace test {
namespace {

using namespace std::chrono_literals;
using sim::Mecha;

constexpr std::uint32_t kPositionCommand = 0x0104;
constexpr std::uint32_t kCaptureCommand = 0x0105;
constexpr std::uint32_t kMeasureCommand = 0x0106;
constexpr std::uint32_t kRefused = 201;

/// The least sheet with several strips, since every case measures it again.
const sim::Sheet kSheet = sim::Sheet(700, 1000).Backing(80, 80).With(sim::Chart(4, 4).At(110, 100));

const sim::FedSheet& Scanned()
{
    static const sim::FedSheet scanned = Fed(kSheet, {.firstLine = 25});
    return scanned;
}

/// Keeps going with a sheet, by the road given, until something ends it.
void Answer(KQ5_eSDKStatus status, bool byCapture)
{
    if (status == SDK_WAIT_FEED_COMPLETION)
        byCapture ? KQ5_StartCapture() : KQ5_StartPreMeasurement(KQ5_PREMEASURE_AUTO, 0, 0);
    else if (status == SDK_WAIT_PATCHRECOG_COMPLETION)
        KQ5_StartMeasurement(KQ5_MEASURE_RECOGNISED, MEASUREMENT_NORMAL, 0);
}

struct Trouble {
    const char* name;
    void (*strike)(sim::Instrument&);
    KQ5_eSDKStatus ending;
};

constexpr Trouble kTroubles[] = {
    {"HostCancels", [](sim::Instrument&) { KQ5_StopMeasurement(true); }, SDK_WAIT_CANCEL_COMPLETION},
    {"UserCancels", [](sim::Instrument& instrument) { instrument.PressCancel(); }, SDK_WAIT_CANCEL_COMPLETION},
    {"Jam", [](sim::Instrument& instrument) { instrument.Fail(Mecha::Jammed); }, SDK_WAIT_ERROR_PAPERJAM},
    {"OpenCover", [](sim::Instrument& instrument) { instrument.Fail(Mecha::CoverOpen); }, SDK_WAIT_ERROR_COVEROPEN},
    {"LostLink", [](sim::Instrument& instrument) { instrument.DropLink(); }, SDK_WAIT_ERROR_COMMUNICATION},
    {"JobSwitch", [](sim::Instrument& instrument) { instrument.ChangeStatus([](auto& status) { status.level = 0; }); },
     SDK_WAIT_NO_AUTHORITY},
};

/// When trouble strikes: in the event of a status, once that is answered, or as the instrument receives a command.
struct Stage {
    const char* name;
    KQ5_eSDKStatus event{};
    std::uint32_t command = 0;
    int commandsBefore = 0;
    bool byCapture = false;
};

constexpr Stage kStages[] = {
    {.name = "OnceFed", .event = SDK_WAIT_FEED_COMPLETION},
    {.name = "WhileScanning", .command = kCaptureCommand},
    {.name = "WhileCapturing", .command = kCaptureCommand, .byCapture = true},
    {.name = "OnceCaptured", .event = SDK_WAIT_CAPTURE_COMPLETION, .byCapture = true},
    {.name = "WhileRecognising", .event = SDK_RUN_PATCHRECOG},
    {.name = "OnceRecognised", .event = SDK_WAIT_PATCHRECOG_COMPLETION},
    {.name = "DuringAStrip", .command = kCaptureCommand, .commandsBefore = 2},
    {.name = "WhileMeasuring", .command = kMeasureCommand, .commandsBefore = 1},
};

/// Does what user and host do after a sheet has ended, until the next can be fed.
void Resume(Host& host, KQ5_eSDKStatus ending)
{
    host.instrument.Recover();
    if (ending == SDK_WAIT_NO_AUTHORITY)
        return host.instrument.ChangeStatus([](sim::Status& status) { status.level = 1; });
    if (ending == SDK_WAIT_ERROR_COMMUNICATION) {
        KQ5_ExitMeasurement(0, nullptr);
        ASSERT_EQ(KQ5_Disconnect(), KQ5_OK);
        return;
    }
    // Until the library has heard that the error is gone, it would report it again.
    tZEZ_InformationData information{};
    ASSERT_EQ(ZEZ_GetInformation(&information), 0);
    ASSERT_TRUE(host.Exit());
}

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
    EXPECT_TRUE(host.MeasuresWhole(Scanned(), kSheet.Patches()));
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
    EXPECT_TRUE(host.ReadsColours(kSheet.Patches()));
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
