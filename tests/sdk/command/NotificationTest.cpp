#include "command/Notifications.h"

#include "support/Wire.h"

#include <gmock/gmock.h>

namespace kq5 {
namespace {

using test::Bytes;
using test::Pattern;
using test::Sized;
using test::Wire;

int Parse(IBaseCommand& notification, const Bytes& message)
{
    return notification.ParseData(message.data(), message.size());
}

template <class Notification>
void ExpectChecks(int code, std::size_t size, int family, int notParsed)
{
    SCOPED_TRACE(family);
    Notification notification;
    typename Notification::ResultData record;
    EXPECT_EQ(notification.CreateData(nullptr, nullptr, 8192), family + 1);
    EXPECT_EQ(Parse(notification, Sized(Wire(code), size)), 0);
    EXPECT_EQ(notification.GetResult(&record), 0);
    for (std::size_t cut = 0; cut < size; ++cut)
        ASSERT_EQ(Parse(notification, Sized(Wire(code), cut)), family + 2) << cut;
    EXPECT_EQ(Parse(notification, Sized(Wire(0x0302), size)), family + 3);
    EXPECT_EQ(notification.GetResult(&record), family + notParsed);
}

TEST(Notification, IsNeverSentAndForgetsItsRecordAtABadMessage)
{
    ExpectChecks<CBaseCommand_0x0300>(0x0300, 36, 40300000, 4);
    ExpectChecks<CBaseCommand_0x0301>(0x0301, 8, 40301000, 5);
    ExpectChecks<CBaseCommand_0x0304>(0x0304, 3648, 40304000, 4);
    ExpectChecks<CBaseCommand_0x0305>(0x0305, 620, 40305000, 4);
}

TEST(Notification, KeepsTheJobListWithinItsRecord)
{
    CBaseCommand_0x0301 notification;
    tZEZ_JobListData jobs;
    ASSERT_EQ(Parse(notification, Wire(0x0301, 120, 2, Pattern(120 * 48))), 0);
    ASSERT_EQ(notification.GetResult(&jobs), 0);
    EXPECT_EQ(Wire(jobs), Wire(100, 2, Pattern(4800)));

    ASSERT_EQ(Parse(notification, Wire(0x0301, 1, 0, Pattern(44))), 0);
    ASSERT_EQ(notification.GetResult(&jobs), 0);
    EXPECT_EQ(Wire(jobs), Sized(Wire(1, 0, Pattern(44)), 4808));

    // 48 times the second count is 32 in 32-bit arithmetic.
    for (const unsigned count : {1U, 0x05555556U, 0xFFFFFFFFU}) {
        EXPECT_EQ(Parse(notification, Wire(0x0301, count, 0, Pattern(43))), 40301004);
        EXPECT_EQ(notification.GetResult(&jobs), 40301005);
    }
}

TEST(Notification, MirrorsLinesUnlessToldOtherwise)
{
    const Bytes pixels = Pattern(3638);
    const auto decoded = [&] {
        CBaseCommand_0x0304 notification;
        CisLine line{};
        Parse(notification, Wire(0x0304, 7, std::int16_t{-2}, pixels));
        notification.GetResult(&line);
        EXPECT_EQ(line.lineNumber, -2);
        return Wire(line.image);
    };
    EXPECT_EQ(decoded(), Bytes(pixels.rbegin(), pixels.rend()));
    CBaseCommand_0x0304::m_CISReverse = 0;
    EXPECT_EQ(decoded(), pixels);
    CBaseCommand_0x0304::m_CISReverse = 1;
}

TEST(Notification, GivesALinesPixelsAsItsRecordWouldHoldThem)
{
    const Bytes message = Wire(0x0304, 7, std::int16_t{1234}, Pattern(3638));
    for (const int reverse : {1, 0}) {
        SCOPED_TRACE(reverse);
        CBaseCommand_0x0304::m_CISReverse = reverse;
        CBaseCommand_0x0304 notification;
        CisLine line{};
        ASSERT_EQ(Parse(notification, message), 0);
        notification.GetResult(&line);

        CBaseCommand_0x0304::Pixels pixels{};
        ASSERT_EQ(notification.ParsePixels(message.data(), message.size(), pixels), 0);
        EXPECT_EQ(pixels.lineNumber, 1234);
        EXPECT_EQ(notification.Parsed(), nullptr);
        tZEZ_ImageData image{};
        pixels.CopyTo(image);
        EXPECT_EQ(Wire(image), Wire(line.image));

        for (const Bytes& refused : {Sized(message, message.size() - 1), Sized(Wire(0x0302), message.size())})
            EXPECT_EQ(notification.ParsePixels(refused.data(), refused.size(), pixels), Parse(notification, refused));
    }
    CBaseCommand_0x0304::m_CISReverse = 1;
}

} // namespace
} // namespace kq5
