/*
 * Evens out the column brightness of a grey scan and locates the columns that carry line noise.
 * CalibrateCisImage() averages the non-white pixels of the first rows per column, turns the
 * averages into gains and rescales the image in place. DetectLineNoiseIndex() leaves the pixels
 * alone: it takes a strip from the top, counts the stray pixels of each column and widens the
 * columns with too many into runs, with the nearest valid column on either side. The two paths
 * share no members, but within each the steps must keep their order, since they read what earlier
 * steps stored.
 */
#include "scan/DetectLineNoise.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Numeric.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace {

using ZR::tagReplaceIndex;

constexpr int kWhite = 255;
constexpr int kCalibrationRows = 59;

// Halves round up: sum 5 over count 2 gives (5 + 1) / 2 = 3. With nothing counted the result is
// 255, which no real mean reaches here because pixels of 255 are left out of the sums.
std::uint8_t RoundedMean(std::uint64_t sum, std::uint64_t count)
{
    return static_cast<std::uint8_t>(count == 0 ? kWhite : (sum + count / 2) / count);
}

/// What the shading strip shows of each column.
struct ColumnProfile {
    std::vector<int> means;
    std::vector<int> noiseCounts; ///< pixels that stray from the mean of the whole strip
};

// The strip must not be empty, as its pixel total and its row count are both divisors;
// ExtractInvalidPixels() checks this first.
ColumnProfile MeasureColumns(const cv::Mat1b& strip)
{
    const auto average = static_cast<int>(static_cast<std::uint64_t>(cv::sum(strip)[0]) / strip.total());
    ZR_LOG("ShadingAreaAverage: %u\n", static_cast<unsigned>(average));

    ColumnProfile profile;
    for (int x = 0; x < strip.cols; ++x) {
        int sum = 0;
        int noiseCount = 0;
        for (int y = 0; y < strip.rows; ++y) {
            sum += strip(y, x);
            // Compares with the mean of the whole strip, not of the column, so a column that is
            // evenly too dark or too bright still counts as noisy.
            noiseCount += std::abs(strip(y, x) - average) >= gl_ndShading1;
        }
        profile.means.push_back(sum / strip.rows);
        profile.noiseCounts.push_back(noiseCount);
    }
    return profile;
}

void LogNoiseCounts(const std::vector<int>& counts)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("\nNoisePixelCountDistribution:\n");
    for (unsigned x = 0; x < counts.size(); ++x) {
        if (counts[x] > 0) {
            Log_printf("NoisePixelCount[%u] %d", x, counts[x]);
            if (x > 0)
                Log_printf(" (%+d)", counts[x] - counts[x - 1]);
            Log_putc('\n');
        } else if (x == 0 || counts[x - 1] > 0) {
            // Only the first quiet column after a noisy one, or column 0, gets here, so a gap of
            // any width is logged as one blank line.
            Log_putc('\n');
        }
    }
    Log_putc('\n');
}

/// The run that starts at the noisy column `start`, with the flanks on which the noise keeps falling away from it.
tagReplaceIndex TraceRun(int start, const std::vector<bool>& noisy, const std::vector<int>& counts)
{
    const int width = static_cast<int>(counts.size());
    tagReplaceIndex run{.first = start, .last = start};
    // Stops at the last column that still exceeds its left neighbour. With counts 0 0 3 8 20 and
    // start 4, first becomes 2 and column 1 is the nearest valid one.
    for (int x = start; x >= 1 && counts[x - 1] < counts[x]; --x)
        run.first = x;
    // Inside the noisy stretch the counts may rise and fall, so it is crossed by its flags first;
    // following falling counts from the start would stop at the first rise.
    while (run.last + 1 < width && noisy[run.last + 1])
        ++run.last;
    for (int x = run.last; x + 1 < width && counts[x] > counts[x + 1]; ++x)
        run.last = x;

    // At a border of the scan the one valid side stands in for both.
    const int left = run.first - 1;
    const int right = run.last + 1 < width ? run.last + 1 : tagReplaceIndex::kNone;
    // If the run spans the whole width there is no valid column, and the sides end up as 0 on the
    // left and -1 on the right.
    run.nearestValidLeft = left >= 0 ? left : std::max(right, 0);
    run.nearestValidRight = right >= 0 ? right : left;
    return run;
}

/// The second tier starts at the first large step between column means, and ends where they turn back.
void FindSecondTier(tagReplaceIndex& run, const std::vector<int>& means)
{
    constexpr int kNarrowestRun = 5;
    constexpr int kWidestRun = 10;
    constexpr int kLeastStep = 10;

    const int width = run.last - run.first + 1;
    if (width < kNarrowestRun || width > kWidestRun)
        return;

    const auto stepAt = [&](int x) { return means[x] - means[x - 1]; };
    // Starting one past the first column keeps x - 1 in range even for a run at column 0. A run
    // that touches the right border has its valid right side to the left of it, so the search ends
    // at once.
    int start = run.first + 1;
    while (start <= run.nearestValidRight && std::abs(stepAt(start)) < kLeastStep)
        ++start;
    if (start > run.nearestValidRight)
        return;

    run.tierFirst = start;
    for (int x = start + 1; x <= run.nearestValidRight; ++x) {
        // A flat step counts as not rising: it ends a tier that began with a rise but continues
        // one that began with a fall. For means 100 102 130 150 149 from column 10, the tier is 12
        // to 14. Without a turn only tierFirst is set.
        if ((stepAt(x) > 0) != (stepAt(start) > 0)) {
            run.tierLast = x;
            ZR_LOG("TwoTierNoise: %d-%d(%d)\n", start, x, x - start + 1);
            ZR_LOG("delta:%d delta2:%d\n", stepAt(start), stepAt(x));
            return;
        }
    }
}

/// Flags the flanks of the runs as noisy too.
std::vector<tagReplaceIndex> FindRuns(const ColumnProfile& profile, std::vector<bool>& noisy)
{
    std::vector<tagReplaceIndex> runs;
    for (int x = 0; x < std::ssize(noisy); ++x) {
        if (!noisy[x])
            continue;
        tagReplaceIndex run = TraceRun(x, noisy, profile.noiseCounts);
        std::fill(noisy.begin() + run.first, noisy.begin() + run.last + 1, true);
        FindSecondTier(run, profile.means);
        ZR_LOG("Invalid:%d-%d Nearest:%d-%d TwoTier:(%d %d)\n", run.first, run.last, run.nearestValidLeft,
               run.nearestValidRight, run.tierFirst, run.tierLast);
        runs.push_back(run);
        // Resumes behind the right flank, so that the columns just flagged do not start a second
        // run.
        x = run.last;
    }
    return runs;
}

void LogRuns(const std::vector<tagReplaceIndex>& runs)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("NoiseLines(%u): []:NearestValidPixels {}:NoiseRange ():2ndTier\n", static_cast<unsigned>(runs.size()));
    for (unsigned index = 0; const tagReplaceIndex& run : runs) {
        Log_printf("[%u] [%d {%d (%d %d) %d} %d] width:%d", index++, run.nearestValidLeft, run.first, run.tierFirst,
                   run.tierLast, run.last, run.nearestValidRight, run.last - run.first + 1);
        if (run.tierFirst > 0 && run.tierLast > 0)
            Log_printf(" 2ndTierWidth:%d", run.tierLast - run.tierFirst + 1);
        Log_putc('\n');
    }
}

/// Each pixel scaled by its column's gain. The compiler gives the loop vectors as wide as the machine's; every lane
/// does the same float operations as the plain loop, so that the greys are the same on either.
[[gnu::always_inline]] inline void ApplyGainsBody(cv::Mat& image, std::span<const float> gains)
{
    // The image needs at least as many columns as there are gains, since the gains set the length
    // of the inner loop.
    for (int y = 0; y < image.rows; ++y) {
        std::uint8_t* row = image.ptr(y);
        for (std::size_t x = 0; x < gains.size(); ++x) {
            // Rounds halves up, exactly and without a library call.
            const int scaled = (static_cast<int>(gains[x] * static_cast<float>(row[x]) * 2.0F) + 1) / 2;
            // 255 is kept for pixels that were white already; others stop at 254. With gain 1.25,
            // a pixel of 10 gives 12.5 and becomes 13, while 210 gives 263 and is cut to 254.
            row[x] = static_cast<std::uint8_t>(std::max(std::min(scaled, kWhite - 1), row[x] == kWhite ? kWhite : 0));
        }
    }
}

// The inlined body is compiled for AVX2 here, so this may run only after ApplyGains() has found
// that the processor supports it.
[[gnu::target("avx2")]] void ApplyGainsWithAvx2(cv::Mat& image, std::span<const float> gains)
{
    ApplyGainsBody(image, gains);
}

void ApplyGainsWithBaseline(cv::Mat& image, std::span<const float> gains)
{
    ApplyGainsBody(image, gains);
}

} // namespace

void DetectLineNoise::CalibrateCisImage(cv::Mat& image)
{
    LogScope trace(__func__, LogExit::Plain);
    // CalcPixelStatistics() adds to what the sums hold, so those of an earlier image must be
    // cleared first.
    columnSums_.clear();
    columnCounts_.clear();
    CalcPixelStatistics(image, 0, kCalibrationRows - 1);
    // If the calibration rows hold nothing but white there is no average to aim for, and the image
    // stays as it is.
    if (CalcGains())
        ApplyGains(image);
    else
        trace.Dismiss();
}

void DetectLineNoise::CalcPixelStatistics(const cv::Mat& image, int firstRow, int lastRow)
{
    CV_Assert(image.type() == CV_8UC1);
    columnSums_.resize(image.cols);
    columnCounts_.resize(image.cols);
    // Both row bounds are inclusive and are cut to the image, so a scan shorter than the
    // calibration rows is measured over the rows it has.
    for (int y = std::max(firstRow, 0); y <= lastRow && y < image.rows; ++y) {
        const std::uint8_t* row = image.ptr(y);
        for (int x = 0; x < image.cols; ++x) {
            if (row[x] < kWhite) {
                columnSums_[x] += row[x];
                ++columnCounts_[x];
            }
        }
    }
}

bool DetectLineNoise::CalcGains()
{
    columnMeans_.resize(columnSums_.size());
    std::ranges::transform(columnSums_, columnCounts_, columnMeans_.begin(), RoundedMean);

    const auto sum = std::accumulate(columnSums_.begin(), columnSums_.end(), std::uint64_t{0});
    const auto count = std::accumulate(columnCounts_.begin(), columnCounts_.end(), std::uint64_t{0});
    if (count == 0)
        return false;
    // The mean over all counted pixels, not the mean of the column means, so columns with more
    // non-white pixels weigh more.
    const int average = RoundedMean(sum, count);
    ZR_LOG("average[all] %u/%u = %d\n", static_cast<unsigned>(sum), static_cast<unsigned>(count), average);

    // A dead element stays black, so that its column is found and repaired as line noise.
    gains_.resize(columnMeans_.size());
    // A column is scaled towards the overall average: average 200 and mean 160 give a gain of
    // 1.25. A column with no counted pixel has mean 255 and gets average / 255, which darkens its
    // non-white pixels further down.
    std::ranges::transform(columnMeans_, gains_.begin(), [average](std::uint8_t mean) {
        return mean == 0 ? 0.0F : static_cast<float>(average) / static_cast<float>(mean);
    });
    return true;
}

void DetectLineNoise::ApplyGains(cv::Mat& image) const
{
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto applyOfThisMachine = __builtin_cpu_supports("avx2") ? ApplyGainsWithAvx2 : ApplyGainsWithBaseline;
    applyOfThisMachine(image, gains_);
}

// On failure `runs` is left untouched; on success it is replaced by a copy of the member list.
int DetectLineNoise::DetectLineNoiseIndex(cv::Mat& image, std::vector<tagReplaceIndex>& runs)
{
    if (const int result = ExtractShadingAreaEx(image); result != SUCCESS)
        return result;
    ExtractInvalidPixels();
    runs = replaceIndexes_;
    return SUCCESS;
}

int DetectLineNoise::ExtractShadingAreaEx(const cv::Mat& image)
{
    CV_Assert(image.type() == CV_8UC1);
    const int height = static_cast<int>(std::ceil(ZR::kPixelsPerMm * gl_dShadingHeightMin));
    ZR_LOG("Shading Area Height (gl_dShadingHeightMin): %Gmm (%dpx)\n", gl_dShadingHeightMin, height);

    const cv::Rect strip(0, 0, image.cols, std::min(height, image.rows));
    const int result = strip.empty() ? FAILURE : SUCCESS;
    if (result == SUCCESS) {
        shadingRect_ = strip;
        // This is a view into the caller's pixels, not a copy, so changes to the image before
        // ExtractInvalidPixels() would alter what is measured.
        shadingImage_ = image(shadingRect_);
    }
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

int DetectLineNoise::ExtractInvalidPixels()
{
    const LogScope trace(__func__, LogExit::Plain, "%s start (shadingImage[rows:%d cols:%d])\n", __func__,
                         shadingImage_.rows, shadingImage_.cols);
    if (shadingImage_.empty())
        return SUCCESS;

    const ColumnProfile profile = MeasureColumns(shadingImage_);
    LogNoiseCounts(profile.noiseCounts);

    // The fraction is cut off and the limit itself still passes: 42 rows at a threshold of 0.25
    // tolerate 10 stray pixels, and 11 make a column noisy.
    const int tolerated = static_cast<int>(shadingImage_.rows * gl_dThresLineNoise);
    std::vector<bool> noisy;
    for (const int count : profile.noiseCounts)
        noisy.push_back(count > tolerated);
    DumpNoiseLines(noisy);

    replaceIndexes_ = FindRuns(profile, noisy);
    // Logged a second time because FindRuns() has added the flanks to the flags.
    DumpNoiseLines(noisy);
    LogRuns(replaceIndexes_);
    return SUCCESS;
}

void DumpNoiseLines(const std::vector<bool>& noisy)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("%s: Noise Pixels:\n", __func__);

    std::vector<unsigned> widths;
    // Each interval runs from a set flag up to, but not including, the next clear one. Flags 0 1 1
    // 0 1 print as 1-2(2) and 4, with 3 pixels in 2 intervals.
    for (auto start = std::ranges::find(noisy, true); start != noisy.end();) {
        const auto end = std::find(start, noisy.end(), false);
        const auto first = static_cast<int>(start - noisy.begin());
        const auto width = static_cast<int>(end - start);
        Log_printf(" %d", first);
        if (width > 1)
            Log_printf("-%d(%d)", first + width - 1, width);
        widths.push_back(width);
        start = std::find(end, noisy.end(), true);
    }
    if (!widths.empty())
        Log_putc('\n');
    Log_printf("  CIS Noise[#Pixels:%u #Intervals:%u MinWidth:%u MaxWidth:%u]\n",
               std::accumulate(widths.begin(), widths.end(), 0U), static_cast<unsigned>(widths.size()),
               widths.empty() ? 0 : std::ranges::min(widths), widths.empty() ? 0 : std::ranges::max(widths));
}
