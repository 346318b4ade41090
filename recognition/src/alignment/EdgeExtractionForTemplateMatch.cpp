#include "alignment/EdgeExtractionForTemplateMatch.h"

#include "Bands.h"
#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "foundation/Axis.h"
#include "foundation/Parameters.h"
#include "toolkit/EdgeFilterExt.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using ZR::Axis;

namespace {

constexpr int kNeutral = 127;

/// The axis that a direction code names, given the one that 0 stands for.
std::optional<Axis> AxisOf(int direction, Axis ofZero)
{
    if (direction != 0 && direction != 1)
        return std::nullopt;
    return direction == 0 ? ofZero : Other(ofZero);
}

constexpr int kBandPixels = 16384;

/// Calls `work` with each band of the area, in which several planes together still fit the cache, on several threads.
/// Each thread works its bands with a scratch of its own from `makeScratch`.
template <typename MakeScratch, typename Work>
void ForEachBandOf(const cv::Rect& area, MakeScratch&& makeScratch, Work&& work)
{
    ZR::ForEachBandInParallel(area.height, std::max(1, kBandPixels / area.width), makeScratch,
                              [&](cv::Range rows, auto& scratch) {
                                  work(cv::Rect(area.x, area.y + rows.start, area.width, rows.size()), scratch);
                              });
}

cv::Mat LineKernel(Axis axis, int length)
{
    return cv::Mat::ones(ZR::PointOn<cv::Size>(axis, length, 1), CV_8UC1);
}

/// Finds medians for a whole band of pixels at once, which lets the vector unit do the comparing: each place of the
/// window is the band, shifted, and is sorted into a stack of planes with minimum and maximum alone.
class BandMedian {
public:
    explicit BandMedian(cv::Size half) : half_(half), window_(2 * half.width + 1, 2 * half.height + 1) {}

    /// The result is valid until the next call.
    const cv::Mat& Of(const cv::Mat& image, const cv::Rect& band)
    {
        const int majority = window_.area() / 2 + 1;
        planes_.resize(majority + 1);
        int lowest = 0;
        int end = 0;
        for (int place = 0; place < window_.area(); ++place) {
            const cv::Point shift(place % window_.width - half_.width, place / window_.width - half_.height);
            Insert(image(band + shift), lowest, end++);
            // Of more values than a majority, neither the least nor the greatest can be the median.
            if (place >= majority) {
                ++lowest;
                --end;
            }
        }
        return planes_[lowest];
    }

private:
    /// Sorts one more plane into those from `lowest` up to `end`.
    void Insert(const cv::Mat& values, int lowest, int end)
    {
        cv::Mat& carried = planes_[end];
        values.copyTo(carried);
        for (int i = lowest; i < end; ++i) {
            cv::min(planes_[i], carried, spare_);
            cv::max(planes_[i], carried, carried);
            cv::swap(planes_[i], spare_);
        }
    }

    cv::Size half_;
    cv::Size window_;
    std::vector<cv::Mat> planes_;
    cv::Mat spare_;
};

/// Writes one row of the gradient that is `along` on the wanted axis and `across` on the other.
void KeepAlignedGradients(const short* along, const short* across, unsigned char* out, int count)
{
    // 30 degrees have a tangent of 1 / sqrt(3).
    for (int x = 0; x < count; ++x) {
        const int gradient = 3 * across[x] * across[x] <= along[x] * along[x] ? along[x] : 0;
        out[x] = static_cast<unsigned char>(kNeutral + std::clamp(gradient, -kNeutral, kNeutral));
    }
}

/// Two planes of a stripe's own.
struct StripeScratch {
    cv::Mat first;
    cv::Mat second;
};

/// Calls `work` with stripes of the area, each of which spans the area along the axis. A filter that reads only along
/// the axis, from images of the stripe's own, gives in a stripe the bytes that it gives on the whole area, and the
/// stripes share no pixel. Along x they are bands of rows on several threads. Along y, where OpenCV's filters are slow
/// on stripes of a few columns, wide stripes follow one another on the calling thread, which spares the memory of
/// images of the whole area.
template <typename Work>
void ForEachStripeAlong(Axis axis, const cv::Rect& area, Work&& work)
{
    // Small planes, since what a thread frees stays in its malloc arena.
    constexpr int kStripePixels = 1 << 15;
    constexpr int kWideStripeColumns = 512;
    if (axis == Axis::Y) {
        StripeScratch scratch;
        for (int x = 0; x < area.width; x += kWideStripeColumns)
            work(cv::Rect(area.x + x, area.y, std::min(kWideStripeColumns, area.width - x), area.height), scratch);
        return;
    }
    ZR::ForEachBandInParallel(
        area.height, std::max(1, kStripePixels / std::max(1, area.width)), [] { return StripeScratch(); },
        [&](cv::Range rows, StripeScratch& scratch) {
            work(cv::Rect(area.x, area.y + rows.start, area.width, rows.size()), scratch);
        });
}

// The next three filters work in place, since on a whole scan fresh memory costs more than they do.

void EraseNearWeakPixels(cv::Mat& gradients, int reach, Axis axis)
{
    constexpr int kNearlyNeutral = 3;
    const int window = 2 * reach + 1;
    const cv::Rect inner(reach, reach, gradients.cols - window, gradients.rows - window);
    if (inner.empty())
        return;

    // The pixels near the inner part along the axis lie beyond it; across the axis only the inner lines are written.
    cv::Rect lines = inner;
    if (axis == Axis::X)
        lines = {0, inner.y, gradients.cols, inner.height};
    else
        lines = {inner.x, 0, inner.width, gradients.rows};
    const cv::Mat kernel = LineKernel(axis, window);
    ForEachStripeAlong(axis, lines, [&](const cv::Rect& stripe, StripeScratch& scratch) {
        cv::Mat& weak = scratch.first;
        cv::inRange(gradients(stripe), kNeutral - kNearlyNeutral, kNeutral + kNearlyNeutral, weak);
        cv::dilate(weak, weak, kernel);
        const cv::Rect written = stripe & inner;
        gradients(written).setTo(kNeutral, weak(written - stripe.tl()));
    });
}

void EraseShortRuns(cv::Mat& gradients, int maxLength, Axis axis)
{
    cv::Rect area(0, 0, gradients.cols - 1, gradients.rows - 1);
    Extent(area, axis) -= maxLength;
    if (area.empty())
        return;

    const cv::Mat kernel = LineKernel(axis, maxLength + 1);
    ForEachStripeAlong(axis, area, [&](const cv::Rect& stripe, StripeScratch& scratch) {
        cv::Mat scanned = gradients(stripe);
        cv::Mat& ofOneSign = scratch.first;
        cv::Mat& runs = scratch.second;
        for (const int side : {cv::CMP_GT, cv::CMP_LT}) {
            // An opening leaves the long runs, and what it takes away are the short ones.
            cv::compare(scanned, kNeutral, ofOneSign, side);
            cv::erode(ofOneSign, runs, kernel, {0, 0}, 1, cv::BORDER_CONSTANT, 0);
            cv::dilate(runs, runs, kernel, ZR::PointOn(axis, maxLength, 0), 1, cv::BORDER_CONSTANT, 0);
            cv::subtract(ofOneSign, runs, runs);
            scanned.setTo(kNeutral, runs);
        }
    });
}

void Fold(cv::Mat& gradients)
{
    cv::Mat1b table(1, 256);
    for (int v = 0; v < table.cols; ++v)
        table(v) = static_cast<unsigned char>(v == kNeutral ? 0 : kNeutral + std::abs(v - kNeutral));
    cv::LUT(gradients, table, gradients);
}

/// The rows that a filter reaching `reach` rows either way reads for `rows`, within an image of `height` rows.
cv::Range Widened(cv::Range rows, int reach, int height)
{
    return {std::max(rows.start - reach, 0), std::min(rows.end + reach, height)};
}

/// A median of 5 x 5 and then a mean of 3 x 3, in place: the bytes of cv::medianBlur and then cv::blur on the whole
/// image, since each band is filtered from the rows around it that those filters read, and the filters' own borders
/// fall only on rows that are thrown away or on the image's own edges.
void SmoothInBands(cv::Mat& image)
{
    constexpr int kMedianSize = 5;
    constexpr int kMeanSize = 3;
    // Rows enough that the rows read around a band add little, few enough that a band's planes stay in the cache and
    // that what a thread frees, which stays in its malloc arena, is small.
    constexpr int kBandBytes = 1 << 16;

    struct Scratch {
        cv::Mat median;
        cv::Mat mean;
    };
    cv::Mat smoothed(image.size(), image.type());
    const int height = image.rows;
    ZR::ForEachBandInParallel(
        height, std::max(16, kBandBytes / std::max(1, static_cast<int>(image.cols * image.elemSize()))),
        [] { return Scratch(); },
        [&](cv::Range rows, Scratch& scratch) {
            const cv::Range meanRows = Widened(rows, kMeanSize / 2, height);
            const cv::Range medianRows = Widened(meanRows, kMedianSize / 2, height);
            cv::medianBlur(image.rowRange(medianRows), scratch.median, kMedianSize);
            const int first = meanRows.start - medianRows.start;
            cv::blur(scratch.median.rowRange(first, first + meanRows.size()), scratch.mean, {kMeanSize, kMeanSize},
                     {-1, -1}, cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
            const int own = rows.start - meanRows.start;
            scratch.mean.rowRange(own, own + rows.size()).copyTo(smoothed.rowRange(rows));
        });
    smoothed.copyTo(image);
}

/// The folded image of the edges that run along the axis.
cv::Mat EdgesAlong(Axis axis, const cv::Mat& smoothed)
{
    constexpr int kHalfLength = 7;
    constexpr int kHalfThickness = 2;
    constexpr int kLongestScrap = 15;
    const cv::Point half = ZR::PointOn(axis, kHalfLength, 0);
    const int gradientDirection = Select(Other(axis), 0, 1);

    cv::Mat edges;
    medianFilter(smoothed, edges, half.x, half.y);
    sobelAngleSelective(edges, edges, gradientDirection);
    medianFilter(edges, edges, half.x, half.y);
    EraseNearWeakPixels(edges, kHalfLength, axis);
    EraseNearWeakPixels(edges, kHalfThickness, Other(axis));
    EraseShortRuns(edges, kLongestScrap, axis);
    Fold(edges);
    return edges;
}

} // namespace

void EdgeExtractionForTemplateMatch::MakeEdgeImgOfCIS(cv::Mat image, cv::Mat& edges)
{
    cv::Size edgePixels;
    MakeEdgeImgOfCIS(std::move(image), edges, edgePixels);
}

void EdgeExtractionForTemplateMatch::MakeEdgeImgOfCIS(cv::Mat image, cv::Mat& edges, cv::Size& edgePixels)
{
    SmoothInBands(image);
    cv::Mat sum = EdgesAlong(Axis::X, image);
    edgePixels.width = cv::countNonZero(sum);
    const cv::Mat alongY = EdgesAlong(Axis::Y, image);
    edgePixels.height = cv::countNonZero(alongY);
    sum += alongY;
    edges = sum;
}

void EdgeExtractionForTemplateMatch::DeletePaperRectOnEdgeImg(cv::Mat edges, ZR::ImageRect paper,
                                                              unsigned char thickness, cv::Mat& out)
{
    out = edges.clone();
    _DrawImageRect(out, paper, 0, thickness);
}

void EdgeExtractionForTemplateMatch::ExtractEdgeOfCISbyTesamMeth(cv::Mat image, cv::Mat& edges)
{
    cv::Mat horizontal;
    cv::Mat vertical;
    ExecEdgeFilterHorizontal(image, horizontal, gl_nLevelWithoutGap, gl_nErodeNumPatchY1);
    ExecEdgeFilterVertical(image, vertical, gl_nLevelWithoutGap, gl_nErodeNumPatchX1);
    cv::max(horizontal, vertical, horizontal);
    edges = horizontal;
    DBG_SAVE_IMAGE_JPG(image, "_diff_CIS_TESAM", 0, true, false);
}

// Each band is filtered from the rows around it that the median reads, and the filter's own border falls only on rows
// that are thrown away or on the image's own edges.
void medianBlurInBands(const cv::Mat& src, cv::Mat& dst, int size)
{
    // As in SmoothInBands.
    constexpr int kBandBytes = 1 << 16;
    cv::Mat out(src.size(), src.type());
    const int height = src.rows;
    ZR::ForEachBandInParallel(
        height, std::max(16, kBandBytes / std::max(1, static_cast<int>(src.cols * src.elemSize()))),
        [] { return cv::Mat(); },
        [&](cv::Range rows, cv::Mat& median) {
            const cv::Range read = Widened(rows, size / 2, height);
            cv::medianBlur(src.rowRange(read), median, size);
            const int own = rows.start - read.start;
            median.rowRange(own, own + rows.size()).copyTo(out.rowRange(rows));
        });
    dst = out;
}

void medianFilter(cv::Mat src, cv::Mat& dst, unsigned halfX, unsigned halfY)
{
    dst = src.clone();
    if (src.cols <= 2LL * halfX || src.rows <= 2LL * halfY)
        return;

    const cv::Size half(static_cast<int>(halfX), static_cast<int>(halfY));
    const cv::Rect inner(half, src.size() - half * 2);
    ForEachBandOf(
        inner, [&] { return BandMedian(half); },
        [&](const cv::Rect& band, BandMedian& median) { median.Of(src, band).copyTo(dst(band)); });
}

void sobelAngleSelective(cv::Mat src, cv::Mat& dst, int direction)
{
    dst = cv::Mat1b(src.size(), kNeutral);
    const auto axis = AxisOf(direction, Axis::X);
    const cv::Rect inner(1, 1, src.cols - 3, src.rows - 3);
    if (!axis || inner.empty())
        return;

    struct Gradients {
        cv::Mat1s along;
        cv::Mat1s across;
    };
    const cv::Point order = ZR::PointOn(*axis, 1, 0);
    ForEachBandOf(
        inner, [] { return Gradients(); },
        [&](const cv::Rect& band, Gradients& gradients) {
            // The filter reads the pixels around the band, all of which lie in the image.
            cv::Sobel(src(band), gradients.along, CV_16S, order.x, order.y);
            cv::Sobel(src(band), gradients.across, CV_16S, order.y, order.x);
            for (int y = 0; y < band.height; ++y)
                KeepAlignedGradients(gradients.along[y], gradients.across[y], dst.ptr(band.y + y, band.x), band.width);
        });
}

void degenerateByLimit(cv::Mat src, cv::Mat& dst, unsigned char limit, int direction)
{
    dst = src.clone();
    if (const auto axis = AxisOf(direction, Axis::X))
        EraseNearWeakPixels(dst, limit, *axis);
}

void deleteShortLines(cv::Mat src, cv::Mat& dst, unsigned char maxLength, int direction)
{
    dst = src.clone();
    if (const auto axis = AxisOf(direction, Axis::Y))
        EraseShortRuns(dst, maxLength, *axis);
}

void foldToAbsolute(cv::Mat src, cv::Mat& dst)
{
    dst = src.clone();
    Fold(dst);
}

void _DrawPolyline(cv::Mat image, const ZR::PositionT<int>* points, unsigned count, bool closed, cv::Scalar colour,
                   int thickness)
{
    DrawPolyline(image, points, count, closed, colour, thickness);
}

void _DrawImageRect(cv::Mat image, const ZR::ImageRect& rect, cv::Scalar colour, int thickness)
{
    const auto corners = rect.Clockwise();
    _DrawPolyline(image, corners.data(), corners.size(), true, colour, thickness);
}
