#include "toolkit/PaperWhiteBinarization.h"

#include "debug/DebugImage.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"
#include "toolkit/Histogram1D.h"
#include "toolkit/HistogramFuncs.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <typeinfo>
#include <vector>

namespace {

using Bins = std::span<const float>;

constexpr int kUnset = -1;
constexpr int kLastBin = 255;
constexpr int kSlopeSpan = 5;        ///< bins over which the slope of the histogram is taken
constexpr double kFlatSlope = 0.05;  ///< change over that span, relative to the count
constexpr double kGentleSlope = 0.2; ///< the same, for the bins beside a flat one
constexpr double kLowShare = 0.4;    ///< a flat stretch under this share of the peak ends the peak
constexpr int kPeakReach = 50;       ///< a threshold lies at most this far from its peak

/// The first peak met on a walk through the histogram from one of its ends.
struct Peak {
    float count = 0.0F;
    int index = kUnset;
    int end = kUnset;       ///< the first bin of the valley behind the peak
    int terminate = kUnset; ///< the last bin of that valley

    /// Takes in the next bin of the walk. Returns false when the next peak begins.
    bool Visit(int bin, float binCount, float vote, bool isFlat)
    {
        if (binCount >= vote && binCount > count && terminate == kUnset) {
            count = binCount;
            index = bin;
            return true;
        }
        const bool inValley = binCount < vote || (isFlat && binCount < kLowShare * count);
        if (index != kUnset && inValley) {
            terminate = bin;
            if (end == kUnset)
                end = bin;
            return true;
        }
        return terminate == kUnset;
    }

    void Log(const char* name, float vote) const
    {
        ZR_LOG("%s(thres_vote:%G) -> peak:%G peakIndex:%d peakEndIndex:%d terminateIndex:%d\n", name, vote, count,
               index, end, terminate);
    }
};

struct Peaks {
    Peak dark;
    Peak bright;
};

Peak ExtractDarkPeakInfo(Bins bins, float vote)
{
    ZR_LOG("%s(thres_vote:%G) start\n", __func__, vote);
    Peak peak;
    for (int i = 0; i + kSlopeSpan < std::ssize(bins); ++i) {
        const bool isFlat = bins[i] != 0.0F && std::abs((bins[i] - bins[i + kSlopeSpan]) / bins[i]) < kFlatSlope;
        if (!peak.Visit(i, bins[i], vote, isFlat))
            break;
    }
    peak.Log(__func__, vote);
    return peak;
}

/// Whether the histogram runs level, and without turning, around bin `i`.
bool IsSteadilyFlat(Bins bins, int i)
{
    const auto rise = [&](int bin) { return static_cast<double>(bins[bin]) - bins[bin - kSlopeSpan]; };
    const auto slope = [&](int bin) {
        return rise(bin) * (bins[bin] == 0.0F ? std::numeric_limits<double>::max() : 1.0 / bins[bin]);
    };
    const std::array trends{rise(i - 4), slope(i - 2), slope(i + 2), rise(i + 4)};
    const auto falling = std::ranges::count_if(trends, [](double trend) { return trend < 0.0; });
    const bool isMonotone = falling == 0 || falling == std::ssize(trends);
    return isMonotone && std::abs(slope(i + 2)) < kGentleSlope && std::abs(slope(i)) < kFlatSlope &&
           std::abs(slope(i - 2)) < kGentleSlope;
}

Peak ExtractBrightPeakInfo(Bins bins, float vote)
{
    constexpr int kDarkestBin = 10;
    constexpr double kLoweredVoteShare = 0.7;

    const int brightestBin = static_cast<int>(bins.size()) - kSlopeSpan;
    ZR_LOG("%s(thres_vote:%G) start\n", __func__, vote);
    ZR_LOG("start:%d end:%d\n", brightestBin, kDarkestBin - 1);

    const float largest = std::ranges::max(bins.subspan(kDarkestBin, brightestBin - kDarkestBin));
    ZR_LOG("maxV:%G\n", largest);
    if (vote > largest) {
        vote = static_cast<float>(kLoweredVoteShare * largest);
        ZR_LOG("thres_vote -> %G\n", vote);
    }

    Peak peak;
    for (int i = brightestBin; i >= kDarkestBin; --i) {
        if (!peak.Visit(i, bins[i], vote, IsSteadilyFlat(bins, i)))
            break;
    }
    peak.Log(__func__, vote);
    return peak;
}

/// The count of the paper's peak.
int UpperVote(const Histogram1D& histogram)
{
    constexpr double kUpperPeakRatio = 0.5;

    int index = 0;
    int vote = 0;
    if (histogram.GetUpperPeak(index, vote, kUpperPeakRatio))
        return vote;
    // A spike of pure black dwarfs everything else.
    return static_cast<int>(std::ranges::max(histogram.Bins().subspan(1)));
}

/// Finds the peaks of print and paper. A small peak above an already bright one is the scanner's white backing,
/// which is deleted from the histogram.
Peaks FindPeaks(Histogram1D& histogram, float vote)
{
    constexpr int kDarkestPaper = 191;
    constexpr double kLargestShadingShare = 0.1;

    const auto scan = [&] {
        return Peaks{ExtractDarkPeakInfo(histogram.Bins(), vote), ExtractBrightPeakInfo(histogram.Bins(), vote)};
    };
    Peaks peaks = scan();
    const bool hasShadingWhite =
        peaks.dark.index >= kDarkestPaper && peaks.bright.count / peaks.dark.count < kLargestShadingShare;
    ZR_LOG("bShadingWhiteIsDetected: %d\n", hasShadingWhite);
    if (hasShadingWhite && peaks.dark.end != kUnset) {
        histogram.DeleteRange(peaks.dark.end, kLastBin);
        peaks = scan();
    }

    const auto& [dark, bright] = peaks;
    ZR_LOG("peakA:%G peakIndexA:%d peakEndA:%d terminateA:%d\n", dark.count, dark.index, dark.end, dark.terminate);
    ZR_LOG("peakB:%G peakIndexB:%d peakEndB:%d terminateB:%d\n", bright.count, bright.index, bright.end,
           bright.terminate);
    return peaks;
}

/// Thresholds are 16-bit. A negative one wraps to a huge one on purpose: that is what calls in Otsu's threshold.
constexpr unsigned short Wrapped(int threshold)
{
    return static_cast<unsigned short>(threshold);
}

int UnderPaperPeak(const Peak& paper)
{
    const int end = Wrapped(paper.end);
    return std::max(end, paper.index - kPeakReach);
}

int QRCodeThreshold(const Peak& paper, int peakIndexSum)
{
    return std::max(paper.index - peakIndexSum / 3, 0);
}

int SinglePeakThreshold(const Peaks& peaks, Bins bins, unsigned char procType)
{
    constexpr double kBlankPaperShare = 0.95;

    ZR_LOG("SinglePeak\n");
    if (procType == PaperWhiteBinarization::kQRCode)
        return QRCodeThreshold(peaks.bright, peaks.bright.index);

    // This shape implies a dark peak that has an end, so the histogram is not empty.
    const double total = std::accumulate(bins.begin(), bins.end(), 0.0);
    const double brighter = std::accumulate(bins.begin() + peaks.dark.end + 1, bins.end(), 0.0);
    if ((total - brighter) / total > kBlankPaperShare)
        return UnderPaperPeak(peaks.bright);
    return std::min(peaks.dark.end, peaks.dark.index + kPeakReach);
}

int DualPeakThreshold(const Peaks& peaks, unsigned char procType)
{
    // Fixed tags by which readers of the log tell the two rules apart.
    constexpr int kQRCodeRuleTag = 491;
    constexpr int kGeneralRuleTag = 502;

    ZR_LOG("DualPeak\n");
    if (procType == PaperWhiteBinarization::kQRCode) {
        const int threshold = QRCodeThreshold(peaks.bright, peaks.dark.index + peaks.bright.index);
        ZR_LOG("Line %d: nQRThres:%d thres_paperwhite:%u\n", kQRCodeRuleTag, threshold, Wrapped(threshold));
        return threshold;
    }
    ZR_LOG("Line %d: peakEndB:%d thres_paperwhite:%u\n", kGeneralRuleTag, peaks.bright.end, Wrapped(peaks.bright.end));
    return UnderPaperPeak(peaks.bright);
}

int MultiPeakThreshold(const Peaks& peaks, unsigned char procType)
{
    constexpr int kMarkerAllowance = 5;

    ZR_LOG("MultiPeak\n");
    const auto& [dark, bright] = peaks;
    if (procType == PaperWhiteBinarization::kQRCode)
        return QRCodeThreshold(bright, dark.index + bright.index);
    if (procType != PaperWhiteBinarization::kMarker)
        return UnderPaperPeak(bright);
    const bool darkValleyIsBright = bright.index / 2 <= dark.terminate && dark.terminate <= bright.end;
    return (darkValleyIsBright ? dark.terminate : UnderPaperPeak(bright)) - kMarkerAllowance;
}

int ChooseThreshold(const Peaks& peaks, Bins bins, unsigned char procType)
{
    const auto& [dark, bright] = peaks;
    // The walks did not pass each other, so something stands between their two valleys.
    if (dark.terminate <= bright.terminate)
        return MultiPeakThreshold(peaks, procType);
    if (std::abs(dark.index - bright.index) < dark.terminate - bright.terminate)
        return SinglePeakThreshold(peaks, bins, procType);
    return DualPeakThreshold(peaks, procType);
}

unsigned short OtsuThreshold(Bins bins)
{
    std::vector<unsigned> counts(bins.size());
    std::ranges::transform(bins, counts.begin(), [](float count) { return static_cast<unsigned>(std::lround(count)); });
    return static_cast<unsigned short>(Histogram_OtsuThreshold(counts.data(), static_cast<unsigned>(counts.size())));
}

} // namespace

PaperWhiteBinarization::PaperWhiteBinarization(double whiteRatio, unsigned short setting, bool smooth,
                                               bool deleteBackground)
    : whiteRatio_(whiteRatio), setting_(setting), smooth_(smooth), deleteBackground_(deleteBackground)
{
}

unsigned short PaperWhiteBinarization::CalcPaperWhiteThres(const cv::Mat& image, unsigned char procType) const
{
    constexpr int kHighestThreshold = 253;

    ZR_LOG("%s(procType:%u) start\n", __func__, procType);
    Histogram1D histogram(image, smooth_);
    const cv::Mat& histMat = histogram.Counts();
    CV_Assert(histMat.type() == CV_32FC1);
    if (deleteBackground_)
        histogram.DeleteRange(gl_nBackgroundWhite + gl_nNormalDistributionStd, kLastBin);

    const Peaks peaks = FindPeaks(histogram, static_cast<float>(UpperVote(histogram) * whiteRatio_));
    unsigned short threshold = Wrapped(ChooseThreshold(peaks, histogram.Bins(), procType));
    if (threshold > kHighestThreshold) {
        ZR_LOG("Error: thres_paperwhite(%u) > upper(%d)\n", threshold, kHighestThreshold);
        threshold = OtsuThreshold(histogram.Bins());
        ZR_LOG("thres_paperwhite corrected to Otsu's threshold: %u\n", threshold);
    }
    ZR_LOG("%s -> PaperWhiteLevel:%u\n", __func__, threshold);
    return threshold;
}

int PaperWhiteBinarization::Exec(cv::Mat& image, int binValue, unsigned char procType)
{
    const LogScope trace(__func__, LogExit::Plain, "%s(cis_img[rows:%d cols:%d] binValue:%d procType:%u) start\n",
                         __func__, image.rows, image.cols, binValue, procType);
    paperWhiteLevel_ = CalcPaperWhiteThres(image, procType);
    cv::threshold(image, image, paperWhiteLevel_, binValue, cv::THRESH_BINARY_INV);
    image_ = image;
    return SUCCESS;
}

int PaperWhiteBinarization::ExecOtsu(cv::Mat& image, int binValue)
{
    cv::threshold(image, image, 0.0, binValue, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    image_ = image;
    return SUCCESS;
}

void PaperWhiteBinarization::SaveImage(const char* name) const
{
    if (!ZR::IsLogOpen())
        return;
    cv::Mat inverse;
    cv::bitwise_not(image_, inverse);
    DBG_SAVE_IMAGE_(inverse, name ? name : typeid(*this).name(), true, false);
}
