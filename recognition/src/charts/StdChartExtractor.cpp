#include "charts/StdChartExtractor.h"

#include "ChartCutting.h"
#include "charts/ChartImages.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"

#include <memory>

namespace {

/// Each half of a sparse chart holds more than this share of the ink of the opposite half.
constexpr double kBalanceFactor = 0.5;

bool HoldsAPatch(const tagLabelingArea& area)
{
    return !area.IsDeleted() && area.flag == 0 && area.rect.width >= gl_nPatchWidthMin &&
           area.rect.height >= gl_nPatchHeightMin && area.pixelCount >= static_cast<unsigned>(gl_nMinPatchArea);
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
    if (!HoldsAPatch(area))
        return false;
    ZR_LOG("  density: %G\n", area.Density());
    if (area.Density() >= gl_dChartPixDensity || IsEvenlySpread(ZR::MaskOf(labeling, area)))
        return true;
    // The label stays all the same, and may yet serve as a mark.
    ZR_LOG("  This area is sparse: DELETED.\n");
    return false;
}

} // namespace

int StdChartExtractor::ExtractChart(ChartImageList* list)
{
    LogScope trace(__func__, LogExit::Plain);
    if (ChartExtractorBase::ExtractChart(list) != SUCCESS || !pPaperImage_ || !pAreaLabeling_)
        return INVALID_PARAMETER;

    for (const tagLabelingArea& area : pAreaLabeling_->areaList_) {
        ZR_LOG("Labeling Area #%d:\n", area.index);
        if (!IsChart(*pAreaLabeling_, area))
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
