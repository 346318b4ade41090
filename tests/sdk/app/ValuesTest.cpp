/*
 * Exercises options, colour calculation, reading of measured patches and the barcode rules without
 * any instrument. The fixture places positions and reflectances directly into the core's buffer,
 * and the application object reads them from there. Options set on that object decide which kind
 * of values CalculateData and GetData deliver, so tests set the data type before they ask for
 * values. The barcode checks are static and need neither object.
 */
#include "app/CVelmarchApp.h"

#include <gmock/gmock.h>

namespace kq5 {
namespace {

using namespace testing;

class AppValues : public Test {
protected:
    /// Stores the measurement of a grey patch without fluorescence.
    void Measure(unsigned index, float reflectance, unsigned row, unsigned column)
    {
        // The position goes in before the data, and both belong to the same sample. The index
        // states how many samples the caller has stored so far, which the last check confirms.
        tZEZ_PatchPositionData::PatchPosition sample{};
        sample.key = {0, static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column)};
        core.GetBuffer().AppendPatchSequence(sample);
        tZEZ_MeasureData::Data data{};
        std::fill_n(data.factors, 38, reflectance);
        ASSERT_EQ(core.GetBuffer().AddDataBuffer(&data), 0);
        ASSERT_EQ(core.GetBuffer().GetMeasuredCount(), index + 1);
    }

    // Declared before the application object, which receives its address: it is built first and
    // destroyed last.
    CVelmarchCore core;
    CVelmarchApp app{&core};
};

TEST_F(AppValues, OptionsKeepTheirValueAfterARefusal)
{
    // Option number, largest accepted value and the code returned for one more. Option 2, for
    // example, takes 1, answers 2 with 8003 and still reads back 1.
    const std::tuple<unsigned, unsigned, int> cases[] = {{0, 15, 8001}, {1, 15, 8002}, {2, 1, 8003}, {3, 14, 8004}};
    unsigned value = 0;
    for (const auto& [option, largest, refusal] : cases) {
        EXPECT_EQ(app.SetOption(option, largest), 0);
        EXPECT_EQ(app.SetOption(option, largest + 1), refusal);
        EXPECT_EQ(app.GetOption(option, &value), 0);
        EXPECT_EQ(value, largest);
    }
    EXPECT_EQ(app.SetOption(4, 0), 8005);
    EXPECT_EQ(app.GetOption(4, &value), 8006);
}

TEST_F(AppValues, EachDataTypeDeliversItsOwnValuesOfAGrey)
{
    // The number of values that the type delivers, the first of them, and the result expected when
    // only 36 factors are supplied.
    struct Case {
        unsigned type, count;
        float first;
        int fromSpectrum;
    };
    // A reflectance of 0.1 under D65 has Y = 10, L* = 37.84, X = 9.50, density 1 and a whiteness equal to its Y.
    const Case cases[] = {{0, 3, 37.84F, 0},     {1, 3, 37.84F, 0}, {2, 3, 9.50F, 0},  {3, 4, 1, 0},
                          {4, 4, 1, 0},          {5, 4, 1, 0},      {6, 4, 1, 0},      {7, 4, 1, 0},
                          {8, 2, 10, 8021},      {9, 1, 10, 8021},  {10, 3, 0, 8021},  {11, 36, 0.1F, 0},
                          {12, 152, 0.1F, 8021}, {13, 3, 10, 0},    {14, 3, 37.84F, 0}};
    // An illuminant of zeros throughout is refused, while a flat one of ones is accepted and then
    // used as the user illuminant.
    tKQ5_UserIlluminant light{};
    EXPECT_EQ(app.RegisterUserIlluminant(&light), 8038);
    std::ranges::fill(light.data, 1.0F);
    ASSERT_EQ(app.RegisterUserIlluminant(&light), 0);
    app.SetOption(KQ5_OPTION_ILLUMINANT, KQ5_ILLUMINANT_USER);
    app.SetOption(KQ5_OPTION_SECOND_ILLUMINANT, KQ5_ILLUMINANT_D65);
    // Only the first 38 factors are 0.1 and the other 114 stay zero, in line with a grey without
    // fluorescence.
    std::vector<float> factors(152);
    std::fill_n(factors.begin(), 38, 0.1F);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        app.SetOption(KQ5_OPTION_DATA_TYPE, c.type);
        // One slot more than the type needs, all preset to -1. The last wanted slot must change
        // and the extra one must not, so both a missing value and a write past the count show up.
        std::vector<float> values(c.count + 1, -1);
        // Room for one value too few is refused even with the full set of 152 factors.
        EXPECT_EQ(app.CalculateData(values.data(), c.count - 1, factors.data(), 152), 8022);
        EXPECT_EQ(app.CalculateData(values.data(), c.count, factors.data(), 36), c.fromSpectrum);
        ASSERT_EQ(app.CalculateData(values.data(), c.count + 1, factors.data(), 152), 0);
        EXPECT_NEAR(values.front(), c.first, 0.05);
        EXPECT_NE(values[c.count - 1], -1);
        EXPECT_EQ(values.back(), -1);
    }
}

TEST_F(AppValues, AFailedCalculationIsNoBlackPatch)
{
    const std::vector<float> spectrum(36, std::numeric_limits<float>::quiet_NaN());
    std::array<float, 3> lab{7, 7, 7};
    // A spectrum that is not a number must yield an error and leave the output as it was, since
    // zeros would read as a valid black.
    EXPECT_EQ(app.CalculateData(lab.data(), 3, spectrum.data(), 36), 2056);
    EXPECT_THAT(lab, Each(7));
}

TEST_F(AppValues, PatchesAreReadByTheirDefinedPositionOrByIndex)
{
    // The record is filled in place through the reference: one area with a single row of three
    // patches.
    tZEZ_PatchPositionData& record = core.GetBuffer().GetPatchPositionData();
    record.patchCount = 3;
    record.areaCount = 1;
    record.areas[0].rowCount = record.areas[0].samplesPerPatch = 1;
    record.areas[0].columnCount = record.areas[0].patchCount = 3;
    for (std::uint16_t column = 0; column < 3; ++column)
        record.patches[column].key = {0, 0, column};
    // The patch at area 0, row 0, column 1 is known to callers as 4, 5, 6.
    const PatchPosConvert keys{{{0, 0, 1}, {4, 5, 6}}};
    core.GetBuffer().WritePatchPosConvert(&keys);
    // Measured out of column order, so that looking up by position and by index give different
    // samples: index 0 is column 1.
    Measure(0, 0.25F, 0, 1);
    Measure(1, 0.5F, 0, 0);

    app.SetOption(KQ5_OPTION_DATA_TYPE, KQ5_DATA_PRE_RADIANCE_FACTOR);
    tKQ5_PatchPosition position{};
    std::array<float, 152> values{};
    ASSERT_EQ(app.GetData(&position, values.data(), 152, {4, 5, 6}), 0);
    EXPECT_EQ(values[0], 0.25F);
    ASSERT_EQ(app.GetData(&position, values.data(), 152, {0, 0, 0}), 0);
    EXPECT_EQ(values[0], 0.5F);
    // Negative row and column select by measuring order, with 0 as the index. The position
    // returned is the defined one, not the internal 0, 0, 1.
    ASSERT_EQ(app.GetData(&position, values.data(), 152, {0, -1, -1}), 0);
    EXPECT_THAT(position, FieldsAre(4, 5, 6));

    EXPECT_EQ(app.GetData(&position, values.data(), 151, {0, 0, 0}), 8012);
    // Column 2 exists in the chart but was not measured.
    EXPECT_EQ(app.GetData(&position, values.data(), 152, {0, 0, 2}), 6006);
    // Cut to sixteen bits, 65536 would become row 0 and wrongly match a measured patch.
    EXPECT_EQ(app.GetData(&position, values.data(), 152, {0, 65536, 0}), 6006);
}

TEST(BarcodeContent, BreaksOneRuleAtATime)
{
    using Change = void (*)(tKQ5_BarcodeData&);
    // Each change spoils a single field of an otherwise acceptable record. The last layout is
    // included because the record declares 50 areas. A page count of 99 is below the maximum but
    // fails beside the neighbouring field, which is also 100.
    const Change faults[] = {
        [](auto& c) { c.name[0] = 'a'; },
        [](auto& c) { c.pageCount = 101; },
        [](auto& c) { c.pageCount = 99; },
        [](auto& c) { c.allPatchCount = 15001; },
        [](auto& c) { c.allAreaCount = 51; },
        [](auto& c) { c.layouts[49].rows = 251; },
        [](auto& c) { c.layouts[0].columns = 61; },
        [](auto& c) { c.layouts[0].patches = 15001; },
        [](auto& c) { c.option1 = 0x4000; },
        [](auto& c) { c.option2 = 0x10000; },
        [](auto& c) { c.option3 = 4; },
        [](auto& c) { c.option3 = 0x50000; },
        [](auto& c) { c.option4 = 0x100; },
        [](auto& c) { c.option5 = 5; },
    };
    // An accepted record with its fields at their limits. In option3 the value 0x40003 passes
    // while 4 and 0x50000 fail, so its low and high halves are limited separately. The lower-case
    // letters after the zero byte in the text do not count.
    const tKQ5_BarcodeData limit{{'K', 'Q', '-', '5'}, "011",  "A $%*+-./:9", 100,     100,   15000, 50,
                                 {{250, 60, 15000}},   0xBFFF, 0xBFFF,        0x40003, 0x8FF, 4,     "TEXT\0ignored"};
    EXPECT_FALSE(CVelmarchApp::IsError_QRCode(&limit));
    for (const Change& fault : faults) {
        tKQ5_BarcodeData content = limit;
        fault(content);
        EXPECT_TRUE(CVelmarchApp::IsError_QRCode(&content)) << &fault - faults;
        // The other check has different rules and accepts all of these records.
        EXPECT_FALSE(CVelmarchApp::IsError_VOQRCode(&content)) << &fault - faults;
    }
    EXPECT_TRUE(CVelmarchApp::IsError_QRString("ABc", 3));
    // Only the given length is examined, so the lower-case third letter is not reached.
    EXPECT_FALSE(CVelmarchApp::IsError_QRString("ABc", 2));
}

} // namespace
} // namespace kq5
