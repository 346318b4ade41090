#pragma once

#include <chrono>
#include <thread>

namespace test {

/// Waits up to ten seconds for a condition that another thread brings about.
template <typename Condition>
bool Eventually(Condition condition)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    for (const auto limit = Clock::now() + 10s; Clock::now() < limit; std::this_thread::sleep_for(1ms)) {
        if (condition())
            return true;
    }
    return false;
}

} // namespace test
