#include "foundation/ImageTransformation.h"

#include "foundation/CoordinateTransforms.h"
#include "foundation/Result.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>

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
    const cv::Mat padded(image.rows + 2 * rowMargin, image.cols + 2 * colMargin, image.type(), cv::Scalar::all(value));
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
    const cv::Mat source = pImage_->clone();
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
