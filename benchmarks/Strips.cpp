#include "Unit.h"
#include "support/TrueLists.h"

namespace {

/// The head waits for this: the highest strip that the SDK sends, over a chart as wide as A4 allows.
void StripOfAFullPageChart(benchmark::State& state)
{
    constexpr int kTop = 1200;
    constexpr int kLines = 665;
    const auto sheet = sim::Sheet::A4().With(sim::Chart(38, 32).Patches(sim::Mm(6)).Coloured(sim::Palette::Target));
    const cv::Mat strip = sheet.Slipped(6, -4, 0.1).ScanLines(kTop, kLines);
    PatchPosExtractor extractor(0, false);
    std::vector<ZR::Patch> points;
    const auto measure = [&] {
        return extractor.MeasureLocalImageMisalignment(strip.data, static_cast<unsigned>(strip.cols), kTop,
                                                       kTop + kLines - 1, points, 0);
    };
    // The first strip also reloads the scan. Later ones search as widely, although their patches are corrected.
    if (test::PrepareForStrips(extractor, sheet) != SUCCESS || measure() != SUCCESS || points.empty())
        return state.SkipWithError("The strip gave no points.");
    bench::MeasureInUnits(state, measure, 2);
}
BENCHMARK(StripOfAFullPageChart);

} // namespace
