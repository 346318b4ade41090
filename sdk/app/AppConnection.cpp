#include "app/CVelmarchApp.h"

#include "app/CCaptureThread.h"
#include "app/CFrameworkThread.h"
#include "app/CMeasurementThread.h"
#include "app/CPatchRecognitionThread.h"
#include "app/CPreMeasurementThread.h"
#include "base/ErrorCodes.h"
#include "base/FixedText.h"
#include "base/SdkLog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace kq5 {
namespace {

/// From the first measurement until the host is warned that the calibration is due.
constexpr int kCalibrationMonths = 11;

bool IsSDKStatus(KQ5_eSDKStatus status)
{
    return status <= SDK_NOTYFY_PATCHCOUNT ||
           (status >= SDK_WAIT_ERROR_COVEROPEN && status <= SDK_WAIT_ERROR_COMMUNICATION) ||
           (status >= SDK_WAIT_ERROR_PREMEASURE && status <= SDK_WAIT_ERROR_MEMORY) || status == SDK_WAIT_ERROR_FATAL;
}

/// Spelt out, since the host's locale may count more as letters.
bool IsAddressCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.';
}

} // namespace

CVelmarchApp::CVelmarchApp(CVelmarchCore* core) : m_pCore(core)
{
    RegisterDisplayImage(nullptr, nullptr, nullptr);
}

CVelmarchApp::~CVelmarchApp()
{
    Close();
}

int CVelmarchApp::Connect(const tKQ5_DeviceData* device, const char* applicationID)
{
    return connect(*device, applicationID, mode::kOrdinary);
}

int CVelmarchApp::PriorityConnect(const tKQ5_DeviceData* device, const char* applicationID)
{
    return connect(*device, applicationID, mode::kPriority);
}

int CVelmarchApp::connect(const tKQ5_DeviceData& device, const char* applicationID, unsigned identifierMode)
{
    if (IsConnected())
        return 0;
    const std::string address(FieldText(device.address));
    if (const int result = m_pCore->Connect(static_cast<int>(device.linkType), address.c_str(), 1))
        return result;
    const auto length = static_cast<unsigned>(std::strlen(applicationID));
    if (const int result = m_pCore->SetApplicationID(applicationID, length, identifierMode)) {
        m_pCore->Disconnect();
        return result;
    }

    m_pFrameworkThread = std::make_unique<CFrameworkThread>(this);
    m_linkKind = device.linkType == LINK_NETWORK ? LinkKind::Network : LinkKind::Usb;
    m_pFrameworkThread->Run();

    tZEZ_StatusData status{};
    if (const int result = m_pCore->GetStatus(&status))
        return result;
    return status.Level == 1 ? checkFirstMeasurementDate() : 0;
}

int CVelmarchApp::checkFirstMeasurementDate()
{
    unsigned char sensorResult = 0;
    tKQ5_SensorUniqueData sensor{};
    if (const int result = m_pCore->Sensor_GetUniqueValue(&sensorResult, &sensor))
        return result;
    tKQ5_Date date;
    CVelmarchCore::BcdToDate(&date, sensor.firstMeasurementDate);
    if (isWritten(&date))
        return isOver(&date) ? err::kCalibrationDue : 0;

    getCurrentDate(&date);
    CVelmarchCore::DateToBcd(sensor.firstMeasurementDate, &date);
    return m_pCore->Sensor_ControlFirstMeasurementDay(&sensorResult, sensor.firstMeasurementDate, mode::kSetDate);
}

bool CVelmarchApp::isOver(const tKQ5_Date* first)
{
    tKQ5_Date today;
    getCurrentDate(&today);
    const auto monthNumber = [](const tKQ5_Date& date) { return static_cast<int>(date.year * 12 + date.month); };
    const int months = monthNumber(today) - monthNumber(*first);
    const int days = static_cast<int>(today.day) - static_cast<int>(first->day);
    const bool over = months > kCalibrationMonths || (months == kCalibrationMonths && days > 0);

    SDKLOG_printf("%s currentDay %d/%d/%d\n", __func__, today.year, today.month, today.day);
    SDKLOG_printf("%s firstDay %d/%d/%d\n", __func__, first->year, first->month, first->day);
    SDKLOG_printf("%s diffmonth=%d, diffday=%d\n", __func__, months, days);
    SDKLOG_printf("%s ->%d end\n", __func__, over);
    return over;
}

bool CVelmarchApp::isWritten(const tKQ5_Date* date)
{
    return date->year != 2000 || date->month != 1 || date->day != 1;
}

void CVelmarchApp::getCurrentDate(tKQ5_Date* date)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    *date = {.year = static_cast<unsigned>(local.tm_year + 1900),
             .month = static_cast<unsigned>(local.tm_mon + 1),
             .day = static_cast<unsigned>(local.tm_mday)};
}

int CVelmarchApp::Disconnect()
{
    if (const int refusal = gate(!isJobRunning(), err::kDisconnectNotConnected, err::kDisconnectWrongStatus))
        return refusal;
    if (m_pFrameworkThread->IsCurrentThread())
        return err::kDisconnectWrongStatus;
    Close();
    return 0;
}

void CVelmarchApp::Close()
{
    if (!IsConnected())
        return;
    m_pCore->InterruptWaits();
    m_pFrameworkThread->Stop();
    {
        const std::scoped_lock lock(m_workerMutex);
        m_statusSync.Release();
        joinWorkers();
        // A sheet may have begun since the gate. The next connection must inherit neither it nor a stop request.
        if (isJobRunning() || m_stopAPI)
            clearSheet();
    }
    m_pFrameworkThread.reset();
    clearMyJob();
    m_pCore->Disconnect();
    m_linkKind = LinkKind::None;
}

void CVelmarchApp::EndForProcessExit()
{
    m_processExiting = true;
    Close();
}

bool CVelmarchApp::isStatus(std::initializer_list<KQ5_eSDKStatus> statuses) const
{
    return std::ranges::find(statuses, m_SDKStatus.load()) != statuses.end();
}

int CVelmarchApp::gate(bool statusAccepted, int notConnected, int wrongStatus) const
{
    if (!IsConnected())
        return notConnected;
    return statusAccepted ? 0 : wrongStatus;
}

int CVelmarchApp::ChangeSDKStatus(const KQ5_eSDKStatus& status)
{
    const std::scoped_lock lock(m_statusMutex);
    if (!IsSDKStatus(status))
        return err::kUnknownSdkStatus;
    m_SDKStatus = status;
    return 0;
}

int CVelmarchApp::GetSDKStatus(tKQ5_Status* status, ZEZ_eMechaStatus* mecha, unsigned* deviceError)
{
    if (!IsConnected())
        return err::kStatusNotConnected;
    // The SDK status is read first, so that the count is never older than the status that announces it.
    const KQ5_eSDKStatus sdkStatus = m_SDKStatus;
    tZEZ_StatusData device{};
    if (const int result = m_pCore->GetStatus(&device))
        return result;

    *status = {.Level = device.Level,
               .jobID = device.jobID,
               .page = m_page,
               .connect = device.connect,
               .sdkStatus = sdkStatus,
               .paper = device.paper == 2 || device.paper == 3,
               .reserved = 0,
               .measuredCounts = m_pCore->GetBuffer().GetMeasuredCount()};
    *mecha = static_cast<ZEZ_eMechaStatus>(device.mecha);
    *deviceError = device.stop;
    return 0;
}

int CVelmarchApp::RegisterDeviceEventHandler(KQ5_DeviceEventHandler handler)
{
    if (IsConnected())
        return err::kHandlerWhileConnected;
    m_eventHandler = handler;
    return 0;
}

int CVelmarchApp::GetSystemInfo(tKQ5_SystemInfo* info)
{
    return IsConnected() ? m_pCore->GetSystemInfo(info) : 0;
}

int CVelmarchApp::SetNetworkSetting(const tKQ5_NetworkData* setting)
{
    if (m_linkKind == LinkKind::Network)
        return err::kSetNetworkOverNetwork;
    if (const int refusal = gate(!isJobRunning(), err::kSetNetworkNotConnected, err::kSetNetworkWrongStatus))
        return refusal;
    if (!std::ranges::all_of(FieldText(setting->address), IsAddressCharacter))
        return err::kBadAddressText;

    tZEZ_NetworkSetting stored{};
    static_assert(sizeof stored.setting == sizeof *setting);
    std::memcpy(stored.setting, setting, sizeof stored.setting);
    CVelmarchCore::CalcCheckSum(&stored.checkSum, stored.setting, sizeof stored.setting);
    return m_pCore->ControlNetworkSetting(&stored, mode::kWrite);
}

int CVelmarchApp::GetNetworkSetting(tKQ5_NetworkData* setting)
{
    if (!IsConnected())
        return err::kGetNetworkNotConnected;
    tZEZ_NetworkSetting stored{};
    const int result = m_pCore->ControlNetworkSetting(&stored, mode::kRead);
    if (result == 0)
        std::memcpy(setting, stored.setting, sizeof *setting);
    return result;
}

} // namespace kq5
