/*
 * Tests what surrounds the API calls: the grouping of detailed codes into the codes that callers
 * see, the turning of exceptions into codes, and a host that exits while a job runs.
 */
#include "ApiFixture.h"

#include "api/CallFrame.h"

namespace kq5 {
namespace {

TEST(Grouping, TakesTheFirstRowThatHoldsACode)
{
    const std::pair<int, int> cases[] = {{0, 0},       {1001, 1001}, {2011, 1001}, {2012, 1102}, {2032, 1999},
                                         {3001, 1003}, {2064, 1007}, {1102, 1104}, {8082, 1102}, {10005301, 1104},
                                         {8011, 1901}, {2111, 1010}, {2093, 1999}, {4103, 1999}, {-1, 1999}};
    CGroupingError grouping;
    for (const auto& [code, group] : cases) {
        EXPECT_EQ(grouping.Grouping(code), group) << code;
        // The detailed code stays available after grouping, even -1, which falls into the
        // catch-all group 1999.
        EXPECT_EQ(grouping.GetLastError(), code);
    }
}

TEST(CallFrame, TurnsExceptionsIntoCodes)
{
    EXPECT_EQ(Guarded("f", []() -> int { throw std::bad_alloc(); }), 2111);
    EXPECT_EQ(Guarded("f", []() -> int { CV_Error(cv::Error::StsNoMem, "memory"); }), 2111);
    EXPECT_EQ(Guarded("f", []() -> int { throw std::out_of_range("range"); }), 1999);
    EXPECT_EQ(Guarded("f", []() -> int { throw 1; }), 1999);
}

/// Connects to an instrument that outlives the process's static objects, and feeds a sheet.
void ExitDuringAJob(bool fromHandler)
{
    // Ends the child process by a signal if the exit hangs, so the death test fails instead of
    // waiting forever.
    alarm(20);
    RestartLibrary(test::QuickTiming());
    static auto* const instrument = new sim::Instrument;
    static auto* const events = new test::Events;
    // Set before connecting so that no status can arrive without it. With `fromHandler`, the exit
    // is called from inside the event handler.
    events->react = [fromHandler](KQ5_eSDKStatus status) {
        if (fromHandler && status == SDK_WAIT_FEED_COMPLETION)
            std::exit(0);
    };
    const tKQ5_DeviceData device = test::DeviceAt(instrument->OpenTerminal());
    KQ5_RegisterDeviceEventHandler(test::Events::Handler);
    KQ5_Connect(&device, "test host");
    instrument->Insert({});
    std::exit(events->Await(SDK_WAIT_FEED_COMPLETION) ? 0 : 1);
}

// EXPECT_EXIT runs each call in a child process, so the function's static objects are made afresh.
TEST(LibraryDeathTest, LetsTheHostExitDuringAJob)
{
    EXPECT_EXIT(ExitDuringAJob(false), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExitDuringAJob(true), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace kq5
