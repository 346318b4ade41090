// The areas of a vAro chart: its bar, its marker bands, its patch field and its barcode.

#include "charts/vAroMarkerDetection.h"

#include "ChartCutting.h"
#include "OrientedBox.h"
#include "debug/Dump.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"
#include "toolkit/HistogramFuncs.h"
#include "toolkit/PaperWhiteBinarization.h"
#include "vAroTolerance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

using Bar = vAroPositioningBar;
using Markers = std::vector<vAroPositioningMarker>;

constexpr int kGreyLevels = 256;
using Histogram = std::array<unsigned, kGreyLevels>;

/// The patch field ends this share of the row interval below its last marker.
constexpr double kLastRowReach = 0.6;

/// The pieces of a barcode begin and end within this share of the first piece's width.
constexpr double kBarcodeAlignment = 0.2;
constexpr int kNoAreaIndex = 99999999;

// Both ends count and are clamped to 0..255, so a caller may pass tone - spread even when it is
// negative. A range that ends before it begins gives 0.
double CountBetween(const Histogram& histogram, int first, int last)
{
    double count = 0;
    for (int level = std::max(first, 0); level <= std::min(last, kGreyLevels - 1); ++level)
        count += histogram[level];
    return count;
}

// The limits themselves are not valid sizes. The sizes are unsigned, so std::cmp_less compares by
// value where a plain < would turn a negative limit into a huge number.
bool HasMarkerSize(const vAroPositioningMarker& marker)
{
    const auto between = [](int least, unsigned size, int most) {
        return std::cmp_less(least, size) && std::cmp_less(size, most);
    };
    return between(gl_nMinPosMarkerHeight, marker.H, gl_nMaxPosMarkerHeight) &&
           between(gl_nMinPosMarkerWidth, marker.W, gl_nMaxPosMarkerWidth);
}

/// The last row up to `last` whose distance from the row before is about the same on both sides, the left side being
/// read `lag` rows earlier. A mismatch in the very first comparison proves nothing, and ends the check.
int LastRowInStep(const Markers& left, const Markers& right, int last, int lag)
{
    // The earliest left row read is row - lag - 1, which must not fall below 0. With lag 1 the
    // first comparison sets right[2] - right[1] against left[1] - left[0].
    const int first = 1 + lag;
    // With last 5 and lag 0, a mismatch at row 4 returns 3, but one at row 1 returns 5 unchanged.
    for (int row = first; row <= last; ++row) {
        if (!ZR::IsStrictlyAbout(right[row].Y - right[row - 1].Y, left[row - lag].Y - left[row - lag - 1].Y))
            return row == first ? last : row - 1;
    }
    return last;
}

// Returns an index, not a count. Both lists must hold a marker, because the result is 0 even when
// the first pair has the wrong size, and the caller reads that row.
int LastPatchRow(const Markers& left, const Markers& right)
{
    const auto rows = static_cast<int>(std::min(left.size(), right.size()));
    int validRows = 0;
    while (validRows < rows && HasMarkerSize(left[validRows]) && HasMarkerSize(right[validRows]))
        ++validRows;
    int last = std::max(validRows - 1, 0);
    ZR_LOG("loops:%d indexPosMarkerPeakEnd:%d\n", rows, last);
    if (last < 2)
        return last;

    // The second pass starts from the result of the first and can only shorten it further. If the
    // first leaves 1, the pass with lag 1 has nothing to compare and keeps it.
    for (const int lag : {0, 1}) {
        last = LastRowInStep(left, right, last, lag);
        ZR_LOG("indexPosMarkerPeakEnd:%d\n", last);
    }
    return last;
}

} // namespace

int ZR::PositioningBarPaperWhite(const cv::Mat& paperImage)
{
    return PaperWhiteBinarization(gl_dthres_White, PaperWhiteBinarization::kDefaultSetting, false, false)
        .CalcPaperWhiteThres(paperImage, PaperWhiteBinarization::kGeneral);
}

// Takes the commonest grey as the tone and asks what share of the print lies close to it. The tone
// is set even when the answer is false, and with `binarize` the caller's image is overwritten
// either way.
bool ZR::IsSolidTone(int paperWhite, cv::Mat& areaImage, unsigned char& tone, bool binarize)
{
    Histogram histogram{};
    CalcRectAreaAverageAndHistogram(areaImage, nullptr, nullptr, histogram.data());
    tone = static_cast<unsigned char>(std::ranges::max_element(histogram) - histogram.begin());

    const int spread = gl_ndIndexMonoTone;
    // Neither range may swallow the other's pixels: the tone stops at paper white, and white
    // starts no lower than the tone's upper end. With spread 10, paper white 200 and tone 60, the
    // tone covers 50 to 70 and white 190 to 209.
    const double inTone = CountBetween(histogram, tone - spread, std::min(tone + spread, paperWhite));
    const double white = CountBetween(histogram, std::max(paperWhite - spread, tone + spread), paperWhite + spread - 1);
    const double print = CountBetween(histogram, 0, kGreyLevels - 1) - white;

    if (binarize && !areaImage.empty()) {
        // This must follow the histogram, which needs the grey values. inRange writes 255 for a
        // match, and the mask makes that 1 so that sums over the image count pixels.
        cv::inRange(areaImage, tone - spread, tone + spread, areaImage);
        areaImage &= 1;
    }
    // An area without print is not solid, and testing for it first avoids a division by zero.
    return print > 0 && inTone / print > gl_dThres_MonoTone;
}

bool CheckPositioningBarToneRatio(const cv::Mat& paperImage, cv::Mat& areaImage, unsigned char& tone, bool binarize)
{
    return ZR::IsSolidTone(ZR::PositioningBarPaperWhite(paperImage), areaImage, tone, binarize);
}

// areas[0] lies before the bar (left of a horizontal one, above a vertical one) and areas[1] after
// it. On failure only BarPos is changed.
bool ExtractPositioningMarkerArea(const cv::Mat& paperImage, vAroPositioningBar& bar, cv::Rect areas[2])
{
    if (bar.Direction() != Bar::kHorizontal && bar.Direction() != Bar::kVertical) {
        bar.BarPos = Bar::kNowhere;
        return false;
    }
    const ZR::Axis axis = bar.Direction() == Bar::kHorizontal ? ZR::Axis::X : ZR::Axis::Y;
    const auto [along, across] = ZR::OrientedBox::Of(bar.Rect().BoundingBox(), axis);
    const int lastAlong = ZR::Extent(paperImage, axis) - 1;
    const int sizeAcross = ZR::Extent(paperImage, ZR::Other(axis));

    // The chart lies on the side of the bar that has more room.
    const bool inFirstHalf = across.first < sizeAcross - across.first;
    bar.BarPos = inFirstHalf ? ZR::Select(axis, Bar::kUpper, Bar::kLeft) : ZR::Select(axis, Bar::kLower, Bar::kRight);
    const ZR::Span chartSide = inFirstHalf ? ZR::Span{across.last, sizeAcross - gl_nMinTrailerEdge}
                                           : ZR::Span{gl_nMinTrailerEdge, across.first};

    // With distances of 10 and 80, a bar from 300 to 900 is searched from 220 to 290 and from 910
    // to 980, cut off at the image's edges.
    const ZR::Span before{std::max(along.first - gl_nMaxDist, 0), std::max(along.first - gl_nMinDist2, 0)};
    const ZR::Span after{std::min(along.last + gl_nMinDist2, lastAlong), std::min(along.last + gl_nMaxDist, lastAlong)};
    areas[0] = ZR::OrientedBox{before, chartSide}.Corners(axis).GetCvRect();
    areas[1] = ZR::OrientedBox{after, chartSide}.Corners(axis).GetCvRect();
    return true;
}

int ExtractVAroPatchArea(vAroPositioningBar& bar, vAroPositioningMarkerList& leftList,
                         vAroPositioningMarkerList& rightList, cv::Rect& patchArea)
{
    const Markers& left = leftList.markers;
    const Markers& right = rightList.markers;
    ZR_LOG("%s(#Markers[Left:%d Right:%d]) start\n", __func__, static_cast<int>(left.size()),
           static_cast<int>(right.size()));
    if (left.empty() || right.empty())
        return DETECT_NO_DATA;

    ZR_LOG("Marker[0]: width:%u height:%u\n", left.front().W, left.front().H);
    if (!HasMarkerSize(left.front())) {
        ZR_LOG("Invalid MarkerSize\n");
        return ZR::LogResult(__func__, DETECT_NO_DATA);
    }

    // Fewer than three rows give no interval to trust.
    const int last = LastPatchRow(left, right);
    // The factor is applied to the mean of both intervals and rounded up: 40 and 42 give 24.6, so
    // 25 rows of pixels.
    const int belowLast =
        last >= 2 ? ZR::TruncateToInt(std::ceil(kLastRowReach * (leftList.interval + rightList.interval) / 2))
                  : gl_nvAroPatchHeightMax / 2;
    const ZR::RectL barBox = bar.Rect().BoundingBox();
    // The bar sets the width and the markers the height. Taking the higher first marker and the
    // lower last one keeps the field whole when the two sides are not level.
    const ZR::RectL box{.left = barBox.left - gl_nvAroPatchWidthMin / 2,
                        .top =
                            ZR::TruncateToInt(std::min(left.front().Y, right.front().Y)) - gl_nvAroPatchHeightMin / 2,
                        .right = barBox.right + gl_nvAroPatchWidthMin / 2,
                        .bottom = ZR::TruncateToInt(std::max(left[last].Y, right[last].Y)) + belowLast};
    patchArea = box.GetCvRect();
    Dump(patchArea, "varoPatchArea", "\n");
    return ZR::LogResult(__func__, SUCCESS);
}

bool BarcodeAreaUnification(const std::vector<tagLabelingArea>& areas, tagLabelingArea& unified)
{
    if (areas.empty())
        return false;
    unified = areas.front();
    unified.index = kNoAreaIndex;
    // Fixed by the first piece, however wide the union grows. A width of 101 gives 20.2, rounded
    // up to 21, so edges may differ by up to 20.
    const int tolerance = ZR::TruncateToInt(std::ceil(kBarcodeAlignment * unified.rect.width));
    for (auto area = areas.begin() + 1; area != areas.end(); ++area) {
        // Both edges are compared with the union so far, so the order of the pieces can matter. A
        // piece that is out of line is skipped without making the call fail.
        if (std::abs(unified.rect.x - area->rect.x) < tolerance &&
            std::abs(unified.rect.br().x - area->rect.br().x) < tolerance) {
            unified.rect |= area->rect;
            unified.pixelCount += area->pixelCount;
        }
    }
    return true;
}
