#pragma once

// The colours of the debug overlays, as blue, green, red. They are defined here, so that they are initialised before
// the statics of any file that uses them.

#include <opencv2/core.hpp>

#include <array>

/// Patch lists of confidence 1 to 5, then those without a confidence.
inline const std::array<cv::Scalar, 6> gl_PatchCenterColor = {
    {{200, 0, 0}, {180, 180, 0}, {0, 200, 0}, {0, 180, 180}, {0, 0, 200}, {80, 80, 80}}};

inline const cv::Scalar gl_PaperEdgeColor(255, 0, 0);    ///< The paper and its margins.
inline const cv::Scalar gl_PaperEdgeColor2(0, 128, 255); ///< The paper in an extractor's overlay.
inline const cv::Scalar gl_ValidChartColor(192, 128, 0);
inline const cv::Scalar gl_InvalidChartColor(128, 0, 0);
inline const cv::Scalar gl_ValidChartBBoxColor(0, 192, 0);
inline const cv::Scalar gl_InvalidChartBBoxColor(0, 192, 192);
inline const cv::Scalar gl_ChartBBoxBBoxColor(192, 192, 0);
inline const cv::Scalar gl_PatchRectColor(192, 96, 255);
inline const cv::Scalar gl_PatchListRectColor(0, 128, 255); ///< The area of a patch list.
inline const cv::Scalar gl_LocalImageRectColor(0, 0, 255);  ///< A strip scanned during measurement.
inline const cv::Scalar gl_CompareRectColor(255, 0, 128);   ///< Where that strip is compared with the scan.
