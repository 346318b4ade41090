/*
 * Joins, cuts and generates the byte blocks that messages are built from.
 */
#include "instrument/Message.h"

namespace sim {

void Append(Message& message, const Message& bytes)
{
    message.insert(message.end(), bytes.begin(), bytes.end());
}

Message BytesAt(std::span<const std::uint8_t> message, std::size_t offset, std::size_t count)
{
    // The offset is held to the message's size because subspan past the end is undefined; such an
    // offset yields only zeros.
    const auto rest = message.subspan(std::min(offset, message.size()));
    Message bytes(count);
    std::copy_n(rest.begin(), std::min(count, rest.size()), bytes.begin());
    return bytes;
}

Message Filler(std::size_t count)
{
    Message bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

} // namespace sim
