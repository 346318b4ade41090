/*
 * Times three steps of the alignment apart from each other: making the edge image of a scan,
 * making its bar mask, and matching a template against a search image that is already prepared.
 * All start from the same kind of tilted full-page scan, made outside the timing.
 */
#include "Unit.h"
#include "alignment/EdgeExtractionForTemplateMatch.h"
#include "alignment/TemplateMatching.h"
#include "alignment/vAroBarClean.h"
#include "sheet/Sheet.h"

namespace {

cv::Mat FullPageScan()
{
    return sim::Sheet::A4().With(sim::Chart(26, 20).Patches(94)).Tilted(1).Scan().image;
}

void EdgeImageOfAScan(benchmark::State& state)
{
    const cv::Mat scan = FullPageScan();
    cv::Mat edges;
    // The time includes the copy of the scan.
    bench::MeasureInUnits(state, [&] { EdgeExtractionForTemplateMatch().MakeEdgeImgOfCIS(scan.clone(), edges); });
}
BENCHMARK(EdgeImageOfAScan);

void BarMaskOfAScan(benchmark::State& state)
{
    const cv::Mat scan = FullPageScan();
    cv::Mat mask;
    bench::MeasureInUnits(state, [&] { vAroBarClean::MakeVaroBarMask(scan, mask); });
}
BENCHMARK(BarMaskOfAScan);

/// One candidate of the fine search, on images of half the size of A4 and its margins.
void MatchInAPreparedImage(benchmark::State& state)
{
    cv::Mat edges;
    EdgeExtractionForTemplateMatch().MakeEdgeImgOfCIS(FullPageScan(), edges);
    ZR::SearchImage search(edges(cv::Rect(0, 0, 1786, 2350)));
    // Cut from the same edge image, so it matches exactly at (100, 100).
    const cv::Mat templ = edges(cv::Rect(100, 100, 1539, 2053));
    cv::Mat1f result;
    // One match before the timing, so that work done only for the first use of the search image is
    // not counted.
    ExecTemplateMatching(search, templ, result);
    bench::MeasureInUnits(state, [&] { ExecTemplateMatching(search, templ, result); });
}
BENCHMARK(MatchInAPreparedImage);

} // namespace
