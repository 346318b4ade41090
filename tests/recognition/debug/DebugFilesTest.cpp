/*
 * Checks the debug output by writing real files and reading them back. The ordinary save macros
 * and the timer write nothing until a test::OpenLog exists; after that their numbered files share
 * one counter, so the order of calls in a test decides the names it expects. Helpers such as
 * savecsv, saveimg and SaveGrayImage work without the log. The tests at the end compare the text
 * of the dumps.
 */
#include "debug/ChartRectImage.h"
#include "debug/DebugImage.h"
#include "debug/DebugText.h"
#include "debug/Dump.h"
#include "foundation/ChartImageList.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/imgcodecs.hpp>

namespace {

using test::ReadFile;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;

cv::Mat Grey()
{
    return {40, 60, CV_8UC1, cv::Scalar(100)};
}

TEST(DebugFiles, NeedTheOpenLog)
{
    // The name always_7.jpg shows that the suppressed calls used up no number and that the macro
    // which ignores the log reads the same counter. The test needs an empty working directory at
    // its start.
    gl_LogFileCount = 7;
    DBG_SAVE_IMAGE_(Grey(), "a", true, false);
    DBG_SAVE_IMAGE_JPG(Grey(), "b", 90, true, true);
    DBG_SAVE_TEXT("text", "c", true, ".txt", true);
    cvTimer().PrintSec("label", 1, "");
    EXPECT_TRUE(std::filesystem::is_empty("."));

    DBG_SAVE_IMAGE_JPG_0(Grey(), "always", 90, true, true);
    EXPECT_TRUE(std::filesystem::exists("always_7.jpg"));
}

TEST(DebugFiles, ShareOneRunningNumber)
{
    const test::OpenLog log;
    DBG_SAVE_IMAGE_(Grey(), "a", true, false);
    DBG_SAVE_TEXT("text", "b", true, ".txt", true);
    DBG_SAVE_IMAGE_JPG(Grey(), "c", 90, true, false);
    // Without numbering the file is still written but takes no number, so the timer gets 3 next;
    // the log records a failed assertion.
    DBG_SAVE_IMAGE_(Grey(), "d", false, true);
    cvTimer().PrintSec("label,", 1, "");
    cvTimer().PrintSec("label,", 1, "./");

    EXPECT_THAT(log.Files(), ElementsAre("LOG_PROC_TIME_3.txt", "a_0.png", "b_1.txt", "c_2.jpg", "d.png"));
    EXPECT_THAT(ReadFile("LOG_PROC_TIME_4.txt"), MatchesRegex("label,[0-9]+\\.[0-9]{6},\\[sec\\]\n"));
    EXPECT_THAT(log.Text(), HasSubstr("Assertion failed: bUseNumbering (AssertFailCount:1)"));
}

TEST(DebugFiles, TextIsAppendedToItsFileOrToTheLog)
{
    const test::OpenLog log;
    // The third argument ends the line, which is why one and two run together. Only the exact name
    // Log goes to the log itself; log in lower case is a file of its own.
    DBG_SAVE_TEXT("one", "log", false, ".csv", false);
    DBG_SAVE_TEXT("two", "log", true, ".csv", false);
    DBG_SAVE_TEXT("three", "Log", true, ".csv", false);
    EXPECT_THAT(log.Files(), ElementsAre("log.csv"));
    EXPECT_EQ(ReadFile("debug/log.csv"), "onetwo\n");
    EXPECT_THAT(log.Text(), EndsWith("three\n"));
}

TEST(DebugFiles, AnUnwritableImageCostsOnlyALogLine)
{
    const test::OpenLog log;
    // An empty image, two channels and a missing folder are all things cv::imwrite cannot handle.
    // No exception may reach the caller.
    DBG_SAVE_IMAGE_(cv::Mat(), "empty", true, false);
    DBG_SAVE_IMAGE_JPG(cv::Mat::zeros(2, 2, CV_8UC2), "twoChannels", 0, true, false);
    DBG_SAVE_IMAGE_(Grey(), "no/folder", true, false);
    saveimg("debug/empty", cv::Mat());
    EXPECT_THAT(log.Files(), IsEmpty());
    EXPECT_THAT(log.Text(), HasSubstr("cv::imwrite failed. (No such file or directory)\n"));
}

TEST(SaveGrayImage, TurnsTheCallersBufferUnlessTheTypeIsUnknown)
{
    std::array<unsigned char, 6> pixels = {1, 2, 3, 4, 5, 6};
    // The refused type must leave the buffer alone: had this call turned it as well, the next one
    // would have turned it back to 1 to 6.
    EXPECT_FALSE(SaveGrayImage(tagImageType{4}, pixels.data(), 3, 2, true, "a", "b"));
    EXPECT_TRUE(SaveGrayImage(kImageTypePng, pixels.data(), 3, 2, true, "a", "b"));
    EXPECT_THAT(pixels, ElementsAre(4, 5, 6, 1, 2, 3));
    EXPECT_THAT(cv::Mat1b(cv::imread("ab.png", cv::IMREAD_GRAYSCALE)), ElementsAre(4, 5, 6, 1, 2, 3));
}

TEST(savecsv, WritesOneLineForEachRow)
{
    savecsv("values", cv::Mat1w({2, 3}, {1, 2, 3, 4, 5, 65535}));
    savecsv("noColumns", cv::Mat1w(2, 0));
    EXPECT_EQ(ReadFile("values.csv"), "1,2,3\n4,5,65535\n");
    EXPECT_EQ(ReadFile("noColumns.csv"), "\n\n");
}

TEST(ChartRectImage, OutlinesChartsOnAReadableBaseImage)
{
    ChartImageList charts;
    charts.Append(new ChartImageBase(ZR::ChartType::kStrip));
    charts[0]->SetClipRange({10, 10, 30, 20});
    saveimg("base", Grey());

    const test::OpenLog log;
    // A base image that cannot be read uses up no number, so the next file is all_0.
    DBG_CHARTLIST_RECT("missing.png", &charts, "none");
    DBG_CHARTLIST_RECT("base.png", &charts, "all");
    DBG_CHARTLIST_RECT_AS_EACHFILE("base.png", &charts, "x");
    ASSERT_THAT(log.Files(), ElementsAre("all_0.png", MatchesRegex("stripChart_x-[0-9]+_1.png")));
    const cv::Mat3b all = cv::imread("debug/all_0.png");
    // The clip range of 30 by 20 at (10, 10) ends at column 39 and row 29; its corner is drawn and
    // its inside stays grey.
    EXPECT_EQ(all(29, 39), cv::Vec3b(230, 0, 0));
    EXPECT_EQ(all(20, 25), cv::Vec3b(100, 100, 100));
}

TEST(Dump, LogsRectanglesAndChartCentres)
{
    ChartImageBase chart;
    chart.SetImage(cv::Mat::zeros(100, 201, CV_8UC1), 3U, 3U);
    chart.SetClipRange({100, 50, 201, 100});

    const test::OpenLog log;
    DBG_EXPORT_VHLINES(&chart);
    // R and B are the last pixels inside: 10 + 5 - 1 = 14 and 20 + 4 - 1 = 23.
    Dump(cv::Rect(10, 20, 5, 4), nullptr, ">");
    EXPECT_THAT(log.Text(), EndsWith("ChartCenter: X0:200.5 Y0:100\n[X:10 Y:20 W:5 H:4 R:14 B:23]>"));
}

TEST(Dump, TabulatesPatchLists)
{
    std::vector<ZR::PatchList> lists(2);
    ZR::PatchList& list = lists[0];
    list.patches_.resize(3);
    list.SetChartIndex(4);
    list.patches_[1].flags = ZR::PatchFlag::kInvalid;
    list.rows_ = 1;
    list.cols_ = 3;
    list.nx_ = 2;
    list.ny_ = 3;
    list.patchSize_ = {60, 61};
    list.meanInterval_ = {70.5, 71};

    std::ostringstream table;
    DumpPatchLists(lists, table);
    // One of the three patches is invalid, hence 3 and 2, and the 6 is nx_ times ny_. The second
    // list was left empty and shows the chart index -1.
    EXPECT_THAT(table.str(),
                HasSubstr("\n  0    4   1   3     3     2   -1  1 2 3  6    60.00   61.00   70.50   71.00\n  1   -1 "));
    EXPECT_THAT(table.str(), HasSubstr("\n#TotalPatches:3 #ValidPatches:2\n"));
}

} // namespace
