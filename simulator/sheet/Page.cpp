/*
 * Paints a window of a page on a white canvas: first the picture, then blocks, diamonds and texts,
 * each moved from page to window coordinates. Blocks take light away by the share of a pixel that
 * they cover, whereas diamonds and texts are drawn over what is there, with soft edges. A
 * one-channel canvas gets the plain mean of the three channels, for shapes and picture alike.
 */
#include "sheet/Page.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace sim {
namespace {

cv::Scalar ShadeOf(Rgb colour, const cv::Mat& canvas)
{
    return canvas.channels() == 1 ? cv::Scalar(colour.Mean()) : cv::Scalar(colour.blue, colour.green, colour.red);
}

/// Neighbouring pixels of which a block covers the same share.
struct Cover {
    cv::Range pixels;
    double share;
};

/// Splits [from, to) into a partly covered first pixel, whole pixels and a partly covered last one.
std::array<Cover, 3> CoverOf(double from, double to)
{
    // From 2.25 to 5.5 the shares are 0.75 for pixel 2, 1 for pixels 3 and 4, and 0.5 for pixel 5.
    // From 2.25 to 2.5, pixel 2 gets 0.25, the middle range is empty and the last share is 0.
    const int first = cvFloor(from);
    const int last = std::max(cvFloor(to), first + 1);
    return {{{{first, first + 1}, std::min(to, first + 1.0) - from},
             {{first + 1, last}, 1.0},
             {{last, last + 1}, std::max(to - last, 0.0)}}};
}

/// Ink takes light away in proportion to what it covers, so blocks that meet inside a pixel leave no seam.
void PrintBlock(cv::Mat& canvas, const cv::Rect2d& box, Rgb colour)
{
    const cv::Scalar ink = ShadeOf(kPaperWhite, canvas) - ShadeOf(colour, canvas);
    for (const Cover& rows : CoverOf(box.y, box.br().y)) {
        for (const Cover& columns : CoverOf(box.x, box.br().x)) {
            const cv::Rect part = cv::Rect({}, canvas.size()) & cv::Rect(columns.pixels.start, rows.pixels.start,
                                                                         columns.pixels.size(), rows.pixels.size());
            if (part.empty())
                continue;
            cv::Mat pixels = canvas(part);
            // With an ink of 255, shares of 0.25 and 0.75 in one pixel take away 64 and 191 and
            // leave 0.
            cv::subtract(pixels, cv::Mat(part.size(), canvas.type(), ink * (rows.share * columns.share)), pixels);
        }
    }
}

void PrintDiamond(cv::Mat& canvas, const cv::Rect2d& box, Rgb colour)
{
    constexpr int kFractionBits = 4;
    const cv::Point2d centre = CentreOf(box);
    // The tips lie on the middles of the outermost pixels: a width of 9 reaches 4 pixels to each
    // side.
    const cv::Point2d across((box.width - 1) / 2, 0);
    const cv::Point2d down(0, (box.height - 1) / 2);
    std::vector<cv::Point> tips;
    for (const cv::Point2d& tip : {centre - down, centre + across, centre + down, centre - across})
        tips.emplace_back(tip * (1 << kFractionBits));
    cv::fillConvexPoly(canvas, tips, ShadeOf(colour, canvas), cv::LINE_AA, kFractionBits);
}

void PrintText(cv::Mat& canvas, const std::string& text, cv::Point baseline, int height)
{
    constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
    const int stroke = std::max(1, height / 12);
    cv::putText(canvas, text, baseline, kFont, cv::getFontScaleFromHeight(kFont, height, stroke),
                ShadeOf(kDarkInk, canvas), stroke, cv::LINE_AA);
}

void CopyPicture(const cv::Mat& picture, cv::Mat target)
{
    // The target shares the canvas's pixels. Its size and type already fit in every branch, so
    // OpenCV writes into it and allocates nothing new.
    if (picture.channels() == target.channels())
        picture.copyTo(target);
    else if (picture.channels() == 1)
        cv::cvtColor(picture, target, cv::COLOR_GRAY2BGR);
    else
        cv::transform(picture, target, cv::Matx13f::all(1.0F / 3));
}

} // namespace

cv::Mat Page::Render(const cv::Rect& window, int type) const
{
    cv::Mat canvas(window.size(), type, cv::Scalar::all(255));
    if (const cv::Rect shown = window & cv::Rect({}, picture.size()); !shown.empty())
        CopyPicture(picture(shown), canvas(shown - window.tl()));

    const cv::Rect2d visible = window;
    for (const Shape& block : blocks) {
        if (!(block.box & visible).empty())
            PrintBlock(canvas, block.box - visible.tl(), block.colour);
    }
    for (const Shape& diamond : diamonds) {
        if (!(diamond.box & visible).empty())
            PrintDiamond(canvas, diamond.box - visible.tl(), diamond.colour);
    }
    for (const Text& line : texts)
        PrintText(canvas, line.text, line.baseline - window.tl(), line.height);
    return canvas;
}

} // namespace sim
