/*
 * Builds 8-bit masks, backgrounds and line drawings from rectangles and patch lists, and turns,
 * shifts or brightens grey images. GetClipImage joins several of the parts: rectangles become a
 * mask, the image shows through it on a flat or noisy background, and the outlines are drawn last,
 * over the copied pixels.
 */
#include "alignment/MaskImages.h"

#include "alignment/AlignmentFuncs.h"
#include "alignment/PatchListUpdate.h"
#include "debug/Drawing.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageTransformation.h"
#include "foundation/Parameters.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kInside = 255;

ZR::ImageRect RectAround(const ZR::PatchList& list, ZR::PositionT<double> margin, ZR::PositionT<int> largest)
{
    const PatchListInfo box = ZR::BoxOfPatches(list);
    const auto first = ZR::PositionT<double>{box.left, box.top} - margin;
    // For a box from 12.5 to 40 and a margin of 2, first is 10.5 and size 31.5; floor and ceiling
    // then give x = 10 and a width of 32.
    const auto size = ZR::PositionT<double>{box.right, box.bottom} + margin - first;
    const int x = std::max(0, ZR::TruncateToInt(std::floor(first.x)));
    const int y = std::max(0, ZR::TruncateToInt(std::floor(first.y)));
    const int width = std::min(largest.x, ZR::TruncateToInt(std::ceil(size.x)));
    const int height = std::min(largest.y, ZR::TruncateToInt(std::ceil(size.y)));
    return ZR::RectL{x, y, x + width, y + height}.Corners();
}

} // namespace

std::vector<ZR::ImageRect> MakeVectorRefPatchRect(std::vector<ZR::PatchList>& lists, const ZR::tagChartPaper& paper,
                                                  ZR::PositionT<double> margin)
{
    std::vector<ZR::ImageRect> rects;
    for (ZR::PatchList& list : lists) {
        RotatePatchList(&list, paper.Angle, paper.RotCenter);
        rects.push_back(RectAround(list, margin, paper.PaperRect.RectSize()));
    }
    return rects;
}

void MakeBinImageFromImageRect(const std::vector<cv::Rect>& rects, cv::Mat& mask, int width, int height)
{
    mask = cv::Mat(height, width, CV_8UC1, cv::Scalar(0));
    for (const cv::Rect& rect : rects) {
        // cv::Rect leaves out its right and bottom edges, and the added 1 takes them in: x = 2
        // with a width of 3 covers columns 2 to 5. The intersection cuts off what lies outside the
        // image, which cv::Mat would refuse as a region.
        const cv::Rect covered = (rect + cv::Size(1, 1)) & cv::Rect(0, 0, width, height);
        if (!covered.empty())
            mask(covered) = kInside;
    }
}

bool MakeBinImageFromImageRect(const std::vector<ZR::ImageRect>& rects, cv::Mat& mask, int width, int height)
{
    mask = cv::Mat(height, width, CV_8UC1, cv::Scalar(0));
    for (const ZR::ImageRect& rect : rects) {
        std::array<cv::Point, 4> corners;
        // fillConvexPoly needs the corners in order round the outline; filling the polygon keeps a
        // tilted rectangle tilted, where the other overload fills upright boxes.
        std::ranges::transform(rect.Clockwise(), corners.begin(), [](auto p) { return cv::Point(p.x, p.y); });
        cv::fillConvexPoly(mask, corners, kInside);
    }
    return true;
}

cv::Mat MakeNoiseImage(cv::Size size, double mean, double sigma)
{
    cv::Mat noise(size, CV_8UC1);
    // A new generator starts from the same default seed, so equal arguments give the same noise on
    // every call.
    cv::RNG().fill(noise, cv::RNG::NORMAL, mean, sigma);
    return noise;
}

cv::Mat MakeMaskedImage(const cv::Mat& image, const cv::Mat& mask, double mean, double sigma)
{
    cv::Mat masked =
        sigma < 1 ? cv::Mat(image.size(), CV_8UC1, cv::Scalar(mean)) : MakeNoiseImage(image.size(), mean, sigma);
    // The mask may differ in size from the image; pixels beyond the mask keep the background.
    const cv::Rect shared = cv::Rect({}, image.size()) & cv::Rect({}, mask.size());
    if (!shared.empty())
        image(shared).copyTo(masked(shared), mask(shared));
    return masked;
}

int GetClipImage(unsigned char* dst, const unsigned char* src, const int& width, const int& height, const int& step,
                 const std::vector<ZR::ImageRect>& rects, int background)
{
    constexpr double kOutlineShade = 0.55;
    constexpr int kOutlineThickness = 3;
    if (!dst || !src || dst == src || background < 0 || background > 255)
        return FAILURE;

    std::vector<cv::Rect> boxes;
    for (const ZR::ImageRect& rect : rects)
        boxes.push_back(rect.GetCvRect());
    cv::Mat mask;
    MakeBinImageFromImageRect(boxes, mask, width, height);

    const cv::Mat source(height, width, CV_8UC1, const_cast<unsigned char*>(src), step);
    cv::Mat clip = MakeMaskedImage(source, mask, background, gl_nNormalDistributionStd);
    for (const ZR::ImageRect& rect : rects)
        DrawImageRect(clip, rect, nullptr, ZR::TruncateToInt(background * kOutlineShade), kOutlineThickness);
    // The clip has an unbroken buffer of its own, so one copy of width times height bytes fills
    // `dst`, without the row padding that `step` allows in `src`.
    std::copy_n(clip.data, clip.total(), dst);
    return SUCCESS;
}

bool RotationImageVertical(cv::Mat& image, tagRotVertical direction, unsigned char background)
{
    const int side = std::max(image.rows, image.cols);
    const cv::Rect place((side - image.cols) / 2, (side - image.rows) / 2, image.cols, image.rows);
    if (place.br().x > side || place.br().y > side) {
        ZR_LOG("%s -> NG (ROI error)\n", __func__);
        return false;
    }

    cv::Mat square(side, side, CV_8UC1, cv::Scalar(background));
    if (!image.empty())
        image.copyTo(square(place));
    RotateImage<double>(&square, direction == kRotVertical270 ? 270 : 90, {side * 0.5, side * 0.5}, background);
    // The quarter turn swaps x with y and width with height: an image 100 wide and 60 high sits at
    // (0, 20) in the square and is cut out at (20, 0), 60 wide and 100 high. The result is a view
    // into the square, so its rows need not be contiguous.
    image = square({place.y, place.x, place.height, place.width});
    return true;
}

void BiasToImage(const cv::Mat& src, cv::Mat& dst, int bias)
{
    cv::Mat biased = cv::Mat::zeros(src.size(), CV_8UC1);
    // `src` is also the mask, so pixels of 0 stay 0, and sums are clamped: a bias of 20 turns 0,
    // 100 and 250 into 0, 120 and 255.
    cv::add(src, cv::Scalar(bias), biased, src);
    dst = biased;
}

void TransImageByHomoMatrix(const cv::Mat& src, const cv::Mat& matrix, cv::Mat& dst, int interpolation)
{
    cv::Mat warped;
    // Only the upper two rows are used, so a perspective row has no effect. Pixels that no source
    // pixel reaches become 0.
    cv::warpAffine(src, warped, matrix.rowRange(0, 2), src.size(), interpolation);
    dst = warped;
}

void MakeLineImageFromPatchLists(const std::vector<ZR::PatchList>& lists, cv::Mat& image, int width, int height,
                                 int thickness, int lineGrey, int background)
{
    image = cv::Mat(height, width, CV_8UC1, cv::Scalar(background));
    for (const ZR::PatchList& list : lists) {
        for (const ZR::Patch& patch : list.patches_) {
            std::vector<cv::Point> corners(4);
            GetcvPointsFromImageRect(patch, corners.data());
            cv::polylines(image, corners, true, lineGrey, thickness, cv::LINE_AA);
        }
    }
}
