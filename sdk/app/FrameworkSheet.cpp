#include "app/CFrameworkThread.h"

#include "app/CVelmarchApp.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "foundation/Result.h"
#include "store/PatchDumps.h"

namespace kq5 {
namespace {

// The instrument's error word.
constexpr unsigned kCancelledOnPanel = 1;
constexpr unsigned kFirstSensorError = 2;
constexpr unsigned kLastSensorError = 3;

constexpr int kMechanismSeconds = 30;

/// A host may take long over its next request, so each wait for one logs only its first passes in the process.
constexpr int kLoggedPasses = 5;
std::atomic<int> gRecognitionWaitPasses = 0;
std::atomic<int> gMeasurementWaitPasses = 0;

KQ5_eSDKStatus FinishOfFailure(ePreMeasureStatus outcome)
{
    switch (outcome) {
    case PREMEASURE_COMM_ERROR:
        return SDK_WAIT_ERROR_COMMUNICATION;
    case PREMEASURE_MEMORY_ERROR:
        return SDK_WAIT_ERROR_MEMORY;
    default:
        return SDK_WAIT_ERROR_PREMEASURE;
    }
}

KQ5_eSDKStatus FinishOfMeasurement(eMeasureStatus outcome)
{
    switch (outcome) {
    case MEASURE_COMPLETION:
        return SDK_WAIT_MEASURE_COMPLETION;
    case MEASURE_COMM_ERROR:
        return SDK_WAIT_ERROR_COMMUNICATION;
    case MEASURE_MEMORY_ERROR:
        return SDK_WAIT_ERROR_MEMORY;
    default:
        return SDK_WAIT_ERROR_MEASURE;
    }
}

eFrameworkStatus TroubleOfMechanism(ZEZ_eMechaStatus mecha)
{
    switch (mecha) {
    case MECHA_STARTUP_WITHCHART:
    case MECHA_JAM:
        return FWSTATUS_JAM_ERROR;
    case MECHA_FATAL_ERROR:
        return FWSTATUS_FATAL_ERROR;
    case MECHA_COVEROPEN:
        return FWSTATUS_COVER_ERROR;
    default:
        return FWSTATUS_OK;
    }
}

KQ5_eSDKStatus FinishOfDeviceError(eFrameworkStatus trouble)
{
    if (trouble == FWSTATUS_JAM_ERROR)
        return SDK_WAIT_ERROR_PAPERJAM;
    return trouble == FWSTATUS_COVER_ERROR ? SDK_WAIT_ERROR_COVEROPEN : SDK_WAIT_ERROR_FATAL;
}

void LogTrouble(eFrameworkStatus trouble, int line = __builtin_LINE())
{
    SDKLOG_printf("Line %d: statusCheck=%s\n", line, FWStatusName(trouble));
}

} // namespace

int CFrameworkThread::sequenceMeasure(unsigned jobID)
{
    SDKLOG_printf("%s(jobID:%d) start\n", __func__, jobID);
    m_pApp->beginSheet();
    Sheet sheet;
    sheet.jobID = jobID;

    followFeed(sheet);
    LogTrouble(sheet.trouble);
    if (goesOn(sheet))
        followCapture(sheet);
    SDKLOG_here();
    LogTrouble(sheet.trouble);
    if (goesOn(sheet))
        followRecognitions(sheet);
    LogTrouble(sheet.trouble);
    if (goesOn(sheet) && sheet.status.sdkStatus == SDK_RUN_MEASURE)
        followMeasurement(sheet);
    m_pSync->Release();

    const int result = concludeSheet(sheet);
    SDKLOG_printf("%s(jobID:%d) -> %d\n", __func__, jobID, result);
    return result;
}

void CFrameworkThread::followFeed(Sheet& sheet)
{
    const auto awaitState = [&](ZEZ_eMechaStatus wanted) {
        do {
            sheet.trouble = checkStatus(sheet, sheet.jobID);
            pause();
        } while (goesOn(sheet) && sheet.mecha != wanted);
        return goesOn(sheet);
    };

    if (!awaitState(MECHA_FEEDING))
        return;
    sheet.displayResult = m_pCore->DisplayImage(kPanelMeasuring, m_pApp->m_measuringImage.Record());
    enter(sheet, SDK_RUN_FEED);
    if (awaitState(MECHA_FEED_COMPLETION))
        enter(sheet, SDK_WAIT_FEED_COMPLETION);
    tellWorkers(sheet);
}

void CFrameworkThread::followCapture(Sheet& sheet)
{
    while (m_pSync->GetPreMeasureStatus() != PREMEASURE_RUN_CAPTURE) {
        pauseAndCheck(sheet);
        if (!goesOn(sheet))
            return;
    }
    m_pSync->ApprovePreMeasureStaus();
    enter(sheet, SDK_RUN_CAPTURE);

    const auto outcome = awaitPreMeasureOutcome(sheet, PREMEASURE_RUN_CAPTURE);
    if (outcome == PREMEASURE_CIS_OVERRUN) {
        sheet.finish = SDK_WAIT_ERROR_CHARTTOOLONG;
        m_pCore->SetPremeasurementError(FAILURE, PREMEASURE_E_CHARTPAPER_TOO_LONG, kCurrentErrno, nullptr);
    } else if (outcome != PREMEASURE_CAPTURE_DONE) {
        sheet.finish = FinishOfFailure(outcome);
    }
}

void CFrameworkThread::followRecognitions(Sheet& sheet)
{
    enter(sheet, SDK_WAIT_CAPTURE_COMPLETION);
    while (m_pSync->GetPreMeasureStatus() != PREMEASURE_RUN_PATCHRECOG) {
        pauseAndCheck(sheet);
        if (gRecognitionWaitPasses < kLoggedPasses) {
            const int pass = gRecognitionWaitPasses++;
            SDKLOG_printf("[%d]block5 GetPreMeasureStatus -> %s\n", pass,
                          PreMeasureStatusName(m_pSync->GetPreMeasureStatus()));
        }
        if (!goesOn(sheet))
            return;
    }
    do
        followRecognition(sheet);
    while (goesOn(sheet) && awaitRequestAfterRecognition(sheet));
}

void CFrameworkThread::followRecognition(Sheet& sheet)
{
    m_pSync->ApprovePreMeasureStaus();
    enter(sheet, SDK_RUN_PATCHRECOG);

    const auto outcome = awaitPreMeasureOutcome(sheet, PREMEASURE_RUN_PATCHRECOG);
    if (outcome != PREMEASURE_PATCHRECOG_DONE) {
        sheet.finish = FinishOfFailure(outcome);
        return;
    }
    // A size mismatch alone lets the sheet go on: the host can read it, and decide.
    const KQ5_ePremeasurementError error = m_pCore->GetPremeasurementErrorCode();
    if (error >= PREMEASURE_E_DEFDATA_OTHER_MISMATCH) {
        SDKLOG_printf("%s %u: m_premeasureErrorCode: %s\n", __FILE_NAME__, __LINE__, PremeasurementErrorName(error));
        sheet.finish = SDK_WAIT_ERROR_PREMEASURE;
    }
}

/// True when the host asks for another recognition.
bool CFrameworkThread::awaitRequestAfterRecognition(Sheet& sheet)
{
    enter(sheet, SDK_WAIT_PATCHRECOG_COMPLETION);
    while (m_pSync->GetPreMeasureStatus() != PREMEASURE_RUN_PATCHRECOG) {
        if (m_pSync->GetMeasureStatus() == MEASURE_RUN) {
            m_pSync->ApploveMeasureStaus();
            enter(sheet, SDK_RUN_MEASURE);
            SDKLOG_printf("Measurement start(Measurement start wait block)\n");
            return false;
        }
        pauseAndCheck(sheet);
        if (gMeasurementWaitPasses < kLoggedPasses) {
            const int pass = gMeasurementWaitPasses++;
            SDKLOG_printf("[%d]block7 GetPreMeasureStatus -> %s, GetMeasureStatus -> %s\n", pass,
                          PreMeasureStatusName(m_pSync->GetPreMeasureStatus()),
                          MeasureStatusName(m_pSync->GetMeasureStatus()));
        }
        if (!goesOn(sheet) || sheet.status.sdkStatus != SDK_WAIT_PATCHRECOG_COMPLETION)
            return false;
    }
    SDKLOG_printf("goto LABEL_REPATCH_RECOG(Measurement start wait block)\n");
    return true;
}

/// Trouble does not end this wait: the worker is told, and ends in its own time.
ePreMeasureStatus CFrameworkThread::awaitPreMeasureOutcome(Sheet& sheet, ePreMeasureStatus running)
{
    while (!stopping()) {
        tellWorkers(sheet);
        if (const auto status = m_pSync->GetPreMeasureStatus(); status != running) {
            m_pSync->ApprovePreMeasureStaus();
            return status;
        }
        pauseAndCheck(sheet);
    }
    return PREMEASURE_EXTERNAL_ERROR;
}

void CFrameworkThread::followMeasurement(Sheet& sheet)
{
    unsigned prevNoticeCount = 0;
    while (!sheet.finish && !stopping()) {
        tellWorkers(sheet);
        if (const auto status = m_pSync->GetMeasureStatus(); status == MEASURE_RUN) {
            pauseAndCheck(sheet);
        } else {
            m_pSync->ApploveMeasureStaus();
            sheet.finish = FinishOfMeasurement(status);
            read(sheet);
        }
        noticeProgress(sheet, prevNoticeCount);
    }
}

void CFrameworkThread::noticeProgress(const Sheet& sheet, unsigned& prevNoticeCount)
{
    const unsigned step = m_NoticePatchCount;
    const unsigned measured = sheet.status.measuredCounts;
    const unsigned newCount = measured - prevNoticeCount;
    if (!m_pApp->m_eventHandler || step == 0 || newCount < step)
        return;

    if (SDKLOG_isOpen()) {
        SDKLOG_printf("status.measuredCounts:%u prevNoticeCount:%u m_NoticePatchCount:%u newCount:%u\n", measured,
                      prevNoticeCount, step, newCount);
        CBuffer& buffer = m_pCore->GetBuffer();
        const auto indices = buffer.ReadMeasuredPatchIndices();
        buffer.WithPatchPositionData([&](const tZEZ_PatchPositionData& record) {
            SDKLOG_WithFile(
                [&](std::FILE* file) { DumpMeasuredPatches(indices, prevNoticeCount, newCount, &record, file); });
        });
    }
    prevNoticeCount = measured - measured % step;
    CallEventHandler(SDK_NOTYFY_PATCHCOUNT, sheet.status);
}

int CFrameworkThread::concludeSheet(const Sheet& sheet)
{
    if (!stopping() && sheet.trouble != FWSTATUS_OK)
        return concludeTrouble(sheet);

    const KQ5_eSDKStatus finish = sheet.finish.value_or(SDK_WAIT_NO_AUTHORITY);
    if (stopping() || !sheet.finish) {
        SDKLOG_printf("Other block finishStatus=%s\n", SDKStatusName(finish));
        return sheet.displayResult;
    }
    if (finish == SDK_WAIT_ERROR_COMMUNICATION) {
        SDKLOG_printf("Result block 6 finishStatus=%s\n", SDKStatusName(finish));
        waitingExitCall(finish);
        return err::kSheetWorkerLinkLost;
    }
    if (finish == SDK_WAIT_MEASURE_COMPLETION) {
        SDKLOG_printf("Result block 7 finishStatus=%s\n", SDKStatusName(finish));
        eject();
        waitingExitCall(finish);
        return sheet.displayResult;
    }
    SDKLOG_printf("Result block 5 finishStatus=%s\n", SDKStatusName(finish));
    stopAndEject();
    waitingExitCall(finish);
    return err::kSheetWorkerFailed;
}

int CFrameworkThread::concludeTrouble(const Sheet& sheet)
{
    switch (sheet.trouble) {
    case FWSTATUS_COMM_ERROR:
        SDKLOG_printf("Result block 2 statusCheck=%s\n", FWStatusName(sheet.trouble));
        waitingExitCall(SDK_WAIT_ERROR_COMMUNICATION);
        return err::kSheetLinkLost;
    case FWSTATUS_SENSOR_ERROR:
    case FWSTATUS_USER_CANCEL:
        SDKLOG_printf("Result block 3 statusCheck=%s\n", FWStatusName(sheet.trouble));
        stopAndEject();
        waitingExitCall(sheet.trouble == FWSTATUS_USER_CANCEL ? SDK_WAIT_CANCEL_COMPLETION : SDK_WAIT_ERROR_SENSOR);
        return err::kSheetCancelled;
    case FWSTATUS_LEVEL_ERROR:
        // No exit request follows a job switch, so its clean-up is done here.
        SDKLOG_printf("Result block 4 Job ID Switch\n");
        m_pApp->abandonSheet();
        return err::kSheetJobSwitched;
    default:
        SDKLOG_printf("Result block 1 statusCheck=%s\n", FWStatusName(sheet.trouble));
        m_pCore->StopLineMeasurement();
        waitingExitCall(FinishOfDeviceError(sheet.trouble));
        return err::kSheetDeviceError;
    }
}

bool CFrameworkThread::goesOn(const Sheet& sheet) const
{
    return !stopping() && sheet.trouble == FWSTATUS_OK && !sheet.finish;
}

void CFrameworkThread::enter(Sheet& sheet, KQ5_eSDKStatus status)
{
    changeSDKStatusWithCallback(status);
    read(sheet);
}

void CFrameworkThread::pauseAndCheck(Sheet& sheet)
{
    pause();
    sheet.trouble = checkStatus(sheet, sheet.jobID);
}

void CFrameworkThread::tellWorkers(const Sheet& sheet)
{
    if (sheet.trouble != FWSTATUS_OK)
        m_pSync->SetFrameworkStatus(sheet.trouble);
}

eFrameworkStatus CFrameworkThread::checkStatus(Reading& reading, unsigned jobID)
{
    read(reading);
    const eFrameworkStatus trouble = [&] {
        if (const auto mechanical = TroubleOfMechanism(reading.mecha))
            return mechanical;
        if (reading.status.Level != 1 || reading.status.jobID != jobID)
            return FWSTATUS_LEVEL_ERROR;
        if (reading.deviceError >= kFirstSensorError && reading.deviceError <= kLastSensorError)
            return FWSTATUS_SENSOR_ERROR;
        if (reading.deviceError == kCancelledOnPanel || m_pApp->m_stopAPI)
            return FWSTATUS_USER_CANCEL;
        return m_pCore->GetLifeStatus() == 0 ? FWSTATUS_COMM_ERROR : FWSTATUS_OK;
    }();
    if (trouble != FWSTATUS_OK)
        SDKLOG_printf("%s -> %s\n", __func__, FWStatusName(trouble));
    return trouble;
}

void CFrameworkThread::stopAndEject()
{
    m_pCore->StopLineMeasurement();
    m_pCore->PollingStatus(MECHA_FEED_COMPLETION, mode::kUntilReached, kMechanismSeconds);
    eject();
}

void CFrameworkThread::eject()
{
    if (m_pCore->GoHomeSensor() == 0)
        m_pCore->PollingStatus(MECHA_HOMING, mode::kUntilLeft, kMechanismSeconds);
    m_pCore->ControlSheet(mode::kEject);
}

} // namespace kq5
