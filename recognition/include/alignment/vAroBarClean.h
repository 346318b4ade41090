#pragma once

#include <opencv2/core.hpp>

#include <vector>

/// The places at which a line across a dark bar is sampled, in pixels from the bar's middle.
class ProbeLine {
public:
    /// `step` is the distance between neighbouring samples.
    explicit ProbeLine(int step);

    std::vector<int> leadingOffsets_;  ///< On the paper before the bar.
    std::vector<int> trailingOffsets_; ///< On the paper after it.
    std::vector<int> middleOffsets_;   ///< On the bar.
    int step_;
    int middleCount_ = 7;
    int leadingCount_ = 5;
    int trailingCount_ = 5;
    int gap_ = 5; ///< Places left out on each side of the middle ones, where the bar's borders may lie.
};

/// Takes vAro positioning bars out of a scan's edge image: their borders are its strongest edges, and the reference
/// may not have them.
class vAroBarClean {
public:
    /// Makes a mask of 1 that is 0 on and beside every even, nearly black bar of more than 400 pixels in a grey scan.
    static void MakeVaroBarMask(cv::Mat image, cv::Mat& mask);

    /// Multiplies the image by such a mask.
    static void CleanBar(cv::Mat& image, cv::Mat mask);
};

/// `MakeVaroBarMask` without smoothing, and for any bar that is darker than its surroundings.
void makeVaroBarMask(cv::Mat image, cv::Mat& mask);
