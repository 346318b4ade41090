/*
 * Tests of the engine that finds where a reference chart lies in a scanned sheet: rating the
 * paper, the rough and fine searches, the direction check, and the mapping of positions from
 * reference to scan. Where a search should succeed, the engine's own reference is pasted into a
 * black scan at a known corner, and the engine has to give that corner or turn back. The searches
 * leave their findings in the engine's correction fields, from which the transform methods then
 * map positions. Other tests set such fields by hand, so that each mapping can be worked out on
 * paper.
 */
#include "alignment/RefPatchAreaMask.h"

#include "support/OpenLog.h"
#include "support/Printers.h"
#include "support/ThreadCounts.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Pixel = ZR::PositionT<int>;

ZR::ImageRect Box(Pixel corner, int width, int height)
{
    // Width and height are distances between corner positions, not pixel counts: Box({70, 60}, 99,
    // 49) has its far corner at (169, 109).
    return ZR::RectL{0, 0, width, height}.Corners() + corner;
}

/// An engine ready for its searches. The reference's edges outline three unequal boxes on a paper of 600 x 800.
RefPatchAreaMask EngineWithOutlines()
{
    RefPatchAreaMask engine;
    engine.refPaperRect_.PaperRect = Box({0, 0}, 600, 800);
    // A matrix takes its rows first, while cv::Size and cv::Rect take the width first, so 800, 600
    // is the paper of 600 x 800.
    engine.refChartImage_ = cv::Mat1b::zeros(800, 600);
    // Boxes of different shape in an uneven layout look different after every quarter turn, so one
    // direction and one shift fit better than the others.
    for (const cv::Rect box : {cv::Rect(80, 100, 440, 150), cv::Rect(80, 330, 130, 370), cv::Rect(300, 330, 100, 110)})
        cv::rectangle(engine.refChartImage_, box, 200, 3);
    engine.RefChartImageProcess();
    // The scan has room for the reference upright and on its side, where it takes 800 x 600.
    engine.cisImage_ = cv::Mat1b::zeros(1100, 1200);
    return engine;
}

void Paste(const cv::Mat& image, cv::Mat& into, cv::Point corner)
{
    // The view shares its pixels with the target, so the copy lands in place. The pasted image
    // must lie wholly inside the target and have its type.
    image.copyTo(into(cv::Rect(corner, image.size())));
}

TEST(RefPatchAreaMask, RatesThePaperByItsSizeAndCorner)
{
    // Against the reference of 2470 x 3560, a width 11 too large and a height 106 too small still
    // pass together, while 12 or 107 alone give partial agreement. So does a corner left of the
    // scan, at -3, with a perfect size. The last case is off in both width and height.
    const struct {
        ZR::ImageRect paper;
        int status;
    } cases[] = {
        {Box({10, 12}, 2481, 3454), EXT_PAPER_SUCCESS},  {Box({-3, 12}, 2470, 3560), kPaperPartlyAgrees},
        {Box({10, 12}, 2482, 3560), kPaperPartlyAgrees}, {Box({10, 12}, 2470, 3453), kPaperPartlyAgrees},
        {Box({10, 12}, 2458, 3760), kPaperSizeDiffers},
    };
    for (const auto& [paper, status] : cases) {
        RefPatchAreaMask engine;
        engine.refPaperRect_.PaperRect = Box({0, 0}, 2470, 3560);
        engine.cisPaperRect_.PaperRect = paper;
        engine.SetStatusOfChartPaperExtraction();
        EXPECT_EQ(engine.nChartExtractedStatus_, status) << testing::PrintToString(paper);
    }
}

TEST(RefPatchAreaMask, AddsMarginsOnceAndTakesThemOffAgain)
{
    RefPatchAreaMask engine = EngineWithOutlines();
    // Copying a cv::Mat shares its pixels, so only a clone can show whether the margins came off
    // without a trace.
    const cv::Mat reference = engine.refChartImage_.clone();

    ASSERT_TRUE(engine.AddMarginToCisAndRefImages(0, 0));
    // A second call must not widen images that already have their margins; the sizes below count
    // each margin once per side.
    EXPECT_FALSE(engine.AddMarginToCisAndRefImages(0, 0));
    EXPECT_EQ(engine.cisImage_.size(), cv::Size(1200 + 2 * 546, 1100 + 2 * 546));
    EXPECT_EQ(engine.refMaskImage_.size(), cv::Size(600 + 2 * 299, 800 + 2 * 299));

    // The second round has no margins left to take off. It must still succeed and leave the images
    // as they are.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(engine.DeleteMarginToCisAndRefImages());
        EXPECT_EQ(engine.cisImage_.size(), cv::Size(1200, 1100));
        EXPECT_EQ(cv::norm(engine.refChartImage_, reference), 0);
    }

    engine.addDotsCis_ = 551; // Leaves columns, but no rows.
    // 1200 - 2 * 551 leaves 98 columns, but 1100 - 2 * 551 is -2 rows, so the call must refuse and
    // keep the scan whole.
    EXPECT_FALSE(engine.DeleteMarginToCisAndRefImages());
    EXPECT_EQ(engine.cisImage_.size(), cv::Size(1200, 1100));
}

TEST(RefPatchAreaMask, RoughSearchFindsTheShiftAndTabulatesItsRuns)
{
    const test::OpenLog log;
    RefPatchAreaMask engine = EngineWithOutlines();
    Paste(engine.refChartImage_, engine.cisImage_, {353, 153});

    ZR::ImageRect rect;
    // No candidate has an angle or stretch of 9, so a value the search failed to write would show.
    double angle = 9;
    double scaleY = 9;
    ASSERT_EQ(engine.DoRoughAlignmentRefToCISByTemplateMatching(rect, angle, scaleY), SUCCESS);

    EXPECT_THAT(rect.LT, test::IsNear(353, 153, 10)) << "the search sees steps of 10 pixels";
    // The rough rectangle is the unturned reference paper moved by the stored shift, and the turn
    // is about the paper's middle, (300, 400).
    EXPECT_EQ(rect, Box(engine.correctChartShift_, 600, 800));
    EXPECT_EQ(engine.correctChartRot_.rotCenter, (Pixel{300, 400}));
    EXPECT_EQ(engine.addDotsCis_, 0);
    ASSERT_THAT(log.Files(), ElementsAre("TMRoughResult_0.csv"));
    const std::string table = test::ReadFile("debug/TMRoughResult_0.csv");
    // The first columns are the run, the indices of its stretch and angle, and then both values.
    // There are 21 angles to each stretch, so run 136 is 6 * 21 + 10 and the last is 12 * 21 + 20
    // = 272. The stretch falls from 1.03 to 0.97 and the angle from 3 to -3, which puts the
    // unchanged reference in the middle run.
    for (const char* row : {"valid\n0,0,0,1.03,3,", "\n136,6,10,1,0,", "\n272,12,20,0.97,-3,"})
        EXPECT_THAT(table, HasSubstr(row));
}

TEST(RefPatchAreaMask, RoughSearchMatchesEveryRunAsOnOneThread)
{
    // All runs of every scale are shared out at once, in stripes that cut across the scales; each must still be
    // matched as the plain serial search matches it.
    std::vector<std::string> tables;
    std::vector<std::tuple<ZR::ImageRect, double, double>> choices;
    for (const int threads : test::kThreadCounts) {
        const test::OpenCvThreads scope(threads);
        const test::OpenLog log;
        RefPatchAreaMask engine = EngineWithOutlines();
        // Unlike the test above, this one also gives the search a paper that was found, 3 pixels
        // off the pasted corner in both directions.
        engine.nChartExtractedStatus_ = EXT_PAPER_SUCCESS;
        engine.cisPaperRect_.PaperRect = Box({350, 150}, 600, 800);
        Paste(engine.refChartImage_, engine.cisImage_, {353, 153});
        ZR::ImageRect rect;
        double angle = 9;
        double scaleY = 9;
        ASSERT_EQ(engine.DoRoughAlignmentRefToCISByTemplateMatching(rect, angle, scaleY), SUCCESS);
        tables.push_back(test::ReadFile("debug/TMRoughResult_0.csv"));
        // A table left behind could be taken for that of the next thread count.
        std::filesystem::remove("debug/TMRoughResult_0.csv");
        choices.emplace_back(rect, angle, scaleY);
    }
    // The reference lies in the scan as it is: neither stretched nor turned.
    EXPECT_EQ(std::get<1>(choices[0]), 0);
    EXPECT_EQ(std::get<2>(choices[0]), 1);
    EXPECT_THAT(tables[0], HasSubstr("\n136,6,10,1,0,60,40,"));
    for (std::size_t i = 1; i < tables.size(); ++i) {
        // Compared as a plain truth value, so that a failure does not print two whole tables.
        EXPECT_TRUE(tables[i] == tables[0]) << "every run's shift and score";
        EXPECT_EQ(choices[i], choices[0]);
    }
}

TEST(RefPatchAreaMask, RoughSearchRefusesAScanInWhichAnyCandidateDoesNotFit)
{
    // The second scan holds the reference as it is, but not when that is stretched.
    for (const cv::Size size : {cv::Size(90, 1100), cv::Size(1200, 310)}) {
        RefPatchAreaMask engine = EngineWithOutlines();
        engine.cisImage_ = cv::Mat1b::zeros(size);
        ZR::ImageRect rect;
        double angle = 9;
        double scaleY = 9;
        EXPECT_EQ(engine.DoRoughAlignmentRefToCISByTemplateMatching(rect, angle, scaleY), TM_MISMATCH) << size;
        // A refused search must leave the caller's stretch as it was.
        EXPECT_EQ(scaleY, 9);
    }
}

TEST(RefPatchAreaMask, FineSearchReportsAChartThatFitsInTwoPlaces)
{
    RefPatchAreaMask engine = EngineWithOutlines();
    engine.templateChartType_ = kGrayTemplate;
    // The row range is a view, so the assignment blackens the engine's own chart.
    engine.refChartImage_.rowRange(260, 800) = 0; // Leaves one box, so that two copies fit near each other.
    Paste(engine.refChartImage_.rowRange(0, 260), engine.cisImage_, {300, 100});
    // The guess is off by 10 columns and 20 rows, which the fine search has to make good.
    const ZR::ImageRect rough = Box({310, 120}, 600, 800);

    EXPECT_EQ(engine.DoAlignmentRefToCisByTemplateMatching(rough, 0), SUCCESS);
    // The box spans 440 x 150 from (80, 100), so its middle is (300, 175). With the paste at (300,
    // 100) it should land on (600, 275).
    std::vector<Pixel> middleOfBox{{300, 175}};
    engine.TransformPositionList(middleOfBox);
    EXPECT_THAT(middleOfBox[0], test::IsNear(600, 275, 2));

    // The second copy lies 300 rows below the first without touching it, so both places fit
    // equally well.
    Paste(engine.refChartImage_.rowRange(0, 260), engine.cisImage_, {300, 400});
    EXPECT_EQ(engine.DoAlignmentRefToCisByTemplateMatching(rough, 0), TEMPLATEMATCHING_PLURAL_FITTING_POS);
    EXPECT_EQ(engine.addDotsCis_, 0);

    // This guess starts at column 2400, twice the width of the scan.
    EXPECT_EQ(engine.DoAlignmentRefToCisByTemplateMatching(Box({2400, 0}, 600, 800), 0), FAILURE);
}

TEST(RefPatchAreaMask, DirectionCheckTurnsTheReferenceAsTheSheetWasFed)
{
    // The degrees count counter-clockwise. A quarter turn that way makes the paper 800 x 600 and
    // takes the top left corner to the bottom left, (0, 600).
    const struct {
        double degrees;
        cv::RotateFlags turn;
        Pixel firstCorner; ///< Where the reference's (0, 0) comes to lie on the turned paper.
    } cases[] = {
        {90, cv::ROTATE_90_COUNTERCLOCKWISE, {0, 600}},
        {180, cv::ROTATE_180, {600, 800}},
        {270, cv::ROTATE_90_CLOCKWISE, {800, 0}},
    };
    for (const auto& [degrees, turn, firstCorner] : cases) {
        SCOPED_TRACE(degrees);
        RefPatchAreaMask engine = EngineWithOutlines();
        cv::Mat fed;
        cv::rotate(engine.refChartImage_, fed, turn);
        Paste(fed, engine.cisImage_, {200, 150});

        // The call also turns the engine's reference image and paper, as the checks below show, so
        // it must come before them.
        EXPECT_EQ(engine.PaperDirectionAlignment(), degrees);

        EXPECT_EQ(engine.refChartImage_.size(), fed.size());
        EXPECT_EQ(engine.refPaperRect_.PaperRect.LT, (Pixel{0, 0}));
        std::vector<Pixel> corner{{0, 0}};
        engine.TransformPositionList(corner);
        // The corner is measured on the turned paper, so the paste at (200, 150) plays no part.
        // Two pixels of slack cover the difference between turning pixel positions and turning
        // paper edges.
        EXPECT_LT((corner[0] - firstCorner).Length(), 2);
    }
}

TEST(RefPatchAreaMask, ChainScalesThenShiftsThenTurnsThenStretches)
{
    RefPatchAreaMask engine;
    // Types 3, 8 and -1 give the whole chain. From (10, 1) the direction offset is subtracted,
    // giving (5, 1); scaling gives (10, 2), the shift (40, 42), the turn (42, -40) and the stretch
    // (42, -60), and the homography adds 7 to x, giving (49, -60). The initial turn has no part in
    // it and shows only in type 0.
    engine.correctInitRot_ = {90, {0, 0}};
    engine.correctDirectionOffset_ = {5, 0};
    engine.correctScale_ = 2;
    engine.correctChartShift_ = {30, 40};
    engine.correctChartRot_ = {90, {0, 0}};
    engine.correctScaleY_ = 1.5;
    // Building a cv::Mat from a Matx copies the numbers by default, so the matrix outlives the
    // temporary.
    engine.homoMatrix_ = cv::Mat(cv::Matx33d(1, 0, 7, 0, 1, 0, 0, 0, 1));

    const struct {
        int type;
        cv::Point2d mapped; ///< From (10, 1).
    } cases[] = {{0, {-1, 10}}, {1, {5, 1}},   {2, {31, 30}},  {3, {49, -60}}, {4, {20, 2}},
                 {5, {1, -10}}, {6, {40, 41}}, {7, {10, 1.5}}, {8, {49, -60}}, {-1, {49, -60}}};
    for (const auto& [type, mapped] : cases) {
        // The third component must come out as 1 too, so a matrix with a wrong last row fails even
        // if x and y agree.
        const cv::Vec3d p = cv::Matx33d(engine.CalcTransMatrix(type)) * cv::Vec3d(10, 1, 1);
        EXPECT_LT(cv::norm(p - cv::Vec3d(mapped.x, mapped.y, 1)), 1e-9) << "type " << type;
    }
}

TEST(RefPatchAreaMask, RoundsCornersAndTruncatesPositions)
{
    RefPatchAreaMask engine;
    engine.correctScale_ = 0.5;
    // Half of (21, -5) is (10.5, -2.5). Corners round halves away from zero to (11, -3), positions
    // drop the fraction to (10, -2). Rounding halves to even would also give (10, -2), so cvRound
    // cannot stand in for the corners' rounding.
    std::vector<ZR::ImageRect> rects{Box({21, -5}, 20, 20)};
    std::vector<Pixel> positions{{21, -5}};

    engine.TransformRectList(rects);
    engine.TransformPositionList(positions);

    EXPECT_EQ(rects[0].LT, (Pixel{11, -3}));
    EXPECT_EQ(positions[0], (Pixel{10, -2}));
}

TEST(RefPatchAreaMask, MaskedScanShowsAreasOnNoisyPaperOnWhite)
{
    RefPatchAreaMask engine;
    engine.cisImageOrg_ = cv::Mat1b(300, 400, 50);
    engine.refMaskImage_ = cv::Mat1b::zeros(200, 300);
    engine.refPatchAreaRects_ = {Box({70, 60}, 99, 49)};
    cv::Mat masked;
    ZR::tagChartPaper paper;
    // With the shift still zero the engine counts as not aligned and must refuse.
    EXPECT_FALSE(engine.GetMaskedCisImage(masked, paper)) << "nothing is aligned yet";

    engine.correctChartShift_ = {30, 40};
    ASSERT_TRUE(engine.GetMaskedCisImage(masked, paper));

    // The shifted area spans columns 100 to 199 and rows 100 to 149. One pixel more is shown on
    // each side, hence 102 x 52 from (99, 99).
    EXPECT_EQ(cv::boundingRect(masked == 50), cv::Rect(99, 99, 102, 52));
    EXPECT_EQ(cv::boundingRect(masked != 255), cv::Rect(30, 40, 300, 200));
    cv::Scalar mean;
    cv::Scalar sigma;
    // The paper's noise is measured without the shown areas and the white surroundings. At a mean
    // of 220 and a deviation of 5, white is 7 deviations away, so leaving it out does not distort
    // the figures.
    cv::meanStdDev(masked, mean, sigma, (masked != 50) & (masked != 255));
    EXPECT_NEAR(mean[0], 220, 0.2);
    EXPECT_NEAR(sigma[0], 5, 0.2);
}

TEST(RefPatchAreaMask, PaintsAroundThePaperWithTheGreyOfTheFirstRows)
{
    cv::Mat1b image(200, 200, 90);
    // Only the first 23 rows are bright; a grey averaged over more rows would come out darker than
    // 240.
    image.rowRange(0, 23) = 240;
    ZR::tagChartPaper paper;
    paper.PaperRect = {{52, 50}, {150, 52}, {50, 150}, {148, 152}};

    RefPatchAreaMask::PaintCisImageAsGrayToShadingArea(image, paper);

    EXPECT_EQ(image(100, 20), 240);
    // At row 100 the slanted left edge, from (52, 50) to (50, 150), passes through column 51. The
    // pixel on the edge gets 230, the one outside 240, and the one inside keeps its 90.
    EXPECT_EQ(image(100, 51), 230);
    EXPECT_EQ(image(100, 100), 90);
}

} // namespace
