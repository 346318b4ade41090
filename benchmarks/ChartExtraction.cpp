#include "Unit.h"

#include "sheet/Sheet.h"
#include "support/PreparedScan.h"

namespace {

/// 500 patches that each make a labelled area large enough to be examined as a positioning bar.
cv::Mat SeparatePatches()
{
    return sim::Sheet::A4().With(sim::Chart::Isolation(25, 20).Patches(92).Gaps(24)).Tilted(1).Scan().image;
}

void RequireOneChart(benchmark::State& state, const ChartImageList& charts)
{
    if (charts.size() != 1)
        state.SkipWithError("the patches did not become one chart");
}

void ScanToCharts(benchmark::State& state)
{
    const cv::Mat scan = SeparatePatches();
    bench::MeasureInUnits(state, [&] {
        test::PreparedScan prepared(scan);
        prepared.Extract();
        RequireOneChart(state, prepared.charts);
    });
}
BENCHMARK(ScanToCharts);

/// The last stage alone, with a copy of the label image, which it uses up.
void LabelsToCharts(benchmark::State& state)
{
    test::PreparedScan prepared(SeparatePatches());
    const AreaLabeling labeling = prepared.labeling;
    bench::MeasureInUnits(state, [&] {
        prepared.charts.DeleteAll();
        prepared.labeling = labeling;
        prepared.labeling.labelMat_ = labeling.labelMat_.clone();
        prepared.Extract();
        RequireOneChart(state, prepared.charts);
    });
}
BENCHMARK(LabelsToCharts);

} // namespace
