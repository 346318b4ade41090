/*
 * Checks the picture that the library draws from a chart definition, and its writing to a file.
 * The drawn page is compared with the simulation's own, then charts that cannot be drawn and files
 * that cannot be written are tried. Files go to the working directory, which the last test needs
 * empty at its start because it counts the entries.
 */
#include "sheet/Definition.h"

#include <kq5/Sdk.h>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

namespace {

TEST(ChartPicture, IsWrittenAsAFileThatShowsThePrintedPage)
{
    // An odd width, so that the rows of a bitmap need padding.
    const sim::Sheet sheet =
        sim::Sheet(1201, 1400).With(sim::Chart(3, 5).Gaps(12).Only(13)).With(sim::Chart(2, 4).At(300, 800));
    sim::Definition definition(sheet);
    const tKQ5_ChartCoordinate chart = definition.Coordinate();
    const tKQ5_PatchColor* const entries = definition.Colours().entries;
    // There is one pointer for each area. The first chart has 13 patches, entries 0 to 12, so the
    // second begins at entry 13.
    const float* const colours[] = {entries[0].values, entries[13].values};

    for (const auto& [path, isColor] : {std::pair("colour.bmp", 1u), {"grey.bmp", 0u}, {"colour.png", 1u}}) {
        SCOPED_TRACE(path);
        unsigned char* pixels = nullptr;
        unsigned width = 0;
        unsigned height = 0;
        ASSERT_EQ(KQ5_CreateChartImage(&pixels, &width, &height, &chart, colours, 1, isColor, sizeof *entries), KQ5_OK);
        EXPECT_EQ(KQ5_WriteBmpFile(path, pixels, width, height, isColor), 0);
        KQ5_DeleteChartImage(pixels);

        const cv::Mat picture = cv::imread(path, cv::IMREAD_UNCHANGED);
        const cv::Mat page = isColor ? sheet.ColourPage() : sheet.GreyPage();
        ASSERT_EQ(std::pair(picture.size(), picture.type()), std::pair(page.size(), page.type()));
        // The page blends the pixels that an edge runs through, so thin lines may differ.
        cv::Mat difference;
        cv::absdiff(picture, page, difference);
        // Erosion keeps the least difference in each square of 3 by 3, so thinner lines vanish
        // while a wrong patch remains.
        cv::erode(difference, difference, cv::Mat::ones(3, 3, CV_8UC1));
        EXPECT_LE(cv::norm(difference, cv::NORM_INF), 1);
    }
}

TEST(ChartPicture, IsRefusedForAChartThatCannotBeDrawn)
{
    tKQ5_ChartCoordinate good{};
    good.sheetWidth = good.sheetHeight = 1000;
    good.allAreaCount = 1;
    auto huge = good;
    // In 32 bits, 65536 times 65536 wraps to 0.
    huge.sheetWidth = huge.sheetHeight = 554'871; // 65536 pixels each way
    auto empty = good;
    // 0.04 mm is less than half a pixel.
    empty.sheetWidth = 4;
    auto uncoloured = good;
    // The second area's colour pointer is null.
    uncoloured.allAreaCount = 2;

    const float black[3] = {};
    const float* const colours[] = {black, nullptr};
    unsigned char* pixels = nullptr;
    unsigned side = 0;
    for (const auto& chart : {huge, empty, uncoloured})
        EXPECT_EQ(KQ5_CreateChartImage(&pixels, &side, &side, &chart, colours, 1, 1, 0), KQ5_ERROR_ARGUMENT);
    EXPECT_EQ(pixels, nullptr);
}

TEST(ChartPicture, SaysWhyItWasNotWritten)
{
    const unsigned char pixels[4] = {};
    EXPECT_EQ(KQ5_WriteBmpFile("missing/chart.bmp", pixels, 2, 2, 0), ENOENT);
    EXPECT_EQ(KQ5_WriteBmpFile("chart.unknown", pixels, 2, 2, 0), -1);
    EXPECT_EQ(KQ5_WriteBmpFile(nullptr, pixels, 2, 2, 0), EINVAL);
    // A picture without rows counts as success but makes no file.
    EXPECT_EQ(KQ5_WriteBmpFile("chart.bmp", pixels, 2, 0, 0), 0);
    EXPECT_FALSE(std::filesystem::exists("chart.bmp"));

    // A file that cannot be written whole leaves the one that was there as it was.
    std::ofstream("full.bmp") << "before";
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered, so it can be raised again afterwards.
    const rlimit full{100, limit.rlim_max};
    // Otherwise the signal would end the process before the write could return EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    const int result = KQ5_WriteBmpFile("full.bmp", pixels, 2, 2, 0);
    setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_EQ(result, EFBIG);
    std::ifstream kept("full.bmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "before");
    // Only full.bmp may remain, with no half-written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

} // namespace
