/*
 * Finds the tilt and centre of the marked pixels of a binary image. CalcRotationAt() has Exec()
 * shift the row ends by the origin and fit the smallest rectangle, then folds its angle.
 */
#include "foundation/AreaRotationDetection.h"

#include "MarkedPixels.h"
#include "foundation/AlgorithmLog.h"

#include <opencv2/imgproc.hpp>

#include <utility>

namespace {

constexpr float kQuarterTurn = 90;

} // namespace

cv::RotatedRect ZR::MinAreaRect(cv::InputArray points)
{
    cv::RotatedRect rect = cv::minAreaRect(points);
    const auto turn = [&](float degrees) {
        rect.angle += degrees;
        std::swap(rect.size.width, rect.size.height);
    };
    // Swapping the sides at each quarter turn keeps the rectangle itself while its angle moves
    // into [-90, 0): 40 by 10 at 30 degrees becomes 10 by 40 at -60.
    while (rect.angle >= 0)
        turn(-kQuarterTurn);
    while (rect.angle < -kQuarterTurn)
        turn(kQuarterTurn);
    return rect;
}

int AreaRotationDetection::Exec(cv::Mat binaryImage, cv::RotatedRect& rect)
{
    LogScope trace(__func__);
    auto points = ZR::RowEnds(binaryImage, [](int pixel) { return pixel == ZR::kMarked; });
    if (points.empty())
        return trace.Leave(FAILURE);
    for (cv::Point& point : points)
        point += origin_;

    const double start = trace.Elapsed();
    rect = ZR::MinAreaRect(points);
    ZR_LOG("cv::minAreaRect (elapsed: %G(s))\n", trace.Elapsed() - start);
    return trace.Leave(SUCCESS);
}

double ModifyOpenCVAngle(double angle)
{
    // Folds [-90, 0) into [-45, 45): -60 becomes 30, while -45 stays.
    return angle < -kQuarterTurn / 2 ? angle + kQuarterTurn : angle;
}

bool CalcRotation(const cv::Mat& binaryImage, double& angle, ZR::PositionT<int>& center, cv::RotatedRect* rect)
{
    return ZR::CalcRotationAt({}, binaryImage, angle, center, rect);
}

bool ZR::CalcRotationAt(cv::Point origin, const cv::Mat& binaryImage, double& angle, PositionT<int>& center,
                        cv::RotatedRect* rect)
{
    cv::RotatedRect found;
    // On failure the outputs keep their values.
    if (AreaRotationDetection(origin).Exec(binaryImage, found) != SUCCESS)
        return false;
    angle = ModifyOpenCVAngle(found.angle);
    center = ZR::Truncated({found.center.x, found.center.y});
    // Keeps the unfolded angle, unlike `angle`.
    if (rect)
        *rect = found;
    return true;
}
