#pragma once

#include "foundation/Position.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

namespace ZR {

/// cv::minAreaRect with its angle in [-90, 0) degrees, the range that `ModifyOpenCVAngle` folds.
/// Always use this one: OpenCV's own range depends on its version.
cv::RotatedRect MinAreaRect(cv::InputArray points);

} // namespace ZR

/// Finds how an area is turned.
class AreaRotationDetection {
public:
    AreaRotationDetection() = default;

    /// For images cut out of a larger one at `origin`; the rectangle is then given in the larger one.
    explicit AreaRotationDetection(cv::Point origin) : origin_(origin) {}

    /// The smallest rectangle around the pixels of value 255 in an 8-bit or signed 16-bit image, as `ZR::MinAreaRect`
    /// gives it. FAILURE, and `rect` stays, when there are none.
    int Exec(cv::Mat binaryImage, cv::RotatedRect& rect);

private:
    cv::Point origin_;
};

/// Folds the angle of a `ZR::MinAreaRect` into -45 to 45 degrees.
double ModifyOpenCVAngle(double angle);

/// The tilt (degrees, clockwise positive) and the truncated centre of the rectangle that `AreaRotationDetection` finds.
/// `rect` may be null. False, with nothing written, when there is no rectangle.
bool CalcRotation(const cv::Mat& binaryImage, double& angle, ZR::PositionT<int>& center, cv::RotatedRect* rect);

namespace ZR {

/// `CalcRotation` of the larger image from which `binaryImage` was cut at `origin`.
bool CalcRotationAt(cv::Point origin, const cv::Mat& binaryImage, double& angle, PositionT<int>& center,
                    cv::RotatedRect* rect);

} // namespace ZR
