#pragma once

/// The clearing of pixels between edges of opposite signs, in each form that a machine may run.

#include <opencv2/core.hpp>

namespace ZR::signflips {

/// Clears each pixel of `result` whose neighbours in `edges` (16-bit) one step before and one step after it have
/// opposite signs, neither 0; both images are of one size. The form of every machine.
void ClearSignFlipsWithBaseline(const cv::Mat& edges, cv::Mat& result, cv::Point step);

/// The same, compiled for AVX2; for machines with AVX2 only.
void ClearSignFlipsWithAvx2(const cv::Mat& edges, cv::Mat& result, cv::Point step);

} // namespace ZR::signflips
