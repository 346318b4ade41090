// The patch position record and the corrected measuring sequence.

#include "store/CBuffer.h"

#include "base/SdkLog.h"
#include "store/PatchDumps.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace kq5 {

namespace {

constexpr const char* kFindPatch = "FindPatch";

/// An area of the record, and the index of its first entry.
struct AreaPlace {
    unsigned number;
    unsigned firstPatch;
};

bool IsPatchIndex(std::uint64_t index)
{
    if (index < PATCH_MAX)
        return true;
    SDKLOG_here();
    SDKLOG_printf("%s: Error: patchIndex(=%u) >= PATCH_MAX(=%u)\n", kFindPatch, static_cast<unsigned>(index),
                  PATCH_MAX);
    return false;
}

/// Areas are known by the number in their entries, which need not be their place in the record.
std::optional<AreaPlace> FindArea(const tZEZ_PatchPositionData& record, unsigned area)
{
    if (record.areaCount > AREA_MAX) {
        SDKLOG_here();
        SDKLOG_printf("%s: Error: areaCount(=%u) > AREA_MAX(=%u)\n", kFindPatch, record.areaCount, AREA_MAX);
    }
    std::uint64_t first = 0;
    for (unsigned number = 0; number < std::min(record.areaCount, AREA_MAX) && IsPatchIndex(first); ++number) {
        const unsigned patchCount = record.areas[number].patchCount;
        if (patchCount > 0 && record.patches[first].key.area == area)
            return AreaPlace{number, static_cast<unsigned>(first)};
        first += patchCount;
    }
    return std::nullopt;
}

std::optional<unsigned> FindInArea(const tZEZ_PatchPositionData& record, const AreaPlace& place,
                                   const CBuffer::PatchKey& key)
{
    const auto& area = record.areas[place.number];
    if (key.row >= area.rowCount) {
        SDKLOG_printf("%s Error: key.row(%u) >= area[%u].rowCount(%u)\n", kFindPatch, key.row, place.number,
                      area.rowCount);
        return std::nullopt;
    }
    if (key.column >= area.columnCount) {
        SDKLOG_printf("%s Error: key.column(%u) >= area[%u].columnCount(%u)\n", kFindPatch, key.column, place.number,
                      area.columnCount);
        return std::nullopt;
    }
    const std::uint64_t gridIndex = place.firstPatch + key.column + std::uint64_t{area.columnCount} * key.row;
    if (!IsPatchIndex(gridIndex))
        return std::nullopt;

    const auto& there = record.patches[gridIndex].key;
    if (there == key && gridIndex - place.firstPatch < area.patchCount)
        return gridIndex;

    // A grid with holes has its entries earlier than the formula says.
    SDKLOG_printf("%s: Assertion failed: pPatch[area:%u row:%u col%u] != key[area:%u row:%u col:%u]\n", kFindPatch,
                  there.area, there.row, there.column, key.area, key.row, key.column);
    SDKLOG_WithFile([&](std::FILE* file) { DumpPatchPositionData(&record, file); });
    const auto entries =
        std::span(record.patches).subspan(place.firstPatch, std::min(area.patchCount, PATCH_MAX - place.firstPatch));
    const auto entry = std::ranges::find(entries, key, &CBuffer::PatchPosition::key);
    if (entry == entries.end())
        return std::nullopt;
    return place.firstPatch + (entry - entries.begin());
}

} // namespace

CBuffer::PatchPosition* CBuffer::FindPatch(const PatchKey& key, unsigned short* index, const AreaData** area) const
{
    const auto place = FindArea(*m_positions, key.area);
    const auto found = place ? FindInArea(*m_positions, *place, key) : std::nullopt;
    if (!found) {
        SDKLOG_printf("Error: %s(area:%u row:%u col:%u) -> NULL\n", kFindPatch, key.area, key.row, key.column);
        return nullptr;
    }
    if (index)
        *index = static_cast<unsigned short>(*found);
    if (area)
        *area = &m_positions->areas[place->number];
    return &m_positions->patches[*found];
}

int CBuffer::WritePatchPositionData(const tZEZ_PatchPositionData* record)
{
    const std::lock_guard lock(m_dataMutex);
    *m_positions = *record;
    return 0;
}

int CBuffer::ReadPatchPositionData(tZEZ_PatchPositionData* record) const
{
    const std::lock_guard lock(m_dataMutex);
    *record = *m_positions;
    return 0;
}

void CBuffer::ClearPatchPositionData()
{
    const std::lock_guard lock(m_dataMutex);
    std::memset(&*m_positions, 0, sizeof(tZEZ_PatchPositionData));
    m_patchSequence.clear();
    m_MeasuredPatchIndices.clear();
}

void CBuffer::ClearPatchSequence()
{
    const std::lock_guard lock(m_dataMutex);
    m_patchSequence.clear();
}

bool CBuffer::AppendPatchSequence(const PatchPosition& sample)
{
    const std::lock_guard lock(m_dataMutex);
    const AreaData* area = nullptr;
    PatchPosition* patch = FindPatch(sample.key, nullptr, &area);
    // Only their order ties data to entries, so an entry that is never sent would shift all later data by one patch.
    if (!patch)
        return false;
    // For the same reason, spectra that came late from an abandoned sheet must not count against a new sequence.
    if (m_patchSequence.empty())
        m_ReceivedDataCount = 0;
    m_patchSequence.push_back(sample);

    const bool isFirst = patch->positionSamples == 0;
    patch->x = isFirst ? sample.x : patch->x + sample.x;
    patch->y = isFirst ? sample.y : patch->y + sample.y;
    patch->localFlags = sample.localFlags;
    const int samples = patch->positionSamples + 1;
    patch->positionSamples = static_cast<std::uint8_t>(samples);
    if (samples == area->samplesPerPatch) {
        patch->x /= static_cast<float>(samples);
        patch->y /= static_cast<float>(samples);
        patch->localFlags |= PatchPosition::kCorrected;
        patch->order = static_cast<std::uint16_t>(m_positions->correctedCount++);
    }
    return true;
}

std::vector<CBuffer::PatchPosition> CBuffer::ReadPatchSequence(std::size_t first) const
{
    const std::lock_guard lock(m_dataMutex);
    const auto entries = std::span(m_patchSequence).subspan(std::min(first, m_patchSequence.size()));
    return {entries.begin(), entries.end()};
}

} // namespace kq5
