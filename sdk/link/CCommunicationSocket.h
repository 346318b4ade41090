#pragma once

#include "link/CFramedLink.h"

#include <string>

namespace kq5 {

/// The link over TCP. After one failed exchange it refuses every command, until a new link object replaces it.
class CCommunicationSocket final : public CFramedLink {
public:
    /// `host` is a dotted IPv4 address or a host name. `store` receives what the instrument sends, and must outlive the
    /// link.
    CCommunicationSocket(std::string host, CBuffer* store, const Timing& timing = {});
    ~CCommunicationSocket() override;

    int readBlock(unsigned char* block, unsigned size) override;
    int writeBlock(const unsigned char* block, unsigned size) override;
    std::span<const unsigned char> LendBlock(unsigned size) override;

    /// 1 when `text`, up to its end or to `size` characters, holds only digits and dots; else 0.
    static int isIPaddress(const char* text, int size);

private:
    int Connect(Descriptor& descriptor) override;
    void Interrupt() override;
    int Refill();

    std::string m_host;

    /// Scan lines arrive by the thousand, so each receive call takes as many as are waiting.
    std::array<unsigned char, 65536> m_input;
    std::span<const unsigned char> m_unread;
};

} // namespace kq5
