/*
 * Checks how the core turns patch lists with disabled patches into renumbered result tables, and
 * how those tables lead back to patches and measuring points. The fixture evaluates a simulated
 * scan to get the paper, then flags patches as invalid. Both tests pass the lists through
 * GetValidPatchRecogResult, once with the areas left to the core and once with areas given by the
 * caller. Before asking for points, the first test also writes the tables into the core's buffer.
 */
#include "core/CVelmarchCore.h"

#include "sheet/Definition.h"
#include "support/TrueLists.h"

#include <gmock/gmock.h>

#include <span>

namespace kq5 {
namespace {

using testing::FieldsAre;

constexpr double kTolerance = 30; // 0.01 mm

/// A core that knows a tilted sheet with two charts. Of its true lists, the first is wholly disabled, and so are the
/// top row and the left column of the second.
class TrimmedSheet : public testing::Test {
protected:
    void SetUp() override
    {
        tZEZ_PatchPositionData* record = nullptr;
        ASSERT_EQ(core.GetPatchPositionData(sheet.Scan().image, 0, 1, record, nullptr, 1, nullptr), 0);
        paper = core.GetChartPaper();
        for (ZR::PatchList& list : lists)
            for (ZR::Patch& patch : list.patches_)
                if (patch.area == 0 || patch.row == 0 || patch.column == 0)
                    patch.flags = ZR::PatchFlag::kInvalid;
    }

    // The lists are built from this sheet, so it has to stay declared above them.
    const sim::Sheet sheet =
        sim::Sheet::Small().With(sim::Chart(2, 5).At(200, 100)).With(sim::Chart(4, 5).At(300, 480)).Tilted(2);
    CVelmarchCore::PatchLists lists = test::TrueLists(sheet);
    ZR::tagChartPaper paper;
    CVelmarchCore core;
    tKQ5_ChartLayout layout{};
    tKQ5_ChartCoordinate coordinate{};
    PatchPosConvert keys;
};

TEST_F(TrimmedSheet, IsRenumberedAlikeInItsTablesAndItsPoints)
{
    core.GetValidPatchRecogResult(&layout, &coordinate, &keys, &lists, &paper);
    ASSERT_EQ(layout.allAreaCount, 1);
    // Without its first row and column, the 4 by 5 chart keeps 3 rows, 4 columns and 12 patches.
    EXPECT_THAT(layout.layouts[0], FieldsAre(3, 4, 12));
    EXPECT_NEAR(coordinate.positions[0].left, sim::Hundredths(420), kTolerance);
    EXPECT_NEAR(coordinate.positions[0].top, sim::Hundredths(600), kTolerance);
    EXPECT_EQ(keys.size(), 12);
    CVelmarchCore::PatchKey recognised{};
    // The keys lead from new numbers back to old ones: area 0, row 2, column 0 was area 1, row 3,
    // column 1.
    ASSERT_TRUE(CVelmarchCore::GetChartRecPosition(recognised, {0, 2, 0}, keys));
    EXPECT_THAT(recognised, FieldsAre(1, 3, 1));

    // A patch that is missing gets no point, and the next takes its place.
    lists[1].Delete(1 * 5 + 2);
    core.GetBuffer().WriteLayoutCoordinate(&layout, &coordinate);
    core.GetBuffer().WritePatchPosConvert(&keys);
    std::array<tKQ5_PatchMeasurePoint, 12> points{};
    ASSERT_EQ(core.GetChartPaperMeasPoint(points.data(), points.size(), &lists, &paper), 0);
    EXPECT_THAT(points[1], FieldsAre(testing::_, testing::_, 0, 0, 2));
    // Patches are 120 units apart, so the centre of old column 3 lies at 300 + 3.5 * 120 = 720,
    // and that of old row 1 at 480 + 1.5 * 120 = 660.
    EXPECT_NEAR(points[1].x, sim::Hundredths(720), kTolerance);
    EXPECT_NEAR(points[1].y, sim::Hundredths(660), kTolerance);
    EXPECT_THAT(points[11], FieldsAre(0, 0, 0, 0, 0));
}

TEST_F(TrimmedSheet, IsSplitIntoTheDefinedAreasAndNeverIntoTooMany)
{
    tKQ5_ChartCoordinate definition{};
    definition.allAreaCount = 2;
    definition.layouts[0] = {3, 2, 6};
    definition.layouts[1] = {2, 2, 3};
    // Each pair names an old position and the new area that begins there. The second area begins
    // at old row 2, column 3, so its row 1, column 1 is old row 3, column 4.
    PatchPosConvert starts{{{1, 1, 1}, {0, 0, 0}}, {{1, 2, 3}, {1, 0, 0}}};
    core.GetValidPatchRecogResult(&layout, &coordinate, &keys, &lists, &paper, &starts, &definition);
    EXPECT_EQ(layout.allPatchCount, 9);
    EXPECT_THAT(std::span(layout.layouts, layout.allAreaCount),
                testing::ElementsAre(FieldsAre(3, 2, 6), FieldsAre(2, 2, 3)));
    EXPECT_THAT(keys.back(), testing::Pair(FieldsAre(1, 3, 4), FieldsAre(1, 1, 1)));

    starts.resize(60, starts.back());
    core.GetValidPatchRecogResult(&layout, &coordinate, nullptr, &lists, &paper, &starts, &definition);
    EXPECT_EQ(layout.allAreaCount, AREA_MAX);
}

} // namespace
} // namespace kq5
