/*
 * Covers the path from chart patches to scan strips: unit conversion, the patch record, its
 * measuring order, the usable block of a result table, the strip for the next rail and the backing
 * colour. Grid draws the patch lists, and createPatchPositionData turns such lists into a record
 * whose entries the sequence refers to by index. The strip search then walks that sequence, moving
 * the caller's index forward past the patches it has covered.
 */
#include "core/CVelmarchCore.h"

#include <gmock/gmock.h>

#include <span>

namespace kq5 {
namespace {

using testing::FieldsAre;
using Record = tZEZ_PatchPositionData;

/// A grid of 10 mm patches (118.11 pixels), drawn as text: "o" a patch, "x" a disabled one, " " none.
ZR::PatchList Grid(const std::vector<std::string>& picture, std::uint16_t area = 0)
{
    ZR::PatchList list;
    list.rows_ = picture.size();
    list.cols_ = picture[0].size();
    list.patchSize_ = {118.11F, 118.11F};
    list.meanInterval_ = {118.11F, 118.11F};
    ZR::Patch patch;
    patch.area = area;
    // The rows must be as long as the first one, which sets the column count. A blank adds no
    // entry, so an index into the list is not row * columns + column once there are holes.
    for (patch.row = 0; patch.row < list.rows_; ++patch.row) {
        for (patch.column = 0; patch.column < list.cols_; ++patch.column) {
            const char kind = picture[patch.row][patch.column];
            patch.center = {118.11 * patch.column, 118.11 * patch.row};
            patch.flags = kind == 'x' ? ZR::PatchFlag::kInvalid : 0;
            if (kind != ' ')
                list.Append(patch);
        }
    }
    return list;
}

TEST(Units, RoundHalfAwayFromZero)
{
    // Lengths are in hundredths of a millimetre at 300 pixels per inch: -1.5 * 2540 / 300 = -12.7,
    // which rounds to -13 where truncation would give -12.
    EXPECT_EQ(CVelmarchCore::ConvertPixelToMM(-1.5F), -13);
    EXPECT_EQ(CVelmarchCore::ConvertPixelToMM(2480), 20997);
    EXPECT_EQ(CVelmarchCore::ConvertMMToPixel(100), 12);
    EXPECT_DOUBLE_EQ(CVelmarchCore::ConvertMMToPixelDBL(2540), 300);
}

TEST(PatchRecord, DropsThePatchesThatDoNotFitAndKeepsANegativeLeft)
{
    const std::vector<std::string> nineThousand(150, std::string(60, 'o'));
    ZR::tagChartPaper paper;
    paper.PaperFrameRect = ZR::RectL{3, 0, 303, 600}.Corners();
    const auto record = std::make_unique<Record>();

    // Two grids of 150 * 60 = 9000 patches exceed the 15000 places. The last one kept is number
    // 5999 of the second grid, 99 * 60 + 59, yet that area still reports its full 9000.
    EXPECT_EQ(CVelmarchCore::createPatchPositionData(record.get(), {Grid(nineThousand), Grid(nineThousand, 1)}, paper),
              15000);
    EXPECT_THAT(record->patches[14999].key, FieldsAre(1, 99, 59));
    EXPECT_EQ(record->areas[1].patchCount, 9000);
    EXPECT_EQ(record->areas[0].rowCount, 150) << "the area entries lie right behind the last patch";
    // The first centre at 0 lies 3 pixels left of the paper frame, -25.4 in hundredths of a
    // millimetre.
    EXPECT_EQ(record->areas[0].left, -25);
    EXPECT_EQ(record->sheetWidth, 2540);
    EXPECT_EQ(record->sheetHeight, 5080);
}

TEST(PatchRecord, PutsTheRightEntriesOfAGridWithHolesInMeasuringOrder)
{
    CVelmarchCore core;
    Record& record = core.GetBuffer().GetPatchPositionData();
    ZR::PatchList list = Grid({"o o", "ooo"});
    CVelmarchCore::createPatchPositionData(&record, {list}, {});

    // A patch whose row and column have no entry in the record; it must be passed over, not
    // matched to a neighbour.
    ZR::Patch inTheHole = list.patches_[0];
    inTheHole.column = 1;
    // Set after the record was built, so the flag can reach the record only through
    // GetWholePatchSequence.
    list.GetPatch(1, 0, true)->flags = ZR::PatchFlag::kLast;
    core.GetWholePatchSequence(&record, {list.GetPatch(0, 2, true), &inTheHole, list.GetPatch(1, 0, true)});

    // The hole at row 0, column 1 takes no entry, so column 2 has index 1 and the next row begins
    // at 2.
    EXPECT_THAT(std::span(record.sequence, record.wholeSequenceCount), testing::ElementsAre(1, 2));
    EXPECT_EQ(record.patches[2].wholeFlags, ZR::PatchFlag::kLast);
}

TEST(ResultTables, ReportTheBlockOfUsablePatches)
{
    // The block grows from the first usable patch at or after `start`. A disabled patch cuts it:
    // the x in column 2 leaves 3 rows of 2 columns. A hole does not, so "o oo" still counts 4
    // columns. A defined layout can narrow the block, but its 5 rows do not stretch the 3 that
    // exist.
    const tKQ5_AreaLayout oneColumn{5, 1, 5};
    const struct {
        std::vector<std::string> picture;
        std::array<unsigned, 4> rowsColumnsFirstRowFirstColumn;
        CVelmarchCore::PatchKey start{};
        const tKQ5_AreaLayout* defined = nullptr;
    } cases[] = {
        {{"ooxo", "oooo", "oooo"}, {3, 2, 0, 0}},
        {{"ooxo", "oooo", "oooo"}, {3, 1, 0, 0}, {}, &oneColumn},
        {{"xxxx", "xooo", "xooo", "xxxx"}, {2, 3, 1, 1}},
        {{"o oo", "oo  "}, {2, 4, 0, 0}},
        {{"oooo", "oooo", "oooo"}, {2, 2, 1, 2}, {0, 1, 2}},
        {{"oo"}, {0, 0, 0, 0}, {0, 1, 0}},
    };
    for (const auto& [picture, expected, start, defined] : cases) {
        // Starting from 9 proves that the zeros of the last case are written.
        std::array<unsigned, 4> found{9, 9, 9, 9};
        CVelmarchCore::GetValidRowColumn(found[0], found[1], found[2], found[3], Grid(picture), start, defined);
        EXPECT_EQ(found, expected) << testing::PrintToString(picture);
    }
}

TEST(Strips, SurroundTheNextRailWithinTheScanAndTheBuffer)
{
    constexpr std::uint16_t kEndsRail = ZR::PatchFlag::kLast;
    struct Entry {
        float y;
        std::uint16_t flags = 0;
        std::uint8_t corrected = 0;
    };
    // The margins are one patch interval above and one and a half below. With 10 mm, 1000 - 118.11
    // gives 882 and 1010 + 177.17 gives 1187. Strips too tall for the buffer are cut to 664 rows,
    // as in 1000 to 1664. The third number is the sequence position after the last patch taken.
    const struct {
        const char* name;
        std::uint32_t patchSize;
        std::vector<Entry> entries;
        std::array<int, 3> startEndIndex;
    } cases[] = {
        {"10 mm above, 15 mm below", 1000, {{1000}, {1010, kEndsRail}, {1120}}, {882, 1187, 2}},
        {"small patches count as 4.7 mm", 100, {{1000}}, {944, 1083, 1}},
        {"corrected ones are passed", 1000, {{500, kEndsRail, 1}, {1000}}, {882, 1177, 2}},
        {"a rail too steep for one strip", 1000, {{1000}, {1600}, {1700}}, {1000, 1664, 2}},
        {"large patches fill the buffer", 5000, {{1000}}, {921, 1585, 1}},
        {"at the top of the scan", 1000, {{70}}, {0, 247, 1}},
        {"no more than 110", 1000, std::vector<Entry>(120, {1000}), {882, 1177, 110}},
    };
    CVelmarchCore core;
    for (const auto& [name, patchSize, entries, expected] : cases) {
        // The patches are those of area 7, which stands second in the record.
        const auto record = std::make_unique<Record>();
        record->areaCount = 2;
        // Patch 0 belongs to the first area, so the patches under test begin at index 1. Their
        // interval has to be found through these counts, as the area number 7 is not a position in
        // `areas`.
        record->areas[0].patchCount = 1;
        record->areas[1].patchCount = entries.size();
        record->areas[1].intervalY = patchSize;
        for (const Entry& entry : entries) {
            const auto index = static_cast<std::uint16_t>(record->wholeSequenceCount + 1);
            record->patches[index] = {0, entry.y, {7, 0, index}, entry.flags, 0, entry.corrected, 0, 0, {}};
            record->sequence[record->wholeSequenceCount++] = index;
        }

        unsigned index = 0;
        int start = -1;
        int end = -1;
        ASSERT_TRUE(core.DetermineNextLocalImageBottom(record.get(), 110, index, start, end)) << name;
        EXPECT_EQ((std::array{start, end, static_cast<int>(index)}), expected) << name;
        // With the sequence used up there is no further strip, which is how a caller's loop ends.
        index = record->wholeSequenceCount;
        EXPECT_FALSE(core.DetermineNextLocalImageBottom(record.get(), 110, index, start, end)) << name;
    }
}

TEST(BackingColour, IsTheMeanOfTheFirstLine)
{
    CVelmarchCore core;
    unsigned char grey = 7;
    // Nothing has been written to the image buffer yet, so there is no line to average.
    EXPECT_EQ(core.calcBackingColor(&grey), 6008);

    tZEZ_ImageData line{};
    // Half the line is 255 and the rest 0; the mean of about 127.5 is cut to 127, not rounded up.
    std::fill_n(line.pixels, KQ5_SCAN_WIDTH / 2, 255);
    core.GetBuffer().WriteImageBuffer(&line, 0);
    EXPECT_EQ(core.calcBackingColor(&grey), 0);
    EXPECT_EQ(grey, 127);
}

} // namespace
} // namespace kq5
