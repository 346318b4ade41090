// Matching the host's definition with the sheet: by its areas, or by aligning its reference image.

#include "core/CVelmarchCore.h"

#include "alignment/RefCISImageProcess.h"
#include "base/ErrorCodes.h"
#include "core/CMatchingChart.h"
#include "core/FlowGuard.h"
#include "core/RecognitionSteps.h"

#include <algorithm>
#include <span>

namespace kq5 {
namespace {

constexpr ExceptionCodes kExceptionCodes{err::kClipAlignMemoryException, err::kClipAlignImageException,
                                         err::kClipAlignException};

// The upper limit on the count matters later, when RefCisImage and clipsInPixels walk the
// rectangles by rectCount alone.
bool HasClipsAndPixels(const tKQ5_ChartCoordinate& definition)
{
    const tKQ5_Image& image = definition.image;
    const std::uint32_t clips = definition.clipRects.rectCount;
    return clips != 0 && clips <= AREA_MAX && image.data && image.width != 0 && image.height != 0;
}

// True if any of the four sides has collapsed: top or bottom without width, left or right without
// height. With leftTop at x 10 and rightTop at x 10 the top side is gone, whatever the other
// corners say.
bool IsDegenerate(const tKQ5_ClipRect& rect)
{
    return rect.rightTop.x == rect.leftTop.x || rect.leftBottom.y == rect.leftTop.y ||
           rect.rightBottom.x == rect.leftBottom.x || rect.rightBottom.y == rect.rightTop.y;
}

// Ties the object to its own delete function, so that each early return in alignClips releases it.
struct AlignmentDeleter {
    void operator()(RefCisImageProcess* alignment) const { DeleteRefCisImageProcess(alignment); }
};

} // namespace

int CVelmarchCore::MatchingChart(tKQ5_ChartCoordinate* result, tKQ5_PatchMeasurePoint* points, const unsigned& count,
                                 const tKQ5_ChartCoordinate* definition, bool checkDensity)
{
    SDKLOG_printf("%s start\n", __func__);
    const auto lock = LockRecognition();
    const int code = GuardFlow(__func__, kExceptionCodes, [&] {
        // A null definition is handed on as well. If setChartCoordinate accepts it, the call ends
        // here with 0, before the mode is read.
        if (const int refusal = setChartCoordinate(definition); refusal != 0 || !definition)
            return refusal;
        switch (definition->mode) {
        case CHART_BY_AREAS:
            // Matching by areas needs somewhere to put the points, whereas matching by image can
            // do without `points`.
            return result && points ? matchAreas(*result, points, count) : err::kInvalidArgument;
        case CHART_BY_IMAGE:
            if (!result || !HasClipsAndPixels(*definition))
                return err::kInvalidArgument;
            // alignClips lays a single-channel 8-bit Mat over these pixels, so another depth would
            // be read with the wrong stride.
            return definition->image.depth == kGreyDepth ? matchImage(*result, points, count, checkDensity)
                                                         : err::kClipAlignReferenceRefused;
        default:
            // Any other mode merely stores the definition, which has happened by now.
            return 0;
        }
    });
    return SDKLOG_Result(__func__, code);
}

int CVelmarchCore::matchAreas(tKQ5_ChartCoordinate& result, tKQ5_PatchMeasurePoint* points, unsigned count)
{
    if (!m_pPatchExtractor)
        return err::kNoExtractor;

    // The matcher gets the definition stored in the core, not the host's pointer.
    CMatchingChart matcher(m_pPatchExtractor.get(), this, m_pChartCoordinate->Get());
    const std::uint32_t verdict = matcher.GetMatchingResult();
    // The new lists are built aside and swapped in last, so an exception on the way leaves the
    // previous matched lists in place.
    auto lists = std::make_unique<PatchLists>();
    matcher.GetPatchList(*lists, m_appendAreaIndexes, m_unmatchAreaIndexes);
    const std::uint32_t delivery = matcher.GetMatchingData(m_patchPosConvert, result, points, count);
    m_pMatchedPatchLists = std::move(lists);
    // The verdict does not stop the steps above, so lists and data are fetched even for a poor
    // match. A delivery failure takes precedence: delivery 0 with verdict 3 returns 3, delivery 5
    // with verdict 3 returns 5.
    return static_cast<int>(delivery != 0 ? delivery : verdict);
}

int CVelmarchCore::matchImage(tKQ5_ChartCoordinate& result, tKQ5_PatchMeasurePoint* points, unsigned count,
                              bool checkDensity)
{
    if (!m_pPatchExtractor)
        return err::kNoExtractor;
    const tKQ5_ChartCoordinate& definition = m_pChartCoordinate->Get();
    // Only a match that has succeeded may be measured.
    auto lists = std::make_unique<PatchLists>();
    // Keys and lists belong together, since a key table makes sense only for the lists it was
    // built from. Both are therefore collected locally and moved into the members side by side.
    PatchPosConvert keys;
    if (const int code = RefCisImage(*lists, keys, &definition.clipRects, &definition.image, checkDensity))
        return code;
    m_pMatchedPatchLists = std::move(lists);
    m_patchPosConvert = std::move(keys);

    // The order matters: this fills the whole result, then GetClippingData puts the kept flag into
    // `mode` and replaces the image and the rectangles.
    if (const int code = m_pBuffer->ReadLayoutCoordinate(nullptr, &result))
        return code;
    return GetClippingData(&result.mode, &result.image, &result.clipRects, points, count);
}

// Aligns the reference with the scan, recognises the masked scan afresh and keeps that result.
// Only if the number of patches differs from the definition are the aligned lists matched against
// the recognition as well.
int CVelmarchCore::RefCisImage(PatchLists& lists, PatchPosConvert& keys, const tKQ5_ClipRects* rects,
                               const tKQ5_Image* image, bool checkDensity)
{
    SDKLOG_printf("%s {\n", __func__);
    const int result = GuardFlow(__func__, kExceptionCodes, [&] {
        // Collapsed rectangles are refused before the costly alignment begins.
        if (std::ranges::any_of(std::span(rects->rects, rects->rectCount), IsDegenerate))
            return err::kDegenerateClipRect;
        PatchLists aligned;
        ZR::tagChartPaper paper;
        if (const int code = alignClips(aligned, paper, *rects, image, checkDensity))
            return code;

        SDKLOG_here();
        const FreshRecognition fresh = RecogniseAfresh(m_preMeasureType, m_clipping.maskedScan, &paper);
        // Must stand before the extractor is dereferenced below.
        if (fresh.detected != SUCCESS) {
            SetPremeasurementError(fresh.detected, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
            return fresh.detected == OUT_OF_MEMORY ? err::kClipAlignRecognitionMemory : err::kClipAlignRecognition;
        }
        const PatchPosExtractor& extractor = *fresh.extractor;

        if (const int code = keepMaskedRecognition(extractor, *rects, keys))
            return code;
        lists = extractor.cisPatchLists_;
        // keepMaskedRecognition has just sized the points to the recognised layout, so this
        // compares counts alone. With 96 patches defined, 96 recognised ends the work here, while
        // 90 goes on to matchAlignedLists.
        const bool allFound = m_clipping.points.size() == m_pChartCoordinate->Get().allPatchCount;
        return allFound ? 0 : matchAlignedLists(extractor, aligned, lists, keys);
    });
    return SDKLOG_Leave(__func__, result);
}

int CVelmarchCore::alignClips(PatchLists& aligned, ZR::tagChartPaper& paper, const tKQ5_ClipRects& rects,
                              const tKQ5_Image* image, bool checkDensity)
{
    const std::unique_ptr<RefCisImageProcess, AlignmentDeleter> alignment(CreateRefCisImageProcess());
    if (!alignment)
        return err::kClipAlignNotCreated;
    cv::Mat scan;
    if (const int code = GetImageData2(scan))
        return code;

    cv::Mat reference;
    // A header over the host's pixels, not a copy, so they must stay valid until the alignment is
    // done. Without such pixels the picture of the paper serves as the reference.
    if (image && image->data)
        reference = cv::Mat(static_cast<int>(image->height), static_cast<int>(image->width), CV_8UC1, image->data);
    else if (const int code = readChartPaperImage(reference))
        return code;

    SDKLOG_here();
    PatchLists defined;
    CreatePatchListFromChartCoordinate(defined, m_pChartCoordinate->Get());
    if (!alignment->Initialize(scan.data, scan.cols, scan.rows, defined, clipsInPixels(rects), {0, 0},
                               {reference.cols, reference.rows}, AUTO_SCALING))
        return err::kClipAlignInitialize;
    if (!alignment->SetRefChartGrayImage(reference.data, reference.cols, reference.rows))
        return err::kClipAlignReferenceRefused;
    // Runs only after Initialize and SetRefChartGrayImage have both succeeded; the masked scan and
    // the aligned lists are fetched from its outcome.
    if (const int executed = alignment->Execution(false); executed != SUCCESS) {
        SetPremeasurementError(executed, PREMEASURE_E_DEFDATA_OTHER_MISMATCH, kCurrentErrno, nullptr);
        return err::kClipAlignFailed;
    }

    // A mismatch that a recognition lets pass with a warning is refused here.
    const auto isClean = [&](const char* operation, int verdict) {
        // acceptVerdict comes first so that it sees every verdict, including those that the second
        // test then refuses.
        return acceptVerdict(operation, verdict) && verdict == SUCCESS;
    };
    // Dropped before the new one is fetched, so a refusal cannot leave the masked scan of an
    // earlier run behind.
    m_clipping.maskedScan.release();
    cv::Mat masked;
    if (!isClean("GetMaskedCisImage", alignment->GetMaskedCisImage(masked, paper, checkDensity)))
        return err::kClipAlignVerdict;
    m_clipping.maskedScan = masked;
    const int verdict = alignment->GetAlignedVecRefPatchListToCis(aligned, checkDensity);
    return isClean("GetAlignedVecRefPatchListToCis", verdict) ? 0 : err::kClipAlignVerdict;
}

int CVelmarchCore::keepMaskedRecognition(const PatchPosExtractor& extractor, const tKQ5_ClipRects& rects,
                                         PatchPosConvert& keys)
{
    // The steps below use m_chartPaper together with this extractor's lists, so the paper
    // information is renewed first.
    ReservePaperInfo(false, &extractor);
    const PatchLists& lists = extractor.cisPatchLists_;
    tKQ5_ChartLayout layout{};
    tKQ5_ChartCoordinate coordinate{};
    GetValidPatchRecogResult(&layout, &coordinate, &keys, &lists, &m_chartPaper);
    // Checked before the buffer is written, so an empty result does not replace the stored tables.
    if (layout.allPatchCount == 0)
        return err::kClipAlignEmptyLayout;
    // Has to precede GetChartPaperMeasPoint, which reads the layout back from the buffer to learn
    // which patches to deliver.
    m_pBuffer->WriteLayoutCoordinate(&layout, &coordinate);

    if (const int code = readChartPaperImage(m_clipping.image))
        return code;
    m_clipping.rects = rects;
    // Exactly as many points as the layout has patches, which is what the length check in
    // collectMeasPoints asks for.
    m_clipping.points.assign(layout.allPatchCount, {});
    const int code =
        GetChartPaperMeasPoint(m_clipping.points.data(), layout.allPatchCount, &lists, &m_chartPaper, &keys);
    // The clipping becomes visible to GetClippingData only once its picture, rectangles and points
    // are all there.
    m_clipping.kept = code == 0;
    return code;
}

int CVelmarchCore::matchAlignedLists(const PatchPosExtractor& extractor, PatchLists& aligned, PatchLists& lists,
                                     PatchPosConvert& keys)
{
    SDKLOG_here();
    // These lists stem from the definition, not from a recognition, so geometry, resolution mode
    // and confidence are filled in here before they are tabulated.
    for (ZR::PatchList& list : aligned) {
        list.CalcGeometry();
        list.SetResolutionMode(m_pPatchExtractor->GetResolutionMode());
        list.confidence_ = kDefinedConfidence;
    }
    tKQ5_ChartLayout layout{};
    tKQ5_ChartCoordinate coordinate{};
    // No key table is requested, because GetMatchingData delivers the one that fits the matched
    // lists.
    GetValidPatchRecogResult(&layout, &coordinate, nullptr, &aligned, &m_chartPaper);
    if (layout.allPatchCount == 0)
        return err::kClipAlignEmptyLayout;

    // The aligned lists, now in the form of a coordinate, take the part that the host's definition
    // has in matchAreas.
    CMatchingChart matcher(&extractor, this, coordinate);
    matcher.GetMatchingResult();
    matcher.GetPatchList(lists, m_appendAreaIndexes, m_unmatchAreaIndexes);
    // Replaces the points from keepMaskedRecognition, since the layout may now have a different
    // number of patches.
    m_clipping.points.assign(layout.allPatchCount, {});
    // The key table must be that of the lists which are measured, or values would be read under other patches' names.
    const std::uint32_t code =
        matcher.GetMatchingData(keys, coordinate, m_clipping.points.data(), layout.allPatchCount);
    // Written after GetMatchingData, which receives `coordinate` to fill. This overwrites the
    // tables of keepMaskedRecognition, so that buffer, points and keys describe the same layout.
    m_pBuffer->WriteLayoutCoordinate(&layout, &coordinate);
    return static_cast<int>(code);
}

} // namespace kq5
