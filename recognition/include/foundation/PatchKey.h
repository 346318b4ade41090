#pragma once

#include "foundation/Patch.h"

#include <kq5/FactoryRecords.h>

namespace ZR {

/// Names a patch by its area, row and column; the same record that the host sees.
using PatchKey = tZEZ_PatchPositionData::PatchKey;

inline PatchKey KeyOf(const Patch& patch)
{
    return {patch.area, patch.row, patch.column};
}

} // namespace ZR
