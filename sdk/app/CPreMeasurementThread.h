#pragma once

#include "app/CWorkerThread.h"
#include "base/ErrorCodes.h"

namespace kq5 {

/// Has the instrument scan the fed sheet, and recognises its patches without a chart definition.
class CPreMeasurementThread final : public CWorkerThread {
public:
    explicit CPreMeasurementThread(CVelmarchApp* app) : CWorkerThread(app, kRole) {}
    ~CPreMeasurementThread() override { Stop(); }

private:
    static constexpr Role kRole{"CPreMeasurementThread", err::kPreMeasurementNoApp, PREMEASURE_RUN_CAPTURE,
                                PREMEASURE_ERROR, PREMEASURE_MEMORY_ERROR};

    void thread() override;
};

} // namespace kq5
