// From the hand-over of a raw scan to the measuring sequence, as the pre-measurement runs it.

#include "Unit.h"
#include "extractor/PatchPosExtractor.h"
#include "sheet/Sheet.h"

#include <cstdint>
#include <fstream>
#include <string>

#include <malloc.h>

namespace {

constexpr double kTilt = 1.0;
constexpr double kA4Target = 15;

/// A figure of /proc/self/status, in megabytes.
double Megabytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (double kilobytes = 0; word == key && status >> kilobytes)
            return kilobytes * 1024 / 1e6;
    }
    return 0;
}

/// The most memory that the process has held since this was made, beyond what it held then.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak
        before_ = Megabytes("VmRSS:");
    }

    double InMegabytes() const { return Megabytes("VmHWM:") - before_; }

private:
    double before_ = 0;
};

void SearchQRSymbol(PatchPosExtractor& extractor)
{
    static constexpr std::uint8_t kContrasts[]{128, 96, 85, 80, 72, 64};
    static constexpr float kTolerances[]{0.25F, 0.5F, 0.75F, 1.0F, 1.25F};
    static constexpr QRCodeDetector::ParameterSet kSet{kContrasts, kTolerances, 6, 5};
    while (extractor.DetectQRCode(&kSet, nullptr) == SUCCESS) {
    }
}

/// The time and the memory include a copy of the scan, which the extractor changes.
void WholeScan(benchmark::State& state, const sim::Sheet& sheet, double target, bool searchQR = false)
{
    const sim::ScannedSheet scan = sheet.Tilted(kTilt).Scan();
    bench::Unit();
    const PeakMemory memory;
    const auto recognise = [&] {
        PatchPosExtractor extractor(PatchPosExtractor::kNoiseReductionMode, false);
        extractor.SetCisWholeImage(scan.image, nullptr, false, true, false);
        if (searchQR)
            SearchQRSymbol(extractor);
        extractor.DetectPatchForWholeImage(50, 3, &kMeasurementSequencerOptions, ZR::ChartType::kNone, nullptr);
        if (extractor.sequencer_.Sequence().size() != scan.patches.size())
            state.SkipWithError("the sheet was not recognised");
    };
    bench::MeasureInUnits(state, recognise, target);
    state.counters["MB"] = memory.InMegabytes();
    state.counters["lines"] = scan.image.rows;
}

sim::Sheet FullA4()
{
    return sim::Sheet::A4().With(sim::Chart(28, 22).Patches(100)).WithMarginText();
}

/// Its target is 1.3 times that of A4 for each line.
sim::Sheet Longest()
{
    return sim::Sheet(2480, 18650).With(sim::Chart(178, 22).Patches(100));
}

BENCHMARK_CAPTURE(WholeScan, A4, FullA4(), kA4Target); // and at most 450 MB
BENCHMARK_CAPTURE(WholeScan, SeparatePatches, sim::Sheet::A4().With(sim::Chart::Isolation(25, 20).Patches(66)), 20);
BENCHMARK_CAPTURE(WholeScan, Longest, Longest(), 1.3 * kA4Target * 19000 / 3850);
BENCHMARK_CAPTURE(WholeScan, AfterQRSearch,
                  sim::Sheet::A4().With(sim::Chart(18, 16).At(280, 700)).WithQr(sim::QrSymbol(), 1800, 200), 0, true);

} // namespace
