// Making the outcome of chart matching the plan of the measurement.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "chart/ChartDefinition.h"
#include "charts/ChartImages.h"
#include "extractor/PatchPosExtractor.h"
#include "patches/RearrangePatchList.h"

#include <algorithm>
#include <numeric>

namespace kq5 {

int CVelmarchCore::setChartCoordinate(const tKQ5_ChartCoordinate* coordinate)
{
    const auto lock = LockRecognition();
    DeletePatchPosConvert();
    DeleteChartCoordinate();
    // They belong to another definition, and perhaps to another sheet.
    m_pMatchedPatchLists.reset();
    if (!coordinate)
        return 0;
    if (!IsWellFormed(*coordinate))
        return err::kInvalidArgument;
    m_pChartCoordinate = std::make_unique<OwnedChartCoordinate>(*coordinate);
    return 0;
}

int CVelmarchCore::ApplyChartCoordinate()
{
    const auto lock = LockRecognition();
    if (!m_pChartCoordinate || !m_pPatchExtractor)
        return err::kNoMatchingResult;
    const std::uint32_t mode = m_pChartCoordinate->Get().mode;
    if (mode != CHART_BY_AREAS && mode != CHART_BY_IMAGE)
        return 0;
    const auto hasValidPatch = [](const ZR::PatchList& list) { return list.ValidNumber() != 0; };
    if (!m_pMatchedPatchLists || std::ranges::none_of(*m_pMatchedPatchLists, hasValidPatch))
        return err::kNoMatchingResult;

    // Nothing changes before the lists have passed, so that the host can still measure what was recognised.
    const bool byAreas = mode == CHART_BY_AREAS;
    PatchLists lists = *m_pMatchedPatchLists;
    for (ZR::PatchList& list : lists) {
        list.SetResolutionMode(static_cast<ResolutionMode>(m_measurementMode & MEASUREMENT_RESOLUTION_MASK));
        RearrangePatchList(list);
        if (byAreas && m_pPatchExtractor->CheckPatchListForMargins(list, 0) != 0)
            return err::kPatchOutsideMargins;
    }
    std::vector<std::uint32_t> everyArea(lists.size());
    std::iota(everyArea.begin(), everyArea.end(), 0);

    if (!byAreas || !m_patchPosConvert.empty())
        m_pBuffer->WritePatchPosConvert(&m_patchPosConvert);
    m_pPatchExtractor->ReplacePatchLists(std::move(lists));
    m_pPatchExtractor->OptimizePatchSequence(&kMeasurementSequencerOptions);
    m_pBuffer->WithPatchPositionData([&](tZEZ_PatchPositionData& record) {
        resetPatchPositionData(&record, byAreas ? m_unmatchAreaIndexes : std::vector<std::uint32_t>{});
    });
    SetAreaClipImage(byAreas ? m_appendAreaIndexes : everyArea);
    return 0;
}

void CVelmarchCore::resetPatchPositionData(tZEZ_PatchPositionData* record, const std::vector<std::uint32_t>& skip)
{
    SDKLOG_printf("%s start\n", __func__);
    const PatchLists& lists = m_pPatchExtractor->cisPatchLists_;
    PatchLists taken;
    for (std::uint32_t area = 0; area < lists.size(); ++area)
        if (std::ranges::find(skip, area) == skip.end())
            taken.push_back(lists[area]);
    if (taken.size() > AREA_MAX) {
        SDKLOG_printf("Too many (%u) areas.  First %u areas are used.\n", static_cast<unsigned>(taken.size()),
                      AREA_MAX);
        taken.resize(AREA_MAX);
    }

    const auto onPaper = TurnedOntoPaper(taken, m_pPatchExtractor->cisToPaperMatrix_);
    createPatchPositionData(record, taken, m_pPatchExtractor->GetChartPaper(), onPaper ? &*onPaper : nullptr);
    GetWholePatchSequence(record, m_pPatchExtractor->sequencer_.Sequence());
    record->correctedCount = 0;
    SDKLOG_printf("%s end\n", __func__);
}

void CVelmarchCore::SetAreaClipImage(const std::vector<std::uint32_t>& areas)
{
    ChartImageList& charts = m_pPatchExtractor->wholeChartList_;
    for (const std::uint32_t area : areas) {
        if (area >= charts.size()) {
            charts.Append(::CreateChartImage(ZR::ChartType::kStandard, nullptr));
            // The list's own numbering is shared with every other extractor, which may have restarted it.
            charts[charts.size() - 1]->id_ = static_cast<int>(charts.size() - 1);
        }
        ChartImageBase& chart = *charts[std::min<std::size_t>(area, charts.size() - 1)];
        chart.type_ = ZR::ChartType::kStandard;
        chart.patchList_ = m_pPatchExtractor->cisPatchLists_.at(area);
        chart.patchList_.CoordTransform(m_pPatchExtractor->cisToWholeMatrix_);
        chart.clipRange_ = chart.patchList_.rect_;
    }
}

} // namespace kq5
