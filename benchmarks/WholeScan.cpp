// From the hand-over of a raw scan to the measuring sequence, as the pre-measurement runs it.

#include "PeakMemory.h"
#include "Unit.h"
#include "extractor/PatchPosExtractor.h"
#include "sheet/Sheet.h"

#include <cstdint>

namespace {

constexpr double kTilt = 1.0;

void SearchQRSymbol(PatchPosExtractor& extractor)
{
    static constexpr std::uint8_t kContrasts[]{128, 96, 85, 80, 72, 64};
    static constexpr float kTolerances[]{0.25F, 0.5F, 0.75F, 1.0F, 1.25F};
    // The 6 and 5 are the lengths of the two arrays and must change with them.
    static constexpr QRCodeDetector::ParameterSet kSet{kContrasts, kTolerances, 6, 5};
    // Each success leads to another search, until the extractor reports anything else. The symbols
    // found are not used; only the time counts.
    while (extractor.DetectQRCode(&kSet, nullptr) == SUCCESS) {
    }
}

/// Its time and memory include a copy of the scan, which the extractor changes.
void Recognise(benchmark::State& state, const sim::ScannedSheet& scan, bool searchQR = false)
{
    // A new extractor for each run, so that nothing is carried over from the last sheet.
    PatchPosExtractor extractor(PatchPosExtractor::kNoiseReductionMode, false);
    extractor.SetCisWholeImage(scan.image, nullptr, false, true, false);
    if (searchQR)
        SearchQRSymbol(extractor);
    extractor.DetectPatchForWholeImage(50, 3, &kMeasurementSequencerOptions, ZR::ChartType::kNone, nullptr);
    // Compares only the number of patches in the measuring sequence with the number on the
    // simulated sheet, not their positions.
    if (extractor.sequencer_.Sequence().size() != scan.patches.size())
        state.SkipWithError("the sheet was not recognised");
}

struct Options {
    double targetUnits = 0;
    double targetMegabytes = 0;
    bool searchQR = false;
    bool defaultThreads = false; ///< As a host runs it: OpenCV with as many threads as it likes.
};

void WholeScan(benchmark::State& state, const sim::Sheet& sheet, const Options& options)
{
    // Made before the memory baseline is taken, so the simulated scan itself does not count.
    const sim::ScannedSheet scan = sheet.Tilted(kTilt).Scan();
    const bench::PeakMemory memory(state, options.targetMegabytes);
    const bench::DefaultThreads threads(options.defaultThreads);
    // Read after `threads` has taken effect, so it shows the number really in use.
    if (options.defaultThreads)
        state.counters["threads"] = cv::getNumThreads();
    const auto recognise = [&] { Recognise(state, scan, options.searchQR); };
    bench::MeasureInUnits(state, recognise, options.targetUnits);
}

sim::Sheet FullA4()
{
    return sim::Sheet::A4().With(sim::Chart(28, 22).Patches(100)).WithMarginText();
}

sim::Sheet Longest()
{
    return sim::Sheet(2480, 18650).With(sim::Chart(178, 22).Patches(100));
}

BENCHMARK_CAPTURE(WholeScan, A4, FullA4(), Options{.targetUnits = 4.5, .targetMegabytes = 450});
BENCHMARK_CAPTURE(WholeScan, A4ByDefaultThreads, FullA4(),
                  Options{.targetUnits = 2.2, .targetMegabytes = 450, .defaultThreads = true});
// A target left at 0 is not reported; the time and the memory still are.
BENCHMARK_CAPTURE(WholeScan, SeparatePatches, sim::Sheet::A4().With(sim::Chart::Isolation(25, 20).Patches(66)),
                  Options{.targetUnits = 20});
BENCHMARK_CAPTURE(WholeScan, Longest, Longest(), Options{});
BENCHMARK_CAPTURE(WholeScan, AfterQRSearch,
                  sim::Sheet::A4().With(sim::Chart(18, 16).At(280, 700)).WithQr(sim::QrSymbol(), 1800, 200),
                  Options{.searchQR = true});

// Checks that the cost grows in step with the length of the sheet, by comparing the time per line
// of a very long sheet with that of A4.
void WholeScanCostPerLine(benchmark::State& state)
{
    const auto secondsPerLine = [&](const sim::ScannedSheet& scan) {
        cv::TickMeter meter;
        meter.start();
        Recognise(state, scan);
        meter.stop();
        // Divides by the rows of the scan, which make sheets of different lengths comparable.
        return meter.getTimeSec() / scan.image.rows;
    };
    const sim::ScannedSheet a4 = FullA4().Tilted(kTilt).Scan();
    const sim::ScannedSheet longest = Longest().Tilted(kTilt).Scan();

    double a4Cost = 0;
    double longestCost = 0;
    for ([[maybe_unused]] auto iteration : state) {
        // The two sheets take turns, so that a slow spell of the machine does not fall on one of
        // them alone.
        a4Cost += secondsPerLine(a4);
        longestCost += secondsPerLine(longest);
    }
    // The sums cover equally many runs, so their ratio is that of the means. At 1.1, a line of the
    // long sheet costs a tenth more than a line of A4.
    state.counters["longest / A4"] = longestCost / a4Cost;
    state.counters["target"] = 1.1;
}
BENCHMARK(WholeScanCostPerLine)->Iterations(3);

} // namespace
