// The check for a sheet that was fed sideways or upside down.

#include "alignment/RefPatchAreaMask.h"

#include "CandidateSearch.h"
#include "alignment/MaskImages.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageTransformation.h"
#include "foundation/Parameters.h"

using namespace ZR;

namespace {

constexpr double kReduction = 0.1;
constexpr double kFirstTilt = 3.0;
constexpr double kTiltStep = 1.5;

/// The image turned by a multiple of 90 degrees. Only the half turn uses the centre.
cv::Mat1b InDirection(const cv::Mat1b& image, int degrees, PositionT<int> centre, unsigned char background)
{
    if (degrees == 180)
        return Turned(image, {180, centre}, background);
    cv::Mat turned = image;
    if (degrees != 0)
        RotationImageVertical(turned, degrees == 90 ? kRotVertical90 : kRotVertical270, background);
    return turned;
}

/// The direction in which the engine's padded reference matches best; the first of equal ones.
std::optional<int> BestDirection(const RefPatchAreaMask& engine)
{
    const double reduce = kReduction * engine.correctScaleY_;
    const int divisor = RoundToInt(1 / reduce);
    const int tiltCount = GridSize(gl_dRoughSearchAngle, kTiltStep);
    const unsigned char background = extractShadingColor(engine.refChartImage_);
    const cv::Mat1b reference = Resized(Resized(engine.refChartImage_, engine.correctScaleY_, kResizeRows), reduce);
    const PositionT<int> middle = MiddleOf(engine.refChartImage_);
    const PositionT<int> centre{middle.x / divisor, middle.y / divisor};
    const PositionT<int> cornerInScan =
        Scaled(engine.cisPaperRect_.PaperRect.LT + Diagonal(engine.addDotsCis_), reduce);
    const PositionT<int> corner = Scaled(Diagonal(engine.addDotsRef_), reduce);

    CandidateSearch search(engine, Resized(engine.cisImage_, reduce));
    // One direction at a time, so that only one turned reference is held; its tilts are matched in parallel.
    for (const int degrees : {0, 90, 180, 270}) {
        const cv::Mat1b variant = InDirection(reference, degrees, centre, background);
        search.TryAll(tiltCount, [&](int index, PaperCorner& corners) {
            const tagRotation tilt{kFirstTilt - index * kTiltStep, centre};
            corners = {cornerInScan, Turned(corner, tilt)};
            return Turned(variant, tilt, background);
        });
    }
    // One that cannot be matched leaves no best one.
    const std::optional<int> best = search.Best();
    if (!best)
        return std::nullopt;
    return *best / tiltCount * 90;
}

} // namespace

double RefPatchAreaMask::PaperDirectionAlignment()
{
    ZR_ASSERT(false);
    AddMarginToCisAndRefImages(0, 0);
    const std::optional<int> degrees = BestDirection(*this);
    if (!degrees)
        return -1.0;
    DeleteMarginToCisAndRefImages();
    TurnReference(*degrees);
    return *degrees;
}

void RefPatchAreaMask::TurnReference(int degrees)
{
    ImageRect& paper = refPaperRect_.PaperRect;
    const PositionT<int> centre{(paper.LT.x + paper.RB.x) / 2, (paper.LT.y + paper.RB.y) / 2};
    refPaperRect_.RotCenter = centre;
    refPaperRect_.Angle = degrees;
    if (degrees != 0) {
        const unsigned char background = degrees == 180 ? 0 : 255;
        refMaskImage_ = InDirection(refMaskImage_, degrees, centre, background);
        refChartImage_ = InDirection(refChartImage_, degrees, centre, background);
        RotationImageRect(&paper, degrees, centre);
    }
    correctDirection_ = {refPaperRect_.Angle, centre};
    correctDirectionOffset_ = paper.LT;
    paper = paper - correctDirectionOffset_;
}
