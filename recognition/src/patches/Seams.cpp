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
};

RunShows Judge(const std::vector<double>& profile)
{
    const double before = profile.front();
    const double after = profile.back();
    const double last = static_cast<double>(profile.size() - 1);
    double darkest = 0;
    double taken = 0;
    for (std::size_t k = 1; k + 1 < profile.size(); ++k) {
        const double side = before + (after - before) * static_cast<double>(k) / last;
        darkest = std::max(darkest, side - profile[k]);
        taken += side - profile[k];
    }
    return {darkest >= kLeastDip, taken > kMostSeamInk * std::max(1.0, (before + after) / 2)};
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

} // namespace

BandProfile MeasureBand(const LineEquation& low, const LineEquation& high, const cv::Mat& grey, Axis axis)
{
    const Across across(low, high, grey, axis);
    BandProfile band{CalcDistance(&low, &high)};
    int runs = 0;
    int dark = 0;
    int heavy = 0;
    for (int first = 0; first + kRun <= Extent(grey, Other(axis)); first += kRun) {
        const auto profile = across.Run(first);
        if (!profile)
            continue;
        const RunShows shows = Judge(*profile);
        ++runs;
        dark += shows.darker ? 1 : 0;
        heavy += shows.heavy ? 1 : 0;
    }
    if (runs > 0) {
        band.darkShare = static_cast<double>(dark) / runs;
        band.heavyShare = static_cast<double>(heavy) / runs;
    }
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

std::vector<HoughBin> JoinSeamEdges(const std::vector<HoughBin>& bins, const Seams& seams)
{
    if (seams.plain == 0 || seams.bands.size() != bins.size())
        return bins;
    const std::vector<bool> seamAfter = seams.After(IsFurtherSeam);
    std::vector<HoughBin> joined;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        if (!seamAfter[k]) {
            joined.push_back(bins[k]);
            continue;
        }
        const HoughBin& low = bins[k];
        const HoughBin& high = bins[++k];
        ZR_LOG("Edges at rho %u and %u are the flanks of a seam\n", low.rho, high.rho);
        joined.push_back({static_cast<std::uint16_t>((low.theta + high.theta + 1) / 2),
                          static_cast<std::uint16_t>((low.rho + high.rho + 1) / 2), std::max(low.vote, high.vote),
                          static_cast<std::uint8_t>(low.flag | high.flag)});
    }
    return joined;
}

} // namespace ZR
