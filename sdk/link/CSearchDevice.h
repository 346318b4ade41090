#pragma once

#include "base/Timing.h"

#include <kq5/Records.h>

#include <netinet/in.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kq5 {

/// An IPv4 address of this machine, and the interface that has it.
struct NetworkInterface {
    unsigned index;
    in_addr_t address; ///< In network byte order.
    in_addr_t netmask; ///< In network byte order; 0 when not known.
};

/// Where a search looks. The defaults are the real machine; tests keep to a made-up tree and to loopback.
struct SearchScope {
    std::filesystem::path sysfs = "/sys";
    std::optional<std::vector<NetworkInterface>> interfaces = {}; ///< In place of the machine's own.
    in_addr_t destination = INADDR_BROADCAST;                     ///< Of the requests, in network byte order.
    in_addr_t replyAddress = INADDR_ANY; ///< At which replies are awaited, in network byte order.
};

/// Whether a USB device with this identity is the instrument.
bool IsKq5(unsigned vendor, unsigned product, std::string_view serialNumber);

/// Finds instruments: among the USB serial devices first, then by a broadcast on every IPv4 interface.
class CSearchDevice {
public:
    explicit CSearchDevice(const Timing& timing = {}, SearchScope scope = {})
        : m_timing(timing), m_scope(std::move(scope))
    {
    }

    /// Clears `capacity` entries of `list` and fills them from the start. Returns 0 or the 120xx code that ended the
    /// search; what was found before it stays. Blocks for two search time-outs per interface, unless the list fills up.
    int Search(tKQ5_DeviceData* list, unsigned int* found, unsigned int capacity);

    /// Whether one of the first `count` entries of `list` has the entry's link type, serial number and address.
    static bool isExistence(const tKQ5_DeviceData* entry, const tKQ5_DeviceData* list, int count);

private:
    class Findings;
    struct Pass;

    int SearchUsb(Findings& findings) const;
    int SearchNetwork(const Pass& pass, Findings& findings) const;
    void CollectReplies(int socket, const std::vector<NetworkInterface>& interfaces, Findings& findings) const;

    Timing m_timing;
    SearchScope m_scope;
};

} // namespace kq5
