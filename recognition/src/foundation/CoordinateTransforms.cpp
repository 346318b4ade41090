/*
 * Builds rotation, shift and scale matrices and applies them to points, image rectangles and patch
 * lists. The Rotate and Rotation functions use a 2x3 matrix from RotationMatrix, while the Trans
 * functions need a 3x3 one, as CalcHomoMatrix returns. Rectangles go through AlignImageRect after
 * mapping, because a turn can leave a corner under the wrong name.
 */
#include "foundation/CoordinateTransforms.h"

#include "foundation/Geometry.h"
#include "foundation/Result.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace {

using Point = ZR::PositionT<double>;
using Pixel = ZR::PositionT<int>;

bool IsHomography(const cv::Mat& matrix)
{
    return matrix.rows == 3 && matrix.cols == 3;
}

Point Project(Point p, const cv::Mat& homography)
{
    // The rows are read as doubles below, so a matrix of another element type must stop here.
    CV_Assert(homography.type() == CV_64FC1);
    const auto component = [&](int row) {
        const auto* h = homography.ptr<double>(row);
        return h[0] * p.x + h[1] * p.y + h[2];
    };
    // Dividing by the third component gives the perspective effect; for a matrix whose last row is
    // 0, 0, 1 the divisor is 1.
    return {component(0) / component(2), component(1) / component(2)};
}

} // namespace

cv::Mat ZR::RotationMatrix(double angle, Point center)
{
    // OpenCV takes the angle in degrees, positive turning counter-clockwise with the origin at the
    // top left.
    return cv::getRotationMatrix2D({static_cast<float>(center.x), static_cast<float>(center.y)}, angle, 1.0);
}

template <typename T>
int RotatePatchList(ZR::PatchList* list, double angle, ZR::PositionT<T> center)
{
    list->CoordTransform(ZR::RotationMatrix(angle, center.template As<double>()));
    return SUCCESS;
}

template <typename T>
void RotationPosition(ZR::PositionT<T>* position, double angle, ZR::PositionT<T> center)
{
    const cv::Mat matrix = ZR::RotationMatrix(angle, center.template As<double>());
    *position = Rounded(Transformed(position->template As<double>(), matrix));
}

template <typename T>
void RotationImageRect(ZR::ImageRect* rect, double angle, ZR::PositionT<T> center)
{
    rect->CoordTransform(*rect, ZR::RotationMatrix(angle, center.template As<double>()));
    AlignImageRect(*rect);
}

template <typename T>
cv::Mat CalcHomoMatrix(const double& angle, ZR::PositionT<T> center)
{
    cv::Mat matrix = cv::Mat::eye(3, 3, CV_64FC1);
    // Angle 0 keeps the exact identity. Otherwise the 2x3 rotation fills the top two rows and the
    // last row stays 0, 0, 1.
    if (angle != 0)
        ZR::RotationMatrix(angle, center.template As<double>()).copyTo(matrix.rowRange(0, 2));
    return matrix;
}

template <typename T>
cv::Mat CalcHomoMatrix(ZR::PositionT<T> offset)
{
    return cv::Mat(cv::Matx33d(1, 0, offset.x, 0, 1, offset.y, 0, 0, 1));
}

template <typename T>
cv::Mat CalcHomoMatrix(T scale)
{
    return cv::Mat(cv::Matx33d::diag({scale, scale, 1}));
}

template <typename T>
bool TransPositionT(const ZR::PositionT<T>& src, ZR::PositionT<T>& dst, cv::Mat matrix)
{
    // On a matrix of the wrong size dst is left unchanged.
    if (!IsHomography(matrix))
        return false;
    // Integer points go through Truncated here, whereas TransImageRect uses Rounded, so the two
    // can differ by a pixel for the same corner.
    if constexpr (std::is_integral_v<T>)
        dst = Truncated(Project(src.template As<double>(), matrix));
    else
        dst = Project(src, matrix);
    return true;
}

// The templates are defined in this source file, so other files can link only to the
// instantiations listed here; a new point type needs its own line.
template int RotatePatchList(ZR::PatchList*, double, Pixel);
template void RotationPosition(Pixel*, double, Pixel);
template void RotationImageRect(ZR::ImageRect*, double, Pixel);
template cv::Mat CalcHomoMatrix<int>(const double&, Pixel);
template cv::Mat CalcHomoMatrix<int>(Pixel);
template cv::Mat CalcHomoMatrix<double>(double);
template bool TransPositionT(const Pixel&, Pixel&, cv::Mat);
template bool TransPositionT(const Point&, Point&, cv::Mat);

bool TransImageRect(const ZR::ImageRect& src, ZR::ImageRect& dst, cv::Mat matrix)
{
    if (!IsHomography(matrix))
        return false;
    const auto map = [&](Pixel corner) { return Rounded(Project(corner.As<double>(), matrix)); };
    // All four corners are mapped before the assignment, so src and dst may be the same rectangle.
    dst = {map(src.LT), map(src.RT), map(src.LB), map(src.RB)};
    AlignImageRect(dst);
    return true;
}

void AlignImageRect(ZR::ImageRect& rect)
{
    std::array corners{rect.LT, rect.LB, rect.RT, rect.RB};
    std::ranges::stable_sort(corners, LessPosX);
    // The two leftmost corners become the left side, and the swaps below put the smaller y on top.
    // After a quarter turn, LT(10 0) RT(10 8) LB(0 0) RB(0 8) becomes LT(0 0) RT(10 0) LB(0 8)
    // RB(10 8).
    rect = {.LT = corners[0], .RT = corners[2], .LB = corners[1], .RB = corners[3]};
    if (rect.LB.y < rect.LT.y)
        std::swap(rect.LT, rect.LB);
    if (rect.RB.y < rect.RT.y)
        std::swap(rect.RT, rect.RB);
}

bool LessPosX(const Pixel& a, const Pixel& b)
{
    return a.x < b.x;
}

int OffsetPatchList(ZR::PatchList* list, Pixel offset)
{
    for (ZR::Patch& patch : list->patches_) {
        // Centre and rectangle must move together, or the patch would no longer match its own
        // outline.
        patch.center += offset.As<double>();
        patch.rect += offset;
    }
    return SUCCESS;
}
