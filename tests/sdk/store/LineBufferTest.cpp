#include "store/CBuffer.h"

#include "support/Wire.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace kq5 {
namespace {

using test::Bytes;

constexpr unsigned kWidth = 3638;

class LineBuffer : public testing::Test {
protected:
    /// Fills each line with the low byte of its number.
    int Write(int number)
    {
        tZEZ_ImageData line;
        std::ranges::fill(line.pixels, static_cast<std::uint8_t>(number));
        return store.WriteImageBuffer(&line, number);
    }
    int ReadAll(unsigned lines)
    {
        pixels = Bytes(lines * kWidth);
        return store.ReadImageBuffer(pixels.data(), &start, &width, &height, &size, pixels.size());
    }
    int ReadSection(unsigned first, unsigned last, unsigned lines = 20)
    {
        pixels = Bytes(lines * kWidth);
        return store.ReadImageBufferSection(pixels.data(), &width, &size, first, last, pixels.size());
    }
    static Bytes Lines(const Bytes& values)
    {
        Bytes lines;
        for (const std::uint8_t value : values)
            lines.insert(lines.end(), kWidth, value);
        return lines;
    }

    CBuffer store;
    Bytes pixels;
    unsigned start = 0, width = 0, height = 0, size = 0;
};

TEST_F(LineBuffer, AssemblesLinesThatArriveOutOfOrder)
{
    for (const int number : {5, 3, 9})
        ASSERT_EQ(Write(number), 0);
    EXPECT_EQ(ReadAll(6), 6001);
    EXPECT_EQ(size, 25466U);
    ASSERT_EQ(ReadAll(7), 0);
    EXPECT_EQ(std::tuple(start, width, height), std::tuple(3U, kWidth, 7U));
    EXPECT_EQ(pixels, Lines({3, 0, 5, 0, 0, 0, 9}));
    ASSERT_EQ(ReadSection(4, 5, 2), 0);
    EXPECT_EQ(pixels, Lines({0, 5}));
}

TEST_F(LineBuffer, RefusesSectionsInOrderOfCause)
{
    EXPECT_EQ(ReadSection(0, 19000), 6008);
    Write(3);
    Write(9);
    EXPECT_EQ(ReadSection(0, 19000), 6017);
    EXPECT_EQ(ReadSection(-1, 5), 6017);
    EXPECT_EQ(ReadSection(2, 12, 10), 6009);
    EXPECT_EQ(ReadSection(5, 4), 6009);
    EXPECT_EQ(ReadSection(2, 12), 6010);
    EXPECT_EQ(ReadSection(8, 10), 6011);
}

TEST_F(LineBuffer, FailsAfterAnOverflowUntilCleared)
{
    EXPECT_EQ(Write(-1), 6003);
    EXPECT_EQ(Write(18999), 0);
    EXPECT_EQ(Write(18998), 0);
    EXPECT_EQ(Write(19000), 6004);
    EXPECT_EQ(ReadAll(2), 6018);
    EXPECT_EQ(ReadSection(18999, 18999), 6007);

    store.SetCisImage(cv::Mat(1, 1, CV_8U));
    store.ClearImageBuffer();
    EXPECT_TRUE(store.GetCisImage().empty());
    EXPECT_EQ(store.GetImageSize(), 0U);
    EXPECT_EQ(ReadAll(2), 6002);

    Write(18997);
    Write(18999);
    ASSERT_EQ(ReadAll(3), 0);
    EXPECT_EQ(pixels, Lines({18997 % 256, 0, 18999 % 256}));
}

TEST_F(LineBuffer, NeverOverfillsABufferWhileLinesStreamIn)
{
    Write(0);
    const std::jthread instrument([&] {
        for (int number = 1; number < 250; ++number)
            Write(number);
    });
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int result = ReadAll(store.GetImageSize() / kWidth);
        ASSERT_THAT(result, testing::AnyOf(0, 6001));
        ASSERT_TRUE(result != 0 || pixels.back() == height - 1);
    }
}

// The sanitizers bring their own allocator.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(DataStore, TakesNoMemoryUntilItIsUsed)
{
    const auto residentBytes = [] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages >> pages;
        return pages * sysconf(_SC_PAGESIZE);
    };
    const long before = residentBytes();
    const auto store = std::make_unique<CBuffer>();
    store->ClearImageBuffer();
    EXPECT_LT(residentBytes() - before, 8'000'000);
}
#endif

} // namespace
} // namespace kq5
