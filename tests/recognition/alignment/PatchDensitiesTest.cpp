/*
 * Checks how grey levels are averaged around patch centres and how two such lists of levels are
 * compared. The levels come in one flat list that runs through the patch lists in order, which is
 * how a position in it leads back to an area, row and column. The comparison counts, and on
 * request names, the patches that differ.
 */
#include "alignment/PatchDensities.h"

#include "support/OpenLog.h"

#include <gmock/gmock.h>

namespace {

constexpr int kThresholds[] = {150, 100};

ZR::PatchList RowOfPatches(const std::vector<ZR::PositionT<double>>& centres)
{
    ZR::PatchList list;
    for (const auto centre : centres) {
        ZR::Patch patch;
        patch.center = centre;
        patch.row = 7;
        patch.column = list.patches_.size();
        list.Append(patch);
    }
    return list;
}

TEST(PatchDensities, AverageThePartOfEachWindowThatLiesInTheImage)
{
    cv::Mat1b image(30, 20);
    // The level rises by 5 a row and 1 a column. At (0, 10) only the columns from 0 on are
    // averaged, which lifts 50 to 51; a window wholly outside gives 0, even at 1e30, where a cast
    // to int would overflow.
    image.forEach([](unsigned char& pixel, const int* at) { pixel = 5 * at[0] + at[1]; });
    std::vector<float> densities{1};
    GetPatchDensities(densities, {RowOfPatches({{10.5, 20.49}, {0, 10}}), RowOfPatches({{22, 10}, {1e30, -1e30}})},
                      image);
    EXPECT_THAT(densities, testing::ElementsAre(111, 51, 0, 0));
}

TEST(PatchDensities, MismatchOnlyFarFromBothTheReferenceAndTheMeanDifference)
{
    struct Case {
        std::vector<float> scan;
        unsigned differing, mismatching;
    };
    // Both limits must be exceeded, not just met. A level of 99.5 differs by 150.5, and by 112.9
    // from the mean difference of 37.6, so it counts twice. In the fourth case the mean is 100 and
    // 200 - 100 only meets the second limit. Lists of unequal length are not compared, and the
    // total stays 0.
    for (const Case& c : {Case{{250, 250, 250, 100}, 0, 0},
                          {{250, 250, 250, 99.5}, 1, 1},
                          {{50, 50, 50, 50}, 4, 0},
                          {{250, 250, 50, 50}, 2, 0},
                          {{0, 0, 0}, 0, 0}}) {
        ComparePatchDensityResult result;
        ComparePatchDensities(result, c.scan, {250, 250, 250, 250}, kThresholds, nullptr, nullptr);
        EXPECT_EQ(result.Mismatch1, c.differing) << testing::PrintToString(c.scan);
        EXPECT_EQ(result.Mismatch2, c.mismatching) << testing::PrintToString(c.scan);
        EXPECT_EQ(result.Total, c.scan.size() == 4 ? 4U : 0U);
    }
}

TEST(PatchDensities, NameTheMismatchesInTheKeysTheLogAndTheTable)
{
    const test::OpenLog log;
    const std::vector lists{RowOfPatches({{}, {}}), RowOfPatches({{}, {}})};
    ComparePatchDensityResult result;
    std::vector<ZR::PatchKey> keys(3);
    ComparePatchDensities(result, {90, 100, 10, 200}, {250, 200, 250, 0}, kThresholds, &lists, &keys);

    EXPECT_THAT(keys, testing::ElementsAre(testing::FieldsAre(1, 7, 0), testing::FieldsAre(1, 7, 1)));
    // The differences 160, 100, 240 and -200 have the mean 75, which DiffDensity2 takes off. The
    // second row ends early because 100 is within the first limit. Sigma divides by n - 1:
    // sqrt(110700 / 3) = 192.094.
    EXPECT_EQ(test::ReadFile("debug/TMDensityDiff_0.csv"),
              "Area#,Row,Col,RefDensity,CisDensity,DiffDensity1,DiffDensity2\n"
              "0,7,0,250,90,160,85\n0,7,1,200,100,100\n1,7,0,250,10,240,165\n1,7,1,0,200,-200,-275\n");
    for (const char* line :
         {"Warning: Patch(area:0 row:7 col:0)", "Error: Patch(area:1 row:7 col:1)",
          "DiffDensity[ave:75 max:240 min:-200 sigma:192.094]\n", "#Patches[Total:4 Mismatch1:3 Mismatch2:2]\n"})
        EXPECT_THAT(log.Text(), testing::HasSubstr(line));
}

} // namespace
