#pragma once

#include "core/CVelmarchCore.h"

#include <chrono>

namespace kq5 {

/// Tells a worker that waits for scan lines when to give up. The keep-alive cannot: it may be off during a capture.
class ScanLineWatch {
public:
    explicit ScanLineWatch(CVelmarchCore& core) : m_core(core) {}

    /// Whether no new line has come for Timing::scanLineTimeout. Ask at every look.
    bool HasStalled()
    {
        const unsigned size = m_core.GetBuffer().GetImageSize();
        const auto now = Clock::now();
        if (std::exchange(m_size, size) != size)
            m_lastChange = now;
        return now - m_lastChange >= m_core.GetTiming().scanLineTimeout;
    }

private:
    using Clock = std::chrono::steady_clock;

    CVelmarchCore& m_core;
    unsigned m_size = 0;
    Clock::time_point m_lastChange = Clock::now();
};

} // namespace kq5
