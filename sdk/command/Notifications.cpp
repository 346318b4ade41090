#include "command/Notifications.h"

#include "base/SdkLog.h"
#include "command/MirroredCopy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kq5 {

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

namespace {

constexpr std::size_t kPixelsAt = sizeof(std::uint32_t) + offsetof(CisLine, image);

} // namespace

int CBaseCommand_0x0304::ParsePixels(const unsigned char* message, unsigned length, Pixels& pixels)
{
    if (const int result = Check(message, length))
        return result;
    std::memcpy(&pixels.lineNumber, message + sizeof kCode + offsetof(CisLine, lineNumber), sizeof pixels.lineNumber);
    pixels.message = message;
    pixels.mirrored = m_CISReverse == 1;
    return 0;
}

void CBaseCommand_0x0304::Pixels::CopyTo(tZEZ_ImageData& image) const
{
    const std::span from(message + kPixelsAt, sizeof image.pixels);
    if (mirrored)
        CopyMirrored(from, image.pixels);
    else
        std::memcpy(image.pixels, from.data(), from.size());
}

int CBaseCommand_0x0304::ParseData(const unsigned char* message, unsigned length)
{
    if (m_CISReverse != 1)
        return Take(message, length);
    // As Take() and then a reversal of the pixels, in one pass over them.
    if (const int result = Check(message, length))
        return result;
    constexpr std::size_t kHead = offsetof(CisLine, image);
    static_assert(kHead + sizeof m_record.image.pixels == sizeof(CisLine));
    const std::span payload(message + sizeof kCode, sizeof(CisLine));
    std::memcpy(&m_record, payload.data(), kHead);
    CopyMirrored(payload.subspan(kHead), m_record.image.pixels);
    m_parsed = true;
    return 0;
}

} // namespace kq5
