#pragma once

#include "base/StatusNames.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <variant>

namespace kq5 {

/// A status that a worker reports.
using WorkerStatus = std::variant<ePreMeasureStatus, eMeasureStatus>;

/// The handshake between the framework thread and the workers. A worker reports a status and waits; the framework
/// thread approves it and moves the SDK status on. Outside a sheet nobody would approve, so workers are released.
class CStatusSync {
public:
    /// Each Set stores a status and withdraws its approval.
    void SetPreMeasureStatus(ePreMeasureStatus status);
    ePreMeasureStatus GetPreMeasureStatus() const;
    void ApprovePreMeasureStaus();
    bool GetPreMeasureStausApploval() const;

    void SetMeasureStatus(eMeasureStatus status);
    eMeasureStatus GetMeasureStatus() const;
    void ApploveMeasureStaus();
    bool GetMeasureStausApploval() const;

    void SetFrameworkStatus(eFrameworkStatus status);
    eFrameworkStatus GetFrameworkStatus() const;
    void ApploveFrameworkStatus();
    bool GetFrameworkStatusApploval() const;

    /// Clears the three statuses and their approvals, and releases the workers.
    void AllStatusClear();

    /// From now until Release, the framework thread answers reports.
    void BeginSheet();
    /// Ends every wait below, present and future, until the next BeginSheet.
    void Release();
    bool IsReleased() const;
    /// Sleeps for `duration`; false, at once, when released.
    bool Pause(std::chrono::steady_clock::duration duration) const;
    /// Sets a status and waits for its approval. False when released; a released worker sets no status.
    bool Report(WorkerStatus status, bool isLast);

    /// A run is active from BeginRun until its last report is approved, or until EndRun. A host that answers an event
    /// at once thus finds the run over, although its thread may not have woken yet.
    void BeginRun();
    void EndRun();
    bool IsRunActive() const;

private:
    template <typename Status>
    struct Slot {
        Status status{};
        bool approved = false;
        bool endsRun = false;
    };

    template <typename Status>
    void store(Slot<Status>& slot, Status status);
    template <typename Status>
    Slot<Status> load(const Slot<Status>& slot) const;
    template <typename Status>
    void approve(Slot<Status>& slot);
    template <typename Status>
    bool report(Slot<Status>& slot, Status status, bool isLast);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Slot<ePreMeasureStatus> m_preMeasure;
    Slot<eMeasureStatus> m_measure;
    Slot<eFrameworkStatus> m_framework;
    bool m_released = true;
    bool m_runActive = false;
};

} // namespace kq5
