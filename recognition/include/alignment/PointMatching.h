#pragma once

// Aligns a list of points B to a list A. Matrices hold doubles and a point in each row, so a transform is multiplied on
// the right, and one of 3 x 3 has its translation in the third row.

#include "foundation/Position.h"

#include <opencv2/core.hpp>

#include <vector>

namespace ZR {
using PointList = std::vector<PositionT<double>>;
}

/// The rectangle round the points, whose right and bottom are at least -1; all 0 when it has no width or no height.
cv::Rect_<double> CalcBoundingRect(const ZR::PointList& points);

/// Make `m` a new matrix with the rows (x, y), or (x, y, 1).
void MakeMatrixByPointList(const ZR::PointList& points, cv::Mat& m);
void MakeHomoMatrixByPointList(const ZR::PointList& points, cv::Mat& m);

/// Replaces the points by the first two columns of `m`.
void MakePointListByMatrix(const cv::Mat& m, ZR::PointList& points);

/// Scales B about (0, 0) until its bounding rectangle has the size of A's, and returns the 2 x 2 transform.
/// When either rectangle is empty, so is the result, and B stays.
cv::Mat ScaleAdjuestmentByRectMatching(const ZR::PointList& A, ZR::PointList& B);

/// The same, but B's rectangle is also moved onto A's, and the transform is 3 x 3.
cv::Mat PosAlignmentByMovingRect(const ZR::PointList& A, ZR::PointList& B);

/// Moves each point of B towards the same one of A by the best affine transform, and returns that as 3 x 3.
/// When the lengths differ or B lies on one line, the result is all 0 and B stays.
cv::Mat PosAlignment(const ZR::PointList& A, ZR::PointList& B);

/// Pairs each point of A with the nearest of B, and fits the linear transform that carries B's onto their partners.
class PointMatching {
public:
    /// Partners are less than `radius` apart; with `preAlign`, after `PosAlignmentByMovingRect` on a copy of B.
    PointMatching(ZR::PointList A, ZR::PointList B, int radius, bool preAlign);
    ~PointMatching() = default;

    /// Reduces both lists to their pairs, in A's order, and returns how many there are. B's points may repeat.
    int MakeMatchingList(ZR::PointList& A, ZR::PointList& B) const;

    /// Fits the 2 x 2 transform, which is the identity when the pairs do not determine one. False without pairs.
    bool CalcMatchingMatrix();

    /// A copy of the transform; empty until one has been fitted.
    void GetTransMatrix(cv::Mat& T) const;

    /// Fits the transform and gives all of B mapped by it. Returns the RMS distance of the pairs before the transform,
    /// with B rounded to whole pixels; without pairs -1, and `out` stays.
    double GetTransformedPointList(ZR::PointList& out);

private:
    cv::Mat fixedPoints_;  ///< The paired points of A.
    cv::Mat movingPoints_; ///< Their partners.
    cv::Mat allMovingPoints_;
    cv::Mat transMatrix_;
    int radius_;
};
