/*
 * Keeps the patches of one area as a grid and finds them by row and column. GetPatch and GetRow
 * use a binary search, so the patches must be sorted by row and then column; Append adds at the
 * end and does not sort. Pointers they hand out lead into the vector and do not survive changes
 * that move its elements. Moving, ranking and dumping work on the list as a whole.
 */
#include "foundation/PatchList.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Geometry.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace ZR {

void PatchList::Append(const Patch& p)
{
    patches_.push_back(p);
}

bool PatchList::Delete(unsigned index)
{
    if (index >= patches_.size())
        return false;
    // The order is kept, but pointers to this patch and the later ones become invalid.
    patches_.erase(patches_.begin() + index);
    return true;
}

unsigned PatchList::ValidNumber(unsigned* invalid) const
{
    const auto valid = static_cast<unsigned>(std::ranges::count_if(patches_, &Patch::IsValid));
    if (invalid)
        *invalid = static_cast<unsigned>(patches_.size()) - valid;
    return valid;
}

Patch* PatchList::GetPatch(unsigned row, unsigned col, bool validOnly) const
{
    using Place = std::pair<unsigned, unsigned>;
    const auto placeOf = [](const Patch& p) { return Place(p.row, p.column); };
    const auto found = std::ranges::lower_bound(patches_, Place(row, col), {}, placeOf);
    if (found == patches_.end() || placeOf(*found) != Place(row, col) || (validOnly && !found->IsValid()))
        return nullptr;
    // The interface hands out a writable patch from a constant list.
    return const_cast<Patch*>(&*found);
}

// With validOnly, first and last may enclose invalid patches that the count leaves out: valid,
// invalid, valid gives 2, though last is two places after first. An absent row gives 0 and null
// pointers.
unsigned PatchList::GetRow(Patch*& first, Patch*& last, unsigned row, bool validOnly)
{
    first = last = nullptr;
    unsigned count = 0;
    for (auto p = std::ranges::lower_bound(patches_, row, {}, [](const Patch& patch) { return unsigned{patch.row}; });
         p != patches_.end() && p->row == row; ++p) {
        if (validOnly && !p->IsValid())
            continue;
        last = &*p;
        if (count++ == 0)
            first = last;
    }
    return count;
}

void PatchList::SetChartIndex(int index)
{
    // Only 16 bits are kept, so -1 is stored as 65535.
    for (Patch& patch : patches_)
        patch.area = static_cast<std::uint16_t>(index);
}

int PatchList::GetChartIndex() const
{
    return patches_.empty() ? -1 : patches_.front().GetChartIndex();
}

// Sizes and intervals are not updated here; CalcGeometry has to run again to match them to the new
// coordinates.
void PatchList::CoordTransform(const cv::Mat& m)
{
    for (Patch& patch : patches_)
        patch.CoordTransform(m);
    rect_.CoordTransform(rect_, m);
    LinearTransform(sampleOffsets_.data(), sampleOffsets_.data(), static_cast<unsigned>(sampleOffsets_.size()), m);

    auto direction = direction_.As<double>();
    LinearTransform(&direction, &direction, 1, m);
    direction_ = direction.As<float>();
}

// Sorts the best list first: higher confidence, then more patches, then the position of the first
// patch. Lists without patches go last.
bool PatchList::operator<(const PatchList& other) const
{
    // Two empty lists give false both ways, as a strict order requires.
    if (patches_.empty() || other.patches_.empty())
        return !patches_.empty();
    if (confidence_ != other.confidence_)
        return confidence_ > other.confidence_;
    if (patches_.size() != other.patches_.size())
        return patches_.size() > other.patches_.size();
    return Patch::CompareRasterOrder(patches_.front(), other.patches_.front());
}

void PatchList::Dump(std::ostream& os, int index) const
{
    os << "PatchList";
    if (index >= 0)
        osprintf(os, " #%d ", index);
    os << "[Area:" << (patches_.empty() ? "-" : std::to_string(GetChartIndex()));
    osprintf(os, " #Rows:%u #Cols:%u #Patches:%u #ValidPatches:%u Confidence:%d]\n", rows_, cols_,
             static_cast<unsigned>(patches_.size()), ValidNumber(), confidence_);
    if (patches_.empty())
        return;

    os << '\n'
       << " No. Area Row Col Sm Flag    X       Y\n"
       << "---- ---- --- --- -- ---- ------- -------\n";
    for (unsigned number = 0; const Patch& p : patches_) {
        osprintf(os, "%4u %4u %3u %3u %2u %04X %7.2f %7.2f\n", number++, p.area, p.row, p.column, p.sampleId, p.flags,
                 p.center.x, p.center.y);
    }
}

} // namespace ZR

void CoordTransform(std::vector<ZR::PatchList>& lists, const cv::Mat& m)
{
    for (ZR::PatchList& list : lists)
        list.CoordTransform(m);
}

std::vector<ZR::PatchList>* CreatePatchListVector()
{
    return new std::vector<ZR::PatchList>;
}

void DeletePatchListVector(std::vector<ZR::PatchList>*& v)
{
    delete std::exchange(v, nullptr);
}
