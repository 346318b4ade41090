#pragma once

#include "app/CScanThread.h"
#include "base/ErrorCodes.h"

namespace kq5 {

/// Has the instrument scan the fed sheet, and recognises its patches without a chart definition.
class CPreMeasurementThread final : public CScanThread {
public:
    explicit CPreMeasurementThread(CVelmarchApp* app) : CScanThread(app, kRole) {}
    ~CPreMeasurementThread() override { Stop(); }

private:
    static constexpr Role kRole{"CPreMeasurementThread", err::kPreMeasurementNoApp, PREMEASURE_RUN_CAPTURE,
                                PREMEASURE_ERROR, PREMEASURE_MEMORY_ERROR};

    void thread() override;
    int recognise(const Scan& scan);
    ePreMeasureStatus endStatus(int result);
};

} // namespace kq5
