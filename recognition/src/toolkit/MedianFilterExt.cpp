/*
 * Replaces each pixel of an 8-bit single-channel image by the median of its neighbourhood, a
 * 13-pixel diamond or OpenCV's 3x3 square as the type chooses. An empty source, another pixel
 * format or an unknown type gives false and leaves dst as it was.
 */
#include "toolkit/MedianFilterExt.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>

namespace {

unsigned char DiamondMedian(const cv::Mat& image, int x, int y)
{
    constexpr int kRadius = 2;
    std::array<unsigned char, 13> values{};
    auto next = values.begin();
    for (int dy = -kRadius; dy <= kRadius; ++dy) {
        const unsigned char* row = image.ptr(std::clamp(y + dy, 0, image.rows - 1));
        // Rows 2, 1 and 0 away from the centre give 1, 3 and 5 pixels, 13 in all; past an edge,
        // the edge pixel repeats.
        const int reach = kRadius - std::abs(dy);
        for (int dx = -reach; dx <= reach; ++dx)
            *next++ = row[std::clamp(x + dx, 0, image.cols - 1)];
    }
    const auto median = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), median, values.end(), LessVal);
    return *median;
}

} // namespace

MedianFilterExt::MedianFilterExt(const cv::Mat* source, unsigned char type) : type_(type)
{
    if (source)
        SetSourceImage(*source);
}

bool MedianFilterExt::ExecMedianFilter(cv::Mat& dst) const
{
    if (source_.empty() || source_.type() != CV_8UC1)
        return false;
    switch (type_) {
    case kDiamond13:
        ExecMedianType13Neibour(source_, dst);
        return true;
    case kSquare3x3:
        cv::medianBlur(source_, dst, 3);
        return true;
    default:
        return false;
    }
}

void ExecMedianType13Neibour(const cv::Mat& src, cv::Mat& dst)
{
    CV_Assert(src.type() == CV_8UC1);
    cv::Mat1b medians(src.size());
    for (int y = 0; y < src.rows; ++y)
        for (int x = 0; x < src.cols; ++x)
            medians(y, x) = DiamondMedian(src, x, y);
    // Assigned only after the last read, so src and dst may be the same image.
    dst = medians;
}

bool LessVal(const double& a, const double& b)
{
    return a < b;
}
