#include "app/CWorkerThread.h"

#include "app/CVelmarchApp.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"

#include <algorithm>
#include <array>

namespace kq5 {
namespace {

constexpr std::array kLinkFailures{err::kUsbFinalChunkWrite,  err::kUsbReplyTimeout, err::kUsbImageReplyTimeout,
                                   err::kTcpFinalChunkWrite,  err::kTcpChunkWrite,   err::kTcpReplyTimeout,
                                   err::kTcpImageReplyTimeout};

} // namespace

CWorkerThread::CWorkerThread(CVelmarchApp* app, const Role& role)
    : m_pApp(app), m_pCore(app ? &app->GetCore() : nullptr), m_role(role)
{
}

std::uint32_t CWorkerThread::Run()
{
    if (!m_pApp)
        return m_role.noAppResult;
    Stop();
    m_hasBegun = m_hasEnded = false;
    m_pApp->GetStatusSync().BeginRun();
    try {
        m_thread = std::jthread([this] { runGuarded(); });
    } catch (...) {
        m_pApp->GetStatusSync().EndRun();
        throw;
    }
    return 0;
}

std::uint32_t CWorkerThread::Stop()
{
    if (m_thread.joinable())
        m_thread.join();
    return 0;
}

bool CWorkerThread::isContinueCapturing(eFrameworkStatus status)
{
    return status == FWSTATUS_OK || status == FWSTATUS_USER_CANCEL;
}

bool CWorkerThread::isLinkFailure(int result)
{
    return std::ranges::find(kLinkFailures, result) != kLinkFailures.end();
}

bool CWorkerThread::SetPreMeasureStatus(ePreMeasureStatus status)
{
    return report(status, false);
}

bool CWorkerThread::SetMeasureStatus(eMeasureStatus status)
{
    return report(status, false);
}

void CWorkerThread::SetEndStatus(WorkerStatus status)
{
    report(status, true);
}

eFrameworkStatus CWorkerThread::GetFrameworkStatus() const
{
    const CStatusSync& sync = m_pApp->GetStatusSync();
    const eFrameworkStatus status = sync.GetFrameworkStatus();
    return isContinueCapturing(status) && sync.IsReleased() ? FWSTATUS_LEVEL_ERROR : status;
}

ZEZ_eMechaStatus CWorkerThread::GetMechaStatus() const
{
    tZEZ_StatusData device{};
    m_pCore->GetStatus(&device);
    return static_cast<ZEZ_eMechaStatus>(device.mecha);
}

bool CWorkerThread::Pause(std::chrono::steady_clock::duration duration) const
{
    return m_pApp->GetStatusSync().Pause(duration);
}

void CWorkerThread::runGuarded()
{
    try {
        thread();
    } catch (...) {
        ReportCurrentException(m_role.name);
        reportException(IsCurrentExceptionOutOfMemory() ? m_role.outOfMemory : m_role.error);
    }
    m_pApp->GetStatusSync().EndRun();
}

bool CWorkerThread::report(WorkerStatus status, bool isLast)
{
    m_hasBegun = true;
    m_hasEnded = isLast;
    return m_pApp->GetStatusSync().Report(status, isLast);
}

void CWorkerThread::reportException(WorkerStatus status)
{
    // The framework thread looks for an outcome only after it has seen the run begin.
    if (!m_hasEnded && (m_hasBegun || report(m_role.first, false)))
        report(status, true);
}

} // namespace kq5
