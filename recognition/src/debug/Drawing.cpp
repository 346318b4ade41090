/*
 * Draws lines, polygons, circles, rectangles and line equations into an image that the caller
 * provides. DrawRects passes each rectangle to DrawRectL, which uses cv::rectangle directly or, if
 * there is a transform, hands the corners to DrawImageRect to be mapped and joined. DBG_DRAW_LINES
 * cuts each line equation off at the image borders and draws it solid or dashed according to its
 * flags. CreateWhitenedColorImage makes the three-channel, optionally paled copy on which coloured
 * shapes can be drawn.
 */
#include "debug/Drawing.h"

#include "CvPoint.h"
#include "foundation/Axis.h"
#include "foundation/Geometry.h"
#include "foundation/LineEquation.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <span>

using ZR::ToCvPoint;

namespace {

using Position = ZR::PositionT<double>;

const cv::Scalar kEdgeLineColour(0, 0, 255);
const cv::Scalar kCentreLineColour(255, 0, 0);
const cv::Scalar kInterpolatedLineColour(255, 0, 192);
const cv::Scalar kExtrapolatedLineColour(255, 192, 0);

std::array<ZR::PositionT<int>, 4> Outline(const ZR::ImageRect& rect, const cv::Mat* m)
{
    // The corners run round the rectangle, so joining neighbours gives its outline without
    // crossing lines. The transform below overwrites this copy and leaves the rectangle alone.
    auto corners = rect.Clockwise();
    if (m)
        CoordTransform(corners.data(), corners.data(), corners.size(), *m);
    return corners;
}

const cv::Scalar& ColourOf(const LineEquation& line)
{
    // The order of the tests sets the priority: a line that is not a centre line gets the edge
    // colour whatever its other flags, and interpolated wins over extrapolated.
    if (!(line.flag & LINE_F_CENTER))
        return kEdgeLineColour;
    if (line.flag & LINE_F_INTERPOLATED)
        return kInterpolatedLineColour;
    return line.flag & LINE_F_EXTRAPOLATED ? kExtrapolatedLineColour : kCentreLineColour;
}

/// Where the line crosses the image's first and last column, or its first and last row.
std::pair<cv::Point, cv::Point> EndsOf(const LineEquation& line, cv::Size size, Position origin)
{
    // A vertical line is followed along y and solved for x, any other along x and solved for y.
    // This keeps the slope small for steep lines too.
    const ZR::Axis axis = line.orientation == LineEquation::kVertical ? ZR::Axis::Y : ZR::Axis::X;
    const auto pointAt = [&](int along) {
        // Intercept and slope are relative to the origin. For a vertical line with origin (10,
        // 20), intercept 5 and slope 0.1, the row 70 gives x = 10 + 5 + 0.1 * (70 - 20) = 20.
        const double across = Coord(origin, Other(axis)) + line.intercept + line.slope * (along - Coord(origin, axis));
        return ZR::PointOn(axis, along, ZR::RoundToInt(across));
    };
    return {pointAt(0), pointAt(Extent(size, axis) - 1)};
}

} // namespace

void CreateWhitenedColorImage(cv::Mat& dst, const cv::Mat& src, float ratio)
{
    // Built in a Mat of its own and assigned at the end, so dst and src may be the same object.
    cv::Mat colour;
    if (src.type() == CV_8UC3)
        colour = src.clone();
    else if (src.type() != CV_8UC1)
        CV_Assert(false);
    else if (!src.empty())
        cv::cvtColor(src, colour, cv::COLOR_GRAY2BGR);

    // Pulls the grey levels towards white: with a ratio of 0.2, black becomes 204 while white
    // stays 255. A ratio of 0 or less, or of 1 or more, leaves them unchanged.
    if (ratio > 0 && ratio < 1)
        colour.convertTo(colour, CV_8U, ratio, (1.0 - ratio) * 255.0);
    dst = colour;
}

void DrawPolyline(cv::Mat& image, const ZR::PositionT<int>* points, unsigned n, bool closed, cv::Scalar colour,
                  int thickness)
{
    for (unsigned i = 1; i < n; ++i)
        cv::line(image, ToCvPoint(points[i - 1]), ToCvPoint(points[i]), colour, thickness);
    // The test for n > 0 keeps n - 1 from wrapping round to a huge index when there are no points.
    if (closed && n > 0)
        cv::line(image, ToCvPoint(points[n - 1]), ToCvPoint(points[0]), colour, thickness);
}

void FillPolygon(cv::Mat& image, const ZR::PositionT<int>* points, unsigned n, const cv::Scalar& colour)
{
    if (n == 0)
        return;
    // cv::fillPoly takes a list of polygons, so the single one is wrapped in an outer vector.
    std::vector<std::vector<cv::Point>> polygons{std::vector<cv::Point>(n)};
    std::ranges::transform(std::span(points, n), polygons.front().begin(), ToCvPoint);
    cv::fillPoly(image, polygons, colour);
}

void DrawCircles(cv::Mat& image, const ZR::PositionT<int>* points, unsigned n, int radius, const cv::Scalar& colour,
                 int thickness)
{
    for (const auto point : std::span(points, n))
        cv::circle(image, ToCvPoint(point), radius, colour, thickness);
}

void DrawDashedLine(cv::Mat& image, cv::Point from, cv::Point to, const cv::Scalar& colour, int thickness,
                    double period, double ratio, const cv::Scalar* gapColour)
{
    // A period of 10 with a ratio of 0.6 gives dashes of 6 and gaps of 4. If no gap remains the
    // line is drawn solid, which also catches a period of 0 before the division below.
    const double dash = ratio * period;
    if (period - dash <= 0) {
        cv::line(image, from, to, colour, thickness);
        return;
    }

    const auto target = ZR::PositionT<int>{to.x, to.y}.As<double>();
    auto current = ZR::PositionT<int>{from.x, from.y}.As<double>();
    Position direction = target - current;
    // Counts whole periods only. A length of 35 with a period of 10 gives 3, and the remaining 5
    // pixels are drawn as one last dash after the loop.
    const int periods = ZR::TruncateToInt(direction.Length() / period);
    direction.Normalize();

    cv::Point start = from;
    for (int i = 0; i < periods; ++i) {
        const cv::Point dashEnd = ToCvPoint(Rounded(current + dash * direction));
        cv::line(image, start, dashEnd, colour, thickness);
        // The position advances unrounded and only the drawn points are rounded, so rounding
        // errors do not add up along the line.
        current += period * direction;
        start = ToCvPoint(Rounded(current));
        // Without a gap colour the image shows through between the dashes.
        if (gapColour)
            cv::line(image, dashEnd, start, *gapColour, thickness);
    }
    // Nothing is left to draw when the last period ends exactly on the target, or when both ends
    // coincide.
    if (current != target)
        cv::line(image, start, to, colour, thickness);
}

void DrawImageRect(cv::Mat& image, const ZR::ImageRect& rect, const cv::Mat* m, cv::Scalar colour, int thickness)
{
    const auto corners = Outline(rect, m);
    // A negative thickness asks for a filled shape, as in OpenCV. Lines cannot express that, so
    // the polygon is filled instead.
    if (thickness < 0)
        FillPolygon(image, corners.data(), corners.size(), colour);
    else
        DrawPolyline(image, corners.data(), corners.size(), true, colour, thickness);
}

void DrawRectL(cv::Mat& image, const ZR::RectL& rect, const cv::Mat* m, cv::Scalar colour, int thickness, int lineType,
               int shift)
{
    // cv::rectangle can only draw upright rectangles, so a transformed one goes by its corners.
    // lineType and shift take effect only without a transform.
    if (m)
        DrawImageRect(image, rect.Corners(), m, colour, thickness);
    else
        cv::rectangle(image, {rect.left, rect.top}, {rect.right, rect.bottom}, colour, thickness, lineType, shift);
}

void DrawRects(cv::Mat& image, const std::vector<ZR::RectL>& rects, const cv::Mat* m, cv::Scalar colour, int thickness)
{
    for (const ZR::RectL& rect : rects)
        DrawRectL(image, rect, m, colour, thickness);
}

void DBG_DRAW_LINES(cv::Mat& image, const LineEquationList& lines, const ZR::PositionT<double>* origin)
{
    constexpr double kDashPeriod = 10.0;
    constexpr double kDashRatio = 0.6;

    for (const LineEquation& line : lines) {
        // Without an origin the equations are taken relative to the image's top left corner.
        const auto [from, to] = EndsOf(line, image.size(), origin ? *origin : Position{});
        // Lines marked neither as centre nor as edge are dashed, and ColourOf gives them the edge
        // colour.
        if (line.flag & (LINE_F_CENTER | LINE_F_EDGE_ANY))
            cv::line(image, from, to, ColourOf(line));
        else
            DrawDashedLine(image, from, to, ColourOf(line), 1, kDashPeriod, kDashRatio, nullptr);
    }
}
