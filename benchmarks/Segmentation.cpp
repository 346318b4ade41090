/*
 * Times the segmentation of a full-page chart step by step, and then as a whole. The stages are
 * computed once, each from the one before: scan, padded image, binary image, filtered image,
 * labels, largest area. Each step then starts from the stage that it needs, so its time does not
 * include the steps before it. The stages are shared between the benchmarks and must stay
 * unchanged, so steps that work in place take a copy.
 */
#include "Unit.h"
#include "foundation/ChartImageBase.h"
#include "foundation/Parameters.h"
#include "scan/DetectLineNoise.h"
#include "scan/ImageSegmentation.h"
#include "sheet/Sheet.h"
#include "toolkit/BinaryImageProcessor.h"
#include "toolkit/MorphologicalFilter.h"
#include "toolkit/PaperWhiteBinarization.h"

#include <array>

namespace {

/// A full-page chart on A4, at each stage of its segmentation.
struct Stages {
    Stages()
    {
        constexpr double kMarginRatio = 0.2;
        constexpr int kEdge = 5;

        const sim::ScannedSheet sheet = sim::Sheet::A4().With(sim::Chart(24, 18)).PrintedAskew(1).Scan();
        scan = sheet.image;
        const cv::Point2d inset(kEdge, kEdge);
        // Spanned by two opposite corners of the sheet, each moved 5 pixels inwards, so that the
        // sheet's edges are left out.
        const cv::Rect paper(cv::Point(sheet.corners[0] + inset), cv::Point(sheet.corners[3] - inset));
        // Everything outside that rectangle becomes white.
        cv::Mat erased(scan.size(), CV_8UC1, cv::Scalar(255));
        scan(paper).copyTo(erased(paper));
        ZRImageBase whole;
        // The margins are given as a ratio of the image: 0.2 for each direction.
        whole.SetImage(erased, kMarginRatio, kMarginRatio);
        padded = whole.image_;

        binary = Binarised(padded);
        filtered = Filtered(binary);
        labeling.Exec(filtered, 0.5);
        largestArea = labeling.GetMaxArea(nullptr);
    }

    static cv::Mat Binarised(const cv::Mat& grey)
    {
        // The binarization overwrites its image. The copy keeps the input intact, which the
        // constructor and the benchmarks both rely on.
        cv::Mat image = grey.clone();
        PaperWhiteBinarization(gl_dthres_White, PaperWhiteBinarization::kDefaultSetting, false, false)
            .Exec(image, 255, PaperWhiteBinarization::kGeneral);
        return image;
    }

    static cv::Mat Filtered(const cv::Mat& binary)
    {
        cv::Mat image = binary.clone();
        MorphologicalFilter().ExecDirectionXY(image, gl_nErodeNumX0a, gl_nDilateNumX0, gl_nErodeNumX0b);
        return image;
    }

    cv::Mat scan;
    cv::Mat padded;
    cv::Mat binary;
    cv::Mat filtered;
    AreaLabeling labeling;
    cv::Mat largestArea;
};

/// Steps that work in place are timed with the copy that they need.
void Segmentation(benchmark::State& state, void (*step)(const Stages&))
{
    // Built on the first call and kept for all later ones, outside the timed loop.
    static const Stages stages;
    bench::MeasureInUnits(state, [&] { step(stages); });
}

void CalibrateColumns(const Stages& stages)
{
    cv::Mat scan = stages.scan.clone();
    DetectLineNoise().CalibrateCisImage(scan);
}

void Binarise(const Stages& stages)
{
    Stages::Binarised(stages.padded);
}

void Morphology(const Stages& stages)
{
    Stages::Filtered(stages.binary);
}

void MorphologyNearContent(const Stages& stages)
{
    cv::Mat image = stages.binary.clone();
    MorphologicalFilter().ExecDirectionXYNearContent(image, gl_nErodeNumX0a, gl_nDilateNumX0, gl_nErodeNumX0b);
}

void Label(const Stages& stages)
{
    AreaLabeling().Exec(stages.filtered, 0.5);
}

/// The cost must not depend on the amount.
template <int Amount>
void OpenRuns(const Stages& stages)
{
    // The same three-step filter with a variable amount. It is registered with 1 and 118, and the
    // two times should be close to each other.
    constexpr std::array kOpening{-Amount, Amount, 0};
    BinaryImageProcessor(&stages.largestArea, 0, false).MorphFilter(kOpening.data(), false);
}

void MeasureAngle(const Stages& stages)
{
    double angle = 0;
    ZR::PositionT<int> centre{};
    cv::RotatedRect rect;
    // Needs at least one labelled area, since front() of an empty list is undefined.
    DetectRotAngle(stages.labeling.areaList_.front(), stages.largestArea, angle, centre, rect);
}

void Whole(const Stages& stages)
{
    ChartImageBase image;
    // Set directly, because this stage already has its margins.
    image.image_ = stages.padded.clone();
    // Fresh objects in each run, so that no run starts from the results of the one before.
    AreaLabeling labeling;
    ZR::tagChartPaper paper;
    ImageSegmentation segmentation(1);
    segmentation.SetImage(&image, &labeling);
    segmentation.DoImageSegmentation(paper, false);
}

BENCHMARK_CAPTURE(Segmentation, CalibrateColumns, CalibrateColumns);
BENCHMARK_CAPTURE(Segmentation, Binarise, Binarise);
BENCHMARK_CAPTURE(Segmentation, Morphology, Morphology);
BENCHMARK_CAPTURE(Segmentation, MorphologyNearContent, MorphologyNearContent);
BENCHMARK_CAPTURE(Segmentation, Label, Label);
BENCHMARK_CAPTURE(Segmentation, OpenRunsBy1, OpenRuns<1>);
BENCHMARK_CAPTURE(Segmentation, OpenRunsBy118, OpenRuns<118>);
BENCHMARK_CAPTURE(Segmentation, MeasureAngle, MeasureAngle);
BENCHMARK_CAPTURE(Segmentation, Whole, Whole);

} // namespace
