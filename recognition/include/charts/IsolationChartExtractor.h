#pragma once

#include "charts/ChartExtractorBase.h"
#include "charts/HookAndGapAreas.h"

#include <vector>

/// Turns patch-sized standard charts into isolation charts, and gathers them into one if the sheet has nothing larger.
class IsolationChartExtractor : public ChartExtractorBase {
public:
    /// Keeps a copy of the hooks that the chart may grow to.
    void SetHookLabelList(const std::vector<tagHookArea>& hooks) { hookLabelList_ = hooks; }

    /// Keeps a copy of the bars that may bridge the paper between two of its patches.
    void SetGapLabelList(const std::vector<tagGapArea>& gaps) { gapLabelList_ = gaps; }

    /// Returns as ProcessForIsolationChart(). Needs the paper image.
    int ExtractChart(ChartImageList* list) override;

    /// Returns SUCCESS, or THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_ISOLATION when the first chart of the list is of
    /// another layout; the isolation charts then stay apart.
    int ProcessForIsolationChart();

private:
    std::vector<tagHookArea> hookLabelList_;
    std::vector<tagGapArea> gapLabelList_;
};

/// Whether a clip range is the size of a patch in at least one direction, and not the shape of a strip.
bool IsIsolationChart(ZR::ImageRect rect);

/// Replaces each standard chart that passes IsIsolationChart() by an isolation chart.
void DerivateIsolationChartFromStdChart(ChartImageList* list);

/// Grows the last isolation chart of the list over the isolation charts and hooks that it can reach in steps shorter
/// than `extendX` and `extendY` pixels, and deletes the charts that it then touches. False without an isolation chart.
/// Thin bars among `bars` bridge the paper to an isolation chart that they lie in line with (see below).
bool UnificationOfIsolationChart(ChartImageBase* paperImage, ChartImageList* list, std::vector<tagHookArea>& hooks,
                                 int extendX, int extendY, const std::vector<tagGapArea>& bars = {});

/// Grows the chart's clip range over the other isolation charts within reach, which lose their type. An isolation
/// chart farther away is within reach where thin bars across the way to it, in line with it, cover the paper between
/// the two but for steps shorter than the reach: the spacers between a strip's patches.
void UnificationOfEachIsolationChart(ChartImageBase* chart, ChartImageList* list, int extendX, int extendY,
                                     const std::vector<tagGapArea>& bars = {});

/// Grows the chart's clip range over the hooks within reach and removes them. Returns how many were removed.
int UnificationOfIsolationChartAndHookArea(ChartImageBase* chart, ChartImageList* list, std::vector<tagHookArea>& hooks,
                                           int extendX, int extendY);

/// Cuts an isolation chart's pixels anew under its clip range and returns 1; returns 0 for any other chart.
int ReExtractIsolationChart(ChartImageBase* paperImage, ChartImageBase* chart);

/// Grows an isolation chart over every chart that has a corner in it, and clears their ranges. Returns how many.
unsigned PreparationOfDeletion(ChartImageBase* chart, ChartImageList* list);

/// Deletes the charts whose clip range has been cleared. Returns how many.
int DeleteConnectedIsolationChart(ChartImageList* list);
