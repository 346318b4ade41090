/*
 * Corrects the patches found in a scan with the help of a reference layout. Each scan list is
 * assigned to the first reference list whose box holds the middle of its own box. PointMatching
 * then fits a transform from reference to scan centres, scan patches far from every carried
 * reference centre are dropped, and reference patches without a scan counterpart are added.
 */
#include "alignment/PatchListUpdate.h"

#include "alignment/PointMatching.h"
#include "foundation/Result.h"

#include <algorithm>
#include <cmath>

using ZR::PointList;

namespace {

using Position = ZR::PositionT<double>;

// Keeps the order of the patches, so centre i belongs to patch i; the search for missing patches
// depends on this.
PointList CentresOf(const ZR::PatchList& list)
{
    PointList centres(list.patches_.size());
    std::ranges::transform(list.patches_, centres.begin(), &ZR::Patch::center);
    return centres;
}

PointList SortedByX(PointList points)
{
    sortPositionListXCoordInAscending(points);
    return points;
}

// Each point is a row multiplied from the left, so a 2 x 2 transform has no shift and leaves the
// origin in place.
PointList Carried(PointList points, const cv::Mat& transform)
{
    cv::Mat m;
    MakeMatrixByPointList(points, m);
    MakePointListByMatrix(m * transform, points);
    return points;
}

// The distance must be strictly below the radius, so a radius of 0 covers nothing.
bool IsCovered(Position p, const PointList& by, double radius)
{
    return std::ranges::any_of(by, [&](Position q) { return Dot(p - q, p - q) < radius * radius; });
}

// The same centre is computed in two separate products, whose results need not agree to the last
// bit.
bool Coincide(Position a, Position b)
{
    constexpr double kTolerance = 1e-8;
    return std::abs(a.x - b.x) < kTolerance && std::abs(a.y - b.y) < kTolerance;
}

bool HoldsMiddleOf(const PatchListInfo& box, const PatchListInfo& other)
{
    const Position middle{(other.left + other.right) * 0.5, (other.top + other.bottom) * 0.5};
    return box.left <= middle.x && middle.x <= box.right && box.top <= middle.y && middle.y <= box.bottom;
}

} // namespace

// An empty list returns the box with its default values.
PatchListInfo ZR::BoxOfPatches(const PatchList& list)
{
    PatchListInfo box;
    for (const Patch& patch : list.patches_) {
        box.left = std::min<double>(box.left, patch.rect.LT.x);
        box.top = std::min<double>(box.top, patch.rect.LT.y);
        box.right = std::max<double>(box.right, patch.rect.RB.x);
        box.bottom = std::max<double>(box.bottom, patch.rect.RB.y);
    }
    return box;
}

bool LessX(const Position& a, const Position& b)
{
    return a.x < b.x;
}

void sortPositionListXCoordInAscending(PointList& points)
{
    std::ranges::sort(points, LessX);
}

int UpdateCisWholePatchListByRefPatchList(const ZR::PatchList& ref, ZR::PatchList& scan, int radius, int& kept)
{
    const PointList scanCentres = SortedByX(CentresOf(scan));
    PointMatching matching(scanCentres, SortedByX(CentresOf(ref)), radius, false);
    // Thrown before the scan list has been changed.
    if (!matching.CalcMatchingMatrix())
        CV_Error(cv::Error::StsBadArg, "No scan patch lies within the radius of a reference patch");
    cv::Mat transform;
    matching.GetTransMatrix(transform);

    const PointList carried = Carried(CentresOf(ref), transform);
    std::erase_if(scan.patches_, [&](const ZR::Patch& patch) { return !IsCovered(patch.center, carried, radius); });
    // Counted before the additions below, so it covers confirmed scan patches only.
    kept = static_cast<int>(scan.patches_.size());

    for (const Position expected : Carried(SortedByX(CentresOf(ref)), transform)) {
        if (IsCovered(expected, scanCentres, radius))
            continue;
        // Sorting has lost the patch index, so it is recovered by comparing with the unsorted
        // centres.
        for (std::size_t i = 0; i < carried.size(); ++i) {
            if (Coincide(carried[i], expected))
                scan.Append(ref.patches_[i]);
        }
    }
    return SUCCESS;
}

int UpdateCisWholePatchListVecByRefPatchListVec(const std::vector<ZR::PatchList>& refs,
                                                std::vector<ZR::PatchList>& scans, int radius, double& ratio, int& kept)
{
    kept = 0;
    std::size_t total = 0;
    for (ZR::PatchList& scan : scans) {
        const PatchListInfo box = ZR::BoxOfPatches(scan);
        const auto ref = std::ranges::find_if(
            refs, [&](const PatchListInfo& refBox) { return HoldsMiddleOf(refBox, box); }, ZR::BoxOfPatches);
        if (ref == refs.end())
            continue;
        // Taken before the update changes the list. Lists without a reference are left as they are
        // and do not count: 9 of 10 and 5 of 6 kept give 14 / 16 = 0.875.
        total += scan.patches_.size();
        int confirmed = 0;
        UpdateCisWholePatchListByRefPatchList(*ref, scan, radius, confirmed);
        kept += confirmed;
    }
    ratio = kept > 0 ? kept / static_cast<double>(total) : 0.0;
    return SUCCESS;
}
