/*
 * Checks how the byte reader and writer behave at the end of their buffer.
 */
#include "base/Bytes.h"

#include <gmock/gmock.h>

#include <array>

namespace kq5 {
namespace {

TEST(ByteReader, ReadsZerosBeyondTheEnd)
{
    const std::array<std::uint8_t, 5> message{0xFF, 0x34, 0x12, 0x78, 0x56};
    ByteReader reader(message);

    EXPECT_EQ(reader.Skip(1).Read<std::uint16_t>(), 0x1234);
    EXPECT_FALSE(reader.Overrun());
    // Only 78 56 is left of the four bytes, so the missing upper half reads as zero.
    EXPECT_EQ(reader.Read<std::uint32_t>(), 0x5678U);
    EXPECT_TRUE(reader.Overrun());
    EXPECT_EQ(reader.Read<std::uint32_t>(), 0U);
}

TEST(ByteWriter, DropsEverythingFromTheFirstFieldThatDoesNotFit)
{
    std::array<std::uint8_t, 5> buffer{};
    ByteWriter writer(buffer);

    // Four bytes do not fit into the remaining three. The final single byte would, but is dropped
    // too.
    writer.Write(std::uint16_t{0x1234}).Write(std::uint32_t{1}).Write(std::uint8_t{2});

    EXPECT_TRUE(writer.Overrun());
    EXPECT_EQ(writer.Size(), 2U);
    EXPECT_THAT(buffer, testing::ElementsAre(0x34, 0x12, 0, 0, 0));
}

} // namespace
} // namespace kq5
