// Where the edges of a chart's centre lines hold them, and where a short line runs on.

#include "patches/LineReach.h"
#include "foundation/Parameters.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

namespace {

using ZR::Axis;
using ZR::EdgeRange;

constexpr int kRows = 600;
constexpr int kColumns = 300;
constexpr int kTop = -kRows / 2;

LineEquation Upright(double intercept, double slope = 0)
{
    return {slope, intercept, LineEquation::kVertical};
}

/// Draws an upright edge at a place counted from the image's centre, from one row to another (also from the centre).
void Draw(cv::Mat& edges, double place, int fromRow, int toRow)
{
    const int x = kColumns / 2 + static_cast<int>(place);
    cv::line(edges, {x, kRows / 2 + fromRow}, {x, kRows / 2 + toRow - 1}, 255);
}

TEST(LineReach, AShortColumnRunsOnAtTheSlopeOfTheColumnsHeldAllAlong)
{
    ZR::ResetWorkingMaxima();
    cv::Mat edges = cv::Mat::zeros(kRows, kColumns, CV_8UC1);
    Draw(edges, -120, kTop, -kTop);
    // A narrow gap: its two sides, 8 pixels apart, in the upper half; one edge in its middle in the lower half.
    Draw(edges, -44, kTop, 0);
    Draw(edges, -36, kTop, 0);
    Draw(edges, -40, 0, -kTop);
    Draw(edges, 40, kTop, -kTop);
    // The last column holds only its first two patches of 80 pixels.
    Draw(edges, 120, kTop, kTop + 160);
    const std::vector<LineEquation> edgeLines{Upright(-120), Upright(-44), Upright(-36), Upright(40), Upright(120)};
    const std::vector<std::pair<EdgeRange, EdgeRange>> bounds{{{0, 0}, {1, 2}}, {{1, 2}, {3, 3}}, {{3, 3}, {4, 4}}};
    const std::vector<LineEquation> centers{Upright(-80, 0.001), Upright(0, 0.003), Upright(80, 0.02)};

    const std::vector<ZR::LineReach> reaches = ZR::FindLineReaches(centers, bounds, edgeLines, edges, Axis::X);
    ASSERT_EQ(reaches.size(), centers.size());
    for (const std::size_t k : {0, 1}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(reaches[k].isShort);
        EXPECT_NEAR(reaches[k].Held().from, kTop, 1);
        EXPECT_NEAR(reaches[k].Held().to, -kTop, 1);
    }
    const ZR::LineReach& last = reaches[2];
    ASSERT_TRUE(last.isShort);
    EXPECT_NEAR(last.Held().from, kTop, 1);
    EXPECT_NEAR(last.Held().to, kTop + 160, 1);
    EXPECT_EQ(last.SidesAt(kTop + 40), 2);
    EXPECT_EQ(last.SidesAt(kTop + 200), 1);
    EXPECT_DOUBLE_EQ(last.slopeBeyond, 0.002);

    // Beyond its patches the line leaves its own slope at their end, for the others' median one.
    const double end = last.Held().to;
    const LineEquation beyond = last.Beyond(centers[2], end + 300);
    EXPECT_DOUBLE_EQ(beyond.slope, 0.002);
    EXPECT_NEAR(beyond.slope * end + beyond.intercept, centers[2].slope * end + centers[2].intercept, 1e-9);
}

TEST(LineReach, AShortColumnFollowsTheLinesBetweenTwoSidesRatherThanOnePutBeyondAnOuterEdge)
{
    ZR::ResetWorkingMaxima();
    cv::Mat edges = cv::Mat::zeros(kRows, kColumns, CV_8UC1);
    Draw(edges, -40, kTop, -kTop);
    Draw(edges, 40, kTop, -kTop);
    Draw(edges, 120, kTop, kTop + 80);
    const std::vector<LineEquation> edgeLines{Upright(-40), Upright(40), Upright(120)};
    // Beyond the outer edge, where captions stand, a column was put at that edge's slope, which the captions turned.
    LineEquation beyondEdge = Upright(-80, 0.005);
    beyondEdge.flag = LINE_F_CENTER | LINE_F_EXTRAPOLATED;
    const LineEquation shortColumn = Upright(80, 0.02);

    struct Case {
        const char* what;
        std::vector<LineEquation> centers;
        std::vector<std::pair<EdgeRange, EdgeRange>> bounds;
        double slopeBeyond;
    };
    const Case cases[] = {
        {"a column between two sides is held all along",
         {beyondEdge, Upright(0, 0.001), shortColumn},
         {{{0, 0}, {0, 0}}, {{0, 0}, {1, 1}}, {{1, 1}, {2, 2}}},
         0.001},
        // No other line to follow: the one put beyond the edge still gives the chart's angle.
        {"only the column put beyond the edge is held all along",
         {beyondEdge, shortColumn},
         {{{0, 0}, {0, 0}}, {{1, 1}, {2, 2}}},
         0.005},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::vector<ZR::LineReach> reaches =
            ZR::FindLineReaches(test.centers, test.bounds, edgeLines, edges, Axis::X);
        ASSERT_EQ(reaches.size(), test.centers.size());
        ASSERT_TRUE(reaches.back().isShort);
        EXPECT_DOUBLE_EQ(reaches.back().slopeBeyond, test.slopeBeyond);
    }
}

} // namespace
