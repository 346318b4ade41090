#include "app/CVelmarchApp.h"

#include "base/ErrorCodes.h"
#include "base/FixedText.h"
#include "base/SdkLog.h"

#include <algorithm>
#include <span>

namespace kq5 {
namespace {

constexpr std::string_view kDeviceName = "KQ-5";
constexpr std::string_view VOTR_ID = "011";
constexpr std::string_view kQrAlphanumerics = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

constexpr std::uint32_t kMaxPages = 100;
constexpr std::uint32_t kOption1And2Bits = 0xBFFF;
constexpr std::uint32_t kOption3UnusedBits = 0xFFFC;
constexpr std::uint32_t kOption3Max = 0x4FFFF;
constexpr std::uint32_t kOption4Bits = 0x8FF;
constexpr std::uint32_t kOption5Max = 4;

bool HasBadCharacter(std::span<const char> field)
{
    return FieldText(field).find_first_not_of(kQrAlphanumerics) != std::string_view::npos;
}

bool HasValidCounts(const tKQ5_BarcodeData& content)
{
    const auto isValid = [](const tKQ5_AreaLayout& area) {
        return area.rows <= ROW_MAX && area.columns <= COLUMN_MAX && area.patches <= PATCH_MAX;
    };
    return content.pageCount <= kMaxPages && content.pageNumber <= content.pageCount &&
           content.allPatchCount <= PATCH_MAX && content.allAreaCount <= AREA_MAX &&
           std::ranges::all_of(std::span(content.layouts, content.allAreaCount), isValid);
}

bool HasValidOptions(const tKQ5_BarcodeData& content)
{
    return ((content.option1 | content.option2) & ~kOption1And2Bits) == 0 &&
           (content.option3 & kOption3UnusedBits) == 0 && content.option3 <= kOption3Max &&
           (content.option4 & ~kOption4Bits) == 0 && content.option5 <= kOption5Max;
}

KQ5_eBarcodeResult JudgeBarcode(const tKQ5_BarcodeData& content)
{
    const bool isMakers = FieldText(content.makerID).starts_with(VOTR_ID);
    const bool isBroken = isMakers ? CVelmarchApp::IsError_VOQRCode(&content) : CVelmarchApp::IsError_QRCode(&content);
    return isBroken ? BARCODE_DATA_ERROR : BARCODE_FOUND;
}

} // namespace

bool CVelmarchApp::IsError_QRString(const char* text, unsigned length)
{
    return length != 0 && HasBadCharacter({text, length});
}

bool CVelmarchApp::IsError_VOQRCode(const tKQ5_BarcodeData* content)
{
    return HasBadCharacter(content->deviceName) || HasBadCharacter(content->makerID) || HasBadCharacter(content->text);
}

bool CVelmarchApp::IsError_QRCode(const tKQ5_BarcodeData* content)
{
    return IsError_VOQRCode(content) || HasBadCharacter(content->name) || !HasValidCounts(*content) ||
           !HasValidOptions(*content);
}

bool CVelmarchApp::hasBarcode() const
{
    return FieldText(m_BarcodeData.deviceName) == kDeviceName;
}

int CVelmarchApp::GetCaptureResult(KQ5_eBarcodeResult* pBarcodeFound, tKQ5_BarcodeData* pBarcodeData,
                                   unsigned* imageSize, tKQ5_Image* image)
{
    SDKLOG_printf("%s start (m_SDKStatus:%s) {\n", __func__, SDKStatusName(m_SDKStatus));
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal = gate(isStatus({SDK_WAIT_CAPTURE_COMPLETION}), err::kCaptureResultNotConnected,
                                 err::kCaptureResultWrongStatus))
        return SDKLOG_Leave(__func__, refusal);

    SDKLOG_printf("m_BarcodeData.deviceName:");
    for (const char c : m_BarcodeData.deviceName)
        SDKLOG_printf(" %02X", static_cast<unsigned char>(c));
    SDKLOG_putc('\n');
    *pBarcodeFound = hasBarcode() ? JudgeBarcode(m_BarcodeData) : BARCODE_NOTFOUND;
    if (hasBarcode())
        *pBarcodeData = m_BarcodeData;

    if (!image) {
        unsigned width = 0;
        unsigned height = 0;
        *imageSize = 0;
        m_pCore->GetChartPaperImage(nullptr, width, height, *imageSize);
        return SDKLOG_Leave(__func__, 0);
    }
    image->depth = 8;
    return SDKLOG_Leave(__func__, m_pCore->GetChartPaperImage(image->data, image->width, image->height, *imageSize));
}

int CVelmarchApp::GetPatchRecognitionResult2(unsigned* pReliability, tKQ5_ChartLayout* pChartLayout,
                                             tKQ5_ChartCoordinate* pChartCoordinate)
{
    SDKLOG_printf("%s {\n", __func__);
    if (const int refusal = gate(isStatus({SDK_WAIT_PATCHRECOG_COMPLETION}), err::kRecogResult2NotConnected,
                                 err::kRecogResult2WrongStatus))
        return SDKLOG_Leave(__func__, refusal);

    const auto lock = m_pCore->LockRecognition();
    *pReliability = static_cast<unsigned>(m_pCore->GetConfidence());
    if (pChartCoordinate)
        *pChartCoordinate = {};
    m_pCore->GetBuffer().ReadLayoutCoordinate(pChartLayout, pChartCoordinate);
    if (pChartCoordinate)
        SDKLOG_printf("#Areas:%u #Patches:%u confidence:0x%X\n", pChartCoordinate->allAreaCount,
                      pChartCoordinate->allPatchCount, *pReliability);
    return SDKLOG_Leave(__func__, 0);
}

int CVelmarchApp::GetPatchRecogResult(unsigned* pBarcodeDetected, tKQ5_BarcodeData* pBarcodeData,
                                      tKQ5_ChartLayout* pChartLayout, tKQ5_ChartCoordinate* pChartCoordinate)
{
    SDKLOG_printf("%s start\n", __func__);
    const std::scoped_lock sheetLock(m_workerMutex);
    int result = gate(m_SDKStatus >= SDK_WAIT_PATCHRECOG_COMPLETION, err::kRecogResultNotConnected,
                      err::kRecogResultWrongStatus);
    const bool detected = result == 0 && hasBarcode();
    if (result == 0) {
        *pBarcodeDetected = detected;
        if (detected)
            *pBarcodeData = m_BarcodeData;

        const auto lock = m_pCore->LockRecognition();
        tKQ5_ChartCoordinate& chart = *pChartCoordinate;
        m_pCore->GetBuffer().ReadLayoutCoordinate(pChartLayout, &chart);
        SDKLOG_printf("#Areas:%u #Patches:%u\n", chart.allAreaCount, chart.allPatchCount);
        result = m_pCore->GetClippingData(&chart.mode, &chart.image, &chart.clipRects, nullptr, 0);
        bool anyDisabled = false;
        m_pCore->GetExistDisablePatchInRecogPatchList(anyDisabled);
        if (result == 0 && anyDisabled)
            result = err::kDisabledPatchWarning;
    }
    SDKLOG_printf("%s -> %d (BarcodeDetected:%d)\n", __func__, result, detected);
    return result;
}

int CVelmarchApp::ClippingChart(const tKQ5_ClipRects* pClipRects)
{
    SDKLOG_printf("%s start\n", __func__);
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal =
            gateStart({SDK_WAIT_PATCHRECOG_COMPLETION}, err::kClippingNotConnected, err::kClippingWrongStatus))
        return SDKLOG_Result(__func__, refusal);

    cv::Mat scan;
    unsigned start = 0;
    int result = m_pCore->GetImageData2(scan, &start);
    const auto width = static_cast<unsigned>(scan.cols);
    const auto height = static_cast<unsigned>(scan.rows);
    SDKLOG_here();
    SDKLOG_printf("m_pCore->GetImageData2 -> %d\n", result);
    SDKLOG_printf("width:%u height:%u validSize:%u start:%u\n", width, height, width * height, start);
    if (result == 0) {
        result = m_pCore->ClippingChart(pClipRects, scan.data, width, height);
        SDKLOG_printf("m_pCore->ClippingChart -> %d\n", result);
    }
    return SDKLOG_Result(__func__, result);
}

int CVelmarchApp::MatchingChart(tKQ5_ChartCoordinate* result, tKQ5_PatchMeasurePoint* points, unsigned count,
                                const tKQ5_ChartCoordinate* definition, bool checkDensity)
{
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal =
            gateStart({SDK_WAIT_PATCHRECOG_COMPLETION}, err::kMatchingNotConnected, err::kMatchingWrongStatus))
        return refusal;
    return m_pCore->MatchingChart(result, points, count, definition, checkDensity);
}

int CVelmarchApp::GetChartImage(tKQ5_Image* pImage, tKQ5_PatchMeasurePoint* pMeasurePoint, const unsigned& length)
{
    const KQ5_eSDKStatus status = m_SDKStatus;
    const bool scanIsSettled = status == SDK_WAIT_NO_AUTHORITY || status >= SDK_WAIT_PATCHRECOG_COMPLETION;
    if (const int refusal = gate(scanIsSettled, err::kChartImageNotConnected, err::kChartImageWrongStatus))
        return refusal;
    return m_pCore->GetChartImageAndMeasPoint(pImage, pMeasurePoint, length);
}

int CVelmarchApp::GetMeasurePoint(tKQ5_PatchMeasurePoint* points, const unsigned& count)
{
    if (const int refusal = gate(isStatus({SDK_WAIT_PATCHRECOG_COMPLETION}), err::kMeasurePointNotConnected,
                                 err::kMeasurePointWrongStatus))
        return refusal;
    return m_pCore->GetChartPaperMeasPoint(points, count);
}

} // namespace kq5
