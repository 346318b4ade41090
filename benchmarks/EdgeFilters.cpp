/*
 * Times the edge filter on a synthetic page of grey patches. The image is made with a fixed random
 * seed and handed to the chart once, before the timing, so each run filters the same pixels.
 */
#include "Unit.h"
#include "foundation/ChartImageBase.h"
#include "foundation/Parameters.h"
#include "toolkit/EdgeFilterExt.h"

namespace {

/// Patches of 6 mm in random greys, with narrow gaps, over a whole image.
cv::Mat PatchGrid(cv::Size size)
{
    constexpr int kPatch = 71;
    constexpr int kPitch = 79;
    cv::RNG random(1);
    cv::Mat1b image(size, 220);
    // The gaps are 79 - 71 = 8 pixels. On 2380 x 3100 this gives 29 columns and 39 rows.
    for (int y = 10; y + kPitch < size.height; y += kPitch) {
        for (int x = 10; x + kPitch < size.width; x += kPitch)
            image(cv::Rect(x, y, kPatch, kPatch)) = static_cast<unsigned char>(random.uniform(20, 190));
    }
    cv::Mat1b noise(size);
    // The upper bound is exclusive: the noise is 0 to 4, so the brightest pixel is 224 and nothing
    // saturates.
    random.fill(noise, cv::RNG::UNIFORM, 0, 5);
    return image + noise;
}

void EdgeLinesOfAFullPageChart(benchmark::State& state)
{
    ZR::ResetWorkingMaxima();
    const cv::Size size(2380, 3100);
    ChartImageBase chart;
    chart.SetImage(PatchGrid(size), 0U, 0U);
    chart.SetClipRange({{0, 0}, size});
    bench::MeasureInUnits(state, [&] { EdgeFilterExt().DoEdgeFilterExt(&chart); });
}
BENCHMARK(EdgeLinesOfAFullPageChart);

} // namespace
