#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <array>

namespace ZR {

/// An image axis, for routines that treat rows and columns alike. X runs to the right, Y downwards.
enum class Axis { X, Y };

inline constexpr std::array kAxes{Axis::X, Axis::Y};

constexpr Axis Other(Axis axis)
{
    return axis == Axis::X ? Axis::Y : Axis::X;
}

/// The one of two values that belongs to the axis.
template <typename T>
constexpr T Select(Axis axis, T forX, T forY)
{
    return axis == Axis::X ? forX : forY;
}

/// The member `x` or `y` of a point, or of a cv::Rect's origin; assignable.
template <typename T>
constexpr auto& Coord(T& point, Axis axis)
{
    return axis == Axis::X ? point.x : point.y;
}

template <typename T>
constexpr auto Coord(const T& point, Axis axis)
{
    return axis == Axis::X ? point.x : point.y;
}

/// The member `width` or `height` of a size or a cv::Rect; assignable.
template <typename T>
requires requires(T& size)
{
    size.width;
}
constexpr auto& Extent(T& size, Axis axis)
{
    return axis == Axis::X ? size.width : size.height;
}

template <typename T>
requires requires(T& size)
{
    size.width;
}
constexpr auto Extent(const T& size, Axis axis)
{
    return axis == Axis::X ? size.width : size.height;
}

/// The number of columns (X) or rows (Y).
inline int Extent(const cv::Mat& image, Axis axis)
{
    return Select(axis, image.cols, image.rows);
}

/// The point that lies at `along` on the axis and at `across` on the other one.
template <typename Point = cv::Point, typename T>
constexpr Point PointOn(Axis axis, T along, T across)
{
    return axis == Axis::X ? Point{along, across} : Point{across, along};
}

} // namespace ZR
