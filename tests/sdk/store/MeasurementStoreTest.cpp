#include "store/CBuffer.h"

#include "base/SdkLog.h"
#include "store/PatchDumps.h"
#include "support/Wire.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kq5 {
namespace {

using Key = CBuffer::PatchKey;
using testing::Each;
using testing::ElementsAre;

class MeasurementStore : public testing::Test {
protected:
    void AddArea(std::uint16_t number, std::uint16_t rows, std::uint16_t columns, std::uint8_t samples,
                 const std::vector<Key>& holes = {})
    {
        auto& area = record.areas[record.areaCount++];
        area.rowCount = rows;
        area.columnCount = columns;
        area.samplesPerPatch = samples;
        for (std::uint16_t row = 0; row < rows; ++row) {
            for (std::uint16_t column = 0; column < columns; ++column) {
                if (std::ranges::count(holes, Key{number, row, column}) != 0)
                    continue;
                record.patches[record.patchCount++].key = {number, row, column};
                ++area.patchCount;
            }
        }
    }
    bool Request(Key key, float x = 0, float y = 0)
    {
        return store.AppendPatchSequence({x, y, key, 0, 0x2000, 1, 0, 0, {}});
    }
    int Measure(float value)
    {
        tZEZ_MeasureData::Data data{{static_cast<std::uint8_t>(value)}, {}};
        std::ranges::fill(data.factors, value);
        return store.AddDataBuffer(&data);
    }
    int IndexOf(Key key) const
    {
        unsigned short index = 0;
        return store.FindPatch(key, &index, nullptr) ? index : -1;
    }

    CBuffer store;
    tZEZ_PatchPositionData& record = store.GetPatchPositionData();
    tZEZ_MeasureData read{};
};

TEST_F(MeasurementStore, FindsEachPatchOfGridsWithHoles)
{
    AddArea(0, 0, 0, 1);
    AddArea(4, 2, 3, 1, {{4, 0, 1}});
    AddArea(2, 2, 2, 1);
    for (unsigned i = 0; i < record.patchCount; ++i)
        EXPECT_EQ(IndexOf(record.patches[i].key), static_cast<int>(i));
    for (const Key absent : {Key{4, 0, 1}, {4, 2, 0}, {4, 0, 3}, {3, 0, 0}, {0, 0, 0}})
        EXPECT_EQ(IndexOf(absent), -1);
}

TEST_F(MeasurementStore, StaysInsideARecordWithWildCounts)
{
    AddArea(0, 1, 1, 1);
    record.areaCount = record.areas[0].patchCount = record.areas[0].rowCount = 0xFFFFFFFF;
    for (const Key absent : {Key{1, 0, 0}, {0, 14999, 0}, {0, 15000, 0}})
        EXPECT_EQ(IndexOf(absent), -1);
}

TEST_F(MeasurementStore, ALateSpectrumOfTheLastSheetDoesNotShiftTheNext)
{
    ASSERT_EQ(Measure(99), 0);
    AddArea(0, 1, 2, 1);
    for (const Key key : {Key{0, 0, 0}, {0, 0, 1}})
        ASSERT_TRUE(Request(key));
    ASSERT_EQ(Measure(1), 0);
    ASSERT_EQ(Measure(2), 0);

    ASSERT_EQ(store.ReadDataBufferPosition(&read, 0, 0, 0), 0);
    EXPECT_THAT(read.data.factors, Each(1.F));
}

TEST_F(MeasurementStore, KeepsDataInOrderOfArrivalWithoutASequence)
{
    for (int i = 0; i < 15000; ++i)
        ASSERT_EQ(Measure(static_cast<float>(i % 200)), 0);
    EXPECT_EQ(Measure(1), 6013);
    store.WriteDataPosition(14999, 1, 2, 3);
    store.WriteDataPosition(15000, 4, 5, 6);
    ASSERT_EQ(store.ReadDataBufferIndex(&read, 14999), 0);
    EXPECT_THAT(read.data.factors, Each(199.F));
    EXPECT_EQ(read.key, (Key{1, 2, 3}));
    EXPECT_EQ(store.ReadDataBufferIndex(&read, 15000), 6005);
    store.ClearDataBuffer();
    EXPECT_EQ(store.ReadDataBufferIndex(&read, 0), 6005);
}

TEST_F(MeasurementStore, AveragesSamplesAndDropsSurplusData)
{
    AddArea(0, 1, 2, 2);
    for (const float x : {10.F, 20.F})
        Request({0, 0, 1}, x, 3 * x);
    EXPECT_THAT(record.patches[1], testing::FieldsAre(15.F, 45.F, Key{0, 0, 1}, 0, 0x2080, 2, 0, 0, testing::_));
    Request({0, 0, 1});
    EXPECT_EQ(record.correctedCount, 1U);

    EXPECT_EQ(Measure(2), 0);
    EXPECT_EQ(store.GetMeasuredCount(), 0U);
    EXPECT_EQ(store.ReadDataBufferIndex(&read, 0), 6015);
    EXPECT_EQ(Measure(5), 0);
    EXPECT_EQ(Measure(100), 0);
    EXPECT_EQ(Measure(100), 6014);

    EXPECT_THAT(store.ReadMeasuredPatchIndices(), ElementsAre(1));
    ASSERT_EQ(store.ReadDataBufferPosition(&read, 0, 0, 1), 0);
    EXPECT_THAT(read.data.factors, Each(3.5F));
    EXPECT_EQ(read.data.head[0], 2);

    store.ClearPatchPositionData();
    EXPECT_EQ(store.GetMeasuredCount() + store.ReadPatchSequence().size() + record.patchCount, 0U);
}

TEST_F(MeasurementStore, NeverGivesOnePatchTheDataOfAnother)
{
    AddArea(0, 2, 2, 1, {{0, 0, 1}});
    AddArea(1, 1, 1, 2);
    EXPECT_TRUE(Request({0, 1, 1}));
    EXPECT_FALSE(Request({0, 0, 1}));
    EXPECT_TRUE(Request({0, 1, 0}));
    EXPECT_TRUE(Request({1, 0, 0}));
    for (const float value : {11.F, 10.F, 50.F})
        Measure(value);

    ASSERT_EQ(store.ReadDataBufferPosition(&read, 0, 1, 0), 0);
    EXPECT_THAT(read.data.factors, Each(10.F));
    ASSERT_EQ(store.ReadDataBufferIndex(&read, 0), 0);
    EXPECT_EQ(read.key, (Key{0, 1, 1}));
    EXPECT_THAT(read.data.factors, Each(11.F));
    EXPECT_EQ(store.ReadDataBufferPosition(&read, 0, 0, 0), 6006) << "never measured";
    EXPECT_EQ(store.ReadDataBufferPosition(&read, 0, 0, 1), 6006) << "a hole";
    EXPECT_EQ(store.ReadDataBufferPosition(&read, 1, 0, 0), 6006) << "half measured";
}

TEST_F(MeasurementStore, WithdrawsTheDataSinceAMarkAndTakesNoMore)
{
    AddArea(0, 1, 4, 1);
    AddArea(1, 1, 1, 2);
    for (const Key key : {Key{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, 2}, {0, 0, 3}})
        ASSERT_TRUE(Request(key));
    for (const float value : {1.F, 2.F, 3.F})
        ASSERT_EQ(Measure(value), 0);
    const CBuffer::DataMark mark = store.MarkData();
    EXPECT_EQ(mark.received, 3U);
    EXPECT_EQ(mark.measured, 2U);
    for (const float value : {4.F, 5.F})
        ASSERT_EQ(Measure(value), 0);
    ASSERT_EQ(store.GetMeasuredCount(), 4U);

    store.WithdrawDataSince(mark);
    EXPECT_EQ(Measure(6), 6014);
    EXPECT_EQ(store.GetMeasuredCount(), 2U);
    for (const auto& [key, value] : {std::pair{Key{0, 0, 0}, 1.F}, {Key{0, 0, 1}, 2.F}}) {
        ASSERT_EQ(store.ReadDataBufferPosition(&read, key.area, key.row, key.column), 0);
        EXPECT_THAT(read.data.factors, Each(value));
    }
    // The two-sample patch had one sample before the mark, but its second came after.
    for (const Key key : {Key{1, 0, 0}, {0, 0, 2}, {0, 0, 3}})
        EXPECT_EQ(store.ReadDataBufferPosition(&read, key.area, key.row, key.column), 6006);
    EXPECT_EQ(store.ReadDataBufferIndex(&read, 2), 6015);
    EXPECT_EQ(record.patches[4].dataSamples, 0);
}

TEST_F(MeasurementStore, TakesDataWhileTheSequenceGrows)
{
    AddArea(0, 200, 1, 1);
    Request({0, 0, 0});
    std::jthread instrument([&](const std::stop_token& stop) {
        for (int sent = 0; sent < 200 && !(stop.stop_requested() && store.ReadPatchSequence(sent).empty());)
            sent += Measure(static_cast<float>(sent)) == 0;
    });
    const auto copy = std::make_unique<tZEZ_PatchPositionData>();
    for (std::uint16_t row = 1; row < 200; ++row) {
        Request({0, row, 0});
        store.ReadPatchPositionData(copy.get());
    }
    instrument = {};
    for (unsigned row = 0; row < 200; ++row) {
        ASSERT_EQ(store.ReadDataBufferPosition(&read, 0, row, 0), 0);
        ASSERT_EQ(read.data.factors[151], row);
    }
}

TEST_F(MeasurementStore, DumpsTablesAndSkipsIndicesOutsideThem)
{
    AddArea(0, 1, 1, 1);
    Request({0, 0, 0}, 12.5F, 300);
    record.wholeSequenceCount = 2;
    record.sequence[1] = 15000;

    char text[2000] = {};
    std::FILE* file = fmemopen(text, sizeof text - 1, "w");
    DumpPatchPositionData(&record, file);
    DumpMeasuredPatches(std::vector<std::uint16_t>{60000, 0}, 1, 5, &record, file);
    DumpPatchSequence(store.ReadPatchSequence(), 0, 0xFFFFFFFF, file);
    std::fclose(file);

    const std::string header = "\n No. Patch# area row col  WF   LF     x       y    #SP #SD Ord.\n"
                               "---- ------ ---- --- --- ---- ---- ------- ------- --- --- ----\n";
    const std::string patch = "      0    0   0   0 0000 2080   12.50  300.00   1   0    0\n";
    EXPECT_EQ(text, "\nZEZ_PatchPositionData\nareaCount: 1\n\n"
                    "area #row #col #patch patch sz.  gap sz.  #samples\n"
                    "---- ---- ---- ------ ----/---- ----/---- --/--/--\n"
                    "   0    1    1      1    0    0    0    0  0  0  1\n"
                    "patchCount: 1\n" +
                        header + "   0" + patch + "wholeSequenceCount: 2\n" + header + "   0" + patch + "\n" +
                        "\nMeasurment-Finished PatchCount: 5\n" + header + "   1" + patch + "\n" +
                        "\nMeasurment-Requested Patches: 4294967295\n\n No. area row col #SID\n---- ---- --- --- ----\n"
                        "   0    0   0   0    1\n\n");
}

TEST_F(MeasurementStore, LogsTheRecordWhenDataMeetsAGridWithHoles)
{
    AddArea(0, 2, 2, 1, {{0, 0, 0}});
    Request({0, 0, 1});
    std::filesystem::create_directory("DebugSDK");
    ASSERT_TRUE(SDKLOG_open_(__FILE__, __LINE__));
    Measure(1);
    IndexOf({0, 5, 0});
    SDKLOG_close_(__FILE__, __LINE__);

    std::stringstream log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("DebugSDK")) {
        if (entry.is_regular_file())
            log << std::ifstream(entry.path()).rdbuf();
    }
    for (const char* text : {"pPatch[area:0 row:1 col0] != key[area:0 row:0 col:1]\n\nZEZ_PatchPositionData\n",
                             "AddDataBuffer -> 0 [m_patchSequence.size:1 m_MeasuredPatchIndices.size:1 ",
                             "FindPatch Error: key.row(5) >= area[0].rowCount(2)\n"})
        EXPECT_THAT(log.str(), testing::HasSubstr(text));
}

TEST(DataStore, MapsKeysBothWaysByTheFirstPair)
{
    CBuffer store;
    const PatchPosConvert table{{{1, 2, 3}, {0, 0, 0}}, {{1, 2, 3}, {0, 0, 1}}};
    store.WritePatchPosConvert(&table);
    store.WritePatchPosConvert(nullptr);
    Key key{9, 9, 9};
    EXPECT_EQ(store.GetChartDefPosition(&key, {0, 0, 0}), 0);
    EXPECT_EQ(store.GetChartDefPosition(&key, {1, 2, 3}), 1);
    EXPECT_EQ(key, (Key{0, 0, 0}));
    EXPECT_EQ(store.GetDezozEdadePosition(&key, {0, 0, 1}), 1);
    EXPECT_EQ(key, (Key{1, 2, 3}));
}

TEST(DataStore, KeepsOnlyTheDefinitionOfACoordinate)
{
    CBuffer store;
    const auto given = test::Patterned<tKQ5_ChartCoordinate>();
    store.WriteLayoutCoordinate(nullptr, &given);
    tKQ5_ChartCoordinate read{};
    read.mode = 7;
    store.ReadLayoutCoordinate(nullptr, &read);
    EXPECT_EQ(test::Sized(test::Wire(read), 1824), test::Wire(test::Pattern(1816), 7, 0));
    EXPECT_EQ(read.image.data, nullptr);
}

} // namespace
} // namespace kq5
