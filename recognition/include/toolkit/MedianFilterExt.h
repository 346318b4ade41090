#pragma once

#include <opencv2/core.hpp>

/// A median filter over its own copy of an 8-bit grey image.
class MedianFilterExt {
public:
    static constexpr unsigned char kDiamond13 = 0; ///< The 13 pixels within a city-block distance of 2.
    static constexpr unsigned char kSquare3x3 = 1;

    /// `source` may be null.
    MedianFilterExt(const cv::Mat* source, unsigned char type);

    void SetMedianFilterType(unsigned char type) { type_ = type; }
    void SetSourceImage(const cv::Mat& source) { source_ = source.clone(); }

    /// Returns false and leaves `dst` alone when the source is empty or not 8-bit grey, or the type is unknown.
    bool ExecMedianFilter(cv::Mat& dst) const;

private:
    unsigned char type_;
    cv::Mat source_;
};

/// Makes `dst` a new image of the 13-pixel diamond medians of an 8-bit grey image, with the border replicated.
void ExecMedianType13Neibour(const cv::Mat& src, cv::Mat& dst);

/// The order in which the diamond median ranks its values.
bool LessVal(const double& a, const double& b);
