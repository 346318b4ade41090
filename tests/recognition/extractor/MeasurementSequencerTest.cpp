#include "extractor/MeasurementSequencer.h"

#include "support/OpenLog.h"
#include "support/TrueLists.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A grid of centres 100 pixels apart.
ZR::PatchList Grid(std::uint16_t rows, std::uint16_t columns, double left, double top)
{
    ZR::PatchList list;
    list.rows_ = rows;
    list.cols_ = columns;
    for (std::uint16_t row = 0; row < rows; ++row) {
        for (std::uint16_t column = 0; column < columns; ++column) {
            ZR::Patch& patch = list.patches_.emplace_back();
            patch.center = {left + 100 * column, top + 100 * row};
            patch.row = row;
            patch.column = column;
        }
    }
    return list;
}

class Sequencer : public testing::Test {
protected:
    int Plan(std::vector<ZR::PatchList> lists, const MeasurementSequencerOptions& options = {})
    {
        for (int area = 0; ZR::PatchList & list : lists)
            list.SetChartIndex(area++);
        extractor.ReplacePatchLists(std::move(lists));
        return extractor.sequencer_.Optimize(&options);
    }

    const std::vector<ZR::Patch*>& Sequence() const { return extractor.sequencer_.Sequence(); }

    /// Each patch as its area's letter, its row and its column; a bar ends each rail.
    std::string Route() const
    {
        std::string route;
        for (const ZR::Patch* p : Sequence())
            route += cv::format("%c%d%d%c", 'a' + p->area, p->row, p->column, p->flags & 0x20 ? '|' : ' ');
        return route;
    }

    std::vector<int> Flags() const
    {
        std::vector<int> flags;
        for (const ZR::Patch* p : Sequence())
            flags.push_back(p->flags);
        return flags;
    }

    PatchPosExtractor extractor{0, false};
};

TEST_F(Sequencer, GathersRowsIntoRailsAndStartsEachAtItsNearerEnd)
{
    const struct {
        const char* name;
        std::vector<ZR::PatchList> lists;
        const char* route;
    } cases[] = {
        {"serpentine", {Grid(3, 2, 100, 100)}, "a00 a01|a11 a10|a20 a21|"},
        {"side by side", {Grid(2, 2, 500, 100), Grid(2, 2, 100, 147)}, "b00 b01 a00 a01|a11 a10 b11 b10|"},
        {"just below the band", {Grid(1, 2, 500, 100), Grid(1, 2, 100, 147.1)}, "a00 a01|b01 b00|"},
        {"overlapping, the lower on the right", {Grid(1, 2, 100, 100), Grid(1, 2, 150, 120)}, "a00 a01|b00 b01|"},
        {"overlapping, the lower on the left", {Grid(1, 2, 100, 120), Grid(1, 2, 150, 100)}, "b00 b01|a01 a00|"},
        {"the straight line breaks a tie", {Grid(1, 1, 500, 100), Grid(1, 2, 410, 900)}, "a00|b01 b00|"},
        {"a full tie", {Grid(1, 1, 500, 100), Grid(1, 2, 450, 900)}, "a00|b00 b01|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Plan(c.lists), SUCCESS);
        EXPECT_EQ(Route(), c.route);
    }
}

TEST_F(Sequencer, RewritesTheFlagsOfValidPatchesOnly)
{
    ZR::PatchList list = Grid(3, 4, 100, 100);
    for (const std::size_t invalid : {1, 7, 8, 9, 11})
        list.patches_[invalid].flags = 0xC000;
    list.patches_[2].flags = 0x2880;

    ASSERT_EQ(Plan({list}), SUCCESS);
    EXPECT_EQ(Route(), "a00 a02 a03|a12 a11 a10|a22|");
    EXPECT_THAT(Flags(), ElementsAre(0x19, 0x01, 0x25, 0x16, 0x02, 0x2A, 0x3D));
    EXPECT_EQ(extractor.cisPatchLists_[0].patches_[1].flags, 0xC000);
}

TEST_F(Sequencer, CalibratesAtTheEndOfLeftwardRails)
{
    // Rows of 1000 pixels: the path is 2241 pixels (190 mm) after row 1, and grows by 2200 with every two rows.
    const struct {
        MeasurementSequencerOptions options;
        std::vector<int> rows;
    } cases[] = {{{500, 0}, {5, 11}}, {{189, 0}, {1, 3, 5, 7, 9, 11}}, {{191, 0}, {3, 7, 11}},
                 {{0, 0}, {}},        {{0, 1}, {1, 3, 5, 7, 9, 11}},   {{500, 2}, {3, 7, 11}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(cv::format("%g mm, %u rails", c.options.maxCalibPathLength, c.options.maxCalibLeftwardRailCount));
        ASSERT_EQ(Plan({Grid(12, 11, 100, 100)}, c.options), SUCCESS);
        std::vector<int> rows;
        for (const ZR::Patch* patch : Sequence()) {
            if (patch->flags & 0x40) {
                EXPECT_EQ(patch->flags, 0x6A);
                rows.push_back(patch->row);
            }
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(Sequencer, VisitsEveryValidPatchOnce)
{
    const auto sheet = sim::Sheet::A4()
                           .With(sim::Chart(30, 14).Patches(sim::Mm(6)).At(100, 200).Only(411))
                           .With(sim::Chart::Isolation(9, 5).At(1200, 230))
                           .With(sim::Chart(20, 1).At(2200, 180))
                           .With(sim::Chart(1, 18).At(120, 2800));
    cv::RNG random(1);
    for (const double tilt : {0.0, 0.4, -1.5, 5.0}) {
        SCOPED_TRACE(tilt);
        auto lists = test::TrueLists(sheet.Tilted(tilt));
        for (ZR::PatchList& list : lists) {
            for (ZR::Patch& patch : list.patches_)
                patch.flags = random.uniform(0, 5) == 0 ? ZR::PatchFlag::kInvalid : 0;
        }
        ASSERT_EQ(Plan(lists), SUCCESS);

        for (const ZR::PatchList& list : extractor.cisPatchLists_) {
            for (const ZR::Patch& patch : list.patches_)
                ASSERT_EQ(std::ranges::count(Sequence(), &patch), patch.IsValid() ? 1 : 0);
        }
        for (std::size_t i = 1; i < Sequence().size(); ++i) {
            const ZR::Patch& from = *Sequence()[i - 1];
            const ZR::Patch& to = *Sequence()[i];
            ASSERT_EQ(from.HasFlag(ZR::PatchFlag::kLast), to.HasFlag(ZR::PatchFlag::kFirst));
            if (!to.HasFlag(ZR::PatchFlag::kFirst)) {
                ASSERT_EQ(to.center.x > from.center.x, to.HasFlag(ZR::PatchFlag::kRightward));
            }
        }
    }
}

TEST_F(Sequencer, KeepsNoOldSequenceWhenNoPatchIsValid)
{
    ASSERT_EQ(Plan({Grid(2, 2, 100, 100)}), SUCCESS);
    for (ZR::Patch& patch : extractor.cisPatchLists_[0].patches_)
        patch.flags = ZR::PatchFlag::kInvalid;
    EXPECT_EQ(extractor.sequencer_.Optimize(nullptr), THERE_IS_NO_DATA);
    EXPECT_THAT(Sequence(), IsEmpty());
}

TEST_F(Sequencer, DumpsTheSequenceAsTextAndCsv)
{
    const test::OpenLog log;
    ASSERT_EQ(Plan({Grid(2, 2, 100, 100)}, {0, 1}), SUCCESS);
    Sequence().back()->correction = {1.5, -2};
    Sequence().back()->flags |= 0x2080;
    extractor.sequencer_.DumpPatches("Table", "A comment");
    extractor.sequencer_.DumpPatchesToCSV("Values");

    EXPECT_THAT(log.Text(), HasSubstr("[1] [Chart:0 PatchList:0 Row:1 Leftmost:0 Rightmost:1 #Valid:2 Flags:83 "
                                      "BBox[L:100 T:200 R:200 B:200 W:101 H:1]]\n"));
    const auto files = log.Files();
    ASSERT_THAT(files, ElementsAre("Table_0.txt", testing::MatchesRegex("Values_[0-9]{8}_[0-9]{6}_[0-9]+_1\\.csv")));
    const std::string table = test::ReadFile("debug/" + files[0]);
    EXPECT_THAT(table, testing::StartsWith("\nA comment\n\n No."));
    EXPECT_THAT(
        table,
        HasSubstr("   3 20EA [<-LC0D          0   1   0   0    1.50  -2.00    98.50  202.00   100.00  200.00\n"));
    EXPECT_THAT(test::ReadFile("debug/" + files[1]), HasSubstr("\n1,0x0025,\"->]L\",0,0,1,0,0,0,200,100,200,100\n"));
}

} // namespace
