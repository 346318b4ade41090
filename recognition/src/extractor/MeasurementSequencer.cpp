/*
 * Puts the valid patches of the owner's patch lists into the order in which a head visits them.
 * Rows become elements sorted from top to bottom, elements that lie side by side within a narrow
 * band are joined into rails, and the rails are walked in turn, each from the end nearer to where
 * the head then stands. The steps share state by pointer: outElements_ points into inElements_,
 * and sequence_ points at patches in the owner's lists. So inElements_ must not be sorted or grow
 * once rails are being extracted, and the owner's lists must stay in place while the sequence is
 * used.
 */
#include "extractor/MeasurementSequencer.h"

#include "Bounds.h"
#include "HeadPath.h"
#include "PatchRows.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

using Element = MeasurementSequencer::SequenceElement;

// Height of the band that a rail may take up; the constructor turns it into whole pixels, dropping
// the fraction.
constexpr double kRailBandMm = 4.0;

bool IsInRail(const Element& element)
{
    return (element.flags & Element::kInRail) != 0;
}

bool EndsRail(const Element* element)
{
    return (element->flags & Element::kLastOfRail) != 0;
}

} // namespace

// Resets the whole element first, so no flags or bounds survive from earlier use. A row without
// valid patches returns false and leaves only the list index and row number set.
bool MeasurementSequencer::SequenceElement::Set(ZR::PatchList& list, unsigned listIndex, int rowNumber)
{
    *this = {.patchList = static_cast<std::uint16_t>(listIndex), .row = static_cast<std::uint16_t>(rowNumber)};
    const auto patches = ZR::ValidPatchesOfRow(list, static_cast<unsigned>(rowNumber));
    if (patches.empty())
        return false;

    chart = patches.front()->area;
    leftmost = patches.front()->column;
    rightmost = patches.back()->column;
    validCount = static_cast<std::uint16_t>(patches.size());
    for (const ZR::Patch* patch : patches) {
        const auto [x, y] = patch->center;
        // The box spans patch centres, not patch outlines. Rounding both ways keeps a fractional
        // centre inside: one at (10.4, 20.0) widens x to 10..11 and y to 20..20.
        ZR::Widen(bbox, ZR::Truncated({std::floor(x), std::floor(y)}));
        ZR::Widen(bbox, ZR::Truncated({std::ceil(x), std::ceil(y)}));
    }
    return true;
}

// Top first, then left. RailCandidates relies on this order, as it takes the first free element as
// the highest one.
bool MeasurementSequencer::SequenceElement::operator<(const SequenceElement& other) const
{
    return std::tie(bbox.top, bbox.left) < std::tie(other.bbox.top, other.bbox.left);
}

MeasurementSequencer::MeasurementSequencer(PatchPosExtractor* owner)
    : owner_(owner), railBand_(ZR::TruncateToInt(kRailBandMm * gl_dResolutionY))
{
}

// Null options keep those already set.
int MeasurementSequencer::Optimize(const MeasurementSequencerOptions* options)
{
    LogScope trace(__func__);
    if (options)
        options_ = *options;
    ZR_LOG("MaxCalibPathLength(mm): %G\n", options_.maxCalibPathLength);
    ZR_LOG("MaxCalibLeftwardRailCount: %u\n", options_.maxCalibLeftwardRailCount);

    ConvertPatchListsToElements();
    // The conversion has cleared the earlier results by now, so this return leaves an empty
    // sequence, not the previous one.
    if (inElements_.empty())
        return trace.Leave(THERE_IS_NO_DATA);
    ExtractRailLines();
    DeterminePatchSequence();
    return trace.Leave(SUCCESS);
}

void MeasurementSequencer::Clear()
{
    // Pointers go before the elements they point to.
    sequence_.clear();
    outElements_.clear();
    inElements_.clear();
}

ZR::PatchList& MeasurementSequencer::GetPatchList(const SequenceElement* element) const
{
    return owner_->cisPatchLists_.at(element->patchList);
}

void MeasurementSequencer::ConvertPatchListsToElements()
{
    const LogScope trace(__func__, LogExit::Plain);
    std::vector<ZR::PatchList>& lists = owner_->cisPatchLists_;
    unsigned totalRows = 0;
    for (const ZR::PatchList& list : lists)
        totalRows += list.rows_;
    Clear();
    // One element per row is the most there can be, so this is room enough for both vectors.
    inElements_.reserve(totalRows);
    outElements_.reserve(totalRows);
    ZR_LOG("#TotalRows:%u #inElements:%u #outElements:%u\n", totalRows, static_cast<unsigned>(inElements_.size()),
           static_cast<unsigned>(outElements_.size()));

    for (unsigned index = 0; index < lists.size(); ++index) {
        for (unsigned row = 0; row < lists[index].rows_; ++row) {
            if (SequenceElement element; element.Set(lists[index], index, static_cast<int>(row)))
                inElements_.push_back(element);
        }
    }
    // Must come before any rail is built, since sorting moves elements under the pointers that
    // rails hold.
    std::stable_sort(inElements_.begin(), inElements_.end());
    Log_puts("\ninElements_:\n");
    DumpSequenceElements(inElements_);
}

void MeasurementSequencer::ExtractRailLines()
{
    const LogScope trace(__func__, LogExit::Plain);
    // The iterator passes an element only once it is in a rail. AppendRail flags at least one
    // candidate per call, so the loop ends.
    for (auto highest = inElements_.begin(); highest != inElements_.end();) {
        if (IsInRail(*highest))
            ++highest;
        else
            AppendRail(RailCandidates(highest));
    }
    Log_puts("\noutElements_:\n");
    DumpSequenceElements(outElements_);
}

/// The highest free element, and the free ones after it for as long as they stay within its band.
MeasurementSequencer::Elements MeasurementSequencer::RailCandidates(std::vector<SequenceElement>::iterator highest)
{
    Elements candidates{&*highest};
    for (auto element = std::next(highest); element != inElements_.end(); ++element) {
        if (IsInRail(*element))
            continue;
        // Tested on the bottom edge although the order is by top, so one tall element ends the
        // rail's search even if a flatter one follows. With a top of 100 and a band of 40, a
        // bottom of 140 still joins and 141 stops.
        if (element->bbox.bottom > highest->bbox.top + railBand_)
            break;
        candidates.push_back(&*element);
    }
    return candidates;
}

/// Lines the candidates up from left to right. Of two that overlap, the lower waits for a later rail.
void MeasurementSequencer::AppendRail(Elements candidates)
{
    std::ranges::stable_sort(candidates, CompareLeft);
    Elements rail;
    for (SequenceElement* next : candidates) {
        // Boxes that merely touch count as separate. With A at x 0..50, top 10, and B at x 40..90,
        // top 5, B takes A's place; at equal tops A stays. The newcomer starts no further left
        // than the one it replaces, so it still clears the element before that.
        if (rail.empty() || rail.back()->bbox.right <= next->bbox.left)
            rail.push_back(next);
        else if (next->bbox.top < rail.back()->bbox.top)
            rail.back() = next;
    }

    // Flagged only now that the rail is settled, so a displaced element stays free for a later
    // call.
    for (SequenceElement* element : rail)
        element->flags |= SequenceElement::kInRail;
    rail.front()->flags |= SequenceElement::kFirstOfRail;
    // A rail of one element carries both end flags. DeterminePatchSequence finds where a rail
    // stops by this one.
    rail.back()->flags |= SequenceElement::kLastOfRail;
    outElements_.insert(outElements_.end(), rail.begin(), rail.end());
}

void MeasurementSequencer::DeterminePatchSequence()
{
    const LogScope trace(__func__, LogExit::Plain);
    ZR_LOG("maxCalibLeftwardRailCount: %u\n", options_.maxCalibLeftwardRailCount);
    sequence_.clear();
    ZR::HeadPath path{.limits = options_};
    head_ = path.position;

    for (auto first = outElements_.cbegin(); first != outElements_.cend();) {
        // Always finds an element, because AppendRail marks the last of every rail it appends.
        const auto last = std::find_if(first, outElements_.cend(), EndsRail);
        std::vector<ZR::Patch*> rail = PatchesOfRail(first, last);
        const bool leftward = StartsAtRightEnd(**first, **last);
        if (leftward)
            std::ranges::reverse(rail);
        // Runs in travel order, after any reversal, and replaces whatever flags the patch had.
        for (std::size_t i = 0; i < rail.size(); ++i)
            rail[i]->flags = path.Visit(rail[i]->center, i, rail.size(), leftward);

        sequence_.insert(sequence_.end(), rail.begin(), rail.end());
        // The next rail's direction is chosen from here, so this must follow the visits.
        head_ = path.position;
        first = std::next(last);
    }
}

/// The valid patches of the elements from first to last inclusive, from left to right.
std::vector<ZR::Patch*> MeasurementSequencer::PatchesOfRail(Elements::const_iterator first,
                                                            Elements::const_iterator last) const
{
    std::vector<ZR::Patch*> rail;
    for (auto element = first; element <= last; ++element) {
        const auto row = ZR::ValidPatchesOfRow(GetPatchList(*element), (*element)->row);
        ZR_ASSERT_AS(!row.empty(), "nValidPatches > 0");
        rail.insert(rail.end(), row.begin(), row.end());
    }
    return rail;
}

/// Whether the rail's right end is strictly nearer to the head than its left end.
bool MeasurementSequencer::StartsAtRightEnd(const SequenceElement& first, const SequenceElement& last) const
{
    const ZR::Patch* leftmostPatch = GetPatchList(&first).GetPatch(first.row, first.leftmost, true);
    const ZR::Patch* rightmostPatch = GetPatchList(&last).GetPatch(last.row, last.rightmost, true);
    ZR_ASSERT_AS(leftmostPatch, "leftmostPatch != NULL");
    ZR_ASSERT_AS(rightmostPatch, "rightmostPatch != NULL");
    // Without both end patches the rail runs from left to right.
    if (!leftmostPatch || !rightmostPatch)
        return false;

    const auto distance = [this](const ZR::Patch& patch) {
        const ZR::PositionT<int> offset = ZR::AddHalfAndTruncate(patch.center) - head_;
        // Move length decides, and the squared distance only breaks ties. It is computed in
        // doubles because an offset of 50000 squares to 2.5e9, more than a 32-bit int holds.
        return std::pair(ZR::MoveLength(offset), Dot(offset.As<double>(), offset.As<double>()));
    };
    return distance(*rightmostPatch) < distance(*leftmostPatch);
}
