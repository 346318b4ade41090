/*
 * Runs PaperAreaExtraction on simulated scans whose true corners are known, and on blank, random
 * and empty images. The scan tests describe a sheet, render it and pass the pixels through
 * FindCorners; then either the corners are held against the simulation's, or the pixels are looked
 * at again to judge erasing and repair. The last tests go below that call, to the merging of noise
 * ranges, the log output and the search for falls along a single line.
 */
#include "scan/PaperAreaExtraction.h"

#include "foundation/Result.h"
#include "sheet/Sheet.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/core.hpp>

namespace {

using Ranges = std::vector<PaperAreaExtraction::NoiseRange>;

/// On each axis. An edge is placed on the darkest pixel of its fall, which blur moves some two pixels into the paper;
/// a shadow's lies as far outside it.
constexpr double kCornerTolerance = 3;

// The image comes by value but shares its pixels with the caller's, so whatever Exec erases or
// repairs shows there afterwards. The corners are ordered LT, RT, LB, RB, and tests index them by
// that order.
sim::Quad FindCorners(cv::Mat image, bool correctNoise = true, bool eraseExterior = false)
{
    tagPaperRect paper;
    EXPECT_EQ(PaperAreaExtraction(eraseExterior).Exec(image, correctNoise, &paper), SUCCESS);
    const auto point = [](ZR::PositionT<int> corner) { return cv::Point2d(corner.x, corner.y); };
    return {point(paper.LT), point(paper.RT), point(paper.LB), point(paper.RB)};
}

void ExpectCornersNear(const sim::Quad& found, const sim::Quad& expected, double tolerance = kCornerTolerance)
{
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i].x, expected[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(found[i].y, expected[i].y, tolerance) << "corner " << i;
    }
}

TEST(PaperAreaExtraction, FindsCornersOfTiltedSheets)
{
    const sim::Sheet sheet = sim::Sheet::A4().With(sim::Chart(20, 18)).WithMarginText().OffCentre(-70);
    for (const sim::Scanner& scanner : sim::Scanner::Both()) {
        for (const double tilt : {0.0, 0.4, -3.0, 6.0, -6.0}) {
            SCOPED_TRACE(testing::Message() << scanner.name << ", tilt " << tilt);
            const sim::ScannedSheet scan = sheet.On(scanner).Tilted(tilt).Scan();
            ExpectCornersNear(FindCorners(scan.image), scan.corners);
        }
    }
}

TEST(PaperAreaExtraction, LooksPastDirtOnTheBacking)
{
    sim::ScannedSheet scan = sim::Sheet::Small().Tilted(2).Scan();
    scan.image(cv::Rect(1400, 30, 400, 4)) = 100;                     // comes first in a third of the edge's columns
    scan.image(cv::Rect(2900, scan.corners[1].y + 15, 60, 12)) = 100; // in line with the edge, far to its right
    scan.image(cv::Rect(600, 300, 4, 900)) = 100;
    ExpectCornersNear(FindCorners(scan.image), scan.corners);
}

TEST(PaperAreaExtraction, IsNotMisledByAnEndPointThatLiesOffTheEdge)
{
    // The column that is probed just left of the top corner meets the sheet's side some 20 rows further down.
    const sim::ScannedSheet scan = sim::Sheet::A4().On(sim::Scanner::ShadowLine()).Tilted(4).Seeded(28).Scan();
    ExpectCornersNear(FindCorners(scan.image), scan.corners);
}

TEST(PaperAreaExtraction, FindsTheSheetOnANoisyUnevenScanner)
{
    // The noise makes falls as steep as an edge's in single lines of bare backing, ahead of the sheet's own edge in
    // many probed lines; a small sheet leaves most of the scan's width to the backing. A fall of noise just beside the
    // edge may still be taken with it, a few pixels off.
    for (sim::Scanner scanner : sim::Scanner::Both()) {
        scanner.noise = 3.5;
        scanner.unevenness = 0.03;
        for (const unsigned seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(testing::Message() << scanner.name << ", seed " << seed);
            const sim::ScannedSheet scan =
                sim::Sheet(700, 900).With(sim::Chart(2, 2).At(150, 200)).On(scanner).Tilted(0.5).Seeded(seed).Scan();
            ExpectCornersNear(FindCorners(scan.image), scan.corners, 2 * kCornerTolerance);
        }
    }
}

TEST(PaperAreaExtraction, FindsAnEdgeAFewPixelsFromTheScansBorder)
{
    // Little or no backing is scanned before the edge, and the margin's text and note lie just inside the paper.
    for (const sim::Scanner& scanner : sim::Scanner::Both()) {
        const sim::Sheet sheet = sim::Sheet::A4().With(sim::Chart(20, 18)).WithMarginText().On(scanner);
        // Backing on either side of a centred sheet 2480 pixels wide. A shift by all of it but the
        // margin leaves margin columns, so with 5 the side edge lies 5 pixels from the border.
        const double sideRoom = (scanner.columns - 2480) / 2.0;
        for (const int margin : {5, 7, 9}) {
            SCOPED_TRACE(testing::Message() << scanner.name << ", " << margin << " px from the border");
            const sim::ScannedSheet ends = sheet.Backing(margin, margin).Scan();
            ExpectCornersNear(FindCorners(ends.image), ends.corners);
            const sim::ScannedSheet side = sheet.OffCentre(sideRoom - margin).Scan();
            ExpectCornersNear(FindCorners(side.image), side.corners);
        }
    }
}

TEST(PaperAreaExtraction, ReplacesAMissingEdgeByAParallelThatTouchesTheBorder)
{
    for (const bool bottomMissing : {false, true}) {
        for (const double tilt : {2.0, -2.0}) {
            SCOPED_TRACE(testing::Message() << "bottom missing " << bottomMissing << ", tilt " << tilt);
            const sim::Sheet sheet = sim::Sheet::Small().Tilted(tilt);
            const cv::Mat image = sheet.Backing(bottomMissing ? 100 : 600, bottomMissing ? 600 : 100).Scan().image;
            const sim::Quad corners = FindCorners(image);

            const cv::Point2d left = corners[bottomMissing ? 2 : 0];
            const cv::Point2d right = corners[bottomMissing ? 3 : 1];
            const double slope = (right.y - left.y) / (right.x - left.x);
            // The column where the tilted edge comes nearest to its border. Rows count downwards,
            // so with a positive tilt y grows to the right: a top edge is highest at column 0, a
            // bottom edge lowest at the last column. A negative tilt swaps the two.
            const double touchingX = (tilt > 0) == bottomMissing ? image.cols - 1 : 0;
            EXPECT_NEAR(slope, std::tan(tilt * CV_PI / 180), 0.002);
            EXPECT_NEAR(left.y + slope * (touchingX - left.x), bottomMissing ? image.rows - 1 : 0, 2);
        }
    }
}

TEST(PaperAreaExtraction, TakesTheWholeImageWhenNoEdgeShows)
{
    const cv::Mat images[] = {cv::Mat1b(700, 900, 245), cv::Mat1b::zeros(700, 900), cv::Mat1b(1, 1, 7),
                              sim::Sheet::Small().ScanLines(0, 10)};
    for (const cv::Mat& image : images)
        EXPECT_EQ(FindCorners(image), sim::CornersOf(cv::Rect({}, image.size())));
}

TEST(PaperAreaExtraction, SurvivesNoiseAndAnEmptyImage)
{
    cv::RNG random(1);
    for (const int rows : {2, 10, 40, 600}) {
        cv::Mat1b noise(rows, 500);
        random.fill(noise, cv::RNG::UNIFORM, 0, 256);
        // The corners found in noise mean nothing and are dropped. What counts is the SUCCESS that
        // FindCorners expects, even for an image of two rows.
        FindCorners(noise, true, true);
    }
    cv::Mat empty;
    tagPaperRect paper;
    EXPECT_EQ(PaperAreaExtraction(true).Exec(empty, true, &paper), PAPERLINE_IS_INVALID);
}

TEST(PaperAreaExtraction, ErasesWhatLiesOutsideThePaper)
{
    const sim::Sheet sheet = sim::Sheet::Small().Tilted(-4);
    const cv::Mat1b image = sheet.Scan().image;
    // Noise correction is off, so that it has no part in the pixels checked below. The erasing
    // reaches this const image through the shared pixels.
    FindCorners(image, false, true);

    for (const cv::Point2d outside : {cv::Point2d(600, -5), {600, 1405}, {-5, 700}, {1205, 700}})
        EXPECT_EQ(image(sheet.ToScan(outside)), 255) << outside;
    for (const cv::Point2d inside : sim::CornersOf({6, 6, 1188, 1388}))
        EXPECT_NEAR(image(sheet.ToScan(inside)), 220, 10) << inside;
}

TEST(PaperAreaExtraction, RepairsThinVerticalLinesOnEveryRow)
{
    for (const sim::Scanner& scanner : sim::Scanner::Both()) {
        SCOPED_TRACE(scanner.name);
        const sim::Sheet clean =
            sim::Sheet::Small().WithMark({100, 300, 1000, 500}, sim::Rgb::Grey(120)).On(scanner).Tilted(1);
        // The second line shows only at the bottom edge; the bundle is too wide to repair.
        const sim::Sheet dirty = clean.WithDirtLine(1500)
                                     .WithDirtLine(1700, 1, 500)
                                     .WithDirtLine(2000, 3)
                                     .WithDirtLine(2004, 3)
                                     .WithDirtLine(2008, 3)
                                     .WithDirtLine(2012, 3);
        const cv::Mat expected = clean.Scan().image;
        const cv::Mat image = dirty.Scan().image;
        const auto damageAt = [&](int x) { return cv::norm(image.col(x), expected.col(x), cv::NORM_L1) / image.rows; };

        // This pass must come first: it shows that the dirt stays when correction is off, and the
        // next one needs the same image still dirty. Swapped, the check above 40 would look at
        // repaired columns.
        FindCorners(image, false);
        EXPECT_GT(damageAt(1500), 40);
        FindCorners(image, true);
        for (const int x : {1499, 1500, 1501, 1502, 1700})
            EXPECT_LT(damageAt(x), 3) << x;
        EXPECT_GT(damageAt(2005), 40);
    }
}

TEST(PaperAreaExtraction, MergesNoiseRangesThatAlmostTouch)
{
    // Both ends of a range belong to it. Two clean columns between ranges, 102 and 103, are
    // bridged; three, 102 to 104, are not, and the result is sorted whichever list a range came
    // from. Joining can make a range too wide to keep: 300 to 311, 12 columns, stays, while 300 to
    // 312, 13 columns, is dropped.
    const struct {
        Ranges top, bottom, merged;
    } cases[] = {
        {{{100, 101}, {104, 105}}, {}, {{100, 105}}},
        {{{105, 106}}, {{100, 101}}, {{100, 101}, {105, 106}}},
        {{{300, 308}}, {{301, 303}, {310, 311}}, {{300, 311}}},
        {{{300, 308}, {400, 400}}, {{310, 312}}, {{400, 400}}},
    };
    for (const auto& [top, bottom, expected] : cases) {
        // The old entry must vanish, since the result replaces what the vector held.
        Ranges merged{{7, 8}};
        PaperAreaExtraction::MergeNoiseRanges(merged, top, bottom);
        EXPECT_EQ(merged, expected);
    }
}

TEST(PaperAreaExtraction, ShowsItsFindingsWhileTheLogIsOpen)
{
    const test::OpenLog log;
    cv::Mat image = sim::Sheet::Small().WithDirtLine(1510).Scan().image;
    tagPaperRect paper;
    EXPECT_EQ(PaperAreaExtraction(true).ExecForMask(image, true, &paper), SUCCESS);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Dest: 1509-1511(3)\n"));
    EXPECT_THAT(log.Files(), testing::ElementsAre("MaskImageForNoiseAddition.png", testing::StartsWith("PaperEdges_")));
}

TEST(PaperEdgeFinder, TakesOnlyShortSteepFalls)
{
    // Falls by 2 per pixel from index 1 on, so the fall ends at index length + 1. The two extra
    // pixels at the end keep that point away from the line's last pixel.
    const auto ramp = [](int length) {
        std::vector<uchar> line{200};
        for (int i = 0; i <= length; ++i)
            line.push_back(static_cast<uchar>(200 - 2 * i));
        line.insert(line.end(), 2, line.back());
        return line;
    };
    // A fall of 14 levels, 200 to 186, is passed over and one of 15 is taken; two falls of 8 with
    // a level pixel between them do not add up. A fall may last 15 steps but not 16. The last
    // pixel is never an end: 200, 150, 100 gives index 1, and 200, 200, 100 gives nothing.
    const struct {
        std::vector<uchar> line;
        std::vector<int> ends;
    } cases[] = {
        {{200, 186, 186, 200, 185, 185, 100, 250, 250}, {4, 6}},
        {{200, 192, 192, 184, 184}, {}},
        {ramp(15), {16}},
        {ramp(16), {}},
        {{200, 200, 100}, {}},
        {{200, 150, 100}, {1}},
    };
    for (auto [line, expected] : cases) {
        const int length = static_cast<int>(line.size());
        // The line is reversed after the first pass, so reading it from its end meets the same
        // values in the same order. Candidates carry stored indices, which are mirrored back: of 9
        // pixels, an end stored at 2 becomes 6.
        for (const bool fromEnd : {false, true}) {
            PaperAreaExtraction::PaperEdgeFinder finder;
            finder.Init(line.data(), 1, length, 500, fromEnd);
            std::vector<int> ends;
            for (PaperAreaExtraction::PaperEdgeCandidate candidate; finder.FindNextEdgeCandidate(candidate);)
                ends.push_back(fromEnd ? length - 1 - candidate.end : candidate.end);
            EXPECT_EQ(ends, expected);
            std::ranges::reverse(line);
        }
    }
}

} // namespace
