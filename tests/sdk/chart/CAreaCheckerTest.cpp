/*
 * Feeds small pictures of valid and invalid patches to CAreaChecker::SetOutOfRange and compares
 * which valid patches it cuts off at the borders.
 */
#include "chart/CAreaChecker.h"

#include <gtest/gtest.h>

#include <string>

namespace kq5 {
namespace {

/// A row for each text: "o" a valid patch, "x" an invalid one, "-" one that was cut off.
using Picture = std::vector<std::string>;

// Turns the text into a patch list in row order, runs the check on it and writes the resulting
// flags back into the same text.
Picture Trimmed(Picture picture)
{
    ZR::PatchList list;
    list.rows_ = static_cast<unsigned>(picture.size());
    list.cols_ = static_cast<unsigned>(picture.front().size());
    ZR::Patch patch;
    for (patch.row = 0; patch.row < list.rows_; ++patch.row) {
        for (patch.column = 0; patch.column < list.cols_; ++patch.column) {
            patch.flags = picture[patch.row][patch.column] == 'x' ? 0x8000 : 0;
            list.Append(patch);
        }
    }
    std::vector<ZR::PatchList> out;
    EXPECT_EQ(CAreaChecker::SetOutOfRange(&out, {list}), 0);
    // A patch that was cut off carries 0x4000 on top of the invalid mark 0x8000, so it differs
    // from one that was invalid from the start.
    for (const ZR::Patch& result : out.at(0).patches_)
        picture[result.row][result.column] = result.flags == 0xC000 ? '-' : result.flags == 0x8000 ? 'x' : 'o';
    return picture;
}

TEST(CAreaChecker, TrimsRaggedBorders)
{
    // In "row after row" the x of the last row costs that row its two valid patches. The middle
    // row is then the border, and its x costs it the rest.
    const struct {
        const char* name;
        Picture before;
        Picture after;
    } cases[] = {
        {"whole", {"ooo", "ooo"}, {"ooo", "ooo"}},
        {"a hole inside", {"ooo", "oxo", "ooo"}, {"ooo", "oxo", "ooo"}},
        {"a corner costs its row", {"xooo", "oooo", "xxxx"}, {"x---", "oooo", "xxxx"}},
        {"a missing column costs no row", {"oox", "oox", "oox"}, {"oox", "oox", "oox"}},
        {"both sides", {"oooo", "xoox", "oooo"}, {"-oo-", "xoox", "-oo-"}},
        {"row after row", {"ooo", "oxo", "oox"}, {"ooo", "-x-", "--x"}},
        {"nothing is left", {"xo", "ox"}, {"x-", "-x"}},
        {"nothing was there", {"xx", "xx"}, {"xx", "xx"}},
    };
    for (const auto& [name, before, after] : cases)
        EXPECT_EQ(Trimmed(before), after) << name;
}

} // namespace
} // namespace kq5
