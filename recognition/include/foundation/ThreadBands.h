#pragma once

// How many bands of lines an image is worked in on OpenCV's threads.

#include <opencv2/core/utility.hpp>

#include <algorithm>

namespace ZR {

/// Fewer lines than this in a band cost more in handing out than they save.
constexpr int kLeastLinesPerBand = 64;

/// As many bands as OpenCV has threads, each of at least kLeastLinesPerBand of the `lines`, and at least one.
inline int ThreadBands(int lines)
{
    return std::max(1, std::min(cv::getNumThreads(), lines / kLeastLinesPerBand));
}

} // namespace ZR
