#pragma once

// What the extractors of several layouts do with clip ranges and labelled areas.

#include "foundation/Axis.h"
#include "foundation/ChartImageList.h"
#include "toolkit/AreaLabeling.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

namespace ZR {

/// The box between the left-top and the right-bottom corner.
inline RectL BoxOf(const ImageRect& rect)
{
    return {rect.LT.x, rect.LT.y, rect.RB.x, rect.RB.y};
}

/// The corners of a rectangle, with those on the right and at the bottom one past its last pixel.
inline ImageRect CornersPastEnd(const cv::Rect& rect)
{
    return RectL{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}.Corners();
}

/// The smallest box round both.
RectL Enclosing(const RectL& a, const RectL& b);

/// Whether a chart or a mark has been absorbed by another chart, which leaves its rectangle without width.
inline bool IsCleared(const ImageRect& rect)
{
    return rect.RectSize().x == 0;
}

/// Deletes the charts whose clip range is cleared, and returns how many they were.
int DeleteClearedCharts(ChartImageList& list);

/// Makes the chart's image a view of the paper under its clip range.
void CutUnderClipRange(const cv::Mat& paper, ChartImageBase& chart);

/// Places a new chart on the paper: its pixels, its clip range and the paper's rotation.
void CutNewChart(const ChartImageBase& paper, const cv::Rect& rect, ChartImageBase& chart);

/// The StripType() of a clip range that has the shape of a strip.
std::optional<int> StripDirection(const ImageRect& rect);

/// The area's bounding box as an 8-bit image that is 255 on the area itself.
cv::Mat MaskOf(const AreaLabeling& labeling, const tagLabelingArea& area);

/// The non-zero pixels in each half of a mask. An odd middle line belongs to the right or the bottom half.
struct InkByHalves {
    explicit InkByHalves(const cv::Mat& mask);

    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

/// The sum of each row (Axis::X) or each column (Axis::Y) of an 8-bit image that is not empty.
std::vector<int> SumsAlong(const cv::Mat& image, Axis axis);

/// Logs the result of an operation that reports no time, and returns it.
int LogResult(const char* operation, int result);

} // namespace ZR
