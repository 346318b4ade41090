#pragma once

// What several recognition flows of the core have in common.

#include "base/SdkLog.h"
#include "core/CVelmarchCore.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/ChartType.h"

#include <kq5/Records.h>

#include <algorithm>
#include <cstdint>

namespace kq5 {

/// A detection drops the lists below this confidence, as long as another reaches it.
inline constexpr int kMinConfidence = 3;

/// Patches that the host has defined are as certain as patches can be.
inline constexpr std::int8_t kDefinedConfidence = 5;

/// Finds the patches of the extractor's scan, at normal resolution. Returns the recognition result.
inline int Detect(PatchPosExtractor& extractor, short chartType = ZR::ChartType::kNone,
                  const ChartParamter* parameter = nullptr)
{
    extractor.SetResolutionMode(ResolutionMode::Normal);
    const int detected = extractor.DetectPatchForWholeImage(AREA_MAX, kMinConfidence, &kMeasurementSequencerOptions,
                                                            chartType, parameter);
    SDKLOG_printf("DetectPatchForWholeImage -> %d(%s)\n", detected, ZR::ResultName(detected));
    return detected;
}

/// A scan recognised afresh, by an extractor of its own.
struct FreshRecognition {
    UniqueExtractor extractor;    ///< Null when none could be made.
    int handOver = OUT_OF_MEMORY; ///< How the extractor took the scan; OUT_OF_MEMORY when there is no extractor.
    int detected = OUT_OF_MEMORY; ///< The recognition's result, or that of the hand-over when the scan was refused.
};

/// Hands the scan and its paper (or null) to a new extractor of the given mode, as an edited scan, and recognises it.
inline FreshRecognition RecogniseAfresh(std::uint32_t mode, const cv::Mat& scan, const ZR::tagChartPaper* paper)
{
    FreshRecognition fresh{UniqueExtractor(CreatePatchPosExtractor(mode))};
    // It is made null only when its construction throws, which is for want of memory.
    if (!fresh.extractor) {
        SDKLOG_printf("CreatePatchPosExtractor -> (null)\n");
        return fresh;
    }
    fresh.handOver = fresh.extractor->SetCisWholeImage(scan, paper, true, false, false);
    fresh.detected = fresh.handOver == SUCCESS ? Detect(*fresh.extractor) : fresh.handOver;
    return fresh;
}

/// Whether the lists hold patches and none of them is to be measured, as where every given or aligned patch lies
/// beyond the head's reach once the margins are marked.
inline bool NoPatchWithinReach(const CVelmarchCore::PatchLists& lists)
{
    const auto hasPatches = [](const ZR::PatchList& list) { return !list.patches_.empty(); };
    const auto measures = [](const ZR::PatchList& list) { return list.ValidNumber() != 0; };
    return std::ranges::any_of(lists, hasPatches) && std::ranges::none_of(lists, measures);
}

} // namespace kq5
