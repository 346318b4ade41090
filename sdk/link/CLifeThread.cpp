#include "link/CLifeThread.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"

namespace kq5 {

std::uint32_t CLifeThread::Run()
{
    if (!m_link)
        return err::kLifeNoLink;
    if (!m_store)
        return err::kLifeNoStore;
    if (!m_thread.joinable())
        m_thread = std::jthread([this](const std::stop_token& stop) { Loop(stop); });
    return 0;
}

std::uint32_t CLifeThread::Stop()
{
    if (m_thread.joinable()) {
        m_polling = false;
        m_thread = {};
    }
    return 0;
}

void CLifeThread::asyncTimer(int milliseconds, const std::stop_token& stop)
{
    if (milliseconds >= 1)
        SleepFor(std::chrono::milliseconds(milliseconds), stop);
}

void CLifeThread::Loop(const std::stop_token& stop)
{
    using Clock = std::chrono::steady_clock;
    while (!stop.stop_requested()) {
        if (!m_polling) {
            SleepFor(m_timing.statusStep, stop);
            continue;
        }
        const auto due = Clock::now() + m_timing.keepAlivePeriod;
        const int result = m_link->ExecCommand(&m_keepAlive, 0, stop);
        if (stop.stop_requested())
            return;
        // Any answer shows that the instrument is there, whatever its device result.
        m_alive = result == 0;
        if (result != 0) {
            SDKLOG_printf("LifeThread timeout!!\n");
            // Whatever the core asks next would wait as long for an instrument that has stopped answering.
            m_link->MarkLost();
            return;
        }
        asyncTimer(static_cast<int>(std::chrono::ceil<Timing::Duration>(due - Clock::now()).count()), stop);
    }
}

} // namespace kq5
