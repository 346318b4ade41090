/*
 * Checks that tilts are found in masks and that images, labels and single positions turn alike.
 * CalcRotation is given areas of known tilt, while RotateImage and ImageTransformation are
 * compared with moved positions, with OpenCV's own warp and rotate, or with pixels worked out by
 * hand. The images are changed in place, so a reference is taken from the labels before the call
 * that turns them.
 */
#include "foundation/AreaRotationDetection.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/Geometry.h"
#include "foundation/ImageFuncs.h"
#include "foundation/ImageTransformation.h"
#include "foundation/Result.h"
#include "support/Printers.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

namespace {

using test::IsNear;
using Pixel = ZR::PositionT<int>;

/// A mask with an area of 500 x 300 pixels about (320, 240), turned clockwise.
cv::Mat TiltedArea(float degrees, int type)
{
    std::array<Pixel, 4> corners{};
    RotatedRectToPoints(corners.data(), cv::RotatedRect({320, 240}, {500, 300}, degrees));
    std::vector<cv::Point> outline;
    for (const Pixel corner : corners)
        outline.emplace_back(corner.x, corner.y);
    cv::Mat mask = cv::Mat::zeros(480, 640, type);
    // The area must be 255, since CalcRotation takes 254 for background, as the test of degenerate
    // masks shows.
    cv::fillConvexPoly(mask, outline, 255);
    return mask;
}

TEST(CalcRotation, FindsTiltsOfEitherSign)
{
    for (const int type : {CV_8UC1, CV_16SC1}) {
        for (const float tilt : {0.0F, 1.0F, -1.0F, 5.0F, -5.0F}) {
            SCOPED_TRACE(tilt);
            const cv::Mat mask = TiltedArea(tilt, type);
            double angle = 99;
            Pixel center{};
            cv::RotatedRect rect;
            ASSERT_TRUE(CalcRotation(mask, angle, center, &rect));
            EXPECT_NEAR(angle, tilt, 0.15);
            EXPECT_THAT(center, IsNear(320, 240, 1));
            // The same rectangle can be described by either side, so the range from -90 up to but
            // not including 0 settles which one is the width. A tilt of 5 is reported as -85 with
            // a width of 300, and a tilt of -5 stays -5 with a width of 500.
            EXPECT_TRUE(rect.angle >= -90 && rect.angle < 0) << rect.angle;
            EXPECT_NEAR(rect.size.width, tilt < 0 ? 500 : 300, 3);
            EXPECT_FLOAT_EQ(rect.size.area(), cv::minAreaRect(convert_to_points(mask)).size.area());
        }
    }
}

TEST(CalcRotation, CopesWithDegenerateMasks)
{
    cv::Mat mask(5, 5, CV_8UC1, cv::Scalar(254));
    double angle = 99;
    Pixel center{};
    EXPECT_FALSE(CalcRotation(mask, angle, center, nullptr));
    // A failed call leaves the angle as it was.
    EXPECT_EQ(angle, 99);

    // A single row of pixels encloses no area but still has a direction and a middle.
    mask.row(3).setTo(255);
    ASSERT_TRUE(CalcRotation(mask, angle, center, nullptr));
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(center, (Pixel{2, 3}));
    EXPECT_THROW(CalcRotation(cv::Mat::zeros(5, 5, CV_32FC1), angle, center, nullptr), cv::Exception);
}

TEST(RotateImage, MovesPixelsAsPositionsMoveAndKeepsTheBuffer)
{
    for (const double angle : {0.0, 7.0, -90.0}) {
        SCOPED_TRACE(angle);
        cv::Mat image(100, 160, CV_8UC1, cv::Scalar(200));
        Pixel dot{110, 30};
        cv::circle(image, {dot.x, dot.y}, 4, 0, cv::FILLED);
        // Shares the pixels of image, so it shows the turned picture only if RotateImage writes
        // into the same buffer.
        const cv::Mat sharer = image;

        ASSERT_EQ(RotateImage(&image, angle, Pixel{80, 50}, 222), SUCCESS);
        RotationPosition(&dot, angle, {80, 50});
        // Picks out the dot alone, as the paper at 200 and the fill at 222 are both brighter.
        const cv::Moments dark = cv::moments(sharer < 100, true);
        EXPECT_THAT(dot, IsNear(dark.m10 / dark.m00, dark.m01 / dark.m00, 0.6));
        EXPECT_EQ(image.at<uchar>(0, 0), angle == 0 ? 200 : 222);
    }
}

TEST(ImageTransformation, ShiftsAfterTurning)
{
    cv::Mat_<uchar> image({2, 3}, {1, 2, 3, 4, 5, 6});
    ImageTransformation transformation;
    EXPECT_EQ(transformation.RotateImage(1.0, Pixel{}, cv::INTER_NEAREST), INVALID_PARAMETER);
    EXPECT_EQ(transformation.MakeMargin(1, 1, 0), FAILURE);
    EXPECT_EQ(transformation.AffineTransformation(0, {}, {}, cv::INTER_NEAREST), FAILURE);

    transformation.SetImage(&image);
    transformation.SetBackground(9);
    // The half turn about (1, 0) leaves 3 2 1 in the top row and moves 4 5 6 out of the image. The
    // shift by (1, 1) then puts 3 2 into the lower row behind one pixel of fill. Shifting first
    // would move everything out.
    EXPECT_EQ(transformation.AffineTransformation(180, {1, 0}, {1, 1}, cv::INTER_NEAREST), SUCCESS);
    EXPECT_THAT(std::vector<uchar>(image.begin(), image.end()), testing::ElementsAre(9, 9, 9, 9, 3, 2));
}

TEST(ImageTransformation, TurnsSparseLabelsAsAWarpOfTheWholeImageDoes)
{
    cv::RNG random(7);
    constexpr int kTypes[]{CV_8UC1, CV_16SC1, CV_32SC1};
    for (int run = 0; run < 60; ++run) {
        cv::Mat labels = cv::Mat::zeros(300, 400, kTypes[run % 3]);
        // The box may hang over a border but always keeps at least 21 x 21 pixels inside; the rest
        // of the labels stays 0.
        const cv::Rect box(random.uniform(-50, 380), random.uniform(-50, 280), 120, 90);
        random.fill(labels(box & cv::Rect({}, labels.size())), cv::RNG::UNIFORM, 0, 600);
        const double angle = random.uniform(-40.0, 40.0);
        const Pixel centre{random.uniform(0, 400), random.uniform(0, 300)};
        cv::Mat expected;
        cv::warpAffine(labels, expected, ZR::RotationMatrix(angle, centre.As<double>()), labels.size(),
                       cv::INTER_NEAREST);

        ImageTransformation(&labels).RotateImage(angle, centre, cv::INTER_NEAREST);
        // With nearest neighbour sampling no label is blended, so every pixel has to match
        // exactly.
        EXPECT_EQ(cv::countNonZero(labels != expected), 0) << "run " << run;
    }
}

TEST(ImageTransformation, MovesLabelsThatHugTheLeftBorder)
{
    // An odd width keeps the second row off a word boundary.
    cv::Mat labels = cv::Mat::zeros(9, 9, CV_8UC1);
    // Columns 0 to 2 of row 1, which the half turn about (4, 4) takes to columns 6 to 8 of row 7.
    labels({0, 1, 3, 1}) = 1;
    cv::Mat expected;
    cv::rotate(labels, expected, cv::ROTATE_180);

    ImageTransformation(&labels).RotateImage(180.0, Pixel{4, 4}, cv::INTER_NEAREST);
    EXPECT_EQ(cv::countNonZero(labels != expected), 0);
}

TEST(ImageTransformation, TakesTheFillFromTheTopRows)
{
    cv::Mat image(60, 4, CV_8UC1, cv::Scalar(0));
    image.rowRange(0, 47).setTo(101);
    EXPECT_EQ(extractShadingColor(image), 101);
    // Row 46 is the last that counts, since the zeros from row 47 on did not lower the result. One
    // row of 100 among 46 of 101 gives 100, where a rounded mean would stay at 101.
    image.row(46).setTo(100);
    EXPECT_EQ(extractShadingColor(image), 100);
    EXPECT_EQ(extractShadingColor(image.rowRange(0, 3)), 101);
    EXPECT_EQ(extractShadingColor(cv::Mat()), 0);
}

} // namespace
