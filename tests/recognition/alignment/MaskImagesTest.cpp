/*
 * Checks the helpers that build masks, mask, turn and warp grey images, and measure the paper,
 * each on a small input whose result can be worked out by hand. Box and ListOf make the rectangles
 * and patch lists that go in, and the tests share no state. Rectangles given by corners include
 * both ends, so one from 10 to 39 is 30 pixels wide.
 */
#include "alignment/MaskImages.h"

#include "alignment/AlignmentFuncs.h"
#include "foundation/Result.h"
#include "support/Printers.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

namespace {

ZR::ImageRect Box(int left, int top, int right, int bottom)
{
    return ZR::RectL{left, top, right, bottom}.Corners();
}

ZR::PatchList ListOf(const std::vector<ZR::ImageRect>& rects)
{
    ZR::PatchList list;
    for (const ZR::ImageRect& rect : rects)
        list.patches_.emplace_back().rect = rect;
    return list;
}

TEST(MakeVectorRefPatchRect, BoundsEachListWithinThePapersSize)
{
    std::vector lists{ListOf({Box(10, 20, 40, 50), Box(60, 40, 90, 80)}), ListOf({Box(1, 1, 300, 30)})};
    ZR::tagChartPaper paper;
    paper.PaperRect = Box(0, 0, 200, 100);
    // The margin of 2.5 acts across only: 10 - 2.5 = 7.5 gives 7, and 90 + 2.5 = 92.5 gives 92.
    // The second list would reach from -1.5 to 302.5 and is cut to the paper, 0 to 200.
    EXPECT_THAT(MakeVectorRefPatchRect(lists, paper, {2.5, 0}),
                testing::ElementsAre(Box(7, 20, 92, 80), Box(0, 1, 200, 30)));
}

TEST(MakeBinImageFromImageRect, IncludesBothEndsAndClips)
{
    cv::Mat mask;
    // A cv::Rect 4 wide and 5 high marks 5 by 6 = 30 pixels, as its far corner counts too. The
    // second one lies outside the mask and the third has negative sides, so neither adds a pixel.
    MakeBinImageFromImageRect(std::vector<cv::Rect>{{2, 3, 4, 5}, {50, 50, 3, 3}, {9, 9, -4, -4}}, mask, 12, 10);
    EXPECT_EQ(cv::boundingRect(mask), cv::Rect(2, 3, 5, 6));
    EXPECT_EQ(cv::sum(mask)[0], 30 * 255);

    // The mask still holds the 30 pixels from above, so the count of 4 by 4 also shows that it is
    // cleared first.
    MakeBinImageFromImageRect({Box(-5, 6, 3, 20)}, mask, 12, 10);
    EXPECT_EQ(cv::boundingRect(mask), cv::Rect(0, 6, 4, 4));
    EXPECT_EQ(cv::sum(mask)[0], 16 * 255);
}

TEST(MakeMaskedImage, LaysAMaskOfAnotherSizeOnTheCorner)
{
    const cv::Mat masked = MakeMaskedImage(cv::Mat1b(20, 30, 7), cv::Mat1b(40, 20, 1), 220, 0);
    EXPECT_EQ(cv::countNonZero(masked.colRange(0, 20) != 7), 0);
    EXPECT_EQ(cv::countNonZero(masked.colRange(20, 30) != 220), 0);
}

TEST(GetClipImage, KeepsTheRectanglesOutlinedInNoise)
{
    const cv::Mat1b source(100, 120, 30);
    // Filled with 1 so that a write by a refused call shows: a level of 256, no source, and a
    // source that is the target itself must leave the clip as it was.
    cv::Mat1b clip(source.size(), 1);
    const std::vector rects{Box(10, 10, 50, 40)};
    EXPECT_EQ(GetClipImage(clip.data, source.data, 120, 100, 120, rects, 256), FAILURE);
    EXPECT_EQ(GetClipImage(clip.data, nullptr, 120, 100, 120, rects, 200), FAILURE);
    EXPECT_EQ(GetClipImage(clip.data, clip.data, 120, 100, 120, rects, 200), FAILURE);
    EXPECT_EQ(cv::countNonZero(clip != 1), 0);

    ASSERT_EQ(GetClipImage(clip.data, source.data, 120, 100, 120, rects, 201), SUCCESS);
    EXPECT_EQ(cv::countNonZero(clip(cv::Rect(13, 13, 35, 25)) != 30), 0);
    EXPECT_EQ(clip(10, 30), 110);
    cv::Scalar mean;
    cv::Scalar sigma;
    cv::meanStdDev(clip.rowRange(50, 100), mean, sigma);
    EXPECT_NEAR(mean[0], 201, 0.5);
    EXPECT_NEAR(sigma[0], 5, 0.5);
}

TEST(RotationImageVertical, TurnsWideAndTallImagesEitherWay)
{
    for (const cv::Size size : {cv::Size(90, 30), cv::Size(30, 90)}) {
        for (const auto direction : {kRotVertical90, kRotVertical270}) {
            cv::Mat image = cv::Mat1b::zeros(size);
            // The mark is off centre and not square, so a turn the wrong way puts it elsewhere.
            image(cv::Rect(4, 6, 5, 9)) = 255;
            cv::Mat expected;
            cv::rotate(image, expected,
                       direction == kRotVertical90 ? cv::ROTATE_90_COUNTERCLOCKWISE : cv::ROTATE_90_CLOCKWISE);

            ASSERT_TRUE(RotationImageVertical(image, direction, 0));
            ASSERT_EQ(image.size(), expected.size());
            const cv::Rect mark = cv::boundingRect(expected);
            EXPECT_THAT(cv::boundingRect(image), test::IsNear(mark.x, mark.y, 1));
            EXPECT_EQ(cv::boundingRect(image).size(), mark.size());
        }
    }
}

TEST(BiasToImage, SaturatesAndLeavesZeroAlone)
{
    const cv::Mat1b source = (cv::Mat1b(1, 4) << 0, 5, 100, 250);
    cv::Mat1b biased;
    BiasToImage(source, biased, 10);
    EXPECT_THAT(std::vector<int>(biased.begin(), biased.end()), testing::ElementsAre(0, 15, 110, 255));
    BiasToImage(source, biased, -10);
    EXPECT_THAT(std::vector<int>(biased.begin(), biased.end()), testing::ElementsAre(0, 0, 90, 240));
}

TEST(MakeLineImageFromPatchLists, DrawsOutlinesThatAWarpMoves)
{
    cv::Mat image;
    MakeLineImageFromPatchLists({ListOf({Box(10, 20, 40, 50)})}, image, 80, 70, 1, 255, 0);
    // The last row, 0.5, 0.5, 9, has no effect: the outline moves by (7, -3) alone, from (10, 20)
    // to (17, 17), and keeps its 31 pixels a side.
    TransImageByHomoMatrix(image, cv::Mat(cv::Matx33d(1, 0, 7, 0, 1, -3, 0.5, 0.5, 9)), image, cv::INTER_NEAREST);
    EXPECT_EQ(cv::boundingRect(image > 128), cv::Rect(17, 17, 31, 31));
    EXPECT_EQ(cv::countNonZero(image(cv::Rect(20, 20, 25, 25))), 0);
}

TEST(CalcChartPaperRot, GivesTheTiltWithItsSign)
{
    for (const int drop : {-7, 0, 7}) {
        ZR::tagChartPaper paper;
        // Along each side of 400 the corners shift by 7, and atan(7 / 400) is 1.003 degrees, hence
        // drop / 7. As y grows downwards, a positive angle is clockwise.
        paper.PaperRect = {{50, 50}, {450, 50 + drop}, {50 - drop, 450}, {450 - drop, 450 + drop}};
        CalcChartPaperRot(cv::Mat1b(500, 500), paper);
        EXPECT_NEAR(paper.Angle, drop / 7.0, 0.01);
        EXPECT_THAT(paper.RotCenter, test::IsNear(250 - drop / 2.0, 250 + drop / 2.0, 1));
    }
}

TEST(PaperSize, IsTheLastThatFitsEitherWayRound)
{
    EXPECT_EQ(PaperSize(297, 210, 1), A4);
    EXPECT_EQ(PaperSize(182.5, 257, 1), B5);
    // With 100 to spare both A4 and B4, 257 by 364, fit, and the later one is returned.
    EXPECT_EQ(PaperSize(210, 297, 100), B4);
    EXPECT_EQ(PaperSize(148, 211, 1), -1);
}

TEST(MakeImageRectOfChartRanges, AppendsAreasOfMoreThan500PixelsLargestFirst)
{
    cv::Mat1b image = cv::Mat1b::zeros(200, 200);
    // 167 by 3 is 501 pixels and just counts; the 25 by 20 below is exactly 500 and does not. The
    // element already in the list stays in front.
    image(cv::Rect(10, 2, 167, 3)) = 255;
    image(cv::Rect(10, 20, 30, 40)) = 255;
    image(cv::Rect(100, 100, 25, 20)) = 255;
    std::vector<ZR::ImageRect> rects(1);
    MakeImageRectOfChartRanges(image, rects);
    EXPECT_THAT(rects, testing::ElementsAre(ZR::ImageRect{}, Box(10, 20, 39, 59), Box(10, 2, 176, 4)));
}

} // namespace
