#include "link/CSearchDevice.h"

#include "base/InstrumentConfig.h"
#include "link/Descriptor.h"
#include "link/Sockets.h"
#include "support/FakeSysfs.h"
#include "support/Sandbox.h"
#include "support/Wire.h"

#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <net/if.h>

#include <thread>

namespace kq5 {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::Sized;
using test::Wire;
using testing::ElementsAre;
using testing::IsEmpty;

Bytes Answer(const Bytes& serialNumber, const Bytes& address, std::size_t size = 24)
{
    return Sized(Wire(-1, serialNumber, address), size);
}

/// The search and a responder, each on a loopback address of its own.
class Search : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Bind(responder.Get(), instrument, 49152));
        ASSERT_TRUE(Bind(stray.Get(), instrument, 0));
        SetSocketOption(responder.Get(), SOL_SOCKET, SO_RCVTIMEO, timeval{0, 20'000});
    }

    /// Searches while every request gets `answers`; gives each entry as "link address serial".
    std::vector<std::string> Find(unsigned capacity, const std::vector<Bytes>& answers, int expected = 0,
                                  const std::vector<NetworkInterface>& others = {})
    {
        const std::jthread respond([&](const std::stop_token& stop) {
            while (!stop.stop_requested())
                Respond(answers);
        });
        const unsigned loopback = if_nametoindex("lo");
        std::vector<NetworkInterface> interfaces{
            {loopback, inet_addr("127.0.0.1"), 0}, {loopback, 0, 0}, {loopback, host, 0}};
        interfaces.insert(interfaces.end(), others.begin(), others.end());
        std::vector list(capacity, test::Patterned<tKQ5_DeviceData>());
        unsigned found = 99;
        EXPECT_EQ(
            CSearchDevice(timing, {sysfs.Root(), interfaces, instrument, host}).Search(list.data(), &found, capacity),
            expected);

        std::vector<std::string> entries;
        for (const tKQ5_DeviceData& entry : std::span(list).first(found))
            entries.push_back(std::to_string(entry.linkType) + " " + entry.address + " " +
                              std::string(entry.serialNumber, 8).c_str());
        for (const tKQ5_DeviceData& entry : std::span(list).subspan(found))
            EXPECT_EQ(Wire(entry), Bytes(44));
        return entries;
    }

    void Respond(const std::vector<Bytes>& answers)
    {
        Bytes request(100);
        const ssize_t size = recv(responder.Get(), request.data(), request.size(), 0);
        if (size > 0) {
            requests.push_back(Sized(request, size));
            replyPort = request[6] == 0 ? 49152 : request[6] << 8 | request[7];
        } else if (!chatters) {
            return;
        }
        const sockaddr_in to = SocketAddress(host, replyPort);
        for (const Bytes& answer : strays)
            sendto(stray.Get(), answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        for (const Bytes& answer : answers)
            sendto(responder.Get(), answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    const std::string prefixes[2] = {std::string(kUsbSerialPrefixes[0]), std::string(kUsbSerialPrefixes[1])};
    const in_addr_t instrument = inet_addr(test::LoopbackAddress().c_str());
    const in_addr_t host = instrument | htonl(0x00800000);
    const test::FakeSysfs sysfs;
    const Descriptor responder{socket(AF_INET, SOCK_DGRAM, 0)};
    const Descriptor stray{socket(AF_INET, SOCK_DGRAM, 0)}; ///< Sends `strays` first, from a port of its own.
    std::vector<Bytes> strays;
    Timing timing{.searchTimeout = 250ms};
    bool chatters = false;
    std::uint16_t replyPort = 49152;
    std::vector<Bytes> requests;
};

TEST_F(Search, ListsOnlyInstrumentsAmongTheUsbDevicesAndStopsWhenFull)
{
    sysfs.Plug("ttyACM0", kUsbVendorId + 1, kUsbProductId, prefixes[0] + "1");
    sysfs.Plug("ttyACM1", kUsbVendorId, kUsbProductId + 1, prefixes[0] + "1");
    sysfs.Plug("ttyACM2", kUsbVendorId, kUsbProductId, "?" + prefixes[0]);
    sysfs.Plug("ttyACM3", kUsbVendorId, kUsbProductId, "");
    sysfs.Plug("ttyACM4", kUsbVendorId, kUsbProductId, prefixes[0] + "0123456789");
    sysfs.Plug("ttyACM5", kUsbVendorId, kUsbProductId, prefixes[1] + "77");
    sysfs.Plug("ttyACM6", kUsbVendorId, kUsbProductId, prefixes[1] + "88");
    EXPECT_THAT(Find(2, {}), ElementsAre("1 /dev/ttyACM4 01234567", "1 /dev/ttyACM5 77"));
    EXPECT_THAT(requests, IsEmpty());
}

TEST_F(Search, AsksTwiceAndListsEachAnswerOnce)
{
    const Bytes serialNumber{0x0A, 0x1B, 0x2C, 0x3D};
    const auto entries =
        Find(5, {Answer(serialNumber, {192, 168, 1, 8}, 23), Answer(serialNumber, {192, 168, 1, 9}, 25),
                 Answer(serialNumber, {192, 168, 1, 10}), Answer(serialNumber, {192, 168, 1, 11})});
    EXPECT_THAT(entries, ElementsAre("0 192.168.1.10 0a1b2c3d", "0 192.168.1.11 0a1b2c3d"));

    ASSERT_EQ(requests.size(), 2U);
    EXPECT_THAT(replyPort, testing::AllOf(testing::Ge(50000), testing::Le(50099)));
    for (const auto& [request, port] : {std::pair{requests[0], std::uint16_t{0}}, {requests[1], htons(replyPort)}}) {
        const std::uint32_t sum = 0x5335514BU + (0x4B44U | std::uint32_t{port} << 16) + host;
        EXPECT_EQ(request, Wire(Bytes{'K', 'Q', '5', 'S', 'D', 'K'}, port, host, ~sum));
    }
}

TEST_F(Search, StopsListeningWhenTheListIsFull)
{
    timing.searchTimeout = 10s;
    EXPECT_THAT(Find(1, {Answer({1, 1, 1, 1}, {10, 0, 0, 2}), Answer({2, 2, 2, 2}, {10, 0, 0, 3})}),
                ElementsAre("0 10.0.0.2 01010101"));
    EXPECT_EQ(requests.size(), 1U);
}

TEST_F(Search, ListsOnlyUnicastAddressesAnsweredFromTheInstrumentsPort)
{
    const unsigned loopback = if_nametoindex("lo");
    // Never on this machine, so no request leaves by it; it only tells which address is its network's broadcast.
    const NetworkInterface office{loopback, inet_addr("192.168.7.20"), inet_addr("255.255.255.0")};
    strays = {Answer({9, 9, 9, 9}, {10, 0, 0, 9})};
    const auto entries = Find(9,
                              {Bytes{}, Answer({1, 1, 1, 1}, {0, 0, 0, 0}), Answer({2, 2, 2, 2}, {255, 255, 255, 255}),
                               Answer({3, 3, 3, 3}, {127, 0, 0, 1}), Answer({4, 4, 4, 4}, {224, 0, 0, 1}),
                               Answer({5, 5, 5, 5}, {192, 168, 7, 255}), Answer({6, 6, 6, 6}, {192, 168, 7, 21}),
                               Bytes{}, Answer({7, 7, 7, 7}, {10, 1, 2, 3})},
                              0, {office});
    EXPECT_THAT(entries, ElementsAre("0 192.168.7.21 06060606", "0 10.1.2.3 07070707"));
}

TEST_F(Search, EndsOnANetworkThatNeverFallsSilent)
{
    timing.searchTimeout = 10s;
    timing.searchLimit = 100ms;
    chatters = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(Find(1, {Bytes(7)}), IsEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(Search, KeepsWhatItFoundBeforeAnError)
{
    sysfs.Plug("ttyACM0", kUsbVendorId, kUsbProductId, prefixes[0] + "1");
    const Descriptor squatter(socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_TRUE(Bind(squatter.Get(), host, 49152));
    EXPECT_THAT(Find(2, {}, 12056), ElementsAre("1 /dev/ttyACM0 1"));
    EXPECT_THAT(requests, IsEmpty());
}

} // namespace
} // namespace kq5
