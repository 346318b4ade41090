#pragma once

#include "foundation/Numeric.h"

#include <cmath>
#include <type_traits>

namespace ZR {

/// A point or a vector in pixels: x to the right, y downwards. Uninitialised unless written with braces.
template <typename T>
struct PositionT {
    T x;
    T y;

    /// The Euclidean length.
    double Length() const
    {
        const PositionT<double> p = As<double>();
        return std::sqrt(p.x * p.x + p.y * p.y);
    }

    /// Scales the vector to length 1. The zero vector stays as it is and gives false.
    bool Normalize() requires std::is_floating_point_v<T>
    {
        const double length = Length();
        if (!(length > 0))
            return false;
        *this = {static_cast<T>(x / length), static_cast<T>(y / length)};
        return true;
    }

    /// Whether the point lies in or on a convex polygon whose n corners run clockwise on the image.
    bool InConvexPolygon(const PositionT<int>* pts, unsigned n) const requires std::is_floating_point_v<T>
    {
        if (n < 3)
            return false;
        for (unsigned i = 0; i < n; ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % n];
            if ((a.x - x) * (b.y - y) - (b.x - x) * (a.y - y) < 0)
                return false;
        }
        return true;
    }

    /// Writes "(x y)" between the two texts to the algorithm log.
    void Dump(const char* prefix, const char* suffix) const;

    /// The same point with coordinates cast to U. See `Truncated` and `Rounded` for the way to int.
    template <typename U>
    constexpr PositionT<U> As() const
    {
        return {static_cast<U>(x), static_cast<U>(y)};
    }

    friend constexpr bool operator==(const PositionT&, const PositionT&) = default;
    friend constexpr PositionT operator+(PositionT a, PositionT b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr PositionT operator-(PositionT a, PositionT b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr PositionT operator-(PositionT a) { return {-a.x, -a.y}; }
    friend constexpr PositionT operator*(T factor, PositionT a) { return {factor * a.x, factor * a.y}; }
    constexpr PositionT& operator+=(PositionT d) { return *this = *this + d; }
    constexpr PositionT& operator-=(PositionT d) { return *this = *this - d; }
};

/// Marks a point, such as a patch centre or a rotation centre, that has not been set.
inline constexpr int kUnsetCoordinate = -10000000;
template <typename T>
inline constexpr PositionT<T> kUnsetPosition{kUnsetCoordinate, kUnsetCoordinate};

template <typename T>
constexpr T Dot(PositionT<T> a, PositionT<T> b)
{
    return a.x * b.x + a.y * b.y;
}

/// Both coordinates truncated toward zero.
constexpr PositionT<int> Truncated(PositionT<double> p)
{
    return {TruncateToInt(p.x), TruncateToInt(p.y)};
}

/// Both coordinates rounded, halves away from zero.
inline PositionT<int> Rounded(PositionT<double> p)
{
    return {RoundToInt(p.x), RoundToInt(p.y)};
}

/// The integer part of each coordinate plus 0.5.
constexpr PositionT<int> AddHalfAndTruncate(PositionT<double> p)
{
    return {AddHalfAndTruncate(p.x), AddHalfAndTruncate(p.y)};
}

} // namespace ZR
