// LocalImageProcessing: the way of a strip, the estimate and the correction of the patches.

#include "extractor/LocalImageProcessing.h"

#include "Bounds.h"
#include "PatchRows.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/Geometry.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

using Vector = ZR::PositionT<double>;

constexpr double kMaxAngleDegrees = 3.0;
/// Pixels by which a compare area may lie off the motion that the others give: what a visit may be off its patch.
constexpr double kMaxDisagreement = 2.0;

constexpr double Cross(Vector a, Vector b)
{
    return a.x * b.y - a.y * b.x;
}

cv::Mat RigidMotion(Vector rotation, Vector translation)
{
    const auto [cos, sin] = rotation;
    return cv::Mat(cv::Matx23d(cos, -sin, translation.x, sin, cos, translation.y));
}

/// What a least-squares fit needs to know of points that have moved.
struct MotionSums {
    unsigned count = 0;
    Vector from{};
    Vector to{};
    double dot = 0;
    double cross = 0;

    void Add(Vector p, Vector q)
    {
        ++count;
        from += p;
        to += q;
        dot += Dot(p, q);
        cross += Cross(p, q);
    }

    double CentredDot() const { return dot - Dot(from, to) / count; }
    double CentredCross() const { return cross - Cross(from, to) / count; }

    /// The translation that best follows a rotation about the origin.
    Vector TranslationAfter(Vector rotation) const
    {
        const auto [cos, sin] = rotation;
        return {(to.x - cos * from.x + sin * from.y) / count, (to.y - sin * from.x - cos * from.y) / count};
    }
};

} // namespace

LocalImageProcessing::LocalImageProcessing(PatchPosExtractor& owner)
    : owner(owner),
      patchLists_(&owner.cisPatchLists_), searchRange_{-gl_nSearchNum, gl_nSearchNum, -gl_nSearchNum, gl_nSearchNum}
{
    ZR_LOG("gl_nSearchNum: %dpx (%Gmm)\n", gl_nSearchNum, gl_nSearchNum * ZR::kMmPerPixel);
    Clear();
}

LocalImageProcessing::~LocalImageProcessing()
{
    ZR::CatchExceptions(__func__, [this] {
        SaveMisalignmentData();
        return SUCCESS;
    });
}

void LocalImageProcessing::Clear()
{
    translation_ = centerOffset_ = {};
    rotation_ = {1, 0};
    angle_ = 0;
    affine_ = RigidMotion(rotation_, translation_);
    lastMeasured_.release();
    measuredBefore_.release();
    startPos_ = currentPos_ = {};
    pathLength_ = 0;
    leftwardRailCount_ = localImageCount_ = 0;
    deltaRange_ = {};
    localImageResults_.clear();
    compareAreaResults_.clear();
}

int LocalImageProcessing::MeasureMisalignment(const unsigned char* data, unsigned width, int startY, int endY,
                                              std::vector<ZR::Patch>& points, unsigned char flags)
{
    LogScope trace(__func__, LogExit::None, "%s(LocalImage#%02u Y:%d-%d flags:0x%02X) start", __func__,
                   localImageCount_ + 1U, startY, endY, flags);
    const std::time_t started = std::time(nullptr);
    points.clear();
    rawScan_ = owner.HasScan() ? owner.GetRawImage() : cv::Mat();
    flags_ = flags;
    if (!data || rawScan_.empty())
        return THERE_IS_NO_DATA;

    TakeStrip(data, width, startY, endY);
    LogStrip(started, trace.Elapsed());
    MeasurePerAreaMisalignment();
    if (!EstimateMisalignmentParameters())
        return trace.Leave(FAILURE);
    const unsigned correctedCount = CorrectPatchPositions();
    OutputMeasurementPoints(points);

    localImageResults_.push_back({.dateTime = started,
                                  .no = localImageCount_,
                                  .startY = static_cast<std::uint16_t>(localRect_.top),
                                  .endY = static_cast<std::uint16_t>(localRect_.bottom),
                                  .angle = static_cast<float>(AngleInDegrees()),
                                  .centerOffsetX = centerOffset_.x,
                                  .centerOffsetY = centerOffset_.y,
                                  .startPosX = startPos_.x,
                                  .startPosY = startPos_.y,
                                  .endPosX = currentPos_.x,
                                  .endPosY = currentPos_.y,
                                  .elapsedTime = trace.Elapsed()});
    LogPoints(points, correctedCount);
    return trace.Leave(SUCCESS);
}

void LocalImageProcessing::TakeStrip(const unsigned char* data, unsigned width, int startY, int endY)
{
    maxCalibPathLength = owner.sequencerOptions_.maxCalibPathLength;
    maxCalibLeftwardRailCount = owner.sequencerOptions_.maxCalibLeftwardRailCount;
    cisTransform_ = owner.wholeToCisMatrix_;
    startPos_ = currentPos_;
    ++localImageCount_;
    wholeRect_ = {0, 0, rawScan_.cols - 1, rawScan_.rows - 1};
    localRect_ = {0, std::min(startY, endY), static_cast<int>(width - 1), std::max(startY, endY)};

    // Only a strip that was read upwards is written to, as the caller has been told.
    localImage_ = cv::Mat(localRect_.Height(), localRect_.Width(), CV_8UC1, const_cast<unsigned char*>(data));
    if (endY < startY)
        cv::flip(localImage_, localImage_, 0);
}

bool LocalImageProcessing::EstimateMisalignmentParameters()
{
    const LogScope trace(__func__, LogExit::None);
    std::vector<Motion> motions;
    for (const PatchArea& patchArea : patchAreas_) {
        // An invalid area takes part with its prediction, and so holds the estimate where it was, unless another
        // measured how the sheet has moved.
        for (const CompareArea& area : patchArea.compareAreas) {
            const Vector centre = ZR::CentreOf(area.rect);
            const bool valid = TellsShift(area);
            const Vector delta = valid ? MeasuredDelta(area) : area.delta.As<double>();
            motions.push_back({centre, centre + delta, valid, valid && PeaksBeyondSearch(area), area.rect});
            if (motions.back().beyond)
                ZR_LOG("CompareArea[R%uC%u] (dx:%d dy:%d) lies at the end of the search, with better matches beyond\n",
                       area.iy, area.ix, area.delta.x, area.delta.y);
        }
    }
    // A strip that shows only paper cannot tell where the sheet has gone since the last strip that showed print, and
    // repeats that strip's estimate. Where the sheet was seen to move between the two strips measured last by more
    // than a visit may be off, it may have moved on as far since, and the strip cannot be followed.
    const bool measured = std::ranges::any_of(motions, &Motion::measured);
    if (!measured && !(flags_ & kMeasureOnly) && IsSeenMoving()) {
        Log_puts("##### Error: The strip shows nothing to follow the sheet by, and the sheet has been moving.\n");
        return false;
    }
    LeaveOutDisagreeing(motions);
    // A match on the edge of the search with its peak beyond is short of where its print went, though it may still
    // tell the angle with others. Where no area within the search agrees with it, the strip cannot be followed.
    // Measuring only, nothing follows the estimate, and the patches are measured where the scan shows them, as asked.
    const bool anyWithin = std::ranges::any_of(motions, IsWithinSearch);
    const cv::Mat fitted = FitMotion(motions);
    const bool beyondAgrees = std::ranges::all_of(motions, [&](const Motion& m) {
        return !m.beyond || (ZR::Transformed(m.from, fitted) - m.to).Length() <= kMaxDisagreement;
    });
    if ((!anyWithin || !beyondAgrees) && std::ranges::any_of(motions, &Motion::beyond) && !(flags_ & kMeasureOnly)) {
        Log_puts("##### Error: The sheet has moved beyond what the strip can follow.\n");
        return false;
    }

    const auto [single, singleArea] = std::ranges::count_if(motions, &Motion::measured) == 1
                                          ? AreaAt(std::ranges::find_if(motions, &Motion::measured)->from)
                                          : std::pair<const CompareArea*, const PatchArea*>{};
    const std::vector<Motion> beforeHalves = motions;
    const bool byHalves = StandInByHalves(motions);
    if (!(flags_ & kMeasureOnly) && !MatchAgainTurned(motions, byHalves, beforeHalves)) {
        Log_puts("##### Error: The compare areas disagree more than one motion of the sheet explains.\n");
        return false;
    }

    MotionSums sums;
    for (const Motion& motion : motions)
        sums.Add(motion.from, motion.to);
    ZR_LOG("#CompareAreas:%u", sums.count);

    if (sums.count > 0) {
        ZR_LOG(" u:%G v:%G", sums.CentredDot(), sums.CentredCross());
        if (sums.count >= 2)
            EstimateRotation(sums.CentredDot(), sums.CentredCross());
        translation_ = sums.TranslationAfter(rotation_);
        affine_ = RigidMotion(rotation_, translation_);
        if (ZR::IsLogOpen()) {
            const Vector centre = ZR::CentreOf(localRect_);
            centerOffset_ = ZR::Transformed(centre, affine_) - centre;
            Log_printf("LocalImageCenter: (dx:%G dy:%G)\n", centerOffset_.x, centerOffset_.y);
        }
    }
    // Where the area's halves could not be taken, the strip keeps the turn that the strip before took. Where what
    // they tell then puts the strip's outermost patches further off than a visit may be, the strip cannot be followed.
    if (single && !(flags_ & kMeasureOnly) && HalvesDisagree(*single, *singleArea)) {
        Log_puts("##### Error: The sheet has turned further than the strip can follow.\n");
        return false;
    }
    if (measured)
        measuredBefore_ = std::exchange(lastMeasured_, affine_.clone());
    ZR_LOG("\n%s end\n", __func__);
    return true;
}

bool LocalImageProcessing::IsSeenMoving() const
{
    if (measuredBefore_.empty())
        return false;
    double moved = 0;
    for (const PatchArea& area : patchAreas_) {
        for (const Vector centre : area.centers)
            moved = std::max(
                moved, (ZR::Transformed(centre, lastMeasured_) - ZR::Transformed(centre, measuredBefore_)).Length());
    }
    if (moved <= kMaxDisagreement)
        return false;
    ZR_LOG("The two strips that measured the sheet last put this strip's patches up to %G px apart\n", moved);
    return true;
}

std::pair<const LocalImageProcessing::CompareArea*, const LocalImageProcessing::PatchArea*>
LocalImageProcessing::AreaAt(Vector centre) const
{
    for (const PatchArea& patchArea : patchAreas_) {
        for (const CompareArea& area : patchArea.compareAreas) {
            if (ZR::CentreOf(area.rect) == centre)
                return {&area, &patchArea};
        }
    }
    return {nullptr, nullptr};
}

bool LocalImageProcessing::StandInByHalves(std::vector<Motion>& motions) const
{
    // An area matched by a shift alone tells no turn by itself, but its halves do, where both show print: where it is
    // the only one matched within the search, they stand for it in the fit. Over one column of patches, none lies
    // more than half a pitch from the area's middle, where a turn left untaken costs little, while each half holds only
    // half of the column's print to be matched by. Over two, a column in each half tells the turn of a strip target,
    // which a shift alone leaves to put its outer patches off by the turn across a pitch.
    const auto only = std::ranges::find_if(motions, IsWithinSearch);
    if (std::ranges::count_if(motions, IsWithinSearch) != 1)
        return false;
    const auto [area, patchArea] = AreaAt(only->from);
    if (patchArea->colLast - patchArea->colFirst < 1)
        return false;
    CompareArea halves[2];
    bool beyondReach[2] = {false, false};
    const auto left = MatchHalf(*area, *patchArea, 0, halves[0], beyondReach[0]);
    const auto right = left ? MatchHalf(*area, *patchArea, 1, halves[1], beyondReach[1]) : std::nullopt;
    if (!right || beyondReach[0] || beyondReach[1])
        return false;
    motions.erase(only);
    const bool alone = std::ranges::none_of(motions, &Motion::measured);
    for (int side = 0; side < 2; ++side) {
        const Vector centre = ZR::CentreOf(halves[side].rect);
        motions.push_back({centre, centre + (side == 0 ? *left : *right), true, false, halves[side].rect});
    }
    return alone;
}

bool LocalImageProcessing::MatchAgainTurned(std::vector<Motion>& motions, bool byHalves,
                                            const std::vector<Motion>& beforeHalves) const
{
    // A shift alone matches an area only where the sheet has not turned: turned, the print lines up at one place of
    // the area and parts elsewhere, and where the area's print is strongest decides which place that is. Matched
    // again with the strip turned back by the turn that those within the search give, the areas tell where their own
    // middles went; one matched on the edge of the search is sought where they put it. An area that is not found
    // within a few pixels of where they put it has matched something else: it leaves the fit where two or more are
    // found, and where fewer are, the areas disagree more than one motion of the sheet explains. Where a half of a
    // single area is not found again, that half's print is too little to tell a turn, and the area stands alone.
    std::vector<Motion> within;
    std::ranges::copy_if(motions, std::back_inserter(within), IsWithinSearch);
    const cv::Mat first = within.empty() ? cv::Mat() : FitMotion(within);
    if (first.empty() || first.at<double>(1, 0) == 0)
        return true;
    // One area alone, matched by a shift, tells where its strongest print went, not its middle; turned back by the
    // turn that the strips before took, it is matched again at its middle. Not found there, the sheet has turned
    // otherwise since, and its shift stands.
    if (within.size() == 1) {
        if (motions.size() == 1) {
            if (const auto to = MatchTurned(motions.front().rect, first))
                motions.front().to = *to;
        }
        return true;
    }
    std::vector<Motion> found;
    bool anyLost = false;
    for (const Motion& motion : motions) {
        if (!motion.measured)
            continue;
        if (const auto to = MatchTurned(motion.rect, first))
            found.push_back({motion.from, *to, true, false, motion.rect});
        else
            anyLost = true;
    }
    if (anyLost && found.size() < 2 && !byHalves)
        return false;
    motions = !anyLost || found.size() >= 2 ? std::move(found) : beforeHalves;
    return true;
}

/// Whether the area's left and right halves, along the strip, have moved apart across it, beyond what the motion taken
/// gives them, by so much that the turn they tell would put the patch of the strip furthest along it from the area's
/// middle more than a visit may be off. A half that shows nothing to match says nothing, nor does one whose window
/// shows only paper, which matches its noise at whatever shift nearby.
bool LocalImageProcessing::HalvesDisagree(const CompareArea& area, const PatchArea& patchArea) const
{
    if (!(area.concordanceMax > area.concordanceMin))
        return false;
    Vector moved[2];
    Vector centres[2];
    // A half matched at the end of its reach has moved at least so far.
    bool beyondReach[2] = {false, false};
    for (int side = 0; side < 2; ++side) {
        CompareArea half;
        const auto delta = MatchHalf(area, patchArea, side, half, beyondReach[side]);
        if (!delta)
            return false;
        centres[side] = ZR::CentreOf(half.rect);
        moved[side] = *delta;
    }
    // A turn moves the halves apart across the strip.
    const Vector taken =
        (ZR::Transformed(centres[0], affine_) - centres[0]) - (ZR::Transformed(centres[1], affine_) - centres[1]);
    const double apart = std::abs((moved[0].y - moved[1].y) - taken.y);
    const double middle = ZR::CentreOf(area.rect).x;
    double reach = 0;
    for (const ZR::Patch* patch : patchArea.patches)
        reach = std::max(reach, std::abs(patch->center.x - middle));
    const double off = apart * reach / (centres[1].x - centres[0].x);
    if (off <= kMaxDisagreement)
        return false;
    ZR_LOG("CompareArea[R%uC%u]: its halves moved %G px apart from the motion taken, %G px at the outermost patch\n",
           area.iy, area.ix, apart, off);
    return true;
}

/// Whether the area's best match lies on the edge of the search while the match still improves over the next two shifts
/// outwards: then its print has moved at least two pixels further than the search reaches, and the match marks only
/// where the search ended. A peak one pixel beyond leaves the edge's match within a pixel of it.
bool LocalImageProcessing::PeaksBeyondSearch(const CompareArea& area) const
{
    if (!TellsShift(area))
        return false;
    const auto [xMin, xMax, yMin, yMax] = searchRange_;
    const ZR::PositionT<int> best = area.baseDelta - area.delta;
    const int outX = best.x == xMin ? -1 : best.x == xMax ? 1 : 0;
    const int outY = best.y == yMin ? -1 : best.y == yMax ? 1 : 0;
    for (const ZR::PositionT<int> step : {ZR::PositionT<int>{outX, 0}, ZR::PositionT<int>{0, outY}}) {
        if (step == ZR::PositionT<int>{})
            continue;
        double next = 0;
        double further = 0;
        if (CalcConcordance(next, area, best + step) && next >= area.concordanceMax &&
            CalcConcordance(further, area, best + step + step) && further >= next)
            return true;
    }
    return false;
}

/// One sheet moves as a whole: where three or more areas have measured their displacement, the one that lies furthest
/// from the motion that they give, if that is more than a visit may be off, has matched something else than its own
/// print (a stretch without edges across, say) and is left out, and so on while three or more remain. Wherever any area
/// measured, those that measured nothing go: their prediction is the last strip's estimate, which would hold back the
/// motion that the others tell, even one alone, wherever the sheet has moved since, and draw them off it.
void LocalImageProcessing::LeaveOutDisagreeing(std::vector<Motion>& motions) const
{
    if (std::ranges::none_of(motions, &Motion::measured))
        return;
    std::erase_if(motions, [](const Motion& m) { return !m.measured; });
    while (motions.size() >= 3) {
        const cv::Mat motion = FitMotion(motions);
        auto worst = motions.end();
        double worstOff = kMaxDisagreement;
        for (auto it = motions.begin(); it != motions.end(); ++it) {
            const double off = (ZR::Transformed(it->from, motion) - it->to).Length();
            if (off > worstOff) {
                worst = it;
                worstOff = off;
            }
        }
        if (worst == motions.end())
            return;
        ZR_LOG("Compare area at (X:%G Y:%G) lies %G px off the motion of the others: left out\n", worst->from.x,
               worst->from.y, worstOff);
        motions.erase(worst);
    }
}

/// The rigid motion that the estimate would take from these motions, without logging or keeping it.
cv::Mat LocalImageProcessing::FitMotion(const std::vector<Motion>& motions) const
{
    MotionSums sums;
    for (const Motion& motion : motions)
        sums.Add(motion.from, motion.to);
    if (sums.count == 0)
        return affine_.clone();
    Vector rotation{sums.CentredDot(), sums.CentredCross()};
    if (sums.count < 2 || !rotation.Normalize() ||
        std::abs(std::atan2(rotation.y, rotation.x)) * ZR::kDegreesPerRadian > kMaxAngleDegrees)
        rotation = rotation_;
    return RigidMotion(rotation, sums.TranslationAfter(rotation));
}

/// Takes the angle that the centred sums give, if they give one that a sheet can have turned by.
void LocalImageProcessing::EstimateRotation(double dot, double cross)
{
    Vector rotation{dot, cross};
    if (!rotation.Normalize())
        return;
    const double angle = std::atan2(rotation.y, rotation.x);
    ZR_LOG(" degree:%G", angle * ZR::kDegreesPerRadian);
    ZR_LOG(" cos:%G sin:%G\n", rotation.x, rotation.y);
    if (std::abs(angle * ZR::kDegreesPerRadian) > kMaxAngleDegrees) {
        Log_puts("##### Warning: Angle is out of range.  Ignored.\n");
        return;
    }
    rotation_ = rotation;
    angle_ = angle;
}

unsigned LocalImageProcessing::CorrectPatchPositions()
{
    lowResolutionMode_ = false;
    unsigned count = 0;
    for (PatchArea& area : patchAreas_) {
        const ZR::Patch* previous = nullptr;
        for (const ZR::Patch* patch : area.patches) {
            if (!previous || !InSameRow(*previous, *patch))
                CorrectRow(area, patch->row, count);
            previous = patch;
        }
        if (area.correctedCount != 0 && ResolutionMode{area.list->resolutionMode_} != ResolutionMode::Normal)
            lowResolutionMode_ = true;
    }
    return count;
}

/// Corrects what is left of a row, even outside the strip, so that the head need not travel the row twice.
void LocalImageProcessing::CorrectRow(PatchArea& area, unsigned row, unsigned& count)
{
    const auto patches = ZR::ValidPatchesOfRow(*area.list, row);
    if (patches.empty() || (patches.size() > 1 && IsMostlyBelowStrip(*patches.front(), *patches.back())))
        return;

    for (ZR::Patch* patch : patches) {
        if (patch->HasFlag(ZR::PatchFlag::kCorrected))
            continue;
        const Vector scanned = patch->center;
        ZR_LOG("[%u] Patch(area:%u row:%u col:%u) corrected -> (X:%G Y:%G)\n", count, patch->area, patch->row,
               patch->column, scanned.x, scanned.y);
        if (!(flags_ & kMeasureOnly))
            patch->CoordTransform(affine_);
        patch->flags |= ZR::PatchFlag::kCorrected;
        patch->correction = patch->center - scanned;
        ++area.correctedCount;
        ++count;
    }
    Log_flush(false);
}

/// Whether the row between these ends is better left to the next strip.
bool LocalImageProcessing::IsMostlyBelowStrip(const ZR::Patch& first, const ZR::Patch& last) const
{
    const double y1 = first.center.y;
    const double y2 = last.center.y;
    return y1 >= localRect_.top && y2 >= localRect_.top && (y1 + y2) / 2 > localRect_.bottom;
}
