/*
 * Fits transforms that carry one point set onto another, with points as matrix rows and the
 * transform on the right. The free functions align bounding boxes or fit points paired by index.
 * PointMatching pairs by distance instead: its constructor builds the pairs, CalcMatchingMatrix
 * fits them, and only then does GetTransMatrix have a fitted matrix to return.
 */
#include "alignment/PointMatching.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using ZR::PointList;

namespace {

/// The rows (x, y), and 1 in any further column.
cv::Mat PointMatrix(const PointList& points, int columns)
{
    cv::Mat1d m(static_cast<int>(points.size()), columns, 1.0);
    for (int i = 0; i < m.rows; ++i) {
        m(i, 0) = points[i].x;
        m(i, 1) = points[i].y;
    }
    return m;
}

/// Maps the points through a transform of 2 x 2 or 3 x 3.
void Apply(const cv::Mat& transform, PointList& points)
{
    // The transform's size selects the columns: a 3 x 3 needs the 1 in the third so that its
    // bottom row acts as a shift.
    MakePointListByMatrix(PointMatrix(points, transform.rows) * transform, points);
}

/// The T that brings `from` x T nearest to `to`; nothing when the rows of `from` leave it open.
std::optional<cv::Mat> FitTransform(const cv::Mat& from, const cv::Mat& to)
{
    // Rounding seldom leaves the determinant of a singular fit at exactly 0, so the rank is tested first.
    constexpr double kLeastSingularRatio = 1e-9;
    if (from.rows < from.cols)
        return std::nullopt;
    cv::Mat1d singularValues;
    cv::SVD::compute(from, singularValues, cv::SVD::NO_UV);
    // Singular values come in descending order, so this compares the smallest with the largest.
    // Points on one line through the origin fail here with two columns.
    if (singularValues(from.cols - 1) <= kLeastSingularRatio * singularValues(0))
        return std::nullopt;

    cv::Mat inverse;
    if (cv::invert(from.t() * from, inverse, cv::DECOMP_LU) == 0)
        return std::nullopt;
    // Least squares by the normal equations.
    return cv::Mat(inverse * cv::Mat(from.t() * to));
}

} // namespace

cv::Rect_<double> CalcBoundingRect(const PointList& points)
{
    // The starting values suit coordinates from -1 up to this limit. An empty list, or points on
    // one horizontal or vertical line, gives an empty rectangle.
    constexpr double kFarthest = std::numeric_limits<int>::max();
    cv::Point2d least(kFarthest, kFarthest);
    cv::Point2d most(-1, -1);
    for (const auto& p : points) {
        least = {std::min(least.x, p.x), std::min(least.y, p.y)};
        most = {std::max(most.x, p.x), std::max(most.y, p.y)};
    }
    return most.x > least.x && most.y > least.y ? cv::Rect2d(least, most) : cv::Rect2d();
}

void MakeMatrixByPointList(const PointList& points, cv::Mat& m)
{
    m = PointMatrix(points, 2);
}

void MakeHomoMatrixByPointList(const PointList& points, cv::Mat& m)
{
    m = PointMatrix(points, 3);
}

void MakePointListByMatrix(const cv::Mat& m, PointList& points)
{
    points.resize(m.rows);
    for (int i = 0; i < m.rows; ++i)
        points[i] = {m.at<double>(i, 0), m.at<double>(i, 1)};
}

// Scales about the origin, so the boxes agree in size but not in position. When either box is
// empty, B is unchanged and the matrix is empty.
cv::Mat ScaleAdjuestmentByRectMatching(const PointList& A, PointList& B)
{
    const cv::Rect2d a = CalcBoundingRect(A);
    const cv::Rect2d b = CalcBoundingRect(B);
    if (a.empty() || b.empty())
        return {};
    const cv::Mat scale(cv::Matx22d(a.width / b.width, 0, 0, a.height / b.height));
    Apply(scale, B);
    return scale;
}

cv::Mat PosAlignmentByMovingRect(const PointList& A, PointList& B)
{
    const cv::Rect2d a = CalcBoundingRect(A);
    const cv::Rect2d b = CalcBoundingRect(B);
    if (a.empty() || b.empty())
        return {};
    const double scaleX = a.width / b.width;
    const double scaleY = a.height / b.height;
    // The shift puts the corner of B's box on that of A's. With a.x = 10, b.x = 5 and widths 200
    // and 100, the scale is 2 and the shift 0, so 5 to 105 becomes 10 to 210.
    const cv::Mat move(cv::Matx33d(scaleX, 0, 0, 0, scaleY, 0, a.x - scaleX * b.x, a.y - scaleY * b.y, 1));
    Apply(move, B);
    return move;
}

// Failure is a matrix of zeros, not an empty one, and leaves B unchanged.
cv::Mat PosAlignment(const PointList& A, PointList& B)
{
    const auto fit = A.size() == B.size() ? FitTransform(PointMatrix(B, 3), PointMatrix(A, 3)) : std::nullopt;
    if (!fit)
        return cv::Mat::zeros(3, 3, CV_64FC1);
    Apply(*fit, B);
    return *fit;
}

PointMatching::PointMatching(PointList A, PointList B, int radius, bool preAlign) : radius_(radius)
{
    if (preAlign)
        PosAlignmentByMovingRect(A, B);
    // Must come before MakeMatchingList, which cuts B down to the partners.
    MakeMatrixByPointList(B, allMovingPoints_);
    if (MakeMatchingList(A, B) > 0) {
        MakeMatrixByPointList(A, fixedPoints_);
        MakeMatrixByPointList(B, movingPoints_);
    }
}

int PointMatching::MakeMatchingList(PointList& A, PointList& B) const
{
    const double squaredRadius = static_cast<double>(radius_) * radius_;
    PointList paired;
    PointList partners;
    for (const auto& p : A) {
        const auto squaredDistance = [&p](const auto& q) { return Dot(p - q, p - q); };
        const auto nearest = std::ranges::min_element(B, {}, squaredDistance);
        // Strictly nearer than the radius: with radius 10, an offset of (6, 8) has squared
        // distance 100 and is not paired. One point of B may serve several points of A.
        if (nearest != B.end() && squaredDistance(*nearest) < squaredRadius) {
            paired.push_back(p);
            partners.push_back(*nearest);
        }
    }
    A = std::move(paired);
    B = std::move(partners);
    return static_cast<int>(A.size());
}

bool PointMatching::CalcMatchingMatrix()
{
    if (fixedPoints_.empty())
        return false;
    // A fit left open, as by a single pair, falls back to the identity and still counts as
    // success; only a lack of pairs fails.
    transMatrix_ = FitTransform(movingPoints_, fixedPoints_).value_or(cv::Mat::eye(2, 2, CV_64FC1));
    return true;
}

void PointMatching::GetTransMatrix(cv::Mat& T) const
{
    T = transMatrix_.clone();
}

// Returns -1 and leaves out untouched when there are no pairs. Otherwise out receives all moving
// points, including those that found no partner.
double PointMatching::GetTransformedPointList(PointList& out)
{
    if (!CalcMatchingMatrix())
        return -1.0;
    MakePointListByMatrix(allMovingPoints_ * transMatrix_, out);

    cv::Mat1d rounded = movingPoints_.clone();
    std::transform(rounded.begin(), rounded.end(), rounded.begin(), ZR::round);
    return std::sqrt(cv::norm(rounded, fixedPoints_, cv::NORM_L2SQR) / fixedPoints_.rows);
}
