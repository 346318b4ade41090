#include "Host.h"

#include "api/Library.h"

namespace test {
namespace {

using sim::Message;
using sim::Pack;

constexpr std::uint32_t kHome = 0x0100;
constexpr std::uint32_t kDrive = 0x0103;
constexpr std::uint32_t kSensorStatus = 0x0200;
constexpr std::uint32_t kCalibration = 0x0202;
constexpr std::uint32_t kStartMeasure = 0x0203;
constexpr std::uint32_t kPositionSamples = 0x0204;
constexpr std::uint32_t kMeasureData = 0x0205;
constexpr std::uint32_t kUniqueData = 0x0216;

/// A host that has the instrument to itself.
struct Workshop : Host {
    Workshop() : Host({.instrument = {.grantsAuthority = false}}) { EXPECT_TRUE(Connect()); }

    int MeasureTiles() { return ZEZ_TileMeasurement(tiles.data(), tiles.size()); }

    std::array<tKQ5_PreRadianceFactor, 7> tiles{};
};

/// The reply to a position scan whose samples, from pulse 2500 on, show a ridge at each of the pulses given.
Message Ridges(std::initializer_list<int> pulses, int steps)
{
    constexpr std::uint16_t kSamples = 2000;
    Message reply = Pack(std::uint8_t{0}, std::uint8_t{2}, kSamples);
    for (int pulse = 2500; pulse < 2500 + kSamples; ++pulse) {
        int level = 100;
        for (const int ridge : pulses)
            level += std::max(steps - std::abs(pulse - ridge), 0);
        sim::Append(reply, level);
    }
    return reply;
}

Message Status(std::uint8_t control, std::uint8_t calculation, std::uint32_t calibrationResult = 0)
{
    return Pack(control, calculation, Message(10), calibrationResult);
}

TEST(TileSequence, AveragesThirtyMeasurementsOnEachTile)
{
    Workshop workshop;
    workshop.instrument.Inject(kHome, {.times = 2, .refusal = 201});
    workshop.instrument.Inject(kSensorStatus, {.times = 2, .payload = Status(8, 1)});
    workshop.instrument.Inject(kSensorStatus, {.skip = 5, .times = 3, .payload = Status(10, 0)});
    ASSERT_EQ(workshop.MeasureTiles(), 0);

    for (int tile = 0; tile < 7; ++tile)
        EXPECT_THAT(workshop.tiles[tile].data,
                    testing::Pointwise(testing::FloatNear(1e-6F), sim::SensorUnit::TileFactors(tile)));
    EXPECT_EQ(workshop.instrument.Requests(kMeasureData).size(), 7 * 30);
    EXPECT_EQ(workshop.instrument.Requests(kSensorStatus).size(), 2 + 2 + 3 + 7 * 30);
    EXPECT_EQ(sim::FieldAt<std::uint16_t>(workshop.instrument.Requests(kStartMeasure).back(), 6), 20);
}

TEST(TileSequence, FoldsTheFirstTileSeenBackToTheFirstOfTheStrip)
{
    Workshop workshop;
    workshop.instrument.Inject(kPositionSamples, {.payload = Ridges({3800, 4335}, 35)});
    workshop.instrument.Inject(kDrive, {.skip = 3, .refusal = 201});
    testing::internal::CaptureStdout();
    EXPECT_EQ(workshop.MeasureTiles(), 20103201);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::ContainsRegex("\nDetecting tile positions \\.\\.\\.Tile position detected: [0-9.]+\n"
                                       "Tile position detected: [0-9.]+ \\(delta:\\+[0-9.]+\\)\n"));

    // 4335 less two pitches of 187.32, and half a pulse since each ramp is taken from its second sample.
    std::vector<int> moves;
    for (const Message& request : workshop.instrument.Requests(kDrive))
        moves.push_back(sim::FieldAt<int>(request, 8));
    EXPECT_THAT(moves, testing::ElementsAre(3961, 187, 188, 187));
    EXPECT_EQ(workshop.tiles[2].data[0], sim::SensorUnit::TileFactors(2)[0]);
    EXPECT_EQ(workshop.tiles[3].data[0], 0);
}

TEST(TileSequence, StopsAskingABusySensorUnitWhenTheLibraryCloses)
{
    Workshop workshop;
    workshop.instrument.Inject(kSensorStatus,
                               {.times = 5, .before = [] { kq5::Core().InterruptWaits(); }, .payload = Status(8, 1)});
    EXPECT_EQ(workshop.MeasureTiles(), 2063);
    EXPECT_EQ(workshop.instrument.Requests(kSensorStatus).size(), 1);
}

TEST(TileSequence, ReportsWhatKeepsItFromATrueResult)
{
    const auto period = [](std::uint32_t tenths) { return Pack(Message(36), tenths); };
    const struct {
        const char* name;
        std::uint32_t command;
        Message reply;
        int result;
    } cases[] = {
        {"no period", kUniqueData, period(0), 15003},
        {"period too long", kUniqueData, period(350), 15003},
        {"no samples", kPositionSamples, Pack(std::uint8_t{0}, std::uint8_t{2}, std::uint16_t{0}), 15005},
        {"too many samples", kPositionSamples,
         Pack(std::uint8_t{0}, std::uint8_t{2}, std::uint16_t{2502}, Message(8000)), 15005},
        {"ramps too short", kPositionSamples, Ridges({4000}, 34), 15006},
        {"tiles too near", kPositionSamples, Ridges({3700, 3890}, 35), 15007},
        {"calibration refused", kCalibration, {1}, 15004},
        {"calibration failed", kSensorStatus, Status(0, 0, 1), 15004},
        {"data refused", kMeasureData, {1}, 15004},
    };
    Workshop workshop;
    EXPECT_EQ(ZEZ_TileMeasurement(nullptr, 7), 15001);
    EXPECT_EQ(ZEZ_TileMeasurement(workshop.tiles.data(), 6), 15001);
    for (const auto& [name, command, reply, result] : cases) {
        workshop.instrument.Inject(command, {.times = 2, .payload = reply});
        EXPECT_EQ(workshop.MeasureTiles(), result) << name;
        workshop.instrument.Recover();
    }
}

} // namespace
} // namespace test
