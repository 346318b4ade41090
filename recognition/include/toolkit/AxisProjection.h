#pragma once

#include <opencv2/core.hpp>

/// Counts the foreground pixels (128 or more) of an 8-bit image in each column and in each row.
class AxisProjection {
public:
    AxisProjection() = default;
    explicit AxisProjection(const cv::Mat& image) { SetImage(image); }

    /// Takes a new image. The projections are stale until they are computed again.
    void SetImage(const cv::Mat& image);

    /// Compute projectionX_ and projectionY_.
    void ProjectToAxisX();
    void ProjectToAxisY();

    /// Draw the current image's projection as black bars on white: standing on the bottom edge, or on the left edge.
    cv::Mat GetProjectionXHistImg();
    cv::Mat GetProjectionYHistImg();

    cv::Mat image_; ///< 1 for foreground, else 0.
    int cols_ = 0;
    int rows_ = 0;
    cv::Mat projectionX_; ///< The count of each column: cols_ x 1, CV_32SC1.
    cv::Mat projectionY_; ///< The count of each row: rows_ x 1, CV_32SC1.
};
