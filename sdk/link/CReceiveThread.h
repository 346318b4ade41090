#pragma once

#include "base/IThread.h"
#include "command/Notifications.h"
#include "link/ICommunication.h"
#include "store/CBuffer.h"

#include <array>
#include <thread>

namespace kq5 {

/// The only reader of an open link: puts every message that the instrument sends where it belongs in the store.
class CReceiveThread final : public IThread {
public:
    CReceiveThread(ICommunication* link, CBuffer* store) : m_link(link), m_store(store) {}

    std::uint32_t Run() override;
    /// Returns once the link's Receive does, so the link must be closing.
    std::uint32_t Stop() override;

    /// Routes one message by its code: 0, 5003 for an unknown code, or the reason why a notification was refused.
    int copyBuffer(const unsigned char* message, unsigned length);

private:
    void Loop(const std::stop_token& stop);

    ICommunication* const m_link;
    CBuffer* const m_store;
    std::array<unsigned char, CBuffer::kMaxMessageSize> m_message;
    CBaseCommand_0x0300 m_status;
    CBaseCommand_0x0301 m_jobList;
    CBaseCommand_0x0304 m_line;
    CBaseCommand_0x0305 m_measurement;
    std::jthread m_thread;
};

} // namespace kq5
