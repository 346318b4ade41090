/*
 * Outlines the clip rectangles of charts on a colour copy of an image file and saves the result as
 * a debug image. The list version puts all its rectangles on one picture, while the each-file
 * version calls the single-chart version chart by chart and so reads the image file anew each
 * time. Both ways end in SaveOutlined, which does nothing while the log is closed.
 */
#include "debug/ChartRectImage.h"

#include "CvPoint.h"
#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ChartImageList.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <span>

namespace {

// OpenCV takes colours as blue, green, red, so this is a red and the one below a blue.
const cv::Scalar kSingleChartColour(0, 0, 200);
const cv::Scalar kChartListColour(230, 0, 0);

void SaveOutlined(const std::string& basePath, std::span<const ZR::ImageRect> ranges, const cv::Scalar& colour,
                  std::string name)
{
    constexpr int kThickness = 3;

    if (!ZR::IsLogOpen())
        return;
    cv::Mat image;
    // A ratio of 1 keeps the grey levels; the call is needed for the three channels that coloured
    // outlines take. An empty Mat counts as CV_8UC1, so it passes the type check in there and is
    // caught by the test below.
    CreateWhitenedColorImage(image, ZR::ReadImageFile(basePath, cv::IMREAD_GRAYSCALE), 1.0F);
    if (image.empty())
        return;
    for (const ZR::ImageRect& range : ranges)
        cv::rectangle(image, ToCvPoint(range.LT), ToCvPoint(range.LT + range.RectSize()), colour, kThickness,
                      cv::LINE_4);
    DBG_SAVE_IMAGE_(image, std::move(name));
}

} // namespace

std::string TypeName(ChartImageBase* chart)
{
    switch (chart->type_) {
    case ZR::ChartType::kBase:
        return "baseChart_";
    case ZR::ChartType::kStandard:
        return "stdChart_";
    case ZR::ChartType::kVAro:
        return "vAroChart_";
    case ZR::ChartType::kStrip:
        return "stripChart_";
    case ZR::ChartType::kIsolation:
        return "isoChart_";
    case ZR::ChartType::kSolid:
        return "solidChart_";
    default:
        return "unknownChart_";
    }
}

void DBG_CHART_RECT(std::string basePath, ChartImageBase* chart, std::string suffix)
{
    // Shared by all charts and suffixes. It goes up even while the log is closed, so the numbers
    // in the saved names can have gaps.
    static constinit std::atomic<unsigned> calls = 0;
    const std::string name = TypeName(chart) + suffix + "-" + std::to_string(calls++);
    SaveOutlined(basePath, {&chart->clipRange_, 1}, kSingleChartColour, name);
}

void DBG_CHARTLIST_RECT(std::string basePath, ChartImageList* list, std::string name)
{
    std::vector<ZR::ImageRect> ranges;
    for (const auto& chart : *list)
        ranges.push_back(chart->clipRange_);
    SaveOutlined(basePath, ranges, kChartListColour, std::move(name));
}

void DBG_CHARTLIST_RECT_AS_EACHFILE(std::string basePath, ChartImageList* list, std::string suffix)
{
    for (const auto& chart : *list)
        DBG_CHART_RECT(basePath, chart.get(), suffix);
}
