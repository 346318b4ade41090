#pragma once

#include <opencv2/core.hpp>

namespace ZR {

/// A kernel of at most 256 different weights, in a quarter of the memory that floats would take.
struct IndexedKernel {
    cv::Mat1b levels;
    cv::Mat1d weightOfLevel; ///< One row of 256.

    cv::Mat1f Weights() const;
};

/// Correlates one image with any number of kernels. The image is transformed once, which takes 8 bytes a pixel, and the
/// kernels share a workspace of at most as much.
class CrossCorrelator {
public:
    /// The image may be a view; no reference to it is kept.
    explicit CrossCorrelator(const cv::Mat1b& image);

    /// What cv::matchTemplate gives for cv::TM_CCORR on floats. The kernel must fit into the image.
    cv::Mat1f Correlate(const IndexedKernel& kernel);
    /// The same in a workspace of the caller's, so that several threads can correlate at once. What a workspace
    /// held before is never read, so the result does not depend on it.
    cv::Mat1f Correlate(const IndexedKernel& kernel, cv::Mat2d& workspace) const;

private:
    cv::Size imageSize_;
    cv::Size period_;     ///< The image's size, raised to one that transforms quickly.
    cv::Mat2d spectrum_;  ///< One row for each horizontal frequency from 0 to half the period.
    cv::Mat2d workspace_; ///< The same rows, for a kernel and then for its result.
};

} // namespace ZR
