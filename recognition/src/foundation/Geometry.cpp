/*
 * Provides plane geometry on points: line crossings, the foot of a perpendicular, the corners of
 * rotated rectangles, and matrix transforms of point arrays. CoordTransform and LinearTransform
 * differ only in the translation column, which MapAffine adds on top of MapLinear.
 */
#include "foundation/Geometry.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Point = ZR::PositionT<double>;
using Pixel = ZR::PositionT<int>;

Point MapLinear(Point p, const cv::Mat& m)
{
    // Only the first two rows are used, so a 3x3 matrix is accepted as well, but its last row has
    // no effect.
    CV_Assert(m.type() == CV_64FC1 && m.rows >= 2 && m.cols == 3);
    const auto* upper = m.ptr<double>(0);
    const auto* lower = m.ptr<double>(1);
    return {upper[0] * p.x + upper[1] * p.y, lower[0] * p.x + lower[1] * p.y};
}

Point MapAffine(Point p, const cv::Mat& m)
{
    const Point turned = MapLinear(p, m);
    return turned + Point{m.at<double>(0, 2), m.at<double>(1, 2)};
}

std::array<cv::Point2f, 4> Corners(const cv::RotatedRect& r)
{
    std::array<cv::Point2f, 4> corners;
    r.points(corners.data());
    return corners;
}

} // namespace

bool CalcCrossPoint(Point& out, const Point& p1, const Point& p2, const Point& q1, const Point& q2)
{
    const Point d1 = p2 - p1;
    const Point d2 = q2 - q1;
    // This is the cross product of the two directions; it is 0 when the lines are parallel or a
    // pair of points coincides.
    const double determinant = d2.y * d1.x - d1.y * d2.x;
    if (determinant == 0)
        return false;
    // t is the position along q1 to q2, and the lines are not limited to the segments. For p (0
    // 0)-(4 0) and q (1 -1)-(1 1), the determinant is 8, t is 4/8 and the crossing is (1 0).
    const double t = (d1.y * (q1.x - p1.x) - (q1.y - p1.y) * d1.x) / determinant;
    out = q1 + t * d2;
    return true;
}

bool CalcCrossPointHV(Point& out, const double* h, const double* v)
{
    // The lines are y = h[0] + h[1]*x and x = v[0] + v[1]*y, so neither a level nor an upright
    // line needs an infinite slope. With h = {2, 0} and v = {3, 0.5} the result is (4 2).
    const double determinant = 1 - h[1] * v[1];
    if (determinant == 0)
        return false;
    out = {(v[0] + h[0] * v[1]) / determinant, (h[0] + v[0] * h[1]) / determinant};
    return true;
}

void CalcFootOfPerpendicular(const Point& p1, const Point& p2, const Point& q, Point& foot, double* lineCoord)
{
    const Point d = p2 - p1;
    const double squaredLength = Dot(d, d);
    const double projection = Dot(q - p1, d);
    // When p1 and p2 coincide there is no direction to project on, so the foot is p1 and the
    // coordinate 0.
    const bool degenerate = squaredLength <= 0;
    foot = degenerate ? p1 : p1 + (projection / squaredLength) * d;
    // Signed distance from p1 towards p2, negative behind p1. For p1(0 0), p2(10 0) and q(3 4) it
    // is 30/10 = 3, with the foot at (3 0).
    if (lineCoord)
        *lineCoord = degenerate ? 0 : projection / std::sqrt(squaredLength);

    if (!ZR::IsLogOpen())
        return;
    Log_printf("%s(p1(%G %G) p2(%G %G) q(%G %G)) -> foot(%G %G)", __func__, p1.x, p1.y, p2.x, p2.y, q.x, q.y, foot.x,
               foot.y);
    if (lineCoord)
        Log_printf(" LineCoord:%G", *lineCoord);
    Log_putc('\n');
    Log_printf("  dp(%G %G) dp2:%G\n", d.x, d.y, squaredLength);
}

void RotatedRectToPoints(Point* out, const cv::RotatedRect& r)
{
    // out must have room for four points.
    std::ranges::transform(Corners(r), out, [](cv::Point2f p) { return Point{p.x, p.y}; });
}

void RotatedRectToPoints(Pixel* out, const cv::RotatedRect& r)
{
    std::ranges::transform(Corners(r), out, [](cv::Point2f p) { return ZR::Rounded({p.x, p.y}); });
}

void CoordTransform(Pixel* dst, const Pixel* src, unsigned n, const cv::Mat& m)
{
    // Each point is read before its result is stored, so dst may equal src.
    std::transform(src, src + n, dst, [&](Pixel p) { return Truncated(MapAffine(p.As<double>(), m)); });
}

void CoordTransform(Point* dst, const Point* src, unsigned n, const cv::Mat& m)
{
    std::transform(src, src + n, dst, [&](Point p) { return MapAffine(p, m); });
}

// Suits differences between points, such as directions, which a translation must not change.
void LinearTransform(Pixel* dst, const Pixel* src, unsigned n, const cv::Mat& m)
{
    std::transform(src, src + n, dst, [&](Pixel p) { return Truncated(MapLinear(p.As<double>(), m)); });
}

void LinearTransform(Point* dst, const Point* src, unsigned n, const cv::Mat& m)
{
    std::transform(src, src + n, dst, [&](Point p) { return MapLinear(p, m); });
}
