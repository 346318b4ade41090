#include "Unit.h"
#include "patches/HoughLineDetection.h"

namespace {

/// The edges between the 30 columns of a full page of 6 mm patches: 90,000 pixels.
void LinesOfAFullPageChart(benchmark::State& state, bool defaultThreads)
{
    cv::Mat1b edges(2900, 2160, std::uint8_t{0});
    for (int x = 10; x < edges.cols; x += 71)
        edges.col(x) = 255;
    const bench::DefaultThreads threads(defaultThreads);
    bench::MeasureInUnits(state, [&] {
        std::vector<HoughBin> bins;
        HoughLineDetection(HoughLineDetection::kVertical).DetectVerticalLines(edges, 0, bins);
    });
}
BENCHMARK_CAPTURE(LinesOfAFullPageChart, OneThread, false);
BENCHMARK_CAPTURE(LinesOfAFullPageChart, ByDefaultThreads, true);

} // namespace
