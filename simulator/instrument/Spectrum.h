#pragma once

#include <opencv2/core/matx.hpp>

#include <array>

namespace sim {

/// What the head measures: the reflected radiance factor at 360 to 730 nm in steps of 10 nm, then three such blocks of
/// fluorescence.
using Factors = std::array<float, 4 * 38>;

/// A smooth spectrum without fluorescence that looks like the sRGB colour (red first). No two colours share one.
Factors FactorsOf(const cv::Vec3b& rgb);

/// A neutral spectrum of the given reflectance.
Factors FlatFactors(float reflectance);

} // namespace sim
