#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace sim {

/// The bytes of one message, without chunk headers.
using Message = std::vector<std::uint8_t>;

inline void Append(Message& message, const Message& bytes)
{
    message.insert(message.end(), bytes.begin(), bytes.end());
}

template <typename Field>
void Append(Message& message, const Field& field)
{
    const std::size_t offset = message.size();
    message.resize(offset + sizeof field);
    std::memcpy(message.data() + offset, &field, sizeof field);
}

/// Lays numbers, arrays and messages end to end.
template <typename... Fields>
Message Pack(const Fields&... fields)
{
    Message message;
    (Append(message, fields), ...);
    return message;
}

/// The field at a byte offset; 0 when the message ends before it does.
template <typename Field = std::uint32_t>
Field FieldAt(std::span<const std::uint8_t> message, std::size_t offset)
{
    Field field{};
    if (offset + sizeof field <= message.size())
        std::memcpy(&field, message.data() + offset, sizeof field);
    return field;
}

/// `count` bytes from an offset, padded with zeros.
inline Message BytesAt(std::span<const std::uint8_t> message, std::size_t offset, std::size_t count)
{
    const auto rest = message.subspan(std::min(offset, message.size()));
    Message bytes(count);
    std::copy_n(rest.begin(), std::min(count, rest.size()), bytes.begin());
    return bytes;
}

/// Bytes 0, 1, 2 and so on, modulo 251: the content of every block whose meaning only a real instrument knows.
inline Message Filler(std::size_t count)
{
    Message bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

} // namespace sim
