/*
 * Checks line equations made of a slope and an intercept, the list that holds them and the CSV
 * report on the spacing between lines. Failures are read from return values, a global counter and
 * the files that a call leaves behind.
 */
#include "foundation/LineEquation.h"

#include "support/OpenLog.h"

#include <gmock/gmock.h>

namespace {

using testing::FieldsAre;

TEST(LineEquation, MovesBetweenClipAndWholeImage)
{
    const auto world = ConvertLinesToWorld(
        {{0.5, 100, LineEquation::kVertical, LINE_F_CENTER, 3, 4}, {0.25, 5, LineEquation::kHorizontal}}, 100, 50);
    // A vertical line is x = slope * y + intercept, so its intercept becomes 100 + 100 - 0.5 * 50
    // = 175; the horizontal one gives 5 + 50 - 0.25 * 100 = 30. The 3 and 4 are not kept.
    EXPECT_THAT(world, testing::ElementsAre(FieldsAre(0.5, 175, 0, LINE_F_CENTER, 0, 65535),
                                            FieldsAre(0.25, 30, 1, 0, 0, 65535)));
    EXPECT_EQ(world[0].GetInterceptAt(100, 50), 100);
    EXPECT_EQ(world[1].GetInterceptAt(100, 50), 5);
}

TEST(LineEquation, DistanceInTheWrongOrderIsReported)
{
    const LineEquation low{0, 10};
    const LineEquation high{0, 30};
    const unsigned failures = gl_LogAssertFailCount;
    EXPECT_EQ(CalcDistance(&low, &high), 20);
    // The distance stays positive in the wrong order too; only the failure counter tells the two
    // calls apart.
    EXPECT_EQ(CalcDistance(&high, &low), 20);
    EXPECT_EQ(gl_LogAssertFailCount, failures + 1);
}

TEST(LineEquationList, RefusesBadIndexes)
{
    LineEquationList list;
    LineEquation line{1, 2};
    EXPECT_EQ(list.Insert(1, line), INVALID_PARAMETER);
    EXPECT_EQ(list.Insert(0, line), SUCCESS);
    EXPECT_EQ(list.Insert(0, {3, 4}), SUCCESS);
    EXPECT_EQ(list.Delete(2), INVALID_PARAMETER);
    EXPECT_EQ(list.Delete(1), SUCCESS);
    EXPECT_EQ(list.GetLineEquation(1, line), INVALID_PARAMETER);
    EXPECT_EQ(list.GetLineEquation(0, line), SUCCESS);
    EXPECT_EQ(line.intercept, 4);
}

TEST(LineEquation, AppendsIntervalsToACsvFile)
{
    const test::OpenLog log;
    const std::vector<LineEquation> lines{{0, 10}, {1, 310}, {0, 610.6}};
    const ZR::PositionT<double> origin{10, 0};
    EXPECT_FALSE(WriteLineIntervalToCSV({lines[0]}, "lines.csv"));
    EXPECT_FALSE(WriteLineIntervalToCSV(lines, "missing/lines.csv"));
    EXPECT_THAT(log.Files(), testing::IsEmpty());

    // Intercepts count from the origin, and 300 pixels make 25.4 mm. The intervals 25.4 and
    // 25.4508 average 25.4254, so the deviations of 0.0254 either way fall into the first and last
    // histogram bins, each 0.02 wide.
    const std::string block =
        "Title\n\nIntercept Origin: (10 0)\n"
        "\nNo.,Slope,Angle(deg),Intercept,Intercept(mm),Intercept Interval(mm),Intercept Interval Deviation(mm)\n"
        "0,0,0,0,0,-,-\n1,1,45,300,25.4,25.4,-0.0254\n2,0,0,600.6,50.8508,25.4508,0.0254\n"
        ",Average Intercept Interval(mm),25.4254\n,Max Intercept Interval(mm),25.4508\n"
        ",Min Intercept Interval(mm),25.4\n,(Max - Min)/2,0.0254\n"
        "\nHistogram of Interval Deviations\nNo.,Min,Sup,Frequency\n"
        "0,-0.04,-0.02,1\n1,-0.02,0,0\n2,0,0.02,0\n3,0.02,0.04,1\n";
    EXPECT_TRUE(WriteLineIntervalToCSV(lines, "lines.csv", &origin, "Title"));
    // The second call appends a whole block, title included.
    EXPECT_TRUE(WriteLineIntervalToCSV(lines, "lines.csv", &origin, "Title"));
    EXPECT_EQ(test::ReadFile("debug/lines.csv"), block + block);
}

} // namespace
