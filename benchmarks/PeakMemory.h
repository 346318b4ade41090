#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <malloc.h>

namespace bench {

/// Reports the most memory that the whole process holds while this lives, as the counter "MB".
class PeakMemory {
public:
    explicit PeakMemory(benchmark::State& state, double targetMegabytes = 0) : state_(state)
    {
        if (targetMegabytes > 0)
            state.counters["MB target"] = targetMegabytes;
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak
    }

    ~PeakMemory()
    {
        std::ifstream status("/proc/self/status");
        for (std::string word; status >> word;) {
            if (double kilobytes = 0; word == "VmHWM:" && status >> kilobytes)
                state_.counters["MB"] = kilobytes * 1024 / 1e6;
        }
    }

    PeakMemory(const PeakMemory&) = delete;
    PeakMemory& operator=(const PeakMemory&) = delete;

private:
    benchmark::State& state_;
};

} // namespace bench
