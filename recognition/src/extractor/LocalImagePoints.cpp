// LocalImageProcessing: the measurement points of a strip.

#include "extractor/LocalImageProcessing.h"

#include "HeadPath.h"
#include "PatchRows.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using PatchRow = LocalImageProcessing::MultisamplePatchRow;

/// Whether the patch has been corrected but not handed out.
bool IsPending(const ZR::Patch* patch)
{
    return patch->HasFlag(ZR::PatchFlag::kCorrected) && !patch->HasFlag(ZR::PatchFlag::kDone);
}

/// The list that holds a patch of the sequence. Its area index does not tell when a list is without a chart.
ZR::PatchList& ListOf(const ZR::Patch* patch, std::vector<ZR::PatchList>& lists)
{
    const auto list = std::ranges::find_if(lists, [patch](const ZR::PatchList& candidate) {
        // The lists hold their patches in separate arrays, and the built-in operators leave the
        // order of pointers into different arrays unspecified; std::less and std::less_equal give
        // a total order. An empty list has a range of no length and so matches no patch.
        const ZR::Patch* first = candidate.patches_.data();
        return std::less_equal()(first, patch) && std::less()(patch, first + candidate.patches_.size());
    });
    CV_Assert(list != lists.end());
    return *list;
}

// Starts a new row wherever a patch is not in the same row as the one before it, so the patches
// must already be in order along the rail. Both ends are inclusive: rows A A A B B give 0-2 and
// 3-4. An empty input gives no rows.
std::vector<PatchRow> CutIntoRows(const std::vector<ZR::Patch*>& patches)
{
    std::vector<PatchRow> rows;
    for (std::uint32_t i = 0; i < patches.size(); ++i) {
        if (i == 0 || !InSameRow(*patches[i - 1], *patches[i]))
            rows.push_back({.first = i});
        rows.back().last = i;
    }
    return rows;
}

bool HasSampleGrid(const PatchRow& row)
{
    return row.NX >= 2 || row.NY >= 2;
}

/// The fewest sample columns between two samples that the head can measure in one pass; 0 if a patch has no such two.
std::uint8_t SampleStep(const ZR::PatchList& list)
{
    const auto& offsets = list.sampleOffsets_;
    const double pitch = offsets.size() >= 2 ? offsets[1].x - offsets[0].x : 0;
    // Written as a negation so that a pitch that is not a number is refused along with zero and
    // negative ones.
    if (!(pitch > 0))
        return 0;
    // With a minimum distance of 10 px and a pitch of 4 px, 10 / 4 = 2.5 rounds up to 3 columns. A
    // list of four columns can use that step; one of three cannot and gets 0, which makes TakePass
    // fall back to one sample per patch.
    const double step = std::ceil(gl_MinMeasurementDistanceX_px / pitch);
    return step < list.nx_ ? static_cast<std::uint8_t>(step) : 0;
}

void StartSampling(PatchRow& row, ZR::PatchList& list)
{
    row.list = &list;
    row.NX = list.nx_;
    row.NY = list.ny_;
    // Sample numbers run from 1 to NX * NY and are held in eight bits, so the product must not
    // exceed 255.
    row.maxSampleId = static_cast<std::uint8_t>(row.NX * row.NY);
    ZR_ASSERT_AS(list.sampleOffsets_.size() == row.maxSampleId, "offsets.size() == patchRow.maxSampleId");
    if (HasSampleGrid(row)) {
        row.nextSampleId = 1;
        row.stepX = SampleStep(list);
    }
}

// Works on a copy, so the patch in the sequence keeps its own centre and sample number.
ZR::Patch Sample(const ZR::Patch& patch, const PatchRow& row, unsigned sampleId)
{
    ZR::Patch sample = patch;
    row.list->GetSamplePosition(sample.center, patch, sampleId);
    sample.sampleId = static_cast<std::uint8_t>(sampleId);
    return sample;
}

void StartNextSampleRow(PatchRow& row)
{
    row.nextIndexX = 0;
    row.done = ++row.nextIndexY >= row.NY;
}

/// Every stepX-th sample of one sample row of each patch.
void TakeSpacedSamples(PatchRow& patchRow, const std::vector<ZR::Patch*>& patches, std::vector<ZR::Patch>& samples)
{
    for (unsigned i = patchRow.first; i <= patchRow.last; ++i) {
        // With NX = 4 and stepX = 3, the first pass takes samples 1 and 4 of each patch, the
        // second 2 and the third 3. Meanwhile nextSampleId stays at the first sample of the sample
        // row, and only nextIndexX moves.
        for (unsigned ix = patchRow.nextIndexX; ix < patchRow.NX; ix += patchRow.stepX) {
            const unsigned sampleId = patchRow.nextSampleId + ix;
            ZR_LOG("patchIdx:%u sampleId:%u IX:%u IY:%u\n", i, sampleId, ix, patchRow.nextIndexY);
            ZR_ASSERT(sampleId >= 1);
            ZR_ASSERT(sampleId <= patchRow.maxSampleId);
            samples.push_back(Sample(*patches[i], patchRow, sampleId));
        }
    }
    ZR_ASSERT(patchRow.nextIndexX < patchRow.stepX);
    if (++patchRow.nextIndexX >= patchRow.stepX) {
        // The row's columns have all been taken, so the base moves on by a whole sample row, from
        // 1 to 5 where NX is 4.
        patchRow.nextSampleId += patchRow.NX;
        StartNextSampleRow(patchRow);
    }
}

void TakeSingleSamples(PatchRow& patchRow, const std::vector<ZR::Patch*>& patches, std::vector<ZR::Patch>& samples)
{
    ZR_ASSERT(patchRow.nextSampleId >= 1);
    ZR_ASSERT(patchRow.nextSampleId <= patchRow.maxSampleId);
    for (unsigned i = patchRow.first; i <= patchRow.last; ++i) {
        ZR_LOG("patchIdx:%u sampleId:%u (IX:%u IY:%u)\n", i, patchRow.nextSampleId, patchRow.nextIndexX,
               patchRow.nextIndexY);
        samples.push_back(Sample(*patches[i], patchRow, patchRow.nextSampleId));
    }
    // Here nextSampleId itself advances with each pass, unlike in TakeSpacedSamples. A grid of 3
    // by 2 takes six passes, with nextIndexX starting again after samples 3 and 6.
    ++patchRow.nextSampleId;
    if (++patchRow.nextIndexX >= patchRow.NX)
        StartNextSampleRow(patchRow);
}

// A row without a grid needs one pass, which copies the patches as they are.
void TakeCentres(PatchRow& patchRow, const std::vector<ZR::Patch*>& patches, std::vector<ZR::Patch>& samples)
{
    for (unsigned i = patchRow.first; i <= patchRow.last; ++i) {
        ZR_ASSERT_AS(patches[i]->GetSampleId() == 0, "pPatch->GetSampleId() == 0");
        ZR_LOG("patchIdx:%u sampleId:0\n", i);
        samples.push_back(*patches[i]);
    }
    patchRow.done = true;
}

/// The samples of the rail's next pass, from left to right.
std::vector<ZR::Patch> TakePass(std::vector<PatchRow>& rows, const std::vector<ZR::Patch*>& patches)
{
    std::vector<ZR::Patch> samples;
    bool more = false;
    for (unsigned index = 0; PatchRow & row : rows) {
        ZR_LOG("patchRow[%u] first:%u last:%u NX:%u NY:%u SID:%u IX:%u IY:%u stepX:%u done:%d more:%d\n", index++,
               row.first, row.last, row.NX, row.NY, row.nextSampleId, row.nextIndexX, row.nextIndexY, row.stepX,
               row.done, more);
        // Rows of one rail can have different grids, so one may be finished while others still
        // need passes.
        if (row.done)
            continue;
        if (row.stepX != 0)
            TakeSpacedSamples(row, patches, samples);
        else if (HasSampleGrid(row))
            TakeSingleSamples(row, patches, samples);
        else
            TakeCentres(row, patches, samples);
        // Serves the log line only; the caller repeats the passes by looking at the rows' done
        // flags.
        more |= !row.done;
    }
    return samples;
}

/// Appends a pass in the order that starts at its end nearer to the head.
void TravelPass(std::vector<ZR::Patch> samples, ZR::HeadPath& path, std::vector<ZR::Patch>& points)
{
    const auto distance = [&](const ZR::Patch& p) {
        return MoveLength(ZR::AddHalfAndTruncate(p.center) - path.position);
    };
    // Needs at least one sample, which holds because the caller asks for a pass only while some
    // row is not done. A tie, as with a single sample, goes rightward.
    const bool leftward = distance(samples.back()) < distance(samples.front());
    if (leftward)
        std::ranges::reverse(samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ZR::Patch& point = points.emplace_back(samples[i]);
        // The copy still carries the rail flags of its patch, which need not fit this pass, so
        // they are cleared before those from the path are set.
        point.flags &= ~ZR::HeadPath::kRailFlags;
        point.flags |= path.Visit(point.center, i, samples.size(), leftward);
    }
}

} // namespace

void LocalImageProcessing::OutputMeasurementPoints(std::vector<ZR::Patch>& points)
{
    const LogScope trace(__func__, LogExit::Plain, "%s(lowResolutionMode_:%d) start\n", __func__, lowResolutionMode_);
    // CorrectPatchPositions sets this mode beforehand; one corrected area of low resolution
    // switches the whole strip.
    if (lowResolutionMode_) {
        OutputMultisamplePoints(points);
        return;
    }
    for (ZR::Patch* patch : owner.sequencer_.Sequence()) {
        if (!IsPending(patch))
            continue;
        // Copied before kDone is set, so the point goes out without that flag, while the patch in
        // the sequence is not handed out again by a later strip.
        points.push_back(*patch);
        patch->flags |= ZR::PatchFlag::kDone;
        currentPos_ = ZR::AddHalfAndTruncate(patch->center);
    }
}

void LocalImageProcessing::OutputMultisamplePoints(std::vector<ZR::Patch>& points)
{
    const LogScope trace(__func__, LogExit::Plain);
    ZR::HeadPath path{{maxCalibPathLength, maxCalibLeftwardRailCount}, startPos_, pathLength_, leftwardRailCount_};
    const std::vector<ZR::Patch*>& sequence = owner.sequencer_.Sequence();
    std::vector<MultisamplePatchRow> rows;
    std::vector<ZR::Patch*> patches;
    // ExtractRailLine moves the iterator past the rail it has read, so the loop has no step of its
    // own.
    for (auto* it = sequence.data(); ExtractRailLine(rows, patches, it, sequence.data() + sequence.size());) {
        // Each round takes one pass over the whole rail, across all its unfinished rows, rather
        // than finishing one patch before the next.
        while (!std::ranges::all_of(rows, &MultisamplePatchRow::done))
            TravelPass(TakePass(rows, patches), path, points);
        for (ZR::Patch* patch : patches)
            patch->flags |= ZR::PatchFlag::kDone;
    }
    // The path was started from these members, and writing them back lets the next strip go on
    // from where the head stopped, with the totals so far.
    currentPos_ = path.position;
    pathLength_ = path.length;
    leftwardRailCount_ = static_cast<std::uint16_t>(path.leftwardRails);
}

bool LocalImageProcessing::ExtractRailLine(std::vector<MultisamplePatchRow>& rows, std::vector<ZR::Patch*>& patches,
                                           ZR::Patch* const*& it, ZR::Patch* const* end)
{
    const LogScope trace(__func__, LogExit::None);
    rows.clear();
    patches.clear();
    it = std::find_if(it, end, IsPending);
    if (it == end) {
        Log_puts(" -> F\n");
        return false;
    }

    const ZR::Patch* last = nullptr;
    do {
        // Patches not yet corrected, or already handed out, are passed over without ending the
        // rail.
        if (IsPending(*it))
            patches.push_back(*it);
        last = *it++;
    } while (it != end && !last->HasFlag(ZR::PatchFlag::kLast));

    // The end of the rail tells its direction, even where that patch is itself not pending and so
    // not in the list.
    const bool leftward = last->HasFlag(ZR::PatchFlag::kLeftward);
    if (leftward)
        std::ranges::reverse(patches);
    // The search above stopped at a pending patch, so there is at least one patch and rows.back()
    // below is valid. The patches now run from left to right, as TakePass expects.
    rows = CutIntoRows(patches);
    const unsigned nPatches = rows.back().last + 1;
    ZR_ASSERT(nPatches == patches.size());
    Log_putc('\n');
    ZR_LOG("  Rail[#PatchRows:%u #Patches:%u]", static_cast<unsigned>(rows.size()), nPatches);
    if (leftward)
        Log_puts("Rail: <-\n");

    for (unsigned index = 0; MultisamplePatchRow & row : rows) {
        // The list of the first patch gives the sample grid for the whole row.
        StartSampling(row, ListOf(patches[row.first], *patchLists_));
        ZR_LOG("  patchRow[%u] first:%u last:%u NX:%u NY:%u SID:%u IX:%u IY:%u stepX:%u done:%d\n", index++, row.first,
               row.last, row.NX, row.NY, row.nextSampleId, row.nextIndexX, row.nextIndexY, row.stepX, row.done);
        ZR_ASSERT_AS(patches[row.first]->area == row.list->GetChartIndex(), "pPatch->GetChartIndex() == areaId");
    }
    ZR_LOG("%s -> T\n", __func__);
    return true;
}
