/*
 * Checks the filters that work along the rows or columns of an image: means, differences, erosion
 * and dilation, medians, edge binarization, thinning and projections. Expected values are either
 * written out by hand for a short row or computed by a slower or independent way, such as OpenCV's
 * own functions or ThinByPasses. Many tests run the same data along x and, transposed, along y,
 * and some filter a view inside a larger image to show that its surroundings are neither read nor
 * changed.
 */
#include "foundation/Result.h"
#include "support/OpenLog.h"
#include "support/ThreadCounts.h"
#include "toolkit/AveFilter.h"
#include "toolkit/AxisProjection.h"
#include "toolkit/DiffFilter.h"
#include "toolkit/LineThinning.h"
#include "toolkit/MedianFilterExt.h"
#include "toolkit/MorphologicalFilter.h"
#include "toolkit/PatchEdgeBinarization.h"

#include <gmock/gmock.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// One row, in which '#' is 255 and anything else 0.
cv::Mat1b Row(std::string pixels)
{
    // The matrix made here only points into the string, which dies on return. The comparison
    // writes its result into a new matrix, so nothing refers to the string any more.
    return cv::Mat(1, static_cast<int>(pixels.size()), CV_8UC1, pixels.data()) == '#';
}

template <typename T>
std::vector<T> Values(const cv::Mat& image)
{
    EXPECT_EQ(image.type(), cv::DataType<T>::type);
    return {image.begin<T>(), image.end<T>()};
}

/// Thins by the definition: each pass slides a window of four pixels over the state before it. Returns the passes.
unsigned ThinByPasses(cv::Mat1b& image)
{
    // The last pass, which changes nothing, is counted too, so an image that needs no thinning
    // gives 1.
    for (unsigned passes = 1;; ++passes) {
        const cv::Mat1b before = image.clone();
        for (int y = 0; y < image.rows; ++y) {
            // The last window ends one pixel before the last column, which is therefore neither
            // read nor cleared. Rows of four pixels or fewer have no window at all.
            for (int x = 0; x <= image.cols - 5; ++x) {
                const unsigned char* p = &before(y, x);
                // Reading the state before the pass lets both ends of a run shrink at once. In a
                // row of nine, a run over columns 1 to 5 becomes 2 to 4, then 3, and the third
                // pass finds nothing. Of a run of two the left pixel goes. Any other grey matches
                // neither rule.
                if (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 0)
                    image(y, x + 2) = 0;
                else if (p[0] == 0 && p[1] == 255 && p[2] == 255)
                    image(y, x + 1) = 0;
            }
        }
        if (cv::norm(image, before) == 0)
            return passes;
    }
}

TEST(AveFilter, AnEvenWindowReachesFurtherBackAndStopsAtTheView)
{
    const cv::Mat1b parent({1, 7}, {99, 8, 0, 0, 40, 0, 99});
    const cv::Mat row = parent.colRange(1, 6);
    cv::Mat mean;
    AveFilter().Exec(row, mean, 4, AveFilter::kAlongX);
    // A window of 4 covers two pixels before, the pixel itself and one after, and the view's end
    // pixels are repeated beyond it. The first mean is (8 + 8 + 8 + 0) / 4 = 6, the third (8 + 0 +
    // 0 + 40) / 4 = 12. Reading a 99 from the parent would raise the outer ones.
    EXPECT_THAT(Values<float>(mean), ElementsAre(6, 4, 12, 10, 10));
    AveFilter().Exec(row.t(), mean, 4, AveFilter::kAlongY);
    EXPECT_THAT(Values<float>(mean), ElementsAre(6, 4, 12, 10, 10));
    EXPECT_THROW(AveFilter().Exec(row, mean, 0, AveFilter::kAlongX), cv::Exception);
}

TEST(AveFilter, MeansIntoAReusedBufferAreThoseOfANewOne)
{
    cv::Mat1b grey(90, 70);
    cv::RNG(3).fill(grey, cv::RNG::UNIFORM, 0, 256);
    const auto same = [](const cv::Mat& a, const cv::Mat& b) {
        // Size and type come first, because comparing matrices that differ in them throws.
        return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
    };
    for (const auto direction : {AveFilter::kAlongX, AveFilter::kAlongY}) {
        SCOPED_TRACE(direction);
        cv::Mat plain;
        AveFilter().Exec(grey, plain, 9, direction);

        // No mean of 8-bit pixels is negative, so a pixel left unwritten would show.
        cv::Mat buffer(grey.size(), CV_32FC1, cv::Scalar(-7.5F)); // what an earlier filter left
        const unsigned char* const pixels = buffer.data;
        AveFilter().ExecInto(grey, buffer, 9, direction);
        EXPECT_EQ(buffer.data, pixels);
        EXPECT_TRUE(same(buffer, plain));

        const cv::Mat held = buffer.clone();
        // The second header makes the buffer shared, so it may not be overwritten. The inverted
        // source gives other means, which would show up in the held copy.
        const cv::Mat holder = buffer; // somebody else still reads it
        AveFilter().ExecInto(255 - grey, buffer, 9, direction);
        EXPECT_NE(buffer.data, pixels);
        EXPECT_TRUE(same(holder, held));

        cv::Mat small(10, 10, CV_32FC1);
        AveFilter().ExecInto(grey, small, 9, direction);
        EXPECT_TRUE(same(small, plain));

        cv::Mat source;
        grey.convertTo(source, CV_32F);
        const cv::Mat original = source.clone();
        // Another header on the source's pixels: writing there would destroy values that the
        // filter still has to read.
        cv::Mat into = source;
        AveFilter().ExecInto(source, into, 9, direction); // the source's own buffer never serves
        EXPECT_TRUE(same(source, original));
        EXPECT_TRUE(same(into, plain));
    }
}

TEST(DiffFilter, SubtractsTheLaterPixelFromTheEarlier)
{
    const cv::Mat1b step = Row(".....#####") / 255;
    // The pixel at i gets the value (distance + 1) / 2 places before it minus the one distance
    // further on, with the ends repeated. For 2 that is s[i - 1] - s[i + 1], which is -1 at 4 and
    // 5, on both sides of the step. A distance of 0 acts like 1.
    const std::pair<unsigned short, std::vector<short>> cases[] = {
        {0, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0}},
        {1, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0}},
        {2, {0, 0, 0, 0, -1, -1, 0, 0, 0, 0}},
        {6, {0, 0, -1, -1, -1, -1, -1, -1, 0, 0}},
    };
    for (const auto& [distance, expected] : cases) {
        cv::Mat difference;
        DiffFilter(distance).ExecDirectionX(step, difference);
        EXPECT_EQ(Values<short>(difference), expected);
        DiffFilter(distance).ExecDirectionY(step.t(), difference);
        EXPECT_EQ(Values<short>(difference), expected);
    }
}

TEST(DiffFilter, AgreesWithACorrelationAtEveryImageSize)
{
    cv::RNG random(5);
    for (const int width : {1, 2, 5, 6, 7, 8, 40}) {
        for (const unsigned short distance : {1, 3, 6}) {
            cv::Mat1f source(4, width);
            // Differences can reach 60000, beyond what a short holds, so the conversion below also
            // fixes how they saturate and round. Some widths are shorter than the kernel, where
            // the repeated border supplies the rest.
            random.fill(source, cv::RNG::UNIFORM, -30000, 30000);
            cv::Mat1f kernel(1, distance + 1, 0.0F);
            kernel(0) = 1;
            kernel(distance) = -1;
            cv::Mat expected;
            cv::filter2D(source, expected, CV_32F, kernel, {-1, -1}, 0, cv::BORDER_REPLICATE);
            expected.convertTo(expected, CV_16S);

            cv::Mat alongX;
            cv::Mat alongY;
            DiffFilter(distance).ExecDirectionX(source, alongX);
            DiffFilter(distance).ExecDirectionY(source.t(), alongY);
            EXPECT_EQ(cv::norm(alongX, expected) + cv::norm(alongY.t(), expected), 0) << width << ' ' << distance;
        }
    }
}

TEST(DiffFilter, PlotsARowAsBars)
{
    const cv::Mat plot = DiffFilter(1).GetCuttingPlaneX(cv::Mat1s({1, 3}, {0, 5, -999}), 0);
    // Bars are dark on a bright ground. Zero draws none, 5 darkens five rows above the middle, and
    // -999 is cut off at the plot's edge, leaving 256 bright rows.
    EXPECT_EQ(cv::countNonZero(plot.col(0)), 512);
    EXPECT_EQ(cv::countNonZero(plot.col(1).rowRange(0, 255)), 250);
    EXPECT_EQ(cv::countNonZero(plot.col(2)), 256);
}

TEST(MorphologicalFilter, DoesNotErodeFromTheBorderOfAView)
{
    // Column 0 lies outside the view. If its 0 were read, the first run, columns 1 to 5, would
    // shrink from the left as well and keep only column 3; as it is, columns 1 to 3 remain. The
    // run of four vanishes, and that of seven keeps its middle three.
    const cv::Mat1b row = Row(".#####..####..#######..");
    const std::vector expected = Values<unsigned char>(Row(".###............###...."));

    cv::Mat1b parent = row.clone();
    cv::Mat view = parent.colRange(1, parent.cols);
    MorphologicalFilter(2, 0).ExecDirectionX(view);
    EXPECT_EQ(Values<unsigned char>(parent), expected);

    parent = row.t();
    view = parent.rowRange(1, parent.rows);
    MorphologicalFilter(2, 0).ExecDirectionY(view);
    EXPECT_EQ(Values<unsigned char>(parent), expected);
}

TEST(MorphologicalFilter, DropsShortRunsThenBridgesGaps)
{
    cv::Mat image = Row("....####.####....##.....");
    // Eroding by 1 leaves columns 5 to 6 and 10 to 11 and wipes out the run of two. Dilating by 2
    // joins them into 3 to 13, and the last erosion brings the outer ends back to 4 and 12.
    MorphologicalFilter().ExecDirectionX(image, 1, 2, 1);
    EXPECT_THAT(Values<unsigned char>(image), ElementsAreArray(Row("....#########...........")));
}

TEST(MorphologicalFilter, AThinLineSurvivesEitherAxisButNotBoth)
{
    cv::Mat image = cv::Mat::zeros(20, 20, CV_8UC1);
    // Two wide and twelve high: erosion by 1 along x wipes it out, while along y it shrinks to ten
    // rows and grows back. The call with counts keeps what one axis preserves; the call without
    // them does not. The 2 by 2 speck below survives neither axis.
    image(cv::Rect(5, 3, 2, 12)) = 255;
    image(cv::Rect(12, 12, 2, 2)) = 255;
    MorphologicalFilter filter(1, 1);
    filter.ExecDirectionXY(image, 1, 1, 0);
    EXPECT_EQ(cv::countNonZero(image), 2 * 12);
    filter.ExecDirectionXY(image);
    EXPECT_EQ(cv::countNonZero(image), 0);
}

TEST(MorphologicalFilter, NearContentFiltersAsTheWholeImageDoes)
{
    struct Case {
        cv::Rect content; ///< Where the print lies; the rest is 0.
        int erode1, dilate1, erode2;
    };
    const Case cases[]{
        {{300, 200, 400, 300}, 24, 33, 9}, // a sheet's counts, far from the edges
        {{0, 0, 200, 150}, 24, 33, 9},     // touching the left-top corner
        {{850, 650, 150, 150}, 5, 8, 3},   // the right-bottom one
        {{1, 40, 2, 30}, 2, 3, 1},         // a thin line at the left, where OpenCV's box can come out short
        {{40, 300, 900, 4}, 0, 6, 0},      {{0, 0, 1000, 800}, 3, 4, 2}, // everything
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " " << c.erode1 << " " << c.dilate1 << " " << c.erode2);
        cv::Mat image = cv::Mat::zeros(800, 1000, CV_8UC1);
        cv::RNG random(3);
        cv::Mat print(c.content.size(), CV_8UC1);
        random.fill(print, cv::RNG::UNIFORM, 0, 2);
        // Size and type match those of the view, so copyTo writes into the image instead of giving
        // the temporary header a new buffer.
        cv::Mat(print * 255).copyTo(image(c.content));
        cv::Mat plain = image.clone();

        const MorphologicalFilter filter;
        filter.ExecDirectionXY(plain, c.erode1, c.dilate1, c.erode2);
        filter.ExecDirectionXYNearContent(image, c.erode1, c.dilate1, c.erode2);
        EXPECT_EQ(cv::norm(image, plain, cv::NORM_INF), 0);
    }
    cv::Mat empty = cv::Mat::zeros(50, 60, CV_8UC1);
    MorphologicalFilter().ExecDirectionXYNearContent(empty, 2, 3, 1);
    EXPECT_EQ(cv::countNonZero(empty), 0);
}

TEST(MorphologicalFilter, GivesOpenCVsGreysForEveryCount)
{
    struct Case {
        cv::Size size;
        int erode1, dilate1, erode2;
    };
    const Case cases[]{
        {{700, 300}, 24, 33, 9}, // a sheet's counts
        {{61, 45}, 1, 1, 1},     // the shortest window
        {{37, 29}, 15, 2, 31},   // windows longer than the lines
        {{70, 66}, 16, 31, 32},  // windows one pixel short of, and at, a power of two
        {{1, 90}, 3, 0, 5},      // a single column, and a step left out
        {{90, 1}, 0, 7, 0},      // a single row
    };
    const int threadsBefore = cv::getNumThreads();
    cv::setNumThreads(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.erode1 << " " << c.dilate1 << " " << c.erode2);
        // Leaves pixels on all four sides of the view. The final comparison covers the whole
        // image, so a write outside the view would be noticed.
        cv::Mat image(c.size + cv::Size(4, 3), CV_8UC1);
        cv::RNG random(7);
        random.fill(image, cv::RNG::UNIFORM, 0, 256);
        image(cv::Rect(0, 0, image.cols / 2, image.rows / 3)) = 255; // runs of one grey too
        const cv::Rect inside(cv::Point(1, 2), c.size);
        for (const bool alongX : {true, false}) {
            const cv::Mat kernel = alongX ? cv::Mat::ones(1, 3, CV_8UC1) : cv::Mat::ones(3, 1, CV_8UC1);
            cv::Mat expected = image.clone();
            cv::Mat expectedView = expected(inside);
            // Isolation keeps OpenCV from reading the parent's pixels beyond the view. With the
            // default border value, the outside then neither erodes nor dilates the content.
            constexpr int kBorder = cv::BORDER_CONSTANT | cv::BORDER_ISOLATED;
            cv::erode(expectedView, expectedView, kernel, {-1, -1}, c.erode1, kBorder);
            cv::dilate(expectedView, expectedView, kernel, {-1, -1}, c.dilate1, kBorder);
            cv::erode(expectedView, expectedView, kernel, {-1, -1}, c.erode2, kBorder);

            cv::Mat filtered = image.clone();
            cv::Mat view = filtered(inside);
            const MorphologicalFilter filter;
            alongX ? filter.ExecDirectionX(view, c.erode1, c.dilate1, c.erode2)
                   : filter.ExecDirectionY(view, c.erode1, c.dilate1, c.erode2);
            EXPECT_EQ(cv::norm(filtered, expected, cv::NORM_INF), 0) << (alongX ? "along x" : "along y");
        }
    }
    cv::setNumThreads(threadsBefore);
}

TEST(MorphologicalFilter, FiltersBandsOnSeveralThreadsAsOnOne)
{
    struct Case {
        cv::Size size;
        int erode1, dilate1, erode2;
    };
    const Case cases[]{
        {{1000, 800}, 24, 33, 9}, // a sheet's counts
        {{333, 517}, 5, 8, 3},    // no multiple of a band
        {{200, 64}, 2, 3, 1},     // one band only along one axis
        {{90, 700}, 0, 6, 0},
    };
    const int threadsBefore = cv::getNumThreads();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.erode1 << " " << c.dilate1 << " " << c.erode2);
        cv::Mat image(c.size, CV_8UC1);
        cv::RNG random(5);
        random.fill(image, cv::RNG::UNIFORM, 0, 2);
        image *= 255;
        const cv::Mat view = image(cv::Rect(3, 2, c.size.width - 5, c.size.height - 3)); // a view, as near content
        std::vector<cv::Mat> results;
        for (const int threads : {1, 4}) {
            cv::setNumThreads(threads);
            const MorphologicalFilter filter;
            cv::Mat alongX = view.clone();
            cv::Mat alongY = view.clone();
            cv::Mat both = image.clone();
            cv::Mat bothView = both(cv::Rect(3, 2, c.size.width - 5, c.size.height - 3));
            filter.ExecDirectionX(alongX, c.erode1, c.dilate1, c.erode2);
            filter.ExecDirectionY(alongY, c.erode1, c.dilate1, c.erode2);
            filter.ExecDirectionXY(bothView, c.erode1, c.dilate1, c.erode2);
            // Three results for one thread are followed by three for four threads, so k and k + 3
            // belong together. Of the last kind the whole image is kept, to include what surrounds
            // the view.
            results.insert(results.end(), {alongX, alongY, both});
        }
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(cv::norm(results[k], results[k + 3], cv::NORM_INF), 0) << k;
    }
    cv::setNumThreads(threadsBefore);
}

TEST(MedianFilterExt, TheDiamondRemovesWhatTheSquareKeeps)
{
    cv::Mat1b source = cv::Mat1b::zeros(9, 9);
    // A block three wide and two high. At its two middle pixels, the square window holds six
    // bright pixels of nine, a majority; at its corners only four. The diamond, which reaches two
    // pixels along each axis, holds six of thirteen even in the middle, so nothing is left.
    source(cv::Rect(3, 3, 3, 2)) = 200;
    MedianFilterExt filter(&source, MedianFilterExt::kSquare3x3);
    cv::Mat result;
    ASSERT_TRUE(filter.ExecMedianFilter(result));
    EXPECT_EQ(cv::countNonZero(result), 2);
    filter.SetMedianFilterType(MedianFilterExt::kDiamond13);
    ASSERT_TRUE(filter.ExecMedianFilter(result));
    EXPECT_EQ(cv::countNonZero(result), 0);

    // In a corner, the replicated border makes the corner pixel and its neighbour eight of the thirteen.
    source(cv::Rect(0, 0, 2, 1)) = 50;
    ExecMedianType13Neibour(source, result);
    EXPECT_EQ(result.at<unsigned char>(0, 0), 50);

    filter.SetMedianFilterType(2);
    EXPECT_FALSE(filter.ExecMedianFilter(result));
    EXPECT_FALSE(MedianFilterExt(nullptr, MedianFilterExt::kDiamond13).ExecMedianFilter(result));
}

TEST(PatchEdgeBinarization, KeepsStrongEdgesExceptBetweenOppositeSigns)
{
    // The threshold of 20 counts as strong, 19 does not. The neighbours 25 and -30 have opposite
    // signs and clear each other. The last value has no positive counterpart in a short, so its
    // magnitude needs a wider type.
    const cv::Mat1s row({1, 9}, {-20, -19, 0, 19, 20, 30, 25, -30, -32768});
    const std::vector<unsigned char> strong = {7, 0, 0, 0, 7, 7, 7, 7, 7};
    const std::vector<unsigned char> cleared = {7, 0, 0, 0, 7, 7, 0, 0, 7};
    struct Case {
        cv::Mat edges;
        int direction;
        int result;
        std::vector<unsigned char> pixels;
    };
    // Signs are compared along x for direction 0 and along y for 1, hence the transposed rows. An
    // unknown direction fails, yet the strong edges have been written by then.
    const Case cases[] = {
        {row, 0, SUCCESS, cleared},    {row, 1, SUCCESS, strong}, {row.t(), 1, SUCCESS, cleared},
        {row.t(), 0, SUCCESS, strong}, {row, 2, FAILURE, strong},
    };
    for (const Case& c : cases) {
        cv::Mat result;
        EXPECT_EQ(
            PatchEdgeBinarization(20).Exec(c.edges, result, PatchEdgeBinarization::tagTypeDirection{c.direction}, 7),
            c.result);
        EXPECT_EQ(Values<unsigned char>(result), c.pixels);
    }
}

TEST(BinarizeImage, KeepsWhatExceedsTheThreshold)
{
    cv::Mat result;
    EXPECT_EQ(BinarizeImage(cv::Mat1b({1, 2}, {100, 101}), result, 100, 9), SUCCESS);
    // The refused 16-bit image must leave the earlier result alone, which is what the next line
    // reads.
    EXPECT_EQ(BinarizeImage(cv::Mat1s(1, 2), result, 100, 9), FAILURE);
    EXPECT_THAT(Values<unsigned char>(result), ElementsAre(0, 9));
}

TEST(LineThinning, AgreesWithThePassByPassRule)
{
    const test::OpenLog log;
    cv::RNG random(3);
    for (const int threads : test::kThreadCounts) { // the rows in bands on several
        const test::OpenCvThreads set(threads);
        for (const int width : {1, 4, 5, 6, 7, 9, 14, 80, 300}) {
            SCOPED_TRACE(testing::Message() << width << " wide, " << threads << " threads");
            cv::Mat1b draw(400, width);
            // Of the values 0 to 19, those above 4 become 255, 0 becomes 128 and the rest 0. Long
            // runs are thus common, broken now and then by a grey that is neither.
            random.fill(draw, cv::RNG::UNIFORM, 0, 20);
            cv::Mat1b rows = draw > 4;
            rows.setTo(128, draw == 0);
            cv::Mat1b columns = rows.t();
            cv::Mat1b expected = rows.clone();
            const unsigned passes = ThinByPasses(expected);

            // The log grows with each round, so only the text added from here on is searched for
            // the pass counts.
            const std::size_t logged = log.Text().size();
            LineThinning().ExecDirectionXExt(rows);
            LineThinning().ExecDirectionYExt(columns);
            EXPECT_EQ(cv::norm(rows, expected), 0);
            EXPECT_EQ(cv::norm(columns.t(), expected), 0);
            EXPECT_THAT(log.Text().substr(logged),
                        testing::ContainsRegex(
                            cv::format("XExt end \\(loopCount:%u .*YExt end \\(loopCount:%u ", passes, passes)));
        }
    }
}

TEST(AxisProjection, CountsAndDrawsTheBrightPixels)
{
    // A pixel counts from 128 on: the 127 is left out and the 128 is in. The columns hold 0, 3, 0
    // and 1 bright pixels, drawn as dark bars that stand on the bottom row of a picture three rows
    // high.
    AxisProjection projection(cv::Mat1b({3, 4}, {127, 255, 0, 0, 0, 255, 0, 128, 0, 255, 0, 0}));
    EXPECT_THAT(Values<unsigned char>(projection.GetProjectionXHistImg()), ElementsAreArray(Row("#.###.###.#.")));
    EXPECT_THAT(Values<unsigned char>(projection.GetProjectionYHistImg()), ElementsAreArray(Row("......")));
    EXPECT_EQ(projection.projectionX_.size(), cv::Size(1, 4));
    EXPECT_THAT(Values<int>(projection.projectionX_), ElementsAre(0, 3, 0, 1));
    EXPECT_THAT(Values<int>(projection.projectionY_), ElementsAre(1, 2, 1));

    // With no bright pixel there is no bar to scale the picture by, and it comes back empty, as
    // for an empty image.
    for (const cv::Mat& blank : {cv::Mat(), cv::Mat(Row("..."))}) {
        projection.SetImage(blank);
        EXPECT_TRUE(projection.GetProjectionXHistImg().empty());
        EXPECT_TRUE(projection.GetProjectionYHistImg().empty());
    }
}

TEST(AxisFilters, RefuseImagesOfTheWrongType)
{
    cv::Mat wrong = cv::Mat::zeros(8, 8, CV_32FC1);
    cv::Mat result;
    EXPECT_THROW(LineThinning().ExecDirectionYExt(wrong), cv::Exception);
    EXPECT_THROW(PatchEdgeBinarization(1).Exec(wrong, result, PatchEdgeBinarization::kVertical, 1), cv::Exception);
    EXPECT_THROW(AxisProjection{wrong}, cv::Exception);
    EXPECT_THROW(DiffFilter(1).GetCuttingPlaneX(wrong, 0), cv::Exception);
}

} // namespace
