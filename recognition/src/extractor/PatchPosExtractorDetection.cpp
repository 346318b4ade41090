// The detection: from the whole image to charts, and from their patches to the lists in scan coordinates.

#include "ChartOutline.h"
#include "EntryStamps.h"
#include "charts/ExtractChart.h"
#include "charts/vAroChartImage.h"
#include "debug/Dump.h"
#include "extractor/ChartImageProcessing.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/SafeFile.h"
#include "patches/RearrangePatchList.h"

#include <algorithm>
#include <sstream>

namespace {

/// How far inside the head's reach a detected patch must lie, in pixels.
constexpr std::uint8_t kDetectionMargin = 10;

// Set values alone are written, each under its index. The pointer is tested in the loop condition,
// so a null set logs nothing.
void LogParameters(const ChartParamter* parameters)
{
    for (unsigned i = 0; parameters && i < parameters->values.size(); ++i) {
        if ((*parameters)[i] != ChartParamter::kUnset)
            ZR_LOG("ChartParam[%u]: %G\n", i, (*parameters)[i]);
    }
}

/// Tells the vAro charts the counts that the host defined. INVALID_PARAMETER for one that a patch could not number.
int DefineVaroCharts(const ChartImageList& charts, const ChartParamter& parameters)
{
    // Both counts are read and checked before the loop, so a refused pair leaves the charts as
    // they were.
    const double columns = ZR::round(parameters[ChartParamter::kColumns]);
    const double rows = ZR::round(parameters[ChartParamter::kRows]);
    if (columns >= ZR::Patch::kUnassigned || rows >= ZR::Patch::kUnassigned)
        return INVALID_PARAMETER;

    for (const auto& image : charts) {
        // The cast gives null for a chart image of another class. The type is compared as well, so
        // an object of this class with a different type_ is skipped too.
        auto* chart = dynamic_cast<vAroChartImage*>(image.get());
        if (!chart || chart->type_ != ZR::ChartType::kVAro)
            continue;
        // A count of zero or less leaves the chart's own value in place. Columns and rows are
        // decided separately, so the host may define just one of them.
        if (columns > 0)
            chart->NumColsAsDef = static_cast<int>(columns);
        if (rows > 0)
            chart->NumRowsAsDef = static_cast<int>(rows);
        ZR_LOG("vAroChart[ID:%d NumRowsAsDef:%d NumColsAsDef:%d]\n", chart->id_, chart->NumRowsAsDef,
               chart->NumColsAsDef);
    }
    return SUCCESS;
}

/// Moves the corners that lie left of or above the paper's origin onto its edges; false when there are none.
bool ClampCornersToPaper(ZR::PatchList& list)
{
    bool clamped = false;
    for (ZR::Patch& patch : list.patches_) {
        // The loop runs over pointers so that the clamped values land in the patch itself. The
        // corners alone are moved here; the centre is left as it was.
        for (ZR::PositionT<int>* corner : {&patch.rect.LT, &patch.rect.RT, &patch.rect.LB, &patch.rect.RB}) {
            // The test has to come before the assignment, which wipes out the negative value. A
            // corner at (-3, 12) sets the flag and becomes (0, 12); later corners cannot reset the
            // flag.
            clamped = clamped || corner->x < 0 || corner->y < 0;
            *corner = {std::max(corner->x, 0), std::max(corner->y, 0)};
        }
    }
    return clamped;
}

void LogChartsAndLists(const char* title, const ChartImageList& charts, const std::vector<ZR::PatchList>& lists)
{
    ZR::WriteToLog([&](std::ostream& log) {
        Log_puts(title);
        charts.Dump();
        Log_puts("\nPatchLists:\n");
        DumpPatchLists(lists, log);
        Log_putc('\n');
    });
}

void LogAreaRects(const ChartImageList& charts, const std::vector<ZR::PatchList>& lists, const cv::Mat& cisToWhole)
{
    // Leaves before the coordinate transforms, which serve the log alone.
    if (!ZR::IsLogOpen())
        return;
    Log_printf("#ChartImages: %u\n", static_cast<unsigned>(charts.size()));
    Log_printf("#PatchLists : %u\n", static_cast<unsigned>(lists.size()));
    for (unsigned i = 0; i < lists.size(); ++i) {
        ZR::ImageRect inWholeImage;
        lists[i].rect_.CoordTransform(inWholeImage, cisToWhole);
        Log_printf("ChartImage[%u] ClipRange:", i);
        // Chart and list are looked up by the same position, so there must be at least as many
        // charts as lists. SelectPatchLists() ensures that by adding at most one list per chart.
        charts[i]->clipRange_.Dump(nullptr, "\n");
        Log_printf("PatchList[%u] Rect(CIS):", i);
        lists[i].rect_.Dump(nullptr, "\n");
        Log_printf("PatchList[%u] Rect(Whole):", i);
        inWholeImage.Dump(nullptr, "\n");
    }
}

void SaveListsToDebugFolder(const std::vector<ZR::PatchList>& lists)
{
    if (const std::string folder = gDebugPath; !folder.empty()) {
        std::ostringstream text;
        DumpPatchLists(lists, text);
        // The file name is joined straight onto the folder, so gDebugPath has to end with its
        // separator. The counter moves on with each file, which keeps successive dumps apart.
        ZR::ReplaceFile(folder + cv::format("patches_%u.txt", gl_LogFileCount++), text.str());
    }
}

} // namespace

// Stores the request in members that the later steps read, runs DetectPatches() and then puts the
// raw scan away. A failed detection does not skip that last part, and its code is what the caller
// gets.
int PatchPosExtractor::DetectPatchForWholeImage(std::uint32_t maxAreas, int minConfidence,
                                                const MeasurementSequencerOptions* options, std::int16_t imageType,
                                                const ChartParamter* chartParameter)
{
    ZR::StampEntry();
    LogScope trace(__func__, LogExit::Timed, "%s(maxAreas:%u minCofidence:%d imageType:%d) start\n", __func__, maxAreas,
                   minConfidence, imageType);
    ClearError();
    LogParameters(chartParameter);
    maxAreas_ = maxAreas;
    // Narrowed to the signed eight-bit type of the lists' confidence_, with which
    // SelectPatchLists() compares it.
    minConfidence_ = static_cast<std::int8_t>(minConfidence);
    imageType_ = imageType;
    // The pointer is kept, not a copy, so the host's parameters must stay alive until
    // ExtractCharts() has read them.
    chartParameter_ = chartParameter;
    printTakenForBar_ = false; // until this scan's charts are cut out

    const int detected = CatchExceptions(__func__, [&] { return DetectPatches(options); });
    // With no folder to take it, the raw scan stays in memory; the patches are found all the same.
    if (!SaveAndReleaseRawImage())
        ZR_LOG("The raw scan stays in memory.\n");
    const int result = trace.Leave(detected);
    ZR::StampExit();
    return result;
}

// Runs the steps in a fixed order: upright paper, charts, recognition within the charts, lists,
// overlaps, sequence. An error in the first two ends it at once.
int PatchPosExtractor::DetectPatches(const MeasurementSequencerOptions* options)
{
    if (cisWholeImage_.image_.empty())
        return CIS_IMAGE_NOT_SET;
    // The counter is shared by all chart lists, so it has to start again at 0 for each detection.
    ChartImageList::imageId_ = 0;
    if (const int result = PreProcess(false); result != SUCCESS)
        return result;
    if (const int result = ExtractCharts(); result != SUCCESS)
        return result;
    // The extraction worked on these labels through a pointer. They are freed as soon as it has
    // succeeded, before the charts are processed.
    labelingImage_.Release();

    const bool edited = cisWholeImage_.edited_;
    // chartPaper_ is in the coordinates of the upright scan, while the whole image has a margin
    // around it. With margins of (100, 80), a corner at (5, 7) moves to (105, 87).
    const ZR::RectL paper = (chartPaper_.PaperRect + GetMargins()).BoundingBox();
    // A box no more than one pixel wide or high counts as no known paper, and the processing then
    // gets an empty optional.
    const auto knownPaper = paper.Width() > 1 && paper.Height() > 1 ? std::optional(paper) : std::nullopt;
    const int recognised =
        ChartImageProcessing(&wholeChartList_, &cisWholeImage_, knownPaper).DoDezozEdadenition(edited);
    ZR_LOG("imageProcessing.DoDezozEdadenition(edited:%d) -> %s\n", edited, ZR::ResultName(recognised));
    ZR_LOG("wholeChartList_: size=%d\n", static_cast<int>(wholeChartList_.size()));

    MakePatchLists();
    // Without lists, the recognition's own code tells the caller why. Once there is a list, the
    // result is SUCCESS, even if the recognition reported something else.
    if (cisPatchLists_.empty())
        return recognised;
    CheckPatchAreaOverlap();
    OptimizePatchSequence(options);
    return SUCCESS;
}

int PatchPosExtractor::ExtractCharts()
{
    const ZR::ExtractionContext context{.requestedType = GetImageType(),
                                        .paperRect = PaperInScan().PaperRect,
                                        .cisToWhole = cisToWholeMatrix_,
                                        .wholeToCis = wholeToCisMatrix_,
                                        .scanCols = rawCols_,
                                        .labeling = &GetAreaLabeling()};
    ExtractChart extraction;
    extraction.pPaperImage_ = &cisWholeImage_;
    extraction.pAreaLabeling_ = &labelingImage_;
    extraction.pContext_ = &context;
    const int result = extraction.DoChartExtraction(&wholeChartList_);
    // The extraction reports back through the context, which is therefore read after the run. It
    // is stored before the result is checked, so a failed extraction updates it as well.
    printTakenForBar_ = context.printTakenForBar;
    if (result != SUCCESS)
        return result;
    return context.IsvAroMode() && chartParameter_ ? DefineVaroCharts(wholeChartList_, *chartParameter_) : SUCCESS;
}

// Takes the recognised charts to checked lists in scan coordinates. With no charts the lists end
// up empty, and the debug output is still written.
void PatchPosExtractor::MakePatchLists()
{
    const LogScope trace(__func__);
    LogChartsAndLists("\nBefore:\n", wholeChartList_, cisPatchLists_);
    // Drops the lists of an earlier run first, so that none of them survives when this scan has no
    // charts.
    ReplacePatchLists({});
    if (!wholeChartList_.empty()) {
        // Sorting must precede the selection, which walks the charts in order and stops at
        // maxAreas_. The order thus decides which charts are considered.
        wholeChartList_.Sort();
        ReplacePatchLists(SelectPatchLists());
        for (ZR::PatchList& list : cisPatchLists_) {
            // The lists arrive in whole-image coordinates. Both calls below expect scan
            // coordinates, and the margin check comes last because KeepOnPaper() may replace the
            // list.
            list.CoordTransform(wholeToCisMatrix_);
            KeepOnPaper(list);
            CheckPatchListForMargins(list, kDetectionMargin);
        }
        SetResolutionMode(resolutionMode_);
        LogChartsAndLists("\nAfter:\n", wholeChartList_, cisPatchLists_);
        LogAreaRects(wholeChartList_, cisPatchLists_, cisToWholeMatrix_);
    }
    SaveListsToDebugFolder(cisPatchLists_);
    DBG_EXPORT_RESULT(this, "$Overlay", 1.0F);
}

/// Copies of the lists that are good enough. The best ones always are, for the minimum comes down to them.
std::vector<ZR::PatchList> PatchPosExtractor::SelectPatchLists()
{
    // Starting at 1 keeps the minimum from being pulled down to 0. Asked for 50 with a best chart
    // of 30, the minimum becomes 30; if all charts have 0, it becomes 1 and no list is taken.
    std::int8_t best = 1;
    for (const auto& chart : wholeChartList_) {
        if (ZR::IsProcessable(*chart))
            best = std::max(best, chart->patchList_.confidence_);
    }
    minConfidence_ = std::min(minConfidence_, best);

    std::vector<ZR::PatchList> lists;
    std::uint32_t considered = 0;
    for (const auto& chart : wholeChartList_) {
        if (!ZR::IsProcessable(*chart))
            continue;
        // Set on the chart's own list before the copy is made, so that the copy carries the index
        // by which KeepOnPaper() finds the chart again.
        chart->patchList_.SetChartIndex(chart->id_);
        if (chart->patchList_.confidence_ >= minConfidence_)
            lists.push_back(chart->patchList_);
        DBG_EXPORT_VHLINES(chart.get());
        // Charts turned down for their confidence count too: with maxAreas_ at 2, the loop ends
        // after the second processable chart even if the first was refused. A maxAreas_ of 0 sets
        // no limit, since the counter is at least 1 when compared.
        if (++considered == maxAreas_)
            break;
    }
    return lists;
}

/// The host's coordinates have no sign, so a list in scan coordinates that overhangs the paper's origin is cut back.
void PatchPosExtractor::KeepOnPaper(ZR::PatchList& list)
{
    // All the work is done on a copy. If nothing overhangs or the rearranging fails, the caller's
    // list stays exactly as it came.
    ZR::PatchList onPaper = list;
    onPaper.CoordTransform(cisToPaperMatrix_);
    if (!ClampCornersToPaper(onPaper))
        return;
    const int area = onPaper.GetChartIndex();
    ZR_LOG("########## Warning: PatchArea #%d is out of paper.\n", area);
    if (!RearrangePatchList(onPaper))
        return;

    ZR_LOG("  Patcharea #%d modified.\n", area);
    onPaper.CoordTransform(paperToCisMatrix_);
    // The chart's clip range follows the cut-back list, so that the later overlap check compares
    // the new areas. This relies on the chart index being the chart's position in the sorted list,
    // and on rect_ being back in scan coordinates.
    onPaper.rect_.CoordTransform(wholeChartList_[static_cast<std::size_t>(area)]->clipRange_, cisToWholeMatrix_);
    list = std::move(onPaper);
}
