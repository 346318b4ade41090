#pragma once

// Images of a scan's size. Taking their memory from the system page by page can cost more than all the work on them,
// so these ask for huge pages. In every other respect they are ordinary images.

#include <opencv2/core/mat.hpp>

namespace ZR {

/// A new image whose pixels are not initialised.
cv::Mat NewLargeImage(cv::Size size, int type);

/// As cv::Mat::clone().
cv::Mat CloneLargeImage(const cv::Mat& image);

} // namespace ZR
