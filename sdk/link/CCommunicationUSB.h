#pragma once

#include "link/CFramedLink.h"

#include <string>

namespace kq5 {

/// The link over the instrument's USB virtual serial device. Each command is tried, whatever became of the last,
/// unless the instrument has been given up for lost.
class CCommunicationUSB final : public CFramedLink {
public:
    /// `store` receives what the instrument sends, and must outlive the link.
    CCommunicationUSB(std::string devicePath, CBuffer* store, const Timing& timing = {});
    ~CCommunicationUSB() override;

    int readBlock(unsigned char* block, unsigned size) override;
    int writeBlock(const unsigned char* block, unsigned size) override;

private:
    int Connect(Descriptor& descriptor) override;
    void Interrupt() override;

    std::string m_devicePath;
};

} // namespace kq5
