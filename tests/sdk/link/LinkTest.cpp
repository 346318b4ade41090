/*
 * Tests the socket and USB links with their real receive threads against a peer that the test
 * plays itself. Since a command blocks until its reply has come, it mostly runs in the background
 * while the test reads the request and answers it. Notifications and replies pass through the
 * shared store, and Settle shows when the link has worked off everything sent before. The two
 * transports differ in their error codes and in what follows a failed exchange, which Code and
 * IsTcp account for.
 */
#include "link/CCommunicationSocket.h"
#include "link/CCommunicationUSB.h"

#include "base/Bytes.h"
#include "command/MechanismCommands.h"
#include "link/CLifeThread.h"
#include "store/CBuffer.h"
#include "support/Eventually.h"
#include "support/RawPeer.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <fcntl.h>

#include <ctime>
#include <future>

namespace kq5 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Bytes;
using test::Pattern;
using test::Sized;
using test::Transport;
using test::Wire;

using test::Eventually;

// The caller has to keep the returned future. If it is dropped, its destructor waits for the work
// to end, and the test would stand still before the peer could answer.
template <class Work>
auto InBackground(Work work)
{
    return std::async(std::launch::async, work);
}

/// Each test runs over a TCP socket and over a pseudo-terminal.
class Link : public testing::TestWithParam<Transport> {
protected:
    // The link gets its timing here, so a test changes timing first. A second call replaces the
    // link but keeps the store and the peer.
    void Open()
    {
        if (IsTcp())
            link = std::make_unique<CCommunicationSocket>(peer.Name(), &store, timing);
        else
            link = std::make_unique<CCommunicationUSB>(peer.Name(), &store, timing);
        // A failure here leaves only this function, and the test that called it goes on.
        ASSERT_EQ(link->Open(), 0);
        peer.Accept();
    }
    bool IsTcp() const { return GetParam() == Transport::Tcp; }
    int Code(int usb, int tcp) const { return IsTcp() ? tcp : usb; }

    /// Sends the head home, and gives the link's result or else the command's.
    int GoHome()
    {
        CBaseCommand_0x0100 command;
        CBaseCommand_0x0100::ResultData record;
        const int result = link->ExecCommand(&command, 0);
        return result != 0 ? result : command.GetResult(&record);
    }
    int GoHomeAnswered(const Bytes& reply)
    {
        auto result = InBackground([&] { return GoHome(); });
        EXPECT_EQ(peer.ReadRequest(), Wire(0x0100));
        peer.Send(reply);
        return result.get();
    }
    /// Waits until the link has taken everything that the peer has sent.
    void Settle()
    {
        // The marker is new each time and bytes are handled in order, so once it shows up in the
        // store, everything sent earlier has been handled. The message is 4 bytes of code and 32
        // of status.
        peer.Send(Sized(Wire(0x0300, ++marker), 36));
        tZEZ_StatusData status;
        ASSERT_TRUE(Eventually([&] { return store.ReadStatusBuffer(&status) == 0 && status.Level == marker; }));
    }

    Timing timing{.replyStep = 1ms, .replyGrace = 200ms, .keepAlivePeriod = 20ms, .statusStep = 5ms};
    // Store and peer are declared before the link, so the link is destroyed while both still
    // exist.
    CBuffer store;
    test::RawPeer peer{GetParam()};
    std::unique_ptr<ICommunication> link;
    unsigned marker = 0;
};

INSTANTIATE_TEST_SUITE_P(, Link, testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto& info) { return info.param == Transport::Tcp ? "Tcp" : "Usb"; });

TEST_P(Link, SendsMessagesInChunks)
{
    Open();
    // A chunk holds at most 8192 bytes: 65535 is seven full chunks and one of 8191.
    const std::pair<unsigned, std::vector<std::uint16_t>> cases[] = {
        {1, {1}}, {8192, {8192}}, {8193, {8192, 1}}, {65535, {8192, 8192, 8192, 8192, 8192, 8192, 8192, 8191}}};
    for (const auto& [size, chunks] : cases) {
        const Bytes message = Pattern(size);
        auto result = InBackground([&] { return link->Send(message.data(), message.size()); });
        Bytes arrived;
        for (const std::uint16_t& length : chunks) {
            // The last chunk is recognised by its address, which is why the loop takes the lengths
            // by reference. With copies, the flag for more chunks would be expected in each
            // header.
            EXPECT_EQ(peer.Read(4), Wire(std::uint8_t{0}, &length != &chunks.back(), length));
            arrived = Wire(arrived, peer.Read(length));
        }
        EXPECT_EQ(result.get(), 0);
        EXPECT_EQ(arrived, message);
    }
    EXPECT_EQ(link->Send(Bytes(65536).data(), 65536), Code(3013, 4011));
    EXPECT_TRUE(peer.StaysSilent());
}

TEST_P(Link, ReceivesMessagesThatComeInPieces)
{
    Open();
    for (const unsigned size : {4, 8192, 8193, 65535}) {
        const Bytes message = Wire(0x0104, Pattern(size - 4));
        const Bytes framed = test::Framed(message);
        // Most of the message goes out in pieces of 536 bytes, the part near the end in pieces of
        // 100, and the last 8 bytes slowly in threes. The smallest message is 8 bytes with its
        // header, so even the header comes in two pieces.
        for (ByteReader rest(framed); rest.Remaining() > 0;
             std::this_thread::sleep_for(rest.Remaining() > 8 ? 100us : 15ms))
            peer.Write(rest.Take(rest.Remaining() > 544 ? 536 : rest.Remaining() > 8 ? 100 : 3));
        Settle();

        Bytes reply(65535);
        unsigned length = 0;
        store.ReadSyncReceiveBuffer(reply.data(), &length);
        EXPECT_EQ(Sized(reply, length), message);
    }
    EXPECT_TRUE(peer.StaysSilent()) << "nothing is echoed";
}

TEST_P(Link, StoresScanLinesMirroredHoweverTheirBytesArrive)
{
    Open();
    constexpr int kLines = 40;
    const Bytes pixels = Pattern(KQ5_SCAN_WIDTH);
    Bytes stream;
    for (std::int16_t line = 0; line < kLines; ++line) {
        // Each line begins with its own number, so that lines stored in the wrong place are
        // noticed.
        const Bytes framed = test::Framed(Wire(0x0304, 0, line, Sized(Wire(line, pixels), KQ5_SCAN_WIDTH)));
        stream.insert(stream.end(), framed.begin(), framed.end());
    }
    // All at once, and in pieces that cut headers and lines anywhere.
    for (const std::size_t piece : {stream.size(), std::size_t{5000}, std::size_t{1237}}) {
        SCOPED_TRACE(piece);
        // Without this, lines left from the round before could hide a loss in this one.
        store.ClearImageBuffer();
        for (ByteReader rest(stream); rest.Remaining() > 0;)
            peer.Write(rest.Take(piece));
        Settle();

        Bytes scan(kLines * KQ5_SCAN_WIDTH);
        unsigned start = 0, width = 0, height = 0, size = 0;
        ASSERT_EQ(store.ReadImageBuffer(scan.data(), &start, &width, &height, &size, scan.size()), 0);
        EXPECT_EQ(height, unsigned{kLines});
        for (std::int16_t line = 0; line < kLines; ++line) {
            const Bytes sent = Sized(Wire(line, pixels), KQ5_SCAN_WIDTH);
            const auto stored = scan.begin() + line * KQ5_SCAN_WIDTH;
            EXPECT_TRUE(std::equal(sent.rbegin(), sent.rend(), stored)) << "line " << line;
        }
    }
}

TEST_P(Link, GoesOnAfterBadHeadersAndAnOverlongMessage)
{
    Open();
    // Three headers without a body, wrong in direction, flag and length. The link may skip only
    // the 4 bytes of each, or it would miss the start of what follows.
    peer.Write(Wire(Bytes{0, 0, 1, 0}, Bytes{1, 2, 1, 0}, Bytes{1, 0, 0, 0}));
    peer.Send(Wire(0x0100, Pattern(80001)));
    Settle();
    EXPECT_EQ(GoHomeAnswered(Wire(0x0100, 0)), 0);
}

TEST_P(Link, LocksAfterAFailedExchangeOnlyOverTcp)
{
    Open();
    EXPECT_EQ(GoHomeAnswered(Wire(0x0100, 201)), 20100201);
    // A reply with the wrong code makes the exchange itself fail, which locks a TCP link until it
    // is opened again. The refusal before it was a proper reply, and so the next request still
    // went out.
    EXPECT_EQ(GoHomeAnswered(Wire(0x0101, 0)), 20100003);
    if (IsTcp()) {
        Bytes pixels(225280);
        const tKQ5_DisplayImage image{"", "", 0, 0, 0, pixels.data()};
        EXPECT_EQ(GoHome(), 4103);
        EXPECT_EQ(link->ExecCommandImage(1, &image), 4104);
        EXPECT_TRUE(peer.StaysSilent());
        Open();
    }
    EXPECT_EQ(GoHomeAnswered(Wire(0x0100, 0)), 0);
}

TEST_P(Link, GivesUpAtOnceOnceAReplyHasTimedOutAndNeverTakesItLate)
{
    timing.replyStep = 20ms;
    timing.replyTimeout = 400ms;
    Open();
    EXPECT_EQ(GoHome(), Code(3101, 4101));
    peer.ReadRequest();

    const auto start = Clock::now();
    EXPECT_EQ(GoHome(), Code(3101, 4103));
    Bytes pixels(225280);
    const tKQ5_DisplayImage image{"", "", 0, 0, 0, pixels.data()};
    EXPECT_EQ(link->ExecCommandImage(1, &image), Code(3102, 4104));
    // Both calls together take less than one timeout, so neither has waited for a reply.
    EXPECT_LT(Clock::now() - start, timing.replyTimeout);
    EXPECT_TRUE(peer.StaysSilent());

    // The late reply reaches the store before the new link opens on that same store. If it were
    // taken for the next answer, the result would be 0 and not 20100301.
    peer.Send(Wire(0x0100, 0));
    Settle();
    Open();
    EXPECT_EQ(GoHomeAnswered(Wire(0x0100, 301)), 20100301);
}

TEST_P(Link, IsLostAtOnceAtAChunkLongerThanAnyThatIsSent)
{
    // Far above the 2 s allowed below, so that a link which merely waits for its timeout fails the
    // test.
    timing.replyTimeout = 10s;
    Open();
    const auto start = Clock::now();
    auto result = InBackground([&] { return GoHome(); });
    peer.ReadRequest();
    // Whatever follows would be read from the middle of this chunk's body.
    peer.Write(test::Chunk(Wire(0x0100, Pattern(8197))));
    peer.Send(Wire(0x0100, 0));
    EXPECT_EQ(result.get(), Code(3101, 4101));
    EXPECT_EQ(GoHome(), Code(3101, 4103));
    CLifeThread life(link.get(), &store, timing);
    life.Run();
    // The keep-alive must notice the lost link as well, without sending anything.
    EXPECT_TRUE(Eventually([&] { return life.GetLifeStatus() == 0; }));
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_TRUE(peer.StaysSilent());
}

TEST_P(Link, SerialisesCommandsOfSeveralThreads)
{
    Open();
    // Each thread asks with numbers of its own, and the peer returns the number it was asked with.
    // A reply given to the wrong thread would therefore show a number that thread did not send.
    const auto ask = [&](int first) {
        for (int request = first; request < first + 20; ++request) {
            CBaseCommand_0x0104 command(request);
            tZEZ_CoordinateData position{};
            ASSERT_EQ(link->ExecCommand(&command, 0), 0);
            command.GetResult(&position);
            ASSERT_EQ(position.line, request);
        }
    };
    const std::jthread threads[] = {std::jthread(ask, 0), std::jthread(ask, 100)};
    for (int i = 0; i < 40; ++i)
        peer.Send(Wire(0x0104, 0, 0, 0, 0, 0, ByteReader(peer.ReadRequest()).Skip(4).Read<int>()));
}

TEST_P(Link, UploadsAPanelImageInChunks)
{
    Open();
    Bytes pixels = Pattern(225280);
    const tKQ5_DisplayImage image{"a", "b", 0, 0, 0, pixels.data()};
    const tKQ5_DisplayImage blank{};
    // An image without pixels is refused before anything is sent, as the first request read below
    // already belongs to the real one.
    EXPECT_EQ(link->ExecCommandImage(3, &blank), 7009);

    for (const int verdict : {0, 102}) {
        auto result = InBackground([&] { return link->ExecCommandImage(3, &image); });
        Bytes arrived;
        for (int chunk = 0; chunk < 29; ++chunk) {
            const Bytes request = peer.ReadRequest();
            // Each request has 64 bytes of head and up to 8000 of pixels: 28 * 8000 + 1280 =
            // 225280. The head is the code, the panel, two names of 26 bytes and the chunk number.
            ASSERT_EQ(request.size(), chunk < 28 ? 8064U : 1344U);
            EXPECT_EQ(Sized(request, 64), Wire(0x0005, 3, Sized({'a'}, 26), Sized({'b'}, 26), chunk));
            arrived.insert(arrived.end(), request.begin() + 64, request.end());
        }
        // Only the last chunk is answered, with one verdict for the whole image.
        peer.Send(Wire(0x0005, verdict));
        EXPECT_EQ(result.get(), verdict == 0 ? 0 : 10005102);
        EXPECT_EQ(arrived, pixels);
    }
}

TEST_P(Link, GivesUpWritingToAPeerThatDoesNotRead)
{
    timing.transferTimeout = 50ms;
    Open();
    const Bytes message(8192);
    int result = 0;
    // The system's buffers take in the first messages, so it needs many sends until one blocks for
    // longer than 50 ms. The limit keeps the loop from running on if that never happens.
    for (int i = 0; i < 100'000 && result == 0; ++i)
        result = link->Send(message.data(), message.size());
    EXPECT_EQ(result, Code(3016, 4012));
}

TEST_P(Link, CloseEndsEveryWait)
{
    Open();
    auto result = InBackground([&] { return GoHome(); });
    peer.ReadRequest();
    // Announces 100 bytes but delivers 3, so that Close meets both a caller waiting for its reply
    // and a receiver in the middle of a chunk.
    peer.Write(Bytes{1, 0, 100, 0, 1, 2, 3});
    std::this_thread::sleep_for(20ms);

    const auto start = Clock::now();
    EXPECT_EQ(link->Close(), 0);
    EXPECT_EQ(result.get(), Code(3101, 4101));
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(GoHome(), Code(3016, 4103));
}

TEST_P(Link, OpensAgainAndSendsWithoutWaiting)
{
    Open();
    ASSERT_EQ(link->Open(), 0);
    peer.Accept();
    Settle();
    CBaseCommand_0x0900 command;
    // With 1 as its second argument the call returns without a reply, which this peer never sends.
    EXPECT_EQ(link->ExecCommand(&command, 1), 0);
    EXPECT_EQ(peer.ReadRequest(), Wire(0x0900));
}

TEST_P(Link, RestsWhileThePeerIsSilentOrGone)
{
    timing.replyTimeout = 50ms;
    Open();
    const std::clock_t start = std::clock();
    std::this_thread::sleep_for(150ms);
    peer.HangUp();
    std::this_thread::sleep_for(150ms);
    // This is processor time, not elapsed time: at most 40 ms during 300 ms of waiting. A thread
    // that polled without a pause would use far more.
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC / 25);
    EXPECT_NE(GoHome(), 0);
}

TEST_P(Link, KeepAliveRunsWhileSwitchedOnAndEndsAtItsFirstFailure)
{
    timing.replyTimeout = 2s;
    Open();
    CLifeThread life(link.get(), &store, timing);
    life.SetLifePolling(0);
    ASSERT_EQ(life.Run(), 0U);
    EXPECT_TRUE(peer.StaysSilent());

    const auto start = Clock::now();
    life.SetLifePolling(2);
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(peer.ReadRequest(), Wire(0x0000));
        // A refusal in a reply of full length still proves that the peer is there, so the polling
        // goes on.
        peer.Send(Sized(Wire(0x0000, 301), 40));
    }
    ASSERT_EQ(peer.ReadRequest(), Wire(0x0000));
    // The fourth request comes after three full periods, which is at least 60 ms.
    EXPECT_GE(Clock::now() - start, 3 * timing.keepAlivePeriod);
    EXPECT_EQ(life.GetLifeStatus(), 1);

    // This reply reports success but has only 8 bytes instead of 40, and that counts as a failure.
    peer.Send(Wire(0x0000, 0));
    EXPECT_TRUE(Eventually([&] { return life.GetLifeStatus() == 0; }));
    EXPECT_TRUE(peer.StaysSilent());
    const auto lost = Clock::now();
    EXPECT_EQ(GoHome(), Code(3101, 4103)) << "the link is lost";
    EXPECT_LT(Clock::now() - lost, timing.replyTimeout);
    EXPECT_TRUE(peer.StaysSilent());
}

TEST_P(Link, KeepAliveStopsWithoutWaitingForASilentPeer)
{
    Open();
    EXPECT_EQ(CLifeThread(nullptr, &store).Run(), 8001U);
    EXPECT_EQ(CLifeThread(link.get(), nullptr).Run(), 8002U);
    CLifeThread life(link.get(), &store, timing);
    life.Run();
    peer.ReadRequest();

    const auto start = Clock::now();
    life.Stop();
    EXPECT_LT(Clock::now() - start, 2s);
    // Being stopped while a request is unanswered is not a lost link, so the status stays at 1.
    EXPECT_EQ(life.GetLifeStatus(), 1);
}

TEST_P(Link, ACallerThatIsStoppingStillTakesAReplyThatIsOnlySlow)
{
    timing.replyGrace = 10s;
    Open();
    std::stop_source stop;
    // Requested before the command starts, so the whole exchange runs for a caller that is already
    // stopping.
    stop.request_stop();
    CBaseCommand_0x0100 command;
    auto result = InBackground([&] { return link->ExecCommand(&command, 0, stop.get_token()); });
    peer.ReadRequest();
    std::this_thread::sleep_for(50ms);
    peer.Send(Wire(0x0100, 0));
    EXPECT_EQ(result.get(), 0);
}

TEST(LinkOpening, DropsWhatATerminalDamagedBeforeItWasRaw)
{
    CBuffer store;
    const test::RawPeer peer(Transport::Usb);
    // Keeps the terminal open in its initial mode while the first message arrives. O_NOCTTY
    // prevents it from becoming the controlling terminal of the test.
    const Descriptor holder(::open(peer.Name().c_str(), O_RDWR | O_NOCTTY));
    peer.Send(Sized(Wire(0x0300, 1), 36)); // its byte 3 is the terminal's interrupt character
    std::this_thread::sleep_for(50ms);

    CCommunicationUSB link(peer.Name(), &store);
    ASSERT_EQ(link.Open(), 0);
    peer.Send(Sized(Wire(0x0300, 2), 36));
    tZEZ_StatusData status;
    // Only the second message may get through. Remains of the first would put the link out of step
    // with the headers.
    EXPECT_TRUE(Eventually([&] { return store.ReadStatusBuffer(&status) == 0 && status.Level == 2; }));
}

TEST(LinkOpening, ReportsWhyItFailed)
{
    CBuffer store;
    EXPECT_EQ(CCommunicationUSB("missing", &store).Open(), 3001);
    EXPECT_EQ(CCommunicationSocket(test::LoopbackAddress(), &store).Open(), 4001);
    EXPECT_EQ(CCommunicationSocket("127.0.0.1.1", &store).Open(), 4001);
    // A name with an empty label is refused without a question to a name server.
    EXPECT_EQ(CCommunicationSocket("no..name", &store).Open(), 4010);
}

TEST(LinkOpening, KeepsALongNameWhole)
{
    CBuffer store;
    const test::RawPeer peer(Transport::Usb);
    // The name exists only at its full 100 characters, so a link that cut it short would find
    // nothing to open.
    const std::string path(100, 'x');
    std::filesystem::create_symlink(peer.Name(), path);
    EXPECT_EQ(CCommunicationUSB(path, &store).Open(), 0);
}

} // namespace
} // namespace kq5
