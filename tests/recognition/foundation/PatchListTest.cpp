/*
 * Builds small patch lists with known positions and checks what PatchList finds, measures, flags,
 * samples, sorts and prints. The order of calls matters: CalcGeometry turns the patches into the
 * intervals that EvaluateConfidence judges, and SetResolutionMode derives the sample grid from
 * patchSize_, which must be set before it. Most expectations follow from the pitch of 70 x 100
 * pixels that Grid lays out.
 */
#include "foundation/PatchList.h"

#include "foundation/CoordinateTransforms.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

using test::IsNear;
using ZR::Patch;
using ZR::PatchList;
using ZR::RectL;

// Pixels per millimetre at 300 dots per inch, about 11.81.
constexpr double kMm = 300 / 25.4;

/// The first `count` patches of a grid at (100, 200) with patches of 60 x 80 pixels at a pitch of 70 x 100.
PatchList Grid(unsigned rows, unsigned cols, int count)
{
    PatchList list;
    // The list keeps the full grid size even when count leaves the last places empty, which is how
    // the incomplete grids are made.
    list.rows_ = rows;
    list.cols_ = cols;
    for (int i = 0; i < count; ++i) {
        Patch patch;
        // In a grid 4 wide, patch 8 falls in row 2, column 0, with its top left corner at (100,
        // 400) and its centre at (130, 440).
        patch.row = static_cast<std::uint16_t>(i / cols);
        patch.column = static_cast<std::uint16_t>(i % cols);
        const int left = 100 + 70 * patch.column;
        const int top = 200 + 100 * patch.row;
        patch.rect = RectL{left, top, left + 60, top + 80}.Corners();
        patch.center = {left + 30.0, top + 40.0};
        list.Append(patch);
    }
    return list;
}

PatchList Sampled(double width_mm, double height_mm, int mode)
{
    PatchList list;
    list.patchSize_ = cv::Size2d(width_mm * kMm, height_mm * kMm);
    // The cast lets modes outside the enumeration through, such as 7 and -3, to test how they are
    // limited.
    list.SetResolutionMode(static_cast<ResolutionMode>(mode));
    return list;
}

TEST(PatchList, FindsPatchesAndRows)
{
    PatchList list = Grid(3, 4, 12);
    // Index 5 is row 1, column 1. Eleven patches remain, so index 11 is now past the end.
    ASSERT_TRUE(list.Delete(5));
    EXPECT_FALSE(list.Delete(11));
    list.GetPatch(1, 0, true)->flags = ZR::PatchFlag::kInvalid;

    EXPECT_EQ(list.GetPatch(1, 1, false), nullptr);
    // 65537 cut to the 16 bits of Patch::row would be 1 and wrongly find the patch at (1, 0).
    EXPECT_EQ(list.GetPatch(65537, 0, false), nullptr);
    EXPECT_EQ(list.GetPatch(1, 0, true), nullptr);
    EXPECT_EQ(list.GetPatch(1, 0, false), &list.patches_[4]);
    unsigned invalid = 0;
    EXPECT_EQ(list.ValidNumber(&invalid), 10U);
    EXPECT_EQ(invalid, 1U);

    Patch* first = nullptr;
    Patch* last = nullptr;
    // Row 1 still holds columns 0, 2 and 3; the invalid column 0 drops out when only valid patches
    // count.
    EXPECT_EQ(list.GetRow(first, last, 1, false), 3U);
    ASSERT_EQ(list.GetRow(first, last, 1, true), 2U);
    EXPECT_EQ(first->column, 2);
    EXPECT_EQ(last->column, 3);
    EXPECT_EQ(list.GetRow(first, last, 3, false), 0U);
    // Both pointers still held the patches of row 1, so a row that is not there must clear them.
    EXPECT_TRUE(!first && !last);
}

TEST(PatchList, MeasuresWholeAndIncompleteGrids)
{
    struct Case {
        const char* name;
        PatchList list;
        int right, bottom;
        ZR::PositionT<float> interval;
    };
    // The outline follows the patches present, not rows_ and cols_: eight patches of a 3 x 4 grid
    // end at 300 + 80 = 380. With a single row or column there is no distance to measure, and the
    // patch size stands in for the interval, hence 80 down for two patches side by side.
    for (auto [name, list, right, bottom, interval] : {
             Case{"full", Grid(3, 4, 12), 370, 480, {70, 100}},
             Case{"single patch", Grid(1, 1, 1), 160, 280, {60, 80}},
             Case{"short last row", Grid(3, 4, 9), 370, 480, {70, 100}},
             Case{"no last row", Grid(3, 4, 8), 370, 380, {70, 100}},
             Case{"no last row or column", Grid(3, 4, 2), 230, 280, {70, 80}},
         }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(list.CalcGeometry());
        EXPECT_EQ(list.rect_, (RectL{100, 200, right, bottom}.Corners()));
        EXPECT_EQ(list.areaSize_, cv::Size2f(cv::Size(right - 100, bottom - 200)));
        EXPECT_EQ(list.patchSize_, cv::Size2f(60, 80));
        EXPECT_EQ(list.meanInterval_, interval);
        EXPECT_EQ(list.minInterval_, interval);
        EXPECT_EQ(list.maxInterval_, interval);
    }
}

TEST(PatchList, MeasuresListsWithoutNeighbours)
{
    PatchList diagonal = Grid(3, 3, 9);
    // Leaves three patches of which no two share a row or column; the intervals must then come
    // from the steps between rows and columns.
    std::erase_if(diagonal.patches_, [](const Patch& p) { return p.row != p.column; });
    ASSERT_TRUE(diagonal.CalcGeometry());
    EXPECT_THAT(diagonal.meanInterval_, IsNear(70, 100, 0));

    EXPECT_TRUE(PatchList().CalcGeometry());
    PatchList collapsed = Grid(1, 1, 1);
    collapsed.patches_[0].rect = {};
    EXPECT_FALSE(collapsed.CalcGeometry());
}

TEST(PatchList, FlagsIrregularIntervals)
{
    using namespace ZR::ConfidenceFlag;
    struct Case {
        double dx, dy;
        ConfidenceFlags expected;
    };
    // 17 of 70 pixels is 24.3 % and passes, 17.5 is 25 % and warns, 35 is 50 % and is an error.
    for (const auto [dx, dy, expected] : {Case{17, 24, 0},
                                          {17.5, 0, kPatchWidthDeviationWarning},
                                          {0, -30, kPatchHeightDeviationWarning},
                                          {-35, 50, kPatchWidthDeviationError | kPatchHeightDeviationError}}) {
        SCOPED_TRACE(expected);
        PatchList list = Grid(3, 3, 9);
        // Moving the middle patch widens one interval by as much as it narrows the other, so the
        // mean stays at the pitch and the deviations are equal and opposite.
        list.patches_[4].center += {dx, dy};
        // The evaluation must clear a stale deviation flag but keep the overlap flag, which it
        // does not decide.
        list.confidenceFlags_ = kPatchWidthDeviationError | kAreaOverlapError;
        ASSERT_TRUE(list.CalcGeometry());
        EvaluateConfidenceParameters observed;
        observed.Clear(0, 0);
        EXPECT_EQ(list.EvaluateConfidence(observed, {}), expected | kAreaOverlapError);
        EXPECT_NEAR(observed.patchWidthDeviationLevel.first, -std::abs(dx) / 70 * 100, 1e-3);
        EXPECT_NEAR(observed.patchHeightDeviationLevel.second, std::abs(dy), 1e-3);
    }

    // Lines two pitches apart skipped a line between them, as where separate patches were gathered round white ones:
    // an error, however small the deviation from the mean of so few intervals.
    for (const auto& [skipped, expected] :
         {std::pair{1, kPatchHeightDeviationError}, std::pair{0, kPatchHeightDeviationWarning}}) {
        SCOPED_TRACE(skipped);
        PatchList column = Grid(4, 1, 4);
        // With a skipped line the intervals are 100, 200 and 160. Their mean is 153.3, so none
        // deviates by 50 %, yet 200 is twice 100 and makes it an error. Without one they are 100,
        // 100 and 160, and 160 lies 33 % above the mean of 120, a warning.
        column.patches_[2].center.y += 100 * skipped;
        column.patches_[3].center.y += 100 * skipped + 60;
        ASSERT_TRUE(column.CalcGeometry());
        EvaluateConfidenceParameters observed;
        EXPECT_EQ(column.EvaluateConfidence(observed, {}), expected);
    }

    PatchList unmeasured;
    // The mean is still 0 here, so there is nothing to divide by and the observed range keeps its
    // default end of 50.
    unmeasured.maxInterval_ = {1, 1};
    EvaluateConfidenceParameters observed;
    EXPECT_EQ(unmeasured.EvaluateConfidence(observed, {}), 0U);
    EXPECT_EQ(observed.patchWidthDeviationLevel.second, 50);
}

TEST(ConfidenceParameters, MergeWidensEachRange)
{
    EvaluateConfidenceParameters other;
    other.Clear(10, 40);
    EvaluateConfidenceParameters merged(nullptr);
    merged.Merge(other);
    // The lower start and the higher end win: 10 to 40 merged with a default end of 50 gives 50,
    // and with a default start of 0.3 gives 0.3.
    EXPECT_THAT(merged.areaSizeMismatchLevel, testing::FieldsAre(10, 50));
    EXPECT_THAT(merged.patchDensityCorrelationLevel, testing::FieldsAre(0.3F, 40));
}

// The spot can move by the patch size less 6 mm; samples lie 0.5 mm to one aperture (2.3 x 1.5 mm) apart.
TEST(PatchList, BuildsTheSampleGrid)
{
    struct Case {
        double width, height;
        int mode, storedMode, n, cols, rows;
        double stepX, stepY;
    };
    // A patch 6.9 mm wide leaves 0.9 mm, or 0.45 mm for each of two steps. That is under 0.5 mm,
    // so the three columns fall together into one, while a height of 8 mm leaves 2 mm and keeps
    // three rows 1 mm apart. Mode 7 is stored as 4, and mode 0 picks the count from the room there
    // is.
    for (const Case c : {Case{20, 20, 7, 4, 4, 4, 4, 2.3, 1.5},
                         {8, 7.2, 3, 3, 3, 3, 3, 1, 0.6},
                         {6.9, 8, 3, 3, 3, 1, 3, 0, 1},
                         {11.75, 6.6, 0, 0, 2, 2, 2, 2.3, 0.6},
                         {10.7, 9.1, 0, 0, 4, 4, 4, 4.7 / 3, 3.1 / 3},
                         {5, 8, 0, 0, 1, 1, 1, 0, 1.5}}) {
        SCOPED_TRACE(c.width);
        const PatchList list = Sampled(c.width, c.height, c.mode);
        EXPECT_THAT((std::array<int, 5>{list.resolutionMode_, list.nx_, list.ny_, list.sampleCols_, list.sampleRows_}),
                    testing::ElementsAre(c.storedMode, c.n, c.n, c.cols, c.rows));
        EXPECT_THAT(list.sampleStep_, IsNear(c.stepX * kMm, c.stepY * kMm, 1e-4));
        // Offsets exist for all n x n samples even where columns or rows coincide. They run row by
        // row and are centred on the patch, so index n - 1 ends the first row.
        ASSERT_EQ(std::ssize(list.sampleOffsets_), c.n * c.n);
        const double half = 0.5 * (c.n - 1) * kMm;
        EXPECT_THAT(list.sampleOffsets_.front(), IsNear(-half * c.stepX, -half * c.stepY, 1e-4));
        EXPECT_THAT(list.sampleOffsets_[c.n - 1U], IsNear(half * c.stepX, -half * c.stepY, 1e-4));
    }

    for (const int mode : {1, -3}) {
        const PatchList list = Sampled(20, 20, mode);
        EXPECT_THAT((std::array{list.resolutionMode_, list.nx_, list.sampleRows_}), testing::Each(1));
        EXPECT_THAT(list.sampleOffsets_, testing::IsEmpty());
    }
}

TEST(PatchList, SamplesFollowTheRowsOfATurnedList)
{
    PatchList list = Grid(5, 5, 25);
    list.patchSize_ = {200, 200};
    list.SetResolutionMode(ResolutionMode::Grid2x2);
    // The list is sampled first and turned afterwards; the copy below finds its direction from the
    // patch centres and is sampled last. Both ways must give the same sample positions.
    RotatePatchList(&list, -30, {0, 0});
    EXPECT_THAT(list.direction_, IsNear(std::sqrt(0.75), 0.5, 1e-6));

    PatchList rebuilt = list;
    rebuilt.direction_ = {};
    rebuilt.CalcAngle();
    EXPECT_THAT(rebuilt.direction_, IsNear(std::sqrt(0.75), 0.5, 5e-3));
    rebuilt.SetResolutionMode(ResolutionMode::Grid2x2);

    // The last sample of the first patch is at (130 + 1.15 mm, 240 + 0.75 mm) before the turn.
    ZR::PositionT<double> sample{};
    for (const PatchList* turned : {&list, &rebuilt}) {
        ASSERT_TRUE(turned->GetSamplePosition(sample, turned->patches_[0], 4));
        // (143.58, 248.86) turns to 0.866 * 143.58 - 0.5 * 248.86 = -0.08 across and 0.5 * 143.58
        // + 0.866 * 248.86 = 287.31 down.
        EXPECT_THAT(sample, IsNear(-0.083, 287.309, 0.1));
    }
    // Samples are numbered from 1, so a 2 x 2 grid has 1 to 4.
    EXPECT_FALSE(list.GetSamplePosition(sample, list.patches_[0], 0));
    EXPECT_FALSE(list.GetSamplePosition(sample, list.patches_[0], 5));
}

TEST(PatchList, SortsIntoProcessingOrder)
{
    // Already in the expected order: higher confidence, then more patches, then the upper and then
    // the left position. The last list but one lies 10 pixels further left but 1 lower and so
    // comes later, and an empty list comes last whatever its confidence.
    std::vector lists{Grid(1, 1, 1), Grid(1, 3, 3), Grid(1, 2, 2), Grid(1, 2, 2), Grid(1, 2, 2), PatchList()};
    lists[0].confidence_ = 5;
    OffsetPatchList(&lists[3], {10, 0});
    OffsetPatchList(&lists[4], {-10, 1});
    lists[5].confidence_ = 6;
    for (std::size_t a = 0; a < lists.size(); ++a) {
        for (std::size_t b = 0; b < lists.size(); ++b)
            EXPECT_EQ(lists[a] < lists[b], a < b) << a << " against " << b;
    }
}

TEST(PatchList, DumpsATable)
{
    PatchList list = Grid(1, 1, 1);
    list.SetChartIndex(7);
    std::ostringstream text;
    list.Dump(text, 2);
    // A negative number leaves out the "#" part, and a list without patches prints no table.
    PatchList().Dump(text, -1);
    EXPECT_EQ(text.str(), "PatchList #2 [Area:7 #Rows:1 #Cols:1 #Patches:1 #ValidPatches:1 Confidence:-1]\n\n"
                          " No. Area Row Col Sm Flag    X       Y\n"
                          "---- ---- --- --- -- ---- ------- -------\n"
                          "   0    7   0   0  0 0000  130.00  240.00\n"
                          "PatchList[Area:- #Rows:0 #Cols:0 #Patches:0 #ValidPatches:0 Confidence:-1]\n");
}

} // namespace
