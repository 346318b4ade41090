#pragma once

#include "sheet/Units.h"

#include <opencv2/core/mat.hpp>

#include <string>
#include <vector>

namespace sim {

/// What is printed on a sheet, kept as shapes until somebody asks for pixels.
struct Page {
    struct Shape {
        cv::Rect2d box;
        Rgb colour;
    };
    struct Text {
        std::string text;
        cv::Point baseline;
        int height = 0;
    };

    cv::Size size;
    cv::Mat picture; ///< Lies under the shapes: empty, or 8-bit grey or BGR of the page's size.
    std::vector<Shape> blocks;
    std::vector<Shape> diamonds;
    std::vector<Text> texts;

    /// A window of the page as CV_8UC3 (BGR) or CV_8UC1 (the mean of the channels). Bare paper is 255.
    cv::Mat Render(const cv::Rect& window, int type) const;
};

} // namespace sim
