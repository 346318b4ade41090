#pragma once

#include <cstdint>

namespace kq5 {

/// An object that owns a thread. Each operation returns 0 or a detailed code.
class IThread {
public:
    IThread() = default;
    IThread(const IThread&) = delete;
    IThread& operator=(const IThread&) = delete;
    virtual ~IThread() = default;

    /// Starts the thread.
    virtual std::uint32_t Run() = 0;
    /// Ends the thread and waits for it; does nothing when none runs.
    virtual std::uint32_t Stop() = 0;
    /// No thread of the SDK can be paused: this and Resume have no effect.
    virtual std::uint32_t Suspend() { return 0; }
    virtual std::uint32_t Resume() { return 0; }
};

} // namespace kq5
