#pragma once

#include "foundation/Rectangles.h"

#include <optional>

class ChartImageBase;
class ChartImageList;
class ChartProcessorBase;

/// Recognises the patches of all the charts of a scan, each with the processor for its layout.
class ChartImageProcessing {
public:
    /// Neither the charts nor the upright whole image from which they were cut is owned. The paper's box, in the whole
    /// image, tells the processors where bare paper can be compared with.
    ChartImageProcessing(ChartImageList* charts, ChartImageBase* wholeImage,
                         std::optional<ZR::RectL> paperBox = std::nullopt)
        : charts_(charts), wholeImage_(wholeImage), paperBox_(paperBox)
    {
    }

    /// Leaves each chart's patch list in its image; `edited` marks them all as coming from an edited scan.
    /// Returns SUCCESS if any chart was recognised; otherwise the most telling failure, or AREA_NOT_FOUND.
    int DoDezozEdadenition(bool edited);

private:
    ChartImageList* charts_;
    ChartImageBase* wholeImage_;
    std::optional<ZR::RectL> paperBox_;
};

/// A new processor for a chart type; null for a type that has none.
ChartProcessorBase* CreateChartProcessor(short type);

/// Destroys the processor, if any, and clears the pointer.
void DeleteChartProcessor(ChartProcessorBase*& processor);
