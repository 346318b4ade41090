#pragma once

#include "command/CommandResult.h"
#include "command/IBaseCommand.h"
#include "sensorunit/CTransferData.h"

namespace kq5 {

/// The tunnel: carries a sensor-unit request as device command 0x0200 plus its number, and brings the answer back.
class CBaseCommand_0x02xx : public IBaseCommand {
public:
    static constexpr std::uint32_t kCode = 0x0200;
    /// The result for a reply that lacks what it should hold.
    static constexpr int kReplyCutShort = CommandResult(kCode, Numbering{}.wrongLength);

    explicit CBaseCommand_0x02xx(const CTransferData& request) : m_request(request) {}

    int CreateData(unsigned char* buffer, unsigned* length, unsigned capacity) override;
    /// Takes the reply to any sensor-unit command: only the code's 0x02 is compared.
    int ParseData(const unsigned char* reply, unsigned length) override;
    /// On success gives the sensor unit's answer, with its first byte as the code.
    int GetResult(CTransferData* reply) const;

private:
    CTransferData m_request;
    CTransferData m_reply;
    std::uint32_t m_deviceResult = 0;
};

} // namespace kq5
