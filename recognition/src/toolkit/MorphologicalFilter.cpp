#include "toolkit/MorphologicalFilter.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ImageFuncs.h"
#include "foundation/LargeImage.h"
#include "foundation/ThreadBands.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

LogScope Trace(const char* name, const cv::Mat& image)
{
    return LogScope(name, LogExit::Timed, "%s(rows:%d cols:%d depth:%d ch:%d)\n", name, image.rows, image.cols,
                    image.depth(), image.channels());
}

LogScope Trace(const char* name, const cv::Mat& image, int erode1, int dilate1, int erode2)
{
    return LogScope(name, LogExit::Timed, "%s(rows:%d cols:%d depth:%d ch:%d #erode1:%d #dilate1:%d #erode2:%d)\n",
                    name, image.rows, image.cols, image.depth(), image.channels(), erode1, dilate1, erode2);
}

void ErodeDilateErodePlain(cv::Mat& image, const cv::Mat& kernel, int erode1, int dilate1, int erode2)
{
    // Without isolation, OpenCV would read the pixels around a view.
    constexpr int kBorder = cv::BORDER_CONSTANT | cv::BORDER_ISOLATED;
    const cv::Point centre(-1, -1);
    cv::erode(image, image, kernel, centre, erode1, kBorder);
    cv::dilate(image, image, kernel, centre, dilate1, kBorder);
    cv::erode(image, image, kernel, centre, erode2, kBorder);
}

/// ErodeDilateErodePlain() in bands of lines on OpenCV's threads, which its morphology leaves unused. A kernel along
/// one axis keeps each line across it to itself, and the isolated borders are those of the whole, so every band comes
/// out as it does in the whole.
int ErodeDilateErode(cv::Mat& image, const cv::Mat& kernel, int erode1, int dilate1, int erode2)
{
    const bool alongRows = kernel.rows == 1;
    const int lines = alongRows ? image.rows : image.cols;
    const int bands = ZR::ThreadBands(lines);
    if (bands <= 1 || (kernel.rows != 1 && kernel.cols != 1)) {
        ErodeDilateErodePlain(image, kernel, erode1, dilate1, erode2);
        return SUCCESS;
    }
    cv::parallel_for_(
        cv::Range(0, lines),
        [&](const cv::Range& range) {
            cv::Mat band = alongRows ? image.rowRange(range) : image.colRange(range);
            ErodeDilateErodePlain(band, kernel, erode1, dilate1, erode2);
        },
        bands);
    return SUCCESS;
}

} // namespace

int MorphologicalFilter::ExecDirectionX(cv::Mat& image) const
{
    const LogScope trace = Trace(__func__, image);
    return ErodeDilateErode(image, kernelX_, erodeCount_, dilateCount_, 0);
}

int MorphologicalFilter::ExecDirectionY(cv::Mat& image) const
{
    const LogScope trace = Trace(__func__, image);
    return ErodeDilateErode(image, kernelY_, erodeCount_, dilateCount_, 0);
}

int MorphologicalFilter::ExecDirectionXY(cv::Mat& image)
{
    const LogScope trace = Trace(__func__, image);
    ExecDirectionX(image);
    ExecDirectionY(image);
    resultImage_ = image;
    return SUCCESS;
}

int MorphologicalFilter::ExecDirectionX(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    const LogScope trace = Trace(__func__, image, erode1, dilate1, erode2);
    return ErodeDilateErode(image, kernelX_, erode1, dilate1, erode2);
}

int MorphologicalFilter::ExecDirectionY(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    const LogScope trace = Trace(__func__, image, erode1, dilate1, erode2);
    return ErodeDilateErode(image, kernelY_, erode1, dilate1, erode2);
}

int MorphologicalFilter::ExecDirectionXY(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    const LogScope trace = Trace(__func__, image, erode1, dilate1, erode2);
    cv::Mat alongX = ZR::CloneLargeImage(image);
    ExecDirectionX(alongX, erode1, dilate1, erode2);
    ExecDirectionY(image, erode1, dilate1, erode2);
    cv::max(alongX, image, image);
    return SUCCESS;
}

int MorphologicalFilter::ExecDirectionXYNearContent(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    if (image.type() != CV_8UC1)
        return ExecDirectionXY(image, erode1, dilate1, erode2);
    // As ExecDirectionXY() on the whole image, whose size the log gives, but on the box of its print.
    const LogScope trace = Trace("ExecDirectionXY", image, erode1, dilate1, erode2);
    const cv::Rect content = ZR::NonZeroBox(image);
    if (content.empty())
        return SUCCESS; // an image of 0 stays one
    // Within the reach of the image's own edges the box meets them, so views and the whole see the same borders.
    const int reach = std::max(erode1, 0) + std::max(dilate1, 0) + std::max(erode2, 0) + 1;
    const cv::Rect box =
        (content - cv::Point(reach, reach) + cv::Size(2 * reach, 2 * reach)) & cv::Rect({}, image.size());
    cv::Mat view = image(box);
    cv::Mat alongX = ZR::CloneLargeImage(view);
    {
        const LogScope along = Trace("ExecDirectionX", image, erode1, dilate1, erode2);
        ErodeDilateErode(alongX, kernelX_, erode1, dilate1, erode2);
    }
    {
        const LogScope along = Trace("ExecDirectionY", image, erode1, dilate1, erode2);
        ErodeDilateErode(view, kernelY_, erode1, dilate1, erode2);
    }
    cv::max(alongX, view, view);
    return SUCCESS;
}
