// The rules by which labelled areas become charts, on drawings that are exact to the pixel.

#include "DrawnPage.h"
#include "charts/AreaUnification.h"
#include "charts/ChartImages.h"
#include "charts/RectRelations.h"
#include "charts/StripChartExtractor.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>

namespace {

using namespace ZR::ChartType;
using test::DrawnPage;
using test::Found;
using Rects = std::vector<cv::Rect>;

// Both lists are literal: the ink is drawn as given, and the charts have to match in number,
// order, type and exact box. An empty list of charts stands for `AREA_NOT_FOUND`.
struct Case {
    const char* name;
    Rects ink;
    std::vector<Found> charts;
};

// Applying it twice restores the rectangle. The page is square with the same border on each side,
// so a transposed drawing still fits.
cv::Rect Transposed(const cv::Rect& r)
{
    return {r.y, r.x, r.height, r.width};
}

/// Every rule holds for rows and columns alike, so each case runs transposed as well.
void ExpectCharts(std::vector<Case> cases)
{
    // The cases are taken by value because the loop turns their rectangles in place.
    for (Case& c : cases) {
        for (const char* view : {"as drawn", "transposed"}) {
            // A new page for each view, since ink and charts of the first would otherwise remain.
            DrawnPage page(c.ink);
            EXPECT_EQ(page.Extract(), c.charts.empty() ? AREA_NOT_FOUND : SUCCESS) << c.name << ", " << view;
            EXPECT_EQ(page.Charts(), c.charts) << c.name << ", " << view;
            // Turned only after the checks, so the first round sees the drawing as written. Types
            // stay as they are, since a strip is one in either direction.
            std::ranges::transform(c.ink, c.ink.begin(), Transposed);
            for (Found& chart : c.charts)
                chart.box = Transposed(chart.box);
        }
    }
}

// The frame and the lopsided drawing both have 19600 pixels of ink in a box of 500 by 500, so
// neither count nor density can tell them apart, only how evenly the ink is spread.
TEST(StdChartExtractor, TakesLargeAreasThatAreDenseOrEven)
{
    // The sizes sit close to the limits: 70 by 71 is 4970 pixels and gives nothing alone. In the
    // last case the boxes share columns 600 to 799 and rows 700 to 899 although their ink never
    // touches, and one chart of 700 by 800 covers both.
    ExpectCharts({
        {"dense", {{300, 300, 500, 400}}, {{kStandard, {300, 300, 500, 400}}}},
        {"too few pixels", {{300, 300, 70, 71}}, {}},
        {"four small patches apart",
         {{300, 300, 60, 60}, {420, 300, 60, 60}, {300, 420, 60, 60}, {420, 420, 60, 60}},
         {{kIsolation, {300, 300, 180, 180}}}},
        {"three small patches apart", {{300, 300, 60, 60}, {420, 300, 60, 60}, {300, 420, 60, 60}}, {}},
        // Each one is a chart of its own, as separate patches beside a larger chart are; by size, largest first.
        {"four small patches apart beside a chart",
         {{300, 300, 500, 400}, {1100, 300, 64, 64}, {1220, 300, 62, 62}, {1100, 420, 60, 60}, {1220, 420, 58, 58}},
         {{kStandard, {300, 300, 500, 400}},
          {kIsolation, {1100, 300, 64, 64}},
          {kIsolation, {1220, 300, 62, 62}},
          {kIsolation, {1100, 420, 60, 60}},
          {kIsolation, {1220, 420, 58, 58}}}},
        // Patches of separate patches a few pixels short of a chart's least area, where the largest chart is no
        // patch that gathers them, are cut out as the others were: beside one of those, or beside such a patch.
        {"small patches beside patches of their size, beside a larger chart",
         {{300, 300, 500, 400}, {1100, 300, 73, 73}, {1220, 300, 72, 72}, {1100, 420, 70, 70}, {1100, 540, 69, 69}},
         {{kStandard, {300, 300, 500, 400}},
          {kIsolation, {1100, 300, 73, 73}},
          {kIsolation, {1220, 300, 72, 72}},
          {kIsolation, {1100, 420, 70, 70}},
          {kIsolation, {1100, 540, 69, 69}}}},
        {"small patches apart beside a patch of their size, whose chart takes them in",
         {{300, 300, 72, 72}, {420, 300, 66, 66}, {300, 420, 66, 66}, {420, 420, 66, 66}, {540, 300, 66, 66}},
         {{kIsolation, {300, 300, 305, 185}}}},
        {"too thin", {{300, 300, 500, 53}}, {}},
        {"frame",
         {{300, 300, 500, 10}, {300, 790, 500, 10}, {300, 300, 10, 500}, {790, 300, 10, 500}},
         {{kStandard, {300, 300, 500, 500}}}},
        {"lopsided", {{300, 300, 500, 20}, {300, 300, 20, 500}}, {}},
        {"overlapping boxes",
         {{300, 300, 500, 300}, {300, 300, 200, 600}, {600, 700, 400, 400}},
         {{kStandard, {300, 300, 700, 800}}}},
    });
}

// Gathering starts at the smallest patch, and each step that grows the box may cost a pixel at the
// right and bottom. That is why the expected boxes are often one or two pixels smaller than the
// ink; they are exact, not rounded.
TEST(IsolationChartExtractor, GathersPatchesAndHooksWithinReach)
{
    // Ends at column 410. A patch starting at 762 leaves a gap of 352 and is joined, while one at
    // 763 leaves 353 and becomes a chart of its own.
    const cv::Rect first(300, 300, 110, 110);
    ExpectCharts({
        {"alone, a pixel lost in each growing step", {first}, {{kIsolation, {300, 300, 108, 108}}}},
        {"a chain from the smallest",
         {first, {700, 300, 105, 105}, {1100, 320, 100, 100}},
         {{kIsolation, {300, 300, 898, 118}}}},
        {"just within reach", {first, {762, 300, 100, 100}}, {{kIsolation, {300, 300, 560, 110}}}},
        {"out of reach", {first, {763, 300, 100, 100}}, {{kIsolation, first}, {kIsolation, {763, 300, 98, 98}}}},
        {"the smallest out of reach of patches within reach of each other",
         {first, {700, 300, 105, 105}, {1300, 300, 100, 100}},
         {{kIsolation, {300, 300, 503, 110}}, {kIsolation, {1300, 300, 100, 100}}}},
        {"the smallest out of reach, and a patch that a wide chart reaches but that does not reach it",
         {{300, 300, 600, 300}, {300, 700, 110, 110}, {1500, 1200, 100, 100}},
         {{kIsolation, {300, 300, 600, 300}}, {kIsolation, {300, 700, 110, 110}}, {kIsolation, {1500, 1200, 98, 98}}}},
        {"a hook", {first, {200, 600, 100, 12}, {200, 512, 12, 100}}, {{kIsolation, {200, 300, 208, 311}}}},
        {"beside a larger standard chart",
         {{300, 900, 600, 600}, first, {450, 300, 100, 100}},
         {{kStandard, {300, 900, 600, 600}}, {kIsolation, first}, {kIsolation, {450, 300, 100, 100}}}},
    });
}

// A strip target's spacers between white patches: too thin to be patches, they bridge the paper beyond the reach.
TEST(IsolationChartExtractor, ReachesOverSpacersInLine)
{
    // The gap to `far` is 1100 - 410 = 690 pixels, well beyond the 352 that patches of these sizes
    // bridge unaided. Bars at 600 and 850 cut it into gaps of 190, 230 and 230.
    const cv::Rect first(300, 300, 110, 110);
    const cv::Rect far(1100, 300, 100, 100);
    // The bars help only if they stand upright and start level with the patches: shifted by 20
    // pixels, or lying, they are passed over. A single bar at 500 still leaves 580 pixels to go,
    // so nothing is joined.
    ExpectCharts({
        {"bridged", {first, {600, 300, 20, 110}, {850, 300, 20, 100}, far}, {{kIsolation, {300, 300, 898, 110}}}},
        {"bars off the line",
         {first, {600, 320, 20, 110}, {850, 320, 20, 100}, far},
         {{kIsolation, first}, {kIsolation, {1100, 300, 98, 98}}}},
        {"bars across the line",
         {first, {600, 340, 110, 20}, {850, 340, 110, 20}, far},
         {{kIsolation, first}, {kIsolation, {1100, 300, 98, 98}}}},
        {"a step out of reach",
         {first, {500, 300, 20, 100}, far},
         {{kIsolation, first}, {kIsolation, {1100, 300, 98, 98}}}},
    });
}

// Covers columns 500 to 1099 and rows 500 to 599, from which the gaps in the cases below are
// counted.
const cv::Rect kStripInk(500, 500, 600, 100);

// Pieces stacked 3 rows apart are joined, while 6 rows apart they remain two strips. Pieces in
// line are joined over much wider gaps, unless a thicker chart stands between: the patch at 1700
// is taken in one case and left behind the block at 1200 in the other.
TEST(StripChartExtractor, JoinsPieces)
{
    ExpectCharts({
        {"alone", {kStripInk}, {{kStrip, kStripInk}}},
        {"stacked", {kStripInk, {520, 603, 560, 90}}, {{kStrip, {500, 500, 599, 192}}}},
        {"stacked before", {kStripInk, {520, 407, 560, 90}}, {{kStrip, {500, 407, 599, 192}}}},
        {"not quite stacked", {kStripInk, {500, 606, 560, 90}}, {{kStrip, kStripInk}, {kStrip, {500, 606, 560, 90}}}},
        {"on both sides", {kStripInk, {1700, 500, 100, 110}, {200, 490, 90, 100}}, {{kStrip, {200, 490, 1598, 118}}}},
        {"behind a thick chart",
         {kStripInk, {1200, 470, 160, 160}, {1700, 500, 100, 100}},
         {{kStrip, kStripInk}, {kIsolation, {1200, 470, 160, 160}}, {kIsolation, {1700, 500, 100, 100}}}},
    });
}

// The reach is counted from the last mark taken, not from the strip. The bar at 1400 is 300 pixels
// from the strip's end and is taken, and from there the one at 1700 is only 280 away. A lone bar
// at 1440, 340 pixels off, is left out.
TEST(StripChartExtractor, ExtendsToMarksOnThePaper)
{
    // The three bars taken in the first case cost a row each, so 97 of 100 remain. The paper
    // begins at column 100, which puts the bar at 110 too close to the edge although its distance
    // of 270 would do.
    ExpectCharts({
        {"bars in reach of each other",
         {kStripInk, {1700, 500, 20, 100}, {1400, 500, 20, 90}, {200, 500, 20, 80}},
         {{kStrip, {200, 500, 1518, 97}}}},
        {"bar out of reach", {kStripInk, {1440, 500, 20, 100}}, {{kStrip, kStripInk}}},
        {"bar too thin", {kStripInk, {1200, 500, 8, 100}}, {{kStrip, kStripInk}}},
        {"bar off the band", {kStripInk, {1200, 605, 20, 100}}, {{kStrip, kStripInk}}},
        {"bar at the paper's edge", {{400, 500, 600, 100}, {110, 500, 20, 100}}, {{kStrip, {400, 500, 600, 100}}}},
        {"hook", {kStripInk, {1600, 490, 100, 12}, {1688, 490, 12, 100}}, {{kStrip, {500, 490, 1199, 109}}}},
        {"hook before", {kStripInk, {200, 500, 100, 12}, {200, 500, 12, 100}}, {{kStrip, {200, 500, 899, 99}}}},
        {"hook at the paper's edge", {kStripInk, {1870, 500, 60, 12}, {1870, 500, 12, 100}}, {{kStrip, kStripInk}}},
    });
}

TEST(StripChartExtractor, LeavesTheBarsInsideAChartToIt)
{
    // A frame, with a bar in it that the second strip could reach.
    const cv::Rect frame(1000, 300, 600, 600);
    // The longer of the two strips, so it comes first in the list; its rows lie below the frame.
    const cv::Rect first(300, 1300, 700, 100);
    // Ends at column 800, 300 pixels before the bar at 1100 and level with it, a distance that
    // strips of this height bridge elsewhere. Only the frame around the bar keeps it out.
    const cv::Rect second(300, 500, 500, 100);
    ExpectCharts({{"bar in a frame",
                   {{1000, 300, 600, 40},
                    {1000, 860, 600, 40},
                    {1000, 300, 40, 600},
                    {1560, 300, 40, 600},
                    {1100, 500, 20, 100},
                    first,
                    second},
                   {{kStandard, frame}, {kStrip, first}, {kStrip, second}}}});
}

/// Rows of 1500 pixels between white bands, held together as one area by a thin link.
Rects Rows(int count, int height, int band)
{
    // The link spans the rows and the bands between them, but not a band after the last: three
    // rows of 100 with bands of 12 give 3 * 112 - 12 = 324. It lies within the rows' columns, so
    // it leaves the area's box unchanged.
    Rects ink{{200, 500, 10, count * (height + band) - band}};
    for (int i = 0; i < count; ++i)
        ink.emplace_back(200, 500 + i * (height + band), 1500, height);
    return ink;
}

// A band of 12 splits the area, while 8 is too thin and 26 too wide. Rows of 54 pixels are too low
// to be split even at a band of 12.
TEST(StripChartExtractor, SplitsAtThinWhiteBands)
{
    // Each part keeps one line of the bands beside it. The first band covers rows 600 to 611, so
    // the first part ends with row 600, the second starts at 611, and the middle one has 102 rows.
    ExpectCharts({
        {"two bands",
         Rows(3, 100, 12),
         {{kStrip, {200, 500, 1500, 101}}, {kStrip, {200, 611, 1500, 102}}, {kStrip, {200, 723, 1500, 101}}}},
        {"band too thin", Rows(2, 100, 8), {{kStrip, {200, 500, 1500, 208}}}},
        {"band too wide", Rows(2, 100, 26), {{kStrip, {200, 500, 1500, 226}}}},
        {"rows too low", Rows(2, 54, 12), {{kStrip, {200, 500, 1500, 120}}}},
    });
}

TEST(StripChartExtractor, LeavesTheStripsOfAnEditedScanAsTheyAre)
{
    // Rows and band have the sizes that are split above, so only the flag makes the difference.
    // The area stays whole at 2 * 112 - 12 = 212 rows.
    DrawnPage page(Rows(2, 100, 12));
    // Has to be set before `Extract`, which decides on the splitting.
    page.whole.edited_ = true;
    page.Extract();
    EXPECT_THAT(page.Charts(), testing::ElementsAre(Found{kStrip, {200, 500, 1500, 212}}));
}

TEST(StripChartExtractor, LogsTheMarksThatItIgnores)
{
    // The second mark ends at row 1889 and the paper at 1899, which leaves 10 pixels. The corners
    // in the message are inclusive, hence 599 and 1889 for a mark of 100 by 20 at 500, 1870.
    DrawnPage page({{500, 1200, 100, 600}, {500, 1870, 100, 20}});
    const test::OpenLog log;
    page.Extract();
    EXPECT_THAT(log.Text(), testing::HasSubstr("Gap[LT(500 1870) RT(599 1870) LB(500 1889) RB(599 1889)]"
                                               " is close to the bottom paper edge.  Ignored.\n"));
}

// Fills a list without any extraction. The charts get only a type and a clip range, and no source
// to copy from, so they suit rules that look at boxes alone.
void AppendCharts(ChartImageList& list, const std::vector<ZR::RectL>& boxes, short type = kStandard)
{
    for (const ZR::RectL& box : boxes) {
        list.Append(CreateChartImage(type, nullptr));
        // Reached through the end of the list, so the box goes to the chart just appended.
        list[list.size() - 1]->clipRange_ = box.Corners();
    }
}

TEST(StripChartExtractor, CanInsistOnTheLargestChartBeingAStrip)
{
    DrawnPage page({});
    AppendCharts(page.charts, {{200, 200, 1000, 300}});
    StripChartExtractor extractor;
    // The extractor works on pointers to the page's image and list, so both have to be set before
    // it runs and the page has to outlive it.
    extractor.pPaperImage_ = &page.whole;
    extractor.pExtractedChartList_ = &page.charts;
    EXPECT_EQ(extractor.ProcessForMaxArea(), SUCCESS);
    // With inclusive corners this box is 601 by 601, larger than the strip of 801 by 101 added
    // before, so the strip is no longer the largest chart and the same call now fails.
    AppendCharts(page.charts, {{200, 500, 800, 1100}});
    EXPECT_EQ(extractor.ProcessForMaxArea(), THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_STRIP);
}

// Shows that the result depends on the order of the list, because a chart that was already
// compared is not looked at again after others have grown.
TEST(AreaUnification, MakesOnePassInListOrder)
{
    // Touches neither `y` nor `z`, but lies inside the box around both, 10 to 30 across and 0 to
    // 30 down. In the order y, z, x the box has grown before x is compared, and one chart remains;
    // with x first, its comparisons come too early and two remain.
    const ZR::RectL x{10, 20, 15, 30};
    const ZR::RectL y{10, 0, 30, 10};
    const ZR::RectL z{20, 0, 30, 30};
    // The last two cases concern the overlap itself: boxes that share only the corner point 10, 10
    // are joined, while a cross, where neither box has a corner inside the other, is left as two.
    // Charts of type `kVAro` are not joined at all.
    const struct {
        std::vector<ZR::RectL> boxes;
        short type;
        std::size_t left;
    } cases[] = {{{y, z, x}, kStandard, 1},
                 {{x, y, z}, kStandard, 2},
                 {{y, z, x}, kVAro, 3},
                 {{{0, 0, 10, 10}, {10, 10, 20, 20}}, kStandard, 1},
                 {{{0, 40, 100, 60}, {40, 0, 60, 100}}, kStandard, 2}};
    DrawnPage page({});
    for (const auto& c : cases) {
        // A new list for each case, since unification shortens the one it is given.
        ChartImageList charts;
        AppendCharts(charts, c.boxes, c.type);
        EXPECT_EQ(AreaUnification().UnificationOfOverlappingArea(&page.whole, &charts), SUCCESS);
        EXPECT_EQ(charts.size(), c.left);
        EXPECT_EQ(ImageUnification(page.whole.image_, charts[0], nullptr), 0);
    }
    EXPECT_EQ(AreaUnification().UnificationOfOverlappingArea(nullptr, &page.charts), CIS_IMAGE_NOT_SET);
}

TEST(IsInside, CountsCornersInATiltedQuadrilateralOfAnySize)
{
    // At a unit of 1000 the product of two lengths such as 50,000 by 50,000 is 2.5 billion, more
    // than a 32-bit integer holds, so both sizes together guard the arithmetic.
    for (const int unit : {1, 1000}) {
        // Corners in the order left top, right top, left bottom, right bottom. A point is inside
        // while its distances from the centre across and down add up to at most 50 units.
        const ZR::ImageRect diamond{{50 * unit, 0}, {100 * unit, 50 * unit}, {0, 50 * unit}, {50 * unit, 100 * unit}};
        const auto square = [&](int at, int side) { return cv::Rect(at * unit, at * unit, side * unit, side * unit); };
        // The corner at 25, 25 lies exactly on the slanted edge, since 25 + 25 = 50, and counts as
        // inside. One unit more of side pushes other corners out, and a square from 0 to 24 stays
        // short of the edge, as 26 + 26 is 52.
        EXPECT_EQ(IsInside(diamond, square(25, 50)), ZR::kAllCornersInside);
        EXPECT_EQ(IsInside(diamond, square(25, 51)), ZR::kSomeCornersInside);
        EXPECT_EQ(IsInside(diamond, square(0, 24)), ZR::kNoCornerInside);
    }
}

// Ink at the left gives a `sideX` of 2 and at the right 1; ink at the top gives a `sideY` of 4 and
// at the bottom 3. Zero means that neither side prevails, as in the full square.
TEST(DetectHookArea, TellsWhereTheInkOfAHookLies)
{
    DrawnPage page({{200, 200, 100, 12},
                    {200, 200, 12, 100},
                    {600, 278, 90, 12},
                    {678, 200, 12, 90},
                    {900, 200, 40, 60},
                    {940, 200, 14, 1},
                    {1200, 200, 60, 60}});
    std::vector<tagHookArea> hooks;
    ASSERT_EQ(DetectHookArea().DoHookAreaDetection(&page.labeling, &page.whole, &hooks), SUCCESS);
    std::vector<std::array<int, 3>> found;
    for (const tagHookArea& hook : hooks)
        found.push_back({hook.rect.LT.x, hook.sideX, hook.sideY});
    // The order is by ink, most first: 3600 pixels for the square, 2414 for the block with its
    // one-line tail, then 2256 and 2016 for the hooks. The left edge identifies each of them.
    EXPECT_EQ(found, (std::vector<std::array<int, 3>>{{1200, 0, 0}, {900, 2, 0}, {200, 2, 4}, {600, 1, 3}}));
}

TEST(CreateChartImage, CopiesIntoTheClassOfTheType)
{
    StripChartImage source;
    source.SetStripType(StripChartImage::kVertical);
    source.SetImage(cv::Mat(3, 2, CV_8UC1), 0U, 0U);
    source.id_ = 7;

    // Numbers without a class give null, so callers have to check the result before using it.
    for (const short type : {0, 6, 8})
        EXPECT_EQ(CreateChartImage(type, &source), nullptr);
    for (const short type : {kBase, kStandard, kVAro, kStrip, kIsolation, kSolid}) {
        // The caller owns the new chart, which is deleted at the end of each round.
        const std::unique_ptr<ChartImageBase> copy(CreateChartImage(type, &source));
        // `kBase` asks for no type of its own, so the copy keeps the one of its source.
        EXPECT_EQ(copy->type_, type == kBase ? kStrip : type);
        EXPECT_EQ(copy->id_, 7);
        // The copy shares the pixels of the source; writing to one image would change the other.
        EXPECT_EQ(copy->image_.data, source.image_.data);
        const auto* strip = dynamic_cast<const StripChartImage*>(copy.get());
        // The direction survives only in a copy made as `kStrip`. The copy made as `kBase` reports
        // that type too, yet does not pass as a vertical strip.
        EXPECT_EQ(strip && strip->StripType() == StripChartImage::kVertical, type == kStrip);
    }
}

// An extractor without its inputs has to refuse with a code instead of following null pointers.
// The one for `kSolid` needs nothing but a list and succeeds.
TEST(CreateChartExtractor, MakesExtractorsThatRefuseToRunUnprepared)
{
    ChartImageList charts;
    for (const short type : {kStandard, kVAro, kStrip, kIsolation, kSolid}) {
        SCOPED_TRACE(type);
        ChartExtractorBase* extractor = CreateChartExtractor(type);
        EXPECT_EQ(extractor->ExtractChart(nullptr), INVALID_PARAMETER);
        EXPECT_EQ(extractor->ExtractChart(&charts), type == kSolid ? SUCCESS : INVALID_PARAMETER);
        // Frees the extractor and sets the caller's pointer to null, so it has to be passed as a
        // variable and not be used afterwards.
        DeleteChartExtractor(extractor);
        EXPECT_EQ(extractor, nullptr);
    }
    EXPECT_EQ(CreateChartExtractor(kBase), nullptr);
    EXPECT_EQ(ExtractChart().DoChartExtraction(&charts), INVALID_PARAMETER);
}

} // namespace
