#pragma once

#include <opencv2/core/mat.hpp>

namespace ZR {

/// The same pixels as `cv::warpAffine(source, target, matrix, target.size(), interpolation, cv::BORDER_CONSTANT,
/// background)` for an 8-bit single-channel image, with INTER_LINEAR or INTER_CUBIC, and faster where the source is
/// mostly one grey, as a padded scan is.
///
/// It is the same because it builds OpenCV's own fixed-point source map, block by block from the same double
/// operations, and hands it to `cv::remap`, as `cv::warpAffine` does inside; only a block that reads nothing but one
/// grey is filled with what the interpolation makes of that grey, and that only where every weight table sums to 1,
/// and a bicubic block inside the source is summed with `cv::remap`'s integer weights, whose sums are exact.
/// `target` must be allocated, of the source's type, and not share the source's pixels.
void WarpAffineInBlocks(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& matrix, int interpolation,
                        unsigned char background);

/// Whether bicubic blocks whose windows lie inside the source are summed here, with OpenCV's own weights as read back
/// from `cv::remap` and checked against it on this machine, rather than by `cv::remap` itself.
bool SumsCubicBlocksItself();

} // namespace ZR
