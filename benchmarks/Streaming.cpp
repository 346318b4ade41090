// The longest scan over loopback: into the data store, and into a loop that only receives. The store should reach a
// rate of at least 0.8 of the bare loop.

#include "Unit.h"

#include "link/CCommunicationSocket.h"
#include "link/Sockets.h"
#include "store/CBuffer.h"
#include "support/RawPeer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kLines = KQ5_SCAN_LINES_MAX;

test::Bytes FramedScan()
{
    const test::Bytes pixels = test::Pattern(KQ5_SCAN_WIDTH);
    test::Bytes stream;
    // The line number is 16 bits wide on the wire, so kLines must not exceed what a std::int16_t
    // holds.
    for (std::int16_t line = 0; line < kLines; ++line) {
        // Every line carries the same pixels and differs only in its number, which lets one
        // pattern check them all.
        const test::Bytes chunk = test::Chunk(test::Wire(0x0304, 0, line, pixels));
        stream.insert(stream.end(), chunk.begin(), chunk.end());
    }
    return stream;
}

/// Whether every line of a scan read back from the store is the sent one, mirrored.
bool HoldsMirroredLines(const test::Bytes& scan)
{
    const test::Bytes pixels = test::Pattern(KQ5_SCAN_WIDTH);
    const test::Bytes mirrored(pixels.rbegin(), pixels.rend());
    for (std::size_t line = 0; line < kLines; ++line) {
        // Line n starts at byte n * KQ5_SCAN_WIDTH, so `scan` must hold all kLines lines.
        if (!std::equal(mirrored.begin(), mirrored.end(), scan.begin() + line * KQ5_SCAN_WIDTH))
            return false;
    }
    return true;
}

/// The time until `receive` returns, while the peer writes the stream.
template <class Receive>
Seconds Stream(test::RawPeer& peer, const test::Bytes& stream, Receive receive)
{
    // The client must have begun to connect before this, or there is no connection to accept. The
    // clock starts only afterwards, so connecting is not part of the time.
    peer.Accept();
    const auto start = Clock::now();
    // Writes on a thread of its own, since the stream must be received while it is sent. The
    // thread is joined on return, after the elapsed time has been taken.
    const std::jthread instrument([&] { peer.Write(stream); });
    receive();
    return Clock::now() - start;
}

Seconds ReceiveBare(test::RawPeer& peer, const test::Bytes& stream)
{
    const kq5::Descriptor socket(::socket(AF_INET, SOCK_STREAM, 0));
    const sockaddr_in address = kq5::SocketAddress(inet_addr(peer.Name().c_str()), kq5::kInstrumentPort);
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::system_error(errno, std::generic_category(), "connect");
    return Stream(peer, stream, [&] {
        test::Bytes block(65536);
        // `count` starts at 1 only to enter the loop. A closed connection (0) or an error (-1)
        // ends it before all bytes have come.
        for (ssize_t left = std::ssize(stream), count = 1; left > 0 && count > 0; left -= count)
            count = ::recv(socket.Get(), block.data(), block.size(), 0);
    });
}

Seconds ReceiveIntoStore(test::RawPeer& peer, const test::Bytes& stream, kq5::CBuffer& store)
{
    // The wait below ends on the number of the last line, so a scan left from an earlier run would
    // end it at once.
    store.ClearImageBuffer();
    kq5::CCommunicationSocket link(peer.Name(), &store);
    link.Open();
    return Stream(peer, stream, [&] {
        // Looks every half millisecond and gives up after 30 seconds. The caller finds missing
        // lines by the height that it reads back.
        for (const auto limit = Clock::now() + 30s; store.GetLineRange().last < kLines - 1 && Clock::now() < limit;)
            std::this_thread::sleep_for(500us);
    });
}

void StreamLongestScan(benchmark::State& state)
{
    const test::Bytes stream = FramedScan();
    test::Bytes scan(kLines * KQ5_SCAN_WIDTH);
    test::RawPeer peer(test::Transport::Tcp);
    kq5::CBuffer store;
    // The first scan of a process also pays for the store's pages.
    const Seconds first = ReceiveIntoStore(peer, stream, store);

    Seconds bare{}, stored{}, readBack{};
    for ([[maybe_unused]] auto iteration : state) {
        // Both ways run in each iteration, so that a change in the machine's load affects them
        // alike.
        bare += ReceiveBare(peer, stream);
        const Seconds time = ReceiveIntoStore(peer, stream, store);
        stored += time;
        // Only the time into the store is reported as the iteration's time; the bare loop, the
        // reading back and the checks are left out.
        state.SetIterationTime(time.count());

        const auto start = Clock::now();
        unsigned firstLine = 0, width = 0, height = 0, size = 0;
        store.ReadImageBuffer(scan.data(), &firstLine, &width, &height, &size, scan.size());
        readBack += Clock::now() - start;
        if (height != kLines)
            state.SkipWithError("lines were lost");
        else if (!HoldsMirroredLines(scan))
            state.SkipWithError("lines were changed");
    }

    // Both move the same bytes, so the ratio of rates is the inverse ratio of times: 0.4 s bare
    // and 0.5 s stored give 0.8.
    state.counters["of bare rate"] = bare / stored;
    state.counters["least rate"] = 0.8;
    state.counters["U"] = benchmark::Counter(stored.count() / bench::Unit(), benchmark::Counter::kAvgIterations);
    state.counters["first U"] = first.count() / bench::Unit();
    state.counters["read back U"] =
        benchmark::Counter(readBack.count() / bench::Unit(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(StreamLongestScan)->UseManualTime()->Iterations(10);

} // namespace
