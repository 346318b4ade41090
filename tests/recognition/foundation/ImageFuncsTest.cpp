/*
 * Checks image helpers on small matrices with results worked out by hand, and on larger ones
 * against a plain loop or a box gathered from the pixels. Pixels flattens a matrix into ints for
 * comparison. The later tests use the corners of a paper to find an inner area and to paint what
 * lies outside it, and the final one changes a global ratio and puts it back.
 */
#include "foundation/ImageFuncs.h"

#include "foundation/PaperFuncs.h"
#include "support/Printers.h"
#include "support/ThreadCounts.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

namespace {

using testing::ElementsAre;
using ZR::ImageRect;
using ZR::RectL;
using Grey = cv::Mat_<uchar>;

std::vector<int> Pixels(const cv::Mat& image)
{
    // Converting to int lets one helper read 8-bit and 16-bit images, and the iterators skip gaps
    // between rows.
    const cv::Mat_<int> values = image;
    return {values.begin(), values.end()};
}

TEST(ImageFuncs, AveragesThePartInsideTheImage)
{
    const Grey image({2, 3}, {10, 20, 30, 40, 50, 61});
    const RectL overlapping{1, -5, 9, 9};
    const RectL outside{3, 0, 9, 9};
    EXPECT_DOUBLE_EQ(ImageAverage(image, nullptr), 211 / 6.0);
    EXPECT_EQ(ImageAverage(image, &overlapping), 40.25);
    EXPECT_EQ(ImageAverage(image, &outside), 0);
    EXPECT_EQ(ImageAverage({}, nullptr), 0);
}

TEST(ImageFuncs, DecrementsInPlaceButFlipsIntoANewBuffer)
{
    cv::Mat image = Grey({3, 1}, {255, 254, 0});
    const cv::Mat sharer = image;
    DecrementGrayScale(image);
    TurnImageUpsideDown(image);
    // 255 drops to 254 while 254 and 0 stay. The sharer sees that change but not the flip, which
    // leaves the old buffer as it was.
    EXPECT_THAT(Pixels(image), ElementsAre(0, 254, 254));
    EXPECT_THAT(Pixels(sharer), ElementsAre(254, 254, 0));
}

TEST(ImageFuncs, MakesGreyFromColour)
{
    cv::Mat grey;
    CreateGrayscaleImageFromRGBImage(grey, Grey({1, 6}, {255, 255, 254, 0, 1, 0}).reshape(3));
    // The mean is rounded, not cut: 764 / 3 = 254.67 gives 255, and 1 / 3 gives 0.
    EXPECT_THAT(Pixels(grey), ElementsAre(255, 0));
    EXPECT_THROW(CreateGrayscaleImageFromRGBImage(grey, Grey(2, 2)), cv::Exception);

    const std::array<float, 4> ink{0, 150, 50, 50};
    std::array<float, 3> rgb{};
    CMYK_to_RGB(rgb.data(), ink.data());
    // Ink is in percent with black last: red is 255 * (1 - 0) * (1 - 0.5) = 127.5, and 150 percent
    // counts as full ink, so green is 0. Grey equals the mean of the three, 191.25 / 3.
    EXPECT_THAT(rgb, ElementsAre(127.5, 0, 63.75));
    EXPECT_EQ(CMYK_to_Grayscale(ink.data()), 63.75);
}

TEST(ImageFuncs, EdgesAreDifferencesToTheRightAndBelow)
{
    cv::Mat edge(2, 3, CV_8UC1, cv::Scalar(77));
    const std::vector<uchar> paddedGrey{10, 14, 19, 0, 30, 14, 10};
    CreateEdgeImageFromGrayImage(edge, paddedGrey.data(), 3, 2, 4, 5);
    // Each value is the larger of the two differences, or 0 below the threshold of 5: 20 comes
    // from 30 - 10, and 14 - 10 = 4 in the second row is dropped. The last column stays 0 even
    // where the pixel below differs.
    EXPECT_THAT(Pixels(edge), ElementsAre(20, 5, 0, 16, 0, 0));

    const std::vector<uchar> colour{0, 0, 0, 1, 5, 0, 4, 2, 3, 200, 200, 0};
    CreateEdgeImageFromColorImage(edge, colour.data(), 2, 2, 0, 12);
    // The channels add up: 4 + 5 + 3 = 12 just reaches the threshold, and 397 saturates at 255.
    // The step of 0 stands for rows without padding, here 6 bytes each.
    EXPECT_THAT(Pixels(edge), ElementsAre(12, 0, 255, 0));
}

TEST(ImageFuncs, MakesGreyAndEdgesOfAWholePageAsPixelByPixel)
{
    // Rows padded to a step of their own, as a host may hand them over.
    const cv::Mat padded(700, 310, CV_8UC3);
    cv::RNG(5).fill(padded, cv::RNG::UNIFORM, 0, 256);
    const cv::Mat colour = padded.colRange(0, 300);
    Grey plainGrey(colour.size());
    Grey plainEdges(colour.size(), 0);
    for (int y = 0; y < colour.rows; ++y) {
        for (int x = 0; x < colour.cols; ++x) {
            const cv::Vec3b c = colour.at<cv::Vec3b>(y, x);
            plainGrey(y, x) = static_cast<uchar>((c[0] + c[1] + c[2] + 1) / 3);
            if (x + 1 == colour.cols)
                continue;
            const cv::Vec3b right = colour.at<cv::Vec3b>(y, x + 1);
            // The last row is compared with itself, so only differences to the right count there.
            const cv::Vec3b below = colour.at<cv::Vec3b>(std::min(y + 1, colour.rows - 1), x);
            int strength = 0;
            for (int i = 0; i < 3; ++i)
                strength += std::max(std::abs(right[i] - c[i]), std::abs(below[i] - c[i]));
            plainEdges(y, x) = strength >= 13 ? cv::saturate_cast<uchar>(strength) : 0;
        }
    }
    for (const int threads : test::kThreadCounts) {
        const test::OpenCvThreads scope(threads);
        cv::Mat grey;
        cv::Mat edges;
        CreateGrayscaleImageFromRGBImage(grey, colour);
        CreateEdgeImageFromColorImage(edges, colour.data, colour.cols, colour.rows, colour.step, 13);
        EXPECT_EQ(cv::countNonZero(grey != plainGrey), 0) << threads << " threads";
        EXPECT_EQ(cv::countNonZero(edges != plainEdges), 0) << threads << " threads";
    }
}

TEST(ImageFuncs, FindsMarkedPixels)
{
    cv::Mat labels = cv::Mat::zeros(12, 12, CV_16SC1);
    labels.at<short>(4, 3) = labels.at<short>(9, 7) = labels.at<short>(11, 11) = 300;
    labels.at<short>(5, 5) = 255;
    cv::Mat mask = cv::Mat::zeros(12, 12, CV_16SC1);
    EXPECT_EQ(calc_bounding_rect(mask), cv::Rect());

    areacompare_cv16sc1({3, 4, 5, 6}, labels, 300, mask);
    EXPECT_THAT(convert_to_points(mask), ElementsAre(cv::Point(3, 4), cv::Point(7, 9)));
    // The size is last minus first, 7 - 3 and 9 - 4, one less than the pixels cover. A single
    // pixel therefore has no area and gives an empty rectangle.
    EXPECT_EQ(calc_bounding_rect(mask), cv::Rect(3, 4, 4, 5));
    mask.at<short>(4, 3) = 0;
    EXPECT_EQ(calc_bounding_rect(mask), cv::Rect());
}

TEST(ImageFuncs, BoundsEveryPatternOfANarrowImage)
{
    constexpr int kWidth = 5;
    for (int pattern = 0; pattern < 1 << 2 * kWidth; ++pattern) {
        cv::Mat image = Grey::zeros(2, kWidth);
        cv::Rect pixels;
        for (int bit = 0; bit < 2 * kWidth; ++bit) {
            if ((pattern >> bit & 1) != 0) {
                image.at<unsigned char>(bit / kWidth, bit % kWidth) = 1;
                pixels |= cv::Rect(bit % kWidth, bit / kWidth, 1, 1);
            }
        }
        // Patterns within one row or one column lose all their height or width here, and the
        // function then returns a rectangle of zeros, without a position.
        const cv::Rect expected = pixels + cv::Size(-1, -1);
        ASSERT_EQ(calc_bounding_rect(image), expected.empty() ? cv::Rect() : expected) << pattern;
    }
}

TEST(ImageFuncs, NonZeroBoxHoldsEveryPixelOfEveryPatternOfANarrowImage)
{
    // Three rows of five, the middle one starting a byte past a multiple of four: OpenCV's own box of a mask misses
    // some of these patterns' second and third columns.
    constexpr int kWidth = 5;
    for (const int type : {CV_8UC1, CV_16SC1}) {
        for (int pattern = 0; pattern < 1 << kWidth; ++pattern) {
            cv::Mat image = cv::Mat::zeros(3, kWidth, type);
            cv::Rect pixels;
            for (int x = 0; x < kWidth; ++x) {
                if ((pattern >> x & 1) != 0) {
                    image.row(1).col(x).setTo(1);
                    pixels |= cv::Rect(x, 1, 1, 1);
                }
            }
            ASSERT_EQ(ZR::NonZeroBox(image), pixels) << type << " " << pattern;
        }
    }
}

TEST(ImageFuncs, NonZeroBoxIsThePixelsBoxInWideViews)
{
    // Pixels where a search from either end of a row meets them only after whole chunks of bare bytes, or in its
    // last bytes; rows in several bands; a view whose rows are longer than its pixels.
    const std::vector<std::vector<cv::Point>> cases{
        {},
        {{0, 0}},
        {{99, 299}},
        {{31, 5}, {32, 6}},
        {{63, 140}, {64, 130}, {1, 270}},
        {{50, 128}, {50, 127}},
        {{97, 3}, {2, 250}, {40, 129}},
    };
    for (const int type : {CV_8UC1, CV_16SC1}) {
        for (const auto& points : cases) {
            cv::Mat parent = cv::Mat::zeros(301, 103, type);
            parent.col(0).setTo(1); // beside the view only
            cv::Mat image = parent(cv::Rect(1, 1, 100, 300));
            for (const cv::Point& point : points)
                image.at<unsigned char>(point.y, point.x * static_cast<int>(image.elemSize())) = 1;
            const cv::Rect expected = points.empty() ? cv::Rect() : cv::boundingRect(points);
            EXPECT_EQ(ZR::NonZeroBox(image), expected) << type << " " << cv::Mat(points).t();
        }
    }
}

TEST(ImageFuncs, PacksBitsAcrossRows)
{
    Grey image = Grey::zeros(3, 11);
    image(0, 0) = image(1, 0) = image(2, 10) = 1;
    std::vector<unsigned> bits{9};
    BinaryImageToVector(bits, image);
    // Pixels are numbered on across row ends, lowest bit first: (1, 0) is bit 11, and (2, 10) is
    // bit 32, the first of the second word.
    EXPECT_THAT(bits, ElementsAre(0x801, 1));

    Grey unpacked(3, 11, 5);
    BinaryImageFromVector(unpacked, bits);
    EXPECT_EQ(Pixels(unpacked), Pixels(image * 255));
    EXPECT_THROW(BinaryImageFromVector(unpacked, {0}), cv::Exception);
}

TEST(ImageFuncs, GrowsRectanglesOnlyInsideTheImage)
{
    struct Case {
        cv::Point margin;
        bool fits;
        cv::Rect expected;
    };
    for (const auto& [margin, fits, expected] : {Case{{10, 10}, true, {0, 70, 40, 30}},
                                                 {{2, 11}, false, {10, 80, 20, 10}},
                                                 {{11, 6}, false, {10, 74, 20, 22}}}) {
        cv::Rect r(10, 80, 20, 10);
        // In the second case the bottom, 90 + 11, passes 100 and nothing changes; in the third
        // only the columns fail, and the rows still grow. A false result may thus leave r changed.
        EXPECT_EQ(AddMargin(Grey(100, 50), margin, r), fits);
        EXPECT_EQ(r, expected);
    }
}

TEST(PaperFuncs, MeasurableAreaFollowsThePaperEdges)
{
    ImageRect inner;
    CalcPaperMargin(inner, RectL{100, 100, 2099, 2999}.Corners());
    EXPECT_EQ(inner, (RectL{147, 100, 2052, 2609}.Corners()));

    // The edges run along (0.8, 0.6) and (-0.6, 0.8).
    inner = {{1000, 0}, {1800, 600}, {400, 800}, {1200, 1400}};
    CalcPaperMargin(inner, inner);
    // The insets are those of the upright paper, 47 from the sides and 390 from the bottom, laid
    // along the edges: LT moves by 47 * (0.8, 0.6) = (37.6, 28.2) to (1038, 28) after rounding.
    EXPECT_EQ(inner, (ImageRect{{1038, 28}, {1762, 572}, {672, 516}, {1396, 1060}}));
}

TEST(PaperFuncs, PaintsEverythingOutsideThePaper)
{
    ZR::tagChartPaper paper;
    paper.PaperRect = RectL{10, 5, 80, 50}.Corners();
    Grey image = Grey::ones(60, 100);
    PaintToShading(image, 3, 2, paper, 0);
    // The margins 3 and 2 shrink the kept area on both sides, to columns 13 to 77 and rows 7 to
    // 48.
    EXPECT_EQ(cv::boundingRect(image), cv::Rect(13, 7, 65, 42));
    EXPECT_EQ(cv::countNonZero(image), 65 * 42);

    paper.PaperRect = {{14, 4}, {84, 11}, {10, 44}, {80, 51}};
    const std::vector<cv::Point> outline{{14, 4}, {84, 11}, {80, 51}, {10, 44}};
    image = 1;
    PaintToShading(image, 0, 0, paper, 0);
    image.forEach([&](uchar kept, const int* at) {
        const double depth = cv::pointPolygonTest(outline, cv::Point(at[1], at[0]), true);
        // A kept pixel may lie up to 0.8 outside the outline, but no pixel inside or on it may be
        // painted.
        EXPECT_TRUE(kept ? depth > -0.8 : depth < 0) << at[1] << ", " << at[0];
    });

    EXPECT_NO_THROW(PaintToShading(image, 0, 0, ZR::tagChartPaper{}, 0));
}

TEST(PaperFuncs, SetsTheRatioOfTwoDifferentSizes)
{
    // The ratio is global, so its value is saved and put back for tests that run later in the same
    // process.
    const double before = B5_TO_A3;
    EXPECT_FALSE(SetPaperScaleRatio(A4, A4, 1));
    EXPECT_FALSE(SetPaperScaleRatio(static_cast<tagPaperSize>(-1), A4, 1));
    EXPECT_FALSE(SetPaperScaleRatio(A4, static_cast<tagPaperSize>(5), 1));
    EXPECT_TRUE(SetPaperScaleRatio(B5, A3, 9));
    EXPECT_EQ(std::exchange(B5_TO_A3, before), 9);
}

} // namespace
