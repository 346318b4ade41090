/*
 * Takes the difference between two pixels a fixed distance apart along one axis, as signed 16-bit
 * values; a fall in brightness along the axis comes out positive. GetCuttingPlaneX plots one row
 * of such a single-channel result.
 */
#include "toolkit/DiffFilter.h"

#include "foundation/Axis.h"
#include "foundation/LargeImage.h"
#include "foundation/Result.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

using ZR::Axis;

namespace {

cv::Mat Difference(const cv::Mat& src, Axis axis, int distance)
{
    CV_Assert(!src.empty());
    cv::Mat values = src;
    if (src.depth() != CV_32F)
        src.convertTo(values, CV_32F);
    cv::Mat result = ZR::NewLargeImage(src.size(), CV_16SC(src.channels()));

    const int length = Extent(src, axis);
    // For a distance of 5, back is 3 and ahead is 2, so position 10 gets pixel 7 minus pixel 12.
    const int back = (distance + 1) / 2;
    const int ahead = distance - back;
    const auto slice = [&](const cv::Mat& image, int start, int count) {
        // Clamping the start repeats the border pixel for positions outside the image.
        const cv::Range range = cv::Range(0, count) + std::clamp(start, 0, length - 1);
        return axis == Axis::X ? image.colRange(range) : image.rowRange(range);
    };

    // Positions that reach past the border go one at a time; all those between go at once.
    for (int position = 0; position < length;) {
        // With length 100 and distance 5, positions 0 to 2 go singly, 3 to 97 in one slice of 95,
        // then 98 and 99 singly. Clamping would shift a longer slice that began outside.
        const int count = position < back ? 1 : std::max(length - ahead - position, 1);
        cv::subtract(slice(values, position - back, count), slice(values, position + ahead, count),
                     slice(result, position, count), cv::noArray(), CV_16S);
        position += count;
    }
    return result;
}

} // namespace

// A distance of 0 would subtract each pixel from itself.
DiffFilter::DiffFilter(unsigned short distance) : distance_(std::max<int>(distance, 1)) {}

int DiffFilter::ExecDirectionX(cv::Mat src, cv::Mat& dst) const
{
    dst = Difference(src, Axis::X, distance_);
    return SUCCESS;
}

int DiffFilter::ExecDirectionY(cv::Mat src, cv::Mat& dst) const
{
    dst = Difference(src, Axis::Y, distance_);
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
    // Drawn last, the white line parts positive bars above from negative ones below and wipes the
    // dot that a value of 0 leaves.
    plot.row(kBaseline) = white;
    return plot;
}
