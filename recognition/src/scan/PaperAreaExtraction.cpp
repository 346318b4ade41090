/*
 * Finds the four edges of the paper in a scan, intersects them to get its corners and, on request,
 * corrects line noise and paints the outside white. Both entry points first reset the shared state
 * in Prepare(), then run the detection, which leaves lines and corners in members for erasing and
 * the debug pictures to read. Top and bottom lines give y for an x, left and right lines x for a
 * y. A failed detection ends the run before noise correction and erasing.
 */
#include "scan/PaperAreaExtraction.h"

#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/Geometry.h"
#include "foundation/Parameters.h"
#include "scan/LineFitter.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSearchHeight = 500;

const cv::Scalar kMarkerColorH(160, 160, 255);
const cv::Scalar kStrongMarkerColorH(0, 0, 255);
const cv::Scalar kMarkerColorV(255, 160, 160);
const cv::Scalar kStrongMarkerColorV(255, 0, 0);
const cv::Scalar kNoiseRangeColor(192, 192, 0);
const cv::Scalar kOutlineColor(0, 128, 255);

double MaxPaperSlope()
{
    // The slope is the tangent of the angle, so a limit of 45 degrees allows one pixel across for
    // each pixel along.
    return std::tan(gl_nAnglePaper / ZR::kDegreesPerRadian);
}

} // namespace

// Evaluated once, during static initialisation, whereas each PaperAreaExtraction computes its own
// maxSlope_ when it is constructed.
const double gl_dMaxPaperEdgeSlope = MaxPaperSlope();

PaperAreaExtraction::PaperAreaExtraction(bool eraseExterior) : maxSlope_(MaxPaperSlope()), eraseExterior_(eraseExterior)
{
}

int PaperAreaExtraction::Exec(cv::Mat& image, bool correctNoise, tagPaperRect* paperRect)
{
    LogScope trace(__func__);
    Prepare(image, correctNoise);
    return trace.Leave(MethodForAnyShading(paperRect));
}

int PaperAreaExtraction::ExecForMask(cv::Mat& image, bool correctNoise, tagPaperRect* paperRect)
{
    LogScope trace(__func__);
    Prepare(image, correctNoise);
    const int result = MethodForAnyShading(paperRect);
    if (eraseExterior_)
        EraseExteriorForMaskImage();
    return trace.Leave(result);
}

void PaperAreaExtraction::Prepare(cv::Mat& image, bool correctNoise)
{
    // Assigning a cv::Mat shares the pixels, so what is erased through image_ changes the caller's
    // image.
    image_ = image;
    correctNoise_ = correctNoise;
    // The bounds are inclusive: right and bottom are the last column and row, not the width and
    // height.
    cisRect_ = {0, 0, image.cols - 1, image.rows - 1};
    // The debug lists and their counts must be emptied together, since the counts tell where one
    // kind of point ends in a list.
    edgeCandidates_.clear();
    edgePoints_.clear();
    nEdgePoints_ = {};
    noiseRanges_.clear();
    ZR_LOG("Max Paper Tilt: gl_nAnglePaper:%d(deg) gl_dMaxPaperEdgeSlope:%G\n", gl_nAnglePaper, gl_dMaxPaperEdgeSlope);
}

int PaperAreaExtraction::MethodForAnyShading(tagPaperRect* paperRect)
{
    if (const int result = DetectPaperEdges(paperRect); result != SUCCESS)
        return result;
    if (correctNoise_)
        CorrectPaperVLineNoise();
    // The picture is taken after the noise correction but before erasing, so it still shows what
    // lies around the paper.
    SaveDebugImage();
    if (eraseExterior_)
        EraseExterior();
    return SUCCESS;
}

int PaperAreaExtraction::DetectPaperEdges(tagPaperRect* paperRect)
{
    if (image_.empty())
        return PAPERLINE_IS_INVALID;

    const bool topFound = FindPaperEdgeTB2(kSearchHeight, false);
    const bool bottomFound = FindPaperEdgeTB2(kSearchHeight, true);
    // A missing edge runs parallel to the opposite one. If both are missing, the top gets slope 0
    // and the bottom copies it, so the top must be replaced first.
    if (!topFound)
        ReplaceMissingEdgeTB(false, bottomFound ? bottomEdge_.slope : 0);
    if (!bottomFound)
        ReplaceMissingEdgeTB(true, topEdge_.slope);
    // A side that was not found becomes the upright border of the image, whatever the tilt of the
    // other edges.
    if (!FindPaperEdgeLR(false))
        leftEdge_ = {static_cast<double>(cisRect_.left), 0};
    if (!FindPaperEdgeLR(true))
        rightEdge_ = {static_cast<double>(cisRect_.right), 0};

    // Each corner is the crossing of a line y(x) with a line x(y), rounded to whole pixels; it
    // keeps its former value where the two do not cross.
    const auto intersect = [](ZR::PositionT<int>& corner, const EdgeLine& across, const EdgeLine& down) {
        const double horizontal[] = {across.intercept, across.slope};
        const double vertical[] = {down.intercept, down.slope};
        ZR::PositionT<double> crossing{};
        const bool crosses = CalcCrossPointHV(crossing, horizontal, vertical);
        if (crosses)
            corner = ZR::Rounded(crossing);
        return crosses;
    };
    auto& corners = cisPaperRect_;
    // The first pair without a crossing ends the detection, and *paperRect is then left as it was.
    // On success it is written unconditionally, so the pointer must not be null.
    if (!intersect(corners.LT, topEdge_, leftEdge_) || !intersect(corners.RT, topEdge_, rightEdge_) ||
        !intersect(corners.LB, bottomEdge_, leftEdge_) || !intersect(corners.RB, bottomEdge_, rightEdge_))
        return PAPERLINE_IS_INVALID;

    corners.Dump("CisPaperRect:", "\n");
    *paperRect = {.LT = corners.LT, .LB = corners.LB, .RT = corners.RT, .RB = corners.RB};
    return SUCCESS;
}

/// The stand-in has the given slope, lies inside the image and touches its border at one end.
void PaperAreaExtraction::ReplaceMissingEdgeTB(bool bottom, double slope)
{
    const double rise = (cisRect_.right - cisRect_.left) * slope;
    const double border = bottom ? cisRect_.bottom : cisRect_.top;
    // Rows count downwards, so a positive slope sinks to the right. With right = 1000 and slope
    // 0.02 the rise is 20: a top edge at border 0 runs from 0 to 20, a bottom edge at border 1500
    // from 1480 to 1500.
    const bool touchesAtLeft = bottom ? slope <= 0 : slope >= 0;
    const double leftY = touchesAtLeft ? border : border - rise;
    const double rightY = touchesAtLeft ? border + rise : border;

    (bottom ? bottomEdge_ : topEdge_) = {leftY, slope};
    (bottom ? bottomEdgeLeft_ : topEdgeLeft_) = {static_cast<double>(cisRect_.left), ZR::round(leftY)};
    (bottom ? bottomEdgeRight_ : topEdgeRight_) = {static_cast<double>(cisRect_.right), ZR::round(rightY)};
}

void PaperAreaExtraction::EraseExterior()
{
    FillExterior(image_, 255);
}

void PaperAreaExtraction::EraseExteriorForMaskImage()
{
    // The mask serves the debug output alone: 1 on the paper, 0 outside it. The scan itself is not
    // touched here.
    if (!ZR::IsLogOpen())
        return;
    cv::Mat mask(image_.size(), image_.type(), cv::Scalar(1));
    FillExterior(mask, 0);
    DBG_SAVE_IMAGE_(mask, "MaskImageForNoiseAddition", false, false);
}

void PaperAreaExtraction::FillExterior(cv::Mat& image, int value) const
{
    if (image.empty())
        return;
    // Fills the quadrilateral between an image border and the paper edge facing it. The corners go
    // along the border and back along the edge, which keeps the outline from crossing itself while
    // the edge stays on the inner side. The pixels on the edge line are painted as well.
    const auto fillBetween = [&](ZR::Axis along, int border, const EdgeLine& edge) {
        const int end = ZR::Select(along, cisRect_.right, cisRect_.bottom);
        const std::array polygon{ZR::PointOn(along, 0, border), ZR::PointOn(along, end, border),
                                 ZR::PointOn(along, end, ZR::RoundToInt(edge.At(end))),
                                 ZR::PointOn(along, 0, ZR::RoundToInt(edge.intercept))};
        cv::fillConvexPoly(image, polygon, cv::Scalar(value), cv::LINE_8);
    };
    fillBetween(ZR::Axis::X, cisRect_.top, topEdge_);
    fillBetween(ZR::Axis::X, cisRect_.bottom, bottomEdge_);
    fillBetween(ZR::Axis::Y, cisRect_.left, leftEdge_);
    fillBetween(ZR::Axis::Y, cisRect_.right, rightEdge_);
}

void PaperAreaExtraction::NoteForDebugImage(EdgePointKind kind, const char* edgeName, const LineFitter& points)
{
    if (!ZR::IsLogOpen())
        return;
    const bool candidates = kind == kCandidatesTB || kind == kCandidatesLR;
    const ZR::Axis along = kind == kCandidatesTB || kind == kEdgePointsTB ? ZR::Axis::X : ZR::Axis::Y;
    const auto count = static_cast<unsigned>(points.Points().size());
    Log_printf(candidates ? "%sEdge Candidates: %u point(s)\n" : "%sEdge: %u point(s)\n", edgeName, count);

    // Top and bottom points must be noted before left and right ones, as SaveDebugImage() splits
    // each list by the counts alone. Calls for the same kind add up, so two edges can share one
    // count.
    auto& list = candidates ? edgeCandidates_ : edgePoints_;
    for (const LineFitter::Point& point : points.Points())
        list.push_back(ZR::Rounded(ZR::PointOn<ZR::PositionT<double>>(along, point.u, point.v)));
    nEdgePoints_[kind] += count;
}

void PaperAreaExtraction::SaveDebugImage() const
{
    if (!ZR::IsLogOpen())
        return;
    cv::Mat picture;
    CreateWhitenedColorImage(picture, image_, 1.0F);

    for (const NoiseRange& range : noiseRanges_) {
        // The rows are taken at the middle column for the whole range, so on a tilted edge the
        // rectangle's ends are approximate.
        const double middle = (range.first + range.last) / 2.0;
        cv::rectangle(picture, {range.first, FirstRowInside(false, middle)}, {range.last, FirstRowInside(true, middle)},
                      kNoiseRangeColor, cv::FILLED);
    }

    for (unsigned kind = 0; kind < nEdgePoints_.size(); ++kind)
        Log_printf("nEdgePoints_[%u]: %u\n", kind, nEdgePoints_[kind]);
    constexpr int kCandidateRadius = 5;
    constexpr int kEdgePointRadius = 7;
    const auto& counts = nEdgePoints_;
    DrawCircles(picture, edgeCandidates_.data(), counts[kCandidatesTB], kCandidateRadius, kMarkerColorH, cv::FILLED);
    DrawCircles(picture, edgePoints_.data(), counts[kEdgePointsTB], kEdgePointRadius, kStrongMarkerColorH, cv::FILLED);
    // The left and right points start behind those of the top and bottom, hence the offset by the
    // first count.
    DrawCircles(picture, edgeCandidates_.data() + counts[kCandidatesTB], counts[kCandidatesLR], kCandidateRadius,
                kMarkerColorV, cv::FILLED);
    DrawCircles(picture, edgePoints_.data() + counts[kEdgePointsTB], counts[kEdgePointsLR], kEdgePointRadius,
                kStrongMarkerColorV, cv::FILLED);

    DrawImageRect(picture, cisPaperRect_, nullptr, kOutlineColor, 3);
    DBG_SAVE_IMAGE_(picture, "PaperEdges", true, false);
}

int PaperAreaExtraction::FirstRowInside(bool bottom, double x) const
{
    // For the bottom this is the last row inside. Rounding goes towards the paper, then the row is
    // held within the image: a top edge at 12.3 gives 13, a bottom edge at 1480.7 gives 1480, and
    // a top edge at -4.2 gives 0.
    return bottom ? std::min(ZR::TruncateToInt(std::floor(bottomEdge_.At(x))), cisRect_.bottom)
                  : std::max(ZR::TruncateToInt(std::ceil(topEdge_.At(x))), cisRect_.top);
}
