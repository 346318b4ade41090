/*
 * Tests of the resizing that keeps thin bright lines when an image shrinks, and of the debug dumps
 * of matrices. PlainResize states the expected result pixel by pixel, and the real function must
 * equal it exactly for each factor, direction and thread count tried, in place and on a view into
 * a larger image. Small hand-worked cases then show what survives shrinking, what a refusal logs
 * and how dump files are numbered.
 */
#include "alignment/ResizeImage.h"

#include "alignment/MatrixDumps.h"
#include "support/OpenLog.h"
#include "support/ThreadCounts.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

// Each target pixel is the brightest of a column strip and a row strip that start at its source
// position, not of the whole block. Positions past the source's edge read as 0.
cv::Mat1b PlainResize(const cv::Mat1b& src, double rowFactor, double columnFactor)
{
    const auto pixel = [&](double y, double x) { return y < src.rows && x < src.cols ? src(int(y), int(x)) : 0; };
    cv::Mat1b dst = cv::Mat1b::zeros(std::lround(rowFactor * src.rows), std::lround(columnFactor * src.cols));
    // The 0.4 lets the summed steps overshoot the end a little; positions that give no target
    // pixel are dropped below. With 124 columns and a factor of 0.1 the target has 12 columns, so
    // the step at x = 120 gives column 12 and is left out.
    for (double y = 0; y < src.rows + 0.4; y += 1 / rowFactor) {
        for (double x = 0; x < src.cols + 0.4; x += 1 / columnFactor) {
            int brightest = 0;
            for (double t = y; t < y + 1 / rowFactor; ++t)
                brightest = std::max(brightest, pixel(t, x));
            for (double t = x; t < x + 1 / columnFactor; ++t)
                brightest = std::max(brightest, pixel(y, t));
            // Summed steps can end just below a whole number, and the small addition keeps them
            // from falling into the pixel before.
            const cv::Point to(cvFloor(columnFactor * x + 1e-5), cvFloor(rowFactor * y + 1e-5));
            if (to.x < dst.cols && to.y < dst.rows)
                dst(to) = brightest;
        }
    }
    return dst;
}

TEST(ResizeImage, EqualsThePlainFormInPlaceAndOnAView)
{
    // The wide image is resized in many bands of rows, on each number of threads.
    for (const cv::Size size : {cv::Size(124, 225), cv::Size(2100, 90)}) {
        // The source is a view with foreign pixels on every side, so reading past its edge or
        // taking its rows as contiguous changes the result.
        cv::Mat1b whole(size + cv::Size(16, 5));
        cv::RNG(1).fill(whole, cv::RNG::UNIFORM, 0, 256);
        const cv::Mat1b src = whole(cv::Rect({3, 2}, size));
        for (const int threads : test::kThreadCounts) {
            const test::OpenCvThreads scope(threads);
            for (const double factor : {0.05, 0.1, 0.103, 0.5, 0.97, 0.9995, 1.0, 1.005, 1.03, 2.5}) {
                for (const int direction : {ZR::kResizeRows, ZR::kResizeColumns, ZR::kResizeBoth}) {
                    SCOPED_TRACE(testing::Message() << size << ' ' << factor << ' ' << direction << " on " << threads);
                    // The direction that is not resized keeps a factor of 1.
                    const cv::Mat1b expected = PlainResize(src, direction == ZR::kResizeColumns ? 1 : factor,
                                                           direction == ZR::kResizeRows ? 1 : factor);
                    cv::Mat1b image = src;
                    ASSERT_TRUE(ResizeImage(image, image, factor, direction));
                    // The sizes have to agree before the pixels can be compared.
                    ASSERT_EQ(image.size(), expected.size());
                    EXPECT_EQ(cv::countNonZero(image != expected), 0);
                    // The result must get memory of its own, even at a factor of 1: writing into
                    // the shared pixels would spoil the source for the following rounds.
                    EXPECT_NE(image.data, src.data);
                }
            }
        }
    }
}

TEST(ResizeImage, KeepsAThinLineButNotADotInsideABlock)
{
    // At 0.1 the 25 x 24 source becomes 3 rows of 2. The strips of the first block run along row 0
    // and column 0, so the dot at (5, 5) is missed, while the line in row 14 crosses the column
    // strips of the second row of blocks.
    cv::Mat1b src = cv::Mat1b::zeros(25, 24);
    src.row(14) = 200;
    src(5, 5) = 255;
    cv::Mat1b dst;
    ASSERT_TRUE(ResizeImage(src, dst, 0.1, ZR::kResizeBoth));
    EXPECT_THAT(std::vector<int>(dst.begin(), dst.end()), testing::ElementsAre(0, 0, 200, 200, 0, 0));
}

TEST(ResizeImage, RefusesAnUnknownDirection)
{
    const test::OpenLog log;
    cv::Mat dst;
    EXPECT_FALSE(ResizeImage(cv::Mat1b::zeros(20, 30), dst, 0.5, 3));
    EXPECT_THAT(log.Text(),
                testing::HasSubstr("ResizeImage(src(rows:20 cols:30) reduce:0.5 nDir:3) -> F dst(rows:0 cols:0)\n"));
}

TEST(MatrixDumps, WriteCountedFiles)
{
    const test::OpenLog log;
    const cv::Mat1f m = (cv::Mat1f(3, 3) << 9, 1, 1, 1, 5, 1, 1, 1, 3);
    DBG_EXPORT_FLOAT_MAT_AS_TEXT(m.row(0), "row");
    DBG_EXPORT_FLOAT_MAT_AS_TEXT(m.row(1), "row");
    DBG_EXPORT_FLOAT_MAX_CROSS_AS_TEXT(m, "cross");
    DBG_EXPORT_FLOAT_MAT_AS_IMG(m, "image");

    // The first number counts the dumps of one name, the second all dumps: the second "row" is
    // 1_1, and the first "cross" after it is 0_2.
    ASSERT_THAT(log.Files(), testing::ElementsAre("cross-0_2.txt", "image-0_3.jpg", "row-0_0.txt", "row-1_1.txt"));
    EXPECT_EQ(test::ReadFile("debug/row-1_1.txt"), "1.000000\t5.000000\t1.000000\t\r\n");
    EXPECT_THAT(test::ReadFile("debug/cross-0_2.txt"), testing::EndsWith("\t\r1.000000\t1.000000\t0.000000\t\r\n"));
    // The image dump stretches the matrix to 0..255 in place: (5 - 1) / (9 - 1) * 255 = 127.5. It
    // therefore comes after the text dumps, which need the original values.
    EXPECT_EQ(m(1, 1), 127.5F);
}

} // namespace
