/*
 * Draws recognised patches, the outlines of their lists, sample positions and the paper edge over
 * an image. CreateOverlayImage prepares the picture and passes each list to DrawPatchList, which
 * calls DrawPatch for every patch and then adds doubt marks and samples. The mode bits choose the
 * layers, and whatever is drawn later covers what was there before, so the order of the calls
 * matters. DrawOverlayOfPatchList makes a plainer picture, with centre marks in one fixed colour
 * and an optional paper edge.
 */
#include "debug/Overlay.h"

#include "CvPoint.h"
#include "debug/Drawing.h"
#include "debug/OverlayColors.h"
#include "foundation/Geometry.h"
#include "foundation/PaperFuncs.h"
#include "foundation/Parameters.h"

#include <opencv2/imgproc.hpp>

using namespace ZR::DrawMode;

namespace {

using Position = ZR::PositionT<double>;

constexpr int kMarkRadius = 8;
constexpr int kRingThickness = 2;
constexpr int kSampleDotRadius = 2;
constexpr int kOutlineThickness = 3;
constexpr int kHighestConfidence = 5;

const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kSpotColour(255, 128, 0);
const cv::Scalar kApertureColour(255, 255, 0);
const cv::Scalar kDoubtColour(0, 192, 255);
const cv::Scalar kSampleDotColour(255, 0, 255);

const cv::Scalar& ConfidenceColour(int confidence)
{
    // Confidences 1 to 5 map to the entries 0 to 4 of the palette. Anything else, such as 0 or 7,
    // gets the last entry, so no value can index outside it.
    const bool known = confidence >= 1 && confidence <= kHighestConfidence;
    return known ? gl_PatchCenterColor[confidence - 1] : gl_PatchCenterColor.back();
}

/// A disc, or a ring for an invalid patch, on a slightly larger white disc.
void DrawMark(cv::Mat& image, ZR::PositionT<int> centre, bool valid, const cv::Scalar& colour, int radius,
              int ringThickness)
{
    // The white disc has to come first: a rim one pixel wide stays visible round the coloured
    // disc, and white fills the inside of the ring of an invalid patch.
    DrawCircles(image, &centre, 1, radius + 1, kWhite, cv::FILLED);
    DrawCircles(image, &centre, 1, radius, colour, valid ? cv::FILLED : ringThickness);
}

void DrawRedMark(cv::Mat& image, Position centre, bool valid, int radius, int ringThickness)
{
    // The colour is fixed to that of the highest confidence and does not depend on the list the
    // patch belongs to.
    DrawMark(image, AddHalfAndTruncate(centre), valid, ConfidenceColour(kHighestConfidence), radius, ringThickness);
}

/// Takes a shape around the origin to a position, and turns it along the list's rows.
cv::Mat Placement(const ZR::PatchList& list, Position at)
{
    const auto [dx, dy] = list.direction_.As<double>();
    // A 2x3 matrix of rotation and shift, which needs a direction of length 1 to keep sizes. With
    // direction (0, 1) and position (100, 50), the point (8, 0) lands at (100, 58). The Mat copies
    // the values, so it may outlive the temporary Matx.
    return cv::Mat(cv::Matx23d(dx, -dy, at.x, dy, dx, at.y));
}

void DrawDoubt(cv::Mat& image, const ZR::PatchList& list, const ZR::Patch& patch)
{
    // A square standing on its tip, with the corners listed as top, right, left, bottom. It
    // reaches as far from the centre as the disc that it replaces.
    constexpr ZR::ImageRect kDiamond{{0, -kMarkRadius}, {kMarkRadius, 0}, {-kMarkRadius, 0}, {0, kMarkRadius}};
    const cv::Mat placement = Placement(list, patch.center);
    DrawImageRect(image, kDiamond, &placement, kDoubtColour, cv::FILLED);
}

/// Outlines a rectangle, given in millimetres, around each sample of the patch.
void DrawSampleRects(cv::Mat& image, const ZR::PatchList& list, const ZR::Patch& patch, cv::Size2d sizeMm,
                     const cv::Scalar& colour)
{
    // Half the size in millimetres times the resolution in pixels per millimetre: a width of 3 at
    // a resolution of 10 gives 15 pixels to either side of the centre.
    const int halfWidth = ZR::AddHalfAndTruncate(sizeMm.width * 0.5 * gl_dResolutionX);
    const int halfHeight = ZR::AddHalfAndTruncate(sizeMm.height * 0.5 * gl_dResolutionY);
    for (const Position offset : list.sampleOffsets_) {
        // The offset is added as it stands and only the rectangle is turned, so the sample offsets
        // have to be in image directions already.
        const cv::Mat placement = Placement(list, patch.center + offset);
        DrawRectL(image, {-halfWidth, -halfHeight, halfWidth, halfHeight}, &placement, colour, 1);
    }
}

void DrawSamples(cv::Mat& image, const ZR::PatchList& list, const ZR::Patch& patch, unsigned mode)
{
    if (mode & kSampleSpots)
        DrawSampleRects(image, list, patch, {gl_MeasurementSpotWidth_mm, gl_MeasurementSpotHeight_mm}, kSpotColour);
    if (mode & kSampleApertures)
        DrawSampleRects(image, list, patch, {gl_MeasurementApertureWidth_mm, gl_MeasurementApertureHeight_mm},
                        kApertureColour);
    // Drawn after the rectangles, so that the dots stay visible on top of them.
    if (mode & kSampleDots) {
        for (const Position offset : list.sampleOffsets_)
            cv::circle(image, ToCvPoint(Rounded(patch.center + offset)), kSampleDotRadius, kSampleDotColour,
                       cv::FILLED);
    }
}

} // namespace

void DrawPatch(cv::Mat& image, const ZR::Patch& patch, unsigned mode, cv::Scalar colour, const cv::Scalar* rectColour,
               int thickness)
{
    // The test for a positive thickness keeps a negative one from filling the patch and hiding
    // what lies beneath.
    if ((mode & kCorners) && rectColour && thickness > 0)
        DrawImageRect(image, patch.rect, nullptr, *rectColour, thickness);
    if (mode & kCentres)
        DrawMark(image, Rounded(patch.center), patch.IsValid(), colour, kMarkRadius, kRingThickness);
}

void DrawPatchList(cv::Mat& image, const ZR::PatchList* list, unsigned mode, cv::Scalar colour,
                   const cv::Scalar* rectColour, int thickness)
{
    if (mode & kArea)
        DrawImageRect(image, list->rect_, nullptr, gl_PatchListRectColor, kOutlineThickness);
    // Replaces the caller's colour for the centre marks only; the corner outlines keep rectColour.
    if (mode & kConfidenceColour)
        colour = ConfidenceColour(list->confidence_);

    // In the normal mode there are no sample positions to show, whatever the mode bits say.
    const bool hasSamples = ResolutionMode{list->resolutionMode_} != ResolutionMode::Normal;
    for (const ZR::Patch& patch : list->patches_) {
        // A doubtful patch gets a diamond in place of its centre mark, provided that both bits are
        // set. Taking kCentres out of the mode below stops DrawPatch from drawing the disc as
        // well.
        const bool diamond = (mode & kCentres) && (mode & kDoubts) && patch.HasFlag(ZR::PatchFlag::kDoubtful);
        DrawPatch(image, patch, diamond ? mode & ~kCentres : mode, colour, rectColour, thickness);
        if (diamond)
            DrawDoubt(image, *list, patch);
        if (hasSamples && patch.IsValid())
            DrawSamples(image, *list, patch, mode);
    }
}

void DrawPatchRects(cv::Mat& image, const std::vector<ZR::Patch>& patches, cv::Scalar colour, int thickness)
{
    for (const ZR::Patch& patch : patches)
        DrawImageRect(image, patch.rect, nullptr, colour, thickness);
}

void DrawPatchRects(cv::Mat& image, const std::vector<ZR::Patch*>& patches, cv::Scalar colour, int thickness)
{
    for (const ZR::Patch* patch : patches)
        DrawImageRect(image, patch->rect, nullptr, colour, thickness);
}

void DrawPatchCenters(cv::Mat& image, const std::vector<ZR::Patch*>& patches, cv::Scalar /*colour*/, int radius)
{
    // The radius also serves as the ring thickness, so an invalid patch gets a much heavier ring
    // here than in the overload below. With a radius of 8 it covers roughly 4 to 12 pixels from
    // the centre.
    for (const ZR::Patch* patch : patches)
        DrawRedMark(image, patch->center, patch->IsValid(), radius, radius);
}

void DrawPatchCenters(cv::Mat& image, const std::vector<ZR::Patch>& patches, cv::Scalar /*colour*/, int radius,
                      const cv::Mat* m)
{
    // Only the centre goes through the transform; the mark keeps its size in pixels.
    for (const ZR::Patch& patch : patches)
        DrawRedMark(image, m ? Transformed(patch.center, *m) : patch.center, patch.IsValid(), radius, kRingThickness);
}

void CreateOverlayImage(cv::Mat& dst, const cv::Mat* src, const std::vector<ZR::PatchList>& lists, float ratio,
                        const ZR::ImageRect* paper, bool margins)
{
    // Without a source the overlay is added to whatever dst already holds, so dst must then be a
    // usable colour image.
    if (src)
        CreateWhitenedColorImage(dst, *src, ratio);
    if (paper)
        DrawImageRect(dst, *paper, nullptr, gl_PaperEdgeColor, kOutlineThickness);
    if (margins) {
        ZR::ImageRect measurable;
        // If no paper is given, the whole image stands in for the sheet.
        CalcPaperMargin(measurable, paper ? *paper : ZR::ImageRect::FromCvRect({0, 0, dst.cols, dst.rows}));
        DrawImageRect(dst, measurable, nullptr, gl_PaperEdgeColor, kOutlineThickness);
    }
    for (const ZR::PatchList& list : lists) {
        const cv::Scalar& colour = ConfidenceColour(list.confidence_);
        // The same palette colour is used for the centre marks and, by pointer, for the corner
        // outlines.
        DrawPatchList(dst, &list, kAll, colour, &colour, 1);
    }
}

void DrawOverlayOfPatchList(const cv::Mat& grey, cv::Mat& dst, const std::vector<ZR::PatchList>& lists,
                            const ZR::tagChartPaper* paper)
{
    CreateWhitenedColorImage(dst, grey, 1.0F);
    for (const ZR::PatchList& list : lists) {
        // Drawn again for each list, so the paper edge lies over the marks of the lists before it.
        // Without any list it does not appear.
        if (paper)
            DrawImageRect(dst, paper->PaperRect, nullptr, gl_PaperEdgeColor, 1);
        DrawPatchCenters(dst, list.patches_, {}, kMarkRadius, nullptr);
    }
}
