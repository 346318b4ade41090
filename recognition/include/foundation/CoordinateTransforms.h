#pragma once

#include "foundation/PatchList.h"

#include <opencv2/core/mat.hpp>

// Angles are in degrees, and a positive one turns counter-clockwise on the image, as it does in `RotateImage`.
// Centres and offsets are of int.

namespace ZR {

/// The 2 x 3 matrix of a rotation, whose centre is taken in single precision.
cv::Mat RotationMatrix(double angle, PositionT<double> center);

} // namespace ZR

/// Turns the list as `PatchList::CoordTransform` maps it. Returns SUCCESS.
template <typename T = int>
int RotatePatchList(ZR::PatchList* list, double angle, ZR::PositionT<T> center);

/// Turns a position and rounds it.
template <typename T = int>
void RotationPosition(ZR::PositionT<T>* position, double angle, ZR::PositionT<T> center);

/// Turns the corners, truncates them and puts them back in order.
template <typename T = int>
void RotationImageRect(ZR::ImageRect* rect, double angle, ZR::PositionT<T> center);

/// The 3 x 3 matrix of a rotation.
template <typename T = int>
cv::Mat CalcHomoMatrix(const double& angle, ZR::PositionT<T> center);

/// The 3 x 3 matrix of a translation.
template <typename T = int>
cv::Mat CalcHomoMatrix(ZR::PositionT<T> offset);

/// The 3 x 3 matrix that scales x and y by a double.
template <typename T>
cv::Mat CalcHomoMatrix(T scale);

/// Maps a position of double, or of int (truncated), through a homography. `dst` may be `src`.
/// False, and `dst` stays, unless the matrix is 3 x 3.
template <typename T>
bool TransPositionT(const ZR::PositionT<T>& src, ZR::PositionT<T>& dst, cv::Mat matrix);

/// The same for four corners, which are rounded and put back in order.
bool TransImageRect(const ZR::ImageRect& src, ZR::ImageRect& dst, cv::Mat matrix);

/// Renames the corners: the two of smallest x become the left ones, and the upper of each pair the top one.
void AlignImageRect(ZR::ImageRect& rect);

bool LessPosX(const ZR::PositionT<int>& a, const ZR::PositionT<int>& b);

/// Moves every patch, but not the list's own rectangle. Returns SUCCESS.
int OffsetPatchList(ZR::PatchList* list, ZR::PositionT<int> offset);
