#include "link/CSearchDevice.h"

#include "base/Bytes.h"
#include "base/ErrorCodes.h"
#include "base/InstrumentConfig.h"
#include "base/SdkLog.h"
#include "link/Descriptor.h"
#include "link/Sockets.h"
#include "usb/SerialDevices.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <span>

namespace kq5 {

namespace {

using Octets = std::array<std::uint8_t, 4>;

struct Request {
    char magic[6];
    std::uint16_t replyPort; ///< In network byte order; 0 asks for a reply to the instrument's own port.
    in_addr_t sender;
    std::uint32_t checkWord;
};
static_assert(sizeof(Request) == 16);

struct Reply {
    std::uint8_t head[4];
    Octets serialNumber;
    Octets address;
    std::uint8_t tail[12];
};
static_assert(sizeof(Reply) == 24);

constexpr std::size_t kReceiveBufferSize = 1024;

Request MakeRequest(in_addr_t sender, std::uint16_t replyPort)
{
    Request request{.magic = {}, .replyPort = htons(replyPort), .sender = sender, .checkWord = 0};
    std::string_view("KQ5SDK").copy(request.magic, sizeof request.magic);
    const auto words = std::bit_cast<std::array<std::uint32_t, 4>>(request);
    request.checkWord = ~std::accumulate(words.begin(), words.end(), std::uint32_t{0});
    return request;
}

tKQ5_DeviceData MakeEntry(KQ5_eLinkType linkType, std::string_view address, std::string_view serialNumber)
{
    tKQ5_DeviceData entry{};
    entry.linkType = linkType;
    address.copy(entry.address, sizeof entry.address);
    serialNumber.copy(entry.serialNumber, sizeof entry.serialNumber);
    return entry;
}

tKQ5_DeviceData MakeEntry(const Reply& reply)
{
    const Octets& a = reply.address;
    const Octets& s = reply.serialNumber;
    char address[INET_ADDRSTRLEN];
    char serialNumber[sizeof(tKQ5_DeviceData::serialNumber) + 1];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    std::snprintf(serialNumber, sizeof serialNumber, "%02x%02x%02x%02x", s[0], s[1], s[2], s[3]);
    return MakeEntry(LINK_NETWORK, address, serialNumber);
}

std::optional<std::vector<NetworkInterface>> ListInterfaces()
{
    ifaddrs* first = nullptr;
    if (::getifaddrs(&first) != 0)
        return std::nullopt;
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(first, ::freeifaddrs);

    const auto ipv4 = [](const sockaddr* address) {
        return address && address->sa_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr
                                                        : in_addr_t{0};
    };
    std::vector<NetworkInterface> interfaces;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET)
            interfaces.push_back({::if_nametoindex(entry->ifa_name), ipv4(entry->ifa_addr), ipv4(entry->ifa_netmask)});
    }
    return interfaces;
}

/// Whether an instrument may have this address, in network byte order: a unicast one, not this machine's loopback,
/// and not the broadcast address of a network that one of the interfaces is on.
bool IsInstrumentAddress(in_addr_t address, std::span<const NetworkInterface> interfaces)
{
    const std::uint32_t value = ntohl(address);
    const std::uint32_t first = value >> 24;
    constexpr std::uint32_t kThisNetwork = 0, kLoopback = 127, kFirstMulticast = 224;
    // Multicast, the reserved block and the limited broadcast all lie from 224 on.
    if (first == kThisNetwork || first == kLoopback || first >= kFirstMulticast)
        return false;
    return std::ranges::none_of(interfaces, [address](const NetworkInterface& interface) {
        const in_addr_t hostPart = ~interface.netmask;
        // A network of one or two addresses has no broadcast address.
        const bool hasBroadcast = interface.netmask != 0 && ntohl(hostPart) > 1;
        return hasBroadcast && (address & interface.netmask) == (interface.address & interface.netmask) &&
               (address & hostPart) == hostPart;
    });
}

bool SetReceiveTimeout(int socket, std::chrono::microseconds timeout)
{
    constexpr std::int64_t kPerSecond = 1'000'000;
    // The system takes 0 for "no limit".
    const std::int64_t microseconds = std::max<std::int64_t>(timeout.count(), 1);
    return SetSocketOption(socket, SOL_SOCKET, SO_RCVTIMEO,
                           timeval{microseconds / kPerSecond, microseconds % kPerSecond});
}

/// Names the interface, since a broadcast would otherwise leave by the default route only.
void SendFrom(int socket, const NetworkInterface& interface, in_addr_t destination, Request request)
{
    sockaddr_in target = SocketAddress(destination, kInstrumentPort);
    iovec payload{&request, sizeof request};
    in_pktinfo origin{};
    origin.ipi_ifindex = static_cast<int>(interface.index);
    origin.ipi_spec_dst.s_addr = interface.address;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof origin)> control{};

    msghdr message{};
    message.msg_name = &target;
    message.msg_namelen = sizeof target;
    message.msg_iov = &payload;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();

    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof origin);
    std::memcpy(CMSG_DATA(header), &origin, sizeof origin);
    ::sendmsg(socket, &message, 0);
}

} // namespace

/// The caller's list, as far as it is filled.
class CSearchDevice::Findings {
public:
    Findings(std::span<tKQ5_DeviceData> list, unsigned& found) : m_list(list), m_found(found)
    {
        std::ranges::fill(m_list, tKQ5_DeviceData{});
        m_found = 0;
    }

    bool IsFull() const { return m_found >= m_list.size(); }
    bool Has(const tKQ5_DeviceData& entry) const
    {
        return isExistence(&entry, m_list.data(), static_cast<int>(m_found));
    }
    void Add(const tKQ5_DeviceData& entry) { m_list[m_found++] = entry; }

private:
    std::span<tKQ5_DeviceData> m_list;
    unsigned& m_found;
};

/// One round of requests: the ports at which it may await the replies, and whether the requests name the port.
struct CSearchDevice::Pass {
    std::uint16_t firstPort;
    std::uint16_t lastPort;
    bool namesPort;
};

bool IsKq5(unsigned vendor, unsigned product, std::string_view serialNumber)
{
    return vendor == kUsbVendorId && product == kUsbProductId &&
           std::ranges::any_of(kUsbSerialPrefixes,
                               [&](std::string_view prefix) { return serialNumber.starts_with(prefix); });
}

bool CSearchDevice::isExistence(const tKQ5_DeviceData* entry, const tKQ5_DeviceData* list, int count)
{
    return std::any_of(list, list + std::max(count, 0), [&](const tKQ5_DeviceData& other) {
        return other.linkType == entry->linkType && std::ranges::equal(other.serialNumber, entry->serialNumber) &&
               std::ranges::equal(other.address, entry->address);
    });
}

int CSearchDevice::Search(tKQ5_DeviceData* list, unsigned int* found, unsigned int capacity)
{
    constexpr Pass kPasses[] = {{kInstrumentPort, kInstrumentPort, false}, {50000, 50099, true}};

    Findings findings({list, capacity}, *found);
    int result = SearchUsb(findings);
    for (const Pass& pass : kPasses) {
        if (result == 0 && !findings.IsFull())
            result = SearchNetwork(pass, findings);
    }
    return result;
}

int CSearchDevice::SearchUsb(Findings& findings) const
{
    const auto devices = usb::ListSerialDevices(m_scope.sysfs);
    if (!devices)
        return err::kSearchUsbList;
    for (const usb::SerialDevice& device : *devices) {
        if (!findings.IsFull() && IsKq5(device.vendor, device.product, device.serialNumber))
            findings.Add(MakeEntry(LINK_USB, device.path, device.serialNumber.substr(kUsbSerialPrefixSize)));
    }
    return 0;
}

int CSearchDevice::SearchNetwork(const Pass& pass, Findings& findings) const
{
    const Descriptor replies(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const Descriptor requests(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!replies || !requests)
        return err::kSearchSocket;
    const auto interfaces = m_scope.interfaces ? m_scope.interfaces : ListInterfaces();
    if (!interfaces)
        return err::kSearchInterfaces;

    if (!SetSocketOption(replies.Get(), SOL_SOCKET, SO_REUSEADDR, 1))
        return err::kSearchReuseAddress;
    if (!SetReceiveTimeout(replies.Get(), m_timing.searchTimeout))
        return err::kSearchTimeoutOption;
    std::uint16_t port = pass.firstPort;
    while (!Bind(replies.Get(), m_scope.replyAddress, port)) {
        if (++port > pass.lastPort)
            return err::kSearchBind;
    }
    if (!SetSocketOption(requests.Get(), SOL_SOCKET, SO_BROADCAST, 1))
        return err::kSearchBroadcastOption;

    for (const NetworkInterface& interface : *interfaces) {
        if (findings.IsFull() || interface.address == htonl(INADDR_LOOPBACK) || interface.address == INADDR_ANY)
            continue;
        const auto octets = std::bit_cast<Octets>(interface.address);
        SDKLOG_printf("Send BroadCast from %d.%d.%d.%d\n", octets[0], octets[1], octets[2], octets[3]);
        SendFrom(requests.Get(), interface, m_scope.destination,
                 MakeRequest(interface.address, pass.namesPort ? port : 0));
        CollectReplies(replies.Get(), *interfaces, findings);
    }
    return 0;
}

void CSearchDevice::CollectReplies(int socket, const std::vector<NetworkInterface>& interfaces,
                                   Findings& findings) const
{
    using Clock = std::chrono::steady_clock;
    // Every datagram starts the wait anew, so on a noisy network only this limit ends it.
    const auto limit = Clock::now() + m_timing.searchLimit;
    auto silenceEnds = Clock::now() + m_timing.searchTimeout;

    std::array<std::uint8_t, kReceiveBufferSize> datagram;
    while (!findings.IsFull()) {
        const auto left = std::chrono::ceil<std::chrono::microseconds>(std::min(limit, silenceEnds) - Clock::now());
        if (left.count() <= 0 || !SetReceiveTimeout(socket, left))
            return;
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size =
            ::recvfrom(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            return;
        silenceEnds = Clock::now() + m_timing.searchTimeout;
        // Instruments answer from their own port. Anyone else may send anything, an empty datagram included.
        if (size != sizeof(Reply) || sender.sin_family != AF_INET || ntohs(sender.sin_port) != kInstrumentPort)
            continue;
        const auto reply = ByteReader(datagram).Read<Reply>();
        if (!IsInstrumentAddress(std::bit_cast<in_addr_t>(reply.address), interfaces))
            continue;
        if (const auto entry = MakeEntry(reply); !findings.Has(entry))
            findings.Add(entry);
    }
}

} // namespace kq5
