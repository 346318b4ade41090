#include "app/CStatusSync.h"

#include "base/SdkLog.h"

namespace kq5 {

template <typename Status>
void CStatusSync::store(Slot<Status>& slot, Status status)
{
    const std::scoped_lock lock(m_mutex);
    slot = {.status = status};
}

template <typename Status>
CStatusSync::Slot<Status> CStatusSync::load(const Slot<Status>& slot) const
{
    const std::scoped_lock lock(m_mutex);
    return slot;
}

template <typename Status>
void CStatusSync::approve(Slot<Status>& slot)
{
    const std::scoped_lock lock(m_mutex);
    if (slot.endsRun && !slot.approved)
        m_runActive = false;
    slot.approved = true;
    m_changed.notify_all();
}

template <typename Status>
bool CStatusSync::report(Slot<Status>& slot, Status status, bool isLast)
{
    std::unique_lock lock(m_mutex);
    if (m_released)
        return false;
    slot = {.status = status, .endsRun = isLast};
    m_changed.wait(lock, [&] { return slot.approved || m_released; });
    return !m_released;
}

void CStatusSync::SetPreMeasureStatus(ePreMeasureStatus status)
{
    store(m_preMeasure, status);
}

ePreMeasureStatus CStatusSync::GetPreMeasureStatus() const
{
    return load(m_preMeasure).status;
}

void CStatusSync::ApprovePreMeasureStaus()
{
    approve(m_preMeasure);
}

bool CStatusSync::GetPreMeasureStausApploval() const
{
    return load(m_preMeasure).approved;
}

void CStatusSync::SetMeasureStatus(eMeasureStatus status)
{
    store(m_measure, status);
}

eMeasureStatus CStatusSync::GetMeasureStatus() const
{
    return load(m_measure).status;
}

void CStatusSync::ApploveMeasureStaus()
{
    approve(m_measure);
}

bool CStatusSync::GetMeasureStausApploval() const
{
    return load(m_measure).approved;
}

void CStatusSync::SetFrameworkStatus(eFrameworkStatus status)
{
    store(m_framework, status);
}

eFrameworkStatus CStatusSync::GetFrameworkStatus() const
{
    const eFrameworkStatus status = load(m_framework).status;
    if (status != FWSTATUS_OK)
        SDKLOG_printf("GetFrameworkStatus -> %s\n", FWStatusName(status));
    return status;
}

void CStatusSync::ApploveFrameworkStatus()
{
    approve(m_framework);
}

bool CStatusSync::GetFrameworkStatusApploval() const
{
    return load(m_framework).approved;
}

void CStatusSync::AllStatusClear()
{
    const std::scoped_lock lock(m_mutex);
    m_preMeasure = {};
    m_measure = {};
    m_framework = {};
    m_released = true;
    m_changed.notify_all();
}

void CStatusSync::BeginSheet()
{
    const std::scoped_lock lock(m_mutex);
    m_released = false;
}

void CStatusSync::Release()
{
    const std::scoped_lock lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

bool CStatusSync::IsReleased() const
{
    const std::scoped_lock lock(m_mutex);
    return m_released;
}

bool CStatusSync::Pause(std::chrono::steady_clock::duration duration) const
{
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, duration, [this] { return m_released; });
}

bool CStatusSync::Report(WorkerStatus status, bool isLast)
{
    if (const auto* preMeasure = std::get_if<ePreMeasureStatus>(&status))
        return report(m_preMeasure, *preMeasure, isLast);
    return report(m_measure, std::get<eMeasureStatus>(status), isLast);
}

void CStatusSync::BeginRun()
{
    const std::scoped_lock lock(m_mutex);
    m_runActive = true;
}

void CStatusSync::EndRun()
{
    const std::scoped_lock lock(m_mutex);
    m_runActive = false;
}

bool CStatusSync::IsRunActive() const
{
    const std::scoped_lock lock(m_mutex);
    return m_runActive;
}

} // namespace kq5
