#pragma once

#include "charts/ChartExtractorBase.h"
#include "charts/ExtractionContext.h"
#include "charts/HookAndGapAreas.h"

#include <vector>

/// Turns the labelled, upright whole image of a scan into its charts, by running the extractors of all layouts in turn.
/// Point it at the paper image, the labelling and the context, none of which it owns, and call DoChartExtraction()
/// once.
class ExtractChart {
public:
    virtual ~ExtractChart() = default;

    /// Appends the charts, each a view of the paper image with a little margin, and deletes their labels.
    /// Returns SUCCESS; AREA_NOT_FOUND without any chart; VARO_BAR_NOT_DETECTED or DETECT_NO_DATA when a vAro chart was
    /// asked for in vain; INVALID_PARAMETER for a null pointer. Exceptions pass to the caller.
    int DoChartExtraction(ChartImageList* list);

    /// Its three stages: vAro and standard charts with the marks left over; isolation charts and strips; the cut-out.
    int PreProcess();
    int EachChartProcess();
    int PostProcess();

    ChartImageBase* pPaperImage_ = nullptr;
    AreaLabeling* pAreaLabeling_ = nullptr;
    ChartImageList* pExtractedChartList_ = nullptr; ///< set by DoChartExtraction()
    const ZR::ExtractionContext* pContext_ = nullptr;

private:
    int FindChartsAndMarks();
    int CalcChartRect();
    int CalcHookAreaRect();
    int CalcGapAreaRect();
    int UnifiedOverlapRect();

    template <typename Extractor>
    Extractor MakeExtractor() const;

    std::vector<tagHookArea> hookLabelList_;
    std::vector<tagGapArea> gapLabelList_;
};

/// A new extractor for a chart type, with its pointers null; null for a type that has none.
ChartExtractorBase* CreateChartExtractor(short type);

/// Destroys the extractor, if any, and sets the pointer to null.
void DeleteChartExtractor(ChartExtractorBase*& extractor);
