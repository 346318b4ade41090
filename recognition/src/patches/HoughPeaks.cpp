#include "patches/HoughLineDetection.h"

#include "ShortEdges.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"
#include "foundation/Radians.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

namespace {

using Histogram = cv::Mat_<std::uint16_t>;

constexpr int kPeaksPerLine = 10;
constexpr std::uint16_t kMinVote = 5;
/// All but the first few peaks need more than that.
constexpr std::size_t kPrivilegedPeaks = 3;
constexpr std::uint16_t kMinLaterVote = 10;

/// How far the sand glass reaches from its peak in rho, and the weak stretch that it bridges, in pixels.
constexpr int kSandGlassReach = 18;
constexpr int kSandGlassBridge = 3;
/// Pixels beyond which a line beside a peak is the other edge of a gap. The edge filter's difference spans 6 pixels,
/// so the two lines of any narrower gap come out about that far apart, with the gap's middle between them, and are
/// best taken as one line there.
constexpr int kNearestOtherEdge = 9;

/// Fractions of a peak's votes: below the first its line has ended, above the second the next one has begun.
constexpr double kGapRatio = 0.05;
constexpr double kNeighbourRatio = 0.1;
/// The share of the way to the next line that a peak suppresses.
constexpr double kSuppressedShare = 0.8;
/// Degrees from the expected direction beyond which the strongest line shows a chart that was not turned upright.
constexpr double kUprightTolerance = 0.25;

constexpr int kUp = -1;
constexpr int kDown = 1;

/// The rows `top` to `bottom`, both included, of one theta column.
struct ColumnSpan {
    int theta;
    int top;
    int bottom;
};

/// How far from the peak, in rows, the nearest line beyond a stretch of weak cells lies in one direction, if it lies
/// within `reach` of the waist and is another edge. The column is read a pixel at a time, as the band is, since a line
/// that runs along it votes only in every other row.
std::optional<int> FindNeighbour(const Histogram& votes, const HoughBin& peak, int resolution, int waist, int reach,
                                 int direction)
{
    bool pastGap = false;
    const int step = direction * resolution;
    for (int row = peak.rho + step; row >= 0 && row < votes.rows && std::abs(row - waist) <= reach; row += step) {
        const std::uint16_t vote = votes(row, peak.theta);
        if (!pastGap)
            pastGap = vote < kGapRatio * peak.vote;
        else if (vote > kNeighbourRatio * peak.vote && std::abs(row - peak.rho) > kNearestOtherEdge * resolution)
            return std::abs(row - peak.rho);
    }
    return std::nullopt;
}

/// Whether a line taken out before lies within `reach` of the waist, but not nearer to the peak than the other edge of
/// a gap may lie: the other edge of a narrow gap, which had more votes. Its votes are gone, and with them the rows
/// between the two peaks, so that the glass reaches its full length on the far side only.
bool BesideATakenLine(std::span<const HoughBin> taken, const HoughBin& peak, int resolution, int waist, int reach)
{
    return std::ranges::any_of(taken, [&](const HoughBin& line) {
        return std::abs(line.rho - peak.rho) >= kNearestOtherEdge * resolution && std::abs(line.rho - waist) <= reach;
    });
}

/// The cells over which the votes of the peak's line have spread.
struct SandGlass {
    std::vector<ColumnSpan> spans;
    /// Whether another edge lies within its reach, as the other edge of a narrow gap does. The glass then reaches only
    /// half way to it, so that it neither takes in that edge's votes nor clears its peak. Where that edge was taken out
    /// before, among the lines `taken`, the glass keeps its reach, and only the peak is bounded.
    bool bounded = false;
};

SandGlass FindSandGlass(const HoughLineDetection& hough, const Histogram& votes, const HoughBin& peak,
                        std::span<const HoughBin> taken = {})
{
    const int resolution = hough.resolutionRho;
    const int waist = peak.rho / resolution * resolution;
    if (waist >= votes.rows)
        return {};
    const int reachRows = kSandGlassReach * resolution;
    const std::optional<int> neighbourUp = FindNeighbour(votes, peak, resolution, waist, reachRows, kUp);
    const std::optional<int> neighbourDown = FindNeighbour(votes, peak, resolution, waist, reachRows, kDown);
    const double strong = peak.vote * hough.sandGlassRatio;
    const auto reach = [&](int theta, int direction) {
        const std::optional<int>& neighbour = direction == kUp ? neighbourUp : neighbourDown;
        int end = waist;
        int weakCells = 0;
        for (int step = 1; step <= reachRows; ++step) {
            const int row = waist + direction * step;
            if (row < 0 || row >= votes.rows || (neighbour && 2 * std::abs(row - peak.rho) >= *neighbour))
                break;
            if (votes(row, theta) >= strong) {
                end = row;
                weakCells = 0;
            } else if (weakCells++ >= kSandGlassBridge * resolution) {
                break;
            }
        }
        return end;
    };

    const int halfWidth = ZR::TruncateToInt(hough.resolutionTheta * hough.sandGlassWidth);
    const int first = std::clamp(peak.theta - halfWidth, 0, votes.cols - 1);
    const int last = std::clamp(peak.theta + halfWidth, 0, votes.cols - 1);
    SandGlass glass{{},
                    neighbourUp.has_value() || neighbourDown.has_value() ||
                        BesideATakenLine(taken, peak, resolution, waist, reachRows)};
    for (int theta = first; theta <= last; ++theta)
        glass.spans.push_back({theta, reach(theta, kUp), reach(theta, kDown)});
    return glass;
}

/// The row most of the way from the peak to the next line in its column; 0 when there is no such line.
int FindBandEnd(const Histogram& votes, const HoughBin& peak, int resolution, int direction)
{
    const auto inReach = [&](int row) { return row < votes.rows && (direction == kDown || row > resolution); };
    const int step = direction * resolution;

    int gap = peak.rho;
    while (inReach(gap) && votes(gap, peak.theta) >= kGapRatio * peak.vote)
        gap += step;
    if (!inReach(gap))
        return 0;
    for (int offset = step; inReach(gap + offset); offset += step) {
        if (votes(gap + offset, peak.theta) > kNeighbourRatio * peak.vote)
            return static_cast<int>(gap + kSuppressedShare * offset);
    }
    return 0;
}

/// The rows between the peak and its neighbouring lines. Without a line above, the band reaches up to row 1; without
/// one below, it ends at the peak. Which weak peaks survive depends on that.
cv::Range FindBand(const Histogram& votes, const HoughBin& peak, int resolution)
{
    const int above = FindBandEnd(votes, peak, resolution, kUp);
    const int below = FindBandEnd(votes, peak, resolution, kDown);
    if (peak.rho == 0)
        return {0, below};
    return {std::min(above + 1, votes.rows), std::min(std::max(peak.rho + 1, below), votes.rows)};
}

/// A copy of a histogram from which peaks are taken one by one. It keeps the maximum of each row, so that taking a peak
/// costs only the rows that it touches.
class RemainingVotes {
public:
    explicit RemainingVotes(const cv::Mat& houghHist) : votes_(houghHist.clone()), rowMaxima_(houghHist.rows)
    {
        UpdateMaxima({0, votes_.rows});
    }

    const Histogram& Votes() const { return votes_; }

    /// The highest cell; of several, the first in row-major order.
    HoughBin _FindMaxBin() const
    {
        if (votes_.empty())
            return {};
        const auto best = std::ranges::max_element(rowMaxima_);
        const auto rho = static_cast<std::uint16_t>(best - rowMaxima_.begin());
        const auto row = Row(rho);
        return {static_cast<std::uint16_t>(std::ranges::find(row, *best) - row.begin()), rho, *best};
    }

    /// Clears the cells and returns the centroid of the votes in the columns `weighed`, if they had any.
    std::optional<cv::Point> TakeOut(const std::vector<ColumnSpan>& spans, cv::Range weighed)
    {
        std::int64_t total = 0;
        cv::Point2l moment;
        cv::Range touched(votes_.rows, 0);
        for (const ColumnSpan& span : spans) {
            const bool counts = span.theta >= weighed.start && span.theta < weighed.end;
            for (int row = span.top; row <= span.bottom; ++row) {
                const std::int64_t vote = std::exchange(votes_(row, span.theta), 0);
                if (!counts)
                    continue;
                total += vote;
                moment += cv::Point2l(vote * span.theta, vote * row);
            }
            touched = {std::min(touched.start, span.top), std::max(touched.end, span.bottom + 1)};
        }
        if (total == 0)
            return std::nullopt;
        UpdateMaxima(touched);
        return cv::Point(static_cast<int>(moment.x / total), static_cast<int>(moment.y / total));
    }

    void ClearRows(cv::Range rows)
    {
        for (int row = rows.start; row < rows.end; ++row) {
            if (std::exchange(rowMaxima_[row], 0) != 0)
                std::fill_n(votes_[row], votes_.cols, 0);
        }
    }

private:
    std::span<const std::uint16_t> Row(int row) const { return {votes_[row], static_cast<std::size_t>(votes_.cols)}; }

    void UpdateMaxima(cv::Range rows)
    {
        for (int row = rows.start; row < rows.end; ++row) {
            std::uint16_t maximum = 0;
            for (const std::uint16_t vote : Row(row))
                maximum = std::max(maximum, vote);
            rowMaxima_[row] = maximum;
        }
    }

    Histogram votes_;
    std::vector<std::uint16_t> rowMaxima_;
};

/// Whether one theta column turns a line of the last histogram by more than a rho cell at its ends. Such a line keeps
/// its votes together in its peak's column only; in the others its glass holds little more than its pixels near the
/// image's middle, and where a scanned edge steps by a pixel there, they fall on one side of the peak and draw the
/// centroid several columns that way. Its peak's column is then its angle, as near as the histogram can tell.
bool PeakColumnResolvesAngle(const HoughLineDetection& hough)
{
    const double halfLength = hough.orientation == HoughLineDetection::kVertical ? hough.originY : hough.originX;
    return halfLength * std::tan(ZR::Radians(1.0 / hough.resolutionTheta)) > 1.0 / hough.resolutionRho;
}

/// Whether one theta column turns a line of the last histogram by half a vote cell or more from end to end. Its peak
/// then tells its angle to within a few columns. Its glass's outer columns hold only the pixels near the image's
/// middle, and where the glass reaches its full length on one side of the peak only, the columns on one side weigh one
/// part of the line and those on the other side the other part, so that where the edge is broken unevenly along its
/// length, as a light patch's edge is, the centroid turns by far more than that.
bool PeakColumnNarrowsAngle(const HoughLineDetection& hough)
{
    const double length = 2.0 * (hough.orientation == HoughLineDetection::kVertical ? hough.originY : hough.originX);
    return length * std::tan(ZR::Radians(1.0 / hough.resolutionTheta)) >= 0.5 / hough.resolutionRho;
}

cv::Mat KeepAll(const cv::Mat& houghHist)
{
    return {houghHist.size(), CV_8UC1, cv::Scalar(255)};
}

} // namespace

void HoughLineDetection::PickOutPeakBins(const cv::Mat& houghHist, std::vector<HoughBin>& bins) const
{
    std::vector<HoughBin> peaks;
    PickOutPeakBinsWithPeaks(*this, houghHist, bins, peaks);
}

void PickOutPeakBinsWithPeaks(const HoughLineDetection& hough, const cv::Mat& houghHist, std::vector<HoughBin>& bins,
                              std::vector<HoughBin>& peaks)
{
    static constexpr char kName[] = "PickOutPeakBins";
    const LogScope trace(kName, LogExit::None);
    RemainingVotes remaining(houghHist);
    const int minVote = std::max<int>(ZR::TruncateToInt(remaining._FindMaxBin().vote * hough.thresElection), kMinVote);

    // The lines of a chart left askew peak off the middle column, so that the end of the histogram cuts one wing of
    // their glasses short, and the votes of edges broken by spacers fall out of its reach unevenly on the two sides.
    // The centroid of such a glass lies towards the expected direction, by up to half the chart's angle; its line is
    // taken at its peak's angle instead, and at the centroid of the votes in that column.
    const int askewBy = std::abs(remaining._FindMaxBin().theta - static_cast<int>(hough.originIndexTheta));
    const bool askew = askewBy > kUprightTolerance * hough.resolutionTheta;
    // So is every line of a chart long enough that its peak's column alone resolves its angle.
    const bool inPeakColumn = askew || PeakColumnResolvesAngle(hough);
    // Where a column turns the lines by half a vote cell from end to end, the far edge of a narrow gap, taken out
    // after the near one, is taken at its peak too. Lines weighed in their peak's column alone keep its angle anyway.
    const bool peakBesideTaken = !inPeakColumn && PeakColumnNarrowsAngle(hough);

    std::vector<HoughBin> picked;
    peaks.clear();
    int iteration = 0;
    for (; iteration < gl_nMaxLineNum * kPeaksPerLine; ++iteration) {
        const HoughBin peak = remaining._FindMaxBin();
        if (peak.vote < minVote)
            break;
        const SandGlass glass =
            FindSandGlass(hough, remaining.Votes(), peak, peakBesideTaken ? std::span(peaks) : std::span<HoughBin>());
        const cv::Range weighed = inPeakColumn ? cv::Range(peak.theta, peak.theta + 1) : cv::Range::all();
        // A lone line lies at the centroid of its votes. Beside another edge it lies at its peak, since the votes that
        // the other edge spreads would draw the centroid towards it, and from glass to glass unevenly.
        if (const auto centroid = remaining.TakeOut(glass.spans, weighed)) {
            picked.push_back(glass.bounded ? HoughBin{peak.theta, peak.rho, peak.vote}
                                           : HoughBin{static_cast<std::uint16_t>(centroid->x),
                                                      static_cast<std::uint16_t>(centroid->y), peak.vote});
            peaks.push_back({peak.theta, peak.rho, peak.vote});
        }
        remaining.ClearRows(FindBand(remaining.Votes(), peak, hough.resolutionRho));
    }

    // All but the first few need more votes; a bin and its peak go together.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < picked.size(); ++k) {
        if (k >= kPrivilegedPeaks && picked[k].vote < kMinLaterVote)
            continue;
        picked[kept] = picked[k];
        peaks[kept++] = peaks[k];
    }
    picked.resize(kept);
    peaks.resize(kept);
    bins.insert(bins.end(), picked.begin(), picked.end());
    ZR_LOG("%s end (iteration:%u elapsed: %G(s))\n", kName, static_cast<unsigned>(iteration), trace.Elapsed());
    Log_flush(true);
}

cv::Mat HoughLineDetection::GetSandGlassMask(const cv::Mat& houghHist, const HoughBin& bin) const
{
    cv::Mat mask = KeepAll(houghHist);
    for (const ColumnSpan& span : FindSandGlass(*this, houghHist, bin).spans)
        mask.col(span.theta).rowRange(span.top, span.bottom + 1).setTo(0);
    return mask;
}

cv::Mat HoughLineDetection::GetRectMask(const cv::Mat& houghHist, const HoughBin& bin) const
{
    cv::Mat mask = KeepAll(houghHist);
    if (const cv::Range band = FindBand(houghHist, bin, resolutionRho); !band.empty())
        mask.rowRange(band).setTo(0);
    return mask;
}
