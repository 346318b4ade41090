#pragma once

#include "charts/ExtractionContext.h"
#include "foundation/ChartImageBase.h"
#include "foundation/ChartImageList.h"
#include "toolkit/AreaLabeling.h"

/// Finds the charts of one layout in the upright whole image. It owns none of the objects that it points to.
class ChartExtractorBase {
public:
    virtual ~ChartExtractorBase() = default;

    /// Adds this layout's charts to the list, or turns charts of the list into them. Returns a result code:
    /// INVALID_PARAMETER for a null list, or when one of the pointers below that the extractor needs is null.
    virtual int ExtractChart(ChartImageList* list);

    ChartImageBase* pPaperImage_ = nullptr;
    AreaLabeling* pAreaLabeling_ = nullptr;
    ChartImageList* pExtractedChartList_ = nullptr; ///< set by ExtractChart()
    const ZR::ExtractionContext* pContext_ = nullptr;
};

/// Extracts nothing: no sheet is taken for a solid chart.
class SolidChartExtractor : public ChartExtractorBase {
public:
    int ExtractChart(ChartImageList* list) override;
};
