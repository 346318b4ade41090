#pragma once

#include "instrument/Message.h"
#include "instrument/Spectrum.h"

#include <array>
#include <map>

namespace sim {

/// The spectral measuring head's own controller, and the strip of reference tiles under it.
class SensorUnit {
public:
    /// Year hundreds, year, month and day, in BCD.
    using Date = std::array<std::uint8_t, 4>;
    static constexpr Date kNeverMeasured{0x20, 0x00, 0x01, 0x01};
    static constexpr Date kFactoryDate{0x20, 0x24, 0x03, 0x15};
    static constexpr int kTiles = 7;

    explicit SensorUnit(const Date& firstMeasurement) : firstMeasurement_(firstMeasurement) {}

    /// The reply payload to one command, with the head at the given position in pulses.
    Message Answer(std::uint8_t command, const Message& request, int headPulses);

    /// What the head measures over a tile, counted from 0.
    static Factors TileFactors(int tile);

private:
    Message FactoryData(const Message& request);
    Message SupportData(const Message& request);
    Message UniqueData() const;

    Date firstMeasurement_;
    std::map<std::uint8_t, Message> factoryData_;
    Message supportData_ = Filler(8000);
};

} // namespace sim
