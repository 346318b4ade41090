#include "patches/RearrangePatchList.h"
#include "foundation/CoordinateTransforms.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

namespace {

using namespace ZR::PatchFlag;

/// An unnumbered patch of 100 pixels in a grid with gaps. Its area index remembers its place.
ZR::Patch PatchAt(int row, int column, int pitch = 110)
{
    const int x = 500 + pitch * column;
    const int y = 500 + pitch * row;
    ZR::Patch patch;
    patch.center = ZR::PositionT<int>{x, y}.As<double>();
    patch.rect = ZR::RectL{x - 50, y - 50, x + 50, y + 50}.Corners();
    patch.area = static_cast<std::uint16_t>(100 * row + column);
    return patch;
}

TEST(RearrangePatchList, NumbersShuffledAndTiltedGridsWithHoles)
{
    struct Case {
        const char* name;
        bool (*isPrinted)(int row, int column);
    };
    const Case cases[] = {
        {"full", [](int, int) { return true; }},
        {"a missing row and column", [](int row, int column) { return row != 2 && column != 17; }},
        {"a short last row", [](int row, int column) { return row < 5 || column < 3; }},
        {"chequered", [](int row, int column) { return (row + column) % 2 == 0; }},
    };
    for (const Case& c : cases) {
        for (const double tilt : {0.0, 4.0, -9.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << tilt);
            ZR::PatchList list;
            for (int i = 0; i < 6 * 25; ++i) {
                if (c.isPrinted(i / 25, i % 25))
                    list.Append(PatchAt(i / 25, i % 25));
            }
            std::ranges::shuffle(list.patches_, std::mt19937(1));
            for (ZR::Patch& patch : list.patches_)
                patch.CoordTransform(ZR::RotationMatrix(tilt, {1000, 1000}));

            ASSERT_TRUE(RearrangePatchList(list));
            EXPECT_EQ(list.rows_, 6U);
            EXPECT_EQ(list.cols_, 25U);
            EXPECT_TRUE(std::ranges::is_sorted(list.patches_, {}, &ZR::Patch::area));
            for (const ZR::Patch& patch : list.patches_)
                EXPECT_EQ(100 * patch.row + patch.column, patch.area);
            EXPECT_NEAR(list.patchSize_.width, 100, 1.5);
        }
    }
}

TEST(RearrangePatchList, CountsGapsAsWideAsHalfAPatchOrMoreAsNoLanes)
{
    struct Case {
        int pitch;
        int missingRow; ///< -1 for none
    };
    // Gaps of half a patch and more, and a missing row where the gap is a third of a patch: in patch sizes, the
    // distance between two lanes rounds up to one lane more than there is.
    for (const auto& [pitch, missingRow] : {Case{150, -1}, Case{175, -1}, Case{130, 2}, Case{160, 3}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << pitch << ", row " << missingRow << " missing");
        ZR::PatchList list;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 4 && row != missingRow; ++column)
                list.Append(PatchAt(row, column, pitch));
        }
        ASSERT_TRUE(RearrangePatchList(list));
        EXPECT_EQ(list.rows_, 5U);
        EXPECT_EQ(list.cols_, 4U);
        for (const ZR::Patch& patch : list.patches_)
            EXPECT_EQ(100 * patch.row + patch.column, patch.area);
    }
}

TEST(RearrangePatchList, NumbersTwoLanesWithAGapOfHalfAPatchOrMoreAsNeighbours)
{
    struct Case {
        int rows;
        int columns;
        int pitch;
        int skip; ///< Lanes of the pitch left out after the first, where no gap lies between patches.
    };
    // Two lanes have no pitch to go by, but two patches' size between them leaves no room for a lane; where the patches
    // touch, two lanes two patches apart still have one between them.
    for (const auto& [rows, columns, pitch, skip] :
         {Case{2, 4, 150, 0}, Case{4, 2, 175, 0}, Case{2, 2, 185, 0}, Case{2, 5, 100, 1}, Case{5, 2, 100, 1}}) {
        SCOPED_TRACE(testing::Message() << rows << " x " << columns << ", pitch " << pitch);
        ZR::PatchList list;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                ZR::Patch patch =
                    PatchAt(rows == 2 ? row * (1 + skip) : row, columns == 2 ? column * (1 + skip) : column, pitch);
                patch.area = static_cast<std::uint16_t>(100 * (rows == 2 ? row * (1 + skip) : row) +
                                                        (columns == 2 ? column * (1 + skip) : column));
                list.Append(patch);
            }
        }
        ASSERT_TRUE(RearrangePatchList(list));
        EXPECT_EQ(list.rows_, static_cast<unsigned>(rows == 2 ? 2 + skip : rows));
        EXPECT_EQ(list.cols_, static_cast<unsigned>(columns == 2 ? 2 + skip : columns));
        for (const ZR::Patch& patch : list.patches_)
            EXPECT_EQ(100 * patch.row + patch.column, patch.area);
    }
}

TEST(RearrangePatchList, KeepsOnlyTheInvalidFlag)
{
    ZR::PatchList list;
    list.Append(PatchAt(3, 3));
    list.patches_[0].flags = kInvalid | kMarginal | kDoubtful;
    ASSERT_TRUE(RearrangePatchList(list));
    EXPECT_EQ(list.GetPatch(0, 0, false)->flags, kInvalid);
}

TEST(RearrangePatchList, RefusesWhatIsNoGrid)
{
    ZR::PatchList empty;
    EXPECT_FALSE(RearrangePatchList(empty));

    ZR::PatchList stacked;
    stacked.patches_ = {PatchAt(0, 0), PatchAt(0, 1), PatchAt(0, 1)};
    EXPECT_FALSE(RearrangePatchList(stacked));
    EXPECT_EQ(stacked.cols_, 2U);

    ZR::PatchList offCentre;
    offCentre.patches_ = {PatchAt(0, 0)};
    offCentre.patches_[0].center.y += 60;
    EXPECT_FALSE(RearrangePatchList(offCentre));
    EXPECT_EQ(offCentre.patches_[0].column, 0);
    EXPECT_EQ(offCentre.patches_[0].row, ZR::Patch::kUnassigned);

    const test::OpenLog log;
    ZR::PatchList farApart;
    farApart.patches_ = {PatchAt(0, 0), PatchAt(0, 70000)};
    EXPECT_FALSE(RearrangePatchList(farApart));
    EXPECT_THAT(log.Text(), testing::HasSubstr("Error: Col:77000 is out of range (max 65534)"));
}

} // namespace
