// Looks for narrow gaps between the patches of a chart. Along the most printed band of the chart, the distances from
// one edge to the next are either patch sizes or gaps, and gaps must be about as frequent as patches.

#include "foundation/Axis.h"
#include "foundation/ChartImageBase.h"
#include "foundation/Parameters.h"
#include "toolkit/EdgeFilterExt.h"
#include "toolkit/PaperWhiteBinarization.h"
#include "toolkit/PatchEdgeBinarization.h"

#include <algorithm>
#include <numeric>
#include <vector>

using ZR::Axis;

namespace {

constexpr double kBandStepRatio = 0.5;
constexpr double kDifferenceSpan = 5.0; // pixels at 300 dpi
constexpr double kMaxGapToPatch = 0.2;
constexpr double kMinGapsPerPatch = 0.5;
constexpr double kMinCoverage = 0.8;

/// The parameters for a check along one axis, in pixels.
struct Limits {
    int band; ///< The smallest patch across the axis.
    int minPatch;
    int maxPatch; ///< Excluded.
    int histogramLength;
    int peakHalfWidth;
};

Limits LimitsAlong(Axis axis)
{
    if (axis == Axis::X)
        return {gl_nPatchHeightMin, gl_nPatchWidthMin, gl_nPatchWidthMax, gl_nPatchWidthHistMax,
                gl_nbinRangePatchWidth * gl_nbinSizePatchWidth};
    return {gl_nPatchWidthMin, gl_nPatchHeightMin, gl_nPatchHeightMax, gl_nPatchHeightHistMax,
            gl_nbinRangePatchHeight * gl_nbinSizePatchHeight};
}

cv::Mat InnerRegion(const ChartImageBase& chart)
{
    const cv::Rect clip = chart.clipRange_.GetCvRect();
    return chart.image_(cv::Rect(gl_nClipMarginX, gl_nClipMarginY, clip.width - 2 * gl_nClipMarginX,
                                 clip.height - 2 * gl_nClipMarginY));
}

/// For each position on the axis, the sum of the pixels across it.
std::vector<int> Profile(const cv::Mat& image, Axis axis)
{
    cv::Mat1i sums;
    cv::reduce(image, sums, Select(axis, 0, 1), cv::REDUCE_SUM, CV_32S);
    return {sums.begin(), sums.end()};
}

/// Profile() of the region binarised at `level`: for each position on the axis, the pixels across it at or below the
/// level, which the binarisation marks as print, counted in one pass without the binary image.
std::vector<int> PrintProfile(const cv::Mat& region, int level, Axis axis)
{
    CV_Assert(region.type() == CV_8UC1);
    std::vector<int> counts(static_cast<std::size_t>(Extent(region, axis)), 0);
    for (int y = 0; y < region.rows; ++y) {
        const unsigned char* row = region.ptr(y);
        if (axis == Axis::X) {
            for (int x = 0; x < region.cols; ++x)
                counts[x] += row[x] <= level ? 1 : 0;
        } else {
            int print = 0;
            for (int x = 0; x < region.cols; ++x)
                print += row[x] <= level ? 1 : 0;
            counts[y] = print;
        }
    }
    return counts;
}

/// The band that runs along the axis and holds the most print.
cv::Mat MostPrintedBand(const cv::Mat& region, Axis axis, int band)
{
    const int level = PaperWhiteBinarization(gl_dthres_White, PaperWhiteBinarization::kDefaultSetting, false, false)
                          .CalcPaperWhiteThres(region, PaperWhiteBinarization::kGeneral);
    const std::vector<int> counts = PrintProfile(region, level, Other(axis));

    const int step = ZR::RoundToInt(band * kBandStepRatio);
    int bestStart = 0;
    int bestSum = 0;
    for (int start = 0; start < std::ssize(counts) - band; start += step) {
        const int sum = std::reduce(counts.begin() + start, counts.begin() + start + band);
        if (sum > bestSum) {
            bestStart = start;
            bestSum = sum;
        }
    }
    return axis == Axis::X ? region.rowRange(bestStart, bestStart + band)
                           : region.colRange(bestStart, bestStart + band);
}

/// 1 at each position along the band where its mean grey steps, else 0.
cv::Mat1b EdgeZones(const cv::Mat& band, Axis axis)
{
    // The divisor is one more than the pixels summed; the edge level goes with it.
    const double scale = 1.0 / (Extent(band, Other(axis)) + 1);
    std::vector<int> grey = Profile(band, axis);
    for (int& value : grey)
        value = ZR::TruncateToInt(value * scale);

    const int length = Extent(band, axis);
    const int reach = ZR::TruncateToInt(kDifferenceSpan * gl_dDpiScale) / 2;
    cv::Mat1s difference = cv::Mat1s::zeros(Select(axis, cv::Size(length, 1), cv::Size(1, length)));
    for (int i = reach; i < length - reach; ++i)
        difference(i) = cv::saturate_cast<short>(grey[i - reach] - grey[i + reach]);

    // Sign flips are cleared between left and right neighbours, which a profile along Y does not have.
    cv::Mat zones;
    PatchEdgeBinarization(static_cast<unsigned short>(gl_nLevel0))
        .Exec(difference, zones, PatchEdgeBinarization::kHorizontal, 1);
    return zones;
}

/// The distances from the start of each edge zone to the start of the next.
std::vector<int> EdgeIntervals(const cv::Mat1b& zones)
{
    std::vector<int> intervals;
    int previousStart = 0;
    for (int i = 1; i < static_cast<int>(zones.total()); ++i) {
        if (zones(i - 1) != 0 || zones(i) == 0)
            continue;
        if (previousStart > 0)
            intervals.push_back(i - previousStart);
        previousStart = i;
    }
    return intervals;
}

/// Counts, by length, the patch-sized intervals and the shorter ones that lead up to a patch after the first.
std::vector<int> IntervalHistogram(const std::vector<int>& intervals, const Limits& limits)
{
    const auto isPatch = [&](int interval) { return interval >= limits.minPatch; };
    std::vector<int> histogram(limits.histogramLength);
    for (auto it = std::ranges::find_if(intervals, isPatch); it != intervals.end(); ++it) {
        const bool kept = isPatch(*it) || (std::next(it) != intervals.end() && isPatch(*std::next(it)));
        if (kept && *it < limits.histogramLength)
            ++histogram[*it];
    }
    return histogram;
}

int CommonestPatchSize(const std::vector<int>& histogram, const Limits& limits)
{
    int peak = limits.minPatch;
    for (int size = peak + 1; size < std::min(limits.maxPatch, limits.histogramLength); ++size) {
        if (histogram[size] > histogram[peak])
            peak = size;
    }
    return peak;
}

struct Population {
    double count = 0;
    double meanSize = 0;
};

/// The intervals whose length lies in first..last.
Population Between(const std::vector<int>& histogram, int first, int last)
{
    double count = 0;
    double total = 0;
    for (int size = std::max(first, 0); size <= last && size < std::ssize(histogram); ++size) {
        count += histogram[size];
        total += size * histogram[size];
    }
    return {count, count > 0 ? total / count : 0.0};
}

bool HasGapsAlong(const ChartImageBase* chart, Axis axis)
{
    CV_Assert(chart != nullptr);
    const cv::Mat region = InnerRegion(*chart);
    const Limits limits = LimitsAlong(axis);
    const bool limitsAreSet =
        limits.band > 0 && limits.minPatch >= 0 && limits.maxPatch > 0 && limits.histogramLength > 0;
    if (!limitsAreSet || region.empty() || Extent(region, Other(axis)) < limits.band)
        return false;

    const cv::Mat band = MostPrintedBand(region, axis, limits.band);
    const std::vector<int> histogram = IntervalHistogram(EdgeIntervals(EdgeZones(band, axis)), limits);

    const int peak = CommonestPatchSize(histogram, limits);
    const Population patches = Between(histogram, peak - limits.peakHalfWidth, peak + limits.peakHalfWidth);
    const int gapLimit = std::min(limits.minPatch, ZR::RoundToInt(kMaxGapToPatch * patches.meanSize));
    const Population gaps = Between(histogram, 0, gapLimit - 1);

    return patches.count >= 1 && gaps.count >= kMinGapsPerPatch * patches.count &&
           patches.count > kMinCoverage * Extent(region, axis) / (patches.meanSize + gaps.meanSize);
}

} // namespace

bool EdgeFilterExt::GapCheckForVerticalProcess() const
{
    return HasGapsAlong(chartImage_, Axis::X);
}

bool EdgeFilterExt::GapCheckForHorizontalProcess() const
{
    return HasGapsAlong(chartImage_, Axis::Y);
}
