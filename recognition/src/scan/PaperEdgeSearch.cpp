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

    std::vector<int> Columns() const { return ProbedLines(0, image.cols - 1, kStepX); }

    Finder Walk(int x) const
    {
        Finder finder;
        finder.Init(image.ptr(0) + x, static_cast<int>(image.step), image.rows, searchHeight, bottom);
        return finder;
    }

    /// The outermost candidate of each column.
    LineFitter FirstCandidates() const
    {
        LineFitter candidates;
        for (const int x : Columns()) {
            if (Candidate candidate; Walk(x).FindNextEdgeCandidate(candidate))
                candidates.AddPointUV(x, candidate.end);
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
                (!nearest || std::abs(inwards) < std::abs(*nearest - expectedY)))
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
LineFitter SideCandidates(const cv::Mat& image, const LineFitter& guide, double topY, double bottomY, bool right)
{
    LineFitter candidates;
    const int firstRow = std::max(ZR::TruncateToInt(topY), 0);
    const int lastRow = std::min(ZR::TruncateToInt(bottomY), image.rows - 1);
    for (const int y : ProbedLines(firstRow, lastRow, kStepY)) {
        Finder finder;
        finder.Init(image.ptr(y), 1, image.cols, image.cols, right);
        for (Candidate candidate; finder.FindNextEdgeCandidate(candidate);) {
            if (IsNearGuide(candidate.end - guide.ValueAt(y), right)) {
                candidates.AddPointUV(y, candidate.end);
                break;
            }
        }
    }
    return candidates;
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
    const ColumnProbe probe{image_, searchHeight, bottom};
    const LineFitter candidates = probe.FirstCandidates();
    NoteForDebugImage(kCandidatesTB, name, candidates);

    std::optional<LineFitter> edge = FitDensestBand(candidates, bottom, maxSlope_);
    if (!edge)
        return false;
    RedetectPoints(*edge, probe);
    KeepLargestCluster(*edge);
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

    LineFitter edge = SideCandidates(image_, guide, top.y, bottom.y, right);
    NoteForDebugImage(kCandidatesLR, name, edge);
    edge.RemoveOutliers(kOutlierTolerance);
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
