#pragma once

namespace ZR {

/// The sizes and distances in a vAro chart may lie between these shares of what is expected.
inline constexpr double kLeastShare = 0.8;
inline constexpr double kMostShare = 1.2;

constexpr bool IsAbout(double value, double expected)
{
    return kLeastShare * expected <= value && value <= kMostShare * expected;
}

/// IsAbout() without its two bounds.
constexpr bool IsStrictlyAbout(double value, double expected)
{
    return kLeastShare * expected < value && value < kMostShare * expected;
}

} // namespace ZR
