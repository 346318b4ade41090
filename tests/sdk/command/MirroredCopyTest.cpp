#include "command/MirroredCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace kq5 {
namespace {

TEST(MirroredCopy, EveryFormReversesLinesOfAnyLength)
{
    using Form = void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>);
    std::vector<Form> forms{CopyMirrored, mirrored::InWords};
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(mirrored::WithAvx2);

    std::vector<std::size_t> lengths(70);
    std::iota(lengths.begin(), lengths.end(), 0);
    lengths.push_back(3638); // a whole line
    for (const Form form : forms) {
        for (const std::size_t length : lengths) {
            SCOPED_TRACE(length);
            // Off the alignment of a vector, with a guard byte after the copy.
            std::vector<std::uint8_t> line(length + 1);
            std::iota(line.begin(), line.end(), std::uint8_t{1});
            std::vector<std::uint8_t> copy(length + 2, 0xEE);
            form(std::span(line).subspan(1), std::span(copy).subspan(1, length));

            std::vector<std::uint8_t> expected(length + 2, 0xEE);
            std::reverse_copy(line.begin() + 1, line.end(), expected.begin() + 1);
            EXPECT_EQ(copy, expected);
        }
    }
}

} // namespace
} // namespace kq5
