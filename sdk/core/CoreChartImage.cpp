// The picture of the paper and the patch centres on it, as the host shows them.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/PatchKey.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <span>

namespace kq5 {
namespace {

using PatchKey = CVelmarchCore::PatchKey;

// The size query and the picture fetch both use this scale, so the size reported for a null buffer
// is that of the picture fetched later.
constexpr double kFullScale = 1.0;

/// Answers as CVelmarchCore::GetChartRecPosition does, but without a pass over the table for every patch.
class RecognisedKeys {
public:
    // Turns the table round: its keys are recognised places and its values defined ones, while the
    // lookups here start from a defined place.
    explicit RecognisedKeys(const PatchPosConvert& keys)
    {
        // try_emplace keeps the first entry. If two recognised places share one defined place, the
        // earlier in the table wins, just as the linear search in GetChartRecPosition stops at its
        // first hit.
        for (const auto& [recognised, defined] : keys)
            m_byDefined.try_emplace(Ordered(defined), recognised);
    }

    /// A key that the table lacks stands for itself.
    PatchKey For(const PatchKey& defined) const
    {
        const auto pair = m_byDefined.find(Ordered(defined));
        return pair == m_byDefined.end() ? defined : pair->second;
    }

private:
    using OrderedKey = std::array<std::uint16_t, 3>;
    // The array supplies the ordering that the map needs: by area, then row, then column.
    static OrderedKey Ordered(const PatchKey& key) { return {key.area, key.row, key.column}; }

    std::map<OrderedKey, PatchKey> m_byDefined;
};

/// Calls `visit(key)` for every place in the layout's grids, area by area and row by row.
template <typename Visit>
void ForEachKey(const tKQ5_ChartLayout& layout, Visit visit)
{
    // Keys hold 16-bit parts, so a larger count is cut off here. A grid of 70000 rows is visited
    // from row 0 to row 65534.
    const auto keyed = [](std::uint32_t count) { return std::min<std::uint32_t>(count, UINT16_MAX); };
    for (unsigned area = 0; area < std::min(layout.allAreaCount, AREA_MAX); ++area)
        for (unsigned row = 0; row < keyed(layout.layouts[area].rows); ++row)
            for (unsigned column = 0; column < keyed(layout.layouts[area].columns); ++column)
                visit(ZR::KeyAt(area, row, column));
}

std::uint64_t PixelCount(const tKQ5_Image& image)
{
    // Widening the first factor makes the product 64 bits wide. 65536 by 65536 would otherwise
    // come out as 0 and make a huge image look empty.
    return std::uint64_t{image.width} * image.height;
}

/// A deeper record counts as smaller, not larger. Hosts that pass one get this refusal, and may rely on it.
bool HasRoom(const tKQ5_Image& image, std::uint64_t size)
{
    // The depth test has to come first, as it also keeps the divisor at 1 or more. With three
    // times kGreyDepth, 900 pixels count as room for 300.
    return image.depth >= kGreyDepth && PixelCount(image) / (image.depth / kGreyDepth) >= size;
}

// Only patches within the list's own rows and columns count, and a list without valid patches is
// passed over entirely, whatever flags its patches carry.
bool HasDisabledPatch(const ZR::PatchList& list)
{
    return list.ValidNumber() != 0 && std::ranges::any_of(list.patches_, [&](const ZR::Patch& patch) {
               return patch.row < list.rows_ && patch.column < list.cols_ &&
                      patch.HasFlag(ZR::PatchFlag::kMarginal | ZR::PatchFlag::kInvalid);
           });
}

} // namespace

// Works in two passes. With null `pixels` only `size` is written, and `width` and `height` keep
// the caller's values; with a buffer the picture is fetched. A failed fetch is recorded in detail
// by SetPremeasurementError, while the caller just gets kNoExtractor.
int CVelmarchCore::GetChartPaperImage(unsigned char* pixels, unsigned& width, unsigned& height, unsigned& size)
{
    SDKLOG_printf("%s(pImage:%p) start\n", __func__, static_cast<void*>(pixels));
    const auto lock = LockRecognition();
    int result = 0;
    if (!m_pPatchExtractor) {
        result = err::kNoExtractor;
    } else if (!pixels) {
        m_pPatchExtractor->GetChartPaperImageSize(size, kFullScale, nullptr, nullptr, nullptr);
    } else if (const int outcome = m_pPatchExtractor->GetChartPaperImage(pixels, width, height, size, kFullScale);
               outcome != SUCCESS) {
        SetPremeasurementError(outcome, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
        result = err::kNoExtractor;
    } else {
        ReservePaperInfo(true);
    }
    SDKLOG_printf("%s -> %d (width:%u height:%u imageSize:%u)\n", __func__, result, width, height, size);
    return result;
}

int CVelmarchCore::GetChartPaperMeasPoint(tKQ5_PatchMeasurePoint* points, unsigned length, const PatchLists* lists,
                                          const ZR::tagChartPaper* paper, const PatchPosConvert* keys)
{
    SDKLOG_printf("%s(length:%u) start\n", __func__, length);
    const auto lock = LockRecognition();
    // Lists and paper count only as a pair. If either is null, both are ignored and the core's own
    // recognition is used.
    const bool given = lists && paper;
    // A copy, because turnOntoPaper works on it and the caller's lists must stay as they are.
    PatchLists work = given ? *lists : recognisedLists();
    // The extractor is needed only for the core's own lists; a caller that brings lists and paper
    // can do without it.
    if ((!given && !m_pPatchExtractor) || !turnOntoPaper(work))
        return SDKLOG_Result(__func__, err::kMeasurePointsUnavailable);
    return SDKLOG_Result(__func__, collectMeasPoints(points, length, work, given ? *paper : GetChartPaper(), keys,
                                                     SetMeasurementPointValue));
}

// Shared by the plain and the clipping variant, which differ in how they prepare the lists and in
// the `write` function. The layout is read back from the buffer, so it must have been written
// there before this is called.
int CVelmarchCore::collectMeasPoints(tKQ5_PatchMeasurePoint* points, unsigned length, const PatchLists& lists,
                                     const ZR::tagChartPaper& paper, const PatchPosConvert* keys,
                                     decltype(&SetMeasurementPointValue) write) const
{
    tKQ5_ChartLayout layout{};
    // All or nothing: a layout of 120 patches with room for 100 points is refused before a single
    // point is written.
    if (m_pBuffer->ReadLayoutCoordinate(&layout, nullptr) != 0 || !points || layout.allPatchCount > length)
        return err::kMeasurePointsUnavailable;

    PatchPosConvert storedKeys;
    if (!keys)
        m_pBuffer->ReadPatchPosConvert(&storedKeys);
    const RecognisedKeys recognised(keys ? *keys : storedKeys);

    unsigned count = 0;
    ZR::Patch patch;
    ForEachKey(layout, [&](const PatchKey& defined) {
        // A place without a patch leaves no gap: if the second of three is missing, points 0 and 1
        // are filled and the result is still 0. The test of `count` is needed because the grids
        // may hold more places than allPatchCount says.
        if (count < length && FindPatchFromPatchList(patch, lists, recognised.For(defined)))
            write(points[count++], patch, defined, paper);
    });
    return 0;
}

// Searches by value, so the cost grows with the table. Without a match `recognised` stays
// untouched.
bool CVelmarchCore::GetChartRecPosition(PatchKey& recognised, const PatchKey& defined, const PatchPosConvert& keys)
{
    const auto pair = std::ranges::find(keys, defined, &PatchPosConvert::value_type::second);
    if (pair == keys.end())
        return false;
    recognised = pair->first;
    return true;
}

// Asks the list's own lookup first and falls back to the first stored patch with the same row and
// column, whatever its state. `patch` is written only when the answer is true.
bool CVelmarchCore::FindPatchFromPatchList(ZR::Patch& patch, const PatchLists& lists, const PatchKey& key)
{
    if (key.area >= lists.size())
        return false;
    const ZR::PatchList& list = lists[key.area];
    if (const ZR::Patch* valid = list.GetPatch(key.row, key.column, true)) {
        patch = *valid;
        return true;
    }
    const auto any = std::ranges::find_if(
        list.patches_, [&](const ZR::Patch& other) { return other.row == key.row && other.column == key.column; });
    if (any == list.patches_.end())
        return false;
    patch = *any;
    return true;
}

// The paper goes unused because the lists have already been through turnOntoPaper. The parameter
// stays so that the signature matches the writer that collectMeasPoints expects.
void CVelmarchCore::SetMeasurementPointValue(tKQ5_PatchMeasurePoint& point, const ZR::Patch& patch, const PatchKey& key,
                                             const ZR::tagChartPaper&)
{
    point = {.x = ConvertPixelToMM(static_cast<float>(patch.center.x)),
             .y = ConvertPixelToMM(static_cast<float>(patch.center.y)),
             .area = key.area,
             .row = key.row,
             .column = key.column};
}

int CVelmarchCore::GetChartImageAndMeasPoint(tKQ5_Image* image, tKQ5_PatchMeasurePoint* points, const unsigned& count)
{
    // The methods called below take this lock again on the same thread, so it has to be
    // re-entrant.
    const auto lock = LockRecognition();
    if (m_clipping.kept) {
        unsigned flag = 0;
        return HasRoom(*image, m_clipping.image.total()) ? GetClippingData(&flag, image, nullptr, points, count)
                                                         : err::kImageBufferTooSmall;
    }

    unsigned size = 0;
    // This first call must not change width and height: HasRoom still needs the host's own
    // figures, which the second call replaces by the picture's.
    if (const int result = GetChartPaperImage(nullptr, image->width, image->height, size))
        return result;
    if (!HasRoom(*image, size))
        return err::kImageBufferTooSmall;
    if (const int result = GetChartPaperImage(image->data, image->width, image->height, size))
        return result;
    return points && count > 0 ? GetChartPaperMeasPoint(points, count) : 0;
}

int CVelmarchCore::GetClippingData(unsigned* flag, tKQ5_Image* image, tKQ5_ClipRects* rects,
                                   tKQ5_PatchMeasurePoint* points, unsigned count)
{
    const auto lock = LockRecognition();
    *flag = m_clipping.kept;
    if (!m_clipping.kept)
        return 0;
    if (rects)
        *rects = m_clipping.rects;

    if (image) {
        const cv::Mat& clip = m_clipping.image;
        // Null data asks for the dimensions alone, so the room is not checked then.
        if (image->data && PixelCount(*image) != 0 && PixelCount(*image) < clip.total())
            return err::kImageBufferTooSmall;
        image->width = clip.cols;
        image->height = clip.rows;
        image->depth = kGreyDepth;
        // The Mat is only a header over the host's buffer. As its size and type match the clip,
        // copyTo fills that buffer instead of allocating another.
        if (image->data && !clip.empty())
            clip.copyTo(cv::Mat(clip.size(), CV_8UC1, image->data));
    }

    if (points && count > 0) {
        if (m_clipping.points.size() > count)
            return err::kMeasurePointsUnavailable;
        std::ranges::copy(m_clipping.points, points);
    }
    return 0;
}

void CVelmarchCore::GetExistDisablePatchInRecogPatchList(bool& exists)
{
    SDKLOG_printf("%s start\n", __func__);
    const auto lock = LockRecognition();
    exists = m_pPatchExtractor && std::ranges::any_of(m_pPatchExtractor->cisPatchLists_, HasDisabledPatch);
    SDKLOG_printf("%s end\n", __func__);
}

int CVelmarchCore::calcBackingColor(unsigned char* grey) const
{
    // The backing's grey is the mean of one scan line, rounded down. On failure `grey` is left
    // alone.
    std::array<unsigned char, KQ5_SCAN_WIDTH> line{};
    const int result = GetImageDataSection(line.data(), nullptr, nullptr, 0, 0, line.size());
    if (result == 0)
        *grey = static_cast<unsigned char>(std::accumulate(line.begin(), line.end(), 0U) / line.size());
    return result;
}

} // namespace kq5
