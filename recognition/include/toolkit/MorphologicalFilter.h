#pragma once

#include <opencv2/core.hpp>

/// Erodes and dilates an image in place along one axis, by one pixel on each side per count. Pixels outside the image
/// never take part, also when it is a view into a larger one. Every operation returns SUCCESS.
class MorphologicalFilter {
public:
    MorphologicalFilter() = default;
    MorphologicalFilter(int erodeCount, int dilateCount) : erodeCount_(erodeCount), dilateCount_(dilateCount) {}

    /// Erode, then dilate, by the object's counts.
    int ExecDirectionX(cv::Mat& image) const;
    int ExecDirectionY(cv::Mat& image) const;

    /// Filters along X, and the result along Y.
    int ExecDirectionXY(cv::Mat& image);

    /// Erode, dilate and erode again, by the given counts.
    int ExecDirectionX(cv::Mat& image, int erode1, int dilate1, int erode2) const;
    int ExecDirectionY(cv::Mat& image, int erode1, int dilate1, int erode2) const;

    /// Filters along X and along Y separately, and keeps what survives along either axis.
    int ExecDirectionXY(cv::Mat& image, int erode1, int dilate1, int erode2) const;
    /// The same, faster on a large image of little content: it filters only the box of the pixels that are not 0,
    /// widened by the three steps' reach, since nothing farther from them can become anything but 0.
    int ExecDirectionXYNearContent(cv::Mat& image, int erode1, int dilate1, int erode2) const;

private:
    int erodeCount_ = 0;
    int dilateCount_ = 0;
    cv::Mat kernelX_ = cv::Mat::ones(1, 3, CV_8UC1);
    cv::Mat kernelY_ = cv::Mat::ones(3, 1, CV_8UC1);
    cv::Mat resultImage_;
};
