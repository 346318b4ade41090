#include "alignment/EdgeExtractionForTemplateMatch.h"

#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "foundation/Axis.h"
#include "foundation/Parameters.h"
#include "toolkit/EdgeFilterExt.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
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

/// The pixels of a mask that belong to a run of less than `length` along the axis.
cv::Mat RunsShorterThan(int length, const cv::Mat& mask, Axis axis)
{
    const cv::Mat kernel = LineKernel(axis, length);
    cv::Mat longRuns;
    cv::erode(mask, longRuns, kernel, {0, 0}, 1, cv::BORDER_CONSTANT, 0);
    cv::dilate(longRuns, longRuns, kernel, ZR::PointOn(axis, length - 1, 0), 1, cv::BORDER_CONSTANT, 0);
    return mask - longRuns;
}

/// The folded image of the edges that run along the axis.
cv::Mat EdgesAlong(Axis axis, const cv::Mat& smoothed)
{
    constexpr unsigned kHalfLength = 7;
    constexpr unsigned char kHalfThickness = 2;
    constexpr unsigned char kLongestScrap = 15;
    const unsigned halfX = Select(axis, kHalfLength, 0U);
    const unsigned halfY = Select(axis, 0U, kHalfLength);
    const int along = Select(axis, 0, 1);
    const int across = Select(axis, 1, 0);

    cv::Mat edges;
    medianFilter(smoothed, edges, halfX, halfY);
    sobelAngleSelective(edges, edges, across);
    medianFilter(edges, edges, halfX, halfY);
    degenerateByLimit(edges, edges, kHalfLength, along);
    degenerateByLimit(edges, edges, kHalfThickness, across);
    deleteShortLines(edges, edges, kLongestScrap, across); // Its codes are the other way round: this runs along.
    foldToAbsolute(edges, edges);
    return edges;
}

} // namespace

void EdgeExtractionForTemplateMatch::MakeEdgeImgOfCIS(cv::Mat image, cv::Mat& edges)
{
    cv::medianBlur(image, image, 5);
    cv::blur(image, image, {3, 3}, {-1, -1}, cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
    cv::Mat sum = EdgesAlong(Axis::X, image);
    sum += EdgesAlong(Axis::Y, image);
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

void medianFilter(cv::Mat src, cv::Mat& dst, unsigned halfX, unsigned halfY)
{
    constexpr int kBandPixels = 16384; // All the planes of a band stay in the cache.
    dst = src.clone();
    if (src.cols <= 2LL * halfX || src.rows <= 2LL * halfY)
        return;

    const cv::Size half(static_cast<int>(halfX), static_cast<int>(halfY));
    const cv::Rect inner(half, src.size() - half * 2);
    const int bandRows = std::max(1, kBandPixels / inner.width);
    BandMedian median(half);
    for (int y = inner.y; y < inner.br().y; y += bandRows) {
        const cv::Rect band = inner & cv::Rect(0, y, src.cols, bandRows);
        median.Of(src, band).copyTo(dst(band));
    }
}

void sobelAngleSelective(cv::Mat src, cv::Mat& dst, int direction)
{
    dst = cv::Mat1b(src.size(), kNeutral);
    const auto axis = AxisOf(direction, Axis::X);
    const cv::Rect inner(1, 1, src.cols - 3, src.rows - 3);
    if (!axis || inner.empty())
        return;

    cv::Mat1s along;
    cv::Mat1s across;
    cv::spatialGradient(src, along, across);
    if (*axis == Axis::Y)
        cv::swap(along, across);
    for (int y = inner.y; y < inner.br().y; ++y)
        KeepAlignedGradients(&along(y, inner.x), &across(y, inner.x), dst.ptr(y, inner.x), inner.width);
}

void degenerateByLimit(cv::Mat src, cv::Mat& dst, unsigned char limit, int direction)
{
    constexpr int kNearlyNeutral = 3;
    dst = src.clone();
    const auto axis = AxisOf(direction, Axis::X);
    const int window = 2 * limit + 1;
    const cv::Rect inner(limit, limit, src.cols - window, src.rows - window);
    if (!axis || inner.empty())
        return;

    cv::Mat weak;
    cv::inRange(src, kNeutral - kNearlyNeutral, kNeutral + kNearlyNeutral, weak);
    cv::dilate(weak, weak, LineKernel(*axis, window));
    dst(inner).setTo(kNeutral, weak(inner));
}

void deleteShortLines(cv::Mat src, cv::Mat& dst, unsigned char maxLength, int direction)
{
    dst = src.clone();
    const auto axis = AxisOf(direction, Axis::Y);
    if (!axis)
        return;
    cv::Rect scanned(0, 0, src.cols - 1, src.rows - 1);
    Extent(scanned, *axis) -= maxLength;
    if (scanned.empty())
        return;

    dst(scanned).setTo(kNeutral, RunsShorterThan(maxLength + 1, src(scanned) > kNeutral, *axis));
    dst(scanned).setTo(kNeutral, RunsShorterThan(maxLength + 1, src(scanned) < kNeutral, *axis));
}

void foldToAbsolute(cv::Mat src, cv::Mat& dst)
{
    cv::Mat1b table(1, 256);
    for (int v = 0; v < table.cols; ++v)
        table(v) = static_cast<unsigned char>(v == kNeutral ? 0 : kNeutral + std::abs(v - kNeutral));
    cv::Mat folded;
    cv::LUT(src, table, folded);
    dst = folded;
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
