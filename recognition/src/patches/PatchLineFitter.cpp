// From edge lines to a chain of line groups.

#include "patches/PatchLineFitter.h"

#include "PatchLog.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace {

using ZR::kPixelsPerMm;
using ZR::PatchLog::Count;
using ZR::PatchLog::OkOrNg;
using LineGroup = PatchLineFitter::LineGroup;

/// The share of one interval by which a distance of several patches may miss.
constexpr double kIntervalTolerance = 0.15;

/// The distance from a line to the next one.
struct LineInterval {
    double distance;
    std::size_t low;
};

/// The distance between two groups, with both of them or with neither.
double OuterSpan(const LineGroup* low, const LineGroup* high)
{
    return CalcDistance(low->first, high->last);
}

double InnerSpan(const LineGroup* low, const LineGroup* high)
{
    return CalcDistance(low->last, high->first);
}

void MarkAsNoise(LineGroup* group)
{
    group->flags = LineGroup::GROUP_NOISE;
    for (LineEquation& line : group->Lines())
        line.flag = LINE_F_NOISE;
}

void Link(LineGroup* low, LineGroup* high, unsigned patches)
{
    low->nPatches = static_cast<std::uint16_t>(patches);
    low->flags |= LineGroup::GROUP_FITTED;
    high->flags |= LineGroup::GROUP_FITTED;
}

/// For each line, whether it shares a group with the next. The closest lines join first, and no group outgrows a gap.
std::vector<bool> JoinCloseLines(std::span<const LineEquation> lines, double maxGapSize)
{
    std::vector<LineInterval> intervals;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        intervals.push_back({CalcDistance(&lines[k], &lines[k + 1]), k});
    std::ranges::stable_sort(intervals, {}, &LineInterval::distance);
    ZR_LOG("maxGapSize: %G\n", maxGapSize);

    std::vector<bool> joined(lines.size());
    for (const LineInterval& interval : intervals) {
        if (interval.distance > maxGapSize)
            break;
        std::size_t first = interval.low;
        while (first > 0 && joined[first - 1])
            --first;
        std::size_t last = interval.low + 1;
        while (joined[last])
            ++last;
        joined[interval.low] = CalcDistance(&lines[first], &lines[last]) <= maxGapSize;
    }
    return joined;
}

/// Two lines that one group joins turn from one another by this many degrees or more: the two sides of a printed gap
/// are parallel, and the lines of one print turn from one another by a few hundredths of a degree.
constexpr double kAskewBesideAnEdgeDegrees = 0.3;
/// A line of such a pair is the print's edge where it turns from the other lines by no more than this.
constexpr double kAlongThePrintDegrees = 0.15;

double DegreesOf(const LineEquation& line)
{
    return std::atan(line.slope) * 180 / std::numbers::pi;
}

} // namespace

/// Of the two lines of a group, the one that lies along the print where the other turns from it and from the print's
/// other lines: a faint edge, as between two steps of a ramp, can show beside its own line a second one, a few tenths
/// of a degree askew, and the pair would be taken for the two sides of a narrow gap, which lays the patch on that side
/// askew to its print. Null where the pair may be a gap's sides.
LineEquation* PatchLineFitter::EdgeBesideALineAskew(std::span<const LineEquation> lines, LineEquation& low,
                                                    LineEquation& high)
{
    if (lines.size() < 3)
        return nullptr;
    std::vector<double> degrees;
    for (const LineEquation& line : lines)
        degrees.push_back(DegreesOf(line));
    std::ranges::nth_element(degrees, degrees.begin() + static_cast<std::ptrdiff_t>(degrees.size() / 2));
    const double typical = degrees[degrees.size() / 2];
    if (std::abs(DegreesOf(low) - DegreesOf(high)) < kAskewBesideAnEdgeDegrees)
        return nullptr;
    const bool lowAlong = std::abs(DegreesOf(low) - typical) <= kAlongThePrintDegrees;
    const bool highAlong = std::abs(DegreesOf(high) - typical) <= kAlongThePrintDegrees;
    if (lowAlong == highAlong)
        return nullptr;
    return lowAlong ? &low : &high;
}

void PatchLineFitter::SetLines(std::vector<LineEquation>& lines, bool vertical, ChartImageBase* chart)
{
    lines_ = lines;
    vertical_ = vertical;
    chart_ = chart;
    for (std::uint16_t index = 0; LineEquation & line : lines_) {
        line.lineId_ = index++;
        line.groupId_ = LineEquation::kNoGroup;
        line.flag = 0;
    }
}

bool PatchLineFitter::FitPatchLine(const PatchMetrics& metrics)
{
    ZR_LOG("\n*********\n");
    const LogScope trace(__func__, LogExit::None, "%s(ChartID:%d Type:%d #Lines:%u(%s)) start\n", __func__,
                         chart_->ImageId(), chart_->type_, Count(lines_), Direction());
    const bool fitted = SetPatchMetrics(metrics) && FitForPatchSize();
    fittingResult_ = fitted ? status_ : PatchLineStatus{};
    ZR_LOG("%s(ChartID:%d %u%sLines) -> %s (elapsed: %G(s))\n", __func__, chart_->ImageId(), Count(lines_), Direction(),
           OkOrNg(fitted), trace.Elapsed());
    ZR_LOG("*********\n\n");
    return fitted;
}

bool PatchLineFitter::SetPatchMetrics(const PatchMetrics& metrics)
{
    const double tolerance_mm = vertical_ ? gl_dPatchWidthTolerance_mm : gl_dPatchHeightTolerance_mm;
    const double tolerance = tolerance_mm * kPixelsPerMm;
    ZR_LOG("%s start\n", __func__);
    ZR_LOG("PatchSizeTolerance: %Gpx\n", tolerance);
    ZR_LOG("MaxGapSizeRatio: %G\n", gl_dMaxGapRatio);
    metrics.Dump();
    metrics_ = metrics;

    const double minSize_mm = (vertical_ ? gl_dPatchWidthMin_mm : gl_dPatchHeightMin_mm) - tolerance_mm;
    const double maxSize_mm = (vertical_ ? gl_dPatchWidthMax_mm : gl_dPatchHeightMax_mm) + tolerance_mm;
    const double maxGap_mm = gl_dMaxGapRatio * maxSize_mm;
    const double maxInterval_mm = maxSize_mm + maxGap_mm;
    const double size_mm = vertical_ ? metrics.patchWidth : metrics.patchHeight;
    const double gap_mm = vertical_ ? metrics.gapWidth : metrics.gapHeight;
    ZR_LOG("PatchSize(Spec)[min:%Gmm max:%Gmm]\n", minSize_mm, maxSize_mm);
    ZR_LOG("MaxPatchInterval(Spec):%Gmm MaxGapSize(Spec):%Gmm\n", maxInterval_mm, maxGap_mm);
    ZR_LOG("MeanPatchSize:%Gmm MeanGapSize:%Gmm\n", size_mm, gap_mm);

    const bool inRange = size_mm > 0 && minSize_mm <= size_mm && size_mm <= maxInterval_mm;
    if (inRange) {
        if (gap_mm > maxGap_mm)
            ZR_LOG("Warning: meanGapSize(%Gmm) > maxGapSize(%Gmm)\n", gap_mm, maxGap_mm);
        Expectation& e = expected_;
        e.meanPatchSize = size_mm * kPixelsPerMm;
        e.meanGapSize = gap_mm * kPixelsPerMm;
        e.meanPatchInterval = e.meanPatchSize + e.meanGapSize;
        e.minPatchSize = e.meanPatchSize - tolerance;
        e.maxPatchSize = e.meanPatchSize + tolerance;
        e.maxGapSize = gl_dMaxGapRatio * e.maxPatchSize;
        e.maxPatchInterval = e.maxPatchSize + e.maxGapSize;
        ZR_LOG("PatchSize[mean:%Gpx(%Gmm) min:%Gpx max:%Gpx]\n", e.meanPatchSize, size_mm, e.minPatchSize,
               e.maxPatchSize);
        ZR_LOG("MaxPatchInterval:%Gpx MaxGapSize:%Gpx\n", e.maxPatchInterval, e.maxGapSize);
    } else {
        ZR_LOG("meanPatchSize(%Gmm) out of range [%G, %G].\n", size_mm, minSize_mm, maxInterval_mm);
    }
    ZR_LOG("%s -> %s\n", __func__, OkOrNg(inRange));
    return inRange;
}

bool PatchLineFitter::FitForPatchSize()
{
    ZR_LOG("\n====================\n");
    const LogScope trace(__func__, LogExit::None);
    CreateLineGroups();

    bool fitted = false;
    if (lineGroups_.size() >= 2) {
        LineGroup* first = nullptr;
        LineGroup* end = nullptr;
        fitted = FindLongestContiguousPatches(first, end) > 0;
        if (fitted) {
            AggregateResult(pGroupEnd_);
            CheckGroupIntervalForward(end - 1);
            CheckGroupIntervalBackward(first);
            AggregateResult(pGroupEnd_);
            status_.Dump("fittingResult_ final for the size:", "\n");
        } else {
            ZR_LOG("Single-patch-interval line groups not found.\n");
        }
    }
    ZR_LOG("%s(PatchSize:%Gpx) -> %s (elapsed: %G(s))\n", __func__, expected_.meanPatchSize, OkOrNg(fitted),
           trace.Elapsed());
    return fitted;
}

void PatchLineFitter::CreateLineGroups()
{
    const LogScope trace(__func__, LogExit::Plain);
    lineGroups_.clear();
    if (lines_.size() >= 2) {
        const std::vector<bool> joined = JoinCloseLines(lines_, expected_.maxGapSize);
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            if (k == 0 || !joined[k - 1])
                lineGroups_.push_back({.first = &lines_[k], .id = static_cast<std::uint16_t>(lineGroups_.size())});
            LineGroup& group = lineGroups_.back();
            group.last = &lines_[k];
            ++group.nLines;
            lines_[k].groupId_ = group.id;
        }
        LeaveOutLinesAskewBesideEdges();
        DumpGroups("after CreateLineGroups");
    }
    pGroupEnd_ = lineGroups_.data() + lineGroups_.size();
}

void PatchLineFitter::LeaveOutLinesAskewBesideEdges()
{
    // Only where every other edge between the patches shows as one line: the print then shows no gaps, and the one pair
    // is an edge and a line askew beside it. Where the others show pairs too, the print has gaps whose sides can be
    // found a few tenths of a degree apart, as along short strips.
    const auto inner = std::span(lineGroups_).subspan(1, lineGroups_.size() > 2 ? lineGroups_.size() - 2 : 0);
    const auto pairs = std::ranges::count_if(inner, [](const LineGroup& group) { return group.nLines == 2; });
    const auto singles = std::ranges::count_if(inner, [](const LineGroup& group) { return group.nLines == 1; });
    if (pairs != 1 || singles == 0 || static_cast<std::size_t>(singles) + 1 != inner.size())
        return;
    for (LineGroup& group : inner) {
        if (group.nLines != 2)
            continue;
        if (LineEquation* edge = EdgeBesideALineAskew(lines_, *group.first, *group.last)) {
            ZR_LOG("Group %u: the edge at %G kept, the line askew beside it left out\n", group.id, edge->intercept);
            group.first = group.last = edge;
            group.nLines = 1;
            ForgetTheGapOfTheLinesLeftOut();
        }
    }
}

/// Finds and flags the longest run of groups one patch apart; of equally long ones, the earliest of those with the
/// fewest patches wider than a patch. A lone patch between two spacer bars, the one edge of a bar above it taken for
/// a gap too wide to join, otherwise spans the bar and the patch, and its middle lies half a bar off.
unsigned PatchLineFitter::FindLongestContiguousPatches(LineGroup*& first, LineGroup*& end)
{
    ZR_LOG("%s(ChartID:%d Type:%d %sLines) start\n", __func__, chart_->ImageId(), chart_->type_, Direction());
    first = end = nullptr;
    ContiguousRun best;
    // A run from a later start can hold no more patches than groups follow it.
    const auto mayBeBeaten = [&](const LineGroup* start) {
        const auto following = pGroupEnd_ - start - 1;
        return best.length < following || (best.oversized > 0 && best.length <= following);
    };
    for (LineGroup* start = lineGroups_.data(); mayBeBeaten(start); ++start) {
        LineGroup* runEnd = nullptr;
        const ContiguousRun run = DetectContiguousPatches(start, runEnd, false);
        if (run.length > best.length || (run.length == best.length && run.oversized < best.oversized)) {
            best = run;
            first = start;
            end = runEnd;
        }
    }
    const unsigned maxLength = best.length;
    if (maxLength > 0) {
        const unsigned length = DetectContiguousPatches(first, end, true).length;
        ZR_ASSERT(length == maxLength);
    }
    ZR_LOG("%s -> MaxLength:%u pFirstGroup:%p pEndGroup:%p\n", __func__, maxLength, static_cast<void*>(first),
           static_cast<void*>(end));
    return maxLength;
}

/// Counts the patches that follow one another from `first` on, and moves `end` (null for no limit) to their end.
PatchLineFitter::ContiguousRun PatchLineFitter::DetectContiguousPatches(LineGroup* first, LineGroup*& end,
                                                                        bool setFlags)
{
    LineGroup* const limit = end ? end : pGroupEnd_;
    end = limit;
    ContiguousRun run;
    LineGroup* pPrevGroup = first;
    for (LineGroup* pGroup = first + 1; pGroup < limit; ++pGroup) {
        const bool insidePatch = OuterSpan(pPrevGroup, pGroup) < expected_.minPatchSize;
        if (insidePatch) {
            if (setFlags)
                MarkAsNoise(pGroup);
            continue;
        }
        if (InnerSpan(pPrevGroup, pGroup) > expected_.maxPatchInterval) {
            end = pPrevGroup + 1;
            break;
        }
        ZR_ASSERT(!pPrevGroup->IsNoise());
        ZR_ASSERT(!pGroup->IsNoise());
        if (setFlags)
            Link(pPrevGroup, pGroup, 1);
        ++run.length;
        run.oversized += InnerSpan(pPrevGroup, pGroup) > expected_.maxPatchSize;
        pPrevGroup = pGroup;
    }
    ZR_LOG("%s(FirstGroup:%p EndGroup:%p SetFlags:%d) -> Length:%u EndGroup:%p\n", __func__, static_cast<void*>(first),
           static_cast<void*>(limit), setFlags, run.length, static_cast<void*>(end));
    if (run.oversized > 0)
        ZR_LOG("%s: %u of the run's patches span more than a patch\n", __func__, run.oversized);
    return run;
}

bool PatchLineFitter::IsSinglePatchInterval(const LineGroup* low, const LineGroup* high) const
{
    return OuterSpan(low, high) >= expected_.minPatchSize && InnerSpan(low, high) <= expected_.maxPatchInterval;
}

/// The whole number of patches between two groups; 0 if their distance is no such number.
unsigned PatchLineFitter::CountPatchesBetween(const LineGroup* low, const LineGroup* high) const
{
    if (IsSinglePatchInterval(low, high))
        return 1;
    const double outer = OuterSpan(low, high);
    const double inner = InnerSpan(low, high);
    if (outer < expected_.minPatchSize)
        return 0;

    const double interval = expected_.meanPatchInterval;
    ZR_LOG("minDistance:%G maxDistance:%G #PatchesMin:%G #PatchesMax:%G\n", inner, outer, inner / interval,
           outer / interval);
    const int patches = ZR::RoundToInt(outer / interval);
    const double nominal = patches * interval;
    const double slack = kIntervalTolerance * interval;
    const bool fits = ZR::RoundToInt(inner / interval) == patches && nominal - expected_.meanGapSize - slack <= outer &&
                      inner <= nominal + slack;
    return fits ? patches : 0;
}

/// Chains two groups if whole patches fit between them.
bool PatchLineFitter::CheckGroupInterval(LineGroup* pLowGroup, LineGroup* pHighGroup) const
{
    ZR_ASSERT(pLowGroup->nPatches == 0);
    const unsigned patches = CountPatchesBetween(pLowGroup, pHighGroup);
    const bool fits = patches > 0;
    if (fits)
        Link(pLowGroup, pHighGroup, patches);
    ZR_LOG("%s(low:%p high:%p) -> %u (#Patches:%u)\n", __func__, static_cast<void*>(pLowGroup),
           static_cast<void*>(pHighGroup), fits, pLowGroup->nPatches);
    return fits;
}

void PatchLineFitter::CheckGroupIntervalForward(LineGroup* start)
{
    ZR_LOG("%s(%p) start\n", __func__, static_cast<void*>(start));
    LineGroup* pLowGroup = start;
    for (LineGroup* pHighGroup = start + 1; pHighGroup < pGroupEnd_; ++pHighGroup) {
        ZR_ASSERT(pHighGroup->flags == 0);
        ZR_ASSERT(pHighGroup->nPatches == 0);
        if (CheckGroupInterval(pLowGroup, pHighGroup))
            pLowGroup = pHighGroup;
        else
            MarkAsNoise(pHighGroup);
    }
    ZR_LOG("%s(%p) end\n", __func__, static_cast<void*>(start));
}

void PatchLineFitter::CheckGroupIntervalBackward(LineGroup* start)
{
    ZR_LOG("%s(%p) start\n", __func__, static_cast<void*>(start));
    LineGroup* pHighGroup = start;
    for (LineGroup* pLowGroup = start; pLowGroup != lineGroups_.data();) {
        --pLowGroup;
        ZR_ASSERT(pLowGroup->flags == 0);
        ZR_ASSERT(pLowGroup->nPatches == 0);
        if (CheckGroupInterval(pLowGroup, pHighGroup))
            pHighGroup = pLowGroup;
        else
            MarkAsNoise(pLowGroup);
    }
    ZR_LOG("%s(%p) end\n", __func__, static_cast<void*>(start));
}
