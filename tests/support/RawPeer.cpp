/*
 * Plays the far end of a link over a TCP socket or a pseudo-terminal, byte by byte. With TCP the
 * constructor only listens, and Accept must take the connection before any traffic; a
 * pseudo-terminal is ready at once. Reads and writes go through Ready, which bounds each wait on
 * the non-blocking descriptor.
 */
#include "support/RawPeer.h"

#include "support/Sandbox.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace test {

namespace {

constexpr int kPatienceMs = 10'000;
constexpr int kMomentMs = 60;
constexpr int kOn = 1;

int Checked(int result, const char* call)
{
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), call);
    return result;
}

} // namespace

Bytes Chunk(const Bytes& body, bool more)
{
    return Wire(std::uint8_t{1}, more, static_cast<std::uint16_t>(body.size()), body);
}

// Cuts the message every 8192 bytes and flags all chunks but the last: 20000 bytes become 8192,
// 8192 and 3616. An empty message yields no chunk.
Bytes Framed(const Bytes& message)
{
    Bytes framed;
    for (auto first = message.begin(); first != message.end();) {
        const auto last = first + std::min<std::ptrdiff_t>(8192, message.end() - first);
        framed = Wire(framed, Chunk({first, last}, last != message.end()));
        first = last;
    }
    return framed;
}

RawPeer::RawPeer(Transport transport)
{
    if (transport == Transport::Usb) {
        line_ = Checked(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK), "posix_openpt");
        Checked(unlockpt(line_), "unlockpt");
        name_ = ptsname(line_);
        return;
    }
    name_ = LoopbackAddress();
    listener_ = Checked(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0), "socket");
    // Lets a later peer bind the same address and port while old connections linger in TIME_WAIT.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &kOn, sizeof kOn);
    const sockaddr_in address{AF_INET, htons(49152), {inet_addr(name_.c_str())}, {}};
    Checked(bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), "bind");
    Checked(listen(listener_, 1), "listen");
}

RawPeer::~RawPeer()
{
    HangUp();
    if (listener_ >= 0)
        close(listener_);
}

void RawPeer::Accept()
{
    if (listener_ < 0)
        return;
    HangUp();
    pollfd waiting{listener_, POLLIN, 0};
    // The result needs no check: after a time-out the non-blocking accept4 fails, and Checked
    // throws.
    poll(&waiting, 1, kPatienceMs);
    line_ = Checked(accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK), "accept");
    setsockopt(line_, IPPROTO_TCP, TCP_NODELAY, &kOn, sizeof kOn);
}

void RawPeer::HangUp()
{
    if (line_ >= 0)
        close(line_);
    line_ = -1;
}

// A hang-up or error alone does not count as ready, as only the requested events are tested.
bool RawPeer::Ready(short events, int milliseconds) const
{
    pollfd watched{line_, events, 0};
    return poll(&watched, 1, milliseconds) > 0 && (watched.revents & events) != 0;
}

void RawPeer::Write(std::span<const std::uint8_t> bytes) const
{
    while (!bytes.empty() && Ready(POLLOUT, kPatienceMs)) {
        const ssize_t count = write(line_, bytes.data(), bytes.size());
        if (count < 0 && errno != EAGAIN)
            return;
        // A write may take just part of the bytes. EAGAIN gives -1, which counts as 0, so the loop
        // waits and tries again.
        bytes = bytes.subspan(std::max<ssize_t>(count, 0));
    }
}

Bytes RawPeer::Read(std::size_t size) const
{
    Bytes bytes(size);
    std::size_t done = 0;
    // The patience starts afresh after each piece. A closed line or a time-out ends the loop, and
    // the result is then shorter than asked.
    while (done < size && Ready(POLLIN, kPatienceMs)) {
        const ssize_t count = read(line_, bytes.data() + done, size - done);
        if (count <= 0)
            break;
        done += count;
    }
    bytes.resize(done);
    return bytes;
}

Bytes RawPeer::ReadRequest() const
{
    const Bytes header = Read(4);
    if (header.size() < 4 || header[0] != 0 || header[1] != 0)
        return {};
    // The length comes low byte first: 0x10, 0x02 means 528 bytes.
    return Read(header[2] | header[3] << 8);
}

bool RawPeer::StaysSilent() const
{
    return !Ready(POLLIN, kMomentMs);
}

} // namespace test
