/*
 * Runs the baseline scan, and on a CPU with AVX2 the vector scan as well, over small byte images
 * and compares each result with a box grown pixel by pixel. Both scans share one signature, so a
 * single loop holds them to the same expectation. The images differ in width, row padding and the
 * bytes set in them, and the fixed seed makes a failure repeatable.
 */
#include "NonZeroRows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ZR {
namespace {

TEST(NonZeroRows, EveryFormGivesTheBoxOfTheBytesThatAreNotZero)
{
    using Form = cv::Rect (*)(const cv::Mat&, int, int);
    std::vector<Form> forms{nonzero::RowsBoxWithBaseline};
    // On a CPU without AVX2 the vector form would stop the test with an illegal instruction.
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(nonzero::RowsBoxWithAvx2);

    enum class Set { None, LastByte, Scattered };
    struct Case {
        int cols, rows, padding;
        Set set;
    };
    // Widths just below, at and above 32 and 64 leave a loop over 32 bytes a remainder of 31, 0 or
    // 1.
    const Case cases[] = {
        {1, 1, 0, Set::LastByte},  {31, 2, 0, Set::Scattered}, {32, 3, 0, Set::LastByte},  {33, 2, 5, Set::Scattered},
        {63, 4, 1, Set::LastByte}, {64, 3, 0, Set::Scattered}, {65, 2, 31, Set::LastByte}, {130, 5, 7, Set::Scattered},
        {96, 4, 3, Set::LastByte}, {70, 3, 2, Set::None},      {0, 3, 0, Set::None},       {40, 0, 0, Set::None},
    };
    std::mt19937 random(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows << " + " << c.padding);
        // The padding between rows is not 0 and is no part of the box; the last row ends the buffer.
        const std::size_t step = static_cast<std::size_t>(c.cols + c.padding);
        // 33 x 2 with 5 bytes of padding gives a step of 38 and a buffer of 38 + 33 = 71 bytes.
        const std::size_t size = c.rows == 0 || c.cols == 0 ? 0 : (c.rows - 1) * step + c.cols;
        std::vector<unsigned char> buffer(size, 0x5A);
        cv::Mat bytes =
            size == 0 ? cv::Mat(c.rows, c.cols, CV_8UC1) : cv::Mat(c.rows, c.cols, CV_8UC1, buffer.data(), step);
        bytes.setTo(0);
        if (c.set == Set::LastByte)
            bytes.at<unsigned char>(c.rows - 1, c.cols - 1) = 1;
        if (c.set == Set::Scattered)
            for (int i = 0; i < 3; ++i)
                bytes.at<unsigned char>(static_cast<int>(random() % c.rows), static_cast<int>(random() % c.cols)) =
                    static_cast<unsigned char>(1 + random() % 255);
        cv::Rect expected;
        for (int y = 0; y < bytes.rows; ++y)
            for (int x = 0; x < bytes.cols; ++x)
                if (bytes.at<unsigned char>(y, x) != 0)
                    expected = expected.empty() ? cv::Rect(x, y, 1, 1) : (expected | cv::Rect(x, y, 1, 1));
        for (const Form form : forms)
            EXPECT_EQ(form(bytes, 0, bytes.rows), expected);
    }
}

} // namespace
} // namespace ZR
