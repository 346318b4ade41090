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

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using ZR::Axis;

namespace {

constexpr unsigned char kLine = 255;
constexpr unsigned char kBackground = 0;

/// Pixels across the lines by which a chart's image is widened into the paper round it where the cut-out's border cuts
/// an edge's step: the step's band reaches a few pixels past its half grey on the paper's side, the means and the
/// differences a few more.
constexpr int kWidening = 12;

/// Lines of pixels without a cut step that still count as one piece of a cut edge: its band can miss a pixel or two.
constexpr int kPieceBreak = 2;

/// Steps across a chart's image of one patch (its two sides) or of two without a gap (and the edge between them).
constexpr int kMostStepsAcross = 3;

/// The share of a view's length along its lines that a cut outer edge of a chart without gaps and of more lines across
/// must take, to be mended: a line fitted to the border along part of the edge and to the mended pieces along the rest
/// would lie askew to the print.
constexpr double kWholeCutShare = 0.75;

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
        MarkSteps(grey, level, erodeCount);
        ThinAcross();
        return image_;
    }

    /// Run() on a view into a larger image, such as a chart cut out of the paper: where the view's border cuts an
    /// edge's step, the step is thinned as the larger image shows it.
    cv::Mat RunInView(const cv::Mat& grey, int level, int erodeCount)
    {
        const LogScope trace(name_, LogExit::Timed, "%s(binThres:%d numErode:%d)\n", name_, level, erodeCount);
        stageTimer_.Start();
        MarkSteps(grey, level, erodeCount);
        int before = 0;
        const cv::Mat widened = WidenedAcross(grey, before);
        gapless_ = level == gl_nLevelWithoutGap;
        if (widened.size() == grey.size() || !CutsAStep(image_)) {
            ThinAcross();
            return image_;
        }
        const cv::Mat marked = image_.clone();
        ThinAcross();
        const cv::Mat lines = image_;
        MarkSteps(widened, level, erodeCount);
        const cv::Mat widenedMarked = image_.clone();
        ThinAcross();
        image_ = MendCutSteps(lines, marked, widenedMarked, image_, before);
        return image_;
    }

private:
    void MarkSteps(const cv::Mat& grey, int level, int erodeCount)
    {
        image_ = grey;
        AverageAcross();
        DifferenceAcross();
        Binarise(level);
        ErodeAlong(erodeCount);
    }

    /// The view widened across the lines by kWidening pixels on each side, as far as the larger image reaches; `before`
    /// receives the pixels gained before the view's first one.
    cv::Mat WidenedAcross(const cv::Mat& grey, int& before) const
    {
        cv::Size whole;
        cv::Point at;
        grey.locateROI(whole, at);
        cv::Mat widened = grey;
        if (horizontal_)
            widened.adjustROI(kWidening, kWidening, 0, 0);
        else
            widened.adjustROI(0, 0, kWidening, kWidening);
        cv::Point widenedAt;
        widened.locateROI(whole, widenedAt);
        before = horizontal_ ? at.y - widenedAt.y : at.x - widenedAt.x;
        return widened;
    }

    /// Whether a step's band reaches the first pixel across the lines, or one of the last two, where the thinning
    /// cannot see its end and leaves its pixels at the border.
    bool CutsAStep(const cv::Mat& marked) const
    {
        const int length = Across(marked);
        if (length < 3)
            return false;
        for (const int k : {0, length - 2, length - 1}) {
            const cv::Mat border = horizontal_ ? marked.row(k) : marked.col(k);
            if (cv::countNonZero(border) > 0)
                return true;
        }
        return false;
    }

    int Across(const cv::Mat& image) const { return horizontal_ ? image.rows : image.cols; }

    /// `lines` with each cut step put where the widened image thins it, as long as its band ends inside the widened
    /// image on both sides and its line falls inside the view, and only on a piece of one edge that sets the print's
    /// size there alone (see PiecesToMend). Otherwise the step keeps its pixels at the border.
    cv::Mat MendCutSteps(const cv::Mat& lines, const cv::Mat& marked, const cv::Mat& widenedMarked,
                         const cv::Mat& widenedLines, int before) const
    {
        // Rows across the lines, one for each line of pixels along them.
        const auto rowsAcross = [&](const cv::Mat& image) { return horizontal_ ? cv::Mat(image.t()) : image; };
        cv::Mat mended = rowsAcross(lines).clone();
        const cv::Mat cut = rowsAcross(marked);
        const cv::Mat wideCut = rowsAcross(widenedMarked);
        const cv::Mat wideLines = rowsAcross(widenedLines);
        const int length = cut.cols;
        const int wideLength = wideCut.cols;
        // The mends found on each side of the view, in the order of the rows.
        std::array<std::vector<CutMend>, 2> found;
        for (int y = 0; y < cut.rows; ++y) {
            const unsigned char* band = cut.ptr(y);
            const unsigned char* wideBand = wideCut.ptr(y);
            const unsigned char* wideLine = wideLines.ptr(y);
            const auto mend = [&](int side, int first, int last, int inner) {
                // The band of the same step in the widened image, through the pixel that the border does not reach.
                int start = inner + before;
                int end = start;
                if (wideBand[start] != kLine)
                    return;
                while (start > 0 && wideBand[start - 1] == kLine)
                    --start;
                while (end < wideLength - 1 && wideBand[end + 1] == kLine)
                    ++end;
                if (start == 0 || end >= wideLength - 2)
                    return;
                const int from = std::max(start - before, 0);
                const int to = std::min(end - before, length - 1);
                bool inside = false;
                for (int k = from; k <= to; ++k)
                    inside = inside || wideLine[k + before] == kLine;
                if (inside)
                    found[side].push_back({y, first, last, from, to, StepsAcross(band, length)});
            };
            if (band[0] == kLine) {
                int last = 0;
                while (last < length - 1 && band[last + 1] == kLine)
                    ++last;
                mend(0, 0, last, last);
            }
            const int end = band[length - 1] == kLine ? length - 1 : length - 2;
            if (band[end] == kLine) {
                int first = end;
                while (first > 0 && band[first - 1] == kLine)
                    --first;
                if (first > 0) // a band across the whole line was seen from the first pixel
                    mend(1, first, length - 1, first);
            }
        }
        for (const std::vector<CutMend>& side : found) {
            for (const auto& [first, last] : PiecesToMend(side, cut.rows, gapless_)) {
                for (std::size_t index = first; index <= last; ++index) {
                    const CutMend& cutMend = side[index];
                    unsigned char* line = mended.ptr(cutMend.row);
                    const unsigned char* wideLine = wideLines.ptr(cutMend.row);
                    std::fill(line + cutMend.first, line + cutMend.last + 1, kBackground);
                    for (int k = cutMend.from; k <= cutMend.to; ++k)
                        line[k] = std::max(line[k], wideLine[k + before]);
                }
            }
        }
        return horizontal_ ? cv::Mat(mended.t()) : mended;
    }

    /// Where the cut step of one line of pixels lies at the view's border (`first` to `last`), and where the widened
    /// image puts its band (`from` to `to`), with the number of steps that the line shows across the view.
    struct CutMend {
        int row;
        int first;
        int last;
        int from;
        int to;
        int steps;
    };

    /// The number of bands of steps in one line of pixels across the view.
    static int StepsAcross(const unsigned char* band, int length)
    {
        int steps = 0;
        for (int k = 0; k < length; ++k)
            steps += band[k] == kLine && (k == 0 || band[k - 1] != kLine);
        return steps;
    }

    /// The pieces of a cut edge, as the first and last of `side`'s mends, that are mended. Only where that edge is one
    /// of at most three steps across the view, as on a chart of one patch or of two without a gap between them, does
    /// it set the size of the patches beside it alone, and the border that it was taken at puts them off their print;
    /// on a chart of more lines across, the pitch of the inner lines places the outer ones. And only where such pieces
    /// take a quarter of the view's length `along` or more: a few short ones, as where print beside a strip reaches
    /// into the widened image here and there, leave the edge's line to the rest of it. On a chart without gaps
    /// (`gapless`), the edges between the inner lines often show too faintly to carry a pitch, and the outer patch
    /// reaches from the edge next to it to the border: there an edge that the border cuts along nearly its whole
    /// length (kWholeCutShare) is mended as a whole, whatever the lines across.
    static std::vector<std::pair<std::size_t, std::size_t>> PiecesToMend(const std::vector<CutMend>& side, int along,
                                                                         bool gapless)
    {
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
        std::vector<std::pair<std::size_t, std::size_t>> manyAcross;
        int rows = 0;
        int manyRows = 0;
        for (std::size_t first = 0; first < side.size();) {
            std::size_t last = first;
            bool few = side[first].steps <= kMostStepsAcross;
            while (last + 1 < side.size() && side[last + 1].row <= side[last].row + kPieceBreak) {
                ++last;
                few = few && side[last].steps <= kMostStepsAcross;
            }
            (few ? pieces : manyAcross).emplace_back(first, last);
            (few ? rows : manyRows) += side[last].row - side[first].row + 1;
            first = last + 1;
        }
        if (gapless && rows + manyRows >= kWholeCutShare * along) {
            pieces.insert(pieces.end(), manyAcross.begin(), manyAcross.end());
            return pieces;
        }
        if (4 * rows < along)
            pieces.clear();
        return pieces;
    }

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
    bool gapless_ = false; ///< Whether the run looks for the edges of a chart without gaps.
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
    EdgeLinePipeline pipeline("ExecEdgeFilterVertical", Axis::Y, means_);
    edgeImageV_ = chartImage_->edited_ ? pipeline.Run(chartImage_->image_, levelV_, erodeCountV_)
                                       : pipeline.RunInView(chartImage_->image_, levelV_, erodeCountV_);
    return SUCCESS;
}

int EdgeFilterExt::EdgeFilterHorizontal()
{
    const LogScope trace = TraceChart(__func__, chartImage_, LogExit::Timed);
    EdgeLinePipeline pipeline("ExecEdgeFilterHorizontal", Axis::X, means_);
    edgeImageH_ = chartImage_->edited_ ? pipeline.Run(chartImage_->image_, levelH_, erodeCountH_)
                                       : pipeline.RunInView(chartImage_->image_, levelH_, erodeCountH_);
    return SUCCESS;
}
