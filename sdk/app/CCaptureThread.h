#pragma once

#include "app/CWorkerThread.h"
#include "base/ErrorCodes.h"

namespace kq5 {

/// Has the instrument scan the fed sheet, and looks for QR symbols in the scan.
class CCaptureThread final : public CWorkerThread {
public:
    explicit CCaptureThread(CVelmarchApp* app) : CWorkerThread(app, kRole) {}
    ~CCaptureThread() override { Stop(); }

private:
    static constexpr Role kRole{"CCaptureThread", err::kCaptureNoApp, PREMEASURE_RUN_CAPTURE, PREMEASURE_ERROR,
                                PREMEASURE_MEMORY_ERROR};

    void thread() override;
};

} // namespace kq5
