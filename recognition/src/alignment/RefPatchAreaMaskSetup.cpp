// Paper status, reference images and margins: what the searches start from.

#include "alignment/RefPatchAreaMask.h"

#include "CandidateSearch.h"
#include "alignment/MaskImages.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ImageTransformation.h"
#include "foundation/Parameters.h"

#include <cmath>

using namespace ZR;

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kLongestSheetMm = 483.0;

/// How far the reference may reach beyond the scan, in pixels.
constexpr double kOverhang = 247.82677165354335;

void Pad(cv::Mat& image, int margin, unsigned char grey)
{
    ImageTransformation(&image).MakeMargin(margin, margin, grey);
}

void PadWithShading(cv::Mat& image, int margin)
{
    Pad(image, margin, extractShadingColor(image));
}

} // namespace

void RefPatchAreaMask::SetStatusOfChartPaperExtraction()
{
    ZR_LOG("%s start\n", __func__);
    ZR_LOG("\ncisPaperRect_(upright):\n");
    cisPaperRect_.Dump(true);
    ZR_LOG("\nrefPaperRect_(upright):\n");
    refPaperRect_.Dump(true);

    const PositionT<int> refSize = refPaperRect_.PaperRect.RectSize();
    const auto difference = (cisPaperRect_.PaperRect.RectSize() - refSize).As<double>();
    ZR_LOG("dW:%G dH:%G\n", difference.x, difference.y);
    // The sensor fixes the width to a millimetre, while the height depends on the feed.
    const double widthTolerance = kPixelsPerMm;
    // A fraction of the reference's height: a threshold of 0.02 would allow 100 rows on a sheet of
    // 5000. The rough search starts its vertical scales from the same setting.
    const double heightTolerance = gl_ThresPaperScaleVertical * refSize.y;
    ZR_LOG("thres_col:%G thres_row:%G\n", widthTolerance, heightTolerance);

    const bool widthAgrees = std::abs(difference.x) <= widthTolerance;
    const bool heightAgrees = std::abs(difference.y) <= heightTolerance;
    const PositionT<int> corner = cisPaperRect_.PaperRect.LT;
    // Agreement in both dimensions is not enough: a top-left corner at a negative position lowers
    // the status to kPaperPartlyAgrees.
    if (widthAgrees && heightAgrees && corner.x >= 0 && corner.y >= 0)
        nChartExtractedStatus_ = EXT_PAPER_SUCCESS;
    else
        nChartExtractedStatus_ = widthAgrees || heightAgrees ? kPaperPartlyAgrees : kPaperSizeDiffers;
    ZR_LOG("%s -> nChartExtractedStatus_:%d\n", __func__, nChartExtractedStatus_);
}

// Reads the sheet's size from refPaperRect_, which must be set beforehand. A null image, or one
// smaller than the sheet, yields false and leaves the previous refChartImage_ in place.
bool RefPatchAreaMask::SetRefChartImage(const cv::Mat1b* image)
{
    ZR_LOG("%s start\n", __func__);
    bool taken = false;
    if (image) {
        const PositionT<int> size = refPaperRect_.PaperRect.RectSize();
        ZR_LOG("refPaperSize:(%d %d) refImageSize:(%d %d)\n", size.x, size.y, image->cols, image->rows);
        const cv::Rect paper(0, 0, size.x, size.y);
        taken = LiesIn(paper, *image);
        if (taken) {
            refChartImage_ = (*image)(paper).clone();
        } else {
            ZR_ASSERT(false);
            Log_flush(true);
        }
    }
    ZR_LOG("%s -> %s\n", __func__, taken ? "OK" : "NG");
    return taken;
}

// The mask gets the same size as the crop in SetRefChartImage(), so that one margin and one cut
// fit both.
bool RefPatchAreaMask::RefChartImageProcess()
{
    std::vector<cv::Rect> boxes;
    for (const ImageRect& area : refPatchAreaRects_)
        boxes.push_back(area.GetCvRect());
    const PositionT<int> size = refPaperRect_.PaperRect.RectSize();
    MakeBinImageFromImageRect(boxes, refMaskImage_, size.x, size.y);
    return true;
}

// Both margins should be 0 on entry. With both set, the images count as padded already and nothing
// changes, until DeleteMarginToCisAndRefImages() resets them.
bool RefPatchAreaMask::AddMarginToCisAndRefImages(int extraCis, int extraRef)
{
    ZR_LOG("%s(extraCis:%d extraRef:%d) start\n", __func__, extraCis, extraRef);
    if (addDotsCis_ != 0 && addDotsRef_ != 0)
        return false;

    // How far the end of the longest sheet moves sideways at the largest angle searched. An angle
    // of 2 degrees, for instance, gives 0.0349 * 483, or about 16.9 mm, before the conversion to
    // pixels.
    const double swing = std::sin(gl_dRoughSearchAngle * kRadiansPerDegree) * kLongestSheetMm * kPixelsPerMm;
    // With equal extras the scan's margin exceeds the reference's by about 248 pixels, which is
    // how far the reference can slide past each side of the scan.
    addDotsCis_ = RoundToInt(kOverhang + swing) + extraCis;
    addDotsRef_ = RoundToInt(swing) + extraRef;
    ZR_LOG("addDotsCis_:%d addDotsRef_:%d\n", addDotsCis_, addDotsRef_);

    ZR_LOG("cisImage_ size(org): cols=%d rows=%d\n", cisImage_.cols, cisImage_.rows);
    PadWithShading(cisImage_, addDotsCis_);
    ZR_LOG("cisImage_ size(+margin): cols=%d rows=%d\n", cisImage_.cols, cisImage_.rows);

    ZR_LOG("refChartImage_ size(org): cols=%d rows=%d\n", refChartImage_.cols, refChartImage_.rows);
    PadWithShading(refChartImage_, addDotsRef_);
    ZR_LOG("refChartImage_ size(+margin): cols=%d rows=%d\n", refChartImage_.cols, refChartImage_.rows);

    // The mask shares the reference's margin, which keeps their pixels in step, and takes its
    // shade from the reference instead of from itself.
    Pad(refMaskImage_, addDotsRef_, extractShadingColor(refChartImage_));
    ZR_LOG("%s -> OK\n", __func__);
    return true;
}

bool RefPatchAreaMask::DeleteMarginToCisAndRefImages()
{
    ZR_LOG("%s start\n", __func__);
    const cv::Rect scan = WithinMargin(cisImage_, addDotsCis_);
    const cv::Rect reference = WithinMargin(refChartImage_, addDotsRef_);
    // All three images are checked before the first is cut, so a failure leaves them padded and
    // the margins set.
    if (!LiesIn(scan, cisImage_) || !LiesIn(reference, refChartImage_) || !LiesIn(reference, refMaskImage_))
        return false;

    // Each cut is a view into the padded pixels, not a copy.
    cisImage_ = cisImage_(scan);
    refChartImage_ = refChartImage_(reference);
    refMaskImage_ = refMaskImage_(reference);
    addDotsCis_ = 0;
    addDotsRef_ = 0;
    ZR_LOG("%s -> OK\n", __func__);
    return true;
}
