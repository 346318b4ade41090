/*
 * Answers commands to the measuring head with the payloads of their replies. Answer picks the
 * reply by command: head positions in pulses are matched to the nearest reference tile, both for
 * the calibration scan and for measurements, while factory data, support data and the first
 * measurement day are kept in the object and can be changed by requests. Commands without a case
 * of their own are simply acknowledged.
 */
#include "instrument/SensorUnit.h"

#include <cmath>

namespace sim {

namespace {

enum Command : std::uint8_t {
    kStatus = 0x00,
    kPositionCalibration = 0x04,
    kMeasurementData = 0x05,
    kFactoryData = 0x06,
    kSupportData = 0x08,
    kRawData = 0x0C,
    kLog = 0x10,
    kFirstMeasurementDay = 0x12,
    kUniqueData = 0x16,
};

constexpr std::uint8_t kDone = 0;
constexpr std::uint8_t kRefused = 1;
constexpr std::uint32_t kDoneHead = 0; ///< The result byte, padded to a word.

constexpr double kFirstTilePulses = 3960.0;
constexpr double kTilePitchPulses = 187.32;
constexpr double kTileRadiusPulses = 20.0;
constexpr int kScanStartPulses = 2500;
constexpr std::uint16_t kScanSamples = 2500;
constexpr int kSamplesPerBlock = 2000;

struct NearestTile {
    int tile;
    double distance;
};

NearestTile TileNear(int pulses)
{
    // Pulse 4150 gives 190 / 187.32, which rounds to tile 1 at a distance of 2.68. Clamping keeps
    // positions beyond the strip on an end tile, with a distance that grows.
    const auto nearest = static_cast<int>(std::lround((pulses - kFirstTilePulses) / kTilePitchPulses));
    const int tile = std::clamp(nearest, 0, SensorUnit::kTiles - 1);
    return {tile, std::abs(pulses - kFirstTilePulses - tile * kTilePitchPulses)};
}

/// The brightness under the moving head: it ramps up to each tile and down again.
std::uint32_t ScanSample(int index)
{
    constexpr double kRampPulses = 50.0;
    const double distance = TileNear(kScanStartPulses + index).distance;
    // Cover is full up to 20 pulses from a tile's middle and zero from 70 on; at 45 it is 0.5,
    // which makes the sample 11000.
    const double cover = std::clamp((kTileRadiusPulses + kRampPulses - distance) / kRampPulses, 0.0, 1.0);
    return static_cast<std::uint32_t>(1000.0 + 20000.0 * cover);
}

/// Kind 2 gives the first block of the tile scan, and each higher kind the next.
Message PositionCalibration(int kind)
{
    Message reply = Pack(kDone, static_cast<std::uint8_t>(kind), kScanSamples);
    if (kind >= 2) {
        const int first = (kind - 2) * kSamplesPerBlock;
        // Kind 2 covers samples 0 to 1999 and kind 3 the last 500; for higher kinds the loop never
        // runs and the reply is the head alone.
        for (int i = first; i < std::min<int>(first + kSamplesPerBlock, kScanSamples); ++i)
            Append(reply, ScanSample(i));
    }
    return reply;
}

Message MeasurementData(int headPulses)
{
    const auto [tile, distance] = TileNear(headPulses);
    // Farther than 20 pulses from a tile's middle, the factors are all zero.
    const Factors factors = distance <= kTileRadiusPulses ? SensorUnit::TileFactors(tile) : Factors{};
    const std::uint16_t summed = 1;
    const std::uint32_t measurementResult = 0;
    return Pack(kDoneHead, summed, static_cast<std::uint16_t>(factors.size()), measurementResult, factors);
}

} // namespace

Factors SensorUnit::TileFactors(int tile)
{
    // Reflectances run from 0.125 for tile 0 to 0.875 for tile 6.
    return FlatFactors(0.125F * static_cast<float>(tile + 1));
}

Message SensorUnit::Answer(std::uint8_t command, const Message& request, int headPulses)
{
    const auto kind = FieldAt<std::uint8_t>(request, 0);
    switch (command) {
    case kStatus:
        return Message(16); // idle, and free of errors
    case kPositionCalibration:
        return PositionCalibration(kind);
    case kMeasurementData:
        return MeasurementData(headPulses);
    case kFactoryData:
        return FactoryData(request);
    case kSupportData:
        return SupportData(request);
    case kRawData:
        return Pack(kDoneHead, Filler(512));
    case kLog:
        return Pack(kDoneHead, Filler(8000));
    case kFirstMeasurementDay:
        // The date is taken from bytes 4 to 7 for kind 0; any other kind resets it.
        firstMeasurement_ = kind == 0 ? FieldAt<Date>(request, 4) : kNeverMeasured;
        return {kDone};
    case kUniqueData:
        return UniqueData();
    default:
        return {kDone};
    }
}

Message SensorUnit::FactoryData(const Message& request)
{
    static constexpr std::array<std::size_t, 11> kSizes{28, 8000, 8000, 8000, 8000, 8000, 2240, 2512, 8000, 3436, 16};
    const auto kind = FieldAt<std::uint8_t>(request, 1);
    if (kind >= kSizes.size())
        return {kRefused};

    // Filler serves only until a request writes the block: try_emplace leaves an existing entry as
    // it is.
    Message& data = factoryData_.try_emplace(kind, Filler(kSizes[kind])).first->second;
    Message head{kDone, kind, 0, 0};
    if (FieldAt<std::uint8_t>(request, 0) == 0)
        return Pack(head, data);
    // The new data are cut or padded to the old size, so a block never changes its length.
    data = BytesAt(request, 4, data.size());
    return head;
}

Message SensorUnit::SupportData(const Message& request)
{
    if (FieldAt<std::uint8_t>(request, 0) == 0)
        return Pack(kDoneHead, supportData_);
    supportData_ = BytesAt(request, 4, supportData_.size()); // deleting brings no data, and so leaves zeros
    return {kDone};
}

Message SensorUnit::UniqueData() const
{
    const std::uint32_t exposureTenths = 30;
    // The first measurement day lands at byte 8, the factory date at 28 and the exposure at 36 of
    // 40.
    return Pack(Message(8), firstMeasurement_, Message(16), kFactoryDate, Message(4), exposureTenths);
}

} // namespace sim
