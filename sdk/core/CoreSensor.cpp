// The operations of the sensor unit, the spectral measuring head.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "core/CommandChannel.h"
#include "core/ProgramImage.h"
#include "sensorunit/CBaseCommand_0x02xx.h"
#include "sensorunit/SensorCommands.h"

#include <algorithm>
#include <cstring>

namespace kq5 {
namespace {

constexpr std::uint8_t kFactoryDataKind = 7;

// Position calibration: the values come in blocks, the first in the reply to the request itself.
constexpr unsigned kValuesPerBlock = 2000;
constexpr unsigned kValueSize = sizeof(std::uint32_t);

/// What an operation returns for each way in which a sensor-unit command can fail on this side of the link.
struct Failures {
    int noLink;
    int notBuilt;
    int notParsed = CBaseCommand_0x02xx::kReplyCutShort;
};

/// Takes a command through the tunnel. On success, and only then, `resultByte` receives the sensor unit's verdict.
int Tunnel(const CommandChannel& channel, ISensorCommand& command, unsigned char* resultByte, const Failures& failures)
{
    if (!channel.HasLink())
        return failures.noLink;
    CTransferData transfer;
    if (!command.CreateData(transfer))
        return failures.notBuilt;
    CBaseCommand_0x02xx tunnel(transfer);
    transfer.Flash();
    if (const int failure = channel.Exchange(tunnel, transfer))
        return failure;
    if (!command.ParseData(transfer))
        return failures.notParsed;
    *resultByte = command.GetResult();
    return 0;
}

bool PositionAccepted(unsigned char resultByte)
{
    constexpr unsigned char kAlsoAccepted = 7;
    return resultByte == 0 || resultByte == kAlsoAccepted;
}

/// Appends a block's values to those that `calib` has, up to `total`. After a gap the count no longer grows.
void StoreBlock(tKQ5_PositionCalib& calib, const CSensorCommand0x04& reply, unsigned block, unsigned total)
{
    const unsigned first = block * kValuesPerBlock;
    const auto bytes = reply.GetValueBytes();
    const unsigned count = std::min({static_cast<unsigned>(bytes.size() / kValueSize), kValuesPerBlock, total - first});
    if (count == 0 || calib.count != first)
        return;
    std::memcpy(calib.buffer + first, bytes.data(), count * kValueSize);
    calib.count = static_cast<std::uint16_t>(first + count);
}

} // namespace

int CVelmarchCore::Sensor_GetStatus(unsigned char* resultByte, tKQ5_SensorStatus* status)
{
    CSensorCommand0x00 command;
    const int result = Tunnel(channel(), command, resultByte, {err::kSensorStatusNoLink, err::kSensorStatusRequest});
    if (result == 0) {
        *status = {command.GetControlStatus(), command.GetCalcStatus(), command.GetMeasurementDataSumNumber(),
                   command.GetFatalError(),    command.GetWarning(),    command.GetCalibrationResult()};
    }
    return result;
}

int CVelmarchCore::Sensor_DoCalibration(unsigned char* resultByte, unsigned char kind)
{
    CSensorCommand0x02 command(kind);
    return Tunnel(channel(), command, resultByte, {err::kSensorCalibrationNoLink, err::kSensorCalibrationRequest});
}

int CVelmarchCore::Sensor_StartMeasure(unsigned char* resultByte, unsigned char mode, unsigned short count)
{
    CSensorCommand0x03 command(mode, count);
    const int result = Tunnel(channel(), command, resultByte, {err::kSensorStartNoLink, err::kSensorStartRequest});
    return result == 0 && *resultByte != 0 ? err::kSensorStartRefused : result;
}

int CVelmarchCore::Sensor_PositionCalibration(unsigned char* resultByte, tKQ5_PositionCalib* calib)
{
    CSensorCommand0x04 first(calib->kind);
    const int result = Tunnel(channel(), first, resultByte,
                              {err::kSensorPositionNoLink, err::kSensorPositionRequest, err::kSensorPositionReply});
    if (result != 0 || !PositionAccepted(*resultByte) || calib->kind != KQ5_POSITION_CALIB_READ)
        return result;

    calib->count = first.GetMeasurementNumber();
    const unsigned total = std::min<unsigned>(calib->count, KQ5_POSITION_CALIB_VALUE_MAX);
    const bool wanted = calib->buffer && calib->bufferSize != 0;
    if (wanted) {
        if (calib->count * kValueSize > calib->bufferSize)
            return err::kSensorPositionReply;
        calib->count = 0;
        StoreBlock(*calib, first, 0, total);
    }

    for (unsigned block = 1; block * kValuesPerBlock < total; ++block) {
        CSensorCommand0x04 next(static_cast<std::uint8_t>(KQ5_POSITION_CALIB_READ + block));
        if (const int failure =
                Tunnel(channel(), next, resultByte,
                       {err::kSensorPositionNoLink, err::kSensorPositionBlockRequest, err::kSensorPositionBlockReply}))
            return failure;
        if (!PositionAccepted(*resultByte))
            return err::kSensorPositionBlockRefused;
        if (wanted)
            StoreBlock(*calib, next, block, total);
    }
    return 0;
}

int CVelmarchCore::Sensor_GetMeasureData(unsigned char* resultByte, tKQ5_PreRadianceFactor* factors)
{
    CSensorCommand0x05 command(CSensorCommand0x05::kBasicSpectrum, 1);
    const int result =
        Tunnel(channel(), command, resultByte, {err::kSensorMeasureDataNoLink, err::kSensorMeasureDataRequest});
    if (result == 0)
        command.GetBasicSpectrumData(factors->data, KQ5_FACTOR_COUNT);
    return result;
}

int CVelmarchCore::Sensor_GetRawData(unsigned char* resultByte, const tKQ5_MeasureRawData* raw)
{
    CSensorCommand0x0C command(raw->kind, raw->parameter);
    const int result = Tunnel(channel(), command, resultByte, {err::kSensorRawDataNoLink, err::kSensorRawDataRequest});
    if (result == 0 && raw->buffer)
        command.GetMeasurementData(raw->buffer, raw->bufferSize);
    return result;
}

int CVelmarchCore::Sensor_GetLogData(unsigned char* resultByte, const tKQ5_SensorLogData* log)
{
    CSensorCommand0x10 command(log->kind);
    const int result = Tunnel(channel(), command, resultByte, {err::kSensorLogNoLink, err::kSensorLogRequest});
    if (result == 0 && log->buffer)
        command.GetLogData(log->buffer, log->bufferSize);
    return result;
}

int CVelmarchCore::Sensor_UpdateSoftware(unsigned char* resultByte, const unsigned char* image, unsigned size)
{
    const ProgramImage program(image, size, CSensorCommand0x13::kBlockSize);
    for (unsigned index = 0; index < program.BlockCount(); ++index) {
        const auto [kind, bytes] = program.GetBlock(index);
        CSensorCommand0x13 command(kind, bytes.data(), static_cast<unsigned>(bytes.size()));
        const int result =
            Tunnel(channel(), command, resultByte, {err::kSensorUpdateNoLink, err::kSensorUpdateRequest});
        if (result != 0 || *resultByte != 0)
            return result;
    }
    return 0;
}

int CVelmarchCore::Sensor_ControlFactoryData(unsigned char* resultByte, tZEZ_SensorFactoryData* data, int mode)
{
    if (mode == mode::kWrite) {
        CSensorCommand0x06 command(CSensorCommand0x06::kWrite, kFactoryDataKind, data->kind7, sizeof data->kind7);
        return Tunnel(channel(), command, resultByte,
                      {err::kSensorFactoryDataNoLink, err::kSensorFactoryDataWriteRequest});
    }
    if (mode != mode::kRead)
        return m_pCommunication ? 0 : err::kSensorFactoryDataNoLink;

    CSensorCommand0x06 command(CSensorCommand0x06::kRead, kFactoryDataKind);
    const int result =
        Tunnel(channel(), command, resultByte, {err::kSensorFactoryDataNoLink, err::kSensorFactoryDataReadRequest});
    if (result == 0)
        command.GetIndividualData(data->kind7, sizeof data->kind7);
    return result;
}

int CVelmarchCore::Sensor_ControlFirstMeasurementDay(unsigned char* resultByte, const unsigned char* date, int mode)
{
    if (!m_pCommunication)
        return err::kSensorFirstDayNoLink;
    const bool setting = mode == mode::kSetDate;
    if (!setting && mode != mode::kDeleteDate)
        return 0;
    if (setting && !date)
        return err::kSensorFirstDayWriteRequest;

    CSensorCommand0x12 command(static_cast<std::uint8_t>(mode), setting ? date : nullptr);
    const int notBuilt = setting ? err::kSensorFirstDayWriteRequest : err::kSensorFirstDayDeleteRequest;
    const int refused = setting ? err::kSensorFirstDayWriteRefused : err::kSensorFirstDayDeleteRefused;
    const int result = Tunnel(channel(), command, resultByte, {err::kSensorFirstDayNoLink, notBuilt});
    return result == 0 && *resultByte != 0 ? refused : result;
}

int CVelmarchCore::Sensor_ControlSupportData(unsigned char* resultByte, void* data, int mode)
{
    if (!m_pCommunication)
        return err::kSensorSupportDataNoLink;
    if (mode != mode::kRead && mode != mode::kWrite && mode != mode::kDeleteSupportData)
        return 0;
    if (!data && mode != mode::kDeleteSupportData)
        return err::kSensorSupportDataRequest;

    CSensorCommand0x08 command(static_cast<std::uint8_t>(mode), data);
    const int result =
        Tunnel(channel(), command, resultByte, {err::kSensorSupportDataNoLink, err::kSensorSupportDataRequest});
    if (result == 0 && mode == mode::kRead)
        command.GetSupportRecordData(data, KQ5_SENSOR_SUPPORT_DATA_SIZE / sizeof(std::uint16_t));
    return result;
}

int CVelmarchCore::Sensor_GetUniqueValue(unsigned char* resultByte, tKQ5_SensorUniqueData* unique)
{
    CSensorCommand0x16 command;
    const int result =
        Tunnel(channel(), command, resultByte, {err::kSensorUniqueValueNoLink, err::kSensorUniqueValueRequest});
    if (result == 0)
        command.GetSensorUnitUniqueData(unique, sizeof *unique);
    return result;
}

} // namespace kq5
