#include "sensorunit/SensorCommands.h"

#include "sensorunit/CBaseCommand_0x02xx.h"
#include "support/Wire.h"

#include <gmock/gmock.h>

namespace kq5 {
namespace {

using test::Bytes;
using test::Pattern;
using test::Sized;
using test::Wire;

/// The device request that carries the command; empty when the command makes none.
Bytes Request(ISensorCommand&& command)
{
    CTransferData transfer;
    if (!command.CreateData(transfer))
        return {};
    Bytes request(8192);
    unsigned length = 0;
    EXPECT_EQ(CBaseCommand_0x02xx(transfer).CreateData(request.data(), &length, request.size()), 0);
    return Sized(request, length);
}

bool Parse(ISensorCommand& command, const Bytes& payload)
{
    CTransferData transfer;
    transfer.SetData(payload.data(), payload.size());
    return command.ParseData(transfer);
}

TEST(SensorCommand, WritesItsRequest)
{
    const Bytes data = Pattern(8000);
    const std::pair<Bytes, Bytes> cases[] = {
        {Request(CSensorCommand0x00()), Wire(0x0200)},
        {Request(CSensorCommand0x02(3)), Wire(0x0202, Bytes{3})},
        {Request(CSensorCommand0x03(5, 0x1234)), Wire(0x0203, Bytes{5, 0, 0x34, 0x12})},
        {Request(CSensorCommand0x04(2)), Wire(0x0204, Bytes{2})},
        {Request(CSensorCommand0x05(0, 1, 2, 3, 4)), Wire(0x0205, Bytes{0, 1})},
        {Request(CSensorCommand0x05(6, 1, 2, 3, 4)), Wire(0x0205, Bytes{6, 1, 2, 3, 4})},
        {Request(CSensorCommand0x06(0, 7)), Wire(0x0206, Bytes{0, 7})},
        {Request(CSensorCommand0x06(1, 7, data.data(), 2512)), Wire(0x0206, Bytes{1, 7, 0, 0}, Pattern(2512))},
        {Request(CSensorCommand0x06(1, 7, data.data(), 2511)), {}},
        {Request(CSensorCommand0x06(1, 11, data.data(), 0)), {}},
        {Request(CSensorCommand0x06(2, 7)), Wire(0x0206, Bytes{2, 7, 0, 0})},
        {Request(CSensorCommand0x08(2)), Wire(0x0208, Bytes{2})},
        {Request(CSensorCommand0x08(1, data.data())), Wire(0x0208, 1, data)},
        {Request(CSensorCommand0x08(1)), {}},
        {Request(CSensorCommand0x0C(2, 70000)), Wire(0x020C, 2, 70000)},
        {Request(CSensorCommand0x10(9)), Wire(0x0210, Bytes{9})},
        {Request(CSensorCommand0x12(0, data.data())), Wire(0x0212, 0, Pattern(4))},
        {Request(CSensorCommand0x12(1)), Wire(0x0212, 1, 0)},
        {Request(CSensorCommand0x13(1, data.data(), 600)), Wire(0x0213, 1, Pattern(512))},
        {Request(CSensorCommand0x13(2, data.data(), 3)), Wire(0x0213, 2, Sized(Pattern(3), 512))},
        {Request(CSensorCommand0x16()), Wire(0x0216)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, c.second) << &c - cases;
}

TEST(SensorTunnel, ChecksLengthBeforeFamilyBeforeResult)
{
    const std::pair<Bytes, int> cases[] = {
        {Wire(0x0205, 0, Bytes{7, 8}), 0},       {Sized(Wire(0x0200), 7), 30200002},
        {Wire(0x0100, 0, Bytes{0}), 30200003},   {Wire(0x0200, 301), 30200004},
        {Wire(0x0200, 301, Bytes{0}), 30200301}, {Wire(0x0200, 201, Bytes{0}), 30200005},
    };
    CBaseCommand_0x02xx tunnel(CTransferData{});
    CTransferData answer;
    for (const auto& [reply, expected] : cases) {
        const int parsed = tunnel.ParseData(reply.data(), reply.size());
        EXPECT_EQ(parsed != 0 ? parsed : tunnel.GetResult(&answer), expected);
    }
    Bytes payload(3);
    EXPECT_TRUE(answer.GetData(payload.data(), payload.size()));
    EXPECT_EQ(payload, (Bytes{7, 8, 0}));
    EXPECT_EQ(answer.GetCode(), 7U);
}

TEST(SensorTunnel, RefusesPayloadsThatDoNotFit)
{
    Bytes buffer(65541);
    CTransferData transfer;
    EXPECT_FALSE(transfer.SetData(buffer.data(), 65541));
    for (const auto& [size, expected] : {std::pair{8188, 0}, {8189, 30200001}}) {
        unsigned length = 0;
        ASSERT_TRUE(transfer.SetData(buffer.data(), size));
        EXPECT_EQ(CBaseCommand_0x02xx(transfer).CreateData(buffer.data(), &length, 8192), expected);
    }
}

TEST(SensorCommand, ReadsTheStatus)
{
    CSensorCommand0x00 status;
    EXPECT_FALSE(Parse(status, {}));
    ASSERT_TRUE(Parse(status, Wire(Bytes{1, 2, 3, 1}, 4, 5, 6)));
    EXPECT_EQ(status.GetResult(), 0);
    EXPECT_EQ(std::tuple(status.GetControlStatus(), status.GetCalcStatus(), status.GetMeasurementDataSumNumber(),
                         status.GetFatalError(), status.GetWarning(), status.GetCalibrationResult()),
              std::tuple(1, 2, 259, 4U, 5U, 6U));
}

TEST(SensorCommand, WantsAllValuesOfASuccessfulMeasurement)
{
    for (const auto& [kind, values] : {std::pair{0, 152}, {1, 36}, {2, 4}, {14, 4}}) {
        SCOPED_TRACE(kind);
        CSensorCommand0x05 command(kind, 1);
        const Bytes whole = Wire(0, Bytes{2, 0, 3, 0}, 4, Pattern(4 * values));
        std::array<float, 152> out{};
        for (std::size_t size = 0; size < whole.size(); ++size)
            ASSERT_FALSE(Parse(command, Sized(whole, size))) << size;
        EXPECT_FALSE(command.GetColorData(out.data(), 4));
        EXPECT_EQ(command.GetResult(), 255);

        ASSERT_TRUE(Parse(command, whole));
        EXPECT_EQ(std::tuple(command.GetSumNumber(), command.GetDataCount(), command.GetMeasurementResult()),
                  std::tuple(2, 3, 4U));
        EXPECT_FALSE(command.GetColorData(out.data(), 3));
        EXPECT_FALSE(command.GetSpectrumReflectionData(out.data(), 35));
        EXPECT_FALSE(command.GetBasicSpectrumData(out.data(), 151));
        EXPECT_TRUE(command.GetBasicSpectrumData(out.data(), 152));
        EXPECT_EQ(Wire(out), Sized(Pattern(4 * values), 608));
    }
    CSensorCommand0x05 unknown(15, 1);
    EXPECT_FALSE(Parse(unknown, Bytes(620)));
    EXPECT_TRUE(Parse(unknown, {3}));
}

TEST(SensorCommand, CopiesNothingFromABareRefusal)
{
    CSensorCommand0x04 position(2);
    CSensorCommand0x05 measurement(0, 1);
    CSensorCommand0x06 factory(0, 7);
    CSensorCommand0x0C raw(0, 0);
    for (ISensorCommand* command : std::initializer_list<ISensorCommand*>{&position, &measurement, &factory, &raw}) {
        ASSERT_TRUE(Parse(*command, {3}));
        EXPECT_EQ(command->GetResult(), 3);
    }
    std::vector<float> out(65535, 1.F);
    position.GetMesurementData(out.data(), 4 * out.size());
    measurement.GetBasicSpectrumData(out.data(), out.size());
    factory.GetIndividualData(out.data(), 2512);
    raw.GetMeasurementData(out.data(), 2512);
    EXPECT_THAT(out, testing::Each(1.F));
    EXPECT_EQ(position.GetMeasurementNumber(), 65535);
    EXPECT_EQ(measurement.GetMeasurementResult(), 0xFFFFFFFFU);
    EXPECT_EQ(factory.GetDataKind(), 255);
}

TEST(SensorCommand, CopiesNoMoreThanCameOrFits)
{
    const Bytes reply = Wire(Bytes{0, 7, 3, 0}, Pattern(9000));
    Bytes out;
    const auto fresh = [&](std::size_t size) { return (out = Bytes(size, 0xEE)).data(); };

    CSensorCommand0x04 position(2);
    Parse(position, reply);
    EXPECT_FALSE(position.GetMesurementData(fresh(11), 11));
    EXPECT_TRUE(position.GetMesurementData(fresh(12), 12));
    EXPECT_EQ(out, Pattern(12));

    CSensorCommand0x06 factory(0, 7);
    EXPECT_FALSE(Parse(factory, {0, 11}));
    Parse(factory, Sized(reply, 6));
    factory.GetIndividualData(fresh(3), 3);
    EXPECT_EQ(out, Wire(Pattern(2), Bytes{0xEE}));

    CSensorCommand0x08 support(0);
    Parse(support, reply);
    support.GetSupportRecordData(fresh(8002), 4001);
    EXPECT_EQ(out, Wire(Pattern(8000), Bytes(2, 0xEE)));

    for (const auto& [kind, kept] : {std::pair{9, 404}, {8, 8000}}) {
        CSensorCommand0x10 log(kind);
        Parse(log, reply);
        EXPECT_FALSE(log.GetLogData(fresh(7999), 7999));
        EXPECT_TRUE(log.GetLogData(fresh(8000), 8000));
        EXPECT_EQ(out, Sized(Pattern(kept), 8000));
    }

    CSensorCommand0x16 unique;
    Parse(unique, Pattern(50));
    unique.GetSensorUnitUniqueData(fresh(41), 41);
    EXPECT_EQ(out, Wire(Pattern(40), Bytes{0xEE}));
    EXPECT_EQ(unique.GetResult(), 0);
}

} // namespace
} // namespace kq5
