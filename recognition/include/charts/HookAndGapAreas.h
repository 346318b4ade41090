#pragma once

// Marks too small to be charts, which still show where a chart ends. Rectangles are inclusive, in pixels of the upright
// whole image; a chart that absorbs a mark sets its rectangle to zero.

#include "foundation/ChartImageBase.h"
#include "foundation/CommonClass.h"
#include "toolkit/AreaLabeling.h"

#include <opencv2/core.hpp>

#include <vector>

/// A mark as large as a patch but with little ink, such as a corner mark.
struct tagHookArea {
    /// The half of the box that holds most of the ink.
    static constexpr int kNeither = 0;
    static constexpr int kRight = 1;
    static constexpr int kLeft = 2;
    static constexpr int kBottom = 3;
    static constexpr int kTop = 4;

    short labelIndex = 0; ///< position in the labelling's area list
    ZR::ImageRect rect;
    int sideX = kNeither;
    int sideY = kNeither;
};

/// A thin bar, such as the one at the end of a strip.
struct tagGapArea {
    static constexpr int kHorizontal = 0; ///< wide and flat
    static constexpr int kVertical = 1;   ///< narrow and tall

    short labelIndex = 0; ///< position in the labelling's area list
    int direction = kHorizontal;
    ZR::ImageRect rect;
};

/// Collects the hooks among the labelled areas.
class DetectHookArea {
public:
    /// Appends to `hooks`. Returns SUCCESS, or INVALID_PARAMETER without a labelling or a list.
    int DoHookAreaDetection(AreaLabeling* labeling, ChartImageBase* paperImage, std::vector<tagHookArea>* hooks);

    /// Tells where the ink of an 8-bit mask of 0 and 255 lies. Returns INVALID_HOOK_AREA if it is even, else SUCCESS.
    int HookTypeAnalysis(cv::Mat& mask, int& sideX, int& sideY);

private:
    std::vector<tagHookArea>* pHookAreaList_ = nullptr;
    ChartImageBase* pPaperImage_ = nullptr;
    AreaLabeling* pAreaLabeling_ = nullptr;
};

/// Collects the thin bars among the labelled areas.
class DetectGapArea {
public:
    /// Appends to `gaps`. Returns SUCCESS, or INVALID_PARAMETER without a labelling or a list.
    int DoGapAreaDetection(AreaLabeling* labeling, ChartImageBase* paperImage, std::vector<tagGapArea>* gaps);

private:
    std::vector<tagGapArea>* pGapAreaList_ = nullptr;
    ChartImageBase* pPaperImage_ = nullptr;
    AreaLabeling* pAreaLabeling_ = nullptr;
};
