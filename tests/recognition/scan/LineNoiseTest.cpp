/*
 * Checks the removal of vertical streaks from scans in its three steps: columns are calibrated,
 * runs of noisy columns are found, and the runs are filled from the columns beside them. The order
 * matters, since a dead column stays dark through calibration and is left to the repair. A run
 * holds its first and last column and the valid neighbour on either side, with -1 for none, and
 * may add the two bounds of a tier inside it.
 */
#include "foundation/Result.h"
#include "scan/DetectLineNoise.h"
#include "scan/LineNoiseCorrection.h"
#include "sheet/Sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Runs = std::vector<ZR::tagReplaceIndex>;
using Row = std::vector<unsigned char>;
using testing::ElementsAre;

constexpr int kWidestRun = 5;
constexpr int kStripRows = 24;

Runs Detect(cv::Mat image)
{
    Runs runs;
    EXPECT_EQ(DetectLineNoise().DetectLineNoiseIndex(image, runs), SUCCESS);
    return runs;
}

// The matrix is passed by value but shares its pixels with the caller's, so the repair shows in
// the caller's image.
void Correct(cv::Mat image, Runs runs, int type = LineNoiseCorrection::kPlain)
{
    EXPECT_EQ(LineNoiseCorrection(kWidestRun).LineNoiseModification(image, runs, type), SUCCESS);
}

TEST(ColumnCalibration, ScalesEachColumnToTheMeanOfTheFirstLines)
{
    // Weak, sound, strong, dead and saturated elements; what is not saturated averages 150.
    cv::Mat1b image = cv::repeat(cv::Mat1b({1, 6}, {100, 150, 250, 0, 255, 250}), 59, 1);
    image.push_back(
        cv::Mat1b({3, 6}, {101, 33, 100, 90, 170, 0, 170, 254, 254, 254, 254, 1, 255, 255, 255, 255, 255, 255}));

    // The mean is (100 + 150 + 250 + 0 + 250) / 5 = 150, so the gains are 1.5, 1 and 0.6, and 150
    // / 255 for the saturated column. 101 becomes 152, while 170 * 1.5 = 255 stops at 254; pixels
    // that were 255 before stay so, even in the dead column.
    DetectLineNoise().CalibrateCisImage(image);
    EXPECT_THAT(Row(image.row(58)), ElementsAre(150, 150, 150, 0, 255, 150));
    EXPECT_THAT(Row(image.row(59)), ElementsAre(152, 33, 60, 0, 100, 0));
    EXPECT_THAT(Row(image.row(60)), ElementsAre(254, 254, 152, 0, 149, 1));
    EXPECT_THAT(Row(image.row(61)), testing::Each(255));
}

TEST(LineNoise, FindsRunsWithTheirNeighboursAndTiers)
{
    const struct {
        const char* name;
        int column;
        std::vector<int> greys;
        int rows;
        Runs runs;
    } cases[] = {
        {"three noise pixels", 100, {150}, 3, {{100, 100, 99, 101}}},
        {"two noise pixels", 100, {150}, 2, {}},
        {"ten levels off", 100, {210}, kStripRows, {{100, 100, 99, 101}}},
        {"nine levels off", 100, {209}, kStripRows, {}},
        {"two runs", 100, {150, 200, 150, 150}, kStripRows, {{100, 100, 99, 101}, {102, 103, 101, 104}}},
        {"left border", 0, {150, 150}, kStripRows, {{0, 1, 2, 2}}},
        {"right border", 398, {150, 150}, kStripRows, {{398, 399, 397, 397}}},
        {"a second tier", 100, {180, 180, 120, 120, 180, 180}, kStripRows, {{100, 105, 99, 106, 102, 104}}},
        {"a tier without an end", 100, {180, 180, 180, 180, 180}, kStripRows, {{100, 104, 99, 105, 105, -1}}},
        {"too narrow for a tier", 100, {180, 120, 120, 180}, kStripRows, {{100, 103, 99, 104}}},
    };
    for (const auto& c : cases) {
        cv::Mat1b image(30, 400, 200);
        for (int x = c.column; const int grey : c.greys)
            image.col(x++).rowRange(0, c.rows) = grey;
        EXPECT_EQ(Detect(image), c.runs) << c.name;
    }
}

TEST(LineNoise, TakesFadingFlanksIntoARun)
{
    cv::Mat1b image(kStripRows, 400, 200);
    // Two noise pixels do not make a run by themselves, but beside the 20 of column 100 they join
    // it. On the right the column with a single one is taken in as well, on the left it is not.
    for (int x = 97; const int noisePixels : {1, 1, 2, 20, 2, 1})
        image.col(x++).rowRange(0, noisePixels) = 185;
    EXPECT_THAT(Detect(image), ElementsAre(ZR::tagReplaceIndex{99, 102, 98, 103}));
}

TEST(LineNoise, RepairsNarrowRunsWholeAndOfWideOnesTheTier)
{
    const Row before{255, 1, 2, 3, 4, 5, 51, 7, 8, 90};
    // Five columns get the mean of their neighbours, (255 + 51) / 2 = 153; six exceed the widest
    // run. The tier 4 to 5 is filled one column wider on each side, from columns 3 and 6: (3 + 51)
    // / 2 = 27. With too many runs each pixel becomes the median of three across, so 5, 51, 7
    // gives 7.
    const struct {
        const char* name;
        Runs runs;
        int type;
        Row after;
    } cases[] = {
        {"five columns", {{1, 5, 0, 6}}, LineNoiseCorrection::kPlain, {255, 153, 153, 153, 153, 153, 51, 7, 8, 90}},
        {"six columns", {{1, 6, 0, 7}}, LineNoiseCorrection::kPlain, before},
        {"a tier", {{1, 8, 0, 9, 4, 5}}, LineNoiseCorrection::kPlain, {255, 1, 2, 27, 27, 27, 27, 7, 8, 90}},
        {"no valid column", {{0, 2, 0, -1}}, LineNoiseCorrection::kPlain, before},
        {"white carried as 1",
         {{2, 2, 0, 0}},
         LineNoiseCorrection::kProtectWhite,
         {255, 255, 255, 3, 4, 5, 51, 7, 8, 90}},
        {"too many runs", Runs(4), LineNoiseCorrection::kPlain, {255, 2, 2, 3, 4, 5, 7, 8, 8, 90}},
    };
    for (const auto& c : cases) {
        const cv::Mat image = cv::repeat(cv::Mat(before).t(), 3, 1);
        Correct(image, c.runs, c.type);
        EXPECT_EQ(Row(image.row(2)), c.after) << c.name;
    }
}

TEST(LineNoise, RestoresAScanWithWeakDeadAndDirtyColumns)
{
    const sim::Sheet sheet = sim::Sheet::Small().With(sim::Chart(7, 8));
    const cv::Mat sound = sheet.On(sim::Scanner::BrightBacking().Flawless()).Scan().image;
    cv::Mat scan = sheet.WithWeakColumn(1400, 0.7).WithWeakColumn(1520, 0.0).WithDirtLine(1640, 3).Scan().image;

    DetectLineNoise().CalibrateCisImage(scan);
    // The flip makes the second pass start from the other end of the scan, and the second flip
    // puts the rows back before the columns are compared.
    for (int end = 0; end < 2; ++end) {
        Correct(scan, Detect(scan));
        cv::flip(scan, scan, 0);
    }
    // Column 3000 has no defect and shows that sound columns are left as they were.
    for (const int x : {1400, 1520, 1640, 1641, 1642, 3000})
        EXPECT_NEAR(cv::mean(scan.col(x))[0], cv::mean(sound.col(x))[0], 1.5) << x;
}

TEST(LineNoise, CopesWithShortAndEmptyScans)
{
    cv::Mat1b image(10, 400, 200);
    image.col(7) = 100;
    image.col(9) = 0;
    DetectLineNoise().CalibrateCisImage(image);
    Correct(image, Detect(image));
    // The mean is (398 * 200 + 100 + 0) / 400 = 199.25. Calibration brings the weak column to 199
    // with the rest, and the repair fills the dead one from its neighbours.
    EXPECT_EQ(cv::countNonZero(image != 199), 0);

    cv::Mat empty;
    // The one entry must survive the failed call, which shows that the list is not cleared.
    Runs runs(1);
    DetectLineNoise().CalibrateCisImage(empty);
    EXPECT_EQ(DetectLineNoise().DetectLineNoiseIndex(empty, runs), FAILURE);
    EXPECT_EQ(runs.size(), 1U);
    EXPECT_EQ(LineNoiseCorrection(kWidestRun).LineNoiseModification(empty, runs, LineNoiseCorrection::kPlain), FAILURE);
}

} // namespace
