/*
 * Builds masks that are 0 over long dark bars and 1 elsewhere, and multiplies an image by such a
 * mask to blacken the bars. For each axis, BarFinder steps along parallel lines, lays a probe
 * across them every few pixels and counts the consecutive probes that lie on a bar. A long enough
 * run clears a rectangle in the mask, which both axes share. MakeVaroBarMask smooths the image
 * first and takes only black bars of even grey, while makeVaroBarMask takes any dark bar in the
 * image as given.
 */
#include "alignment/vAroBarClean.h"

#include "alignment/EdgeExtractionForTemplateMatch.h"
#include "debug/DebugImage.h"
#include "foundation/Axis.h"
#include "foundation/Numeric.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <optional>

using ZR::Axis;

namespace {

constexpr int kSampleStep = 7;
constexpr int kProbeSpacing = 4;
// A run needs at least 101 probes that stand 4 pixels apart, so a dark stretch much shorter than
// 400 pixels stays in the mask.
constexpr int kMostProbesOfNoBar = 100;
constexpr int kClearedHalfWidth = 70;
constexpr int kBrightestBar = 20;
constexpr int kLeastContrast = 50;
constexpr double kContrastTolerance = 0.1;

/// What counts as a bar.
enum class Bar { AnyDark, EvenAndBlack };

/// The greys under a probe, or their sums over a run of probes.
struct Greys {
    int bothSides = 0; ///< The mean of the leading samples plus that of the trailing ones.
    int middle = 0;
};

/// Finds the bars that run along one axis, with probes that lie across it.
class BarFinder {
public:
    BarFinder(const cv::Mat& image, Axis axis, Bar kind) : image_(image), axis_(axis), kind_(kind) {}

    void ClearBars(cv::Mat& mask) const
    {
        // The margin is the farthest trailing offset, so a probe centred on any of these lines
        // ends inside the image. An image too small for two margins gets no probes.
        for (int line = margin_; line < ZR::Extent(image_, Other(axis_)) - 1 - margin_; line += kProbeSpacing)
            ClearBarsOn(line, mask);
    }

private:
    void ClearBarsOn(int line, cv::Mat& mask) const
    {
        int run = 0;
        Greys sums;
        for (int at = margin_; at < ZR::Extent(image_, axis_) - 1 - margin_; at += kProbeSpacing) {
            if (const auto greys = Probe(at, line)) {
                ++run;
                sums.bothSides += greys->bothSides;
                sums.middle += greys->middle;
                continue;
            }
            // A run is judged at the first probe that misses the bar. The sums gathered on the way
            // give IsEven its mean greys without a second pass.
            if (run > kMostProbesOfNoBar && (kind_ == Bar::AnyDark || IsEven(at, line, run, sums))) {
                // The rectangle reaches from one pixel before the first probe of the run to the
                // probe that missed. With a run of 101 ending at 500, the first probe stood at 96
                // and the rectangle starts at 95. Parts outside the mask are clipped by
                // cv::rectangle.
                const cv::Point first = ZR::PointOn(axis_, at - kProbeSpacing * run - 1, line - kClearedHalfWidth);
                const cv::Point last = ZR::PointOn(axis_, at, line + kClearedHalfWidth);
                cv::rectangle(mask, first, last, 0, cv::FILLED);
            }
            run = 0;
            sums = {};
        }
    }

    /// The greys of a probe that lies on a bar; nothing for any other.
    std::optional<Greys> Probe(int at, int line) const
    {
        const auto sample = [&](int offset) { return Sample(at, line + offset); };
        const auto mean = [&](const std::vector<int>& offsets) {
            int sum = 0;
            for (const int offset : offsets)
                sum += sample(offset);
            return sum / static_cast<int>(offsets.size());
        };

        const auto isBlack = [](int grey) { return grey <= kBrightestBar; };
        // The offsets are turned into greys by the projection. Testing the middle first spares the
        // means for probes that are not black.
        if (kind_ == Bar::EvenAndBlack && !std::ranges::all_of(probe_.middleOffsets_, isBlack, sample))
            return std::nullopt;

        const Greys greys{mean(probe_.leadingOffsets_) + mean(probe_.trailingOffsets_), mean(probe_.middleOffsets_)};
        const int outer = greys.bothSides / 2;
        const int contrast = outer - greys.middle;
        if (kind_ == Bar::EvenAndBlack && contrast < kLeastContrast)
            return std::nullopt;

        // With side means of 200 and 180 and a middle of 20, outer is 190, the contrast 170 and
        // the tolerance 17. Each side sample must then exceed 173 and each middle sample stay
        // below 37. A middle no darker than its sides fails, because the side samples cannot all
        // exceed their own mean.
        const double tolerance = contrast * kContrastTolerance;
        const auto isPaper = [&](int grey) { return grey > ZR::TruncateToInt(outer - tolerance); };
        const auto isInk = [&](int grey) { return grey < ZR::TruncateToInt(greys.middle + tolerance); };
        const bool onBar = std::ranges::all_of(probe_.leadingOffsets_, isPaper, sample) &&
                           std::ranges::all_of(probe_.trailingOffsets_, isPaper, sample) &&
                           std::ranges::all_of(probe_.middleOffsets_, isInk, sample);
        return onBar ? std::optional(greys) : std::nullopt;
    }

    /// Whether the bar that ends before `end` keeps its mean grey. The stretch examined is one pixel for each probe of
    /// the run, which is the bar's last quarter.
    bool IsEven(int end, int line, int run, Greys sums) const
    {
        constexpr int kEndMargin = 10;
        constexpr int kSpacing = 5;
        const int middle = sums.middle / run;
        const int outer = sums.bothSides / run / 2;
        const double tolerance = (outer - middle) * kContrastTolerance;
        const int darkest = ZR::TruncateToInt(middle - tolerance);
        const int brightest = ZR::TruncateToInt(middle + tolerance);

        // A run of 120 that ends at 600 is examined from 490 up to 590. Since runs have more than
        // 100 probes, at least 81 pixels remain between the margins and the loop always has
        // something to test.
        for (int at = end - run + kEndMargin; at < end - kEndMargin; at += kSpacing) {
            for (const int offset : probe_.middleOffsets_) {
                const int grey = Sample(at, line + offset);
                if (grey < darkest || grey > brightest)
                    return false;
            }
        }
        return true;
    }

    int Sample(int along, int across) const { return image_(ZR::PointOn(axis_, along, across)); }

    cv::Mat1b image_;
    Axis axis_;
    Bar kind_;
    ProbeLine probe_{kSampleStep};
    // Members are initialised in the order of their declaration, so this one must stay below
    // probe_, from which it is computed.
    int margin_ = probe_.trailingOffsets_.back(); ///< Keeps every sample inside the image.
};

cv::Mat MaskOfBars(const cv::Mat& image, Bar kind)
{
    // The mask holds 1 rather than 255 because CleanBar multiplies by it. The finders read only
    // the image, so what one axis clears does not affect the other.
    cv::Mat mask = cv::Mat::ones(image.size(), CV_8UC1);
    for (const Axis axis : ZR::kAxes)
        BarFinder(image, axis, kind).ClearBars(mask);
    return mask;
}

} // namespace

ProbeLine::ProbeLine(int step) : step_(step)
{
    const auto places = [step](int first, int count) {
        std::vector<int> offsets;
        for (int i = 0; i < count; ++i)
            offsets.push_back((first + i) * step);
        return offsets;
    };
    // This centres an odd count on the line: with 3 middle samples and a step of 7 the offsets are
    // -7, 0 and 7. The gap_ places on either side are skipped, and offsets ascend within each
    // group, so the last trailing one is the largest.
    const int firstMiddle = -middleCount_ / 2;
    leadingOffsets_ = places(firstMiddle - gap_ - leadingCount_, leadingCount_);
    middleOffsets_ = places(firstMiddle, middleCount_);
    trailingOffsets_ = places(firstMiddle + middleCount_ + gap_, trailingCount_);
}

void vAroBarClean::MakeVaroBarMask(cv::Mat image, cv::Mat& mask)
{
    cv::Mat smoothed;
    medianBlurInBands(image, smoothed, 5);
    mask = MaskOfBars(smoothed, Bar::EvenAndBlack);
    DBG_SAVE_IMAGE_(mask, "vAroBarCleanMask", true, true);
}

void vAroBarClean::CleanBar(cv::Mat& image, cv::Mat mask)
{
    // The product gets its own buffer, so other cv::Mat headers that share the old pixels keep
    // them unchanged. The mask must match the image in size and type, as cv::multiply requires.
    cv::Mat product;
    cv::multiply(image, mask, product);
    image = product;
}

void makeVaroBarMask(cv::Mat image, cv::Mat& mask)
{
    mask = MaskOfBars(image, Bar::AnyDark);
}
