#pragma once

/// Text tables of the patch position record, for the SDK log. Each does nothing for a null file, and skips indices that
/// lie outside.

#include <kq5/FactoryRecords.h>

#include <cstdint>
#include <cstdio>
#include <span>

namespace kq5 {

/// The areas, the patches, and the patches again in measuring order.
void DumpPatchPositionData(const tZEZ_PatchPositionData* record, std::FILE* file);

/// One line of a patch table.
void DumpPatch(const tZEZ_PatchPositionData::PatchPosition& patch, unsigned patchIndex, unsigned lineNumber,
               std::FILE* file);

/// The patches that `count` entries of the list of measured patches name, from entry `first` on.
void DumpMeasuredPatches(std::span<const std::uint16_t> indices, unsigned first, unsigned count,
                         const tZEZ_PatchPositionData* record, std::FILE* file);

/// `count` entries of the corrected measuring sequence, from entry `first` on.
void DumpPatchSequence(std::span<const tZEZ_PatchPositionData::PatchPosition> sequence, unsigned first, unsigned count,
                       std::FILE* file);

} // namespace kq5
