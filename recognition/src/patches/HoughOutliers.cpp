/*
 * Finds the edge lines of one direction in an edge image and discards the doubtful ones. Peaks of
 * the Hough histogram become bins, bins of one line are joined, and then each is judged first
 * against stronger bins close to it and afterwards against its neighbours in rho. During these
 * steps a dropped bin is overwritten with an empty slot, so that indices stay valid until the
 * slots are erased together.
 */
#include "patches/HoughLineDetection.h"

#include "ShortEdges.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

/// The least angle, in degrees, by which two bins of one edge may differ.
constexpr double kMinAngleTolerance = 0.2;
// Bounds the passes over neighbouring bins; the loop ends sooner, after a pass that drops nothing.
constexpr int kPassesPerLine = 100;

// Rho 0 or vote 0 marks a slot as empty in the loops below, so a bin must have neither to take
// part.
constexpr HoughBin kEmptySlot{};

int RhoDistance(const HoughBin& a, const HoughBin& b)
{
    return std::abs(a.rho - b.rho);
}

int ThetaDistance(const HoughBin& a, const HoughBin& b)
{
    return std::abs(a.theta - b.theta);
}

/// Joins the bins that describe one line, each into the one picked first.
void _MergeHoughBinOnSameLine(std::vector<HoughBin>& bins)
{
    // The joined bin is compared with the rest by its new position, so the order of the bins
    // matters. The mean is not weighted: rho 100 and 104 give 102, and a following 106 makes that
    // 104. Votes are summed.
    for (auto bin = bins.begin(); bin != bins.end(); ++bin) {
        if (bin->rho == 0)
            continue;
        for (auto later = bin + 1; later != bins.end(); ++later) {
            if (later->rho == 0 || RhoDistance(*bin, *later) >= gl_nMergeRhoPitch ||
                ThetaDistance(*bin, *later) >= gl_nMergeThetaPitch)
                continue;
            *bin = {static_cast<std::uint16_t>((bin->theta + later->theta) / 2),
                    static_cast<std::uint16_t>((bin->rho + later->rho) / 2),
                    static_cast<std::uint16_t>(bin->vote + later->vote)};
            *later = kEmptySlot;
        }
    }
    std::erase(bins, kEmptySlot);
}

/// Judges each bin against the strongest one near it: it stays only if it is parallel and has a fair share of votes.
void _RemoveOutlierOnSameLine(std::vector<HoughBin>& bins, double sameEdgeWidth, double voteFraction,
                              std::uint16_t resolutionTheta, double lineLength_mm)
{
    // The angle at which a line of this length strays by one millimetre from end to end. For 100
    // mm that is about 0.57 degrees; beyond roughly 286 mm the fixed minimum takes over. The
    // tolerance is then scaled to theta steps.
    const double oneMillimetre = std::atan(1.0 / lineLength_mm) * ZR::kDegreesPerRadian;
    const double thetaTolerance = resolutionTheta * std::max(kMinAngleTolerance, oneMillimetre);

    // The result starts as empty slots of the same number, so that a bin keeps one index in both
    // vectors.
    std::vector<HoughBin> pending = std::exchange(bins, std::vector<HoughBin>(bins.size(), kEmptySlot));
    _SortBinsByVoteInAscending(pending);
    // Strongest first, so a bin reached by the outer loop has not been claimed by a stronger one.
    // Of equal votes, the later in the input now leads.
    std::ranges::reverse(pending);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const HoughBin& strong = pending[i];
        if (strong.rho == 0)
            continue;
        bins[i] = strong;
        for (std::size_t j = i + 1; j < pending.size(); ++j) {
            HoughBin& weak = pending[j];
            if (weak.rho == 0 || RhoDistance(strong, weak) >= sameEdgeWidth)
                continue;
            // With a fraction of 0.3 and 200 votes for the strong bin, a parallel one needs more
            // than 60 to stay.
            if (ThetaDistance(strong, weak) < thetaTolerance && strong.vote * voteFraction < weak.vote)
                bins[j] = weak;
            // Kept or not, a judged bin leaves the pending ones, so it cannot become the measure
            // for others.
            weak = kEmptySlot;
        }
    }
    std::erase(bins, kEmptySlot);
    // The neighbour check that follows relies on this order.
    _SortBinsByRoInAscending(bins);
}

/// Of two neighbours at an angle to each other, drops the weaker. The bins are sorted by rho.
void _RemoveOutlierOnNeighborLine(std::vector<HoughBin>& bins, double thresIndexTheta)
{
    LogScope trace(__func__, LogExit::Timed, "%s(thresIndexTheta:%G) start\n", __func__, thresIndexTheta);
    // Two bins at an angle are both left as they are, since there is no third to compare them
    // with.
    if (bins.size() < 3) {
        trace.Dismiss();
        return;
    }

    unsigned outliers = 0;
    for (int pass = 0; pass < gl_nMaxLineNum * kPassesPerLine; ++pass) {
        const unsigned known = outliers;
        for (std::size_t k = 1; k < bins.size(); ++k) {
            HoughBin& low = bins[k - 1];
            HoughBin& high = bins[k];
            // On equal votes the bin with the higher rho is dropped.
            if (low.vote != 0 && high.vote != 0 && ThetaDistance(low, high) > thresIndexTheta) {
                (high.vote > low.vote ? low : high) = kEmptySlot;
                ++outliers;
            }
        }
        ZR_LOG("count:%u #outliers:%u\n", static_cast<unsigned>(pass), outliers);
        if (outliers == known)
            break;
    }
    std::erase(bins, kEmptySlot);
}

void RemoveOutliers(const HoughLineDetection& hough, std::vector<HoughBin>& bins, int lineLength)
{
    // This pass goes first: it thins out the bins around one edge, so that the next compares
    // separate edges. The length arrives in pixels and is passed on in millimetres.
    _RemoveOutlierOnSameLine(bins, hough.thresSameEdgeWidth, hough.thresP0Num, hough.resolutionTheta,
                             lineLength * ZR::kMmPerPixel);
    _RemoveOutlierOnNeighborLine(bins, hough.thresIndexTheta);
}

void FindMergedPeaks(HoughLineDetection& hough, const cv::Mat& linesImg, double angle, std::vector<HoughBin>& bins,
                     HoughLineDetection::LINE_ORIENTATION orientation)
{
    cv::Mat houghHist;
    hough.TransformToHoughHist(linesImg, angle, houghHist, orientation);
    std::vector<HoughBin> peaks;
    PickOutPeakBinsWithPeaks(hough, houghHist, bins, peaks);
    AlignShortEdges(hough, linesImg, bins, peaks);
    KeepEdgesOnTheirOwnPixels(hough, linesImg, bins, peaks);
    // Joining comes last because it changes the bins alone, while the steps before it take bins
    // and peaks together.
    _MergeHoughBinOnSameLine(bins);
}

} // namespace

void HoughLineDetection::DetectHorizontalLines(const cv::Mat& linesImg, double angle, std::vector<HoughBin>& bins)
{
    FindMergedPeaks(*this, linesImg, angle, bins, kHorizontal);
    RemoveHorizontalOutliers(bins);
}

void HoughLineDetection::DetectVerticalLines(const cv::Mat& linesImg, double angle, std::vector<HoughBin>& bins)
{
    FindMergedPeaks(*this, linesImg, angle, bins, kVertical);
    RemoveVerticalOutliers(bins);
}

void HoughLineDetection::RemoveHorizontalOutliers(std::vector<HoughBin>& bins) const
{
    // Horizontal lines run along x, so twice the origin's x serves as their length.
    RemoveOutliers(*this, bins, 2 * originX);
}

void HoughLineDetection::RemoveVerticalOutliers(std::vector<HoughBin>& bins) const
{
    RemoveOutliers(*this, bins, 2 * originY);
}

bool LessRho(const HoughBin& a, const HoughBin& b)
{
    return a.rho < b.rho;
}

bool LessTheta(const HoughBin& a, const HoughBin& b)
{
    return a.theta < b.theta;
}

bool LessVote(const HoughBin& a, const HoughBin& b)
{
    return a.vote < b.vote;
}

void _SortBinsByRoInAscending(std::vector<HoughBin>& bins)
{
    // Stable, so bins of equal rho keep the order in which they came.
    std::ranges::stable_sort(bins, LessRho);
}

void _SortBinsByThetaInAscending(std::vector<HoughBin>& bins)
{
    std::ranges::stable_sort(bins, LessTheta);
}

void _SortBinsByVoteInAscending(std::vector<HoughBin>& bins)
{
    std::ranges::stable_sort(bins, LessVote);
}
