/*
 * Measures how long it takes to align a scan with a reference image, and how much memory that
 * adds. One function serves every case: it makes the reference and a slightly turned and stretched
 * scan untimed, then times the alignment alone and checks its verdict. The captures vary the
 * reference, colour or grey, the sheet, printed or blank, and the number of threads.
 */
#include "PeakMemory.h"
#include "Unit.h"
#include "support/AlignedSheet.h"

namespace {

const sim::Sheet& Printed()
{
    static const auto sheet = sim::Sheet::A4().With(sim::Chart(26, 20).Patches(94));
    return sheet;
}

/// From the scan and the reference image to the verdict. A blank sheet has the target of a good one.
void Align(benchmark::State& state, test::Reference (*makeReference)(const sim::Sheet&), bool blank, double targetUnits,
           double targetMegabytes = 0, bool defaultThreads = false)
{
    const test::Reference reference = makeReference(Printed());
    const cv::Mat scan = (blank ? sim::Sheet::A4() : Printed()).Tilted(2).Stretched(1.02).Scan().image;
    // Made after the reference and the scan, so that their memory belongs to the baseline and not
    // to the figure.
    const bench::PeakMemory memory(state, targetMegabytes);
    const bench::DefaultThreads threads(defaultThreads);
    const auto align = [&] {
        // An error in two cases: a blank sheet that aligns, or a printed one that does not.
        if ((test::AlignedSheet(reference, scan).result == SUCCESS) == blank)
            state.SkipWithError("wrong verdict");
    };
    bench::MeasureInUnits(state, align, targetUnits);
}
BENCHMARK_CAPTURE(Align, Colour, test::Reference::Colour, false, 40);
BENCHMARK_CAPTURE(Align, ColourOnBlank, test::Reference::Colour, true, 40);
BENCHMARK_CAPTURE(Align, Grey, test::Reference::Grey, false, 120, 700);
BENCHMARK_CAPTURE(Align, GreyOnBlank, test::Reference::Grey, true, 120, 700);
BENCHMARK_CAPTURE(Align, ColourByDefaultThreads, test::Reference::Colour, false, 5, 0, true);
BENCHMARK_CAPTURE(Align, GreyByDefaultThreads, test::Reference::Grey, false, 15, 700, true);

} // namespace
