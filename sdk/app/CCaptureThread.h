#pragma once

#include "app/CScanThread.h"
#include "base/ErrorCodes.h"

namespace kq5 {

/// Has the instrument scan the fed sheet, and looks for QR symbols in the scan.
class CCaptureThread final : public CScanThread {
public:
    explicit CCaptureThread(CVelmarchApp* app) : CScanThread(app, kRole) {}
    ~CCaptureThread() override { Stop(); }

private:
    static constexpr Role kRole{"CCaptureThread", err::kCaptureNoApp, PREMEASURE_RUN_CAPTURE, PREMEASURE_ERROR,
                                PREMEASURE_MEMORY_ERROR};

    void thread() override;
    int capture();
    int lookForQrSymbol(const cv::Mat& scan);
};

} // namespace kq5
