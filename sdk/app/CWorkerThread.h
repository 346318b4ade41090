#pragma once

#include "app/CStatusSync.h"
#include "base/IThread.h"

#include <chrono>
#include <thread>

namespace kq5 {

class CVelmarchApp;
class CVelmarchCore;

/// The shell of the four workers: each Run does one request on a thread of its own, and reports through CStatusSync.
/// A derived class's destructor must call Stop, since the thread uses its members.
class CWorkerThread : public IThread {
public:
    /// Joins the previous run and starts the next.
    std::uint32_t Run() final;
    /// Joins the thread without signalling it; CStatusSync::Release does that.
    std::uint32_t Stop() final;

    /// A cancelled sheet is still scanned to its end.
    static bool isContinueCapturing(eFrameworkStatus status);
    /// Whether a result says that the link has failed, and not the work.
    static bool isLinkFailure(int result);

protected:
    /// What the shell says on behalf of one kind of worker.
    struct Role {
        const char* name;
        int noAppResult;          ///< Of Run without an app.
        WorkerStatus first;       ///< With which a run begins.
        WorkerStatus error;       ///< Ends a run that threw.
        WorkerStatus outOfMemory; ///< Ends a run that threw for lack of memory.
    };

    CWorkerThread(CVelmarchApp* app, const Role& role);

    /// The work of one run. It may throw. It ends with SetEndStatus, or as soon as a report is refused.
    virtual void thread() = 0;

    /// Report progress and wait for its approval. False when the sheet has ended: return without another report.
    bool SetPreMeasureStatus(ePreMeasureStatus status);
    bool SetMeasureStatus(eMeasureStatus status);
    /// Reports the outcome. Once it is approved the host may make its next request, so change nothing shared
    /// afterwards.
    void SetEndStatus(WorkerStatus status);

    /// What the framework thread has found. Once the sheet has ended it is neither FWSTATUS_OK nor
    /// FWSTATUS_USER_CANCEL, so a loop that watches it ends then too.
    eFrameworkStatus GetFrameworkStatus() const;
    /// The state that the instrument last announced.
    ZEZ_eMechaStatus GetMechaStatus() const;
    /// Sleeps; false, at once, when the sheet has ended.
    bool Pause(std::chrono::steady_clock::duration duration) const;

    CVelmarchApp* const m_pApp;
    CVelmarchCore* const m_pCore;

private:
    void runGuarded();
    bool report(WorkerStatus status, bool isLast);
    void reportException(WorkerStatus status);

    const Role m_role;
    bool m_hasBegun = false;
    bool m_hasEnded = false;
    std::jthread m_thread;
};

} // namespace kq5
