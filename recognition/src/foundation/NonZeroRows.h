#pragma once

/// The box of the bytes that are not 0 in a band of rows, in each form that a machine may run.

#include <opencv2/core.hpp>

namespace ZR::nonzero {

/// The box of the bytes that are not 0 in rows [begin, end) of an 8-bit image, 32 bytes tested at a time as four
/// words: the form of every machine.
cv::Rect RowsBoxWithBaseline(const cv::Mat& bytes, int begin, int end);

/// The same box, 32 bytes tested as one vector; for machines with AVX2 only.
cv::Rect RowsBoxWithAvx2(const cv::Mat& bytes, int begin, int end);

} // namespace ZR::nonzero
