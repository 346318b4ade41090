/*
 * Leads the instrument through its jobs on a thread of its own until a stop is requested. Each
 * pass of thread() runs one job: runJob() waits for authority and for the mechanism to be ready,
 * looks up the number of sheets, and has runSheet() feed and measure them one by one. Statuses
 * reach the host through CallEventHandler(); waitingExitCall() then holds the loop until the
 * status has changed or a stop comes. The waits poll with pause(), which gives up on the stop
 * token.
 */
#include "app/CFrameworkThread.h"

#include "app/CVelmarchApp.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"

#include <algorithm>
#include <span>

namespace kq5 {
namespace {

/// The feeder state in which the user has to confirm the next sheet.
constexpr unsigned kPaperNeedsOK = 2;

std::optional<KQ5_eSDKStatus> ErrorBeforeJob(ZEZ_eMechaStatus mecha)
{
    if (mecha == MECHA_COVEROPEN)
        return SDK_WAIT_ERROR_COVEROPEN;
    if (mecha == MECHA_STARTUP_WITHCHART || mecha == MECHA_JAM)
        return SDK_WAIT_ERROR_PAPERJAM;
    return std::nullopt;
}

} // namespace

// Without an app the other two pointers are null as well; Run() then refuses to start, so the loop
// never meets them.
CFrameworkThread::CFrameworkThread(CVelmarchApp* app)
    : m_pApp(app), m_pCore(app ? &app->GetCore() : nullptr), m_pSync(app ? &app->GetStatusSync() : nullptr)
{
}

CFrameworkThread::~CFrameworkThread()
{
    Stop();
    // Only a host that ends its process from inside the event handler gets here, and that call never returns.
    if (m_thread.joinable())
        m_thread.detach();
}

std::uint32_t CFrameworkThread::Run()
{
    if (!m_pApp)
        return err::kFrameworkNoApp;
    m_thread = std::thread([this] { thread(); });
    return 0;
}

std::uint32_t CFrameworkThread::Stop()
{
    m_stop.request_stop();
    // Joining from inside the event handler would make the thread wait for itself. There only the
    // request is made, and the loop ends after the handler has returned.
    if (!IsCurrentThread() && m_thread.joinable())
        m_thread.join();
    return 0;
}

void CFrameworkThread::thread()
{
    m_threadId = std::this_thread::get_id();
    while (!stopping()) {
        try {
            runJob();
        } catch (const std::bad_alloc&) {
            // Running out of memory costs the current job, not the loop: once the status has moved
            // on, the next job can start.
            ReportCurrentException("CFrameworkThread");
            m_pSync->Release();
            waitingExitCall(SDK_WAIT_ERROR_MEMORY);
        }
        m_pApp->m_page = 0;
    }
}

void CFrameworkThread::runJob()
{
    Reading reading;
    if (!awaitJob(reading) || !awaitMechanism(reading, true))
        return;
    const unsigned jobID = reading.status.jobID;
    const unsigned sheets = sheetCount(jobID);
    // There is nothing to run, as when the job is not listed. The wait keeps thread() from asking
    // again without a break.
    if (sheets == 0)
        pause();
    for (unsigned sheetNo = 0; sheetNo < sheets; ++sheetNo)
        if (runSheet(sheetNo, jobID) != 0 || stopping())
            break;
}

bool CFrameworkThread::awaitJob(Reading& reading)
{
    read(reading);
    if (reading.status.Level == 0)
        changeSDKStatusWithCallback(SDK_WAIT_NO_AUTHORITY);
    while (reading.status.Level == 0) {
        if (endIfLinkLost() || !pause())
            return false;
        read(reading);
    }
    return true;
}

bool CFrameworkThread::awaitMechanism(Reading& reading, bool reportErrors)
{
    while (reading.mecha != MECHA_WAIT && reading.mecha != MECHA_FEED_STANDBY) {
        if (endIfLinkLost())
            return false;
        // With reportErrors false, as runSheet() calls this, an open cover or a jam is waited out
        // without an event.
        if (const auto error = ErrorBeforeJob(reading.mecha); error && reportErrors) {
            // Hosts get this event twice, first with the status record as it was.
            CallEventHandler(*error, reading.status);
            waitingExitCall(*error);
        }
        if (!pause())
            return false;
        read(reading);
    }
    return !stopping();
}

bool CFrameworkThread::endIfLinkLost()
{
    if (m_pCore->GetLifeStatus() != 0)
        return false;
    // The event has to go out before the stop is requested, because CallEventHandler() drops
    // events once stopping() is true.
    waitingExitCall(SDK_WAIT_ERROR_COMMUNICATION);
    m_stop.request_stop();
    return true;
}

// Job 0 is not looked up and counts as a single sheet. For other jobs, 0 can mean that the list
// could not be read or does not hold the job.
unsigned CFrameworkThread::sheetCount(unsigned jobID)
{
    if (jobID == 0)
        return 1;
    tKQ5_JobList list{};
    if (m_pApp->GetJobList(&list) != 0)
        return 0;
    const std::span jobs(list.jobs, list.count);
    const auto entry = std::ranges::find(jobs, jobID, [](const tKQ5_JobEntry& listed) { return listed.job.jobID; });
    return entry == jobs.end() ? 0 : entry->job.sheetCount;
}

int CFrameworkThread::runSheet(unsigned sheetNo, unsigned jobID)
{
    Reading reading;
    read(reading);
    // After a lost link the stop is already requested, so runJob() starts no further sheet
    // although this returns 0.
    if (!awaitMechanism(reading, false))
        return 0;
    if (const int result = sequenceFeed(sheetNo, reading.status.paper, jobID)) {
        m_pCore->SetLifePolling(0);
        waitingExitCall(SDK_WAIT_ERROR_COMMUNICATION);
        m_stop.request_stop();
        return result;
    }

    changeSDKStatusWithCallback(SDK_WAIT_AUTHORITY);
    ++m_pApp->m_page;
    const int result = sequenceMeasure(jobID);
    if (result == err::kSheetLinkLost || result == err::kSheetWorkerLinkLost)
        m_stop.request_stop();
    return result;
}

int CFrameworkThread::sequenceFeed(unsigned sheetNo, unsigned hasFeeder, unsigned jobID)
{
    SDKLOG_printf("%s sheetNo=%d, ADF=%d, jobID=%d start\n", __func__, sheetNo, hasFeeder, jobID);
    std::optional<PanelImage> sheetImage;
    if (jobID != 0)
        sheetImage = m_pApp->ChangeImageInsertPaper(static_cast<int>(jobID), static_cast<int>(sheetNo));

    bool needsOK = false;
    // Without a feeder needsOK stays false, so m_nextFeedNeedsOK has no effect there and the plain
    // insert image is shown.
    if (hasFeeder) {
        tZEZ_StatusData device{};
        m_pCore->GetStatus(&device);
        needsOK = m_pApp->m_nextFeedNeedsOK || device.paper == kPaperNeedsOK;
        if (needsOK)
            SDKLOG_printf("%s ADF NEXTFEED_OK, paperStatus=%d\n", __func__, device.paper);
        else
            SDKLOG_printf("%s ADF NEXTFEED_NORMAL, paperStatus=%d\n", __func__, device.paper);
    } else {
        SDKLOG_printf("%s NonADF NEXTFEED_NORMAL\n", __func__);
    }

    // Laid over the app's image, a sheet that has only texts keeps that picture.
    PanelImage image = needsOK ? m_pApp->m_insertOKImage : m_pApp->m_insertPaperImage;
    if (sheetImage)
        CVelmarchApp::copyImage(image.Record(), sheetImage->Record(), g_ImageInsert().data());
    return m_pCore->DisplayImage(needsOK ? kPanelInsertOK : kPanelInsert, image.Record());
}

void CFrameworkThread::read(Reading& reading)
{
    m_pApp->GetSDKStatus(&reading.status, &reading.mecha, &reading.deviceError);
}

bool CFrameworkThread::pause()
{
    return SleepFor(m_pCore->GetTiming().statusStep, m_stop.get_token());
}

void CFrameworkThread::CallEventHandler(KQ5_eSDKStatus status, const tKQ5_Status& record)
{
    const KQ5_DeviceEventHandler handler = m_pApp->m_eventHandler;
    // An exiting process may already have destroyed what the handler uses.
    if (!handler || stopping() || m_pApp->IsProcessExiting())
        return;
    SDKLOG_printf("%s(SDKStatus:%s JobID:%u CurrentPageNo:%u MeasuredCounts:%u) {\n", __func__, SDKStatusName(status),
                  record.jobID, record.page, record.measuredCounts);
    try {
        handler(status, record.jobID, record.page, record.measuredCounts);
    } catch (...) {
        // An exception that left the thread function would end the process through std::terminate,
        // so whatever the handler throws stops here.
        ReportCurrentException(__func__);
    }
    SDKLOG_printf("} %s(SDKStatus:%s JobID:%u CurrentPageNo:%u MeasuredCounts:%u)\n", __func__, SDKStatusName(status),
                  record.jobID, record.page, record.measuredCounts);
}

void CFrameworkThread::changeSDKStatusWithCallback(KQ5_eSDKStatus status)
{
    m_pApp->ChangeSDKStatus(status);
    Reading reading;
    read(reading);
    CallEventHandler(status, reading.status);
}

void CFrameworkThread::waitingExitCall(KQ5_eSDKStatus status)
{
    SDKLOG_printf("%s:callbackParam=%s\n", __func__, SDKStatusName(status));
    changeSDKStatusWithCallback(status);
    // The status is compared only after the handler has returned, so a handler that changes it
    // itself lets the loop go on at once.
    while (m_pApp->m_SDKStatus == status && pause()) {
    }
}

} // namespace kq5
