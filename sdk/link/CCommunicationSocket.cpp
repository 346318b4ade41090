#include "link/CCommunicationSocket.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "link/Sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string_view>

namespace kq5 {

namespace {

/// Keeps a broken connection from ending the process. A handler of the host's own stays in place.
void IgnoreBrokenPipes()
{
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}

std::optional<in_addr> Resolve(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return std::nullopt;
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

bool ConnectTo(int socket, in_addr host)
{
    const sockaddr_in address = SocketAddress(host.s_addr, kInstrumentPort);
    // A signal interrupts the call but not the attempt, and calling again waits for its outcome.
    while (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINTR)
            return errno == EISCONN;
    }
    return true;
}

int ConnectFailure(int error)
{
    SDKLOG_printf("connect failed. (errno:%d(%s))\n", error, std::strerror(error));
    return err::kTcpOpen;
}

} // namespace

CCommunicationSocket::CCommunicationSocket(std::string host, CBuffer* store, const Timing& timing)
    : CFramedLink({.headerRead = err::kTcpHeaderRead,
                   .headerReadFailed = err::kTcpReceiveFailed,
                   .badContinuation = err::kTcpBadContinuation,
                   .badDirection = err::kTcpBadDirection,
                   .badChunkLength = err::kTcpBadChunkLength,
                   .chunkRead = err::kTcpChunkRead,
                   .finalChunkRead = err::kTcpFinalChunkRead,
                   .messageTooLong = err::kTcpMessageTooLong,
                   .badSendLength = err::kTcpBadSendLength,
                   .chunkWrite = err::kTcpChunkWrite,
                   .finalChunkWrite = err::kTcpFinalChunkWrite,
                   .replyTimeout = err::kTcpReplyTimeout,
                   .imageReplyTimeout = err::kTcpImageReplyTimeout,
                   .locked = err::kTcpLocked,
                   .imageLocked = err::kTcpImageLocked},
                  store, timing),
      m_host(std::move(host))
{
    IgnoreBrokenPipes();
}

CCommunicationSocket::~CCommunicationSocket()
{
    Close();
}

int CCommunicationSocket::isIPaddress(const char* text, int size)
{
    if (size < 1)
        return 1;
    return std::string_view(text, strnlen(text, size)).find_first_not_of("0123456789.") == std::string_view::npos;
}

int CCommunicationSocket::Connect(Descriptor& descriptor)
{
    in_addr address{};
    if (isIPaddress(m_host.c_str(), static_cast<int>(m_host.size()))) {
        if (::inet_aton(m_host.c_str(), &address) == 0)
            return ConnectFailure(EINVAL);
    } else if (const auto resolved = Resolve(m_host)) {
        address = *resolved;
    } else {
        return err::kTcpHostUnknown;
    }

    descriptor = Descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!descriptor || !ConnectTo(descriptor.Get(), address))
        return ConnectFailure(errno);
    // The chunks of a panel image get no reply, so each would otherwise wait for a delayed acknowledgement.
    SetSocketOption(descriptor.Get(), IPPROTO_TCP, TCP_NODELAY, 1);
    m_unread = {};
    return 0;
}

void CCommunicationSocket::Interrupt()
{
    ::shutdown(GetDescriptor(), SHUT_RDWR);
}

/// Waits for more input; 0, or what readBlock returns when there will be none.
int CCommunicationSocket::Refill()
{
    while (!IsClosing()) {
        const ssize_t count = ::recv(GetDescriptor(), m_input.data(), m_input.size(), 0);
        if (count > 0) {
            m_unread = std::span(m_input).first(count);
            return 0;
        }
        if (count == 0)
            break;
        if (errno != EINTR) {
            SDKLOG_printf("%s:recv failed = %s\n", "readBlock", std::strerror(errno));
            return kReadFailed;
        }
    }
    return kIncomplete;
}

int CCommunicationSocket::readBlock(unsigned char* block, unsigned size)
{
    for (std::size_t done = 0; done < size;) {
        if (const int result = m_unread.empty() ? Refill() : 0) {
            Pause();
            return result;
        }
        const std::size_t count = std::min(size - done, m_unread.size());
        std::memcpy(block + done, m_unread.data(), count);
        m_unread = m_unread.subspan(count);
        done += count;
    }
    return static_cast<int>(size);
}

std::span<const unsigned char> CCommunicationSocket::LendBlock(unsigned size)
{
    if (m_unread.size() < size)
        return {};
    const auto block = m_unread.first(size);
    m_unread = m_unread.subspan(size);
    return block;
}

int CCommunicationSocket::writeBlock(const unsigned char* block, unsigned size)
{
    const auto send = [&](unsigned done) {
        return ::send(GetDescriptor(), block + done, size - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    };
    if (Transfer(POLLOUT, size, send))
        return static_cast<int>(size);
    SDKLOG_printf("%s:send failed = %s\n", __func__, std::strerror(errno));
    return kIncomplete;
}

} // namespace kq5
