#pragma once

#include "foundation/Position.h"

#include <opencv2/core/mat.hpp>

/// A grey image with white margins, and the rotation found in it. Copies share the pixels.
class ZRImageBase {
public:
    ZRImageBase() = default;
    explicit ZRImageBase(const ZRImageBase* src) : ZRImageBase(*src) {}
    ZRImageBase(const ZRImageBase&) = default;
    ZRImageBase& operator=(const ZRImageBase&) = default;
    virtual ~ZRImageBase();

    /// Takes a copy of img with margins in pixels and returns 1; without margins it shares img's pixels and returns 0,
    /// which is no failure.
    int SetImage(const cv::Mat& img, unsigned rowMargin, unsigned colMargin);

    /// The same with margins as fractions of img's size. If either is negative there are no margins at all.
    int SetImage(const cv::Mat& img, double rowRatio, double colRatio);

    /// The margin, in whole pixels, of n rows or columns at a ratio.
    static unsigned RowMargin(unsigned n, double ratio);
    static unsigned ColMargin(unsigned n, double ratio);

    /// Lets `out` share the image, margins included. FAILURE when there is none.
    int GetImage(cv::Mat& out) const;

    unsigned rows_ = 0; ///< Without the margins.
    unsigned cols_ = 0;
    unsigned rowMargin_ = 0;   ///< Above, and again below.
    unsigned colMargin_ = 0;   ///< On the left, and again on the right.
    cv::Mat image_;            ///< With the margins.
    double rotationAngle_ = 0; ///< Degrees, clockwise positive.
    ZR::PositionT<int> rotationCenter_ = ZR::kUnsetPosition<int>;
};
