#pragma once

#include "foundation/PatchList.h"

#include <kq5/FactoryRecords.h>
#include <kq5/Records.h>

namespace kq5 {

/// The part of a patch list that the host sees as one area.
struct PatchBlock {
    unsigned rows = 0;
    unsigned columns = 0;
    unsigned firstRow = 0;
    unsigned firstColumn = 0;
};

/// Enters a block as area `index` of a layout and a coordinate. The list lies square on the paper, whose left-top
/// corner is at `origin`. The patch count is that of `defined` if it is given. Every pointer may be null.
void EnterArea(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate, unsigned index, const PatchBlock& block,
               const ZR::PatchList& list, ZR::PositionT<int> origin, const tKQ5_AreaLayout* defined);

/// Gives an area of the patch position record the list's grid of samples.
inline void SetSampleGrid(tZEZ_PatchPositionData::AreaData& area, const ZR::PatchList& list)
{
    area.samplesPerPatch = static_cast<std::uint8_t>(list.nx_ * list.ny_);
    area.samplesX = list.nx_;
    area.samplesY = list.ny_;
}

} // namespace kq5
