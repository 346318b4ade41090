#pragma once

#include "foundation/ChartImageBase.h"

#include <opencv2/core/mat.hpp>

namespace ZR {

/// Whether the chart has a layout in which patches are recognised.
inline bool IsProcessable(const ChartImageBase& chart)
{
    return CheckImageType(chart.type_) == ChartType::kBase;
}

/// Where a chart lies in the scan.
ImageRect ChartOutline(const ChartImageBase& chart, const cv::Mat& wholeToCis);

/// Draws that outline and its bounding box on an image of the scan, in colours that tell whether it is processable.
void DrawChartOutline(cv::Mat& image, const ChartImageBase& chart, const cv::Mat& wholeToCis, int thickness);

} // namespace ZR
