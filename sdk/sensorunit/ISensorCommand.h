#pragma once

#include "sensorunit/CTransferData.h"

namespace kq5 {

/// One command of the sensor unit, the spectral measuring head. It travels inside a CBaseCommand_0x02xx.
class ISensorCommand {
public:
    /// Writes the command number and the request payload; false when the parameters make no request.
    virtual bool CreateData(CTransferData& transfer) = 0;
    /// Takes the reply payload; false when there is none, or it lacks what it should hold.
    virtual bool ParseData(CTransferData& transfer) = 0;
    /// The sensor unit's own result byte; 0 is success.
    virtual std::uint8_t GetResult() = 0;

    virtual ~ISensorCommand() = default;
};

} // namespace kq5
