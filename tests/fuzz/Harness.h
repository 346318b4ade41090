#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;
using Input = std::span<const std::uint8_t>;

/// Each harness defines these two. Exercise returns for every input, unless the library is at fault.
void Exercise(Input input);
/// Sound inputs, from which the fuzzer sets out.
std::vector<Bytes> Seeds();

/// Ends the process, which is how a fuzzer learns of a broken promise.
inline void Require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

/// Appends the values as they lie in memory.
template <class... Values>
void Append(Bytes& bytes, const Values&... values)
{
    const auto append = [&](std::span<const std::byte> field) {
        for (const std::byte byte : field)
            bytes.push_back(static_cast<std::uint8_t>(byte));
    };
    (append(std::as_bytes(std::span(&values, 1))), ...);
}

} // namespace fuzz
