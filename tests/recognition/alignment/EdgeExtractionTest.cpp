/*
 * Holds the fast image filters to slow, plain versions of themselves, which must agree in every
 * pixel for various image sizes, thread counts and both axes. The edge image is then compared with
 * the same filters run one after the other on the whole image, and tried on drawn shapes whose
 * edges are known. The last tests cover clearing a band along the paper outline and masking long
 * dark bars.
 */
#include "alignment/EdgeExtractionForTemplateMatch.h"
#include "alignment/vAroBarClean.h"
#include "sheet/Sheet.h"
#include "support/ThreadCounts.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

int Differences(const cv::Mat& a, const cv::Mat& b)
{
    return cv::countNonZero(a != b);
}

cv::Mat1b PlainMedian(const cv::Mat1b& src, int halfX, int halfY)
{
    cv::Mat1b dst = src.clone();
    for (int y = halfY; y < src.rows - halfY; ++y) {
        for (int x = halfX; x < src.cols - halfX; ++x) {
            // The window has an odd number of pixels, so the middle one is exact: half sizes 7 and
            // 0 give 15 values and element 7. Pixels whose window would leave the image keep their
            // source value, which for an image 14 wide and a half width of 7 is all of them.
            const cv::Mat1b window = src(cv::Rect(x - halfX, y - halfY, 2 * halfX + 1, 2 * halfY + 1));
            std::vector<int> values(window.begin(), window.end());
            std::ranges::sort(values);
            dst(y, x) = values[values.size() / 2];
        }
    }
    return dst;
}

cv::Mat1b PlainSobelAlongX(const cv::Mat1b& p)
{
    cv::Mat1b dst(p.size(), 127);
    for (int y = 1; y <= p.rows - 3; ++y) {
        for (int x = 1; x <= p.cols - 3; ++x) {
            int gx = 0;
            int gy = 0;
            // Taking the middle row or column twice gives the Sobel weights 1, 2, 1. One pixel at
            // the start and two at the end of each axis stay at 127.
            for (const int i : {-1, 0, 0, 1}) {
                gx += p(y + i, x + 1) - p(y + i, x - 1);
                gy += p(y + 1, x + i) - p(y - 1, x + i);
            }
            // Keeps gradients within 30 degrees of the x axis. With gx = 100, a gy of 50 is at
            // 26.6 degrees and gives 227, while a gy of 60 is at 31 degrees and leaves the neutral
            // 127.
            if (std::atan2(std::abs(gy), std::abs(gx)) <= CV_PI / 6)
                dst(y, x) = std::clamp(127 + gx, 0, 254);
        }
    }
    return dst;
}

cv::Mat1b PlainDegenerateAlongX(const cv::Mat1b& src, int limit)
{
    cv::Mat1b dst = src.clone();
    for (int y = limit; y < src.rows - limit - 1; ++y) {
        for (int x = limit; x < src.cols - limit - 1; ++x) {
            // One nearly neutral pixel within the limit on either side is enough to reset this
            // one, so lines lose that many pixels at each end. It reads the source and not the
            // result, or the neutral area would spread along the row.
            if (std::any_of(&src(y, x - limit), &src(y, x + limit + 1), [](int v) { return v >= 124 && v <= 130; }))
                dst(y, x) = 127;
        }
    }
    return dst;
}

cv::Mat1b PlainDeleteAlongX(const cv::Mat1b& src, int longest)
{
    const auto sign = [](int v) { return (v > 127) - (v < 127); };
    cv::Mat1b dst = src.clone();
    // Runs are cut off here, so one that goes on to the right edge counts just its part before
    // this column. With a width of 97 and a limit of 15 the end is 81: a run from column 70 counts
    // as 11 pixels and is reset up to column 80. The last row is left alone.
    const int end = src.cols - longest - 1;
    for (int y = 0; y < src.rows - 1; ++y) {
        for (int first = 0, next = 0; first < end; first = next) {
            while (next < end && sign(src(y, next)) == sign(src(y, first)))
                ++next;
            if (next - first <= longest)
                dst.row(y).colRange(first, next) = 127;
        }
    }
    return dst;
}

/// Smooth noise about the neutral grey, as a view into a larger image.
cv::Mat1b Clouds(cv::Size size)
{
    cv::Mat1b image(size + cv::Size(8, 8));
    cv::RNG(7).fill(image, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(image, image, {}, 1.5);
    // The rows of this view are not packed together in memory, so a filter that ignores the row
    // step gives wrong pixels. The fixed seed makes the same size give the same image each time.
    return image(cv::Rect({4, 4}, size));
}

TEST(EdgeFilters, MedianEqualsThePlainOne)
{
    for (const int threads : test::kThreadCounts) {
        const test::OpenCvThreads scope(threads);
        // The first two images are of several bands, the second of more than the threads.
        for (const cv::Size size : {cv::Size(300, 130), cv::Size(3000, 40), cv::Size(15, 15), cv::Size(14, 3)}) {
            for (const cv::Size half : {cv::Size(7, 0), cv::Size(0, 7), cv::Size(2, 1), cv::Size(0, 0)}) {
                SCOPED_TRACE(testing::Message() << size << half << " on " << threads << " threads");
                const cv::Mat1b src = Clouds(size);
                // Shares its pixels with src, so the filter has to build its result in a new
                // buffer. If it wrote over its input, the plain median below would start from
                // pixels already filtered.
                cv::Mat image = src;
                medianFilter(image, image, half.width, half.height);
                EXPECT_EQ(Differences(image, PlainMedian(src, half.width, half.height)), 0);
            }
        }
    }
}

TEST(EdgeFilters, MedianBlurInBandsEqualsTheLibrarysOnTheWholeImage)
{
    for (const int threads : test::kThreadCounts) {
        const test::OpenCvThreads scope(threads);
        // The first two are of several bands.
        for (const cv::Size size : {cv::Size(300, 700), cv::Size(3000, 90), cv::Size(15, 15), cv::Size(14, 3)}) {
            // Where two bands meet, each needs window / 2 pixels of the other, two for a window of
            // 5, and must not treat the seam as an image border.
            for (const int window : {3, 5}) {
                SCOPED_TRACE(testing::Message() << size << " " << window << " on " << threads << " threads");
                const cv::Mat1b src = Clouds(size);
                cv::Mat plain;
                cv::medianBlur(src, plain, window);
                cv::Mat banded;
                medianBlurInBands(src, banded, window);
                EXPECT_EQ(Differences(banded, plain), 0);
            }
        }
    }
}

TEST(EdgeFilters, OthersEqualThePlainOnesOnBothAxes)
{
    const test::OpenCvThreads scope(test::kThreadCounts[std::size(test::kThreadCounts) - 1]);
    // The last is filtered in several stripes either way.
    for (const cv::Size size :
         {cv::Size(97, 61), cv::Size(2000, 30), cv::Size(16, 17), cv::Size(3, 3), cv::Size(2000, 300)}) {
        const cv::Mat1b src = Clouds(size);
        // Runs the filter along x, then on the transposed image with the other direction, and
        // turns that result back. The second call gets a dst that already holds an image, often of
        // another shape, so the filter must resize it.
        const auto expectOnBothAxes = [&](auto filter, int alongX, const cv::Mat& expected) {
            cv::Mat dst;
            filter(src, dst, alongX);
            EXPECT_EQ(Differences(dst, expected), 0) << size;
            filter(src.t(), dst, 1 - alongX);
            EXPECT_EQ(Differences(dst.t(), expected), 0) << size;
        };
        expectOnBothAxes(sobelAngleSelective, 0, PlainSobelAlongX(src));
        // The edge image uses 2, 7 and 15. Zero is the limit case: no run is short enough to
        // delete, and only pixels that are nearly neutral themselves are reset.
        for (const int n : {0, 2, 7, 15}) {
            SCOPED_TRACE(n);
            expectOnBothAxes([n](cv::Mat s, cv::Mat& d, int direction) { degenerateByLimit(s, d, n, direction); }, 0,
                             PlainDegenerateAlongX(src, n));
            // Direction 1 means along x here, while for the two filters above it is 0.
            expectOnBothAxes([n](cv::Mat s, cv::Mat& d, int direction) { deleteShortLines(s, d, n, direction); }, 1,
                             PlainDeleteAlongX(src, n));
        }
    }
}

/// The edge image as plain whole-image steps: the scan smoothed, then for each axis its steps one after the other.
cv::Mat1b PlainEdgeImage(const cv::Mat& scan, cv::Mat& smoothed)
{
    cv::medianBlur(scan, smoothed, 5);
    cv::blur(smoothed, smoothed, {3, 3}, {-1, -1}, cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
    // With x = 1 this finds lines that run along x: the median works along the line and the
    // gradient across it. Seven pixels then go from each end and two from each side, and what is
    // left must be longer than 15. With x = 0 the axes change places.
    const auto edgesAlong = [&](int x) {
        cv::Mat edges;
        medianFilter(smoothed, edges, 7 * x, 7 * (1 - x));
        sobelAngleSelective(edges, edges, x);
        medianFilter(edges, edges, 7 * x, 7 * (1 - x));
        degenerateByLimit(edges, edges, 7, 1 - x);
        degenerateByLimit(edges, edges, 2, x);
        deleteShortLines(edges, edges, 15, x);
        // Turns neutral 127 into 0 and both extremes, 0 and 254, into 254, so that the two
        // directions can be added.
        foldToAbsolute(edges, edges);
        return edges;
    };
    cv::Mat sum = edgesAlong(1);
    sum += edgesAlong(0);
    return sum;
}

TEST(EdgeImage, EqualsThePlainStepsAndSmoothsItsInputAsThey)
{
    const cv::Mat1b scan = sim::Sheet::Small().With(sim::Chart(6, 4)).Tilted(1.5).Scan().image;
    const std::vector<cv::Mat1b> images{
        scan, Clouds({300, 230}), Clouds({3000, 40}), Clouds({15, 15}), Clouds({14, 3}), Clouds({1, 1})};
    for (const int threads : test::kThreadCounts) {
        const test::OpenCvThreads scope(threads);
        for (const cv::Mat1b& image : images) {
            SCOPED_TRACE(testing::Message() << image.size() << " on " << threads << " threads");
            cv::Mat plainSmoothed;
            const cv::Mat1b plain = PlainEdgeImage(image, plainSmoothed);
            // The call overwrites its first argument with the smoothed scan, so each run needs its
            // own copy.
            cv::Mat smoothed = image.clone();
            cv::Mat edges;
            EdgeExtractionForTemplateMatch().MakeEdgeImgOfCIS(smoothed, edges);
            EXPECT_EQ(Differences(edges, plain), 0);
            EXPECT_EQ(Differences(smoothed, plainSmoothed), 0);
        }
    }
}

cv::Mat1b EdgesOf(const cv::Mat& image)
{
    cv::Mat edges = image.clone();
    // One image serves as input and output, so the edges must be what remains in it, not the
    // smoothed scan.
    EdgeExtractionForTemplateMatch().MakeEdgeImgOfCIS(edges, edges);
    return edges;
}

TEST(EdgeImage, ShowsASoftStepAsOneLineAndASharpOneNotAtAll)
{
    cv::Mat1b step = cv::Mat1b::zeros(80, 120);
    step.rowRange(40, 80) = 200;
    const cv::Rect middle(20, 10, 80, 60);
    // Smoothing spreads the sharp step so that four rows, 38 to 41, have a gradient. Taking two
    // rows from each side leaves nothing.
    EXPECT_EQ(cv::countNonZero(EdgesOf(step)(middle)), 0);

    // A row of middle grey widens the gradient to five rows, 38 to 42, of which row 40 survives.
    step.row(40) = 100;
    cv::Mat1b line = cv::Mat1b::zeros(step.size());
    line.row(40) = 254;
    EXPECT_EQ(Differences(EdgesOf(step)(middle), line(middle)), 0);
    EXPECT_EQ(Differences(cv::Mat(EdgesOf(step.t()).t())(middle), line(middle)), 0);
    // The opposite step has a negative gradient, which must give the same line.
    EXPECT_EQ(Differences(EdgesOf(200 - step)(middle), line(middle)), 0);
}

TEST(EdgeImage, LeavesOutDiagonalAndShortEdges)
{
    cv::Mat1b image(200, 200, 220);
    // The sides of this diamond lie at 45 degrees, beyond the 30 degree limit for both axes.
    cv::fillConvexPoly(image, std::vector<cv::Point>{{100, 30}, {170, 100}, {100, 170}, {30, 100}}, 40);
    // Sides of about 20 pixels lose 7 at each end, and the rest is too short to be kept.
    image(cv::Rect(160, 160, 20, 20)) = 40;
    cv::GaussianBlur(image, image, {}, 1.2);
    EXPECT_EQ(cv::countNonZero(EdgesOf(image)), 0);
}

TEST(EdgeImage, LosesABandAlongThePaperOutline)
{
    const cv::Mat1b edges(200, 200, 150);
    cv::Mat1b cleaned;
    EdgeExtractionForTemplateMatch().DeletePaperRectOnEdgeImg(edges, ZR::RectL{30, 40, 170, 160}.Corners(), 20,
                                                              cleaned);
    // The band lies on both sides of the outline, about half of the given 20 on each: 9 pixels
    // away is cleared, 12 is not.
    for (const cv::Point onBand : {cv::Point(21, 100), {179, 100}, {100, 49}, {100, 151}})
        EXPECT_EQ(cleaned(onBand), 0) << onBand;
    for (const cv::Point clear : {cv::Point(18, 100), {100, 100}, {100, 52}})
        EXPECT_EQ(cleaned(clear), 150) << clear;
    EXPECT_EQ(cv::countNonZero(edges != 150), 0);
}

TEST(BarMask, CoversLongEvenBlackBarsAndItsSimpleFormAnyLongDarkOne)
{
    struct Case {
        const char* name;
        int length, grey, greyOfEnd, paper;
        bool cleared, clearedBySimpleForm;
    };
    // A bar must be long and end before the image border for either form. The simple form accepts
    // the grey, faint and uneven bars that the other refuses.
    for (const Case& c : {Case{"bar", 600, 5, 5, 230, true, true},
                          {"short", 390, 5, 5, 230, false, false},
                          {"grey", 600, 30, 30, 230, false, true},
                          {"faint", 600, 5, 5, 50, false, true},
                          {"uneven", 600, 0, 20, 100, false, true},
                          {"up to the border", 750, 5, 5, 230, false, false}}) {
        for (const bool upright : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << upright);
            cv::Mat1b scan(400, 900, c.paper);
            scan(cv::Rect(150, 170, c.length, 60)) = c.grey;
            scan(cv::Rect(150 + c.length - 60, 170, 60, 60)) = c.greyOfEnd;
            // Transposing twice gives the original back, so the same function turns the scan and
            // brings the results upright again.
            const auto turned = [&](const cv::Mat& m) { return upright ? cv::Mat(m.t()) : m; };

            cv::Mat mask;
            vAroBarClean::MakeVaroBarMask(turned(scan), mask);
            cv::Mat edges(mask.size(), CV_8UC1, cv::Scalar(200));
            vAroBarClean::CleanBar(edges, mask);
            // Reaches 40 pixels beyond the bar on both long sides, since its borders have to go as
            // well. A mean of exactly 0 or 200 means that every pixel was cleared or none was
            // touched.
            const cv::Rect barAndBorders(150, 130, c.length, 140);
            EXPECT_DOUBLE_EQ(cv::mean(turned(edges)(barAndBorders))[0], c.cleared ? 0 : 200);
            EXPECT_DOUBLE_EQ(cv::mean(turned(edges).rowRange(0, 115))[0], 200);

            makeVaroBarMask(turned(scan), mask);
            // In the mask itself 0 clears and 1 keeps.
            EXPECT_DOUBLE_EQ(cv::mean(turned(mask)(barAndBorders))[0], c.clearedBySimpleForm ? 0 : 1);
        }
    }
}

} // namespace
