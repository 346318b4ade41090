#include "patches/RearrangePatchList.h"

#include "PatchLog.h"
#include "foundation/Axis.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <span>
#include <tuple>

// An axis stands for what is numbered along it: X for columns, Y for rows. A lane is one column or one row.

namespace {

using ZR::Axis;
using ZR::Coord;
using ZR::Patch;
using ZR::PatchLog::Count;
using ZR::PatchLog::OkOrNg;

std::uint16_t& NumberOf(Patch& patch, Axis axis)
{
    return axis == Axis::X ? patch.column : patch.row;
}

/// The stretch of the axis that one side of a patch covers.
struct Side {
    int from;
    int to;

    bool Faces(const Patch& patch, Axis axis) const
    {
        return from < Coord(patch.center, axis) && Coord(patch.center, axis) < to;
    }
};

/// The side towards the patch before this one in its lane: the top in a column, the left in a row.
Side NearSide(const Patch& patch, Axis axis)
{
    const ZR::ImageRect& r = patch.rect;
    return axis == Axis::X ? Side{r.LT.x, r.RT.x} : Side{r.LT.y, r.LB.y};
}

Side FarSide(const Patch& patch, Axis axis)
{
    const ZR::ImageRect& r = patch.rect;
    return axis == Axis::X ? Side{r.LB.x, r.RB.x} : Side{r.RT.y, r.RB.y};
}

bool ComparePatchX(const Patch* a, const Patch* b)
{
    return a->center.x < b->center.x;
}

std::vector<Patch*> SortAlong(std::vector<Patch>& patches, Axis axis)
{
    std::vector<Patch*> sorted;
    for (Patch& patch : patches)
        sorted.push_back(&patch);
    std::ranges::stable_sort(sorted, [axis](const Patch* a, const Patch* b) {
        return axis == Axis::X ? std::tie(a->center.x, a->center.y) < std::tie(b->center.x, b->center.y)
                               : Patch::CompareRasterOrder(*a, *b);
    });
    return sorted;
}

/// The unnumbered patches, from the first one on, whose centres lie within the reach of those before them.
std::vector<Patch*> FindCandidates(std::span<Patch* const> sorted, Axis axis)
{
    const auto reachOf = [axis](const Patch* p) { return std::max(NearSide(*p, axis).to, FarSide(*p, axis).to); };
    std::vector<Patch*> candidates;
    int limit = reachOf(sorted.front());
    for (Patch* patch : sorted) {
        if (NumberOf(*patch, axis) != Patch::kUnassigned)
            continue;
        if (Coord(patch->center, axis) > limit)
            break;
        candidates.push_back(patch);
        limit = std::max(limit, reachOf(patch));
    }
    ZR_LOG(axis == Axis::X ? "colCandidates.size: %u\n" : "rowCandidates.size: %u\n", Count(candidates));
    return candidates;
}

/// The seed, and each candidate that faces its neighbour on the seed's side, whether or not that is a member itself.
/// Only a row's candidates are put in order along the lane; a column's start with the seed.
std::vector<Patch*> FindMembers(std::vector<Patch*> candidates, Patch* seed, Axis axis)
{
    if (axis == Axis::Y)
        std::ranges::stable_sort(candidates, ComparePatchX);
    const auto seedPlace = std::ranges::find(candidates, seed);
    std::vector<Patch*> members{seed};
    for (auto next = seedPlace + 1; next != candidates.end(); ++next) {
        if (FarSide(*next[-1], axis).Faces(**next, axis))
            members.push_back(*next);
    }
    for (auto next = candidates.begin(); next != seedPlace; ++next) {
        if (NearSide(*next[1], axis).Faces(**next, axis))
            members.push_back(*next);
    }
    return members;
}

/// The size of a patch along the axis, as the mean of two seeds' near sides.
double SizeAlong(const Patch& seed, const Patch& next, Axis axis)
{
    const auto lengthOf = [](Side side) { return static_cast<double>(side.to) - side.from; };
    const double size = (lengthOf(NearSide(seed, axis)) + lengthOf(NearSide(next, axis))) / 2;
    const double minSize = ZR::AddHalfAndTruncate(axis == Axis::X ? gl_dPatchWidthMin_mm * gl_dResolutionX
                                                                  : gl_dPatchHeightMin_mm * gl_dResolutionY);
    if (size < minSize) {
        ZR_ASSERT_AS(false, axis == Axis::X ? "patchWidth >= minPatchWidth" : "patchHeight >= minPatchHeight");
        ZR_LOG(axis == Axis::X ? "Error: patchWidth(=%G) < minPatchWidth(=%G) -> Clamped to minPatchWidth\n"
                               : "Error: patchHeight(=%G) < minPatchHeight(=%G) -> Clamped to minPatchHeight\n",
               size, minSize);
        ZR_LOG(axis == Axis::X ? "dx: %G\n" : "dy: %G\n", Coord(next.center, axis) - Coord(seed.center, axis));
    }
    return std::max(size, minSize);
}

/// By how much the number advances from each lane's seed to the next one's: their distance in steps, and at least 1.
/// A step is a patch's size; but the lanes of one chart are one pitch apart, so where there are three lanes or more
/// and the nearest two lie farther apart than a patch is long, that distance is the step. Otherwise a gap of half a
/// patch would count as a lane of its own. Two lanes alone show no pitch, but where they lie nearer than two patches'
/// size (less the blur of their sides) no lane fits between them.
std::vector<long> CountLanesBetween(std::span<Patch* const> seeds, Axis axis)
{
    std::vector<double> distances;
    for (std::size_t lane = 1; lane < seeds.size(); ++lane)
        distances.push_back(Coord(seeds[lane]->center, axis) - Coord(seeds[lane - 1]->center, axis));
    constexpr std::size_t kFewestLanesForPitch = 3;
    constexpr double kSizesBlurred = 0.95;
    const double nearest = seeds.size() >= kFewestLanesForPitch ? std::ranges::min(distances) : 0.0;
    std::vector<long> steps;
    for (std::size_t lane = 1; lane < seeds.size(); ++lane) {
        const double size = SizeAlong(*seeds[lane - 1], *seeds[lane], axis);
        const double distance = distances[lane - 1];
        const bool neighbours = seeds.size() < kFewestLanesForPitch && distance < 2 * kSizesBlurred * size;
        steps.push_back(neighbours ? 1 : std::max(ZR::RoundToInt(distance / std::max(size, nearest)), 1));
    }
    return steps;
}

/// Gives each lane its number, as far as numbers go. False when one would be out of range.
bool NumberFoundLanes(const std::vector<std::vector<Patch*>>& lanes, std::span<Patch* const> seeds, Axis axis,
                      ZR::PatchList& list)
{
    const std::vector<long> steps = CountLanesBetween(seeds, axis);
    long number = 0;
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        if (lane > 0)
            number += steps[lane - 1];
        const bool inRange = number < Patch::kUnassigned;
        if (inRange)
            ZR_LOG(axis == Axis::X ? "Col:%u #Patches:%u\n" : "Row:%u #Patches:%u\n", static_cast<unsigned>(number),
                   Count(lanes[lane]));
        for (Patch* member : lanes[lane])
            NumberOf(*member, axis) = inRange ? static_cast<std::uint16_t>(number) : Patch::kUnassigned;
        if (!inRange) {
            // A number is 16 bits wide, and its largest value marks a patch without one.
            ZR_LOG(axis == Axis::X ? "Error: Col:%ld is out of range (max %u): the patches lie too far apart\n"
                                   : "Error: Row:%ld is out of range (max %u): the patches lie too far apart\n",
                   number, Patch::kUnassigned - 1U);
            for (std::size_t later = lane + 1; later < lanes.size(); ++later) {
                for (Patch* member : lanes[later])
                    NumberOf(*member, axis) = Patch::kUnassigned;
            }
            return false;
        }
    }
    (axis == Axis::X ? list.cols_ : list.rows_) = static_cast<unsigned>(number) + 1;
    ZR_LOG(axis == Axis::X ? "Cols: %u\n" : "Rows:%u\n", static_cast<unsigned>(number) + 1);
    return true;
}

/// Numbers the lanes of an upright list, whose patches keep their order.
bool NumberLanes(ZR::PatchList& list, Axis axis)
{
    const std::vector<Patch*> sorted = SortAlong(list.patches_, axis);
    // Until all lanes are found, each lane's members carry its index.
    std::vector<std::vector<Patch*>> lanes;
    std::vector<Patch*> seeds;
    for (auto seed = sorted.begin(); seed != sorted.end();) {
        const std::vector<Patch*> candidates = FindCandidates({seed, sorted.end()}, axis);
        if (candidates.empty() || lanes.size() == Patch::kUnassigned) {
            NumberFoundLanes(lanes, seeds, axis, list);
            return false;
        }
        lanes.push_back(FindMembers(candidates, *seed, axis));
        seeds.push_back(*seed);
        for (Patch* member : lanes.back())
            NumberOf(*member, axis) = static_cast<std::uint16_t>(lanes.size() - 1);
        seed = std::find_if(seed, sorted.end(), [axis](Patch* p) { return NumberOf(*p, axis) == Patch::kUnassigned; });
    }
    return !lanes.empty() && NumberFoundLanes(lanes, seeds, axis, list);
}

bool ReassignPatchListCols(ZR::PatchList& list)
{
    ZR_LOG("%s start\n", __func__);
    const bool numbered = NumberLanes(list, Axis::X);
    ZR_LOG("%s -> %s\n", __func__, OkOrNg(numbered));
    return numbered;
}

bool ReassignPatchListRows(ZR::PatchList& list)
{
    ZR_LOG("%s start\n", __func__);
    ZR_LOG("patches.size: %u\n", Count(list.patches_));
    const bool numbered = NumberLanes(list, Axis::Y);
    ZR_LOG("%s -> %s\n", __func__, OkOrNg(numbered));
    return numbered;
}

void ForgetNumbers(ZR::PatchList& list)
{
    list.rows_ = list.cols_ = 0;
    for (Patch& patch : list.patches_) {
        patch.flags &= ZR::PatchFlag::kInvalid;
        patch.row = patch.column = Patch::kUnassigned;
    }
}

/// A copy of the list, turned so that its rows run along x.
ZR::PatchList Upright(const ZR::PatchList& list)
{
    const auto [c, s] = list.direction_.As<double>();
    ZR::PatchList upright = list;
    upright.CoordTransform(cv::Mat(cv::Matx23d(c, s, 0, -s, c, 0)));
    return upright;
}

bool HasDuplicate(const ZR::PatchList& list)
{
    const auto duplicate = std::ranges::adjacent_find(
        list.patches_, [](const Patch& a, const Patch& b) { return a.row == b.row && a.column == b.column; });
    if (duplicate == list.patches_.end())
        return false;
    ZR_LOG("Duplicate (row, col): (%d %d)\n", duplicate->row, duplicate->column);
    return true;
}

bool Rearrange(ZR::PatchList& list)
{
    ForgetNumbers(list);
    list.CalcAngle();
    ZR::PatchList upright = Upright(list);
    const auto takeNumbers = [&](Axis axis) {
        for (std::size_t i = 0; i < list.patches_.size(); ++i)
            NumberOf(list.patches_[i], axis) = NumberOf(upright.patches_[i], axis);
    };

    if (!ReassignPatchListCols(upright))
        return false;
    takeNumbers(Axis::X);
    list.cols_ = upright.cols_;

    if (!ReassignPatchListRows(upright))
        return false;
    takeNumbers(Axis::Y);
    list.rows_ = upright.rows_;

    std::ranges::stable_sort(list.patches_, Patch::CompareRowCol);
    return !HasDuplicate(list) && list.CalcGeometry();
}

} // namespace

bool RearrangePatchList(ZR::PatchList& list)
{
    const LogScope trace(__func__, LogExit::None, "%s(#Patches:%u) start\n", __func__, Count(list.patches_));
    const bool arranged = !list.patches_.empty() && Rearrange(list);
    ZR_LOG("%s -> %s (elapsed: %G(s))\n", __func__, OkOrNg(arranged), trace.Elapsed());
    return arranged;
}
