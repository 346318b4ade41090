#include "scan/PaperAreaExtraction.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Geometry.h"
#include "foundation/Parameters.h"
#include "scan/LineFitter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace {

using Candidate = PaperAreaExtraction::PaperEdgeCandidate;
using Finder = PaperAreaExtraction::PaperEdgeFinder;
using Point = LineFitter::Point;
using Position = ZR::PositionT<double>;

constexpr int kStepX = 25;
constexpr int kStepY = 25;
constexpr double kOutlierTolerance = 12.0;
constexpr double kMaxGapInEdge = 3 * kStepX;

// How far a point of the top or bottom edge may lie from the first fit.
constexpr double kInwardReach_mm = 2.0;
constexpr double kOutwardReach_mm = 0.5;

// How far a side edge may lie from the line through the ends of the other two, which fall short by up to a step.
constexpr double kSideOutwardReach = 2.0 * kStepX;
constexpr double kSideInwardReach = 0.5 * kStepX;

// A fall of brightness in one probed line belongs to an edge only where the scan shows that edge across the line too.
// Averaged over a probe step along the edge, the levels on its two sides stay apart, or the edge is darker than both
// (the shadow that the sheet casts on the backing). The noise of a dim or uneven scanner makes falls as steep as an
// edge's in single lines of bare backing or paper, but averages out across them.
constexpr int kEdgeReach = kStepX / 2;   // Along the edge, to either side of the candidate.
constexpr int kSideNear = 4;             // The sides begin this far from the candidate's darkest pixel...
constexpr int kSideFar = 8;              // ...and end this far.
constexpr int kEdgeWidth = 3;            // The edge itself may lie this far to either side of it.
constexpr double kMinEdgeContrast = 7.5; // Half the least fall of a candidate.

/// Whether the scan shows an edge at `end` of a fall found along row or column `line`; `alongRow` when the fall was
/// found walking a row (a side edge, which runs down the scan), `inward` the direction of the walk (+1 or -1). Where
/// the fall lies so near the scan's border that nothing before it is scanned, the paper after it must stand above the
/// fall itself: the noise of a scan painted over to its border makes falls at its first pixels in nearly every line,
/// which average out across them.
bool ShowsEdge(const cv::Mat& image, int line, int end, bool alongRow, int inward)
{
    const int lines = alongRow ? image.rows : image.cols;
    const int length = alongRow ? image.cols : image.rows;
    const int first = std::max(line - kEdgeReach, 0);
    const int last = std::min(line + kEdgeReach, lines - 1);
    const auto scanned = [&](int offset) {
        const int position = end + inward * offset;
        return position >= 0 && position < length;
    };
    // The mean level at `offset` pixels inwards of the candidate, over the lines beside it.
    const auto level = [&](int offset) {
        const int position = end + inward * offset;
        int sum = 0;
        for (int across = first; across <= last; ++across)
            sum += alongRow ? image.at<std::uint8_t>(across, position) : image.at<std::uint8_t>(position, across);
        return static_cast<double>(sum) / (last - first + 1);
    };
    // The mean level of one side, over its pixels that the scan holds.
    const auto side = [&](int sign) -> std::optional<double> {
        double sum = 0;
        int count = 0;
        for (int offset = kSideNear; offset <= kSideFar; ++offset) {
            if (scanned(sign * offset)) {
                sum += level(sign * offset);
                ++count;
            }
        }
        return count > 0 ? std::optional(sum / count) : std::nullopt;
    };
    const std::optional<double> inside = side(1);
    if (!inside || !scanned(0))
        return false;
    double darkest = level(0);
    for (int offset = -kEdgeWidth; offset <= kEdgeWidth; ++offset) {
        if (scanned(offset))
            darkest = std::min(darkest, level(offset));
    }
    const std::optional<double> outside = side(-1);
    if (!outside)
        return *inside - darkest >= kMinEdgeContrast;
    return std::max(std::abs(*outside - *inside), std::min(*outside, *inside) - darkest) >= kMinEdgeContrast;
}

/// The lines to probe: one at every step from `first`, and `last`.
std::vector<int> ProbedLines(int first, int last, int step)
{
    std::vector<int> lines;
    for (int line = first; line < last; line += step)
        lines.push_back(line);
    if (last >= 0)
        lines.push_back(last);
    return lines;
}

/// Walks down or up the columns of an image, from its border.
struct ColumnProbe {
    const cv::Mat& image;
    int searchHeight;
    bool bottom;
    bool edgesOnly = false; ///< Passes over the falls that the scan does not show as edges.

    std::vector<int> Columns() const { return ProbedLines(0, image.cols - 1, kStepX); }

    Finder Walk(int x) const
    {
        Finder finder;
        finder.Init(image.ptr(0) + x, static_cast<int>(image.step), image.rows, searchHeight, bottom);
        return finder;
    }

    bool ShowsEdgeAt(int x, const Candidate& candidate) const
    {
        return ShowsEdge(image, x, candidate.end, false, bottom ? -1 : 1);
    }

    /// The outermost candidate of each column; of those that the scan shows as edges, where only edges are wanted.
    LineFitter FirstCandidates() const
    {
        LineFitter candidates;
        for (const int x : Columns()) {
            Finder finder = Walk(x);
            for (Candidate candidate; finder.FindNextEdgeCandidate(candidate);) {
                if (!edgesOnly || ShowsEdgeAt(x, candidate)) {
                    candidates.AddPointUV(x, candidate.end);
                    break;
                }
            }
        }
        return candidates;
    }

    /// The row of the column's candidate that is nearest to the expected one, if any is within reach.
    std::optional<int> CandidateNear(int x, int expectedY) const
    {
        const int inwardReach = ZR::AddHalfAndTruncate(kInwardReach_mm * gl_dResolutionY);
        const int outwardReach = ZR::AddHalfAndTruncate(kOutwardReach_mm * gl_dResolutionY);
        std::optional<int> nearest;
        Finder finder = Walk(x);
        for (Candidate candidate; finder.FindNextEdgeCandidate(candidate);) {
            const int inwards = bottom ? expectedY - candidate.end : candidate.end - expectedY;
            if (inwards >= -outwardReach && inwards <= inwardReach &&
                (!nearest || std::abs(inwards) < std::abs(*nearest - expectedY)) &&
                (!edgesOnly || ShowsEdgeAt(x, candidate)))
                nearest = candidate.end;
        }
        return nearest;
    }
};

/// The first of the longest runs of points in which a coordinate moves by at most `maxStep` from one to the next.
/// `onNewBest` hears of each run of two or more points that is longer than those before it.
template <typename OnNewBest>
std::span<const Point> LongestRun(std::span<const Point> points, double Point::*coordinate, double maxStep,
                                  OnNewBest onNewBest)
{
    std::span<const Point> best = points.first(std::min<std::size_t>(points.size(), 1));
    std::size_t start = 0;
    for (std::size_t end = 1; end <= points.size(); ++end) {
        if (end < points.size() && std::abs(points[end].*coordinate - points[end - 1].*coordinate) <= maxStep)
            continue;
        if (end - start > best.size()) {
            best = points.subspan(start, end - start);
            onNewBest(best);
        }
        start = end;
    }
    return best;
}

/// The largest group of candidates whose rows follow each other as closely as those of one edge do. Of equal groups,
/// the one nearest the border.
LineFitter DensestBand(const LineFitter& candidates, bool bottom, double maxSlope)
{
    std::vector<Point> points(candidates.Points().begin(), candidates.Points().end());
    std::ranges::stable_sort(points, {}, [bottom](const Point& point) { return bottom ? -point.v : point.v; });

    const int dyMax = ZR::TruncateToInt(std::ceil(maxSlope * kStepX));
    ZR_LOG("maxSlope_:%G kStepX:%d dyMax:%d\n", maxSlope, kStepX, dyMax);
    LineFitter band;
    for (const Point& point : LongestRun(points, &Point::v, dyMax, [](std::span<const Point>) {}))
        band.AddPointUV(point.u, point.v);
    return band;
}

/// Gives the columns that have no point yet a second chance: something else may have come first in them.
void RedetectPoints(LineFitter& edge, const ColumnProbe& probe)
{
    ZR_LOG("Re-detecting paper-edge points...\n");
    for (const int x : probe.Columns()) {
        if (std::ranges::count(edge.Points(), x, &Point::u) > 0)
            continue;
        if (const auto y = probe.CandidateNear(x, ZR::RoundToInt(edge.ValueAt(x)))) {
            edge.AddPointUV(x, *y);
            ZR_LOG("Additional Paper-Edge Point: (%d %d)\n", x, *y);
        }
    }
}

/// Orders the points from left to right and drops those that lie apart from the rest.
void KeepLargestCluster(LineFitter& edge)
{
    edge.SortPoints();
    const std::span<const Point> points = edge.Points();
    std::span<const Point> cluster = LongestRun(points, &Point::u, kMaxGapInEdge, [](std::span<const Point> run) {
        ZR_LOG("maxPoints:%u Firstx:%G LastX:%G\n", static_cast<unsigned>(run.size()), run.front().u, run.back().u);
    });
    if (cluster.size() >= 2) {
        const auto leftOutliers = static_cast<unsigned>(cluster.data() - points.data());
        const std::span<const Point> rightOutliers = points.subspan(leftOutliers + cluster.size());
        if (cluster.front().u == 0) {
            ZR_LOG("LEFT ZEROPOINT ERASE (%G %G) removed.\n", cluster.front().u, cluster.front().v);
            cluster = cluster.subspan(1);
        }
        for (const Point& point : rightOutliers)
            ZR_LOG("Right outlier (%G %G) removed.\n", point.u, point.v);
        if (leftOutliers > 0)
            ZR_LOG("%u left outlier(s) removed.\n", leftOutliers);
        edge.KeepPoints(static_cast<std::size_t>(cluster.data() - points.data()), cluster.size());
    }
    ZR_LOG("points.size(): %u\n", static_cast<unsigned>(edge.Points().size()));
}

unsigned CountOf(const LineFitter& edge)
{
    return static_cast<unsigned>(edge.Points().size());
}

double Degrees(double slope)
{
    return std::atan(slope) * ZR::kDegreesPerRadian;
}

bool HasEnoughPoints(const LineFitter& edge, const char* name)
{
    if (CountOf(edge) < 2)
        ZR_LOG("Failed to detect Paper-%s Edge. (Only %u point.)\n", name, CountOf(edge));
    return CountOf(edge) >= 2;
}

bool Fit(LineFitter& edge, bool recompute)
{
    const bool fitted = edge.FitLine(recompute);
    ZR_ASSERT_AS(fitted, "false");
    return fitted;
}

bool IsTooSteep(const LineFitter& edge)
{
    const bool tooSteep = std::abs(edge.Slope()) > gl_dMaxPaperEdgeSlope;
    if (tooSteep)
        ZR_LOG("Tilt angle too large: %G(deg)\n", Degrees(edge.Slope()));
    return tooSteep;
}

/// A first line through the candidates of the top or bottom edge.
std::optional<LineFitter> FitDensestBand(const LineFitter& candidates, bool bottom, double maxSlope)
{
    if (CountOf(candidates) < 2) {
        ZR_LOG("Detection failed: 2 or more points must be detected. (%u points detected.)\n", CountOf(candidates));
        return std::nullopt;
    }
    LineFitter band = DensestBand(candidates, bottom, maxSlope);
    if (CountOf(band) < 2) {
        ZR_LOG("Detection failed: Only %u points in a horizontal band.\n", CountOf(band));
        return std::nullopt;
    }
    band.RemoveOutliers(kOutlierTolerance);
    ZR_LOG("RemoveOutliers -> #Points:%u\n", CountOf(band));
    Log_flush(true);
    if (!Fit(band, true))
        return std::nullopt;
    return band;
}

/// Whether a side edge may lie that far to the right of its guide line.
bool IsNearGuide(double offset, bool right)
{
    const double outwards = right ? offset : -offset;
    return outwards >= -kSideInwardReach && outwards <= kSideOutwardReach;
}

/// In each probed row, the outermost candidate near the guide line, as (u, v) = (y, x).
LineFitter SideCandidates(const cv::Mat& image, const LineFitter& guide, double topY, double bottomY, bool right,
                          bool edgesOnly)
{
    LineFitter candidates;
    const int firstRow = std::max(ZR::TruncateToInt(topY), 0);
    const int lastRow = std::min(ZR::TruncateToInt(bottomY), image.rows - 1);
    for (const int y : ProbedLines(firstRow, lastRow, kStepY)) {
        Finder finder;
        finder.Init(image.ptr(y), 1, image.cols, image.cols, right);
        for (Candidate candidate; finder.FindNextEdgeCandidate(candidate);) {
            if (IsNearGuide(candidate.end - guide.ValueAt(y), right) &&
                (!edgesOnly || ShowsEdge(image, y, candidate.end, true, right ? -1 : 1))) {
                candidates.AddPointUV(y, candidate.end);
                break;
            }
        }
    }
    return candidates;
}

/// The points of a top or bottom edge (`alongRow` false) or of a side edge at which the scan shows an edge, in order.
LineFitter PointsOnEdges(const cv::Mat& image, const LineFitter& edge, bool alongRow, int inward)
{
    LineFitter kept;
    for (const Point& point : edge.Points()) {
        if (ShowsEdge(image, ZR::TruncateToInt(point.u), ZR::TruncateToInt(point.v), alongRow, inward))
            kept.AddPointUV(point.u, point.v);
    }
    return kept;
}

/// Where some points of an edge are falls of noise, the others stand for it; `edge` is left as it is if all show an
/// edge. False when fewer than two would be left, and the edge is to be sought anew among edges alone.
bool DropFallsOfNoise(LineFitter& edge, const cv::Mat& image, bool alongRow, int inward, const char* name)
{
    LineFitter kept = PointsOnEdges(image, edge, alongRow, inward);
    if (CountOf(kept) == CountOf(edge))
        return true;
    ZR_LOG("%s Edge: %u of %u points show no edge\n", name, CountOf(edge) - CountOf(kept), CountOf(edge));
    if (CountOf(kept) < 2)
        return false;
    edge = std::move(kept);
    return true;
}

/// The points of the top or bottom edge: the densest band of candidates, completed near its line.
std::optional<LineFitter> TraceEdgeTB(const ColumnProbe& probe, const LineFitter& candidates, double maxSlope)
{
    std::optional<LineFitter> edge = FitDensestBand(candidates, probe.bottom, maxSlope);
    if (!edge)
        return std::nullopt;
    RedetectPoints(*edge, probe);
    KeepLargestCluster(*edge);
    return edge;
}

} // namespace

bool PaperAreaExtraction::FindPaperEdgeTB2(int searchHeight, bool bottom)
{
    const char* const name = bottom ? "Bottom" : "Top";
    ZR_LOG("%s(searchHeight:%d %s) start\n", __func__, searchHeight, name);
    const bool found = SearchEdgeTB(searchHeight, bottom, name);
    ZR_LOG("%s(searchHeight:%d %s) -> %s\n", __func__, searchHeight, name, found ? "T" : "F");
    return found;
}

bool PaperAreaExtraction::SearchEdgeTB(int searchHeight, bool bottom, const char* name)
{
    ColumnProbe probe{image_, searchHeight, bottom};
    const LineFitter candidates = probe.FirstCandidates();
    NoteForDebugImage(kCandidatesTB, name, candidates);

    std::optional<LineFitter> edge = TraceEdgeTB(probe, candidates, maxSlope_);
    if (!edge)
        return false;
    // Noise on the backing may come first in many columns and line up by chance. Its falls leave the edge; where the
    // edge rests on them alone, it is traced again through the falls that the scan shows as edges.
    if (!DropFallsOfNoise(*edge, image_, false, bottom ? -1 : 1, name)) {
        ZR_LOG("Searching again among edges only\n");
        probe.edgesOnly = true;
        edge = TraceEdgeTB(probe, probe.FirstCandidates(), maxSlope_);
        if (!edge)
            return false;
    }
    if (!HasEnoughPoints(*edge, name) || !Fit(*edge, true))
        return false;

    const Point& left = edge->Points().front();
    const Point& right = edge->Points().back();
    ZR_LOG("%s Edge[slope:%G(%Gdeg) intercept:%G left:(%G %G) right:(%G %G) N:%u]\n", name, edge->Slope(),
           Degrees(edge->Slope()), edge->Intercept(), left.u, left.v, right.u, right.v, CountOf(*edge));
    if (IsTooSteep(*edge))
        return false;

    (bottom ? bottomEdge_ : topEdge_) = {edge->Intercept(), edge->Slope()};
    // The ends go on the fitted line. An outermost point may really lie on a side of the sheet, a little way down,
    // and the perpendiculars that guide the search for the sides would then miss the corners.
    (bottom ? bottomEdgeLeft_ : topEdgeLeft_) = {left.u, edge->ValueAt(left.u)};
    (bottom ? bottomEdgeRight_ : topEdgeRight_) = {right.u, edge->ValueAt(right.u)};
    NoteForDebugImage(kEdgePointsTB, name, *edge);
    return true;
}

bool PaperAreaExtraction::FindPaperEdgeLR(bool right)
{
    const char* const name = right ? "Right" : "Left";
    ZR_LOG("%s(%s) start\n", __func__, name);
    const bool found = SearchEdgeLR(right, name);
    ZR_LOG("%s(right:%d) -> %s\n", __func__, right, found ? "T" : "F");
    return found;
}

bool PaperAreaExtraction::SearchEdgeLR(bool right, const char* name)
{
    SquareEdgeEnds(right);
    const Position& top = right ? topEdgeRight_ : topEdgeLeft_;
    const Position& bottom = right ? bottomEdgeRight_ : bottomEdgeLeft_;
    LineFitter guide;
    guide.AddPointUV(top.y, top.x);
    guide.AddPointUV(bottom.y, bottom.x);
    if (!Fit(guide, false))
        return false;

    LineFitter edge = SideCandidates(image_, guide, top.y, bottom.y, right, false);
    NoteForDebugImage(kCandidatesLR, name, edge);
    edge.RemoveOutliers(kOutlierTolerance);
    // Each probed row gives its first fall near the guide: where noise came first, it hid the edge in that row, and
    // other rows may have given falls of noise just inside the edge, which the edge beside them makes look like one.
    // So the side is sought anew among edges alone wherever any of its points is noise.
    if (CountOf(PointsOnEdges(image_, edge, true, right ? -1 : 1)) < CountOf(edge)) {
        ZR_LOG("%s Edge takes in falls of noise: searching again among edges only\n", name);
        edge = SideCandidates(image_, guide, top.y, bottom.y, right, true);
        edge.RemoveOutliers(kOutlierTolerance);
    }
    NoteForDebugImage(kEdgePointsLR, name, edge);
    if (!HasEnoughPoints(edge, name))
        return false;

    if (!IsNearGuide(edge.ValueAt(top.y) - top.x, right) || !IsNearGuide(edge.ValueAt(bottom.y) - bottom.x, right)) {
        ZR_LOG(right ? "Right regression line is tilted.\n" : "Left regression line is tilted.\n");
        edge = guide;
    }
    if (!Fit(edge, false))
        return false;

    const Point& first = edge.Points().front();
    const Point& last = edge.Points().back();
    ZR_LOG("%s Edge[slope:%G(%Gdeg) intercept:%G top:(%G %G) bottom:(%G %G) N:%u]\n", name, edge.Slope(),
           Degrees(edge.Slope()), edge.Intercept(), first.v, first.u, last.v, last.u, CountOf(edge));
    if (IsTooSteep(edge))
        return false;

    (right ? rightEdge_ : leftEdge_) = {edge.Intercept(), edge.Slope()};
    return true;
}

/// Paper is rectangular, so whichever of the top and bottom edges reaches less far to this side is lengthened.
void PaperAreaExtraction::SquareEdgeEnds(bool right)
{
    Position& top = right ? topEdgeRight_ : topEdgeLeft_;
    Position& bottom = right ? bottomEdgeRight_ : bottomEdgeLeft_;
    Position topFoot{};
    Position bottomFoot{};
    CalcFootOfPerpendicular(topEdgeLeft_, topEdgeRight_, bottom, topFoot, nullptr);
    CalcFootOfPerpendicular(bottomEdgeLeft_, bottomEdgeRight_, top, bottomFoot, nullptr);
    ZR_LOG("topFoot: (%G %G)\n", topFoot.x, topFoot.y);
    ZR_LOG("bottomFoot: (%G %G)\n", bottomFoot.x, bottomFoot.y);

    const auto extend = [right](Position& end, const Position& foot) {
        if (right ? foot.x > end.x : foot.x < end.x)
            end = foot;
    };
    extend(top, topFoot);
    extend(bottom, bottomFoot);
    ZR_LOG(right ? "topEdgeRight_: (%G %G)\n" : "topEdgeLeft_: (%G %G)\n", top.x, top.y);
    ZR_LOG(right ? "bottomEdgeRight_: (%G %G)\n" : "bottomEdgeLeft_: (%G %G)\n", bottom.x, bottom.y);
}
