/*
 * Feeds small made-up images and lists to the steps that turn a positioning bar and its markers
 * into a chart area. A print is judged solid, bands are laid out beside the bar, runs in a mask
 * give a profile, peaks give markers, odd markers are dropped, and the two sides are framed or
 * paired. The remaining tests cover the chart object, the ranking of candidates, the union of
 * barcode areas and the edits of a marker list. Many inputs sit just on either side of a limit, so
 * a shifted threshold shows up here.
 */
#include "charts/vAroChartExtractor.h"
#include "charts/vAroChartImage.h"
#include "charts/vAroMarkerDetection.h"
#include "foundation/Result.h"

#include <gmock/gmock.h>

#include <string_view>

namespace {

using Bar = vAroPositioningBar;
using testing::ElementsAre;

vAroPositioningMarkerList MarkersAt(const std::vector<double>& rows, double interval = 100, unsigned vote = 1)
{
    vAroPositioningMarkerList list{{}, interval, vote};
    for (const double y : rows)
        list.Append({.X = 0, .Y = y, .W = 60, .H = 40});
    return list;
}

Bar BarAt(int left, int top, int right, int bottom)
{
    Bar bar;
    bar.SetBarRect(left, top, right, bottom);
    return bar;
}

TEST(vAroPositioningBar, IsSolidWhenMostOfItsPrintHasOneTone)
{
    // The share of the 100 printed rows must exceed 70 percent, so 70 dark rows fail and 71 pass;
    // measured against all 150 rows, 71 would be only 47 percent.
    for (const int darkRows : {70, 71}) {
        // The 50 rows of paper do not count against it.
        cv::Mat area(150, 10, CV_8UC1, cv::Scalar(205));
        area.rowRange(0, 100) = 120;
        area.rowRange(0, darkRows) = 10;
        unsigned char tone = 0;
        EXPECT_EQ(ZR::IsSolidTone(200, area, tone, true), darkRows > 70);
        EXPECT_EQ(tone, 10);
        // The call overwrites its input: 70 rows of 10 columns sum to 700, as a mask with 1 at
        // each dark pixel does. A caller that still needs the grey values has to keep a copy.
        EXPECT_EQ(cv::sum(area)[0], darkRows * 10);
    }
}

TEST(vAroPositioningBar, HasItsMarkerBandsOnTheSideWithMoreRoom)
{
    const cv::Mat paper(2000, 1000, CV_8UC1);
    // Tops of 999 and 1000 lie on either side of half the paper's height and give kUpper and
    // kLower. Bands are clipped to the paper: beside the bar ending at 900 the second starts at
    // 912 and keeps 88 of 119 columns, while the first shrinks to a single column. The square bar
    // counts as upright, so its bands start at its right edge.
    struct {
        Bar bar;
        int position;
        cv::Rect first, second;
    } cases[] = {{BarAt(200, 999, 700, 1070), Bar::kUpper, {70, 1070, 119, 695}, {712, 1070, 119, 695}},
                 {BarAt(5, 1000, 900, 1070), Bar::kLower, {0, 236, 1, 765}, {912, 236, 88, 765}},
                 {BarAt(100, 300, 400, 600), Bar::kLeft, {400, 170, 365, 119}, {400, 612, 365, 119}},
                 {Bar(), Bar::kNowhere, {}, {}}};
    for (auto& c : cases) {
        cv::Rect bands[2];
        EXPECT_EQ(ExtractPositioningMarkerArea(paper, c.bar, bands), c.position != Bar::kNowhere);
        EXPECT_EQ(c.bar.BarPos, c.position);
        EXPECT_THAT(bands, ElementsAre(c.first, c.second));
    }
}

TEST(vAroMarkers, RunsJoinAcrossCracksButNotAcrossSpecks)
{
    // Bridged pixels count towards a run: 5 + 2 + 6 = 13, while a gap of 4 leaves the longer part
    // of 6. A piece of 3 pixels is not joined across a gap, but pieces of 4 are. Six single pixels
    // before the last pair still give 2, whereas seven make the whole row count as 0.
    const std::pair<std::string_view, int> cases[] = {{"#####..######", 13},
                                                      {"#####....######", 6},
                                                      {"..####.####.####", 14},
                                                      {"###.######", 6},
                                                      {"#.#.#.#.#.#.##", 2},
                                                      {"#.#.#.#.#.#.#.##", 0},
                                                      {"....", 0}};
    for (const auto& [row, longest] : cases) {
        std::vector<int> profile;
        GetLongestHorizontalRuns(cv::Mat(std::vector<uchar>(row.begin(), row.end()), true).t() == '#', profile, 3, 7);
        EXPECT_THAT(profile, ElementsAre(longest)) << row;
    }
}

TEST(vAroMarkers, AreThePointedPeaksThatEndInsideTheProfile)
{
    std::vector<int> profile(700);
    // Each tent rises to 60 at its centre. Those at 0 and 699 are cut off by the ends of the
    // profile and the flat top added below has no point, which leaves the three at 100, 220 and
    // 340.
    for (const int centre : {0, 100, 220, 340, 699}) {
        for (int y = std::max(centre - 30, 0); y < std::min(centre + 30, 700); ++y)
            profile[y] = 60 - 2 * std::abs(y - centre);
    }
    std::fill_n(profile.begin() + 450, 60, 60);

    for (const int barPos : {Bar::kUpper, Bar::kLower}) {
        std::vector<tagPosMarker> markers;
        double interval = 0;
        unsigned vote = 0;
        ASSERT_EQ(ExtractPosMarkersFromVProjImage(barPos, 1000, profile, markers, interval, vote), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(markers[i].y, 1100 + 120 * i, 0.25);
            // The width is the peak's value. The height of 43 matches the rows where the tent is
            // at 18 or more, 21 on either side of its centre.
            EXPECT_EQ(markers[i].width, 60);
            EXPECT_EQ(markers[i].height, 43);
        }
        EXPECT_EQ(interval, 120);
        EXPECT_EQ(vote, 2U);
        EXPECT_EQ(ExtractPosMarkersFromVProjImage(barPos, 0, {}, markers, interval, vote), 0);
        EXPECT_EQ(interval, 0);
    }
}

TEST(vAroMarkers, AverageIgnoresOutliers)
{
    EXPECT_EQ(CalcAverageByHistogram({34, 35, 35, 36, 80}, 2), 35);
    EXPECT_EQ(CalcAverageByHistogram({80, 10}, 2), 10);
    EXPECT_EQ(CalcAverageByHistogram({34}, 2), ZR::kNoAverage);
    EXPECT_EQ(CalcAverageByHistogram({-5, -6}, 2), ZR::kNoAverage);
}

TEST(vAroMarkers, AFewOddOnesAreRemovedButNotTheOneNextToTheBar)
{
    // The bar lies before the first marker for kUpper and after the last for kLower, so 90 stays
    // in the first case and 91 in the second. Odd markers are dropped only while they are few: 2
    // of 6 go, but with 3 of 7 or 2 of 4 the list is left alone.
    const struct {
        int barPos;
        std::vector<int> widths, kept;
    } cases[] = {{Bar::kUpper, {90, 60, 60, 40, 60, 91}, {90, 60, 60, 60}},
                 {Bar::kLower, {90, 60, 60, 40, 60, 91}, {60, 60, 60, 91}},
                 {Bar::kUpper, {60, 60, 60, 60, 30, 40, 90}, {60, 60, 60, 60, 30, 40, 90}},
                 {Bar::kUpper, {60, 60, 30, 90}, {60, 60, 30, 90}}};
    for (const auto& c : cases) {
        std::vector<tagPosMarker> markers;
        for (const int width : c.widths)
            markers.push_back({.width = width, .height = 40});
        // No count can be -1, so the check also proves that 0 is written when nothing is dropped.
        int deleted = -1;
        EXPECT_TRUE(AnalyzePositioningMarkerList(c.barPos, markers, 100, &deleted, nullptr));
        std::vector<int> kept(markers.size());
        std::ranges::transform(markers, kept.begin(), &tagPosMarker::width);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(deleted, std::ssize(c.widths) - std::ssize(kept));
    }
}

TEST(vAroMarkers, FrameThePatchesAsFarAsBothSidesKeepInStep)
{
    // Rows count while both sides stay level and keep the spacing of 100; 830 against 800 or a
    // jump to 1000 ends the area. With three or more rows the bottom lies 60 below the last, with
    // one or two 142 below. The marker at 900 has no partner and is ignored.
    const struct {
        const char* name;
        std::vector<double> left, right;
        int bottom;
    } cases[] = {{"regular", {500, 600, 700, 800}, {500, 600, 700, 800, 900}, 800 + 60},
                 {"sides part", {500, 600, 700, 800}, {500, 600, 700, 830}, 700 + 60},
                 {"both sides jump", {500, 600, 700, 1000}, {500, 600, 700, 1000}, 700 + 60},
                 {"two rows in step", {500, 600, 700}, {500, 600, 730}, 600 + 142},
                 {"one row", {500}, {500}, 500 + 142}};
    Bar bar = BarAt(200, 300, 1000, 370);
    for (const auto& c : cases) {
        auto left = MarkersAt(c.left);
        auto right = MarkersAt(c.right);
        cv::Rect area;
        ASSERT_EQ(ExtractVAroPatchArea(bar, left, right, area), SUCCESS);
        EXPECT_EQ(area, ZR::RectL({165, 465, 1035, c.bottom}).GetCvRect()) << c.name;

        left.markers[0].W = 35;
        EXPECT_EQ(ExtractVAroPatchArea(bar, left, right, area), DETECT_NO_DATA);
    }
}

TEST(vAroMarkers, PairUpByRowWithTheShorterSideLeading)
{
    std::vector<tagPosMarkerPair> pairs;
    double interval = 0;
    unsigned vote = 0;
    // The second list is shorter and so becomes Master. A partner must be closer than a fifth of
    // the interval, here 20: 500 takes 519 at 19 rather than 480 at 20, and 600 stays alone
    // because 620 is 20 away. The votes add up.
    EXPECT_EQ(MakePairPosMarker(MarkersAt({400, 480, 519, 620, 700}, 90, 4), MarkersAt({500, 600, 701}, 110, 4), pairs,
                                &interval, &vote),
              SUCCESS);
    ASSERT_EQ(pairs.size(), 2U);
    EXPECT_THAT((std::array{pairs[0].Master.Y, pairs[0].Slave.Y, pairs[1].Master.Y}), ElementsAre(500, 519, 701));
    EXPECT_EQ(interval, 100);
    EXPECT_EQ(vote, 8U);

    // Without an interval the markers' height of 40 stands in.
    pairs.clear();
    // A fifth of 40 is 8, so 508 is just too far away; the interval is written even though no pair
    // is found.
    EXPECT_EQ(MakePairPosMarker(MarkersAt({500}, 0), MarkersAt({508}, 0), pairs, &interval, nullptr), DETECT_NO_DATA);
    EXPECT_EQ(interval, 40);
    EXPECT_EQ(MakePairPosMarker(MarkersAt({500}), MarkersAt({}), pairs, nullptr, nullptr), DETECT_NO_DATA);
    EXPECT_EQ(MakePairPosMarker(nullptr, pairs, nullptr, nullptr), INVALID_PARAMETER);
}

TEST(vAroChartImage, RailLinesComeAndGoAtTheEndAwayFromTheBar)
{
    // Added lines continue in steps of 100, as 1200 and 1300 for kUpper or 700 and 800 for kLower.
    // A row count of 0 or a requested type of 0 leaves the lines unchanged.
    const struct {
        short requested;
        signed char barPos;
        int rows;
        std::vector<double> intercepts;
    } cases[] = {{3, Bar::kUpper, 5, {900, 1000, 1100, 1200, 1300}},
                 {3, Bar::kLower, 5, {700, 800, 900, 1000, 1100}},
                 {3, Bar::kUpper, 2, {900, 1000}},
                 {3, Bar::kLower, 2, {1000, 1100}},
                 {3, Bar::kUpper, 0, {900, 1000, 1100}},
                 {0, Bar::kUpper, 2, {900, 1000, 1100}}};
    for (const auto& c : cases) {
        vAroChartImage chart;
        chart.requestedType_ = c.requested;
        chart.bar_.BarPos = c.barPos;
        chart.NumRowsAsDef = c.rows;
        std::vector<LineEquation> lines{{.intercept = 900}, {.intercept = 1000}, {.intercept = 1100}};
        AdjustVaroHorizontalLineCount(&chart, lines, 100);
        std::vector<double> intercepts(lines.size());
        std::ranges::transform(lines, intercepts.begin(), &LineEquation::intercept);
        EXPECT_EQ(intercepts, c.intercepts);
    }
}

TEST(vAroChartImage, CopyKeepsEverythingButTheDefinedCounts)
{
    vAroChartImage chart;
    chart.bar_ = BarAt(0, 0, 300, 70);
    chart.rightMarkerList_ = MarkersAt({1, 2});
    chart.NumRowsAsDef = 5;
    cv::Mat barcode;
    EXPECT_EQ(chart.GetBarcodeImage(barcode), THERE_IS_NO_DATA);
    // BarcodeRect later reports where this view lies in its larger image, although no position is
    // passed in.
    chart.SetBarcodeImage(cv::Mat(100, 100, CV_8UC1)(cv::Rect(10, 20, 30, 40)));

    const vAroChartImage copy(&chart);
    EXPECT_EQ(copy.bar_.Width(), 300U);
    EXPECT_EQ(copy.rightMarkerList_.markers.size(), 2U);
    EXPECT_EQ(copy.BarcodeRect().GetCvRect(), cv::Rect(10, 20, 30, 40));
    EXPECT_EQ(copy.GetBarcodeImage(barcode), SUCCESS);
    EXPECT_EQ(copy.NumRowsAsDef, 0);
}

TEST(vAroCandidate, RanksByToneThenDistanceWidthAndMarkers)
{
    const auto candidate = [](unsigned char tone, int distance, int width, std::size_t pairs) {
        vAroCandidate c;
        c.tone = tone;
        c.distanceToEdge = distance;
        c.bar = BarAt(0, 0, width, 70);
        c.pairs.resize(pairs);
        return c;
    };
    // Small differences count as equal: tone 40 beats 50, but between 49 and 40 the distance
    // decides; 60 more pixels of width win, 40 do not. In the first three pairs the worse
    // candidate leads in the later criteria, which pins their order.
    const std::pair<vAroCandidate, vAroCandidate> betterAndWorse[] = {
        {candidate(40, 900, 500, 0), candidate(50, 100, 1000, 9)},
        {candidate(49, 100, 500, 0), candidate(40, 101, 1000, 9)},
        {candidate(40, 100, 1060, 0), candidate(40, 100, 1000, 9)},
        {candidate(40, 100, 1000, 9), candidate(40, 100, 1040, 8)}};
    for (const auto& [better, worse] : betterAndWorse) {
        EXPECT_TRUE(better.Precedes(worse));
        EXPECT_FALSE(worse.Precedes(better));
    }
}

TEST(BarcodeAreaUnification, MergesOnlyAreasOfTheSameColumns)
{
    tagLabelingArea barcode;
    EXPECT_FALSE(BarcodeAreaUnification({}, barcode));
    // The third area starts 20 columns from the first and joins it, the second starts 50 away and
    // stays out. The pixel count is therefore 10 + 40.
    ASSERT_TRUE(BarcodeAreaUnification(
        {{{100, 0, 200, 50}, 0, 10}, {{150, 200, 160, 50}, 1, 20}, {{120, 80, 190, 50}, 2, 40}}, barcode));
    EXPECT_EQ(barcode.rect, cv::Rect(100, 0, 210, 130));
    EXPECT_EQ(barcode.pixelCount, 50U);
}

TEST(vAroPositioningMarkerList, EditsOnlyWithinItsRange)
{
    vAroPositioningMarkerList list;
    // Inserting at an index equal to the size appends, a larger index is refused. Deleting needs
    // an existing index.
    EXPECT_FALSE(list.Insert(1, {.Y = 99}));
    EXPECT_TRUE(list.Insert(0, {.Y = 20}));
    EXPECT_TRUE(list.Insert(1, {.Y = 30}));
    EXPECT_TRUE(list.Insert(0, {.Y = 10}));
    EXPECT_TRUE(list.Delete(1));
    EXPECT_FALSE(list.Delete(2));

    vAroPositioningMarker marker;
    EXPECT_FALSE(list.GetMarker(2, marker));
    ASSERT_TRUE(list.GetMarker(1, marker));
    EXPECT_EQ(marker.Y, 30);
}

} // namespace
