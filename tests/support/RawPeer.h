#pragma once

#include "support/Wire.h"

#include <span>
#include <string>

namespace test {

enum class Transport { Tcp, Usb };

/// One chunk from the instrument.
Bytes Chunk(const Bytes& body, bool more = false);
/// A whole message from the instrument, in as many chunks as it needs.
Bytes Framed(const Bytes& message);

/// The far end of a link with no mind of its own: the test says which bytes it reads and writes.
/// It listens on this process's loopback address, or holds a pseudo-terminal. No operation waits for more than seconds.
class RawPeer {
public:
    explicit RawPeer(Transport transport);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    /// The host address or device path for the link.
    const std::string& Name() const { return name_; }
    /// Takes the connection of a link that has just been opened.
    void Accept();
    void HangUp();

    void Write(std::span<const std::uint8_t> bytes) const;
    void Send(const Bytes& message) const { Write(Framed(message)); }
    /// The next `size` bytes, or those that came.
    Bytes Read(std::size_t size) const;
    /// The next request, which must fit one chunk.
    Bytes ReadRequest() const;
    /// Whether nothing arrives for a moment.
    bool StaysSilent() const;

private:
    bool Ready(short events, int milliseconds) const;

    std::string name_;
    int listener_ = -1;
    int line_ = -1;
};

} // namespace test
