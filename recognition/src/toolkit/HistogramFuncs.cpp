/*
 * Builds grey histograms of image areas and analyses plain arrays of counts: averages, sliding
 * sums, peaks, an Otsu threshold and a text chart for the log. The caller owns the arrays and
 * passes their length, and optional results are skipped when their pointer is null.
 * Histogram_Average() serves both the area mean and the Otsu totals. The peak search runs on
 * sliding sums, so its positions are the starts of windows, not their centres.
 */
#include "toolkit/HistogramFuncs.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>
#include <string>
#include <utility>

namespace {

constexpr unsigned kGreyLevels = 256;

using Counts = std::span<const unsigned>;

template <typename T>
void WriteIfWanted(T* output, T value)
{
    if (output)
        *output = value;
}

/// The values in which peaks are looked for; none when the window does not fit.
Counts SmoothedCounts(Counts counts, unsigned window, std::vector<unsigned>& buffer)
{
    // The result is a view, of the caller's counts here and of the buffer below, so both must
    // outlive it. A window of 1 leaves the buffer untouched.
    if (window == 1)
        return counts;
    if (Histogram_MovingSum(buffer, counts.data(), static_cast<unsigned>(counts.size()), window))
        return buffer;
    return {};
}

// A peak needs a strict rise before it, so bin 0 is never one, while the last bin can be.
std::vector<unsigned> LocalMaxima(Counts values)
{
    std::vector<unsigned> peaks;
    for (unsigned i = 1; i < values.size(); ++i) {
        if (values[i - 1] >= values[i])
            continue;
        // Climbs on over equal values too, so a plateau gives one peak, at its last bin: 0, 3, 3,
        // 1 gives 2.
        while (i + 1 < values.size() && values[i] <= values[i + 1])
            ++i;
        peaks.push_back(i);
    }
    return peaks;
}

void LogPeaks(const std::vector<unsigned>& peaks, Counts values)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("Peaks[");
    const char* separator = nullptr;
    for (const unsigned peak : peaks) {
        Log_puts(separator);
        Log_printf("%u:%u", peak, values[peak]);
        separator = " ";
    }
    Log_printf("]\n");
}

int DigitCount(unsigned value)
{
    return static_cast<int>(std::to_string(value).size());
}

/// Bars are as long as their counts while the longest fits into `room`; otherwise all are scaled, rounding up.
unsigned BarLength(unsigned count, unsigned largest, unsigned room)
{
    // Rounding up keeps small counts visible: with a largest count of 1000 and room for 60, a
    // count of 1 still gets one star and 500 gets 30. The product is formed in 64 bits because it
    // can exceed 32. A largest count of 0 takes the first branch and is never a divisor.
    return largest <= room ? count : static_cast<unsigned>((std::uint64_t{count} * room + largest - 1) / largest);
}

} // namespace

// The right and bottom edges of the rectangle belong to the area, and a null rectangle means the
// whole image. The area must lie inside the image. A reversed one counts nothing and gives a mean
// of -1. `histogram` must have room for 256 counts.
void CalcRectAreaAverageAndHistogram(const cv::Mat& image, const ZR::RectL* rect, double* mean, unsigned* histogram)
{
    CV_Assert(image.type() == CV_8UC1);
    const ZR::RectL area = rect ? *rect : ZR::RectL{0, 0, image.cols - 1, image.rows - 1};

    std::array<unsigned, kGreyLevels> counts{};
    if (area.left <= area.right && area.top <= area.bottom) {
        const cv::Mat pixels = image(cv::Range(area.top, area.bottom + 1), cv::Range(area.left, area.right + 1));
        for (int y = 0; y < pixels.rows; ++y) {
            for (const unsigned char grey : std::span(pixels.ptr(y), pixels.cols))
                ++counts[grey];
        }
    }
    if (histogram)
        std::ranges::copy(counts, histogram);
    if (mean)
        *mean = Histogram_Average(counts.data(), kGreyLevels, 0, kGreyLevels - 1, nullptr, nullptr);
}

void Histogram_Clear(unsigned* counts, unsigned n)
{
    std::fill_n(counts, n, 0U);
}

// Both ends of the range are included and are cut to the bins that exist. Counts 2, 0, 1 give a
// total of 3, a weighted sum of 2 and a mean of 2/3. The result is -1 when the range holds no
// counts, a value no real mean can take.
double Histogram_Average(const unsigned* counts, unsigned n, int first, int last, unsigned* total,
                         unsigned long long* weightedSum)
{
    unsigned long long sum = 0;
    unsigned long long weighted = 0;
    // The 64-bit index compares correctly with both the signed `last` and the unsigned n, so a
    // negative `last` simply gives no rounds.
    for (std::int64_t bin = std::max(first, 0); bin <= last && bin < n; ++bin) {
        sum += counts[bin];
        weighted += static_cast<unsigned long long>(bin) * counts[bin];
    }
    WriteIfWanted(total, static_cast<unsigned>(sum));
    WriteIfWanted(weightedSum, weighted);
    return sum == 0 ? -1.0 : static_cast<double>(weighted) / static_cast<double>(sum);
}

void Histogram_MaxMinTotal(const unsigned* counts, unsigned n, unsigned* max, unsigned* min, unsigned* total)
{
    const Counts values(counts, n);
    // The largest and smallest of an empty range are undefined, so no bins at all report 0.
    const unsigned largest = values.empty() ? 0 : std::ranges::max(values);
    const unsigned smallest = values.empty() ? 0 : std::ranges::min(values);
    const unsigned sum = std::accumulate(values.begin(), values.end(), 0U);
    WriteIfWanted(max, largest);
    WriteIfWanted(min, smallest);
    WriteIfWanted(total, sum);
    ZR_LOG("%s -> MaxFrequency:%u MinFrequency:%u TotalFrequency:%u\n", __func__, largest, smallest, sum);
}

// sums[k] covers the `window` counts from k on, so there are window - 1 fewer sums than counts.
// `counts` must not point into `sums`, which is resized and overwritten while the counts are read.
// On false, `sums` is unchanged.
bool Histogram_MovingSum(std::vector<unsigned>& sums, const unsigned* counts, unsigned n, unsigned window)
{
    if (window == 0 || window > n)
        return false;
    sums.resize(n + 1 - window);
    sums[0] = std::accumulate(counts, counts + window, 0U);
    // Adds the count that enters the window and takes off the one that leaves: 1, 2, 3, 4 with a
    // window of 2 gives 3, 5, 7.
    for (std::size_t k = 1; k < sums.size(); ++k)
        sums[k] = sums[k - 1] + counts[k + window - 1] - counts[k - 1];
    return true;
}

// For counts 0, 1, 5, 2, 0 and a window of 2 the sums are 1, 6, 7, 2, and the peak at 2 stands for
// counts 2 and 3. Of equally high peaks the lowest position wins. When no peak is found, *maxPeak
// keeps its value.
bool Histogram_FindPeaks(const unsigned* counts, unsigned n, unsigned* maxPeak, std::vector<unsigned>* peaks,
                         unsigned window, std::vector<unsigned>* movingSum)
{
    std::vector<unsigned> ownBuffer;
    Counts values = SmoothedCounts({counts, n}, window, movingSum ? *movingSum : ownBuffer);
    const std::vector<unsigned> found = LocalMaxima(values);
    if (values.empty()) {
        // Without values to search, the raw counts serve only the log line below, and *peaks keeps
        // its old contents.
        values = {counts, n};
    } else {
        LogPeaks(found, values);
        WriteIfWanted(peaks, found);
    }

    const bool hasPeak = !found.empty();
    // *maxPeak is read before it is written, so the caller must have set it; without a peak it is
    // the position that gets logged.
    unsigned highest = maxPeak ? *maxPeak : 0;
    if (hasPeak) {
        highest = *std::ranges::max_element(found, {}, [&](unsigned peak) { return values[peak]; });
        WriteIfWanted(maxPeak, highest);
    }
    ZR_LOG("%s(MovingSum:%u) -> hasPeak:%d (MaxPeak:%d:%u)\n", __func__, window, hasPeak, static_cast<int>(highest),
           highest < values.size() ? values[highest] : 0);
    return hasPeak;
}

// Tries each bin as the first of the upper class and keeps the split with the greatest product of
// both weights and the squared distance of their means. Counts 4, 0, 0, 4 score 144 at bins 1, 2
// and 3, and the first wins, so the threshold is 1. With fewer than two filled bins it is 0. The
// counts must add up to less than 2^32.
unsigned Histogram_OtsuThreshold(const unsigned* counts, unsigned n)
{
    unsigned total = 0;
    unsigned long long totalSum = 0;
    Histogram_Average(counts, n, 0, static_cast<int>(n) - 1, &total, &totalSum);

    unsigned threshold = 0;
    double bestSeparation = 0.0;
    std::uint64_t lowerWeight = 0;
    std::uint64_t lowerSum = 0;
    for (unsigned bin = 0; bin < n; ++bin) {
        const std::uint64_t upperWeight = total - lowerWeight;
        // Each class needs pixels, or its mean would divide by zero.
        if (lowerWeight != 0 && upperWeight != 0) {
            const double distance = static_cast<double>(lowerSum) / static_cast<double>(lowerWeight) -
                                    static_cast<double>(totalSum - lowerSum) / static_cast<double>(upperWeight);
            const double separation = distance * distance * static_cast<double>(lowerWeight * upperWeight);
            if (separation > bestSeparation) {
                bestSeparation = separation;
                threshold = bin;
            }
        }
        // Added only after the test, so that the bin itself belongs to the upper class.
        lowerWeight += counts[bin];
        lowerSum += std::uint64_t{bin} * counts[bin];
    }
    ZR_LOG("%s -> %u (Inter-Class SD: %G)\n", __func__, threshold,
           total == 0 ? 0.0 : std::sqrt(bestSeparation / total));
    return threshold;
}

// Prints a line for each filled bin and one blank line for a run of empty bins between or before
// them. `marks` must ascend and name filled bins, because only the front mark is compared and it
// stays there until its bin is printed.
void Histogram_Dump(const unsigned* counts, unsigned n, unsigned width, const std::vector<unsigned>* marks,
                    const char* markText)
{
    if (!ZR::IsLogOpen())
        return;
    unsigned largest = 0;
    Histogram_MaxMinTotal(counts, n, &largest, nullptr, nullptr);
    const int binDigits = DigitCount(n - 1);
    const int countDigits = DigitCount(largest);
    const int labelWidth = binDigits + countDigits + 2;
    // With 256 bins, a largest count of 1000 and a width of 80, the labels take 3 + 4 + 2 and
    // leave 71 for the bar. The signed arithmetic lets a width smaller than the labels go negative
    // and end up as 1.
    const auto room = static_cast<unsigned>(std::max(std::int64_t{width} - labelWidth, std::int64_t{1}));

    Counts pendingMarks = marks ? Counts(*marks) : Counts();
    bool skipped = false;
    for (unsigned bin = 0; bin < n; ++bin) {
        const unsigned bar = BarLength(counts[bin], largest, room);
        if (bar == 0) {
            skipped = true;
            continue;
        }
        if (std::exchange(skipped, false))
            Log_printf("\n");
        Log_printf("%*u ", binDigits, bin);
        Log_printf("%*u ", countDigits, counts[bin]);
        Log_putc('*', bar);
        if (!pendingMarks.empty() && pendingMarks.front() == bin) {
            Log_printf(" %s", markText ? markText : "<-");
            pendingMarks = pendingMarks.subspan(1);
        }
        Log_printf("\n");
    }
}
