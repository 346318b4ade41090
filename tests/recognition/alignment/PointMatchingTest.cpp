/*
 * Checks how one point list is laid over another, by bounding rectangles or by pairs, how near
 * points are paired, and how a scan's patch lists are corrected from such pairs. The alignment
 * functions change the list passed second and return the matrix they used. When no fit is possible
 * the points must stay as they were, so the tests look at both the result and the list.
 */
#include "alignment/PointMatching.h"

#include "alignment/PatchListUpdate.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace {

using test::IsNear;
using testing::ElementsAre;
using ZR::PointList;

MATCHER(AreAlike, "")
{
    return (std::get<0>(arg) - std::get<1>(arg)).Length() < 1e-6;
}

TEST(PointLists, AreAlignedByTheirRectangles)
{
    EXPECT_EQ(CalcBoundingRect({{10, 5}, {10, 25}}), cv::Rect2d());
    EXPECT_EQ(CalcBoundingRect({{-10, 4}, {-5, 8}}), cv::Rect2d(-10, 4, 9, 4));

    const PointList target{{0, 0}, {100, 75}};
    const PointList points{{10, 10}, {60, 35}, {20, 30}};
    PointList moved = points;
    // The rectangles are 100 by 75 and 50 by 25, so the scales are 2 and 3, and (20, 30) goes to
    // ((20 - 10) * 2, (30 - 10) * 3) = (20, 60). The shift is in the matrix's last row: -10 * 3 =
    // -30.
    EXPECT_EQ(PosAlignmentByMovingRect(target, moved).at<double>(2, 1), -30);
    EXPECT_THAT(moved, testing::Pointwise(AreAlike(), PointList{{0, 0}, {100, 75}, {20, 60}}));
    moved = points;
    ScaleAdjuestmentByRectMatching(target, moved);
    EXPECT_THAT(moved, testing::Pointwise(AreAlike(), PointList{{20, 30}, {120, 105}, {40, 90}}));
    moved = points;
    EXPECT_TRUE(PosAlignmentByMovingRect({}, moved).empty());
    EXPECT_TRUE(ScaleAdjuestmentByRectMatching({}, moved).empty());
    EXPECT_EQ(moved, points);
}

TEST(PointLists, AreAlignedPairByPairUnlessThatIsOpen)
{
    const PointList target{{2000, 3000}, {2100, 3000}, {2000, 3050}, {2070, 3090}};
    PointList points;
    for (const auto p : target)
        points.push_back({1.1 * p.x + 0.2 * p.y + 5, p.y - 3});
    PosAlignment(target, points);
    EXPECT_THAT(points, testing::Pointwise(AreAlike(), target));

    // The first list lies on one line of slope 3, in decimals that binary cannot hold exactly, so
    // a determinant need not come out as exactly 0. The second has only two points, too few for an
    // affine map.
    for (const PointList& open : {PointList{{0.1, 0.7}, {1.2, 4.0}, {2.3, 7.3}, {7.7, 23.5}}, {{1, 2}, {3, 9}}}) {
        points = open;
        EXPECT_EQ(cv::norm(PosAlignment(target, points), cv::Mat::zeros(3, 3, CV_64FC1)), 0);
        EXPECT_EQ(points, open);
    }
}

TEST(PointMatching, PairsWithTheFirstNearestPointInsideTheRadius)
{
    PointList a{{0, 0}, {100, 0}, {1, 0}};
    PointList b{{0, 3}, {0, -3}, {103, 4}};
    // The point (100, 0) is exactly 5 from (103, 4) and drops out, as the radius itself is
    // excluded. The origin is 3 from two points and takes the first, which (1, 0) may then use
    // again.
    EXPECT_EQ(PointMatching({}, {}, 5, false).MakeMatchingList(a, b), 2);
    EXPECT_EQ(a, (PointList{{0, 0}, {1, 0}}));
    EXPECT_EQ(b, (PointList{{0, 3}, {0, 3}}));
    // The square of this radius, 2^32, is more than 32 bits hold; both pairs must still be found.
    EXPECT_EQ(PointMatching({}, {}, 65536, false).MakeMatchingList(a, b), 2);
}

TEST(PointMatching, CarriesTheWholeListByTheFitOfThePairs)
{
    PointList out;
    // The result is the root mean square distance of the pairs before the fit: 3 and 4 give
    // sqrt(25 / 2). Two pairs fit a linear map without a shift, so (500, 500), five times each
    // paired point, goes to 5 * (100, 3) + 5 * (4, 100) = (520, 515).
    EXPECT_DOUBLE_EQ(
        PointMatching({{100, 3}, {4, 100}}, {{100, 0}, {500, 500}, {0, 100}}, 10, false).GetTransformedPointList(out),
        std::sqrt(12.5));
    EXPECT_THAT(out, testing::Pointwise(AreAlike(), PointList{{100, 3}, {520, 515}, {4, 100}}));

    // One pair fits the identity, and none fits nothing.
    PointMatching({{100.3, 7.1}}, {{101.7, 7.9}, {0, 50}}, 10, false).GetTransformedPointList(out);
    EXPECT_EQ(out, (PointList{{101.7, 7.9}, {0, 50}}));
    EXPECT_EQ(PointMatching({{10, 0}, {0, 10}}, {{90, 50}, {50, 90}}, 1, false).GetTransformedPointList(out), -1);
    EXPECT_EQ(out.size(), 2U);
    // With the flag set the lists match exactly: stretching one bounding rectangle onto the other
    // takes (90, 50) to (10, 0).
    EXPECT_EQ(PointMatching({{10, 0}, {0, 10}}, {{90, 50}, {50, 90}}, 1, true).GetTransformedPointList(out), 0);
}

ZR::PatchList PatchesAt(const PointList& centres)
{
    ZR::PatchList list;
    for (const auto centre : centres) {
        ZR::Patch& patch = list.patches_.emplace_back();
        patch.center = centre;
        patch.rect = ZR::RectL{-20, -20, 20, 20}.Corners() + Truncated(centre);
    }
    return list;
}

auto PatchAt(double x, double y)
{
    return testing::Field(&ZR::Patch::center, IsNear(x, y, 0));
}

TEST(PatchListUpdate, DropsStrayPatchesAndAddsMissingOnesAsTheReferenceHasThem)
{
    const std::vector refs{PatchesAt({{1000, 100}}),
                           PatchesAt({{300, 100}, {100, 100}, {200, 100}, {100, 200}, {200, 200}, {50, 300}})};
    std::vector scans{PatchesAt({{202, 202}, {150, 150}, {101, 101}, {250, 250}, {202, 101}, {101, 202}}),
                      PatchesAt({{600, 600}})};
    double ratio = 0;
    int kept = 0;
    EXPECT_EQ(UpdateCisWholePatchListVecByRefPatchListVec(refs, scans, 10, ratio, kept), 1);
    // Patches near a reference patch keep their own place and order, the two strays are gone, and
    // the two missing ones follow at the reference's coordinates, the last of the reference first.
    EXPECT_THAT(scans[0].patches_, ElementsAre(PatchAt(202, 202), PatchAt(101, 101), PatchAt(202, 101),
                                               PatchAt(101, 202), PatchAt(50, 300), PatchAt(300, 100)));
    EXPECT_THAT(scans[1].patches_, ElementsAre(PatchAt(600, 600)));
    EXPECT_EQ(kept, 4);
    EXPECT_DOUBLE_EQ(ratio, 4.0 / 6);
}

TEST(PatchListUpdate, ThrowsBeforeAnyChangeWhenNothingPairs)
{
    ZR::PatchList scan = PatchesAt({{100, 100}});
    int kept = -1;
    // The only pair is exactly 10 apart, which a radius of 10 excludes. The check has to come
    // before the first write, or the caller would be left with a half-changed list.
    EXPECT_THROW(UpdateCisWholePatchListByRefPatchList(PatchesAt({{110, 100}}), scan, 10, kept), cv::Exception);
    EXPECT_EQ(scan.patches_.size(), 1U);
    EXPECT_EQ(kept, -1);
}

} // namespace
