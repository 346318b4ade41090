#pragma once

namespace kq5 {

/// One exchange with the instrument, as the link sees it. Both operations return 0 or an eight-digit result code.
class IBaseCommand {
public:
    virtual ~IBaseCommand() = default;

    /// Writes the request, a 32-bit command code and its payload, into a buffer of `capacity` bytes.
    virtual int CreateData(unsigned char* buffer, unsigned* length, unsigned capacity) = 0;
    /// Checks and keeps the reply.
    virtual int ParseData(const unsigned char* reply, unsigned length) = 0;
};

} // namespace kq5
