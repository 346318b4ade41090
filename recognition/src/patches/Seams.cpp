#include "patches/Seams.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZR {
namespace {

/// Beyond each edge, the sides of a band are read this far out, where the blur of a scan has settled.
constexpr double kSideDistance = 4;
/// The widest pair of edges that a seam may show, in pixels.
constexpr double kMaxSeamSpan = 7.5;
/// Lines across a band are read in runs of this many, whose mean is less noisy.
constexpr int kRun = 5;
/// The least dip below its sides that shows a band to be darker, in levels.
constexpr double kLeastDip = 5;
/// The most light that an overlap of neighbouring inks can take: as much as this many pixels of ink that takes all.
constexpr double kMostSeamInk = 3;
/// A seam runs along the whole seam of two columns or rows: most of it is darker than its sides, little of it heavy.
constexpr double kLeastDarkShare = 0.6;
constexpr double kMostHeavyShare = 0.35;
/// Seams are joined only where they part most neighbours of the chart.
constexpr int kLeastSeams = 2;
constexpr double kLeastSeamShare = 0.5;
/// Once seams part most neighbours, the others may show flanks up to this far apart, and less often darker.
constexpr double kMaxFurtherSeamSpan = 10;
constexpr double kLeastFurtherDarkShare = 0.5;
/// The flanks of one seam are the two sides of one thin line of print, and run parallel. A soft scan shows them in
/// short pieces, and the line search can lay one askew by half a degree; the edge midway between them then leans by
/// half their parting. Flanks that part by no more than this over the chart, in pixels, keep a joined edge within a
/// pixel and a half of its seam all along it.
constexpr double kMostFlankParting = 3;
/// A soft scan may show one edge between two patches as two a few pixels apart. Between them the grey keeps to the
/// line between the pair's sides, less than a seam's least dip from it either way, along nearly the whole edge.
constexpr double kLeastFlatShare = 0.6;
/// The two lines of one soft edge run parallel; where the line search laid one of them askew, the edge midway leans by
/// half their parting. Lines that part by no more than this over the chart, in pixels, keep it within two pixels of
/// either all along it, and the middles of the patches beside it within one.
constexpr double kMostSoftEdgeParting = 4;
/// A pair nearer than this, in pixels, is read as a gap so narrow that the outer patches lie within about two pixels of
/// their print, and its edge may lie as far from its middle, nearer one of its lines: it is left as found.
constexpr double kLeastSoftEdgeSpan = 5;
/// The lines of one print's columns are square to its rows. A soft edge whose two lines were both laid across pieces
/// of it leans from that square by more than this over the chart, in pixels; left as two lines, such a pair shows as
/// a pitch that strays, and the grid is refused, while joined it would lay the patches beside it off their print.
constexpr double kMostSoftEdgeLean = 2;
/// How far noise and an uneven overlap of inks move a seam's darkest line from the middle of its two flanks, in pixels.
constexpr double kMostDarkestOffMiddle = 1.25;
/// Between patches whose levels differ by more than this, the soft scan's step from one to the other lies on one side
/// of the straight line between them, and draws the light taken below it towards the darker patch.
constexpr double kMostSideStep = 5;

/// The grey levels across the band between two edges, read along the line midway between them.
class Across {
public:
    Across(const LineEquation& low, const LineEquation& high, const cv::Mat& grey, Axis axis)
        : grey_(grey), axis_(axis), slope_((low.slope + high.slope) / 2),
          intercept_((low.intercept + high.intercept) / 2),
          reach_(static_cast<int>(std::ceil(CalcDistance(&low, &high) / 2 + kSideDistance))),
          centre_(grey.cols / 2, grey.rows / 2)
    {
    }

    /// The mean levels of a run of lines from `first` on, from one side to the other; none where the run leaves the
    /// image.
    std::optional<std::vector<double>> Run(int first) const
    {
        std::vector<double> profile(2 * reach_ + 1);
        for (int step = first; step < first + kRun; ++step) {
            const int middle =
                Coord(centre_, axis_) + RoundToInt(intercept_ + slope_ * (step - Coord(centre_, Other(axis_))));
            if (middle - reach_ < 0 || middle + reach_ >= Extent(grey_, axis_))
                return std::nullopt;
            for (int offset = -reach_; offset <= reach_; ++offset)
                profile[offset + reach_] += grey_.at<std::uint8_t>(PointOn(axis_, middle + offset, step));
        }
        for (double& level : profile)
            level /= kRun;
        return profile;
    }

private:
    const cv::Mat& grey_;
    Axis axis_;
    double slope_;
    double intercept_;
    int reach_;
    cv::Point centre_;
};

/// What one run across a band shows, against the straight line between its two sides.
struct RunShows {
    bool darker = false; ///< Darker than that line somewhere, by more than noise.
    bool heavy = false;  ///< Taking more light than an overlap of inks can.
    bool flat = false;   ///< Neither darker nor lighter than both sides anywhere, by more than noise.
    double dip = 0;      ///< The light taken below that line, in levels times pixels.
    double moment = 0;   ///< Of that light, about the band's middle line, in levels times pixels squared.
};

RunShows Judge(const std::vector<double>& profile)
{
    const double before = profile.front();
    const double after = profile.back();
    const double last = static_cast<double>(profile.size() - 1);
    const double middle = last / 2;
    RunShows shows;
    double darkest = 0;
    double below = 0; // under the darker side
    double above = 0; // over the lighter side
    double taken = 0;
    for (std::size_t k = 1; k + 1 < profile.size(); ++k) {
        const double side = before + (after - before) * static_cast<double>(k) / last;
        darkest = std::max(darkest, side - profile[k]);
        below = std::max(below, std::min(before, after) - profile[k]);
        above = std::max(above, profile[k] - std::max(before, after));
        taken += side - profile[k];
        if (std::abs(after - before) <= kMostSideStep) {
            const double under = std::max(0.0, side - profile[k]);
            shows.dip += under;
            shows.moment += under * (static_cast<double>(k) - middle);
        }
    }
    shows.darker = darkest >= kLeastDip;
    shows.heavy = taken > kMostSeamInk * std::max(1.0, (before + after) / 2);
    shows.flat = below < kLeastDip && above < kLeastDip;
    return shows;
}

/// Whether a band is a seam as plainly as to tell a chart printed edge to edge by itself.
bool IsPlainSeam(const BandProfile& band)
{
    return band.span <= kMaxSeamSpan && band.darkShare >= kLeastDarkShare && band.heavyShare <= kMostHeavyShare;
}

/// Whether a band of a chart printed edge to edge is a seam too: one whose neighbours differ more than most, or whose
/// overlap is wider, shows flanks further apart, and less of it is darker than both.
bool IsFurtherSeam(const BandProfile& band)
{
    return band.span <= kMaxFurtherSeamSpan && band.darkShare >= kLeastFurtherDarkShare &&
           band.heavyShare <= kMostHeavyShare;
}

/// Whether a band is no band at all, but one soft edge seen as two. A pair that parts further than the lines of one
/// edge do had one line laid across pieces of the edge, askew, and their mean would lean too.
bool IsOneSoftEdge(const BandProfile& band)
{
    return band.span >= kLeastSoftEdgeSpan && band.span <= kMaxSeamSpan && band.flatShare >= kLeastFlatShare &&
           band.parting <= kMostSoftEdgeParting;
}

/// Whether the line search took one of a seam's two flanks amiss. The flanks of one thin line lie either side of it
/// alike, unless the scan's darkest line between them lies further off their middle than noise moves it. The search's
/// first line then lay between the flanks, drawn towards the stronger one, and took most of the other's votes, whose
/// rest gave a second line beyond that flank, askew as often as not.
bool OneFlankAmiss(const BandProfile& band)
{
    constexpr double kMiddle = 0.5;
    return std::abs(band.darkest - kMiddle) * band.span > kMostDarkestOffMiddle;
}

/// Where a pair of edges is made one: the joined edge's angle, and its place as a share of the way from the first
/// edge to the second.
struct JoinedAt {
    int theta = 0;
    double share = 0.5;
};

/// The pair's edge midway between its two, at their mean angle.
JoinedAt Midway(const HoughBin& low, const HoughBin& high)
{
    return {(low.theta + high.theta + 1) / 2, 0.5};
}

/// The bins with each pair that `pairAfter` marks made one where `at`, given the index of the pair's band, puts it.
template <typename At>
std::vector<HoughBin> JoinPairs(const std::vector<HoughBin>& bins, const std::vector<bool>& pairAfter, const char* what,
                                At at)
{
    std::vector<HoughBin> joined;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        if (!pairAfter[k]) {
            joined.push_back(bins[k]);
            continue;
        }
        const HoughBin& low = bins[k];
        const HoughBin& high = bins[k + 1];
        const JoinedAt place = at(k);
        ++k;
        ZR_LOG("Edges at rho %u and %u are the flanks of %s\n", low.rho, high.rho, what);
        joined.push_back({static_cast<std::uint16_t>(place.theta),
                          static_cast<std::uint16_t>(std::lround(low.rho + place.share * (high.rho - low.rho))),
                          std::max(low.vote, high.vote), static_cast<std::uint8_t>(low.flag | high.flag)});
    }
    return joined;
}

} // namespace

BandProfile MeasureBand(const LineEquation& low, const LineEquation& high, const cv::Mat& grey, Axis axis)
{
    const Across across(low, high, grey, axis);
    BandProfile band{CalcDistance(&low, &high)};
    band.parting = std::abs(low.slope - high.slope) * Extent(grey, Other(axis));
    int runs = 0;
    int dark = 0;
    int heavy = 0;
    int flat = 0;
    double dip = 0;
    double moment = 0;
    for (int first = 0; first + kRun <= Extent(grey, Other(axis)); first += kRun) {
        const auto profile = across.Run(first);
        if (!profile)
            continue;
        const RunShows shows = Judge(*profile);
        ++runs;
        dark += shows.darker ? 1 : 0;
        heavy += shows.heavy ? 1 : 0;
        flat += shows.flat ? 1 : 0;
        // Where the band dips plainly, the dip's centre is that of the overlap of inks: a soft scan spreads it evenly.
        if (shows.darker) {
            dip += shows.dip;
            moment += shows.moment;
        }
    }
    if (runs > 0) {
        band.darkShare = static_cast<double>(dark) / runs;
        band.heavyShare = static_cast<double>(heavy) / runs;
        band.flatShare = static_cast<double>(flat) / runs;
    }
    if (dip > 0)
        band.darkest = std::clamp(0.5 + moment / dip / band.span, 0.0, 1.0);
    return band;
}

Seams FindSeams(const std::vector<LineEquation>& edges, const cv::Mat& grey, Axis axis)
{
    Seams seams;
    seams.bands.resize(edges.size());
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        if (CalcDistance(&edges[k], &edges[k + 1]) <= kMaxFurtherSeamSpan)
            seams.bands[k] = MeasureBand(edges[k], edges[k + 1], grey, axis);
    }
    seams.plain = static_cast<int>(std::ranges::count(seams.After(IsPlainSeam), true));
    // The chart's two outer edges border on no neighbour.
    constexpr int kOuterEdges = 2;
    seams.inner = static_cast<int>(edges.size()) - seams.plain - kOuterEdges;
    return seams;
}

std::vector<bool> Seams::After(bool (*isSeam)(const BandProfile&)) const
{
    std::vector<bool> seamAfter(bands.size());
    for (std::size_t k = 0; k + 1 < bands.size(); ++k) {
        if (bands[k].span > 0 && isSeam(bands[k])) {
            seamAfter[k] = true;
            ++k;
        }
    }
    return seamAfter;
}

bool Seams::PartMostNeighbours() const
{
    return plain >= kLeastSeams && plain >= kLeastSeamShare * inner;
}

bool Seams::FlanksRunParallel() const
{
    const std::vector<bool> seamAfter = After(IsFurtherSeam);
    for (std::size_t k = 0; k < bands.size(); ++k) {
        if (seamAfter[k] && bands[k].parting > kMostFlankParting)
            return false;
    }
    return true;
}

bool Seams::ShowAny() const
{
    return std::ranges::count(After(IsFurtherSeam), true) > 0;
}

std::vector<HoughBin> JoinSoftEdgePairs(const std::vector<HoughBin>& bins, const std::vector<LineEquation>& lines,
                                        const Seams& seams, double square, double extent)
{
    for (const BandProfile& band : seams.bands) {
        if (band.span > 0)
            ZR_LOG("Band of %.1f px: %.2f flat, parting by %.1f px\n", band.span, band.flatShare, band.parting);
    }
    // A chart with gaps or spacers shows them between all its neighbours, and a spacer of a tone between its
    // neighbours' may look so too: an axis with any other narrow band is left as it is. A soft edge whose lines lie
    // too near to lay the patches off their print is no other band.
    const auto isOther = [](const BandProfile& band) {
        const bool nearSoftEdge = band.span < kLeastSoftEdgeSpan && band.flatShare >= kLeastFlatShare;
        return band.span > 0 && !IsOneSoftEdge(band) && !nearSoftEdge;
    };
    if (seams.bands.size() != bins.size() || lines.size() != bins.size() || std::ranges::any_of(seams.bands, isOther))
        return bins;
    // Only between two patches does such a pair pass for a gap; the chart's outer edges are left as found.
    std::vector<bool> pairAfter = seams.After(IsOneSoftEdge);
    if (!pairAfter.empty())
        pairAfter.front() = false;
    if (pairAfter.size() >= 2)
        pairAfter[pairAfter.size() - 2] = false;
    for (std::size_t k = 0; k + 1 < pairAfter.size(); ++k) {
        const double lean = std::abs((lines[k].slope + lines[k + 1].slope) / 2 - square) * extent;
        if (pairAfter[k] && lean > kMostSoftEdgeLean) {
            ZR_LOG("Edges %zu and %zu lean by %.1f px from the square of the other lines: left as found\n", k, k + 1,
                   lean);
            pairAfter[k] = false;
        }
    }
    return JoinPairs(bins, pairAfter, "one soft edge", [&](std::size_t k) { return Midway(bins[k], bins[k + 1]); });
}

std::vector<HoughBin> JoinSeamEdges(const std::vector<HoughBin>& bins, const Seams& seams, bool atDarkest)
{
    if (seams.plain == 0 || seams.bands.size() != bins.size())
        return bins;
    return JoinPairs(bins, seams.After(IsFurtherSeam), "a seam", [&](std::size_t k) {
        // Of a pair with a flank taken amiss, the line nearer the seam has its angle.
        const BandProfile& band = seams.bands[k];
        const HoughBin& low = bins[k];
        const HoughBin& high = bins[k + 1];
        if (!atDarkest || !OneFlankAmiss(band))
            return Midway(low, high);
        return JoinedAt{band.darkest < 0.5 ? low.theta : high.theta, band.darkest};
    });
}

} // namespace ZR
