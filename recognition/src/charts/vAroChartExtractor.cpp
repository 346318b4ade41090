// The two modes of the vAro extractor, and the labels that its charts take out of the labelling.

#include "charts/vAroChartExtractor.h"

#include "ChartCutting.h"
#include "charts/RectRelations.h"
#include "charts/vAroChartImage.h"
#include "foundation/AlgorithmLog.h"

#include <algorithm>

namespace {

/// Print that lies under so much of a bar is as wide as its patch field.
constexpr double kMinBarOverlap = 0.7;

std::vector<const vAroChartImage*> vAroChartsOf(const ChartImageList& list)
{
    std::vector<const vAroChartImage*> charts;
    for (const auto& chart : list) {
        const auto* vAro = dynamic_cast<const vAroChartImage*>(chart.get());
        if (vAro && vAro->type_ == ZR::ChartType::kVAro)
            charts.push_back(vAro);
    }
    return charts;
}

bool Touches(const vAroChartImage& chart, const cv::Rect& box)
{
    return IsInside(chart.vAroOutSide(), box) != ZR::kNoCornerInside;
}

/// Deletes the labelled areas whose box meets the condition.
template <typename Condition>
void DeleteAreas(AreaLabeling& labeling, Condition condition)
{
    std::vector<short> indexes;
    for (const tagLabelingArea& area : labeling.areaList_) {
        if (!area.IsDeleted() && condition(area.rect))
            indexes.push_back(static_cast<short>(area.index));
    }
    labeling.DeleteLabel(indexes);
}

} // namespace

int vAroChartExtractor::ExtractChart(ChartImageList* list)
{
    LogScope trace(__func__, LogExit::None);
    if (ChartExtractorBase::ExtractChart(list) != SUCCESS || !IsReady())
        return ZR::LogResult(__func__, INVALID_PARAMETER);

    paperWhite_.reset();
    // A scan masked round the defined areas keeps only their cells, which hold patches: any bar and markers of a vAro
    // chart lie beyond them and are painted over. A patch of a bar's size there is one of the defined patches, and a
    // frame cut from it with its neighbours for markers would take the patches round it out of the labelling.
    if (!pContext_->IsvAroMode() && pPaperImage_->edited_) {
        ZR_LOG("A scan masked round its defined areas holds no vAro bar.\n");
        return ZR::LogResult(__func__, VARO_BAR_NOT_DETECTED);
    }
    const int result = pContext_->IsvAroMode() ? ExtractBestChart() : ExtractEveryChart();
    if (result == VARO_BAR_NOT_DETECTED)
        ZR_LOG("vAro bar not detected.\n");
    return ZR::LogResult(__func__, result);
}

bool vAroChartExtractor::IsReady() const
{
    return pExtractedChartList_ && pPaperImage_ && pAreaLabeling_ && pContext_ && pContext_->labeling;
}

int vAroChartExtractor::ExtractBestChart()
{
    DetectvAroBarCandidates();
    for (vAroCandidate& candidate : vAroCandidates_) {
        // Markers that the scan has cut off cannot be trusted.
        if (candidate.runsOff) {
            candidate.leftList.DeleteAll();
            candidate.rightList.DeleteAll();
        }
        if (ExtractVAroChart(candidate.bar, candidate.leftList, candidate.rightList))
            return SUCCESS;
    }
    return vAroCandidates_.empty() ? VARO_BAR_NOT_DETECTED : DETECT_NO_DATA;
}

/// Succeeds on any horizontal bar, with or without a chart: the other extractors follow either way.
int vAroChartExtractor::ExtractEveryChart()
{
    unsigned horizontalBars = 0;
    for (const tagLabelingArea& area : pAreaLabeling_->areaList_) {
        vAroPositioningBar bar;
        if (area.IsDeleted() || !ExtractPositioningBar(area, bar))
            continue;
        if (bar.Direction() == vAroPositioningBar::kHorizontal)
            ++horizontalBars;
        ZR_LOG("vAro bar detected. (label:%d direction:%d count:%u)\n", area.index, bar.Direction(), horizontalBars);

        vAroPositioningMarkerList left;
        vAroPositioningMarkerList right;
        bool tooFew = false;
        const bool searched = ExtractPositioningMarkerList(bar, left, right, nullptr, &tooFew);
        ZR_LOG("vAro bar position: %d\n", bar.BarPos);
        if (!searched) {
            ZR_LOG("vAro marker not detected.\n");
            continue;
        }
        ZR_LOG("vAro positioning markers detected.\n");
        ZR_LOG("#Markers[Left:%d Right:%d]\n", static_cast<int>(left.markers.size()),
               static_cast<int>(right.markers.size()));
        if (ExtractVAroChart(bar, left, right)) {
            // Without a column of markers on each side, a frame that cuts through other print may take another
            // chart's patches out of the labelling with its own: the sheet cannot be trusted.
            if (tooFew && CutsThroughPrint(area)) {
                ZR_LOG("Too few vAro markers, and the frame cuts through print.\n");
                pContext_->printTakenForBar = true;
            }
            ZR_LOG("Deleting vAro bar label %d\n", area.index);
            pAreaLabeling_->DeleteLabel({static_cast<short>(area.index)});
        }
    }
    return horizontalBars > 0 ? SUCCESS : VARO_BAR_NOT_DETECTED;
}

/// Whether the frame of the chart that was cut last takes print other than its own: a labelled area, not the bar,
/// that lies partly inside it, or one as wide as the bar that lies between the bar and the patch area (where only a
/// barcode stands).
bool vAroChartExtractor::CutsThroughPrint(const tagLabelingArea& bar) const
{
    const auto* chart = dynamic_cast<const vAroChartImage*>((*pExtractedChartList_)[pExtractedChartList_->size() - 1]);
    if (!chart)
        return false;
    ZR::ImageRect clip;
    chart->GetClipRange(clip);
    const ZR::RectL patches = clip.BoundingBox();
    const ZR::RectL barBox = chart->bar_.Rect().BoundingBox();
    const bool barIsAbove = chart->bar_.BarPos == vAroPositioningBar::kUpper;
    const auto isBesideBar = [&](const cv::Rect& box) {
        const bool between = barIsAbove ? box.y > barBox.bottom && box.br().y < patches.top
                                        : box.y > patches.bottom && box.br().y < barBox.top;
        const int overlap = std::min(box.br().x, barBox.right + 1) - std::max(box.x, barBox.left);
        return between && overlap >= kMinBarOverlap * barBox.Width();
    };
    return std::ranges::any_of(pAreaLabeling_->areaList_, [&](const tagLabelingArea& area) {
        if (area.IsDeleted() || area.index == bar.index)
            return false;
        const int relation = IsInside(chart->vAroOutSide(), area.rect);
        return relation == ZR::kSomeCornersInside || (relation == ZR::kAllCornersInside && isBesideBar(area.rect));
    });
}

/// A solid row of patches in a chart that has been found must not be taken for another bar.
bool vAroChartExtractor::DoesThisRectNeedProcessingAsBar(const cv::Rect& rect) const
{
    const auto charts = vAroChartsOf(*pExtractedChartList_);
    const auto owner = std::ranges::find_if(charts, [&](const auto* chart) { return Touches(*chart, rect); });
    const bool isFree = owner == charts.end();
    if (!isFree)
        ZR_LOG("In another vAro chart (ID:%d).\n", (*owner)->ImageId());
    ZR_LOG("%s -> %s\n", __func__, isFree ? "T" : "F");
    return isFree;
}

int vAroChartExtractor::DeleteImageInsideOfvAroArea()
{
    LogScope trace(__func__, LogExit::Plain);
    if (!IsReady())
        return INVALID_PARAMETER;
    for (const vAroChartImage* chart : vAroChartsOf(*pExtractedChartList_)) {
        ZR_LOG("Deleting labels inside of vAro area...\n");
        DeleteAreas(*pAreaLabeling_,
                    [&](const cv::Rect& box) { return pContext_->IsvAroMode() || Touches(*chart, box); });
    }
    return SUCCESS;
}

int vAroChartExtractor::DeleteImageSurroundingvAroArea()
{
    LogScope trace(__func__, LogExit::Plain);
    if (!IsReady())
        return INVALID_PARAMETER;
    for (const vAroChartImage* chart : vAroChartsOf(*pExtractedChartList_)) {
        ZR_LOG("Deleting labels outside of vAro area...\n");
        DeleteAreas(*pAreaLabeling_, [&](const cv::Rect& box) {
            return IsInside(ZR::ImageRect::FromCvRect(box), chart->vAroOutSide()) == ZR::kAllCornersInside;
        });
    }
    return SUCCESS;
}
