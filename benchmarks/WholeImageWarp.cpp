// The padded whole image of an A4 scan turned upright: by cv::warpAffine, and block by block.

#include "Unit.h"
#include "foundation/BlockWarp.h"
#include "sheet/Sheet.h"

#include <opencv2/imgproc.hpp>

namespace {

/// The scan with margins of a fifth on each side, as the extractor pads it.
cv::Mat PaddedA4()
{
    const cv::Mat scan = sim::Sheet::A4().With(sim::Chart(28, 22).Patches(100)).Tilted(1).Scan().image;
    const int rows = scan.rows / 5;
    const int cols = scan.cols / 5;
    cv::Mat padded(scan.rows + 2 * rows, scan.cols + 2 * cols, CV_8UC1, cv::Scalar(255));
    scan.copyTo(padded({cols, rows, scan.cols, scan.rows}));
    return padded;
}

void TurnPaddedA4Upright(benchmark::State& state, bool inBlocks)
{
    const cv::Mat padded = PaddedA4();
    const cv::Matx23d matrix(cv::getRotationMatrix2D({padded.cols / 2.0F, padded.rows / 2.0F}, -1.0, 1.0));
    cv::Mat turned(padded.size(), CV_8UC1);
    bench::MeasureInUnits(state, [&] {
        if (inBlocks)
            ZR::WarpAffineInBlocks(padded, turned, matrix, cv::INTER_CUBIC, 0);
        else
            cv::warpAffine(padded, turned, matrix, padded.size(), cv::INTER_CUBIC, cv::BORDER_CONSTANT, 0);
    });
}
BENCHMARK_CAPTURE(TurnPaddedA4Upright, WarpAffine, false)->Iterations(5);
BENCHMARK_CAPTURE(TurnPaddedA4Upright, InBlocks, true)->Iterations(5);

} // namespace
