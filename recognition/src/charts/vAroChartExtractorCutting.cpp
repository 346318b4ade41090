// How the vAro extractor gets from a bar to its markers, and from both to a chart image.

#include "charts/vAroChartExtractor.h"

#include "ChartCutting.h"
#include "charts/vAroChartImage.h"
#include "charts/vAroMarkerDetection.h"
#include "debug/Dump.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/ImageFuncs.h"
#include "foundation/Parameters.h"
#include "toolkit/MorphologicalFilter.h"
#include "toolkit/PaperWhiteBinarization.h"
#include "vAroTolerance.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

using Bar = vAroPositioningBar;

/// Markers are a small part of their band, so its histogram is read with this share of the usual white ratio.
constexpr double kMarkerWhiteShare = 0.2;
constexpr int kPrint = 255;

/// In a marker band, specks and cracks are up to this wide, and a row of more runs than this is not a marker's.
constexpr int kMaxNoiseWidth = 3;
constexpr unsigned kMaxNoiseCount = 7;

/// Without markers, an area counts as patches when it lies under so much of the bar and is not much longer.
constexpr double kMinBarOverlap = 0.7;
constexpr double kMaxWidthToBar = 1.1;

/// Empty for a band without height.
cv::Mat CopyOfBand(const cv::Mat& paper, const cv::Rect& band)
{
    const cv::Rect visible = band & cv::Rect({}, paper.size());
    return visible.empty() ? cv::Mat() : paper(visible).clone();
}

ZR::RectL BoxInScan(const cv::Rect& rect, const cv::Mat& wholeToCis)
{
    ZR::ImageRect corners;
    ZR::RectL::FromCvRect(rect).CoordTransform(corners, wholeToCis);
    return corners.BoundingBox();
}

/// Above a lower bar's chart there may be other print, which is told from the markers by its size. The search gives up
/// once it has dropped as many as remain, not counting `spared` of these.
void DropStrayTopMarkers(vAroPositioningMarkerList& list, std::size_t spared)
{
    for (std::size_t dropped = 0; dropped + spared < list.markers.size(); ++dropped) {
        const vAroPositioningMarker& top = list.markers.front();
        const vAroPositioningMarker& nextToBar = list.markers.back();
        if (ZR::IsAbout(top.W, nextToBar.W) && ZR::IsAbout(top.H, nextToBar.H))
            return;
        list.Delete(0);
    }
}

void DropMarkersBelow(vAroPositioningMarkerList& list, int y)
{
    std::erase_if(list.markers, [&](const vAroPositioningMarker& marker) { return marker.Y > y; });
    if (list.markers.size() < 2) {
        list.interval = 0.0;
        list.vote = 0;
    }
}

void LogMarkerLists(const vAroPositioningMarkerList& left, const vAroPositioningMarkerList& right)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("%s %d:\n", __FILE_NAME__, __LINE__);
    Log_flush(true);
    left.Dump("leftMarkerList", nullptr);
    right.Dump("rightMarkerList", nullptr);
    Log_printf("Markers[Left(N:%d Interval:%G Vote:%u) Right(N:%d Interval:%G Vote:%u)]\n",
               static_cast<int>(left.markers.size()), left.interval, left.vote, static_cast<int>(right.markers.size()),
               right.interval, right.vote);
}

bool IsPatchFieldOf(const ZR::RectL& bar, bool barIsAbove, const cv::Rect& area)
{
    const int overlap = std::min(area.br().x, bar.right + 1) - std::max(area.x, bar.left);
    const bool onChartSide = barIsAbove ? area.y > bar.bottom : area.br().y < bar.top;
    return onChartSide && overlap >= ZR::TruncateToInt(kMinBarOverlap * bar.Width()) &&
           area.width <= ZR::TruncateToInt(kMaxWidthToBar * bar.Width()) && area.height >= gl_nvAroPatchHeightMin;
}

/// What is not black in a marker band, which on paper is all of it.
cv::Rect BandExtent(const cv::Mat& paper, const cv::Rect& band)
{
    cv::Mat pixels = CopyOfBand(paper, band);
    if (pixels.empty())
        return {band.tl(), cv::Size()};
    MorphologicalFilter().ExecDirectionXY(pixels, gl_nErodeNumX0a, gl_nDilateNumX0, gl_nErodeNumX0b);
    return calc_bounding_rect(pixels) + band.tl();
}

/// The patch area together with the bar and both marker bands.
cv::Rect OutsideRect(const cv::Mat& paper, Bar& bar, const cv::Rect& patchArea)
{
    std::array<cv::Rect, 2> bands;
    ExtractPositioningMarkerArea(paper, bar, bands.data());
    const int left = BandExtent(paper, bands[0]).x;
    const int right = BandExtent(paper, bands[1]).br().x + 1;

    const ZR::RectL barBox = bar.Rect().BoundingBox();
    const int top = bar.BarPos == Bar::kUpper ? barBox.top : patchArea.y;
    const int bottom = bar.BarPos == Bar::kUpper ? patchArea.br().y : barBox.bottom;
    return {left, top, right - left, bottom - top};
}

/// The barcode between the bar and the patches, with a margin.
std::optional<cv::Rect> FindBarcode(const AreaLabeling& labeling, const Bar& bar, const cv::Rect& patchArea)
{
    const int above = bar.BarPos == Bar::kUpper ? bar.Rect().LB.y : patchArea.br().y;
    const int below = bar.BarPos == Bar::kUpper ? patchArea.y : bar.Rect().LT.y;
    std::vector<tagLabelingArea> pieces;
    std::ranges::copy_if(labeling.areaList_, std::back_inserter(pieces), [&](const tagLabelingArea& area) {
        return !area.IsDeleted() && above < area.rect.y && area.rect.br().y < below;
    });

    tagLabelingArea barcode;
    if (!BarcodeAreaUnification(pieces, barcode) || !ZR::IsStrictlyAbout(barcode.rect.height, gl_nBarCodeH1))
        return std::nullopt;
    const cv::Point margin(gl_nClipMarginX, gl_nClipMarginY);
    return cv::Rect(barcode.rect.tl() - margin, barcode.rect.br() + margin);
}

} // namespace

/// Sets the bar's BarPos and finds the markers beside it; false for a vertical bar. `runsOff` may be null, and so may
/// `tooFew`, which tells whether either side has fewer markers than a column of them needs.
bool vAroChartExtractor::ExtractPositioningMarkerList(vAroPositioningBar& bar, vAroPositioningMarkerList& leftList,
                                                      vAroPositioningMarkerList& rightList, bool* runsOff,
                                                      bool* tooFew) const
{
    LogScope trace(__func__, LogExit::None);
    std::array<cv::Rect, 2> bands;
    ExtractPositioningMarkerArea(pPaperImage_->image_, bar, bands.data());

    const bool isHorizontal = bar.BarPos == Bar::kUpper || bar.BarPos == Bar::kLower;
    const bool beyondScan = isHorizontal && pContext_->IsvAroMode() && RunsOffScan(bands[0], bands[1]);
    bool tooFewLeft = false;
    bool tooFewRight = false;
    if (isHorizontal) {
        leftList = FindMarkers(bands[0], bar.BarPos, tooFewLeft);
        rightList = FindMarkers(bands[1], bar.BarPos, tooFewRight);
        if (bar.BarPos == Bar::kLower) {
            DropStrayTopMarkers(leftList, 1);
            DropStrayTopMarkers(rightList, 0);
        }
        LogMarkerLists(leftList, rightList);
    } else {
        ZR_LOG("detectedBar.BarPos -> %d\n", bar.BarPos);
    }

    if (runsOff)
        *runsOff = beyondScan;
    if (tooFew)
        *tooFew = tooFewLeft || tooFewRight;
    ZR_LOG("%s -> %s RunOff:%d (elapsed: %G(s))\n", __func__, isHorizontal ? "T" : "F", beyondScan, trace.Elapsed());
    return isHorizontal;
}

vAroPositioningMarkerList vAroChartExtractor::FindMarkers(const cv::Rect& band, int barPos, bool& tooFew) const
{
    vAroPositioningMarkerList list;
    cv::Mat print = CopyOfBand(pPaperImage_->image_, band);
    tooFew = true;
    if (print.empty())
        return list;
    PaperWhiteBinarization(kMarkerWhiteShare * gl_dthres_White, PaperWhiteBinarization::kDefaultSetting, true, false)
        .Exec(print, kPrint, PaperWhiteBinarization::kMarker);

    std::vector<int> profile;
    if (pContext_->IsvAroMode())
        GetLongestHorizontalRuns(print, profile, kMaxNoiseWidth, kMaxNoiseCount);
    else
        ProjectBinImageToVerticalLine(print, profile);

    std::vector<tagPosMarker> found;
    ExtractPosMarkersFromVProjImage(barPos, band.y, profile, found, list.interval, list.vote);
    tooFew = !AnalyzePositioningMarkerList(barPos, found, list.interval, nullptr, nullptr);
    for (const tagPosMarker& marker : found) {
        list.Append({.X = band.x + 0.5 * band.width,
                     .Y = marker.y,
                     .W = static_cast<unsigned>(marker.width),
                     .H = static_cast<unsigned>(marker.height)});
    }
    return list;
}

bool vAroChartExtractor::RunsOffScan(const cv::Rect& leftBand, const cv::Rect& rightBand) const
{
    ZR_LOG("MarkerArea Left (CIS): %d\n", leftBand.x);
    ZR_LOG("MarkerArea Right(CIS): %d\n", rightBand.br().x - 1);
    const bool offLeft = BoxInScan(leftBand, pContext_->wholeToCis).left < 0;
    const bool offRight = BoxInScan(rightBand, pContext_->wholeToCis).right >= static_cast<int>(pContext_->scanCols);
    if (offLeft)
        ZR_LOG("Left marker area runs off the CIS left edge.\n");
    if (offRight)
        ZR_LOG("Right marker area runs off the CIS right edge.\n");
    return offLeft || offRight;
}

/// Appends the chart that the bar and the markers frame, if they frame one.
bool vAroChartExtractor::ExtractVAroChart(vAroPositioningBar& bar, vAroPositioningMarkerList& leftList,
                                          vAroPositioningMarkerList& rightList)
{
    LogScope trace(__func__, LogExit::None);
    bar.Dump();
    cv::Rect patchArea;
    const bool framed = ExtractVAroPatchArea(bar, leftList, rightList, patchArea) == SUCCESS;
    const bool isChart = framed || pContext_->IsvAroMode();

    if (isChart) {
        const cv::Mat& paper = pPaperImage_->image_;
        if (!framed)
            patchArea = GetvAroModePatchArea(bar);
        DropMarkersBelow(leftList, patchArea.br().y);
        DropMarkersBelow(rightList, patchArea.br().y);
        AddMarginVertical(paper, gl_nClipMarginY, patchArea);

        auto chart = std::make_unique<vAroChartImage>();
        ZR::CutNewChart(*pPaperImage_, patchArea, *chart);
        chart->SetvAroOutSide(OutsideRect(paper, bar, patchArea));
        chart->bar_ = bar;
        chart->leftMarkerList_ = leftList;
        chart->rightMarkerList_ = rightList;
        chart->requestedType_ = pContext_->requestedType;
        if (const auto barcode = FindBarcode(*pAreaLabeling_, bar, patchArea))
            chart->SetBarcodeImage(paper(*barcode));
        pExtractedChartList_->Append(chart.release());
    }
    ZR_LOG("%s -> %s (elapsed: %G(s))\n", __func__, isChart ? "T" : "F", trace.Elapsed());
    return isChart;
}

/// The patch area of a chart without usable markers: as wide as the bar, from the print next to it to the scan's end.
cv::Rect vAroChartExtractor::GetvAroModePatchArea(const vAroPositioningBar& bar) const
{
    LogScope trace(__func__, LogExit::Plain);
    const ZR::RectL barBox = bar.Rect().BoundingBox();
    ZR_LOG("CisWholeImage[RowMargin:%u ColMargin:%u]\n", pPaperImage_->rowMargin_, pPaperImage_->colMargin_);
    barBox.Dump("barBBox", "\n");

    const bool barIsAbove = bar.BarPos == Bar::kUpper;
    cv::Rect print;
    for (const tagLabelingArea& area : pContext_->labeling->areaList_) {
        if (IsPatchFieldOf(barBox, barIsAbove, area.rect)) {
            area.Dump("vAro patch area:", "\n");
            print |= area.rect;
        }
    }

    // Far enough that the margins added later do not take in the bar.
    const int clearOfBar = 3 * gl_nClipMarginY + 1;
    int top = static_cast<int>(pPaperImage_->rowMargin_);
    int end = pPaperImage_->image_.rows - top;
    if (barIsAbove)
        top = print.empty() ? barBox.bottom + clearOfBar : print.y;
    else
        end = print.empty() ? barBox.top - clearOfBar : print.br().y;

    const cv::Rect patchArea(barBox.left, top, barBox.Width(), end - top);
    Dump(patchArea, "patchAreaRect", "\n");
    return patchArea;
}
