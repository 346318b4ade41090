#pragma once

#include <kq5/Colour.h>
#include <kq5/SensorRecords.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kq5 {

class CVelmarchCore;

/// The factory's measurement of the seven reference tiles inside the instrument. It expects that no job runs.
/// Progress goes to the standard output stream, and failures to the standard error stream. Positions are motor pulses.
class CTileSequence {
public:
    static constexpr unsigned kTileCount = 7;

    /// Samples over which the brightness does one thing.
    struct Interval {
        enum class Kind : std::uint8_t { Rising = 1, Falling = 2, Flat = 3 };

        std::uint32_t first;
        std::uint32_t last; ///< Inclusive.
        Kind kind;
    };

    explicit CTileSequence(CVelmarchCore* core) : m_pCore(core) {}

    /// Finds the tiles, calibrates the sensor and gives each tile's averaged data. `count` must be at least kTileCount.
    int Measurement(tKQ5_PreRadianceFactor* results, unsigned count);

    /// Finds the tiles in the samples of the position scan: each shows as a rising and a falling ramp.
    int DetectTilePositions();
    /// Where a ramp passes `value`, as a fractional sample index; false when it does not.
    bool ValueToPosition(const Interval& interval, float value, float& position) const;
    static void waitThread(int milliseconds);

private:
    int readMeasurementCount(unsigned short& count);
    int goHome();
    int scanPositions();
    int calibrate();
    int measureTile(int move, unsigned short count, tKQ5_PreRadianceFactor& mean);
    int measureOnce(unsigned short count, tKQ5_PreRadianceFactor& factors);
    /// Asks for the sensor unit's status, every `milliseconds`, for as long as it is busy.
    int pollSensor(bool (*isBusy)(const tKQ5_SensorStatus&), int milliseconds, tKQ5_SensorStatus& status);

    std::vector<float> findCentres() const;
    void planMoves(float firstCentre);

    std::vector<std::uint32_t> m_samples; ///< The brightness under the head, at every pulse from m_startPulse on.
    std::uint32_t m_startPulse = 0;
    std::array<float, kTileCount> m_centres{};
    std::array<int, kTileCount> m_moves{}; ///< To each tile from the one before; to the first from home.
    CVelmarchCore* m_pCore;
};

} // namespace kq5
