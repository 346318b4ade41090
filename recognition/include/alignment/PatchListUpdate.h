#pragma once

// Reconciles the patch lists found in a scan with those of a reference chart that lies nearly on top of them.

#include "foundation/PatchList.h"

#include <vector>

/// The box round the patches of a list, in pixels. As constructed it holds no point.
struct PatchListInfo {
    double left = 99999999.0;
    double top = 99999999.0;
    double right = 0.0;
    double bottom = 0.0;
};

namespace ZR {

/// The box round the left-top and right-bottom corners of the patches.
PatchListInfo BoxOfPatches(const PatchList& list);

} // namespace ZR

bool LessX(const ZR::PositionT<double>& a, const ZR::PositionT<double>& b);
void sortPositionListXCoordInAscending(std::vector<ZR::PositionT<double>>& points);

/// Fits the reference's centres to the scan's. Removes the scan patches with no fitted centre nearer than `radius`, and
/// counts the others in `kept`. Then appends, as they are and without sorting, the reference patches that the scan
/// lacks. Returns SUCCESS; throws cv::Error::StsBadArg, before any change, when no two centres are that near.
int UpdateCisWholePatchListByRefPatchList(const ZR::PatchList& ref, ZR::PatchList& scan, int radius, int& kept);

/// Updates each scan list from the first reference list whose box holds the middle of its own, if any.
/// `ratio` is the share of the updated lists' patches that were kept.
int UpdateCisWholePatchListVecByRefPatchListVec(const std::vector<ZR::PatchList>& refs,
                                                std::vector<ZR::PatchList>& scans, int radius, double& ratio,
                                                int& kept);
