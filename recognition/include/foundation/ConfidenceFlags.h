#pragma once

#include <cstdint>

/// What the checks of a patch list, or of a whole recognition, have found: a word of ZR::ConfidenceFlag bits.
using ConfidenceFlags = std::uint32_t;

/// Warnings are in the low half of the word and errors in the high half; the two bits of one check are 16 apart.
namespace ZR::ConfidenceFlag {

inline constexpr ConfidenceFlags kPatchWidthDeviationWarning = 0x00000001;
inline constexpr ConfidenceFlags kPatchHeightDeviationWarning = 0x00000002;
inline constexpr ConfidenceFlags kPatchWidthMismatchWarning = 0x00000004;
inline constexpr ConfidenceFlags kPatchHeightMismatchWarning = 0x00000008;
inline constexpr ConfidenceFlags kAreaSizeMismatchWarning = 0x00000010;
inline constexpr ConfidenceFlags kOuterWhiteDeletedWarning = 0x00000200;
inline constexpr ConfidenceFlags kNotSolidColorWarning = 0x00000400;
inline constexpr ConfidenceFlags kTmSizeMismatchWarning = 0x00002000;
inline constexpr ConfidenceFlags kTmDensityMismatchWarning = 0x00004000;
inline constexpr ConfidenceFlags kTmDistortionWarning = 0x00008000;

inline constexpr ConfidenceFlags kPatchWidthDeviationError = 0x00010000;
inline constexpr ConfidenceFlags kPatchHeightDeviationError = 0x00020000;
inline constexpr ConfidenceFlags kPatchWidthMismatchError = 0x00040000;
inline constexpr ConfidenceFlags kPatchHeightMismatchError = 0x00080000;
inline constexpr ConfidenceFlags kAreaSizeMismatchError = 0x00100000;
inline constexpr ConfidenceFlags kAreaCountMismatchError = 0x00200000;
inline constexpr ConfidenceFlags kPatchCountMismatchError = 0x00400000;
inline constexpr ConfidenceFlags kOutsideAreaMismatchError = 0x01000000;
inline constexpr ConfidenceFlags kAreaOverlapError = 0x02000000;

inline constexpr ConfidenceFlags kWarningMask = 0x0000FFFF;
inline constexpr ConfidenceFlags kErrorMask = 0xFFFF0000;

} // namespace ZR::ConfidenceFlag
