#pragma once

#include "command/IBaseCommand.h"

#include <kq5/Records.h>

#include <span>
#include <stop_token>

namespace kq5 {

/// A link to one instrument. Construct, Open, execute commands from any thread, Close.
/// Every operation returns 0 or a link code (30xx and 31xx for USB, 40xx and 41xx for TCP).
class ICommunication {
public:
    virtual ~ICommunication() = default;

    /// Opens the transport and starts the receive thread. An open link is closed first.
    virtual int Open() = 0;
    /// Ends every wait on the link, stops the receive thread and releases the transport.
    virtual int Close() = 0;
    /// Reads one whole message; `received` counts the bytes stored, also after a failure. For the receive thread only.
    virtual int Receive(unsigned char* buffer, unsigned capacity, unsigned* received) = 0;
    /// As Receive, but a message of one chunk whose bytes have all come may stay in the link's own input: `message`
    /// views it there until the next call, or else the part of `buffer` that holds it. For the receive thread only.
    virtual int ReceiveInPlace(std::span<unsigned char> buffer, std::span<const unsigned char>& message) = 0;
    /// Writes one whole message of 1 to 65535 bytes. For the two operations below only.
    virtual int Send(const unsigned char* message, unsigned length) = 0;
    /// Sends a command and, unless `noWait`, has it parse the reply; the command's own failures pass through.
    /// After 0 the caller asks the command for its result. `stop` cuts the wait down to Timing::replyGrace.
    virtual int ExecCommand(IBaseCommand* command, int noWait, std::stop_token stop = {}) = 0;
    /// Uploads a panel image of 320 x 352 pixels of 16 bits with its two texts; also gives the instrument's verdict.
    virtual int ExecCommandImage(unsigned request, const tKQ5_DisplayImage* image, std::stop_token stop = {}) = 0;
    /// Gives the instrument up for lost: a command that waits, and every later one, fails at once with the link's
    /// time-out code, until the link is opened again.
    virtual void MarkLost() = 0;
    /// Whether the instrument has been given up for lost since the link was opened.
    virtual bool IsLost() const = 0;
};

} // namespace kq5
