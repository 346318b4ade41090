/*
 * Checks three static geometry helpers with tables of small cases: finding a standard paper by
 * size and direction, telling on which sides of a quadrilateral a point lies, and copying clipped
 * rectangles between images. No core object or instrument is involved.
 */
#include "core/CMatchingChart.h"
#include "core/CVelmarchCore.h"

#include <gmock/gmock.h>

namespace kq5 {
namespace {

TEST(MatchingGeometry, APaperIsStandardWithinFivePercentAndInItsOwnDirection)
{
    const struct {
        CMatchingChart::PaperData paper;
        int row;
    } cases[] = {
        {{21010, 29690, 0}, 2}, {{22050, 29700, 0}, 2},  {{22100, 29700, 0}, -1}, {{19900, 29700, 0}, -1},
        {{29700, 21000, 1}, 7}, {{42000, 29700, 1}, -1}, {{21590, 27940, 0}, -1}, {{6350, 4450, 1}, 22},
    };
    // Both lengths must fit: 22050 is 21000 plus 5 percent and passes, 22100 fails, and 21590 by
    // 27940 fails on its height, as 29700 less 5 percent is 28215. -1 stands for no match.
    for (const auto& [paper, row] : cases) {
        std::uint32_t id = 0;
        EXPECT_EQ(CMatchingChart::GetPaperID(id, paper) ? static_cast<int>(id) : -1, row) << paper.width;
    }
}

TEST(MatchingGeometry, TellsOnWhichSidesOfAQuadrilateralAPointLies)
{
    const ZR::ImageRect square = ZR::RectL{0, 0, 10, 10}.Corners();
    const ZR::ImageRect leaningLeft{{0, 0}, {50, 0}, {10, 100}, {60, 100}};
    const ZR::ImageRect leaningRight{{10, 0}, {60, 0}, {0, 100}, {50, 100}};
    const ZR::ImageRect flat{{0, 0}, {10, 0}, {3, 2}, {13, 2}};
    const struct {
        ZR::ImageRect rect;
        ZR::PositionT<int> point;
        int sides;
    } cases[] = {
        {square, {5, 5}, 0},         {square, {0, 10}, 0},        {square, {-1, -1}, 5},
        {square, {11, 11}, 10},      {leaningLeft, {5, 90}, 1},   {leaningLeft, {55, 90}, 0},
        {leaningLeft, {55, 10}, 2},  {leaningRight, {5, 10}, 1},  {leaningRight, {5, 90}, 0},
        {leaningRight, {55, 90}, 2}, {leaningRight, {55, 10}, 0}, {flat, {1, 2}, 0},
    };
    // The sides add up as bits, 1 left, 2 right, 4 above and 8 below, and a point on an edge is
    // inside. At y 90 the left edge of `leaningLeft` is at x 9, so x 5 lies left of it.
    for (const auto& [rect, point, sides] : cases)
        EXPECT_EQ(CMatchingChart::SearchPositionOnRect(rect, point), sides) << point.x << " " << point.y;
}

TEST(MatchingGeometry, CopiesOfRectanglesStayInsideBothImages)
{
    const std::vector<unsigned char> source{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<unsigned char> pixels(9);
    tKQ5_Image image{3, 3, 8, pixels.data()};
    CVelmarchCore::GetClipImage(&image, source.data(), 4, 2,
                                {ZR::RectL{-5, -5, 1, 1}.Corners(), ZR::RectL{1, 1, 50, 50}.Corners()});
    // Pixels keep their coordinates, and right and bottom edges are exclusive. The second
    // rectangle is cut to columns 1 and 2 by the target and to row 1 by the source, giving 6 and
    // 7.
    EXPECT_THAT(pixels, testing::ElementsAre(1, 0, 0, 0, 6, 7, 0, 0, 0));
}

} // namespace
} // namespace kq5
