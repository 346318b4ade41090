#pragma once

#include "app/CStatusSync.h"
#include "base/IThread.h"

#include <kq5/Records.h>

#include <atomic>
#include <optional>
#include <stop_token>
#include <thread>

namespace kq5 {

class CVelmarchApp;
class CVelmarchCore;

/// The SDK's main loop, from connect to disconnect. It watches the instrument, leads each sheet through its statuses,
/// approves what the workers report, and calls the host's event handler. It does the work of no stage itself.
class CFrameworkThread final : public IThread {
public:
    explicit CFrameworkThread(CVelmarchApp* app);
    ~CFrameworkThread() override;

    /// Starts the loop; once for each object.
    std::uint32_t Run() override;
    /// Ends the loop, without further events. From inside the event handler it does not wait for that.
    std::uint32_t Stop() override;
    bool IsCurrentThread() const { return m_threadId == std::this_thread::get_id(); }

    /// A progress event follows each time `step` more patches are measured; 0 for none.
    void SetNoticeParam(unsigned step) { m_NoticePatchCount = step; }

private:
    /// What the app said when last asked.
    struct Reading {
        tKQ5_Status status{};
        ZEZ_eMechaStatus mecha = MECHA_STARTUP1;
        unsigned deviceError = 0;
    };

    /// A sheet on its way through the stages.
    struct Sheet : Reading {
        unsigned jobID = 0;
        eFrameworkStatus trouble = FWSTATUS_OK; ///< As of the last checkStatus.
        std::optional<KQ5_eSDKStatus> finish;   ///< The status in which a worker's outcome ends the sheet.
        int displayResult = 0;
    };

    // Jobs.
    void thread();
    void runJob();
    bool awaitJob(Reading& reading);
    bool awaitMechanism(Reading& reading, bool reportErrors);
    unsigned sheetCount(unsigned jobID);
    int runSheet(unsigned sheetNo, unsigned jobID);
    int sequenceFeed(unsigned sheetNo, unsigned hasFeeder, unsigned jobID);
    bool endIfLinkLost();

    // The stages of a sheet.
    int sequenceMeasure(unsigned jobID);
    void followFeed(Sheet& sheet);
    void followCapture(Sheet& sheet);
    void followRecognitions(Sheet& sheet);
    void followRecognition(Sheet& sheet);
    bool awaitRequestAfterRecognition(Sheet& sheet);
    void followMeasurement(Sheet& sheet);
    void noticeProgress(const Sheet& sheet, unsigned& prevNoticeCount);
    ePreMeasureStatus awaitPreMeasureOutcome(Sheet& sheet, ePreMeasureStatus running);
    int concludeTrouble(const Sheet& sheet);
    int concludeSheet(const Sheet& sheet);
    bool goesOn(const Sheet& sheet) const;
    void enter(Sheet& sheet, KQ5_eSDKStatus status);
    void pauseAndCheck(Sheet& sheet);
    void tellWorkers(const Sheet& sheet);
    eFrameworkStatus checkStatus(Reading& reading, unsigned jobID);
    void stopAndEject();
    void eject();

    // Events and waits.
    void read(Reading& reading);
    bool pause();
    bool stopping() const { return m_stop.stop_requested(); }
    void CallEventHandler(KQ5_eSDKStatus status, const tKQ5_Status& record);
    void changeSDKStatusWithCallback(KQ5_eSDKStatus status);
    void waitingExitCall(KQ5_eSDKStatus status);

    CVelmarchApp* const m_pApp;
    CVelmarchCore* const m_pCore;
    CStatusSync* const m_pSync;
    std::atomic<unsigned> m_NoticePatchCount = 0;
    std::stop_source m_stop; ///< Requested by Stop, and by the loop itself when the link is lost.
    std::atomic<std::thread::id> m_threadId;
    std::thread m_thread;
};

} // namespace kq5
