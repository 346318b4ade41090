// An instrument that stops answering in the middle of a sheet, while its cable stays in.

#include "Troubles.h"

#include <atomic>

namespace test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class SilentInstrument : public testing::TestWithParam<KQ5_eLinkType> {};

INSTANTIATE_TEST_SUITE_P(, SilentInstrument, testing::Values(LINK_NETWORK, LINK_USB),
                         [](const auto& test) { return test.param == LINK_USB ? "Usb" : "Network"; });

// The host's guide promises that silence is noticed after the reply time-out of 30 s, and a stop then ends the sheet
// within 5 s more. Here every period that bears on it is a tenth of the real one; the allowance keeps 2 s for a busy
// machine, which the old 60 s poll of a silent serial link still overran.
TEST_P(SilentInstrument, IsNoticedSoonAfterTheReplyTimeOutEvenWhenTheHostStops)
{
    constexpr kq5::Timing kReal;
    constexpr int kScale = 10;
    Host::Settings settings{.link = GetParam(), .instrument = {.speed = {.point = 5ms}}};
    settings.timing.replyTimeout = kReal.replyTimeout / kScale;
    settings.timing.keepAlivePeriod = kReal.keepAlivePeriod / kScale;
    settings.timing.transferTimeout = kReal.transferTimeout / kScale;
    settings.timing.second = kReal.second / kScale;
    const auto allowance = settings.timing.replyTimeout + 2s;
    Host host(settings);
    std::atomic<Clock::time_point> silence{};
    std::atomic<bool> stops = false;

    for (const bool stopping : {false, true}) {
        SCOPED_TRACE(stopping ? "the host stops" : "the host waits");
        stops = stopping;
        // As measuring starts: the worker is about to scan the first strip again, and the keep-alive goes on.
        host.events.react = [&host, &silence, &stops](KQ5_eSDKStatus status) {
            Answer(status, false);
            if (status != SDK_RUN_MEASURE)
                return;
            host.instrument.FallSilent();
            silence = Clock::now();
            if (stops) {
                EXPECT_EQ(KQ5_StopMeasurement(true), KQ5_OK);
            }
        };
        ASSERT_TRUE(host.Feed(Scanned()));

        ASSERT_TRUE(host.Await(stops ? SDK_WAIT_CANCEL_COMPLETION : SDK_WAIT_ERROR_COMMUNICATION));
        EXPECT_LT(Clock::now() - silence.load(), allowance) << "until the sheet ended";
        if (stops) {
            ASSERT_TRUE(host.Exit());
            ASSERT_TRUE(host.Await(SDK_WAIT_ERROR_COMMUNICATION));
        }
        EXPECT_LT(Clock::now() - silence.load(), allowance) << "until the link was given up";
        ASSERT_NO_FATAL_FAILURE(Resume(host, SDK_WAIT_ERROR_COMMUNICATION));
    }
    host.events.react = nullptr;
    EXPECT_TRUE(host.MeasuresWhole(Scanned(), kLeastSheet.Patches()));
}

} // namespace
} // namespace test
