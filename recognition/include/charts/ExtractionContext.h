#pragma once

#include "foundation/ChartType.h"
#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

class AreaLabeling;

namespace ZR {

/// What chart extraction knows of the scan that it works on. Its owner fills it in after pre-processing.
struct ExtractionContext {
    short requestedType = -1;               ///< the chart type that the host asked for; only the vAro type matters
    ImageRect paperRect;                    ///< the paper's corners in scan coordinates
    cv::Mat cisToWhole;                     ///< 2 x 3 doubles: scan to whole-image coordinates
    cv::Mat wholeToCis;                     ///< 2 x 3 doubles: whole-image to scan coordinates
    unsigned scanCols = 0;                  ///< the width of the raw scan
    const AreaLabeling* labeling = nullptr; ///< the areas of the upright whole image; not owned
    /// Set by extraction: a bar without a column of markers beside it was cut as a chart whose frame cuts through
    /// other print, whose labels went with it.
    mutable bool printTakenForBar = false;

    /// Whether the host asked for a vAro chart and nothing else.
    bool IsvAroMode() const { return requestedType == ChartType::kVAro; }

    /// The paper's corners in whole-image coordinates.
    ImageRect PaperInWholeImage() const
    {
        ImageRect paper;
        paperRect.CoordTransform(paper, cisToWhole);
        return paper;
    }
};

} // namespace ZR
