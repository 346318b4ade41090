#include "Unit.h"
#include "support/AlignedSheet.h"

#include <fstream>
#include <malloc.h>
#include <string>

namespace {

const sim::Sheet& Printed()
{
    static const auto sheet = sim::Sheet::A4().With(sim::Chart(26, 20).Patches(94));
    return sheet;
}

/// Starts a new measurement of the process's largest resident size.
void ResetPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    double kilobytes = 0;
    for (std::string word; status >> word;) {
        if (word == "VmHWM:")
            status >> kilobytes;
    }
    return kilobytes / 1024;
}

/// From the scan and the reference image to the verdict. A blank sheet has the target of a good one.
void Align(benchmark::State& state, test::Reference (*makeReference)(const sim::Sheet&), bool blank, double targetUnits)
{
    const test::Reference reference = makeReference(Printed());
    const cv::Mat scan = (blank ? sim::Sheet::A4() : Printed()).Tilted(2).Stretched(1.02).Scan().image;
    ResetPeakMemory();
    const auto align = [&] {
        if ((test::AlignedSheet(reference, scan).result == SUCCESS) == blank)
            state.SkipWithError("wrong verdict");
    };
    bench::MeasureInUnits(state, align, targetUnits);
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK_CAPTURE(Align, Colour, test::Reference::Colour, false, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Align, ColourOnBlank, test::Reference::Colour, true, 40)->Unit(benchmark::kMillisecond);
// These two should also stay below 700 MB.
BENCHMARK_CAPTURE(Align, Grey, test::Reference::Grey, false, 120)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Align, GreyOnBlank, test::Reference::Grey, true, 120)->Unit(benchmark::kMillisecond);

} // namespace
