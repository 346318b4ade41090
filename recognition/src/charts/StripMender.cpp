/*
 * Joins the pieces of strip charts along one axis and then splits strips that were cut out as one.
 * Each pass collects the strips of its direction, grows their clip ranges over other charts, hooks
 * and gap bars, drops what was absorbed, and cuts the images anew. An absorbed piece has its
 * rectangle cleared, which is how the later steps know to pass over it. All geometry is phrased as
 * along and across the strip, so that one set of rules serves both directions. The split comes
 * last, since it measures the ink under the joined ranges.
 */
#include "StripMender.h"

#include "ChartCutting.h"
#include "charts/ChartImages.h"
#include "charts/RectRelations.h"
#include "charts/StripChartExtractor.h"
#include "foundation/LargeImage.h"
#include "foundation/Parameters.h"
#include "toolkit/PaperWhiteBinarization.h"

#include <algorithm>
#include <cstdlib>

namespace ZR {

namespace {

/// By how many pixels a hook may miss the place where it is expected.
constexpr int kHookTolerance = 5;
constexpr int kPrint = 255;

bool HasArea(const ImageRect& rect)
{
    const auto [width, height] = rect.RectSize();
    return width != 0 && height != 0;
}

Span Enclosing(Span a, Span b)
{
    return {std::min(a.first, b.first), std::max(a.last, b.last)};
}

} // namespace

StripMender::StripMender(ChartImageBase& paper, std::vector<tagHookArea>& hooks, std::vector<tagGapArea>& gaps,
                         ChartImageList& charts, const RectL& paperMargin)
    : paper_(paper), hooks_(hooks), gaps_(gaps), charts_(charts), paperMargin_(paperMargin)
{
}

void StripMender::Mend(Axis axis)
{
    axis_ = axis;
    rules_ = RulesFor(axis);

    // Each strip keeps its index in the chart list, so absorbed charts are only cleared while
    // joining. Deleting one earlier would shift the indices.
    std::vector<Strip> strips = CollectStrips();
    JoinCharts(strips);
    JoinHooks(strips);
    JoinGaps(strips);
    DeleteConnectedChart(&charts_);
    ReExtractStripChart(&paper_, &charts_);

    bool anySplit = false;
    // Collected afresh, as the deletion has made the earlier indices stale. The parts that a split
    // appends are not in this collection and so are not split again in this pass.
    for (Strip& strip : CollectStrips())
        anySplit |= SplitAtWhiteBands(strip.chart);
    if (anySplit)
        ReExtractStripChart(&paper_, &charts_);
}

void StripMender::JoinCharts(std::span<Strip> strips)
{
    for (Strip& strip : strips) {
        if (IsCleared(strip.chart.clipRange_))
            continue;
        // This must come first: it settles the strip's thickness, and with it the band searched
        // next, and it sets the limits at tall neighbours that the search in the band has to
        // respect.
        JoinStackedCharts(strip);
        JoinChartsInBand(strip);
    }
}

void StripMender::JoinHooks(std::span<Strip> strips)
{
    for (Strip& strip : strips) {
        for (tagHookArea& hook : hooks_)
            JoinHook(strip, hook);
    }
    // Removed only now, because the loops above hold references into the list.
    std::erase_if(hooks_, [](const tagHookArea& hook) { return IsCleared(hook.rect); });
}

void StripMender::JoinGaps(std::span<Strip> strips)
{
    for (Strip& strip : strips) {
        if (IsCleared(strip.chart.clipRange_))
            continue;
        // Each join moves the end of the strip, so the next search reaches further along a chain
        // of bars. The loop ends because a joined bar is cleared and CanEndStrip then refuses it.
        while (JoinGapAfter(strip)) {
        }
        while (JoinGapBefore(strip)) {
        }
        // Done after each strip, so that the next one cannot be extended to a bar that already
        // lies inside a chart.
        RemoveCoveredGaps();
    }
    // The strips of the other direction must not reach into a chart either.
    if (strips.empty())
        RemoveCoveredGaps();
}

// A horizontal strip runs along x and is crossed by vertical bars. Its reach and limits are
// therefore x values, while the neighbour gap, the white band and the least part width are y
// values; a vertical strip swaps them. `imageLimits` bounds how far a strip may grow, whereas
// `paperLimits` sorts out single marks near the paper's edge.
StripMender::Rules StripMender::RulesFor(Axis axis) const
{
    if (axis == Axis::X) {
        return {.stripType = StripChartImage::kHorizontal,
                .gapDirection = tagGapArea::kVertical,
                .neighbourGap = gl_nNeighborGapYMax,
                .imageLimits = {gl_nPaperMarginLeft, paper_.image_.cols - gl_nPaperMarginRight},
                .paperLimits = {paperMargin_.left, paperMargin_.right},
                .gapReach = gl_nStripExtendXmax,
                .whiteBandLength = {gl_nStripGapYmin, gl_nStripGapYmax},
                .minPartWidth = gl_nPatchHeightMin,
                .beforePaperText = " is close to the left paper edge.  Ignored.\n",
                .afterPaperText = " is close to the right paper edge.  Ignored.\n"};
    }
    return {.stripType = StripChartImage::kVertical,
            .gapDirection = tagGapArea::kHorizontal,
            .neighbourGap = gl_nNeighborGapXMax,
            .imageLimits = {gl_nPaperMarginTopDefault, paper_.image_.rows - gl_nPaperMarginBottomDefault},
            .paperLimits = {paperMargin_.top, paperMargin_.bottom},
            .gapReach = gl_nStripExtendYmax,
            .whiteBandLength = {gl_nStripGapXmin, gl_nStripGapXmax},
            .minPartWidth = gl_nPatchWidthMin,
            .beforePaperText = " is close to the top paper edge.  Ignored.\n",
            .afterPaperText = " is close to the bottom paper edge.  Ignored.\n"};
}

std::vector<StripMender::Strip> StripMender::CollectStrips() const
{
    std::vector<Strip> strips;
    for (std::size_t i = 0; i < charts_.size(); ++i) {
        auto* strip = dynamic_cast<StripChartImage*>(charts_[i]);
        if (strip && strip->StripType() == rules_.stripType)
            strips.push_back({*strip, i, rules_.imageLimits});
    }
    return strips;
}

OrientedBox StripMender::Box(const ImageRect& rect) const
{
    return OrientedBox::Of(BoxOf(rect), axis_);
}

/// The rows of a horizontal strip, or the columns of a vertical one, in which its pieces are looked for.
Span StripMender::Band(const OrientedBox& strip) const
{
    return strip.across.Widened(rules_.neighbourGap);
}

/// Every join ends one pixel short on the right and at the bottom; the cut-out's margin covers that.
void StripMender::Absorb(Strip& strip, const OrientedBox& joined, ImageRect& absorbed) const
{
    const OrientedBox shortened{{joined.along.first, joined.along.last - 1},
                                {joined.across.first, joined.across.last - 1}};
    strip.chart.clipRange_ = shortened.Corners(axis_);
    // Marks the piece as used up. Callers pass `joined` built from copies, so clearing the source
    // here does not disturb it, but they must read the strip's box again before the next
    // comparison.
    absorbed = {};
}

/// Takes in the later charts that begin where a long side of the strip ends, wherever they lie along it.
void StripMender::JoinStackedCharts(Strip& strip)
{
    // Charts of any type are taken in, but only those after the strip in the list, so that each
    // pair is looked at from its earlier member.
    for (std::size_t j = strip.index + 1; j < charts_.size(); ++j) {
        ImageRect& range = charts_[j]->clipRange_;
        if (!HasArea(range))
            continue;
        const OrientedBox own = Box(strip.chart.clipRange_);
        const OrientedBox other = Box(range);
        const Span along = Enclosing(own.along, other.along);
        // The difference is taken without its sign, so a slight overlap counts like a slight gap.
        // With a neighbour gap of 10, a strip across 100 to 150 takes in a chart that begins at
        // 155 or at 145.
        if (std::abs(own.across.last - other.across.first) < rules_.neighbourGap)
            Absorb(strip, {along, {own.across.first, other.across.last}}, range);
        else if (std::abs(own.across.first - other.across.last) < rules_.neighbourGap)
            Absorb(strip, {along, {other.across.first, own.across.last}}, range);
        else
            StopAtTallNeighbour(strip, other);
    }
}

/// A chart in the strip's way that is much thicker than the strip is no piece of it, and nothing beyond it is.
void StripMender::StopAtTallNeighbour(Strip& strip, const OrientedBox& other) const
{
    const OrientedBox own = Box(strip.chart.clipRange_);
    const bool inTheWay = own.across.HoldsAnEndOf(other.across) || own.across.LiesStrictlyIn(other.across);
    // The thickness is compared by ratio: if gl_dAext were 1.5, a strip 50 thick would be stopped
    // by a chart more than 75 thick.
    if (!inTheWay || other.across.Length() <= gl_dAext * own.across.Length())
        return;
    // Only the nearest obstacle on each side matters, hence min and max. One that overlaps the
    // strip lengthwise changes neither limit.
    if (other.along.first >= own.along.last)
        strip.limits.last = std::min(strip.limits.last, other.along.first);
    if (other.along.last <= own.along.first)
        strip.limits.first = std::max(strip.limits.first, other.along.last);
}

/// Takes in the later charts that lie in line with the strip, at any distance within its limits.
void StripMender::JoinChartsInBand(Strip& strip)
{
    for (std::size_t j = strip.index + 1; j < charts_.size() && HasArea(strip.chart.clipRange_); ++j) {
        ImageRect& range = charts_[j]->clipRange_;
        const OrientedBox own = Box(strip.chart.clipRange_);
        const OrientedBox other = Box(range);
        // In line means that an edge of the chart falls in the strip's widened band, or that the
        // chart is thicker and encloses the strip on both sides.
        if (!Band(own).HoldsAnEndOf(other.across) && !own.across.LiesStrictlyIn(other.across))
            continue;

        const Span across = Enclosing(own.across, other.across);
        // A chart within the strip's length is dropped without changing the strip. One beyond an
        // end is joined if it stays inside the limits, and one that overlaps an end partway is
        // left alone.
        if (own.along.first <= other.along.first && other.along.last <= own.along.last)
            range = {};
        else if (own.along.last <= other.along.first && other.along.last <= strip.limits.last)
            Absorb(strip, {{own.along.first, other.along.last}, across}, range);
        else if (other.along.last <= own.along.first && strip.limits.first <= other.along.first)
            Absorb(strip, {{other.along.first, own.along.last}, across}, range);
    }
}

void StripMender::JoinHook(Strip& strip, tagHookArea& hook) const
{
    if (IsCleared(strip.chart.clipRange_) || IsCleared(hook.rect))
        return;
    const OrientedBox own = Box(strip.chart.clipRange_);
    const OrientedBox mark = Box(hook.rect);
    if (!Band(own).HoldsAnEndOf(mark.across) && !own.across.LiesStrictlyIn(mark.across.Widened(kHookTolerance)))
        return;

    // Shrinking the mark lets it overlap the strip's end a little. For a strip ending at 400, a
    // hook from 396 to 430 has the core 401 to 425 and is joined; one that starts at 394 has its
    // core at 399 and is not.
    const Span core = mark.along.Widened(-kHookTolerance);
    const Span across = Enclosing(own.across, mark.across);
    if (own.along.last <= core.first && core.last <= strip.limits.last) {
        // A hook that starts beyond the inner paper is logged and stays in the list, since it may
        // be the paper's shadow.
        if (mark.along.first <= rules_.paperLimits.last)
            Absorb(strip, {{own.along.first, mark.along.last}, across}, hook.rect);
        else
            hook.rect.Dump("Hook", rules_.afterPaperText);
    } else if (core.last <= own.along.first && strip.limits.first <= core.first) {
        if (mark.along.last >= rules_.paperLimits.first)
            Absorb(strip, {{mark.along.first, own.along.last}, across}, hook.rect);
        else
            hook.rect.Dump("Hook", rules_.beforePaperText);
    }
}

/// Extends the strip's right or bottom end to the first gap within reach, and tells whether there was one.
bool StripMender::JoinGapAfter(Strip& strip)
{
    const OrientedBox own = Box(strip.chart.clipRange_);
    // The nearer of the two bounds applies: with the end at 400, a reach of 60 and a limit of 430,
    // a bar must end by 430, not 460.
    const int limit = std::min(own.along.last + rules_.gapReach, strip.limits.last);
    // Takes the first match in list order, which need not be the nearest bar.
    for (tagGapArea& gap : gaps_) {
        if (!CanEndStrip(gap))
            continue;
        const OrientedBox bar = Box(gap.rect);
        if (bar.along.first > rules_.paperLimits.last) {
            gap.rect.Dump("Gap", rules_.afterPaperText);
        } else if (own.along.last <= bar.along.first && bar.along.last <= limit && Band(own).HoldsAnEndOf(bar.across)) {
            // Unlike a chart or a hook, a bar lengthens the strip but adds nothing to its
            // thickness, so `own.across` is passed instead of an enclosing span.
            Absorb(strip, {{own.along.first, bar.along.last}, own.across}, gap.rect);
            return true;
        }
    }
    return false;
}

/// The same for its left or top end.
bool StripMender::JoinGapBefore(Strip& strip)
{
    const OrientedBox own = Box(strip.chart.clipRange_);
    const int limit = std::max(own.along.first - rules_.gapReach, strip.limits.first);
    for (tagGapArea& gap : gaps_) {
        if (!CanEndStrip(gap))
            continue;
        const OrientedBox bar = Box(gap.rect);
        if (bar.along.last < rules_.paperLimits.first) {
            gap.rect.Dump("Gap", rules_.beforePaperText);
        } else if (limit <= bar.along.first && bar.along.last <= own.along.first &&
                   Band(own).HoldsAnEndOf(bar.across)) {
            Absorb(strip, {{bar.along.first, own.along.last}, own.across}, gap.rect);
            return true;
        }
    }
    return false;
}

bool StripMender::CanEndStrip(const tagGapArea& gap) const
{
    // The bar has to cross the strip's direction. The test for area also refuses bars already
    // absorbed, on which the loops in JoinGaps rely to come to an end.
    return gap.direction == rules_.gapDirection && HasArea(gap.rect);
}

/// Drops the gaps that are used up, and those inside any chart.
void StripMender::RemoveCoveredGaps()
{
    for (const auto& chart : charts_) {
        if (IsCleared(chart->clipRange_))
            continue;
        const OrientedBox box = Box(chart->clipRange_);
        // Widened across but not along, so bars that stick out sideways by up to the neighbour gap
        // go too, while those beyond an end stay for joining.
        const ImageRect covered = OrientedBox{box.along, Band(box)}.Corners(axis_);
        std::erase_if(gaps_, [&](const tagGapArea& gap) {
            return IsCleared(gap.rect) || IsInside(covered, gap.rect) == kAllCornersInside;
        });
    }
}

/// The strip keeps the part before its first white band; each further part is appended as a strip of its own.
bool StripMender::SplitAtWhiteBands(ChartImageBase& strip)
{
    const std::vector<Span> bands = FindWhiteBands(InkProfile(strip));
    if (bands.empty())
        return false;

    // Copied before the strip's range is overwritten. Bands count from the strip's first line: for
    // a strip across 200 to 500 with bands 100 to 120 and 220 to 240, the strip keeps 200 to 300
    // and the new parts span 320 to 420 and 440 to 500.
    const OrientedBox whole = Box(strip.clipRange_);
    const int origin = whole.across.first;
    strip.clipRange_ = OrientedBox{whole.along, {origin, origin + bands.front().first}}.Corners(axis_);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const int last = i + 1 < bands.size() ? origin + bands[i + 1].first : whole.across.last;
        ChartImageBase* part = CreateChartImage(ChartType::kStrip, &strip);
        part->clipRange_ = OrientedBox{whole.along, {origin + bands[i].last, last}}.Corners(axis_);
        charts_.Append(part);
    }
    return true;
}

/// The amount of print in each line that runs along the strip, without the strip's last row and column.
std::vector<int> StripMender::InkProfile(const ChartImageBase& strip)
{
    if (!HasArea(strip.clipRange_))
        return {};
    // Made at the first need and kept for later strips and the other axis. Binarization works on a
    // clone, because the charts are still cut from the paper's own image.
    if (print_.empty()) {
        print_ = CloneLargeImage(paper_.image_);
        PaperWhiteBinarization(gl_dthres_White, PaperWhiteBinarization::kDefaultSetting, false, false)
            .ExecOtsu(print_, kPrint);
    }
    const auto [width, height] = strip.clipRange_.RectSize();
    // The range must lie within the paper image, as OpenCV refuses a region that reaches outside.
    return SumsAlong(print_(cv::Rect(strip.clipRange_.GetCvRect().tl(), cv::Size(width, height))), axis_);
}

/// The flat, nearly empty stretches of a profile that are as wide as the gap between two strips.
std::vector<Span> StripMender::FindWhiteBands(const std::vector<int>& profile) const
{
    if (profile.empty())
        return {};
    // Both thresholds scale with the densest line, so they suit short and long strips alike. On a
    // blank strip they are 0, and the single run then reaches the profile's end and yields no
    // band.
    const int peak = std::ranges::max(profile);
    const int maxInk = TruncateToInt(gl_dThres_StripDivide1 * peak);
    const int maxStep = TruncateToInt(gl_dThres_StripDivide2 * peak);
    const int count = static_cast<int>(profile.size());

    std::vector<Span> bands;
    for (int i = 0; i < count; ++i) {
        if (profile[i] > maxInk)
            continue;
        const int first = i;
        // A jump in ink above `maxStep` ends the run even if both lines are nearly empty; the next
        // line then starts a run of its own.
        while (i + 1 < count && profile[i + 1] <= maxInk && std::abs(profile[i + 1] - profile[i]) <= maxStep)
            ++i;
        // Margins at the strip's edges are no bands, so enough lines must remain on both sides.
        // The width tested next is the last line less the first: a run from 100 to 120 counts as
        // 20.
        const bool leavesTwoParts = first > rules_.minPartWidth && count - i > rules_.minPartWidth && i + 1 < count;
        if (leavesTwoParts && rules_.whiteBandLength.Contains(i - first))
            bands.push_back({first, i});
    }
    return bands;
}

} // namespace ZR
