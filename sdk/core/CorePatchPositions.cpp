// The patch position record, the kept paper, and the units in which both reach the host.

#include "core/CVelmarchCore.h"

#include "base/SdkLog.h"
#include "core/ResultTables.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/Numeric.h"
#include "foundation/PatchKey.h"

#include <algorithm>
#include <span>

namespace kq5 {
namespace {

constexpr float kPixelsPerInch = 300;
constexpr float kHundredthsPerInch = 2540;

/// `corner`: the area's left-top corner from the paper's, pixels.
void DescribeArea(CVelmarchCore::AreaData& area, const ZR::PatchList& list, ZR::PositionT<int> corner)
{
    constexpr auto toMM = CVelmarchCore::ConvertPixelToMM;
    area.rowCount = list.rows_;
    area.columnCount = list.cols_;
    area.patchCount = static_cast<std::uint32_t>(list.patches_.size());
    area.left = toMM(static_cast<float>(corner.x));
    area.top = toMM(static_cast<float>(corner.y));
    area.patchWidth = toMM(list.patchSize_.width);
    area.patchHeight = toMM(list.patchSize_.height);
    area.intervalX = toMM(list.meanInterval_.x);
    area.intervalY = toMM(list.meanInterval_.y);
    SetSampleGrid(area, list);
}

void AppendPatches(tZEZ_PatchPositionData& record, const ZR::PatchList& list)
{
    for (const ZR::Patch& patch : list.patches_) {
        if (record.patchCount == PATCH_MAX)
            return;
        CVelmarchCore::PatchPosition& entry = record.patches[record.patchCount++];
        entry.x = static_cast<float>(patch.center.x);
        entry.y = static_cast<float>(patch.center.y);
        entry.key = ZR::KeyOf(patch);
        entry.wholeFlags = patch.flags;
    }
}

} // namespace

int CVelmarchCore::ConvertPixelToMM(float pixels)
{
    return ZR::RoundToInt(pixels * kHundredthsPerInch / kPixelsPerInch);
}

int CVelmarchCore::ConvertMMToPixel(unsigned length)
{
    return ZR::RoundToInt(ConvertMMToPixelDBL(length));
}

double CVelmarchCore::ConvertMMToPixelDBL(unsigned length)
{
    return static_cast<double>(length) * kPixelsPerInch / kHundredthsPerInch;
}

ZR::tagChartPaper CVelmarchCore::GetChartPaper(const PatchPosExtractor* extractor) const
{
    const auto lock = LockRecognition();
    extractor = extractor ? extractor : m_pPatchExtractor.get();
    return m_cisToPaperMatrix.empty() && extractor ? extractor->GetChartPaper() : m_chartPaper;
}

void CVelmarchCore::ReservePaperInfo(bool force, const PatchPosExtractor* extractor)
{
    const auto lock = LockRecognition();
    extractor = extractor ? extractor : m_pPatchExtractor.get();
    if (!extractor || (!force && !m_cisToPaperMatrix.empty()))
        return;
    m_cisToPaperMatrix = extractor->cisToPaperMatrix_.clone();
    m_paperToCisMatrix = extractor->paperToCisMatrix_.clone();
    m_chartPaper = extractor->GetChartPaper();
}

CVelmarchCore::PatchPosition* CVelmarchCore::FindPatch(const PatchKey& key, unsigned short* index,
                                                       const AreaData** area)
{
    return m_pBuffer->FindPatch(key, index, area);
}

unsigned CVelmarchCore::createPatchPositionData(tZEZ_PatchPositionData* record, const PatchLists& lists,
                                                const ZR::tagChartPaper& paper, const PatchLists* onPaper)
{
    const ZR::RectL frame = paper.PaperFrameRect.BoundingBox();
    record->sheetWidth = ConvertPixelToMM(static_cast<float>(frame.right - frame.left));
    record->sheetHeight = ConvertPixelToMM(static_cast<float>(frame.bottom - frame.top));
    record->patchCount = 0;
    record->areaCount = 0;
    for (const ZR::PatchList& list : std::span(lists).first(std::min<std::size_t>(lists.size(), AREA_MAX))) {
        AppendPatches(*record, list);
        const ZR::PositionT<int> corner =
            onPaper ? (*onPaper)[record->areaCount].rect_.LT : list.rect_.LT - paper.PaperFrameRect.LT;
        DescribeArea(record->areas[record->areaCount++], list, corner);
    }
    return record->patchCount;
}

void CVelmarchCore::GetWholePatchSequence(tZEZ_PatchPositionData* record, const std::vector<ZR::Patch*>& sequence)
{
    SDKLOG_printf("%s start (patchSeq.size:%u)\n", __func__, static_cast<unsigned>(sequence.size()));
    record->wholeSequenceCount = 0;
    for (const ZR::Patch* patch : sequence) {
        unsigned short index = 0;
        PatchPosition* entry = FindPatch(ZR::KeyOf(*patch), &index, nullptr);
        if (!entry) {
            if (patch->area < AREA_MAX)
                SDKLOG_printf("Error: Unknown Patch(area:%u row:%u column:%u)\n", patch->area, patch->row,
                              patch->column);
            continue;
        }
        if (record->wholeSequenceCount == PATCH_MAX)
            break;
        record->sequence[record->wholeSequenceCount++] = index;
        entry->wholeFlags = patch->flags;
        if (entry->x != static_cast<float>(patch->center.x) || entry->y != static_cast<float>(patch->center.y))
            SDKLOG_printf("Warning: Patch(area:%u row:%u column:%u) position mismatch: (%G %G) <-> (%G %G)\n",
                          patch->area, patch->row, patch->column, entry->x, entry->y, patch->center.x, patch->center.y);
    }
    SDKLOG_printf("%s end\n", __func__);
}

std::optional<CVelmarchCore::PatchLists> CVelmarchCore::TurnedOntoPaper(const PatchLists& lists,
                                                                        const cv::Mat& scanToPaper)
{
    if (scanToPaper.empty())
        return std::nullopt;
    PatchLists onPaper = lists;
    CoordTransform(onPaper, scanToPaper);
    return onPaper;
}

int CVelmarchCore::changePatchListToPatchPositionData(tZEZ_PatchPositionData* record, const PatchLists& lists,
                                                      const ZR::tagChartPaper& paper, const PatchLists* onPaper)
{
    SDKLOG_printf("%s start\n", __func__);
    const auto lock = LockRecognition();
    m_pBuffer->WithPatchPositionData([&](tZEZ_PatchPositionData&) {
        createPatchPositionData(record, lists, paper, onPaper);
        GetWholePatchSequence(record,
                              m_pPatchExtractor ? m_pPatchExtractor->sequencer_.Sequence() : std::vector<ZR::Patch*>());
        record->correctedCount = 0;
    });
    SDKLOG_printf("%s end\n", __func__);
    return 0;
}

void CVelmarchCore::GetPrevTemplateResult(tZEZ_PatchPositionData* record)
{
    const auto lock = LockRecognition();
    if (!m_tMatchingResult.alignedPatchLists)
        return;
    // The alignment's paper has no frame, so its areas are placed on the paper by the kept map, as the result's are.
    ReservePaperInfo(false);
    const auto onPaper = TurnedOntoPaper(*m_tMatchingResult.alignedPatchLists, m_cisToPaperMatrix);
    createPatchPositionData(record, *m_tMatchingResult.alignedPatchLists, m_tMatchingResult.chartPaper,
                            onPaper ? &*onPaper : nullptr);
}

} // namespace kq5
