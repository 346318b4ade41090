#pragma once

#include "app/CWorkerThread.h"
#include "base/ErrorCodes.h"

#include <kq5/Records.h>

namespace kq5 {

/// Recognises the patches of the stored scan in the mode that the host asks for.
class CPatchRecognitionThread final : public CWorkerThread {
public:
    explicit CPatchRecognitionThread(CVelmarchApp* app) : CWorkerThread(app, kRole) {}
    ~CPatchRecognitionThread() override { Stop(); }

    /// Copies the request of the next run, with everything it points to. The previous run must have been joined.
    int SetPatchRecogParam(const KQ5_eRecogMode& mode, const tKQ5_ChartCoordinate* coordinate,
                           const tKQ5_PatchColors* colors, const unsigned& rows, const unsigned& cols);

private:
    static constexpr Role kRole{"CPatchRecognitionThread", err::kRecognitionNoApp, PREMEASURE_RUN_PATCHRECOG,
                                PREMEASURE_ERROR, PREMEASURE_MEMORY_ERROR};

    void thread() override;
};

} // namespace kq5
