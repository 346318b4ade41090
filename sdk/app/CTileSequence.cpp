#include "app/CTileSequence.h"

#include "base/ErrorCodes.h"
#include "core/CVelmarchCore.h"
#include "foundation/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <thread>

namespace kq5 {
namespace {

using Interval = CTileSequence::Interval;

constexpr int kHomingTries = 10;
constexpr int kMechanismSeconds = 30;

constexpr std::uint32_t kScanStartPulse = 2500;
constexpr std::uint32_t kScanEndPulse = 5000;
constexpr std::uint32_t kMostSamples = kScanEndPulse - kScanStartPulse + 1;
constexpr tZEZ_PositionCalibrationData kPositionScan{{0, 45, kScanStartPulse, 0, kScanEndPulse, 0}};

constexpr std::uint32_t kLongestIgnoredRun = 34; // steps
constexpr float kFirstTileFrom = 3900.0f;
constexpr float kTilePitch = 187.31989f;

constexpr int kMeasurementsPerTile = 30;
constexpr unsigned char kSensorTileMode = 2;
/// A measurement sums as many of the sensor unit's periods as fit into this time.
constexpr float kMeasurementTime = 61.000004f;

// The sensor unit's states.
constexpr std::uint8_t kControlCalibrating = 8;
constexpr std::uint8_t kControlMeasuring = 10;
constexpr std::uint8_t kCalcCalibration = 1;
constexpr std::uint8_t kCalcMeasurement = 2;

bool IsCalculatingCalibration(const tKQ5_SensorStatus& status)
{
    return status.calcStatus == kCalcCalibration;
}

bool IsCalibrating(const tKQ5_SensorStatus& status)
{
    return status.controlStatus == kControlCalibrating;
}

bool IsMeasuring(const tKQ5_SensorStatus& status)
{
    return status.controlStatus == kControlMeasuring || status.calcStatus == kCalcMeasurement;
}

/// The sensor unit's period, which it gives in tenths in the last word of its unique data.
float PeriodOf(const tKQ5_SensorUniqueData& unique)
{
    std::uint32_t tenths = 0;
    std::memcpy(&tenths, std::span(unique.reserved3).last<sizeof tenths>().data(), sizeof tenths);
    return static_cast<float>(tenths) / 10.0f;
}

/// The long runs of rising, falling or equal steps. A step belongs to the later of its two samples.
std::vector<Interval> LongRuns(std::span<const std::uint32_t> samples)
{
    const auto kindAt = [&](std::uint32_t i) {
        if (samples[i] == samples[i - 1])
            return Interval::Kind::Flat;
        return samples[i] > samples[i - 1] ? Interval::Kind::Rising : Interval::Kind::Falling;
    };

    std::vector<Interval> runs;
    for (std::uint32_t first = 1, end = 1; first < samples.size(); first = end) {
        while (end < samples.size() && kindAt(end) == kindAt(first))
            ++end;
        if (end - first > kLongestIgnoredRun)
            runs.push_back({first, end - 1, kindAt(first)});
    }
    return runs;
}

} // namespace

int CTileSequence::Measurement(tKQ5_PreRadianceFactor* results, unsigned count)
{
    std::printf("%s start\n", __func__);
    if (!results || count < kTileCount)
        return err::kTileRecords;

    unsigned short measurementCount = 0;
    if (const int result = readMeasurementCount(measurementCount))
        return result;
    for (const auto step : {&CTileSequence::goHome, &CTileSequence::scanPositions, &CTileSequence::DetectTilePositions,
                            &CTileSequence::goHome, &CTileSequence::calibrate})
        if (const int result = (this->*step)())
            return result;
    for (unsigned tile = 0; tile < kTileCount; ++tile)
        if (const int result = measureTile(m_moves[tile], measurementCount, results[tile]))
            return result;
    return goHome();
}

int CTileSequence::readMeasurementCount(unsigned short& count)
{
    unsigned char verdict = 0;
    tKQ5_SensorUniqueData unique{};
    if (const int result = m_pCore->Sensor_GetUniqueValue(&verdict, &unique))
        return result;
    const float period = verdict == 0 ? PeriodOf(unique) : 0.0f;
    count = period > 0 ? static_cast<unsigned short>(kMeasurementTime / period) / 2 * 2 : 0;
    return count == 0 ? err::kTileMeasurementCount : 0;
}

int CTileSequence::goHome()
{
    int result = m_pCore->GoHomeSensor();
    for (int tries = 1; result != 0 && tries < kHomingTries; ++tries) {
        waitThread(static_cast<int>(m_pCore->GetTiming().second.count()));
        result = m_pCore->GoHomeSensor();
    }
    return result != 0 ? result : m_pCore->PollingStatus(MECHA_HOMING, mode::kUntilLeft, kMechanismSeconds);
}

int CTileSequence::scanPositions()
{
    if (const int result = m_pCore->StartPositionCalibration(&kPositionScan))
        return result;
    if (const int result = m_pCore->PollingStatus(MECHA_POSITION_MEASURING, mode::kUntilLeft, kMechanismSeconds))
        return result;

    std::vector<std::uint32_t> samples(kMostSamples);
    tKQ5_PositionCalib request{KQ5_POSITION_CALIB_READ, 0, 0, kMostSamples * sizeof(std::uint32_t), samples.data()};
    unsigned char verdict = 0;
    const int result = m_pCore->Sensor_PositionCalibration(&verdict, &request);
    if (request.count > kMostSamples)
        return err::kTileNoSamples;
    if (result != 0)
        return result;
    samples.resize(request.count);
    m_samples = std::move(samples);
    m_startPulse = kScanStartPulse;
    return 0;
}

int CTileSequence::calibrate()
{
    unsigned char verdict = 0;
    if (const int result = m_pCore->Sensor_DoCalibration(&verdict, 0))
        return result;
    if (verdict != 0)
        return err::kTileCalibration;

    tKQ5_SensorStatus status{};
    for (const auto isBusy : {IsCalculatingCalibration, IsCalibrating})
        if (const int result = pollSensor(isBusy, static_cast<int>(m_pCore->GetTiming().mechanismStep.count()), status))
            return result;
    return status.calibrationResult == 0 ? 0 : err::kTileCalibration;
}

int CTileSequence::measureTile(int move, unsigned short count, tKQ5_PreRadianceFactor& mean)
{
    const tZEZ_PulseCoordinateData drive{{1, static_cast<std::uint32_t>(move), 0, 130, 0}};
    if (const int result = m_pCore->DrivePulse(&drive))
        return result;
    if (const int result = m_pCore->PollingStatus(MECHA_COORDINATE_MOVING, mode::kUntilLeft, kMechanismSeconds))
        return result;

    tKQ5_PreRadianceFactor sum{};
    for (int i = 0; i < kMeasurementsPerTile; ++i) {
        tKQ5_PreRadianceFactor factors{};
        if (const int result = measureOnce(count, factors))
            return result;
        std::ranges::transform(sum.data, factors.data, sum.data, std::plus());
    }
    std::ranges::transform(sum.data, mean.data, [](float total) { return total / kMeasurementsPerTile; });
    return 0;
}

int CTileSequence::measureOnce(unsigned short count, tKQ5_PreRadianceFactor& factors)
{
    unsigned char verdict = 0;
    if (const int result = m_pCore->Sensor_StartMeasure(&verdict, kSensorTileMode, count))
        return result;
    tKQ5_SensorStatus status{};
    if (const int result = pollSensor(IsMeasuring, static_cast<int>(m_pCore->GetTiming().workerStep.count()), status))
        return result;
    if (const int result = m_pCore->Sensor_GetMeasureData(&verdict, &factors))
        return result;
    // A refusal carries no values, and its zeros would darken the mean.
    return verdict == 0 ? 0 : err::kTileCalibration;
}

int CTileSequence::pollSensor(bool (*isBusy)(const tKQ5_SensorStatus&), int milliseconds, tKQ5_SensorStatus& status)
{
    do {
        waitThread(milliseconds);
        if (m_pCore->AreWaitsInterrupted())
            return err::kPollingLeaveTimeout;
        unsigned char verdict = 0;
        if (const int result = m_pCore->Sensor_GetStatus(&verdict, &status))
            return result;
    } while (isBusy(status));
    return 0;
}

void CTileSequence::waitThread(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int CTileSequence::DetectTilePositions()
{
    if (m_samples.empty()) {
        std::fprintf(stderr, "%s: No data\n", __func__);
        return err::kTileNoSamples;
    }
    std::fputs("Detecting tile positions ...", stdout);

    const std::vector<float> centres = findCentres();
    if (centres.empty()) {
        std::fputs("Tile not found.\n", stderr);
        return err::kTileNotFound;
    }
    const auto tile = std::ranges::find_if(centres, [](float centre) { return centre >= kFirstTileFrom; });
    if (tile == centres.end()) {
        std::fputs("Tile detection failed.\n", stderr);
        return err::kTileOutOfReach;
    }
    // A dark tile shows no ramps, so the first one seen need not be the first.
    planMoves(*tile - std::trunc((*tile - kFirstTileFrom) / kTilePitch) * kTilePitch);
    return 0;
}

std::vector<float> CTileSequence::findCentres() const
{
    const auto halfway = [this](const Interval& ramp) {
        const auto sum = std::uint64_t{m_samples[ramp.first]} + m_samples[ramp.last];
        auto position = static_cast<float>(ramp.first);
        ValueToPosition(ramp, static_cast<float>(sum) * 0.5f, position);
        return position;
    };

    std::vector<float> centres;
    std::optional<Interval> rise;
    for (const Interval& run : LongRuns(m_samples)) {
        if (run.kind == Interval::Kind::Rising)
            rise = run;
        if (run.kind != Interval::Kind::Falling || !rise)
            continue;
        const float centre = static_cast<float>(m_startPulse) + (halfway(*rise) + halfway(run)) * 0.5f;
        std::printf("Tile position detected: %.2f", centre);
        if (!centres.empty())
            std::printf(" (delta:%+.2f)", centre - centres.back());
        std::putchar('\n');
        centres.push_back(centre);
        rise.reset();
    }
    return centres;
}

void CTileSequence::planMoves(float firstCentre)
{
    int previous = 0;
    for (unsigned tile = 0; tile < kTileCount; ++tile) {
        m_centres[tile] = firstCentre + static_cast<float>(tile) * kTilePitch;
        const int pulse = ZR::AddHalfAndTruncate(m_centres[tile]);
        m_moves[tile] = pulse - std::exchange(previous, pulse);
        if (tile == 0)
            std::printf("Tile[%u] center:%G pulse:%d\n", tile, m_centres[tile], pulse);
        else
            std::printf("Tile[%u] center:%.2f(%+.2f) pulse:%4d(%+4d)\n", tile, m_centres[tile],
                        m_centres[tile] - m_centres[tile - 1], pulse, m_moves[tile]);
    }
}

bool CTileSequence::ValueToPosition(const Interval& interval, float value, float& position) const
{
    if (interval.kind == Interval::Kind::Flat || interval.first > interval.last || interval.last >= m_samples.size())
        return false;

    // How far the ramp has come beyond the value, whichever way it runs.
    const float direction = interval.kind == Interval::Kind::Rising ? 1.0f : -1.0f;
    const auto beyond = [&](std::uint32_t i) { return direction * (static_cast<float>(m_samples[i]) - value); };
    if (beyond(interval.first) > 0)
        return false;
    for (std::uint32_t i = interval.first + 1; i <= interval.last; ++i) {
        if (beyond(i) >= 0) {
            const float step = beyond(i) - beyond(i - 1);
            position = static_cast<float>(i - 1) + (step > 0 ? -beyond(i - 1) / step : 0.0f);
            return true;
        }
    }
    return false;
}

} // namespace kq5
