/*
 * Builds a request, checks the instrument's reply and turns failures into result codes. The
 * constructor fills the request, CreateData copies it out, ParseData keeps a reply that passes the
 * checks, and CheckResult then judges the result word in it. ParseData can therefore succeed for a
 * reply in which the instrument reports a failure.
 */
#include "command/CDeviceCommand.h"

#include <algorithm>

namespace kq5 {

void CDeviceCommand::AppendBytes(const void* bytes, std::size_t size)
{
    const auto* first = static_cast<const unsigned char*>(bytes);
    m_request.insert(m_request.end(), first, first + size);
}

int CDeviceCommand::CreateData(unsigned char* buffer, unsigned* length, unsigned capacity)
{
    if (m_request.empty() || m_request.size() > capacity)
        return Failure(m_rules.numbering.notCreated);
    std::ranges::copy(m_request, buffer);
    *length = static_cast<unsigned>(m_request.size());
    return 0;
}

int CDeviceCommand::ParseData(const unsigned char* reply, unsigned length)
{
    // Dropped first, so that after a refused reply no older one can be read.
    m_reply.clear();
    const std::span bytes(reply, length);
    if (length < m_rules.replySize || (m_rules.exactReply && length > m_rules.replySize))
        return Failure(m_rules.numbering.wrongLength);
    if (ByteReader(bytes).Read<std::uint32_t>() != m_rules.code)
        return Failure(m_rules.numbering.wrongCode);

    std::size_t size = m_rules.replySize;
    // An override may raise the size, say from 8 to 20; a reply of 16 bytes is then refused below.
    if (const int result = MeasureReply(bytes, size))
        return result;
    if (size > length)
        return Failure(m_rules.numbering.wrongLength);
    m_reply.assign(reply, reply + size);
    return 0;
}

int CDeviceCommand::MeasureReply(std::span<const unsigned char>, std::size_t&) const
{
    return 0;
}

std::uint32_t CDeviceCommand::DeviceResultOf(std::span<const unsigned char> reply)
{
    return ByteReader(reply).Skip(kCodeSize).Read<std::uint32_t>();
}

int CDeviceCommand::CheckResult() const
{
    // Without this test a missing reply would read as result 0, which means success.
    if (!IsParsed())
        return Failure(m_rules.numbering.notParsed);
    const std::uint32_t result = DeviceResult();
    if (result == 0)
        return 0;
    // With a run of 3 to 5, result 4 is reported as 4 and result 6 as unknownResult.
    const bool isKnown = std::ranges::any_of(
        m_rules.results, [&](const Results& run) { return run.first <= result && result <= run.last; });
    return Failure(isKnown ? result : m_rules.numbering.unknownResult);
}

} // namespace kq5
