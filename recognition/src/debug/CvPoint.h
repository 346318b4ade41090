/*
 * Turns an integer pixel position into the point type of OpenCV's drawing calls.
 */
#pragma once

#include "foundation/Position.h"

#include <opencv2/core/types.hpp>

namespace ZR {

inline cv::Point ToCvPoint(PositionT<int> p)
{
    return {p.x, p.y};
}

} // namespace ZR
