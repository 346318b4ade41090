// Recognising only what lies inside the quadrilaterals that the host has drawn on the picture of the paper.

#include "core/CVelmarchCore.h"

#include "alignment/MaskImages.h"
#include "base/ErrorCodes.h"
#include "core/FlowGuard.h"
#include "core/RecognitionSteps.h"
#include "core/ResultTables.h"
#include "foundation/CoordinateTransforms.h"

#include <numeric>
#include <span>
#include <utility>

namespace kq5 {
namespace {

// The last two kinds of exception share one code, so the host cannot tell them apart.
constexpr ExceptionCodes kExceptionCodes{err::kClippingMemory, err::kClippingRecognition, err::kClippingRecognition};
constexpr int kWhite = 255;

/// A white scan with the picture laid on it, as far as that fits.
cv::Mat OnWhiteScan(const cv::Mat& picture, ZR::PositionT<int> corner, cv::Size scanSize)
{
    // Whatever the picture does not cover stays white, even the whole scan if the two do not
    // overlap.
    cv::Mat scan(scanSize, CV_8UC1, cv::Scalar(kWhite));
    const cv::Point origin(corner.x, corner.y);
    // Cuts the picture to the part inside the scan; subtracting the origin leads back to the
    // picture's own coordinates. A picture of 100 by 50 at corner (-10, 5) covers 90 by 50 from
    // (0, 5), which is read from (10, 0) in the picture.
    if (const cv::Rect covered = cv::Rect(origin, picture.size()) & cv::Rect({}, scanSize); !covered.empty())
        picture(covered - origin).copyTo(scan(covered));
    return scan;
}

// Zero would divide by zero in the mean below, and a length beyond the range of int would turn
// negative in cv::Size.
bool IsImageSide(unsigned length)
{
    return length != 0 && std::in_range<int>(length);
}

} // namespace

int CVelmarchCore::ClippingChart(const tKQ5_ClipRects* rects, const unsigned char* pixels, unsigned width,
                                 unsigned height)
{
    SDKLOG_printf("%s start\n", __func__);
    const auto lock = LockRecognition();
    const int result = GuardFlow(__func__, kExceptionCodes, [&] {
        if (!rects || rects->rectCount > AREA_MAX || !pixels || !IsImageSide(width) || !IsImageSide(height))
            return err::kClipImage;
        // The mean of the first pixel row stands for the backing. The sum is 64 bits wide and the
        // division rounds down, so a row of 200 and 201 gives 200.
        const auto backingGrey = static_cast<int>(std::accumulate(pixels, pixels + width, std::uint64_t{0}) / width);
        return recogniseClips(*rects, backingGrey, {static_cast<int>(width), static_cast<int>(height)});
    });
    // Stands outside the guarded part so that codes made from exceptions count too. Any failure
    // also discards an earlier clipping, so the host never gets old data after a failed call.
    if (result != 0)
        DeleteClippingData();
    return SDKLOG_Result(__func__, result);
}

// Masks the picture of the paper, lays it back into a full-size scan, recognises that, and stores
// tables, picture and points as the current clipping.
int CVelmarchCore::recogniseClips(const tKQ5_ClipRects& rects, int backingGrey, cv::Size scanSize)
{
    cv::Mat picture;
    if (const int code = readChartPaperImage(picture))
        return code;
    cv::Mat clipped(picture.size(), CV_8UC1);
    // The leading `::` is needed: without it the name would mean the member function GetClipImage.
    if (::GetClipImage(clipped.data, picture.data, picture.cols, picture.rows, picture.cols, clipsInPixels(rects),
                       backingGrey) != SUCCESS)
        return err::kClipImage;

    // Reading the picture has made its paper the kept one.
    const ZR::tagChartPaper keptPaper = GetChartPaper();
    // The picture starts at the paper's corner, so putting it back there gives the recognition the
    // same coordinates as the full scan.
    const cv::Mat scan = OnWhiteScan(clipped, keptPaper.PaperFrameRect.LT, scanSize);
    const FreshRecognition fresh = RecogniseAfresh(m_preMeasureType, scan, &keptPaper);
    // A failed hand-over is only recorded; whether to go on depends on `detected` alone.
    if (fresh.handOver != SUCCESS)
        SetPremeasurementError(fresh.handOver, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
    const int detected = fresh.detected;
    // Finding no area or no data is no error yet. Those cases go on and normally end at the empty
    // layout below, with a code that says so.
    if (detected != SUCCESS && detected != AREA_NOT_FOUND && detected != DETECT_NO_DATA)
        return detected == OUT_OF_MEMORY ? err::kClippingMemory : err::kClippingRecognition;

    PatchPosExtractor* const extractor = fresh.extractor.get();
    ReservePaperInfo(false, extractor);
    const PatchLists& lists = extractor->cisPatchLists_;
    const ZR::tagChartPaper& paper = extractor->GetChartPaper();
    RecognitionTables tables;
    GetValidPatchRecogResultForClipping(&tables.layout, &tables.coordinate, &tables.keys, &lists, &paper);
    if (tables.layout.allPatchCount == 0)
        return err::kClippingFoundNothing;

    // Must come before the points are collected, because collectMeasPoints reads the layout from
    // the buffer.
    m_pBuffer->WriteLayoutCoordinate(&tables.layout, &tables.coordinate);
    // Set before the points are known to be good; if collecting them fails, ClippingChart deletes
    // the clipping again.
    m_clipping.kept = true;
    m_clipping.rects = rects;
    // The host gets the unmasked picture; the masked one served the recognition only.
    m_clipping.image = picture;
    m_clipping.points.assign(tables.layout.allPatchCount, {});
    return GetChartPaperMeasPointForClipping(m_clipping.points.data(), tables.layout.allPatchCount, &lists, &paper,
                                             &tables.keys);
}

// Asks for the size, then fetches the pixels into a Mat of its own. `image` is assigned only on
// success.
int CVelmarchCore::readChartPaperImage(cv::Mat& image)
{
    unsigned width = 0;
    unsigned height = 0;
    unsigned size = 0;
    if (const int code = GetChartPaperImage(nullptr, width, height, size))
        return code;
    // No error but also no bytes means there is no picture, which is reported like a missing
    // extractor.
    if (size == 0)
        return err::kNoExtractor;
    const cv::Mat pixels(1, static_cast<int>(size), CV_8UC1);
    if (const int code = GetChartPaperImage(pixels.data, width, height, size))
        return code;
    // Reshaping copies nothing: 6000 bytes with height 60 become 60 rows of 100. The pixels
    // outlive this function because `image` shares their reference count.
    image = pixels.reshape(1, static_cast<int>(height));
    return 0;
}

// Corners go in the order left top, right top, left bottom, right bottom, not round the outline.
// The count is trusted here; ClippingChart and MatchingChart limit it beforehand.
std::vector<ZR::ImageRect> CVelmarchCore::clipsInPixels(const tKQ5_ClipRects& rects)
{
    const auto pixel = [](const tKQ5_Point& point) {
        return ZR::PositionT<int>{ConvertMMToPixel(point.x), ConvertMMToPixel(point.y)};
    };
    std::vector<ZR::ImageRect> clips;
    for (const tKQ5_ClipRect& rect : std::span(rects.rects, rects.rectCount))
        clips.push_back({pixel(rect.leftTop), pixel(rect.rightTop), pixel(rect.leftBottom), pixel(rect.rightBottom)});
    return clips;
}

// Takes the lists by value, so the rotation affects a copy only. The centre is moved by the
// extractor's margins: centre (100, 100) with margins (10, 0) turns about (90, 100).
CVelmarchCore::PatchLists CVelmarchCore::turnedUpright(PatchLists lists, const ZR::tagChartPaper& paper) const
{
    const ZR::PositionT<int> margins = m_pPatchExtractor ? m_pPatchExtractor->GetMargins() : ZR::PositionT<int>{};
    for (ZR::PatchList& list : lists)
        RotatePatchList(&list, paper.Angle, paper.RotCenter - margins);
    return lists;
}

void CVelmarchCore::GetValidPatchRecogResultForClipping(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate,
                                                        PatchPosConvert* keys, const PatchLists* lists,
                                                        const ZR::tagChartPaper* paper, const PatchPosConvert*,
                                                        const tKQ5_ChartCoordinate*)
{
    const auto lock = LockRecognition();
    const bool given = lists && paper;
    const ZR::tagChartPaper sheet = given ? *paper : GetChartPaper();
    // Uses the same turnedUpright as the points below, so the area tables and the measuring points
    // share one orientation.
    tabulateAreas(layout, coordinate, keys, turnedUpright(given ? *lists : recognisedLists(), sheet), sheet,
                  SetAreaLayoutCoordinateForClipping);
}

void CVelmarchCore::SetAreaLayoutCoordinateForClipping(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate,
                                                       const unsigned& index, const unsigned& rows,
                                                       const unsigned& columns, const unsigned& firstRow,
                                                       const unsigned& firstColumn, const ZR::PatchList& list,
                                                       const ZR::tagChartPaper& paper, const tKQ5_AreaLayout* defined)
{
    EnterArea(layout, coordinate, index, {rows, columns, firstRow, firstColumn}, list, paper.PaperFrameRect.LT,
              defined);
}

// Unlike GetChartPaperMeasPoint this has no fallback: lists and paper must not be null. A null key
// table is allowed and means the stored one.
int CVelmarchCore::GetChartPaperMeasPointForClipping(tKQ5_PatchMeasurePoint* points, unsigned length,
                                                     const PatchLists* lists, const ZR::tagChartPaper* paper,
                                                     const PatchPosConvert* keys)
{
    SDKLOG_printf("%s(length:%u) start\n", __func__, length);
    const auto lock = LockRecognition();
    return SDKLOG_Result(__func__, collectMeasPoints(points, length, turnedUpright(*lists, *paper), *paper, keys,
                                                     SetMeasurementPointValueForClipping));
}

void CVelmarchCore::SetMeasurementPointValueForClipping(tKQ5_PatchMeasurePoint& point, const ZR::Patch& patch,
                                                        const PatchKey& key, const ZR::tagChartPaper& paper)
{
    // The centres are still relative to the scan, so the paper's corner is taken off: x 130 with
    // the corner at 30 becomes 100 pixels, then millimetres.
    const ZR::PositionT<float> onPaper = patch.center.As<float>() - paper.PaperFrameRect.LT.As<float>();
    point = {ConvertPixelToMM(onPaper.x), ConvertPixelToMM(onPaper.y), key.area, key.row, key.column};
}

int CVelmarchCore::GetClipImage(tKQ5_Image* image, const unsigned char* source, unsigned width, unsigned height,
                                const std::vector<ZR::ImageRect>& rects)
{
    // The area common to source and target, so that clipping each box to it keeps reads and writes
    // inside both images.
    const cv::Rect shared(0, 0, static_cast<int>(std::min(width, image->width)),
                          static_cast<int>(std::min(height, image->height)));
    for (const ZR::ImageRect& rect : rects) {
        const ZR::RectL bounds = rect.BoundingBox();
        const ZR::PositionT<int> size = rect.RectSize();
        const cv::Rect box = cv::Rect(bounds.left, bounds.top, size.x, size.y) & shared;
        // Copies the bounding box, not the slanted outline, row by row because the two images may
        // differ in width. A box outside the shared area is empty and copies nothing; pixels
        // outside the boxes keep what the target held.
        for (std::size_t y = box.y; y < static_cast<std::size_t>(box.br().y); ++y)
            std::copy_n(source + y * width + box.x, box.width, image->data + y * image->width + box.x);
    }
    return 0;
}

} // namespace kq5
