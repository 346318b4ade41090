// The fine searches of a grey reference: scale, then angle, then shift.

#include "alignment/RefPatchAreaMask.h"

#include "CandidateSearch.h"
#include "RunReport.h"
#include "foundation/ImageTransformation.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <utility>

using namespace ZR;

namespace {

using SearchInput = RefPatchAreaMask::tagInputTemplateMaching;

// Stands for "up to the image's end" as a right bottom corner. As a left top corner it needs no
// special case, since negative values are raised to 0.
const cv::Point kNoLimit(-1, -1);
constexpr double kFirstSizeSearchRatio = 0.5;
constexpr int kSecondSizeSearchSlack = 59; ///< 5 mm on every side of the first search's match.
constexpr int kColourFattening = 15;
constexpr int kColourFatteningGain = 4;
constexpr double kRivalPeakRatio = 0.99;

/// The part of the padded scan in which the fine searches look.
struct Region {
    // In pixels of the padded scan.
    cv::Rect box;
    PositionT<int> scanOrigin; ///< Where the searches take the unpadded scan's origin to lie in it.
};

/// The rough rectangle grown by the margin, as far as the padded scan reaches.
Region RegionAround(const ImageRect& rect, cv::Size scanSize, int margin)
{
    const PositionT<int> size = rect.RectSize();
    // Padding moves the rectangle right and down by the margin, so a box that starts at the
    // rectangle's unpadded corner already has the margin before it. With a margin of 100, a left
    // edge at 30 and a width of 500, the box runs from 30 to 730 round a rectangle at 130 to 630.
    // A left edge at -20 would start the box outside, so it starts at 0 with 80 pixels before the
    // rectangle.
    const int left = margin + std::min(rect.LT.x, 0);
    const int top = margin + std::min(rect.LT.y, 0);
    // Past the scan's right edge the box ends with the padded scan: for a scan 1000 wide, a margin
    // of 100 and a rectangle from 600 to 1050, `right` is 50 and the box ends at 600 + 450 + 100 +
    // 50 = 1200.
    const int right = rect.RT.x >= scanSize.width ? scanSize.width + margin - rect.LT.x - size.x : margin;
    // Unlike its right side, the region's bottom is the scan's for practically every rectangle.
    const int bottom = rect.RB.y != 0 ? scanSize.height + margin - rect.LT.y - size.y : margin;
    const cv::Rect box(std::max(rect.LT.x, 0), std::max(rect.LT.y, 0), size.x + left + right, size.y + top + bottom);
    return {box, {left - box.x, top - box.y}};
}

/// The scale at which the input's template fits best: found at half size, then refined near that match at full size.
std::optional<double> FindScale(const RefPatchAreaMask& engine, const SearchInput& fullSize, const ImageRect& rect)
{
    SearchInput reduced = fullSize;
    reduced.reduceRatio = kFirstSizeSearchRatio;
    reduced.rotCenter = Scaled(fullSize.rotCenter, kFirstSizeSearchRatio);
    reduced.searchImage = Resized(fullSize.searchImage, kFirstSizeSearchRatio);
    reduced.templateImage = Resized(fullSize.templateImage, kFirstSizeSearchRatio);
    double first = 1;
    cv::Point position;
    if (!engine.SizeAlignRefToCisByTM(reduced, kNoLimit, kNoLimit, 1.0, gl_dAdjustScaleFactor, gl_dScaleFactorStepRough,
                                      first, position))
        return std::nullopt;

    const double ratio = first * kFirstSizeSearchRatio;
    const cv::Point corner(TruncateToInt(position.x / ratio), TruncateToInt(position.y / ratio));
    const RectL bounds = rect.BoundingBox();
    const cv::Point extent(bounds.right - bounds.left, bounds.bottom - bounds.top);
    const cv::Point slack(kSecondSizeSearchSlack, kSecondSizeSearchSlack);
    double second = 1;
    // The rough step of the first search becomes the range of this one, so the finer grid only
    // looks around the scale already found.
    const bool refined = engine.SizeAlignRefToCisByTM(fullSize, corner - slack, corner + extent + slack, first,
                                                      gl_dScaleFactorStepRough, gl_dScaleFactorStep, second, position);
    // A search without a match sets its scale to -1, so `second` counts only if it succeeded.
    return refined ? second : first;
}

/// Matches the finished template at full size, and stores the chart's rotation and shift.
int PlaceChart(RefPatchAreaMask& engine, const cv::Mat1b& turnedTemplate, tagRotation rotation, const cv::Rect& region)
{
    // Where the unpadded scan's origin lies in the region: with a margin of 100 and a region that
    // starts at 30, at 70.
    const PositionT<int> scanOrigin = Diagonal(engine.addDotsCis_) - PositionT<int>{region.x, region.y};
    const double templateMargin = engine.addDotsRef_ * engine.correctScale_;
    CandidateSearch search(engine, engine.cisImage_(region));
    if (!search.Try(turnedTemplate, {scanOrigin + engine.cisPaperRect_.PaperRect.LT,
                                     Turned(Diagonal(TruncateToInt(templateMargin)), rotation)}))
        return FAILURE;
    if (engine.nChartExtractedStatus_ == EXT_PAPER_SUCCESS)
        ZR_LOG("WeightedToTMResult by EXT_PAPER_SUCCESS\n");

    // Only one candidate was tried, so the last match is the one for this template.
    const cv::Point match = search.Matches().back().position;
    const PositionT<int> paperOrigin = Diagonal(RoundToInt(templateMargin));
    // The centre was measured in the padded template; the stored one counts from the paper's own
    // corner.
    engine.correctChartRot_ = {rotation.rotAngle, rotation.rotCenter - paperOrigin};
    // The match is the padded template's corner in the region. Adding the template's margin gives
    // the paper's corner, and taking off the scan's origin gives its place in the unpadded scan:
    // 45 + 104 - 70 = 79.
    engine.correctChartShift_ = engine.ShiftForChain(PositionT<int>{match.x, match.y} + paperOrigin - scanOrigin);

    const bool unique =
        CheckMaxValueOfTMResultMatrix(search.LatestScores(), engine.minPatchSize_, kRivalPeakRatio, true);
    // Rotation and shift are stored by now, so a rival peak changes only the verdict, and the
    // callers go on with the placement.
    return unique ? SUCCESS : TEMPLATEMATCHING_PLURAL_FITTING_POS;
}

/// Scales the padded reference, finds its angle and places it. A failed search for the angle keeps the rough one.
int TurnAndPlaceChart(RefPatchAreaMask& engine, SearchInput input, const cv::Rect& region, unsigned char background)
{
    // Holds the rough angle as the fallback: RotAlignRefToCisByTM writes angle and centre only
    // when it finds a match, which is why its result needs no check here.
    tagRotation rotation{input.angle, input.rotCenter};
    input.templateImage = Resized(engine.refChartImage_, engine.correctScale_);
    if (engine.templateChartType_ == kColorTemplate)
        FattenLine(input.templateImage, kColourFattening, kColourFatteningGain);
    // The paper's corner lies one margin in from the padded template's corner on both axes; the
    // ratio below brings that offset to the template's scale.
    input.width = input.height = engine.addDotsRef_;
    input.reduceRatio = engine.correctScale_;
    input.rotCenter = MiddleOf(input.templateImage);

    cv::Point position;
    engine.RotAlignRefToCisByTM(input, position, rotation.rotAngle, rotation.rotCenter);
    // The angle was found on reduced images but is applied to the template at its full size, which
    // must be done before `input` is emptied.
    const cv::Mat1b turned = Turned(input.templateImage, rotation, background);
    // The full-size match takes the most memory of the alignment; what it does not read is let go first.
    input = {};
    return PlaceChart(engine, turned, rotation, region);
}

} // namespace

// Each search builds on the one before: the scale is fixed first, the angle is sought with the
// template at that scale, and the shift with it scaled and turned. The angle passed in is only
// logged; the rough one is read from correctChartRot_.
int RefPatchAreaMask::DoAlignmentRefToCisByTemplateMatching(const ImageRect& rect, double rotAngle)
{
    ZR_LOG("%s(rotAngle:%G) start\n", __func__, rotAngle);
    ZR_ASSERT(false);
    const cv::Mat1b unpadded = refChartImage_;
    // Taken before the margins are added, because RegionAround adds them itself.
    const cv::Size scanSize = cisImage_.size();
    AddMarginToCisAndRefImages(0, 0);
    const Region region = RegionAround(rect, scanSize, addDotsCis_);
    // OpenCV throws on a region that reaches outside its image, so this must precede the cut
    // below.
    if (!LiesIn(region.box, cisImage_)) {
        ZR_LOG("ROI error\n");
        return FAILURE;
    }

    // The size searches turn the unpadded reference about the padded one's middle. That only moves their matches.
    const unsigned char background = extractShadingColor(refChartImage_);
    const tagRotation rough{correctChartRot_.rotAngle, MiddleOf(refChartImage_)};
    SearchInput input{.x = region.scanOrigin.x,
                      .y = region.scanOrigin.y,
                      .angle = rough.rotAngle,
                      .rotCenter = rough.rotCenter,
                      .searchImage = cisImage_(region.box),
                      .templateImage = Turned(unpadded, rough, background)};
    // Refines the scale set so far, and a failed search leaves it as it is. It has to be updated
    // before TurnAndPlaceChart, which scales the reference by it, and before `input` is moved
    // away.
    correctScale_ *= FindScale(*this, input, rect).value_or(1.0);

    const int result = TurnAndPlaceChart(*this, std::move(input), region.box, background);
    if (result == FAILURE)
        return result;
    // The stored shift and centre already leave the margins out, so they stay valid once these are
    // gone.
    DeleteMarginToCisAndRefImages();

    ZR_LOG("Show detection parameters:\n");
    ZR_LOG("  Angle:%G", correctChartRot_.rotAngle);
    ZR_LOG(" correctScaleY_:%G", correctScaleY_);
    ZR_LOG(" correctScale_:%G", correctScale_);
    ZR_LOG(" correctChartShift_(%d %d)\n", correctChartShift_.x, correctChartShift_.y);
    return result;
}

// Matches the template at each scale of a grid around `base` within a window of the search image.
// The position is given in the whole search image. If no scale matches, `scale` becomes -1 and
// `position` keeps its value; a window turned inside out leaves both alone.
bool RefPatchAreaMask::SizeAlignRefToCisByTM(tagInputTemplateMaching input, cv::Point windowLeftTop,
                                             cv::Point windowRightBottom, const double& base, const double& range,
                                             const double& step, double& scale, cv::Point& position) const
{
    ZR_LOG("%s start\n", __func__);
    ZR_ASSERT(false);
    const char* const name = __func__;
    // The name is captured because __func__ inside the lambda would name the lambda's own
    // operator.
    const auto leave = [name](bool found) {
        if (!found)
            LogLocation();
        ZR_LOG("%s -> %s\n", name, found ? "OK" : "NG");
        return found;
    };

    const cv::Point from(std::max(windowLeftTop.x, 0), std::max(windowLeftTop.y, 0));
    cv::Point to(input.searchImage.size());
    if (windowRightBottom != kNoLimit)
        to = {std::min(windowRightBottom.x, to.x), std::min(windowRightBottom.y, to.y)};
    if (to.x < from.x || to.y < from.y)
        return leave(false);

    // Cutting the window moves the origin with it: an origin at 70 lies at 20 in a window that
    // starts at 50.
    const PositionT<int> scanOrigin{input.x - from.x, input.y - from.y};
    const PositionT<int> cornerInScan = Scaled(scanOrigin + cisPaperRect_.PaperRect.LT, input.reduceRatio);
    // The template comes already turned, so the paper's corner is turned the same way to stay on
    // its place in it.
    const PositionT<int> corner =
        Turned(Scaled({input.width, input.height}, input.reduceRatio), {input.angle, input.rotCenter});
    const std::vector<double> scales = GridAround(base, range, step);
    CandidateSearch search(*this, input.searchImage(cv::Rect(from, to)));
    search.TryAll(static_cast<int>(scales.size()), [&](int index, PaperCorner& corners) {
        const double candidate = scales[static_cast<std::size_t>(index)];
        // The corner has to grow with the template, or it would point beside the paper at every
        // scale but 1.
        corners = {cornerInScan, Scaled(corner, candidate)};
        return Resized(input.templateImage, candidate);
    });

    const std::optional<int> best = search.Best();
    scale = best ? scales[*best] : -1.0;
    // The match counts from the window's corner: 59 in a window that starts at 341 is 400 in the
    // search image.
    if (best)
        position = from + search.Matches()[*best].position;
    return leave(best.has_value());
}

// Seeks the angle on reduced copies and converts the result back to the input's size. Without a
// match it returns before it writes any output, and TurnAndPlaceChart relies on that.
bool RefPatchAreaMask::RotAlignRefToCisByTM(tagInputTemplateMaching input, cv::Point& position, double& angle,
                                            PositionT<int>& centre) const
{
    ZR_ASSERT(false);
    const double reduce = gl_dReduceRatio;
    const unsigned char background = extractShadingColor(input.templateImage);
    CandidateSearch search(*this, Resized(input.searchImage, reduce));
    const cv::Mat1b reference = Resized(input.templateImage, reduce);
    const PositionT<int> middle = MiddleOf(reference);

    const double ratio = input.reduceRatio * reduce;
    const PositionT<int> cornerInScan = Scaled(cisPaperRect_.PaperRect.LT + PositionT<int>{input.x, input.y}, ratio);
    const PositionT<int> corner = Scaled({input.width, input.height}, ratio);
    const std::vector<double> angles = GridAround(input.angle, gl_dSearchAngle, gl_dAngleStep);
    search.TryAll(static_cast<int>(angles.size()), [&](int index, PaperCorner& corners) {
        const tagRotation rotation{angles[static_cast<std::size_t>(index)], middle};
        corners = {cornerInScan, Turned(corner, rotation)};
        // Each candidate is turned from the unturned reference, so the losses of resampling do not
        // add up over the grid.
        return Turned(reference, rotation, background);
    });

    const std::optional<int> best = search.Best();
    if (!best)
        return false;
    // Exact only where the reduction is one over a whole number: at 0.25 a match at 150 becomes
    // 600, in steps of 4 pixels.
    position = search.Matches()[*best].position * RoundToInt(1.0 / reduce);
    angle = angles[*best];
    // The turn was made about the reduced image's middle, so that point is scaled back, rather
    // than the middle of the full image taken anew.
    centre = Truncated({middle.x / reduce, middle.y / reduce});
    return true;
}
