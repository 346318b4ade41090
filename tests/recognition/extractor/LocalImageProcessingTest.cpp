#include "extractor/LocalImageProcessing.h"

#include "support/OpenLog.h"
#include "support/Printers.h"
#include "support/TrueLists.h"

#include <gmock/gmock.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <tuple>

namespace {

using Points = std::vector<ZR::Patch>;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

/// Patches of 120 pixels from line 300 to line 779, wide enough for two compare areas.
const sim::Sheet kSheet = sim::Sheet::Small().With(sim::Chart(4, 8));

/// Two rows of two patches, from line 300 to line 539.
const sim::Sheet kTinySheet = sim::Sheet::Small().With(sim::Chart(2, 2));

Points Measure(PatchPosExtractor& extractor, const sim::Sheet& sheet, int top, int bottom, unsigned flags = 0)
{
    const cv::Mat strip = sheet.ScanLines(top, bottom - top + 1);
    Points points;
    EXPECT_EQ(extractor.MeasureLocalImageMisalignment(strip.data, strip.cols, top, bottom, points, flags), SUCCESS);
    return points;
}

/// How far the worst point lies from where its patch is on the sheet.
double WorstError(const Points& points, const sim::Sheet& sheet)
{
    auto lists = test::TrueLists(sheet);
    double worst = 0;
    for (const ZR::Patch& p : points)
        worst = std::max(worst, (p.center - lists.at(p.area).GetPatch(p.row, p.column, true)->center).Length());
    return worst;
}

auto Places(const Points& points)
{
    std::vector<std::tuple<int, int, int>> places;
    for (const ZR::Patch& p : points)
        places.emplace_back(p.area, p.row, p.column);
    return places;
}

/// Measures as the SDK does: for each rail not handed out yet, a strip from one pitch above it to one and a half below.
/// Each strip's points must lie within `tolerance` of their patches.
Points MeasureRailByRail(PatchPosExtractor& extractor, const std::function<sim::Sheet(int line)>& sheetAt,
                         double tolerance = 1.5)
{
    const auto& sequence = extractor.sequencer_.Sequence();
    Points all;
    for (auto first = sequence.begin(); first != sequence.end();) {
        const auto last = std::find_if(first, sequence.end(), [](auto* p) { return p->HasFlag(ZR::PatchFlag::kLast); });
        const auto [top, bottom] = std::minmax((*first)->center.y, (*last)->center.y);
        const double pitch = extractor.cisPatchLists_[(*first)->area].meanInterval_.y;
        if (!(*last)->HasFlag(ZR::PatchFlag::kDone)) {
            const sim::Sheet sheet = sheetAt(cvRound(top));
            const Points points = Measure(extractor, sheet, cvRound(top - pitch), cvRound(bottom + 1.5 * pitch));
            EXPECT_LE(WorstError(points, sheet), tolerance) << "at line " << top;
            all.insert(all.end(), points.begin(), points.end());
        }
        first = last + 1;
    }
    return all;
}

TEST(LocalImage, MovesEveryPatchOnceToWhereTheSheetHasSlipped)
{
    const auto target = sim::Sheet::A4().With(sim::Chart(6, 30).Patches(sim::Mm(6)).Coloured(sim::Palette::Target));
    const auto twoCharts =
        sim::Sheet::Small().With(sim::Chart(3, 3).At(100, 200)).With(sim::Chart::Isolation(3, 3).At(600, 220));
    const struct {
        const char* name;
        sim::Sheet sheet;
        double right, down, degrees;
    } cases[] = {
        {"in place", kSheet, 0, 0, 0},
        {"at the end of the search", kSheet, -23.6, 23.4, 0},
        {"turned clockwise", kSheet, 7.3, -4.6, 0.3},
        {"tilted, turned back", kSheet.Tilted(1.5).On(sim::Scanner::ShadowLine()), -5, 9, -0.3},
        {"two charts", twoCharts, 11, 6.5, -0.3},
        {"a real target", target.Tilted(-1), -8.4, 12.2, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, c.sheet), SUCCESS);
        Points planned;
        for (const ZR::Patch* patch : extractor.sequencer_.Sequence())
            planned.push_back(*patch);
        ASSERT_THAT(planned, SizeIs(c.sheet.Patches().size()));

        const Points points =
            MeasureRailByRail(extractor, [&](int) { return c.sheet.Slipped(c.right, c.down, c.degrees); });
        ASSERT_EQ(Places(points), Places(planned));
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].flags, planned[i].flags | ZR::PatchFlag::kCorrected);
            EXPECT_EQ(points[i].correction, points[i].center - planned[i].center);
        }
    }
}

TEST(LocalImage, KeepsASlipOfWholePixelsExact)
{
    // The match of a sheet that has moved by whole pixels is exact but for the scan's noise, which must not move the
    // points by a fraction of a pixel, nor tell a turn.
    const auto target = sim::Sheet::A4().With(sim::Chart(6, 30).Patches(sim::Mm(6)).Coloured(sim::Palette::Target));
    for (const auto& [name, sheet] : {std::pair{"small", kSheet}, std::pair{"target", target}}) {
        for (const auto& [right, down] : {std::pair{0.0, 0.0}, std::pair{6.0, -9.0}}) {
            SCOPED_TRACE(testing::Message() << name << ", " << right << ", " << down);
            PatchPosExtractor extractor(0, false);
            ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
            EXPECT_THAT(MeasureRailByRail(
                            extractor, [&](int) { return sheet.Slipped(right, down); }, 0.01),
                        SizeIs(sheet.Patches().size()));
        }
    }
}

TEST(LocalImage, FollowsADriftBeyondTheSearchRange)
{
    const auto sheet = sim::Sheet::Small().With(sim::Chart(7, 4).At(300, 100));
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);

    const Points points =
        MeasureRailByRail(extractor, [&](int line) { return sheet.Slipped(line / 16.0, line / -25.0); });
    ASSERT_THAT(points, SizeIs(28));
    EXPECT_GT(points.back().correction.x, 48);
}

TEST(LocalImage, FollowsADriftWhereAPartOfTheChartShowsNothingToCompare)
{
    // Half of each row is paper-white. On a scan without noise, as where a sensor clips the paper's white, the compare
    // areas over it match every shift alike and can only repeat the last strip's estimate, while those over the print
    // see the sheet drift on by 7.5 pixels a row: they must decide, though the flat ones are nearly as many. Tilted,
    // the first printed column reaches into the area beside it by a thin wedge, whose edge along the feed tells
    // nothing along it: taken as measured, it drew the estimate off the print's, and the first strip was stopped or
    // its far patches measured 13 pixels off.
    const auto halfWhite = [](int rows, int columns, double patch, int firstWhite, int lastWhite) {
        auto chart = sim::Chart(rows, columns).Patches(patch).At(200, 100);
        for (int row = 0; row < rows; ++row) {
            for (int column = firstWhite; column <= lastWhite; ++column)
                chart = chart.Painted(row, column, sim::kPaperWhite);
        }
        return chart;
    };
    const struct {
        const char* name;
        sim::Sheet sheet;
    } cases[] = {
        {"the right half", sim::Sheet(3280, 1100).With(halfWhite(4, 24, 120, 12, 23)).On(sim::Scanner().Flawless())},
        {"the left half, tilted",
         sim::Sheet(2668, 1072).With(halfWhite(5, 24, sim::Mm(8), 0, 11)).Tilted(0.8).On(sim::Scanner().Flawless())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, c.sheet), SUCCESS);
        const Points points =
            MeasureRailByRail(extractor, [&](int line) { return c.sheet.Slipped(line / 16.0, line / -25.0); });
        EXPECT_THAT(points, SizeIs(c.sheet.Patches().size()));
    }
}

TEST(LocalImage, JudgesTheAreasOfAStripByTheSmallestPatchesOfAllItsCharts)
{
    // A chart of large paper-white patches but one in its second row, and a chart of small patches beside its last
    // row. Over that row, a compare area of the large chart holds the lower part of the printed patch: less print than
    // half a large patch, more than half a small one. Whichever chart is listed first, the area must be judged alike
    // when it is matched and when the estimate is fitted: judged by the large patches alone when it was matched, it
    // kept the last estimate as its shift, took part in the fit as measured, and the slipped strip was stopped.
    auto large = sim::Chart(3, 6).Patches(sim::Mm(8)).Gaps(sim::Mm(1)).At(200, 100);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 6; ++column) {
            if (row != 1 || column != 1)
                large = large.Painted(row, column, sim::kPaperWhite);
        }
    }
    const auto small = sim::Chart(1, 3).Patches(sim::Mm(4)).At(1200, 100 + 2 * sim::Mm(9) + sim::Mm(2));
    for (const bool largeFirst : {true, false}) {
        SCOPED_TRACE(largeFirst ? "the large chart first" : "the small chart first");
        const sim::Sheet blank = sim::Sheet(1600, 900);
        const auto sheet =
            (largeFirst ? blank.With(large).With(small) : blank.With(small).With(large)).On(sim::Scanner().Flawless());
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
        const ZR::PatchList& list = extractor.cisPatchLists_[largeFirst ? 0 : 1];
        const double lastRow = list.GetPatch(2, 0, false)->center.y;
        const double pitch = lastRow - list.GetPatch(1, 0, false)->center.y;
        const auto slipped = sheet.Slipped(6, -5);
        const Points points = Measure(extractor, slipped, cvRound(lastRow - pitch), cvRound(lastRow + 1.5 * pitch));
        EXPECT_THAT(points, SizeIs(9));
        EXPECT_LE(WorstError(points, slipped), 1.5);
    }
}

TEST(LocalImage, FollowsTheSheetByThePrintWhereSomeAreasSeeOnlyPaper)
{
    // Bare paper matches itself at any shift within its noise, and by the sensor's uneven columns where the sensor
    // stayed rather than where the sheet went: taken as measured, such an area outvotes or drags the print's own.
    const auto paper = [](int columns, int firstRow, int firstColumn) {
        auto chart = sim::Chart(5, columns).At(200, 100);
        for (int row = firstRow; row < 5; ++row) {
            for (int column = firstColumn; column < columns; ++column)
                chart = chart.Painted(row, column, sim::kPaperWhite);
        }
        return sim::Sheet(columns * 120 + 400, 1200).With(chart);
    };
    const struct {
        const char* name;
        sim::Sheet sheet;
    } cases[] = {
        {"the last two rows", paper(12, 3, 0)},
        {"the right half", paper(18, 0, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, c.sheet), SUCCESS);
        const Points points = MeasureRailByRail(extractor, [&](int) { return c.sheet.Slipped(6, -5, 0.2); });
        EXPECT_THAT(points, SizeIs(c.sheet.Patches().size()));
    }
}

TEST(LocalImage, StopsWhereAStripOfPaperFollowsASheetThatKeepsMoving)
{
    // The last two rows are paper-white, so the strip over the last one shows only paper and can but repeat the
    // estimate of the strip before. Slipped once, that is where the sheet still lies. Drifting on by 9 pixels a row,
    // as the two strips before have seen it do, the sheet lies 18 pixels from there: the strip must stop.
    auto chart = sim::Chart(5, 12).At(200, 100);
    for (int row = 3; row < 5; ++row) {
        for (int column = 0; column < 12; ++column)
            chart = chart.Painted(row, column, sim::kPaperWhite);
    }
    const auto sheet = sim::Sheet(1840, 1200).With(chart);
    const struct {
        const char* name;
        std::function<sim::Sheet(int line)> at;
        int result;
    } cases[] = {
        {"slipped once", [&](int) { return sheet.Slipped(6, -5, 0.2); }, SUCCESS},
        {"drifting", [&](int line) { return sheet.Slipped(line / 16.0, line / -25.0); }, FAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
        const auto& sequence = extractor.sequencer_.Sequence();
        const double pitch = extractor.cisPatchLists_[0].meanInterval_.y;
        int result = SUCCESS;
        std::size_t handedOut = 0;
        for (auto first = sequence.begin(); first != sequence.end() && result == SUCCESS;) {
            const auto last =
                std::find_if(first, sequence.end(), [](auto* p) { return p->HasFlag(ZR::PatchFlag::kLast); });
            const auto [top, bottom] = std::minmax((*first)->center.y, (*last)->center.y);
            if (!(*last)->HasFlag(ZR::PatchFlag::kDone)) {
                const sim::Sheet slipped = c.at(cvRound(top));
                const int from = cvRound(top - pitch);
                const int to = cvRound(bottom + 1.5 * pitch);
                const cv::Mat strip = slipped.ScanLines(from, to - from + 1);
                Points points;
                result = extractor.MeasureLocalImageMisalignment(strip.data, strip.cols, from, to, points, 0);
                EXPECT_LE(WorstError(points, slipped), 1.5) << "at line " << top;
                handedOut += points.size();
            }
            first = last + 1;
        }
        EXPECT_EQ(result, c.result);
        // The strips before the last have handed out the four rows that they cover.
        EXPECT_EQ(handedOut, c.result == SUCCESS ? 60U : 48U);
    }
}

TEST(LocalImage, GivesUpWhereTheSheetHasMovedBeyondTheSearch)
{
    // Every compare area finds its best match on the edge of the search, 6 pixels short of where the print went.
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kSheet), SUCCESS);
    const cv::Mat strip = kSheet.Slipped(30, -3).ScanLines(240, 200);
    Points points;
    EXPECT_EQ(extractor.MeasureLocalImageMisalignment(strip.data, strip.cols, 240, 439, points, 0), FAILURE);
    EXPECT_THAT(points, IsEmpty());
    for (const ZR::Patch& patch : extractor.cisPatchLists_[0].patches_)
        EXPECT_FALSE(patch.HasFlag(ZR::PatchFlag::kCorrected));

    // Measuring only, the head goes where the scan shows the patches, as the host asked.
    PatchPosExtractor measuring(0, false);
    ASSERT_EQ(test::PrepareForStrips(measuring, kSheet), SUCCESS);
    EXPECT_EQ(measuring.MeasureLocalImageMisalignment(strip.data, strip.cols, 240, 439, points,
                                                      LocalImageProcessing::kMeasureOnly),
              SUCCESS);
    EXPECT_THAT(points, SizeIs(8));
}

TEST(LocalImage, FollowsATurnThatAShiftAloneCannotMatch)
{
    // A compare area is matched by a shift, which where the sheet has turned lines its print up at one place and lets
    // it part elsewhere. Six patches of 6 mm make a single compare area, whose match alone tells no turn at all: its
    // halves tell it. Eleven of 12 mm make two, whose shifts put their middles up to a pixel and a half off where
    // each lined up. Matched again with the strip turned back, they tell where their middles went.
    const auto one = sim::Sheet::Small().With(sim::Chart(5, 6).Patches(sim::Mm(6)).Gaps(sim::Mm(3)));
    const auto two =
        sim::Sheet(2000, 1000).With(sim::Chart(3, 11).Patches(sim::Mm(12)).Gaps(sim::Mm(0.5)).At(150, 150));
    for (const auto& [name, sheet] : {std::pair{"one area", one}, std::pair{"two areas", two}}) {
        for (const double degrees : {0.6, -0.6}) {
            SCOPED_TRACE(testing::Message() << name << ", " << degrees);
            PatchPosExtractor extractor(0, false);
            ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
            EXPECT_THAT(MeasureRailByRail(
                            extractor, [&](int) { return sheet.Slipped(2, -3, degrees); }, 0.5),
                        SizeIs(sheet.Patches().size()));
        }
    }
}

TEST(LocalImage, FollowsATurnOverTwoColumnsWhereOneRunsOutIntoPaper)
{
    // A strip target of two gapless columns whose second one ends in paper-white cells, printed a little tilted. Each
    // strip makes a single compare area with one column in each half, and the halves tell the turn. Below, the first
    // column's edge leans across the split into the paper half, which shows only that edge and tells no turn of its
    // own: those strips keep the turn that the strips above took, and are matched again at the area's middle.
    auto chart = sim::Chart(12, 2).Patches(sim::Mm(10.4)).Gaps(0).Coloured(sim::Palette::Target).At(1000, 300);
    for (int row = 4; row < 12; ++row)
        chart = chart.Painted(row, 1, sim::kPaperWhite);
    const auto sheet = sim::Sheet::A4().With(chart).Tilted(0.6);
    for (const double degrees : {0.6, -0.6}) {
        SCOPED_TRACE(degrees);
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
        EXPECT_THAT(MeasureRailByRail(
                        extractor, [&](int) { return sheet.Slipped(2, -3, degrees); }, 0.5),
                    SizeIs(sheet.Patches().size()));
    }
}

TEST(LocalImage, GivesUpWhereTheSheetHasTurnedMoreThanTheHalvesCanFollow)
{
    // Turned by 2.5 degrees, the halves of the single compare area lie further apart than they are sought.
    const auto sheet = sim::Sheet::Small().With(sim::Chart(5, 6).Patches(sim::Mm(6)).Gaps(sim::Mm(3)));
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
    const cv::Mat strip = sheet.Slipped(2, -3, 2.5).ScanLines(240, 300);
    Points points;
    EXPECT_EQ(extractor.MeasureLocalImageMisalignment(strip.data, strip.cols, 240, 539, points, 0), FAILURE);
    EXPECT_THAT(points, IsEmpty());
}

TEST(LocalImage, FollowsAStripOfOneAreaWhoseOtherHalfShowsOnlyPaper)
{
    // Below the first row the right half of the chart is paper. A strip's single compare area then has one half on
    // print and one on paper, which matches its noise at some shift nearby: that tells no turn, and a sheet that only
    // slipped is followed to every patch.
    auto chart = sim::Chart(5, 6).Patches(sim::Mm(6)).Gaps(sim::Mm(3));
    for (int row = 1; row < 5; ++row) {
        for (int column = 3; column < 6; ++column)
            chart = chart.Painted(row, column, sim::kPaperWhite);
    }
    const auto sheet = sim::Sheet::Small().With(chart);
    for (const auto& [right, down] : {std::pair{2.0, -3.0}, std::pair{-4.0, 5.0}, std::pair{0.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << right << ", " << down);
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
        EXPECT_THAT(MeasureRailByRail(extractor, [&](int) { return sheet.Slipped(right, down); }),
                    SizeIs(sheet.Patches().size()));
    }
}

TEST(LocalImage, LeavesOutAnAreaWithNothingToHoldItAcross)
{
    // Gapless patches of 21 mm: where a strip covers little more than the inside of a row of them, a compare area sees
    // edges down the sheet and hardly any across it, and matches some 15 lines off; the others must outvote it, or the
    // last row is measured 8 pixels off. Each strip's points are checked as they are handed out.
    const auto sheet = sim::Sheet(1900, 1800)
                           .With(sim::Chart(5, 5).Patches(sim::Mm(21)).Gaps(0).At(150, 200))
                           .Tilted(-0.4)
                           .On(sim::Scanner::ShadowLine());
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
    const Points points = MeasureRailByRail(extractor, [&](int) { return sheet.Slipped(6, -5, 0.2); });
    EXPECT_THAT(points, SizeIs(25));
}

TEST(LocalImage, IgnoresAnAngleBeyondThreeDegreesAndAnAreaThatTellsNothing)
{
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kSheet), SUCCESS);

    // The two compare areas, 540 pixels apart, disagree by 32 lines: 3.4 degrees.
    cv::Mat torn = kSheet.Slipped(5, 16).ScanLines(240, 200);
    const cv::Range right(torn.cols / 2, torn.cols);
    kSheet.Slipped(5, -16).ScanLines(240, 200).colRange(right).copyTo(torn.colRange(right));
    Points points;
    ASSERT_EQ(extractor.MeasureLocalImageMisalignment(torn.data, torn.cols, 240, 439, points, 0), SUCCESS);
    EXPECT_THAT(points, SizeIs(8));
    EXPECT_LE(WorstError(points, kSheet.Slipped(5, 0)), 1);

    LocalImageProcessing::CompareArea beyondTheStrip;
    beyondTheStrip.rect = {1500, 600, 1599, 699};
    LocalImageProcessing::PatchArea patchArea;
    patchArea.chart = extractor.wholeChartList_[0];
    EXPECT_FALSE(extractor.localImageProcessing_.CalcConcordanceMatrix(beyondTheStrip, patchArea));
    EXPECT_THAT(beyondTheStrip.delta, test::IsNear(5, 0, 1));
}

TEST(LocalImage, TakesARowWhenItsMiddleIsInTheStripAndNeverAgain)
{
    // Tilted, the first row's centres run from line 354 on the left to line 398 on the right.
    const auto sheet = kSheet.Tilted(3);
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, sheet), SUCCESS);
    const auto& patches = extractor.cisPatchLists_[0].patches_;
    const int middle = cvRound((patches[0].center.y + patches[7].center.y) / 2);

    EXPECT_THAT(Measure(extractor, sheet, 100, 200), IsEmpty());
    EXPECT_THAT(Measure(extractor, sheet, 280, middle - 2), IsEmpty());
    EXPECT_THAT(Measure(extractor, sheet, 280, middle + 2), SizeIs(8));
    EXPECT_THAT(Measure(extractor, sheet, 280, middle + 40), IsEmpty());
}

TEST(LocalImage, MeasuringOnlyMovesNothingAndAnUpwardStripIsTurned)
{
    const auto slipped = kTinySheet.Slipped(6, -9);
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet), SUCCESS);

    const Points unmoved = Measure(extractor, slipped, 240, 450, LocalImageProcessing::kMeasureOnly);
    EXPECT_THAT(unmoved, SizeIs(2));
    EXPECT_EQ(WorstError(unmoved, kTinySheet), 0);

    cv::Mat upward;
    cv::flip(slipped.ScanLines(400, 200), upward, 0);
    Points moved;
    ASSERT_EQ(extractor.MeasureLocalImageMisalignment(upward.data, upward.cols, 599, 400, moved, 0), SUCCESS);
    EXPECT_THAT(moved, SizeIs(2));
    EXPECT_LE(WorstError(moved, slipped), 1.5);
}

TEST(LocalImage, ConcordanceIsThatOfAPlainComparison)
{
    constexpr int kTop = 301;
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet), SUCCESS);
    const cv::Mat1b scan = kTinySheet.Scan().image;
    const cv::Mat1b strip = kTinySheet.Slipped(3, 2).ScanLines(kTop, 41).colRange(0, 1845).clone();
    Points points;
    ASSERT_EQ(extractor.MeasureLocalImageMisalignment(strip.data, strip.cols, kTop, kTop + 40, points, 0), SUCCESS);

    // The area reaches beyond the strip's right and lower edges, and some shifts miss it altogether.
    LocalImageProcessing::CompareArea area;
    area.rect = {1751, 330, 1850, 390};
    LocalImageProcessing::PatchArea patchArea;
    patchArea.chart = extractor.wholeChartList_[0];
    ASSERT_TRUE(extractor.localImageProcessing_.CalcConcordanceMatrix(area, patchArea));
    ASSERT_EQ(area.concordance.size(), cv::Size(49, 49));

    for (int dy = -24; dy <= 24; ++dy) {
        for (int dx = -24; dx <= 24; ++dx) {
            const cv::Rect window = area.rect.GetCvRect() & cv::Rect(dx, kTop + dy, strip.cols, strip.rows);
            double sum = 0;
            double count = 0;
            for (int y = window.y; y < window.br().y; y += 2) {
                for (int x = window.x; x < window.br().x; x += 2, ++count)
                    sum += std::pow(scan(y, x) - strip(y - kTop - dy, x - dx), 2);
            }
            const double expected = count > 0 ? 1 - std::sqrt(sum / (count * 65025)) : 0;
            double single = -1;
            ASSERT_EQ(extractor.localImageProcessing_.CalcConcordance(single, area, {dx, dy}), count > 0);
            ASSERT_EQ(single, expected) << dx << ' ' << dy;
            ASSERT_EQ(area.concordance.at<double>(dy + 24, dx + 24), expected) << dx << ' ' << dy;
        }
    }
}

/// Gives the first list a grid of n by n samples at a pitch.
void SetSampleGrid(PatchPosExtractor& extractor, int n, double pitch)
{
    ZR::PatchList& list = extractor.cisPatchLists_[0];
    list.SetResolutionMode(ResolutionMode{n});
    for (int i = 0; i < n * n; ++i)
        list.sampleOffsets_.at(i) = {(i % n - (n - 1) / 2.0) * pitch, (i / n - (n - 1) / 2.0) * pitch};
}

TEST(LocalImage, HandsOutSamplesInPassesToAndFro)
{
    const struct {
        int n;
        double pitch;
        const char* passes; ///< Of the first row: the column as a letter, then the sample.
    } cases[] = {
        {2, 20, "a1a2b1b2|b4b3a4a3|"},
        {3, 10, "a1a3b1b3|b2a2|a4a6b4b6|b5a5|a7a9b7b9|b8a8|"},
        {3, 8, "a1b1|b2a2|a3b3|b4a4|a5b5|b6a6|a7b7|b8a8|a9b9|"},
    };
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet), SUCCESS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        ASSERT_EQ(extractor.SetWholePatchLists(test::TrueLists(kTinySheet), false, nullptr), SUCCESS);
        extractor.localImageProcessing_.Clear();
        SetSampleGrid(extractor, c.n, c.pitch);

        const ZR::PatchList& list = extractor.cisPatchLists_[0];
        std::string passes;
        for (const ZR::Patch& p : Measure(extractor, kTinySheet, 280, 400)) {
            passes += cv::format("%c%d%s", 'a' + p.column, p.sampleId, p.HasFlag(ZR::PatchFlag::kLast) ? "|" : "");
            EXPECT_EQ(p.center, list.patches_.at(p.column).center + list.sampleOffsets_.at(p.sampleId - 1));
        }
        EXPECT_EQ(passes, c.passes);
    }
}

TEST(LocalImage, CountsPassesTowardsACalibrationFromStripToStrip)
{
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet), SUCCESS);
    SetSampleGrid(extractor, 2, 20);
    extractor.sequencerOptions_ = {0, 2};
    const auto flagsOf = [&](int top) {
        std::vector<int> flags;
        for (const ZR::Patch& p : Measure(extractor, kTinySheet, top, top + 120))
            flags.push_back(p.flags);
        return flags;
    };
    EXPECT_THAT(flagsOf(280), ElementsAre(0x2019, 0x2001, 0x2001, 0x2025, 0x2016, 0x2002, 0x2002, 0x202A));
    // The second row is planned leftwards, but the head now stands at its left end.
    EXPECT_THAT(flagsOf(400), ElementsAre(0x2019, 0x2001, 0x2001, 0x2025, 0x2016, 0x2002, 0x2002, 0x206A));
}

TEST(LocalImage, GivesEachChartOfARailItsOwnNumberOfSamples)
{
    const auto sheet =
        sim::Sheet::Small().With(sim::Chart(2, 2).At(100, 200)).With(sim::Chart(2, 2).Patches(56, 120).At(600, 200));
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, sheet, ResolutionMode::Auto), SUCCESS);
    const auto& lists = extractor.cisPatchLists_;
    ASSERT_GT(lists[0].nx_, lists[1].nx_);

    std::map<std::tuple<int, int, int>, int> samples;
    for (const auto& place : Places(Measure(extractor, sheet.Slipped(4, 4), 240, 600)))
        ++samples[place];
    EXPECT_THAT(samples, SizeIs(8));
    for (const auto& [place, count] : samples)
        EXPECT_EQ(count, lists[std::get<0>(place)].nx_ * lists[std::get<0>(place)].ny_);
    EXPECT_THAT(Measure(extractor, sheet.Slipped(4, 4), 240, 400), IsEmpty());
}

TEST(LocalImage, RefusesAStripWithoutABufferOrAScan)
{
    PatchPosExtractor extractor(0, false);
    const cv::Mat strip = kTinySheet.ScanLines(300, 10);
    Points points(1);
    EXPECT_EQ(extractor.MeasureLocalImageMisalignment(strip.data, strip.cols, 300, 309, points, 0), THERE_IS_NO_DATA);
    EXPECT_THAT(points, IsEmpty());
    ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet), SUCCESS);
    EXPECT_EQ(extractor.MeasureLocalImageMisalignment(nullptr, strip.cols, 300, 309, points, 0), THERE_IS_NO_DATA);
}

TEST(LocalImage, ReadsStripsFromFiles)
{
    const auto slipped = kTinySheet.Slipped(-7, 5);
    ASSERT_TRUE(cv::imwrite("top.bmp", slipped.ScanLines(0, 450)));
    ASSERT_TRUE(cv::imwrite("rest.bmp", slipped.ScanLines(400, 200)));
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet), SUCCESS);

    Points points;
    EXPECT_EQ(extractor.MeasureLocalImageMisalignment("missing.bmp", 0, 9, points, 0), FAILURE);
    for (const auto& [top, bottom] : {std::pair(-1, 9), {240, 450}, {9, 8}})
        EXPECT_EQ(extractor.MeasureLocalImageMisalignment("top.bmp", top, bottom, points, 0), INVALID_PARAMETER);

    for (const auto& [file, top, bottom] : {std::tuple("top.bmp", 240, 449), {"rest.bmp", 400, -1}}) {
        Points* made = nullptr;
        EXPECT_EQ(extractor.MeasureLocalImageMisalignment(file, top, bottom, made, 0), SUCCESS);
        EXPECT_THAT(*made, SizeIs(2));
        EXPECT_LE(WorstError(*made, slipped), 1.5);
        DeletePatchVector(made);
    }
}

TEST(LocalImage, ReplaysAStoredScanAsOverlappingStrips)
{
    ASSERT_TRUE(cv::imwrite("scan.bmp", kTinySheet.Slipped(-7, 5).ScanLines(0, 600)));
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet), SUCCESS);
    std::filesystem::remove("LocalImage.csv");

    EXPECT_EQ(extractor.MeasureLocalImageMisalignmentRepeat("missing.bmp", 300, 0, 0, 0), FAILURE);
    EXPECT_EQ(extractor.MeasureLocalImageMisalignmentRepeat("scan.bmp", 300, 0, 600, 0), INVALID_PARAMETER);
    EXPECT_EQ(extractor.MeasureLocalImageMisalignmentRepeat("scan.bmp", 70, 0, 70, 0), INVALID_PARAMETER);
    EXPECT_FALSE(std::filesystem::exists("LocalImage.csv"));
    EXPECT_EQ(extractor.MeasureLocalImageMisalignmentRepeat("scan.bmp", 70, 0, 69, 0), SUCCESS);

    EXPECT_EQ(extractor.MeasureLocalImageMisalignmentRepeat("scan.bmp", 300, 0, 0, 0), SUCCESS);
    EXPECT_THAT(test::ReadFile("LocalImage.csv"),
                testing::ContainsRegex(
                    "3638 x 600\n\nStartY[^\n]*\n0,299,300,1,[^\n]*\n230,529,300,1,[^\n]*\n460,599,140,1,[^\n]*\n$"));
    for (const ZR::Patch& patch : extractor.cisPatchLists_[0].patches_)
        EXPECT_THAT(patch.correction, test::IsNear(-7, 5, 1));
}

TEST(LocalImage, LeavesItsPicturesAndLogsInTheDebugFolder)
{
    const test::OpenLog log;
    {
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(test::PrepareForStrips(extractor, kTinySheet, ResolutionMode::Grid2x2), SUCCESS);
        const cv::Mat strip = kTinySheet.Slipped(6, -9).ScanLines(240, 361);
        Points points;
        ASSERT_EQ(extractor.MeasureLocalImageMisalignment(strip.data, strip.cols, 240, 600, points, 0), SUCCESS);

        LocalImageProcessing::CompareArea area;
        area.rect = extractor.cisPatchLists_[0].rect_.BoundingBox();
        LocalImageProcessing::PatchArea patchArea;
        patchArea.chart = extractor.wholeChartList_[0];
        ASSERT_TRUE(extractor.localImageProcessing_.CalcConcordanceMatrix(area, patchArea));
        extractor.localImageProcessing_.SaveConcordanceImage(area, patchArea);
    }
    const auto files = log.Files();
    for (const char* name :
         {"WholeSequence_0_", "CisRawLocalImage_01_240-600_", "WholeSequence01_", "PartialSequence01_", "LocalImage01_",
          "Concordance-01-0-R00C00_", "Concordance+BestPos-01-0-R00C00_"})
        EXPECT_THAT(files, Contains(StartsWith(name)));
    const auto read = [&](const char* prefix) {
        const auto file =
            std::ranges::find_if(files, [&](const std::string& name) { return name.starts_with(prefix); });
        return file == files.end() ? "" : test::ReadFile("debug/" + *file);
    };
    // The strip's line: its number, lines and the head's path, then how far its middle moved and turned, which the
    // match places between whole pixels.
    const std::string strips = read("$LocalImages_");
    EXPECT_THAT(strips, testing::ContainsRegex(",1,240,600,361,0,0,[0-9]+,[0-9]+,"));
    const auto fields = strips.substr(strips.find(",1,240,600,361,"));
    double offsetX = 0;
    double offsetY = 0;
    double angle = 1;
    ASSERT_EQ(std::sscanf(fields.c_str(), ",1,240,600,361,0,0,%*d,%*d,%lf,%lf,%lf,", &offsetX, &offsetY, &angle), 3);
    EXPECT_NEAR(offsetX, 6, 0.1);
    EXPECT_NEAR(offsetY, -9, 0.1);
    EXPECT_NEAR(angle, 0, 0.01);
    EXPECT_THAT(read("$CompareAreas_"), HasSubstr("\n1,0,0,0,1,0,0,6,-9,"));
    EXPECT_THAT(log.Text(), testing::ContainsRegex("CenterOffset\\([0-9.]+ -[0-9.]+\\) Angle:[-0-9.e]+ "
                                                   "#CorrectedPatches:4 #Samples:16\n"));
    EXPECT_EQ(gl_LogAssertFailCount, 0U);
}

} // namespace
