#pragma once

#include <opencv2/core.hpp>

namespace ZR {

/// Correlates one image with any number of kernels. The image is transformed once, which costs 8 bytes a pixel.
class CrossCorrelator {
public:
    /// Takes a one-channel image of any depth, or a view of one, and keeps no reference to it.
    explicit CrossCorrelator(const cv::Mat& image);

    /// What cv::matchTemplate gives for cv::TM_CCORR on floats. The kernel must fit into the image.
    cv::Mat1f Correlate(const cv::Mat& kernel) const;

private:
    cv::Size imageSize_;
    cv::Size period_;    ///< The image's size, raised to one that transforms quickly.
    cv::Mat2d spectrum_; ///< One row for each horizontal frequency from 0 to half the period.
};

} // namespace ZR
