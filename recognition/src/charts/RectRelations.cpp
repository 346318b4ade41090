/*
 * Tells how rectangles lie to one another: slanted quadrilaterals are judged by how many corners
 * of one fall inside the other, while overlapping patches are judged and united by their upright
 * bounding boxes.
 */
#include "charts/RectRelations.h"

#include "ChartCutting.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using Point = ZR::PositionT<int>;

/// The area of the parallelogram that two vectors span.
std::int64_t SpannedArea(Point a, Point b)
{
    return std::abs(std::int64_t{a.x} * b.y - std::int64_t{a.y} * b.x);
}

/// The triangles between a point and the four edges add up to the quadrilateral only when the point lies in it.
bool Contains(const ZR::ImageRect& quad, Point point)
{
    // All areas are doubled integers, so the equality is exact. In the square from 0 to 10 both
    // sides are 200 for the point (5, 5), while (12, 5) gives 240 and lies outside.
    const ZR::ImageRect seen = quad - point;
    return SpannedArea(quad.LT - quad.RB, quad.LB - quad.RT) ==
           SpannedArea(seen.LT, seen.LB) + SpannedArea(seen.LB, seen.RB) + SpannedArea(seen.RB, seen.RT) +
               SpannedArea(seen.RT, seen.LT);
}

bool HoldsCornerOf(const ZR::RectL& box, const ZR::RectL& other)
{
    return std::ranges::any_of(other.Corners().Clockwise(), [&](Point p) { return box.Contains(p.x, p.y); });
}

} // namespace

int IsInside(const ZR::ImageRect& outer, const ZR::ImageRect& inner)
{
    const auto corners = inner.Clockwise();
    const auto inside = std::ranges::count_if(corners, [&](Point corner) { return Contains(outer, corner); });
    if (inside == 0)
        return ZR::kNoCornerInside;
    return inside == std::ssize(corners) ? ZR::kAllCornersInside : ZR::kSomeCornersInside;
}

int IsInside(const ZR::ImageRect& outer, const cv::Rect& inner)
{
    return IsInside(outer, ZR::CornersPastEnd(inner));
}

bool IsPatchOverlapping(const ZR::ImageRect& a, const ZR::ImageRect& b, ZR::ImageRect& unified)
{
    const ZR::RectL boxA = a.BoundingBox();
    const ZR::RectL boxB = b.BoundingBox();
    // Boxes that cross like a plus sign hold no corner of each other and do not count; `unified`
    // then keeps its value.
    if (!HoldsCornerOf(boxA, boxB) && !HoldsCornerOf(boxB, boxA))
        return false;
    unified = ZR::Enclosing(boxA, boxB).Corners();
    return true;
}
