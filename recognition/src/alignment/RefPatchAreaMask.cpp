// The alignment from start to end.

#include "alignment/RefPatchAreaMask.h"

#include "CandidateSearch.h"
#include "RunReport.h"
#include "alignment/AlignmentFuncs.h"
#include "alignment/EdgeExtractionForTemplateMatch.h"
#include "alignment/HomographyTrans.h"
#include "alignment/vAroBarClean.h"
#include "foundation/Axis.h"
#include "foundation/Parameters.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <optional>
#include <utility>

using namespace ZR;

namespace {

/// A patch is measured in its place within this many pixels of its middle.
constexpr double kMostPerspective = 2;
/// How near an edge of the scan a map must lay one of the reference's to meet it, in pixels.
constexpr unsigned kEdgeReach = 2;
/// Where two maps of one chart lay its patches a whole gap or so apart, the one that meets fewer of the reference's
/// edges than the other by more than one in this many is the one off its print: a map a whole gap off along a strip
/// still meets most of them on the neighbouring patches, but fewer, by about one in as many as the strip's gaps.
constexpr std::size_t kMeetingShare = 10;
/// Maps that lie apart by less than this share of the least patch disagree about patches that show no edges, as
/// paper-white ones, which no count of edges met can judge; only a map that settled on other edges lies farther.
constexpr double kOtherEdgesApart = 0.25;

/// How many times longer along an axis than the run of all the edges that the refinement placed them by the areas may
/// be. An edge is found to within about half a pixel, and a scale or a turn taken from edges that lie within a length
/// L lays a patch a distance D away off by about half a pixel times D / L: past 7, farther than 0.3 mm, the most that
/// a patch may be measured off its middle.
constexpr double kLongestLeverOnEdges = 7;

/// The box round all the areas.
cv::Rect2d BoxOfAreas(const std::vector<ImageRect>& areas)
{
    cv::Rect2d box;
    for (const ImageRect& area : areas) {
        const cv::Rect2d rect = area.GetCvRect();
        box = box.area() > 0 ? box | rect : rect;
    }
    return box;
}

/// The box round the points of the pairs; empty where there are none.
cv::Rect2d BoxOfPairs(const std::vector<cv::Point2f>& pairs)
{
    if (pairs.empty())
        return {};
    const auto [left, right] = std::ranges::minmax(pairs, {}, &cv::Point2f::x);
    const auto [top, bottom] = std::ranges::minmax(pairs, {}, &cv::Point2f::y);
    return {left.x, top.y, right.x - left.x, bottom.y - top.y};
}

/// Whether `areas` are more than kLongestLeverOnEdges times longer along `axis` than the run of the edges that lie
/// within `reached`: the map's scale along it, and its turn, are then left about them as the rough search set them.
bool RestsOnTooShortARun(const cv::Rect2d& reached, const cv::Rect2d& areas, Axis axis)
{
    return axis == Axis::X ? areas.width > kLongestLeverOnEdges * std::max(reached.width, 1.0)
                           : areas.height > kLongestLeverOnEdges * std::max(reached.height, 1.0);
}

/// The filters that weed out noise do not reach an edge image's rim. On a blank sheet those specks would be all there
/// is to match, and the best of them would pass for the chart's one place.
void EraseRim(cv::Mat& edges)
{
    constexpr int kUnfilteredPixels = 8;
    for (int inset = 0; inset < kUnfilteredPixels; ++inset)
        cv::rectangle(edges, WithinMargin(edges, inset), 0);
}

} // namespace

RefPatchAreaMask::RefPatchAreaMask() : minPatchSize_(std::min(gl_nPatchHeightMin, gl_nPatchWidthMin)) {}

int RefPatchAreaMask::Exec(const cv::Mat1b& cisImage, const cv::Mat1b* refChartImage, const cv::Mat1b* refEdgeImage,
                           int templateChartType, const std::vector<ImageRect>& refPatchAreaRects,
                           const tagChartPaper& cisPaper, const tagChartPaper& refPaper, bool bDirectionCheck,
                           std::vector<PatchList>& refPatchLists)
{
    LogLocationAndTime();
    const LogScope trace(__func__, LogExit::None, "%s(templateChartType:%d bDirectionCheck:%s) {\n", __func__,
                         templateChartType, bDirectionCheck ? "T" : "F");
    ZR_ASSERT(!bDirectionCheck);
    if (!refEdgeImage) {
        ZR_ASSERT(false);
        return INVALID_PARAMETER;
    }

    refEdgeImage_ = *refEdgeImage;
    templateChartType_ = templateChartType;
    // Only read; a copy would come at the height of the alignment's memory. RefCisImageProcess writes into its scan
    // only before a run, and replaces it when it masks it.
    cisImageOrg_ = cisImage;
    cisImage_ = cisImage.clone();
    refPatchAreaRects_ = refPatchAreaRects;
    cisPaperRect_ = cisPaper;
    refPaperRect_ = refPaper;
    minPatchSize_ = GetMinPatchSize(refPatchLists);
    if (!PrepareReference(refChartImage, bDirectionCheck))
        return FAILURE;

    MakeCisEdgeImage();
    refChartImage_ = refEdgeImage_;

    ImageRect rect;
    double angle = 0;
    if (const int rough = DoRoughAlignmentRefToCISByTemplateMatching(rect, angle, correctScaleY_); rough != SUCCESS)
        return rough;

    const int result = templateChartType_ == kGrayTemplate ? RefineByMatching(rect, angle) : RefineByHomography();
    if (result == FAILURE)
        return result;
    ZR_LOG("} %s -> %s (elapsed: %G(s))\n", __func__, ResultName(result), trace.Elapsed());
    LogLocationAndTime();
    return result;
}

bool RefPatchAreaMask::PrepareReference(const cv::Mat1b* refChartImage, bool bDirectionCheck)
{
    const PositionT<int> paperSize = refPaperRect_.PaperRect.RectSize();
    refMaskImage_ = cv::Mat1b::zeros(paperSize.y, paperSize.x);
    SetStatusOfChartPaperExtraction();
    if (!SetRefChartImage(refChartImage)) {
        ZR_LOG("Error: SetRefChartImage(refChartImage) -> F\n");
        return false;
    }
    RefChartImageProcess();
    if (!bDirectionCheck)
        return true;

    const double initAngle = PaperDirectionAlignment();
    ZR_LOG("PaperDirectionAlignment -> initAngle:%G\n", initAngle);
    if (initAngle < 0)
        ZR_LOG("Error: initAngle < 0\n");
    return initAngle >= 0;
}

void RefPatchAreaMask::MakeCisEdgeImage()
{
    constexpr unsigned char kPaperOutlineThickness = 20;

    cv::Mat barMask;
    vAroBarClean::MakeVaroBarMask(cisImage_, barMask);
    EdgeExtractionForTemplateMatch extraction;
    extraction.MakeEdgeImgOfCIS(cisImage_, cisImage_);
    EraseRim(cisImage_);
    vAroBarClean::CleanBar(cisImage_, barMask);
    // A paper of quite another size was probably not found, and its outline may run through the chart.
    if (nChartExtractedStatus_ != kPaperSizeDiffers)
        extraction.DeletePaperRectOnEdgeImg(cisImage_, cisPaperRect_.PaperRect, kPaperOutlineThickness, cisImage_);
}

int RefPatchAreaMask::RefineByMatching(const ImageRect& rect, double angle)
{
    // Like the assertions of the fine searches, this one only marks the slow path in the log.
    ZR_ASSERT(false);
    const cv::Mat1b chart = std::exchange(refChartImage_, Resized(refChartImage_, correctScaleY_, kResizeRows));
    const cv::Mat1b mask = std::exchange(refMaskImage_, Resized(refMaskImage_, correctScaleY_, kResizeRows));
    const int result = DoAlignmentRefToCisByTemplateMatching(rect, angle);
    ZR_LOG("DoAlignmentRefToCisByTemplateMatching -> %s\n", ResultName(result));
    refChartImage_ = chart;
    refMaskImage_ = mask;
    return result;
}

int RefPatchAreaMask::RefineByHomography()
{
    return ExceptionAsMismatch(CatchExceptions("Exec", [this] {
        cv::Mat chain;
        GetHomogeneousMatrix(chain);
        // The refinement looks only 40 pixels far, and beyond that it settles on the edges of the wrong patches.
        const cv::Mat move = MoveOntoRoughMatch();
        cv::Mat correction;
        const std::optional<std::vector<cv::Point2f>> found =
            HomographyTrans::ExecTransReaching(refChartImage_, cisImage_, refPatchAreaRects_, move * chain, correction);
        if (!found) {
            // Too few of the reference's edges were found in the scan to fit a map to, or they lay on one line.
            ZR_LOG("RefineByHomography: the edges found give no map -> %s\n", ResultName(TM_MISMATCH));
            return TM_MISMATCH;
        }
        const cv::Rect2d reached = BoxOfPairs(*found);
        // Where the print shows edges only in a short part of the areas, as one printed patch among paper-white ones,
        // nothing fixes the scale and the turn of the rest of them about it.
        const cv::Rect2d areas = BoxOfAreas(refPatchAreaRects_);
        xOnTooShortARun_ = RestsOnTooShortARun(reached, areas, Axis::X);
        yOnTooShortARun_ = RestsOnTooShortARun(reached, areas, Axis::Y);
        ZR_LOG("RefineByHomography: the edges span %.0f x %.0f px of areas %.0f x %.0f px%s%s\n", reached.width,
               reached.height, areas.width, areas.height, xOnTooShortARun_ ? ", too short a run along x" : "",
               yOnTooShortARun_ ? ", too short a run along y" : "");
        listMatrix_ = cv::Mat();
        homoMatrix_ = cv::Mat(correction * move);
        // A perspective that bends the areas by more than a patch may be measured off its middle is none that a
        // line scanner gives: the homographies took it from the scatter of the edges, most where a chart is long and
        // narrow, and would lay its far patches off their print. A bend beyond the reach of the last step's search
        // came from edges of other print, not from scatter, and is left for the checks of the alignment to judge.
        // The masked scan keeps the homographies' map: the automatic recognitions of it read its borders as they lie.
        const double bent = LargestPerspective(cv::Mat(correction * move * chain), refPatchAreaRects_);
        // Where the print shows edges in part of the areas only, as a strip of paper-white patches beside a printed
        // strip shorter than it, the perspective taken from their scatter bends the rest of the areas further than it
        // bends the part that the edges lie in, and the patches beyond lie off their print by more than the bend of
        // the whole areas tells, judged by the straight map that those edges give. It is the patches' middles that
        // are measured, half a patch inside the areas' sides.
        const double beyond =
            PerspectiveBeyond(cv::Mat(correction * move * chain), refPatchAreaRects_, *found, minPatchSize_ / 2);
        ZR_LOG("RefineByHomography: the homographies bend the areas by %.2f px, by %.2f px beyond their edges\n", bent,
               beyond);
        const bool bends = bent > kMostPerspective || beyond > kMostPerspective;
        if (bent <= HALF_SEARCH_LEN2) {
            // The affine steps search the scan from the same origins, each from its own last map, so they pair
            // edges of their own; where they find no map, the lists keep the homographies. Where the two lay the
            // patches' middles more than the bend allowed apart, either the edges did not fix the perspective over
            // the whole areas, though it bends them little (edges along one printed column beside a paper-white one
            // hold how the rows lean over that column alone, and the homographies swing the white column's far end
            // by what they took from the edges' scatter), or one of the searches settled on the wrong edges, as a
            // whole gap along a strip whose gaps all look alike. Where they lie a quarter of a patch or more apart,
            // as maps on other edges do, each is judged on the same edges of the reference, and the affine maps are
            // taken unless they lay clearly fewer of them on the scan's; nearer, they disagree about patches that show
            // no edges, and the affine maps are taken.
            cv::Mat affine;
            try {
                if (HomographyTrans::ExecAffineTrans(refChartImage_, cisImage_, refPatchAreaRects_, move * chain,
                                                     affine)) {
                    const double apart =
                        FarthestApart(cv::Mat(correction * move * chain), cv::Mat(affine * move * chain),
                                      refPatchAreaRects_, minPatchSize_ / 2);
                    ZR_LOG("RefineByHomography: the affine maps lay the patches up to %.2f px from the homographies\n",
                           apart);
                    bool takeAffine = bends || apart > kMostPerspective;
                    if (!bends && apart > kOtherEdgesApart * minPatchSize_) {
                        const std::size_t byHomographies = EdgesMet(refChartImage_, cisImage_, refPatchAreaRects_,
                                                                    cv::Mat(correction * move * chain), kEdgeReach);
                        const std::size_t byAffine = EdgesMet(refChartImage_, cisImage_, refPatchAreaRects_,
                                                              cv::Mat(affine * move * chain), kEdgeReach);
                        ZR_LOG("RefineByHomography: the reference's edges meet the scan's at %zu points by the "
                               "homographies, at %zu by the affine maps\n",
                               byHomographies, byAffine);
                        takeAffine = byAffine * kMeetingShare >= byHomographies * (kMeetingShare - 1);
                    }
                    if (takeAffine) {
                        listMatrix_ = cv::Mat(affine * move);
                        ZR_LOG("RefineByHomography: patch lists refined by affine maps instead\n");
                    }
                } else {
                    ZR_LOG("RefineByHomography: the affine refinement found no map\n");
                }
            } catch (const cv::Exception& e) {
                ZR_LOG("RefineByHomography: the affine refinement failed (%s)\n", e.what());
            }
        }
        return SUCCESS;
    }));
}
