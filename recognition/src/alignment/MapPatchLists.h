#pragma once

#include "foundation/CoordinateTransforms.h"

#include <vector>

namespace ZR {

/// Maps every patch through a homography, and derives each list's geometry anew.
inline void MapPatchLists(std::vector<PatchList>& lists, const cv::Mat& homography)
{
    for (PatchList& list : lists) {
        for (Patch& patch : list.patches_) {
            TransImageRect(patch.rect, patch.rect, homography);
            TransPositionT(patch.center, patch.center, homography);
        }
        list.CalcGeometry();
    }
}

} // namespace ZR
