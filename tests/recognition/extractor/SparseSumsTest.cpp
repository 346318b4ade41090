/*
 * Holds each available form of the squared-difference sum against a plain loop that takes one
 * pixel at a time. MakePart fills two pixel buffers and a mask for one case, and the test runs the
 * forms over them with and without the mask. Both the sum of squares and the number of compared
 * pixels have to match exactly. One seeded generator is handed from case to case, so the data of a
 * case depends on the cases before it.
 */
#include "SparseSums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace ZR {
namespace {

using Form = sparse::Sums (*)(const sparse::Rows&);

std::vector<Form> EveryForm()
{
    std::vector<Form> forms{sparse::SquaredDifferencesBaseline};
    // Running the AVX2 form on a processor without these instructions would end the whole test
    // program.
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(sparse::SquaredDifferencesAvx2);
    return forms;
}

/// Rows of `count` pixels with `padding` bytes between them; the last row ends its buffer, so that a read past it is
/// seen by a sanitizer.
struct Part {
    std::vector<unsigned char> a, b, mask;
    std::size_t step;
};

Part MakePart(int count, int rows, int padding, unsigned char maskValue, std::mt19937& random)
{
    const std::size_t step = static_cast<std::size_t>(count + padding);
    // The last row has no padding: 7 pixels, 3 rows and a padding of 5 give a step of 12 and 2 *
    // 12 + 7 = 31 bytes. For 0 rows the formula would give minus the padding, which wraps round to
    // a huge size.
    const std::size_t size = rows == 0 ? 0 : (rows - 1) * step + count;
    Part part{std::vector<unsigned char>(size), std::vector<unsigned char>(size), std::vector<unsigned char>(size),
              step};
    for (std::size_t i = 0; i < size; ++i) {
        part.a[i] = static_cast<unsigned char>(random());
        part.b[i] = static_cast<unsigned char>(random());
        part.mask[i] = random() % 3 == 0 ? 0 : maskValue;
    }
    if (size > 0) {
        // The greatest square, 255 * 255 = 65025, sits at the very end, so a form that drops the
        // tail of a row comes out too small. With a count of 0 this byte is padding and must stay
        // out of the sum.
        part.a[size - 1] = 255; // the last pixel of the buffer counts
        part.b[size - 1] = 0;
        part.mask[size - 1] = maskValue;
    }
    return part;
}

TEST(SparseSums, EveryFormGivesTheSameSums)
{
    struct Case {
        int count, rows, padding;
        unsigned char maskValue;
    };
    const Case cases[] = {
        {1, 1, 0, 255},   {7, 3, 5, 255},  {31, 2, 0, 255}, {32, 1, 0, 255},
        {33, 4, 3, 255},  {63, 2, 1, 255}, {64, 3, 0, 255}, {65, 5, 39, 255},
        {130, 6, 7, 255}, {64, 2, 0, 1},   {33, 3, 2, 7},   {5, 2, 0, 1}, // any mask value other than 0 is taken
        {0, 3, 4, 255},   {40, 0, 0, 255},                                // empty
    };
    std::mt19937 random(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.rows << " + " << c.padding << ", mask "
                                        << int{c.maskValue});
        const Part part = MakePart(c.count, c.rows, c.padding, c.maskValue, random);
        for (const bool masked : {false, true}) {
            const sparse::Rows rows{
                part.a.data(),          part.step, part.b.data(), part.step, masked ? part.mask.data() : nullptr,
                masked ? part.step : 0, c.count,   c.rows};
            // The plain loop, a pixel at a time.
            sparse::Sums expected;
            for (int y = 0; y < c.rows; ++y) {
                for (int x = 0; x < c.count; ++x) {
                    const std::size_t i = y * part.step + x;
                    if (masked && part.mask[i] == 0)
                        continue;
                    // Both bytes are promoted to int, so the difference can be negative until it
                    // is squared.
                    const int difference = part.a[i] - part.b[i];
                    expected.squares += static_cast<std::uint64_t>(difference * difference);
                    ++expected.compared;
                }
            }
            for (const Form form : EveryForm()) {
                const sparse::Sums sums = form(rows);
                EXPECT_EQ(sums.squares, expected.squares) << masked;
                EXPECT_EQ(sums.compared, expected.compared) << masked;
            }
        }
    }
}

} // namespace
} // namespace ZR
