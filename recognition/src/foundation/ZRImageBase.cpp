#include "foundation/ZRImageBase.h"

#include "foundation/ImageTransformation.h"
#include "foundation/Result.h"

#include <utility>

namespace {

constexpr unsigned char kMarginGrey = 255;

} // namespace

ZRImageBase::~ZRImageBase() = default;

int ZRImageBase::SetImage(const cv::Mat& img, unsigned rowMargin, unsigned colMargin)
{
    rows_ = static_cast<unsigned>(img.rows);
    cols_ = static_cast<unsigned>(img.cols);
    rowMargin_ = rowMargin;
    colMargin_ = colMargin;
    // The image before serves for the new one where it can: a whole scan's pages would be mapped and cleared again.
    // Taken before the assignment, so that an image set again is still held by both and not reused.
    cv::Mat previous = image_;
    image_ = img;
    if (rowMargin == 0 && colMargin == 0)
        return 0;
    return ImageTransformation(&image_).MakeMarginIn(std::move(previous), static_cast<int>(rowMargin),
                                                     static_cast<int>(colMargin), kMarginGrey);
}

int ZRImageBase::SetImage(const cv::Mat& img, double rowRatio, double colRatio)
{
    if (rowRatio >= 0 && colRatio >= 0) {
        return SetImage(img, RowMargin(static_cast<unsigned>(img.rows), rowRatio),
                        ColMargin(static_cast<unsigned>(img.cols), colRatio));
    }
    return SetImage(img, 0U, 0U);
}

unsigned ZRImageBase::RowMargin(unsigned n, double ratio)
{
    return static_cast<unsigned>(ZR::TruncateToInt(n * ratio));
}

unsigned ZRImageBase::ColMargin(unsigned n, double ratio)
{
    return RowMargin(n, ratio);
}

int ZRImageBase::GetImage(cv::Mat& out) const
{
    if (image_.empty())
        return FAILURE;
    out = image_;
    return SUCCESS;
}
