#pragma once

#include "base/IThread.h"
#include "base/Timing.h"
#include "command/SystemCommands.h"
#include "link/ICommunication.h"

#include <atomic>
#include <thread>

namespace kq5 {

class CBuffer;

/// The keep-alive: asks for the device information once a period, and ends for good when that fails, giving the link
/// up for lost.
class CLifeThread final : public IThread {
public:
    CLifeThread(ICommunication* link, CBuffer* store, const Timing& timing = {})
        : m_link(link), m_store(store), m_timing(timing)
    {
    }

    std::uint32_t Run() override;
    /// Waits for a keep-alive under way only as long as a healthy instrument takes to answer.
    std::uint32_t Stop() override;
    /// Tells the thread to end, and so to give up the link, without waiting for it.
    void RequestStop() { m_thread.request_stop(); }

    /// Switches the keep-alive commands on (as at first) or, with 0, off.
    void SetLifePolling(int polling) { m_polling = polling != 0; }
    /// 1 until a keep-alive has failed, or the link has been given up for lost otherwise; then 0.
    int GetLifeStatus() const { return m_alive && !(m_link && m_link->IsLost()) ? 1 : 0; }

    /// Sleeps, unless `milliseconds` is below 1 or a stop is requested.
    static void asyncTimer(int milliseconds, const std::stop_token& stop = {});

private:
    void Loop(const std::stop_token& stop);

    ICommunication* const m_link;
    CBuffer* const m_store;
    const Timing m_timing;
    CBaseCommand_0x0000 m_keepAlive;
    std::atomic<bool> m_polling{true};
    std::atomic<bool> m_alive{true};
    std::jthread m_thread;
};

} // namespace kq5
