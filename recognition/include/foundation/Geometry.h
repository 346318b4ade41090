#pragma once

#include "foundation/Position.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

/// Where the line through p1 and p2 meets the line through q1 and q2; false, and `out` stays, when they are parallel.
bool CalcCrossPoint(ZR::PositionT<double>& out, const ZR::PositionT<double>& p1, const ZR::PositionT<double>& p2,
                    const ZR::PositionT<double>& q1, const ZR::PositionT<double>& q2);

/// Where y = h[0] + h[1] x meets x = v[0] + v[1] y; false, and `out` stays, when they are parallel.
bool CalcCrossPointHV(ZR::PositionT<double>& out, const double* h, const double* v);

/// The point nearest to q on the line through p1 and p2. `lineCoord`, when given, receives its signed distance from p1.
void CalcFootOfPerpendicular(const ZR::PositionT<double>& p1, const ZR::PositionT<double>& p2,
                             const ZR::PositionT<double>& q, ZR::PositionT<double>& foot, double* lineCoord);

/// The four corners in the order of cv::RotatedRect::points; the int form rounds them.
void RotatedRectToPoints(ZR::PositionT<double>* out, const cv::RotatedRect& r);
void RotatedRectToPoints(ZR::PositionT<int>* out, const cv::RotatedRect& r);

/// Maps n points through the first two rows of m, a 2 x 3 or 3 x 3 matrix of doubles, without perspective division.
/// The int form truncates toward zero. `dst` may be `src`. Any other matrix, such as an empty one, throws.
void CoordTransform(ZR::PositionT<int>* dst, const ZR::PositionT<int>* src, unsigned n, const cv::Mat& m);
void CoordTransform(ZR::PositionT<double>* dst, const ZR::PositionT<double>* src, unsigned n, const cv::Mat& m);

/// As `CoordTransform` without the translation, for vectors.
void LinearTransform(ZR::PositionT<int>* dst, const ZR::PositionT<int>* src, unsigned n, const cv::Mat& m);
void LinearTransform(ZR::PositionT<double>* dst, const ZR::PositionT<double>* src, unsigned n, const cv::Mat& m);

namespace ZR {

/// One point through `CoordTransform`.
template <typename T>
PositionT<T> Transformed(PositionT<T> point, const cv::Mat& m)
{
    CoordTransform(&point, &point, 1, m);
    return point;
}

} // namespace ZR
