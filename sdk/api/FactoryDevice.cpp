#include <kq5/Factory.h>

#include "api/CallFrame.h"
#include "app/CTileSequence.h"

#include <algorithm>
#include <array>
#include <string_view>

using namespace kq5;

namespace {

/// Device paths may contain dots too.
KQ5_eLinkType LinkTypeOf(std::string_view name)
{
    const bool isPath = name.starts_with('/') || name.find("/dev/cu.usbmodem") != std::string_view::npos;
    return !isPath && name.find('.') != std::string_view::npos ? LINK_NETWORK : LINK_USB;
}

/// Runs a sensor-unit operation, and turns a verdict other than 0 into `refusal`.
template <typename Operation>
int Judged(const char* name, int refusal, const Operation& operation)
{
    unsigned char resultByte = 0;
    const int result = Guarded(name, [&] { return operation(&resultByte); });
    return result == 0 && resultByte != 0 ? refusal : result;
}

} // namespace

int ZEZ_Connect(const char* deviceName, int polling)
{
    return Checked(__func__, deviceName, err::kConnectArgument, [&] {
        return App().IsConnected() ? 0 : Core().Connect(LinkTypeOf(deviceName), deviceName, polling);
    });
}

int ZEZ_Disconnect()
{
    return Guarded(__func__, [] { return App().IsConnected() ? App().Disconnect() : Core().Disconnect(); });
}

int ZEZ_GetSDKVersion(unsigned* version)
{
    if (!version)
        return err::kSdkVersionArgument;
    std::ranges::copy(std::array{kSdkVersion.major, kSdkVersion.minor, kSdkVersion.build}, version);
    return 0;
}

int ZEZ_SetApplicationID(const char* id, unsigned length)
{
    return Checked(__func__, id && length != 0, err::kApplicationIdArgument,
                   [&] { return Core().SetApplicationID(id, length, mode::kOrdinary); });
}

void ZEZ_SetLifePolling(int polling)
{
    Core().SetLifePolling(polling);
}

int ZEZ_GetLifeStatus()
{
    return Core().GetLifeStatus();
}

int ZEZ_GetStatus(tZEZ_StatusData* status)
{
    return Checked(__func__, status, err::kStatusArgument, [&] { return Core().GetStatus(status); });
}

int ZEZ_PollingStatus(unsigned mecha, unsigned waitMode, int seconds)
{
    return Checked(__func__, waitMode <= mode::kUntilReached, err::kPollingModeArgument,
                   [&] { return Core().PollingStatus(mecha, waitMode, seconds); });
}

int ZEZ_ChangeSDKStatus(unsigned status)
{
    return Guarded(__func__, [&] { return App().ChangeSDKStatus(KQ5_eSDKStatus{status}); });
}

int ZEZ_GetInformation(tZEZ_InformationData* information)
{
    return Checked(__func__, information, err::kInformationArgument,
                   [&] { return Core().GetInformation(information); });
}

int ZEZ_GetFactoryData(tZEZ_FactoryCalibrationData* data)
{
    return Checked(__func__, data, err::kGetFactoryDataArgument,
                   [&] { return Core().ControlFactoryCalibData(data, mode::kRead); });
}

int ZEZ_SetFactoryData(tZEZ_FactoryCalibrationData* data)
{
    return Checked(__func__, data, err::kSetFactoryDataArgument,
                   [&] { return Core().ControlFactoryCalibData(data, mode::kWrite); });
}

int ZEZ_ErrFactoryData(tZEZ_FactoryCalibrationData* data)
{
    return Checked(__func__, data, err::kSetFactoryDataArgument,
                   [&] { return Core().ControlFactoryCalibData(data, mode::kErrorRequest); });
}

int ZEZ_GetNetworkSetting(tZEZ_NetworkSetting* setting)
{
    return Checked(__func__, setting, err::kGetNetworkArgument,
                   [&] { return Core().ControlNetworkSetting(setting, mode::kRead); });
}

int ZEZ_SetNetworkSetting(tZEZ_NetworkSetting* setting)
{
    return Checked(__func__, setting, err::kSetNetworkArgument,
                   [&] { return Core().ControlNetworkSetting(setting, mode::kWrite); });
}

int ZEZ_ErrNetworkSetting(tZEZ_NetworkSetting* setting)
{
    return Checked(__func__, setting, err::kSetNetworkArgument,
                   [&] { return Core().ControlNetworkSetting(setting, mode::kErrorRequest); });
}

int ZEZ_CalcCheckSum(const unsigned char* data, unsigned length)
{
    unsigned sum = 0;
    CVelmarchCore::CalcCheckSum(&sum, data, data ? length : 0);
    return static_cast<int>(sum);
}

int ZEZ_LockDevice()
{
    return Guarded(__func__, [] { return Core().ControlLockDevice(mode::kLock); });
}

int ZEZ_UnLockDevice()
{
    return Guarded(__func__, [] { return Core().ControlLockDevice(mode::kUnlock); });
}

int ZEZ_ErrLockDevice()
{
    return Guarded(__func__, [] { return Core().ControlLockDevice(mode::kErrorRequest); });
}

int ZEZ_SetFirstStartupDate(unsigned char* date)
{
    return Checked(__func__, date, err::kFirstStartupDateArgument,
                   [&] { return Core().ControlFirstStartupDate(mode::kSetDate, date); });
}

int ZEZ_DeleteFirstStartupDate()
{
    return Guarded(__func__, [] { return Core().ControlFirstStartupDate(mode::kDeleteDate, nullptr); });
}

int ZEZ_ErrFirstStartupDate()
{
    return Guarded(__func__, [] { return Core().ControlFirstStartupDate(mode::kErrorRequest, nullptr); });
}

int ZEZ_SetJobList(tZEZ_JobData* job)
{
    return Checked(__func__, job, err::kSetJobListArgument, [&] { return Core().SetJobList(job); });
}

int ZEZ_GetJobList(tZEZ_JobListData* jobs)
{
    return Checked(__func__, jobs, err::kGetJobListArgument, [&] { return Core().GetJobList(jobs); });
}

int ZEZ_DisplayImage(unsigned request, tKQ5_DisplayImage* image)
{
    return Checked(__func__, request == mode::kTextsOnly || image, err::kDisplayImageArgument,
                   [&] { return Core().DisplayImage(request, image); });
}

int ZEZ_StartSpeedRate()
{
    return Guarded(__func__, [] { return Core().ControlSpeedRate(mode::kStart, nullptr); });
}

int ZEZ_FinishSpeedRate(unsigned* rate)
{
    return Checked(__func__, rate, err::kSpeedRateArgument,
                   [&] { return Core().ControlSpeedRate(mode::kFinish, rate); });
}

int ZEZ_ErrSpeedRate()
{
    return Guarded(__func__, [] { return Core().ControlSpeedRate(mode::kErrorRequest, nullptr); });
}

int ZEZ_GetBaseUnitLog(unsigned kind, tZEZ_LogData* log)
{
    return Checked(__func__, log, err::kBaseUnitLogArgument, [&] { return Core().GetLogData(kind, log); });
}

int ZEZ_ReadMemory(tZEZ_MemoryData* memory)
{
    return Checked(__func__, memory, err::kReadMemoryArgument, [&] { return Core().ReadMemory(memory); });
}

int ZEZ_WriteMemory(tZEZ_MemoryData* memory)
{
    return Checked(__func__, memory, err::kWriteMemoryArgument, [&] { return Core().WriteMemory(memory); });
}

int ZEZ_ControlIOPort(tKQ5_IOPortData* port)
{
    return Checked(__func__, port, err::kIoPortArgument, [&] { return Core().ControlIOPort(port); });
}

int ZEZ_GetWhiteReference(tZEZ_WhiteReferenceData* reference)
{
    return Checked(__func__, reference, err::kWhiteReferenceArgument,
                   [&] { return Core().GetWhiteReference(reference); });
}

int ZEZ_GetDirtData(tZEZ_DirtData* dirt)
{
    return Checked(__func__, dirt, err::kDirtDataArgument, [&] { return Core().GetDirtData(dirt); });
}

int ZEZ_UpdateProgram(unsigned value)
{
    return Guarded(__func__, [&] { return Core().ControlUpdateProgram(mode::kUpdate, value); });
}

int ZEZ_RebootProgram()
{
    return Guarded(__func__, [] { return Core().ControlUpdateProgram(mode::kReboot, 0); });
}

int ZEZ_NoticeProgramCode(unsigned char* code, unsigned size)
{
    return Checked(__func__, code && size != 0, err::kProgramCodeArgument,
                   [&] { return Core().NoticeProgramCode(code, size); });
}

int ZEZ_NoticeProgramCodeInit(unsigned char* code, unsigned size)
{
    return Checked(__func__, code && size != 0, err::kProgramCodeArgument,
                   [&] { return Core().NoticeProgramCodeInit(code, size); });
}

int ZEZ_NoticeProgramCodeExec(unsigned char* code, unsigned size)
{
    return Checked(__func__, code, err::kProgramCodeArgument, [&] { return Core().NoticeProgramCodeExec(code, size); });
}

int ZEZ_SetRepresentativeVersion(unsigned char* version, unsigned number)
{
    return Checked(__func__, version, err::kRepresentativeVersionArgument,
                   [&] { return Core().SetRepresentativeVersion(version, number); });
}

int ZEZ_InitializeFileSystem()
{
    return Guarded(__func__, [] { return Core().InitializeFileSystem(); });
}

int ZEZ_InitializeMeasurementSheets()
{
    return Guarded(__func__, [] { return Core().InitializeMeasurementSheets(); });
}

int ZEZ_GoHomeSensor()
{
    return Guarded(__func__, [] { return Core().GoHomeSensor(); });
}

int ZEZ_ControlSheet(unsigned request)
{
    return Guarded(__func__, [&] { return Core().ControlSheet(request); });
}

int ZEZ_MovePositionPixel(tZEZ_PixelCoordinateData* position)
{
    return Checked(__func__, position, err::kMovePositionArgument, [&] { return Core().MovePositionPixel(position); });
}

int ZEZ_DrivePulse(tZEZ_PulseCoordinateData* pulses)
{
    return Checked(__func__, pulses, err::kDrivePulseArgument, [&] { return Core().DrivePulse(pulses); });
}

int ZEZ_GetPostion(tZEZ_CoordinateData* position)
{
    return Checked(__func__, position, err::kGetPositionArgument, [&] { return Core().GetPostion(position); });
}

int ZEZ_StartCapture(tZEZ_CaptureControlData* capture)
{
    return Checked(__func__, capture, err::kCaptureArgument, [&] { return Core().StartCapture(capture); });
}

int ZEZ_StartLineMeasurement(tKQ5_LineMeasurementData* request)
{
    return Checked(__func__, request, err::kLineMeasurementArgument,
                   [&] { return Core().StartLineMeasurement(request); });
}

int ZEZ_StopLineMeasurement()
{
    return Guarded(__func__, [] { return Core().StopLineMeasurement(); });
}

int ZEZ_StartPositionCalibration(tZEZ_PositionCalibrationData* calibration)
{
    return Checked(__func__, calibration, err::kPositionCalibrationArgument,
                   [&] { return Core().StartPositionCalibration(calibration); });
}

int ZEZ_Sensor_GetStatus(unsigned char* resultByte, tKQ5_SensorStatus* status)
{
    return Checked(__func__, resultByte && status, err::kSensorStatusArgument,
                   [&] { return Core().Sensor_GetStatus(resultByte, status); });
}

int ZEZ_Sensor_DoCalibration(unsigned char* resultByte, unsigned char kind)
{
    return Checked(__func__, resultByte, err::kSensorCalibrationArgument,
                   [&] { return Core().Sensor_DoCalibration(resultByte, kind); });
}

int ZEZ_Sensor_StartMeasure(unsigned char* resultByte, unsigned char measureMode, unsigned short count)
{
    return Checked(__func__, resultByte, err::kSensorStartArgument,
                   [&] { return Core().Sensor_StartMeasure(resultByte, measureMode, count); });
}

int ZEZ_Sensor_PositionCalibration(unsigned char* resultByte, tKQ5_PositionCalib* calib)
{
    if (!resultByte || !calib)
        return err::kSensorPositionArgument;
    return Checked(__func__, calib->kind == KQ5_POSITION_CALIB_READ, err::kSensorPositionKind,
                   [&] { return Core().Sensor_PositionCalibration(resultByte, calib); });
}

int ZEZ_Sensor_GetMeasureData(unsigned char* resultByte, tKQ5_PreRadianceFactor* factors)
{
    return Checked(__func__, resultByte && factors, err::kSensorMeasureDataArgument,
                   [&] { return Core().Sensor_GetMeasureData(resultByte, factors); });
}

int ZEZ_Sensor_GetRawData(unsigned char* resultByte, tKQ5_MeasureRawData* raw)
{
    return Checked(__func__, resultByte && raw, err::kSensorRawDataArgument,
                   [&] { return Core().Sensor_GetRawData(resultByte, raw); });
}

int ZEZ_Sensor_GetLogData(unsigned char* resultByte, tKQ5_SensorLogData* log)
{
    return Checked(__func__, resultByte && log, err::kSensorLogArgument,
                   [&] { return Core().Sensor_GetLogData(resultByte, log); });
}

int ZEZ_Sensor_UpdateProgram(unsigned char* resultByte, unsigned char* program, unsigned size)
{
    return Checked(__func__, resultByte && program && size != 0, err::kSensorUpdateArgument,
                   [&] { return Core().Sensor_UpdateSoftware(resultByte, program, size); });
}

int ZEZ_Sensor_GetUniqueValue(unsigned char* resultByte, tKQ5_SensorUniqueData* unique)
{
    return Checked(__func__, resultByte && unique, err::kSensorUniqueValueArgument,
                   [&] { return Core().Sensor_GetUniqueValue(resultByte, unique); });
}

int ZEZ_Sensor_GetFactoryData(tZEZ_SensorFactoryData* data)
{
    if (!data)
        return err::kSensorGetFactoryDataArgument;
    return Judged(__func__, err::kSensorGetFactoryDataResult, [&](unsigned char* resultByte) {
        return Core().Sensor_ControlFactoryData(resultByte, data, mode::kRead);
    });
}

int ZEZ_Sensor_SetFactoryData(tZEZ_SensorFactoryData* data)
{
    if (!data)
        return err::kSensorSetFactoryDataArgument;
    return Judged(__func__, err::kSensorSetFactoryDataResult, [&](unsigned char* resultByte) {
        return Core().Sensor_ControlFactoryData(resultByte, data, mode::kWrite);
    });
}

int ZEZ_Sensor_ReadWriteSupportData(unsigned char* data, int accessMode)
{
    if (!data && (accessMode == mode::kRead || accessMode == mode::kWrite))
        return err::kInvalidArgument;
    return Judged(__func__, err::kSensorSupportDataResult, [&](unsigned char* resultByte) {
        return Core().Sensor_ControlSupportData(resultByte, data, accessMode);
    });
}

int ZEZ_Sensor_DeleteSupportData()
{
    return Judged(__func__, err::kSensorSupportDataResult, [](unsigned char* resultByte) {
        return Core().Sensor_ControlSupportData(resultByte, nullptr, mode::kDeleteSupportData);
    });
}

int ZEZ_Sensor_ControlFirstMeasurementDay(unsigned char* date, int dateMode)
{
    if (!date && dateMode == mode::kSetDate)
        return err::kInvalidArgument;
    return Judged(__func__, err::kSensorFirstDayResult, [&](unsigned char* resultByte) {
        return Core().Sensor_ControlFirstMeasurementDay(resultByte, date, dateMode);
    });
}

int ZEZ_TileMeasurement(tKQ5_PreRadianceFactor* results, unsigned count)
{
    return Guarded(__func__, [&] { return CTileSequence(&Core()).Measurement(results, count); });
}
