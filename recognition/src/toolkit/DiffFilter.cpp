#include "toolkit/DiffFilter.h"

#include "foundation/Result.h"

#include <opencv2/imgproc.hpp>

namespace {

cv::Mat Correlate(const cv::Mat& src, const cv::Mat& kernel)
{
    cv::Mat values;
    src.convertTo(values, CV_32F);
    cv::filter2D(values, values, CV_32F, kernel, {-1, -1}, 0.0, cv::BORDER_REPLICATE);
    cv::Mat rounded;
    values.convertTo(rounded, CV_16S);
    return rounded;
}

} // namespace

DiffFilter::DiffFilter(unsigned short distance) : zeroTaps_(distance > 0 ? distance - 1 : 0) {}

int DiffFilter::ExecDirectionX(cv::Mat src, cv::Mat& dst) const
{
    dst = Correlate(src, RowKernel());
    return SUCCESS;
}

int DiffFilter::ExecDirectionY(cv::Mat src, cv::Mat& dst) const
{
    dst = Correlate(src, RowKernel().t());
    return SUCCESS;
}

cv::Mat DiffFilter::GetCuttingPlaneX(cv::Mat image, short row) const
{
    constexpr int kHeight = 512;
    constexpr int kBaseline = 255;
    const cv::Scalar white(255);
    const cv::Scalar black(0);

    CV_Assert(image.type() == CV_16SC1 && row >= 0 && row < image.rows);
    cv::Mat plot(kHeight, image.cols, CV_8UC1, white);
    for (int x = 0; x < image.cols; ++x)
        cv::line(plot, {x, kBaseline}, {x, kBaseline - image.at<short>(row, x)}, black);
    plot.row(kBaseline) = white;
    return plot;
}

cv::Mat DiffFilter::RowKernel() const
{
    cv::Mat1f kernel(1, zeroTaps_ + 2, 0.0F);
    kernel(0) = 1.0F;
    kernel(zeroTaps_ + 1) = -1.0F;
    return kernel;
}
