#include "ShortEdges.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Numeric.h"
#include "foundation/Radians.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

/// Pixels on either side of a peak's line within which the edge's own pixels lie: a thin edge steps by one pixel
/// where its angle makes it, and the rounding of the vote moves it by half of one more.
constexpr int kOwnPixelsBeside = 2;
/// Pixels beyond an edge's own, on either side, within which print beside it is counted: the other side of a narrow
/// gap, or the strokes of captions that touch a chart's outer edge, lie a few pixels from it.
constexpr int kPrintBesideReach = 6;
/// The share of an edge's own pixels that print beside it must reach before its centroid is doubted, and the share
/// below which it must stay: captions touch an edge along part of its length, while the far side of a narrow gap,
/// which shows in pieces that step across the gap from patch to patch where the near side does not, has about as
/// many pixels as the edge's own, or more.
constexpr double kLeastPrintBeside = 0.1;
constexpr double kMostPrintBeside = 1.0;
/// Pixels, as the root mean square about their straight line, within which the pixels beside an edge are a second
/// edge, as the other side of a narrow gap is; the strokes of digits beside it spread by a pixel.
constexpr double kSecondEdgeSpread = 0.75;
/// The share of the print beside an edge that each of its sides must hold: the strokes of digits that touch an edge
/// curve across it and lie on both its sides, while the other side of a gap, or an edge's own pixels where they split
/// into two lines, lie on one side only.
constexpr double kLeastPrintOnEachSide = 0.25;

/// One line of the histogram's geometry, as the normal form across = x cos + y sin about the image's centre.
struct Normal {
    double cos;
    double sin;
    double rho; ///< Pixels.
};

Normal NormalOf(const HoughLineDetection& hough, const HoughBin& bin, bool vertical)
{
    const double degrees = (bin.theta - hough.originIndexTheta) / static_cast<double>(hough.resolutionTheta) +
                           hough.baseAngle + (vertical ? 0 : 90);
    const double radians = ZR::Radians(degrees);
    return {std::cos(radians), std::sin(radians),
            (bin.rho - hough.originIndexRho) / static_cast<double>(hough.resolutionRho)};
}

/// A line across, relative to a line of the histogram: `offset` pixels at the image's centre, turning by `slope`
/// pixels across for each pixel along.
struct Across {
    double offset = 0;
    double slope = 0;

    double At(double along) const { return offset + slope * along; }
};

/// The straight line through points (along, across) by least squares, and how far the points spread about it.
class LeastSquares {
public:
    void Add(double along, double across)
    {
        ++count_;
        along_ += along;
        across_ += across;
        alongSquared_ += along * along;
        acrossSquared_ += across * across;
        product_ += along * across;
    }

    int Count() const { return count_; }

    /// Flat through the points' mean where they do not spread along.
    Across Fit() const
    {
        if (count_ == 0)
            return {};
        const double spread = count_ * alongSquared_ - along_ * along_;
        const double slope = spread > 0 ? (count_ * product_ - along_ * across_) / spread : 0;
        return {(across_ - slope * along_) / count_, slope};
    }

    /// The root mean square of the points' distances across from that line.
    double Spread() const
    {
        if (count_ == 0)
            return 0;
        const Across fit = Fit();
        const double squares = acrossSquared_ - fit.offset * across_ - fit.slope * product_;
        return std::sqrt(std::max(squares, 0.0) / count_);
    }

private:
    int count_ = 0;
    double along_ = 0;
    double across_ = 0;
    double alongSquared_ = 0;
    double acrossSquared_ = 0;
    double product_ = 0;
};

/// Where the edge pixels beside a line lie along it, about the image's centre: the first, the last and their mean, and
/// the straight line that fits them, relative to that line; and the pixels further out on each side, out to
/// kPrintBesideReach, also relative to it.
struct Extent {
    double first = 0;
    double last = 0;
    double middle = 0;
    int count = 0;
    Across fit;
    LeastSquares below;
    LeastSquares above;
};

/// Where `line` crosses the row (of a vertical line) or the column (of a horizontal one) `fromCentre` pixels from the
/// image's centre, in pixels across from the centre.
double AcrossAt(const Normal& line, double fromCentre, bool vertical)
{
    return vertical ? (line.rho - fromCentre * line.sin) / line.cos : (line.rho - fromCentre * line.cos) / line.sin;
}

Extent PixelsAlong(const HoughLineDetection& hough, const cv::Mat& linesImg, const HoughBin& peak, bool vertical)
{
    const Normal line = NormalOf(hough, peak, vertical);
    const int length = vertical ? linesImg.rows : linesImg.cols;
    const int centreAlong = vertical ? hough.originY : hough.originX;
    const int centreAcross = vertical ? hough.originX : hough.originY;
    Extent extent;
    LeastSquares own;
    double sum = 0;
    for (int along = 0; along < length; ++along) {
        const double fromCentre = along - centreAlong;
        // A vertical line crosses each row once, a horizontal one each column.
        const double across = AcrossAt(line, fromCentre, vertical);
        const int nearest = cvRound(across) + centreAcross;
        for (int k = nearest - kPrintBesideReach; k <= nearest + kPrintBesideReach; ++k) {
            const int x = vertical ? k : along;
            const int y = vertical ? along : k;
            if (x < 0 || y < 0 || x >= linesImg.cols || y >= linesImg.rows || linesImg.at<std::uint8_t>(y, x) == 0)
                continue;
            const double offset = k - centreAcross - across;
            if (std::abs(k - nearest) > kOwnPixelsBeside) {
                (k < nearest ? extent.below : extent.above).Add(fromCentre, offset);
                continue;
            }
            if (extent.count == 0)
                extent.first = fromCentre;
            extent.last = fromCentre;
            sum += fromCentre;
            ++extent.count;
            own.Add(fromCentre, offset);
        }
    }
    if (extent.count > 0)
        extent.middle = sum / extent.count;
    extent.fit = own.Fit();
    return extent;
}

/// The direction that the lines of one histogram share: the theta column below and above which they have as many votes.
int SharedTheta(std::vector<HoughBin> bins)
{
    std::ranges::sort(bins, LessTheta);
    std::int64_t total = 0;
    for (const HoughBin& bin : bins)
        total += bin.vote;
    std::int64_t below = 0;
    for (const HoughBin& bin : bins) {
        below += bin.vote;
        if (2 * below >= total)
            return bin.theta;
    }
    return 0;
}

/// Theta columns over which a straight edge of `length` pixels moves by one pixel at its far end: the least lean that
/// its own pixels can show.
double LeanOfAPixel(const HoughLineDetection& hough, double length)
{
    return hough.resolutionTheta * ZR::kDegreesPerRadian / std::max(length, 1.0);
}

/// The line in column `theta` through the point where `bin`'s line passes `along` pixels from the centre.
HoughBin TurnedAbout(const HoughLineDetection& hough, const HoughBin& bin, double along, int theta, bool vertical)
{
    const Normal own = NormalOf(hough, bin, vertical);
    const double across = AcrossAt(own, along, vertical);
    const double x = vertical ? across : along;
    const double y = vertical ? along : across;
    HoughBin turned = bin;
    turned.theta = static_cast<std::uint16_t>(theta);
    const Normal shared = NormalOf(hough, turned, vertical);
    turned.rho = static_cast<std::uint16_t>(
        cvRound(hough.resolutionRho * (x * shared.cos + y * shared.sin) + hough.originIndexRho));
    return turned;
}

/// Whether an edge's own pixels run straight along its peak's line, to within a pixel over their `span`, and print lies
/// beside them that is no second edge, on both their sides: the two sides of a narrow gap are best taken as one line in
/// its middle.
bool IsStraightEdgeCrossedByPrint(const Extent& pixels, double span)
{
    const LeastSquares& beside = pixels.below.Count() >= pixels.above.Count() ? pixels.below : pixels.above;
    const int besideCount = pixels.below.Count() + pixels.above.Count();
    return std::abs(pixels.fit.slope) * span <= 1 && besideCount >= kLeastPrintBeside * pixels.count &&
           besideCount < kMostPrintBeside * pixels.count && beside.Spread() > kSecondEdgeSpread &&
           std::min(pixels.below.Count(), pixels.above.Count()) >= kLeastPrintOnEachSide * besideCount;
}

/// Calls `judge(bin, peak, shared, vertical)` for each edge strong enough to stand beside the strongest line as an
/// edge of its own whose line, from its votes' centroid, leans farther from the edges' shared direction `shared` than
/// the line at its votes' peak does. Weaker ones are broken marks, whose pixels beside the peak need not be the edge
/// that their centroid found. The bins are the centroids' lines and the peaks theirs, one for one.
template <typename Judge>
void ForEachEdgeLeaningFromItsPeak(const HoughLineDetection& hough, const cv::Mat& linesImg,
                                   std::vector<HoughBin>& bins, const std::vector<HoughBin>& peaks, Judge judge)
{
    if (bins.empty() || bins.size() != peaks.size() || linesImg.empty())
        return;
    const bool vertical = hough.orientation == HoughLineDetection::kVertical;
    const int shared = SharedTheta(bins);
    const double leastVotes = hough.thresP0Num * bins.front().vote;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        HoughBin& bin = bins[k];
        const HoughBin& peak = peaks[k];
        if (bin.vote >= leastVotes && std::abs(bin.theta - shared) > std::abs(peak.theta - shared))
            judge(bin, peak, shared, vertical);
    }
}

} // namespace

void AlignShortEdges(const HoughLineDetection& hough, const cv::Mat& linesImg, std::vector<HoughBin>& bins,
                     const std::vector<HoughBin>& peaks)
{
    const double leastLean =
        LeanOfAPixel(hough, hough.orientation == HoughLineDetection::kVertical ? linesImg.rows : linesImg.cols);
    ForEachEdgeLeaningFromItsPeak(
        hough, linesImg, bins, peaks, [&](HoughBin& bin, const HoughBin& peak, int shared, bool vertical) {
            const int lean = std::abs(bin.theta - shared);
            if (lean <= leastLean)
                return;
            const Extent pixels = PixelsAlong(hough, linesImg, peak, vertical);
            const double tolerance = LeanOfAPixel(hough, pixels.last - pixels.first);
            const bool oneSide = pixels.first > 0 || pixels.last < 0;
            if (pixels.count == 0 || !oneSide || lean <= tolerance || std::abs(peak.theta - shared) > tolerance)
                return;
            const HoughBin turned = TurnedAbout(hough, bin, pixels.middle, shared, vertical);
            ZR_LOG(
                "edge (%u %u) of %d to %d pixels from the middle leans from the shared column %d: turned to (%u %u)\n",
                bin.theta, bin.rho, static_cast<int>(pixels.first), static_cast<int>(pixels.last), shared, turned.theta,
                turned.rho);
            bin = turned;
        });
}

void KeepEdgesOnTheirOwnPixels(const HoughLineDetection& hough, const cv::Mat& linesImg, std::vector<HoughBin>& bins,
                               const std::vector<HoughBin>& peaks)
{
    ForEachEdgeLeaningFromItsPeak(
        hough, linesImg, bins, peaks, [&](HoughBin& bin, const HoughBin& peak, int shared, bool vertical) {
            const Extent pixels = PixelsAlong(hough, linesImg, peak, vertical);
            const double span = pixels.last - pixels.first;
            // An edge on one side of the middle is a short edge's case, above.
            if (pixels.count == 0 || pixels.first > 0 || pixels.last < 0 ||
                std::abs(peak.theta - shared) > LeanOfAPixel(hough, span))
                return;
            if (!IsStraightEdgeCrossedByPrint(pixels, span))
                return;
            // Where the centroid's line lies further from them at one end than their band is wide, and within it at the
            // other, it turned towards print beside part of them. Off them at both ends, it was moved by print along
            // their whole length, as the rounded corners of patches at every gap of a soft scan, and the peak is no
            // better.
            const Normal peakLine = NormalOf(hough, peak, vertical);
            const Normal centroidLine = NormalOf(hough, bin, vertical);
            const auto apart = [&](double along) {
                return std::abs(AcrossAt(centroidLine, along, vertical) - AcrossAt(peakLine, along, vertical) -
                                pixels.fit.At(along));
            };
            const double atFirst = apart(pixels.first);
            const double atLast = apart(pixels.last);
            if (std::max(atFirst, atLast) <= 2 * kOwnPixelsBeside || std::min(atFirst, atLast) > 2 * kOwnPixelsBeside)
                return;
            ZR_LOG("edge (%u %u) leaves its own %d pixels for the print beside them: taken at its peak (%u %u)\n",
                   bin.theta, bin.rho, pixels.count, peak.theta, peak.rho);
            bin = {peak.theta, peak.rho, bin.vote, bin.flag};
        });
}
