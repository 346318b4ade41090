#pragma once

#include <cstdint>

namespace kq5 {

/// The eight-digit result F CCCC NNN: the command's group, its code's hexadecimal digits read as decimal, and `number`.
/// Device result 301 of command 0x0104 is 20104301.
constexpr int CommandResult(std::uint32_t code, std::uint32_t number)
{
    constexpr std::uint32_t kLastGroup = 5;
    const std::uint32_t high = code >> 8;
    const std::uint32_t group = high + 1 < kLastGroup ? high + 1 : kLastGroup;
    const std::uint32_t digits = high * 100 + (code >> 4 & 0xF) * 10 + (code & 0xF);
    return static_cast<int>(group * 10'000'000 + digits * 1000 + number);
}

/// The NNN of each failure that the SDK finds by itself. Most commands use these defaults.
struct Numbering {
    std::uint32_t notCreated = 1;    ///< the request does not fit
    std::uint32_t wrongLength = 2;   ///< the reply is too short, or not of the exact length
    std::uint32_t wrongCode = 3;     ///< the reply belongs to another command
    std::uint32_t notParsed = 4;     ///< no reply has been accepted
    std::uint32_t unknownResult = 5; ///< the device result is not one that the command knows
};

} // namespace kq5
