#pragma once

#include "foundation/Patch.h"

#include <kq5/FactoryRecords.h>

namespace ZR {

/// Names a patch by its area, row and column; the same record that the host sees.
using PatchKey = tZEZ_PatchPositionData::PatchKey;

inline PatchKey KeyAt(unsigned area, unsigned row, unsigned column)
{
    return {static_cast<std::uint16_t>(area), static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column)};
}

inline PatchKey KeyOf(const Patch& patch)
{
    return {patch.area, patch.row, patch.column};
}

} // namespace ZR
