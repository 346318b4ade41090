#include "charts/StdChartExtractor.h"

#include "ChartCutting.h"
#include "charts/ChartImages.h"
#include "charts/IsolationChartExtractor.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

/// Each half of a sparse chart holds more than this share of the ink of the opposite half.
constexpr double kBalanceFactor = 0.5;

/// A patch smaller than a chart's least area fills this share of its box at least.
constexpr double kSolidDensity = 0.8;
/// So many small patches make a chart; fewer are taken for marks, as a lone square is.
constexpr std::ptrdiff_t kLeastSmallPatches = 4;

bool HoldsAPatch(const tagLabelingArea& area, unsigned leastPixels)
{
    return !area.IsDeleted() && area.flag == 0 && area.rect.width >= gl_nPatchWidthMin &&
           area.rect.height >= gl_nPatchHeightMin && area.pixelCount >= leastPixels;
}

/// A chart with many light patches is sparse but even; a line or a cluster of marks is not.
bool IsEvenlySpread(const cv::Mat& mask)
{
    const auto balanced = [](int a, int b) { return a > kBalanceFactor * b && b > kBalanceFactor * a; };
    const ZR::InkByHalves ink(mask);
    return balanced(ink.left, ink.right) && balanced(ink.top, ink.bottom);
}

bool IsChart(const AreaLabeling& labeling, const tagLabelingArea& area)
{
    if (!HoldsAPatch(area, static_cast<unsigned>(gl_nMinPatchArea)))
        return false;
    ZR_LOG("  density: %G\n", area.Density());
    if (area.Density() >= gl_dChartPixDensity || IsEvenlySpread(ZR::MaskOf(labeling, area)))
        return true;
    // The label stays all the same, and may yet serve as a mark.
    ZR_LOG("  This area is sparse: DELETED.\n");
    return false;
}

/// A solid square of the smallest patch size, or more: no mark or letter that is merely sparse.
bool IsSmallPatch(const tagLabelingArea& area)
{
    return HoldsAPatch(area, static_cast<unsigned>(gl_nPatchWidthMin * gl_nPatchHeightMin)) &&
           area.Density() >= kSolidDensity;
}

/// True when a chart already cut out is of the area's size, to within the tolerance of a patch's size: the area is a
/// patch of the same print, a little smaller by its blur, which the grid of those charts takes in.
bool IsSizedAsAChart(const tagLabelingArea& area, const std::vector<ZR::PositionT<int>>& chartSizes)
{
    const double toleranceX = gl_dPatchWidthTolerance_mm * ZR::kPixelsPerMm;
    const double toleranceY = gl_dPatchHeightTolerance_mm * ZR::kPixelsPerMm;
    return std::ranges::any_of(chartSizes, [&](const ZR::PositionT<int>& size) {
        return std::abs(size.x - area.rect.width) <= toleranceX && std::abs(size.y - area.rect.height) <= toleranceY;
    });
}

/// True when the box `b` lies within twice the shorter side of the area's box along both axes: separate patches of
/// one chart stand a gap apart, while marks at a page's corners or beside a chart stand alone.
bool StandsAGapFrom(const tagLabelingArea& area, const cv::Rect& b)
{
    const int reach = 2 * std::min(area.rect.width, area.rect.height);
    const cv::Rect& a = area.rect;
    const int apartX = std::max(a.x, b.x) - std::min(a.x + a.width, b.x + b.width);
    const int apartY = std::max(a.y, b.y) - std::min(a.y + a.height, b.y + b.height);
    return apartX <= reach && apartY <= reach;
}

/// True when another of the small patches stands a gap from the area.
bool HasSmallNeighbour(const tagLabelingArea& area, const std::vector<const tagLabelingArea*>& smallPatches)
{
    return std::ranges::any_of(smallPatches, [&](const tagLabelingArea* other) {
        return other != &area && StandsAGapFrom(area, other->rect);
    });
}

/// True when the isolation layout will gather the charts of a patch's size, and the areas too small for a chart
/// beside them, into one: it does so where the largest chart, the first of the list, is of a patch's size.
bool GathersSeparatePatches(const ChartImageList& list)
{
    return !list.empty() && IsIsolationChart(list[0]->clipRange_);
}

/// True when a chart of the area's size, cut out as a patch on its own, stands a gap from it: both are separate
/// patches of one print, of which the area came out a few pixels short of a chart by its tone and blur.
bool StandsBesideAPatchOfItsSize(const tagLabelingArea& area, const ChartImageList& list)
{
    return std::ranges::any_of(list, [&](const auto& chart) {
        return IsSizedAsAChart(area, {chart->clipRange_.RectSize()}) &&
               StandsAGapFrom(area, chart->clipRange_.GetCvRect());
    });
}

} // namespace

int StdChartExtractor::ExtractChart(ChartImageList* list)
{
    LogScope trace(__func__, LogExit::Plain);
    return Extract(list, false);
}

int StdChartExtractor::ExtractSmallPatches(ChartImageList* list)
{
    LogScope trace(__func__, LogExit::Plain);
    return Extract(list, true);
}

int StdChartExtractor::Extract(ChartImageList* list, bool smallPatches)
{
    if (ChartExtractorBase::ExtractChart(list) != SUCCESS || !pPaperImage_ || !pAreaLabeling_)
        return INVALID_PARAMETER;
    // Beside charts already cut out, small patches are a print of their own only where none of those is of their size,
    // and where each has another a gap away.
    std::vector<ZR::PositionT<int>> chartSizes;
    for (const auto& chart : *list)
        chartSizes.push_back(chart->clipRange_.RectSize());
    // Where nothing gathers them, those of a separate patch's size beside such a patch are cut out as it was.
    const bool gathered = GathersSeparatePatches(*list);
    std::vector<const tagLabelingArea*> small;
    std::vector<const tagLabelingArea*> ofCutPrint;
    if (smallPatches) {
        for (const tagLabelingArea& area : pAreaLabeling_->areaList_) {
            if (!IsSmallPatch(area))
                continue;
            if (!IsSizedAsAChart(area, chartSizes))
                small.push_back(&area);
            else if (!gathered)
                ofCutPrint.push_back(&area);
        }
    }
    // Of those, the ones a gap from such a patch, or from one of them that is, in turn: the patches of one print.
    std::vector<const tagLabelingArea*> reached;
    for (bool grew = true; grew;) {
        grew = false;
        for (const tagLabelingArea* area : ofCutPrint) {
            if (std::ranges::find(reached, area) == reached.end() &&
                (StandsBesideAPatchOfItsSize(*area, *list) || HasSmallNeighbour(*area, reached))) {
                reached.push_back(area);
                grew = true;
            }
        }
    }
    // Those that stand apart from every such patch are no part of that print: they are small patches like the rest,
    // and may make a chart of their own with them.
    for (const tagLabelingArea* area : ofCutPrint) {
        if (std::ranges::find(reached, area) == reached.end())
            small.push_back(area);
    }
    ofCutPrint = reached;
    // Judged before any is cut out, as cutting one out clears its box.
    std::vector<const tagLabelingArea*> own;
    std::ranges::copy_if(small, std::back_inserter(own), [&](const tagLabelingArea* area) {
        return chartSizes.empty() || HasSmallNeighbour(*area, small);
    });
    if (std::ssize(own) < kLeastSmallPatches)
        own.clear();
    own.insert(own.end(), ofCutPrint.begin(), ofCutPrint.end());
    const auto isOwnSmallPatch = [&](const tagLabelingArea& area) {
        return std::ranges::find(own, &area) != own.end();
    };
    if (smallPatches && own.empty())
        return SUCCESS;

    for (const tagLabelingArea& area : pAreaLabeling_->areaList_) {
        ZR_LOG("Labeling Area #%d:\n", area.index);
        if (!(smallPatches ? isOwnSmallPatch(area) : IsChart(*pAreaLabeling_, area)))
            continue;

        std::unique_ptr<ChartImageBase> chart(CreateChartImage(ZR::ChartType::kStandard, nullptr));
        ZR_ASSERT_AS(chart, "pStdChart != NULL");
        if (!chart)
            continue;
        ZR::CutNewChart(*pPaperImage_, area.rect, *chart);
        list->Append(chart.release());

        ZR_LOG("Standard chart detected -> DeleteLabel(%d)\n", area.index);
        pAreaLabeling_->DeleteLabel({static_cast<short>(area.index)});
    }
    return SUCCESS;
}
