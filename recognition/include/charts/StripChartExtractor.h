#pragma once

#include "charts/ChartExtractorBase.h"
#include "charts/HookAndGapAreas.h"

#include <vector>

/// Turns elongated standard charts into strips and mends them: it joins their pieces, extends them to the marks at
/// their ends, and splits strips that lie side by side.
class StripChartExtractor : public ChartExtractorBase {
public:
    /// Keeps copies of the marks that strips may be extended to.
    void SetGapAndHookLabelList(const std::vector<tagHookArea>& hooks, const std::vector<tagGapArea>& gaps);

    /// Runs ProcessForMultiChart(). Needs the context.
    int ExtractChart(ChartImageList* list) override;

    /// Types the strips, and mends them unless the paper image is missing or edited.
    int ProcessForMultiChart();

    /// Types the strips, and mends them if the largest chart is one; otherwise returns
    /// THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_STRIP.
    int ProcessForMaxArea();

private:
    void MendStrips();

    std::vector<tagHookArea> hookLabelList_;
    std::vector<tagGapArea> gapLabelList_;
    ZR::RectL paperMargin_{}; ///< in whole-image coordinates; marks beyond it are taken for the paper's edge
};

/// Replaces each elongated standard chart by a strip with its direction.
void DerivateStripChartFromStdChart(ChartImageList* list);

/// Join, extend and split the strips of one direction. The charts and marks that they absorb are removed.
void ProcessForHorizontalStripChart(ChartImageBase* paperImage, std::vector<tagHookArea>& hooks,
                                    std::vector<tagGapArea>& gaps, ChartImageList* list, const ZR::RectL& paperMargin);
void ProcessForVerticalStripChart(ChartImageBase* paperImage, std::vector<tagHookArea>& hooks,
                                  std::vector<tagGapArea>& gaps, ChartImageList* list, const ZR::RectL& paperMargin);

/// Deletes the charts whose clip range has been cleared.
void DeleteConnectedChart(ChartImageList* list);

/// Cuts every strip's pixels anew under its clip range.
void ReExtractStripChart(ChartImageBase* paperImage, ChartImageList* list);
