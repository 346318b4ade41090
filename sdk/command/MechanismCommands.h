#pragma once

/// The commands 0x01xx: the sheet, the measuring head and the CIS.
/// Construct one, have the link execute it and, when that gave 0, call GetResult, which fills its record only on
/// success.

#include "command/CDeviceCommand.h"

#include <kq5/FactoryRecords.h>

namespace kq5 {

/// Sends the measuring head home.
class CBaseCommand_0x0100 : public CPlainCommand {
public:
    CBaseCommand_0x0100();
};

/// Moves the sheet; 1 ejects it.
class CBaseCommand_0x0101 : public CPlainCommand {
public:
    explicit CBaseCommand_0x0101(std::uint32_t value);
};

/// Moves the measuring head to a position in pixels.
class CBaseCommand_0x0102 : public CDeviceCommand {
public:
    explicit CBaseCommand_0x0102(const tZEZ_PixelCoordinateData& position);
    /// Gives 0 for every device result, and leaves it in the record for the caller to judge.
    int GetResult(ResultData* record) const;
    /// The result code that the device result stands for: 0 only when the move was accepted.
    int GetMoveResult() const { return CheckResult(); }
};

/// Drives the mechanism by pulses.
class CBaseCommand_0x0103 : public CPlainCommand {
public:
    explicit CBaseCommand_0x0103(const tZEZ_PulseCoordinateData& pulses);
};

/// Asks for the mechanism's position.
class CBaseCommand_0x0104 : public CDeviceCommand {
public:
    explicit CBaseCommand_0x0104(std::uint32_t request);
    /// The record's first word receives the device result.
    int GetResult(tZEZ_CoordinateData* record) const { return ReadResult(record); }
};

/// Starts a capture of CIS lines.
class CBaseCommand_0x0105 : public CPlainCommand {
public:
    explicit CBaseCommand_0x0105(const tZEZ_CaptureControlData& capture);
};

/// Measures a run of points, or stops doing so. The points are copied.
class CBaseCommand_0x0106 : public CPlainCommand {
public:
    using CommandData = tKQ5_LineMeasurementData;

    /// As many as fit into one request.
    static constexpr std::uint32_t kMaxPoints = 509;

    explicit CBaseCommand_0x0106(const CommandData& command);
};

/// Starts the scan for the measuring head's position.
class CBaseCommand_0x0107 : public CPlainCommand {
public:
    explicit CBaseCommand_0x0107(const tZEZ_PositionCalibrationData& calibration);
};

/// Reads the white reference.
class CBaseCommand_0x0108 : public CDeviceCommand {
public:
    CBaseCommand_0x0108();
    int GetResult(tZEZ_WhiteReferenceData* record) const { return ReadResult(record); }

private:
    int MeasureReply(std::span<const unsigned char> reply, std::size_t& size) const override;
};

/// Reads the dirt data.
class CBaseCommand_0x0109 : public CDeviceCommand {
public:
    CBaseCommand_0x0109();
    int GetResult(tZEZ_DirtData* record) const { return ReadResult(record, kReplyHeadSize); }
};

} // namespace kq5
