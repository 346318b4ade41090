// The small regions: reply slot, status, job list, layout and key table.

#include "store/CBuffer.h"

#include <algorithm>

namespace kq5 {

namespace {

/// Copies the part of a chart that defines its areas.
void CopyDefinition(const tKQ5_ChartCoordinate& from, tKQ5_ChartCoordinate& to)
{
    to.sheetWidth = from.sheetWidth;
    to.sheetHeight = from.sheetHeight;
    to.allAreaCount = from.allAreaCount;
    to.allPatchCount = from.allPatchCount;
    std::ranges::copy(from.layouts, to.layouts);
    std::ranges::copy(from.positions, to.positions);
}

template <class Record>
int CopyLocked(std::mutex& mutex, const Record* from, Record* to)
{
    const std::lock_guard lock(mutex);
    if (from && to)
        *to = *from;
    return 0;
}

using KeyPair = PatchPosConvert::value_type;
using KeySide = CBuffer::PatchKey KeyPair::*;

int MapKey(const PatchPosConvert& table, KeySide from, KeySide to, const CBuffer::PatchKey& key,
           CBuffer::PatchKey& mapped)
{
    const auto pair = std::ranges::find(table, key, from);
    if (pair == table.end())
        return 0;
    mapped = (*pair).*to;
    return 1;
}

} // namespace

int CBuffer::WriteSyncReceiveBuffer(const unsigned char* message, unsigned length)
{
    const std::lock_guard lock(m_replyMutex);
    m_reply.assign(message, message + std::min(length, kMaxMessageSize));
    return 0;
}

int CBuffer::ReadSyncReceiveBuffer(unsigned char* message, unsigned* length)
{
    const std::lock_guard lock(m_replyMutex);
    *length = static_cast<unsigned>(m_reply.size());
    std::ranges::copy(m_reply, message);
    m_reply.clear();
    return 0;
}

void CBuffer::ClearSyncReceiveBuffer()
{
    const std::lock_guard lock(m_replyMutex);
    m_reply.clear();
}

int CBuffer::WriteStatusBuffer(const tZEZ_StatusData* status)
{
    return CopyLocked(m_statusMutex, status, &m_status);
}

int CBuffer::ReadStatusBuffer(tZEZ_StatusData* status) const
{
    return CopyLocked(m_statusMutex, &m_status, status);
}

int CBuffer::WriteJobListBuffer(const tZEZ_JobListData* jobs)
{
    return CopyLocked(m_jobListMutex, jobs, &m_jobList);
}

int CBuffer::ReadJobListBuffer(tZEZ_JobListData* jobs) const
{
    return CopyLocked(m_jobListMutex, &m_jobList, jobs);
}

int CBuffer::WriteLayoutCoordinate(const tKQ5_ChartLayout* layout, const tKQ5_ChartCoordinate* coordinate)
{
    const std::lock_guard lock(m_layoutMutex);
    if (layout)
        m_layout = *layout;
    if (coordinate)
        CopyDefinition(*coordinate, m_coordinate);
    return 0;
}

int CBuffer::ReadLayoutCoordinate(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate) const
{
    const std::lock_guard lock(m_layoutMutex);
    if (layout)
        *layout = m_layout;
    if (coordinate)
        CopyDefinition(m_coordinate, *coordinate);
    return 0;
}

int CBuffer::WritePatchPosConvert(const PatchPosConvert* table)
{
    return CopyLocked(m_keyTableMutex, table, &m_keyTable);
}

int CBuffer::ReadPatchPosConvert(PatchPosConvert* table) const
{
    return CopyLocked(m_keyTableMutex, &m_keyTable, table);
}

int CBuffer::GetChartDefPosition(PatchKey* defined, const PatchKey& recognised) const
{
    const std::lock_guard lock(m_keyTableMutex);
    return MapKey(m_keyTable, &KeyPair::first, &KeyPair::second, recognised, *defined);
}

int CBuffer::GetDezozEdadePosition(PatchKey* recognised, const PatchKey& defined) const
{
    const std::lock_guard lock(m_keyTableMutex);
    return MapKey(m_keyTable, &KeyPair::second, &KeyPair::first, defined, *recognised);
}

} // namespace kq5
