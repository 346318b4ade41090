#pragma once

#include <opencv2/core.hpp>

#include <algorithm>
#include <span>
#include <vector>

namespace ZR {

/// The value of a pixel that belongs to the area in a mask.
inline constexpr int kMarked = 255;

/// Calls `visit(y, pixels)` for each row of a mask, which may be 8-bit or, from the labelling, signed 16-bit.
template <typename Visit>
void ForEachMaskRow(const cv::Mat& mask, Visit&& visit)
{
    if (mask.type() != CV_16SC1 && mask.type() != CV_8UC1)
        CV_Error(cv::Error::StsAssert, "type == CV_16SC1");

    const auto width = static_cast<std::size_t>(mask.cols);
    for (int y = 0; y < mask.rows; ++y) {
        if (mask.type() == CV_8UC1)
            visit(y, std::span(mask.ptr<unsigned char>(y), width));
        else
            visit(y, std::span(mask.ptr<short>(y), width));
    }
}

/// The first and the last wanted pixel of each row of a mask. They have the same convex hull as all wanted pixels.
template <typename Predicate>
std::vector<cv::Point> RowEnds(const cv::Mat& mask, Predicate isWanted)
{
    std::vector<cv::Point> ends;
    ForEachMaskRow(mask, [&](int y, auto row) {
        const auto first = std::find_if(row.begin(), row.end(), isWanted);
        if (first == row.end())
            return;
        const auto last = std::find_if(row.rbegin(), row.rend(), isWanted).base() - 1;
        ends.emplace_back(static_cast<int>(first - row.begin()), y);
        if (last != first)
            ends.emplace_back(static_cast<int>(last - row.begin()), y);
    });
    return ends;
}

} // namespace ZR
