/*
 * Sleeps on a private condition variable whose predicate stays false, so only the time-out or a
 * stop ends it.
 */
#include "base/Timing.h"

#include <condition_variable>
#include <mutex>

namespace kq5 {

bool SleepFor(std::chrono::steady_clock::duration duration, const std::stop_token& stop)
{
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

} // namespace kq5
