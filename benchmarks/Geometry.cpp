/*
 * Times two geometric steps on an image the size of a padded A4 scan: finding the rotation and
 * centre of a full-page area, and painting around a tilted sheet.
 */
#include "Unit.h"
#include "foundation/AreaRotationDetection.h"
#include "foundation/PaperFuncs.h"

namespace {

const cv::Size kPaddedA4(5092, 5330);

void CalcRotationOfFullPageArea(benchmark::State& state)
{
    cv::Mat mask = cv::Mat::zeros(kPaddedA4, CV_16SC1);
    mask({1300, 900, 2400, 3400}).setTo(255);
    double angle = 0;
    ZR::PositionT<int> center{};
    bench::MeasureInUnits(state, [&] { CalcRotation(mask, angle, center, nullptr); });
}
BENCHMARK(CalcRotationOfFullPageArea);

void PaintAroundTiltedA4(benchmark::State& state)
{
    cv::Mat scan(kPaddedA4, CV_8UC1, cv::Scalar(220));
    ZR::tagChartPaper paper;
    // The top edge falls 43 pixels over 2480, a tilt of about 1 degree.
    paper.PaperRect = {{1340, 900}, {3820, 943}, {1279, 4407}, {3759, 4450}};
    bench::MeasureInUnits(state, [&] { PaintToShading(scan, 0, 0, paper, 255); });
}
BENCHMARK(PaintAroundTiltedA4);

} // namespace
