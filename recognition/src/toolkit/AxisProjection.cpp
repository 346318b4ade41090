/*
 * Counts the set pixels in the columns or rows of an 8-bit image and can draw the counts as black
 * bars on white. SetImage supplies the image and the lengths that the projections use, so it comes
 * first; the two picture methods refresh their own projection.
 */
#include "toolkit/AxisProjection.h"

#include <opencv2/imgproc.hpp>

namespace {

/// The dimension that cv::reduce() sums away.
enum Dimension { kRows = 0, kColumns = 1 };

cv::Mat Project(const cv::Mat& image, Dimension summed, int length)
{
    if (image.empty())
        return cv::Mat::zeros(length, 1, CV_32SC1);
    cv::Mat sums;
    cv::reduce(image, sums, summed, cv::REDUCE_SUM, CV_32S);
    // Summing rows yields one row, summing columns one column; both become a single column that
    // at<int>(i) can index.
    return sums.reshape(1, length);
}

/// The extent of a bar image along its bars.
int BarRoom(const cv::Mat& projection)
{
    constexpr double kHeadroom = 1.2;
    // A longest bar of 50 pixels gets room for 60.
    return projection.empty() ? 0 : static_cast<int>(cv::norm(projection, cv::NORM_INF) * kHeadroom);
}

} // namespace

void AxisProjection::SetImage(const cv::Mat& image)
{
    CV_Assert(image.type() == CV_8UC1);
    cv::Mat ones;
    // The scaled value is rounded, so 128 and above become 1 and the rest 0, and a sum is a count.
    image.convertTo(ones, CV_8U, 1.0 / 255.0);
    cols_ = image.cols;
    rows_ = image.rows;
    image_ = ones;
}

void AxisProjection::ProjectToAxisX()
{
    projectionX_ = Project(image_, kRows, cols_);
}

void AxisProjection::ProjectToAxisY()
{
    projectionY_ = Project(image_, kColumns, rows_);
}

cv::Mat AxisProjection::GetProjectionXHistImg()
{
    ProjectToAxisX();
    const int height = BarRoom(projectionX_);
    cv::Mat bars(height, cols_, CV_8UC1, cv::Scalar(255));
    for (int x = 0; x < cols_ && height > 0; ++x)
        cv::line(bars, {x, height}, {x, height - projectionX_.at<int>(x)}, cv::Scalar(0));
    return bars;
}

cv::Mat AxisProjection::GetProjectionYHistImg()
{
    ProjectToAxisY();
    const int width = BarRoom(projectionY_);
    cv::Mat bars(rows_, width, CV_8UC1, cv::Scalar(255));
    for (int y = 0; y < rows_ && width > 0; ++y)
        cv::line(bars, {0, y}, {projectionY_.at<int>(y), y}, cv::Scalar(0));
    return bars;
}
