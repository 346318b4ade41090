#include "command/Notifications.h"

#include "base/SdkLog.h"

#include <algorithm>
#include <cstring>

namespace kq5 {

namespace {

/// Reverses a line, eight pixels at a time from both ends.
void Mirror(std::span<std::uint8_t> pixels)
{
    constexpr std::size_t kStep = sizeof(std::uint64_t);
    for (; pixels.size() >= 2 * kStep; pixels = pixels.subspan(kStep, pixels.size() - 2 * kStep)) {
        std::uint64_t left;
        std::uint64_t right;
        std::memcpy(&left, pixels.data(), kStep);
        std::memcpy(&right, pixels.last(kStep).data(), kStep);
        left = __builtin_bswap64(left);
        right = __builtin_bswap64(right);
        std::memcpy(pixels.data(), &right, kStep);
        std::memcpy(pixels.last(kStep).data(), &left, kStep);
    }
    std::ranges::reverse(pixels);
}

} // namespace

int CBaseCommand_0x0300::ParseData(const unsigned char* message, unsigned length)
{
    if (const int result = Take(message, length))
        return result;
    const tZEZ_StatusData& status = m_record;
    SDKLOG_printf("CommandCode = %04X, "
                  "Level = %d, "
                  "jobID = %d, "
                  "connect = %d, "
                  "stop = %d, "
                  "mecha = %d, "
                  "paper = %d, "
                  "fatal = %08X, "
                  "warning = %08X\n",
                  kCode, status.Level, status.jobID, status.connect, status.stop, status.mecha, status.paper,
                  status.fatal, status.warning);
    return 0;
}

int CBaseCommand_0x0301::ParseData(const unsigned char* message, unsigned length)
{
    constexpr std::uint32_t kEntriesMissing = 4;
    if (const int result = Take(message, length, sizeof m_record.count))
        return result;
    // The word after the count is left out of this sum: an instrument may stop one word short of the last entry's end.
    if (length < sizeof kCode + sizeof m_record.count + std::uint64_t{m_record.count} * sizeof(tKQ5_JobEntry)) {
        m_parsed = false;
        return CommandResult(kCode, kEntriesMissing);
    }
    m_record.count = std::min(m_record.count, JOB_MAX);
    return 0;
}

int CBaseCommand_0x0304::ParseData(const unsigned char* message, unsigned length)
{
    if (const int result = Take(message, length))
        return result;
    if (m_CISReverse == 1)
        Mirror(m_record.image.pixels);
    return 0;
}

} // namespace kq5
