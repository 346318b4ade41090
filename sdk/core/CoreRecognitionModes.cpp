// The automatic, matrix and coordinate modes. Each leaves its lists in the extractor, and the patch position record and
// the host's tables in the data store.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "chart/CAreaChecker.h"
#include "chart/CAreaConverter.h"
#include "charts/IsolationChartExtractor.h"
#include "core/FlowGuard.h"
#include "core/RecognitionSteps.h"
#include "debug/DebugImage.h"
#include "debug/Dump.h"
#include "debug/Overlay.h"
#include "extractor/PatchPosExtractor.h"
#include "extractor/PrintUnderGrid.h"
#include "scan/PaperCutEdges.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace kq5 {
namespace {

using PatchLists = CVelmarchCore::PatchLists;

/// By how much, in 0.01 mm, the scan may show the paper's width other than the host gave it. Across the feed the
/// sensor's pitch is fixed and positions are laid from the left cut edge, so a width that differs moves no patch; it
/// shows an edge found on the print rather than at the cut, which lies a margin further. Cut sheets may differ from
/// their nominal size by up to 2 mm.
constexpr unsigned kWidthTolerance = 300;
/// Pixels by which a given patch may move where the scan shows the paper's length other than the host gave it.
constexpr double kFeedShiftTolerance = 2;
/// Pixels by which the cut edges of a soft scan, whose shadow or fall the blur spreads into the paper, can show it
/// narrower and shorter than it is, as much across the feed as along it.
constexpr double kEdgesInward = 3;
/// Pixels (0.25 mm) beyond which the printed edges carried over a grid read off the masked scan put a patch off its
/// print. The plane through the patches' offsets reads the farthest patch a few tenths short of where it is measured:
/// a gapless chart whose last column took the chart's cut-out border beyond the masked scan's outline for its outer
/// edge was carried 3.49 px off and measured 3.56 px (0.3 mm) off at its worst row. On sheets read right the plane
/// puts no patch more than 1.9 px off; a grid as read that puts one up to 3.2 px off is laid on its print's lattice
/// and judged again there, and read so.
constexpr double kPlaneOffPrintOnMaskedScan = 3;

/// Why the paper that the scan shows is not the sheet on which the host measured the positions of `onPaper` (in
/// paper pixels), or nothing. The positions are laid at the scan's own scale from the left and top cut edges. A paper
/// narrower or wider than given shows that an edge was found elsewhere than at its cut, as on a paper nearly as bright
/// as the backing, where the finder can take the print's edge for the paper's. A paper longer or shorter than given
/// along the feed may be a sheet cut so, whose positions lie where they are laid, or a feed that draws the sheet out
/// or in, which moves each position by its share of the difference: nothing tells the two apart, so the sheet is
/// refused where that share would move a patch by more than kFeedShiftTolerance.
const char* PaperUnlikeTheSheet(const CutPaper& paper, const tKQ5_ChartCoordinate& definition,
                                const PatchLists& onPaper)
{
    const double width = CVelmarchCore::ConvertMMToPixelDBL(definition.sheetWidth);
    const double length = CVelmarchCore::ConvertMMToPixelDBL(definition.sheetHeight);
    SDKLOG_printf("the paper between its cut edges: %.2f x %.2f px, given %.2f x %.2f px\n", paper.width, paper.length,
                  width, length);
    if (paper.width > 0 && std::abs(paper.width - width) > CVelmarchCore::ConvertMMToPixelDBL(kWidthTolerance))
        return "is not as wide as the given sheet";
    double lowest = 0;
    for (const ZR::PatchList& list : onPaper) {
        for (const ZR::Patch& patch : list.patches_)
            lowest = std::max(lowest, patch.center.y);
    }
    // A paper that shows narrower than given, by no more than the edges can, may show as much shorter for that.
    const double inward = paper.width > 0 ? std::clamp(width - paper.width, 0.0, kEdgesInward) : 0;
    const double longer = paper.length - length;
    const double drawn = longer < 0 ? std::min(0.0, longer + inward) : longer;
    if (paper.length > 0 && length > 0 && std::abs(drawn / length) * lowest > kFeedShiftTolerance)
        return "is not as long as the given sheet along the feed";
    return nullptr;
}

constexpr const char* kAutoFlow = "autoRecognition";
constexpr ExceptionCodes kAutoCodes{err::kAutoMemoryException, err::kAutoImageException, err::kAutoDetection};
constexpr ExceptionCodes kMatrixCodes{err::kMatrixMemoryException, err::kMatrixImageException, err::kMatrixDetection};
constexpr ExceptionCodes kCoordinateCodes{err::kCoordinateMemoryException, err::kCoordinateImageException,
                                          err::kCoordinateException};

/// Calls `log(area, patches, valid patches)` for each list while the log is open.
template <typename Log>
void LogCounts(const PatchLists& lists, const Log& log)
{
    for (unsigned area = 0; SDKLOG_isOpen() && area < lists.size(); ++area)
        log(area, static_cast<int>(lists[area].patches_.size()), lists[area].ValidNumber());
}

void DumpTrimming(const PatchPosExtractor& extractor, const cv::Mat& scan, const PatchLists& trimmed)
{
    SDKLOG_printf("areaChecker.SetOutOfRange result -> $Log*.txt\n");
    Log_printf("%s %d:\n", __FILE_NAME__, __LINE__);
    Log_flush(true);
    ZR::WriteToLog([&](std::ostream& log) {
        Log_puts("\nvecWholePatchList:\n");
        DumpPatchLists(extractor.cisPatchLists_, log);
        Log_puts("\nworkPatchList:\n");
        DumpPatchLists(trimmed, log);
    });

    const auto saveOverlay = [&](const char* name, const PatchLists& lists) {
        cv::Mat overlay;
        CreateOverlayImage(overlay, extractor, 1.0f);
        DrawOverlayOfPatchList(scan, overlay, lists, &extractor.GetChartPaper());
        DBG_SAVE_IMAGE_(overlay, name);
    };
    saveOverlay("$Overlay_beforeSetOutOfRange", extractor.cisPatchLists_);
    saveOverlay("$Overlay_afterSetOutOfRange", trimmed);
}

bool LacksPatches(const tKQ5_ChartLayout& layout)
{
    SDKLOG_printf("layout.allAreaCount:%d\n", layout.allAreaCount);
    bool bPatchNone = layout.allAreaCount == 0;
    for (unsigned area = 0; area < layout.allAreaCount && !bPatchNone; ++area) {
        SDKLOG_printf("layout.areaLayout[areaIndex].patchCount=%d\n", layout.layouts[area].patches);
        bPatchNone = layout.layouts[area].patches == 0;
    }
    SDKLOG_printf("bPatchNone:%d\n", bPatchNone);
    return bPatchNone;
}

/// True when print cut out beside a strip that was kept lies as another line of it: as long as the strip, both its ends
/// within half a patch of the strip's, as broad as the strip to within a quarter of a patch, and less than a patch from
/// it across. The lines of one print are parallel and of patches of one size, so it is a line of the same chart, as
/// where the gaps of rows of small patches parted them into strips and one of those gave no grid.
bool LiesAsAnotherLine(const ZR::RectL& lost, const ZR::RectL& kept, const ZR::PatchList& strip)
{
    const bool isRow = strip.rows_ == 1 && strip.cols_ >= 2;
    const bool isColumn = strip.cols_ == 1 && strip.rows_ >= 2;
    if (!isRow && !isColumn)
        return false;
    // Along the strip and across it.
    const auto span = [isRow](const ZR::RectL& r) {
        return isRow ? std::pair(r.left, r.right) : std::pair(r.top, r.bottom);
    };
    const auto breadth = [isRow](const ZR::RectL& r) {
        return isRow ? std::pair(r.top, r.bottom) : std::pair(r.left, r.right);
    };
    const double length = isRow ? strip.patchSize_.width : strip.patchSize_.height;
    const double width = isRow ? strip.patchSize_.height : strip.patchSize_.width;
    const auto [lostFirst, lostLast] = span(lost);
    const auto [keptFirst, keptLast] = span(kept);
    const auto [lostNear, lostFar] = breadth(lost);
    const auto [keptNear, keptFar] = breadth(kept);
    const int apart = std::max(lostNear - keptFar, keptNear - lostFar) - 1;
    return length > 0 && width > 0 && std::abs(lostFirst - keptFirst) <= length / 2 &&
           std::abs(lostLast - keptLast) <= length / 2 &&
           std::abs((lostFar - lostNear) - (keptFar - keptNear)) <= width / 4 && apart >= 0 && apart < width;
}

/// True when four or more charts that went unmeasured are each one solid patch of a patch's size, a gap from another of
/// them, with no measured patch inside: separate patches of a print of their own, too small or too low for a grid,
/// beside a chart that was read. A mark at a page's corner, or a lone square beside a chart, stands alone; captions and
/// symbols are not one solid piece.
bool DropsSeparatePatches(const std::vector<const ChartImageBase*>& dropped,
                          const std::vector<const ChartImageBase*>& read)
{
    constexpr std::ptrdiff_t kFewestPatches = 4;
    std::vector<cv::Point2d> measured;
    for (const ChartImageBase* chart : read) {
        for (const ZR::Patch& patch : chart->patchList_.patches_) {
            if (patch.IsValid() && !patch.HasFlag(ZR::PatchFlag::kDeleted))
                measured.emplace_back(patch.center.x, patch.center.y);
        }
    }
    std::vector<cv::Rect> patches;
    for (const ChartImageBase* chart : dropped) {
        const cv::Rect box = chart->clipRange_.BoundingBox().GetCvRect();
        const bool holdsMeasured =
            std::ranges::any_of(measured, [&](const cv::Point2d& centre) { return box.contains(centre); });
        if (!holdsMeasured && IsIsolationChart(chart->clipRange_) && ZR::IsOneSolidPatch(chart->image_))
            patches.push_back(box);
    }
    // Within twice its shorter side of another along both axes, as separate patches of one chart stand.
    const auto besideAnother = [&](const cv::Rect& a) {
        const int reach = 2 * std::min(a.width, a.height);
        return std::ranges::any_of(patches, [&](const cv::Rect& b) {
            const int apartX = std::max(a.x, b.x) - std::min(a.br().x, b.br().x);
            const int apartY = std::max(a.y, b.y) - std::min(a.br().y, b.br().y);
            return &a != &b && apartX <= reach && apartY <= reach;
        });
    };
    const auto unmeasured = std::ranges::count_if(patches, besideAnother);
    SDKLOG_printf("%s: %d of %zu unmeasured charts are solid patches a gap from another\n", __func__,
                  static_cast<int>(unmeasured), dropped.size());
    return unmeasured >= kFewestPatches;
}

/// True when a chart that was read and set aside for its low confidence is a line of a print that shows patches: a
/// single row, or single column, whose print shows patches of several greys, or that lies beside another such line
/// as a line of the same print (patches of one size to within a quarter of a patch both ways, as broad to within a
/// quarter of a patch and less than a patch from it across, starting or ending within half a patch of it), both
/// showing patches. A chart whose gaps run much wider one way than the other is cut out line by line where the wide
/// gaps part it; each line read alone is a strip, of a lower confidence than a grid beside it, and all its patches
/// would go unmeasured. Titles, captions and row numbers show no patches, and a positioning bar or a start bar of one
/// ink shows one grey.
bool SetsAsideLinesOfPatches(const std::vector<const ChartImageBase*>& dropped)
{
    struct Line {
        const ChartImageBase* chart;
        ZR::RectL box;
        bool isRow;
        double length; ///< Of a patch, along the line.
        double width;  ///< Of a patch, across it.
        std::optional<bool> showsPatches;
    };
    std::vector<Line> lines;
    for (const ChartImageBase* chart : dropped) {
        const ZR::PatchList& list = chart->patchList_;
        const bool isRow = list.rows_ == 1 && list.cols_ >= 2;
        const bool isColumn = list.cols_ == 1 && list.rows_ >= 2;
        if (CheckImageType(chart->type_) != ZR::ChartType::kBase || (!isRow && !isColumn) ||
            list.patchSize_.width <= 0 || list.patchSize_.height <= 0)
            continue;
        const double length = isRow ? list.patchSize_.width : list.patchSize_.height;
        const double width = isRow ? list.patchSize_.height : list.patchSize_.width;
        lines.push_back({chart, chart->clipRange_.BoundingBox(), isRow, length, width, std::nullopt});
    }
    const auto showsPatches = [](Line& line) {
        if (!line.showsPatches)
            line.showsPatches = ZR::ShowsPatches(line.chart->image_);
        return *line.showsPatches;
    };
    const auto span = [](const Line& line) {
        return line.isRow ? std::pair(line.box.left, line.box.right) : std::pair(line.box.top, line.box.bottom);
    };
    const auto breadth = [](const Line& line) {
        return line.isRow ? std::pair(line.box.top, line.box.bottom) : std::pair(line.box.left, line.box.right);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (showsPatches(lines[i]) && ZR::ShowsSeveralGreys(lines[i].chart->image_)) {
            SDKLOG_printf("%s: a line of %d x %d px of several greys was not measured\n", __func__,
                          lines[i].box.Width(), lines[i].box.Height());
            return true;
        }
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            Line& a = lines[i];
            Line& b = lines[j];
            if (a.isRow != b.isRow || std::abs(a.length - b.length) > a.length / 4 ||
                std::abs(a.width - b.width) > a.width / 4)
                continue;
            const auto [aFirst, aLast] = span(a);
            const auto [bFirst, bLast] = span(b);
            const auto [aNear, aFar] = breadth(a);
            const auto [bNear, bFar] = breadth(b);
            const int apart = std::max(aNear - bFar, bNear - aFar) - 1;
            const bool together = std::abs(aFirst - bFirst) <= a.length / 2 || std::abs(aLast - bLast) <= a.length / 2;
            if (!together || apart < 0 || apart >= a.width || std::abs((aFar - aNear) - (bFar - bNear)) > a.width / 4)
                continue;
            if (showsPatches(a) && showsPatches(b)) {
                SDKLOG_printf("%s: lines of %d x %d and %d x %d px side by side were not measured\n", __func__,
                              a.box.Width(), a.box.Height(), b.box.Width(), b.box.Height());
                return true;
            }
        }
    }
    return false;
}

/// True when the middle of a patch measured in one of the charts lies in the box.
bool HoldsMeasuredPatch(const ZR::RectL& box, const std::vector<const ChartImageBase*>& read)
{
    const cv::Rect area = box.GetCvRect();
    return std::ranges::any_of(read, [&](const ChartImageBase* chart) {
        return std::ranges::any_of(chart->patchList_.patches_, [&](const ZR::Patch& patch) {
            return patch.IsValid() && !patch.HasFlag(ZR::PatchFlag::kDeleted) &&
                   area.contains(cv::Point2d(patch.center.x, patch.center.y));
        });
    });
}

/// True when print cut out as a chart goes unmeasured though it is of a chart's size and shows patches: a chart that
/// could not be read, or that was read and set aside for its low confidence, is nearly as large along both axes as a
/// chart that was kept, or could hold two by two of that chart's patches (or a line of two of them, unless it was not
/// read and is one solid piece), and windows of even grey make much of it, or hold a solid patch of that chart's size.
/// Captions, start bars and marks cut out beside a chart are much smaller than that along one axis; a QR symbol, a
/// photo or a gradient beside a chart is uneven within nearly every window. Print that lies as another line of a strip
/// that was kept is a line of its chart, however few of its windows are even: patches of nearly the least size leave
/// few windows wholly inside them. So is print that could not be read, of whatever size, holding four or more solid
/// patches of one size on a lattice and no measured patch: separate patches cut out with a frame far round them and a
/// title inside it, whose edges outvote the patches'. So are four or more separate patches cut out each on its own
/// (DropsSeparatePatches), and lines of patches read each alone and set aside (SetsAsideLinesOfPatches).
bool DropsChartOfReadSize(const ChartImageList& charts, const PatchLists& kept)
{
    constexpr double kReadShare = 0.8;
    constexpr double kPatchesAcross = 2;
    std::int8_t keptConfidence = std::numeric_limits<std::int8_t>::max();
    for (const ZR::PatchList& list : kept)
        keptConfidence = std::min(keptConfidence, list.confidence_);
    std::vector<const ChartImageBase*> read;
    std::vector<const ChartImageBase*> dropped;
    for (const auto& chart : charts) {
        const bool isRead = CheckImageType(chart->type_) == ZR::ChartType::kBase;
        (isRead && chart->patchList_.confidence_ >= keptConfidence ? read : dropped).push_back(chart.get());
    }
    for (const ChartImageBase* unmeasured : dropped) {
        const ZR::RectL lost = unmeasured->clipRange_.BoundingBox();
        const bool setAside = CheckImageType(unmeasured->type_) == ZR::ChartType::kBase;
        std::optional<bool> showsPatches;
        std::optional<bool> oneSolidPiece;
        for (const ChartImageBase* chart : read) {
            const ZR::RectL kept = chart->clipRange_.BoundingBox();
            const ZR::PatchList& list = chart->patchList_;
            const double pitchX = std::max<double>(list.patchSize_.width, list.meanInterval_.x);
            const double pitchY = std::max<double>(list.patchSize_.height, list.meanInterval_.y);
            const bool asLarge =
                lost.Width() >= kReadShare * kept.Width() && lost.Height() >= kReadShare * kept.Height();
            const bool holdsPatches = pitchX > 0 && pitchY > 0 && lost.Width() >= kPatchesAcross * pitchX &&
                                      lost.Height() >= kPatchesAcross * pitchY;
            // A chart left unmeasured holds a line of the kept chart's patches where it is a pitch broad and two long:
            // the rest of a strip cut off below a paper-white patch and read at another patch size, or a row cut off
            // above a white one whose touching patches show no edge between them. One that was not read at all holds
            // it only where its print is not one solid piece of one grey: a target's start bar, a pitch tall across the
            // chart, is a mark; a chart without gaps beside the kept one is one solid piece of its patches' greys.
            const bool lineSized = pitchX > 0 && pitchY > 0 &&
                                   ((lost.Width() >= pitchX && lost.Height() >= kPatchesAcross * pitchY) ||
                                    (lost.Height() >= pitchY && lost.Width() >= kPatchesAcross * pitchX));
            if (lineSized && !setAside && !oneSolidPiece)
                oneSolidPiece = ZR::IsOneSolidPatch(unmeasured->image_) && !ZR::ShowsSeveralGreys(unmeasured->image_);
            const bool holdsLine = lineSized && (setAside || !*oneSolidPiece);
            if (LiesAsAnotherLine(lost, kept, list)) {
                SDKLOG_printf("%s: a line of %d x %d px beside a strip of %d x %d px was not measured\n", __func__,
                              lost.Width(), lost.Height(), kept.Width(), kept.Height());
                return true;
            }
            if (!asLarge && !holdsPatches && !holdsLine)
                continue;
            if (!showsPatches)
                showsPatches = ZR::ShowsPatches(unmeasured->image_);
            // Captions beside a patch may take most of the print, but leave the patch whole.
            if (*showsPatches || ZR::HoldsSolidPatch(unmeasured->image_, list.patchSize_)) {
                SDKLOG_printf("%s: a chart of %d x %d px was not measured, beside one of %d x %d px\n", __func__,
                              lost.Width(), lost.Height(), kept.Width(), kept.Height());
                return true;
            }
        }
        // Separate patches of a size of their own, cut out with a frame round them, or a title, that outvote their
        // edges, are a chart that could not be read, whatever the size of the charts that were.
        if (!setAside && !HoldsMeasuredPatch(lost, read) && ZR::HoldsLatticeOfSolidPatches(unmeasured->image_)) {
            SDKLOG_printf("%s: a chart of %d x %d px holding separate patches on a lattice was not read\n", __func__,
                          lost.Width(), lost.Height());
            return true;
        }
    }
    return SetsAsideLinesOfPatches(dropped) || DropsSeparatePatches(dropped, read);
}

/// True when a patch of the lists was set aside as beyond the head's reach.
bool SetsPatchesBeyondReach(const PatchLists& lists)
{
    const bool beyond = std::ranges::any_of(lists, [](const ZR::PatchList& list) {
        return std::ranges::any_of(list.patches_,
                                   [](const ZR::Patch& patch) { return patch.HasFlag(ZR::PatchFlag::kMarginal); });
    });
    SDKLOG_printf("SetsPatchesBeyondReach(#Lists:%d) -> %d\n", static_cast<int>(lists.size()), beyond);
    return beyond;
}

/// True when the trim to blocks of rows and columns set aside a printed patch that the head could reach: a line with a
/// cell beyond the margins, as the corner cell of a print askew on its paper or a bare cell at a short last row's end,
/// goes whole, its patches within reach too. Bare cells that fill up a short last row may go.
bool TrimSetsAsidePrint(const cv::Mat& scan, const PatchLists& lists, const PatchLists& trimmed)
{
    bool sets = false;
    for (std::size_t area = 0; area < lists.size() && area < trimmed.size() && !sets; ++area)
        sets = ZR::SetsAsidePrint(scan, lists[area], trimmed[area]);
    SDKLOG_printf("TrimSetsAsidePrint(#Lists:%d) -> %d\n", static_cast<int>(lists.size()), sets);
    return sets;
}

/// True when nothing is left to measure: no chart was read, or every patch of those read was set aside.
bool LacksValidPatches(const PatchLists& lists)
{
    const bool lacks = std::ranges::none_of(lists, [](const ZR::PatchList& list) { return list.ValidNumber() != 0; });
    SDKLOG_printf("LacksValidPatches(#Lists:%d) -> %d\n", static_cast<int>(lists.size()), lacks);
    return lacks;
}

void LogPaperToCisMatrix(const cv::Mat& m)
{
    SDKLOG_printf("PaperToCisMatrix[rows:%d cols:%d type:%d total:%d]\n", m.rows, m.cols, m.type(),
                  static_cast<int>(m.total()));
    for (int row = 0; row < m.rows; ++row)
        for (int column = 0; column < m.cols; ++column)
            SDKLOG_printf("  m(%d %d): %G\n", row, column, m.at<double>(row, column));
}

} // namespace

int CVelmarchCore::autoRecognition(bool bMatched, bool bChartFound, const tKQ5_ChartCoordinate& definition,
                                   const TemplateMatchingResult& alignment)
{
    SDKLOG_printf("%s(bMatched:%s, bChartFound:%s) {\n", __func__, bMatched ? "T" : "F", bChartFound ? "T" : "F");
    const int result = GuardFlow(__func__, kAutoCodes, [&] {
        if (const int code =
                bMatched ? SetCISImage(alignment.maskedImage, true, &alignment.chartPaper) : takeStoredScan())
            return code;

        // A sheet without charts is an empty result, and no failed call (its confidence word says below that nothing
        // is left to measure). But print that was cut out as charts, none of
        // which could be read, is no blank sheet: its patches would all go unmeasured.
        const std::size_t chartsBefore = m_pPatchExtractor->wholeChartList_.size();
        const int detected = Detect(*m_pPatchExtractor, ZR::ChartType::kNone, nullptr);
        const bool printUnread = detected != SUCCESS && m_pPatchExtractor->wholeChartList_.size() > chartsBefore;
        if ((detected != SUCCESS && detected != AREA_NOT_FOUND && detected != DETECT_NO_DATA) || printUnread) {
            SetPremeasurementError(detected, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
            return detected == OUT_OF_MEMORY ? err::kAutoDetectionMemory : err::kAutoDetection;
        }
        ReservePaperInfo(false);
        evaluateConfidence(bChartFound ? &definition : nullptr);
        if (bMatched)
            judgeAgainstPrint(bChartFound ? &definition : nullptr);
        if (bMatched && bChartFound)
            layOnPrintedLattice(&definition);
        else if (!bChartFound)
            layOnPrintedLattice(nullptr);
        if (DropsChartOfReadSize(m_pPatchExtractor->wholeChartList_, m_pPatchExtractor->cisPatchLists_))
            m_confidence |= ZR::ConfidenceFlag::kAreaCountMismatchError;
        // A short line of separate patches is filled up and measured as a chart read whole fills its own: a paper-white
        // patch at its end, or at a corner, scans as the bare paper there. The charts are made again from the lists.
        if (!bChartFound && (m_confidence & ZR::ConfidenceFlag::kErrorMask) == 0)
            m_pPatchExtractor->FillShortLineOfSeparatePatches();
        if (trimAreas(m_pBuffer->GetCisImage()) == FAILURE)
            return err::kAutoCheckedListsRefused;
        // Charts whose every patch was set aside would measure nothing of the print that was cut out as them. Nor is a
        // sheet of which no chart was read a success to measure: the paper may have been found beside the print, whose
        // patches would all go unmeasured. The result stays an empty one; the confidence word says why.
        if (LacksValidPatches(m_pPatchExtractor->cisPatchLists_))
            m_confidence |= ZR::ConfidenceFlag::kPatchCountMismatchError;

        RecognitionTables tables = tabulateResult(m_pPatchExtractor->GetChartPaper());
        SDKLOG_printf("%s Recognition ChartCoordinate\n", kAutoFlow);
        SDKLOG_Dump(tables.coordinate);
        storeTables(tables);
        if (!bMatched)
            return 0;

        const int arranged = arrangeAreas(alignment.chartCoordinate, tables);
        if (LacksPatches(tables.layout))
            m_confidence |= ZR::ConfidenceFlag::kPatchCountMismatchError;
        return arranged;
    });
    SDKLOG_printf("} %s -> %d, m_confidence=%08x, TMconfidence=%08x\n", __func__, result, m_confidence,
                  alignment.confidence);
    return result;
}

void CVelmarchCore::evaluateConfidence(const tKQ5_ChartCoordinate* definition, const cv::Mat* scan)
{
    // The default thresholds apply here, whatever "ConfidenceParam.ini" says.
    if (definition)
        m_pPatchExtractor->EvaluateConfidence(m_confidence, *definition, nullptr, nullptr, scan);
    else
        m_pPatchExtractor->EvaluateConfidence(m_confidence, nullptr, nullptr);
    SDKLOG_printf("%s autorecognition m_confidence=%08x\n", kAutoFlow, m_confidence);

    // A flawless recognition overrules the alignment's warnings; hosts still find them in the error record.
    if (m_confidence != 0) {
        m_confidence |= m_warn_confidence;
        SDKLOG_printf("%s Add TM warning m_confidence=%08x\n", kAutoFlow, m_confidence);
    }
}

void CVelmarchCore::judgeAgainstPrint(const tKQ5_ChartCoordinate* definition)
{
    // The masked scan outlines each aligned area, and the grid read from it takes that outline for the outer edges of
    // its outer patches, and judges them by it: where the alignment lies a few pixels off a small chart, so does the
    // grid, and it would be measured beside its print. The scan as it was taken shows where the print ends.
    const cv::Mat scan = m_pBuffer->GetCisImage();
    ConfidenceFlags missed = 0;
    for (const ZR::PatchList& list : m_pPatchExtractor->cisPatchLists_) {
        missed |= ZR::CheckPrintedEdges(scan, list);
        // A line of paper-white patches shows no edges, and the grid places it only by the pitch and the turn of the
        // lines that do: the edges that those show, carried over the grid, tell where it lies.
        if (const auto axis = ZR::CarriesPatchesOffTheirPrint(scan, list, nullptr, kPlaneOffPrintOnMaskedScan))
            missed |= *axis == ZR::Axis::X ? ZR::ConfidenceFlag::kPatchWidthDeviationError
                                           : ZR::ConfidenceFlag::kPatchHeightDeviationError;
    }
    // The masked scan's border can lie inside an outer patch, and there stand for the print's end.
    missed |= ZR::CheckOuterEndsAsScanned(scan, m_pPatchExtractor->cisPatchLists_,
                                          m_tMatchingResult.alignedPatchLists ? &*m_tMatchingResult.alignedPatchLists
                                                                              : nullptr);
    // A print of another size than defined can run on into the margins, where the head cannot reach: the patches of the
    // defined chart that lie there would not be measured, and the print is not the chart defined.
    const bool otherSize = (m_warn_confidence & ZR::ConfidenceFlag::kTmSizeMismatchWarning) != 0;
    if (otherSize && SetsPatchesBeyondReach(m_pPatchExtractor->cisPatchLists_))
        missed |= ZR::ConfidenceFlag::kPatchCountMismatchError;
    // The alignment fitted the whole print: a grid whose pitch strays from it took one patch's own edges for its cells.
    if (m_tMatchingResult.alignedPatchLists)
        missed |= ZR::StrayFromAlignedPitch(m_pPatchExtractor->cisPatchLists_, *m_tMatchingResult.alignedPatchLists);
    // A line of paper-white patches shows no edges, and the grid bounds it by the aligned area's outline, which keeps
    // the alignment's turn and scale: the printed neighbours of its patches, and the defined pitch, tell where it lies.
    if (m_tMatchingResult.alignedPatchLists)
        missed |= ZR::PlacesAWhiteLineOffItsPrint(scan, m_pPatchExtractor->cisPatchLists_,
                                                  *m_tMatchingResult.alignedPatchLists);
    // A print of another size than defined is scaled to by its patches' edges. Where none of them shows its edges
    // along an axis, as on a strip of paper-white patches between bars, the alignment's map along it is fitted to
    // whatever else the print shows, and the grid, bounded by the aligned area's outline alone, keeps its scale.
    if (m_tMatchingResult.alignedPatchLists && definition) {
        PatchLists defined;
        CreatePatchListFromChartCoordinate(defined, *definition);
        missed |= ZR::SizedByTheOutlineAlone(scan, m_pPatchExtractor->cisPatchLists_,
                                             *m_tMatchingResult.alignedPatchLists, defined);
    }
    // Where the alignment placed the defined areas by the edges of a short part of them, as of one patch printed
    // among paper-white ones, the grid keeps its scale and turn about that part, and the checks above, which see only
    // the print, find it right there: the far patches, placed by nothing, lie off their print.
    if (m_tMatchingResult.xOnTooShortARun)
        missed |= ZR::ConfidenceFlag::kPatchWidthMismatchError;
    if (m_tMatchingResult.yOnTooShortARun)
        missed |= ZR::ConfidenceFlag::kPatchHeightMismatchError;
    // Where the alignment found other tones than defined under some of its patches, and windows of the grid read hold
    // two greys, as code bars or text do, the alignment laid the chart a line or more onto the print beside it: that
    // line would be measured on that print, and the chart's own line at its other end would go unmeasured. A repeat
    // starts from no warnings of its own, and takes the alignment's from the one kept.
    const ConfidenceFlags alignmentWarnings = m_warn_confidence | m_tMatchingResult.confidence;
    const bool densityOff = (alignmentWarnings & ZR::ConfidenceFlag::kTmDensityMismatchWarning) != 0;
    if (densityOff && (m_confidence & ZR::ConfidenceFlag::kNotSolidColorWarning) != 0)
        missed |= ZR::ConfidenceFlag::kPatchCountMismatchError;
    SDKLOG_printf("%s: the grid against the unmasked print -> 0x%08X\n", __func__, missed);
    if (missed != 0)
        m_confidence |= missed | m_warn_confidence;
}

bool CVelmarchCore::layOnPrintedLattice(const tKQ5_ChartCoordinate* definition)
{
    // Over the narrow gaps of a whole page, each line found takes a gap's near side, far side or middle, and a leaning
    // row that crosses a leaning column puts a patch off its print. The grid's rows and columns, which a definition
    // tells and which are the grid's own where nothing else is refused, are sound; the print tells one lattice for
    // them, which the lines need not.
    constexpr ConfidenceFlags kStrayLines =
        ZR::ConfidenceFlag::kPatchWidthDeviationError | ZR::ConfidenceFlag::kPatchHeightDeviationError;
    if ((m_confidence & ZR::ConfidenceFlag::kErrorMask) == 0 ||
        (m_confidence & ZR::ConfidenceFlag::kErrorMask & ~kStrayLines) != 0)
        return false;
    // The lattice is the print's as scanned, and is judged on it: the masked scan's border, where the alignment laid
    // the area a few pixels off, would stand for the outer patches' edges. Without a definition the grid was read,
    // and is judged, on the extractor's own scan.
    const cv::Mat scan = definition ? m_pBuffer->GetCisImage() : m_pPatchExtractor->WholeImage();
    PatchLists lists = m_pPatchExtractor->cisPatchLists_;
    if (!std::ranges::all_of(lists, [&](ZR::PatchList& list) { return ZR::LayOnPrintedLattice(scan, list); }))
        return false;
    PatchLists read = m_pPatchExtractor->cisPatchLists_;
    const ConfidenceFlags refused = m_confidence;
    m_pPatchExtractor->ReplacePatchLists(std::move(lists));
    if (definition) {
        evaluateConfidence(definition, &scan);
        judgeAgainstPrint(definition);
    } else {
        evaluateConfidence(nullptr);
    }
    SDKLOG_printf("%s: the lists laid on their print's lattice -> 0x%08X\n", __func__, m_confidence);
    if ((m_confidence & ZR::ConfidenceFlag::kErrorMask) == 0)
        return true;
    m_pPatchExtractor->ReplacePatchLists(std::move(read));
    m_confidence = refused;
    return false;
}

void CVelmarchCore::evaluatePreMeasurement()
{
    // The same print must come to the same verdict by either road to status 7: a host that pre-measures has only this
    // word to tell it that the patches would be measured out of place.
    evaluateConfidence(nullptr);
    layOnPrintedLattice(nullptr);
    if (DropsChartOfReadSize(m_pPatchExtractor->wholeChartList_, m_pPatchExtractor->cisPatchLists_))
        m_confidence |= ZR::ConfidenceFlag::kAreaCountMismatchError;
    // A short line of separate patches is filled up here too, or a paper-white patch at its end, which scans as the
    // bare paper there, would go unmeasured on a sheet measured straight from the pre-measurement.
    if ((m_confidence & ZR::ConfidenceFlag::kErrorMask) == 0)
        m_pPatchExtractor->FillShortLineOfSeparatePatches();
    // The host's tables read each area as a block here too: the areas are trimmed so, and the charts and the measuring
    // sequence made again from the lists, as they are from lists laid on their print's lattice or filled up. Without
    // its sequence the record would measure nothing of the print, or not all of it.
    if (trimAreas(m_pPatchExtractor->WholeImage()) != SUCCESS)
        m_confidence |= ZR::ConfidenceFlag::kPatchCountMismatchError;
    if (LacksValidPatches(m_pPatchExtractor->cisPatchLists_))
        m_confidence |= ZR::ConfidenceFlag::kPatchCountMismatchError;
    SDKLOG_printf("%s -> m_confidence=%08x\n", __func__, m_confidence);
}

int CVelmarchCore::trimAreas(const cv::Mat& scan)
{
    PatchLists trimmed;
    CAreaChecker::SetOutOfRange(&trimmed, m_pPatchExtractor->cisPatchLists_);
    if (ZR::IsLogOpen())
        DumpTrimming(*m_pPatchExtractor, scan, trimmed);
    // The result tables read each area as a block, so a line that holds a cell beyond the head's reach is set aside
    // whole. Where that line holds printed patches within reach, they would go unmeasured while the sheet counts as
    // read.
    if (TrimSetsAsidePrint(scan, m_pPatchExtractor->cisPatchLists_, trimmed))
        m_confidence |= ZR::ConfidenceFlag::kPatchCountMismatchError;

    const int taken = m_pPatchExtractor->SetWholePatchLists(trimmed, false, nullptr);
    SDKLOG_printf("%s m_pPatchExtractor->SetWholePatchLists(workPatchList) -> %s\n", kAutoFlow, ZR::ResultName(taken));
    if (taken != SUCCESS && taken != DETECT_NO_DATA && taken != THERE_IS_NO_DATA)
        SetPremeasurementError(taken, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
    return taken;
}

int CVelmarchCore::arrangeAreas(const tKQ5_ChartCoordinate& aligned, RecognitionTables& tables)
{
    CAreaConverter converter;
    const int paired = converter.SetChartCoordinateData(aligned, tables.coordinate);
    SDKLOG_printf("%s areaConverter.SetChartCoordinateData() -> %d\n", kAutoFlow, paired);
    if (paired != 0) {
        m_confidence |= ZR::ConfidenceFlag::kOutsideAreaMismatchError;
        return 0;
    }

    const PatchLists& lists = m_pPatchExtractor->cisPatchLists_;
    LogCounts(lists, [](auto... counts) {
        SDKLOG_printf("[before] vecWholePatchList-> area:%d Number:%d ValidNumber:%d\n", counts...);
    });
    PatchLists arranged;
    converter.ConvertRecogPatchList(&arranged, lists);
    LogCounts(arranged, [](auto... counts) {
        SDKLOG_printf("[after] vecArragePatchList-> area:%d Number:%d ValidNumber:%d\n", counts...);
    });

    const int taken = m_pPatchExtractor->SetWholePatchLists(arranged, false, nullptr);
    SDKLOG_printf("m_pPatchExtractor->SetWholePatchLists -> %s\n", ZR::ResultName(taken));
    SetPremeasurementError(taken, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
    if (taken == FAILURE)
        return err::kAutoConvertedListsRefused;
    LogCounts(lists, [](auto... counts) {
        SDKLOG_printf("m_pPatchExtractor-> area:%d Number:%d ValidNumber:%d\n", counts...);
    });

    // The key table names lists by their place, so it is made anew with the others.
    tables = tabulateResult(m_pPatchExtractor->GetChartPaper());
    LogPatchPositions();
    SDKLOG_printf("Arrange Recognition ChartCoordinate\n");
    SDKLOG_Dump(tables.coordinate);
    storeTables(tables);
    return 0;
}

int CVelmarchCore::autoRecognitionForMatrix(const unsigned& rows, const unsigned& columns)
{
    SDKLOG_printf("%s(row:%d column:%d) {\n", __func__, rows, columns);
    const int result = GuardFlow(__func__, kMatrixCodes, [&] {
        if (const int code = takeStoredScan())
            return code;

        ChartParamter grid;
        grid[ChartParamter::kColumns] = columns;
        grid[ChartParamter::kRows] = rows;
        if (const int detected = Detect(*m_pPatchExtractor, ZR::ChartType::kVAro, &grid); detected != SUCCESS) {
            SetPremeasurementError(detected, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
            return detected == OUT_OF_MEMORY ? err::kMatrixDetectionMemory : err::kMatrixDetection;
        }
        ReservePaperInfo(false);
        const ZR::tagChartPaper& paper = m_pPatchExtractor->GetChartPaper();
        storeTables(tabulateResult(paper, &paper));
        return 0;
    });
    return SDKLOG_Leave(__func__, result);
}

int CVelmarchCore::coordinateMatching(const tKQ5_ChartCoordinate& definition)
{
    const char* const flow = __func__;
    SDKLOG_printf("%s {\n", flow);
    SDKLOG_printf("m_paperToCisMatrix(rows:%d cols:%d type:%d total:%d)\n", m_paperToCisMatrix.rows,
                  m_paperToCisMatrix.cols, m_paperToCisMatrix.type(), static_cast<int>(m_paperToCisMatrix.total()));
    const int result = GuardFlow(flow, kCoordinateCodes, [&] {
        // The positions are laid from the paper's cut edges in the scan as it was given. A recognition with a
        // definition or clips leaves in the extractor a scan painted white beyond the paper that the alignment found,
        // whose outline lies a pixel or more inside the cut edges, without their fall or shadow.
        const bool masked = m_pPatchExtractor && m_pPatchExtractor->cisWholeImage_.edited_;
        if (m_paperToCisMatrix.empty() || !m_pPatchExtractor || masked) {
            if (const int code = takeStoredScan(flow))
                return code;
            const int prepared = m_pPatchExtractor->PreProcess(false);
            SDKLOG_printf("m_pPatchExtractor->PreProcess -> %s\n", ZR::ResultName(prepared));
            if (!acceptPreProcess(prepared))
                return err::kCoordinatePreProcess;
            ReservePaperInfo(false);
        }

        // The host measured its positions from the paper's cut edges, which the paper record's frame misses by the
        // fall of brightness at each edge and by half a pixel, and whose tilt may differ from the print's. Where the
        // left or top edge does not show in the scan, there is nothing to lay them from.
        const CutPaper paper = m_pPatchExtractor->PaperFromItsCutEdges();
        const cv::Mat& paperToScan = paper.paperToScan;
        if (paperToScan.empty()) {
            SDKLOG_printf("%s the paper's left or top edge does not show\n", flow);
            acceptPreProcess(PAPERLINE_IS_INVALID);
            return err::kCoordinatePreProcess;
        }
        PatchLists lists;
        CreatePatchListFromChartCoordinate(lists, definition);
        if (const char* unlike = PaperUnlikeTheSheet(paper, definition, lists)) {
            SDKLOG_printf("%s the paper in the scan %s\n", flow, unlike);
            acceptPreProcess(PAPERLINE_IS_INVALID);
            return err::kCoordinatePreProcess;
        }
        LogPaperToCisMatrix(paperToScan);
        for (unsigned area = 0; area < lists.size(); ++area) {
            lists[area].CoordTransform(paperToScan);
            const unsigned outside = m_pPatchExtractor->CheckPatchListForMargins(lists[area], 0);
            SDKLOG_printf(
                "%s:m_pPatchExtractor->CheckPatchListForMargins() -> area=%d, outRangePatch=%d, inRangePatch = %d\n",
                flow, area, outside, lists[area].ValidNumber());
        }
        // Patches beyond the head's reach are left out, as the count of measured patches tells. But where none of the
        // given patches lies within it, nothing would be measured, and an empty result is no reading of the chart.
        if (NoPatchWithinReach(lists)) {
            SDKLOG_printf("%s no given patch lies within the head's reach\n", flow);
            SetPremeasurementError(TM_MISMATCH, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
            return err::kCoordinateListsRefused;
        }
        if (!adoptPatchLists(flow, lists))
            return err::kCoordinateListsRefused;
        // The areas are reported in the frame in which the host's positions were laid, so that they read back as
        // given; the kept paper's frame lies a few pixels inside the cut edges.
        storeTables(tabulateResult(m_pPatchExtractor->GetChartPaper(), nullptr, ScanToCutPaper(paperToScan)));
        return 0;
    });
    return SDKLOG_Leave(flow, result);
}

int CVelmarchCore::takeStoredScan(const char* flow)
{
    cv::Mat scan;
    if (const int code = GetImageData2(scan))
        return code;
    const int result = SetCISImage(scan, false, nullptr);
    if (flow)
        SDKLOG_printf("%s SetCISImage()->%d\n", flow, result);
    return result;
}

bool CVelmarchCore::acceptPreProcess(int result)
{
    const bool paperIsKnown = result == SUCCESS || result == DETECT_NO_DATA;
    if (!paperIsKnown)
        SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
    return paperIsKnown;
}

bool CVelmarchCore::adoptPatchLists(const char* flow, PatchLists& lists)
{
    const int taken = m_pPatchExtractor->SetWholePatchLists(lists, false, nullptr);
    SDKLOG_printf("%s m_pPatchExtractor->SetWholePatchLists -> %s\n", flow, ZR::ResultName(taken));
    SetPremeasurementError(taken, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
    if (taken != SUCCESS)
        return false;
    m_pPatchExtractor->GetWholePatchListAsCISCoord(lists);
    LogCounts(lists, [&](auto... counts) {
        SDKLOG_printf("%s:m_pPatchExtractor-> area=%d, Number=%d, ValidNumber = %d\n", flow, counts...);
    });
    return true;
}

CVelmarchCore::RecognitionTables CVelmarchCore::tabulateResult(const ZR::tagChartPaper& recordPaper,
                                                               const ZR::tagChartPaper* tablePaper,
                                                               const cv::Mat& scanToPaper)
{
    const auto lock = LockRecognition();
    ReservePaperInfo(false);
    // The record's areas are placed on the paper as the tables' are, by the kept map unless another is given: the
    // scan's axes lie askew to the paper's on a tilted sheet, so a corner in the scan less the paper's corner is not
    // on it.
    const cv::Mat& toPaper = scanToPaper.empty() ? m_cisToPaperMatrix : scanToPaper;
    const PatchLists& lists = m_pPatchExtractor->cisPatchLists_;
    const auto onPaper = TurnedOntoPaper(lists, toPaper);
    changePatchListToPatchPositionData(&m_pBuffer->GetPatchPositionData(), lists, recordPaper,
                                       onPaper ? &*onPaper : nullptr);
    RecognitionTables tables;
    tabulateOnPaper(&tables.layout, &tables.coordinate, &tables.keys, lists, tablePaper ? *tablePaper : GetChartPaper(),
                    toPaper);
    return tables;
}

void CVelmarchCore::storeTables(const RecognitionTables& tables)
{
    m_pBuffer->WritePatchPosConvert(&tables.keys);
    m_pBuffer->WriteLayoutCoordinate(&tables.layout, &tables.coordinate);
}

} // namespace kq5
