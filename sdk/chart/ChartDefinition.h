#pragma once

#include <kq5/Records.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kq5 {

/// Pixels in 0.01 mm, at 300 dpi.
inline constexpr double kPixelsPerUnit = 0.11811023622047244;

/// The depths of the reference images that can be aligned.
inline constexpr std::uint32_t kGreyDepth = 8;
inline constexpr std::uint32_t kColourDepth = 24;

/// The bytes of a definition's sheet size, counts and areas.
using ChartGeometry = std::array<unsigned char, offsetof(tKQ5_ChartCoordinate, mode)>;

/// Whether a host's definition is safe to walk, draw and copy: at most AREA_MAX areas that make at most PATCH_MAX
/// patches, and no grid, sheet or reference image of an impossible size. It says nothing of where the areas lie.
/// Whatever takes a definition from outside asks this first, and refuses with err::kInvalidArgument.
bool IsWellFormed(const tKQ5_ChartCoordinate& chart);

/// Whether the entries that patch colours announce can be there.
bool IsWellFormed(const tKQ5_PatchColors& colors);

/// For either of the two where it is optional.
template <typename Record>
bool IsNullOrWellFormed(const Record* record)
{
    return !record || IsWellFormed(*record);
}

/// The patches that an area really has: they fill its grid row by row until the count or the grid is used up.
std::uint32_t PatchesMade(const tKQ5_AreaLayout& layout);

/// From the left-top corner of an area's first patch to the right-bottom corner of its grid, in 0.01 mm.
struct AreaExtent {
    std::uint32_t width;
    std::uint32_t height;
};
AreaExtent ExtentOf(const tKQ5_AreaLayout& layout, const tKQ5_AreaPosition& position);

/// The pixels at 300 dpi that a side of a sheet, in 0.01 mm, takes.
std::uint32_t SheetPixels(std::uint32_t length);

ChartGeometry GeometryOf(const tKQ5_ChartCoordinate& chart);

} // namespace kq5
