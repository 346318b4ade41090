#pragma once

#include "app/CWorkerThread.h"
#include "base/ErrorCodes.h"
#include "store/CBuffer.h"

#include <kq5/FactoryRecords.h>

#include <span>
#include <vector>

namespace kq5 {

/// Walks the measuring sequence strip by strip: scans the strip again, corrects its patches and has them measured.
class CMeasurementThread final : public CWorkerThread {
public:
    explicit CMeasurementThread(CVelmarchApp* app) : CWorkerThread(app, kRole) {}
    ~CMeasurementThread() override { Stop(); }

    /// Has the first `count` of the request's points measured, and waits for that. Points that lie very close to each
    /// other go into separate commands. `calibration` is cleared once a command has carried it.
    /// Only their order ties data to points, so when fewer data come than points were sent, the data of this call are
    /// withdrawn, the store takes no more, and the result is err::kRecordNotReceived.
    int ExecLineMeasurement(const tKQ5_LineMeasurementData* request, unsigned count, bool& calibration, bool last);
    /// Reads the scan lines `start` to `end` anew; the instrument's numbers for them are higher by `offset`.
    /// `first` says that the stored lines are still those of the whole scan, and is cleared.
    int GetLocalImage(const tKQ5_LineMeasurementData* request, unsigned char* buffer, unsigned bufSize, unsigned* width,
                      unsigned* size, unsigned start, unsigned end, unsigned offset, bool& first);

private:
    using Point = tKQ5_LineMeasurementData::PatchData;
    using Samples = std::span<const tZEZ_PatchPositionData::PatchPosition>;

    /// How far the requests of one sheet have come.
    struct Pass {
        const tZEZ_PatchPositionData& record;
        tKQ5_LineMeasurementData request;
        std::vector<Point> batch{};
        unsigned pointsSent = 0;
        bool calibration = true;
        bool last = false;
    };

    static constexpr Role kRole{"CMeasurementThread", err::kMeasurementNoApp, MEASURE_RUN, MEASURE_ERROR,
                                MEASURE_MEMORY_ERROR};

    void thread() override;
    int measureSheet();
    int measureSamples(Pass& pass, Samples samples);
    int sendBatch(Pass& pass);
    /// Sends one command, and waits for its data. When they fall short, it withdraws those since `batchStart`.
    int measureRun(const tKQ5_LineMeasurementData& request, const CBuffer::DataMark& batchStart);
    /// Whether `count` data have come since `before`, or the sheet has ended otherwise.
    bool hasAllData(const CBuffer::DataMark& before, unsigned count) const;
    void awaitRest();
    eMeasureStatus endStatus(int result) const;
    bool goesOn() const { return GetFrameworkStatus() == FWSTATUS_OK; }
};

} // namespace kq5
