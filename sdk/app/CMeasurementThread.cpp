/*
 * Measures the patches of a captured sheet strip by strip. measureSheet() fetches each strip of
 * the scan, has the core work out the patch positions in it, and passes the new ones to
 * measureSamples(), which gathers them into batches. ExecLineMeasurement() cuts a batch into runs
 * whose neighbouring points are far enough apart, and measureRun() sends each run and waits for
 * its data. If data are missing, the whole batch is withdrawn and the sheet fails. A stop makes
 * the measuring loops return 0, and endStatus() then asks goesOn() to tell it from success.
 */
#include "app/CMeasurementThread.h"

#include "app/CVelmarchApp.h"
#include "app/ScanLineWatch.h"
#include "base/SdkLog.h"
#include "foundation/PatchFlags.h"

#include <algorithm>
#include <cmath>

namespace kq5 {
namespace {

using Point = tKQ5_LineMeasurementData::PatchData;

constexpr const char* kThread = "thread";

/// The most patches of a strip, and the most points of a command.
constexpr unsigned kBatchSize = 110;

constexpr tKQ5_LineMeasurementData kRequest{.request = 1,
                                            .parameter1 = 130,
                                            .parameter2 = 150,
                                            .calibration = 0,
                                            .parameter3 = 0,
                                            .parameter4 = 65,
                                            .more = 0,
                                            .count = 0,
                                            .points = nullptr};

// Pixels, along both axes.
constexpr float kClosestInCommand = 11.0f;
constexpr float kSamePlace = 1.0f;

bool IsWithin(float distance, const Point& a, const Point& b)
{
    return std::abs(a.x - b.x) <= distance && std::abs(a.y - b.y) <= distance;
}

/// The points that one command can take. If the next lies in the same place as the last of them, it is moved aside.
std::span<Point> SplitOffRun(std::span<Point> points)
{
    // With points at x 100, 130 and 135 on one line, 130 and 135 are within 11 pixels, so the run
    // is 100 and 130, and 135 opens the next one. A run has at least one point, which keeps the
    // loop in ExecLineMeasurement() moving.
    const auto last = std::ranges::adjacent_find(
        points, [](const Point& a, const Point& b) { return IsWithin(kClosestInCommand, a, b); });
    if (last == points.end())
        return points;
    // This changes the caller's points, so the next run starts with the moved one: 130.5 after 130
    // becomes 131.5.
    if (IsWithin(kSamePlace, last[0], last[1]))
        last[1].x += kSamePlace;
    return {points.begin(), last + 1};
}

/// Whether the head comes to stand at the left end of a rail with this point.
bool EndsLeftwardRail(unsigned flags)
{
    constexpr unsigned kBoth = ZR::PatchFlag::kLeftmost | ZR::PatchFlag::kLeftward;
    // Both bits have to be set: the leftmost point of a rail travelled to the right does not
    // count.
    return (flags & kBoth) == kBoth;
}

bool AreLinesOutstanding(int result)
{
    // These results mean that lines have yet to come in, so GetLocalImage() asks again; any other
    // result ends its wait.
    return result == err::kSectionNoLines || result == err::kSectionStartMissing || result == err::kSectionEndMissing;
}

} // namespace

void CMeasurementThread::thread()
{
    SDKLOG_printf("%s start\n", __func__);
    SDKLOG_printf("FrameworkStatus=%s\n", FWStatusName(GetFrameworkStatus()));
    if (!goesOn()) {
        SetEndStatus(endStatus(0));
        return;
    }
    if (!SetMeasureStatus(MEASURE_RUN))
        return;

    const int result = measureSheet();
    // Done after a failure too: the end status is held back until the feed is complete or goesOn()
    // turns false.
    awaitRest();
    SetEndStatus(endStatus(result));
    SDKLOG_printf("%s end\n", __func__);
}

int CMeasurementThread::measureSheet()
{
    // Only their order ties data to patches, and the head may have gone on sending after the last sheet was cleared.
    m_pCore->ClearDataBuffer();
    const std::vector<CVelmarchCore::PatchPosition>* corrected = nullptr;
    // Called without an image, this has to set corrected, which the loop reads before its own
    // first call.
    if (const int result = m_pCore->GetCorrectionPatchPosition(nullptr, 0, 0, 0, corrected))
        return result;

    // The fields read here are written by this thread alone, so the record needs no lock.
    const tZEZ_PatchPositionData& record = m_pCore->GetBuffer().GetPatchPositionData();
    Pass pass{record, kRequest};
    std::vector<unsigned char> strip(std::size_t{CVelmarchCore::kStripLines} * KQ5_SCAN_WIDTH);
    unsigned sequenceIndex = 0;
    bool first = true;
    for (int start = 0, end = 0; goesOn(); start = end + 1) {
        SDKLOG_printf("PatchCount[all:%u wholeSequence:%u corrected:%u]\n", record.patchCount,
                      record.wholeSequenceCount, record.correctedCount);
        if (record.correctedCount >= record.wholeSequenceCount)
            break;
        const bool empty = !m_pCore->DetermineNextLocalImageBottom(&record, kBatchSize, sequenceIndex, start, end);
        SDKLOG_printf("%s(%d): DetermineNextLocalImageBottom -> empty:%d start:%d end:%d\n", kThread, __LINE__, empty,
                      start, end);
        if (empty)
            break;

        unsigned width = 0;
        if (const int result = GetLocalImage(&pass.request, strip.data(), strip.size(), &width, nullptr, start, end,
                                             record.offset, first)) {
            SDKLOG_printf("%s(%d): GetLocalImage(start:%d end:%d first:%d) -> %d\n", kThread, __LINE__, start, end,
                          first, result);
            return result;
        }

        const std::size_t known = corrected->size();
        const int correction = m_pCore->GetCorrectionPatchPosition(strip.data(), width, start, end, corrected);
        // The list grows from strip to strip, and the part behind its old size is new. With 80
        // entries before the call and 95 after it, the last 15 are measured now.
        const Samples samples = Samples(*corrected).subspan(known);
        SDKLOG_printf("%s(%d): GetcorrectionPatchPosition(start:%d end:%d) -> %d (nPoints:%u nNewPoints:%u)\n", kThread,
                      __LINE__, start, end, correction, static_cast<unsigned>(corrected->size()),
                      static_cast<unsigned>(samples.size()));
        if (const int result = correction != 0 ? correction : measureSamples(pass, samples))
            return result;
    }
    return 0;
}

int CMeasurementThread::measureSamples(Pass& pass, Samples samples)
{
    for (const auto& sample : samples) {
        if (!goesOn())
            return 0;
        if (!m_pCore->FindPatch(sample.key, nullptr, nullptr)) {
            SDKLOG_printf("Error: Unexpected patch(area:%u row:%u column:%u) ignored.\n", sample.key.area,
                          sample.key.row, sample.key.column);
            continue;
        }
        // The sample's y leaves out the offset at which the sheet begins in the scan, and the
        // command needs it: 40.5 with an offset of 200 gives 240.5.
        pass.batch.push_back({sample.x, sample.y + static_cast<float>(pass.record.offset), {}});

        const bool atLeftEnd = EndsLeftwardRail(sample.localFlags);
        // A batch goes out when it is full or a leftward rail ends: 130 samples without such an
        // end go as 110 here and 20 in the final sendBatch().
        if (!atLeftEnd && pass.batch.size() < kBatchSize)
            continue;
        pass.last = pass.last || pass.pointsSent + pass.batch.size() == pass.record.wholeSequenceCount;
        if (const int result = sendBatch(pass))
            return result;
        // Set after the batch has gone, so the calibration goes with the next command, which may
        // belong to the next strip.
        if (atLeftEnd && (sample.localFlags & ZR::PatchFlag::kCalibrateAfter))
            pass.calibration = true;
    }
    // The batch may be empty here; ExecLineMeasurement() then sends nothing and returns 0.
    return sendBatch(pass);
}

int CMeasurementThread::sendBatch(Pass& pass)
{
    const auto count = static_cast<unsigned>(pass.batch.size());
    pass.pointsSent += count;
    pass.request.points = pass.batch.data();
    // This holds samples against patches, so it is true only of one sample a patch. The instrument expects no better.
    const bool last = pass.last || pass.pointsSent == pass.record.wholeSequenceCount;
    const int result = ExecLineMeasurement(&pass.request, count, pass.calibration, last);
    if (result != 0)
        SDKLOG_printf("%s(%d): Error: result=%d\n", kThread, __LINE__, result);
    pass.batch.clear();
    return result;
}

int CMeasurementThread::ExecLineMeasurement(const tKQ5_LineMeasurementData* request, unsigned count, bool& calibration,
                                            bool last)
{
    const CBuffer::DataMark start = m_pCore->GetBuffer().MarkData();
    tKQ5_LineMeasurementData command = *request;
    command.more = !last;
    for (std::span points(request->points, count); !points.empty() && goesOn();) {
        const std::span run = SplitOffRun(points);
        command.points = run.data();
        command.count = static_cast<std::uint32_t>(run.size());
        command.calibration = calibration;
        if (const int result = measureRun(command, start))
            return result;
        // This refers to the flag in Pass, so only the first run after a request for calibration
        // carries it, and later batches do not repeat it.
        calibration = false;
        points = points.subspan(run.size());
    }
    return 0;
}

int CMeasurementThread::measureRun(const tKQ5_LineMeasurementData& request, const CBuffer::DataMark& batchStart)
{
    CBuffer& buffer = m_pCore->GetBuffer();
    const CBuffer::DataMark before = buffer.MarkData();
    if (const int result = m_pCore->StartLineMeasurement(&request)) {
        SDKLOG_printf("ライン一括測定送信失敗:%d\n", result);
        return result;
    }
    // The loop also ends when the head leaves MECHA_MEASURING, so the count may still be short
    // here; hasAllData() then decides.
    while (goesOn() && GetMechaStatus() == MECHA_MEASURING &&
           buffer.GetMeasuredCount() - before.measured < request.count)
        Pause(m_pCore->GetTiming().workerStep);
    if (hasAllData(before, request.count))
        return 0;
    // Complete runs are withdrawn as well: if a batch went out as runs of 60 and 50 and the second
    // brings only 49, the data of the whole batch go.
    buffer.WithdrawDataSince(batchStart);
    return err::kRecordNotReceived;
}

bool CMeasurementThread::hasAllData(const CBuffer::DataMark& before, unsigned count) const
{
    const CBuffer& buffer = m_pCore->GetBuffer();
    const Timing& timing = m_pCore->GetTiming();
    const auto received = [&] { return buffer.MarkData().received - before.received; };
    // The data of the last points may follow the status that says the head has stopped.
    const auto limit = std::chrono::steady_clock::now() + timing.lateDataWait;
    while (received() < count && goesOn() && std::chrono::steady_clock::now() < limit)
        Pause(timing.workerStep);
    // A sheet that has ended otherwise (a stop, a jam) reports that instead.
    if (received() >= count || !goesOn())
        return true;
    SDKLOG_printf("%s: Error: %u of %u points sent have brought data; the data of their batch are withdrawn.\n",
                  __func__, received(), count);
    return false;
}

int CMeasurementThread::GetLocalImage(const tKQ5_LineMeasurementData* request, unsigned char* buffer, unsigned bufSize,
                                      unsigned* width, unsigned* size, unsigned start, unsigned end, unsigned offset,
                                      bool& first)
{
    if (const int result = m_pCore->GetImageSectionStart(request, buffer, width, size, start + offset, end + offset,
                                                         bufSize, first, offset))
        return result;

    ScanLineWatch watch(*m_pCore);
    int result = 0;
    do
        result = m_pCore->GetImageDataSection(buffer, width, size, start + offset, end + offset, bufSize);
    while (AreLinesOutstanding(result) && goesOn() && !watch.HasStalled() && Pause(m_pCore->GetTiming().statusStep));
    // If the wait was given up, this is still one of the codes for outstanding lines.
    return result;
}

void CMeasurementThread::awaitRest()
{
    while (goesOn() && GetMechaStatus() != MECHA_FEED_COMPLETION)
        Pause(m_pCore->GetTiming().mechanismStep);
}

eMeasureStatus CMeasurementThread::endStatus(int result) const
{
    if (result == 0)
        return goesOn() ? MEASURE_COMPLETION : MEASURE_EXTERNAL_ERROR;
    if (result == err::kPositionCorrectionMemory)
        return MEASURE_MEMORY_ERROR;
    return isLinkFailure(result) ? MEASURE_COMM_ERROR : MEASURE_ERROR;
}

} // namespace kq5
