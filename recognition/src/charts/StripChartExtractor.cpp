/*
 * Turns standard charts of a strip's proportions into strip charts and has ZR::StripMender join
 * their broken pieces. ExtractChart measures the usable paper first, because the mender judges
 * marks near the edge by it, and then converts and mends. ProcessForMaxArea also converts and
 * mends, but gives up in between if the largest chart is no strip. The free functions at the end
 * offer single steps, and the mender itself calls those that delete and cut again.
 */
#include "charts/StripChartExtractor.h"

#include "ChartCutting.h"
#include "StripMender.h"
#include "charts/ChartImages.h"
#include "foundation/Result.h"

#include <algorithm>
#include <memory>

namespace {

/// Marks this near to the paper's edge are more likely its shadow than print.
constexpr int kPaperInset = 35;

// Takes the inner of the two corners on each side, so that the box stays within a slanted sheet:
// left corners at x = 10 and 14 give a left limit of 14 + 35 = 49.
ZR::RectL InnerPaper(const ZR::ImageRect& paper)
{
    return {.left = std::max(paper.LT.x, paper.LB.x) + kPaperInset,
            .top = std::max(paper.LT.y, paper.RT.y) + kPaperInset,
            .right = std::min(paper.RT.x, paper.RB.x) - kPaperInset,
            .bottom = std::min(paper.LB.y, paper.RB.y) - kPaperInset};
}

} // namespace

void StripChartExtractor::SetGapAndHookLabelList(const std::vector<tagHookArea>& hooks,
                                                 const std::vector<tagGapArea>& gaps)
{
    hookLabelList_ = hooks;
    gapLabelList_ = gaps;
}

int StripChartExtractor::ExtractChart(ChartImageList* list)
{
    if (ChartExtractorBase::ExtractChart(list) != SUCCESS || !pContext_)
        return INVALID_PARAMETER;

    paperMargin_ = InnerPaper(pContext_->PaperInWholeImage());
    paperMargin_.Dump("paperMargin for StripChart", "\n");
    if (pContext_->labeling)
        pContext_->labeling->DumpAreas("before ProcessForMaxArea");
    return ProcessForMultiChart();
}

int StripChartExtractor::ProcessForMultiChart()
{
    if (!pExtractedChartList_)
        return INVALID_PARAMETER;

    DerivateStripChartFromStdChart(pExtractedChartList_);
    // An edited or absent paper image leaves the strips converted but unmended, which still counts
    // as success.
    if (pPaperImage_ && !pPaperImage_->edited_)
        MendStrips();
    return SUCCESS;
}

int StripChartExtractor::ProcessForMaxArea()
{
    if (!pExtractedChartList_ || !pPaperImage_)
        return INVALID_PARAMETER;

    ChartImageList& charts = *pExtractedChartList_;
    DerivateStripChartFromStdChart(&charts);
    // Tested after the conversion, since a strip still marked as standard would fail here; an
    // empty list passes.
    if (!charts.empty() && charts[DetectMaxAreaIndex(&charts)]->type_ != ZR::ChartType::kStrip)
        return THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_STRIP;
    MendStrips();
    return SUCCESS;
}

void StripChartExtractor::MendStrips()
{
    // One mender serves both axes, so the binarized copy of the paper that it makes on demand is
    // made once.
    ZR::StripMender mender(*pPaperImage_, hookLabelList_, gapLabelList_, *pExtractedChartList_, paperMargin_);
    for (const ZR::Axis axis : ZR::kAxes)
        mender.Mend(axis);
}

void DerivateStripChartFromStdChart(ChartImageList* list)
{
    for (unsigned i = 0; i < list->size(); ++i) {
        const ChartImageBase* chart = (*list)[i];
        const auto direction = ZR::StripDirection(chart->clipRange_);
        if (chart->type_ != ZR::ChartType::kStandard || !direction)
            continue;
        // Built from the old chart before Replace puts it in the same place, so the loop's index
        // stays valid.
        auto strip = std::make_unique<StripChartImage>(chart);
        strip->SetStripType(*direction);
        list->Replace(i, strip.release());
    }
}

void ProcessForHorizontalStripChart(ChartImageBase* paperImage, std::vector<tagHookArea>& hooks,
                                    std::vector<tagGapArea>& gaps, ChartImageList* list, const ZR::RectL& paperMargin)
{
    ZR::StripMender(*paperImage, hooks, gaps, *list, paperMargin).Mend(ZR::Axis::X);
}

void ProcessForVerticalStripChart(ChartImageBase* paperImage, std::vector<tagHookArea>& hooks,
                                  std::vector<tagGapArea>& gaps, ChartImageList* list, const ZR::RectL& paperMargin)
{
    ZR::StripMender(*paperImage, hooks, gaps, *list, paperMargin).Mend(ZR::Axis::Y);
}

void DeleteConnectedChart(ChartImageList* list)
{
    ZR::DeleteClearedCharts(*list);
}

void ReExtractStripChart(ChartImageBase* paperImage, ChartImageList* list)
{
    for (const auto& chart : *list) {
        if (chart->type_ == ZR::ChartType::kStrip)
            ZR::CutUnderClipRange(paperImage->image_, *chart);
    }
}
