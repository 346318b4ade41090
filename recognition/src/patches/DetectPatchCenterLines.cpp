#include "patches/DetectPatchCenterLines.h"

#include "PatchLog.h"
#include "foundation/IntervalHistogram.h"
#include "foundation/Parameters.h"
#include "foundation/SafeFile.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <locale>
#include <numeric>
#include <optional>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

// Lengths in this file are rho bins unless their names say otherwise.

namespace {

using ZR::PatchLog::Count;
using Bins = std::vector<HoughBin>;

constexpr int kPairingPasses = 3;

/// The band around the expected interval outside which the measured one is not believed.
constexpr double kMinPlausibleRatio = 0.8;
constexpr double kMaxPlausibleRatio = 1.5;

/// The share of an interval by which an extrapolated patch may stick out of the image.
constexpr double kOverhang = 0.3;

constexpr std::uint8_t kInterpolated = LINE_F_CENTER | LINE_F_INTERPOLATED;
constexpr std::uint8_t kExtrapolated = LINE_F_CENTER | LINE_F_EXTRAPOLATED;

/// What the search for the centre lines of one direction goes by.
struct Search {
    double patchSize;
    int threshold;
    int binRange;
    std::optional<double> expectedInterval;
    int origin;           ///< The rho of the image's centre.
    int extent_px;        ///< Of the image, less its margins.
    bool gapSeen;         ///< Whether the metrics found gaps between the patches.
    bool masked;          ///< Whether the chart was cut from a scan masked round its areas, with a border round each.
    double sizeTolerance; ///< What a patch's size is good to.
    const DetectPatchCenterLines::PrintTest* holdsPrint = nullptr;
    /// The share of the chart's pixels across the lines that show bare paper, at each place along the axis, the
    /// image's middle at `origin`; empty where no image was given.
    std::vector<double> paperShares;
};

double MmToRho(double millimetres)
{
    return millimetres * ZR::kPixelsPerMm / gl_ddRho;
}

std::uint16_t ToIndex(double value)
{
    return static_cast<std::uint16_t>(ZR::TruncateToInt(value));
}

HoughBin Midway(const HoughBin& a, const HoughBin& b)
{
    const auto mean = [](int x, int y) { return static_cast<std::uint16_t>((x + y) / 2); };
    return {mean(a.theta, b.theta), mean(a.rho, b.rho), mean(a.vote, b.vote), LINE_F_CENTER};
}

/// The outer edge of a chart may be found twice, a few pixels apart, as where a masked scan's border runs along it. Of
/// the two, the one that gives the outer patch the size of the others is the edge, or their middle where a border hides
/// the print's end.
class OuterEdges {
public:
    OuterEdges(const Bins& edges, int threshold) : edges_(edges), threshold_(threshold) {}

    /// Whether the pair of edges that starts at `start` lies next to an outer edge found twice.
    bool AdjoinsADouble(std::size_t start) const { return IsFirstOfDouble(start) || IsLastOfDouble(start); }

    /// Whether the pair that starts at `start` reaches to the first, or the last, of the edges, or of a double there.
    bool EndsFirst(std::size_t start) const { return start == 0 || IsFirstOfDouble(start); }
    bool EndsLast(std::size_t start) const { return start + 2 == edges_.size() || IsLastOfDouble(start); }

    /// The pair that starts at `start`, with the better of an outer edge found twice.
    std::pair<HoughBin, HoughBin> Pair(std::size_t start, int size) const
    {
        HoughBin first = edges_[start];
        HoughBin last = edges_[start + 1];
        if (IsFirstOfDouble(start) && Misfit(0, start + 1, size) < Misfit(start, start + 1, size))
            first = edges_[0];
        if (IsLastOfDouble(start) && Misfit(start, start + 2, size) < Misfit(start, start + 1, size))
            last = edges_[start + 2];
        // A masked scan's border drawn over the print's end hides it, and shows its own two sides instead: the print
        // ends in its middle, which then fits the size of the others clearly better than either side.
        const auto misfit = [size](const HoughBin& low, const HoughBin& high) {
            return std::abs(high.rho - low.rho - size);
        };
        if (IsFirstOfDouble(start)) {
            const HoughBin middle = Midway(edges_[0], edges_[start]);
            if (misfit(middle, last) + (edges_[start].rho - edges_[0].rho) / 4 < misfit(first, last))
                first = middle;
        }
        if (IsLastOfDouble(start)) {
            const HoughBin middle = Midway(edges_[start + 1], edges_[start + 2]);
            if (misfit(first, middle) + (edges_[start + 2].rho - edges_[start + 1].rho) / 4 < misfit(first, last))
                last = middle;
        }
        return {first, last};
    }

private:
    bool IsFoundTwice(std::size_t a, std::size_t b) const
    {
        return std::abs(edges_[b].rho - edges_[a].rho) < 2 * threshold_;
    }
    bool IsFirstOfDouble(std::size_t start) const { return start == 1 && IsFoundTwice(0, 1); }
    bool IsLastOfDouble(std::size_t start) const
    {
        return start + 3 == edges_.size() && IsFoundTwice(start + 1, start + 2);
    }
    int Misfit(std::size_t a, std::size_t b, int size) const { return std::abs(edges_[b].rho - edges_[a].rho - size); }

    const Bins& edges_;
    int threshold_;
};

/// A masked scan's border, 3 px of grey round the chart, hides the print's end where a patch's grey runs into its own,
/// and the edge then found is the border's outer side: the outer patch comes out wider than the others by the
/// border's width. A patch whose print ends where it should is found their width to within a pixel or two.
constexpr double kBorderWidth_px = 3;
/// A width found between two edge lines is good to about a pixel.
constexpr double kWidthError_px = 1;
/// The other pairs whose median tells the patches' width beside one outer pair widened.
constexpr std::size_t kLeastOtherPairs = 2;

/// Where a masked scan's border took the place of an outer patch's far edge, that edge is put the other patches' width
/// from its inner edge, which lies between two patches, away from the border.
void NarrowToTheOthers(HoughBin& first, HoughBin& last, bool isOuterFirst, bool isOuterLast, int typical)
{
    const int excess = last.rho - first.rho - typical;
    if (excess < (kBorderWidth_px + kWidthError_px) / gl_ddRho)
        return;
    ZR_LOG("Outer patch wider than the others by %d(rho): a border's side taken for its edge\n", excess);
    if (isOuterFirst)
        first.rho = ToIndex(last.rho - typical);
    else if (isOuterLast)
        last.rho = ToIndex(first.rho + typical);
}

/// True when the only two patches along the axis of a masked scan differ in width by more than the border's width and
/// the error of both widths: the border took the place of one's far edge, and nothing tells which.
bool DisagreeOnTheWidth(const std::pair<HoughBin, HoughBin>& one, const std::pair<HoughBin, HoughBin>& other)
{
    const int difference = std::abs((one.second.rho - one.first.rho) - (other.second.rho - other.first.rho));
    ZR_LOG("Two patches, %d(rho) apart in width\n", difference);
    return difference >= (kBorderWidth_px + 2 * kWidthError_px) / gl_ddRho;
}

/// How far a patch that touches found patches on both sides may differ from their size: strip readers' targets print
/// their outer strips up to a fifth narrower than the inner ones.
constexpr double kBoundedSizeShare = 0.2;

/// The centres of patches between two found ones, bounded by the very edges that end the one before and begin the one
/// after, with print between them: the band between touching patches is a patch too, even where its width strays
/// beyond the threshold, as the wider inner strip between the narrower outer ones of a three-strip target does. A band
/// of bare paper there is a gap.
Bins BoundedCentres(const Bins& edges, const std::vector<std::size_t>& starts, int size,
                    const DetectPatchCenterLines::PrintTest* holdsPrint)
{
    Bins bounded;
    for (std::size_t k = 1; holdsPrint && *holdsPrint && k < starts.size(); ++k) {
        const std::size_t between = starts[k - 1] + 1;
        const int width = edges[between + 1].rho - edges[between].rho;
        if (starts[k] == between + 1 && std::abs(width - size) <= kBoundedSizeShare * size &&
            (*holdsPrint)(edges[between], edges[between + 1])) {
            ZR_LOG("Rho(%d %d) between touching patches: a patch %d(rho) off their size\n", edges[between].rho,
                   edges[between + 1].rho, width - size);
            bounded.push_back(Midway(edges[between], edges[between + 1]));
        }
    }
    return bounded;
}

/// Appends a centre between any two neighbouring edges a patch apart, relaxing the threshold until there is one. On a
/// masked scan, an outer patch widened by the border is narrowed to the others; where only two patches are found and
/// they disagree on the width, none is appended. `bounded` takes the centres of BoundedCentres, which are not appended.
unsigned DetectCenterLines(Bins& centers, Bins& bounded, const Bins& edges, int threshold, double patchSize,
                           bool masked, const DetectPatchCenterLines::PrintTest* holdsPrint)
{
    ZR_LOG("%s start (#EdgeLines:%u dMeanSize:%G defThresh:%d)\n", __func__, Count(edges), patchSize, threshold);
    const int size = ZR::TruncateToInt(patchSize);
    const int minWidth = ZR::TruncateToInt(std::min(gl_nPatchWidthMin, gl_nPatchHeightMin) / gl_ddRho);
    const int maxWidth = ZR::TruncateToInt(std::min(gl_nPatchWidthMax, gl_nPatchHeightMax) / gl_ddRho);
    const OuterEdges outer(edges, threshold);

    for (int pass = 0; pass < kPairingPasses && edges.size() >= 2; ++pass) {
        const int tolerance = (pass + 1) * threshold;
        ZR_LOG("dMeanSize:%d thresh:%d\n", size, tolerance);
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            const int width = edges[i + 1].rho - edges[i].rho;
            const bool matches = std::abs(width - size) <= tolerance;
            ZR_LOG("i:%d Rho(%d %d) delta:%d %s\n", static_cast<int>(i), edges[i].rho, edges[i + 1].rho, width - size,
                   matches ? "O" : "X");
            if (matches && minWidth <= width && width <= maxWidth)
                starts.push_back(i);
        }
        // The pairs that no doubled edge touches tell the size of a patch better than the metrics, which the doubles
        // have pulled.
        std::vector<int> widths;
        for (const std::size_t start : starts) {
            if (!outer.AdjoinsADouble(start))
                widths.push_back(edges[start + 1].rho - edges[start].rho);
        }
        int typical = size;
        if (!widths.empty()) {
            // Of an even count, the median lies between the middle two: the upper one alone would favour the wider
            // of two patches, whose edge may be a short line set askew.
            std::ranges::sort(widths);
            const std::size_t middle = widths.size() / 2;
            typical = widths.size() % 2 ? widths[middle] : (widths[middle - 1] + widths[middle]) / 2;
        }
        // An inner edge that another pair shares is the single line of a gap too narrow to show its two sides, which
        // the outer patch reaches into by half the gap.
        const auto isShared = [&starts](std::size_t edge) {
            return std::ranges::count(starts, edge) + std::ranges::count(starts, edge - 1) > 1;
        };
        if (masked && starts.size() == 2 &&
            DisagreeOnTheWidth(outer.Pair(starts[0], typical), outer.Pair(starts[1], typical)))
            break;
        for (const std::size_t start : starts) {
            auto [first, last] = outer.Pair(start, typical);
            const bool isOuterFirst = outer.EndsFirst(start) && !isShared(start + 1);
            const bool isOuterLast = outer.EndsLast(start) && !isShared(start);
            const std::size_t others = widths.size() - (outer.AdjoinsADouble(start) ? 0 : 1);
            if (masked && others >= kLeastOtherPairs && (isOuterFirst || isOuterLast))
                NarrowToTheOthers(first, last, isOuterFirst, isOuterLast, typical);
            centers.push_back(Midway(first, last));
        }
        ZR_LOG("iteration:%u thresh:%d #CenterLines:%u\n", static_cast<unsigned>(pass), tolerance, Count(centers));
        if (!centers.empty()) {
            bounded = BoundedCentres(edges, starts, typical, holdsPrint);
            break;
        }
    }
    ZR_LOG("%s(#EdgeLines:%u) -> #CenterLines:%u\n", __func__, Count(edges), Count(centers));
    return Count(centers);
}

/// For the gaps seen at a chart's outer edges, in pixels: the least gap that either edge must show, how far the two may
/// disagree, and the widest gap that still comes as one line. A line's place is good to about a pixel.
constexpr double kLeastOuterGap_px = 1.5;
constexpr double kOuterGapsAgree_px = 3;
constexpr double kNarrowGap_px = 10;
/// The gaps between the outer edges that the pitch is measured over.
constexpr std::size_t kLeastInnerGaps = 3;

/// Where the metrics saw no gap, but every neighbour of a chain of edges was paired, the inner edges are the single
/// lines of gaps too narrow to show two sides, while the outer ones are the chart's own edges, half a gap inside the
/// lattice of the gaps. The outer patches then reach only from their edge to the gap's middle, so their centres come a
/// quarter of a gap inwards; they are moved out by as much, if both edges show the same gap.
void CentreOuterPatches(Bins& centers, const Bins& edges)
{
    if (edges.size() < kLeastInnerGaps + 2 || centers.size() + 1 != edges.size())
        return;
    const std::size_t patches = edges.size() - 1;
    const double pitch = static_cast<double>(edges[patches - 1].rho - edges[1].rho) / static_cast<double>(patches - 2);
    const double fromLow = 2 * (edges.front().rho - (edges[1].rho - pitch));
    const double fromHigh = 2 * (edges[patches - 1].rho + pitch - edges.back().rho);
    const double least = kLeastOuterGap_px / gl_ddRho;
    const double gap = 0.5 * (fromLow + fromHigh);
    if (std::min(fromLow, fromHigh) < least || std::abs(fromLow - fromHigh) > kOuterGapsAgree_px / gl_ddRho ||
        gap > kNarrowGap_px / gl_ddRho)
        return;
    ZR_LOG("Gap at the outer edges: %G(rho)\n", gap);
    centers.front().rho = ToIndex(0.5 * (edges[0].rho + edges[1].rho) - 0.25 * gap + 0.5);
    centers.back().rho = ToIndex(0.5 * (edges[patches - 1].rho + edges.back().rho) + 0.25 * gap + 0.5);
}

/// A pixel within this many grey levels of the paper's shows bare paper, not print.
constexpr int kPaperLevels = 12;
/// The most of a printed run's pixels across the lines, at any place along it, that show bare paper: the chart's
/// image keeps a few pixels of paper round the print, and a cell or two may be paper-white.
constexpr double kMostPaperAcross = 0.25;
/// The pixels at each end of a run that the blur of its edges may lighten.
constexpr double kEdgeBlur_px = 4;

/// The patches of a run that lies between a chart's outer edge and the first pair of edges (or the last), laid evenly
/// across it, where the run holds two or more patches of the search's size to within its tolerance, shows no edge
/// inside, and is print all along, across the lines too: like neighbours of a gapless ramp show no edge
/// between them. Carried over such a run from the pair, the pair's own width, a pixel off the others', would put the
/// far patches several pixels off the print, whose outer edge shows where the run ends. A run that misses its whole
/// number of patches by no more than the error of both widths is left to the pitch, and so is one with another edge
/// inside, or one that shows bare paper, as a line of paper-white cells between the border of a masked scan and the
/// print does.
void LayRunsToOuterEdges(const Search& search, Bins& centers, const Bins& edges)
{
    const double size = search.patchSize;
    const std::vector<double>& shares = search.paperShares;
    if (centers.empty() || edges.size() < 3 || size <= 0 || shares.empty())
        return;
    const auto showsPrint = [&](double from, double to) {
        const double middle = static_cast<double>(shares.size()) / 2;
        const auto place = [&](double rho) { return middle + (rho - search.origin) * gl_ddRho; };
        const long first = std::lround(std::ceil(place(from) + kEdgeBlur_px));
        const long last = std::lround(std::floor(place(to) - kEdgeBlur_px));
        if (first < 0 || last >= std::ssize(shares) || first > last)
            return false;
        return std::all_of(shares.begin() + first, shares.begin() + last + 1,
                           [](double share) { return share <= kMostPaperAcross; });
    };
    const auto run = [&](const HoughBin& from, const HoughBin& to) {
        Bins laid;
        const double span = to.rho - from.rho;
        const long patches = std::lround(span / size);
        const double misfit = std::abs(span - static_cast<double>(patches) * size);
        if (patches < 2 || misfit <= 2 * kWidthError_px / gl_ddRho || misfit > search.sizeTolerance ||
            !showsPrint(from.rho, to.rho))
            return laid;
        ZR_LOG("A run of %ld printed patches without edges, %G(rho), laid between its edges\n", patches, span);
        for (long k = 0; k < patches; ++k) {
            const double share = (static_cast<double>(k) + 0.5) / static_cast<double>(patches);
            laid.push_back({ToIndex(from.theta + share * (to.theta - from.theta) + 0.5),
                            ToIndex(from.rho + share * span + 0.5), from.vote, LINE_F_CENTER});
        }
        return laid;
    };
    // A masked scan's border can double the outer edge a few pixels away, as it does for the pairs; of the two, the
    // run reaches to the one that gives it the nearer whole number of patches.
    const auto isDouble = [&](const HoughBin& a, const HoughBin& b) { return b.rho - a.rho < 2 * search.threshold; };
    const auto misfitOf = [&](const HoughBin& from, const HoughBin& to) {
        const double span = to.rho - from.rho;
        return std::abs(span - std::round(span / size) * size);
    };
    const std::size_t count = edges.size();
    const auto below =
        std::ranges::count_if(edges, [&](const HoughBin& edge) { return edge.rho < centers.front().rho; });
    const auto above =
        std::ranges::count_if(edges, [&](const HoughBin& edge) { return edge.rho > centers.back().rho; });
    Bins first;
    if (below == 2) {
        first = run(edges[0], edges[1]);
    } else if (below == 3 && isDouble(edges[0], edges[1])) {
        const std::size_t outer = misfitOf(edges[1], edges[2]) < misfitOf(edges[0], edges[2]) ? 1 : 0;
        first = run(edges[outer], edges[2]);
    }
    Bins last;
    if (above == 2) {
        last = run(edges[count - 2], edges[count - 1]);
    } else if (above == 3 && isDouble(edges[count - 2], edges[count - 1])) {
        const std::size_t outer =
            misfitOf(edges[count - 3], edges[count - 2]) < misfitOf(edges[count - 3], edges[count - 1]) ? count - 2
                                                                                                        : count - 1;
        last = run(edges[count - 3], edges[outer]);
    }
    centers.insert(centers.begin(), first.begin(), first.end());
    centers.insert(centers.end(), last.begin(), last.end());
}

/// The share of the pixels of `grey` across each column (`alongX`) or row that show bare paper: those within
/// kPaperLevels of the level that a twentieth of its pixels are lighter than.
std::vector<double> PaperShares(const cv::Mat& grey, bool alongX)
{
    if (grey.empty() || grey.type() != CV_8UC1)
        return {};
    std::array<std::size_t, 256> counts{};
    for (int y = 0; y < grey.rows; ++y) {
        for (const std::uint8_t value : std::span(grey.ptr<std::uint8_t>(y), static_cast<std::size_t>(grey.cols)))
            ++counts[value];
    }
    const std::size_t lighter = grey.total() / 20;
    std::size_t seen = 0;
    int paper = 255;
    while (paper > 0 && seen + counts[static_cast<std::size_t>(paper)] <= lighter)
        seen += counts[static_cast<std::size_t>(paper--)];
    cv::Mat bare;
    cv::inRange(grey, cv::Scalar(paper - kPaperLevels), cv::Scalar(paper + kPaperLevels), bare);
    cv::Mat shares;
    cv::reduce(bare, shares, alongX ? 0 : 1, cv::REDUCE_AVG, CV_64F);
    std::vector<double> profile(shares.begin<double>(), shares.end<double>());
    for (double& share : profile)
        share /= 255;
    return profile;
}

/// The mean of the distances between neighbours that fall into the fullest window of `binRange`, or next to it.
int DetectCenterLineInterval(const Bins& centers, int binRange, double& interval)
{
    ZR_LOG("%s start (#CenterLines:%u)\n", __func__, Count(centers));
    const int window = std::max(binRange, 1);
    std::vector<int> distances;
    for (std::size_t k = 1; k < centers.size(); ++k) {
        if (centers[k].rho >= centers[k - 1].rho)
            distances.push_back(centers[k].rho - centers[k - 1].rho);
    }

    int result = DETECT_NO_DATA;
    interval = -1.0;
    if (!distances.empty()) {
        std::vector<int> counts(std::ranges::max(distances) / window + 1);
        for (const int distance : distances)
            ++counts[distance / window];
        const auto fullest = std::ranges::max_element(counts) - counts.begin();
        std::erase_if(distances, [&](int distance) { return std::abs(distance / window - fullest) > 1; });
        interval = std::accumulate(distances.begin(), distances.end(), 0.0) / Count(distances);
        result = SUCCESS;
    }
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

/// Divides every distance of several intervals evenly, and then measures the interval over all the lines.
void InterpolateCenterLine(const Bins& source, Bins& result, double& interval)
{
    ZR_LOG("%s(#srcCenterLines:%u meanInterval:%G)\n", __func__, Count(source), interval);
    const auto keep = [&result](const HoughBin& bin) {
        result.push_back({bin.theta, bin.rho, bin.vote, LINE_F_CENTER});
    };
    result.clear();
    keep(source.front());
    for (int i = 0; i + 1 < std::ssize(source); ++i) {
        const HoughBin& from = source[i];
        const double deltaRho = source[i + 1].rho - from.rho;
        const double deltaTheta = source[i + 1].theta - from.theta;
        const int intervals = interval > 0 ? ZR::RoundToInt(deltaRho / interval) : 0;
        ZR_LOG("[%u] i:%d Rho:%u deltaRho:%G intervalRatio:%G(->%d) Theta:%u deltaTheta:%G\n", Count(result) - 1, i,
               from.rho, deltaRho, deltaRho / interval, intervals, from.theta, deltaTheta);
        double rho = from.rho;
        double theta = from.theta;
        for (int j = 1; j < intervals; ++j) {
            rho += deltaRho / intervals;
            theta += deltaTheta / intervals;
            ZR_LOG("[%u] i:%d j:%d Rho:%G Theta:%G\n", Count(result), i, j, rho, theta);
            result.push_back({ToIndex(theta), ToIndex(rho), from.vote, kInterpolated});
        }
        keep(source[i + 1]);
    }

    if (result.size() >= 2) {
        const double revised = static_cast<double>(source.back().rho - source.front().rho) / (Count(result) - 1);
        ZR_LOG("meanInterval revised: %G -> %G\n", interval, revised);
        interval = revised;
    }
    ZR_LOG("%s -> #Interpolated:%u\n", __func__, Count(result) - Count(source));
}

/// Continues the lines at both ends for as long as their patches lie mostly within the limits.
void ExtrapolateCenterLine(const Bins& source, Bins& result, std::uint16_t lower, std::uint16_t upper, double interval)
{
    result = source;
    if (source.empty() || interval <= 0)
        return;
    const auto linesIn = [interval](int room) {
        return ZR::TruncateToInt((room + kOverhang * interval - 0.5 * interval) / interval);
    };

    const HoughBin& first = source.front();
    for (int j = 1; j <= linesIn(first.rho - lower); ++j) {
        const HoughBin bin{first.theta, ToIndex(first.rho - j * interval), 0, kExtrapolated};
        if (bin.rho < result.front().rho)
            result.insert(result.begin(), bin);
    }
    const HoughBin& last = source.back();
    for (int j = 1; j <= linesIn(upper - last.rho); ++j) {
        const HoughBin bin{last.theta, ToIndex(j * interval + last.rho), 0, kExtrapolated};
        if (bin.rho > result.back().rho)
            result.push_back(bin);
    }
}

/// Whether centres found `interval` apart, where the metrics saw no gap, lie a patch and a gap apart. The metrics look
/// for gaps up to a fifth of a patch wide, and a masked scan's border joins separate patches of any gap into one chart:
/// their centres lie more than half a patch beyond the patch size, but off every whole multiple of it by more than a
/// patch's size tolerance, while those of gapless patches that the pairing skipped lie on one. Divided by the patch
/// size, such intervals would put a line in every gap.
bool SpansWideGaps(const Search& search, double interval)
{
    if (!search.masked || search.gapSeen || search.patchSize <= 0 || interval <= kMaxPlausibleRatio * search.patchSize)
        return false;
    const double multiple = std::round(interval / search.patchSize) * search.patchSize;
    const bool spans = std::abs(interval - multiple) > search.sizeTolerance;
    if (spans)
        ZR_LOG("Centres %G(rho) apart, patches %G(rho): gaps wider than the metrics look for\n", interval,
               search.patchSize);
    return spans;
}

/// Puts in each of `bounded` that lies between two centres which the interval takes for neighbours, so that nothing
/// would be filled in between them; returns whether it put in any.
bool PutInBoundedCentres(Bins& centers, const Bins& bounded, double interval)
{
    bool any = false;
    for (const HoughBin& bin : bounded) {
        const auto next = std::ranges::find_if(centers, [&bin](const HoughBin& c) { return c.rho > bin.rho; });
        if (next == centers.begin() || next == centers.end() ||
            ZR::RoundToInt((next->rho - std::prev(next)->rho) / interval) > 1)
            continue;
        ZR_LOG("Patch put in at Rho:%d between centres %G(rho) apart\n", bin.rho,
               1.0 * (next->rho - std::prev(next)->rho));
        centers.insert(next, bin);
        any = true;
    }
    return any;
}

int FindCenterLines(const Search& search, const Bins& edges, Bins& centerBins, double* meanInterval_px)
{
    Bins paired = centerBins;
    Bins bounded;
    if (edges.empty() || DetectCenterLines(paired, bounded, edges, search.threshold, search.patchSize, search.masked,
                                           search.holdsPrint) == 0)
        return DETECT_NO_DATA;
    if (!search.gapSeen && centerBins.empty())
        CentreOuterPatches(paired, edges);
    // Without a mask, the pairing reads charts of wide gaps, which a run of patches and gaps can span as well.
    if (search.masked && !search.gapSeen)
        LayRunsToOuterEdges(search, paired, edges);

    double interval = search.patchSize;
    const auto measureInterval = [&] {
        if (paired.size() > 1 && DetectCenterLineInterval(paired, search.binRange, interval) != SUCCESS)
            return false;
        const auto& expected = search.expectedInterval;
        if (expected && (interval > kMaxPlausibleRatio * *expected || interval < kMinPlausibleRatio * *expected) &&
            !SpansWideGaps(search, interval))
            interval = *expected;
        return true;
    };
    if (!measureInterval() || (PutInBoundedCentres(paired, bounded, interval) && !measureInterval()))
        return DETECT_NO_DATA;

    Bins filled;
    InterpolateCenterLine(paired, filled, interval);
    if (meanInterval_px) {
        *meanInterval_px = interval * gl_ddRho;
        ZR_LOG("meanRailInterval: %G(rho) %G(px)\n", interval, *meanInterval_px);
    }

    const int halfExtent_px = search.extent_px / 2;
    const int halfRange = ZR::TruncateToInt(halfExtent_px / gl_ddRho);
    ExtrapolateCenterLine(filled, centerBins, ToIndex(search.origin - halfRange), ToIndex(search.origin + halfRange),
                          interval);
    return SUCCESS;
}

} // namespace

// Both directions read some values that are named for the other axis; whoever changes a parameter relies on that.

int DetectPatchCenterLines::DetectRailLines(const HoughLineDetection& hough, const std::vector<HoughBin>& edgeBins,
                                            const PatchMetrics& metrics, std::vector<HoughBin>& centerBins,
                                            const cv::Mat& edgeImage, int threshold, double* meanInterval) const
{
    Search search{.patchSize = MmToRho(metrics.patchHeight),
                  .threshold = threshold,
                  .binRange = gl_nbinRangePatchWidth,
                  .expectedInterval = std::nullopt,
                  .origin = hough.originIndexRho,
                  .extent_px = edgeImage.rows - 2 * gl_nClipMarginX,
                  .gapSeen = metrics.gapHeight > 0,
                  .masked = masked_,
                  .sizeTolerance = MmToRho(gl_dPatchHeightTolerance_mm),
                  .holdsPrint = &holdsPrint_,
                  .paperShares = masked_ ? PaperShares(grey_, false) : std::vector<double>()};
    if (metrics.numRows != 0)
        search.expectedInterval = search.patchSize + (metrics.gapHeight > 0 ? MmToRho(metrics.gapHeight) : 0.0);
    return FindCenterLines(search, edgeBins, centerBins, meanInterval);
}

int DetectPatchCenterLines::DetectMeasLines(const HoughLineDetection& hough, const std::vector<HoughBin>& edgeBins,
                                            const PatchMetrics& metrics, std::vector<HoughBin>& centerBins,
                                            const cv::Mat& edgeImage, int /*threshold*/) const
{
    Search search{.patchSize = MmToRho(metrics.patchWidth),
                  .threshold = gl_nThres_Width,
                  .binRange = gl_nbinRangePatchHeight,
                  .expectedInterval = std::nullopt,
                  .origin = hough.originIndexRho,
                  .extent_px = edgeImage.cols - 2 * gl_nClipMarginY,
                  .gapSeen = metrics.gapWidth > 0,
                  .masked = masked_,
                  .sizeTolerance = MmToRho(gl_dPatchWidthTolerance_mm),
                  .holdsPrint = &holdsPrint_,
                  .paperShares = masked_ ? PaperShares(grey_, true) : std::vector<double>()};
    if (metrics.gapWidth > 0)
        search.expectedInterval = search.patchSize + (metrics.numVGaps != 0 ? MmToRho(metrics.gapWidth) : 0.0);
    return FindCenterLines(search, edgeBins, centerBins, nullptr);
}

bool WriteHoughLinesToCSV(const std::vector<HoughBin>& bins, const HoughLineDetection& hough, const char* path,
                          double meanInterval, const char* title)
{
    if (!ZR::IsLogOpen() || bins.size() < 2 || !path)
        return false;
    std::ostringstream csv;
    csv.imbue(std::locale::classic());
    const auto toMm = [](double rho) { return rho * gl_ddRho * gl_dDpiScale * ZR::kMmPerPixel; };
    const double ownInterval = static_cast<double>(bins.back().rho - bins.front().rho) / (Count(bins) - 1);
    const double mean = toMm(meanInterval > 0 ? meanInterval : ownInterval);

    if (title)
        csv << title << '\n';
    csv << "\nNo.,IdxTheta,Theta,IdxRho,Rho(mm),Rho Interval(mm),Rho Interval Deviation(mm)\n";
    std::vector<double> intervals;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const int theta = bins[i].theta - hough.originIndexTheta;
        const int rho = bins[i].rho - hough.originIndexRho;
        csv << i << ',' << theta << ',' << theta * gl_ddTheta << ',' << rho << ',' << toMm(rho) << ',';
        if (i == 0) {
            csv << "-,-" << '\n';
        } else {
            intervals.push_back(toMm(bins[i].rho - bins[i - 1].rho));
            csv << intervals.back() << ',' << intervals.back() - mean << '\n';
        }
    }

    const auto [min, max] = std::ranges::minmax(intervals);
    csv << ",Average Interval(mm)," << mean << '\n'
        << ",Max Interval(mm)," << max << '\n'
        << ",Min Interval(mm)," << min << '\n'
        << ",(Max - Min)/2," << (max - min) / 2 << '\n';
    ZR::WriteIntervalHistogram(csv, intervals, mean);
    return ZR::AppendToFile(path, csv.str());
}
