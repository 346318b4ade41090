#pragma once

#include <cstdint>

/// The bits of ZR::Patch::flags. A rail is the stretch of a patch row that the head measures in one run.
namespace ZR::PatchFlag {

inline constexpr std::uint16_t kRightward = 0x0001;      ///< Its rail is travelled to the right.
inline constexpr std::uint16_t kLeftward = 0x0002;       ///< Its rail is travelled to the left.
inline constexpr std::uint16_t kRightmost = 0x0004;      ///< Rightmost patch of its rail.
inline constexpr std::uint16_t kLeftmost = 0x0008;       ///< Leftmost patch of its rail.
inline constexpr std::uint16_t kFirst = 0x0010;          ///< First patch of its rail in measuring order.
inline constexpr std::uint16_t kLast = 0x0020;           ///< Last patch of its rail in measuring order.
inline constexpr std::uint16_t kCalibrateAfter = 0x0040; ///< The head calibrates after this patch.
inline constexpr std::uint16_t kDone = 0x0080;           ///< Handed out as a measurement point.
inline constexpr std::uint16_t kDoubtful = 0x0800;       ///< Not of one solid grey.
inline constexpr std::uint16_t kDeleted = 0x1000;        ///< In an outer row or column that proved to be paper.
inline constexpr std::uint16_t kCorrected = 0x2000;      ///< Moved by a local image during the measurement.
inline constexpr std::uint16_t kMarginal = 0x4000;       ///< Outside the paper margins; always set with kInvalid.
inline constexpr std::uint16_t kInvalid = 0x8000;        ///< Ignored and not measured.

} // namespace ZR::PatchFlag
