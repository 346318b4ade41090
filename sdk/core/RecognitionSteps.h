#pragma once

// What several recognition flows of the core have in common.

#include "base/SdkLog.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/ChartType.h"

#include <kq5/Records.h>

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

} // namespace kq5
