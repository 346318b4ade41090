#include "toolkit/EdgeFilterExt.h"

#include "debug/DebugImage.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/ChartImageBase.h"
#include "foundation/Parameters.h"
#include "toolkit/AveFilter.h"
#include "toolkit/DiffFilter.h"
#include "toolkit/LineThinning.h"
#include "toolkit/MorphologicalFilter.h"
#include "toolkit/PatchEdgeBinarization.h"

using ZR::Axis;

namespace {

/// Each stage works on the result of the one before. `along` is the axis along which the lines run.
class EdgeLinePipeline {
public:
    /// `means` is the buffer of the means across the lines, which may serve again from one run to the next.
    EdgeLinePipeline(const char* name, Axis along, cv::Mat& means)
        : name_(name), horizontal_(along == Axis::X), means_(means)
    {
    }

    cv::Mat Run(const cv::Mat& grey, int level, int erodeCount)
    {
        const LogScope trace(name_, LogExit::Timed, "%s(binThres:%d numErode:%d)\n", name_, level, erodeCount);
        stageTimer_.Start();
        image_ = grey;
        AverageAcross();
        DifferenceAcross();
        Binarise(level);
        ErodeAlong(erodeCount);
        ThinAcross();
        return image_;
    }

private:
    void AverageAcross()
    {
        const auto length = static_cast<short>(horizontal_ ? gl_nM1Y : gl_nM1X);
        AveFilter().ExecInto(image_, means_, length, horizontal_ ? AveFilter::kAlongY : AveFilter::kAlongX);
        image_ = means_;
        ZR_LOG("after AveFilter (elapsed: %G(s))\n", Lap());
    }

    void DifferenceAcross()
    {
        // These two parameters are named for the direction of the lines, not of the filter.
        const DiffFilter filter(static_cast<unsigned short>(horizontal_ ? gl_nN1X : gl_nN1Y));
        horizontal_ ? filter.ExecDirectionY(image_, image_) : filter.ExecDirectionX(image_, image_);
        ZR_LOG("after DiffFilter (elapsed: %G(s))\n", Lap());
    }

    void Binarise(int level)
    {
        constexpr unsigned char kLine = 255;
        const auto along = horizontal_ ? PatchEdgeBinarization::kHorizontal : PatchEdgeBinarization::kVertical;
        PatchEdgeBinarization(static_cast<unsigned short>(level)).Exec(image_, image_, along, kLine);
        ZR_LOG(horizontal_ ? "after Binarization (elapsed: %G(s))\n" : "after Binarizaiton (elapsed: %G(s))\n", Lap());
    }

    void ErodeAlong(int count)
    {
        const MorphologicalFilter filter(count, 0);
        horizontal_ ? filter.ExecDirectionX(image_) : filter.ExecDirectionY(image_);
        ZR_LOG("after MorphologicalFilter (elapsed: %G(s))\n", Lap());
    }

    void ThinAcross()
    {
        LineThinning thinning;
        horizontal_ ? thinning.ExecDirectionYExt(image_) : thinning.ExecDirectionXExt(image_);
        ZR_LOG("after LineThinning (elapsed: %G(s))\n", Lap());
    }

    /// The seconds since the previous stage ended.
    double Lap()
    {
        const double seconds = stageTimer_.GetSec();
        stageTimer_.Start();
        return seconds;
    }

    const char* name_;
    bool horizontal_;
    cv::Mat& means_;
    cv::Mat image_;
    cvTimer stageTimer_;
};

LogScope TraceChart(const char* name, const ChartImageBase* chart, LogExit exit)
{
    CV_Assert(chart != nullptr);
    return LogScope(name, exit, "%s(ChartID:%d) start\n", name, chart->ImageId());
}

void SaveDebugImages(const EdgeFilterExt& filter)
{
    const int id = filter.chartImage_->ImageId();
    DBG_SAVE_IMAGE_(filter.chartImage_->image_, cv::format("Area%d-ChartImage", id), true, false);
    DBG_SAVE_IMAGE_(~filter.edgeImageH_, cv::format("Area%d-ThinningH", id), true, true);
    DBG_SAVE_IMAGE_(~filter.edgeImageV_, cv::format("Area%d-ThinningV", id), true, true);
}

} // namespace

int ExecEdgeFilterHorizontal(const cv::Mat& src, cv::Mat& dst, int level, int erodeCount, int /*unused*/)
{
    cv::Mat means;
    dst = EdgeLinePipeline(__func__, Axis::X, means).Run(src, level, erodeCount);
    return SUCCESS;
}

int ExecEdgeFilterVertical(const cv::Mat& src, cv::Mat& dst, int level, int erodeCount, int /*unused*/)
{
    cv::Mat means;
    dst = EdgeLinePipeline(__func__, Axis::Y, means).Run(src, level, erodeCount);
    return SUCCESS;
}

EdgeFilterExt::EdgeFilterExt()
    : levelH_(gl_nLevelWithoutGap), levelV_(gl_nLevelWithoutGap), erodeCountV_(gl_nErodeNumPatchY1),
      erodeCountH_(gl_nErodeNumPatchX1)
{
}

int EdgeFilterExt::DoEdgeFilterExt(ChartImageBase* chart)
{
    const LogScope trace = TraceChart(__func__, chart, LogExit::None);
    chartImage_ = chart;

    // The vertical lines are made before the horizontal check can raise their erode count. The thresholds of the
    // line detection go with this order.
    SetGapVertical(GapCheckForVerticalProcess());
    const int resultV = EdgeFilterVertical();
    SetGapHorizontal(GapCheckForHorizontalProcess());
    const int resultH = EdgeFilterHorizontal();
    means_.release();

    if (ZR::IsLogOpen()) {
        const double elapsed = trace.Elapsed();
        SaveDebugImages(*this);
        Log_printf("%s(ChartID:%d) -> retV:%d retH:%d (elapsed: %G(s))\n", __func__, chart->ImageId(), resultV, resultH,
                   elapsed);
    }
    return SUCCESS;
}

void EdgeFilterExt::SetGapVertical(bool gap)
{
    levelV_ = gap ? gl_nLevelWithGap : gl_nLevelWithoutGap;
    erodeCountH_ = gap ? gl_nErodeNumGapX1 : gl_nErodeNumPatchX1;
}

void EdgeFilterExt::SetGapHorizontal(bool gap)
{
    levelH_ = gap ? gl_nLevelWithGap : gl_nLevelWithoutGap;
    erodeCountV_ = gap ? gl_nErodeNumGapY1 : gl_nErodeNumPatchY1;
}

int EdgeFilterExt::EdgeFilterVertical()
{
    const LogScope trace = TraceChart(__func__, chartImage_, LogExit::Timed);
    edgeImageV_ =
        EdgeLinePipeline("ExecEdgeFilterVertical", Axis::Y, means_).Run(chartImage_->image_, levelV_, erodeCountV_);
    return SUCCESS;
}

int EdgeFilterExt::EdgeFilterHorizontal()
{
    const LogScope trace = TraceChart(__func__, chartImage_, LogExit::Timed);
    edgeImageH_ =
        EdgeLinePipeline("ExecEdgeFilterHorizontal", Axis::X, means_).Run(chartImage_->image_, levelH_, erodeCountH_);
    return SUCCESS;
}
