#include "sensorunit/CSensorCommand.h"

#include <algorithm>
#include <utility>

namespace kq5 {

CSensorCommand::CSensorCommand(std::uint8_t number, std::optional<Bytes> request, std::size_t replySize)
    : m_number(number), m_request(std::move(request)), m_replySize(replySize)
{
}

bool CSensorCommand::CreateData(CTransferData& transfer)
{
    if (!m_request)
        return false;
    transfer.SetCode(m_number);
    return transfer.SetData(m_request->data(), static_cast<unsigned>(m_request->size()));
}

bool CSensorCommand::ParseData(CTransferData& transfer)
{
    const auto kept = ByteReader(transfer.GetBytes()).Take(m_replySize);
    m_reply.assign(kept.begin(), kept.end());
    return !m_reply.empty();
}

std::span<const std::uint8_t> CSensorCommand::ReplyFrom(std::size_t offset) const
{
    return ByteReader(m_reply).Skip(offset).Take(m_reply.size());
}

bool CSensorCommand::Copy(void* destination, std::size_t offset, std::size_t size) const
{
    std::ranges::copy(ByteReader(m_reply).Skip(offset).Take(size), static_cast<std::uint8_t*>(destination));
    return !m_reply.empty();
}

void CSensorCommand::CopyPadded(void* destination, std::size_t offset, std::size_t size) const
{
    std::fill_n(static_cast<std::uint8_t*>(destination), size, 0);
    Copy(destination, offset, size);
}

bool CSensorCommand::RefuseReply()
{
    m_reply.clear();
    return false;
}

} // namespace kq5
