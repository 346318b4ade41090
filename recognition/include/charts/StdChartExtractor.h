#pragma once

#include "charts/ChartExtractorBase.h"

/// Makes the first cut: every labelled area that is large enough, and dense or evenly spread, becomes a standard chart.
class StdChartExtractor : public ChartExtractorBase {
public:
    /// Appends the charts, largest first, and deletes their labels. Needs the paper image and the labelling.
    int ExtractChart(ChartImageList* list) override;
};
