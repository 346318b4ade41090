#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/FixedText.h"
#include "base/SdkLog.h"
#include "colour/ColourLibrary.h"
#include "foundation/SafeFile.h"
#include "link/CCommunicationSocket.h"
#include "link/CCommunicationUSB.h"
#include "link/CLifeThread.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace kq5 {
namespace {

using Level = EvaluateConfidenceParameters::Level;

struct ConfidenceKey {
    std::string_view name;
    Level EvaluateConfidenceParameters::*level;
};

constexpr std::array kConfidenceKeys{
    ConfidenceKey{"patchWidthDeviationLevel", &EvaluateConfidenceParameters::patchWidthDeviationLevel},
    ConfidenceKey{"patchHeightDeviationLevel", &EvaluateConfidenceParameters::patchHeightDeviationLevel},
    ConfidenceKey{"patchWidthMismatchLevel", &EvaluateConfidenceParameters::patchWidthMismatchLevel},
    ConfidenceKey{"patchHeightMismatchLevel", &EvaluateConfidenceParameters::patchHeightMismatchLevel},
    ConfidenceKey{"areaSizeMismatchLevel", &EvaluateConfidenceParameters::areaSizeMismatchLevel},
};

constexpr int kConfidenceLineSize = 128;
constexpr const char* kTokenSeparators = "\t \n";

/// The number at the start of `text`, whatever the host's locale; 0 when there is none.
float ParseLevel(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<float>(value);
}

void ReadConfidenceLine(char* line, EvaluateConfidenceParameters& levels)
{
    char* rest = nullptr;
    const char* key = strtok_r(line, kTokenSeparators, &rest);
    const char* warning = key ? strtok_r(nullptr, kTokenSeparators, &rest) : nullptr;
    const char* error = warning ? strtok_r(nullptr, kTokenSeparators, &rest) : nullptr;
    if (!error)
        return;
    const auto known = std::ranges::find(kConfidenceKeys, key, &ConfidenceKey::name);
    if (known != kConfidenceKeys.end())
        levels.*known->level = {ParseLevel(warning), ParseLevel(error)};
}

unsigned char ToBcd(unsigned value)
{
    return static_cast<unsigned char>((value / 10 % 10) << 4 | value % 10);
}

/// Four decimal digits in two bytes.
unsigned FromBcdPair(const unsigned char* bcd)
{
    return CVelmarchCore::bcdToUint(bcd[0]) * 100 + CVelmarchCore::bcdToUint(bcd[1]);
}

} // namespace

CVelmarchCore::CVelmarchCore(const Timing& timing) : m_timing(timing), m_pBuffer(std::make_unique<CBuffer>())
{
    m_chartPaper.RotCenter = {ZR::kUnsetCoordinate, ZR::kUnsetCoordinate};
    _LoadIlluminantTable();
    SDKLOG_open_(__FILE_NAME__, __LINE__, [this] { logSystemInfo(); });
    DeleteTemplateMatchingResult();
}

CVelmarchCore::~CVelmarchCore()
{
    // These write to the logs as they go.
    releaseLink();
    DeletePatchPosExtractor();
    DeleteTemplateMatchingResult();
    SDKLOG_close_(__FILE_NAME__, __LINE__);
}

int CVelmarchCore::Connect(const int& linkType, const char* deviceName, const int& polling)
{
    SDKLOG_printf("%s {\n", __func__);
    if (deviceName[0] == '\0')
        return SDKLOG_Leave(__func__, err::kEmptyDeviceName);
    if (linkType != LINK_USB && linkType != LINK_NETWORK)
        return SDKLOG_Leave(__func__, err::kUnknownLinkType);

    const int result = openLink(linkType, deviceName, polling);
    GetConfidenceParam();
    if (result == 0 && SDKLOG_isOpen())
        logSystemInfo();
    return SDKLOG_Leave(__func__, result);
}

int CVelmarchCore::Disconnect()
{
    if (!m_pCommunication)
        return SDKLOG_Result(__func__, err::kDisconnectNoLink);
    releaseLink();
    return SDKLOG_Result(__func__, 0);
}

void CVelmarchCore::InterruptWaits()
{
    m_waitStop.request_stop();
    // Commands queue behind a keep-alive that waits for a silent instrument.
    if (m_pLifeThread)
        m_pLifeThread->RequestStop();
}

int CVelmarchCore::openLink(int linkType, const char* deviceName, int polling)
{
    releaseLink();
    m_waitStop = {};
    if (linkType == LINK_USB)
        m_pCommunication = std::make_unique<CCommunicationUSB>(deviceName, m_pBuffer.get(), m_timing);
    else
        m_pCommunication = std::make_unique<CCommunicationSocket>(deviceName, m_pBuffer.get(), m_timing);
    if (const int result = m_pCommunication->Open())
        return result;

    m_pLifeThread = std::make_unique<CLifeThread>(m_pCommunication.get(), m_pBuffer.get(), m_timing);
    m_pLifeThread->SetLifePolling(polling);
    m_pLifeThread->Run();
    return 0;
}

void CVelmarchCore::releaseLink()
{
    if (m_pLifeThread)
        m_pLifeThread->Stop();
    m_pLifeThread.reset();
    if (m_pCommunication)
        m_pCommunication->Close();
    m_pCommunication.reset();
}

void CVelmarchCore::GetConfidenceParam()
{
    m_pConfidenceParamFromFile = nullptr;
    const ZR::File file = ZR::OpenFileToRead("ConfidenceParam.ini");
    if (!file)
        return;
    std::array<char, kConfidenceLineSize> line{};
    while (std::fgets(line.data(), kConfidenceLineSize, file.get()))
        ReadConfidenceLine(line.data(), m_confidenceParam);
    m_pConfidenceParamFromFile = &m_confidenceParam;
}

int CVelmarchCore::GetSystemInfo(tKQ5_SystemInfo* info)
{
    SDKLOG_printf("%s {\n", __func__);
    *info = {};
    info->sdkVersion = kSdkVersion;

    if (tZEZ_InformationData information{}; GetInformation(&information) == 0) {
        const auto& version = information.firmwareVersion;
        info->firmwareVersion = {bcdToUint(version[0]), bcdToUint(version[1]), FromBcdPair(&version[2])};
    }

    if (tZEZ_FactoryCalibrationData factory{}; ControlFactoryCalibData(&factory, mode::kRead) == 0) {
        const auto& serial = factory.serialNumber;
        std::ranges::copy(factory.productCode, info->productCode);
        SetFieldText(info->serialNumber, cv::format("%02x%02x%02x%02x", serial[0], serial[1], serial[2], serial[3]));
        std::ranges::copy(factory.macAddress, info->macAddress);
    }

    unsigned char sensorResult = 0;
    tKQ5_SensorUniqueData sensor{};
    const int result = Sensor_GetUniqueValue(&sensorResult, &sensor);
    if (result == 0) {
        BcdToDate(&info->factoryCalibrationDate, sensor.factoryCalibrationDate);
        BcdToDate(&info->firstMeasurementDate, sensor.firstMeasurementDate);
        SetFieldText(info->productName, "KAVRIN DELMUTH KQ-5");
    }

    SDKLOG_Dump(*info);
    return SDKLOG_Leave(__func__, result);
}

void CVelmarchCore::ReopenLog()
{
    SDKLOG_reopen([this] { logSystemInfo(); });
}

void CVelmarchCore::logSystemInfo()
{
    tKQ5_SystemInfo info;
    GetSystemInfo(&info);
}

unsigned CVelmarchCore::bcdToUint(unsigned char bcd)
{
    return (bcd >> 4) * 10U + (bcd & 0x0FU);
}

void CVelmarchCore::BcdToDate(tKQ5_Date* date, const unsigned char* bcd)
{
    *date = {.year = FromBcdPair(bcd), .month = bcdToUint(bcd[2]), .day = bcdToUint(bcd[3])};
}

void CVelmarchCore::DateToBcd(unsigned char* bcd, const tKQ5_Date* date)
{
    std::ranges::transform(std::array{date->year / 100, date->year % 100, date->month, date->day}, bcd, ToBcd);
}

} // namespace kq5
