#pragma once

#include "foundation/ChartImageBase.h"
#include "foundation/ChartImageList.h"

#include <opencv2/core.hpp>

/// Makes one chart of charts whose clip ranges overlap.
class AreaUnification {
public:
    /// Returns SUCCESS, CIS_IMAGE_NOT_SET without a paper image, or INVALID_PARAMETER without a list.
    int UnificationOfOverlappingArea(ChartImageBase* paperImage, ChartImageList* list);

    /// One pass over all pairs of the list last given: a chart that has grown is not compared with earlier ones again.
    int UnificationOfOverlappingPatch();

private:
    ChartImageBase* pPaperImage_ = nullptr;
    ChartImageList* pChartImageList_ = nullptr;
};

/// If the charts overlap, grows `a` over `b`, takes away `b`'s id and returns 1. Returns 0 otherwise, and for null
/// charts, vAro charts and charts without an id.
int ImageUnification(cv::Mat& paperImage, ChartImageBase* a, ChartImageBase* b);
