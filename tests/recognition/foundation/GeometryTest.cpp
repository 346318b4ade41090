/*
 * Checks plane geometry on points, rectangles and matrices against results worked out by hand.
 * Shift supplies the translations for the rounding test; the other tests write out their matrices,
 * lines or corners directly. Several calls take the same object as input and output, so use in
 * place is covered, and some failing calls are followed by a check of what they left in the
 * result.
 */
#include "foundation/Geometry.h"

#include "foundation/ChartPaper.h"
#include "foundation/CoordinateTransforms.h"
#include "support/OpenLog.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace {

using test::IsNear;
using ZR::ImageRect;
using ZR::RectL;
using Point = ZR::PositionT<double>;
using Pixel = ZR::PositionT<int>;

cv::Mat Shift(double x, double y)
{
    return cv::Mat(cv::Matx33d(1, 0, x, 0, 1, y, 0, 0, 1));
}

TEST(Geometry, EachTransformKeepsItsOwnRounding)
{
    struct Case {
        double value;
        int truncated, rounded, halfAdded;
    };
    for (const Case c :
         {Case{1.6, 1, 2, 2}, {2.5, 2, 3, 3}, {-0.9, 0, -1, 0}, {-2.5, -2, -3, -2}, {-2.4, -2, -2, -1}}) {
        // Three rules meet here: cut the fraction, round halves away from zero, or add 0.5 and
        // cut. For -2.4 they give -2, -2 and, by way of -1.9, -1.
        SCOPED_TRACE(c.value);
        const cv::Mat shift = Shift(c.value, c.value);
        Pixel p{};
        EXPECT_EQ(ZR::Transformed(p, shift), (Pixel{c.truncated, c.truncated}));
        ASSERT_TRUE(TransPositionT(p, p, shift));
        EXPECT_EQ(p, (Pixel{c.truncated, c.truncated}));
        ImageRect r;
        ASSERT_TRUE(TransImageRect(r, r, shift));
        EXPECT_EQ(r.RB, (Pixel{c.rounded, c.rounded}));
        EXPECT_TRUE((RectL{c.rounded, 0, c.rounded, 0}.Contains(c.value, 0.0)));
        EXPECT_EQ(ZR::AddHalfAndTruncate(c.value), c.halfAdded);
    }

    // (10, 1) turned by 45 degrees is (7.78, -6.36).
    Pixel p{10, 1};
    ImageRect r{p, p, p, p};
    RotationPosition(&p, 45, {0, 0});
    RotationImageRect(&r, 45, {0, 0});
    EXPECT_EQ(p, (Pixel{8, -6}));
    EXPECT_EQ(r.LT, (Pixel{7, -6}));
}

TEST(Geometry, OnlyHomographiesDivideByTheThirdComponent)
{
    const cv::Mat m(cv::Matx33d(1, 2, 3, 4, 5, 6, 0.1, 0, 1));
    Point p{10, 1};
    // The products are x = 10 + 2 + 3 = 15, y = 40 + 5 + 6 = 51 and w = 0.1 * 10 + 1 = 2.
    // Transformed ignores w, LinearTransform leaves out the translation too, and TransPositionT
    // divides by w.
    EXPECT_EQ(ZR::Transformed(p, m), (Point{15, 51}));
    Point vector{};
    LinearTransform(&vector, &p, 1, m);
    EXPECT_EQ(vector, (Point{12, 45}));
    EXPECT_FALSE(TransPositionT(p, p, m.rowRange(0, 2)));
    EXPECT_TRUE(TransPositionT(p, p, m));
    EXPECT_EQ(p, (Point{7.5, 25.5}));

    Pixel atInfinity{1, 0};
    EXPECT_TRUE(TransPositionT(atInfinity, atInfinity, cv::Mat(cv::Matx33d::diag({1, 1, 0}))));
    EXPECT_EQ(atInfinity, (Pixel{std::numeric_limits<int>::max(), 0}));
}

TEST(Geometry, RefusesMatricesThatItCannotRead)
{
    for (const cv::Mat& m : {cv::Mat(), cv::Mat(cv::Matx23f::eye()), cv::Mat(cv::Matx22d::eye())})
        EXPECT_THROW(ZR::Transformed(Point{1, 2}, m), cv::Exception) << m;
}

TEST(Geometry, HomogeneousMatricesCompose)
{
    const cv::Mat m = CalcHomoMatrix(Pixel{100, 200}) * CalcHomoMatrix(2.0) * CalcHomoMatrix(90.0, Pixel{5, 5});
    Point p{15, 5};
    // The rightmost matrix acts first: (15, 5) turns about (5, 5) to (5, -5), doubles to (10, -10)
    // and moves to (110, 190).
    ASSERT_TRUE(TransPositionT(p, p, m));
    EXPECT_THAT(p, IsNear(110, 190, 1e-9));
}

TEST(Geometry, AlignsCornersGivenInAnyOrder)
{
    const ImageRect upright = RectL{1, 2, 8, 5}.Corners();
    const auto corners = upright.Clockwise();
    std::array<std::size_t, 4> order{0, 1, 2, 3};
    do {
        ImageRect r{corners[order[0]], corners[order[1]], corners[order[2]], corners[order[3]]};
        AlignImageRect(r);
        EXPECT_EQ(r, upright);
    } while (std::ranges::next_permutation(order).found);

    // The sum x + y ties for two pairs of corners, so no corner is plainly the top left one; the
    // given order must stay.
    const ImageRect diamond{{5, 0}, {10, 5}, {0, 5}, {5, 10}};
    ImageRect aligned = diamond;
    AlignImageRect(aligned);
    EXPECT_EQ(aligned, diamond);
}

TEST(Geometry, IntersectsLinesUnlessParallel)
{
    Point p{};
    EXPECT_TRUE(CalcCrossPoint(p, {0, 0}, {2, 1}, {4, 10}, {4, 9}));
    EXPECT_EQ(p, (Point{4, 2}));
    EXPECT_FALSE(CalcCrossPoint(p, {0, 0}, {2, 1}, {0, 5}, {4, 7}));
    EXPECT_EQ(p, (Point{4, 2}));

    const std::array h{1.0, 0.5};
    // Solves y = 1 + 0.5x together with x = 5 + 0.25y, each array being an intercept and a slope.
    // With a slope of 2 the second line runs parallel to the first.
    EXPECT_TRUE(CalcCrossPointHV(p, h.data(), std::array{5.0, 0.25}.data()));
    EXPECT_EQ(p, (Point{6, 4}));
    EXPECT_FALSE(CalcCrossPointHV(p, h.data(), std::array{5.0, 2.0}.data()));
}

TEST(Geometry, DropsPerpendiculars)
{
    Point foot{};
    double along = 0;
    // The direction is (0.6, 0.8) and the offset (1, -7), so the signed distance is 0.6 - 5.6 =
    // -5, behind the first point.
    CalcFootOfPerpendicular({1, 1}, {7, 9}, {2, -6}, foot, &along);
    EXPECT_EQ(foot, (Point{-2, -3}));
    EXPECT_EQ(along, -5);
    CalcFootOfPerpendicular({1, 1}, {1, 1}, {2, -6}, foot, nullptr);
    EXPECT_EQ(foot, (Point{1, 1}));
}

TEST(Rectangles, IncludeTheirEdges)
{
    const ImageRect tilted{{2, 0}, {12, 3}, {0, 6}, {10, 10}};
    EXPECT_EQ(tilted.GetCvRect(), cv::Rect(0, 0, 13, 11));
    EXPECT_EQ(tilted.RectSize(), (Pixel{10, 6})); // 10.77 and 6.32
    // The squares sum to 3.2e9, more than a 32-bit int can hold.
    EXPECT_NEAR((Pixel{40000, 40000}.Length()), 56568.54, 0.01);

    const auto outline = tilted.Clockwise();
    EXPECT_TRUE((Point{1, 3}.InConvexPolygon(outline.data(), 4)));
    EXPECT_FALSE((Point{0.9, 3}.InConvexPolygon(outline.data(), 4)));
    EXPECT_FALSE((Point{2, 0}.InConvexPolygon(outline.data(), 2)));

    RectL r{};
    EXPECT_TRUE(r.Intersection({0, 0, 10, 10}, {10, 4, 30, 20}));
    EXPECT_EQ(r, (RectL{10, 4, 10, 10}));
    EXPECT_FALSE(r.Intersection({0, 0, 5, 10}, {0, 20, 5, 30}));
    // After a false result r is no intersection: its top is already 20 while left and right still
    // hold the old 10.
    EXPECT_EQ(r, (RectL{10, 20, 10, 10}));
}

TEST(ChartPaper, DumpsItsRectangles)
{
    const test::OpenLog log;
    errno = gl_PrevErrno;
    ZR::tagChartPaper{{{2, 0}, {12, 3}, {0, 6}, {10, 10}}, {}, {6, 5}, 1.5}.Dump(false);
    // Only the end of the log is compared, so text written before the dump does not matter.
    EXPECT_THAT(log.Text(), testing::EndsWith("ChartPaper(tilt)[RotCenter:(6 5) Angle:1.5(degree CW)]\n"
                                              "  PaperRect[LT(2 0) RT(12 3) LB(0 6) RB(10 10)]\n"
                                              "  PaperFrameRect[LT(0 0) RT(0 0) LB(0 0) RB(0 0)]\n"
                                              "  PaperRectBBox[L:0 T:0 R:12 B:10 W:13 H:11]\n"));
}

} // namespace
