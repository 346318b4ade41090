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

/// Where the edge pixels beside a line lie along it, about the image's centre: the first, the last and their mean.
struct Extent {
    double first = 0;
    double last = 0;
    double middle = 0;
    int count = 0;
};

Extent PixelsAlong(const HoughLineDetection& hough, const cv::Mat& linesImg, const HoughBin& peak, bool vertical)
{
    const Normal line = NormalOf(hough, peak, vertical);
    const int length = vertical ? linesImg.rows : linesImg.cols;
    const int centreAlong = vertical ? hough.originY : hough.originX;
    const int centreAcross = vertical ? hough.originX : hough.originY;
    Extent extent;
    double sum = 0;
    for (int along = 0; along < length; ++along) {
        const double fromCentre = along - centreAlong;
        // A vertical line crosses each row once, a horizontal one each column.
        const double across =
            vertical ? (line.rho - fromCentre * line.sin) / line.cos : (line.rho - fromCentre * line.cos) / line.sin;
        const int nearest = cvRound(across) + centreAcross;
        for (int k = nearest - kOwnPixelsBeside; k <= nearest + kOwnPixelsBeside; ++k) {
            const int x = vertical ? k : along;
            const int y = vertical ? along : k;
            if (x < 0 || y < 0 || x >= linesImg.cols || y >= linesImg.rows || linesImg.at<std::uint8_t>(y, x) == 0)
                continue;
            if (extent.count == 0)
                extent.first = fromCentre;
            extent.last = fromCentre;
            sum += fromCentre;
            ++extent.count;
        }
    }
    if (extent.count > 0)
        extent.middle = sum / extent.count;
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
    const double across = vertical ? (own.rho - along * own.sin) / own.cos : (own.rho - along * own.cos) / own.sin;
    const double x = vertical ? across : along;
    const double y = vertical ? along : across;
    HoughBin turned = bin;
    turned.theta = static_cast<std::uint16_t>(theta);
    const Normal shared = NormalOf(hough, turned, vertical);
    turned.rho = static_cast<std::uint16_t>(
        cvRound(hough.resolutionRho * (x * shared.cos + y * shared.sin) + hough.originIndexRho));
    return turned;
}

} // namespace

void AlignShortEdges(const HoughLineDetection& hough, const cv::Mat& linesImg, std::vector<HoughBin>& bins,
                     const std::vector<HoughBin>& peaks)
{
    if (bins.empty() || bins.size() != peaks.size() || linesImg.empty())
        return;
    const bool vertical = hough.orientation == HoughLineDetection::kVertical;
    const int shared = SharedTheta(bins);
    // Strong enough to stand beside the strongest line as an edge of its own; weaker ones are broken marks, whose
    // pixels beside the peak need not be the edge that their centroid found.
    const double leastVotes = hough.thresP0Num * bins.front().vote;
    const double leastLean = LeanOfAPixel(hough, vertical ? linesImg.rows : linesImg.cols);
    for (std::size_t k = 0; k < bins.size(); ++k) {
        HoughBin& bin = bins[k];
        const HoughBin& peak = peaks[k];
        const int lean = std::abs(bin.theta - shared);
        if (bin.vote < leastVotes || lean <= leastLean || lean <= std::abs(peak.theta - shared))
            continue;
        const Extent pixels = PixelsAlong(hough, linesImg, peak, vertical);
        const double tolerance = LeanOfAPixel(hough, pixels.last - pixels.first);
        const bool oneSide = pixels.first > 0 || pixels.last < 0;
        if (pixels.count == 0 || !oneSide || lean <= tolerance || std::abs(peak.theta - shared) > tolerance)
            continue;
        const HoughBin turned = TurnedAbout(hough, bin, pixels.middle, shared, vertical);
        ZR_LOG("edge (%u %u) of %d to %d pixels from the middle leans from the shared column %d: turned to (%u %u)\n",
               bin.theta, bin.rho, static_cast<int>(pixels.first), static_cast<int>(pixels.last), shared, turned.theta,
               turned.rho);
        bin = turned;
    }
}
