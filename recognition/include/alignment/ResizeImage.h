#pragma once

// Resampling for edge images. A new pixel is the brightest one in the left column and the top row of the block that it
// covers, so a thin line across the block keeps its strength. `dst` becomes a new image, and may be `src`.

#include <opencv2/core.hpp>

namespace ZR {

/// The values of `nDir`. Any other makes an operation return false and leave `dst` alone.
enum ResizeDirection : int {
    kResizeRows = 0,    ///< The height changes, the width stays.
    kResizeColumns = 1, ///< The width changes, the height stays.
    kResizeBoth = 2,
};

} // namespace ZR

/// Resamples by `reduce`, the ratio of the new size to the old, in whichever of the two ways below suits it.
bool ResizeImage(const cv::Mat_<unsigned char>& src, cv::Mat& dst, double reduce, int nDir);

/// Reduces to 1 / ratio; false unless the ratio is 1 to 10. Ratio 1 copies, whatever the direction.
bool ResizeImageByFixedRatio(const cv::Mat_<unsigned char>& src, cv::Mat& dst, int ratio, int nDir);

/// Resamples by any positive factor. One above 1 repeats rows or columns.
bool ResizeImageEx(const cv::Mat_<unsigned char>& src, cv::Mat& dst, double reduce, int nDir);
