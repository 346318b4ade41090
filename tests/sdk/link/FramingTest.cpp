/*
 * Tests how messages are cut into chunks and put together again, and how complete messages are
 * sorted into the store, without any thread or real transport. MemoryLink feeds the framing code
 * from a byte array and counts its writes, while Routing hands messages straight to the receive
 * thread's copyBuffer. Damaged streams are made from fixed random seeds, so each run sees the same
 * bytes. Reading them ends at kHeader, the result when fewer bytes are left than a header needs.
 */
#include "link/CFramedLink.h"

#include "link/CReceiveThread.h"
#include "support/RawPeer.h"

#include <gmock/gmock.h>

#include <random>

namespace kq5 {
namespace {

using test::Bytes;
using test::Chunk;
using test::Pattern;
using test::Sized;
using test::Wire;

// Stands in for a transport's own error codes, one number for each kind of failure. The order in
// which the constructor below passes them on decides which failure gives which number.
enum Failure {
    kHeader = 1,
    kHeaderFailed,
    kContinuation,
    kDirection,
    kLength,
    kChunk,
    kFinalChunk,
    kTooLong,
    kSendLength,
    kWrite,
    kFinalWrite
};

/// A link that is never opened, so that the test can take the receive thread's place.
class MemoryLink final : public CFramedLink {
public:
    explicit MemoryLink(Bytes input, CBuffer* store = nullptr)
        : CFramedLink({kHeader, kHeaderFailed, kContinuation, kDirection, kLength, kChunk, kFinalChunk, kTooLong,
                       kSendLength, kWrite, kFinalWrite, -1, -1},
                      store, {}),
          m_input(std::move(input))
    {
    }

    int readBlock(unsigned char* block, unsigned size) override
    {
        ByteReader reader{std::span(m_input).subspan(m_position)};
        m_position += std::ranges::copy(reader.Take(size), block).out - block;
        return reader.Overrun() ? kIncomplete : static_cast<int>(size);
    }
    int writeBlock(const unsigned char*, unsigned size) override
    {
        // The write that fails is counted too, so with 12 good writes the count stops at 13.
        return ++writes > goodWrites ? kIncomplete : static_cast<int>(size);
    }
    /// Lends what lies within the current stretch of `lendingStretch` bytes, as a transport lends what one read took
    /// in.
    std::span<const unsigned char> LendBlock(unsigned size) override
    {
        const std::size_t end = m_position + size;
        // With stretches of 16384 bytes, 8 bytes at position 16380 would end in the next stretch
        // and are not lent. The position then stays put, so that readBlock can still deliver the
        // same bytes.
        if (lendingStretch == 0 || end > m_input.size() || m_position / lendingStretch != (end - 1) / lendingStretch)
            return {};
        m_position = end;
        return std::span(m_input).subspan(end - size, size);
    }

    int Next(Bytes& message, unsigned capacity = 65535)
    {
        message = Bytes(capacity);
        unsigned received = 0;
        const int result = Receive(message.data(), capacity, &received);
        message.resize(received);
        return result;
    }

    bool Holds(std::span<const unsigned char> bytes) const
    {
        // The address tells a lent message, which lies in the input itself, from one copied into
        // the caller's buffer.
        return bytes.data() >= m_input.data() && bytes.data() + bytes.size() <= m_input.data() + m_input.size();
    }

    int writes = 0;
    int goodWrites = 0;
    std::size_t lendingStretch = 0;

private:
    int Connect(Descriptor&) override { return 0; }
    void Interrupt() override {}

    Bytes m_input;
    std::size_t m_position = 0;
};

TEST(Framing, NamesWhatIsWrongWithAChunk)
{
    // A header is the direction, a flag for more chunks, and a length of two bytes, low byte
    // first. The flag is checked before the direction and the direction before the length, as the
    // second and third inputs are wrong in more than one of them. The fifth gives 0x2001 = 8193
    // bytes, one above the limit. A body that breaks off has its own code in the last chunk, and
    // the chunks before it still count as received.
    const struct {
        Bytes input;
        int result;
        std::size_t received;
    } cases[] = {
        {{1, 0, 1}, kHeader, 0},
        {{0, 2, 0, 0}, kContinuation, 0},
        {{0, 0, 0, 0}, kDirection, 0},
        {{1, 0, 0, 0}, kLength, 0},
        {{1, 1, 1, 0x20}, kLength, 0},
        {{1, 1, 2, 0, 9}, kChunk, 0},
        {Wire(Chunk({7, 8}, true), Bytes{1, 0, 2, 0, 9}), kFinalChunk, 2},
    };
    for (const auto& c : cases) {
        Bytes message;
        EXPECT_EQ(MemoryLink(c.input).Next(message), c.result);
        EXPECT_EQ(message.size(), c.received);
    }
}

TEST(Framing, SkipsTheRestOfAMessageThatIsTooLong)
{
    MemoryLink link(Wire(test::Framed(Pattern(30000)), Chunk({42})));
    Bytes message;
    // The first chunk of 8192 bytes fits. The second would reach 16384 and is left out, and the
    // rest is read and dropped so that the next message starts at a header.
    EXPECT_EQ(link.Next(message, 10000), kTooLong);
    EXPECT_EQ(message, Pattern(8192));
    EXPECT_EQ(link.Next(message, 1), 0);
    EXPECT_EQ(message, Bytes{42});
}

TEST(Framing, StopsAtTheFirstFailedWrite)
{
    CBuffer store;
    MemoryLink link({}, &store);
    Bytes bytes(225280);
    EXPECT_EQ(link.Send(bytes.data(), 0), kSendLength);
    EXPECT_EQ(link.Send(bytes.data(), 65536), kSendLength);
    EXPECT_EQ(link.writes, 0);
    // The message needs two chunks, so the write that fails belongs to one that is not the last.
    EXPECT_EQ(link.Send(bytes.data(), 8193), kWrite);

    link.writes = 0;
    link.goodWrites = 12;
    const tKQ5_DisplayImage image{"", "", 0, 0, 0, bytes.data()};
    // Each part of an image fits into a single chunk, which is therefore a final one, and so a
    // failed write gives kFinalWrite.
    EXPECT_EQ(link.ExecCommandImage(1, &image), kFinalWrite);
    EXPECT_EQ(link.writes, 13);
}

TEST(Framing, LendsWhatItWouldCopyOnlyWhereAChunkHasWhollyCome)
{
    std::mt19937 random(7);
    Bytes stream;
    for (int i = 0; i < 200; ++i) {
        Bytes framed = test::Framed(Pattern(1 + random() % 20000));
        // Flips one of the bits 2 to 7 in a header byte. A direction or flag of 0 or 1 thus
        // becomes invalid and never the other valid value, while a damaged length may put the
        // reader out of step.
        if (i % 10 == 0)
            framed[random() % 4] ^= 4 << random() % 6;
        stream.insert(stream.end(), framed.begin(), framed.end());
    }

    MemoryLink copying(stream);
    MemoryLink lending(stream);
    lending.lendingStretch = 16384;
    // Has the size given to Next, so that both links find the same messages too long.
    Bytes buffer(12000);
    int lent = 0, copied = 0;
    for (int result = 0; result != kHeader;) {
        Bytes expected;
        result = copying.Next(expected, 12000);
        std::span<const unsigned char> message;
        ASSERT_EQ(lending.ReceiveInPlace(buffer, message), result);
        if (result != 0)
            continue;
        EXPECT_THAT(message, testing::ElementsAreArray(expected));
        (lending.Holds(message) ? lent : copied) += 1;
        if (lending.Holds(message))
            EXPECT_LE(message.size(), 8192U) << "only a message in one chunk";
        else
            EXPECT_EQ(message.data(), buffer.data());
    }
    // Guards against a stream in which one of the two ways is hardly used.
    EXPECT_GT(lent, 20);
    EXPECT_GT(copied, 20);
}

class Routing : public testing::Test {
protected:
    int Route(const Bytes& message) { return router.copyBuffer(message.data(), message.size()); }
    Bytes TakeReply()
    {
        Bytes reply(65535);
        unsigned length = 0;
        store.ReadSyncReceiveBuffer(reply.data(), &length);
        return Sized(reply, length);
    }

    CBuffer store;
    CReceiveThread router{nullptr, &store};
};

TEST_F(Routing, PutsOnlyRepliesIntoTheSlot)
{
    for (const int code : {0x0000, 0x0009, 0x0010, 0x0017, 0x0100, 0x0109, 0x0200, 0x020C, 0x0213, 0x0216}) {
        // Leaves an older reply in the slot, which the next one has to replace.
        Route(Wire(0x0104, 0, 0, 0));
        EXPECT_EQ(Route(Wire(code, 5)), 0);
        EXPECT_EQ(TakeReply(), Wire(code, 5));
    }
    for (const int code : {-1, 0x000A, 0x000F, 0x0018, 0x010A, 0x0201, 0x0218, 0x0302, 0x0306, 0x0900, 0x10000})
        EXPECT_EQ(Route(Wire(code, 5)), 5003) << code;
    // Three bytes are too few to hold a code.
    EXPECT_EQ(Route({0, 0, 0}), 5003);
    EXPECT_EQ(TakeReply(), Bytes{});
    EXPECT_EQ(router.Run(), 5001U);
}

TEST_F(Routing, StoresNotificationsThatAreWhole)
{
    EXPECT_EQ(Route(Wire(0x0300, Pattern(32))), 0);
    EXPECT_EQ(Route(Wire(0x0301, 1, 1, Pattern(48))), 0);
    // Line -1 is accepted without an error but not stored, as the line range below shows.
    EXPECT_EQ(Route(Wire(0x0304, 0, std::int16_t{-1}, Pattern(3638))), 0);
    EXPECT_EQ(Route(Wire(0x0304, 0, std::int16_t{18999}, Pattern(3638))), 0);
    EXPECT_EQ(Route(Wire(0x0305, Bytes(296))), 40305002);
    EXPECT_EQ(Route(Wire(0x0305, Pattern(616))), 0);

    tZEZ_StatusData status;
    tZEZ_JobListData jobs;
    tZEZ_MeasureData measured;
    store.ReadStatusBuffer(&status);
    store.ReadJobListBuffer(&jobs);
    ASSERT_EQ(store.ReadDataBufferIndex(&measured, 0), 0);
    EXPECT_EQ(Wire(status), Pattern(32));
    EXPECT_EQ(Wire(jobs.jobs[0]), Pattern(48));
    EXPECT_EQ(Wire(measured.data), Pattern(616));
    EXPECT_THAT(store.GetLineRange(), testing::FieldsAre(18999, 18999));
    Bytes line(3638);
    unsigned width = 0;
    unsigned size = 0;
    ASSERT_EQ(store.ReadImageBufferSection(line.data(), &width, &size, 18999, 18999, 3638), 0);
    const Bytes pixels = Pattern(3638);
    // Scan lines are stored with their bytes in reverse order.
    EXPECT_EQ(line, Bytes(pixels.rbegin(), pixels.rend()));
}

TEST_F(Routing, SurvivesADamagedStream)
{
    std::mt19937 random(5);
    Bytes stream;
    for (int i = 0; i < 300; ++i) {
        const int code = std::array{0x0104, 0x0300, 0x0301, 0x0304, 0x0305}[random() % 5];
        Bytes framed = test::Framed(Sized(Wire(code, random(), random()), 4 * (1 + random() % 2500)));
        if (i % 10 == 0)
            framed[random() % 4] ^= 4 << random() % 6;
        stream.insert(stream.end(), framed.begin(), framed.end());
    }

    MemoryLink link(stream);
    Bytes message;
    int routed = 0;
    for (int result = 0; result != kHeader;) {
        // Messages here have up to 10000 bytes, so some are too long even where nothing is
        // damaged.
        result = link.Next(message, 9000);
        routed += result == 0 && Route(Sized(message, message.size())) == 0;
    }
    EXPECT_GT(routed, 100);
}

} // namespace
} // namespace kq5
