/*
 * Captures one sheet on a worker thread: it takes the scan, looks for a QR symbol in it, and
 * records the line at which the sheet begins. thread() owns the status: it must first get
 * PREMEASURE_RUN_CAPTURE accepted, and it turns what capture() returns into an end status.
 * capture() can return 0 for a scan that was broken off too, so thread() looks at the framework
 * status again before it reports success.
 */
#include "app/CCaptureThread.h"

#include "app/CVelmarchApp.h"
#include "base/SdkLog.h"
#include "foundation/Result.h"

#include <memory>

namespace kq5 {
namespace {

/// Keeps the keep-alive commands off the link for as long as it lives.
class LifePollingPause {
public:
    explicit LifePollingPause(CVelmarchCore& core) : m_core(core) { m_core.SetLifePolling(0); }
    ~LifePollingPause() { m_core.SetLifePolling(1); }
    LifePollingPause(const LifePollingPause&) = delete;
    LifePollingPause& operator=(const LifePollingPause&) = delete;

private:
    CVelmarchCore& m_core;
};

/// A sheet without a QR symbol, or without any print, is still a good capture.
bool IsAcceptable(int qrResult)
{
    return qrResult == SUCCESS || qrResult == ANGLE_OUT_OF_RANGE || qrResult == DETECT_NO_DATA ||
           qrResult == QRCODE_NOT_FOUND;
}

} // namespace

void CCaptureThread::thread()
{
    SDKLOG_printf("%s {\n", __func__);
    if (!SetPreMeasureStatus(PREMEASURE_RUN_CAPTURE))
        return;

    const int result = GetFrameworkStatus() == FWSTATUS_OK ? capture() : 0;
    if (result != 0)
        SetEndStatus(statusOfFailure(result));
    else
        SetEndStatus(GetFrameworkStatus() == FWSTATUS_OK ? PREMEASURE_CAPTURE_DONE : PREMEASURE_EXTERNAL_ERROR);
    SDKLOG_printf("} %s -> result=%d\n", __func__, result);
}

int CCaptureThread::capture()
{
    Scan scan;
    {
        // Lives for this block only, so the keep-alive commands resume before the QR search, and
        // after a failed scan too.
        const LifePollingPause pause(*m_pCore);
        if (const int result = captureScan(scan); result != 0 || !isContinueCapturing(GetFrameworkStatus()))
            return result;
    }
    if (const int result = lookForQrSymbol(scan.image))
        return result;

    // Written only once the QR search has passed. CMeasurementThread adds this offset to the lines
    // and points it asks for.
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    record->offset = scan.firstLine;
    m_pCore->GetBuffer().WritePatchPositionData(record.get());
    SDKLOG_printf("%s offset=%u\n", "thread", record->offset);
    return 0;
}

int CCaptureThread::lookForQrSymbol(const cv::Mat& scan)
{
    const std::string path = createQrFile();

    int qrResult = FAILURE;
    m_pCore->DetectBarcodeImage(scan, path.c_str(), kQrModuleScale, &qrResult);
    if (qrResult == SUCCESS)
        m_pCore->ReadBarcodeData(&m_pApp->GetBarcodeData(), path.c_str());
    if (IsAcceptable(qrResult))
        return 0;
    m_pCore->SetPremeasurementError(qrResult, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
    return qrResult == OUT_OF_MEMORY ? err::kCaptureQrMemory : err::kCaptureQrDetection;
}

} // namespace kq5
