#include "app/CVelmarchApp.h"

#include "app/CCaptureThread.h"
#include "app/CFrameworkThread.h"
#include "app/CMeasurementThread.h"
#include "app/CPatchRecognitionThread.h"
#include "app/CPreMeasurementThread.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "foundation/AlgorithmLog.h"

namespace kq5 {
namespace {

constexpr unsigned char kSensorCaptureMode = 5;

void LogMeasurementRequest(unsigned measureType, KQ5_eMeasurementMode measurementMode, unsigned measureNotice)
{
    SDKLOG_printf("%s(measureType:%u measurementMode:0x%X measureNotice:%u)\n", "StartMeasurement", measureType,
                  measurementMode, measureNotice);
}

} // namespace

int CVelmarchApp::gateStart(std::initializer_list<KQ5_eSDKStatus> statuses, int notConnected, int wrongStatus)
{
    // The SDK status lags behind a run that has just begun, and a pre-measurement passes through a waiting status.
    const int refusal = gate(!m_statusSync.IsRunActive() && isStatus(statuses), notConnected, wrongStatus);
    if (refusal == 0)
        joinWorkers();
    return refusal;
}

template <typename Worker>
Worker& CVelmarchApp::worker(std::unique_ptr<Worker>& slot)
{
    if (!slot)
        slot = std::make_unique<Worker>(this);
    return *slot;
}

void CVelmarchApp::joinWorkers()
{
    for (IThread* thread : std::initializer_list<IThread*>{m_pPreMeasurementThread.get(), m_pMeasurementThread.get(),
                                                           m_pCaptureThread.get(), m_pPatchRecognitionThread.get()})
        if (thread)
            thread->Stop();
}

void CVelmarchApp::beginSheet()
{
    const std::scoped_lock lock(m_workerMutex);
    joinWorkers();
    m_statusSync.BeginSheet();
}

void CVelmarchApp::abandonSheet()
{
    const std::scoped_lock lock(m_workerMutex);
    clearSheet();
}

void CVelmarchApp::clearSheet()
{
    m_statusSync.Release();
    joinWorkers();

    m_pCore->ClearDataBuffer();
    m_pCore->GetBuffer().ClearPatchPositionData();
    m_pCore->DeleteChartCoordinate();
    m_statusSync.AllStatusClear();
    m_stopAPI = false;
    m_bContinueFeeding = false;
    m_BarcodeData = {};
    m_pCore->DeleteTemplateMatchingResult();
    ChangeSDKStatus(SDK_WAIT_AUTHORITY);
}

void CVelmarchApp::startSensorForCapture()
{
    // The scan does not depend on the sensor unit, so a refusal does not matter.
    unsigned char sensorResult = 0;
    m_pCore->Sensor_StartMeasure(&sensorResult, kSensorCaptureMode, 0);
}

int CVelmarchApp::StartCapture()
{
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal = gateStart({SDK_WAIT_FEED_COMPLETION}, err::kCaptureNotConnected, err::kCaptureWrongStatus))
        return refusal;
    // Only a capture that goes ahead starts a new record: a refused one leaves the sheet in hand with its own.
    m_pCore->SetPremeasurementError(nullptr);
    m_pCore->ForgetPaperInfo();
    startSensorForCapture();
    worker(m_pCaptureThread).Run();
    return 0;
}

int CVelmarchApp::StartPreMeasurement(const unsigned& preMeasureType, const unsigned& rows, const unsigned& cols)
{
    SDKLOG_printf("%s(preMeasureType:%u rows:%u cols:%u)\n", __func__, preMeasureType, rows, cols);
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal =
            gateStart({SDK_WAIT_FEED_COMPLETION}, err::kPreMeasurementNotConnected, err::kPreMeasurementWrongStatus))
        return SDKLOG_Result(__func__, refusal);

    m_pCore->SetPremeasurementError(nullptr);
    startSensorForCapture();
    m_pCore->SetPreMeasurementParam(preMeasureType, rows, cols);
    worker(m_pPreMeasurementThread).Run();
    return SDKLOG_Result(__func__, 0);
}

int CVelmarchApp::StartPatchRecognition(KQ5_eRecogMode mode, const tKQ5_ChartCoordinate* coordinate,
                                        const tKQ5_PatchColors* colors, const unsigned& rows, const unsigned& cols)
{
    SDKLOG_printf("%s(mode:%s rows:%u cols:%u) {\n", __func__, ZR::Printable(RecogModeName(mode)), rows, cols);
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal = gateStart({SDK_WAIT_CAPTURE_COMPLETION, SDK_WAIT_PATCHRECOG_COMPLETION},
                                      err::kRecognitionNotConnected, err::kRecognitionWrongStatus))
        return SDKLOG_Leave(__func__, refusal);

    CPatchRecognitionThread& recognition = worker(m_pPatchRecognitionThread);
    if (const int refusal = recognition.SetPatchRecogParam(mode, coordinate, colors, rows, cols))
        return SDKLOG_Leave(__func__, refusal);
    m_pCore->RenewPremeasurementError();
    recognition.Run();
    return SDKLOG_Leave(__func__, 0);
}

int CVelmarchApp::StartMeasurement(unsigned measureType, KQ5_eMeasurementMode measurementMode, unsigned measureNotice)
{
    LogMeasurementRequest(measureType, measurementMode, measureNotice);
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal =
            gateStart({SDK_WAIT_PATCHRECOG_COMPLETION}, err::kMeasurementNotConnected, err::kMeasurementWrongStatus))
        return SDKLOG_Result(__func__, refusal);
    if (measureType > KQ5_MEASURE_RECOGNISED)
        return SDKLOG_Result(__func__, err::kBadMeasureType);
    bool anyDisabled = false;
    m_pCore->GetExistDisablePatchInRecogPatchList(anyDisabled);
    if (measureType == KQ5_MEASURE_RECOGNISED && anyDisabled)
        return SDKLOG_Result(__func__, err::kDisabledPatch);

    if (const int result = m_pCore->SetMeasurementMode(measurementMode))
        return SDKLOG_Result(__func__, result);
    LogMeasurementRequest(measureType, measurementMode, measureNotice);
    m_pCore->LogPatchPositions();

    if (measureType == KQ5_MEASURE_MATCHED) {
        if (const int result = m_pCore->ApplyChartCoordinate()) {
            m_pCore->DeleteChartCoordinate();
            return SDKLOG_Result(__func__, result);
        }
    }
    return SDKLOG_Result(__func__, runMeasurement(measureNotice));
}

int CVelmarchApp::StartMeasurement2(KQ5_eMeasurementMode measurementMode, unsigned measureNotice)
{
    SDKLOG_printf("%s(measurementMode:0x%X measureNotice:%u)\n", __func__, measurementMode, measureNotice);
    const std::scoped_lock lock(m_workerMutex);
    if (const int refusal =
            gateStart({SDK_WAIT_PATCHRECOG_COMPLETION}, err::kMeasurement2NotConnected, err::kMeasurement2WrongStatus))
        return SDKLOG_Result(__func__, refusal);

    m_pCore->GetBuffer().WithPatchPositionData([](const tZEZ_PatchPositionData& record) {
        SDKLOG_printf("#Areas:%u #Patches:%u\n", record.areaCount, record.patchCount);
    });
    if (const int result = m_pCore->SetMeasurementMode(measurementMode))
        return SDKLOG_Result(__func__, result);
    return SDKLOG_Result(__func__, runMeasurement(measureNotice));
}

int CVelmarchApp::runMeasurement(unsigned measureNotice)
{
    m_stopAPI = false;
    m_pFrameworkThread->SetNoticeParam(measureNotice);
    return static_cast<int>(worker(m_pMeasurementThread).Run());
}

int CVelmarchApp::StopMeasurement(const bool& bContinueFeeding)
{
    const KQ5_eSDKStatus status = m_SDKStatus;
    SDKLOG_printf("%s(bContinueFeeding:%d) m_SDKStatus:%s\n", __func__, bContinueFeeding, SDKStatusName(status));
    const bool canStop = status >= SDK_WAIT_AUTHORITY && status <= SDK_RUN_MEASURE;
    if (const int refusal = gate(canStop, err::kStopNotConnected, err::kStopWrongStatus))
        return SDKLOG_Result(__func__, refusal);

    m_bContinueFeeding = bContinueFeeding;
    m_stopAPI = true;
    SDKLOG_printf("m_stopAPI <- 1\n");
    return SDKLOG_Result(__func__, 0);
}

int CVelmarchApp::ExitMeasurement(const unsigned& viewResult, const tKQ5_DisplayImage* pResultImage)
{
    SDKLOG_printf("%s(viewResult:%u)\n", __func__, viewResult);
    const std::scoped_lock lock(m_workerMutex);
    const KQ5_eSDKStatus status = m_SDKStatus;
    const bool sheetHasEnded = status >= SDK_WAIT_MEASURE_COMPLETION && status != SDK_NOTYFY_PATCHCOUNT;
    int result = gate(sheetHasEnded, err::kExitNotConnected, err::kExitWrongStatus);
    if (result == 0)
        result = chooseNextFeed(viewResult, pResultImage);

    // With the link lost nothing can be shown, and the host must still be able to disconnect.
    if (result == 0 || status == SDK_WAIT_ERROR_COMMUNICATION)
        clearSheet();
    return SDKLOG_Result(__func__, result);
}

int CVelmarchApp::chooseNextFeed(unsigned viewResult, const tKQ5_DisplayImage* resultImage)
{
    if (viewResult > 1)
        return err::kBadViewResult;
    if (viewResult == 1) {
        // An image that is refused leaves the built-in picture.
        PanelImage image(g_ImageResult());
        copyImage(image.Record(), resultImage, g_ImageResult().data());
        m_nextFeedNeedsOK = true;
        return m_pCore->DisplayImage(kPanelResult, image.Record());
    }

    constexpr const char* kName = "ExitMeasurement";
    const KQ5_eSDKStatus status = m_SDKStatus;
    const bool continueFeeding = m_bContinueFeeding;
    const bool instrumentIsSound =
        isStatus({SDK_WAIT_MEASURE_COMPLETION, SDK_WAIT_ERROR_PREMEASURE, SDK_WAIT_ERROR_MEASURE,
                  SDK_WAIT_ERROR_CALCULATION, SDK_WAIT_ERROR_CHARTTOOLONG, SDK_WAIT_ERROR_MEMORY});
    const bool cancelledToContinue = status == SDK_WAIT_CANCEL_COMPLETION && continueFeeding;
    m_nextFeedNeedsOK = !instrumentIsSound && !cancelledToContinue;

    if (instrumentIsSound)
        SDKLOG_printf("%s NextFeed=NORMAL, m_SDKStatus=%d\n", kName, status);
    else if (cancelledToContinue)
        SDKLOG_printf("%s NextFeed=NORMAL, m_SDKStatus=%d, m_bContinueFeeding=%d\n", kName, status, continueFeeding);
    else
        SDKLOG_printf("%s NextFeed=OK, m_SDKStatus=%d, m_bContinueFeeding=%d\n", kName, status, continueFeeding);
    return 0;
}

} // namespace kq5
