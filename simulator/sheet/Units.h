#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <cstdint>

namespace sim {

/// Pages and scans are measured in pixels at 300 dpi. A point (x, y) with whole coordinates is the
/// middle of that pixel; a rectangle {x, y, w, h} covers the pixels x to x + w - 1 and y to y + h - 1.
inline constexpr double kPixelsPerMm = 300.0 / 25.4;

/// Millimetres as pixels.
constexpr double Mm(double millimetres)
{
    return millimetres * kPixelsPerMm;
}

/// Four corners in the order left-top, right-top, left-bottom, right-bottom.
using Quad = std::array<cv::Point2d, 4>;

/// The middle of a rectangle.
inline cv::Point2d CentreOf(const cv::Rect2d& box)
{
    return {box.x + (box.width - 1) / 2, box.y + (box.height - 1) / 2};
}

/// The corner pixels of a rectangle.
inline Quad CornersOf(const cv::Rect2d& box)
{
    const double right = box.x + box.width - 1;
    const double bottom = box.y + box.height - 1;
    return {{{box.x, box.y}, {right, box.y}, {box.x, bottom}, {right, bottom}}};
}

/// A printed colour. White is bare paper.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static constexpr Rgb Grey(std::uint8_t level) { return {level, level, level}; }

    /// The mean of the channels, which is all that a scanner sees.
    constexpr double Mean() const { return (red + green + blue) / 3.0; }

    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kPaperWhite = Rgb::Grey(255);
inline constexpr Rgb kBlack = Rgb::Grey(0);
/// The ink of bars, markers, text and QR symbols; it scans as grey 30.
inline constexpr Rgb kDarkInk = Rgb::Grey(26);

} // namespace sim
