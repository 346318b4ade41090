#pragma once

#include <opencv2/core/mat.hpp>

namespace ZR {

/// Takes the sensor's faults out of a raw scan: dropped lines, saturation, uneven columns and noisy ones.
/// All but the last repair, at the scan's bottom, show in the given pixels; `scan` then gets a buffer of its own.
/// `fixed` tells whether a line was bad or a pixel saturated.
/// Returns SUCCESS, or INVALID_INPUT_IMAGE when no line is good or there are too few to calibrate the columns.
int ConditionScan(cv::Mat& scan, bool useNoiseFilter, bool& fixed);

} // namespace ZR
