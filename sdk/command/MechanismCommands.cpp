#include "command/MechanismCommands.h"

namespace kq5 {

namespace {

/// For the two commands that the instrument may answer with 1, which takes the first number.
constexpr Numbering kShifted{.notCreated = 2, .wrongLength = 3, .wrongCode = 4, .notParsed = 5, .unknownResult = 6};

} // namespace

CBaseCommand_0x0100::CBaseCommand_0x0100() : CPlainCommand({.code = 0x0100, .exactReply = true, .results = {201, 301}})
{
}

CBaseCommand_0x0101::CBaseCommand_0x0101(std::uint32_t value)
    : CPlainCommand({.code = 0x0101, .exactReply = true, .results = {101, 102, 201, 202, 301}}, value)
{
}

CBaseCommand_0x0102::CBaseCommand_0x0102(const tZEZ_PixelCoordinateData& position)
    : CDeviceCommand({.code = 0x0102, .exactReply = true, .results = {{101, 106}, 201, 301}}, position)
{
}

int CBaseCommand_0x0102::GetResult(ResultData* record) const
{
    if (!IsParsed())
        return CheckResult();
    record->result = DeviceResult();
    return 0;
}

CBaseCommand_0x0103::CBaseCommand_0x0103(const tZEZ_PulseCoordinateData& pulses)
    : CPlainCommand({.code = 0x0103, .exactReply = true, .results = {{101, 106}, 201, 301}}, pulses)
{
}

CBaseCommand_0x0104::CBaseCommand_0x0104(std::uint32_t request)
    : CDeviceCommand({.code = 0x0104, .replySize = kCodeSize + sizeof(tZEZ_CoordinateData), .results = {201, 301}},
                     request)
{
}

CBaseCommand_0x0105::CBaseCommand_0x0105(const tZEZ_CaptureControlData& capture)
    : CPlainCommand({.code = 0x0105, .exactReply = true, .results = {1, {101, 105}, 201, 301}, .numbering = kShifted},
                    capture)
{
}

CBaseCommand_0x0106::CBaseCommand_0x0106(const CommandData& command)
    : CPlainCommand(
          {.code = 0x0106, .exactReply = true, .results = {1, {101, 110}, {201, 204}, 301}, .numbering = kShifted},
          command.request, command.parameter1, command.parameter2, command.calibration, command.parameter3,
          command.parameter4, command.more, command.count)
{
    if (command.count > kMaxPoints || (command.count > 0 && !command.points))
        Refuse();
    else
        AppendBytes(command.points, command.count * sizeof *command.points);
}

CBaseCommand_0x0107::CBaseCommand_0x0107(const tZEZ_PositionCalibrationData& calibration)
    : CPlainCommand({.code = 0x0107, .exactReply = true, .results = {{101, 106}, 201, 202, 301}}, calibration)
{
}

CBaseCommand_0x0108::CBaseCommand_0x0108() : CDeviceCommand({.code = 0x0108, .results = {201, 301}}) {}

int CBaseCommand_0x0108::MeasureReply(std::span<const unsigned char> reply, std::size_t& size) const
{
    const bool isBareRefusal = reply.size() == kReplyHeadSize && DeviceResultOf(reply) != 0;
    if (!isBareRefusal)
        size = kCodeSize + sizeof(tZEZ_WhiteReferenceData);
    return 0;
}

CBaseCommand_0x0109::CBaseCommand_0x0109()
    : CDeviceCommand({.code = 0x0109, .replySize = kReplyHeadSize + sizeof(tZEZ_DirtData), .results = {201, 301}})
{
}

} // namespace kq5
