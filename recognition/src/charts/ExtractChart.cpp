/*
 * Runs the extraction of charts from a labelled paper in three stages. PreProcess finds charts,
 * hooks and gaps and merges overlapping charts, EachChartProcess runs the isolation and strip
 * extractors over the outcome, and PostProcess widens each clip range and cuts the final images.
 * All stages work on one chart list, so their order matters, and an error in a stage keeps the
 * later ones from running. The hook and gap lists carry marks from the first stage to the second.
 */
#include "charts/ExtractChart.h"

#include "ChartCutting.h"
#include "charts/AreaUnification.h"
#include "charts/IsolationChartExtractor.h"
#include "charts/StdChartExtractor.h"
#include "charts/StripChartExtractor.h"
#include "charts/vAroChartExtractor.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ImageFuncs.h"
#include "foundation/Parameters.h"

#include <utility>

// Copies the pointers, so the extractors made here share one labelling, and what one changes in it
// the next one sees.
template <typename Extractor>
Extractor ExtractChart::MakeExtractor() const
{
    Extractor extractor;
    extractor.pPaperImage_ = pPaperImage_;
    extractor.pAreaLabeling_ = pAreaLabeling_;
    extractor.pContext_ = pContext_;
    return extractor;
}

int ExtractChart::DoChartExtraction(ChartImageList* list)
{
    LogScope trace(__func__, LogExit::None);
    pExtractedChartList_ = list;
    int result = PreProcess();
    if (result == SUCCESS)
        result = EachChartProcess();
    if (result == SUCCESS)
        PostProcess();
    return ZR::LogResult(__func__, result);
}

int ExtractChart::PreProcess()
{
    LogScope trace(__func__, LogExit::None);
    if (!pExtractedChartList_ || !pPaperImage_ || !pAreaLabeling_ || !pContext_)
        return ZR::LogResult(__func__, INVALID_PARAMETER);

    int result = FindChartsAndMarks();
    // An empty list is reported as its own result, so a sheet without charts can be told from a
    // step that failed with charts already found.
    if (result == FAILURE && pExtractedChartList_->empty())
        result = AREA_NOT_FOUND;

    pAreaLabeling_->DumpAreas("after ExtractChart::PreProcess");
    ZR_LOG("%s -> %s (#ValidLabelAreas:%u #ExtractedCharts:%u)\n", __func__, ZR::ResultName(result),
           pAreaLabeling_->NumValidAreas(), static_cast<unsigned>(pExtractedChartList_->size()));
    return result;
}

int ExtractChart::FindChartsAndMarks()
{
    auto vAro = MakeExtractor<vAroChartExtractor>();
    int result = vAro.ExtractChart(pExtractedChartList_);
    // A missing bar is an error only in vAro mode. Otherwise the sheet goes on to the search for
    // standard charts.
    if (result == VARO_BAR_NOT_DETECTED && !pContext_->IsvAroMode())
        result = SUCCESS;

    // From here each step runs only if the one before succeeded, and the first error is what the
    // caller gets. Both deletions come before CalcChartRect, so the standard search works on what
    // they leave.
    if (result == SUCCESS)
        result = vAro.DeleteImageInsideOfvAroArea();
    if (result == SUCCESS)
        result = vAro.DeleteImageSurroundingvAroArea();
    if (result == SUCCESS)
        result = CalcChartRect();
    if (result == SUCCESS)
        result = CalcHookAreaRect();
    if (result == SUCCESS)
        result = CalcGapAreaRect();
    if (result == SUCCESS)
        result = UnifiedOverlapRect();
    return result;
}

int ExtractChart::CalcChartRect()
{
    auto extractor = MakeExtractor<StdChartExtractor>();
    int result = extractor.ExtractChart(pExtractedChartList_);
    // Patches under 6 x 6 mm with wide gaps are each too small for a chart: a sheet of nothing else would come out
    // empty, as if it were blank, and a chart of them beside other charts would go unmeasured.
    if (result == SUCCESS)
        result = extractor.ExtractSmallPatches(pExtractedChartList_);
    // An empty list counts as FAILURE even when both searches succeeded, and PreProcess turns that
    // into AREA_NOT_FOUND. Charts that the vAro extractor put there earlier are enough to avoid
    // it.
    return pExtractedChartList_->empty() ? FAILURE : result;
}

int ExtractChart::CalcHookAreaRect()
{
    return DetectHookArea().DoHookAreaDetection(pAreaLabeling_, pPaperImage_, &hookLabelList_);
}

int ExtractChart::CalcGapAreaRect()
{
    return DetectGapArea().DoGapAreaDetection(pAreaLabeling_, pPaperImage_, &gapLabelList_);
}

// Merging waits until the vAro and the standard charts are all in the list, so that overlaps
// between the two kinds are found too.
int ExtractChart::UnifiedOverlapRect()
{
    return AreaUnification().UnificationOfOverlappingArea(pPaperImage_, pExtractedChartList_);
}

int ExtractChart::EachChartProcess()
{
    LogScope trace(__func__, LogExit::None);
    if (!pExtractedChartList_) {
        ZR_LOG("pExtractedChartList_ == NULL");
        ZR_LOG("%s -> %s (const)\n", __func__, ZR::ResultName(INVALID_PARAMETER));
        return INVALID_PARAMETER;
    }

    // A sheet that is not of these layouts keeps its standard charts, so neither result matters.
    auto isolation = MakeExtractor<IsolationChartExtractor>();
    // The marks must be handed over before ExtractChart, which takes only the chart list.
    isolation.SetHookLabelList(hookLabelList_);
    isolation.SetGapLabelList(gapLabelList_);
    isolation.ExtractChart(pExtractedChartList_);

    // The strip extractor runs second and so gets the list as the isolation extractor left it.
    auto strip = MakeExtractor<StripChartExtractor>();
    strip.SetGapAndHookLabelList(hookLabelList_, gapLabelList_);
    strip.ExtractChart(pExtractedChartList_);

    ZR_LOG("%s -> %s (const)\n", __func__, ZR::ResultName(SUCCESS));
    return SUCCESS;
}

int ExtractChart::PostProcess()
{
    LogScope trace(__func__, LogExit::Plain);
    if (!pExtractedChartList_ || !pPaperImage_)
        return INVALID_PARAMETER;

    for (unsigned i = 0; i < pExtractedChartList_->size(); ++i) {
        ChartImageBase& chart = *(*pExtractedChartList_)[i];
        // This is a copy, so the log shows the range without its margin, and the chart changes
        // only at SetClipRange.
        cv::Rect rect = chart.clipRange_.GetCvRect();
        ZR_LOG("[%u] ", i);
        chart.clipRange_.Dump("clipRect", nullptr);
        ZR_LOG(" areaRect[X:%d Y:%d W:%d H:%d]\n", rect.x, rect.y, rect.width, rect.height);

        // Recognition needs some paper round the chart to see its outer edges.
        AddMargin(pPaperImage_->image_, {gl_nClipMarginX, gl_nClipMarginY}, rect);
        // The new range has to be set before the cut, because CutUnderClipRange reads it from the
        // chart.
        chart.SetClipRange(rect);
        ZR::CutUnderClipRange(pPaperImage_->image_, chart);
    }
    return SUCCESS;
}

// The caller owns the extractor and has to set its paper, labelling and context, as MakeExtractor
// does for those used above. Types without an extractor give null.
ChartExtractorBase* CreateChartExtractor(short type)
{
    switch (type) {
    case ZR::ChartType::kStandard:
        return new StdChartExtractor;
    case ZR::ChartType::kVAro:
        return new vAroChartExtractor;
    case ZR::ChartType::kStrip:
        return new StripChartExtractor;
    case ZR::ChartType::kIsolation:
        return new IsolationChartExtractor;
    case ZR::ChartType::kSolid:
        return new SolidChartExtractor;
    default:
        return nullptr;
    }
}

void DeleteChartExtractor(ChartExtractorBase*& extractor)
{
    // The caller's pointer is null afterwards, so a second call deletes nothing.
    delete std::exchange(extractor, nullptr);
}
