#pragma once

#include "instrument/Message.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace sim {

/// The instrument's end of the wire: a TCP server or the master of a pseudo-terminal, and the chunk framing.
/// One thread receives; any thread may send.
class Port {
public:
    Port() = default;
    ~Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    /// Serves one host at a time on a loopback address. Throws for any other address.
    void Listen(const std::string& address);
    /// Serves a new pseudo-terminal and returns the path of its device.
    std::string OpenTerminal();

    /// Waits for the next request, through any number of connections; nothing once the port is shut down.
    std::optional<Message> Receive();
    /// Sends a whole message. Without a host, or when the host stops reading, it is lost.
    void Send(const Message& message);

    /// As if the cable were pulled: ends a TCP connection, and silences a terminal until Reconnect.
    void Drop();
    void Reconnect() { silent_ = false; }
    /// Takes no more requests and sends nothing, but keeps the connection, until Reconnect.
    void Silence() { silent_ = true; }
    /// Ends Receive for good.
    void Shutdown() { shutDown_ = true; }

private:
    bool Accept();
    void CloseConnection();
    std::optional<Message> ReadMessage();
    bool Read(std::span<std::uint8_t> bytes);
    bool Write(std::span<const std::uint8_t> bytes);

    int listener_ = -1;
    int terminal_ = -1;   ///< The device's side, held open so that the master survives a host's close.
    int connection_ = -1; ///< Changed only by the receiving thread, under writer_.
    std::mutex writer_;
    std::atomic<bool> silent_ = false;
    std::atomic<bool> shutDown_ = false;
};

} // namespace sim
