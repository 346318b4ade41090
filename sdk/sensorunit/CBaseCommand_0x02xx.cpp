#include "sensorunit/CBaseCommand_0x02xx.h"

#include "base/Bytes.h"

namespace kq5 {

namespace {

constexpr std::uint32_t kFamilyMask = 0xFF00;
constexpr std::uint32_t kDeviceFailure = 301;
constexpr Numbering kNumbering;

/// All sensor-unit commands share the results of the first.
constexpr int Failure(std::uint32_t number)
{
    return CommandResult(CBaseCommand_0x02xx::kCode, number);
}

} // namespace

int CBaseCommand_0x02xx::CreateData(unsigned char* buffer, unsigned* length, unsigned capacity)
{
    ByteWriter writer({buffer, capacity});
    writer.Write(kCode + m_request.GetCode()).WriteBytes(std::as_bytes(m_request.GetBytes()));
    if (writer.Overrun())
        return Failure(kNumbering.notCreated);
    *length = static_cast<unsigned>(writer.Size());
    return 0;
}

int CBaseCommand_0x02xx::ParseData(const unsigned char* reply, unsigned length)
{
    m_reply.Flash();
    ByteReader reader({reply, length});
    const auto code = reader.Read<std::uint32_t>();
    m_deviceResult = reader.Read<std::uint32_t>();
    if (reader.Overrun())
        return kReplyCutShort;
    if ((code & kFamilyMask) != kCode)
        return Failure(kNumbering.wrongCode);

    const auto payload = reader.Take(reader.Remaining());
    if (!payload.empty()) {
        m_reply.SetCode(payload.front());
        m_reply.SetData(payload.data(), static_cast<unsigned>(payload.size()));
    }
    return 0;
}

int CBaseCommand_0x02xx::GetResult(CTransferData* reply) const
{
    if (m_reply.GetDataSize() == 0)
        return Failure(kNumbering.notParsed);
    if (m_deviceResult != 0)
        return Failure(m_deviceResult == kDeviceFailure ? kDeviceFailure : kNumbering.unknownResult);
    *reply = m_reply;
    return 0;
}

} // namespace kq5
