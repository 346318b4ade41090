/*
 * Checks the debug log from opening to closing, the helpers that write into it, and the handler
 * that turns exceptions into result codes. The log is global state: a count of holders, a folder,
 * the last seen errno and a count of failed assertions. Most tests therefore hold an OpenLog while
 * they act and then compare the text that was written. Logged does this for a single action and
 * returns just what that action added.
 */
#include "foundation/AlgorithmLog.h"

#include "support/OpenLog.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <functional>
#include <thread>

namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

/// What `action` adds to the open log.
std::string Logged(const std::function<void()>& action)
{
    const test::OpenLog log;
    const std::size_t before = log.Text().size();
    // Otherwise an errno left over from earlier calls would put a note about its change into the
    // text.
    gl_PrevErrno = errno;
    action();
    return log.Text().substr(before);
}

TEST(AlgorithmLog, StaysClosedWithoutAUsableFolder)
{
    // Having no folder is not an error: the call returns true although the log stays closed. A
    // folder that does not exist makes it return false.
    EXPECT_TRUE(Log_open_("a.cpp", 1));
    gDebugPath = "missing/";
    EXPECT_FALSE(Log_open_("a.cpp", 1));
    gDebugPath.clear();

    int evaluations = 0;
    // The arguments of the macro must not be evaluated while the log is closed, so the counter
    // stays at 0.
    ZR_LOG("%d", ++evaluations);
    EXPECT_EQ(evaluations, 0);
    EXPECT_EQ(Log_printf("text"), 0);
    EXPECT_EQ(RetvalName(SUCCESS), nullptr);
    EXPECT_EQ(gl_LogOpenCount, 0);
    // Holds only if the test starts in an empty working directory.
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(AlgorithmLog, ClosesWithItsLastHolder)
{
    const test::OpenLog log;
    {
        // The second holder raises the count from 1 to 2, which the text shows as the count
        // before. When it goes, the log stays open for the first one, and the unforced close below
        // then drops that.
        const ZR::LogHolder second;
        ZR_ASSERT(1 + 1 == 3);
    }
    EXPECT_TRUE(gl_Log.is_open());
    Log_close_("a.cpp", 7, false);
    EXPECT_FALSE(gl_Log.is_open());

    const std::string text = log.Text();
    EXPECT_THAT(text, ContainsRegex("^-{79}\n[0-9/]{10} [0-9:]{8}.* Log started.\n"));
    EXPECT_THAT(text, ContainsRegex("\nAlgorithmLogTest.cpp [0-9]+: Log_open_ \\(OpenCount\\(before\\):1 ThreadID:0x"));
    EXPECT_THAT(text, HasSubstr(": Assertion failed: 1 + 1 == 3 (AssertFailCount:1)\n"));
    EXPECT_THAT(text,
                ContainsRegex("\\(start\\+[0-9]+ prev\\+[0-9]+\\) Log closed. \\(AssertFailCount:1\\)\n-{79}\n$"));
}

TEST(AlgorithmLog, AForcedCloseDropsAllHoldersAndLaterText)
{
    const test::OpenLog log;
    Log_open_("a.cpp", 1);
    Log_close_("a.cpp", 2, true);
    // Closing at a count of 0 must neither write nor go below 0, or the count after reopening
    // would not be 1.
    Log_close_("late.cpp", 3, false);
    gl_Log << "late" << std::endl;
    EXPECT_EQ(gl_LogOpenCount, 0);

    Log_open_("a.cpp", 4);
    gl_Log << "reopened " << 42 << '\n';
    EXPECT_EQ(gl_LogOpenCount, 1);
    EXPECT_THAT(log.Text(), AllOf(Not(HasSubstr("late")), EndsWith("reopened 42\n")));
}

TEST(AlgorithmLog, CutsOnlyVeryLongTexts)
{
    // The lengths lie on both sides of 256 and of the limit. Up to 4095 characters are written,
    // yet the full length is returned: 5000 for the last text.
    for (const std::size_t length : {254, 255, 256, 300, 4095, 5000}) {
        const std::string text(length, 'x');
        const auto print = [&] { EXPECT_EQ(Log_printf("%s", text.c_str()), length); };
        EXPECT_EQ(Logged(print), text.substr(0, 4095));
    }
}

TEST(AlgorithmLog, NotesAChangedErrnoOnce)
{
    // The note comes before the text of the call that sees the change. That call also takes over
    // the new value, so "b" gets no note.
    const auto print = [] {
        gl_PrevErrno = 0;
        errno = ENOENT;
        Log_printf("a");
        Log_printf("b");
    };
    EXPECT_EQ(Logged(print), "\nNote: errno has changed: 0 -> 2 (No such file or directory)\nab");
}

TEST(AlgorithmLog, StampsCountTheSecondsSinceThePreviousOne)
{
    const auto stampTwice = [] {
        const std::time_t now = std::time(nullptr);
        for (const std::time_t time : {now, now + 75})
            WriteTime(&time, gl_Log);
    };
    // Only the second stamp is checked, by the anchor at the end: 75 seconds after the first. What
    // the first one counts from depends on the opening of the log.
    EXPECT_THAT(Logged(stampTwice), ContainsRegex(R"([0-9/]{10} [0-9:]{8} \(start\+[0-9]+ prev\+75\)$)"));
}

TEST(AlgorithmLog, NamesFlagsAndStreamStates)
{
    EXPECT_EQ(Logged([] { DumpConfidenceFlags(0x00102010, false); }),
              "ConfidenceFlags: 0x00102010\n  Area Size Mismatch: Error\n"
              "  TM Size Mismatch (|dx| >= 3%, |dy| >= 10%): Warning\n");
    // With true the flags that are not set are listed too, 14 lines in all; with false they are
    // left out.
    EXPECT_THAT(Logged([] { DumpConfidenceFlags(0, true); }), MatchesRegex("[^\n]+\n(  [^\n]+: OK\n){14}"));
    EXPECT_EQ(Logged([] { DumpIoState(7, ", "); }), "eofbit, failbit, badbit");
    EXPECT_EQ(Logged([] { DumpIoState(0, ", "); }), "goodbit");
}

TEST(AlgorithmLog, SurvivesBeingReopenedByAnotherThread)
{
    const test::OpenLog log;
    // Declared after the log, so it is stopped and joined before the log goes away. It writes and
    // reads the folder while the main thread closes, sets and reopens; the forced close and the
    // new open leave one holder each time round.
    const std::jthread writer([](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            const LogScope trace("Work");
            gl_Log << gDebugPath.str() << std::endl;
        }
    });
    for (int i = 0; i < 200; ++i) {
        Log_close_("a.cpp", 1, true);
        gDebugPath = "./debug/";
        EXPECT_TRUE(Log_open_("a.cpp", 2));
    }
}

TEST(AlgorithmLogDeathTest, UnloadingWritesOutAnOpenLog)
{
    const test::OpenLog log;
    const auto logAndExit = [] {
        Log_puts("last words\n");
        std::exit(0);
    };
    // The exit happens in a child process. std::exit destroys globals but not the local OpenLog,
    // so the last words must reach the file without its help.
    EXPECT_EXIT(logAndExit(), testing::ExitedWithCode(0), "");
    EXPECT_THAT(log.Text(), EndsWith("last words\n"));
}

TEST(LogScope, WritesExactlyOneExitLine)
{
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { LogScope trace("F"); }, "F start\nF end \\(elapsed: [^\n]+\\)\n"},
        {[] { LogScope trace("F", LogExit::Plain, "%s(%d)\n", "F", 5); }, "F\\(5\\)\nF end\n"},
        {[] { LogScope("F").Leave(AREA_OVERLAP); }, "F start\nF -> AREA_OVERLAP [^\n]+\n"},
        {[] { LogScope::ExitOnly("F").Leave(3); }, "F -> \\(null\\) [^\n]+\n"},
        {[] { LogScope("F").Dismiss(); }, "F start\n"},
    };
    // The pattern has to match the whole text, so a second exit line from the destructor after
    // Leave or Dismiss would fail.
    for (const auto& [action, expected] : cases)
        EXPECT_THAT(Logged(action), MatchesRegex(expected));
}

TEST(ExceptionHandler, TurnsExceptionsIntoResultCodes)
{
    struct Case {
        std::function<void()> raise;
        int result;
        const char* report;
    };
    // std::bad_array_new_length derives from std::bad_alloc but gives -2 instead of -3, so the
    // handler has to tell them apart.
    const Case cases[] = {
        {[] { CV_Error(cv::Error::StsBadArg, ""); }, 23, "Code: -5\n"},
        {[] { CV_Error(cv::Error::StsNoMem, ""); }, -3, "OpenCV Exception!! ##########\nIn: Entry\n"},
        {[] { CV_Assert(false); }, -2, "Code: -215\n"},
        {[] { throw std::bad_alloc(); }, -3, "In:Entry\n"},
        {[] { throw std::bad_array_new_length(); }, -2, "What: std::bad_array_new_length\n"},
        {[] { throw 1; }, -2, "Type: other\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const auto run = [&c] {
            const auto body = [&c] {
                const LogScope trace("Step");
                c.raise();
                // Not reached, as every case throws; it gives the body its return type.
                return SUCCESS;
            };
            testing::internal::CaptureStderr();
            EXPECT_EQ(ZR::CatchExceptions("Entry", body), c.result);
            EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(c.report));
        };
        // Runs once with the log closed and once with it open, because the report must reach
        // stderr both times. A scope left by an exception must not write its normal end line.
        run();
        EXPECT_THAT(Logged(run),
                    AllOf(HasSubstr(c.report), HasSubstr("ExceptionHandler(Entry) -> "), Not(HasSubstr("Step end"))));
    }
}

} // namespace
