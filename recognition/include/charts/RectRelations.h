#pragma once

// How two rectangles lie to each other. A point on a border counts as inside.

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

namespace ZR {

/// The results of IsInside().
inline constexpr int kAllCornersInside = 0;
inline constexpr int kSomeCornersInside = 1;
inline constexpr int kNoCornerInside = 2;

} // namespace ZR

/// How many corners of `inner` lie in the convex quadrilateral `outer`.
/// The right and bottom corners of a cv::Rect are taken one past its last pixel.
int IsInside(const ZR::ImageRect& outer, const ZR::ImageRect& inner);
int IsInside(const ZR::ImageRect& outer, const cv::Rect& inner);

/// Whether the bounding box of either holds a corner of the other's; if so, `unified` becomes the box round both.
/// Boxes that cross like a plus sign do not count.
bool IsPatchOverlapping(const ZR::ImageRect& a, const ZR::ImageRect& b, ZR::ImageRect& unified);
