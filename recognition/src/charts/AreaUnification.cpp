/*
 * Merges charts that overlap on the paper. Every pair in the list is tried; on an overlap the
 * earlier chart takes the united rectangle and is cut anew, while the later one loses its id and
 * takes no part in further pairs. Charts without an id are deleted only after all pairs are done,
 * so the indices hold during the search.
 */
#include "charts/AreaUnification.h"

#include "ChartCutting.h"
#include "charts/RectRelations.h"
#include "foundation/Result.h"

namespace {

/// A chart without an id has already gone into another.
bool MayBeUnified(const ChartImageBase* chart)
{
    return chart && chart->type_ != ZR::ChartType::kVAro && chart->id_ != ChartImageBase::kUnnumbered;
}

} // namespace

int AreaUnification::UnificationOfOverlappingArea(ChartImageBase* paperImage, ChartImageList* list)
{
    pPaperImage_ = paperImage;
    pChartImageList_ = list;
    return UnificationOfOverlappingPatch();
}

int AreaUnification::UnificationOfOverlappingPatch()
{
    if (!pPaperImage_)
        return CIS_IMAGE_NOT_SET;
    if (!pChartImageList_)
        return INVALID_PARAMETER;

    ChartImageList& charts = *pChartImageList_;
    for (std::size_t i = 0; i < charts.size(); ++i) {
        // FAILURE here merely means that the two stay apart, so the result is dropped.
        for (std::size_t j = i + 1; j < charts.size(); ++j)
            ImageUnification(pPaperImage_->image_, charts[i], charts[j]);
    }
    // Deleting from the end leaves the indices still to be visited unchanged.
    for (auto i = static_cast<unsigned>(charts.size()); i-- > 0;) {
        if (charts[i]->id_ == ChartImageBase::kUnnumbered)
            charts.Delete(i);
    }
    return SUCCESS;
}

int ImageUnification(cv::Mat& paperImage, ChartImageBase* a, ChartImageBase* b)
{
    ZR::ImageRect unified;
    if (!MayBeUnified(a) || !MayBeUnified(b) || !IsPatchOverlapping(a->clipRange_, b->clipRange_, unified))
        return FAILURE;
    a->clipRange_ = unified;
    ZR::CutUnderClipRange(paperImage, *a);
    b->id_ = ChartImageBase::kUnnumbered;
    return SUCCESS;
}
