// From the chain of line groups to statistics and centre lines.

#include "patches/PatchLineFitter.h"

#include "PatchLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace {

using ZR::PatchLog::Count;
using LineGroup = PatchLineFitter::LineGroup;

/// The share of a patch that must lie in the image for it to get a centre line.
constexpr double kMinVisibleShare = 0.8;

constexpr std::uint8_t kDetected = 0;

/// Pixels within which several lines of a group stand for one narrow gap. The edge filter's difference spans 6 pixels,
/// so the two sides of any narrower gap come out about 8 pixels apart, and a line in the gap's middle may come too;
/// their distance cannot tell which of them the group holds.
constexpr double kNarrowGroup = 10;

bool IsNarrow(const LineGroup& group)
{
    return group.nLines >= 2 && group.last->intercept - group.first->intercept <= kNarrowGroup;
}

/// How far short of a whole patch, in pixels, the far edge of an outer patch printed narrower than the others stops,
/// and how far its slope may differ from the chain's end.
constexpr double kNarrowerBy = 2;
constexpr double kParallelSlope = 0.0035;
/// Pixels by which a pair of lines beside an outer row, one of them askew, is wider than the chain's parallel pairs
/// where the askew one lies inside the row: the sides of like gaps are found within a pixel or so of one spacing.
constexpr double kFadedWiderBy = 2;
/// Pixels by which a found edge may lie inside where it was printed: an outer line printed at kMinVisibleShare of a
/// patch measures up to 1.2 px narrower than that at some tilts and seeds, and is still that line's far edge.
constexpr double kEdgeFoundShortBy = 2;

/// Targets may print their outer lines narrower than the others: the pair of edges of such a line, too narrow for a
/// patch, is left out of the chain, and the line continued at the pitch would lie beside its print by half the
/// difference. Beyond a gapless chain's end, the one edge parallel to it that leaves at least kMinVisibleShare of a
/// patch (less kEdgeFoundShortBy), but not a whole one, is that patch's far edge. A patch of the paper's white shows no
/// edge inside its span.
std::optional<LineEquation> NarrowerOuterEdge(std::span<const LineEquation> lines, const LineEquation& end, double size,
                                              int outwards)
{
    std::optional<LineEquation> found;
    for (const LineEquation& line : lines) {
        const double width = outwards * (line.intercept - end.intercept);
        if (width < kMinVisibleShare * size - kEdgeFoundShortBy || width > size - kNarrowerBy ||
            std::abs(line.slope - end.slope) > kParallelSlope)
            continue;
        if (found)
            return std::nullopt;
        found = line;
    }
    return found;
}

PatchLineFitter::EdgeRange RangeOf(const LineGroup& group)
{
    return {group.first->lineId_, group.last->lineId_};
}

LineEquation Between(const LineEquation& low, const LineEquation& high)
{
    LineEquation middle = low;
    middle.slope = 0.5 * (low.slope + high.slope);
    middle.intercept = 0.5 * (low.intercept + high.intercept);
    return middle;
}

/// A straight fit of the gaps' middles over the number of patches before them.
struct Lattice {
    double origin = 0;
    double pitch = 0;

    static std::optional<Lattice> Fit(std::span<const cv::Point2d> places)
    {
        if (places.size() < 2)
            return std::nullopt;
        double meanN = 0;
        double meanAt = 0;
        for (const cv::Point2d& place : places) {
            meanN += place.x;
            meanAt += place.y;
        }
        meanN /= static_cast<double>(places.size());
        meanAt /= static_cast<double>(places.size());
        double spread = 0;
        double together = 0;
        for (const cv::Point2d& place : places) {
            spread += (place.x - meanN) * (place.x - meanN);
            together += (place.x - meanN) * (place.y - meanAt);
        }
        if (spread <= 0)
            return std::nullopt;
        const double pitch = together / spread;
        return Lattice{meanAt - pitch * meanN, pitch};
    }

    double At(double patches) const { return origin + pitch * patches; }
};

/// Where the lattice of the gaps passes the chart's two outer edges, half a gap outside them, if each is one line.
std::optional<std::array<cv::Point2d, 2>> OuterEdgePlaces(std::span<const std::pair<const LineGroup*, double>> chain,
                                                          double gap)
{
    const auto& [first, beforeFirst] = chain.front();
    const auto& [last, beforeLast] = chain.back();
    if (first->nLines != 1 || last->nLines != 1)
        return std::nullopt;
    return std::array<cv::Point2d, 2>{cv::Point2d{beforeFirst, first->first->intercept - 0.5 * gap},
                                      cv::Point2d{beforeLast, last->last->intercept + 0.5 * gap}};
}

/// The lattice that a chart's outer edges give. Of two patches across there is only one gap, and the outer edges are
/// what tells which of its lines lies in its middle.
std::optional<Lattice> FitOuterEdges(std::span<const std::pair<const LineGroup*, double>> chain, double gap)
{
    const auto ends = OuterEdgePlaces(chain, gap);
    return ends ? Lattice::Fit(*ends) : std::nullopt;
}

/// For the gap that a chart's outer edges show, in pixels: the least that either edge must show, how far the two may
/// disagree, and the widest gap that still comes as one line. A line's place is good to about a pixel.
constexpr double kLeastOuterGap = 1.5;
constexpr double kOuterGapsAgree = 3;
constexpr double kOneLineGap = 10;
/// Shares of a narrow gap by which the lattice of its lone lines may miss the chart's outer edges before they hold
/// it: of two such lines, and of more on short lines, which hold it only up to the last share.
constexpr double kTwoLinesMissBy = 0.25;
constexpr double kLinesMissBy = 0.5;
constexpr double kLinesMissAtMost = 1;
/// Patches across a chart, along its lines, up to which the lines between them are short.
constexpr unsigned kShortLines = 3;
/// The lone lines that the lattice of the gaps must rest on.
constexpr std::size_t kLeastLoneLines = 3;
/// Pixels beside a line at which the patches on its sides are read: beyond half the widest gap that comes as one line,
/// and the blur.
constexpr int kSideOfLine = 6;
/// Grey levels by which a point of a line must be brighter than both its sides to show paper there: above the scan's
/// noise, which alone shows that at a twentieth of the points.
constexpr int kLevelsApart = 3;

/// Calls `visit(level)` at each point of `line` that lies `reach` pixels or more inside a chart's image across it,
/// where `level(offset)` is the grey `offset` pixels across the line from that point.
template <typename Visit>
void ForEachPointOf(const cv::Mat& image, const LineEquation& line, bool vertical, int reach, Visit&& visit)
{
    const int length = vertical ? image.rows : image.cols;
    const int width = vertical ? image.cols : image.rows;
    for (int along = 0; along < length; ++along) {
        const int across = cvRound(line.intercept + line.slope * (along - length / 2)) + width / 2;
        if (across - reach < 0 || across + reach >= width)
            continue;
        const auto level = [&](int offset) {
            return vertical ? image.at<std::uint8_t>(along, across + offset)
                            : image.at<std::uint8_t>(across + offset, along);
        };
        visit(level);
    }
}

/// Whether a line shows the paper of a gap between the patches on its sides along most of its length. Where patches
/// touch, it lies between their greys instead.
bool ShowsPaper(const cv::Mat& image, const LineEquation& line, bool vertical)
{
    if (image.type() != CV_8UC1)
        return false;
    int paper = 0;
    int read = 0;
    ForEachPointOf(image, line, vertical, kSideOfLine, [&](const auto& level) {
        ++read;
        const int sides = std::max(level(-kSideOfLine), level(kSideOfLine));
        paper += level(0) >= sides + kLevelsApart;
    });
    return 2 * paper > read;
}

/// Whether a line lies along a seam, darker than the patches on both its sides along most of its length, as where the
/// inks of neighbours printed edge to edge overlap.
bool ShowsSeam(const cv::Mat& image, const LineEquation& line, bool vertical)
{
    if (image.type() != CV_8UC1)
        return false;
    int seam = 0;
    int read = 0;
    ForEachPointOf(image, line, vertical, kSideOfLine, [&](const auto& level) {
        ++read;
        const int sides = std::min(level(-kSideOfLine), level(kSideOfLine));
        seam += level(0) + kLevelsApart <= sides;
    });
    return 2 * seam > read;
}

/// Where no gap was measured, but the inner lines are the lone lines of gaps too narrow to show two sides, the chart's
/// outer edges are its own, half a gap inside the lattice of those lines: the outer patches reach only from their
/// edge to a gap's middle. The gap that both ends show alike, if they do. A chart whose patches touch may show its
/// outer edges a little inside the lattice too, since they border on paper, so the inner lines must show paper.
std::optional<double> GapAtOuterEdges(std::span<const std::pair<const LineGroup*, double>> chain,
                                      const Lattice& lattice, const cv::Mat& image, bool vertical)
{
    if (chain.size() < kLeastLoneLines + 2)
        return std::nullopt;
    const auto& [first, beforeFirst] = chain.front();
    const auto& [last, beforeLast] = chain.back();
    if (first->nLines != 1 || last->nLines != 1)
        return std::nullopt;
    const double fromLow = 2 * (first->first->intercept - lattice.At(beforeFirst));
    const double fromHigh = 2 * (lattice.At(beforeLast) - last->last->intercept);
    const double gap = 0.5 * (fromLow + fromHigh);
    if (std::min(fromLow, fromHigh) < kLeastOuterGap || std::abs(fromLow - fromHigh) > kOuterGapsAgree ||
        gap > kOneLineGap)
        return std::nullopt;
    std::size_t lone = 0;
    std::size_t showingPaper = 0;
    for (const auto& [group, before] : chain.subspan(1, chain.size() - 2)) {
        if (group->nLines == 1) {
            ++lone;
            showingPaper += ShowsPaper(image, *group->first, vertical);
        }
    }
    if (lone < kLeastLoneLines || 2 * showingPaper <= lone)
        return std::nullopt;
    return gap;
}

/// Pixels of a soft scan's blur beside an edge: three times its sigma of about 1.3 px.
constexpr int kBlurReach = 4;
/// Pixels beside a lone line within which its gap's paper and the scanner's blur of it lie.
constexpr int kGapReach = static_cast<int>(kOneLineGap) / 2 + kBlurReach;
/// Grey levels by which the paper must be lighter than the patches beside a gap for the gap to show its width there:
/// the patches of the paper's white, or light tints, show none.
constexpr int kLeastContrast = 40;
/// The share of a chart's pixels lighter than its paper: the paper lies round it and in its gaps.
constexpr double kPaperQuantile = 0.99;

/// The paper's grey in a chart's image.
int PaperLevel(const cv::Mat& image)
{
    std::vector<std::uint8_t> levels(image.begin<std::uint8_t>(), image.end<std::uint8_t>());
    const auto at =
        levels.begin() + static_cast<std::ptrdiff_t>(kPaperQuantile * static_cast<double>(levels.size() - 1));
    std::ranges::nth_element(levels, at);
    return *at;
}

/// Walks the profile across `line` at each of its points where the patches on both sides, kGapReach away, lie darker
/// than the paper by kLeastContrast or more: `onPoint(low, high)` with their levels, then `onStep(step, above)` for
/// each step between them, `above` the level there over the straight line from the one side to the other.
template <typename OnPoint, typename OnStep>
void ForEachGapProfile(const cv::Mat& image, const LineEquation& line, bool vertical, double paper, OnPoint onPoint,
                       OnStep onStep)
{
    ForEachPointOf(image, line, vertical, kGapReach, [&](const auto& level) {
        const double low = level(-kGapReach);
        const double high = level(kGapReach);
        if (paper - std::max(low, high) < kLeastContrast)
            return;
        onPoint(low, high);
        for (int step = -kGapReach + 1; step < kGapReach; ++step) {
            const double share = (step + kGapReach) / (2.0 * kGapReach);
            onStep(step, level(step) - (low + share * (high - low)));
        }
    });
}

/// The width of the narrow gaps whose middles are the lone `lines`, in pixels, from the paper they show. Blur spreads a
/// gap's paper over its sides, but keeps its sum: across a line, the light above the straight line between the
/// patches on its sides is the gap's width times the paper's lead over them.
std::optional<double> WidthFromPaper(const cv::Mat& image, std::span<const LineEquation* const> lines, bool vertical)
{
    const double paper = PaperLevel(image);
    double light = 0;
    double lead = 0;
    for (const LineEquation* line : lines) {
        ForEachGapProfile(
            image, *line, vertical, paper, [&](double low, double high) { lead += paper - 0.5 * (low + high); },
            [&](int, double above) { light += above; });
    }
    if (lead <= 0)
        return std::nullopt;
    return light / lead;
}

/// Pixels that the edge filter's difference spans: the two sides of a gap come out at least that far apart.
constexpr double kSidesApart = 6;
/// Pixels by which the paper of a gap must show it wider than its two lines lie apart before one of them is taken for
/// its middle.
constexpr double kPaperWiderBy = 2;

/// Where a line of a pair lies in the middle of its gap: the gap is that line and the width its paper shows.
struct MiddleOfPair {
    LineEquation middle;
    double width = 0;
};

/// A gap that the lines of one pair bound, closer together than the edge filter puts two sides, is no gap of that
/// width: the votes of one side were drawn into the other's, which then lies at the gap's middle, as a narrow gap's
/// one line does, while the side whose votes were taken still stands beside it. The paper then shows the gap wider
/// than its lines lie apart, and the line nearer the middle of that paper is the gap's middle. It is so even where
/// neither line lies within a pixel of that middle, as where the blur drew both sides in towards each other: laid at
/// the paper's middle itself, the gap of a 3 x 7 grid with 0.6 mm gaps moved its patches by up to half a pixel, and its
/// farthest patch lay as far off its print as before.
std::optional<MiddleOfPair> FindMiddleOfPair(const cv::Mat& image, const LineGroup& group, bool vertical)
{
    if (image.empty() || image.type() != CV_8UC1 || group.nLines != 2)
        return std::nullopt;
    const double apart = group.last->intercept - group.first->intercept;
    if (apart <= 0 || apart >= kSidesApart)
        return std::nullopt;
    const LineEquation between = Between(*group.first, *group.last);
    const LineEquation* const lines[] = {&between};
    const auto width = WidthFromPaper(image, lines, vertical);
    if (!width || *width < apart + kPaperWiderBy || *width > kOneLineGap)
        return std::nullopt;
    const double paper = PaperLevel(image);
    double light = 0;
    double moment = 0;
    ForEachGapProfile(
        image, between, vertical, paper, [](double, double) {},
        [&](int step, double above) {
            const double lighter = std::max(0.0, above);
            light += lighter;
            moment += lighter * step;
        });
    if (light <= 0)
        return std::nullopt;
    const double middle = between.intercept + moment / light;
    const bool firstNearer = std::abs(group.first->intercept - middle) <= std::abs(group.last->intercept - middle);
    ZR_LOG("The pair %G..%G lies closer than two sides, and its paper shows a gap %G px wide about %G\n",
           group.first->intercept, group.last->intercept, *width, middle);
    return MiddleOfPair{firstNearer ? *group.first : *group.last, *width};
}

/// Where a chart is too short for the lattice of its lone lines to show the gap at its outer edges, but each of its
/// inner lines is the lone line of a gap that shows paper, the width that their paper shows, if it is narrow enough to
/// come as one line: the outer patches reach only from their edge to a gap's middle.
std::optional<double> GapFromPaper(std::span<const std::pair<const LineGroup*, double>> chain, const cv::Mat& image,
                                   bool vertical)
{
    if (image.type() != CV_8UC1 || chain.size() < 3 || chain.size() >= kLeastLoneLines + 2)
        return std::nullopt;
    if (chain.front().first->nLines != 1 || chain.back().first->nLines != 1)
        return std::nullopt;
    std::vector<const LineEquation*> lines;
    for (const auto& [group, before] : chain.subspan(1, chain.size() - 2)) {
        if (group->nLines != 1 || !ShowsPaper(image, *group->first, vertical))
            return std::nullopt;
        lines.push_back(group->first);
    }
    const auto gap = WidthFromPaper(image, lines, vertical);
    if (!gap || *gap < kLeastOuterGap || *gap > kOneLineGap)
        return std::nullopt;
    return gap;
}

/// Grey levels within which a strip beside a chart's outer edge reads as its paper, above the scan's noise.
constexpr int kPaperStripLevels = 8;
/// The share of a line's points at which the patch beside it must be printed for a strip beside it to be told from
/// that patch, and the share of those at which the strip must show the paper.
constexpr double kLeastPrintedShare = 0.2;
constexpr double kPaperStripShare = 0.75;

/// Whether the strip between two lines of a group at a chain's end shows the paper along most of its length, where the
/// patch beyond `inner` shows print: no patch holds such a strip, so the patch starts at `inner`, and the line outside
/// it is a caption's or a border's. A patch with a caption or a number printed on it shows its own grey there instead.
bool PaperStripOutside(const cv::Mat& image, const LineEquation& outer, const LineEquation& inner, bool vertical)
{
    if (image.empty() || image.type() != CV_8UC1)
        return false;
    const double half = 0.5 * std::abs(inner.intercept - outer.intercept);
    const int inwards = inner.intercept > outer.intercept ? 1 : -1;
    const int reach = static_cast<int>(std::ceil(half)) + kSideOfLine;
    const int paper = PaperLevel(image);
    int read = 0;
    int printed = 0;
    int strip = 0;
    ForEachPointOf(image, Between(outer, inner), vertical, reach, [&](const auto& level) {
        ++read;
        if (paper - level(inwards * reach) < kLeastContrast)
            return;
        ++printed;
        strip += level(0) >= paper - kPaperStripLevels;
    });
    return printed > 0 && printed >= kLeastPrintedShare * read && strip >= kPaperStripShare * printed;
}

/// The lines at which the patch above a group starts, and at which the patch below it ends.
struct Edges {
    const LineEquation* pEdgeLow = nullptr;
    const LineEquation* pEdgeHigh = nullptr;

    bool IsShared() const { return pEdgeLow && pEdgeLow == pEdgeHigh; }
};

/// A single line ends one patch and starts the next; of several, the outer two do.
void AssignEdges(LineGroup& group)
{
    group.flags |= LineGroup::GROUP_EDGE_LOW | LineGroup::GROUP_EDGE_HIGH;
    group.first->flag |= LINE_F_EDGE_HIGH;
    group.last->flag |= LINE_F_EDGE_LOW;
    if (group.nLines == 1)
        group.first->flag |= LINE_F_EDGE_SINGLE;
}

Edges FindEdges(const LineGroup& group)
{
    Edges edges;
    for (const LineEquation& line : group.Lines()) {
        if (line.flag & LINE_F_EDGE_LOW) {
            ZR_ASSERT_AS(!edges.pEdgeLow, "pEdgeLow == NULL");
            if (edges.pEdgeLow) {
                ZR_LOG("pEdgeLow:%p pLine:%p\n", static_cast<const void*>(edges.pEdgeLow),
                       static_cast<const void*>(&line));
            }
            edges.pEdgeLow = &line;
        }
        if (line.flag & LINE_F_EDGE_HIGH) {
            ZR_ASSERT_AS(!edges.pEdgeHigh, "pEdgeHigh == NULL");
            edges.pEdgeHigh = &line;
        }
    }
    return edges;
}

void MeasureGap(const Edges& edges, PatchLineStatus& status)
{
    if (!edges.pEdgeLow || !edges.pEdgeHigh || edges.IsShared())
        return;
    if (const double gap = edges.pEdgeLow->intercept - edges.pEdgeHigh->intercept; gap >= 0)
        status.gapSizeStat.AddValue(gap);
}

/// Measures the one patch between two groups.
void MeasurePatch(const Edges& before, const Edges& after, PatchLineStatus& status)
{
    const auto add = [](Statistics<double, double>& statistics, const LineEquation* from, const LineEquation* to) {
        if (from && to)
            statistics.AddValue(to->intercept - from->intercept);
    };
    add(status.patchSizeStat, before.pEdgeLow, after.pEdgeHigh);
    add(status.patchIntervalStat, before.pEdgeLow, after.pEdgeLow);
    if (!before.IsShared() || !after.IsShared())
        add(status.patchIntervalStat, before.pEdgeHigh, after.pEdgeHigh);
}

} // namespace

void PatchLineFitter::AggregateResult(LineGroup* end)
{
    DumpGroups("before AggregateResult");
    status_ = {};
    Edges patchStart; // Of the group before, if exactly one patch follows it.
    for (LineGroup& group : std::span(lineGroups_.data(), end)) {
        if (group.IsNoise()) {
            ZR_ASSERT_AS(group.flags == LineGroup::GROUP_NOISE, "flags == GROUP_NOISE");
            continue;
        }
        status_.nPatches += group.nPatches;
        if (group.nPatches > 1)
            status_.nMissingLines += group.nPatches - 1;
        if (group.IsFitted())
            AssignEdges(group);
        const Edges edges = FindEdges(group);
        MeasureGap(edges, status_);
        MeasurePatch(patchStart, edges, status_);
        patchStart = group.nPatches == 1 ? edges : Edges{};
    }

    ZR_ASSERT(status_.nFittedLines == 0);
    ZR_ASSERT(status_.nNoiseLines == 0);
    for (const LineEquation& line : lines_) {
        const std::uint8_t flags = line.flag;
        if (flags & LINE_F_EDGE_ANY) {
            ZR_ASSERT((flags & LINE_F_NOISE) == 0);
            ++status_.nFittedLines;
        } else if (flags & LINE_F_NOISE) {
            ++status_.nNoiseLines;
        }
    }
    status_.Dump("after AggregateResult", "\n");
    DumpGroups("after AggregateResult");
}

bool PatchLineFitter::GetCenterLines(std::vector<LineEquation>& centers)
{
    ZR_LOG("%s start (ChartID:%d %s)\n", __func__, chart_->ImageId(), Direction());
    centers.clear();
    centerEdges_.clear();
    ZR_LOG("meanGapSize:%G meanPatchSize:%G meanPatchInterval:%G\n", expected_.meanGapSize, expected_.meanPatchSize,
           expected_.meanPatchInterval);
    const int extent = vertical_ ? chart_->image_.cols : chart_->image_.rows;
    ZR_LOG(vertical_ ? "cols: %d\n" : "rows: %d\n", extent);
    const int lowest = -(extent / 2);

    if (const auto start = std::ranges::find_if_not(lineGroups_, &LineGroup::IsNoise); start != lineGroups_.end()) {
        ChooseGroupSides();
        ExtrapolateBelow(*start, lowest, centers);
        const LineGroup& end = FollowChain(*start, centers);
        ExtrapolateAbove(end, lowest + extent - 1, centers);
    } else {
        ZR_LOG("Valid patch edge line not found.\n");
    }
    fittingResult_.nPatches = static_cast<std::uint16_t>(centers.size());
    chart_->patchMetrics_ = metrics_;

    const auto countOf = [&centers](std::uint8_t origin) {
        return static_cast<unsigned>(std::ranges::count(centers, LINE_F_CENTER | origin, &LineEquation::flag));
    };
    ZR_LOG("#CenterLines[Detected:%u Interpolated:%u Extrapolated:%u Total:%u]\n", countOf(kDetected),
           countOf(LINE_F_INTERPOLATED), countOf(LINE_F_EXTRAPOLATED), Count(centers));
    for (const LineEquation& line : centers) {
        ZR_LOG("CenterLine[ID:%u T:%02XH F:%02XH Intercept:%G Slope:%G]\n", line.lineId_, line.orientation, line.flag,
               line.intercept, line.slope);
    }
    ZR_LOG("%s(ChartID:%d %s) end (#CenterLines:%u)\n", __func__, chart_->ImageId(), Direction(), Count(centers));
    return !centers.empty();
}

unsigned PatchLineFitter::CalcCenterLineCount(double distance, double size, double interval) const
{
    const double leastPatch = kMinVisibleShare * size;
    if (distance < leastPatch || interval <= 0)
        return 0;
    const double whole = std::floor(distance / interval);
    return ZR::TruncateToInt(distance - whole * interval >= leastPatch ? whole + 1 : whole);
}

void PatchLineFitter::ExtrapolateBelow(const LineGroup& group, double lowest, std::vector<LineEquation>& centers)
{
    const LineEquation& patchStart = groupSides_.at(group.id).above;
    const double distance = patchStart.intercept - lowest;
    const double interval = expected_.meanPatchInterval;
    const unsigned count = CalcCenterLineCount(distance, expected_.meanPatchSize, interval);
    ZR_LOG("lowest:%G pLine(ID:%u):%G distance:%G #ExtrapolatedPatches:%u\n", lowest, patchStart.lineId_,
           patchStart.intercept, distance, count);
    const double outermost = patchStart.intercept + 0.5 * expected_.meanPatchSize - count * interval;
    for (unsigned k = 0; k < count; ++k) {
        centers.push_back(CenterLine(patchStart.slope, outermost + k * interval, LINE_F_EXTRAPOLATED));
        centerEdges_.emplace_back(RangeOf(group), RangeOf(group));
    }
    if (count == 1)
        CentreOnNarrowerEdge(patchStart, -1, centers.back());
}

/// Appends a centre line for every patch of the chain, and returns its last group.
const LineGroup& PatchLineFitter::FollowChain(const LineGroup& start, std::vector<LineEquation>& centers)
{
    const LineGroup* group = &start;
    while (group->nPatches > 0) {
        const LineGroup* const groupsEnd = pGroupEnd_;
        const LineGroup* pNextValidGroup = std::ranges::find_if(group + 1, groupsEnd, &LineGroup::IsFitted);
        ZR_ASSERT(pNextValidGroup < pGroupEnd_);
        if (pNextValidGroup == groupsEnd)
            break;

        const GroupSides& from = groupSides_.at(group->id);
        const GroupSides& to = groupSides_.at(pNextValidGroup->id);
        if (group->nPatches == 1) {
            const LineEquation& low = from.above;
            const LineEquation& high = to.below;
            centers.push_back(
                CenterLine((low.slope + high.slope) * 0.5, (low.intercept + high.intercept) * 0.5, kDetected));
            centerEdges_.emplace_back(RangeOf(*group), RangeOf(*pNextValidGroup));
        } else {
            // Where gaps show both sides, the patches between two gaps lie a pitch apart from the one gap's middle to
            // the other's; the outer sides would put the gaps' own width into every patch.
            // At the chain's ends no gap lies beyond: the patches start, or end, at the chart's outer edge.
            const bool wide = expected_.meanGapSize > kNarrowGroup;
            const LineEquation low = wide ? Between(from.below, from.above) : group == &start ? from.above : from.below;
            const LineEquation high = wide                             ? Between(to.below, to.above)
                                      : pNextValidGroup->nPatches == 0 ? to.below
                                                                       : to.above;
            const double slopeStep = (high.slope - low.slope) / group->nPatches;
            const double step = (high.intercept - low.intercept) / group->nPatches;
            for (unsigned k = 0; k < group->nPatches; ++k) {
                centers.push_back(CenterLine(low.slope + (k + 0.5) * slopeStep, low.intercept + (k + 0.5) * step,
                                             LINE_F_INTERPOLATED));
                centerEdges_.emplace_back(RangeOf(*group), RangeOf(*pNextValidGroup));
            }
        }
        group = pNextValidGroup;
    }
    return *group;
}

void PatchLineFitter::ExtrapolateAbove(const LineGroup& group, double highest, std::vector<LineEquation>& centers)
{
    const LineEquation& patchEnd = groupSides_.at(group.id).below;
    const double distance = highest - patchEnd.intercept;
    const double interval = expected_.meanPatchInterval;
    const unsigned count = CalcCenterLineCount(distance, expected_.meanPatchSize, interval);
    ZR_LOG("highest:%G pLine(ID:%u):%G distance:%G #ExtrapolatedPatches:%u\n", highest, patchEnd.lineId_,
           patchEnd.intercept, distance, count);
    const double innermost = patchEnd.intercept + expected_.meanGapSize + 0.5 * expected_.meanPatchSize;
    for (unsigned k = 0; k < count; ++k) {
        centers.push_back(CenterLine(patchEnd.slope, innermost + k * interval, LINE_F_EXTRAPOLATED));
        centerEdges_.emplace_back(RangeOf(group), RangeOf(group));
    }
    if (count == 1)
        CentreOnNarrowerEdge(patchEnd, +1, centers.back());
}

/// A group's outer lines bound the patches beside it. A narrow group stands instead for the gap around the one of its
/// lines, or of their middle, that lies where the chain's other gaps put it; so does a lone line between narrow gaps.
/// The chain's two ends are the chart's outer edges rather than gaps: of several lines there, the outer patch takes the
/// one where the other gaps put its side.
void PatchLineFitter::ChooseGroupSides()
{
    groupSides_.clear();
    std::vector<LineEquation> places; // Where each group's gap lies, at first its middle.
    for (const LineGroup& group : lineGroups_) {
        groupSides_.push_back({*group.first, *group.last});
        places.push_back(Between(*group.first, *group.last));
    }
    std::vector<std::pair<const LineGroup*, double>> chain; // With the patches before each group.
    double patches = 0;
    for (const LineGroup& group : lineGroups_) {
        if (group.IsFitted()) {
            chain.emplace_back(&group, patches);
            patches += group.nPatches;
        }
    }
    const std::span<const std::pair<const LineGroup*, double>> inner =
        chain.size() >= 2 ? std::span(chain).subspan(1, chain.size() - 2) : std::span(chain).first(0);

    if (expected_.meanGapSize > kNarrowGroup)
        ChooseSidesOfWideGaps(chain);

    // Where the one gap measured is that of a pair lying closer than two sides, the gap lies at one of its lines, as
    // wide as its paper shows it, and so wide are the other gaps.
    std::optional<std::pair<const LineGroup*, MiddleOfPair>> pulled;
    const unsigned measuredGaps = vertical_ ? metrics_.numHGaps : metrics_.numVGaps;
    if (measuredGaps == 1 && expected_.meanGapSize > 0 && expected_.meanGapSize <= kNarrowGroup) {
        const auto isPair = [](const auto& link) { return link.first->nLines >= 2; };
        if (const auto pair = std::ranges::find_if(inner, isPair);
            pair != inner.end() && std::ranges::count_if(inner, isPair) == 1) {
            if (const auto found = FindMiddleOfPair(chart_->image_, *pair->first, vertical_)) {
                pulled.emplace(pair->first, *found);
                places.at(pair->first->id) = found->middle;
            }
        }
    }

    // Lone lines lie in the middles of narrow gaps, where the edge filter puts them; a group's middle may not.
    std::vector<cv::Point2d> lone;
    std::vector<cv::Point2d> all;
    for (const auto& [group, before] : inner) {
        all.emplace_back(before, places.at(group->id).intercept);
        if (group->nLines == 1)
            lone.emplace_back(before, places.at(group->id).intercept);
    }
    std::optional<Lattice> lattice = Lattice::Fit(lone);
    // Two lone lines, each a pixel or so from its gap's middle, can put the pitch out by as much at every step beyond
    // them. A gap that shows both its sides holds lines half a gap from its middle, so where their lattice misses one
    // of the chart's outer edges by more than a quarter of a gap, it would take a side of the gaps out there for their
    // middle, and the outer edges hold the pitch over the chart's whole length. So can a few more, on gaps only a few
    // patches long, where one of them may be a line laid across pieces of both sides of its gap, two pixels from its
    // middle; theirs is held only where it misses an outer edge by more than half a gap, and neither by a whole gap:
    // an outer edge so far off is a spacer's or a frame's, not the patches' own. Those are held only where a gap was
    // measured: without one, the outer edges lie half an unknown gap inside the lattice.
    const double gap = pulled ? pulled->second.width : expected_.meanGapSize;
    const unsigned across = vertical_ ? metrics_.numRows : metrics_.numCols;
    const bool two = lone.size() == 2;
    const bool more = lone.size() > 2 && gap > 0 && across > 0 && across <= kShortLines;
    if (const auto ends = OuterEdgePlaces(chain, gap); ends && lattice && (two || more)) {
        const auto misses = [&](double share) {
            return [&, share](const cv::Point2d& end) { return std::abs(lattice->At(end.x) - end.y) > share * gap; };
        };
        const bool held = two ? std::ranges::any_of(*ends, misses(kTwoLinesMissBy))
                              : std::ranges::any_of(*ends, misses(kLinesMissBy)) &&
                                    std::ranges::none_of(*ends, misses(kLinesMissAtMost));
        if (held) {
            ZR_LOG("The lattice of %zu lone lines misses the outer edges by %G and %G px: they hold it\n", lone.size(),
                   lattice->At((*ends)[0].x) - (*ends)[0].y, lattice->At((*ends)[1].x) - (*ends)[1].y);
            lone.insert(lone.end(), ends->begin(), ends->end());
            lattice = Lattice::Fit(lone);
        }
    }
    if (!lattice)
        lattice = Lattice::Fit(all);
    // The measured gap, by which the lines beyond the outer ones are laid and which the chart's metrics report, keeps
    // the pair's spacing: only the sides chosen here take the width that the paper shows. The outer edges' lattice of
    // a chart of two patches whose one gap is such a pair keeps it too, and reads the same with either width, as the
    // pair's sides are laid afresh below.
    if (!lattice && inner.size() == 1)
        lattice = FitOuterEdges(chain, expected_.meanGapSize);
    if (!lattice)
        return;
    // The gap lies at one of a group's lines, or midway between two of them; a line beside it may be a stray.
    const auto nearest = [](const LineGroup& group, double expected) {
        LineEquation taken = Between(*group.first, *group.last);
        const std::span<const LineEquation> lines = group.Lines();
        for (std::size_t low = 0; low < lines.size(); ++low) {
            for (std::size_t high = low; high < lines.size(); ++high) {
                const LineEquation candidate = Between(lines[low], lines[high]);
                if (std::abs(candidate.intercept - expected) < std::abs(taken.intercept - expected))
                    taken = candidate;
            }
        }
        return taken;
    };
    std::vector<bool> retaken(lineGroups_.size(), false);
    for (const auto& [group, before] : inner) {
        if (gap > kNarrowGroup && !IsNarrow(*group))
            continue;
        const LineEquation taken = nearest(*group, lattice->At(before));
        if (group->nLines > 1 && taken.intercept == places.at(group->id).intercept)
            continue;
        retaken.at(group->id) = true;
        ZR_LOG("Narrow gap at group %u: lines %G..%G, taken %G\n", group->id, group->first->intercept,
               group->last->intercept, taken.intercept);
        GroupSides& sides = groupSides_.at(group->id);
        sides.below = sides.above = taken;
        sides.below.intercept -= 0.5 * std::min(gap, kNarrowGroup);
        sides.above.intercept += 0.5 * std::min(gap, kNarrowGroup);
    }
    if (pulled) {
        GroupSides& sides = groupSides_.at(pulled->first->id);
        sides.below = sides.above = pulled->second.middle;
        sides.below.intercept -= 0.5 * gap;
        sides.above.intercept += 0.5 * gap;
    }
    if (pulled)
        retaken.at(pulled->first->id) = true;
    if (gap > 0)
        LaySidesBesideLinesAskew(chain, retaken);
    // The outer patches reach only from their edge to a gap's middle: their edges move out by half the gap.
    const auto widen = [&](double outerGap) {
        groupSides_.at(chain.front().first->id).above.intercept -= 0.5 * outerGap;
        groupSides_.at(chain.back().first->id).below.intercept += 0.5 * outerGap;
    };
    if (gap <= 0) {
        if (const auto outerGap = GapAtOuterEdges(chain, *lattice, chart_->image_, vertical_)) {
            ZR_LOG("Gap at the outer edges: %G\n", *outerGap);
            widen(*outerGap);
        } else if (const auto shown = GapFromPaper(chain, chart_->image_, vertical_)) {
            ZR_LOG("Gap from the paper of its lines: %G\n", *shown);
            widen(*shown);
        }
    }

    // No gap lies beyond the chain's ends, so a group of several lines there is the chart's outer edge doubled, by a
    // border beside it or by captions whose characters stand on one line inside it: the patch starts, or ends, where
    // the other gaps put it. No patch holds a strip of the paper, though: where the paper shows between the inner line
    // and the one beside it, the patch starts at the inner line. An outer line printed narrower than the others ends
    // short of their pitch, and a caption's end beyond the paper may lie about where that pitch would put its edge.
    const auto outerSide = [&](const LineGroup& group, double expected, int outwards) {
        const std::span<const LineEquation> lines = group.Lines();
        const LineEquation& inner = outwards < 0 ? lines.back() : lines.front();
        const LineEquation& beside = outwards < 0 ? lines[lines.size() - 2] : lines[1];
        const LineEquation taken = nearest(group, expected);
        if (outwards * (taken.intercept - inner.intercept) > 0 &&
            PaperStripOutside(chart_->image_, beside, inner, vertical_)) {
            ZR_LOG("Paper between the outer edge's lines %G and %G: the patch starts at %G, not %G\n", beside.intercept,
                   inner.intercept, inner.intercept, taken.intercept);
            return inner;
        }
        return taken;
    };
    const auto& [first, beforeFirst] = chain.front();
    if (first->nLines >= 2)
        groupSides_.at(first->id).above = outerSide(*first, lattice->At(beforeFirst) + 0.5 * gap, -1);
    const auto& [last, beforeLast] = chain.back();
    if (last->nLines >= 2)
        groupSides_.at(last->id).below = outerSide(*last, lattice->At(beforeLast) - 0.5 * gap, +1);
}

/// The two lines of a narrow gap are its sides, and run parallel. Of a pair beside an outer row (or column) whose one
/// line lies along the print and whose other, the side of that outer row, turns from it, the other was laid along the
/// faint edges of light patches in the outer row, partly over the gap's paper, and lies inside that row by as much as
/// those edges fade, which leaves the pair wider than the chain's pairs that run parallel; the outer row's far side is
/// the chart's own edge, and its middle would lie that much outwards, and askew. The line along the print stays the
/// side of the row beyond the gap, and the outer row's side lies across the gap from it: half the gap as measured,
/// which for a gap this narrow is the spacing of the edge filter's two lines, about twice the paper that shows. Inner
/// rows lie between two such pairs, which tell nothing of which line fades; and groups whose sides were already laid at
/// a gap's middle keep them.
void PatchLineFitter::LaySidesBesideLinesAskew(std::span<const std::pair<const LineGroup*, double>> chain,
                                               const std::vector<bool>& retaken)
{
    if (chain.size() < 3)
        return;
    const auto isPair = [](const LineGroup& group) { return group.nLines == 2 && IsNarrow(group); };
    const auto spacing = [](const LineGroup& group) { return group.last->intercept - group.first->intercept; };
    std::vector<double> parallel;
    for (const auto& [group, before] : chain.subspan(1, chain.size() - 2)) {
        if (isPair(*group) && std::abs(group->first->slope - group->last->slope) <= kParallelSlope)
            parallel.push_back(spacing(*group));
    }
    if (parallel.empty())
        return;
    // Of an even count, the narrower middle: a pair just short of askew may hold a line that fades too.
    const auto middle = parallel.begin() + static_cast<std::ptrdiff_t>((parallel.size() - 1) / 2);
    std::ranges::nth_element(parallel, middle);
    const double usual = *middle;
    const double across = 0.5 * std::min(expected_.meanGapSize, kNarrowGroup);
    const auto lay = [&](const LineGroup& group, const LineEquation& outerSide) {
        if (!isPair(group) || retaken.at(group.id) || spacing(group) <= usual + kFadedWiderBy)
            return;
        const LineEquation* edge = EdgeBesideALineAskew(lines_, *group.first, *group.last);
        if (!edge || edge == &outerSide)
            return;
        ZR_LOG("Group %u: the outer row's side at %G turns from the print beside the side at %G, taken %G px across\n",
               group.id, outerSide.intercept, edge->intercept, across);
        GroupSides& sides = groupSides_.at(group.id);
        if (edge == group.last) {
            sides.below = *edge;
            sides.below.intercept -= across;
        } else {
            sides.above = *edge;
            sides.above.intercept += across;
        }
    };
    if (chain.front().first->nPatches == 1)
        lay(*chain[1].first, *chain[1].first->first);
    if (chain[chain.size() - 2].first->nPatches == 1)
        lay(*chain[chain.size() - 2].first, *chain[chain.size() - 2].first->last);
}

void PatchLineFitter::ForgetTheGapOfTheLinesLeftOut()
{
    // The metrics measured the pair as a gap. Where it was their only one, and every edge between the patches lies on a
    // seam, the print shows none: kept, that gap would make each edge a narrow gap's middle, shrink every patch by its
    // width and move the outer ones out by half of it.
    const unsigned gaps = vertical_ ? metrics_.numHGaps : metrics_.numVGaps;
    if (gaps != 1 || expected_.meanGapSize <= 0 || lineGroups_.size() < 3)
        return;
    const auto inner = std::span(lineGroups_).subspan(1, lineGroups_.size() - 2);
    const bool onSeams = std::ranges::all_of(inner, [&](const LineGroup& group) {
        return group.nLines == 1 && ShowsSeam(chart_->image_, *group.first, vertical_);
    });
    if (!onSeams)
        return;
    ZR_LOG("The gap of %G px was that pair's alone, and the edges lie on seams: the print shows none\n",
           expected_.meanGapSize);
    expected_.meanGapSize = 0;
    expected_.meanPatchInterval = expected_.meanPatchSize;
}

/// A gap wide enough to show both its sides, of which one line was found, lies on the side of it where the other
/// gaps put it: the line ends the patch before the gap, or starts the one after it. A lone line in the gap's middle
/// that shows paper is the whole gap, blurred into one line. The chart's outer edges are each a patch's side, half a
/// gap inside the lattice of the gaps.
void PatchLineFitter::ChooseSidesOfWideGaps(std::span<const std::pair<const LineGroup*, double>> chain)
{
    if (chain.size() < 3)
        return;
    const double gap = expected_.meanGapSize;
    std::vector<cv::Point2d> middles;
    for (const auto& [group, before] : chain.subspan(1, chain.size() - 2)) {
        if (group->nLines >= 2)
            middles.emplace_back(before, Between(*group->first, *group->last).intercept);
    }
    std::optional<Lattice> lattice = Lattice::Fit(middles);
    if (!lattice)
        lattice = FitOuterEdges(chain, gap);
    if (!lattice)
        return;
    for (const auto& [group, before] : chain.subspan(1, chain.size() - 2)) {
        if (group->nLines != 1)
            continue;
        const LineEquation& line = *group->first;
        const double off = lattice->At(before) - line.intercept;
        GroupSides& sides = groupSides_.at(group->id);
        // A line where the gap's middle should be is an edge that the patches on either side share, unless it shows
        // the gap's paper: a blurred gap then came as one line along its middle, and its sides lie half a gap off it.
        if (std::abs(off) <= std::abs(std::abs(off) - 0.5 * gap)) {
            if (ShowsPaper(chart_->image_, line, vertical_)) {
                sides.below.intercept -= 0.5 * gap;
                sides.above.intercept += 0.5 * gap;
                ZR_LOG("Wide gap at group %u: line %G shows paper, the gap's middle\n", group->id, line.intercept);
            }
            continue;
        }
        const bool endsPatch = off > 0;
        (endsPatch ? sides.above : sides.below).intercept += endsPatch ? gap : -gap;
        ZR_LOG("Wide gap at group %u: line %G %s\n", group->id, line.intercept,
               endsPatch ? "ends the patch before" : "starts the patch after");
    }
    const auto& [first, beforeFirst] = chain.front();
    if (first->nLines == 1)
        groupSides_.at(first->id).below.intercept -= gap;
    const auto& [last, beforeLast] = chain.back();
    if (last->nLines == 1)
        groupSides_.at(last->id).above.intercept += gap;
}

void PatchLineFitter::CentreOnNarrowerEdge(const LineEquation& end, int outwards, LineEquation& outer) const
{
    if (expected_.meanGapSize > 0)
        return;
    if (const auto edge = NarrowerOuterEdge(lines_, end, expected_.meanPatchSize, outwards)) {
        ZR_LOG("Outer patch printed narrower, to the edge at %G: centred at %G, not %G\n", edge->intercept,
               0.5 * (end.intercept + edge->intercept), outer.intercept);
        outer.slope = 0.5 * (end.slope + edge->slope);
        outer.intercept = 0.5 * (end.intercept + edge->intercept);
    }
}

LineEquation PatchLineFitter::CenterLine(double slope, double intercept, std::uint8_t origin) const
{
    return {slope, intercept, lines_.front().orientation, static_cast<std::uint8_t>(LINE_F_CENTER | origin)};
}
