/*
 * Holds the steps that chart extraction shares: cutting charts out of the paper, recognising a
 * strip by its shape, and measuring the ink of a labelled area. The rectangles used for cutting
 * must lie inside the paper, or OpenCV throws.
 */
#include "ChartCutting.h"

#include "charts/ChartImages.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"

#include <algorithm>

namespace ZR {

RectL Enclosing(const RectL& a, const RectL& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int DeleteClearedCharts(ChartImageList& list)
{
    const auto countBefore = list.size();
    for (auto i = static_cast<unsigned>(countBefore); i-- > 0;) {
        if (IsCleared(list[i]->clipRange_))
            list.Delete(i);
    }
    return static_cast<int>(countBefore - list.size());
}

void CutUnderClipRange(const cv::Mat& paper, ChartImageBase& chart)
{
    chart.SetImage(paper(chart.clipRange_.GetCvRect()), 0U, 0U);
}

void CutNewChart(const ChartImageBase& paper, const cv::Rect& rect, ChartImageBase& chart)
{
    chart.SetImage(paper.image_(rect), 0U, 0U);
    chart.SetClipRange(rect);
    chart.rotationAngle_ = paper.rotationAngle_;
    chart.rotationCenter_ = paper.rotationCenter_;
}

// If gl_dStripRatio were 3, a box 20 wide and 100 high would have a ratio of 5 and be vertical,
// and one of 100 by 20 a ratio of 0.2 and be horizontal. The shorter side must also reach the
// patch minimum.
std::optional<int> StripDirection(const ImageRect& rect)
{
    const auto [width, height] = rect.RectSize();
    const double ratio = static_cast<double>(height) / width;
    if (ratio > gl_dStripRatio && width >= gl_nPatchWidthMin)
        return StripChartImage::kVertical;
    if (1.0 / gl_dStripRatio > ratio && height >= gl_nPatchHeightMin)
        return StripChartImage::kHorizontal;
    return std::nullopt;
}

cv::Mat MaskOf(const AreaLabeling& labeling, const tagLabelingArea& area)
{
    return labeling.LabelingImage()(area.rect) == area.Label();
}

InkByHalves::InkByHalves(const cv::Mat& mask)
{
    if (mask.empty())
        return;
    const int total = cv::countNonZero(mask);
    // With 5 columns, the right half gets columns 2 to 4. Subtracting from the total gives the
    // other half, so both always add up.
    right = cv::countNonZero(mask.colRange(mask.cols / 2, mask.cols));
    bottom = cv::countNonZero(mask.rowRange(mask.rows / 2, mask.rows));
    left = total - right;
    top = total - bottom;
}

std::vector<int> SumsAlong(const cv::Mat& image, Axis axis)
{
    cv::Mat_<int> sums;
    // Dimension 1 reduces each row to one number and dimension 0 each column. The sums need 32
    // bits, as two bright pixels already overflow 8.
    cv::reduce(image, sums, Select(axis, 1, 0), cv::REDUCE_SUM, CV_32S);
    return {sums.begin(), sums.end()};
}

int LogResult(const char* operation, int result)
{
    ZR_LOG("%s -> %s\n", operation, ResultName(result));
    return result;
}

} // namespace ZR
