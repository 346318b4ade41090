/*
 * Compares the labelling engines with a slow flood fill and with one another. FloodRegions lists
 * an image's regions in the order in which AreaLabeling is expected to number them, so an area's
 * index leads straight to its reference region. For runs in bands of rows or inside a box, an
 * AreaLabeling run on one thread or through ExecPlain is the reference. Further tests fix exact
 * results on small pictures, often those of TwoBlobs: deletion, rotation, colouring, the log and
 * the label limit. The last two cover Labeling and DoLabeling.
 */
#include "toolkit/Labeling.h"

#include "foundation/ImageTransformation.h"
#include "foundation/Result.h"
#include "support/OpenLog.h"
#include "support/ThreadCounts.h"
#include "toolkit/AreaLabeling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One reference region: a mask of the whole image's size with 255 on the region's pixels, its
// bounding box, and its pixel count as cv::floodFill returns them.
struct Region {
    cv::Mat mask;
    cv::Rect box;
    int size;
};

/// The regions of equal non-zero value by flood fill: larger first, then lower, then in raster order.
std::vector<Region> FloodRegions(const cv::Mat1b& image, int connectivity)
{
    std::vector<Region> regions;
    cv::Mat1b rest = image.clone();
    for (int y = 0; y < rest.rows; ++y) {
        for (int x = 0; x < rest.cols; ++x) {
            if (rest(y, x) == 0)
                continue;
            // Filling with 0 erases the region from `rest`, so the scan does not meet it a second
            // time. The pixels that differ between this copy and the filled image are the region's
            // mask.
            const cv::Mat before = rest.clone();
            cv::Rect box;
            // Both tolerances are 0, so the fill spreads only over neighbours of the same value;
            // touching regions of values 1 and 2 stay apart.
            const int size = cv::floodFill(rest, {x, y}, 0, &box, 0, 0, connectivity);
            regions.push_back({before != rest, box, size});
        }
    }
    // The key pairs the size with the top row and sorts downwards: 9 pixels come before 4, and of
    // two regions of 4 pixels the one starting at row 7 comes before the one at row 3. Stability
    // keeps full ties in the order in which the scan found them.
    std::ranges::stable_sort(regions, std::greater(), [](const Region& r) { return std::pair(r.size, r.box.y); });
    return regions;
}

/// Mostly values from 1 to `largest`, the rest 0.
cv::Mat1b RandomImage(int seed, int largest)
{
    cv::RNG random(seed);
    // The upper bound of an integer cv::RNG::uniform is exclusive, so sides run from 3 to 39; the
    // same rule is why the pixel values below need `largest + 1`.
    cv::Mat1b image(random.uniform(3, 40), random.uniform(3, 40));
    const double density = random.uniform(0.3, 0.9);
    for (unsigned char& pixel : image)
        pixel = random.uniform(0.0, 1.0) < density ? static_cast<unsigned char>(random.uniform(1, largest + 1)) : 0;
    return image;
}

// Whether no element differs. Both operands need the same size and one channel, or OpenCV throws.
bool Same(const cv::Mat& a, const cv::Mat& b)
{
    return cv::countNonZero(a != b) == 0;
}

const cv::Rect kLarge(10, 10, 30, 30);
const cv::Rect kSmall(70, 40, 20, 20);

// Labels a picture of two squares. The larger one, with 900 pixels, gets index 0 and label 1; the
// smaller one, with 400, gets index 1 and label 2. The tests below rely on these numbers.
AreaLabeling TwoBlobs(double reduceRatio = 1.0)
{
    cv::Mat image = cv::Mat::zeros(80, 100, CV_8UC1);
    image(kLarge) = 255;
    image(kSmall) = 255;
    AreaLabeling labeling;
    labeling.Exec(image, reduceRatio);
    return labeling;
}

TEST(AreaLabeling, AgreesWithAFloodFill)
{
    AreaLabeling labeling;
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Odd seeds draw the values 1 and 2, even seeds only 1. With two values, touching pixels
        // of different value must end up in different areas.
        const cv::Mat1b image = RandomImage(seed, 1 + seed % 2);
        const std::vector<Region> regions = FloodRegions(image, 4);

        ASSERT_EQ(labeling.Exec(image, 1.0), SUCCESS);
        ASSERT_EQ(labeling.areaList_.size(), regions.size());
        EXPECT_TRUE(Same(labeling.LabelingImage() == 0, image == 0));
        for (const tagLabelingArea& area : labeling.areaList_) {
            // The lookup also tests the numbering: the index has to equal the region's rank in the
            // flood fill's order, or box, count and mask belong to another region.
            const Region& region = regions[area.index];
            EXPECT_EQ(area.rect, region.box);
            EXPECT_EQ(area.pixelCount, static_cast<unsigned>(region.size));
            EXPECT_TRUE(Same(labeling.GetArea(static_cast<short>(area.index), nullptr) == 255, region.mask));
        }
    }
}

TEST(AreaLabeling, MeasuresLongRunsAsAFloodFillDoes)
{
    // Runs that end just before, at and just after multiples of eight pixels, and some that fill a whole row.
    cv::Mat1b image = cv::Mat1b::zeros(40, 211);
    int x = 1;
    for (const int width : {15, 16, 17, 31, 32, 33, 47}) {
        image(cv::Rect(x, 2 + width % 7, width, 9 + width % 5)) = 1;
        // Leaves one to three empty columns between blocks so that they stay separate areas. The
        // blocks start at columns 1, 17, 35, 55, 88, 123 and 157, and the last ends at column 203
        // of 211.
        x += width + 1 + width % 3;
    }
    image.rowRange(30, 33) = 2;
    // Ends in the last column of the last row, so a measurement that reads or stops wrongly at the
    // image's corner shows up here.
    image(cv::Rect(100, 36, 111, 4)) = 1;
    const std::vector<Region> regions = FloodRegions(image, 4);
    AreaLabeling labeling;
    ASSERT_EQ(labeling.Exec(image, 1.0), SUCCESS);
    ASSERT_EQ(labeling.areaList_.size(), regions.size());
    for (const tagLabelingArea& area : labeling.areaList_) {
        EXPECT_EQ(area.rect, regions[area.index].box);
        EXPECT_EQ(area.pixelCount, static_cast<unsigned>(regions[area.index].size));
    }
}

/// Blobs, rings and bars of print over a scan's worth of rows, many of them crossing the bands that threads take.
cv::Mat1b Print(cv::Size size, int seed)
{
    cv::RNG random(seed);
    cv::Mat1b image = cv::Mat1b::zeros(size);
    for (int i = 0; i < 150; ++i) {
        const cv::Point centre(random.uniform(0, size.width), random.uniform(0, size.height));
        const cv::Size axes(random.uniform(1, 60), random.uniform(1, 200));
        cv::ellipse(image, centre, axes, random.uniform(0, 180), 0, 360, 255, i % 3 == 0 ? 2 : cv::FILLED);
    }
    // A line from top to bottom joins whatever it crosses into one area that spans all the rows,
    // so its box and count have to be put together from each band.
    image.col(size.width / 3) = 255;
    return image;
}

/// The same labels, mask and areas, each with its index, box and pixel count.
void ExpectSameLabelling(const AreaLabeling& got, const AreaLabeling& want)
{
    EXPECT_TRUE(Same(got.LabelingImage(), want.LabelingImage()));
    EXPECT_TRUE(Same(got.areaMask_, want.areaMask_));
    // Stops this helper when the lists differ in length, since the loop below indexes both by the
    // same number.
    ASSERT_EQ(got.areaList_.size(), want.areaList_.size());
    for (std::size_t i = 0; i < want.areaList_.size(); ++i) {
        EXPECT_EQ(got.areaList_[i].index, want.areaList_[i].index);
        EXPECT_EQ(got.areaList_[i].rect, want.areaList_[i].rect);
        EXPECT_EQ(got.areaList_[i].pixelCount, want.areaList_[i].pixelCount);
    }
}

// Takes the result on one thread as the reference and repeats the run with each thread count. The
// image differs with the ratio, as the seeds are 10, 5 and 4.
TEST(AreaLabeling, MeasuresInBandsOfRowsAsOnOneThread)
{
    for (const double ratio : {1.0, 0.5, 0.4}) {
        SCOPED_TRACE(ratio);
        const cv::Mat1b image = Print({523, 1391}, static_cast<int>(ratio * 10));
        AreaLabeling plain;
        {
            const test::OpenCvThreads one(1);
            ASSERT_EQ(plain.Exec(image, ratio), SUCCESS);
        }
        if (ratio == 1.0) { // the plain form against a flood fill
            // Agreement between banded and plain runs would not reveal a mistake that both share,
            // so the reference itself is checked at full size.
            const std::vector<Region> regions = FloodRegions(image, 4);
            ASSERT_EQ(plain.areaList_.size(), regions.size());
            for (const tagLabelingArea& area : plain.areaList_) {
                EXPECT_EQ(area.rect, regions[area.index].box);
                EXPECT_EQ(area.pixelCount, static_cast<unsigned>(regions[area.index].size));
            }
        }
        for (const int threads : test::kThreadCounts) {
            SCOPED_TRACE(threads);
            const test::OpenCvThreads set(threads);
            AreaLabeling banded;
            ASSERT_EQ(banded.Exec(image, ratio), SUCCESS);
            ExpectSameLabelling(banded, plain);
        }
    }
}

TEST(AreaLabeling, LabelsOnlyTheBoxOfThePrintAsOverTheWholeImage)
{
    // Print inside margins of every size, including none and odd ones that move the box's edges between the pixels
    // that a reduced search takes; a single dot; and nothing at all.
    struct Case {
        cv::Size size;
        cv::Rect print;
    };
    const Case cases[] = {
        {{640, 1500}, {57, 41, 523, 1391}}, {{523, 1391}, {0, 0, 523, 1391}}, {{700, 1450}, {0, 33, 523, 1391}},
        {{600, 1400}, {77, 9, 523, 1391}},  {{97, 83}, {48, 51, 1, 1}},       {{97, 83}, {0, 0, 0, 0}},
    };
    for (const double ratio : {1.0, 0.5, 0.4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << ratio << " " << c.size << " " << c.print);
            cv::Mat1b image = cv::Mat1b::zeros(c.size);
            if (c.print.area() == 1)
                image(c.print) = 255;
            else if (!c.print.empty())
                Print(c.print.size(), c.print.x).copyTo(image(c.print));
            AreaLabeling plain;
            // The result is kept and compared instead of being required to be SUCCESS, because the
            // blank case finds nothing and a reduced search need not see the single dot.
            const int plainResult = plain.ExecPlain(image, ratio);
            for (const int threads : test::kThreadCounts) {
                SCOPED_TRACE(threads);
                const test::OpenCvThreads set(threads);
                AreaLabeling boxed;
                ASSERT_EQ(boxed.Exec(image, ratio), plainResult);
                EXPECT_EQ(boxed.labelAreasNum_, plain.labelAreasNum_);
                ExpectSameLabelling(boxed, plain);
            }
        }
    }
}

TEST(AreaLabeling, LabelsPrintInTheFirstColumnsAsOverTheWholeImage)
{
    // A line down the first column with a short bar across the first three, and nothing further right. Where a row does
    // not start on a multiple of four bytes, OpenCV 4.6's box of the pixels that are not 0 can leave out a row's second
    // and third pixels, and so the end of the bar.
    cv::Mat1b image = cv::Mat1b::zeros(83, 95);
    image(cv::Rect(0, 20, 1, 20)) = 255;
    image(cv::Rect(0, 23, 3, 1)) = 255; // 23 rows of 95 bytes start a byte past a multiple of four
    // The shape is one area of 22 pixels, 20 in the line and 2 more in the bar, with a box 3 wide
    // and 20 high. A search box that missed the bar's end would change both the count and the
    // width.
    AreaLabeling plain;
    ASSERT_EQ(plain.ExecPlain(image, 1.0), SUCCESS);
    AreaLabeling boxed;
    ASSERT_EQ(boxed.Exec(image, 1.0), SUCCESS);
    ExpectSameLabelling(boxed, plain);
}

// The blobs' edges lie on multiples of 10, so they fall on whole pixels at both ratios: column 70
// becomes 28 at 0.4 and 35 at 0.5. That is why the full-size boxes can be expected exactly.
TEST(AreaLabeling, ReportsFullSizeAreasFromAReducedSearch)
{
    for (const double ratio : {0.4, 0.5}) {
        const AreaLabeling labeling = TwoBlobs(ratio);
        ASSERT_EQ(labeling.areaList_.size(), 2U);
        EXPECT_EQ(labeling.areaList_[0].rect, kLarge);
        EXPECT_EQ(labeling.areaList_[1].rect, kSmall);
        EXPECT_EQ(cv::countNonZero(labeling.areaMask_), kLarge.area() + kSmall.area());
    }
}

TEST(AreaLabeling, KeepsTheLargestAreasWhenLabelsRunOut)
{
    // Single dots on each second row and column make 200 x 200 = 40,000 areas, more than the
    // 32,767 that a positive short can number. The pixel set next joins two dots into one run of
    // three.
    cv::Mat1b image = cv::repeat(cv::Mat1b({2, 2}, {255, 0, 0, 0}), 200, 200);
    image(398, 397) = 255;

    AreaLabeling labeling;
    ASSERT_EQ(labeling.Exec(image, 1.0), SUCCESS);
    EXPECT_EQ(labeling.NumValidAreas(), 32767);
    // The run lies in the last row that holds dots, so labels handed out in scan order would run
    // out before reaching it. It takes index 0 because it is the largest.
    EXPECT_EQ(labeling.areaList_[0].rect, cv::Rect(396, 398, 3, 1));
    // 32,766 single dots and the run of three make 32,769 labelled pixels.
    EXPECT_EQ(cv::countNonZero(labeling.LabelingImage()), 32767 + 2);
}

TEST(AreaLabeling, FindsNothingInABlankImageAndRefusesUnfitOnes)
{
    AreaLabeling labeling = TwoBlobs();
    // A cv::Mat copy shares its pixels. The check after the blank run therefore shows that Exec
    // did not clear the earlier label image in place, which a caller may still hold.
    const cv::Mat earlierLabels = labeling.LabelingImage();
    unsigned count = 7;
    EXPECT_EQ(labeling.Exec(cv::Mat::zeros(80, 100, CV_8UC1), 0.5), DETECT_NO_DATA);
    EXPECT_THAT(labeling.areaList_, IsEmpty());
    EXPECT_EQ(cv::countNonZero(labeling.GetMaxArea(&count)), 0);
    // With no areas at all, GetMaxArea returns a blank mask and leaves the caller's count as it
    // was.
    EXPECT_EQ(count, 7U);
    EXPECT_GT(cv::countNonZero(earlierLabels), 0);

    EXPECT_THROW(labeling.Exec(cv::Mat(), 0.5), cv::Exception);
    EXPECT_THROW(labeling.Exec(cv::Mat::zeros(8, 8, CV_8UC3), 0.5), cv::Exception);
    // LabelingImage gives access to the member itself, so this swaps in labels of 8 bits, which
    // CalcAreaRect must refuse because labels are shorts.
    labeling.LabelingImage() = cv::Mat::ones(8, 8, CV_8UC1);
    EXPECT_THROW(labeling.CalcAreaRect(), cv::Exception);
}

TEST(AreaLabeling, ADeletedAreaKeepsItsPlaceAndStaysDeleted)
{
    AreaLabeling labeling = TwoBlobs();
    // Indices outside the list (5 and -1) are skipped. Index 0 is reported as often as the one
    // call names it, but a later call no longer reports it, as the area is already deleted.
    EXPECT_THAT(labeling.DeleteLabel({0, 5, -1, 0}), ElementsAre(0, 0));
    EXPECT_THAT(labeling.DeleteLabel({0}), IsEmpty());
    EXPECT_EQ(cv::countNonZero(labeling.LabelingImage()), kSmall.area());

    unsigned count = 7;
    // One index before the list, one deleted and one past the end: each gives a blank mask and
    // leaves the count at 7.
    for (const short index : {-1, 0, 2})
        EXPECT_EQ(cv::countNonZero(labeling.GetArea(index, &count)), 0);
    EXPECT_EQ(count, 7U);
    // The largest area is the one at index 0 even after its deletion. The mask is blank and the
    // count is written as 0, although the smaller area still exists.
    EXPECT_EQ(cv::countNonZero(labeling.GetMaxArea(&count)), 0);
    EXPECT_EQ(count, 0U);

    EXPECT_EQ(labeling.CalcAreaRect(), SUCCESS);
    EXPECT_EQ(labeling.NumValidAreas(), 1);
    EXPECT_EQ(labeling.areaList_[0].rect, cv::Rect());
    EXPECT_EQ(labeling.areaList_[1].rect, kSmall);
    EXPECT_EQ(cv::countNonZero(labeling.areaMask_), kSmall.area());
}

TEST(AreaLabeling, RotationMovesLabelsWithoutBlendingAndMayLoseAnArea)
{
    AreaLabeling labeling = TwoBlobs();
    ASSERT_EQ(RotateLabelingImage(&labeling, 7.0, {50, 40}), SUCCESS);
    EXPECT_TRUE(Same(labeling.areaMask_, labeling.LabelingImage() > 0));
    // Blending label 2 with the background 0 would leave a rim of 1s around the small square. The
    // large square, whose label really is 1, stays left of column 55 after a turn of 7 degrees.
    EXPECT_EQ(cv::countNonZero(labeling.LabelingImage().colRange(55, 100) == 1), 0);

    labeling = TwoBlobs();
    ASSERT_EQ(RotateLabelingImage(&labeling, 90.0, {30, 30}), SUCCESS);
    ASSERT_EQ(labeling.CalcAreaRect(), SUCCESS);
    // The quarter turn about (30, 30) takes pixel (x, y) to (y, 60 - x). Columns 10 to 39 become
    // rows 50 down to 21, while the small square's columns 70 to 89 land above the image, so its
    // area is lost.
    EXPECT_EQ(labeling.areaList_[0].rect, cv::Rect(10, 21, 30, 30));
    EXPECT_TRUE(labeling.areaList_[1].IsDeleted());
    EXPECT_EQ(labeling.areaList_[1].rect, cv::Rect());
}

TEST(AreaLabeling, ReckoningAfterARotationRebuildsTheMaskAsTurningItToo)
{
    for (const double angle : {7.0, -3.5, 90.0}) {
        AreaLabeling both = TwoBlobs();
        ASSERT_EQ(RotateLabelingImage(&both, angle, {50, 40}), SUCCESS);
        ASSERT_EQ(both.CalcAreaRect(), SUCCESS);

        AreaLabeling labelsOnly = TwoBlobs(); // as the extractor turns its labels upright
        // Nearest-neighbour sampling is required because labels are numbers of areas, not shades.
        // Only the label image is turned here; CalcAreaRect has to rebuild the mask from it.
        ASSERT_EQ(ImageTransformation(&labelsOnly.labelMat_)
                      .RotateImage(angle, ZR::PositionT<int>{50, 40}, cv::INTER_NEAREST),
                  SUCCESS);
        ASSERT_EQ(labelsOnly.CalcAreaRect(), SUCCESS);
        EXPECT_TRUE(Same(labelsOnly.areaMask_, both.areaMask_)) << angle;
        EXPECT_TRUE(Same(labelsOnly.labelMat_, both.labelMat_)) << angle;
        for (std::size_t i = 0; i < both.areaList_.size(); ++i)
            EXPECT_EQ(labelsOnly.areaList_.at(i).rect, both.areaList_[i].rect);
    }
}

// Pixels are read as (row, column) and colours as blue, green, red. (61, 68) lies 18 right of and
// 21 below the frame's centre, which is about 2.1 pixels off its axis and so on the long side of a
// frame 4 wide. The other three pixels lie in the large square, in the small one and on the
// background.
TEST(AreaLabeling, PaintsEachAreaInItsColourUnderATurnedFrame)
{
    const cv::RotatedRect frame({50, 40}, {80, 4}, 45);
    const cv::Mat3b picture = TwoBlobs().GetColoredImage(nullptr, &frame);
    EXPECT_EQ(picture(15, 35), cv::Vec3b(0, 128, 255));
    EXPECT_EQ(picture(45, 85), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(picture(61, 68), cv::Vec3b(0, 128, 0));
    EXPECT_EQ(picture(60, 30), cv::Vec3b(255, 255, 255));
}

TEST(AreaLabeling, SavesItsPictureAndListsItsAreasInTheLog)
{
    const test::OpenLog log;
    AreaLabeling labeling;
    labeling.Exec(cv::Mat::ones(3, 5, CV_8UC1), 1.0);
    labeling.SaveColoredImage("Labels", true, nullptr);
    EXPECT_THAT(log.Files(), ElementsAre("Labels_0.png"));
    // R and B are the last column and row inside the box, so a width of 5 from L:0 gives R:4 and a
    // height of 3 gives B:2.
    EXPECT_THAT(log.Text(), testing::HasSubstr("[0] [Idx:0 L:0 T:0 R:4 B:2 W:5 H:3 #Px:15]\n#ValidAreas: 1\n"));
}

TEST(Labeling, DescribesRegionsAndLeavesOutSmallOnesOnlyWhenSorting)
{
    const cv::Mat1b image({2, 5}, {1, 0, 3, 0, 0, 0, 0, 3, 3, 3});
    // Starts at -1 so that the comparisons also show that background pixels are written as 0, not
    // skipped.
    cv::Mat1s labels(image.size(), -1);
    Labeling<unsigned char, short> engine;

    // Without sorting, regions are numbered as the scan meets them and the minimum of 4 has no
    // effect, so the single pixel keeps label 1.
    engine.Exec(image[0], labels[0], image.cols, image.rows, false, 4);
    EXPECT_TRUE(Same(labels, cv::Mat1s({2, 5}, {1, 0, 2, 0, 0, 0, 0, 2, 2, 2})));

    // With sorting, the single pixel is dropped to 0 and the region of exactly 4 pixels stays,
    // taking label 1. RegionCount still counts both.
    engine.Exec(image[0], labels[0], image.cols, image.rows, true, 4);
    EXPECT_TRUE(Same(labels, cv::Mat1s({2, 5}, {0, 0, 1, 0, 0, 0, 0, 1, 1, 1})));
    EXPECT_EQ(engine.RegionCount(), 2);
    EXPECT_EQ(engine.LabeledRegionCount(), 1);
    const auto& hook = *engine.Regions().front();
    EXPECT_EQ(cv::Rect(hook.minX, hook.minY, hook.width, hook.height), cv::Rect(2, 0, 3, 2));
    // The box centre is the middle of the first and last pixel, (2 + 4) / 2 and (0 + 1) / 2. The
    // centroid averages the four pixels: (2 + 2 + 3 + 4) / 4 = 2.75 and (0 + 1 + 1 + 1) / 4 =
    // 0.75.
    EXPECT_EQ(hook.boxCenter, cv::Point2f(3.0F, 0.5F));
    EXPECT_EQ(hook.centroid, cv::Point2f(2.75F, 0.75F));
}

TEST(DoLabeling, AgreesWithAnEightConnectedFloodFillInsideTheBorder)
{
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const cv::Mat1b image = RandomImage(seed, 2) == 1;
        // Leaves out the first row and the first and last columns, but keeps the last row;
        // DoLabeling is expected to leave the excluded pixels unlabelled.
        const cv::Rect inside(1, 1, image.cols - 2, image.rows - 1);
        const std::vector<Region> regions = FloodRegions(image(inside), 8);

        cv::Mat labels;
        const std::vector<int> sizes = DoLabeling(image, labels, image.cols, image.rows);
        ASSERT_EQ(sizes.size(), regions.size() + 1);
        EXPECT_EQ(sizes[0], -1);
        EXPECT_EQ(cv::countNonZero(labels), cv::countNonZero(image(inside)));
        for (std::size_t k = 0; k < regions.size(); ++k) {
            // Reads the label off the region itself, since regions of equal size may be numbered
            // in another order than here. The mask comparison that follows fails if the region
            // holds more than one label.
            const double label = cv::mean(labels(inside), regions[k].mask)[0];
            EXPECT_TRUE(Same(labels(inside) == cvRound(label), regions[k].mask));
            EXPECT_EQ(sizes[k + 1], regions[k].size);
            EXPECT_EQ(sizes.at(cvRound(label)), regions[k].size);
        }
    }
}

} // namespace
