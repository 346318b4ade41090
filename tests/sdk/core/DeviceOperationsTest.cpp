#include "ConnectedCore.h"

#include "support/Eventually.h"

#include <thread>

namespace kq5 {
namespace {

using namespace std::chrono_literals;
using sim::BytesAt;
using sim::Filler;
using sim::Message;
using sim::Pack;
using test::Filled;
using Core = CVelmarchCore;

TEST_SUITE_ON_BOTH_LINKS(DeviceOperations);

/// Calls `member` with a record of its own, and any further arguments.
template <typename Record, typename... Parameters, typename... Arguments>
auto With(int (Core::*member)(Record*, Parameters...), std::remove_const_t<Record> record, Arguments... arguments)
{
    return [=](Core& core) {
        auto copy = record;
        return (core.*member)(&copy, arguments...);
    };
}

struct Operation {
    std::uint32_t code;
    std::function<int(Core&)> call;
    Message payload;
    int noLink;
    std::uint32_t refusal;
    int refused;
};

std::vector<Operation> Operations()
{
    static constexpr unsigned char kDate[] = {0x20, 0x25, 0x12, 0x31};
    static constexpr char kLongName[] = "an identifier of more than twenty characters";
    const Message name = BytesAt(Pack(kLongName), 0, 20);
    const tZEZ_JobData job{0, "proof", 3};
    const auto log = [](Core& c) {
        tZEZ_LogData record{};
        return c.GetLogData(4, &record);
    };
    // clang-format off
    return {
        {0x0000, With(&Core::GetInformation, {}), {}, 2004, 9, 10000005},
        {0x0001, With(&Core::ControlFactoryCalibData, {}, 0u), Pack(0), 2005, 111, 10001111},
        {0x0001, With(&Core::ControlFactoryCalibData, Filled<tZEZ_FactoryCalibrationData>(), 1u), Pack(1, Filler(7340)), 2005, 202, 10001202},
        {0x0002, With(&Core::ControlNetworkSetting, {}, 0u), Pack(0), 2006, 106, 10002106},
        {0x0002, With(&Core::ControlNetworkSetting, Filled<tZEZ_NetworkSetting>(), 2u), Pack(2, Filler(36)), 2006, 302, 10002302},
        {0x0003, [](Core& c) { return c.SetApplicationID(kLongName, 3, 0); }, name, 2007, 201, 10003005},
        {0x0009, [](Core& c) { return c.SetApplicationID(kLongName, 3, 1); }, name, 2007, 201, 10009201},
        {0x0004, With(&Core::SetJobList, job), Pack(job), 2008, 202, 10004202},
        {0x0005, [](Core& c) { return c.DisplayImage(0, nullptr); }, Message(56), 2009, 102, 10005102},
        {0x0006, [](Core& c) { return c.ControlSpeedRate(1, nullptr); }, Pack(1), 2010, 102, 10006102},
        {0x0007, [](Core& c) { return c.ControlLockDevice(1); }, Pack(1), 2011, 201, 10007201},
        {0x0008, [](Core& c) { return c.ControlFirstStartupDate(0, kDate); }, Pack(0, kDate), 2012, 102, 10008102},
        {0x0008, [](Core& c) { return c.ControlFirstStartupDate(1, nullptr); }, Pack(1), 2012, 201, 10008201},
        {0x0010, log, Pack(4), 2013, 301, 10010301},
        {0x0011, With(&Core::ReadMemory, {2, 64, 3, {}}), Pack(2, 64, 3), 2014, 103, 10011103},
        {0x0011, With(&Core::ReadMemory, {3, 64, 3, {7, 8, 9}}), Pack(3, 64, 3, Message(3)), 2014, 103, 10011103},
        {0x0011, With(&Core::WriteMemory, {3, 64, 2, {7, 8, 9}}), Pack(3, 64, 2, Message{7, 8}), 2015, 301, 10011301},
        {0x0012, With(&Core::ControlIOPort, {1, 5, 6}), Pack(1, 5, 6), 2016, 201, 10012201},
        {0x0013, [](Core& c) { return c.ControlUpdateProgram(0, 77); }, Pack(0, 77), 2017, 303, 10013303},
        {0x0014, [](Core& c) { return c.NoticeProgramCode(kDate, 4); }, Pack(2, kDate, Message(252)), 2018, 302, 10014302},
        {0x0015, [](Core& c) { return c.SetRepresentativeVersion(kDate, 9); }, Pack(kDate, 9), 2019, 101, 10015101},
        {0x0016, &Core::InitializeFileSystem, {}, 2020, 302, 10016302},
        {0x0017, &Core::InitializeMeasurementSheets, {}, 2021, 201, 10017201},
        {0x0100, &Core::GoHomeSensor, {}, 2022, 301, 20100301},
        {0x0101, [](Core& c) { return c.ControlSheet(2); }, Pack(2), 2023, 202, 20101202},
        {0x0102, With(&Core::MovePositionPixel, Filled<tZEZ_PixelCoordinateData>()), Filler(24), 2024, 106, 20102106},
        {0x0102, With(&Core::MovePositionPixel, {}), Message(24), 2024, 107, 20102005},
        {0x0103, With(&Core::DrivePulse, Filled<tZEZ_PulseCoordinateData>()), Filler(20), 2025, 104, 20103104},
        {0x0104, With(&Core::GetPostion, {3, {}, 0, 0}), Pack(3), 2026, 301, 20104301},
        {0x0105, With(&Core::StartCapture, {0, 120, 1, 2}), Pack(0, 120, 1, 2), 2027, 1, 20105001},
        {0x0106, &Core::StopLineMeasurement, Pack(3, Message(28)), 2028, 204, 20106204},
        {0x0107, With(&Core::StartPositionCalibration, Filled<tZEZ_PositionCalibrationData>()), Filler(24), 2029, 202, 20107202},
        {0x0108, With(&Core::GetWhiteReference, {}), {}, 2030, 201, 20108201},
        {0x0109, With(&Core::GetDirtData, {}), {}, 2067, 301, 20109301},
    };
    // clang-format on
}

TEST_P(DeviceOperations, EachSendsItsCommandAndReportsRefusalsAndAMissingLink)
{
    instrument.Load({.scan = cv::Mat::zeros(4, 3638, CV_8UC1)});
    Core unconnected;
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(operation.refused);
        EXPECT_EQ(operation.call(core), 0);
        EXPECT_EQ(LastPayload(operation.code), operation.payload);
        instrument.Inject(operation.code, {.refusal = operation.refusal});
        EXPECT_EQ(operation.call(core), operation.refused);
        EXPECT_EQ(operation.call(unconnected), operation.noLink);
    }
}

/// Has the instrument refuse the call once and then answer `payload`; gives the record's bytes after that.
template <typename Record, typename Call>
Message Received(sim::Instrument& instrument, std::uint32_t code, const Message& payload, Record record, Call call)
{
    SCOPED_TRACE(code);
    const Message before = Pack(record);
    instrument.Inject(code, {.refusal = 301, .payload = payload});
    EXPECT_NE(call(&record), 0);
    EXPECT_EQ(Pack(record), before);
    instrument.Inject(code, {.payload = payload});
    EXPECT_EQ(call(&record), 0);
    return Pack(record);
}

TEST_P(DeviceOperations, RepliesReachTheCallersRecordOnlyOnSuccess)
{
    const auto received = [&](auto... arguments) { return Received(instrument, arguments...); };
    EXPECT_EQ(received(0x0000, Filler(32), tZEZ_InformationData{}, [&](auto* r) { return core.GetInformation(r); }),
              Filler(32));
    EXPECT_EQ(received(0x0001, Filler(7340), tZEZ_FactoryCalibrationData{},
                       [&](auto* r) { return core.ControlFactoryCalibData(r, 0); }),
              Filler(7340));
    EXPECT_EQ(received(0x0001, Message{}, Filled<tZEZ_FactoryCalibrationData>(),
                       [&](auto* r) { return core.ControlFactoryCalibData(r, 1); }),
              Filler(7340));
    EXPECT_EQ(
        received(0x0002, Filler(36), tZEZ_NetworkSetting{}, [&](auto* r) { return core.ControlNetworkSetting(r, 0); }),
        Filler(36));
    EXPECT_EQ(received(0x0002, Message{}, Filled<tZEZ_NetworkSetting>(),
                       [&](auto* r) { return core.ControlNetworkSetting(r, 1); }),
              Message(36));
    EXPECT_EQ(received(0x0004, Pack(42), tZEZ_JobData{0, "proof", 3}, [&](auto* r) { return core.SetJobList(r); }),
              Pack(tZEZ_JobData{42, "proof", 3}));
    EXPECT_EQ(received(0x0006, Pack(987), 1u, [&](auto* r) { return core.ControlSpeedRate(1, r); }), Pack(987));
    EXPECT_EQ(
        received(0x0010, Pack(5, Filler(5)), Filled<tZEZ_LogData>(), [&](auto* r) { return core.GetLogData(0, r); }),
        Pack(5, Filler(5), Message(7995)));
    EXPECT_EQ(received(0x0011, Pack(64, 3, Filler(3)), tZEZ_MemoryData{2, 64, 4, {9, 9, 9, 9}},
                       [&](auto* r) { return core.ReadMemory(r); }),
              Pack(2, 64, 3, Filler(3), Message(8169)));
    EXPECT_EQ(received(0x0012, Pack(7, 8), tKQ5_IOPortData{2, 5, 6}, [&](auto* r) { return core.ControlIOPort(r); }),
              Pack(2, 7, 8));
    EXPECT_EQ(
        received(0x0104, Filler(20), tZEZ_CoordinateData{3, {}, 0, 0}, [&](auto* r) { return core.GetPostion(r); }),
        Pack(3, Filler(20)));
    EXPECT_EQ(
        received(0x0108, Filler(7276), tZEZ_WhiteReferenceData{}, [&](auto* r) { return core.GetWhiteReference(r); }),
        Pack(0, Filler(7276)));
    EXPECT_EQ(received(0x0109, Filler(16), tZEZ_DirtData{}, [&](auto* r) { return core.GetDirtData(r); }), Filler(16));
}

TEST_P(DeviceOperations, PanelGetsTextsOfFullWidthAndWholeImages)
{
    tKQ5_DisplayImage image{};
    std::ranges::fill(image.msg1, 'a');
    std::ranges::fill(image.msg2, 'b');
    EXPECT_EQ(core.DisplayImage(0, &image), 0);
    EXPECT_EQ(LastPayload(0x0005), Pack(0, Message(26, 'a'), Message(26, 'b')));

    EXPECT_EQ(core.DisplayImage(4, &image), 7009);
    EXPECT_EQ(core.DisplayImage(4, nullptr), 7009);
    Message pixels = Filler(320 * 352 * 2);
    image.data = pixels.data();
    EXPECT_EQ(core.DisplayImage(4, &image), 0);
    EXPECT_EQ(instrument.PanelImage(), pixels);
}

/// The blocks that the instrument received: their kinds, and their data end to end.
std::pair<std::vector<int>, Message> ProgramBlocks(const sim::Instrument& instrument, std::size_t from = 0)
{
    std::pair<std::vector<int>, Message> blocks;
    const auto requests = instrument.Requests(0x0014);
    for (const Message& request : std::span(requests).subspan(from)) {
        blocks.first.push_back(sim::FieldAt<int>(request, 4));
        sim::Append(blocks.second, BytesAt(request, 8, 256));
    }
    return blocks;
}

TEST_P(DeviceOperations, ProgramsGoInPaddedBlocksWithAShortLastOne)
{
    const std::pair<unsigned, std::vector<int>> cases[] = {{255, {2}}, {256, {0, 2}}, {600, {0, 1, 2}}};
    for (const auto& [size, kinds] : cases) {
        const Message program = Filler(size);
        const std::size_t before = instrument.Requests(0x0014).size();
        EXPECT_EQ(core.NoticeProgramCode(program.data(), size), 0);
        EXPECT_EQ(ProgramBlocks(instrument, before), std::pair(kinds, BytesAt(program, 0, 256 * kinds.size()))) << size;
    }
}

TEST_P(DeviceOperations, ProgramTransferEndsAtTheFirstBlockThatFails)
{
    instrument.Inject(0x0014, {.skip = 1, .refusal = 301});
    EXPECT_EQ(core.NoticeProgramCode(Filler(600).data(), 600), 10014301);
    EXPECT_EQ(instrument.Requests(0x0014).size(), 2u);
}

TEST_P(DeviceOperations, StepwiseTransferRepeatsAFailedBlockAndNeverLeavesTheImage)
{
    const Message program = Filler(600);
    const auto step = [&] { return core.NoticeProgramCodeExec(program.data(), 600); };
    EXPECT_EQ(step(), 7016);
    ASSERT_EQ(core.NoticeProgramCodeInit(program.data(), 600), 0);
    EXPECT_EQ(core.NoticeProgramCodeExec(nullptr, 600), 7016);
    EXPECT_EQ(core.NoticeProgramCodeExec(program.data(), 100), 7016);

    instrument.Inject(0x0014, {.skip = 1, .refusal = 101});
    EXPECT_EQ((std::vector{step(), step(), step(), step(), step()}), (std::vector{1, 10014101, 1, 0, 7016}));
    EXPECT_EQ(ProgramBlocks(instrument).first, (std::vector{0, 1, 1, 2}));
    EXPECT_EQ(ProgramBlocks(instrument, 2).second, BytesAt(program, 256, 512));

    core.Disconnect();
    EXPECT_EQ(step(), 2018);
}

TEST_P(DeviceOperations, AnUpdateSilencesTheKeepAlive)
{
    core.Disconnect();
    Core updater({.replyStep = 1ms, .keepAlivePeriod = 2ms, .statusStep = 1ms});
    ASSERT_EQ(updater.Connect(static_cast<int>(GetParam()), device.c_str(), 0), 0);
    const auto keepAlives = [&] { return instrument.Requests(0x0000).size(); };
    const unsigned char program[1] = {};
    const std::function<int()> updates[] = {[&] { return updater.ControlUpdateProgram(1, 0); },
                                            [&] { return updater.NoticeProgramCode(program, 1); },
                                            [&] { return updater.NoticeProgramCodeInit(program, 1); }};
    for (const auto& update : updates) {
        const std::size_t idle = keepAlives();
        updater.SetLifePolling(1);
        for (int waited = 0; waited < 10'000 && keepAlives() == idle; ++waited)
            std::this_thread::sleep_for(1ms);
        ASSERT_GT(keepAlives(), idle);

        EXPECT_EQ(update(), 0);
        const std::size_t atUpdate = keepAlives();
        std::this_thread::sleep_for(30ms);
        EXPECT_LE(keepAlives(), atUpdate + 1) << "one may have been under way";
    }
}

TEST_P(DeviceOperations, PollingWaitsForTheMechanismToReachOrLeaveAState)
{
    instrument.Load({});
    EXPECT_EQ(core.PollingStatus(MECHA_FEED_COMPLETION, 1, 10), 0);
    EXPECT_EQ(core.PollingStatus(MECHA_FEED_COMPLETION, 1, 0), 2064) << "no time to look";

    const std::jthread jam([&] {
        std::this_thread::sleep_for(20ms);
        instrument.Fail(sim::Mecha::Jammed);
    });
    EXPECT_EQ(core.PollingStatus(MECHA_FEED_COMPLETION, 0, std::numeric_limits<int>::max()), 0);
    tZEZ_StatusData status{};
    core.GetStatus(&status);
    EXPECT_EQ(status.mecha, MECHA_JAM);
}

TEST_P(DeviceOperations, PollingGivesUpWhenInterruptedOrWithoutAConnection)
{
    const auto start = std::chrono::steady_clock::now();
    {
        const std::jthread waiter([&] { EXPECT_EQ(core.PollingStatus(MECHA_JAM, 1, 60), 2064); });
        core.InterruptWaits();
    }
    Core unconnected;
    unconnected.SetLifePolling(1);
    EXPECT_EQ(unconnected.GetLifeStatus(), 0);
    EXPECT_EQ(unconnected.PollingStatus(MECHA_JAM, 0, 60), 2063);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

TEST_P(DeviceOperations, AnInterruptionEndsAnUploadToASilentInstrumentEvenBehindAKeepAlive)
{
    core.Disconnect();
    instrument.Inject(0x0000, {.unanswered = true});
    instrument.Inject(0x0005, {.unanswered = true});
    Core waiter({.replyStep = 1ms, .replyGrace = 20ms});
    ASSERT_EQ(waiter.Connect(static_cast<int>(GetParam()), device.c_str(), 1), 0);
    ASSERT_TRUE(test::Eventually([&] { return instrument.Requests(0x0000).size() == 2; }));

    Message pixels(320 * 352 * 2);
    const tKQ5_DisplayImage image{"", "", 0, 0, 0, pixels.data()};
    const auto start = std::chrono::steady_clock::now();
    waiter.InterruptWaits();
    EXPECT_EQ(waiter.DisplayImage(1, &image), GetParam() == LINK_USB ? 3102 : 4104);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
}

TEST(CheckSum, IsTheComplementOfTheSumOfUnsignedBytes)
{
    const unsigned char bytes[] = {'a', 'b', 'c', 0xFF};
    for (const auto& [length, expected] : {std::pair{0u, 0xFFFFFFFF}, {3u, 0xFFFFFED9}, {4u, 0xFFFFFDDA}}) {
        unsigned sum = 0;
        Core::CalcCheckSum(&sum, bytes, length);
        EXPECT_EQ(sum, expected);
    }
}

} // namespace
} // namespace kq5
