/*
 * Stores the list that receives the charts and refuses a null one; the solid extractor adds no
 * search.
 */
#include "charts/ChartExtractorBase.h"

#include "foundation/Result.h"

int ChartExtractorBase::ExtractChart(ChartImageList* list)
{
    if (!list)
        return INVALID_PARAMETER;
    pExtractedChartList_ = list;
    return SUCCESS;
}

int SolidChartExtractor::ExtractChart(ChartImageList* list)
{
    return ChartExtractorBase::ExtractChart(list);
}
