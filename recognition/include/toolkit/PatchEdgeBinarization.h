#pragma once

#include <opencv2/core.hpp>

/// Turns a 16-bit signed difference image into a two-level image of its edges.
class PatchEdgeBinarization {
public:
    /// Which two neighbours of a pixel are tested for opposite signs.
    enum tagTypeDirection : int { kHorizontal = 0, kVertical = 1 };

    explicit PatchEdgeBinarization(unsigned short threshold) : threshold_(threshold) {}

    /// Makes `result` a new 8-bit image: `value` where the magnitude of `edges` reaches the threshold, except between
    /// neighbours of opposite sign. Returns SUCCESS; or FAILURE for an unknown direction, with nothing cleared.
    int Exec(cv::Mat edges, cv::Mat& result, tagTypeDirection direction, unsigned char value);

    unsigned short threshold_;
    cv::Mat binImage_; ///< Shares the result of the last successful Exec().
};

/// Clear the pixels of `result` whose neighbours in `edges` have opposite signs: above and below, or left and right.
void PreProcessForVertical(const cv::Mat& edges, cv::Mat& result);
void PreProcessForHorizontal(const cv::Mat& edges, cv::Mat& result);

/// Makes `result` a new image: `value` where `src` exceeds the threshold, else 0. FAILURE unless `src` is 8-bit grey.
int BinarizeImage(const cv::Mat& src, cv::Mat& result, unsigned char threshold, unsigned char value);
