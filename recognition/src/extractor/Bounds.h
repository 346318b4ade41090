#pragma once

#include "foundation/Rectangles.h"

#include <algorithm>

namespace ZR {

/// Grows the bounds to take in a pixel.
inline void Widen(RectL& bounds, PositionT<int> p)
{
    bounds = {std::min(bounds.left, p.x), std::min(bounds.top, p.y), std::max(bounds.right, p.x),
              std::max(bounds.bottom, p.y)};
}

/// The rectangle with each side moved outwards.
inline RectL Grown(const RectL& rect, int dx, int dy)
{
    return {rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy};
}

inline RectL Moved(const RectL& rect, PositionT<int> offset)
{
    return {rect.left + offset.x, rect.top + offset.y, rect.right + offset.x, rect.bottom + offset.y};
}

inline PositionT<double> CentreOf(const RectL& rect)
{
    return {(rect.left + rect.right) * 0.5, (rect.top + rect.bottom) * 0.5};
}

} // namespace ZR
