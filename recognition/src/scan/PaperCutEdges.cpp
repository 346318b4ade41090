#include "scan/PaperCutEdges.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Geometry.h"
#include "foundation/Numeric.h"
#include "scan/LineFitter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kProfileStep = 10;     ///< Pixels along an edge from one profile across it to the next.
constexpr int kCornerClearance = 40; ///< Pixels kept from each corner, where the falls of two edges meet.
/// The paper's level is read this many pixels inside the finder's line, up to kPaperTo: past its fall and its shadow.
constexpr int kPaperFrom = 6;
constexpr int kPaperTo = 12;
constexpr int kBeyondReach = 10; ///< Pixels beyond the finder's line in which the backing or the shadow shows.
/// Levels between the paper and what lies beyond it, under which a profile shows no edge above the noise.
constexpr double kLeastContrast = 12;
/// Levels off the paper's at which a profile has left it: a soft scan blurs the narrow shadow of a dark paper's edge
/// to a dip of some ten levels.
constexpr double kLeavesThePaper = 6;
/// Pixels from the line through a side's crossings beyond which a crossing is print or dirt near the edge.
constexpr double kOutlierDistance = 1.5;
constexpr std::size_t kLeastCrossings = 5; ///< Crossings that a side needs to be fitted anew.

/// One side of the paper. Its lines give the coordinate across the side (v) at a place along it (u): x at a row for
/// the left and right sides, y at a column for the top and bottom.
struct Side {
    ZR::PositionT<double> first; ///< The finder's corner at the side's start, where u is least.
    ZR::PositionT<double> last;
    bool acrossRows; ///< The left and right sides, whose profiles run along rows.
    int inward;      ///< +1 where the paper lies towards greater coordinates across the side.

    double U(ZR::PositionT<double> p) const { return acrossRows ? p.y : p.x; }
    double V(ZR::PositionT<double> p) const { return acrossRows ? p.x : p.y; }
    /// The finder's line at u.
    double GuideAt(double u) const { return V(first) + (V(last) - V(first)) * (u - U(first)) / (U(last) - U(first)); }
};

/// The order of SidesOf().
enum SideIndex : std::size_t { kTop, kBottom, kLeft, kRight };

std::array<Side, 4> SidesOf(const ZR::ImageRect& found)
{
    const auto corner = [](ZR::PositionT<int> p) { return p.As<double>(); };
    return {{{corner(found.LT), corner(found.RT), false, 1},
             {corner(found.LB), corner(found.RB), false, -1},
             {corner(found.LT), corner(found.LB), true, 1},
             {corner(found.RT), corner(found.RB), true, -1}}};
}

/// The level of the scan at `step` pixels inward of `across` on the profile at `along`; none outside the scan.
std::optional<double> LevelOnProfile(const cv::Mat& scan, const Side& side, int along, int across, int step)
{
    const int v = across + side.inward * step;
    const int x = side.acrossRows ? v : along;
    const int y = side.acrossRows ? along : v;
    if (x < 0 || y < 0 || x >= scan.cols || y >= scan.rows)
        return std::nullopt;
    return scan.at<std::uint8_t>(y, x);
}

/// The level that a profile reaches first coming out of the paper, from `outwards`, its levels going out from just
/// inside where the paper's level is read: the farthest from the paper's level in the first run of levels that leave
/// it by kLeavesThePaper or more, two in a row on one side (noise leaves it by one), up to where the profile comes back
/// to the paper's level or beyond. The finder's line may lie past the shadow, so the run is looked for from inside it.
/// That is the shadow that the edge casts, where it casts one, even where the backing past the shadow differs more from
/// the paper, as on a dark paper. None where nothing beyond differs from the paper by kLeastContrast: no edge shows
/// above the noise.
std::optional<double> FirstLevelBeyond(const std::vector<double>& outwards, double paperLevel)
{
    if (std::ranges::none_of(outwards, [&](double value) { return std::abs(value - paperLevel) >= kLeastContrast; }))
        return std::nullopt;
    std::optional<double> reached;
    double side = 0;
    for (std::size_t i = 0; i < outwards.size(); ++i) {
        const double value = outwards[i];
        const double off = value - paperLevel;
        if (!reached) {
            const double next = i + 1 < outwards.size() ? outwards[i + 1] - paperLevel : 0;
            if (std::abs(off) >= kLeavesThePaper && std::abs(next) >= kLeavesThePaper && off * next > 0) {
                reached = value;
                side = off > 0 ? 1 : -1;
            }
        } else if (side * off <= 0) {
            break;
        } else if (side * off > side * (*reached - paperLevel)) {
            reached = value;
        }
    }
    return reached;
}

/// Where the level on one profile, coming out of the paper, passes halfway to the first level that it reaches beyond
/// the paper: the backing, or the shadow that the edge casts on it.
std::optional<double> CrossingOnProfile(const cv::Mat& scan, const Side& side, int along)
{
    const int across = cvRound(side.GuideAt(along));
    const auto level = [&](int step) { return LevelOnProfile(scan, side, along, across, step); };
    // Where the scan ends within the reach, its border would pass for the paper's edge.
    if (!level(kPaperTo) || !level(-kBeyondReach))
        return std::nullopt;

    std::vector<double> paper;
    for (int step = kPaperFrom; step <= kPaperTo; ++step)
        paper.push_back(*level(step));
    std::ranges::nth_element(paper, paper.begin() + paper.size() / 2);
    const double paperLevel = paper[paper.size() / 2];

    std::vector<double> outwards;
    for (int step = kPaperFrom - 1; step >= -kBeyondReach; --step)
        outwards.push_back(*level(step));
    const std::optional<double> beyond = FirstLevelBeyond(outwards, paperLevel);
    if (!beyond)
        return std::nullopt;

    const double half = (paperLevel + *beyond) / 2;
    for (int step = kPaperFrom; step > -kBeyondReach; --step) {
        const double inner = *level(step);
        const double outer = *level(step - 1);
        if ((inner - half) * (outer - half) <= 0 && inner != outer)
            return across + side.inward * (step - (inner - half) / (inner - outer));
    }
    return std::nullopt;
}

/// The line through a side's crossings, or the finder's line where too few show; `refitted` tells which.
LineFitter CutEdgeOf(const cv::Mat& scan, const Side& side, bool& refitted)
{
    refitted = true;
    LineFitter fitter;
    const int start = cvCeil(side.U(side.first)) + kCornerClearance;
    const int end = cvFloor(side.U(side.last)) - kCornerClearance;
    for (int along = start; along <= end; along += kProfileStep) {
        if (const auto crossing = CrossingOnProfile(scan, side, along))
            fitter.AddPointUV(along, *crossing);
    }
    if (fitter.Points().size() >= kLeastCrossings && fitter.FitLine(true)) {
        fitter.RemoveOutliers(kOutlierDistance);
        if (fitter.Points().size() >= kLeastCrossings && fitter.FitLine(true))
            return fitter;
    }
    refitted = false;
    ZR_LOG("%s: %u crossings, the finder's line kept\n", __func__, static_cast<unsigned>(fitter.Points().size()));
    fitter.Clear();
    fitter.AddPointUV(side.U(side.first), side.V(side.first));
    fitter.AddPointUV(side.U(side.last), side.V(side.last));
    fitter.FitLine(true);
    return fitter;
}

/// Pixels beyond an upright side, past its fall and any shadow, and above the top edge, in which the backing shows.
constexpr int kBackingFrom = 20;
constexpr int kBackingTo = 40;
constexpr int kBackingStep = 4;
constexpr std::size_t kLeastBackingLevels = 60; ///< Of each kind, to tell the backing's level.

/// The mean of the middle half of the levels: print or dirt at either end counts no more than noise. A backing that
/// the scan clips at white in some columns, whose gains are evened out, reads there at white or well under it, so the
/// median could be either.
double MiddleMean(std::vector<double>& levels)
{
    std::ranges::sort(levels);
    const std::size_t from = levels.size() / 4;
    const std::size_t to = levels.size() - from;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += levels[i];
    return sum / static_cast<double>(to - from);
}

/// True where what lies beyond an upright side, past its fall and any shadow, is not the backing that the same columns
/// show above the paper's top edge: the paper goes on there, and the side was found on the print, as where a paper
/// nearly as bright as the backing shows its cut too faintly for the finder. Comparing the same columns evens out
/// their gains. False where too little of either shows to tell.
bool PaperLiesBeyond(const cv::Mat& scan, const Side& side, const std::array<double, 2>& line,
                     const std::array<double, 2>& top)
{
    std::vector<double> beyond;
    std::vector<double> backing;
    const int start = std::max(0, cvCeil(side.U(side.first)) + kCornerClearance);
    const int end = std::min(scan.rows - 1, cvFloor(side.U(side.last)) - kCornerClearance);
    for (int row = start; row <= end; row += kProfileStep) {
        const double edge = line[0] + line[1] * row;
        for (int step = kBackingFrom; step <= kBackingTo; step += kBackingStep) {
            const int column = cvRound(edge - side.inward * step);
            if (column < 0 || column >= scan.cols)
                continue;
            beyond.push_back(scan.at<std::uint8_t>(row, column));
            const int above =
                cvRound(top[0] + top[1] * column) - kBackingFrom - (row / kProfileStep) % (kBackingTo - kBackingFrom);
            if (above >= 0 && above < scan.rows)
                backing.push_back(scan.at<std::uint8_t>(above, column));
        }
    }
    if (beyond.size() < kLeastBackingLevels || backing.size() < kLeastBackingLevels)
        return false;
    const double differs = std::abs(MiddleMean(beyond) - MiddleMean(backing));
    ZR_LOG("%s: beyond the %s side %G levels off the backing\n", __func__, side.inward > 0 ? "left" : "right", differs);
    return differs >= kLeastContrast / 2;
}

} // namespace

CutPaper PaperFromCutEdges(const cv::Mat& scan, const ZR::ImageRect& found)
{
    if (found == ZR::ImageRect{})
        return {};
    const std::array<Side, 4> sides = SidesOf(found);
    std::array<std::array<double, 2>, 4> lines{};
    std::array<bool, 4> refitted{};
    // The tilt is the mean of the sides found again: a side that the finder did not see is the scan's border.
    double turn = 0;
    int turns = 0;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const LineFitter edge = CutEdgeOf(scan, sides[i], refitted[i]);
        lines[i] = {edge.Intercept(), edge.Slope()};
        if (refitted[i]) {
            // Clockwise: the top and bottom fall to the right, the left and right sides lean left going down.
            turn += sides[i].acrossRows ? -std::atan(edge.Slope()) : std::atan(edge.Slope());
            ++turns;
        }
    }
    if (!refitted[kTop] || !refitted[kLeft]) {
        ZR_LOG("%s: the paper's %s edge does not show\n", __func__, refitted[kTop] ? "left" : "top");
        return {};
    }
    for (const SideIndex upright : {kLeft, kRight}) {
        if (refitted[upright] && PaperLiesBeyond(scan, sides[upright], lines[upright], lines[kTop])) {
            ZR_LOG("%s: the paper goes on beyond its %s edge found\n", __func__, upright == kLeft ? "left" : "right");
            return {};
        }
    }
    turn /= turns;

    const auto crossing = [&](SideIndex across, SideIndex upright) {
        ZR::PositionT<double> corner = found.LT.As<double>();
        CalcCrossPointHV(corner, lines[across].data(), lines[upright].data());
        return corner;
    };
    const ZR::PositionT<double> corner = crossing(kTop, kLeft);
    CutPaper paper;
    // The crossings lie where the cut passes between two pixels, so the corners lie as far apart as the paper is
    // long or wide.
    const auto apart = [&](ZR::PositionT<double> other) { return std::hypot(other.x - corner.x, other.y - corner.y); };
    if (refitted[kRight])
        paper.width = apart(crossing(kTop, kRight));
    if (refitted[kBottom])
        paper.length = apart(crossing(kBottom, kLeft));
    ZR_LOG("%s: corner (%G %G), tilt %G(degree), width %G, length %G\n", __func__, corner.x, corner.y,
           turn * ZR::kDegreesPerRadian, paper.width, paper.length);
    const double cos = std::cos(turn);
    const double sin = std::sin(turn);
    paper.paperToScan = cv::Mat(cv::Matx23d(cos, -sin, corner.x, sin, cos, corner.y));
    return paper;
}

cv::Mat ScanToCutPaper(const cv::Mat& paperToScan)
{
    cv::Mat scanToPaper;
    if (!paperToScan.empty())
        cv::invertAffineTransform(paperToScan, scanToPaper);
    return scanToPaper;
}
