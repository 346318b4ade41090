// Scans in which all but the chart, or all but the paper, is painted over.

#include "alignment/RefPatchAreaMask.h"

#include "alignment/AlignmentFuncs.h"
#include "alignment/MaskImages.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ImageTransformation.h"
#include "foundation/PaperFuncs.h"
#include "foundation/Parameters.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <utility>

using namespace ZR;

namespace {

/// A mask of the scan's size that is 255 where rectangles of the reference come to lie.
cv::Mat MaskInScan(const RefPatchAreaMask& engine, std::vector<ImageRect> rects)
{
    // The list is a copy, so the engine's own refPatchAreaRects_ keeps its reference coordinates
    // when the rectangles are moved in place.
    engine.TransformRectList(rects);
    cv::Mat mask;
    MakeBinImageFromImageRect(rects, mask, engine.cisImageOrg_.cols, engine.cisImageOrg_.rows);
    return mask;
}

} // namespace

bool RefPatchAreaMask::GetMaskedCisImage(cv::Mat& out, tagChartPaper& /*paper*/) const
{
    ZR_LOG("%s {", __func__);
    // While the chain is still the identity, no correction maps the reference onto the scan, so
    // out is left as it was.
    if (isEyeMat3x3(CalcTransMatrix(kFullChain))) {
        ZR_LOG("} %s -> F", __func__);
        return false;
    }

    cv::Mat areas = MaskInScan(*this, refPatchAreaRects_);
    // The empty kernel stands for a 3 x 3 one, so the areas grow by a pixel all round.
    cv::dilate(areas, areas, cv::Mat());
    cv::Mat masked = MakeNoiseImage(cisImageOrg_.size(), gl_nBackgroundWhite, gl_nNormalDistributionStd);
    cisImageOrg_.copyTo(masked, areas);

    const ImageRect frame = ImageRect::FromCvRect({{}, refMaskImage_.size()});
    // Leaves three zones: scan pixels in the chart's areas, noise on the rest of the sheet, and
    // plain 255 beyond it. It comes last to cover areas that reach past the sheet as well.
    masked.setTo(255, MaskInScan(*this, {frame}) == 0);
    out = masked;
    ZR_LOG("} %s -> T", __func__);
    return true;
}

void RefPatchAreaMask::PaintCisImageAsGrayToShadingArea(cv::Mat& image, tagChartPaper& paper)
{
    constexpr int kShadingRows = 23;
    constexpr int kExtraContrast = 5;
    constexpr int kOutlineThickness = 3;

    // A short image is sampled without its last row: 10 rows yield 9, while 1 or none yields no
    // sample and a shading of 0.
    const int rows = image.rows >= kShadingRows ? kShadingRows : image.rows - 1;
    const int shading = rows > 0 ? extractShadingColor(image.rowRange(0, rows)) : 0;
    PaintToShading(image, 0, 0, paper, shading);

    const int outline = std::max(shading - (gl_ngPaperShade + kExtraContrast), 0);
    const auto& [LT, RT, LB, RB] = paper.PaperRect;
    for (const auto& [from, to] : {std::pair{LT, RT}, {LB, RB}, {LT, LB}, {RT, RB}})
        cv::line(image, {from.x, from.y}, {to.x, to.y}, outline, kOutlineThickness);
}
