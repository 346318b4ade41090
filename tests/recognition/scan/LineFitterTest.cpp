/*
 * Fits lines to a few weighted points and checks the result after points are removed by ID or as
 * outliers.
 */
#include "scan/LineFitter.h"

#include <gtest/gtest.h>

namespace {

TEST(LineFitter, WeighsItsPointsAndForgetsRemovedOnes)
{
    // Once the point with ID 9 is gone, the weights 3 and 1 put the line at (3 * 0 + 1 * 4) / 4 =
    // 1 for u = 0, and (10, 21) gives the slope (21 - 1) / 10 = 2.
    LineFitter fitter;
    fitter.AddPointUV(5, 500, 9, 2);
    fitter.AddPointUV(0, 0, 1, 3);
    fitter.AddPointUV(0, 4, 2, 1);
    fitter.AddPointUV(10, 21, 3, 1);
    EXPECT_FALSE(fitter.RemovePointByIndex(4));
    EXPECT_FALSE(fitter.RemovePointByID(4));
    ASSERT_TRUE(fitter.RemovePointByID(9));

    for (const bool recompute : {false, true}) {
        ASSERT_TRUE(fitter.FitLine(recompute));
        EXPECT_DOUBLE_EQ(fitter.Intercept(), 1);
        EXPECT_DOUBLE_EQ(fitter.Slope(), 2);
    }
}

TEST(LineFitter, NeedsTwoDifferentAbscissae)
{
    LineFitter fitter;
    fitter.AddPointUV(3, 1);
    EXPECT_FALSE(fitter.FitLine(true));
    fitter.AddPointUV(3, 7);
    EXPECT_FALSE(fitter.FitLine(true));
}

TEST(LineFitter, RemovesOutliersWorstFirst)
{
    // The points lie on v = u / 2 except for two, and the one 90 off must go before the one 30
    // off.
    LineFitter fitter;
    for (unsigned short id = 0; id < 20; ++id)
        fitter.AddPointUV(10.0 * id, 5.0 * id + (id == 4 ? 30 : id == 11 ? -90 : 0), id);

    std::vector<unsigned short> removed;
    EXPECT_EQ(fitter.RemoveOutliers(12, &removed), 2U);
    EXPECT_EQ(removed, (std::vector<unsigned short>{11, 4}));
    EXPECT_DOUBLE_EQ(fitter.Slope(), 0.5);
    EXPECT_EQ(fitter.RemoveOutliers(-1), 16U) << "two points always survive";
}

} // namespace
