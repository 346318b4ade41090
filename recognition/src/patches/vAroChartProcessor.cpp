#include "patches/ChartProcessors.h"

#include "PatchLog.h"
#include "charts/vAroChartImage.h"
#include "foundation/Parameters.h"
#include "foundation/Radians.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using ZR::PatchLog::Count;
using Lines = std::vector<LineEquation>;

constexpr double kMinPitch = 1e-08;
/// The slope and intercept of a rail line that cannot be written as one.
constexpr double kUndefined = -99999999.0;

/// A right angle less and plus 0.2 degrees, in radians.
constexpr double kMinSquareAngle = 1.567305668290908;
constexpr double kMaxSquareAngle = 1.5742869852988852;

void TraceSourceLine(int line = __builtin_LINE())
{
    ZR_LOG("%s %d:\n", __FILE_NAME__, line);
    Log_flush(true);
}

/// The chart as a vAro chart; null unless both its class and its type say that it is one.
vAroChartImage* AsvAro(ChartImageBase* chart)
{
    return chart && chart->type_ == ZR::ChartType::kVAro ? dynamic_cast<vAroChartImage*>(chart) : nullptr;
}

int BarWidth(const vAroChartImage& chart)
{
    return static_cast<int>(chart.bar_.Width());
}

/// Appends `count` lines that divide `width` evenly, centred on the clip range and parallel to its left edge.
int SetVerticalLine(const ZR::ImageRect& clip, double width, int count, LineEquationList& lineEqList)
{
    ZR_LOG("%s(lineEqList[%u]) start\n", __func__, Count(lineEqList));
    const double pitch = width / count;
    const int result = pitch < kMinPitch ? INVALID_PARAMETER : SUCCESS;
    if (result == SUCCESS) {
        const double first = (clip.LT.x + clip.RB.x) * 0.5 - (count - 1) * pitch * 0.5;
        const auto edge = (clip.LT - clip.LB).As<double>();
        const double slope = edge.y == 0 ? 0.0 : edge.x / edge.y;
        for (int k = 0; k < count; ++k)
            lineEqList.Append({slope, first + k * pitch, LineEquation::kVertical});
    }
    ZR_LOG("%s -> %s (lineEqList[%u])\n", __func__, ZR::ResultName(result), Count(lineEqList));
    return result;
}

LineEquation RailThrough(const tagPosMarkerPair& pair)
{
    const double X0 = pair.Master.X;
    const double Y0 = pair.Master.Y;
    const double X1 = pair.Slave.X;
    const double Y1 = pair.Slave.Y;
    ZR_ASSERT(X0 != X1);
    if (X0 == X1)
        return {kUndefined, kUndefined, LineEquation::kHorizontal};
    return {(Y0 - Y1) / (X0 - X1), (X0 * Y1 - X1 * Y0) / (X0 - X1), LineEquation::kHorizontal};
}

/// The angle of the lines' mean slope, in radians.
double MeanAngle(const Lines& lines)
{
    double sum = 0.0;
    for (const LineEquation& line : lines)
        sum += line.slope;
    return std::atan(sum / Count(lines));
}

/// The mean angle of the lines once those that stray from it are left out; nothing when too many do.
std::optional<double> AgreedAngle(Lines lines)
{
    const double tooMany = gl_dThresInvalidLineRatio * Count(lines);
    for (int removed = 0; !lines.empty();) {
        const double mean = MeanAngle(lines);
        const auto deviation = [mean](const LineEquation& line) { return std::abs(mean - std::atan(line.slope)); };
        const auto worst = std::ranges::max_element(lines, {}, deviation);
        if (deviation(*worst) <= ZR::Radians(gl_dThresInvalidDiffAngle))
            return mean;
        lines.erase(worst);
        if (++removed >= tooMany)
            break;
    }
    return std::nullopt;
}

void ModifySlope(const double& slope, LineEquationList& lines)
{
    for (LineEquation& line : lines.Lines())
        line.slope = slope;
}

/// Keeps the first `count` lines, and centres them on the bar's bottom edge at the height of the clip range's top.
void ModifyVerticalLinePosition(const ZR::ImageRect& bar, const ZR::ImageRect& clip, const double& slope, int count,
                                double pitch, LineEquationList& lineEqList)
{
    const double first = (bar.LB.x + bar.RB.x) * 0.5 - (count - 1) * pitch * 0.5;
    Lines& lines = lineEqList.Lines();
    lines.resize(std::min<std::size_t>(lines.size(), std::max(count, 0)));
    for (int k = 0; LineEquation & line : lines)
        line.intercept = first + k++ * pitch - slope * clip.LT.y;
}

} // namespace

int vAroChartProcessor::VerticalLineRecognition()
{
    if (!pChartImage_)
        return AREA_NOT_FOUND;
    vAroChartImage* chart = AsvAro(pChartImage_);
    if (!chart)
        return FAILURE;
    if (chart->NumColsAsDef < 1)
        return ChartProcessorBase::VerticalLineRecognition();
    if (BarWidth(*chart) <= 0)
        return FAILURE;

    const int result = SetVerticalLine(chart->clipRange_, BarWidth(*chart), chart->NumColsAsDef, measLineEqList_);
    chart->measLineEqList_ = measLineEqList_;
    return result;
}

int vAroChartProcessor::HorizontalLineRecognition()
{
    vAroChartImage* chart = AsvAro(pChartImage_);
    if (!chart)
        return INVALID_PARAMETER;

    TraceSourceLine();
    std::vector<tagPosMarkerPair> pairs;
    double interval = 0.0;
    unsigned vote = 0;
    const int paired = MakePairPosMarker(chart, pairs, &interval, &vote);
    ZR_LOG("MakePairPosMarker -> %s (#Pairs:%u)\n", ZR::ResultName(paired), Count(pairs));
    TraceSourceLine();

    if (paired == SUCCESS) {
        ZR_LOG("posMarkerPairList[%u]\n", Count(pairs));
        for (const tagPosMarkerPair& pair : pairs)
            railLineEqList_.Append(RailThrough(pair));
        ZR_LOG("railLineEqList_[%d]\n", Count(railLineEqList_));
        AdjustVaroHorizontalLineCount(chart, railLineEqList_.Lines(), interval);
        ZR_LOG("railLineEqList_[%d]\n", Count(railLineEqList_));
        chart->railLineEqList_ = railLineEqList_;
    } else if (paired == DETECT_NO_DATA) {
        ChartProcessorBase::HorizontalLineRecognition();
        Dump(railLineEqList_.Lines(), "railLineEqList_");
        chart->railLineEqList_ = railLineEqList_;
    }
    TraceSourceLine();

    if (chart->NumColsAsDef > 0 && !railLineEqList_.empty() && !measLineEqList_.empty())
        ResetVerticalSlope();
    return SUCCESS;
}

bool vAroChartProcessor::ResetVerticalSlope()
{
    auto* chart = dynamic_cast<vAroChartImage*>(pChartImage_);
    if (!chart)
        return true;
    const auto railAngle = AgreedAngle(railLineEqList_.Lines());
    if (!railAngle || measLineEqList_.empty())
        return false;

    const double measAngle = MeanAngle(measLineEqList_.Lines()) + std::numbers::pi / 2;
    const double between = std::abs(std::abs(*railAngle) - std::abs(measAngle));
    if (kMinSquareAngle < between && between < kMaxSquareAngle)
        return true;

    // At these small angles, the angle serves as its own tangent.
    const double slope = -*railAngle;
    const int columns = chart->NumColsAsDef;
    ModifySlope(slope, measLineEqList_);
    ModifyVerticalLinePosition(chart->bar_.Rect(), chart->clipRange_, slope, columns,
                               static_cast<double>(BarWidth(*chart)) / std::max(columns, 1), measLineEqList_);
    chart->measLineEqList_ = measLineEqList_;
    return true;
}
