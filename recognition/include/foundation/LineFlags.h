#pragma once

#include <cstdint>

// The bits of LineEquation::flag, which a line inherits from its Hough bin.
inline constexpr std::uint8_t LINE_F_EDGE_LOW = 0x01;     ///< The left or top edge of a patch.
inline constexpr std::uint8_t LINE_F_EDGE_HIGH = 0x02;    ///< The right or bottom edge of a patch.
inline constexpr std::uint8_t LINE_F_EDGE_SINGLE = 0x04;  ///< One edge shared by two patches.
inline constexpr std::uint8_t LINE_F_CENTER = 0x08;       ///< A line through patch centres.
inline constexpr std::uint8_t LINE_F_NOISE = 0x10;        ///< No part of the patch grid.
inline constexpr std::uint8_t LINE_F_INTERPOLATED = 0x40; ///< A centre line put between detected ones.
inline constexpr std::uint8_t LINE_F_EXTRAPOLATED = 0x80; ///< A centre line put beyond the detected ones.

inline constexpr std::uint8_t LINE_F_EDGE_ANY = LINE_F_EDGE_LOW | LINE_F_EDGE_HIGH | LINE_F_EDGE_SINGLE;
