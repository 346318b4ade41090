// Patch lists that were found elsewhere, and the judgement of lists against a definition.

#include "extractor/PatchPosExtractor.h"
#include "patches/RearrangePatchList.h"
#include "sheet/Sheet.h"
#include "support/SheetTruth.h"

#include <gmock/gmock.h>
#include <kq5/Records.h>

namespace {

using namespace ZR::ConfidenceFlag;
using testing::IsEmpty;
using testing::SizeIs;

/// Unnumbered patches of 120 pixels without gaps.
ZR::PatchList Grid(int left, int top, int rows, int columns)
{
    constexpr int kSide = 120;
    ZR::PatchList list;
    for (int i = 0; i < rows * columns; ++i) {
        // Patches run row by row, so with 6 columns patch 7 lies in row 1, column 1.
        const cv::Rect box(left + i % columns * kSide, top + i / columns * kSide, kSide, kSide);
        ZR::Patch patch;
        patch.rect = ZR::ImageRect::FromCvRect(box);
        patch.center = {sim::CentreOf(box).x, sim::CentreOf(box).y};
        list.Append(patch);
    }
    return list;
}

class GivenLists : public testing::Test {
protected:
    GivenLists() { extractor.SetCisWholeImage(scan.image, nullptr, false, true, false); }

    // The true marks the lists as paper coordinates; with false they are taken as scan
    // coordinates.
    int Set(const std::vector<ZR::PatchList>& onPaper) { return extractor.SetWholePatchLists(onPaper, true, nullptr); }
    // The sequence holds pointers to patches, so it has to be rebuilt or emptied whenever the
    // lists are replaced.
    const std::vector<ZR::Patch*>& Sequence() const { return extractor.sequencer_.Sequence(); }

    // The tilt makes paper and scan coordinates differ, so a skipped transform cannot pass
    // unnoticed. Being declared before the extractor, the scan is also destroyed after it.
    sim::ScannedSheet scan = sim::Sheet::Small().With(sim::Chart(4, 6).At(200, 200)).Tilted(1.5).Scan();
    PatchPosExtractor extractor{0, false};
};

TEST_F(GivenLists, AreCarriedFromThePaperIntoTheScan)
{
    ASSERT_EQ(Set({Grid(200, 200, 4, 6)}), SUCCESS);
    std::vector<ZR::PatchList> lists;
    ASSERT_EQ(extractor.GetWholePatchListAsCISCoord(lists), SUCCESS);
    EXPECT_TRUE(test::MatchesSheet(lists, scan, 4.0)); // the paper's corner is itself found only within 3 pixels
    EXPECT_THAT(Sequence(), SizeIs(24));

    // The extractor's own member is handed back to it, so the call must not clear that list before
    // reading it. Already in scan coordinates, the list has to come through unchanged.
    ASSERT_EQ(extractor.SetWholePatchLists(extractor.cisPatchLists_, false, nullptr), SUCCESS);
    EXPECT_TRUE(extractor.cisPatchLists_.at(0).rect_ == lists[0].rect_);
    ASSERT_THAT(extractor.wholeChartList_, SizeIs(1));
    EXPECT_NEAR(extractor.wholeChartList_[0]->image_.cols, 720, 3);
}

TEST_F(GivenLists, LoseThePatchesThatTheHeadCannotReach)
{
    // The centres of the first column lie 40 pixels from the side, those of the last row 380 from the bottom.
    ASSERT_EQ(Set({Grid(-20, 720, 3, 4)}), SUCCESS);
    ZR::PatchList& list = extractor.cisPatchLists_.at(0);
    // The 3 patches of the first column and the 4 of the last row share one, so 6 of the 12 are
    // marked. They stay in the list and are missing only from the sequence.
    for (const ZR::Patch& patch : list.patches_)
        EXPECT_EQ(patch.HasFlag(ZR::PatchFlag::kMarginal), patch.column == 0 || patch.row == 2);
    EXPECT_THAT(Sequence(), SizeIs(6));
    EXPECT_EQ(extractor.CheckPatchListForMargins(list, 0), 0U);
    EXPECT_EQ(extractor.CheckPatchListForMargins(list, 160), 4U);
}

TEST_F(GivenLists, WithADefinitionAreRefusedWherePatchesOnThePapersEdgeAreSetAside)
{
    tKQ5_ChartCoordinate definition{};
    definition.allAreaCount = 1;
    // Three rows of four columns make 12 patches, the size of both grids below. Only the grid
    // whose first column straddles the paper's edge comes up short of that count.
    definition.layouts[0] = {3, 4, 12};
    definition.positions[0] = {0, 0, 1016, 1016, 1016, 1016};
    // A first column across the paper's found edge, and a last row in the bottom margin, far inside it.
    const std::pair<ZR::PatchList, bool> cases[]{{Grid(-20, 720, 3, 4), true}, {Grid(200, 720, 3, 4), false}};
    for (const auto& [grid, refused] : cases) {
        SCOPED_TRACE(refused);
        ASSERT_EQ(Set({grid}), SUCCESS);
        ConfidenceFlags flags = 0;
        EXPECT_EQ(extractor.EvaluateConfidence(flags, definition, nullptr, nullptr), SUCCESS);
        EXPECT_EQ((flags & kPatchCountMismatchError) != 0, refused);
    }
}

TEST_F(GivenLists, NeverLeaveASequenceThatPointsIntoEarlierOnes)
{
    ZR::PatchList stacked = Grid(200, 200, 2, 2);
    stacked.Append(stacked.patches_[0]);
    // A fifth patch on top of the first makes a list that fits no grid, and one area far off the
    // paper spoils the good one beside it. The last grid is accepted, yet its rows are centred 240
    // and 120 pixels from the bottom; 380 is already out of the head's reach, so no patch is left
    // to measure.
    const std::pair<std::vector<ZR::PatchList>, int> cases[]{
        {{}, THERE_IS_NO_DATA},
        {{stacked}, TM_MISMATCH},
        {{Grid(9000, 200, 2, 2), Grid(200, 200, 2, 2)}, TM_MISMATCH},
        {{Grid(200, 1100, 2, 2)}, SUCCESS}};
    for (const auto& [lists, result] : cases) {
        // Fills the sequence first, since an empty one would prove nothing if it had been empty
        // before.
        ASSERT_EQ(Set({Grid(200, 200, 4, 6)}), SUCCESS);
        EXPECT_EQ(Set(lists), result);
        EXPECT_THAT(Sequence(), IsEmpty());
    }
}

TEST_F(GivenLists, AreFlaggedWhereTheyOverlap)
{
    // Each grid is 240 pixels wide and high. The first ends at 340 and the third starts at 250, so
    // these two overlap, while the second at 700 stands apart.
    ASSERT_EQ(Set({Grid(100, 100, 2, 2), Grid(700, 100, 2, 2), Grid(250, 250, 2, 2)}), SUCCESS);
    for (int area = 0; area < 3; ++area)
        EXPECT_EQ(extractor.cisPatchLists_[area].confidenceFlags_, area == 1 ? 0 : kAreaOverlapError);
    // Starts with a flag that does not apply, to show that the call clears what was there before.
    ConfidenceFlags flags = kAreaCountMismatchError;
    EXPECT_EQ(extractor.EvaluateConfidence(flags, nullptr, nullptr), SUCCESS);
    // These grids lie across the printed chart, which the look at the print under them finds as well.
    EXPECT_EQ(flags & (kAreaOverlapError | kAreaCountMismatchError), kAreaOverlapError);
}

TEST_F(GivenLists, OfChartsAreChosenByConfidenceAndCutBackToThePaper)
{
    ASSERT_EQ(Set({Grid(700, 100, 2, 2), Grid(-20, 400, 2, 3)}), SUCCESS);
    // Stands in for recognition: each chart gets its area's list, moved from scan to whole-image
    // coordinates, and the second gets the higher confidence. MakePatchLists then has to put that
    // one first and number it 0.
    for (int area = 0; area < 2; ++area) {
        ZR::PatchList& recognised = extractor.wholeChartList_[area]->patchList_;
        recognised = extractor.cisPatchLists_[area];
        recognised.CoordTransform(extractor.cisToWholeMatrix_);
        recognised.confidence_ = static_cast<std::int8_t>(area + 1);
    }
    extractor.MakePatchLists();

    ASSERT_THAT(extractor.cisPatchLists_, SizeIs(2));
    // A copy, so that the transform to paper coordinates leaves the extractor's own list alone.
    ZR::PatchList best = extractor.cisPatchLists_[0];
    EXPECT_EQ(best.cols_, 3U);
    EXPECT_EQ(best.GetChartIndex(), 0);
    best.CoordTransform(extractor.cisToPaperMatrix_);
    EXPECT_NEAR(best.rect_.LT.x, 0, 2);
    // The grid began 20 pixels outside the paper, and the chart's clip range loses that strip as
    // well.
    EXPECT_NEAR(extractor.wholeChartList_[0]->clipRange_.RectSize().x, 3 * 120 - 20, 4);
}

TEST(EvaluateConfidence, GradesEachDepartureFromTheDefinition)
{
    // Two areas, defined in the opposite order; 120 pixels are 10.16 mm.
    tKQ5_ChartCoordinate exact{};
    // Rows, columns and patch count describe an area, and 1016 is the patch interval in hundredths
    // of a millimetre. The first case can only give no flags if areas are matched by layout and
    // not by index.
    exact.allAreaCount = 2;
    exact.layouts[0] = {2, 3, 6};
    exact.layouts[1] = {4, 6, 24};
    exact.positions[0] = exact.positions[1] = {0, 0, 1016, 1016, 1016, 1016};

    PatchPosExtractor extractor(0, false);
    ConfidenceFlags flags = 1;
    EXPECT_EQ(extractor.EvaluateConfidence(flags, exact, nullptr, nullptr), THERE_IS_NO_DATA);
    std::vector lists{Grid(100, 100, 4, 6), Grid(100, 700, 2, 3)};
    // The patches of Grid carry no row or column yet; rearranging assigns them before the lists
    // are compared.
    ASSERT_TRUE(std::ranges::all_of(lists, RearrangePatchList));
    extractor.ReplacePatchLists(lists);

    using Definition = tKQ5_ChartCoordinate;
    // The mismatch is the measured interval over the defined one, in percent above 1: 1016 / 782
    // is 30 over and only a warning, 1016 / 635 is 60 over and an error. The third value follows
    // the width alone, so it stays 0 when intervalY is changed. An interval of 0 means undefined
    // and is not compared.
    const struct {
        void (*change)(Definition&);
        ConfidenceFlags flags;
        float widestMismatch;
    } cases[]{
        {[](Definition&) {}, 0, 0},
        {[](Definition& d) { d.allAreaCount = 3; }, kAreaCountMismatchError, 0},
        {[](Definition& d) { d.layouts[1].columns = 7; }, kPatchCountMismatchError, 0},
        {[](Definition& d) { d.positions[0].intervalX = 782; }, kPatchWidthMismatchWarning, 30},
        {[](Definition& d) { d.positions[1].intervalX = 635; }, kPatchWidthMismatchError | kAreaSizeMismatchWarning,
         60},
        {[](Definition& d) { d.positions[1].intervalY = 500; }, kPatchHeightMismatchError | kAreaSizeMismatchError, 0},
        {[](Definition& d) { d.positions[1].intervalY = 0; }, 0, 0},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(&expected - cases);
        // Each case changes a fresh copy, while flags is carried over from the case before, so the
        // call must replace its whole value.
        Definition definition = exact;
        expected.change(definition);
        EvaluateConfidenceParameters observed;
        EXPECT_EQ(extractor.EvaluateConfidence(flags, definition, nullptr, &observed), SUCCESS);
        EXPECT_EQ(flags, expected.flags);
        EXPECT_NEAR(observed.patchWidthMismatchLevel.second, expected.widestMismatch, 0.2);
    }
}

TEST(EvaluateConfidence, RefusesASheetOfMoreChartsThanTheRecordHolds)
{
    // Charts of 2 x 2 patches, 3 to a row and 30 mm apart, stay areas of their own.
    constexpr unsigned kPerRow = 3;
    constexpr unsigned kPitch = 750;
    for (const unsigned charts : {AREA_MAX, AREA_MAX + 1}) {
        SCOPED_TRACE(charts);
        // The division rounds up, so a last row that is not full still gets its 750 pixels of
        // height.
        sim::Sheet sheet(2480, static_cast<int>(700 + (charts + kPerRow - 1) / kPerRow * kPitch));
        for (unsigned i = 0; i < charts; ++i) {
            sheet = sheet.With(sim::Chart(2, 2)
                                   .Coloured(sim::Palette::Distinct, i)
                                   .At(150.0 + i % kPerRow * kPitch, 150.0 + i / kPerRow * kPitch));
        }
        PatchPosExtractor extractor(0, false);
        extractor.SetCisWholeImage(sheet.Scan().image, nullptr, false, true, false);
        ASSERT_EQ(extractor.DetectPatchForWholeImage(AREA_MAX, 3, nullptr, ZR::ChartType::kNone, nullptr), SUCCESS);
        // The number of lists is capped and looks the same for both sheets. Only the flag below
        // tells that a chart was left out, and it is set even though no definition is given.
        EXPECT_THAT(extractor.cisPatchLists_, SizeIs(AREA_MAX));

        ConfidenceFlags flags = 0;
        EXPECT_EQ(extractor.EvaluateConfidence(flags, nullptr, nullptr), SUCCESS);
        EXPECT_EQ(flags, charts > AREA_MAX ? kAreaCountMismatchError : 0);
    }
}

} // namespace
