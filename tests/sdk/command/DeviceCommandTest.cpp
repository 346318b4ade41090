#include "command/MechanismCommands.h"
#include "command/SystemCommands.h"

#include "support/Wire.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <set>

namespace kq5 {
namespace {

using test::Bytes;
using test::Pattern;
using test::Patterned;
using test::Sized;
using test::Wire;

template <class Command, class Record>
Record RecordOf(int (Command::*)(Record*) const);

/// Any command, with its result record as bytes.
struct AnyCommand {
    template <class Command>
    AnyCommand(Command original)
    {
        const auto copy = std::make_shared<Command>(std::move(original));
        base = copy;
        getResult = [copy](Bytes& bytes) {
            auto record = Patterned<decltype(RecordOf(&Command::GetResult))>();
            const int result = copy->GetResult(&record);
            bytes = Wire(record);
            return result;
        };
    }

    int Create(Bytes& request, unsigned capacity = 8192) const
    {
        request = Bytes(capacity);
        unsigned length = 0;
        const int result = base->CreateData(request.data(), &length, capacity);
        request.resize(length);
        return result;
    }
    int Parse(const Bytes& reply) const { return base->ParseData(reply.data(), reply.size()); }
    int Result() const
    {
        Bytes ignored;
        return getResult(ignored);
    }

    std::shared_ptr<IBaseCommand> base;
    std::function<int(Bytes&)> getResult;
};

struct Case {
    AnyCommand command;
    Bytes request;
    int family; ///< The result code with NNN 000.
    std::size_t replySize;
    std::set<int> results;
    bool exact = false;
    int shift = 0;

    int Code() const { return request[0] | request[1] << 8; }
    Bytes Reply(int result, std::size_t size) const { return Sized(Wire(Code(), result), size); }
    /// The log command numbers its last two failures one higher.
    int LateShift() const { return Code() == 0x0010 ? 1 : shift; }
};

tZEZ_MemoryData Memory(unsigned kind, unsigned size)
{
    tZEZ_MemoryData memory{kind, 0x4000, size, {}};
    std::ranges::copy(Pattern(sizeof memory.data), memory.data);
    return memory;
}

CBaseCommand_0x0005::CommandData Panel(unsigned request, unsigned chunk)
{
    CBaseCommand_0x0005::CommandData data{request, "a", "b", chunk, {}};
    std::ranges::copy(Pattern(sizeof data.data), data.data);
    return data;
}

std::vector<Case> SystemCases()
{
    const auto factory = Patterned<tZEZ_FactoryCalibrationData>();
    const auto network = Patterned<tZEZ_NetworkSetting>();
    const std::set factoryResults{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 201, 202};
    const std::set networkResults{101, 102, 103, 104, 105, 106, 201, 301, 302};
    const Bytes texts = Wire(Sized({'a'}, 26), Sized({'b'}, 26));
    return {
        {CBaseCommand_0x0000(), Wire(0x0000), 10000000, 40, {}},
        {CBaseCommand_0x0001({0, factory}), Wire(0x0001, 0), 10001000, 7348, factoryResults},
        {CBaseCommand_0x0001({2, factory}), Wire(0x0001, 2, Pattern(7340)), 10001000, 8, factoryResults},
        {CBaseCommand_0x0002({0, network}), Wire(0x0002, 0), 10002000, 44, networkResults},
        {CBaseCommand_0x0002({1, network}), Wire(0x0002, 1, Pattern(36)), 10002000, 8, networkResults},
        {CBaseCommand_0x0003("ab"), Sized(Wire(0x0003, 'a', 'b'), 24), 10003000, 8, {}},
        {CBaseCommand_0x0004({0, "j", 3}), Wire(0x0004, 0, Sized({'j'}, 16), 3), 10004000, 12, {101, 102, 201, 202}},
        {CBaseCommand_0x0004({7, "j", 3}), Wire(0x0004, 7), 10004000, 8, {101, 102, 201, 202}},
        {CBaseCommand_0x0005(Panel(0, 5)), Wire(0x0005, 0, texts), 10005000, 8, {101, 102, 301}},
        {CBaseCommand_0x0005(Panel(3, 27)), Wire(0x0005, 3, texts, 27, Pattern(8000)), 10005000, 8, {101, 102, 301}},
        {CBaseCommand_0x0005(Panel(3, 28)), Wire(0x0005, 3, texts, 28, Pattern(1280)), 10005000, 8, {101, 102, 301}},
        {CBaseCommand_0x0006(0), Wire(0x0006, 0), 10006000, 8, {101, 102}},
        {CBaseCommand_0x0006(1), Wire(0x0006, 1), 10006000, 12, {101, 102}},
        {CBaseCommand_0x0007(1), Wire(0x0007, 1), 10007000, 8, {101, 201}},
        {CBaseCommand_0x0008({0, 77}), Wire(0x0008, 0, 77), 10008000, 8, {101, 102, 201}},
        {CBaseCommand_0x0008({1, 77}), Wire(0x0008, 1), 10008000, 8, {101, 102, 201}},
        {CBaseCommand_0x0009(std::string(30, 'x').c_str()), Wire(0x0009, Bytes(20, 'x')), 10009000, 8, {201}},
        {CBaseCommand_0x0010(2), Wire(0x0010, 2), 10010000, 12, {101, 301}},
        {CBaseCommand_0x0011(Memory(4, 9)), Wire(0x0011, 4, 0x4000, 9), 10011000, 16, {101, 102, 103, 301}},
        {CBaseCommand_0x0011(Memory(5, 8172)),
         Wire(0x0011, 5, 0x4000, 8172, Pattern(8172)),
         10011000,
         8,
         {101, 102, 103, 301}},
        {CBaseCommand_0x0011(Memory(7, 9)), Wire(0x0011, 7, 0x4000, 9), 10011000, 16, {101, 102, 103, 301}},
        {CBaseCommand_0x0012({2, 5, 6}), Wire(0x0012, 2, 5), 10012000, 16, {101, 102, 103, 201, 301}},
        {CBaseCommand_0x0012({1, 5, 6}), Wire(0x0012, 1, 5, 6), 10012000, 12, {101, 102, 103, 201, 301}},
        {CBaseCommand_0x0013({0, 5}), Wire(0x0013, 0, 5), 10013000, 8, {101, 102, 201, 301, 302, 303}},
        {CBaseCommand_0x0013({1, 5}), Wire(0x0013, 1), 10013000, 8, {101, 102, 201, 301, 302, 303}},
        {CBaseCommand_0x0014({2, {9}}), Wire(0x0014, 2, Sized({9}, 256)), 10014000, 8, {101, 301, 302}},
        {CBaseCommand_0x0015({4, 5}), Wire(0x0015, 4, 5), 10015000, 8, {101, 201, 301, 302}},
        {CBaseCommand_0x0016(), Wire(0x0016), 10016000, 8, {201, 301, 302}},
        {CBaseCommand_0x0017(), Wire(0x0017), 10017000, 8, {201, 301, 302}},
    };
}

std::vector<Case> AllCases()
{
    tKQ5_LineMeasurementData::PatchData points[] = {{1.5F, 2.5F, {3, 4}}, {5.5F, 6.5F, {7, 8}}};
    const std::set lineResults{1, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 201, 202, 203, 204, 301};
    std::vector<Case> cases = SystemCases();
    cases.insert(cases.end(),
                 {
                     {CBaseCommand_0x0100(), Wire(0x0100), 20100000, 8, {201, 301}, true},
                     {CBaseCommand_0x0101(1), Wire(0x0101, 1), 20101000, 8, {101, 102, 201, 202, 301}, true},
                     {CBaseCommand_0x0102({1, 2, 3, 4, 5, 6}), Wire(0x0102, 1, 2, 3, 4, 5, 6), 20102000, 8, {}, true},
                     {CBaseCommand_0x0103({1, 2, 3, 4, 5}),
                      Wire(0x0103, 1, 2, 3, 4, 5),
                      20103000,
                      8,
                      {101, 102, 103, 104, 105, 106, 201, 301},
                      true},
                     {CBaseCommand_0x0104(3), Wire(0x0104, 3), 20104000, 28, {201, 301}},
                     {CBaseCommand_0x0105({0, 120, 5, 9}),
                      Wire(0x0105, 0, 120, 5, 9),
                      20105000,
                      8,
                      {1, 101, 102, 103, 104, 105, 201, 301},
                      true,
                      1},
                     {CBaseCommand_0x0106({1, 130, 150, 2, 0, 65, 3, 2, points}),
                      Wire(0x0106, 1, 130, 150, 2, 0, 65, 3, 2, 1.5F, 2.5F, 3, 4, 5.5F, 6.5F, 7, 8), 20106000, 8,
                      lineResults, true, 1},
                     {CBaseCommand_0x0107({1, 2, 3, 4, 5, 6}),
                      Wire(0x0107, 1, 2, 3, 4, 5, 6),
                      20107000,
                      8,
                      {101, 102, 103, 104, 105, 106, 201, 202, 301},
                      true},
                     {CBaseCommand_0x0108(), Wire(0x0108), 20108000, 7284, {201, 301}},
                     {CBaseCommand_0x0109(), Wire(0x0109), 20109000, 24, {201, 301}},
                 });
    return cases;
}

TEST(DeviceCommand, WritesItsRequestOrRefusesTooSmallABuffer)
{
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(c.family);
        Bytes request;
        EXPECT_EQ(c.command.Create(request), 0);
        EXPECT_EQ(request, c.request);
        EXPECT_EQ(c.command.Create(request, c.request.size() - 1), c.family + 1 + c.shift);
    }
}

TEST(DeviceCommand, AcceptsOnlyAWholeReplyWithItsOwnCode)
{
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(c.command.Parse(c.Reply(0, c.replySize)), 0);
        EXPECT_EQ(c.command.Result(), 0);
        for (std::size_t size = 0; size < c.replySize; ++size)
            ASSERT_EQ(c.command.Parse(c.Reply(0, size)), c.family + 2 + c.shift) << size;
        EXPECT_EQ(c.command.Result(), c.family + 4 + c.LateShift());
        EXPECT_EQ(c.command.Parse(Sized(Wire(c.Code() + 0x10000), c.replySize)), c.family + 3 + c.shift);
        EXPECT_EQ(c.command.Parse(c.Reply(0, c.replySize + 4)), c.exact ? c.family + 2 + c.shift : 0);
    }
}

TEST(DeviceCommand, NumbersTheDeviceResults)
{
    for (const Case& c : AllCases()) {
        SCOPED_TRACE(c.family);
        for (int result = -1; result < 400; ++result) {
            ASSERT_EQ(c.command.Parse(c.Reply(result, c.replySize)), 0);
            const int number = c.results.contains(result) ? result : 5 + c.LateShift();
            ASSERT_EQ(c.command.Result(), result == 0 || c.Code() == 0x0102 ? 0 : c.family + number) << result;
        }
    }
}

TEST(DeviceCommand, FillsItsRecordFromTheReplyAndZeroesTheRest)
{
    const Bytes extra(9, 0xEE);
    const struct {
        AnyCommand command;
        Bytes reply;
        Bytes record;
    } cases[] = {
        {CBaseCommand_0x0000(), Wire(0x0000, 0, Pattern(40)), Wire(0, Pattern(32))},
        {CBaseCommand_0x0001({0, {}}), Wire(0x0001, 0, Pattern(7340)), Wire(0, Pattern(7340))},
        {CBaseCommand_0x0002({1, {}}), Wire(0x0002, 0, extra), Bytes(40)},
        {CBaseCommand_0x0004({}), Wire(0x0004, 0, 17), Wire(0, 17)},
        {CBaseCommand_0x0009("a"), Wire(0x0009, 201), Wire(201)},
        {CBaseCommand_0x0010(0), Wire(0x0010, 0, 3, Pattern(3), extra), Sized(Wire(0, 3, Pattern(3)), 8008)},
        {CBaseCommand_0x0011(Memory(0, 8172)), Wire(0x0011, 0, 64, 8172, Pattern(8172)),
         Wire(0, 64, 8172, Pattern(8172))},
        {CBaseCommand_0x0011(Memory(6, 9)), Wire(0x0011, 0, 64, 9, extra), Sized(Wire(0, 64, 9), 8184)},
        {CBaseCommand_0x0012({1, 0, 0}), Wire(0x0012, 0, 8, extra), Wire(0, 8, 0)},
        {CBaseCommand_0x0102({}), Wire(0x0102, 201), Wire(201)},
        {CBaseCommand_0x0104(0), Wire(0x0104, 0, 1.F, 2.F, 3.F, 4, -5), Wire(0, 1.F, 2.F, 3.F, 4, -5)},
        {CBaseCommand_0x0104(0), Sized(Wire(0x0104, 301), 28), Pattern(24)},
        {CBaseCommand_0x0108(), Wire(0x0108, 0, Pattern(7276)), Wire(0, Pattern(7276))},
        {CBaseCommand_0x0109(), Wire(0x0109, 0, 1, 2, 3, 4), Wire(1, 2, 3, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Bytes record;
        EXPECT_EQ(c.command.Parse(c.reply), 0);
        c.command.getResult(record);
        EXPECT_EQ(record, c.record);
    }
}

TEST(DeviceCommand, DistrustsSizesAndBareReplies)
{
    const struct {
        AnyCommand command;
        Bytes reply;
        int result;
    } cases[] = {
        {CBaseCommand_0x0010(0), Wire(0x0010, 0, 8000, Bytes(8000)), 0},
        {CBaseCommand_0x0010(0), Wire(0x0010, 0, 8001, Bytes(8001)), 10010004},
        {CBaseCommand_0x0010(0), Wire(0x0010, 0, -1), 10010004},
        {CBaseCommand_0x0010(0), Wire(0x0010, 0, 5, Bytes(4)), 10010002},
        {CBaseCommand_0x0010(0), Wire(0x0010, 301, -1), 10010301},
        {CBaseCommand_0x0011(Memory(2, 1)), Wire(0x0011, 0, 0, 8173, Bytes(8173)), 10011002},
        {CBaseCommand_0x0011(Memory(2, 1)), Wire(0x0011, 0, 0, -1), 10011002},
        {CBaseCommand_0x0011(Memory(2, 1)), Wire(0x0011, 0, 0, 5, Bytes(4)), 10011002},
        {CBaseCommand_0x0011(Memory(2, 1)), Wire(0x0011, 102, 0, -1), 10011102},
        {CBaseCommand_0x0108(), Wire(0x0108, 201), 20108201},
        {CBaseCommand_0x0108(), Wire(0x0108, 201, 0), 20108002},
        {CBaseCommand_0x0108(), Wire(0x0100, 0), 20108003},
    };
    for (const auto& c : cases) {
        const int parsed = c.command.Parse(c.reply);
        EXPECT_EQ(parsed != 0 ? parsed : c.command.Result(), c.result) << &c - cases;
    }
}

TEST(DeviceCommand, RefusesRequestsThatDoNotFit)
{
    std::vector<tKQ5_LineMeasurementData::PatchData> points(509);
    const auto line = [](unsigned count, tKQ5_LineMeasurementData::PatchData* first) {
        return AnyCommand(CBaseCommand_0x0106({1, 0, 0, 0, 0, 0, 0, count, first}));
    };
    Bytes request;
    EXPECT_EQ(line(509, points.data()).Create(request), 0);
    EXPECT_EQ(request.size(), 8180U);
    EXPECT_EQ(line(0, nullptr).Create(request), 0);
    EXPECT_EQ(line(1, nullptr).Create(request), 20106002);
    for (const unsigned count : {510U, 0x10000000U})
        EXPECT_EQ(line(count, points.data()).Create(request), 20106002);
    for (const unsigned size : {8173U, 0xFFFFFFF8U})
        EXPECT_EQ(AnyCommand(CBaseCommand_0x0011(Memory(1, size))).Create(request), 10011001);
    EXPECT_EQ(AnyCommand(CBaseCommand_0x0001({0, {}})).Create(request, 4000), 10001001);

    unsigned length = 0;
    EXPECT_EQ(CBaseCommand_0x0900().CreateData(Bytes(3).data(), &length, 3), 50900001);
}

TEST(DeviceCommand, GivesTheCodeOfARefusedMove)
{
    for (const auto& [result, code] : {std::pair{0, 0}, {106, 20102106}, {301, 20102301}, {107, 20102005}}) {
        CBaseCommand_0x0102 move({});
        ASSERT_EQ(move.ParseData(Wire(0x0102, result).data(), 8), 0);
        EXPECT_EQ(move.GetMoveResult(), code);
    }
}

} // namespace
} // namespace kq5
