// Moving the sheet and the measuring head, and scanning.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/InstrumentConfig.h"
#include "command/MechanismCommands.h"
#include "command/Notifications.h"
#include "core/CommandChannel.h"

namespace kq5 {

int CVelmarchCore::GoHomeSensor()
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0100()) : err::kGoHomeNoLink;
}

int CVelmarchCore::ControlSheet(unsigned kind)
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0101(kind)) : err::kControlSheetNoLink;
}

int CVelmarchCore::MovePositionPixel(const tZEZ_PixelCoordinateData* position)
{
    if (!m_pCommunication)
        return err::kMovePositionNoLink;
    CBaseCommand_0x0102 command(*position);
    if (const int failure = channel().Execute(command))
        return failure;
    return command.GetMoveResult();
}

int CVelmarchCore::DrivePulse(const tZEZ_PulseCoordinateData* pulses)
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0103(*pulses)) : err::kDrivePulseNoLink;
}

int CVelmarchCore::GetPostion(tZEZ_CoordinateData* position)
{
    if (!m_pCommunication)
        return err::kGetPositionNoLink;
    const std::uint32_t request = position->request;
    const int result = channel().Exchange(CBaseCommand_0x0104(request), *position);
    position->request = request;
    return result;
}

int CVelmarchCore::StartCapture(const tZEZ_CaptureControlData* capture)
{
    if (!m_pCommunication)
        return err::kCaptureNoLink;
    tZEZ_FactoryCalibrationData factory{};
    const bool unmirrored =
        ControlFactoryCalibData(&factory, mode::kRead) == 0 && factory.serialNumber[0] == kUnmirroredSerialByte;
    CBaseCommand_0x0304::m_CISReverse = unmirrored ? 0 : 1;
    m_pBuffer->ClearImageBuffer();
    return channel().Exchange(CBaseCommand_0x0105(*capture));
}

int CVelmarchCore::StartPositionCalibration(const tZEZ_PositionCalibrationData* calibration)
{
    if (!m_pCommunication)
        return err::kPositionCalibrationNoLink;
    m_pBuffer->ClearImageBuffer();
    return channel().Exchange(CBaseCommand_0x0107(*calibration));
}

int CVelmarchCore::GetWhiteReference(tZEZ_WhiteReferenceData* reference)
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0108(), *reference) : err::kWhiteReferenceNoLink;
}

int CVelmarchCore::GetDirtData(tZEZ_DirtData* dirt)
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0109(), *dirt) : err::kDirtDataNoLink;
}

} // namespace kq5
