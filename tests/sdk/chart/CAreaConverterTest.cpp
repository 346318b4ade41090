/*
 * Checks how CAreaConverter pairs the areas of a chart definition with those recognised on the
 * sheet. SetChartCoordinateData builds the pairing, after which patch lists and coordinates can be
 * brought into the definition's order. Single patches are translated in both directions, also for
 * areas that were turned.
 */
#include "chart/CAreaConverter.h"

#include <gmock/gmock.h>

namespace kq5 {
namespace {

using Key = CAreaConverter::PatchKey;

/// Areas of 2 x 3 patches, 3000 wide and 2000 high, with these left edges.
tKQ5_ChartCoordinate AreasAt(const std::vector<int>& lefts)
{
    // The area count starts at zero and serves as the index, so it is raised only after the layout
    // and position are stored.
    tKQ5_ChartCoordinate chart{};
    for (const int left : lefts) {
        chart.layouts[chart.allAreaCount] = {2, 3, 6};
        chart.positions[chart.allAreaCount++] = {static_cast<std::uint32_t>(left), 500, 1000, 1000, 1000, 1000};
    }
    return chart;
}

TEST(CAreaConverter, BringsRecognisedAreasIntoTheDefinitionsOrder)
{
    // For the nearer claimant, the area at 2500 overlaps both definitions but is 2500 from the
    // first and 1500 from the second, so the second gets it and the first takes the one left at
    // 20000. In the tie, 2000 is equally far from 0 and 4000 and goes to the first.
    const struct {
        const char* name;
        std::vector<int> defined;
        std::vector<int> recognised;
        std::vector<int> arranged;
    } cases[] = {
        {"by overlap", {0, 5000, 10000}, {10100, -100, 4900}, {-100, 4900, 10100}},
        {"the nearer claimant wins", {0, 4000}, {20000, 2500}, {20000, 2500}},
        {"the first claimant wins a tie", {0, 4000}, {20000, 2000}, {2000, 20000}},
        {"without overlap, the nearest free area", {0, 20000}, {26000, 6000}, {6000, 26000}},
        {"meeting two, the nearest free area", {2000, 4200}, {4000, 0}, {0, 4000}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const tKQ5_ChartCoordinate recognised = AreasAt(test.recognised);
        std::vector<ZR::PatchList> lists;
        // The left edge serves as the mark by which a list is recognised after the rearrangement.
        for (const int left : test.recognised)
            lists.emplace_back().rect_.LT.x = left;

        CAreaConverter converter;
        ASSERT_EQ(converter.SetChartCoordinateData(AreasAt(test.defined), recognised), 0);
        std::vector<ZR::PatchList> arranged;
        converter.ConvertRecogPatchList(&arranged, lists);
        tKQ5_ChartCoordinate coordinate{};
        converter.ConvertRecogCoordinate(&coordinate, recognised);
        for (unsigned area = 0; area < test.arranged.size(); ++area) {
            EXPECT_EQ(arranged.at(area).rect_.LT.x, test.arranged[area]);
            EXPECT_EQ(static_cast<int>(coordinate.positions[area].left), test.arranged[area]);
        }
    }
}

TEST(CAreaConverter, RefusesWhatItCannotPair)
{
    CAreaConverter converter;
    // Two defined areas against one recognised cannot be paired, and the converter stays invalid.
    EXPECT_EQ(converter.SetChartCoordinateData(AreasAt({0, 5000}), AreasAt({0})), 18001);
    EXPECT_FALSE(converter.IsValid());

    ASSERT_EQ(converter.SetChartCoordinateData(AreasAt({0, 5000}), AreasAt({5000, 0})), 0);
    std::vector<ZR::PatchList> arranged;
    // The pairing covers two areas, so a single list is too short and raises an exception instead
    // of being read past its end.
    EXPECT_THROW(converter.ConvertRecogPatchList(&arranged, std::vector<ZR::PatchList>(1)), std::out_of_range);
}

TEST(CAreaConverter, FollowsAPatchThroughQuarterTurns)
{
    const Key topRight{4, 0, 2};
    // At 90 degrees the old column 2 becomes the row, and the old row 0 becomes column 2 - 1 - 0 =
    // 1. The area number changes from 4 to 7 at all angles.
    const std::pair<unsigned, Key> cases[] = {{0, {7, 0, 2}}, {90, {7, 2, 1}}, {180, {7, 1, 0}}, {270, {7, 0, 0}}};
    for (const auto& [angle, expected] : cases) {
        CAreaConverter converter;
        converter.createPairTableSub(4, 7, angle, {2, 3, 6}, {});
        Key recognised{};
        Key defined{};
        converter.GetRecognitionKey(&recognised, topRight);
        converter.GetDefinitionKey(&defined, expected);
        EXPECT_TRUE(recognised == expected && defined == topRight) << angle;
    }
}

} // namespace
} // namespace kq5
