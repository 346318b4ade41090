#include "patches/LineReach.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/LineFlags.h"
#include "foundation/Numeric.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZR {
namespace {

/// Pixels across an edge line within which its edge pixels lie. A gap narrower than the edge filter's reach shows as
/// one line in its middle where its two sides come out as one edge, and as two lines about 8 pixels apart elsewhere.
constexpr int kNearLine = 6;
/// Missing pixels that a run of edge pixels bridges.
constexpr int kBridge = 3;
/// The share of the least patch that a run of edge pixels must span to be a patch's side rather than a speck.
constexpr double kLeastSideShare = 0.5;
/// A line whose edges hold it over less than this share of the best held line's length is short.
constexpr double kShortShare = 0.5;

/// From the first to the last patch's side along an edge line, in the line's frame.
std::optional<Stretch> HeldAlong(const LineEquation& edge, const cv::Mat& image, Axis axis)
{
    const int width = Extent(image, axis);
    const int length = Extent(image, Other(axis));
    const cv::Point centre(image.cols / 2, image.rows / 2);
    const int leastSide =
        RoundToInt(kLeastSideShare * std::min(gl_dPatchWidthMin_mm, gl_dPatchHeightMin_mm) * kPixelsPerMm);

    std::optional<Stretch> held;
    int runStart = -1;
    int lastHit = -1;
    const auto endRun = [&] {
        if (runStart < 0 || lastHit - runStart + 1 < leastSide)
            return;
        if (!held)
            held = Stretch{static_cast<double>(runStart), static_cast<double>(lastHit)};
        held->to = lastHit;
    };
    for (int step = 0; step < length; ++step) {
        const int place =
            Coord(centre, axis) + RoundToInt(edge.intercept + edge.slope * (step - Coord(centre, Other(axis))));
        bool hit = false;
        for (int across = std::max(0, place - kNearLine); across <= std::min(width - 1, place + kNearLine); ++across)
            hit = hit || image.at<std::uint8_t>(PointOn(axis, across, step)) != 0;
        if (!hit)
            continue;
        if (runStart < 0 || step - lastHit > kBridge + 1) {
            endRun();
            runStart = step;
        }
        lastHit = step;
    }
    endRun();
    if (held) {
        held->from -= Coord(centre, Other(axis));
        held->to -= Coord(centre, Other(axis));
    }
    return held;
}

double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

} // namespace

LineEquation LineReach::Beyond(const LineEquation& line, double along) const
{
    const Stretch held = Held();
    const double end = along < held.from ? held.from : held.to;
    LineEquation beyond = line;
    beyond.slope = slopeBeyond;
    beyond.intercept = line.intercept + (line.slope - slopeBeyond) * end;
    return beyond;
}

LineReach LineReach::Shifted(double shift) const
{
    const auto shifted = [shift](Stretch stretch) { return Stretch{stretch.from + shift, stretch.to + shift}; };
    return {shifted(low), shifted(high), isShort, slopeBeyond};
}

std::vector<LineReach> FindLineReaches(std::span<const LineEquation> centers,
                                       std::span<const std::pair<EdgeRange, EdgeRange>> bounds,
                                       std::span<const LineEquation> edges, const cv::Mat& edgeImage, Axis axis)
{
    std::vector<LineReach> reaches(centers.size());
    if (bounds.size() != centers.size() || edgeImage.empty())
        return reaches;
    std::vector<std::optional<Stretch>> heldOf(edges.size());
    std::vector<bool> measured(edges.size());
    // A group of edges shows where any of its lines does.
    const auto heldGroup = [&](EdgeRange range) {
        std::optional<Stretch> group;
        for (std::size_t id = range.first; id <= range.second && id < edges.size(); ++id) {
            if (!measured[id]) {
                heldOf[id] = HeldAlong(edges[id], edgeImage, axis);
                measured[id] = true;
            }
            if (const auto& line = heldOf[id])
                group = group ? Stretch{std::min(group->from, line->from), std::max(group->to, line->to)} : *line;
        }
        return group;
    };

    std::vector<bool> known(centers.size());
    double longest = 0;
    for (std::size_t k = 0; k < centers.size(); ++k) {
        const auto low = heldGroup(bounds[k].first);
        const auto high = heldGroup(bounds[k].second);
        if (!low || !high)
            continue;
        const LineReach reach{*low, *high};
        if (reach.Held().Length() <= 0)
            continue;
        reaches[k] = reach;
        known[k] = true;
        longest = std::max(longest, reach.Held().Length());
    }
    const auto isShort = [&](std::size_t k) { return known[k] && reaches[k].Held().Length() < kShortShare * longest; };
    // A line put beyond the chart's outer edge has that one edge's slope, not the mean of two sides, and the edge of an
    // outer column may be pulled aside by captions that touch it: where lines between two sides are held all along, the
    // short one follows those alone.
    const auto slopesOf = [&](bool betweenTwoSides) {
        std::vector<double> slopes;
        for (std::size_t k = 0; k < centers.size(); ++k) {
            if (known[k] && !isShort(k) && (!betweenTwoSides || (centers[k].flag & LINE_F_EXTRAPOLATED) == 0))
                slopes.push_back(centers[k].slope);
        }
        return slopes;
    };
    std::vector<double> slopes = slopesOf(true);
    if (slopes.empty())
        slopes = slopesOf(false);
    if (slopes.empty())
        return reaches;
    const double common = Median(slopes);
    for (std::size_t k = 0; k < centers.size(); ++k) {
        if (!isShort(k))
            continue;
        reaches[k].isShort = true;
        reaches[k].slopeBeyond = common;
        const Stretch held = reaches[k].Held();
        ZR_LOG("Centre line %u is held over %G..%G of %G px: beyond, slope %G for %G\n", static_cast<unsigned>(k),
               held.from, held.to, longest, common, centers[k].slope);
    }
    return reaches;
}

} // namespace ZR
