/*
 * Maps a chart's clip range into the scan and draws the result there, together with its upright
 * bounding box. The two shapes differ when the mapped outline is tilted, and each has its own
 * colour for valid and for invalid charts.
 */
#include "ChartOutline.h"

#include "debug/Drawing.h"
#include "debug/OverlayColors.h"

namespace ZR {

ImageRect ChartOutline(const ChartImageBase& chart, const cv::Mat& wholeToCis)
{
    ImageRect outline;
    chart.clipRange_.CoordTransform(outline, wholeToCis);
    return outline;
}

void DrawChartOutline(cv::Mat& image, const ChartImageBase& chart, const cv::Mat& wholeToCis, int thickness)
{
    const ImageRect outline = ChartOutline(chart, wholeToCis);
    const bool valid = IsProcessable(chart);
    DrawImageRect(image, outline, nullptr, valid ? gl_ValidChartColor : gl_InvalidChartColor, thickness);
    DrawRectL(image, outline.BoundingBox(), nullptr, valid ? gl_ValidChartBBoxColor : gl_InvalidChartBBoxColor,
              thickness);
}

} // namespace ZR
