// Debug images of an extractor's result.

#include "ChartOutline.h"
#include "debug/DebugImage.h"
#include "debug/Drawing.h"
#include "debug/Overlay.h"
#include "debug/OverlayColors.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/PaperFuncs.h"

void PatchPosExtractor::DrawChartRects(cv::Mat& image, int thickness) const
{
    for (const auto& chart : wholeChartList_) {
        // Charts are in whole-image coordinates and need the matrix; the lists below are already
        // in scan coordinates, which is why they are drawn without one.
        ZR::DrawChartOutline(image, *chart, wholeToCisMatrix_, thickness);
        // A negative id turns into a huge unsigned number, so the single bounds test below rejects
        // it too.
        const auto id = static_cast<std::size_t>(chart->ImageId());
        if (ZR::IsProcessable(*chart) && id < cisPatchLists_.size())
            DrawImageRect(image, cisPatchLists_[id].rect_, nullptr, gl_PatchListRectColor, thickness);
    }
}

void DrawPaperRect(cv::Mat& image, bool inWholeImage, const PatchPosExtractor& extractor, cv::Scalar colour,
                   int thickness)
{
    ZR::tagChartPaper paper;
    extractor.GetPaperRect(paper);
    ZR::ImageRect measurable;
    CalcPaperMargin(measurable, paper.PaperFrameRect);

    // GetPaperRect() delivers scan coordinates, so a matrix is needed just for drawing into the
    // whole image.
    const cv::Mat* matrix = inWholeImage ? &extractor.cisToWholeMatrix_ : nullptr;
    DrawImageRect(image, paper.PaperRect, matrix, gl_PaperEdgeColor2, thickness);
    DrawImageRect(image, paper.PaperFrameRect, matrix, colour, thickness);
    DrawImageRect(image, measurable, matrix, colour, thickness);
}

void CreateOverlayImage(cv::Mat& image, const PatchPosExtractor& extractor, float ratio)
{
    constexpr int kChartThickness = 3;

    // This has to come first, as it creates the image that the later calls draw on.
    CreateWhitenedColorImage(image, extractor.GetRawImage(), ratio);
    extractor.DrawChartRects(image, kChartThickness);
    ZR::tagChartPaper paper;
    extractor.GetPaperRect(paper);
    CreateOverlayImage(image, nullptr, extractor.cisPatchLists_, 1.0F, &paper.PaperRect, true);
}

void DBG_EXPORT_RESULT(const PatchPosExtractor* extractor, const char* name, float ratio)
{
    // Building the overlay means copying a whole scan, so it is skipped when there is no log to
    // accompany.
    if (!ZR::IsLogOpen())
        return;
    cv::Mat overlay;
    CreateOverlayImage(overlay, *extractor, ratio);
    DBG_SAVE_IMAGE_(overlay, name);
}
