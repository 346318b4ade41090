#pragma once

#include <opencv2/core.hpp>

/// Shrinks each run of 255 in an 8-bit image to its middle pixel (the later of two), in place.
/// A run does not shrink at an end that touches the image border or lies within the last few pixels of its line.
class LineThinning {
public:
    /// Thin the runs along the rows, or along the columns. Return SUCCESS.
    int ExecDirectionXExt(cv::Mat& image);
    int ExecDirectionYExt(cv::Mat& image);

    cv::Mat thinImage_; ///< Shares the image last thinned.
};
