#include "link/CCommunicationUSB.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

namespace kq5 {

namespace {

/// A terminal starts with line editing, echo and flow control, all of which damage binary messages.
void MakeRaw(int descriptor)
{
    termios settings{};
    if (::tcgetattr(descriptor, &settings) != 0)
        return;
    const bool wasCooked = (settings.c_lflag & (ICANON | ISIG)) != 0;
    ::cfmakeraw(&settings);
    settings.c_iflag &= ~IXOFF;
    settings.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(descriptor, TCSANOW, &settings);
    // What came in before has lost bytes, and would leave every later chunk header out of step.
    if (wasCooked)
        ::tcflush(descriptor, TCIFLUSH);
}

} // namespace

CCommunicationUSB::CCommunicationUSB(std::string devicePath, CBuffer* store, const Timing& timing)
    : CFramedLink({.headerRead = err::kUsbHeaderRead,
                   .headerReadFailed = err::kUsbHeaderRead,
                   .badContinuation = err::kUsbBadContinuation,
                   .badDirection = err::kUsbBadDirection,
                   .badChunkLength = err::kUsbBadChunkLength,
                   .chunkRead = err::kUsbChunkRead,
                   .finalChunkRead = err::kUsbFinalChunkRead,
                   .messageTooLong = err::kUsbMessageTooLong,
                   .badSendLength = err::kUsbBadSendLength,
                   .chunkWrite = err::kUsbChunkWrite,
                   .finalChunkWrite = err::kUsbFinalChunkWrite,
                   .replyTimeout = err::kUsbReplyTimeout,
                   .imageReplyTimeout = err::kUsbImageReplyTimeout},
                  store, timing),
      m_devicePath(std::move(devicePath))
{
}

CCommunicationUSB::~CCommunicationUSB()
{
    Close();
}

int CCommunicationUSB::Connect(Descriptor& descriptor)
{
    descriptor = Descriptor(::open(m_devicePath.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!descriptor) {
        SDKLOG_printf("open(\"%s\") failed. (errno:%d(%s))\n", m_devicePath.c_str(), errno, std::strerror(errno));
        return err::kUsbOpen;
    }
    MakeRaw(descriptor.Get());
    return 0;
}

void CCommunicationUSB::Interrupt()
{
    // Closing a terminal waits for its unsent output, which a stalled instrument never takes.
    ::tcflush(GetDescriptor(), TCOFLUSH);
}

int CCommunicationUSB::readBlock(unsigned char* block, unsigned size)
{
    if (Transfer(POLLIN, size, [&](unsigned done) { return ::read(GetDescriptor(), block + done, size - done); }))
        return static_cast<int>(size);
    Pause();
    return kIncomplete;
}

int CCommunicationUSB::writeBlock(const unsigned char* block, unsigned size)
{
    if (Transfer(POLLOUT, size, [&](unsigned done) { return ::write(GetDescriptor(), block + done, size - done); }))
        return static_cast<int>(size);
    return kIncomplete;
}

} // namespace kq5
