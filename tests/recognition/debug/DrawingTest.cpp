/*
 * Draws on small images and compares single pixels. The tests start with lines and the whitened
 * background and go on to patch lists, whose marks depend on the draw mode, the patch flags, the
 * confidence and the resolution mode; the last ones combine these on a copy of a scan. Colours are
 * in OpenCV's order of blue, green, red. Images are indexed by row and then column, whereas
 * cv::Point holds x first.
 */
#include "debug/Drawing.h"

#include "debug/Overlay.h"
#include "foundation/LineEquation.h"

#include <gmock/gmock.h>

namespace {

using cv::Vec3b;
using namespace ZR::DrawMode;

const Vec3b kBlack(0, 0, 0);
const Vec3b kWhite(255, 255, 255);

cv::Mat3b Canvas()
{
    return cv::Mat3b::zeros(100, 200);
}

/// One patch of 81 x 81 pixels around (50, 50), with one sample 15 pixels to its right.
ZR::PatchList OnePatch(std::uint16_t flags, std::int8_t confidence = 3, std::uint8_t resolutionMode = 2)
{
    ZR::PatchList list;
    ZR::Patch& patch = list.patches_.emplace_back();
    patch.center = {50, 50};
    patch.rect = ZR::ImageRect::FromCvRect({10, 10, 81, 81});
    patch.flags = flags;
    list.rect_ = ZR::ImageRect::FromCvRect({3, 3, 95, 95});
    list.sampleOffsets_ = {{15, 0}};
    list.confidence_ = confidence;
    list.resolutionMode_ = resolutionMode;
    return list;
}

TEST(Drawing, DashesWholePeriodsAndDrawsTheRestSolid)
{
    struct Case {
        int length;
        double ratio;
        std::string pixels;
    };
    // Both ends of a stroke are drawn, so a dash of 0.6 * 10 covers the 7 pixels 0 to 6. Length 20
    // holds two whole periods and ends in a gap; with 25 the rest is solid from 20 to 25. Length 0
    // leaves not even a dot.
    const Case cases[] = {
        {20, 0.6, "#######...#######.........."},
        {25, 0.6, "#######...#######...######."},
        {20, 1.0, "#####################......"},
        {0, 0.6, "..........................."},
    };
    for (const Case& c : cases) {
        std::string pixels(c.pixels.size(), '.');
        // The image uses the string's own memory, so the drawing appears in pixels directly.
        cv::Mat image(1, static_cast<int>(pixels.size()), CV_8UC1, pixels.data());
        DrawDashedLine(image, {0, 0}, {c.length, 0}, cv::Scalar('#'), 1, 10.0, c.ratio, nullptr);
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST(Drawing, LinesCrossTheImageInTheColourOfTheirFlags)
{
    const LineEquationList lines({
        {0.25, 10, LineEquation::kHorizontal, LINE_F_CENTER},
        {0.0, 130, LineEquation::kVertical, LINE_F_CENTER | LINE_F_INTERPOLATED | LINE_F_EXTRAPOLATED},
        {0.0, 140, LineEquation::kVertical, LINE_F_NOISE},
    });
    // The origin is added to the lines' coordinates: column 0 is x = -20, where 0.25 * -20 + 10 =
    // 5, and 5 + 4 gives row 9. The upright lines at 130 and 140 move to columns 150 and 160.
    const ZR::PositionT<double> origin{20, 4};
    cv::Mat3b image = Canvas();
    DBG_DRAW_LINES(image, lines, &origin);

    EXPECT_EQ(image(9, 0), Vec3b(255, 0, 0));
    EXPECT_EQ(image(59, 199), Vec3b(255, 0, 0));
    EXPECT_EQ(image(8, 150), Vec3b(255, 0, 192));
    // The noise line is dashed: row 6 is still drawn, row 8 lies in a gap.
    EXPECT_EQ(image(6, 160), Vec3b(0, 0, 255));
    EXPECT_EQ(image(8, 160), kBlack);
}

TEST(Drawing, WhitensACopyOfAGreyOrColourImage)
{
    const cv::Mat3b colour = Canvas();
    // This shares its pixels with colour, so the whitened image has to go to new memory or the
    // source would change too. Black at a weight of 0.2 becomes 255 * 0.8 = 204.
    cv::Mat result = colour;
    CreateWhitenedColorImage(result, colour, 0.2F);
    EXPECT_EQ(result.at<Vec3b>(0, 0), Vec3b(204, 204, 204));
    EXPECT_EQ(colour(0, 0), kBlack);

    CreateWhitenedColorImage(result, cv::Mat1b(2, 2, 7), 1.0F);
    // A 16-bit image is refused before the result is touched, so the 7 from the call above
    // remains.
    EXPECT_THROW(CreateWhitenedColorImage(result, cv::Mat1s(2, 2), 0.5F), cv::Exception);
    EXPECT_EQ(result.at<Vec3b>(0, 0), Vec3b(7, 7, 7));
}

TEST(Overlay, DrawsWhatTheModeAsks)
{
    using ZR::PatchFlag::kDoubtful;
    using ZR::PatchFlag::kInvalid;
    struct Case {
        const char* what;
        ZR::PatchList list;
        unsigned mode;
        cv::Point at;
        Vec3b colour;
    };
    // kCentres uses the colour passed in, kAll the one for the confidence, with grey for -1 and
    // 100. A flag replaces the disc by a ring or a diamond, so (44, 44) stays black. The dot at 50
    // + 15 needs a patch that is not invalid and resolution mode 2 rather than 1.
    const Case cases[] = {
        {"given colour", OnePatch(kDoubtful), kCentres, {50, 50}, {1, 2, 3}},
        {"confidence", OnePatch(0), kAll, {50, 50}, {0, 200, 0}},
        {"no confidence", OnePatch(0, -1), kAll, {50, 50}, {80, 80, 80}},
        {"unknown confidence", OnePatch(0, 100), kAll, {50, 50}, {80, 80, 80}},
        {"ring", OnePatch(kInvalid), kAll, {50, 50}, kWhite},
        {"diamond", OnePatch(kDoubtful), kAll, {50, 50}, {0, 192, 255}},
        {"no disc under it", OnePatch(kDoubtful), kAll, {44, 44}, kBlack},
        {"corners", OnePatch(0), kCorners, {10, 50}, {4, 5, 6}},
        {"area", OnePatch(0), kArea, {3, 50}, {0, 128, 255}},
        {"spot", OnePatch(0), kAll, {85, 66}, {255, 128, 0}},
        {"aperture", OnePatch(0), kAll, {79, 59}, {255, 255, 0}},
        {"dot", OnePatch(0), kAll, {65, 50}, {255, 0, 255}},
        {"no dot when invalid", OnePatch(kInvalid), kAll, {65, 50}, kBlack},
        {"no dot at normal resolution", OnePatch(0, 3, 1), kAll, {65, 50}, kBlack},
    };
    const cv::Scalar rectColour(4, 5, 6);
    for (const Case& c : cases) {
        cv::Mat3b image = Canvas();
        DrawPatchList(image, &c.list, c.mode, {1, 2, 3}, &rectColour, 1);
        EXPECT_EQ(image(c.at), c.colour) << c.what;
    }
}

TEST(Overlay, MapsCentresThroughTheMatrix)
{
    const cv::Mat shift(cv::Matx23d(1, 0, 100, 0, 1, -20));
    cv::Mat3b image = Canvas();
    // The matrix moves the centre to x = 150, y = 30. With a radius of 4 the white rim is met 5
    // pixels out, and nothing may appear at the unmapped place.
    DrawPatchCenters(image, OnePatch(0).patches_, {}, 4, &shift);
    EXPECT_EQ(image(30, 150), Vec3b(0, 0, 200));
    EXPECT_EQ(image(30, 155), kWhite);
    EXPECT_EQ(image(50, 50), kBlack);
}

TEST(Overlay, ShowsCentresAndPaperOnACopyOfTheScan)
{
    const cv::Mat scan(100, 200, CV_8UC1, cv::Scalar(90));
    const ZR::tagChartPaper paper{ZR::ImageRect::FromCvRect({2, 2, 190, 95}), {}};
    cv::Mat overlay;
    DrawOverlayOfPatchList(scan, overlay, {OnePatch(0)}, &paper);
    EXPECT_EQ(overlay.at<Vec3b>(50, 58), Vec3b(0, 0, 200));
    EXPECT_EQ(overlay.at<Vec3b>(2, 100), Vec3b(255, 0, 0));
    EXPECT_EQ(overlay.at<Vec3b>(3, 100), Vec3b(90, 90, 90));
}

TEST(Overlay, ShowsPaperMarginsAndPatchesOverTheScan)
{
    const cv::Mat scan = cv::Mat::zeros(600, 400, CV_8UC1);
    const auto paper = ZR::ImageRect::FromCvRect({100, 0, 290, 590});
    cv::Mat overlay;
    CreateOverlayImage(overlay, &scan, {OnePatch(0)}, 1.0F, &paper, true);
    EXPECT_EQ(overlay.at<Vec3b>(150, 100), Vec3b(255, 0, 0));
    EXPECT_EQ(overlay.at<Vec3b>(150, 147), Vec3b(255, 0, 0));
    EXPECT_EQ(overlay.at<Vec3b>(50, 10), Vec3b(0, 200, 0));
}

} // namespace
