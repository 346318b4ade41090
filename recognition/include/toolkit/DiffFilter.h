#pragma once

#include <opencv2/core.hpp>

/// The difference of two pixels a fixed distance apart along one image axis: the earlier minus the later one, so
/// that a fall in brightness is positive.
class DiffFilter {
public:
    /// A distance of 0 counts as 1.
    explicit DiffFilter(unsigned short distance);

    /// Make `dst` a new 16-bit signed image of the differences, with the border replicated. Return SUCCESS.
    int ExecDirectionX(cv::Mat src, cv::Mat& dst) const;
    int ExecDirectionY(cv::Mat src, cv::Mat& dst) const;

    /// Draws one row of a difference image as black bars that rise from, or hang below, the middle of 512 white rows.
    cv::Mat GetCuttingPlaneX(cv::Mat image, short row) const;

private:
    int distance_;
};
