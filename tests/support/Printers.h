#pragma once

#include "foundation/Rectangles.h"

#include <gmock/gmock.h>

#include <ostream>

namespace ZR {

template <typename T>
void PrintTo(const PositionT<T>& p, std::ostream* os)
{
    *os << '(' << p.x << ' ' << p.y << ')';
}

inline void PrintTo(const ImageRect& r, std::ostream* os)
{
    r.Dump(*os, nullptr, nullptr);
}

inline void PrintTo(const RectL& r, std::ostream* os)
{
    PrintTo(r.Corners(), os);
}

} // namespace ZR

namespace test {

/// Matches a point whose coordinates are each within the tolerance.
MATCHER_P3(IsNear, x, y, tolerance, "")
{
    return std::abs(arg.x - x) <= tolerance && std::abs(arg.y - y) <= tolerance;
}

} // namespace test
