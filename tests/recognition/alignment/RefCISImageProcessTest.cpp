/*
 * Runs the whole alignment of a reference picture to a scan on simulated sheets, whose true patch
 * positions are known, and then its single steps on hand-made data. A Reference loads picture,
 * areas and patch lists into a RefCisImageProcess; AlignedSheet executes it and keeps both the
 * result code and the process for later queries. AlignedByHand skips the execution and sets the
 * homography itself, so that only the verdict on size, shape and density is tested. Tests of
 * single steps write straight into the members cisData_, referenceData_ and imageProcessor_, and
 * so depend on which of them a step reads.
 */
#include "alignment/RefCISImageProcess.h"

#include "support/AlignedSheet.h"
#include "support/OpenLog.h"
#include "support/Printers.h"
#include "support/ThreadCounts.h"

#include <gmock/gmock.h>
#include <opencv2/imgcodecs.hpp>

namespace {

using sim::Chart;
using sim::Sheet;
using test::AlignedSheet;
using test::Reference;
using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

// Largest error allowed for the worst patch of a sheet. Grey references get the wider limit.
constexpr double kColourTolerance = 2;
constexpr double kGreyTolerance = 5;

// The seed changes the patches' colours only; the layout stays at 9 rows of 10.
Sheet SmallSheet(unsigned seed = 0)
{
    return Sheet::Small().With(Chart(9, 10).Patches(94).Coloured(sim::Palette::Distinct, seed));
}

Sheet A4Sheet()
{
    return Sheet::A4().With(Chart(26, 20).Patches(94));
}

// The positions to compare with come from the same simulated scan that is aligned, so tilt, shift
// and stretch are already in them. A failed ASSERT leaves this helper only, and a loop that calls
// it goes on to its next sheet.
void ExpectAligned(const Reference& reference, const Sheet& sheet, double tolerance)
{
    const sim::ScannedSheet scan = sheet.Scan();
    const AlignedSheet aligned(reference, scan.image);
    ASSERT_EQ(aligned.result, SUCCESS);
    EXPECT_LE(aligned.WorstError(scan.patches), tolerance);
}

/// An object that holds a sheet's grey page as both reference and scan, as if it had aligned them by a homography.
struct AlignedByHand {
    AlignedByHand(const Sheet& sheet, const cv::Matx33d& homography)
    {
        const Reference reference = Reference::Colour(sheet);
        cv::Mat scan;
        // The extra 200 pixels leave room for a stretched page: the largest factor used here, 1.11
        // on a height of 1400, adds 154.
        cv::warpPerspective(sheet.GreyPage(), scan, homography, sheet.PageSize() + cv::Size(200, 200));
        reference.Load(process, scan);
        // Stands in for Execution, which is not called. It must be the very map used for the warp,
        // or the verdict would judge an alignment error as well.
        process.imageProcessor_.homoMatrix_ = cv::Mat(homography);
    }

    int Verdict(bool densityCheck) const
    {
        std::vector<ZR::PatchList> lists;
        const int verdict = process.GetAlignedVecRefPatchListToCis(lists, densityCheck);
        // The mapped lists are delivered whatever the verdict, so a caller can still show where a
        // refused sheet was taken to lie.
        EXPECT_FALSE(lists.empty());
        return verdict;
    }

    RefCisImageProcess process;
};

TEST(RefCisImageProcess, CarriesAColourReferenceOntoTiltedShiftedAndStretchedScans)
{
    const Sheet target = Sheet::A4()
                             .With(Chart(36, 30).Patches(sim::Mm(6)).Coloured(sim::Palette::Target))
                             .WithMarginText()
                             .On(sim::Scanner::ShadowLine());
    const Sheet ramps = Sheet::Small().With(Chart(9, 10).Patches(94).Coloured(sim::Palette::Ramps));
    const Sheet twoAreas = Sheet::Small().With(Chart(3, 8).Gaps(12)).With(Chart(2, 5).Patches(150, 100).At(200, 750));
    const struct {
        const char* name;
        Sheet sheet;
    } cases[] = {
        {"upright", SmallSheet()},
        {"far from the origin, where a tilt moves it most", SmallSheet().Tilted(-3).OffCentre(400).Stretched(0.98)},
        {"ramps, whose columns do not show in the scan", ramps.Tilted(2.7).Stretched(1.01)},
        {"two areas, dirty sensor", twoAreas.Tilted(1.6).OffCentre(-700).WithDirtLine(1100)},
        {"A4 target", target.Tilted(3).OffCentre(200).Stretched(1.02)},
    };
    // Each reference is made from the sheet that is scanned. Its picture is expected upright and
    // unstretched, while the scan shows the tilt, the shift and the feed's stretch that the
    // alignment has to find.
    for (const auto& [name, sheet] : cases) {
        SCOPED_TRACE(name);
        ExpectAligned(Reference::Colour(sheet), sheet, kColourTolerance);
    }
}

TEST(RefCisImageProcess, CarriesAGreyReferenceOntoATiltedStretchedA4Scan)
{
    ExpectAligned(Reference::Grey(A4Sheet()), A4Sheet().Tilted(3).Stretched(1.02), kGreyTolerance);
}

TEST(RefCisImageProcess, FindsTheFeedOfASmallGreyReferenceWhetherShortOrLong)
{
    // The two sheets stretch the feed in opposite senses, 0.985 and 1.02, and tilt by different
    // amounts, so a search that tries only one side of the nominal length fails on one of them.
    const Sheet varo = Sheet::Small().With(Chart::Varo(6, 7).Patches(110).At(200, 250));
    for (const Sheet& sheet :
         {SmallSheet().Tilted(-2).OffCentre(-300).Stretched(0.985), varo.Tilted(-0.9).OffCentre(-180).Stretched(1.02)})
        ExpectAligned(Reference::Grey(sheet), sheet, kGreyTolerance);
}

TEST(RefCisImageProcess, NeverTakesAnotherSheetForTheColourReference)
{
    const Reference reference = Reference::Colour(SmallSheet());
    const auto resultOn = [&](const Sheet& sheet) { return AlignedSheet(reference, sheet.Scan().image).result; };

    EXPECT_EQ(resultOn(Sheet::Small()), TM_MISMATCH);
    // Patches 98 wide instead of 94 are 4 % too wide. That is beyond the limit across the feed, so
    // the sheet is refused for its size although its layout is the same.
    EXPECT_EQ(resultOn(Sheet::Small().With(Chart(9, 10).Patches(98, 94))), TM_SIZE_MISMATCH);
    // Only success is ruled out here: which step refuses a different layout is left open.
    EXPECT_NE(resultOn(Sheet::Small().With(Chart(5, 6).Patches(140).Gaps(20))), SUCCESS);

    const auto target = [](unsigned seed) {
        return Sheet::Small().With(Chart(9, 10).Patches(94).Coloured(sim::Palette::Target, seed));
    };
    // Layout and size agree, so nothing but the density check can tell these two sheets apart.
    EXPECT_EQ(AlignedSheet(Reference::Colour(target(0)), target(5).Scan().image).result, TM_DENSITY_MISMATCH)
        << "the same layout in other colours";
}

TEST(RefCisImageProcess, AcceptsInksThatScanLighterOrDarkerThanTheirPicture)
{
    // In a picture made from CMYK values all three solids are equally dark, and darker than a tint of black.
    const struct {
        sim::Rgb picture;
        uchar scanned;
    } inks[] = {{{255, 255, 0}, 232},   {{191, 191, 191}, 165}, {{0, 255, 255}, 140},  {{230, 230, 230}, 215},
                {{255, 255, 128}, 243}, {{255, 255, 0}, 232},   {{255, 191, 255}, 200}};
    Chart drawn = Chart(6, 8).Patches(100).Gaps(14);
    Chart printed = drawn;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Going on by 1 along a row and by 3 down a column of seven entries keeps equal inks
            // from touching side by side, even though the first and sixth entries are the same.
            // Row 1, column 2 takes entry 5.
            const auto& ink = inks[(3 * row + column) % std::size(inks)];
            drawn = drawn.Painted(row, column, ink.picture);
            printed = printed.Painted(row, column, sim::Rgb::Grey(ink.scanned));
        }
    }
    // The reference shows the picture's colours and the scan the inks' grey levels. A density
    // limit set too tight would refuse this sheet although every patch is in its place.
    ExpectAligned(Reference::Colour(Sheet::Small().With(drawn)), Sheet::Small().With(printed).Tilted(1),
                  kColourTolerance);
}

TEST(RefCisImageProcess, NeverTakesABlankSheetForTheGreyReference)
{
    // A blank sheet offers no single best position, and for a grey reference this is reported by a
    // code of its own, not as TM_MISMATCH.
    EXPECT_EQ(AlignedSheet(Reference::Grey(SmallSheet()), Sheet::Small().Tilted(1).Scan().image).result,
              TEMPLATEMATCHING_PLURAL_FITTING_POS);
}

TEST(RefCisImageProcess, CopesWithAnAreaAtThePapersEdgeAndWithNoAreaAtAll)
{
    // The chart begins at x = 0, so there is no white margin to its left from which an edge or a
    // search window could start.
    const Sheet sheet = Sheet::Small().With(Chart(8, 10).At(0, 200)).Tilted(1);
    Reference reference = Reference::Colour(sheet);
    ExpectAligned(reference, sheet, kColourTolerance);

    // Without patch lists there is nothing to align. The run must end with a code, not with an
    // exception from an empty list.
    reference.lists.clear();
    EXPECT_EQ(AlignedSheet(reference, sheet.Scan().image).result, TM_MISMATCH);
}

TEST(RefCisImageProcess, KeepsTheRoughMatchOfAColourReferenceAsItsChartShift)
{
    const Sheet sheet = SmallSheet().Tilted(3);
    const AlignedSheet aligned(Reference::Colour(sheet), sheet.Scan().image);
    // (600, 700) is the middle of the page, which a turn about it leaves in place. Its shift is
    // therefore where the page's corner would lie with the tilt taken out, not where the tilted
    // corner is. The match is rough, hence the tolerance of 15.
    const cv::Point2d unturnedCorner = sheet.ToScan({600, 700}) - cv::Point2d(600, 700);
    EXPECT_THAT(aligned.process.imageProcessor_.correctChartShift_,
                test::IsNear(unturnedCorner.x, unturnedCorner.y, 15));
}

TEST(RefCisImageProcess, DeliversTheMaskedScanWithItsPaperAndDebugFiles)
{
    const test::OpenLog log;
    const Sheet sheet = SmallSheet().WithMark({300, 1150, 500, 100}).Tilted(1);
    const sim::ScannedSheet scan = sheet.Scan();
    AlignedSheet aligned(Reference::Colour(sheet), scan.image);

    unsigned char* buffer = nullptr;
    int width = 0;
    int height = 0;
    int step = 0;
    ZR::tagChartPaper paper;
    // The buffer is allocated for the caller, who has to give it back through
    // DeleteMaskedCisImage; that call also resets the pointer, as checked below.
    ASSERT_EQ(aligned.process.GetMaskedCisImage(buffer, width, height, step, paper, true), SUCCESS);
    const cv::Mat1b masked = MakeCvMat(buffer, width, height, step);
    DeleteMaskedCisImage(buffer);

    EXPECT_EQ(buffer, nullptr);
    ASSERT_EQ(masked.size(), scan.image.size());
    EXPECT_THAT(paper.PaperRect.RB, test::IsNear(scan.corners[3].x, scan.corners[3].y, 3));
    // This point is 20 pixels left of the paper's edge, so it shows what is put outside the paper.
    EXPECT_EQ(masked(cv::Point(sheet.ToScan({-20, 700}))), 255) << "backing";
    // The point lies inside the mark, which spans 300 to 800 by 1150 to 1250 below the chart.
    // Whatever is on the paper but in no patch area is replaced by a level near the paper's.
    EXPECT_NEAR(masked(cv::Point(sheet.ToScan({550, 1200}))), 220, 30) << "the mark is gone";
    EXPECT_EQ(masked(cv::Point(scan.areas[0].corners[0])), 100) << "outline";
    for (const sim::Patch& patch : scan.patches)
        EXPECT_NEAR(masked(cv::Point(patch.centre)), scan.image.at<uchar>(patch.centre), 8);
    EXPECT_THAT(log.Files(), Contains(StartsWith("$OverlayTM_")));
    EXPECT_THAT(log.Text(), HasSubstr("\nExecution -> SUCCESS\n"));
}

TEST(RefCisImageProcess, JudgesPatchSizeByTighterLimitsAcrossThanAlongTheFeed)
{
    // The limit across lies between 2.5 % and 3.5 %, and the one along the feed between 9 % and 11
    // %, in both directions. The values keep clear of the limits themselves, since measured sizes
    // carry some error.
    const struct {
        double x;
        double y;
        int verdict;
    } cases[] = {{1.025, 1.09, SUCCESS},       {0.975, 0.91, SUCCESS},      {1.035, 1, TM_SIZE_MISMATCH},
                 {0.965, 1, TM_SIZE_MISMATCH}, {1, 1.11, TM_SIZE_MISMATCH}, {1, 0.89, TM_SIZE_MISMATCH}};
    for (const auto& [x, y, verdict] : cases)
        EXPECT_EQ(AlignedByHand(SmallSheet(), cv::Matx33d::diag({x, y, 1})).Verdict(true), verdict) << x << ' ' << y;
}

TEST(RefCisImageProcess, JudgesDistortionWhateverTheDensitiesSay)
{
    const struct {
        const char* name;
        // Corners run left top, right top, left bottom, right bottom. The first three areas test
        // the ratio of opposite sides: 80 to 100 is too much, 82 to 100 is not. In the last one
        // opposite sides are equal, yet its right top corner, at y = 60, lies below the left
        // bottom one, at 50.
        ZR::ImageRect area;
        int verdict;
    } cases[] = {
        {"top 8 to 10", {{10, 0}, {90, 0}, {0, 200}, {100, 200}}, TM_DISTORTION},
        {"top 8.2 to 10", {{9, 0}, {91, 0}, {0, 200}, {100, 200}}, SUCCESS},
        {"right 8 to 10", {{0, 0}, {200, 10}, {0, 100}, {200, 90}}, TM_DISTORTION},
        {"sheared past its own height", {{0, 0}, {200, 60}, {0, 50}, {200, 110}}, TM_DISTORTION},
    };
    AlignedByHand aligned(SmallSheet(), cv::Matx33d::eye());
    for (const auto& [name, area, verdict] : cases) {
        // The homography is the identity, so the area's own shape is what gets judged. Picture and
        // scan still agree, and the verdict must be the same with the density check on or off.
        aligned.process.referenceData_.vecPatchAreaRects_ = {area};
        EXPECT_EQ(aligned.Verdict(false), verdict) << name;
        EXPECT_EQ(aligned.Verdict(true), verdict) << name;
    }
}

TEST(RefCisImageProcess, JudgesOneWrongPatchOnlyWhenAskedTo)
{
    const Sheet sheet = Sheet::Small().With(Chart(7, 8).Painted(2, 3, sim::kBlack));
    AlignedByHand aligned(sheet, cv::Matx33d::eye());
    // A header on part of the held scan, not a copy: assigning a number to it below paints that
    // patch in the process itself. Patches are listed row by row, eight to a row, so row 2, column
    // 3 has index 19.
    cv::Mat patch = aligned.process.cisData_.image_(sheet.Patches()[2 * 8 + 3].box);

    // A patch that is black in the reference may scan as light as 150; 151 is one level too many.
    // A single such patch among 56 is enough for a refusal.
    patch = 150;
    EXPECT_EQ(aligned.Verdict(true), SUCCESS);
    patch = 151;
    EXPECT_EQ(aligned.Verdict(true), TM_DENSITY_MISMATCH);
    EXPECT_EQ(aligned.Verdict(false), SUCCESS);
}

TEST(RefCisImageProcess, ReportsWhatIsMissing)
{
    const cv::Mat1b scan(200, 300, 220);
    const std::vector<ZR::ImageRect> rects{ZR::RectL{10, 10, 50, 50}.Corners()};
    // One object goes through all the steps, so their order matters: each refused call must leave
    // it usable for the next, and each accepted one removes one reason for failure.
    RefCisImageProcess* process = CreateRefCisImageProcess();

    EXPECT_FALSE(process->Initialize(nullptr, 300, 200, rects, {0, 0}, {300, 200}, AUTO_SCALING));
    EXPECT_FALSE(process->Initialize("missing.png", rects, {0, 0}, {300, 200}, AUTO_SCALING));
    EXPECT_FALSE(process->SetRefChartGrayImage("missing.png"));
    EXPECT_EQ(process->Execution(false), FAILURE);

    cv::imwrite("scan.png", scan);
    // The paper is given as 301 wide in an image of 300. Initialize lets this pass; Execution
    // reports it, and only once a reference image is there.
    ASSERT_TRUE(process->Initialize("scan.png", rects, {0, 0}, {301, 200}, AUTO_SCALING));
    EXPECT_FALSE(process->SetRefChartColorImage(nullptr, 300, 200));
    EXPECT_EQ(process->Execution(false), INVALID_PARAMETER) << "no reference image";
    ASSERT_TRUE(process->SetRefChartGrayImage("scan.png"));
    EXPECT_EQ(process->Execution(false), FAILURE) << "the paper is wider than its image";

    std::vector<ZR::ImageRect> mapped;
    cv::Mat masked;
    ZR::tagChartPaper paper;
    // After a failed execution there is no homography, so both getters have to answer with an
    // error code and not with data of an earlier state.
    EXPECT_EQ(process->GetAlignedVecRectPatchToCis(mapped, false), THERE_IS_NO_DATA);
    EXPECT_EQ(process->GetMaskedCisImage(masked, paper, false), FAILURE);
    DeleteRefCisImageProcess(process);
    EXPECT_EQ(process, nullptr);
}

TEST(RefCisImageProcess, RepairsStreaksThatStandOutFromBothNeighbours)
{
    RefCisImageProcess process;
    // In the first row 108 stands 8 above both neighbours and becomes 308 / 3 = 102; the 100
    // beside it is 8 below both original neighbours and becomes 316 / 3 = 105. A step of 7, or one
    // to a single side, stays, and so do the outer columns. In the last row 255 counts as 254:
    // (240 + 254 + 240) / 3 = 244.
    process.cisData_.image_ = cv::Mat1b({4, 4}, {100, 108, 100, 108, //
                                                 100, 107, 100, 100, //
                                                 100, 108, 107, 100, //
                                                 240, 255, 240, 240});
    ASSERT_TRUE(process.ModifyLineNoiseOfCis());
    const cv::Mat1b expected({4, 4}, {100, 102, 105, 108, //
                                      100, 107, 100, 100, //
                                      100, 108, 107, 100, //
                                      240, 244, 240, 240});
    EXPECT_EQ(cv::norm(process.cisData_.image_, expected), 0) << process.cisData_.image_;
}

TEST(RefCisImageProcess, RepairsStreaksOfAWholeScanAsPixelByPixel)
{
    cv::Mat1b scan(700, 300);
    cv::RNG(3).fill(scan, cv::RNG::UNIFORM, 0, 256);
    cv::Mat1b plain = cv::min(scan, 254);
    // Neighbours are read from this untouched copy. Reading them from the picture being changed
    // would let one repair alter the decision for the next pixel.
    const cv::Mat1b before = plain.clone();
    for (int y = 0; y < plain.rows; ++y) {
        for (int x = 1; x < plain.cols - 1; ++x) {
            const int left = before(y, x - 1);
            const int pixel = before(y, x);
            const int right = before(y, x + 1);
            if (pixel - std::max(left, right) >= 8 || std::min(left, right) - pixel >= 8)
                plain(y, x) = static_cast<unsigned char>((left + pixel + right) / 3);
        }
    }
    // Each thread count starts from a fresh copy of the scan, as the repair works in place. The
    // result may not depend on how the picture is divided among the threads.
    for (const int threads : test::kThreadCounts) {
        const test::OpenCvThreads scope(threads);
        RefCisImageProcess process;
        process.cisData_.image_ = scan.clone();
        ASSERT_TRUE(process.ModifyLineNoiseOfCis());
        EXPECT_EQ(cv::countNonZero(process.cisData_.image_ != plain), 0) << threads << " threads";
    }
}

TEST(RefCisImageProcess, GivesThePapersAngleNearZeroAndClockwise)
{
    for (const double tilt : {0.0, 1.0, -1.0}) {
        const Sheet sheet = Sheet::Small().Tilted(tilt);
        RefCisImageProcess process;
        // The scan is the only input set; finding the paper needs no reference and no Initialize.
        process.cisData_.image_ = sheet.Scan().image;
        ASSERT_TRUE(process.CalcCisPaperRect());
        // The page's middle mapped into the scan is the expected centre of rotation.
        const cv::Point2d middle = sheet.ToScan({600, 700});
        EXPECT_NEAR(process.cisData_.chartPaper_.Angle, tilt, 0.15);
        EXPECT_THAT(process.cisData_.chartPaper_.RotCenter, test::IsNear(middle.x, middle.y, 3));
    }
}

// A sharp picture of a pale column, steps of three grey levels from the paper's white, keeps only the edges of its
// sides: nothing places the chart along the column. The same picture softened as a scan is, or in colour, keeps both.
TEST(RefCisImageProcess, TellsWhetherAGreyReferenceKeepsEdgesAlongBothAxes)
{
    Chart column = Chart(5, 1).At(150, 200).Patches(87.4).Gaps(0);
    // The levels are 255, 252, 249, 246 and 243. With no gaps, the steps of 3 between them are all
    // that marks a position along the column, while its two sides run its whole length.
    for (int row = 0; row < 5; ++row)
        column = column.Painted(row, 0, sim::Rgb::Grey(static_cast<std::uint8_t>(255 - 3 * row)));
    const Sheet sheet = Sheet::Small().With(column);
    const struct {
        Reference reference;
        bool bothWays;
    } cases[] = {
        {Reference(sheet, sheet.GreyPage()), false}, {Reference::Grey(sheet), true}, {Reference::Colour(sheet), true}};
    for (const auto& [reference, bothWays] : cases) {
        RefCisImageProcess process;
        ASSERT_TRUE(reference.Load(process, sheet.Scan().image));
        EXPECT_EQ(process.ReferenceEdgesRunAlongBothAxes(), bothWays) << reference.image.channels();
    }
}

// A grey picture drawn without blur keeps edges at none of its steps but the few anti-aliased ones; blurred by a pixel,
// as a scan is, it keeps them all. A colour picture's edges are found otherwise, and it may be sharp.
TEST(RefCisImageProcess, TellsWhetherAGreyReferenceIsSoftAsAScan)
{
    const Sheet sheet = SmallSheet();
    cv::Mat blurred;
    // With a kernel size of 0 by 0, OpenCV derives the size from the sigma of 1.
    cv::GaussianBlur(sheet.GreyPage(), blurred, {0, 0}, 1);
    const struct {
        Reference reference;
        bool soft;
    } cases[] = {{Reference(sheet, sheet.GreyPage()), false},
                 {Reference(sheet, blurred), true},
                 {Reference::Grey(sheet), true},
                 {Reference::Colour(sheet), true}};
    const cv::Mat scan = sheet.Scan().image;
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        RefCisImageProcess process;
        ASSERT_TRUE(cases[index].reference.Load(process, scan));
        EXPECT_EQ(process.ReferenceIsSoftAsAScan(), cases[index].soft) << index;
    }
}

TEST(AdjustScale, ScalesTheGeometryAndTheGreyImage)
{
    RefCisImageProcess process;
    // Load asks for a scan, but nothing here reads it, so a blank 9 by 9 image will do.
    ASSERT_TRUE(Reference::Colour(Sheet::Small().With(Chart(2, 2).At(130, 260))).Load(process, cv::Mat1b(9, 9, 220)));
    ReferenceData& reference = process.referenceData_;
    // Set after loading, so the picture and the geometry are still at full size, 1200 by 1400,
    // when AdjustScale halves them.
    reference.scaleFactor_ = 0.5;

    AdjustScale(reference);

    EXPECT_EQ(reference.grayImage_.size(), cv::Size(600, 700));
    EXPECT_EQ(reference.chartPaper_.PaperRect.RB, (ZR::PositionT<int>{600, 700}));
    EXPECT_THAT(reference.vecPatchAreaRects_[0].LT, test::IsNear(65, 130, 1));
    // The last patch of the 2 by 2 chart is centred at 130 + 120 + 60 = 310 and 260 + 120 + 60 =
    // 440 before scaling, which gives (155, 220).
    EXPECT_THAT(reference.vecPatchLists_[0].patches_[3].center, test::IsNear(155, 220, 0.5));
    EXPECT_NEAR(reference.vecPatchLists_[0].patchSize_.width, 60, 1);
}

} // namespace
