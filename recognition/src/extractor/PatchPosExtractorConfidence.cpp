// Judges the patch lists: each by itself, and against the host's definition of the sheet.

#include "ChartOutline.h"
#include "extractor/PatchPosExtractor.h"
#include "extractor/PrintUnderGrid.h"
#include "foundation/Axis.h"

#include <kq5/Records.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

using namespace ZR::ConfidenceFlag;
using ZR::Axis;
using Levels = EvaluateConfidenceParameters;
using Level = Levels::Level;

/// A definition's lengths are in 0.01 mm.
constexpr double kPixelsPerUnit = 0.11811023622047244;
constexpr double kUnitsPerMm = 100.0;

/// An observed range that holds nothing yet.
constexpr Level kEmptyRange{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};

// For X, then Y.
constexpr std::array patchSizeMismatchFlagW{kPatchWidthMismatchWarning, kPatchHeightMismatchWarning};
constexpr std::array patchSizeMismatchFlagE{kPatchWidthMismatchError, kPatchHeightMismatchError};
constexpr std::array kPatchSizeMismatchLevel{&Levels::patchWidthMismatchLevel, &Levels::patchHeightMismatchLevel};

Levels AllLevels(Level level)
{
    Levels levels;
    levels.Clear(level.first, level.second);
    return levels;
}

void Widen(Level& range, float value)
{
    range = {std::min(range.first, value), std::max(range.second, value)};
}

/// The error or the warning, if an error in per cent reaches its level.
ConfidenceFlags Grade(double error, Level level, ConfidenceFlags warningFlag, ConfidenceFlags errorFlag)
{
    if (std::abs(error) >= level.second)
        return errorFlag;
    return std::abs(error) >= level.first ? warningFlag : 0;
}

/// An area by its grid. Sorting both the defined and the recognised areas by it pairs them.
struct pSortList {
    std::uint32_t index;
    std::uint32_t rows;
    std::uint32_t columns;

    bool operator<(const pSortList& other) const
    {
        return std::tie(rows, columns) < std::tie(other.rows, other.columns);
    }
};

/// Compares one recognised list with its definition.
class AreaComparison {
public:
    AreaComparison(const pSortList& defined, const tKQ5_AreaPosition& position, std::uint32_t listIndex,
                   ZR::PatchList& list, const Levels& thresholds)
        : defined_(defined), position_(position), listIndex_(listIndex), list_(list), thresholds_(thresholds)
    {
    }

    /// Returns the area's flags, those of the list among them, and widens `observed`.
    ConfidenceFlags Run(Levels& observed)
    {
        flags_ = list_.EvaluateConfidence(observed_, thresholds_);
        for (const Axis axis : ZR::kAxes) {
            ZR_LOG("AreaDef:%u AreaMeas:%u Dim:%u:\n", defined_.index, listIndex_, static_cast<unsigned>(axis));
            const std::uint32_t count = ZR::Select(axis, defined_.columns, defined_.rows);
            const std::uint32_t interval = ZR::Select(axis, position_.intervalX, position_.intervalY);
            const std::uint32_t patchSize = ZR::Select(axis, position_.patchWidth, position_.patchHeight);
            CompareCount(count, ZR::Select(axis, list_.cols_, list_.rows_));
            CompareSize((count - 1) * interval + patchSize, ZR::Extent(list_.areaSize_, axis));
            CompareInterval(interval, axis);
        }
        LogFlags();
        LogLevels();
        observed.Merge(observed_);

        if (largestSizeError_) {
            flags_ |= Grade(*largestSizeError_, thresholds_.areaSizeMismatchLevel, kAreaSizeMismatchWarning,
                            kAreaSizeMismatchError);
        }
        DropWarningsOfErrors();
        LogFlags();
        DumpConfidenceFlags(flags_, false);
        return flags_;
    }

private:
    void CompareCount(std::uint32_t defined, std::uint32_t detected)
    {
        ZR_LOG("  PatchCount[Def:%u Detected:%u]\n", defined, detected);
        if (defined != detected)
            flags_ |= kPatchCountMismatchError;
    }

    void CompareSize(std::uint32_t defined, double detected)
    {
        const double pixels = defined * kPixelsPerUnit;
        ZR_LOG("  AreaSize[Def:%Gpx(%Gmm) Detected:%Gpx]\n", pixels, defined / kUnitsPerMm, detected);
        if (defined == 0) {
            flags_ |= kAreaSizeMismatchError;
            return;
        }
        const double error = (detected / pixels - 1) * 100;
        ZR_LOG("  AreaSizeError:%+G%%\n", error);
        Widen(observed_.areaSizeMismatchLevel, static_cast<float>(error));
        largestSizeError_ = std::max(largestSizeError_.value_or(0), std::abs(error));
    }

    /// The defined interval is not 0.
    void CompareInterval(std::uint32_t defined, Axis axis)
    {
        const double pixels = defined * kPixelsPerUnit;
        const double detected = ZR::Coord(list_.meanInterval_, axis);
        ZR_LOG("  PatchInterval[Def:%Gpx(%Gmm) Detected:%Gpx]\n", pixels, defined / kUnitsPerMm, detected);
        const auto error = static_cast<float>((detected / pixels - 1) * 100);
        ZR_LOG("  PatchIntervalError: %+G%%\n", error);

        const auto dimension = static_cast<std::size_t>(axis);
        const auto level = kPatchSizeMismatchLevel[dimension];
        Widen(observed_.*level, error);
        flags_ |=
            Grade(error, thresholds_.*level, patchSizeMismatchFlagW[dimension], patchSizeMismatchFlagE[dimension]);
    }

    void DropWarningsOfErrors()
    {
        constexpr int kWarningToError = 16;
        constexpr ConfidenceFlags kErrors =
            kPatchWidthMismatchError | kPatchHeightMismatchError | kAreaSizeMismatchError;
        flags_ &= ~((flags_ & kErrors) >> kWarningToError);
    }

    void LogFlags() const { ZR_LOG("AreaDef:%u AreaMeas:%u areaConfFlags:0x%X\n", defined_.index, listIndex_, flags_); }

    void LogLevels() const
    {
        const Level& size = observed_.areaSizeMismatchLevel;
        const Level& width = observed_.patchWidthMismatchLevel;
        const Level& height = observed_.patchHeightMismatchLevel;
        ZR_LOG("  AreaSizeMismatchLevel: %+G%% %+G%%\n", size.first, size.second);
        ZR_LOG("  PatchWidthMismatchLevel: %+G%% %+G%%\n", width.first, width.second);
        ZR_LOG("  PatchHeightMismatchLevel: %+G%% %+G%%\n", height.first, height.second);
    }

    const pSortList& defined_;
    const tKQ5_AreaPosition& position_;
    std::uint32_t listIndex_;
    ZR::PatchList& list_;
    const Levels& thresholds_;
    ConfidenceFlags flags_ = 0;
    Levels observed_ = AllLevels(kEmptyRange);
    std::optional<double> largestSizeError_;
};

/// There are as many defined areas as lists.
ConfidenceFlags CompareAreas(const tKQ5_ChartCoordinate& definition, std::vector<ZR::PatchList>& lists,
                             const Levels& thresholds, Levels& observed)
{
    std::vector<pSortList> defined;
    std::vector<pSortList> recognised;
    for (std::uint32_t i = 0; i < lists.size(); ++i) {
        defined.push_back({i, definition.layouts[i].rows, definition.layouts[i].columns});
        recognised.push_back({i, lists[i].rows_, lists[i].cols_});
    }
    std::stable_sort(defined.begin(), defined.end());
    std::stable_sort(recognised.begin(), recognised.end());

    observed = AllLevels(kEmptyRange);
    observed.patchDensityCorrelationLevel = {0, 0};
    ConfidenceFlags flags = 0;
    for (std::size_t k = 0; k < defined.size(); ++k) {
        const tKQ5_AreaPosition& position = definition.positions[defined[k].index];
        if (position.intervalX == 0 || position.intervalY == 0)
            break; // a definition without geometry has nothing more to compare
        const std::uint32_t index = recognised[k].index;
        flags |= AreaComparison(defined[k], position, index, lists[index], thresholds).Run(observed);
    }
    return flags;
}

/// The lists of the charts that were read but left out for their low confidence, in the scan's coordinates.
std::vector<ZR::PatchList> SetAsideLists(const ChartImageList& charts, std::int8_t minConfidence,
                                         const cv::Mat& wholeToCis)
{
    std::vector<ZR::PatchList> lists;
    for (const auto& chart : charts) {
        if (!ZR::IsProcessable(*chart) || chart->patchList_.confidence_ >= minConfidence ||
            chart->patchList_.patches_.empty())
            continue;
        lists.push_back(chart->patchList_);
        lists.back().CoordTransform(wholeToCis);
    }
    return lists;
}

/// The box of the whole image that the chart was cut out under, margin and all; its clip range may since have shrunk
/// to its grid. None where its pixels are not the whole image's.
std::optional<cv::Rect> CutOutBox(const ChartImageBase& chart, const cv::Mat& whole)
{
    if (chart.image_.empty() || whole.empty() || chart.image_.datastart != whole.datastart)
        return std::nullopt;
    cv::Size size;
    cv::Point at;
    cv::Point wholeAt;
    chart.image_.locateROI(size, at);
    whole.locateROI(size, wholeAt);
    return cv::Rect(at - wholeAt, chart.image_.size());
}

/// The chart whose list this is; nothing where none is.
const ChartImageBase* ChartOf(const ZR::PatchList& list, const ChartImageList& charts)
{
    const auto chart = std::ranges::find_if(charts, [&](const auto& c) {
        return ZR::IsProcessable(*c) && std::cmp_equal(c->ImageId(), list.GetChartIndex());
    });
    return chart == charts.end() ? nullptr : chart->get();
}

/// The chart of separate patches, gathered from pieces cut out apart, whose list this is; nothing for other charts.
const ChartImageBase* GatheredChartOf(const ZR::PatchList& list, const ChartImageList& charts)
{
    const ChartImageBase* chart = ChartOf(list, charts);
    return chart && chart->type_ == ZR::ChartType::kIsolation ? chart : nullptr;
}

/// True when a chart took in print of a patch's size, under the box that it was cut out or gathered under, that no
/// list measures in the middle of a cell: a lone patch gathered with separate patches, off their lattice, or the row
/// of separate patches next to a gapless chart closer than their gaps, which blur joined to it and which its grid, on
/// the gapless chart's pitch, leaves out or drops as paper, would not be measured.
bool LeavesCutOutPatchOut(const cv::Mat& scan, const std::vector<ZR::PatchList>& lists, const ChartImageList& charts,
                          const cv::Mat& whole, const cv::Mat& wholeToCis)
{
    return std::ranges::any_of(lists, [&](const ZR::PatchList& list) {
        const ChartImageBase* chart = ChartOf(list, charts);
        if (!chart)
            return false;
        const auto cut = CutOutBox(*chart, whole);
        if (!cut)
            return false;
        ZR::ImageRect cutOut;
        ZR::ImageRect::FromCvRect(*cut).CoordTransform(cutOut, wholeToCis);
        return ZR::LeavesCutOutPrintUnmeasured(scan, lists, list, cutOut.BoundingBox().GetCvRect(),
                                               chart->type_ == ZR::ChartType::kIsolation);
    });
}

/// True when a list of two patches in a single line along the scan's axis `along` has one of them on the paper's white:
/// that patch shows no edge, the other alone no pitch, so nothing of the print places the white one, and the grid
/// took its outer end from whatever print lies beyond it, such as a row's number. The caller raises
/// kPatchWidthDeviationError along x, kPatchHeightDeviationError along y.
bool PlacesAWhitePatchByNothing(const cv::Mat& scan, const ZR::PatchList& list, ZR::Axis along)
{
    const bool rowsAlongX = std::abs(list.direction_.x) >= std::abs(list.direction_.y);
    const bool byColumn = (along == ZR::Axis::X) == rowsAlongX;
    const unsigned lines = byColumn ? list.cols_ : list.rows_;
    const unsigned across = byColumn ? list.rows_ : list.cols_;
    return lines == 2 && across == 1 && ZR::ShowsAPaperWhiteOuterLine(scan, list, along);
}

/// The errors that the print under the lists shows, and too many charts for the host's record: the ones left out
/// would be missing from the measurement.
ConfidenceFlags CheckSheet(const cv::Mat& scan, const std::vector<ZR::PatchList>& lists, const ChartImageList& charts,
                           std::uint32_t maxAreas, std::int8_t minConfidence, const cv::Mat& wholeToCis, bool defined)
{
    ConfidenceFlags flags = 0;
    for (const ZR::PatchList& list : lists)
        flags |= ZR::CheckPrintUnderGrid(scan, list, defined);
    // Rows of paper-white patches look like bare paper; where no definition tells the grid, they are refused as such.
    // A part of the grid beyond them may have been read and left out for its low confidence: it is lost all the same.
    if (!defined && (ZR::AreGridsBrokenByPaper(scan, lists, SetAsideLists(charts, minConfidence, wholeToCis)) ||
                     ZR::LeavesOutPaperCell(scan, lists) || ZR::ReachesPastTheOtherLines(scan, lists) ||
                     ZR::LeavesPrintBeyondTheGrid(scan, lists) || ZR::LeavesOutALightPatch(scan, lists) ||
                     ZR::AreLonePatchesOfOneGaplessGrid(scan, lists) ||
                     ZR::LeavesALonePatchBesideTheGrid(scan, lists) || ZR::ArePartsOfOneGaplessLattice(scan, lists)))
        flags |= kPatchCountMismatchError;
    // One patch measured by two charts is measured twice.
    if (ZR::MeasuresAPatchTwice(lists))
        flags |= kAreaOverlapError;
    // Rows of one grid found as charts of their own have patches of one size.
    // In a chart of one or two patches, one twice as long as it is broad may be two gapless neighbours of one grey;
    // so may the oblong cells of a strip that ends beside a patch half a cell long, and a square one whose halves
    // print two greys.
    for (const ZR::Axis along : {ZR::Axis::X, ZR::Axis::Y}) {
        if (!defined &&
            (ZR::DifferInPatchSize(lists, along) || ZR::TakesLikeNeighboursForOne(lists, along) ||
             ZR::EndsBesideAPrintedHalfCell(scan, lists, along) || ZR::ShowsTwoGreysInOnePatch(scan, lists, along)))
            flags |= along == ZR::Axis::X ? kPatchWidthMismatchError : kPatchHeightMismatchError;
    }
    // Rows (or columns) found one by one that each lay two cells on one wide outer patch tell it together.
    if (!defined && ZR::SplitsOuterLineOfSingleLines(scan, lists, ZR::Axis::X))
        flags |= kPatchWidthDeviationError;
    if (!defined && ZR::SplitsOuterLineOfSingleLines(scan, lists, ZR::Axis::Y))
        flags |= kPatchHeightDeviationError;
    // Two parts of one print whose outer lines lie apart, where the print ends in one place, cannot both be right.
    if (!defined && ZR::LaysOnePrintOnTwoLattices(scan, lists, ZR::Axis::X))
        flags |= kPatchWidthDeviationError;
    if (!defined && ZR::LaysOnePrintOnTwoLattices(scan, lists, ZR::Axis::Y))
        flags |= kPatchHeightDeviationError;
    // Two separate patches a patch or more apart may have a paper-white one between them.
    if (!defined && ZR::MayHideAWhitePatch(lists, ZR::Axis::X))
        flags |= kPatchWidthDeviationError;
    if (!defined && ZR::MayHideAWhitePatch(lists, ZR::Axis::Y))
        flags |= kPatchHeightDeviationError;
    // Of two patches in a line, a paper-white one lies where the grid guessed it.
    for (const ZR::PatchList& list : lists) {
        if (!defined && PlacesAWhitePatchByNothing(scan, list, ZR::Axis::X))
            flags |= kPatchWidthDeviationError;
        if (!defined && PlacesAWhitePatchByNothing(scan, list, ZR::Axis::Y))
            flags |= kPatchHeightDeviationError;
    }
    // Lines of a ramp found as charts of their own, each of one or a few patches, are judged together.
    const auto ramps = ZR::HoldRampSteps(scan, lists);
    if (ramps[0])
        flags |= kPatchWidthMismatchError;
    if (ramps[1])
        flags |= kPatchHeightMismatchError;

    // Patches of the print in no chart that is measured would be missing from the measurement as well.
    if (!defined && ZR::LeavesPrintedPatchesUnmeasured(scan, lists))
        flags |= kAreaCountMismatchError;

    std::uint32_t found = 0;
    for (const auto& chart : charts)
        found += ZR::IsProcessable(*chart) && chart->patchList_.confidence_ >= minConfidence;
    if (lists.size() > AREA_MAX || (maxAreas != 0 && found > maxAreas)) {
        ZR_LOG("%s: %u charts for %zu lists, at most %u\n", __func__, found, lists.size(), maxAreas);
        flags |= kAreaCountMismatchError;
    }
    return flags;
}

/// How near to the paper's found edge, in pixels, a patch set aside as out of reach may come. Printers leave paper
/// round their print; an edge found along the print's outer patches is the print's edge, not the paper's.
constexpr double kPrintOnPapersEdge = 2.0;

/// The least distance, in pixels, from the corners of the patches set aside as beyond the head's reach to the
/// paper's found edge, inwards; negative for a corner beyond it, infinite without such patches.
double ReachOfSetAsidePatches(const std::vector<ZR::PatchList>& lists, const ZR::ImageRect& paper)
{
    const auto outline = paper.Clockwise();
    cv::Point2d middle;
    for (const auto& corner : outline)
        middle += cv::Point2d(corner.x, corner.y) / 4.0;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t side = 0; side < outline.size(); ++side) {
        const cv::Point2d from(outline[side].x, outline[side].y);
        const cv::Point2d to(outline[(side + 1) % outline.size()].x, outline[(side + 1) % outline.size()].y);
        const double length = cv::norm(to - from);
        if (length < 1)
            continue;
        const double inwards = (to - from).cross(middle - from) < 0 ? -1.0 : 1.0;
        const auto depth = [&](const ZR::PositionT<int>& p) {
            return inwards * (to - from).cross(cv::Point2d(p.x, p.y) - from) / length;
        };
        for (const ZR::PatchList& list : lists)
            for (const ZR::Patch& patch : list.patches_)
                if (patch.HasFlag(ZR::PatchFlag::kMarginal) && patch.GetSampleId() == 0)
                    for (const auto& corner : patch.rect.Clockwise())
                        least = std::min(least, depth(corner));
    }
    return least;
}

} // namespace

bool PatchPosExtractor::SetsAsidePrintOnPapersEdge(const std::vector<ZR::PatchList>& lists) const
{
    const double reach = ReachOfSetAsidePatches(lists, PaperInScan().PaperRect);
    ZR_LOG("Patches set aside as out of reach lie %.2f px inside the paper's found edge\n", reach);
    return reach < kPrintOnPapersEdge;
}

int PatchPosExtractor::EvaluateConfidence(ConfidenceFlags& flags, const EvaluateConfidenceParameters* thresholds,
                                          EvaluateConfidenceParameters* observed)
{
    ZR_LOG("%s(flags:0x%X) start\n", __func__, flags);
    const Levels levels(thresholds);
    Levels seen = AllLevels({0, 0});
    flags = 0;

    const int result = cisPatchLists_.empty() ? THERE_IS_NO_DATA : SUCCESS;
    if (result == SUCCESS) {
        seen.patchWidthDeviationLevel = seen.patchHeightDeviationLevel = kEmptyRange;
        for (unsigned i = 0; i < cisPatchLists_.size(); ++i) {
            ZR_LOG("Calculating Area#%u confidence...\n", i);
            flags |= cisPatchLists_[i].EvaluateConfidence(seen, levels);
        }
        flags |= CheckSheet(wholeImage_, cisPatchLists_, wholeChartList_, maxAreas_, minConfidence_, wholeToCisMatrix_,
                            false);
        // A patch of print that a chart took in, off its lattice, would not be measured.
        if (LeavesCutOutPatchOut(wholeImage_, cisPatchLists_, wholeChartList_, cisWholeImage_.image_,
                                 wholeToCisMatrix_))
            flags |= kPatchCountMismatchError;
        // A patch one gap beyond separate patches, on their lattice and gathered with them, drew the grid out along a
        // line whose other cells are bare paper.
        if (std::ranges::any_of(cisPatchLists_, [&](const ZR::PatchList& list) {
                return GatheredChartOf(list, wholeChartList_) && ZR::EndsInPrintBetweenBareCells(wholeImage_, list);
            }))
            flags |= kPatchCountMismatchError;
        // The patches that went with it would not be measured.
        if (printTakenForBar_)
            flags |= kPatchCountMismatchError;
        // Printed patches on the paper's found edge would be left out as beyond the head's reach.
        if (SetsAsidePrintOnPapersEdge(cisPatchLists_))
            flags |= kPatchCountMismatchError;
        // A patch that the paper's edge cuts is narrower than the others, and no chart takes it in.
        if (ZR::RunsOffThePaper(wholeImage_, cisPatchLists_, PaperInScan().PaperRect))
            flags |= kPatchCountMismatchError;
        levels.Dump(false);
        seen.Dump(true);
        DumpConfidenceFlags(flags, true);
    }
    if (observed)
        *observed = seen;
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

int PatchPosExtractor::EvaluateConfidence(ConfidenceFlags& flags, const tKQ5_ChartCoordinate& definition,
                                          const EvaluateConfidenceParameters* thresholds,
                                          EvaluateConfidenceParameters* observed, const cv::Mat* scan)
{
    ZR_LOG("%s start\n", __func__);
    flags = 0;

    const int result = cisPatchLists_.empty() ? THERE_IS_NO_DATA : SUCCESS;
    if (result == SUCCESS) {
        const auto count = static_cast<std::uint32_t>(cisPatchLists_.size());
        ZR_LOG("  AreaCount[Def:%u Detected:%u]\n", definition.allAreaCount, count);
        Levels seen = AllLevels({0, 0});
        const bool countsAgree = definition.allAreaCount == count && count <= std::size(definition.layouts);
        flags =
            countsAgree ? CompareAreas(definition, cisPatchLists_, Levels(thresholds), seen) : kAreaCountMismatchError;
        flags |= CheckSheet(scan ? *scan : wholeImage_, cisPatchLists_, wholeChartList_, maxAreas_, minConfidence_,
                            wholeToCisMatrix_, true);
        // Printed patches on the paper's found edge would be left out as beyond the head's reach, as without a
        // definition; on the masked scan too, whose edge at one end of the sensor can be found along the print.
        if (SetsAsidePrintOnPapersEdge(cisPatchLists_))
            flags |= kPatchCountMismatchError;
        if (observed)
            *observed = seen;
        seen.Dump(true);
        DumpConfidenceFlags(flags, true);
    }
    ZR_LOG("%s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}
