#include "foundation/ImageTransformation.h"

#include "foundation/BlockWarp.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageFuncs.h"
#include "foundation/LargeImage.h"
#include "foundation/Result.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

/// A warp without blending onto a background of 0, which touches only what is not 0: labels and masks are mostly empty.
void WarpSparse(cv::Mat& image, const cv::Matx23d& matrix)
{
    constexpr int kSlack = 2;

    const cv::Rect from = ZR::NonZeroBox(image);
    if (from.empty())
        return;
    const cv::Mat source = ZR::CloneLargeImage(image(from));
    image(from).setTo(0);

    std::vector<cv::Point2f> corners{from.tl(), cv::Point(from.br().x, from.y), cv::Point(from.x, from.br().y),
                                     from.br()};
    cv::transform(corners, corners, matrix);
    const cv::Rect moved = cv::boundingRect(corners);
    // OpenCV rounds each column's offset from the first, so the columns keep their numbers.
    const int top = std::max(moved.y - kSlack, 0);
    const int bottom = std::min(moved.br().y + kSlack, image.rows);
    const int right = std::min(moved.br().x + kSlack, image.cols);
    if (bottom <= top || right <= 0)
        return;

    cv::Matx23d inverse;
    cv::invertAffineTransform(matrix, inverse);
    inverse(0, 2) += inverse(0, 1) * top - from.x;
    inverse(1, 2) += inverse(1, 1) * top - from.y;
    cv::Mat target = image(cv::Range(top, bottom), cv::Range(0, right));
    cv::warpAffine(source, target, inverse, target.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
}

} // namespace

template <typename T>
int ImageTransformation::RotateImage(double angle, ZR::PositionT<T> center, int interpolation)
{
    if (!pImage_)
        return INVALID_PARAMETER;
    if (!pImage_->empty() && angle != 0)
        Warp(ZR::RotationMatrix(angle, center.template As<double>()), interpolation);
    return SUCCESS;
}

template int ImageTransformation::RotateImage(double, ZR::PositionT<int>, int);
template int ImageTransformation::RotateImage(double, ZR::PositionT<double>, int);

int ImageTransformation::MakeMargin(int rowMargin, int colMargin, unsigned char value)
{
    if (!pImage_)
        return FAILURE;
    CV_Assert(rowMargin >= 0 && colMargin >= 0);
    const cv::Mat& image = *pImage_;
    cv::Mat padded = ZR::NewLargeImage({image.cols + 2 * colMargin, image.rows + 2 * rowMargin}, image.type());
    padded = cv::Scalar::all(value);
    if (!image.empty())
        image.copyTo(padded({colMargin, rowMargin, image.cols, image.rows}));
    *pImage_ = padded;
    return SUCCESS;
}

int ImageTransformation::AffineTransformation(double angle, ZR::PositionT<int> center, ZR::PositionT<int> shift,
                                              int interpolation)
{
    if (!pImage_)
        return FAILURE;
    Warp(ZR::RotationMatrix(angle, center.As<double>()), interpolation);
    Warp(CalcHomoMatrix(shift).rowRange(0, 2), interpolation);
    return SUCCESS;
}

void ImageTransformation::Warp(const cv::Mat& matrix, int interpolation)
{
    if (interpolation == cv::INTER_NEAREST && background_ == 0 && !pImage_->empty()) {
        WarpSparse(*pImage_, matrix);
        return;
    }
    const cv::Mat source = ZR::CloneLargeImage(*pImage_);
    if (source.type() == CV_8UC1 && (interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC)) {
        cv::Matx23d affine;
        matrix.convertTo(cv::Mat(2, 3, CV_64F, affine.val), CV_64F);
        ZR::WarpAffineInBlocks(source, *pImage_, affine, interpolation, background_); // cv::warpAffine's pixels
        return;
    }
    cv::warpAffine(source, *pImage_, matrix, source.size(), interpolation, cv::BORDER_CONSTANT,
                   cv::Scalar(background_));
}

template <typename T>
int RotateImage(cv::Mat* image, double angle, ZR::PositionT<T> center, unsigned char background)
{
    ImageTransformation transformation(image);
    transformation.SetBackground(background);
    return transformation.RotateImage(angle, center, cv::INTER_CUBIC);
}

template int RotateImage(cv::Mat*, double, ZR::PositionT<int>, unsigned char);
template int RotateImage(cv::Mat*, double, ZR::PositionT<double>, unsigned char);

unsigned char extractShadingColor(const cv::Mat& image)
{
    constexpr int kShadingRows = 47;
    if (image.empty())
        return 0;
    const cv::Mat strip = image.rowRange(0, std::min(image.rows, kShadingRows));
    return static_cast<unsigned char>(static_cast<std::uint64_t>(cv::sum(strip)[0]) / strip.total());
}
