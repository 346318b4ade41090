/*
 * Prints the patch position record and lists of patches as fixed-width text tables. The record's
 * dump goes through its areas, then its patches in storage order, then the patches again in the
 * order of its sequence; that last step shares its loop with the dump of measured patches. Counts
 * are printed as they were given, while the rows are capped by the tables' limits or by the list's
 * length, so a heading can name more rows than follow. Nothing is kept between calls.
 */
#include "store/PatchDumps.h"

#include <algorithm>

namespace kq5 {

namespace {

constexpr const char* kPatchTableHeader =
    "\n No. Patch# area row col  WF   LF     x       y    #SP #SD Ord.\n---- ------ ---- --- --- ---- ---- ------- ------- --- --- ----\n";

/// One past the last of `count` entries from `first` that a list of `size` has.
std::size_t EndOf(std::size_t first, std::size_t count, std::size_t size)
{
    // With first 5, count 10 and size 8 the result is 8, so a loop from 5 covers three entries.
    // With first 9 it is also 8, and the loop does not run.
    return std::min(first + count, size);
}

void DumpAreas(const tZEZ_PatchPositionData& record, std::FILE* file)
{
    std::fprintf(file, "areaCount: %u", record.areaCount);
    if (record.areaCount > AREA_MAX)
        std::fprintf(file, " (Error: > AREA_MAX(=%u))", AREA_MAX);
    std::fputs(
        "\n\narea #row #col #patch patch sz.  gap sz.  #samples\n---- ---- ---- ------ ----/---- ----/---- --/--/--\n",
        file);
    for (unsigned i = 0; i < std::min(record.areaCount, AREA_MAX); ++i) {
        const auto& area = record.areas[i];
        std::fprintf(file, "%4u %4u %4u %6u %4u %4u %4u %4u %2u %2u %2u\n", i, area.rowCount, area.columnCount,
                     area.patchCount, area.patchWidth, area.patchHeight, area.intervalX, area.intervalY, area.samplesX,
                     area.samplesY, area.samplesPerPatch);
    }
}

/// Ends the line that gives a count, begins the table, and returns the number of its lines.
unsigned BeginPatchTable(unsigned count, std::FILE* file)
{
    if (count > PATCH_MAX)
        std::fprintf(file, " (Error: > PATCH_MAX(=%u)", PATCH_MAX);
    std::fputc('\n', file);
    std::fputs(kPatchTableHeader, file);
    return std::min(count, PATCH_MAX);
}

void DumpListedPatches(std::span<const std::uint16_t> indices, unsigned first, unsigned count,
                       const tZEZ_PatchPositionData& record, std::FILE* file)
{
    for (unsigned i = first; i < EndOf(first, count, indices.size()); ++i) {
        if (indices[i] < PATCH_MAX)
            DumpPatch(record.patches[indices[i]], indices[i], i, file);
    }
    std::fputc('\n', file);
}

} // namespace

void DumpPatchPositionData(const tZEZ_PatchPositionData* record, std::FILE* file)
{
    if (!file || !record)
        return;
    std::fputs("\nZEZ_PatchPositionData\n", file);
    DumpAreas(*record, file);

    std::fprintf(file, "patchCount: %u", record->patchCount);
    const unsigned patches = BeginPatchTable(record->patchCount, file);
    for (unsigned i = 0; i < patches; ++i)
        DumpPatch(record->patches[i], i, i, file);

    std::fprintf(file, "wholeSequenceCount: %u", record->wholeSequenceCount);
    // BeginPatchTable prints the heading and gives the capped count; as an argument it is
    // evaluated before the call begins, so the heading comes ahead of the rows.
    DumpListedPatches(record->sequence, 0, BeginPatchTable(record->wholeSequenceCount, file), *record, file);
}

void DumpPatch(const tZEZ_PatchPositionData::PatchPosition& patch, unsigned patchIndex, unsigned lineNumber,
               std::FILE* file)
{
    if (!file)
        return;
    std::fprintf(file, "%4u %6u %4u %3u %3u %04X %04X %7.2f %7.2f %3u %3u %4u\n", lineNumber, patchIndex,
                 patch.key.area, patch.key.row, patch.key.column, patch.wholeFlags, patch.localFlags, patch.x, patch.y,
                 patch.positionSamples, patch.dataSamples, patch.order);
}

void DumpMeasuredPatches(std::span<const std::uint16_t> indices, unsigned first, unsigned count,
                         const tZEZ_PatchPositionData* record, std::FILE* file)
{
    if (!file || !record)
        return;
    std::fprintf(file, "\nMeasurment-Finished PatchCount: %u\n", count);
    std::fputs(kPatchTableHeader, file);
    DumpListedPatches(indices, first, count, *record, file);
}

void DumpPatchSequence(std::span<const tZEZ_PatchPositionData::PatchPosition> sequence, unsigned first, unsigned count,
                       std::FILE* file)
{
    if (!file)
        return;
    // This is the number asked for; the loop below may print fewer entries.
    std::fprintf(file, "\nMeasurment-Requested Patches: %u\n", count);
    std::fputs("\n No. area row col #SID\n---- ---- --- --- ----\n", file);
    for (unsigned i = first; i < EndOf(first, count, sequence.size()); ++i) {
        const auto& entry = sequence[i];
        std::fprintf(file, "%4u %4u %3u %3u %4u\n", i, entry.key.area, entry.key.row, entry.key.column,
                     entry.positionSamples);
    }
    std::fputc('\n', file);
}

} // namespace kq5
