#pragma once

#include "charts/vAroPositioning.h"
#include "foundation/ChartImageBase.h"
#include "foundation/LineEquation.h"

#include <opencv2/core.hpp>

#include <vector>

/// A chart whose grid is given by a positioning bar and by markers. Positions are pixels of the upright whole image.
class vAroChartImage : public ChartImageBase {
public:
    vAroChartImage();

    /// Copies `src`, sharing its pixels. From a vAro chart it takes everything but the counts that the host defined.
    explicit vAroChartImage(const ChartImageBase* src);

    /// The chart's extent with its bar and markers. The corners on the right and bottom lie one past `rect`.
    void SetvAroOutSide(cv::Rect rect);
    const ZR::ImageRect& vAroOutSide() const { return outside_; }

    /// `image` must be a view of the whole image, since its place there is recorded as the barcode's rectangle.
    void SetBarcodeImage(cv::Mat image);
    bool HasBarcode() const;

    /// Shares the barcode's pixels. Returns SUCCESS, or THERE_IS_NO_DATA without a barcode.
    int GetBarcodeImage(cv::Mat& image) const;
    cv::Mat BarcodeImage() const { return barcodeImage_; }
    const ZR::ImageRect& BarcodeRect() const { return barcodeRect_; }

    vAroPositioningBar bar_;
    vAroPositioningMarkerList leftMarkerList_;
    vAroPositioningMarkerList rightMarkerList_;
    int NumColsAsDef = 0;      ///< the columns that the host defined; 0 if it did not
    int NumRowsAsDef = 0;      ///< the rows that the host defined; 0 if it did not
    short requestedType_ = -1; ///< the chart type requested of the extraction that cut this chart

private:
    ZR::ImageRect outside_;
    cv::Mat barcodeImage_;
    ZR::ImageRect barcodeRect_;
};

/// Pairs the chart's left and right markers. Returns as the form for two lists, or INVALID_PARAMETER for a null chart.
int MakePairPosMarker(vAroChartImage* chart, std::vector<tagPosMarkerPair>& pairs, double* interval, unsigned* vote);

/// Trims or extends the rail lines, ordered from top to bottom, to the row count that the host defined. Lines come and
/// go at the end away from the bar. Does nothing unless a vAro chart was requested and its rows were defined.
void AdjustVaroHorizontalLineCount(vAroChartImage* chart, std::vector<LineEquation>& horizontalLines,
                                   double meanRailInterval);
