#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace ZR {

/// Bytes that a row of a mostly bare image is passed over at a time: a vector's worth, tested as four words.
inline constexpr int kByteChunk = 32;

/// True when any of the kByteChunk bytes from `bytes` is not 0.
inline bool ChunkHoldsNonZero(const std::uint8_t* bytes)
{
    std::array<std::uint64_t, kByteChunk / sizeof(std::uint64_t)> words;
    std::memcpy(words.data(), bytes, kByteChunk);
    return (words[0] | words[1] | words[2] | words[3]) != 0;
}

} // namespace ZR
