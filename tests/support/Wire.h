#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace test {

using Bytes = std::vector<std::uint8_t>;

template <class Field>
std::span<const std::byte> BytesOf(const Field& field)
{
    if constexpr (std::is_same_v<Field, Bytes>)
        return std::as_bytes(std::span(field));
    else
        return std::as_bytes(std::span(&field, 1));
}

/// The fields one after another, as they lie in memory: an int makes a 32-bit word, and Bytes are taken whole.
template <class... Fields>
Bytes Wire(const Fields&... fields)
{
    Bytes bytes((BytesOf(fields).size() + ...));
    auto next = std::as_writable_bytes(std::span(bytes)).begin();
    for (const auto field : {BytesOf(fields)...})
        next = std::copy(field.begin(), field.end(), next);
    return bytes;
}

/// Bytes that take every value, and in which a shifted or repeated stretch shows.
inline Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(1 + i + i / 256);
    return bytes;
}

/// A record filled with Pattern.
template <class Record>
Record Patterned()
{
    Record record;
    std::memcpy(&record, Pattern(sizeof record).data(), sizeof record);
    return record;
}

/// The bytes cut, or filled up with zeros, to `size`; in a block of just that size, so that a read beyond it is caught.
inline Bytes Sized(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return {bytes.begin(), bytes.end()};
}

} // namespace test
