/*
 * Checks the SDK log with real folders and files in the working directory. Opening succeeds only
 * if a debug folder exists, and it creates a subfolder named by the time, whose path is kept in
 * the global gDebugPath. Opens and closes are counted, so the log ends with its last holder. The
 * tests then read the log files back as text and compare them with what was printed, rotated or
 * dumped.
 */
#include "base/SdkLog.h"

#include "foundation/LocalTime.h"
#include "support/SdkLogFiles.h"

#include <gmock/gmock.h>

#include <fcntl.h>

#include <thread>

namespace kq5 {
namespace {

namespace fs = std::filesystem;
using namespace testing;

class SdkLog : public Test {
protected:
    ~SdkLog() override
    {
        // A test may leave several holders behind, and the log is global, so it is closed until no
        // holder remains.
        while (SDKLOG_isOpen())
            SDKLOG_close_("test", 0);
        gDebugPath.clear();
    }

    static void Open()
    {
        fs::create_directory("DebugSDK");
        ASSERT_TRUE(SDKLOG_open_("test", 1));
    }

    static std::string Text() { return test::LogTexts("DebugSDK").back(); }
};

TEST_F(SdkLog, StaysClosedWithoutADebugFolder)
{
    std::ofstream("DebugImage") << "a file is no folder";
    // The callback must not run when the log stays closed, hence the failure inside it.
    EXPECT_FALSE(SDKLOG_open_("test", 1, [] { ADD_FAILURE(); }));
    EXPECT_EQ(SDKLOG_printf_("text"), 0);
    EXPECT_EQ(SDKStatusName(SDK_RUN_FEED), nullptr);
    EXPECT_EQ(FOpenDebugFile("file", "w", 0), nullptr);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
}

TEST_F(SdkLog, PrefersTheImageFolderAndCountsItsHolders)
{
    fs::create_directory("DebugImage");
    Open();
    EXPECT_TRUE(SDKLOG_open_("second", 7));
    EXPECT_TRUE(fs::is_empty("DebugSDK"));
    EXPECT_THAT(DebugFilePath("x"), MatchesRegex(R"(\./DebugImage/[0-9]{8}_[0-9]{6}/x)"));
    EXPECT_NE(FOpenDebugFile("x", nullptr, O_WRONLY | O_CREAT | O_EXCL), nullptr);
    // The flags reach the actual opening: with O_EXCL the second attempt finds the file and errno
    // tells why.
    EXPECT_EQ(FOpenDebugFile("x", nullptr, O_WRONLY | O_CREAT | O_EXCL), nullptr);
    EXPECT_EQ(errno, EEXIST);

    // The first close only lowers the count from 2 to 1. The closing line is written by the
    // second.
    SDKLOG_close_("second", 8);
    EXPECT_TRUE(SDKLOG_isOpen());
    SDKLOG_close_("test", 9);
    EXPECT_THAT(
        test::LogTexts("DebugImage"),
        ElementsAre(AllOf(ContainsRegex("^20[0-9/]{8} [0-9:]{8} Log opened.\n"),
                          HasSubstr("second 7: SDKLOG_open_ (OpenCount(before):1 "), EndsWith(" Log closed.\n"))));
}

TEST_F(SdkLog, NotesAChangedErrnoOnceAndNamesKnownValues)
{
    Open();
    // Gives the log a known starting value, so that the note can report the change from 0 to 2.
    // The later prints leave errno alone and add no further note.
    errno = 0;
    SDKLOG_printf("zero\n");
    errno = ENOENT;
    SDKLOG_printf("%s\n", SDKStatusName(205));
    SDKLOG_printf("%s\n", PreMeasureStatusName(6));
    // Writes the first three characters twice.
    SDKLOG_puts("abcdef", 2, 3);
    EXPECT_THAT(Text(), EndsWith("zero\n\nNote: errno has changed: 0 -> 2 (No such file or directory)\n"
                                 "SDK_WAIT_ERROR_CHARTTOOLONG\n(null)\nabcabc"));
}

TEST_F(SdkLog, RotatesUnderWritersAndTakesTheAlgorithmLogAlong)
{
    Open();
    Log_open_("test", 1);
    {
        // Keeps writing to both logs while the files are exchanged. The thread is stopped and
        // joined at the end of this block, before the files are read.
        const std::jthread writer([](const std::stop_token& stop) {
            for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::microseconds(100))) {
                SDKLOG_printf("line\n");
                ZR_LOG("line\n");
            }
        });
        // The callback prints into the new file, so its heading is looked for in the second text.
        SDKLOG_reopen([] { SDKLOG_puts("heading\n"); });
    }
    EXPECT_TRUE(ZR::IsLogOpen());
    EXPECT_THAT(test::LogTexts("DebugSDK"), ElementsAre(EndsWith(" Log closed.\n"), HasSubstr("heading\n")));
}

TEST_F(SdkLog, DumpsOnlyTheColoursThatAnAreaHas)
{
    Open();
    tKQ5_ChartCoordinate chart{};
    chart.allAreaCount = 1;
    // A grid of 2 x 2 with only three patches: the cell at row 1, column 1 has no colour and must
    // not be read, as the array ends after 3 * 3 values.
    chart.layouts[0] = {2, 2, 3};
    chart.positions[0] = {100, 200, 500, 600, 550, 650};
    const std::vector<float> colours{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float* const arrays[] = {colours.data()};

    SDKLOG_Dump(chart, arrays, true, true, 0);
    // The last two columns are sums: 500 + 550 = 1050 and 600 + 650 = 1250.
    EXPECT_THAT(Text(), HasSubstr("   0    2    2    3   100   200    500    600    550    650   1050   1250\n"));
    EXPECT_THAT(Text(), EndsWith("   0    0    1   4.00   5.00   6.00\n   0    1    0   7.00   8.00   9.00\n\n"));
    // With one value per patch the dump still steps by three, printing 4 and 7.
    SDKLOG_Dump(chart, arrays, true, false, 0);
    EXPECT_THAT(Text(), EndsWith("   0    0    1   4.00\n   0    1    0   7.00\n\n"));

    // One area more than the chart has room for; the dump must stop after index 49.
    chart.allAreaCount = 51;
    SDKLOG_Dump(chart);
    EXPECT_THAT(Text(), AllOf(HasSubstr("\n  49 "), Not(HasSubstr("\n  50 "))));
}

TEST_F(SdkLog, GoesOnlyIntoRealFoldersOfItsOwn)
{
    fs::create_directory("elsewhere");
    fs::create_symlink(fs::absolute("elsewhere"), "DebugSDK");
    EXPECT_FALSE(SDKLOG_open_("test", 1));
    // Removes the link itself, not the folder it points to.
    fs::remove("DebugSDK");

    // A link in place of the folder named by the time, for each second that the opening may fall in.
    fs::create_directory("DebugSDK");
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now; second < now + 3; ++second)
        fs::create_symlink(fs::absolute("elsewhere"), "DebugSDK/" + ZR::FormatLocalTime(second, "%Y%m%d_%H%M%S"));
    // A link under the expected name must make the opening fail, leaving the path empty and the
    // target folder untouched.
    EXPECT_FALSE(SDKLOG_open_("test", 1));
    EXPECT_TRUE(gDebugPath.empty());
    EXPECT_TRUE(fs::is_empty("elsewhere"));
}

} // namespace
} // namespace kq5
