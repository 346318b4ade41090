#include "AppFixture.h"

#include <ctime>

namespace kq5 {
namespace {

using namespace testing;

/// Today, moved back by whole months and then days, without carrying days into months.
sim::SensorUnit::Date DateBack(int months, int days)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int month = (today.tm_year + 1900) * 12 + today.tm_mon - months;
    const auto bcd = [](int value) { return static_cast<std::uint8_t>(value / 10 * 16 + value % 10); };
    return {bcd(month / 1200), bcd(month / 12 % 100), bcd(month % 12 + 1), bcd(today.tm_mday - days)};
}

TEST(AppConnect, WarnsElevenMonthsAfterTheFirstMeasurement)
{
    const std::tuple<int, int, bool, int> cases[] = {
        {11, 0, true, 0}, {11, 1, true, 8011}, {12, -1, true, 8011}, {10, 1, true, 0}, {30, 0, false, 0}};
    for (const auto& [months, days, authority, expected] : cases) {
        SCOPED_TRACE(Message() << months << " months, " << days << " days");
        Bench bench({.grantsAuthority = authority, .firstMeasurement = DateBack(months, days)});
        EXPECT_EQ(bench.Connect(), expected);
        EXPECT_TRUE(bench.app.IsConnected());
        EXPECT_EQ(bench.instrument.Requests(0x0216).size(), authority ? 1 : 0);
    }
}

TEST(AppConnect, DatesANewSensorUnitAndNamesTheHostOnce)
{
    Bench bench({}, true);
    ASSERT_EQ(bench.app.PriorityConnect(&bench.device, "host"), 0);
    EXPECT_EQ(bench.Connect(), 0);
    EXPECT_THAT(bench.instrument.Requests(0x0009), SizeIs(1));
    EXPECT_THAT(bench.instrument.Requests(0x0003), IsEmpty());

    unsigned char verdict = 0;
    tKQ5_SensorUniqueData sensor{};
    ASSERT_EQ(bench.core.Sensor_GetUniqueValue(&verdict, &sensor), 0);
    EXPECT_THAT(sensor.firstMeasurementDate, ElementsAreArray(DateBack(0, 0)));
    EXPECT_EQ(bench.app.RegisterDeviceEventHandler(nullptr), 8055);
    EXPECT_EQ(bench.app.RegisterDisplayImage(nullptr, nullptr, nullptr), 8039);
}

TEST(AppConnect, CanBeTriedAgainAfterAFailure)
{
    Bench bench;
    const auto missing = test::DeviceAt("/no/such/device");
    EXPECT_EQ(bench.app.Connect(&missing, "host"), 3001);
    bench.instrument.Inject(0x0003, {.refusal = 101});
    EXPECT_EQ(bench.Connect() / 1000, 10003);
    EXPECT_EQ(bench.app.Disconnect(), 8054);
    EXPECT_EQ(bench.Connect(), 0);
    EXPECT_EQ(bench.app.Disconnect(), 0);
}

TEST(AppConnect, ReadsNoFurtherThanAFullAddress)
{
    Bench bench({}, true);
    std::string path = bench.device.address;
    path.insert(0, sizeof bench.device.address - path.size(), '/');
    bench.device = test::DeviceAt(path);
    SetFieldText(bench.device.serialNumber, "1234");
    EXPECT_EQ(bench.Connect(), 0);
}

TEST(AppNetworkSetting, IsWrittenOnlyOverUsbAndWithItsCheckWord)
{
    tKQ5_NetworkData setting{"ab-1.Z", {1, 2}};
    {
        Bench network;
        ASSERT_EQ(network.Connect(), 0);
        EXPECT_EQ(network.app.SetNetworkSetting(&setting), 8083);
    }
    Bench usb({.grantsAuthority = false}, true);
    ASSERT_EQ(usb.Connect(), 0);
    ASSERT_EQ(usb.app.SetNetworkSetting(&setting), 0);
    EXPECT_EQ(sim::FieldAt(usb.instrument.Requests(0x0002).back(), 40), ~(97U + 98 + 45 + 49 + 46 + 90 + 1 + 2));
    tKQ5_NetworkData read{};
    ASSERT_EQ(usb.app.GetNetworkSetting(&read), 0);
    EXPECT_EQ(std::memcmp(&read, &setting, sizeof read), 0);

    SetFieldText(setting.address, "127.0.0.1/8");
    EXPECT_EQ(usb.app.SetNetworkSetting(&setting), 8019);
}

TEST(AppStatus, TakesOnlyKnownValues)
{
    CVelmarchCore core;
    CVelmarchApp app(&core);
    for (const unsigned status : {0, 11, 101, 103, 201, 206, 301})
        EXPECT_EQ(app.ChangeSDKStatus(KQ5_eSDKStatus{status}), 0) << status;
    for (const unsigned status : {12, 100, 104, 200, 207, 300, 302})
        EXPECT_EQ(app.ChangeSDKStatus(KQ5_eSDKStatus{status}), 8036) << status;
}

} // namespace
} // namespace kq5
