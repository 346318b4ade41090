#pragma once

/// Copies of scan lines mirrored left to right.

#include <cstdint>
#include <span>

namespace kq5 {

/// Copies `from` into `to`, which is as long, mirrored left to right, in the fastest form that this machine has.
void CopyMirrored(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

namespace mirrored {

/// Eight bytes at a time, reversed in a register: the form of every machine.
void InWords(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

/// Thirty-two bytes at a time, reversed by a shuffle; for machines with AVX2 only. Each step only moves bytes, so the
/// copy is that of InWords().
void WithAvx2(std::span<const std::uint8_t> from, std::span<std::uint8_t> to);

} // namespace mirrored
} // namespace kq5
