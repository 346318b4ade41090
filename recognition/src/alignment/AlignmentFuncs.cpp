/*
 * Independent helpers that measure patches, recognise paper formats, derive the paper's rotation
 * and box large image areas. They share no state; results are returned or written into the
 * caller's arguments.
 */
#include "alignment/AlignmentFuncs.h"

#include "foundation/AreaRotationDetection.h"
#include "toolkit/AreaLabeling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

bool isEyeMat3x3(const cv::Mat& m)
{
    // The size test must come first, since converting any other shape to Matx33d fails an
    // assertion.
    return m.rows == 3 && m.cols == 3 && cv::Matx33d(m) == cv::Matx33d::eye();
}

double GetMinPatchSize(std::vector<ZR::PatchList>& lists)
{
    float smallest = std::numeric_limits<float>::max();
    for (ZR::PatchList& list : lists) {
        // Refreshes the caller's list before patchSize_ is read; with no lists the result stays
        // the largest float.
        list.CalcGeometry();
        smallest = std::min({smallest, list.patchSize_.width, list.patchSize_.height});
    }
    return smallest;
}

void GetcvPointsFromImageRect(ZR::Patch patch, cv::Point* corners)
{
    std::ranges::transform(patch.rect.Clockwise(), corners, [](auto p) { return cv::Point(p.x, p.y); });
}

void CalcChartPaperRot(const cv::Mat& image, ZR::tagChartPaper& paper)
{
    // The rotation is computed from a mask holding only the corner pixels, so each must lie inside
    // the image.
    cv::Mat1b corners(image.size(), 0);
    for (const auto corner : paper.PaperRect.Clockwise()) {
        CV_Assert(cv::Rect({}, image.size()).contains({corner.x, corner.y}));
        corners(corner.y, corner.x) = 255;
    }
    CalcRotation(corners, paper.Angle, paper.RotCenter, nullptr);
}

tagPaperSize PaperSize(double width, double height, double tolerance)
{
    // Upright, in the order of tagPaperSize.
    constexpr std::array<tagPaperWH, 5> kPapers{{{148, 210}, {210, 297}, {297, 420}, {182, 257}, {257, 364}}};
    const tagPaperWH upright{std::min(width, height), std::max(width, height)};
    int size = static_cast<int>(kPapers.size()) - 1;
    // Strict tolerance: 300 x 208 within 5 becomes 208 x 300 and stops at index 1; no match ends
    // at -1.
    while (size >= 0 && !isSameSize(upright, kPapers[size], tolerance))
        --size;
    return static_cast<tagPaperSize>(size);
}

bool isSameSize(const tagPaperWH& a, const tagPaperWH& b, double tolerance)
{
    return std::abs(a.width - b.width) < tolerance && std::abs(a.height - b.height) < tolerance;
}

void MakeImageRectOfChartRanges(cv::Mat image, std::vector<ZR::ImageRect>& rects)
{
    constexpr unsigned kLargestSpeck = 500;
    AreaLabeling labeling;
    labeling.Exec(image, 1.0);
    for (const tagLabelingArea& area : labeling.areaList_) {
        // An area of 500 pixels is dropped, 501 kept; earlier entries in rects remain.
        if (area.pixelCount > kLargestSpeck)
            rects.push_back(ZR::ImageRect::FromCvRect(area.rect));
    }
}
