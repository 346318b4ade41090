#pragma once

#include <opencv2/core.hpp>

/// A moving mean along one image axis.
class AveFilter {
public:
    enum FILTER_DIRECTION : int { kAlongX = 0, kAlongY = 1 };

    /// Makes `dst` a new 32-bit float image of the means over `n` pixels (at least 1), with the border replicated.
    /// An even window reaches one pixel further back than ahead. Returns SUCCESS.
    int Exec(const cv::Mat& src, cv::Mat& dst, short n, FILTER_DIRECTION direction) const;

    /// As Exec(), but the means go into `mean`'s own buffer where it has their size and type and nobody else holds
    /// it, so that one buffer serves a run of filters without fresh pages each time. The same means as Exec(): every
    /// pixel is converted anew before it is filtered.
    int ExecInto(const cv::Mat& src, cv::Mat& mean, short n, FILTER_DIRECTION direction) const;
};
