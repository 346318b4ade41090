#include "patches/PatchMetricsAnalyses.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"
#include "toolkit/Histogram1D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace {

constexpr int kBinCount = 80;
constexpr float kBinWidth_mm = 0.5F;
/// The bins on each side of the fullest one's lower edge whose distances are averaged.
constexpr int kWindowReach = 2;

/// The votes of the edges whose distances fall into a bin.
std::uint16_t _GetHoughVotesInBin(const std::vector<float>& distances, const std::vector<std::uint16_t>& votes,
                                  float binWidth, int index)
{
    const float start = static_cast<float>(index) * binWidth;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        if (start <= distances[i] && distances[i] < start + binWidth)
            sum = static_cast<std::uint16_t>(sum + votes[i]);
    }
    return sum;
}

/// The distances that the mean of the bin `mode` takes in: those of the bins on each side of its lower edge.
std::pair<float, float> WindowOf(int mode)
{
    return {kBinWidth_mm * static_cast<float>(std::max(mode - kWindowReach, 0)),
            kBinWidth_mm * static_cast<float>(std::min(mode + kWindowReach, kBinCount))};
}

/// Two or three patches whose shared edges are too faint to see span a whole multiple of one patch, to within this, in
/// millimetres (a patch's size tolerance).
constexpr float kMultipleReach_mm = 1.0F;

/// True when the bins `one` and `other` are as often the sizes of patches, counted over the windows that their means
/// take in, and the larger size is two or three times the smaller.
bool AreLikeMultiples(const std::vector<float>& distances, int one, int other)
{
    const auto count = [&](int bin) {
        const auto [from, to] = WindowOf(bin);
        return std::ranges::count_if(distances, [&](float distance) { return from < distance && distance < to; });
    };
    if (count(one) != count(other))
        return false;
    const auto middle = [](int bin) { return (static_cast<float>(bin) + 0.5F) * kBinWidth_mm; };
    const float larger = middle(std::max(one, other));
    const float smaller = middle(std::min(one, other));
    return std::ranges::any_of(std::array{2.0F, 3.0F},
                               [&](float times) { return std::abs(larger - times * smaller) <= kMultipleReach_mm; });
}

/// The count of a bin together with its fuller neighbour.
float WithFullerNeighbour(std::span<const float> counts, std::size_t bin)
{
    const float below = bin > 0 ? counts[bin - 1] : 0.0F;
    const float above = bin + 1 < counts.size() ? counts[bin + 1] : 0.0F;
    return counts[bin] + std::max(below, above);
}

/// The fuller bin of the two neighbours that together hold more distances than the fullest bin does with either of
/// its own, if there are such. Patches of one size whose distances lie about a bin's edge are split over two bins, and
/// the gaps between them, all of one size in one bin and only one fewer, would outvote either half: wide gaps of
/// separate patches that the outline of a defined area joins into one chart, whose print alone is not measured.
std::optional<int> SplitSizeBin(std::span<const float> counts, int fullest)
{
    const float held = WithFullerNeighbour(counts, static_cast<std::size_t>(fullest));
    std::optional<int> split;
    float most = held;
    for (std::size_t bin = 0; bin < counts.size(); ++bin) {
        const float pair = WithFullerNeighbour(counts, bin);
        if (pair > most || (split && pair == most && counts[bin] > counts[static_cast<std::size_t>(*split)])) {
            most = pair;
            split = static_cast<int>(bin);
        }
    }
    return split;
}

/// The bin of the most frequent distance; of two equally full bins, the one with the stronger edges. Of two bins of
/// patch sizes as often found, the one two or three times the other, the smaller: gapless neighbours of nearly one
/// grey show no edge between them and span a multiple of the print's size, while no part of a patch is bounded by
/// edges of its own.
int FindModeBin(const std::vector<float>& distances, const std::vector<std::uint16_t>& votes, bool sizes)
{
    const Histogram1D histogram(cv::Mat(distances), kBinCount, 0.0F, kBinCount * kBinWidth_mm, false);
    const int fullest = histogram.GetPeakIndex(0);
    if (sizes) {
        if (const std::optional<int> split = SplitSizeBin(histogram.Bins(), fullest)) {
            ZR_LOG("Patch sizes split over two bins: %d, not %d\n", *split, fullest);
            return *split;
        }
    }
    if (histogram.GetPeakVote(1) != histogram.GetPeakVote(0))
        return fullest;
    const int rival = histogram.GetPeakIndex(1);
    if (sizes && AreLikeMultiples(distances, fullest, rival))
        return std::min(fullest, rival);
    const auto support = [&](int bin) { return _GetHoughVotesInBin(distances, votes, kBinWidth_mm, bin); };
    return support(fullest) > support(rival) ? fullest : rival;
}

} // namespace

PatchMetricsAnalyses::PatchMetricsAnalyses(const std::vector<HoughBin>& verticalBins,
                                           const std::vector<HoughBin>& horizontalBins)
    : PatchMetricsAnalyses(verticalBins, horizontalBins, verticalBins, horizontalBins)
{
}

PatchMetricsAnalyses::PatchMetricsAnalyses(const std::vector<HoughBin>& verticalBins,
                                           const std::vector<HoughBin>& horizontalBins,
                                           const std::vector<HoughBin>& widthBins,
                                           const std::vector<HoughBin>& heightBins)
    : resolutionRho(static_cast<std::uint16_t>(ZR::TruncateToInt(1.0 / gl_ddRho)))
{
    PatchMetrics& m = metrics_;
    CalcMeanLengthAndNumInRange(widthBins, gl_dPatchWidthMin_mm, gl_dPatchWidthMax_mm, m.numCols, m.patchWidth);
    CalcMeanLengthAndNumInRange(heightBins, gl_dPatchHeightMin_mm, gl_dPatchHeightMax_mm, m.numRows, m.patchHeight);
    // No gap lies beyond a chart's outer edges: where no two inner lines lie a gap apart, the chart has no gaps, and
    // two lines that close at one of its ends are that edge doubled, by a border, a mark or captions beside it.
    CalcMeanLengthAndNumInRange(verticalBins, ZR::kMmPerPixel, m.patchWidth * gl_dMaxGapRatio, m.numHGaps, m.gapWidth,
                                false);
    CalcMeanLengthAndNumInRange(horizontalBins, ZR::kMmPerPixel, m.patchHeight * gl_dMaxGapRatio, m.numVGaps,
                                m.gapHeight, false);
    ZR_LOG("%s:\n", __func__);
    m.DumpValues();
}

void PatchMetricsAnalyses::CalcMeanLengthAndNumInRange(const std::vector<HoughBin>& bins, double low, double high,
                                                       std::uint16_t& count, double& mean, bool withEnds) const
{
    count = 0;
    mean = 0.0;
    std::vector<float> distances;
    std::vector<std::uint16_t> votes;
    bool inner = false;
    for (std::size_t k = 1; k < bins.size(); ++k) {
        const double distance = static_cast<double>(bins[k].rho - bins[k - 1].rho) / resolutionRho * ZR::kMmPerPixel;
        if (low <= distance && distance <= high) {
            distances.push_back(static_cast<float>(distance));
            votes.push_back(static_cast<std::uint16_t>(bins[k - 1].vote + bins[k].vote));
            inner = inner || (k > 1 && k + 1 < bins.size());
        }
    }
    if (distances.empty() || (!withEnds && !inner))
        return;

    // Sizes of patches are the distances counted with the chart's ends; gaps are counted without them.
    const auto [from, to] = WindowOf(FindModeBin(distances, votes, withEnds));
    double sum = 0.0;
    for (const float distance : distances) {
        if (from < distance && distance < to) {
            sum += distance;
            ++count;
        }
    }
    if (count > 0)
        mean = sum / count;
}
