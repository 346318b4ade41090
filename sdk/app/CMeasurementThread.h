#pragma once

#include "app/CWorkerThread.h"
#include "base/ErrorCodes.h"

namespace kq5 {

/// Walks the measuring sequence strip by strip: scans the strip again, corrects its patches and has them measured.
class CMeasurementThread final : public CWorkerThread {
public:
    explicit CMeasurementThread(CVelmarchApp* app) : CWorkerThread(app, kRole) {}
    ~CMeasurementThread() override { Stop(); }

private:
    static constexpr Role kRole{"CMeasurementThread", err::kMeasurementNoApp, MEASURE_RUN, MEASURE_ERROR,
                                MEASURE_MEMORY_ERROR};

    void thread() override;
};

} // namespace kq5
