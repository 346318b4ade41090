/*
 * Runs the core's sensor calls against a simulated instrument and checks both sides: the bytes
 * that were requested, and the result, verdict and records that the caller gets back. A table of
 * operations puts each call through the same four situations, and the later tests take up replies
 * of odd sizes, unknown modes and transfers in several blocks. Inject prepares an answer that
 * differs from the instrument's usual one, and a call without it gets the usual one. The
 * instrument keeps its requests for the length of a test, so counts add up over several calls.
 */
#include "ConnectedCore.h"

#include <numeric>

namespace kq5 {
namespace {

using sim::BytesAt;
using sim::Filler;
using sim::Message;
using sim::Pack;
using Core = CVelmarchCore;
using Byte = unsigned char;

TEST_SUITE_ON_BOTH_LINKS(SensorOperations);

constexpr Byte kUntouched = 0xEE;
constexpr Byte kDate[] = {0x20, 0x25, 0x12, 0x31};

/// Everything that the operations read and write.
struct Records {
    tKQ5_SensorStatus status{};
    tKQ5_PositionCalib position{1, 0, 0, 0, nullptr};
    tKQ5_PreRadianceFactor factors{};
    // Has to stay above raw and log, whose initialisers take its address. A copied Records would
    // still point into the buffer of the first.
    Message buffer = Filler(8001);
    // The first two values go out with the request, and 10 limits how many bytes are stored from
    // the reply.
    tKQ5_MeasureRawData raw{3, 0x01020304, 10, buffer.data()};
    tKQ5_SensorLogData log{9, 8000, buffer.data()};
    tZEZ_SensorFactoryData factory = test::Filled<tZEZ_SensorFactoryData>();
    tKQ5_SensorUniqueData unique{};
};

// One call with the payload it must send, the result it gives without a link, and the result it
// gives when the instrument answers with verdict 3. That last one is 0 for calls that leave it to
// the caller to look at the verdict.
struct Operation {
    std::uint32_t code;
    std::function<int(Core&, Byte*, Records&)> call;
    Message payload;
    int noLink;
    int onBadVerdict = 0;
};

// Numbers go out low byte first, so 0x0102 becomes 2, 1 in the payload of 0x0203. Of the factory
// record's 56232 bytes, a write sends only the 2512 from offset 42268. A software update fills its
// last block with zeros: 4 bytes of program are followed by 508 more, behind the number 2 that
// marks the end. Some codes appear more than once because the mode decides what is sent and, for
// 0x0212, also which result a bad verdict gives.
std::vector<Operation> Operations()
{
    // clang-format off
    return {
        {0x0200, [](Core& c, Byte* b, Records& r) { return c.Sensor_GetStatus(b, &r.status); }, {}, 2031},
        {0x0202, [](Core& c, Byte* b, Records&) { return c.Sensor_DoCalibration(b, 6); }, {6}, 2033},
        {0x0203, [](Core& c, Byte* b, Records&) { return c.Sensor_StartMeasure(b, 5, 0x0102); }, {5, 0, 2, 1}, 2035, 2093},
        {0x0204, [](Core& c, Byte* b, Records& r) { return c.Sensor_PositionCalibration(b, &r.position); }, {1}, 2037},
        {0x0205, [](Core& c, Byte* b, Records& r) { return c.Sensor_GetMeasureData(b, &r.factors); }, {0, 1}, 2043},
        {0x0206, [](Core& c, Byte* b, Records& r) { return c.Sensor_ControlFactoryData(b, &r.factory, 0); }, {0, 7}, 2068},
        {0x0206, [](Core& c, Byte* b, Records& r) { return c.Sensor_ControlFactoryData(b, &r.factory, 1); }, Pack(0x0701, BytesAt(Filler(56232), 42268, 2512)), 2068},
        {0x0208, [](Core& c, Byte* b, Records& r) { return c.Sensor_ControlSupportData(b, r.buffer.data(), 0); }, {0}, 2078},
        // The data begin with a zero byte, and are sent all the same.
        {0x0208, [](Core& c, Byte* b, Records& r) { return c.Sensor_ControlSupportData(b, r.buffer.data(), 1); }, Pack(1, Filler(8000)), 2078},
        {0x0208, [](Core& c, Byte* b, Records&) { return c.Sensor_ControlSupportData(b, nullptr, 2); }, {2}, 2078},
        {0x020C, [](Core& c, Byte* b, Records& r) { return c.Sensor_GetRawData(b, &r.raw); }, Pack(3, 0x01020304), 2045},
        {0x0210, [](Core& c, Byte* b, Records& r) { return c.Sensor_GetLogData(b, &r.log); }, {9}, 2047},
        {0x0212, [](Core& c, Byte* b, Records&) { return c.Sensor_ControlFirstMeasurementDay(b, kDate, 0); }, Pack(0, kDate), 2073, 2074},
        {0x0212, [](Core& c, Byte* b, Records&) { return c.Sensor_ControlFirstMeasurementDay(b, kDate, 1); }, Pack(1, 0), 2073, 2076},
        {0x0213, [](Core& c, Byte* b, Records&) { return c.Sensor_UpdateSoftware(b, kDate, 4); }, Pack(2, kDate, Message(508)), 2049},
        {0x0216, [](Core& c, Byte* b, Records& r) { return c.Sensor_GetUniqueValue(b, &r.unique); }, {}, 2051},
    };
    // clang-format on
}

TEST_P(SensorOperations, EachSendsItsCommandAndReportsVerdictsRefusalsAndAMissingLink)
{
    Core unconnected;
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(testing::Message() << std::hex << operation.code);
        // Records are made anew for each call, so that nothing stored by one reply can pass for
        // the work of the next.
        const auto call = [&](Core& callee) {
            Records records;
            Byte verdict = kUntouched;
            const int result = operation.call(callee, &verdict, records);
            return std::pair<int, int>(result, verdict);
        };
        EXPECT_THAT(call(core), testing::Pair(0, 0));
        EXPECT_EQ(LastPayload(operation.code), operation.payload);

        // Replies to these two codes carry no verdict, so the caller's byte is set to 0 whatever
        // the payload begins with.
        const bool hasVerdict = operation.code != 0x0200 && operation.code != 0x0216;
        instrument.Inject(operation.code, {.payload = Message{3}});
        EXPECT_THAT(call(core), testing::Pair(operation.onBadVerdict, hasVerdict ? 3 : 0));

        // A refusal is added to 30200000 whichever command it answers, and the verdict is not
        // written.
        instrument.Inject(operation.code, {.refusal = 301});
        EXPECT_THAT(call(core), testing::Pair(30200301, kUntouched));
        EXPECT_THAT(call(unconnected), testing::Pair(operation.noLink, kUntouched));
    }
}

TEST_P(SensorOperations, RepliesFillTheCallersRecordsAndNothingBeyond)
{
    Records r;
    Byte verdict = 0;
    instrument.Inject(0x0200, {.payload = Filler(16)});
    EXPECT_EQ(core.Sensor_GetStatus(&verdict, &r.status), 0);
    EXPECT_EQ(Pack(r.status), Filler(16));

    // The reply is 4 bytes longer than the record, and the surplus must be dropped.
    instrument.Inject(0x0216, {.payload = Filler(44)});
    EXPECT_EQ(core.Sensor_GetUniqueValue(&verdict, &r.unique), 0);
    EXPECT_EQ(Pack(r.unique), Filler(40));

    instrument.Inject(0x0205, {.payload = Pack(Message(12), Filler(608))});
    EXPECT_EQ(core.Sensor_GetMeasureData(&verdict, &r.factors), 0);
    EXPECT_EQ(Pack(r.factors), Filler(608));

    r.factory = {};
    EXPECT_EQ(core.Sensor_ControlFactoryData(&verdict, &r.factory, 0), 0);
    EXPECT_EQ(Pack(r.factory), Pack(Message(42268), Filler(2512), Message(11452)));

    std::ranges::fill(r.buffer, kUntouched);
    // A log needs room for 8000 bytes. With one less the call still gives 0 but stores nothing, so
    // only the 10 raw bytes show up in the buffer.
    r.log.bufferSize = 7999;
    EXPECT_EQ(core.Sensor_GetLogData(&verdict, &r.log), 0);
    EXPECT_EQ(core.Sensor_GetRawData(&verdict, &r.raw), 0);
    EXPECT_EQ(r.buffer, Pack(Filler(10), Message(7991, kUntouched)));

    // With enough room, the 404 bytes of this log are followed by zeros up to 8000, and byte 8001
    // stays as it was.
    r.log.bufferSize = 8001;
    EXPECT_EQ(core.Sensor_GetLogData(&verdict, &r.log), 0);
    EXPECT_EQ(r.buffer, Pack(Filler(404), Message(7596), kUntouched)) << "log 9 is short";

    EXPECT_EQ(core.Sensor_ControlSupportData(&verdict, r.buffer.data() + 1, 0), 0);
    EXPECT_EQ(BytesAt(r.buffer, 1, 8000), Filler(8000));
}

TEST_P(SensorOperations, ASpectrumCutShortIsAFailure)
{
    tKQ5_PreRadianceFactor factors{};
    Byte verdict = kUntouched;
    // The last 4 of the 608 bytes are missing. Neither the verdict nor any part of the factors may
    // then be written.
    instrument.Inject(0x0205, {.payload = Pack(Message(12), Filler(604))});
    EXPECT_EQ(core.Sensor_GetMeasureData(&verdict, &factors), 30200002);
    EXPECT_EQ(Pack(verdict, factors), Pack(kUntouched, Message(608)));
}

TEST_P(SensorOperations, UnknownModesAndMissingDataSendNothing)
{
    Records r;
    Byte verdict = 0;
    EXPECT_EQ(core.Sensor_ControlFactoryData(&verdict, &r.factory, 2), 0);
    EXPECT_EQ(core.Sensor_ControlFirstMeasurementDay(&verdict, kDate, 2), 0);
    EXPECT_EQ(core.Sensor_ControlFirstMeasurementDay(&verdict, nullptr, 0), 2075);
    // Cut down to one byte, 257 would become the valid mode 1, so the mode must be judged at its
    // full width.
    EXPECT_EQ(core.Sensor_ControlSupportData(&verdict, r.buffer.data(), 257), 0);
    EXPECT_EQ(core.Sensor_ControlSupportData(&verdict, nullptr, 0), 2082);
    EXPECT_EQ(core.Sensor_ControlSupportData(&verdict, nullptr, 1), 2082);
    for (const std::uint32_t code : {0x0206, 0x0208, 0x0212})
        EXPECT_THAT(instrument.Requests(code), testing::IsEmpty());
}

TEST_P(SensorOperations, UpdateGoesInBlocksAndEndsAtTheFirstThatFails)
{
    const Message program = Filler(1024);
    Byte verdict = 0;
    EXPECT_EQ(core.Sensor_UpdateSoftware(&verdict, program.data(), 1024), 0);
    // Blocks are numbered 0 for the first, 1 for a middle one and 2 for the last. As 1024 bytes
    // fill two blocks exactly, the end is marked by a third that holds only zeros.
    EXPECT_THAT(instrument.Requests(0x0213),
                testing::ElementsAre(Pack(0x0213, 0, Filler(512)), Pack(0x0213, 1, BytesAt(program, 512, 512)),
                                     Pack(0x0213, 2, Message(512))));

    // The first block passes and the second is refused. Here 9 comes out as 30200005 and is not
    // added to the base as 301 is.
    instrument.Inject(0x0213, {.skip = 1, .refusal = 9});
    EXPECT_EQ(core.Sensor_UpdateSoftware(&verdict, program.data(), 1024), 30200005);
    instrument.Inject(0x0213, {.skip = 1, .payload = Message{5}});
    EXPECT_EQ(core.Sensor_UpdateSoftware(&verdict, program.data(), 1024), 0);
    EXPECT_EQ(verdict, 5);
    // Three blocks come from the complete update and two from each that broke off. A bad verdict
    // ends the update as a refusal does, though its result is 0.
    EXPECT_EQ(instrument.Requests(0x0213).size(), 3u + 2 + 2);
}

TEST_P(SensorOperations, PositionCalibrationCountsOnlyTheValuesThatArrived)
{
    struct Block {
        int values;
        Byte verdict = 0;
    };
    // The room is counted in values. The count follows what arrived in sequence: after a first
    // block of 1500 instead of 2000, the next is still requested but its values are not counted.
    // Without a buffer the values are only counted, while one that is too small ends the call
    // after the first block, with the announced number as the count. A refusal in the first block
    // gives 0, but in a later one 2042, and what came before it is kept.
    const struct {
        const char* name;
        std::uint16_t announced;
        std::vector<Block> blocks;
        std::size_t room;
        int result;
        int count;
        int stored;
    } cases[] = {
        {"one full block", 2000, {{2000}}, 2000, 0, 2000, 2000},
        {"verdict 7 goes on", 2500, {{2000, 7}, {500, 7}}, 2500, 0, 2500, 2500},
        {"five blocks at most", 12000, std::vector<Block>(5, {2000}), 12000, 0, 10000, 10000},
        {"more than announced", 2001, {{2000}, {2000}}, 2001, 0, 2001, 2001},
        {"a short last block", 2500, {{2000}, {100}}, 2500, 0, 2100, 2100},
        {"a gap", 2500, {{1500}, {500}}, 2500, 0, 1500, 1500},
        {"no buffer", 2500, {{2000}, {500}}, 0, 0, 2500, 0},
        {"too small a buffer", 2500, {{2000}}, 2499, 2039, 2500, 0},
        {"first block refused", 2500, {{2000, 3}}, 2500, 0, 0, 0},
        {"later block refused", 4500, {{2000}, {2000, 3}}, 4500, 2042, 2000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t next = 1;
        for (const Block& block : c.blocks) {
            // The values run on from block to block, so each stored value equals its place in the
            // buffer, counted from 1.
            Message payload = Pack(block.verdict, Byte{0}, c.announced);
            for (int i = 0; i < block.values; ++i)
                sim::Append(payload, next++);
            instrument.Inject(0x0204, {.payload = payload});
        }
        const std::size_t before = instrument.Requests(0x0204).size();
        std::vector<std::uint32_t> values(c.room);
        tKQ5_PositionCalib calib{2, 0, 0, static_cast<std::uint32_t>(4 * c.room), values.data()};
        Byte verdict = kUntouched;

        EXPECT_EQ(core.Sensor_PositionCalibration(&verdict, &calib), c.result);
        EXPECT_EQ(verdict, c.blocks.back().verdict);
        EXPECT_EQ(calib.count, c.count);
        std::vector<std::uint32_t> expected(c.room);
        std::iota(expected.begin(), expected.begin() + c.stored, 1);
        EXPECT_EQ(values, expected);
        ASSERT_EQ(instrument.Requests(0x0204).size() - before, c.blocks.size());
        // The first request carries the 2 from calib and each further one a number higher, so two
        // blocks end with 3.
        EXPECT_EQ(LastPayload(0x0204), Message{static_cast<Byte>(1 + c.blocks.size())});
    }
}

} // namespace
} // namespace kq5
