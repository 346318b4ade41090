/*
 * Computes the mean of n neighbouring pixels along one axis, as 32-bit floats with the source's
 * channel count. Exec works in a matrix of its own, while ExecInto lets a caller keep the buffer
 * for further runs.
 */
#include "toolkit/AveFilter.h"

#include "foundation/LargeImage.h"
#include "foundation/Result.h"

#include <opencv2/imgproc.hpp>

int AveFilter::Exec(const cv::Mat& src, cv::Mat& dst, short n, FILTER_DIRECTION direction) const
{
    cv::Mat mean;
    ExecInto(src, mean, n, direction);
    dst = mean;
    return SUCCESS;
}

int AveFilter::ExecInto(const cv::Mat& src, cv::Mat& mean, short n, FILTER_DIRECTION direction) const
{
    CV_Assert(n >= 1);
    const cv::Size window = direction == kAlongX ? cv::Size(n, 1) : cv::Size(1, n);
    const cv::Mat kernel(window, CV_32FC1, cv::Scalar(1.0F / n));

    const int type = CV_32FC(src.channels());
    if (!ZR::IsReusable(mean, src.size(), type, src))
        mean = ZR::NewLargeImage(src.size(), type);
    src.convertTo(mean, CV_32F);
    // The centred anchor of an even window leans backwards: n = 4 covers x - 2 to x + 1.
    cv::filter2D(mean, mean, CV_32F, kernel, {-1, -1}, 0.0, cv::BORDER_REPLICATE);
    return SUCCESS;
}
