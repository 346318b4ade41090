#include "chart/CTemplateImage.h"
#include "chart/CQRCodeVersion.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <limits>

namespace kq5 {
namespace {

tKQ5_ChartCoordinate OneArea(tKQ5_AreaLayout layout, tKQ5_AreaPosition position)
{
    tKQ5_ChartCoordinate chart{};
    chart.sheetWidth = chart.sheetHeight = 2540;
    chart.allAreaCount = 1;
    chart.layouts[0] = layout;
    chart.positions[0] = position;
    return chart;
}

cv::Mat Draw(const tKQ5_ChartCoordinate& chart, const std::vector<float>& values, bool isRGB, bool isColor,
             int stride = 0)
{
    unsigned char* pixels = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    const float* const arrays[] = {values.data()};
    EXPECT_EQ(CreateChartImage(&pixels, &width, &height, &chart, arrays, isRGB, isColor, stride), 0);
    const std::unique_ptr<unsigned char, CTemplateImage::Deleter> owner(pixels);
    return cv::Mat(static_cast<int>(height), static_cast<int>(width), isColor ? CV_8UC3 : CV_8UC1, pixels).clone();
}

TEST(CreateChartImage, LaysPatchesRowByRowAndNeverOverEachOther)
{
    // 600 is 70.87 pixels, which the smaller interval must not shorten; 1000 is 118.11.
    const auto chart = OneArea({2, 3, 5}, {0, 0, 600, 600, 500, 1000});
    const cv::Mat image = Draw(chart, {10, 10, 10, 0, 20, 20, 20, 0, 30, 30, 30, 0, 40, 40, 40, 0, 30, 60, 90}, true,
                               false, 4 * sizeof(float));

    cv::Mat expected(300, 300, CV_8UC1, 255);
    expected({0, 0, 71, 71}) = 10;
    expected({71, 0, 71, 71}) = 20;
    expected({142, 0, 71, 71}) = 30;
    expected({0, 118, 71, 71}) = 40;
    expected({71, 118, 71, 71}) = 60;
    EXPECT_EQ(cv::norm(image, expected, cv::NORM_INF), 0);
}

TEST(CreateChartImage, ConvertsColours)
{
    const std::pair<std::vector<float>, cv::Vec3b> toBgr[] = {
        {{255, 255, 250}, {242, 242, 242}}, {{255, 255, 240}, {240, 255, 255}}, {{0, 0, 0, 0}, {255, 255, 255}},
        {{100, 0, 0, 0}, {255, 255, 0}},    {{0, 0, 0, 50}, {128, 128, 128}},   {{0, 150, 0, 0}, {255, 0, 255}},
    };
    const auto chart = OneArea({1, 1, 1}, {0, 0, 600, 600, 600, 600});
    for (const auto& [values, bgr] : toBgr)
        EXPECT_EQ(Draw(chart, values, values.size() == 3, true).at<cv::Vec3b>(5, 5), bgr);
}

TEST(CreateChartImage, ClipsAbsurdGeometryAndSurvivesAbsurdColours)
{
    constexpr float kInfinite = std::numeric_limits<float>::infinity();
    std::vector<float> values(3 * 100);
    values[3] = kInfinite;
    values[6] = std::numeric_limits<float>::quiet_NaN();
    const cv::Mat image =
        Draw(OneArea({10, 10, 100}, {1270, 1270, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX}), values, true, false);
    EXPECT_EQ(cv::countNonZero(image), 300 * 300 - 150 * 150);
}

TEST(CQRCodeVersion, TakesTheSmallestSymbolWithRoomToSpare)
{
    const struct {
        int length;
        unsigned level;
        int result;
        int size;
    } cases[] = {{24, 0, 0, 116}, {25, 0, 0, 132}, {220, 2, 0, 260}, {1851, 3, 0, 740}, {1852, 3, 2, 0}, {1, 4, 1, 0}};
    for (const auto& [length, level, result, expected] : cases) {
        int size = 0;
        EXPECT_EQ(CQRCodeVersion::GetImageSize(&size, length, level, 4), result) << length;
        EXPECT_EQ(size, expected) << length;
    }
}

} // namespace
} // namespace kq5
