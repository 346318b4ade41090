#pragma once

#include <array>
#include <ctime>
#include <string>

namespace ZR {

/// The calendar fields of a time in the local zone. Unlike std::localtime() it is safe on any thread.
inline std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

/// A local time in a format of std::strftime(), of up to 63 characters.
[[gnu::format(strftime, 2, 0)]] inline std::string FormatLocalTime(std::time_t time, const char* format)
{
    const std::tm local = LocalTime(time);
    std::array<char, 64> text{};
    return {text.data(), std::strftime(text.data(), text.size(), format, &local)};
}

} // namespace ZR
