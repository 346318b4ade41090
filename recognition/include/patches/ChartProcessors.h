#pragma once

#include "patches/ChartProcessorBase.h"

// A processor for each layout. Only the vAro chart needs more than the base class does.

class StdChartProcessor : public ChartProcessorBase {
public:
    StdChartProcessor() : ChartProcessorBase(ZR::ChartType::kStandard) {}
};

class StripChartProcessor : public ChartProcessorBase {
public:
    StripChartProcessor() : ChartProcessorBase(ZR::ChartType::kStrip) {}
};

class IsolationChartProcessor : public ChartProcessorBase {
public:
    IsolationChartProcessor() : ChartProcessorBase(ZR::ChartType::kIsolation) {}
};

class SolidChartProcessor : public ChartProcessorBase {
public:
    SolidChartProcessor() : ChartProcessorBase(ZR::ChartType::kSolid) {}
};

/// Takes the grid from the positioning bar and the markers, and from the edges only where those do not tell.
class vAroChartProcessor : public ChartProcessorBase {
public:
    vAroChartProcessor() : ChartProcessorBase(ZR::ChartType::kVAro) {}

    /// Spreads the columns that the host defined evenly over the width of the bar.
    int VerticalLineRecognition() override;

    /// Lays a rail line through each pair of markers. Succeeds for every vAro chart, even without any line.
    int HorizontalLineRecognition() override;

    /// Lays the measuring lines anew if they are not square to the rail lines.
    /// False when there are no lines, or when too many rail lines disagree about their angle.
    bool ResetVerticalSlope();
};
