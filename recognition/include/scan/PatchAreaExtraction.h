#pragma once

#include <opencv2/core.hpp>

/// Finds where an image has foreground.
class PatchAreaExtraction {
public:
    /// `rect` becomes the box of the non-zero pixels as `calc_bounding_rect` gives it. Returns SUCCESS.
    int Exec(cv::Mat image, cv::Rect& rect) const;
};
