#pragma once

#include <cmath>
#include <limits>

namespace ZR {

/// The scanner's 300 dots per inch.
inline constexpr double kPixelsPerMm = 11.811023622047244;
inline constexpr double kMmPerPixel = 0.08466666666666667;

inline constexpr double kDegreesPerRadian = 57.29577951308232;

/// The nearest whole number, halves away from zero (cvRound takes them to the even neighbour).
inline double round(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

/// Truncates toward zero. Unlike a cast it is defined for every value: it saturates, and NaN gives 0.
constexpr int TruncateToInt(double v)
{
    using Limits = std::numeric_limits<int>;
    if (v > Limits::min() && v < Limits::max())
        return static_cast<int>(v);
    if (v > 0)
        return Limits::max();
    return v < 0 ? Limits::min() : 0;
}

/// `round`, as an int.
inline int RoundToInt(double v)
{
    return TruncateToInt(round(v));
}

/// The integer part of v + 0.5: rounds positive values, and pulls negative ones toward zero.
constexpr int AddHalfAndTruncate(double v)
{
    return TruncateToInt(v + 0.5);
}

} // namespace ZR
