/*
 * Holds what a vAro chart adds to its base image: the bar, the two marker lists, the outer
 * rectangle and the barcode, all carried over when another vAro chart is copied. Two free
 * functions then work on such a chart. One pairs its left and right markers into rows, the other
 * fits a list of horizontal lines to the row count the chart requires, changing it at the end away
 * from the bar.
 */
#include "charts/vAroChartImage.h"

#include "ChartCutting.h"
#include "foundation/AlgorithmLog.h"

#include <algorithm>

namespace {

/// Cuts the lines off at `count`, or continues them from the last one in steps of `step`.
void ResizeAtEnd(std::vector<LineEquation>& lines, std::size_t count, double step)
{
    // An empty list stays empty, since there is no line to continue from. With intercepts ending
    // at 200, a step of 40 and two lines short, 240 and 280 are added.
    while (!lines.empty() && lines.size() < count) {
        LineEquation next = lines.back();
        next.intercept += step;
        lines.push_back(next);
    }
    if (lines.size() > count)
        lines.resize(count);
}

} // namespace

vAroChartImage::vAroChartImage() : ChartImageBase(ZR::ChartType::kVAro) {}

vAroChartImage::vAroChartImage(const ChartImageBase* src) : ChartImageBase(src)
{
    type_ = ZR::ChartType::kVAro;
    // A null source or another kind of chart fails the cast, and the vAro members then keep their
    // initial values.
    if (const auto* other = dynamic_cast<const vAroChartImage*>(src)) {
        bar_ = other->bar_;
        leftMarkerList_ = other->leftMarkerList_;
        rightMarkerList_ = other->rightMarkerList_;
        requestedType_ = other->requestedType_;
        outside_ = other->outside_;
        barcodeImage_ = other->barcodeImage_;
        barcodeRect_ = other->barcodeRect_;
    }
}

void vAroChartImage::SetvAroOutSide(cv::Rect rect)
{
    outside_ = ZR::CornersPastEnd(rect);
}

void vAroChartImage::SetBarcodeImage(cv::Mat image)
{
    barcodeImage_ = image;
    // Cleared first, so that an empty image also removes an earlier barcode as far as HasBarcode()
    // can tell.
    barcodeRect_ = {};
    if (image.empty())
        return;
    cv::Size wholeSize;
    cv::Point offset;
    // For a view into a larger image, this gives the view's place there, so the rectangle is in
    // the parent's coordinates. An image with pixels of its own would get the offset (0, 0).
    image.locateROI(wholeSize, offset);
    barcodeRect_ = ZR::ImageRect::FromCvRect({offset, image.size()});
}

bool vAroChartImage::HasBarcode() const
{
    return barcodeRect_ != ZR::ImageRect{};
}

int vAroChartImage::GetBarcodeImage(cv::Mat& image) const
{
    if (!HasBarcode())
        return THERE_IS_NO_DATA;
    image = barcodeImage_;
    return SUCCESS;
}

int MakePairPosMarker(vAroChartImage* chart, std::vector<tagPosMarkerPair>& pairs, double* interval, unsigned* vote)
{
    int result = INVALID_PARAMETER;
    if (chart) {
        ZR_LOG("%s(ChartID:%d) start\n", __func__, chart->ImageId());
        result = MakePairPosMarker(chart->leftMarkerList_, chart->rightMarkerList_, pairs, interval, vote);
    }
    ZR_LOG("%s -> %s (#Pairs:%u)\n", __func__, ZR::ResultName(result), static_cast<unsigned>(pairs.size()));
    return result;
}

void AdjustVaroHorizontalLineCount(vAroChartImage* chart, std::vector<LineEquation>& horizontalLines,
                                   double meanRailInterval)
{
    if (!chart || chart->requestedType_ != ZR::ChartType::kVAro || chart->NumRowsAsDef <= 0)
        return;
    const auto rows = static_cast<unsigned>(chart->NumRowsAsDef);
    ZR_LOG("%s(ChartID:%d horizontalLines[%u] meanRailInterval:%G) start (#RequiredRows:%u)\n", __func__,
           chart->ImageId(), static_cast<unsigned>(horizontalLines.size()), meanRailInterval, rows);
    Dump(horizontalLines, "horizontalLines(in)");

    if (chart->bar_.BarPos == vAroPositioningBar::kUpper) {
        ResizeAtEnd(horizontalLines, rows, meanRailInterval);
    } else if (chart->bar_.BarPos == vAroPositioningBar::kLower) {
        // With the bar below, the far end is the front of the list, so the list is turned over for
        // the change and back again. Intercepts 100, 140, 180 with four rows and an interval of 40
        // become 180, 140, 100, then gain 60, and end as 60, 100, 140, 180.
        std::ranges::reverse(horizontalLines);
        ResizeAtEnd(horizontalLines, rows, -meanRailInterval);
        std::ranges::reverse(horizontalLines);
    } else {
        ZR_ASSERT(false);
    }

    Dump(horizontalLines, "horizontalLines(out)");
    ZR_LOG("%s end (horizontalLines[%u])\n", __func__, static_cast<unsigned>(horizontalLines.size()));
}
