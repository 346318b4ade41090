#pragma once

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <chrono>

namespace bench {

/// U, the unit of speed, in seconds: one bicubic warp of an A4 scan with its backing on one thread of this machine.
double Unit();

/// Runs `work` once an iteration and reports its mean time as the counter "U", beside "target" when one is given.
template <typename Work>
void MeasureInUnits(benchmark::State& state, Work&& work, double targetUnits = 0)
{
    const double unit = Unit();
    const auto start = std::chrono::steady_clock::now();
    for ([[maybe_unused]] auto iteration : state)
        work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    state.counters["U"] = benchmark::Counter(elapsed.count() / unit, benchmark::Counter::kAvgIterations);
    if (targetUnits > 0)
        state.counters["target"] = targetUnits;
}

/// Lets OpenCV use its default number of threads while this lives; the other benchmarks run on one.
class DefaultThreads {
public:
    explicit DefaultThreads(bool wanted = true) : wanted_(wanted)
    {
        if (wanted_)
            cv::setNumThreads(-1);
    }
    ~DefaultThreads()
    {
        if (wanted_)
            cv::setNumThreads(1);
    }
    DefaultThreads(const DefaultThreads&) = delete;
    DefaultThreads& operator=(const DefaultThreads&) = delete;

private:
    bool wanted_;
};

} // namespace bench
