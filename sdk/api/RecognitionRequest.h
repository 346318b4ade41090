#pragma once

#include <kq5/Records.h>

namespace kq5 {

class CVelmarchCore;

/// The arguments of KQ5_StartPatchRecognition.
struct RecognitionRequest {
    KQ5_eRecogMode mode;
    const tKQ5_ChartCoordinate* chart;
    const tKQ5_PatchColors* colors;
    unsigned rows;
    unsigned cols;
};

/// Whether the request can be worked on. Logs what is wrong with it, and records in the core's pre-measurement error
/// a request beyond the record's limits. The record of the sheet in hand is renewed only when a recognition starts.
bool CheckRecognitionRequest(const RecognitionRequest& request, CVelmarchCore& core);

} // namespace kq5
