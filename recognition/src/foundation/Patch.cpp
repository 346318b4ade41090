/*
 * Moves patches by a matrix, orders them by grid place or by position in the image, and creates
 * and deletes vectors of them.
 */
#include "foundation/Patch.h"

#include "foundation/Geometry.h"

#include <tuple>
#include <utility>

namespace ZR {

Patch::Patch(const Patch& src, const cv::Mat& m) : Patch(src)
{
    CoordTransform(m);
    // CoordTransform leaves the correction alone; this constructor also clears it.
    correction = {};
}

void Patch::CoordTransform(const cv::Mat& m)
{
    center = Transformed(center, m);
    rect.CoordTransform(rect, m);
}

bool Patch::CompareRowCol(const Patch& a, const Patch& b)
{
    return std::tie(a.row, a.column) < std::tie(b.row, b.column);
}

bool Patch::CompareRasterOrder(const Patch& a, const Patch& b)
{
    return a.center.y < b.center.y || (a.center.y == b.center.y && a.center.x < b.center.x);
}

} // namespace ZR

std::vector<ZR::Patch>* CreatePatchVector()
{
    return new std::vector<ZR::Patch>;
}

void DeletePatchVector(std::vector<ZR::Patch>*& v)
{
    // The caller's pointer is null afterwards, so a repeated call does nothing.
    delete std::exchange(v, nullptr);
}
