// PatchList: the direction, the sizes and the intervals of an area, and how regular the intervals are.

#include "foundation/PatchList.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

namespace ZR {
namespace {

using Point = PositionT<double>;

/// The mean length of the top and the bottom edge, and of the left and the right one.
cv::Size2d MeanEdgeLengths(const ImageRect& r)
{
    return {((r.RT - r.LT).Length() + (r.RB - r.LB).Length()) * 0.5,
            ((r.LB - r.LT).Length() + (r.RB - r.RT).Length()) * 0.5};
}

cv::Size2f MeanPatchSize(const std::vector<Patch>& patches)
{
    cv::Size2d sum;
    for (const Patch& patch : patches)
        sum += MeanEdgeLengths(patch.rect);
    return sum / static_cast<double>(patches.size());
}

/// The patch to the right of (X) or below (Y) the one at the index, or null.
const Patch* Neighbour(const PatchList& list, std::size_t index, Axis axis)
{
    const Patch& patch = list.patches_[index];
    if (axis == Axis::Y)
        return list.GetPatch(patch.row + 1U, patch.column, false);
    if (index + 1 == list.patches_.size())
        return nullptr;
    const Patch& next = list.patches_[index + 1];
    return next.row == patch.row && next.column == patch.column + 1 ? &next : nullptr;
}

void SetIntervals(PatchList& list, Axis axis, double mean, double min, double max)
{
    Coord(list.meanInterval_, axis) = static_cast<float>(mean);
    Coord(list.minInterval_, axis) = static_cast<float>(min);
    Coord(list.maxInterval_, axis) = static_cast<float>(max);
}

/// Sets the intervals from the distances between neighbours; false when no patch has a neighbour along the axis.
bool MeasureIntervals(PatchList& list, Axis axis)
{
    unsigned count = 0;
    double sum = 0;
    double min = std::numeric_limits<double>::max();
    double max = 0;
    for (std::size_t i = 0; i < list.patches_.size(); ++i) {
        if (const Patch* neighbour = Neighbour(list, i, axis)) {
            const double interval = Coord(neighbour->center - list.patches_[i].center, axis);
            ++count;
            sum += interval;
            min = std::min(min, interval);
            max = std::max(max, interval);
        }
    }
    if (count > 0)
        SetIntervals(list, axis, sum / count, min, max);
    return count > 0;
}

/// Sets the intervals as if the patches were spread evenly over the area.
void EstimateIntervals(PatchList& list, Axis axis)
{
    const unsigned count = Select(axis, list.cols_, list.rows_);
    const double patch = Extent(list.patchSize_, axis);
    const double interval = count < 2 ? patch : std::max(patch, (Extent(list.areaSize_, axis) - patch) / (count - 1));
    SetIntervals(list, axis, interval, interval, interval);
}

/// The corners of the first and the last patch of one row or column.
struct Ends {
    ImageRect first;
    ImageRect last;
};

/// The ends of the first and of the last row or column. A host may define more of them than it has patches for,
/// so the outermost one that is present stands in for one that is missing.
std::pair<Ends, Ends> OuterEnds(const std::vector<Patch>& patches, std::uint16_t Patch::*index, unsigned count)
{
    const auto endsOf = [&](unsigned wanted) {
        const auto matches = [&](const Patch& patch) { return patch.*index == wanted; };
        return Ends{std::find_if(patches.begin(), patches.end(), matches)->rect,
                    std::find_if(patches.rbegin(), patches.rend(), matches)->rect};
    };
    const auto [lowest, highest] = std::ranges::minmax(patches, {}, index);
    const bool hasLast = std::ranges::any_of(patches, [&](const Patch& patch) { return patch.*index + 1U == count; });
    return {endsOf(lowest.*index), endsOf(hasLast ? count - 1 : highest.*index)};
}

/// An outer edge of the area, running to the right or downwards.
struct Edge {
    Edge(PositionT<int> start, PositionT<int> end) : from(start.As<double>()), to(end.As<double>()) {}

    Point from;
    Point to;
};

bool FindCorner(PositionT<int>& corner, const Edge& a, const Edge& b)
{
    Point crossing{};
    if (!CalcCrossPoint(crossing, a.from, a.to, b.from, b.to))
        return false;
    corner = AddHalfAndTruncate(crossing);
    return true;
}

bool FindAreaCorners(PatchList& list)
{
    const auto [topRow, bottomRow] = OuterEnds(list.patches_, &Patch::row, list.rows_);
    const auto [leftColumn, rightColumn] = OuterEnds(list.patches_, &Patch::column, list.cols_);
    const Edge top(topRow.first.LT, topRow.last.RT);
    const Edge bottom(bottomRow.first.LB, bottomRow.last.RB);
    const Edge left(leftColumn.first.LT, leftColumn.last.LB);
    const Edge right(rightColumn.first.RT, rightColumn.last.RB);
    ZR_LOG("  topLeft(%G %G) topRight(%G %G)\n", top.from.x, top.from.y, top.to.x, top.to.y);
    ZR_LOG("  leftTop(%G %G) rightTop(%G %G)\n", left.from.x, left.from.y, right.from.x, right.from.y);
    ZR_LOG("  bottomLeft(%G %G) bottomRight(%G %G)\n", bottom.from.x, bottom.from.y, bottom.to.x, bottom.to.y);
    ZR_LOG("  leftBottom(%G %G) rightBottom(%G %G)\n", left.to.x, left.to.y, right.to.x, right.to.y);

    ImageRect& area = list.rect_;
    return FindCorner(area.LT, top, left) && FindCorner(area.RT, top, right) && FindCorner(area.RB, bottom, right) &&
           FindCorner(area.LB, bottom, left);
}

float DeviationPercent(float value, float mean)
{
    return (value / mean - 1) * 100;
}

void LogConfidenceFlags(ConfidenceFlags flags)
{
    if (!IsLogOpen())
        return;
    Log_printf("  ConfidenceFlags: 0x%08X\n", flags);
    DumpConfidenceFlags(flags, false);
}

void LogGeometry(const PatchList& list)
{
    if (!IsLogOpen())
        return;
    const auto mean = list.meanInterval_;
    const auto min = list.minInterval_;
    const auto max = list.maxInterval_;
    Log_printf("  PatchCount(rows:%u cols:%u)\n", list.rows_, list.cols_);
    Log_printf("  AreaSize: (%G %G)\n", list.areaSize_.width, list.areaSize_.height);
    Log_printf("  PatchSize(ave): (%G %G)\n", list.patchSize_.width, list.patchSize_.height);
    Log_printf("  PatchInterval(ave): (%G %G)\n", mean.x, mean.y);
    Log_printf("  PatchInterval(min): (%G %G) (%+.1f%% %+.1f%%)\n", min.x, min.y, DeviationPercent(min.x, mean.x),
               DeviationPercent(min.y, mean.y));
    Log_printf("  PatchInterval(max): (%G %G) (%+.1f%% %+.1f%%)\n", max.x, max.y, DeviationPercent(max.x, mean.x),
               DeviationPercent(max.y, mean.y));
    list.rect_.Dump("  Rect", "\n");
    LogConfidenceFlags(list.confidenceFlags_);
}

bool MeasureArea(PatchList& list)
{
    list.patchSize_ = MeanPatchSize(list.patches_);
    const bool measuredX = MeasureIntervals(list, Axis::X);
    const bool measuredY = MeasureIntervals(list, Axis::Y);

    if (!FindAreaCorners(list))
        return false;
    list.rect_.Dump("  rect_", "\n");
    list.areaSize_ = MeanEdgeLengths(list.rect_);

    if (!measuredX)
        EstimateIntervals(list, Axis::X);
    if (!measuredY)
        EstimateIntervals(list, Axis::Y);
    LogGeometry(list);
    return true;
}

/// An interval this many times the least one spans two pitches, less the scatter of a line's place.
constexpr float kSkippedLinesRatio = 1.9F;

struct DeviationCheck {
    Axis axis;
    EvaluateConfidenceParameters::Level EvaluateConfidenceParameters::*level;
    ConfidenceFlags warning;
    ConfidenceFlags error;
};

constexpr std::array<DeviationCheck, 2> kDeviationChecks{{
    {Axis::X, &EvaluateConfidenceParameters::patchWidthDeviationLevel, ConfidenceFlag::kPatchWidthDeviationWarning,
     ConfidenceFlag::kPatchWidthDeviationError},
    {Axis::Y, &EvaluateConfidenceParameters::patchHeightDeviationLevel, ConfidenceFlag::kPatchHeightDeviationWarning,
     ConfidenceFlag::kPatchHeightDeviationError},
}};

void CheckIntervalDeviation(PatchList& list, const DeviationCheck& check, EvaluateConfidenceParameters::Level& observed,
                            EvaluateConfidenceParameters::Level tolerance)
{
    const float mean = Coord(list.meanInterval_, check.axis);
    const float min = Coord(list.minInterval_, check.axis);
    const float max = Coord(list.maxInterval_, check.axis);
    ZR_LOG("%s(flags:0x%X tolerance[%G %G] interval[ave:%G min:%G max:%G WFlag:0x%X EFlag:0x%X)\n", __func__,
           list.confidenceFlags_, tolerance.first, tolerance.second, mean, min, max, check.warning, check.error);
    if (mean == 0)
        return;

    const std::array deviations{DeviationPercent(min, mean), DeviationPercent(max, mean)};
    for (unsigned i = 0; i < deviations.size(); ++i)
        ZR_LOG("  deviation[dim:%u]: %+G%%\n", i, deviations[i]);
    const auto [lowest, highest] = std::ranges::minmax(deviations);
    const float largest = std::max(std::abs(lowest), std::abs(highest));
    ZR_LOG("  Deviation[min:%G%% max:%+G%% maxAbs:%G%%]\n", lowest, highest, largest);

    observed = {std::min(observed.first, lowest), std::max(observed.second, highest)};
    // The lines of one print are one pitch apart: two neighbours two pitches apart or more have lines of the paper's
    // white between them, which no edge bounds and the grid skipped, so those patches would not be measured. However
    // few the lines, and however far that interval lies from their mean, this is no mere unevenness.
    const bool skipsLines = min > 0 && max >= kSkippedLinesRatio * min;
    if (skipsLines)
        ZR_LOG("  Intervals of %G and %G: lines of the grid skipped\n", min, max);
    if (largest >= tolerance.second || skipsLines)
        list.confidenceFlags_ |= check.error;
    else if (largest >= tolerance.first)
        list.confidenceFlags_ |= check.warning;
    LogConfidenceFlags(list.confidenceFlags_);
}

} // namespace

void PatchList::CalcAngle()
{
    Log_puts("CalcAngle\n");
    PositionT<int> sumLR{};
    PositionT<int> sumTB{};
    for (const Patch& patch : patches_) {
        const ImageRect& r = patch.rect;
        sumLR += (r.RT - r.LT) + (r.RB - r.LB);
        sumTB += (r.LB - r.LT) + (r.RB - r.RT);
    }

    // Turned by a quarter, the vertical edges point along the row as well.
    const Point sum = (sumLR + PositionT<int>{sumTB.y, -sumTB.x}).As<double>();
    Point direction = sum;
    direction.Normalize();
    direction_ = direction.As<float>();

    ZR_LOG("  sumLR(%d %d)", sumLR.x, sumLR.y);
    ZR_LOG(" sumTB(%d %d)", sumTB.x, sumTB.y);
    ZR_LOG(" direction(%G %G)\n", sum.x, sum.y);
    ZR_LOG("  degree(CW):%G cos:%G sin:%G\n", std::atan2(direction_.y, direction_.x) * kDegreesPerRadian, direction_.x,
           direction_.y);
}

bool PatchList::CalcGeometry()
{
    const LogScope trace(__func__, LogExit::None);
    patchSize_ = areaSize_ = {};
    meanInterval_ = minInterval_ = maxInterval_ = {};
    const bool ok = patches_.empty() || MeasureArea(*this);
    ZR_LOG("%s -> %s\n", __func__, ok ? "OK" : "NG");
    return ok;
}

ConfidenceFlags PatchList::EvaluateConfidence(EvaluateConfidenceParameters& observed,
                                              const EvaluateConfidenceParameters& levels)
{
    for (const DeviationCheck& check : kDeviationChecks)
        confidenceFlags_ &= ~(check.warning | check.error);
    for (const DeviationCheck& check : kDeviationChecks)
        CheckIntervalDeviation(*this, check, observed.*check.level, levels.*check.level);
    return confidenceFlags_;
}

} // namespace ZR
