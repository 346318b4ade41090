#pragma once

#include "charts/ChartExtractorBase.h"

/// Makes the first cut: every labelled area that is large enough, and dense or evenly spread, becomes a standard chart.
class StdChartExtractor : public ChartExtractorBase {
public:
    /// Appends the charts, largest first, and deletes their labels. Needs the paper image and the labelling.
    int ExtractChart(ChartImageList* list) override;

    /// Where no area is large enough, takes the solid areas of at least the smallest patch size instead: patches
    /// below 6 x 6 mm whose gaps keep them apart, which the isolation layout then gathers.
    int ExtractSmallPatches(ChartImageList* list);

private:
    int Extract(ChartImageList* list, bool smallPatches);
};
