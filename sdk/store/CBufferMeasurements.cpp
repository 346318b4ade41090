// The measurement records.

#include "store/CBuffer.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kq5 {

namespace {

CBuffer::PatchKey KeyOf(unsigned area, unsigned row, unsigned column)
{
    return {static_cast<std::uint16_t>(area), static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column)};
}

template <class List>
unsigned Count(const List& list)
{
    return static_cast<unsigned>(list.size());
}

void Divide(tZEZ_MeasureData::Data& sums, unsigned samples)
{
    for (float& factor : sums.factors)
        factor /= static_cast<float>(samples);
}

} // namespace

void CBuffer::ClearDataBuffer()
{
    const std::lock_guard lock(m_dataMutex);
    std::memset(&m_records[0], 0, PATCH_MAX * sizeof(tZEZ_MeasureData));
    m_MeasuredPatchIndices.clear();
    m_ReceivedDataCount = 0;
    m_measuringPatchCount = 0;
}

int CBuffer::AddDataBuffer(const tZEZ_MeasureData::Data* data)
{
    const std::lock_guard lock(m_dataMutex);
    SDKLOG_printf("%s start [m_patchSequence.size:%u m_MeasuredPatchIndices.size:%u m_ReceivedDataCount:%u]\n",
                  __func__, Count(m_patchSequence), Count(m_MeasuredPatchIndices), m_ReceivedDataCount);
    const int result = m_patchSequence.empty() ? AddUnsequencedData(*data) : AddSequencedData(*data);
    SDKLOG_printf("%s -> %d [m_patchSequence.size:%u m_MeasuredPatchIndices.size:%u m_ReceivedDataCount:%u]\n",
                  __func__, result, Count(m_patchSequence), Count(m_MeasuredPatchIndices), m_ReceivedDataCount);
    return result;
}

int CBuffer::AddUnsequencedData(const tZEZ_MeasureData::Data& data)
{
    if (m_ReceivedDataCount >= PATCH_MAX)
        return err::kTooManyRecords;
    m_records[m_ReceivedDataCount++].data = data;
    return 0;
}

int CBuffer::AddSequencedData(const tZEZ_MeasureData::Data& data)
{
    if (m_ReceivedDataCount >= m_patchSequence.size())
        return err::kDataBeyondSequence;
    const PatchKey key = m_patchSequence[m_ReceivedDataCount++].key;

    unsigned short index = 0;
    const AreaData* area = nullptr;
    PatchPosition* patch = FindPatch(key, &index, &area);
    SDKLOG_printf("Patch[area:%u row:%u col:%u] -> DataBufIndex:%u pPatch:%p pArea:%p\n", key.area, key.row, key.column,
                  index, static_cast<void*>(patch), static_cast<const void*>(area));
    if (!patch)
        return 0;

    SDKLOG_printf("patchSampleCount:%u sampleDataCount:%u\n", area->samplesPerPatch, patch->dataSamples);
    if (patch->dataSamples < area->samplesPerPatch)
        AddSample(*patch, index, area->samplesPerPatch, data);
    SDKLOG_printf("-> patchSampleCount:%u sampleDataCount:%u\n", area->samplesPerPatch, patch->dataSamples);
    return 0;
}

void CBuffer::AddSample(PatchPosition& patch, std::uint16_t index, unsigned samplesPerPatch,
                        const tZEZ_MeasureData::Data& data)
{
    tZEZ_MeasureData& record = m_records[index];
    if (++patch.dataSamples == 1) {
        record.key = patch.key;
        record.data = data;
        ++m_measuringPatchCount;
    } else {
        std::ranges::transform(record.data.factors, data.factors, record.data.factors, std::plus());
    }
    if (patch.dataSamples < samplesPerPatch)
        return;

    --m_measuringPatchCount;
    m_MeasuredPatchIndices.push_back(index);
    if (samplesPerPatch > 1) {
        Divide(record.data, samplesPerPatch);
        SDKLOG_printf("Patch[%u] done. (#MeasuredPatches:%u #MeasuringPatches:%u)\n", index,
                      Count(m_MeasuredPatchIndices), m_measuringPatchCount);
    }
}

int CBuffer::ReadDataBufferIndex(tZEZ_MeasureData* record, unsigned index) const
{
    const std::lock_guard lock(m_dataMutex);
    const int result = ReadRecord(*record, index);
    if (result != 0) {
        SDKLOG_here();
        SDKLOG_printf("Error: %s -> %d\n", __func__, result);
    }
    return result;
}

int CBuffer::ReadRecord(tZEZ_MeasureData& record, unsigned index) const
{
    if (m_patchSequence.empty()) {
        if (index >= std::min(m_ReceivedDataCount, PATCH_MAX))
            return err::kRecordNotReceived;
        record = m_records[index];
        return 0;
    }

    if (index >= m_MeasuredPatchIndices.size())
        return err::kRecordIndexMismatch;
    const std::uint16_t recordIndex = m_MeasuredPatchIndices[index];
    const PatchPosition& patch = m_positions->patches[recordIndex];
    const AreaData* area = nullptr;
    if (FindPatch(patch.key, nullptr, &area) != &patch)
        return err::kRecordIndexMismatch;
    if (patch.dataSamples == 0)
        return err::kRecordWithoutSample;

    record = m_records[recordIndex];
    if (patch.dataSamples < area->samplesPerPatch)
        Divide(record.data, patch.dataSamples);
    return 0;
}

int CBuffer::GetMeasureIndexByPosition(unsigned* index, unsigned area, unsigned row, unsigned column) const
{
    const std::lock_guard lock(m_dataMutex);
    const PatchPosition* patch = FindPatch(KeyOf(area, row, column), nullptr, nullptr);
    if (!patch || patch->dataSamples == 0)
        return err::kPatchNotMeasured;
    *index = patch->order;
    return 0;
}

int CBuffer::ReadDataBufferPosition(tZEZ_MeasureData* record, unsigned area, unsigned row, unsigned column) const
{
    unsigned index = 0;
    if (const int result = GetMeasureIndexByPosition(&index, area, row, column))
        return result;
    tZEZ_MeasureData found;
    if (const int result = ReadDataBufferIndex(&found, index))
        return result;
    // Until its last sample is corrected a patch has the order number 0, which is another patch's.
    if (found.key != KeyOf(area, row, column))
        return err::kPatchNotMeasured;
    *record = found;
    return 0;
}

int CBuffer::WriteDataPosition(unsigned index, unsigned area, unsigned row, unsigned column)
{
    const std::lock_guard lock(m_dataMutex);
    if (index < PATCH_MAX)
        m_records[index].key = KeyOf(area, row, column);
    return 0;
}

unsigned CBuffer::GetMeasuredCount() const
{
    const std::lock_guard lock(m_dataMutex);
    return Count(m_MeasuredPatchIndices);
}

CBuffer::DataMark CBuffer::MarkData() const
{
    const std::lock_guard lock(m_dataMutex);
    return {m_ReceivedDataCount, Count(m_MeasuredPatchIndices)};
}

void CBuffer::WithdrawDataSince(const DataMark& mark)
{
    const std::lock_guard lock(m_dataMutex);
    SDKLOG_printf("%s(received:%u measured:%u) [m_ReceivedDataCount:%u m_MeasuredPatchIndices.size:%u]\n", __func__,
                  mark.received, mark.measured, m_ReceivedDataCount, Count(m_MeasuredPatchIndices));
    const unsigned received = std::min(m_ReceivedDataCount, PATCH_MAX);
    if (m_patchSequence.empty()) {
        for (unsigned i = mark.received; i < received; ++i)
            m_records[i] = {};
        m_ReceivedDataCount = std::min(mark.received, m_ReceivedDataCount);
        return;
    }

    m_MeasuredPatchIndices.resize(std::min(mark.measured, Count(m_MeasuredPatchIndices)));
    const auto isKept = [this](std::uint16_t index) { return std::ranges::count(m_MeasuredPatchIndices, index) != 0; };
    for (unsigned entry = mark.received; entry < std::min(received, Count(m_patchSequence)); ++entry) {
        unsigned short index = 0;
        const AreaData* area = nullptr;
        PatchPosition* patch = FindPatch(m_patchSequence[entry].key, &index, &area);
        if (!patch || patch->dataSamples == 0 || isKept(index))
            continue;
        if (patch->dataSamples < area->samplesPerPatch)
            --m_measuringPatchCount;
        patch->dataSamples = 0;
        m_records[index] = {};
    }
    // Data still on their way would be taken for the patches after these.
    m_ReceivedDataCount = Count(m_patchSequence);
}

std::vector<std::uint16_t> CBuffer::ReadMeasuredPatchIndices() const
{
    const std::lock_guard lock(m_dataMutex);
    return m_MeasuredPatchIndices;
}

} // namespace kq5
