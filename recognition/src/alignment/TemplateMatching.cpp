/*
 * Scores an edge template at each position of a scan by weighted correlation. The
 * ExecTemplateMatching() overloads lead to MatchTemplate(), which checks the sizes, has Weights()
 * turn the template into a kernel, lets a SearchImage correlate it, and divides by the template's
 * energy. A SearchImage keeps its correlator between calls, so many templates can share the work
 * done on one scan; its const Match() cannot build one and needs Prepare() first for TM_CCORR.
 * FattenLine() thickens lines in an image, and WeightedToTMResult() favours scores near a guessed
 * position.
 */
#include "alignment/TemplateMatching.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/Rectangles.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

using ZR::Axis;

namespace {

// A template's weights are held as 8-bit levels. Any level above these two weighs one less than itself.
constexpr unsigned char kEmpty = 0;   ///< Counts against a match.
constexpr unsigned char kIgnored = 1; ///< Weighs nothing.

/// Not 0 where the template has an edge within 3 pixels in the row or column. An arm counts only if it fits whole.
cv::Mat1b NearEdges(const cv::Mat1b& templ)
{
    constexpr int kReach = 3;
    cv::Mat1b near = templ.clone();
    for (const Axis axis : ZR::kAxes) {
        cv::Rect starts({}, templ.size());
        // Leaves the pixels that have 3 more after them: in a line of 10, those from 0 to 6.
        Extent(starts, axis) -= kReach;
        if (starts.empty())
            continue;
        cv::Mat arms = templ(starts).clone();
        for (int i = 1; i <= kReach; ++i)
            arms |= templ(starts + ZR::PointOn(axis, i, 0));
        // An arm covers a pixel and the 3 after it. Stored at its start it looks ahead, and at its
        // far end it looks back: an edge at 5 in a line of 10 marks 2 to 8.
        near(starts) |= arms;
        near(starts + ZR::PointOn(axis, kReach, 0)) |= arms;
    }
    return near;
}

/// Ignores what lies between one end of each line along the axis and the line's first ignored pixel.
void SweepInward(cv::Mat1b& levels, Axis axis, bool fromEnd)
{
    const int length = ZR::Extent(levels, axis);
    const std::ptrdiff_t step = Select<std::ptrdiff_t>(axis, 1, levels.step[0]) * (fromEnd ? -1 : 1);
    for (int line = 0; line < ZR::Extent(levels, Other(axis)); ++line) {
        unsigned char* const first = &levels(ZR::PointOn(axis, fromEnd ? length - 1 : 0, line));
        // A line without an ignored pixel is ignored from end to end.
        for (int i = 0; i < length && first[i * step] != kIgnored; ++i)
            first[i * step] = kIgnored;
    }
}

/// The weight with which the empty pixels together offset the number of edge pixels, as far as its limits allow.
float EmptyWeight(int edgePixels, int emptyPixels)
{
    constexpr float kHeaviest = -0.1F;
    constexpr float kLightest = -0.01F;
    if (emptyPixels == 0)
        return kHeaviest;
    // 1000 edge pixels against 20000 empty ones give -0.05. With 5000 the quotient of -0.25 is
    // held at -0.1, and with 100 that of -0.005 becomes -0.01.
    return std::clamp(static_cast<float>(-static_cast<double>(edgePixels) / emptyPixels), kHeaviest, kLightest);
}

/// The template's value on its edges, 0 beside them and around the chart, and negative in the areas that they enclose.
ZR::IndexedKernel Weights(const cv::Mat1b& templ)
{
    cv::Mat1b levels = NearEdges(templ);
    cv::min(levels, kIgnored, levels);
    // Levels are now 0 for empty, 1 near an edge, and one more than the template's value on an
    // edge: 100 turns into 101, which weighs 100. The addition saturates, so 255 stays 255 and
    // weighs 254.
    levels += templ;
    for (const Axis axis : {Axis::Y, Axis::X}) {
        // A pixel ignored along the columns also stops the later sweep along the rows, so the
        // order of the axes affects the result.
        SweepInward(levels, axis, false);
        SweepInward(levels, axis, true);
    }

    cv::Mat1d weightOfLevel(1, 256);
    for (int level = kIgnored; level < weightOfLevel.cols; ++level)
        weightOfLevel(level) = level - kIgnored;
    const int emptyPixels = static_cast<int>(levels.total()) - cv::countNonZero(levels);
    weightOfLevel(kEmpty) = EmptyWeight(cv::countNonZero(templ), emptyPixels);
    return {levels, weightOfLevel};
}

} // namespace

cv::Mat1f ZR::SearchImage::Match(const IndexedKernel& kernel, int method)
{
    if (method != cv::TM_CCORR) {
        cv::Mat1f result;
        // Float, because the kernel can hold negative weights and matchTemplate() wants both
        // images of one type.
        cv::matchTemplate(cv::Mat1f(image_), kernel.Weights(), result, method);
        return result;
    }
    if (!correlator_)
        correlator_.emplace(image_);
    return correlator_->Correlate(kernel);
}

// Builds the correlator ahead of the const Match(), which may not change the object and asserts
// that it is there.
void ZR::SearchImage::Prepare(int method)
{
    if (method == cv::TM_CCORR && !correlator_)
        correlator_.emplace(image_);
}

cv::Mat1f ZR::SearchImage::Match(const IndexedKernel& kernel, int method, cv::Mat2d& workspace) const
{
    if (method != cv::TM_CCORR) {
        cv::Mat1f result;
        cv::matchTemplate(cv::Mat1f(image_), kernel.Weights(), result, method);
        return result;
    }
    CV_Assert(correlator_.has_value());
    return correlator_->Correlate(kernel, workspace);
}

bool ExecTemplateMatching(const cv::Mat_<unsigned char>& image, const cv::Mat_<unsigned char>& templ,
                          cv::Mat_<float>& result, int method, bool /*flag*/, std::string /*name*/)
{
    ZR::SearchImage search(image);
    return ExecTemplateMatching(search, templ, result, method);
}

namespace {

/// ExecTemplateMatching() with the matching itself left to `match`.
template <typename Match>
bool MatchTemplate(cv::Size size, const cv::Mat_<unsigned char>& templ, cv::Mat_<float>& result, int method,
                   Match&& match)
{
    ZR_ASSERT(method == INT_CV_TM_SEL_ALGORITHM);
    const ZR::LogHolder log;

    if (size.width < templ.cols || size.height < templ.rows) {
        ZR_ASSERT(false);
        ZR_LOG("Error: %s: image too small. (image[w:%d h:%d] templ[w:%d h:%d])\n", "ExecTemplateMatching", size.width,
               size.height, templ.cols, templ.rows);
        return false;
    }
    const double energy = cv::norm(templ, cv::NORM_L2SQR);
    // An all-black template has no energy to divide by. Like a template larger than the image, it
    // yields false and leaves the result as it was.
    if (energy <= 0) {
        ZR_ASSERT(false);
        return false;
    }

    result = match(Weights(templ));
    // An edge pixel of 100 on a scan pixel of 100 adds 100 * 100 to the sum, as it does to the
    // energy, so a close match scores near 1. The scan's brightness is not normalised: a scan
    // twice as bright scores twice as high.
    result /= energy;
    return true;
}

} // namespace

bool ExecTemplateMatching(ZR::SearchImage& image, const cv::Mat_<unsigned char>& templ, cv::Mat_<float>& result,
                          int method)
{
    return MatchTemplate(image.Size(), templ, result, method,
                         [&](const ZR::IndexedKernel& kernel) { return image.Match(kernel, method); });
}

bool ExecTemplateMatching(const ZR::SearchImage& image, const cv::Mat_<unsigned char>& templ, cv::Mat_<float>& result,
                          int method, cv::Mat2d& workspace)
{
    return MatchTemplate(image.Size(), templ, result, method,
                         [&](const ZR::IndexedKernel& kernel) { return image.Match(kernel, method, workspace); });
}

bool FattenLine(cv::Mat& image, int kernelSize, int gain)
{
    if (image.type() != CV_8UC1)
        return false;
    cv::Mat halo;
    cv::GaussianBlur(image.clone(), halo, {kernelSize, kernelSize}, 0, 0, cv::BORDER_CONSTANT);
    halo *= gain;
    // Only black pixels take the halo, so the lines keep their own values. A kernel of 9 reaches
    // at most 4 pixels from a line.
    halo.copyTo(image, image == 0);
    return true;
}

bool WeightedToTMResult(cv::Mat_<float>& result, float weight, double distance, ZR::PositionT<int> guessed,
                        ZR::PositionT<int> offset)
{
    const ZR::PositionT<int> centre = guessed - offset;
    const ZR::RectL whole{0, 0, result.cols - 1, result.rows - 1};
    if (!whole.Contains(centre.x, centre.y)) {
        ZR_LOG("%s -> NG (guessedLeftTop out of range.\n", __func__);
        return false;
    }

    const double radius = distance * 0.5;
    const int reach = std::min(ZR::TruncateToInt(radius), std::max(result.cols, result.rows));
    for (int y = std::max(whole.top, centre.y - reach); y <= std::min(whole.bottom, centre.y + reach); ++y) {
        for (int x = std::max(whole.left, centre.x - reach); x <= std::min(whole.right, centre.x + reach); ++x) {
            const auto away = (ZR::PositionT<int>{x, y} - centre).As<float>();
            // The factor falls evenly from the weight at the centre to 1 at the radius: a weight
            // of 1.5 and a distance of 20 give 1.5 at the centre, 1.25 at 5 pixels and 1 at 10.
            const float bonus = static_cast<float>(1 - std::sqrt(Dot(away, away)) / radius) * (weight - 1);
            // With a weight above 1 this passes over the square's corners, which lie beyond the
            // radius. A distance of 0 makes the bonus NaN, which fails the test too, so nothing
            // changes.
            if (bonus > 0)
                result(y, x) *= bonus + 1;
        }
    }
    return true;
}
