#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace kq5 {

/// The text in a field of fixed width, which has no terminator when it is full.
inline std::string_view FieldText(std::span<const char> field)
{
    return {field.data(), strnlen(field.data(), field.size())};
}

/// Fills a field of fixed width with as much of `text` as fits, and the rest with zeros.
inline void SetFieldText(std::span<char> field, std::string_view text)
{
    const auto end = std::ranges::copy(text.substr(0, field.size()), field.begin()).out;
    std::fill(end, field.end(), '\0');
}

} // namespace kq5
