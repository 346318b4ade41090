#pragma once

#include "foundation/Axis.h"
#include "foundation/Rectangles.h"

namespace ZR {

/// The first and the last pixel of something on one axis.
struct Span {
    int first;
    int last;

    int Length() const { return last - first; }
    bool Contains(int position) const { return first <= position && position <= last; }
    bool HoldsAnEndOf(Span other) const { return Contains(other.first) || Contains(other.last); }
    bool LiesStrictlyIn(Span other) const { return other.first < first && last < other.last; }
    Span Widened(int margin) const { return {first - margin, last + margin}; }
};

/// An inclusive box as seen along one axis, so that one rule serves rows and columns.
struct OrientedBox {
    Span along;
    Span across;

    static OrientedBox Of(const RectL& box, Axis axis)
    {
        const Span x{box.left, box.right};
        const Span y{box.top, box.bottom};
        return {Select(axis, x, y), Select(axis, y, x)};
    }

    ImageRect Corners(Axis axis) const
    {
        const Span x = Select(axis, along, across);
        const Span y = Select(axis, across, along);
        return RectL{x.first, y.first, x.last, y.last}.Corners();
    }
};

} // namespace ZR
