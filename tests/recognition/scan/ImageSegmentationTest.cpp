/*
 * Puts simulated sheets and hand-drawn masks through the segmentation and checks the print angle,
 * the rotation centre and the labelled areas that come out. The sheet tests go through Segmented,
 * which scans a sheet, whitens what lies off the paper and keeps image, labelling and paper record
 * together for the assertions. The later tests skip the scan: they label a mask first and then
 * hand it to the spike-noise removal, which reworks mask and labelling together, or to
 * DetectRotAngle. Most expectations sit on either side of a limit, so a changed threshold shows up
 * as a failing pair.
 */
#include "scan/ImageSegmentation.h"

#include "foundation/ChartImageBase.h"
#include "foundation/Parameters.h"
#include "foundation/Result.h"
#include "sheet/Sheet.h"
#include "support/OpenLog.h"
#include "support/ThreadCounts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

using sim::Chart;
using sim::Sheet;

/// A sheet as the segmentation receives it, with everything but the paper painted white, and what it makes of it.
struct Segmented {
    explicit Segmented(const Sheet& sheet, bool noiseReduction = false, bool qrMode = false)
    {
        const sim::ScannedSheet scan = sheet.Scan();
        // The scan lists its corners row by row, left before right. The last two are swapped here
        // so that the outline runs round the paper; unswapped, the polygon would cross itself and
        // leave part of the paper outside.
        const std::vector<cv::Point> outline{scan.corners[0], scan.corners[1], scan.corners[3], scan.corners[2]};
        cv::Mat outside(scan.image.size(), CV_8UC1, cv::Scalar(255));
        cv::fillConvexPoly(outside, outline, 0);
        // The line is 8 pixels thick and drawn over the paper's edge, so a narrow strip on its
        // inner side turns white too and the edge cannot pass for print.
        cv::polylines(outside, outline, true, 255, 8);
        // Or-ing with 255 gives white and with 0 keeps the scanned pixel.
        image.image_ = scan.image | outside;

        const auto corner = [&](int i) { return ZR::PositionT<int>{outline[i].x, outline[i].y}; };
        // Indices 3 and 2 undo the swap made for the outline: its third point is the bottom right
        // corner.
        paper.PaperRect = {.LT = corner(0), .RT = corner(1), .LB = corner(3), .RB = corner(2)};

        ImageSegmentation segmentation(noiseReduction);
        // The segmentation works on the members through pointers, so the image and the labelling
        // are still there for the tests once it has gone out of scope.
        segmentation.SetImage(&image, &labeling);
        result = segmentation.DoImageSegmentation(paper, qrMode);
    }

    ChartImageBase image;
    AreaLabeling labeling;
    ZR::tagChartPaper paper;
    int result;
};

// Labels at full scale, so that the boxes of the areas are in the mask's own pixels.
AreaLabeling Labelled(const cv::Mat& image)
{
    AreaLabeling labeling;
    labeling.Exec(image, 1.0);
    return labeling;
}

TEST(ImageSegmentation, MeasuresTheAngleOfThePrintUnlessItIsImplausible)
{
    // The print lies at tilt plus skew, as in -5 - 1.5 = -6.5. Where that measure is turned down,
    // the expected angle is the paper's tilt alone: 2 instead of 5, and 9.5 instead of 10.5.
    const struct {
        double tilt, skew;
        bool noiseReduction;
        double angle;
    } cases[] = {
        {0, 0, false, 0},       {0, 1, true, 1},  {0, -1, false, -1},
        {-5, -1.5, true, -6.5}, {2, 3, false, 2}, // too far from the paper's edge
        {9.5, 1, false, 9.5},                     // too large
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << ", skew " << c.skew);
        const Sheet sheet = Sheet::Small().With(Chart(6, 7)).WithMarginText().PrintedAskew(c.skew).Tilted(c.tilt);
        const Segmented found(sheet, c.noiseReduction);

        ASSERT_EQ(found.result, SUCCESS);
        EXPECT_NEAR(found.paper.Angle, c.angle, 0.1);
        // The box is in the sheet's coordinates and has to be carried through tilt and skew before
        // it can be compared with a centre found in the scan.
        const cv::Point2d centre = sheet.ToScan(sim::CentreOf(sheet.Areas()[0].box));
        EXPECT_NEAR(found.paper.RotCenter.x, centre.x, 3);
        EXPECT_NEAR(found.paper.RotCenter.y, centre.y, 3);
        // Angle and centre are handed out twice, in the paper record and in the image, and the two
        // must agree exactly.
        EXPECT_EQ(found.image.rotationAngle_, found.paper.Angle);
        EXPECT_EQ(found.image.rotationCenter_, found.paper.RotCenter);
    }
}

TEST(ImageSegmentation, TrustsASinglePatchOnlyWhereItClearlyDepartsFromThePaper)
{
    // In the first four cases print and paper share one angle, so a poor measure of the small
    // patch would show as a departure from it. Only the last tells the two apart: the paper lies
    // straight, and the expected 1.7 can come from the large patch alone.
    const struct {
        double side, tilt, skew, tolerance;
    } cases[] = {{120, 0.7, 0, 0.1}, {120, -1.3, 0, 0.1}, {80, 1.9, 0, 0.1}, {120, -4, 0, 0.1}, {350, 0, 1.7, 0.5}};
    for (const auto& [side, tilt, skew, tolerance] : cases) {
        const Sheet sheet = Sheet::Small().With(Chart::Isolation(2, 2).Patches(side)).PrintedAskew(skew).Tilted(tilt);
        EXPECT_NEAR(Segmented(sheet, true).paper.Angle, tilt + skew, tolerance) << side << " pixels at " << tilt;
    }
}

TEST(ImageSegmentation, TakesTheLabelledOutlineWhereSmoothingDrawsItsCornersUpright)
{
    // Pale outer patches leave a ragged outline whose corners the smoothing cuts: its rectangle leans by 1.32 degrees,
    // the outline as labelled by 1.49, the paper's edge by 1.52.
    const double patch = sim::Mm(9);
    const double gap = sim::Mm(1.75);
    // Seven pitches less the gap after the last patch, 7 * 10.75 - 1.75 = 73.5 mm in pixels. The
    // sheet's width of 300 + side then leaves 150 pixels on both sides of the chart.
    const int side = cvCeil(7 * (patch + gap) - gap);
    const Sheet sheet = Sheet(300 + side, 650 + side)
                            .With(Chart(7, 7).At(150, 200).Patches(patch).Gaps(gap).Coloured(sim::Palette::Target, 23))
                            .Tilted(1.5)
                            .On(sim::Scanner::ShadowLine())
                            .Seeded(23);
    const Segmented found(sheet, true);
    ASSERT_EQ(found.result, SUCCESS);
    // The tolerance admits 1.47 to 1.53, so the 1.32 degrees of the smoothed rectangle fail.
    EXPECT_NEAR(found.paper.Angle, 1.5, 0.03);
}

/// Five rows of six patches of `side` pixels, `gap` apart, without those listed; joined by bars `bridge` pixels thick
/// across each gap between two patches that are there, here and there along it.
Sheet GridOfMarks(double side, double gap, double bridge, std::initializer_list<cv::Point> missing)
{
    // Places past the last column or row count as empty, so the bridge conditions below need no
    // bounds check of their own.
    const auto isThere = [&](int column, int row) {
        return column < 6 && row < 5 && std::ranges::find(missing, cv::Point(column, row)) == missing.end();
    };
    const double pitch = side + gap;
    Sheet sheet = Sheet::Small();
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            if (!isThere(column, row))
                continue;
            const cv::Point2d corner(100 + column * pitch, 150 + row * pitch);
            sheet = sheet.WithMark({corner.x, corner.y, side, side});
            // The remainder runs from 0 to 6, so the bar starts between 0 and side - bridge and
            // stays within the patch's side. With 130 and 6, column 1 of row 0 gives 124 * 5 / 6,
            // about 103; one row down it gives 124 * 1 / 6, about 21.
            const double along = (side - bridge) * ((column * 5 + row * 3) % 7) / 6;
            // Each patch reaches only to the right and downwards, so that a gap gets one bar and
            // not two.
            if (bridge > 0 && isThere(column + 1, row))
                sheet = sheet.WithMark({corner.x + side, corner.y + along, gap, bridge});
            if (bridge > 0 && isThere(column, row + 1))
                sheet = sheet.WithMark({corner.x + along, corner.y + side, bridge, gap});
        }
    }
    return sheet;
}

TEST(ImageSegmentation, TakesThePapersAngleWhereTheAreaIsTooRaggedToShowItsOwn)
{
    // The smallest rectangle round a chart that lacks two opposite corners leans across them; of patches joined only
    // by thin bridges, the opening leaves little but the bridges.
    const struct {
        // The first grid has no gaps and lacks two patches at the top right and one at the bottom
        // left. The second has gaps of 30 pixels, too wide to be closed by the segmentation
        // itself, so only the bars hold it together.
        const char* name;
        Sheet sheet;
    } cases[] = {
        {"lacking two corners", GridOfMarks(150, 0, 0, {{5, 0}, {5, 1}, {0, 4}})},
        {"bridged", GridOfMarks(130, 30, 6, {})},
    };
    for (const auto& [name, sheet] : cases) {
        for (const double tilt : {-0.5, 1.5}) {
            EXPECT_NEAR(Segmented(sheet.Tilted(tilt), true).paper.Angle, tilt, 0.1) << name << " at " << tilt;
        }
    }
}

TEST(ImageSegmentation, BridgesGapsOfUpTo18SharpPixels)
{
    // The first mark ends at column 300 and the second starts `gap` further on. The scan has to be
    // flawless, since blur would narrow the gap and shift the limit.
    for (const auto& [gap, areaCount] : {std::pair{18, 1}, {19, 2}}) {
        const Sheet sheet = Sheet::Small().WithMark({200, 200, 100, 100}).WithMark({300.0 + gap, 200, 100, 100});
        EXPECT_EQ(Segmented(sheet.On(sim::Scanner().Flawless())).labeling.NumValidAreas(), areaCount) << gap;
    }
}

TEST(ImageSegmentation, BridgesNarrowGapsAndLeavesOnlySliversOfText)
{
    // Small letters blur into each other, and where that makes a long run it survives.
    constexpr int kThickestSliver = 6;

    for (const auto& [gap, areaCount] : {std::pair{12, 1}, {30, 20}}) {
        const Segmented found(Sheet::Small().WithMarginText().With(Chart(4, 5).Gaps(gap)));
        // What is no higher than a sliver is left-over text and does not count. The chart remains:
        // one area at gaps of 12, its 4 * 5 = 20 patches at gaps of 30.
        const auto isThick = [](const tagLabelingArea& area) { return area.rect.height > kThickestSliver; };
        EXPECT_EQ(std::ranges::count_if(found.labeling.areaList_, isThick), areaCount) << gap;
    }
}

TEST(ImageSegmentation, LeavesTheRotationAloneOnABlankSheet)
{
    // The paper is tilted by 2 degrees, yet the angle must stay 0: without print, the paper's own
    // angle is not used in its place.
    const Segmented found(Sheet::Small().Tilted(2));
    EXPECT_EQ(found.result, DETECT_NO_DATA);
    EXPECT_EQ(found.paper.Angle, 0.0);
    EXPECT_EQ(found.image.rotationCenter_, ZR::kUnsetPosition<int>);

    // No image has been set on this segmentation, which must be reported before any work is done.
    ZR::tagChartPaper paper;
    EXPECT_EQ(ImageSegmentation(0).DoImageSegmentation(paper, false), INVALID_PARAMETER);
}

TEST(ImageSegmentation, InQRModeSeesOnlyDarkPrintAndNamesItsDebugImagesSo)
{
    const Sheet sheet =
        Sheet::Small().WithMark({200, 200, 300, 300}).WithMark({600, 600, 400, 400}, sim::Rgb::Grey(200));
    EXPECT_EQ(Segmented(sheet).labeling.NumValidAreas(), 2);

    // Opened after the plain run, so that the log lists the images of the QR run alone.
    const test::OpenLog log;
    EXPECT_EQ(Segmented(sheet, true, true).labeling.NumValidAreas(), 1);
    EXPECT_THAT(log.Files(), testing::ElementsAre("Labeling(QR)-AfterNR_1.png", "Labeling(QR)-BeforeNR_0.png"));
}

TEST(SpikeNoise, IsErasedFromCompactAreasOnly)
{
    // The box shows what happened. A cleaned body of 100 becomes 102 with the pixel all round; a
    // spike of 9 survives and makes the height 100 + 20 + 2 = 122. The last two areas are not
    // relabelled and keep their box, spike included.
    const struct {
        const char* name;
        cv::Size body;
        int spikeWidth;
        cv::Rect box; // relabelled areas are one pixel larger all round
    } cases[] = {
        {"a thin spike", {100, 100}, 8, {19, 19, 102, 102}},
        {"a thick one", {100, 100}, 9, {19, 19, 102, 122}},
        {"a strip", {360, 100}, 8, {20, 20, 360, 120}},
        {"less than a patch", {53, 100}, 8, {20, 20, 53, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat image = cv::Mat::zeros(200, 400, CV_8UC1);
        image({{20, 20}, c.body}) = 255;
        image(cv::Rect(40, 120, c.spikeWidth, 20)) = 255;
        AreaLabeling labeling = Labelled(image);

        ASSERT_EQ(RelabelingAfterDeletingSpikeNoise(&labeling, &image, 0.4, 1.0), SUCCESS);
        EXPECT_EQ(labeling.areaList_.at(0).rect, c.box);
        // The print in the image starts one pixel further out in all four cases, even where the
        // area keeps its old box.
        EXPECT_EQ(cv::boundingRect(image).tl(), cv::Point(19, 19));
    }
}

TEST(SpikeNoise, PartsPatchesThatItJoinsOnASheetOfSeparatePatches)
{
    // Three patches in an L, 30 px apart, joined across their gaps by threads of print: too sparse an area to be
    // cleaned as compact. Beside them a lone patch, a larger chart, or nothing.
    ZR::ResetWorkingMaxima();
    // The L counts as three areas once parted and as one while joined, and the patch or chart
    // beside it adds one: 3 + 1 = 4 against 1 + 1 = 2. An empty size draws nothing.
    const struct {
        const char* name;
        int threadWidth;
        cv::Size beside;
        int areas;
    } cases[] = {
        {"threads among separate patches", 2, {100, 100}, 4},
        {"threads beside a larger chart", 2, {500, 500}, 2},
        {"threads in the only chart", 2, {}, 1},
        {"bridges thicker than spikes", 9, {100, 100}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat image = cv::Mat::zeros(700, 1300, CV_8UC1);
        for (const cv::Point corner : {cv::Point(20, 20), cv::Point(150, 20), cv::Point(20, 150)})
            image(cv::Rect(corner, cv::Size(100, 100))) = 255;
        image(cv::Rect(120, 60, 30, c.threadWidth)) = 255;
        image(cv::Rect(60, 120, c.threadWidth, 30)) = 255;
        image(cv::Rect(cv::Point(600, 100), c.beside)) = 255;
        AreaLabeling labeling = Labelled(image);
        const auto joined =
            std::ranges::find(labeling.areaList_, cv::Point(20, 20), [](const auto& a) { return a.rect.tl(); });
        ASSERT_NE(joined, labeling.areaList_.end());
        // Three patches of 100 by 100 in a box of 230 by 230 fill about 0.57 of it. If the L were
        // denser, it could be cleaned as a compact area and the test would no longer reach the
        // parting.
        ASSERT_LT(joined->Density(), 0.6);

        ASSERT_EQ(RelabelingAfterDeletingSpikeNoise(&labeling, &image, 0.4, 1.0), SUCCESS);
        // Leaves out scraps narrower than a patch, such as remains of the threads.
        const auto isChart = [](const tagLabelingArea& area) { return area.rect.width >= 54; };
        EXPECT_EQ(std::ranges::count_if(labeling.areaList_, isChart), c.areas);
    }
}

TEST(SpikeNoise, IsErasedInBandsOfRowsAsOnOneThread)
{
    // Bodies with spikes of several widths, an area of text inside one's box and a hole in another.
    cv::Mat print = cv::Mat::zeros(1400, 1100, CV_8UC1);
    print(cv::Rect(50, 40, 600, 700)) = 255;
    print(cv::Rect(650, 100, 7, 300)) = 255;
    print(cv::Rect(300, 740, 12, 90)) = 255;
    print(cv::Rect(200, 200, 40, 30)) = 0;
    print(cv::Rect(700, 900, 350, 420)) = 255;
    print(cv::Rect(690, 1000, 10, 5)) = 255;
    cv::putText(print, "text", {720, 860}, cv::FONT_HERSHEY_SIMPLEX, 1.5, 255, 3);
    print(cv::Rect(800, 1000, 150, 150)) = 0; // a hole with specks too fine to be labelled
    // The specks descend along a diagonal, so they spread over many rows and are not confined to
    // one band.
    for (int i = 0; i < 40; ++i)
        print(cv::Rect(810 + i * 3, 1010 + i * 3, 1, 2)) = 255;
    // Labelled at a reduced scale, as in the segmentation, where fine print has no label.
    const auto labelled = [](const cv::Mat& image) {
        AreaLabeling labeling;
        labeling.Exec(image, 0.4);
        return labeling;
    };
    cv::Mat plainImage = print.clone();
    AreaLabeling plain = labelled(plainImage);
    {
        const test::OpenCvThreads one(1);
        ASSERT_EQ(RelabelingAfterDeletingSpikeNoise(&plain, &plainImage, 0.4, 1.0), SUCCESS);
    }
    for (const int threads : test::kThreadCounts) {
        SCOPED_TRACE(threads);
        cv::Mat image = print.clone();
        AreaLabeling labeling = labelled(image);
        // Set after the labelling, so that only the erasing runs under the thread count being
        // tried.
        const test::OpenCvThreads set(threads);
        ASSERT_EQ(RelabelingAfterDeletingSpikeNoise(&labeling, &image, 0.4, 1.0), SUCCESS);
        EXPECT_EQ(cv::countNonZero(image != plainImage), 0);
        EXPECT_EQ(cv::countNonZero(labeling.LabelingImage() != plain.LabelingImage()), 0);
    }
    // Guards against an empty success: if nothing had been erased, the comparisons above would
    // hold for any number of threads.
    EXPECT_NE(cv::countNonZero(plainImage != print), 0);
}

TEST(DetectRotAngle, IgnoresProtrusionsOfDenseAreasOnly)
{
    for (const auto& [armLength, width] : {std::pair{100, 400}, {500, 900}}) {
        cv::Mat image = cv::Mat::zeros(400, 1000, CV_8UC1);
        image(cv::Rect(50, 50, 400, 300)) = 255;
        image(cv::Rect(450, 50, armLength, 40)) = 255;
        const AreaLabeling labeling = Labelled(image);

        // Starts well off the expected 0, so that an angle left unwritten fails.
        double angle = 9;
        ZR::PositionT<int> centre{};
        cv::RotatedRect rect;
        ASSERT_EQ(DetectRotAngle(labeling.areaList_[0], labeling.GetMaxArea(nullptr), angle, centre, rect), SUCCESS);
        EXPECT_NEAR(angle, 0, 1e-3);
        // The short arm leaves the area dense, at about 0.83 of its box, and is ignored: the
        // centre is that of the body, 50 + 400 / 2 = 250. With the long arm the area fills only
        // about 0.52, and the arm counts: 50 + 900 / 2 = 500.
        EXPECT_NEAR(centre.x, 50 + width / 2, 1);
        EXPECT_EQ(DetectRotAngle({}, cv::Mat::zeros(9, 9, CV_16SC1), angle, centre, rect), DETECT_ANGLE_FAILED);
    }
}

} // namespace
