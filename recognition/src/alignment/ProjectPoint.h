#pragma once

#include <opencv2/core.hpp>

namespace ZR {

/// Maps a point through a homography, dividing in single precision. The result need not be finite.
inline cv::Point2f ProjectPoint(const cv::Matx33d& homography, cv::Point2f p)
{
    const cv::Vec3d q = homography * cv::Vec3d(p.x, p.y, 1);
    const auto w = static_cast<float>(q[2]);
    return {static_cast<float>(q[0]) / w, static_cast<float>(q[1]) / w};
}

} // namespace ZR
