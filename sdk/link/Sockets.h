#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace kq5 {

/// The instrument's port, for commands over TCP and for the search over UDP.
inline constexpr std::uint16_t kInstrumentPort = 49152;

/// `address` is in network byte order, `port` in the host's.
inline sockaddr_in SocketAddress(in_addr_t address, std::uint16_t port)
{
    return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {address}, .sin_zero = {}};
}

template <class Value>
bool SetSocketOption(int socket, int level, int option, const Value& value)
{
    return ::setsockopt(socket, level, option, &value, sizeof value) == 0;
}

inline bool Bind(int socket, in_addr_t address, std::uint16_t port)
{
    const sockaddr_in local = SocketAddress(address, port);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

} // namespace kq5
