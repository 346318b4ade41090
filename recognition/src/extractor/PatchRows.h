#pragma once

#include "foundation/PatchList.h"

#include <vector>

namespace ZR {

/// The valid patches of a row, by column.
inline std::vector<Patch*> ValidPatchesOfRow(PatchList& list, unsigned row)
{
    std::vector<Patch*> patches;
    Patch* first = nullptr;
    Patch* last = nullptr;
    if (list.GetRow(first, last, row, true) == 0)
        return patches;
    for (Patch* patch = first; patch <= last; ++patch) {
        if (patch->IsValid())
            patches.push_back(patch);
    }
    return patches;
}

inline bool InSameRow(const Patch& a, const Patch& b)
{
    return a.row == b.row && a.area == b.area;
}

} // namespace ZR
