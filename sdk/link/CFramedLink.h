#pragma once

#include "base/Timing.h"
#include "link/Descriptor.h"
#include "link/ICommunication.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace kq5 {

class CBuffer;
class CReceiveThread;

/// All of a link but its transport: messages in chunks, one command at a time, and the receive thread.
///
/// A chunk is {direction, 1 when another follows, 16-bit length} and 1 to 8192 bytes of the message.
/// A reply that never comes, and a chunk header that no instrument sends, lose the link: so does MarkLost.
/// Open and Close belong to the link's owner and must not overlap each other. A subclass calls Close in its destructor.
class CFramedLink : public ICommunication {
public:
    /// What readBlock and writeBlock return when the block stayed incomplete.
    static constexpr int kIncomplete = -1;
    /// What readBlock returns when the transport reported an error.
    static constexpr int kReadFailed = -2;

    ~CFramedLink() override;

    int Open() final;
    int Close() final;
    int Receive(unsigned char* buffer, unsigned capacity, unsigned* received) final;
    int ReceiveInPlace(std::span<unsigned char> buffer, std::span<const unsigned char>& message) final;
    int Send(const unsigned char* message, unsigned length) final;
    int ExecCommand(IBaseCommand* command, int noWait, std::stop_token stop = {}) final;
    int ExecCommandImage(unsigned request, const tKQ5_DisplayImage* image, std::stop_token stop = {}) final;
    void MarkLost() final;
    bool IsLost() const final { return m_lost; }

    /// Read and write exactly `size` bytes and return `size`, or one of the two values above.
    virtual int readBlock(unsigned char* block, unsigned size) = 0;
    virtual int writeBlock(const unsigned char* block, unsigned size) = 0;
    /// The next `size` bytes, taken as read, where the transport already holds all of them in its own input; else
    /// empty, and nothing is taken. They stay valid until the next read.
    virtual std::span<const unsigned char> LendBlock(unsigned /*size*/) { return {}; }

protected:
    /// A transport's code for each failure.
    struct Codes {
        int headerRead, headerReadFailed, badContinuation, badDirection, badChunkLength;
        int chunkRead, finalChunkRead, messageTooLong;
        int badSendLength, chunkWrite, finalChunkWrite;
        int replyTimeout, imageReplyTimeout;
        int locked = 0, imageLocked = 0; ///< Unless 0, the first failed command locks the link, and these say so.
    };

    CFramedLink(const Codes& codes, CBuffer* store, const Timing& timing);

    /// Opens the transport into `descriptor`; 0 or a link code.
    virtual int Connect(Descriptor& descriptor) = 0;
    /// Ends what would keep Close waiting, without releasing the descriptor.
    virtual void Interrupt() = 0;

    int GetDescriptor() const { return m_descriptor.Get(); }
    bool IsClosing() const { return m_closing.stop_requested(); }
    /// Keeps the receive loop from spinning on a transport that fails at once.
    void Pause() const;
    /// Repeats a non-blocking read or write, which is told how many bytes are done, until `size` are.
    /// False, with errno set, when the transport stalls, ends or fails.
    bool Transfer(short events, unsigned size, const std::function<ssize_t(unsigned done)>& step) const;

private:
    static constexpr unsigned kHeaderSize = 4;
    static constexpr unsigned kMaxChunkSize = 8192;
    static constexpr unsigned kMaxMessageSize = 65535;

    struct ChunkHeader;

    bool AwaitReady(short events) const;
    int ReadHeader(ChunkHeader& header);
    /// Receive, and ReceiveInPlace where `lent` is given.
    int ReadMessage(std::span<unsigned char> buffer, unsigned& received, std::span<const unsigned char>* lent);
    void DiscardMessage(ChunkHeader header);
    int Exclusively(const char* name, int lockedCode, int lostCode, const std::function<int()>& exchange);
    int SendCommand(IBaseCommand& command);
    int AwaitReply(IBaseCommand& command, int timeoutCode, const std::stop_token& stop);
    int UploadImage(unsigned request, const tKQ5_DisplayImage& image, const std::stop_token& stop);

    const Codes m_codes;
    CBuffer* const m_store;
    const Timing m_timing;

    Descriptor m_descriptor;
    std::stop_source m_closing;
    Descriptor m_closingEvent; ///< Readable once m_closing is set, so that a poll can wait for it.
    std::unique_ptr<CReceiveThread> m_receiveThread;
    /// Set by whoever finds the instrument gone, and cleared only by Open.
    std::atomic<bool> m_lost = false;

    /// Held for a whole exchange. Guards what follows, and the replacement of the descriptors and the stop source.
    std::mutex m_mutex;
    bool m_locked = false;
    std::array<unsigned char, kMaxChunkSize> m_request;
    std::array<unsigned char, kHeaderSize + kMaxChunkSize> m_chunk;
    std::array<unsigned char, kMaxMessageSize> m_reply;
};

} // namespace kq5
