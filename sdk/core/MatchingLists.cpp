// The patch lists that come of a match, and the tables in which they reach the host.

#include "core/CMatchingChart.h"

#include "core/CVelmarchCore.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/CoordinateTransforms.h"

#include <algorithm>

namespace kq5 {
namespace {

using ZR::Axis;

// Where the head cannot measure, in 0.01 mm from the paper's edges.
constexpr unsigned kSideMargin = 400;
// In the same unit, 3300 is 33 mm and the 400 of kSideMargin is 4 mm. IsMeasurePossiblePoint takes
// both off the paper's frame.
constexpr unsigned kBottomMargin = 3300;

/// Puts the data store's layout, coordinate and key table back when it goes.
class SavedTables {
public:
    // Must be built before the first write to the store, since it saves what it finds there at
    // that moment.
    explicit SavedTables(CBuffer& store) : m_store(store)
    {
        m_store.ReadLayoutCoordinate(&m_layout, &m_coordinate);
        m_store.ReadPatchPosConvert(&m_keys);
    }
    // Runs on every way out of the scope, exceptions included, and only after the return value has
    // been worked out.
    ~SavedTables()
    {
        m_store.WriteLayoutCoordinate(&m_layout, &m_coordinate);
        m_store.WritePatchPosConvert(&m_keys);
    }
    // A copy would write the tables back a second time, perhaps over newer contents.
    SavedTables(const SavedTables&) = delete;
    SavedTables& operator=(const SavedTables&) = delete;

private:
    // Held by reference, so the store has to outlive this object.
    CBuffer& m_store;
    tKQ5_ChartLayout m_layout{};
    tKQ5_ChartCoordinate m_coordinate{};
    PatchPosConvert m_keys;
};

} // namespace

// Rebuilds matchPatchLists_ from the recognised lists. With kAsRecognised that is all. Otherwise
// each defined area is matched to a list, the lists are cut or extended to the areas, and areas
// without a list are drawn from the definition.
void CMatchingChart::CreatePatchList(PatchListParam param, std::uint32_t rotation)
{
    extractor_->GetWholePatchListAsCISCoord(matchPatchLists_);
    if (param == kAsRecognised)
        return;

    appendAreaIndexes_.clear();
    unmatchAreaIndexes_.clear();
    areaMatches_.clear();
    patchPosConvert_.clear();
    // The search works on this copy, because a rotation is applied to it below. GetMatchingData
    // still hands the core the original, so each run has to start again from there.
    chartCoordinate_ = orgChartCoordinate_;
    if (param == kPartlyRecognised) {
        PaperData defined;
        PaperData recognised;
        GetPaperDataFromCoordinate(defined, chartCoordinate_);
        GetPaperDataFromRecog(recognised);
        if (!SamePaperID(defined, recognised))
            SetRotateRatioChartCoordinate(rotation);
    }

    Indexes unplaced;
    // Has to come first: it fills the matches and index lists used below, and sets originOffset_,
    // which AppendAreaPatch needs. Its list numbers come from the extractor's cisPatchLists_ but
    // are used on matchPatchLists_, so both must keep the lists in the same order.
    AnalyzeMeasurePoint(areaMatches_, unplaced, unmatchAreaIndexes_);
    for (const std::uint32_t list : unmatchAreaIndexes_)
        SetInvalidArea(matchPatchLists_, list);
    // Goes before AppendAreaPatch, which adds matches of its own for the lists it draws; those
    // need no fitting.
    SetMatchPosition(matchPatchLists_, appendAreaIndexes_, areaMatches_);
    AppendAreaPatch(matchPatchLists_, appendAreaIndexes_, areaMatches_, unplaced);
    // Comes last so that the extended and the newly drawn lists are checked too.
    for (ZR::PatchList& list : matchPatchLists_)
        extractor_->CheckPatchListForMargins(list, 0);
}

// Switches on just the patches that a defined area covers and appends the rows and columns that
// the list lacks. In a match, first is the key in the recognised list and second the key in the
// defined area.
void CMatchingChart::SetMatchPosition(PatchLists& lists, Indexes& appendIndexes, const AreaMatches& matches) const
{
    // All are switched off first, since several defined areas may share a list.
    for (const AreaMatch& match : matches)
        SetInvalidArea(lists, match.first.area);

    for (const AreaMatch& match : matches) {
        const ZR::PatchKey& start = match.first;
        // An unknown list ends the whole pass, not just this match.
        if (start.area >= lists.size())
            return;
        const tKQ5_AreaLayout& defined = chartCoordinate_.layouts[match.second.area];
        // With 10 rows in the list, a start at row 4 and 8 defined rows, min(6, 8) gives 6 rows to
        // switch on, and 2 are appended below. The start may be at most rows_, as the subtraction
        // is unsigned.
        const std::uint32_t rows = std::min(lists[start.area].rows_ - start.row, defined.rows);
        const std::uint32_t columns = std::min(lists[start.area].cols_ - start.column, defined.columns);
        for (std::uint32_t row = 0; row < rows; ++row)
            for (std::uint32_t column = 0; column < columns; ++column)
                SetValidPatch(lists, start.area, start.row + row, start.column + column);

        if (rows < defined.rows)
            AppendPatchRow(lists, start.area, defined.rows - rows, match);
        // Columns follow the rows, so the rows just appended are lengthened as well. Both steps
        // enlarge the list, and a later match on the same list is measured against the new size.
        if (columns < defined.columns)
            AppendPatchColumn(lists, start.area, defined.columns - columns, match);
        // A list that is extended for two areas is entered twice.
        if (rows < defined.rows || columns < defined.columns)
            appendIndexes.push_back(start.area);
    }
}

std::uint32_t CMatchingChart::AppendPatchRow(PatchLists& lists, std::uint32_t list, std::uint32_t rows,
                                             const AreaMatch& match) const
{
    if (list >= lists.size())
        return kNoListToAddRows;
    Extend(lists[list], list, Axis::Y, rows, match.first);
    return kSucceeded;
}

std::uint32_t CMatchingChart::AppendPatchColumn(PatchLists& lists, std::uint32_t list, std::uint32_t columns,
                                                const AreaMatch& match) const
{
    if (list >= lists.size())
        return kNoListToAddColumns;
    Extend(lists[list], list, Axis::X, columns, match.first);
    return kSucceeded;
}

// Continues each line of the list by copying its last patch `count` times, each copy one mean
// interval further on. Along X the lines are rows, along Y they are columns. A line whose last
// patch GetPatch does not find gets nothing.
void CMatchingChart::Extend(ZR::PatchList& list, std::uint32_t index, Axis along, std::uint32_t count,
                            const ZR::PatchKey& start) const
{
    unsigned& length = along == Axis::X ? list.cols_ : list.rows_;
    const unsigned last = length - 1;
    // The interval is cut to whole pixels before it is multiplied: a mean of 40.7 gives 40, so the
    // third new patch lies 120 pixels from the source.
    const int step = ZR::TruncateToInt(Coord(list.meanInterval_, along));

    // Collected apart, because appending inside the loop would disturb the order that GetPatch
    // relies on for the next line.
    std::vector<ZR::Patch> added;
    for (unsigned line = 0; line < Select(along, list.rows_, list.cols_); ++line) {
        const ZR::Patch* source = list.GetPatch(Select(along, line, last), Select(along, last, line), true);
        for (unsigned k = 1; source && k <= count; ++k) {
            const auto shift = ZR::PointOn<ZR::PositionT<int>>(along, static_cast<int>(k) * step, 0);
            ZR::Patch patch;
            patch.rect = source->rect + shift;
            patch.center = source->center + shift.As<double>();
            patch.area = static_cast<std::uint16_t>(index);
            patch.row = static_cast<std::uint16_t>(Select(along, line, last + k));
            patch.column = static_cast<std::uint16_t>(Select(along, last + k, line));
            // Lines before the start of the match lie outside the defined area. For new rows with
            // a start at column 3, the patches in columns 0 to 2 are added switched off.
            patch.flags = line < Select(along, start.row, start.column) ? ZR::PatchFlag::kInvalid : 0;
            if (IsMeasurePossiblePoint(patch.center))
                added.push_back(patch);
        }
    }

    for (const ZR::Patch& patch : added)
        list.Append(patch);
    std::ranges::stable_sort(list.patches_, ZR::Patch::CompareRowCol); // GetPatch searches by halves
    // Grows by the full count even where patches out of the head's reach were left out, so a
    // position within rows_ and cols_ may have no patch.
    length += count;
}

// Tests the point against the paper's frame, drawn in at the left, right and bottom; the top edge
// stays where it is. The corners move along the image axes, whatever the tilt of the paper.
bool CMatchingChart::IsMeasurePossiblePoint(const ZR::PositionT<double>& point) const
{
    const int side = CVelmarchCore::ConvertMMToPixel(kSideMargin);
    const int bottom = CVelmarchCore::ConvertMMToPixel(kBottomMargin);
    ZR::ImageRect region = extractor_->GetChartPaper().PaperFrameRect;
    region.LT += {side, 0};
    region.RT += {-side, 0};
    region.LB += {side, -bottom};
    region.RB += {-side, -bottom};
    return SearchPositionOnRect(region, point) == kInside;
}

// Draws each area without a list from the chart definition and adds it as a new list, with a match
// to go with it.
std::uint32_t CMatchingChart::AppendAreaPatch(PatchLists& lists, Indexes& appendIndexes, AreaMatches& matches,
                                              const Indexes& unplaced) const
{
    PatchLists defined;
    core_->CreatePatchListFromChartCoordinate(defined, chartCoordinate_);
    for (const std::uint32_t area : unplaced) {
        // Ends the loop at the first unknown area; lists added before it stay.
        if (area >= defined.size())
            return kNoAreaToDraw;
        const auto index = static_cast<std::uint32_t>(lists.size());
        // The reference holds only until the next emplace_back, which may move the lists.
        ZR::PatchList& list = lists.emplace_back(defined[area]);
        // The offset is the one measured on the first list that fitted an area whole, or zero if
        // none did. It has to be added before the turn below, which is about the paper's centre.
        OffsetPatchList(&list, PaperOrigin() + originOffset_);
        list.SetChartIndex(static_cast<int>(index));
        list.CalcGeometry();
        list.SetResolutionMode(extractor_->GetResolutionMode());
        RotatePatchList(&list, -extractor_->GetChartPaper().Angle, PaperRotationCenter());
        appendIndexes.push_back(index);
        matches.emplace_back(ZR::KeyAt(index, 0, 0), ZR::KeyAt(area, 0, 0));
    }
    return kSucceeded;
}

// Marks only patches within the list's rows and columns, and leaves their other flags alone.
std::uint32_t CMatchingChart::SetInvalidArea(PatchLists& lists, std::uint32_t list)
{
    if (list >= lists.size())
        return kNoListToSwitchOff;
    for (ZR::Patch& patch : lists[list].patches_)
        if (patch.row < lists[list].rows_ && patch.column < lists[list].cols_)
            patch.flags |= ZR::PatchFlag::kInvalid;
    return kSucceeded;
}

std::uint32_t CMatchingChart::SetInvalidPatch(PatchLists& lists, std::uint32_t list, std::uint32_t row,
                                              std::uint32_t column)
{
    if (list >= lists.size())
        return kNoListForInvalidPatch;
    // A missing patch is no error: the call still succeeds, as it does in SetValidPatch.
    if (ZR::Patch* patch = lists[list].GetPatch(row, column, true))
        patch->flags |= ZR::PatchFlag::kInvalid;
    return kSucceeded;
}

std::uint32_t CMatchingChart::SetValidPatch(PatchLists& lists, std::uint32_t list, std::uint32_t row,
                                            std::uint32_t column)
{
    if (list >= lists.size())
        return kNoListForValidPatch;
    if (ZR::Patch* patch = lists[list].GetPatch(row, column, false))
        patch->flags &= static_cast<std::uint16_t>(~ZR::PatchFlag::kInvalid);
    return kSucceeded;
}

void CMatchingChart::GetPatchList(PatchLists& lists, Indexes& appendIndexes, Indexes& untakenIndexes) const
{
    lists = matchPatchLists_;
    appendIndexes = appendAreaIndexes_;
    untakenIndexes = unmatchAreaIndexes_;
}

// Fills the result and the measuring points from the matched lists and returns what the core gives
// for the points. The key table is written only when the lists were assembled; for kAsRecognised
// the caller's table stays as it was.
std::uint32_t CMatchingChart::GetMatchingData(PatchPosConvert& keyTable, tKQ5_ChartCoordinate& result,
                                              tKQ5_PatchMeasurePoint* points, std::uint32_t count)
{
    // The core takes the order of the points from the data store, so the match stands there for a moment.
    CBuffer& store = core_->GetBuffer();
    const SavedTables saved(store);

    const bool assembled = resultMode_ != kAsRecognised;
    const ZR::tagChartPaper paper = assembled ? extractor_->GetChartPaper() : core_->GetChartPaper(extractor_);
    tKQ5_ChartLayout layout{};
    if (assembled) {
        result = {};
        patchPosConvert_.clear();
        core_->GetValidPatchRecogResult(&layout, &result, &patchPosConvert_, &matchPatchLists_, &paper, &areaMatches_,
                                        &orgChartCoordinate_);
        store.WritePatchPosConvert(&patchPosConvert_);
        keyTable = patchPosConvert_;
    } else {
        core_->GetValidPatchRecogResult(&layout, &result, nullptr, &matchPatchLists_, &paper);
    }
    // Set before the write below, so that the store and the caller get the same mode.
    result.mode = CHART_BY_AREAS;
    // Has to precede GetChartPaperMeasPoint, which would otherwise order the points by the
    // previous tables.
    store.WriteLayoutCoordinate(&layout, &result);
    return static_cast<std::uint32_t>(core_->GetChartPaperMeasPoint(points, count, &matchPatchLists_, &paper));
}

// Gives each area the first recognised list that its turned rectangle touches. A list with the
// area's own number is passed over, and an area that touches no other list gets no entries.
void CMatchingChart::CreatePatchPosConvert(std::uint32_t rotation)
{
    for (std::uint32_t area = 0; area < chartCoordinate_.allAreaCount; ++area) {
        ZR::ImageRect rect;
        RotateImageRect(rect, chartCoordinate_, area, rotation);
        for (std::uint32_t list = 0; list < extractor_->cisPatchLists_.size(); ++list) {
            if (list != area && RectIntersected(rect, GetAreaRectFromRecog(list))) {
                ConvertPatchPosition(area, list, rotation);
                break;
            }
        }
    }
}

// Adds one pair per patch of the area: its place in the list, then its place in the definition.
// Angles other than 0, 90, 180 and 270 add nothing.
void CMatchingChart::ConvertPatchPosition(std::uint32_t area, std::uint32_t list, std::uint32_t rotation)
{
    const tKQ5_AreaLayout& layout = chartCoordinate_.layouts[area];
    for (std::uint32_t row = 0; row < layout.rows; ++row) {
        for (std::uint32_t column = 0; column < layout.columns; ++column) {
            const auto liesAt = [&](std::uint32_t listRow, std::uint32_t listColumn) {
                patchPosConvert_.emplace_back(ZR::KeyAt(list, listRow, listColumn), ZR::KeyAt(area, row, column));
            };
            // In an area of 3 rows and 4 columns, patch (0, 1) has 2 rows below it and 2 columns
            // to its right. It lies at (1, 2) for 90, at (2, 2) for 180 and at (2, 0) for 270.
            const std::uint32_t rowsBelow = layout.rows - 1 - row;
            const std::uint32_t columnsToTheRight = layout.columns - 1 - column;
            if (rotation == 0 && area != list)
                liesAt(row, column);
            else if (rotation == 90)
                liesAt(column, rowsBelow);
            else if (rotation == 180)
                liesAt(rowsBelow, columnsToTheRight);
            else if (rotation == 270)
                liesAt(columnsToTheRight, row);
        }
    }
}

} // namespace kq5
