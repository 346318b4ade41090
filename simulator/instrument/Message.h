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

void Append(Message& message, const Message& bytes);

template <typename Field>
void Append(Message& message, const Field& field)
{
    Message bytes(sizeof field);
    std::memcpy(bytes.data(), &field, sizeof field);
    Append(message, bytes);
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
Message BytesAt(std::span<const std::uint8_t> message, std::size_t offset, std::size_t count);

/// Bytes 0, 1, 2 and so on, modulo 251: the content of every block whose meaning only a real instrument knows.
Message Filler(std::size_t count);

} // namespace sim
