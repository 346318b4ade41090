/*
 * Carries messages between the simulator and one host over TCP or a pseudo-terminal, cut into
 * chunks behind a four-byte header. Listen or OpenTerminal has to come first, and a negative
 * listener_ marks terminal mode from then on. One thread loops in Receive, which accepts, reads
 * and closes connections, while other threads may call Send; writer_ keeps their messages whole
 * and guards changes of connection_. Waits are split into polls of 10 ms so that a shutdown is
 * soon noticed.
 */
#include "instrument/Port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace sim {

namespace {

constexpr std::uint16_t kTcpPort = 49152;
constexpr std::size_t kLongestChunk = 8192;
constexpr std::uint8_t kFromHost = 0;
constexpr std::uint8_t kToHost = 1;
constexpr int kShutdownCheckMs = 10;
constexpr int kStalledHostMs = 2000;

int Checked(int result, const char* call)
{
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), call);
    return result;
}

bool IsReady(int descriptor, short event, int milliseconds)
{
    pollfd entry{descriptor, event, 0};
    // A hang-up or an error also counts as ready, so the caller goes on to read or write and
    // learns of the end there.
    return poll(&entry, 1, milliseconds) > 0;
}

bool MayRetry(ssize_t count)
{
    return count < 0 && (errno == EAGAIN || errno == EINTR);
}

void SwitchOn(int socket, int level, int option)
{
    const int on = 1;
    setsockopt(socket, level, option, &on, sizeof on);
}

} // namespace

Port::~Port()
{
    for (const int descriptor : {connection_, terminal_, listener_}) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

void Port::Listen(const std::string& address)
{
    sockaddr_in local{.sin_family = AF_INET, .sin_port = htons(kTcpPort), .sin_addr = {}, .sin_zero = {}};
    if (!address.starts_with("127.") || inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        throw std::invalid_argument("not a loopback address: " + address);

    listener_ = Checked(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
    SwitchOn(listener_, SOL_SOCKET, SO_REUSEADDR);
    Checked(bind(listener_, reinterpret_cast<const sockaddr*>(&local), sizeof local), "bind");
    Checked(listen(listener_, 4), "listen");
}

std::string Port::OpenTerminal()
{
    connection_ = Checked(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC), "posix_openpt");
    Checked(unlockpt(connection_), "unlockpt");
    std::array<char, 32> path{};
    // ptsname_r reports failure as a positive number, so its sign is turned for Checked, which
    // throws on negative results.
    Checked(-ptsname_r(connection_, path.data(), path.size()), "ptsname_r");
    // The line settings stay as Linux makes them: a host that does not choose raw mode must fail.
    terminal_ = Checked(open(path.data(), O_RDWR | O_NOCTTY | O_CLOEXEC), "open");
    return path.data();
}

std::optional<Message> Port::Receive()
{
    while (!shutDown_) {
        if (connection_ < 0 && !Accept())
            continue;
        if (auto message = ReadMessage()) {
            if (!silent_)
                return message;
        } else if (listener_ >= 0) {
            // A failed read ends a TCP connection, and the loop waits for the next host; a
            // terminal stays open and is read again.
            CloseConnection();
        }
    }
    return std::nullopt;
}

void Port::Send(const Message& message)
{
    // Held for the whole message, so that the chunks of two senders never mix.
    const std::scoped_lock lock(writer_);
    for (std::span rest(message); !rest.empty() && connection_ >= 0 && !silent_;) {
        const auto body = rest.first(std::min(rest.size(), kLongestChunk));
        rest = rest.subspan(body.size());
        // A message of 20000 bytes leaves as chunks of 8192, 8192 and 3616 with the flag 1, 1 and
        // 0. An empty message sends nothing.
        const std::uint8_t more = rest.empty() ? 0 : 1;
        if (!Write(Pack(kToHost, more, static_cast<std::uint16_t>(body.size()), Message(body.begin(), body.end()))))
            return;
    }
}

void Port::Drop()
{
    const std::scoped_lock lock(writer_);
    if (listener_ < 0)
        silent_ = true;
    else if (connection_ >= 0)
        shutdown(connection_, SHUT_RDWR);
}

bool Port::Accept()
{
    if (!IsReady(listener_, POLLIN, kShutdownCheckMs))
        return false;
    const std::scoped_lock lock(writer_);
    connection_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    SwitchOn(connection_, IPPROTO_TCP, TCP_NODELAY);
    return connection_ >= 0;
}

void Port::CloseConnection()
{
    const std::scoped_lock lock(writer_);
    close(connection_);
    connection_ = -1;
}

std::optional<Message> Port::ReadMessage()
{
    Message message;
    for (bool more = true; more;) {
        std::array<std::uint8_t, 4> header{};
        if (!Read(header))
            return std::nullopt;
        const std::size_t length = FieldAt<std::uint16_t>(header, 2);
        if (header[0] != kFromHost || header[1] > 1 || length == 0 || length > kLongestChunk) {
            // Drops the input already waiting on a terminal, which has no connection to close and
            // start afresh.
            tcflush(connection_, TCIFLUSH);
            return std::nullopt;
        }
        message.resize(message.size() + length);
        if (!Read(std::span(message).last(length)))
            return std::nullopt;
        more = header[1] == 1;
    }
    return message;
}

bool Port::Read(std::span<std::uint8_t> bytes)
{
    while (!bytes.empty() && !shutDown_) {
        if (!IsReady(connection_, POLLIN, kShutdownCheckMs))
            continue;
        const ssize_t count = read(connection_, bytes.data(), bytes.size());
        if (count > 0)
            bytes = bytes.subspan(count);
        else if (!MayRetry(count))
            break;
    }
    return bytes.empty();
}

bool Port::Write(std::span<const std::uint8_t> bytes)
{
    // Only polls in a row without progress add up: after 200 of them, 2000 ms, the message is
    // given up. Each successful write starts the count anew.
    for (int waitedMs = 0; !bytes.empty() && waitedMs < kStalledHostMs && !shutDown_;) {
        // MSG_NOSIGNAL turns a vanished host into an error result; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t count = listener_ >= 0 ? send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                                             : write(connection_, bytes.data(), bytes.size());
        if (count > 0) {
            bytes = bytes.subspan(count);
            waitedMs = 0;
        } else if (!MayRetry(count)) {
            break;
        } else if (!IsReady(connection_, POLLOUT, kShutdownCheckMs)) {
            waitedMs += kShutdownCheckMs;
        }
    }
    return bytes.empty();
}

} // namespace sim
