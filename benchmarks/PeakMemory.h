#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include <malloc.h>

namespace bench {

/// Reports, as the counter "MB", the most memory that the process takes on while this lives. What earlier benchmarks
/// still hold does not count.
class PeakMemory {
public:
    explicit PeakMemory(benchmark::State& state, double targetMegabytes = 0) : state_(state)
    {
        if (targetMegabytes > 0)
            state.counters["MB target"] = targetMegabytes;
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak
        before_ = Megabytes("VmRSS:");
    }

    ~PeakMemory() { state_.counters["MB"] = Megabytes("VmHWM:") - before_; }

    PeakMemory(const PeakMemory&) = delete;
    PeakMemory& operator=(const PeakMemory&) = delete;

private:
    /// A figure of /proc/self/status.
    static double Megabytes(const std::string& key)
    {
        std::ifstream status("/proc/self/status");
        for (std::string word; status >> word;) {
            if (double kilobytes = 0; word == key && status >> kilobytes)
                return kilobytes * 1024 / 1e6;
        }
        return 0;
    }

    benchmark::State& state_;
    double before_ = 0;
};

} // namespace bench
