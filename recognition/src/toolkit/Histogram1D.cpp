/*
 * Counts an image's pixels into bins once, at construction, and answers questions about the peaks
 * of those counts. The counts live in one float column, counts_, smoothed straight after counting
 * if asked. The peak queries and the drawn chart read that column without changing it, while
 * DeleteRange() empties bins in place, so whatever is asked afterwards sees them as empty.
 */
#include "toolkit/Histogram1D.h"

#include "foundation/ThreadBands.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr unsigned kGreyBins = 256;
constexpr float kGreyLimit = 255.0F;

/// The lowest of the fullest bins.
int FullestBin(std::span<const float> bins)
{
    return static_cast<int>(std::ranges::max_element(bins) - bins.begin());
}

/// Smooths with the weights 1/4, 1/2, 1/4; the two outer bins keep their counts.
void MovingAverage(cv::Mat& counts)
{
    // The copy keeps the old neighbours; without it each smoothed value would feed into the next
    // bin. Counts of 0, 4, 0 give 2 in the middle.
    const cv::Mat1f old = counts.clone();
    for (int i = 1; i < counts.rows - 1; ++i)
        counts.at<float>(i) = static_cast<float>((0.5 * old(i - 1) + old(i) + 0.5 * old(i + 1)) * 0.5);
}

/// cv::calcHist() of a one-channel image: `bins` equal bins from ranges[0] to ranges[1].
void CountPlain(const cv::Mat& image, int bins, const float* ranges, cv::Mat& counts)
{
    const int channel = 0;
    cv::calcHist(&image, 1, &channel, cv::noArray(), counts, 1, &bins, &ranges);
}

/// CountPlain() of an 8-bit image in bands of rows on OpenCV's threads, which its histograms leave unused. It is the
/// same: each band's counts are whole numbers that a float holds exactly, and their sum becomes a float once, as
/// calcHist's own whole count does.
void Count(const cv::Mat& image, int bins, const float* ranges, cv::Mat& counts)
{
    constexpr double kMostBandPixels = 1 << 24; // counted exactly in a float
    const int bands = ZR::ThreadBands(image.rows);
    // The rows of the largest band, rounded up: 10 rows in 4 bands split into 2, 3, 2 and 3, and
    // this gives 3. The max() only keeps the division valid until the next line turns away fewer
    // than two bands.
    const double bandPixels = static_cast<double>(image.cols) * ((image.rows + bands - 1) / std::max(bands, 1));
    if (bands <= 1 || image.type() != CV_8UC1 || image.dims != 2 || bandPixels >= kMostBandPixels) {
        CountPlain(image, bins, ranges, counts);
        return;
    }
    const auto rowOf = [&](int band) { return image.rows * band / bands; };
    std::vector<cv::Mat> banded(bands);
    // Each band has its own histogram, so the threads share no counters and need no lock.
    for (cv::Mat& band : banded)
        band.create(bins, 1, CV_32FC1);
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band)
            CountPlain(image.rowRange(rowOf(band), rowOf(band + 1)), bins, ranges, banded[band]);
    });
    std::vector<std::int64_t> sums(bins, 0);
    for (const cv::Mat& band : banded) {
        for (int bin = 0; bin < bins; ++bin)
            sums[bin] += static_cast<std::int64_t>(band.at<float>(bin));
    }
    counts.create(bins, 1, CV_32FC1);
    for (int bin = 0; bin < bins; ++bin)
        counts.at<float>(bin) = static_cast<float>(sums[bin]);
}

} // namespace

Histogram1D::Histogram1D(const cv::Mat& image, bool smooth) : Histogram1D(image, kGreyBins, 0.0F, kGreyLimit, smooth) {}

Histogram1D::Histogram1D(const cv::Mat& image, unsigned bins, float low, float high, bool smooth)
{
    const int binCount = static_cast<int>(bins);
    CV_Assert(binCount > 0);
    const std::array range{low, high};
    Count(image, binCount, range.data(), counts_);
    if (smooth)
        MovingAverage(counts_);
}

// Empties the fullest bin n times in a copy, then takes the fullest that is left, so n = 0 gives
// the highest. It ranks single bins, not hills: for counts 3, 9, 7 and n = 1 the answer is bin 2,
// right beside the peak. Once no counts are left the answer is 0.
int Histogram1D::GetPeakIndex(unsigned short n) const
{
    const auto bins = Bins();
    std::vector<float> remaining(bins.begin(), bins.end());
    for (unsigned taken = 0; taken < n; ++taken)
        remaining[FullestBin(remaining)] = 0.0F;
    return FullestBin(remaining);
}

int Histogram1D::GetPeakVote(unsigned short n) const
{
    return static_cast<int>(Bins()[GetPeakIndex(n)]);
}

// Finds the topmost hill that rises above `ratio` times the highest count. With counts 0, 10, 1,
// 6, 2 and a ratio of 0.5 the level is 5: the search from the top stops at bin 3, goes down to bin
// 2, which is below 2.5, and reports bin 3 with 6 votes, not the higher bin 1. On false, index and
// vote stay as they were.
bool Histogram1D::GetUpperPeak(int& index, int& vote, double ratio) const
{
    const auto bins = Bins();
    const double level = ratio * bins[FullestBin(bins)];

    int hill = counts_.rows - 1;
    while (hill >= 0 && bins[hill] <= level)
        --hill;
    if (hill == 0)
        return false;

    // With no bin above the level, as for a ratio of 1, hill is -1; the search then covers all the
    // bins.
    int valley = std::max(hill, 0);
    while (valley > 0 && bins[valley] >= level / 2)
        --valley;

    // FullestBin() counts from the start of the part it is given, hence the added valley.
    index = valley + FullestBin(bins.subspan(valley));
    vote = static_cast<int>(bins[index]);
    return true;
}

// Both ends are included and must be existing bins, or nothing changes and the result is false. A
// reversed range inside the histogram clears nothing but still succeeds.
bool Histogram1D::DeleteRange(int first, int last)
{
    if (std::min(first, last) < 0 || std::max(first, last) >= counts_.rows)
        return false;
    if (first <= last)
        counts_.rowRange(first, last + 1).setTo(0);
    return true;
}

cv::Mat Histogram1D::GetImage() const
{
    constexpr double kTallestBar = 0.9;

    const int side = counts_.rows;
    cv::Mat image(side, side, CV_8UC1, cv::Scalar(255));
    const auto bins = Bins();
    const double largest = bins[FullestBin(bins)];
    if (largest <= 0)
        return image;

    const int tallest = static_cast<int>(kTallestBar * side);
    for (int x = 0; x < side; ++x) {
        // With 256 bins the tallest bar is 230 pixels, and half the largest count gives 115. Bars
        // start one row below the image, so an empty bin draws nothing.
        const int height = static_cast<int>(static_cast<double>(bins[x]) * tallest / largest);
        cv::line(image, {x, side}, {x, side - height}, cv::Scalar(0));
    }
    return image;
}
