// From a chart's centre lines to its patch list.

#include "patches/ChartProcessorBase.h"

#include "PatchLog.h"
#include "foundation/Geometry.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

namespace {

using ZR::PatchLog::Count;
using ZR::PatchLog::LogTime;

constexpr std::int8_t kLowestConfidence = 1;
constexpr std::int8_t kHighestConfidence = 5;

/// Scales of the limits on stray edge pixels. Each one that a chart meets raises its confidence by one.
constexpr std::array kConfidenceFactors{1.1, 1.0, 0.9, 0.8};

/// The columns or rows over which the pixels of one line may spread.
constexpr std::size_t kLineWindow = 3;

/// A printed patch shows at least two of its sides, even where it matches its neighbours on the other two; a cell
/// beyond the print shows at most the side that it shares with the print.
constexpr int kBareSides = 1;

/// A degenerate line puts its patches far outside any image; this keeps the sums of their coordinates within an int.
constexpr int kFarthestPixel = 1 << 28;

/// The share of the edge pixels that lie on no line, from their count in each column or row.
double AnalyzeLineImage(const cv::Mat& profile, std::size_t lineCount)
{
    const std::span counts(profile.ptr<int>(), profile.total());
    const std::size_t total = std::accumulate(counts.begin(), counts.end(), std::size_t{0});
    if (lineCount == 0 || total == 0)
        return 1.0;
    const std::size_t pixelsPerLine = total / lineCount;
    const double threshold = gl_dEdgeLineRatio * static_cast<double>(pixelsPerLine);

    std::size_t stray = total;
    for (std::size_t start = 0; start < counts.size(); start += kLineWindow) {
        const auto window = counts.subspan(start, std::min(kLineWindow, counts.size() - start));
        if (const int sum = std::accumulate(window.begin(), window.end(), 0); sum > threshold)
            stray -= sum;
    }
    return static_cast<double>(stray) / static_cast<double>(total);
}

/// Replaces a size of the metrics by the mean distance between the lines where they pass `at`, in pixels, and its
/// count by the number of those distances.
void MeasurePitch(const LineEquationList& lines, double at, double& size, std::uint16_t& count)
{
    if (lines.size() < 2) {
        size = lines.empty() ? 0.0 : size * ZR::kPixelsPerMm;
        return;
    }
    const auto placeOf = [&](std::size_t k) { return lines[k].slope * at + lines[k].intercept; };
    double sum = 0.0;
    for (std::size_t k = 1; k < lines.size(); ++k)
        sum += std::abs(placeOf(k) - placeOf(k - 1));
    count = static_cast<std::uint16_t>(lines.size() - 1);
    size = sum / count;
}

ZR::ImageRect RectAround(ZR::PositionT<double> center, int width, int height)
{
    const auto limited = [](int v) { return std::clamp(v, -kFarthestPixel, kFarthestPixel); };
    const int x = limited(ZR::RoundToInt(center.x));
    const int y = limited(ZR::RoundToInt(center.y));
    const int halfWidth = limited(width / 2);
    const int halfHeight = limited(height / 2);
    return ZR::RectL{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight}.Corners();
}

bool Cross(ZR::PositionT<double>& point, const LineEquation& rail, const LineEquation& measLine)
{
    const std::array railLine{rail.intercept, rail.slope};
    const std::array measuringLine{measLine.intercept, measLine.slope};
    return CalcCrossPointHV(point, railLine.data(), measuringLine.data());
}

/// Appends a patch for every crossing, row by row. False as soon as two lines do not cross. A cell of which no more
/// sides show than the one towards the print beside it holds no print; there a short line follows the chart's other
/// lines.
bool AppendCrossings(ZR::PatchList& list, const LineEquationList& rails, const LineEquationList& measLines,
                     std::span<const ZR::LineReach> railReaches, std::span<const ZR::LineReach> measReaches,
                     cv::Size size, int area)
{
    const auto reachOf = [](std::span<const ZR::LineReach> reaches, std::size_t k) {
        return k < reaches.size() ? reaches[k] : ZR::LineReach{};
    };
    for (std::size_t row = 0; row < rails.size(); ++row) {
        for (std::size_t column = 0; column < measLines.size(); ++column) {
            ZR::Patch patch;
            if (!Cross(patch.center, rails[row], measLines[column]))
                return false;
            const ZR::LineReach railReach = reachOf(railReaches, row);
            const ZR::LineReach measReach = reachOf(measReaches, column);
            const ZR::PositionT<double> at = patch.center;
            const bool railBends = railReach.isShort && !railReach.Held().Holds(at.x);
            const bool measBends = measReach.isShort && !measReach.Held().Holds(at.y);
            if (railReach.SidesAt(at.x) + measReach.SidesAt(at.y) <= kBareSides && (railBends || measBends)) {
                const LineEquation rail = railBends ? railReach.Beyond(rails[row], at.x) : rails[row];
                const LineEquation measLine = measBends ? measReach.Beyond(measLines[column], at.y) : measLines[column];
                if (!Cross(patch.center, rail, measLine))
                    return false;
            }
            patch.rect = RectAround(patch.center, size.width, size.height);
            patch.row = static_cast<std::uint16_t>(row);
            patch.column = static_cast<std::uint16_t>(column);
            patch.area = static_cast<std::uint16_t>(area);
            ZR_LOG("row:%d col:%d pos(%G %G)\n", patch.row, patch.column, patch.center.x, patch.center.y);
            list.Append(patch);
        }
    }
    return true;
}

} // namespace

int ChartProcessorBase::PostProcess()
{
    LogScope trace(__func__);
    double width = 0.0;
    double height = 0.0;
    GetAveragePatchSize(width, height);

    pChartImage_->patchMetrics_ = patchMetrics_;
    pChartImage_->measLineEqList_ = measLineEqList_;
    pChartImage_->railLineEqList_ = railLineEqList_;
    ZR_LOG("measLineEqList_[%d] railLineEqList_[%d]\n", Count(measLineEqList_), Count(railLineEqList_));
    if (chartType_ != ZR::ChartType::kVAro && (patchMetrics_.patchWidth == 0 || patchMetrics_.patchHeight == 0))
        return trace.Leave(DETECT_NO_DATA);

    const std::int8_t confidence = pChartImage_->type_ == ZR::ChartType::kVAro ? kHighestConfidence : CalcConfidence();
    if (measLineEqList_.empty() || railLineEqList_.empty()) {
        pChartImage_->type_ = ZR::ChartType::kNone;
        return trace.Leave(DETECT_NO_DATA);
    }

    const int result = CreatePatchList(ZR::TruncateToInt(width), ZR::TruncateToInt(height), confidence);
    // Separate patches may have gaps as wide as themselves, which no edge tells from a patch.
    if (result == SUCCESS && pChartImage_->type_ == ZR::ChartType::kIsolation) {
        FlagBarePaperLines(pChartImage_->patchList_);
        FlagFramedPatches(pChartImage_->patchList_);
    }
    EvaluateOutmostPatchConfidence();
    LogTime();
    return trace.Leave(result);
}

/// Rates how well the detected lines explain the edge pixels.
std::int8_t ChartProcessorBase::CalcConfidence() const
{
    const double strayV = AnalyzeLineImage(columnProfile_, houghBinsV_.size());
    const double strayH = AnalyzeLineImage(rowProfile_, houghBinsH_.size());
    const auto met = std::ranges::count_if(kConfidenceFactors, [=](double factor) {
        return gl_dThresNotLinedPixsMain * factor > std::max(strayV, strayH) &&
               gl_dThresNotLinedPixsSub * factor > std::min(strayV, strayH);
    });
    const auto confidence = static_cast<std::int8_t>(kLowestConfidence + met);
    ZR_LOG("CalcConfidence -> %d\n", confidence);
    return confidence;
}

int ChartProcessorBase::GetAveragePatchSize(double& width, double& height)
{
    const bool vAro = chartType_ == ZR::ChartType::kVAro;
    if (vAro) {
        const double x = pChartImage_->clipRange_.LT.x + pChartImage_->image_.cols * 0.5;
        const double y = pChartImage_->clipRange_.LT.y + pChartImage_->image_.rows * 0.5;
        MeasurePitch(measLineEqList_, y, patchMetrics_.patchWidth, patchMetrics_.numCols);
        MeasurePitch(railLineEqList_, x, patchMetrics_.patchHeight, patchMetrics_.numRows);
    } else if (houghBinsV_.empty() || houghBinsH_.empty()) {
        width = height = -1.0;
        ZR_LOG("%s(non-vAro) -> %s\n", __func__, ZR::ResultName(DETECT_NO_DATA));
        return DETECT_NO_DATA;
    }

    const double toPixels = vAro ? 1.0 : ZR::kPixelsPerMm;
    width = patchMetrics_.patchWidth * toPixels;
    height = patchMetrics_.patchHeight * toPixels;
    ZR_LOG("AveragePatchSize: (%G %G)\n", width, height);
    patchMetrics_.Dump();

    const bool inRange = gl_nPatchWidthMin <= width && width <= gl_nPatchWidthMax && gl_nPatchHeightMin <= height &&
                         height <= gl_nPatchHeightMax;
    const int result = vAro || inRange ? SUCCESS : DETECT_INVALID_SIZE;
    ZR_LOG(vAro ? "%s(vAro) -> %s\n" : "%s(non-vAro) -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

int ChartProcessorBase::CreatePatchList(int width, int height, std::int8_t confidence)
{
    LogScope trace(__func__, LogExit::Timed, "%s(W:%d H:%d Conf:%d ChartType:%d) start\n", __func__, width, height,
                   confidence, pChartImage_->type_);
    patchList_.rows_ = Count(railLineEqList_);
    patchList_.cols_ = Count(measLineEqList_);
    patchList_.confidence_ = confidence;
    ZR_LOG("numRow:%d numCol:%d\n", patchList_.rows_, patchList_.cols_);

    if (width < gl_nPatchWidthMin)
        ZR_LOG("widthdot(=%d) too small: modified to gl_nPatchWidthMin(=%d)\n", width, gl_nPatchWidthMin);
    if (height < gl_nPatchHeightMin)
        ZR_LOG("heightdot(=%d) too small: modified to gl_nPatchHeightMin(=%d)\n", height, gl_nPatchHeightMin);
    const cv::Size size(std::max(width, gl_nPatchWidthMin), std::max(height, gl_nPatchHeightMin));

    int result = FAILURE;
    if (AppendCrossings(patchList_, railLineEqList_, measLineEqList_, railReaches_, measReaches_, size,
                        pChartImage_->ImageId())) {
        patchList_.CalcGeometry();
        result = SUCCESS;
        if (pChartImage_->type_ == ZR::ChartType::kVAro)
            pChartImage_->clipRange_ = patchList_.rect_;
        else if (!pChartImage_->edited_)
            result = DeleteOuterPaperPatches();
    }
    LogTime();
    if (result == SUCCESS)
        pChartImage_->patchList_ = patchList_;
    return trace.Leave(result);
}
