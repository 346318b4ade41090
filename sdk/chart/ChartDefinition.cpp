/*
 * Checks chart definitions and derives sizes from them. IsWellFormed bounds the counts, grids,
 * sheet and reference image, so that code which walks or draws a chart can size its work by them.
 * PatchesMade serves both the check and the drawing, so the two agree on how many patches an area
 * has.
 */
#include "chart/ChartDefinition.h"

#include "foundation/Numeric.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace kq5 {
namespace {

/// No sheet that the instrument can take is longer, whichever way it is turned.
constexpr std::uint32_t kMaxSidePixels = KQ5_SCAN_LINES_MAX;

/// Room for the most patches and a last row that is all but empty.
constexpr std::uint64_t kMaxGridCells = 2 * PATCH_MAX;

std::uint64_t GridCells(const tKQ5_AreaLayout& layout)
{
    // Widened before multiplying: 65536 by 65536 would be 0 in 32 bits.
    return std::uint64_t{layout.rows} * layout.columns;
}

bool AreasAreWellFormed(std::span<const tKQ5_AreaLayout> layouts)
{
    std::uint64_t patches = 0;
    for (const tKQ5_AreaLayout& layout : layouts) {
        if (layout.rows > PATCH_MAX || layout.columns > PATCH_MAX || GridCells(layout) > kMaxGridCells)
            return false;
        patches += PatchesMade(layout);
    }
    return patches <= PATCH_MAX;
}

bool ImageIsWellFormed(const tKQ5_Image& image)
{
    return image.width <= kMaxSidePixels && image.height <= kMaxSidePixels &&
           std::uint64_t{image.width} * image.height * image.depth / 8 <= UINT32_MAX;
}

} // namespace

bool IsWellFormed(const tKQ5_ChartCoordinate& chart)
{
    const bool hasImage = chart.mode != CHART_BY_AREAS && chart.image.data;
    // The area count is tested first, because the span over the layouts takes its length from it.
    return chart.allAreaCount <= AREA_MAX && AreasAreWellFormed({chart.layouts, chart.allAreaCount}) &&
           SheetPixels(std::max(chart.sheetWidth, chart.sheetHeight)) <= kMaxSidePixels &&
           (!hasImage || ImageIsWellFormed(chart.image));
}

bool IsWellFormed(const tKQ5_PatchColors& colors)
{
    return colors.count == 0 || (colors.entries && colors.count <= UINT32_MAX / sizeof(tKQ5_PatchColor));
}

std::uint32_t PatchesMade(const tKQ5_AreaLayout& layout)
{
    // A 3 by 3 grid with a count of 10 makes 9 patches; with a count of 7 its last row holds one.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(layout.patches, GridCells(layout)));
}

AreaExtent ExtentOf(const tKQ5_AreaLayout& layout, const tKQ5_AreaPosition& position)
{
    // Only the last patch adds its own size: 5 columns at an interval of 800 and a width of 700
    // reach 4 * 800 + 700 = 3900. There must be at least one row and one column.
    return {(layout.columns - 1) * position.intervalX + position.patchWidth,
            (layout.rows - 1) * position.intervalY + position.patchHeight};
}

std::uint32_t SheetPixels(std::uint32_t length)
{
    return static_cast<std::uint32_t>(ZR::RoundToInt(length * kPixelsPerUnit));
}

ChartGeometry GeometryOf(const tKQ5_ChartCoordinate& chart)
{
    ChartGeometry geometry;
    std::memcpy(geometry.data(), &chart, geometry.size());
    return geometry;
}

} // namespace kq5
