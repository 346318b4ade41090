// The patch lists, whoever found them: taking them in, checking them, planning over them and handing them out.

#include "ChartOutline.h"
#include "charts/ChartImages.h"
#include "charts/RectRelations.h"
#include "debug/Dump.h"
#include "extractor/PatchPosExtractor.h"
#include "extractor/PrintUnderGrid.h"
#include "foundation/PaperFuncs.h"
#include "patches/RearrangePatchList.h"

#include <kq5/Records.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

/// The texts of the assertions on one of the two areas that are compared.
struct AreaAssertions {
    const char* chartExists;
    const char* chartInPlace;
    const char* listInPlace;
};

// One set of texts for each side of a pair: IsComparable() checks both sides with the same code,
// and just the reported wording differs.
constexpr AreaAssertions kFirstArea{"pChart1 != NULL", "pChart1->ImageId() == areaNo1",
                                    "patchList1.GetChartIndex() == areaNo1"};
constexpr AreaAssertions kSecondArea{"pChart2 != NULL", "pChart2->ImageId() == areaNo2",
                                     "patchList2.GetChartIndex() == areaNo2"};

/// Whether the chart and the list at position `area` are a recognised chart and its own list.
bool IsComparable(const ChartImageBase* chart, const ZR::PatchList& list, unsigned area, const AreaAssertions& texts)
{
    // Asserts and also hands the condition back, so that where the assertion lets the program go
    // on, the failed check still makes the area incomparable.
    const auto holds = [](bool condition, const char* text) {
        ZR_ASSERT_AS(condition, text);
        return condition;
    };
    // The order matters: the null test guards the two that follow. A chart that is not processable
    // or has no number is passed over without an assertion, as that is an ordinary case.
    if (!holds(chart != nullptr, texts.chartExists) || !ZR::IsProcessable(*chart) ||
        chart->ImageId() == ChartImageBase::kUnnumbered)
        return false;
    ZR_LOG("Area[%u]: Chart[%d]\n", area, chart->ImageId());
    // The comparison is by value across signed and unsigned types: an id of -1 does not match a
    // large unsigned position, as it could with a plain ==.
    return holds(std::cmp_equal(chart->ImageId(), area), texts.chartInPlace) &&
           holds(std::cmp_equal(list.GetChartIndex(), area), texts.listInPlace);
}

/// The outline of the paper that the head can reach, drawn in by the margin if there is room for that.
std::array<ZR::PositionT<int>, 4> MeasurableOutline(const ZR::ImageRect& paper, int margin)
{
    ZR::ImageRect reach;
    CalcPaperMargin(reach, paper);
    const ZR::PositionT<int> size = reach.RectSize();
    // The shorter side must exceed twice the margin, or the opposite edges would meet or cross.
    // With a margin of 10, a reach 20 wide stays as it is, and one 21 wide is drawn in. The
    // corners go round in order, as the polygon test needs them.
    return reach.Inset(std::min(size.x, size.y) > 2 * margin ? margin : 0).Clockwise();
}

} // namespace

// The sequence consists of pointers to patches, so it is cleared before the lists it was planned
// over go away. Replace the lists through this method to keep the two in step.
void PatchPosExtractor::ReplacePatchLists(std::vector<ZR::PatchList> lists)
{
    sequencer_.Clear();
    cisPatchLists_ = std::move(lists);
}

// Takes lists from the host in place of a detection: it replaces the old lists and charts, places
// the new ones on the scan, checks them for overlaps and plans the sequence.
int PatchPosExtractor::SetWholePatchLists(const std::vector<ZR::PatchList>& lists, bool inPaperCoordinates,
                                          const MeasurementSequencerOptions* options)
{
    ZR_LOG("%s(coord:%s) start\n", __func__, inPaperCoordinates ? "Paper" : "CIS");
    int result = CatchExceptions(__func__, [&] {
        ReplacePatchLists(lists);
        wholeChartList_.DeleteAll();
        // Tested after the old lists and charts are gone, so an empty input also serves to clear
        // the extractor, though it returns THERE_IS_NO_DATA.
        if (cisPatchLists_.empty())
            return THERE_IS_NO_DATA;
        // Placing the lists needs the matrices. When an earlier run has left them, the
        // pre-processing is skipped.
        if (const int prepared = paperToCisMatrix_.empty() ? PreProcess(false) : SUCCESS; prepared != SUCCESS)
            return prepared;

        // The code is held back rather than returned at once, so that the lists that could be
        // placed are still checked for overlaps and logged.
        const int placed = PlaceGivenLists(inPaperCoordinates);
        CheckPatchAreaOverlap();
        ZR::WriteToLog([&](std::ostream& log) {
            Log_putc('\n');
            wholeChartList_.Dump();
            DumpPatchLists(cisPatchLists_, log);
            Log_putc('\n');
        });
        DBG_EXPORT_RESULT(this, "SetWholePatchLists", 1.0F);
        // The sequence is planned when every list found its place; a single failure leaves it
        // empty.
        if (placed == SUCCESS)
            OptimizePatchSequence(options);
        return placed;
    });
    // The host sees these two codes as TM_MISMATCH. Others, such as THERE_IS_NO_DATA, pass through
    // unchanged.
    if (result == EXCEPTION || result == INVALID_PARAMETER) {
        ZR_LOG("Substitute: %s -> %s\n", ZR::ResultName(result), ZR::ResultName(TM_MISMATCH));
        result = TM_MISMATCH;
    }
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

/// Brings every list into scan coordinates and gives it a chart image. One that fails stays, without an image.
int PatchPosExtractor::PlaceGivenLists(bool inPaperCoordinates)
{
    int result = SUCCESS;
    for (ZR::PatchList& list : cisPatchLists_) {
        if (inPaperCoordinates) {
            if (!RearrangePatchList(list)) {
                // This mismatch does not replace an earlier error, whereas a failure of
                // AppendChartImage() below does. After both kinds, the code from the last failed
                // append is returned.
                result = result == SUCCESS ? TM_MISMATCH : result;
                continue;
            }
            list.CoordTransform(paperToCisMatrix_);
        }
        // Given lists are held to the full reach of the head, without the extra margin that
        // detected ones must keep.
        CheckPatchListForMargins(list, 0);
        // The size before the append is the position that the new image will take, which ties the
        // list to its image.
        list.SetChartIndex(static_cast<int>(wholeChartList_.size()));
        if (const int appended = AppendChartImage(list); appended != SUCCESS)
            result = appended;
    }
    return result;
}

// Makes a standard chart image for the list's area, with the geometry and, if the whole image is
// there, its pixels. Nothing is appended unless SUCCESS is returned.
int PatchPosExtractor::AppendChartImage(const ZR::PatchList& list)
{
    ZR::ImageRect areaRect;
    list.rect_.CoordTransform(areaRect, cisToWholeMatrix_);
    areaRect.Dump("areaRect(Whole)", "\n");

    // After a hand-over without pre-processing there is no whole image, but its size is known.
    const cv::Mat& whole = cisWholeImage_.image_;
    const auto margins =
        Margins(static_cast<std::uint32_t>(rawImage_.cols), static_cast<std::uint32_t>(rawImage_.rows));
    // The margin lies on both sides, hence twice: 1000 columns with a margin of 50 make a whole
    // image of 1100.
    const cv::Size size = whole.empty() ? rawImage_.size() + cv::Size(2 * margins.x, 2 * margins.y) : whole.size();
    // An area that sticks out is refused here, because OpenCV throws when a sub-matrix reaches
    // beyond its image.
    if (!ZR::RectL::FromCvRect({{}, size}).Contains(areaRect.BoundingBox()))
        return TM_MISMATCH;

    std::unique_ptr<ChartImageBase> chart(CreateChartImage(ZR::ChartType::kStandard, nullptr));
    if (!chart) {
        ZR_ASSERT(false);
        return FAILURE;
    }
    chart->clipRange_ = areaRect;
    chart->rotationAngle_ = cisWholeImage_.rotationAngle_;
    chart->rotationCenter_ = cisWholeImage_.rotationCenter_;
    if (!whole.empty())
        chart->SetImage(whole(areaRect.GetCvRect()), 0U, 0U);
    // Until here the unique_ptr frees the chart if a step throws; from here on the list has it.
    wholeChartList_.Append(chart.release());
    return SUCCESS;
}

// Copies a source list into each empty cell of the short line and returns how many were added. A
// return of 0 means that lists and sequence are untouched.
unsigned PatchPosExtractor::FillShortLineOfSeparatePatches()
{
    const std::vector<ZR::ShortLineCell> cells = ZR::CellsFillingShortLine(wholeImage_, cisPatchLists_);
    // Areas beyond the host's record would be lost: the short line is left as it is then.
    const std::size_t areas = cisPatchLists_.size() + cells.size();
    // It is all or nothing: if the old and new areas together pass a limit, no cell is filled. A
    // maxAreas_ of 0 means that just AREA_MAX applies.
    if (cells.empty() || areas > AREA_MAX || (maxAreas_ != 0 && areas > maxAreas_))
        return 0;
    // The new set grows in a copy, so cell.list keeps pointing at the right source in
    // cisPatchLists_ until the loop is done.
    std::vector<ZR::PatchList> lists = cisPatchLists_;
    for (const ZR::ShortLineCell& cell : cells) {
        ZR::PatchList fill = cisPatchLists_[cell.list];
        // The source list must have at least one patch. This is a reference into the copy, so the
        // shift has to be worked out before the transform moves the centre.
        const ZR::PositionT<double>& centre = fill.patches_.front().center;
        // A pure translation: from a centre at (100, 40) to a cell at (130, 45), the last column
        // is (30, 5).
        const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, cell.at.x - centre.x, 0, 1, cell.at.y - centre.y);
        fill.CoordTransform(shift);
        // Nothing found of the source patch's own print holds for the cell.
        fill.patches_.front().flags = 0;
        fill.SetChartIndex(static_cast<int>(lists.size()));
        ZR_LOG("%s: a cell at (%.1f, %.1f) after list %u\n", __func__, cell.at.x, cell.at.y,
               static_cast<unsigned>(cell.list));
        lists.push_back(std::move(fill));
    }
    ReplacePatchLists(std::move(lists));
    return static_cast<unsigned>(cells.size());
}

int PatchPosExtractor::GetWholePatchListAsCISCoord(std::vector<ZR::PatchList>& lists) const
{
    lists = cisPatchLists_;
    return lists.empty() ? DETECT_NO_DATA : SUCCESS;
}

// The vector is created first, so the caller gets one, though empty, along with DETECT_NO_DATA as
// well.
int PatchPosExtractor::GetWholePatchListAsCISCoord(std::vector<ZR::PatchList>*& lists) const
{
    lists = CreatePatchListVector();
    return GetWholePatchListAsCISCoord(*lists);
}

// Compares each pair of areas once and marks both lists of an overlapping pair. The flags are
// added to those already set, and nothing here removes them.
bool PatchPosExtractor::CheckPatchAreaOverlap()
{
    ZR_LOG("%s start\n", __func__);
    // Lists and images may differ in number, since a given list that could not be placed has no
    // image.
    const auto count = static_cast<unsigned>(std::min(cisPatchLists_.size(), wholeChartList_.size()));
    bool apart = true;
    for (unsigned i = 0; i < count; ++i) {
        if (!IsComparable(wholeChartList_[i], cisPatchLists_[i], i, kFirstArea))
            continue;
        for (unsigned j = i + 1; j < count; ++j) {
            ZR::ImageRect unified;
            if (!IsComparable(wholeChartList_[j], cisPatchLists_[j], j, kSecondArea) ||
                !IsPatchOverlapping(wholeChartList_[i]->clipRange_, wholeChartList_[j]->clipRange_, unified))
                continue;
            ZR_LOG("Area Overlap: #%u #%u\n", i, j);
            cisPatchLists_[i].confidenceFlags_ |= ZR::ConfidenceFlag::kAreaOverlapError;
            cisPatchLists_[j].confidenceFlags_ |= ZR::ConfidenceFlag::kAreaOverlapError;
            apart = false;
        }
    }
    ZR_LOG("%s -> %s\n", __func__, apart ? "OK" : "NG");
    return apart;
}

// Flags the patches whose centre the head cannot reach. The outline is in scan coordinates, so the
// list has to be as well. A patch whose corners alone stick out still passes.
std::uint32_t PatchPosExtractor::CheckPatchListForMargins(ZR::PatchList& list, std::uint8_t margin) const
{
    const auto outline = MeasurableOutline(PaperInScan().PaperRect, margin);
    std::uint32_t invalidated = 0;
    for (ZR::Patch& patch : list.patches_) {
        if (patch.center.InConvexPolygon(outline.data(), outline.size()))
            continue;
        // Counted before the flags are set, so the total covers the patches that were valid until
        // now; one that was already invalid is flagged but not counted.
        invalidated += patch.IsValid() ? 1 : 0;
        patch.flags |= ZR::PatchFlag::kMarginal | ZR::PatchFlag::kInvalid;
    }
    ZR_LOG("%s -> #MarginalPatches:%u\n", __func__, invalidated);
    return invalidated;
}

std::vector<ZR::Patch*>* PatchPosExtractor::OptimizePatchSequence(const MeasurementSequencerOptions* options)
{
    // Given options are copied and stay in force: a later call with null plans with them again.
    if (options)
        sequencerOptions_ = *options;
    if (sequencer_.Optimize(&sequencerOptions_) != SUCCESS)
        return nullptr;
    if (ZR::IsLogOpen()) {
        const std::string name = cv::format("WholeSequence_%u", sequencerOptions_.maxCalibLeftwardRailCount);
        sequencer_.DumpPatchesToCSV(name);
        sequencer_.DumpPatches(name, nullptr);
        sequencer_.CreateDebugImage(name, *this);
    }
    // The sequence belongs to sequencer_, and ReplacePatchLists() empties it. Callers should not
    // hold on to it across a change of lists.
    return &sequencer_.Sequence();
}
