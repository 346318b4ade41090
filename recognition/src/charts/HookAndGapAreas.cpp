/*
 * Picks hooks and gaps out of the labelled areas by size and ink. A hook has the outer size of a
 * patch but too few pixels to fill one, and a gap is as long as a patch but thinner. Both
 * detectors pass over deleted areas and append what they find, with its label index and rectangle,
 * to the caller's list.
 */
#include "charts/HookAndGapAreas.h"

#include "ChartCutting.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"

#include <optional>

namespace {

/// A half of a hook is the heavy one when it holds more than this many times the ink of the other.
constexpr double kHookWeightFactor = 1.2;

// The box must be as large as a patch while the ink is not. An L with arms 10 thick in a box of
// 100 by 100 has 1900 pixels where a full patch has 10000.
bool IsHook(const tagLabelingArea& area)
{
    const auto [width, height] = area.rect.size();
    return !area.IsDeleted() && area.pixelCount < static_cast<unsigned>(gl_nMinPatchArea) &&
           gl_nPatchWidthMin <= width && width <= gl_nPatchWidthMax && gl_nPatchHeightMin <= height &&
           height <= gl_nPatchHeightMax;
}

// With 130 against 100 the first side is heavy, since 130 exceeds 120; with 115 against 100
// neither is. Two empty halves also give kNeither.
int HeavySide(int inkA, int sideA, int inkB, int sideB)
{
    if (inkA > kHookWeightFactor * inkB)
        return sideA;
    return inkB > kHookWeightFactor * inkA ? sideB : tagHookArea::kNeither;
}

/// A gap is as long as a patch, and thinner than one without being a mere line.
std::optional<int> GapDirection(const tagLabelingArea& area)
{
    if (area.IsDeleted())
        return std::nullopt;
    const auto [width, height] = area.rect.size();
    // The order of the two tests does not matter: this one needs a width below the patch minimum,
    // the other at least that minimum, so no area passes both.
    if (gl_nStripGapXmin < width && width < gl_nPatchWidthMin && height >= gl_nPatchHeightMin)
        return tagGapArea::kVertical;
    if (gl_nStripGapYmin < height && height < gl_nPatchHeightMin && width >= gl_nPatchWidthMin)
        return tagGapArea::kHorizontal;
    return std::nullopt;
}

} // namespace

int DetectHookArea::DoHookAreaDetection(AreaLabeling* labeling, ChartImageBase* paperImage,
                                        std::vector<tagHookArea>* hooks)
{
    pHookAreaList_ = hooks;
    pPaperImage_ = paperImage;
    pAreaLabeling_ = labeling;
    if (!pAreaLabeling_ || !pHookAreaList_)
        return INVALID_PARAMETER;

    for (const tagLabelingArea& area : pAreaLabeling_->areaList_) {
        if (!IsHook(area))
            continue;
        tagHookArea hook{.labelIndex = static_cast<short>(area.index), .rect = ZR::ImageRect::FromCvRect(area.rect)};
        cv::Mat mask = ZR::MaskOf(*pAreaLabeling_, area);
        // The result is ignored on purpose of keeping the area: a mark balanced in both directions
        // still enters the list, with kNeither for both sides.
        HookTypeAnalysis(mask, hook.sideX, hook.sideY);
        pHookAreaList_->push_back(hook);
    }
    return SUCCESS;
}

// An L along the left and bottom edges, 100 by 100 with arms 10 thick, has 1400 pixels in its left
// half against 500 in its right, and the same for bottom against top. It comes out as kLeft and
// kBottom.
int DetectHookArea::HookTypeAnalysis(cv::Mat& mask, int& sideX, int& sideY)
{
    const ZR::InkByHalves ink(mask);
    sideX = HeavySide(ink.left, tagHookArea::kLeft, ink.right, tagHookArea::kRight);
    sideY = HeavySide(ink.top, tagHookArea::kTop, ink.bottom, tagHookArea::kBottom);
    return sideX == tagHookArea::kNeither && sideY == tagHookArea::kNeither ? INVALID_HOOK_AREA : SUCCESS;
}

int DetectGapArea::DoGapAreaDetection(AreaLabeling* labeling, ChartImageBase* paperImage, std::vector<tagGapArea>* gaps)
{
    LogScope trace(__func__, LogExit::None);
    pGapAreaList_ = gaps;
    pPaperImage_ = paperImage;
    pAreaLabeling_ = labeling;
    if (!pAreaLabeling_ || !pGapAreaList_)
        return ZR::LogResult(__func__, INVALID_PARAMETER);

    for (const tagLabelingArea& area : pAreaLabeling_->areaList_) {
        if (const auto direction = GapDirection(area))
            pGapAreaList_->push_back(
                {static_cast<short>(area.index), *direction, ZR::ImageRect::FromCvRect(area.rect)});
    }
    return ZR::LogResult(__func__, SUCCESS);
}
