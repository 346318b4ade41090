/*
 * Turns Hough bins, which hold distance and angle as histogram indices, into line equations in
 * pixels, and draws such lines over an edge image. The vertical and the horizontal conversion
 * share one helper and differ only in the function that builds a single line. Drawing goes through
 * the same conversions without an origin, so its lines stay in image coordinates.
 */
#include "patches/HoughLineDetection.h"

#include "debug/Drawing.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Radians.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

using Point = ZR::PositionT<double>;

/// The line at distance `rho` from `centre` whose normal is turned by `tilt` degrees from the x axis.
LineEquation VerticalLine(double rho, double tilt, Point centre)
{
    // Solves (x - cx) cos + (y - cy) sin = rho for x, so the slope is the change of x per pixel of
    // y and stays finite for an upright line. Tilt 0, rho 10 and centre (100, 50) give slope 0 and
    // intercept 110.
    const double theta = ZR::Radians(tilt);
    return {-std::tan(theta), rho / std::cos(theta) + centre.y * std::tan(theta) + centre.x, LineEquation::kVertical};
}

/// The same with a normal turned from the y axis.
LineEquation HorizontalLine(double rho, double tilt, Point centre)
{
    // Solved for y instead. The added 90 degrees turn the tilt into an angle from the x axis; at
    // tilt 0 the intercept is rho + centre.y.
    const double theta = tilt + 90.0;
    const double cotangent = std::tan(ZR::Radians(90.0 - theta));
    return {-cotangent, rho / std::sin(ZR::Radians(theta)) + centre.x * cotangent + centre.y,
            LineEquation::kHorizontal};
}

std::vector<LineEquation> MakeLines(const char* caller, const HoughLineDetection& hough,
                                    const std::vector<HoughBin>& bins, const Point* origin,
                                    LineEquation (&makeLine)(double, double, Point))
{
    const LogScope trace(caller, LogExit::Plain);
    Point centre{static_cast<double>(hough.originX), static_cast<double>(hough.originY)};
    // Shifting the centre shifts the intercepts: with centre (320, 240) and the same point as
    // origin it becomes (0, 0), and the lines count from there.
    if (origin) {
        ZR_LOG("InterceptOrigin: (%G %G)\n", origin->x, origin->y);
        centre -= *origin;
    }
    ZR_LOG("org(%G %G) OX:%u OY:%u OIR:%u OIT:%u ResRho:%u ResTheta:%u\n", centre.x, centre.y, hough.originX,
           hough.originY, hough.originIndexRho, hough.originIndexTheta, hough.resolutionRho, hough.resolutionTheta);

    std::vector<LineEquation> lines;
    lines.reserve(bins.size());
    for (const HoughBin& bin : bins) {
        // Index 521 with origin index 500 and resolution 2 is 10.5 pixels; the cast before the
        // division keeps the half.
        const double rho = static_cast<double>(bin.rho - hough.originIndexRho) / hough.resolutionRho;
        const double tilt = static_cast<double>(bin.theta - hough.originIndexTheta) / hough.resolutionTheta;
        lines.push_back(makeLine(rho, tilt + hough.baseAngle, centre));
        lines.back().flag = bin.flag;
    }
    return lines;
}

cv::Mat DrawOverEdges(const cv::Mat& edges, const std::vector<LineEquation>& lines)
{
    cv::Mat picture;
    // The inversion draws the edges dark on white and leaves the input's pixels alone.
    cv::cvtColor(~edges, picture, cv::COLOR_GRAY2BGR);
    DBG_DRAW_LINES(picture, LineEquationList(lines), nullptr);
    return picture;
}

} // namespace

void HoughLineDetection::MakeVerticalLineEquations(const std::vector<HoughBin>& bins, std::vector<LineEquation>& lines,
                                                   const ZR::PositionT<double>* origin) const
{
    lines = MakeLines(__func__, *this, bins, origin, VerticalLine);
}

void HoughLineDetection::MakeHorizontalLineEquations(const std::vector<HoughBin>& bins,
                                                     std::vector<LineEquation>& lines,
                                                     const ZR::PositionT<double>* origin) const
{
    lines = MakeLines(__func__, *this, bins, origin, HorizontalLine);
}

void HoughLineDetection::_DrawVerticalLines(const std::vector<HoughBin>& bins, cv::Mat& img) const
{
    std::vector<LineEquation> lines;
    MakeVerticalLineEquations(bins, lines, nullptr);
    // The caller's single-channel image is replaced by the three-channel picture.
    img = DrawOverEdges(img, lines);
}

void HoughLineDetection::_DrawHorizontalLines(const std::vector<HoughBin>& bins, cv::Mat& img) const
{
    std::vector<LineEquation> lines;
    MakeHorizontalLineEquations(bins, lines, nullptr);
    img = DrawOverEdges(img, lines);
}

void HoughLineDetection::_DrawLines(const std::vector<HoughBin>& bins, cv::Mat& img) const
{
    if (orientation == kVertical)
        _DrawVerticalLines(bins, img);
    else
        _DrawHorizontalLines(bins, img);
}
