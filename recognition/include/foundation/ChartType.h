#pragma once

/// The layout of a chart, as its image carries it and as the factories take it.
namespace ZR::ChartType {

inline constexpr short kNone = 0; ///< A new chart image, or one in which nothing was recognised.
inline constexpr short kBase = 1;
inline constexpr short kStandard = 2;
inline constexpr short kVAro = 3;
inline constexpr short kStrip = 4;
inline constexpr short kIsolation = 5;
inline constexpr short kSolid = 7;

} // namespace ZR::ChartType

/// The family of a type code: ChartType::kBase for every layout that can be processed, 100 for 101 and 102,
/// and otherwise the code itself.
unsigned short CheckImageType(short type);
