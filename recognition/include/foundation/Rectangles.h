#pragma once

#include "foundation/Position.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <array>
#include <cstddef>
#include <iosfwd>

namespace ZR {

struct RectL;

/// A quadrilateral in pixels, corners included; it need not be axis-aligned. All zero when not set.
struct ImageRect {
    PositionT<int> LT{};
    PositionT<int> RT{};
    PositionT<int> LB{};
    PositionT<int> RB{};

    /// The quadrilateral of the rectangle's corner pixels.
    static ImageRect FromCvRect(const cv::Rect& r);

    /// From the left edge's smallest x and the top edge's smallest y to the largest of the opposite edges.
    RectL BoundingBox() const;

    /// The bounding box, with its inclusive width and height.
    void GetCvRect(cv::Rect& r) const;
    cv::Rect GetCvRect() const;

    /// The lengths of the bottom edge (x) and the left edge (y), truncated: one less than the pixels they cover.
    PositionT<int> RectSize() const;

    /// LT, RT, RB, LB: the order of an outline, and the one that `InConvexPolygon` needs.
    std::array<PositionT<int>, 4> Clockwise() const { return {LT, RT, RB, LB}; }

    /// Every corner moved inward by d along both axes.
    ImageRect Inset(int d) const
    {
        return {{LT.x + d, LT.y + d}, {RT.x - d, RT.y + d}, {LB.x + d, LB.y - d}, {RB.x - d, RB.y - d}};
    }

    ImageRect operator+(PositionT<int> d) const { return {LT + d, RT + d, LB + d, RB + d}; }
    ImageRect operator-(PositionT<int> d) const { return *this + -d; }
    ImageRect& operator+=(PositionT<int> d) { return *this = *this + d; }
    bool operator==(const ImageRect&) const = default;

    /// Maps the corners through the affine part of m and truncates them. `out` may be this rectangle.
    void CoordTransform(ImageRect& out, const cv::Mat& m) const;

    /// Writes the corners between the two texts, either of which may be null, to the stream or to the algorithm log.
    void Dump(std::ostream& os, const char* prefix, const char* suffix) const;
    void Dump(const char* prefix, const char* suffix) const;
};

/// An axis-aligned rectangle in pixels, edges included.
struct RectL {
    int left;
    int top;
    int right;
    int bottom;

    static RectL FromCvRect(const cv::Rect& r) { return {r.x, r.y, r.x + r.width - 1, r.y + r.height - 1}; }
    cv::Rect GetCvRect() const { return {left, top, Width(), Height()}; }
    ImageRect Corners() const { return {{left, top}, {right, top}, {left, bottom}, {right, bottom}}; }

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }

    bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    bool Contains(double x, double y) const { return Contains(RoundToInt(x), RoundToInt(y)); }
    bool Contains(const RectL& r) const { return Contains(r.left, r.top) && Contains(r.right, r.bottom); }

    /// Becomes the intersection of a and b; false when that is empty. Without a common row, left and right stay.
    bool Intersection(const RectL& a, const RectL& b);

    /// Clips this rectangle to the other; false when nothing is left.
    bool Intersect(const RectL& other);

    bool operator==(const RectL&) const = default;

    /// Maps the corners through the affine part of m and truncates them.
    void CoordTransform(ImageRect& out, const cv::Mat& m) const;

    /// Formats edges and size between the two texts, either of which may be null. Returns what snprintf does.
    int Dump(char* buf, std::size_t size, const char* prefix, const char* suffix) const;

    /// Writes the same text to the algorithm log.
    void Dump(const char* prefix, const char* suffix) const;
};

} // namespace ZR
