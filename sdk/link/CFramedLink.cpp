#include "link/CFramedLink.h"

#include "base/Bytes.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "command/SystemCommands.h"
#include "link/CReceiveThread.h"
#include "store/CBuffer.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace kq5 {

namespace {

constexpr std::uint8_t kToInstrument = 0;
constexpr std::uint8_t kToHost = 1;
constexpr Timing::Duration kShortestStep{1};

} // namespace

struct CFramedLink::ChunkHeader {
    std::uint8_t direction;
    std::uint8_t continuation;
    std::uint16_t length;
};

CFramedLink::CFramedLink(const Codes& codes, CBuffer* store, const Timing& timing)
    : m_codes(codes), m_store(store), m_timing(timing)
{
    static_assert(sizeof(ChunkHeader) == kHeaderSize && kMaxMessageSize == CBuffer::kMaxMessageSize);
}

CFramedLink::~CFramedLink() = default;

int CFramedLink::Open()
{
    Close();
    Descriptor descriptor;
    if (const int result = Connect(descriptor))
        return result;
    {
        const std::lock_guard lock(m_mutex);
        m_descriptor = std::move(descriptor);
        m_closing = {};
        m_closingEvent = Descriptor(::eventfd(0, EFD_CLOEXEC));
        m_lost = false;
    }
    m_receiveThread = std::make_unique<CReceiveThread>(this, m_store);
    m_receiveThread->Run();
    return 0;
}

int CFramedLink::Close()
{
    m_closing.request_stop();
    if (m_descriptor) {
        ::eventfd_write(m_closingEvent.Get(), 1);
        Interrupt();
    }
    m_receiveThread.reset();

    // Only now that nobody uses the descriptor may the system give its number to another file.
    const std::lock_guard lock(m_mutex);
    m_descriptor = {};
    m_closingEvent = {};
    return 0;
}

void CFramedLink::Pause() const
{
    SleepFor(m_timing.receivePause, m_closing.get_token());
}

/// Waits for poll `events`, a hang-up or Close; false when the transport has stalled.
bool CFramedLink::AwaitReady(short events) const
{
    using Clock = std::chrono::steady_clock;
    std::array watched{pollfd{GetDescriptor(), events, 0}, pollfd{m_closingEvent.Get(), POLLIN, 0}};
    const auto deadline = Clock::now() + m_timing.transferTimeout;
    for (auto left = m_timing.transferTimeout; left.count() > 0;
         left = std::chrono::ceil<Timing::Duration>(deadline - Clock::now())) {
        const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
    return false;
}

bool CFramedLink::Transfer(short events, unsigned size, const std::function<ssize_t(unsigned)>& step) const
{
    const auto fail = [](int error) {
        errno = error;
        return false;
    };
    for (unsigned done = 0; done < size;) {
        if (IsClosing())
            return fail(ECANCELED);
        const ssize_t count = step(done);
        if (count > 0)
            done += static_cast<unsigned>(count);
        else if (count == 0)
            return fail(EPIPE);
        else if (errno != EAGAIN && errno != EINTR)
            return false;
        else if (!AwaitReady(events))
            return fail(ETIMEDOUT);
    }
    return true;
}

int CFramedLink::ReadHeader(ChunkHeader& header)
{
    std::array<unsigned char, kHeaderSize> bytes;
    if (const int result = readBlock(bytes.data(), kHeaderSize); result < 0)
        return result == kReadFailed ? m_codes.headerReadFailed : m_codes.headerRead;
    ByteReader(bytes).ReadInto(header);

    if (header.continuation > 1)
        return m_codes.badContinuation;
    if (header.direction != kToHost)
        return m_codes.badDirection;
    if (header.length > kMaxChunkSize) {
        // No instrument sends such a chunk, so the stream is out of step, and would stay so: every header after this
        // one would be read from the middle of a body.
        SDKLOG_printf("%s: chunk of %u bytes, link lost\n", __func__, static_cast<unsigned>(header.length));
        MarkLost();
    }
    if (header.length == 0 || header.length > kMaxChunkSize)
        return m_codes.badChunkLength;
    return 0;
}

int CFramedLink::Receive(unsigned char* buffer, unsigned capacity, unsigned* received)
{
    return ReadMessage({buffer, capacity}, *received, nullptr);
}

int CFramedLink::ReceiveInPlace(std::span<unsigned char> buffer, std::span<const unsigned char>& message)
{
    unsigned received = 0;
    message = {};
    return ReadMessage(buffer, received, &message);
}

int CFramedLink::ReadMessage(std::span<unsigned char> buffer, unsigned& received, std::span<const unsigned char>* lent)
{
    received = 0;
    ChunkHeader header;
    do {
        if (const int result = ReadHeader(header))
            return result;
        if (header.length > buffer.size() - received) {
            DiscardMessage(header);
            return m_codes.messageTooLong;
        }
        // Scan lines come one to a chunk, thousands at a time: each is read where the transport took it in, the same
        // bytes that a copy would hold.
        if (lent && !header.continuation && received == 0) {
            if (const auto body = LendBlock(header.length); !body.empty()) {
                *lent = body;
                return 0;
            }
        }
        if (readBlock(buffer.data() + received, header.length) < 0)
            return header.continuation ? m_codes.chunkRead : m_codes.finalChunkRead;
        received += header.length;
    } while (header.continuation);
    if (lent)
        *lent = buffer.first(received);
    return 0;
}

/// Reads to the end of the message, so that its bytes are not taken for the next header.
void CFramedLink::DiscardMessage(ChunkHeader header)
{
    std::array<unsigned char, kMaxChunkSize> body;
    while (readBlock(body.data(), header.length) >= 0) {
        if (!header.continuation || ReadHeader(header) != 0)
            return;
    }
}

int CFramedLink::Send(const unsigned char* message, unsigned length)
{
    if (length == 0 || length > kMaxMessageSize)
        return m_codes.badSendLength;

    for (ByteReader rest({message, length}); rest.Remaining() > 0;) {
        const auto body = rest.Take(kMaxChunkSize);
        const bool more = rest.Remaining() > 0;
        ByteWriter chunk(m_chunk);
        chunk.Write(ChunkHeader{kToInstrument, more, static_cast<std::uint16_t>(body.size())})
            .WriteBytes(std::as_bytes(body));
        if (writeBlock(m_chunk.data(), static_cast<unsigned>(chunk.Size())) < 0)
            return more ? m_codes.chunkWrite : m_codes.finalChunkWrite;
    }
    return 0;
}

void CFramedLink::MarkLost()
{
    m_lost = true;
}

int CFramedLink::Exclusively(const char* name, int lockedCode, int lostCode, const std::function<int()>& exchange)
{
    const std::lock_guard lock(m_mutex);
    if (m_locked) {
        SDKLOG_printf("%s: is locked\n", name);
        return lockedCode;
    }
    // A lost instrument is not asked again: each command would keep its caller, and those queued behind it, waiting
    // for the whole reply time-out.
    int result = lostCode;
    if (m_lost) {
        SDKLOG_printf("%s: link lost\n", name);
    } else {
        // A reply that came too late for its own command must not answer this one.
        m_store->ClearSyncReceiveBuffer();
        result = exchange();
    }
    m_locked = result != 0 && lockedCode != 0;
    return result;
}

int CFramedLink::SendCommand(IBaseCommand& command)
{
    unsigned length = 0;
    if (const int result = command.CreateData(m_request.data(), &length, kMaxChunkSize))
        return result;
    return Send(m_request.data(), length);
}

int CFramedLink::AwaitReply(IBaseCommand& command, int timeoutCode, const std::stop_token& stop)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto step = std::max(m_timing.replyStep, kShortestStep);
    // The slot is polled, not signalled: callers rely on the pause to see a status that follows the reply.
    // The clock, not a count of pauses, tells when the wait is over, since every pause lasts longer than asked.
    for (auto now = start;; now = Clock::now()) {
        unsigned length = 0;
        m_store->ReadSyncReceiveBuffer(m_reply.data(), &length);
        if (length != 0)
            return command.ParseData(m_reply.data(), length);
        const auto left = start + m_timing.replyTimeout - now;
        if (left <= Clock::duration::zero())
            break;
        // A serial device outlives the link, so a reply that is abandoned too soon would reach the next connection.
        const bool isOverdue = now - start >= m_timing.replyGrace;
        if (m_lost || (isOverdue && stop.stop_requested()) ||
            !SleepFor(std::min<Clock::duration>(step, left), m_closing.get_token()))
            return timeoutCode;
    }
    // The instrument has stopped answering, and would keep every later command waiting as long.
    MarkLost();
    return timeoutCode;
}

int CFramedLink::ExecCommand(IBaseCommand* command, int noWait, std::stop_token stop)
{
    return Exclusively(__func__, m_codes.locked, m_codes.replyTimeout, [&] {
        const int result = SendCommand(*command);
        return result != 0 || noWait ? result : AwaitReply(*command, m_codes.replyTimeout, stop);
    });
}

int CFramedLink::ExecCommandImage(unsigned request, const tKQ5_DisplayImage* image, std::stop_token stop)
{
    if (!image || !image->data)
        return err::kDisplayImageArgument;
    return Exclusively(__func__, m_codes.imageLocked, m_codes.imageReplyTimeout,
                       [&] { return UploadImage(request, *image, stop); });
}

int CFramedLink::UploadImage(unsigned request, const tKQ5_DisplayImage& image, const std::stop_token& stop)
{
    using Command = CBaseCommand_0x0005;
    constexpr std::size_t kImageSize = sizeof(std::uint16_t) * KQ5_PANEL_WIDTH * KQ5_PANEL_HEIGHT;
    static_assert(kImageSize == Command::kLastChunk * Command::kChunkSize + Command::kLastChunkSize);

    Command::CommandData data{};
    data.request = request;
    std::ranges::copy(image.msg1, data.msg1);
    std::ranges::copy(image.msg2, data.msg2);

    ByteReader pixels({image.data, kImageSize});
    std::optional<Command> command;
    for (; data.chunk <= Command::kLastChunk; ++data.chunk) {
        pixels.ReadInto(data.data);
        if (const int result = SendCommand(command.emplace(data)))
            return result;
    }

    // The instrument answers only the last chunk.
    if (const int result = AwaitReply(*command, m_codes.imageReplyTimeout, stop))
        return result;
    Command::ResultData verdict;
    return command->GetResult(&verdict);
}

} // namespace kq5
