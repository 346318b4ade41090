/*
 * Checks simulated sheets against fixed numbers and against themselves. Most tests build a Sheet
 * by chained calls, scan it, and compare pixels with the patches that the scan lists as its truth,
 * or compare two ways of producing the same picture. The last one turns a sheet into a Definition
 * and reads back its coordinates and colours.
 */
#include "sheet/Sheet.h"
#include "sheet/Definition.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace sim {
namespace {

// Averages a square of 2 * radius + 1 pixels a side, so radius 10 takes 441 pixels and evens out
// scan noise. The square must lie wholly inside the image, or OpenCV throws.
double MeanAround(const cv::Mat& image, cv::Point centre, int radius)
{
    return cv::mean(image(cv::Rect(centre.x - radius, centre.y - radius, 2 * radius + 1, 2 * radius + 1)))[0];
}

TEST(Sheet, LiesInTheMiddleOfTheScannerBetweenItsBacking)
{
    const Sheet sheet = Sheet::A4();
    EXPECT_EQ(sheet.ScanSize(), cv::Size(3638, 3808));
    // The sheet is 3058 - 579 + 1 = 2480 pixels wide, which leaves (3638 - 2480) / 2 = 579 columns
    // of backing on either side.
    EXPECT_EQ(sheet.Corners(), (Quad{{{579, 150}, {3058, 150}, {579, 3657}, {3058, 3657}}}));

    const Quad clockwise = sheet.Tilted(3).Corners();
    EXPECT_NEAR(clockwise[0].y, 150, 0.1);
    // A clockwise tilt lowers the right corner by the width times the sine of the angle: 2479 *
    // sin(3 degrees) = 129.7 pixels.
    EXPECT_NEAR(clockwise[1].y - clockwise[0].y, 129.7, 0.1);
}

TEST(Sheet, ScansAPatchWhereItsTruthSays)
{
    const Sheet plain = Sheet::Small().With(Chart(1, 1).At(203.4, 310.7).Patches(Mm(6)).Painted(kBlack));
    const Sheet sheets[] = {plain, plain.Tilted(-6).OffCentre(300), plain.PrintedAskew(1.5).Stretched(1.02),
                            plain.Tilted(1).Slipped(11.8, -7, 0.5)};
    for (const Sheet& sheet : sheets) {
        const ScannedSheet scan = sheet.On(Scanner().Flawless()).Scan();
        const cv::Point2d centre = scan.patches.at(0).centre;
        const cv::Rect window(cv::Point(centre) - cv::Point(70, 70), cv::Size(140, 140));
        // Paper scans as 220 here, so the subtraction leaves zero outside the patch and the
        // centroid is that of the ink alone.
        const cv::Moments ink = cv::moments(220 - scan.image(window));
        EXPECT_NEAR(window.x + ink.m10 / ink.m00, centre.x, 0.05);
        EXPECT_NEAR(window.y + ink.m01 / ink.m00, centre.y, 0.05);
    }
}

TEST(Sheet, ShowsEachPatchInItsOwnColour)
{
    const Sheet sheet = Sheet::Small()
                            .With(Chart(6, 14).Patches(Mm(6)).Coloured(Palette::Target).Only(80))
                            .With(Chart::Isolation(2, 4).At(200, 720))
                            .Tilted(1.5);
    const ScannedSheet scan = sheet.Scan();
    const cv::Mat colourPage = sheet.ColourPage();
    // 80 of the 6 * 14 = 84 patches, plus 2 * 4 isolated ones.
    ASSERT_EQ(scan.patches.size(), 88U);
    for (const Patch& patch : scan.patches) {
        const Rgb colour = patch.colour;
        EXPECT_NEAR(MeanAround(scan.image, patch.centre, 10), Scanner().LevelOf(colour), 4);
        EXPECT_EQ(colourPage.at<cv::Vec3b>(CentreOf(patch.box)), cv::Vec3b(colour.blue, colour.green, colour.red));
        EXPECT_EQ(sheet.ColourAt(patch.centre, 35), colour);
        EXPECT_EQ(sheet.PatchAt(patch.centre + cv::Point2d(30, -30)).value().box, patch.box);
    }
    EXPECT_EQ(sheet.ColourAt({5, 5}), kPaperWhite);
    EXPECT_FALSE(sheet.PatchAt(sheet.ToScan({345, 780})));
}

TEST(Sheet, LeavesNoSeamWherePatchesMeetInsideAPixel)
{
    const cv::Mat page =
        Sheet(400, 400).With(Chart(4, 4).At(20.3, 20.6).Patches(Mm(6)).Painted(Rgb::Grey(90))).GreyPage();
    // The patches span about 20 to 304, so this window holds only their inside. The maximum norm
    // lets no single pixel on a joint stray by more than 2 levels.
    EXPECT_LE(cv::norm(page(cv::Rect(25, 25, 270, 270)), cv::Mat1b(270, 270, 90), cv::NORM_INF), 2);
}

TEST(Sheet, ShowsItsEdgeOnBothScanners)
{
    const auto across = [](const Scanner& scanner) {
        return Sheet::Small().On(scanner.Flawless()).ScanLines(700, 1).colRange(1214, 1221);
    };
    EXPECT_EQ(std::vector<uchar>(across(Scanner::BrightBacking())),
              (std::vector<uchar>{245, 245, 245, 245, 245, 220, 220}));
    EXPECT_EQ(std::vector<uchar>(across(Scanner::ShadowLine())),
              (std::vector<uchar>{222, 222, 150, 150, 150, 220, 220}));
}

TEST(Sheet, RepeatsItsScanLineByLineUntilItIsSeededAnew)
{
    const Sheet sheet = Sheet::Small().With(Chart(7, 8)).WithDirtLine(1500, 2, 400);
    const cv::Mat lines = sheet.ScanLines(300, 200);
    EXPECT_EQ(cv::norm(lines, sheet.Scan().image.rowRange(300, 500)), 0);
    // The difference of two independent noises deviates sqrt(2) times as much as one, so dividing
    // by sqrt(2 * count) gives the noise of a single scan, 1.5 levels.
    EXPECT_NEAR(cv::norm(lines, sheet.Seeded(1).ScanLines(300, 200)) / std::sqrt(2.0 * lines.total()), 1.5, 0.1);
    EXPECT_NEAR(cv::mean(sheet.ScanLines(5000, 10))[0], 245, 1);
}

TEST(Sheet, ScansAGivenPicture)
{
    const Sheet printed = Sheet::Small().With(Chart::Varo(5, 6)).WithQr(QrSymbol(), 400, 900).WithMarginText();
    const cv::Mat expected = printed.Tilted(2).Scan().image;
    EXPECT_EQ(cv::norm(Sheet(printed.GreyPage()).Backing(100, 100).Tilted(2).Scan().image, expected), 0);
    EXPECT_LE(cv::norm(Sheet(printed.ColourPage()).Backing(100, 100).Tilted(2).Scan().image, expected, cv::NORM_INF),
              3);
}

TEST(Definition, DescribesTheSheetInHundredthsOfAMillimetre)
{
    Definition definition(
        Sheet::A4()
            .With(Chart(1, 12))
            .With(Chart(3, 4).At(Mm(20), Mm(50)).Patches(Mm(6), Mm(8)).Gaps(Mm(1)).Only(10).Painted(2, 1, {1, 2, 3})));
    const tKQ5_ChartCoordinate coordinate = definition.Coordinate();
    EXPECT_NEAR(coordinate.sheetWidth, 21000, 5);
    EXPECT_EQ(coordinate.allPatchCount, 22U);
    const tKQ5_AreaPosition& at = coordinate.positions[1];
    // The intervals run from patch to patch, gap included: 600 + 100 = 700 across and 800 + 100 =
    // 900 down.
    EXPECT_EQ((std::vector{at.left, at.top, at.patchWidth, at.patchHeight, at.intervalX, at.intervalY}),
              (std::vector{2000U, 5000U, 600U, 800U, 700U, 900U}));

    const tKQ5_PatchColors colours = definition.Colours();
    ASSERT_EQ(colours.count, 22U);
    const tKQ5_PatchColor& last = colours.entries[21];
    // The tenth patch of an area four wide has index 9 = 2 * 4 + 1, hence row 2, column 1.
    EXPECT_EQ((std::vector{last.area, last.row, last.column}), (std::vector{1U, 2U, 1U}));
    EXPECT_EQ(std::vector(last.values, last.values + 3), (std::vector{1.0F, 2.0F, 3.0F}));
}

} // namespace
} // namespace sim
