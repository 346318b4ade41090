// The instrument's identity, settings, jobs, panel, logs, memory and status.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "command/SystemCommands.h"
#include "core/CommandChannel.h"
#include "link/CLifeThread.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kq5 {
namespace {

/// Four bytes as the word that has them in memory order.
std::uint32_t WordAt(const unsigned char* bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

CommandChannel CVelmarchCore::channel() const
{
    return {m_pCommunication.get(), m_waitStop.get_token()};
}

int CVelmarchCore::GetInformation(tZEZ_InformationData* information)
{
    if (!m_pCommunication)
        return err::kInformationNoLink;
    CBaseCommand_0x0000::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0000(), reply);
    if (result == 0)
        *information = reply.information;
    return result;
}

int CVelmarchCore::ControlFactoryCalibData(tZEZ_FactoryCalibrationData* data, unsigned mode)
{
    if (!m_pCommunication)
        return err::kFactoryDataNoLink;
    CBaseCommand_0x0001::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0001({mode, *data}), reply);
    if (result == 0 && mode == mode::kRead)
        *data = reply.data;
    return result;
}

int CVelmarchCore::ControlNetworkSetting(tZEZ_NetworkSetting* setting, unsigned mode)
{
    if (!m_pCommunication)
        return err::kNetworkSettingNoLink;
    CBaseCommand_0x0002::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0002({mode, *setting}), reply);
    if (result == 0)
        *setting = reply.setting;
    return result;
}

void CVelmarchCore::CalcCheckSum(unsigned* sum, const unsigned char* data, unsigned length)
{
    *sum = ~std::accumulate(data, data + length, 0u);
}

int CVelmarchCore::SetApplicationID(const char* id, unsigned /*length*/, unsigned mode)
{
    if (!m_pCommunication)
        return err::kApplicationIdNoLink;
    if (mode == mode::kOrdinary)
        return channel().Exchange(CBaseCommand_0x0003(id));
    CBaseCommand_0x0009::ResultData reply{};
    return mode == mode::kPriority ? channel().Exchange(CBaseCommand_0x0009(id), reply) : 0;
}

int CVelmarchCore::SetJobList(tZEZ_JobData* job)
{
    if (!m_pCommunication)
        return err::kJobListNoLink;
    CBaseCommand_0x0004::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0004(*job), reply);
    if (result == 0)
        job->jobID = reply.jobID;
    return result;
}

int CVelmarchCore::DisplayImage(unsigned request, const tKQ5_DisplayImage* image)
{
    const tKQ5_DisplayImage shown = image ? *image : tKQ5_DisplayImage{};
    SDKLOG_printf("%s request=%d, msg1=%s, msg2=%s start\n", __func__, static_cast<int>(request),
                  std::string(shown.msg1, sizeof shown.msg1).c_str(),
                  std::string(shown.msg2, sizeof shown.msg2).c_str());
    if (!m_pCommunication)
        return err::kDisplayImageNoLink;
    if (request != mode::kTextsOnly)
        return channel().Upload(request, shown);

    CBaseCommand_0x0005::CommandData texts{};
    std::ranges::copy(shown.msg1, texts.msg1);
    std::ranges::copy(shown.msg2, texts.msg2);
    return channel().Exchange(CBaseCommand_0x0005(texts));
}

int CVelmarchCore::ControlSpeedRate(unsigned mode, unsigned* value)
{
    if (!m_pCommunication)
        return err::kSpeedRateNoLink;
    if (mode == mode::kStart)
        m_pBuffer->ClearImageBuffer();
    CBaseCommand_0x0006::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0006(mode), reply);
    if (result == 0 && value)
        *value = reply.rate;
    return result;
}

int CVelmarchCore::ControlLockDevice(unsigned mode)
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0007(mode)) : err::kLockDeviceNoLink;
}

int CVelmarchCore::ControlFirstStartupDate(unsigned mode, const unsigned char* date)
{
    if (!m_pCommunication)
        return err::kFirstStartupDateNoLink;
    return channel().Exchange(CBaseCommand_0x0008({mode, mode == mode::kSetDate ? WordAt(date) : 0}));
}

int CVelmarchCore::GetLogData(unsigned kind, tZEZ_LogData* log)
{
    if (!m_pCommunication)
        return err::kLogDataNoLink;
    CBaseCommand_0x0010::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0010(kind), reply);
    if (result == 0)
        *log = reply.log;
    return result;
}

int CVelmarchCore::ReadMemory(tZEZ_MemoryData* memory)
{
    if (!m_pCommunication)
        return err::kReadMemoryNoLink;
    const tZEZ_MemoryData request{memory->kind, memory->address, memory->size, {}};
    CBaseCommand_0x0011::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0011(request), reply);
    if (result == 0) {
        memory->address = reply.address;
        memory->size = reply.size;
        std::ranges::copy(reply.data, memory->data);
    }
    return result;
}

int CVelmarchCore::WriteMemory(const tZEZ_MemoryData* memory)
{
    CBaseCommand_0x0011::ResultData reply{};
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0011(*memory), reply) : err::kWriteMemoryNoLink;
}

int CVelmarchCore::ControlIOPort(tKQ5_IOPortData* port)
{
    if (!m_pCommunication)
        return err::kIoPortNoLink;
    CBaseCommand_0x0012::ResultData reply{};
    const int result = channel().Exchange(CBaseCommand_0x0012(*port), reply);
    if (result == 0)
        *port = {port->mode, reply.first, reply.second};
    return result;
}

int CVelmarchCore::SetRepresentativeVersion(const unsigned char* version, unsigned number)
{
    if (!m_pCommunication)
        return err::kRepresentativeVersionNoLink;
    return channel().Exchange(CBaseCommand_0x0015({WordAt(version), number}));
}

int CVelmarchCore::InitializeFileSystem()
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0016()) : err::kFileSystemNoLink;
}

int CVelmarchCore::InitializeMeasurementSheets()
{
    return m_pCommunication ? channel().Exchange(CBaseCommand_0x0017()) : err::kMeasurementSheetsNoLink;
}

void CVelmarchCore::SetLifePolling(int polling)
{
    if (m_pLifeThread)
        m_pLifeThread->SetLifePolling(polling);
}

int CVelmarchCore::GetLifeStatus() const
{
    return m_pLifeThread ? m_pLifeThread->GetLifeStatus() : 0;
}

int CVelmarchCore::GetStatus(tZEZ_StatusData* status) const
{
    return m_pBuffer->ReadStatusBuffer(status);
}

int CVelmarchCore::PollingStatus(unsigned value, unsigned mode, int seconds) const
{
    const bool untilLeft = mode == mode::kUntilLeft;
    const std::stop_token stop = m_waitStop.get_token();
    const Timing::Duration limit = seconds * m_timing.second;

    // The pause comes first: it gives the instrument time to announce the state that a command has just begun.
    for (auto elapsed = m_timing.statusStep; SleepFor(m_timing.statusStep, stop); elapsed += m_timing.statusStep) {
        if (elapsed >= limit || !GetLifeStatus())
            break;
        tZEZ_StatusData status{};
        GetStatus(&status);
        if (untilLeft ? status.mecha != value : status.mecha == value)
            return 0;
    }
    SDKLOG_printf("PollingStatus time out!!!\n");
    return untilLeft ? err::kPollingLeaveTimeout : err::kPollingReachTimeout;
}

} // namespace kq5
