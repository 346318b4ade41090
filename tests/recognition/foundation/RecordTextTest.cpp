/*
 * Saves patch lists, chart paper and rectangles as text, reads them back, and then reads files
 * whose counts promise far more than they hold. The streams carry a locale with other separators,
 * which must neither change the text nor be lost from the stream.
 */
#include "foundation/RecordText.h"

#include "support/OpenLog.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

#include <locale>

namespace {

constexpr ZR::ImageRect kRect{{1, 2}, {3000, 4}, {5, 6}, {7, -8}};

// Under this locale 1234.57 would be written as 1.234,57 and 3000 as 3.000.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(RecordText, KeepsItsFormatInAnyLocale)
{
    ZR::PatchList list;
    list.rows_ = 2;
    list.cols_ = 3;
    ZR::Patch& patch = list.patches_.emplace_back();
    patch.center = {1234.5678, 0.5};
    patch.rect = kRect;
    patch.row = 1;
    patch.column = 2;
    patch.area = 0;

    // The locale owns the facet and deletes it, so there is no delete here.
    const std::locale comma(std::locale::classic(), new DecimalComma);
    std::ofstream out("records");
    out.imbue(comma);
    SaveVecPatchList(out, {list});
    SaveChartPaper(out, {kRect, kRect, {9, 10}, -1.25});
    SaveVecImageRect(out, {kRect});
    const std::string rect = "1\n2\n3000\n4\n5\n6\n7\n-8\n";
    EXPECT_EQ(test::ReadFile("records"),
              "1\n1\n1234.57\n0.5\n" + rect + "1\n2\n0\n2\n3\n\xFF\n" + rect + "-1.25\n9\n10\n1\n" + rect);

    std::ifstream in("records");
    in.imbue(comma);
    // The old entries show the difference between the readers: the patch lists are replaced, the
    // rectangles are appended to.
    std::vector<ZR::PatchList> lists(5);
    lists[0].confidence_ = 3;
    ZR::tagChartPaper paper;
    std::vector<ZR::ImageRect> rects(1);
    ReadVecPatchList(in, lists);
    ReadChartPaper(in, paper);
    ReadVecImageRect(in, rects);
    ASSERT_TRUE(in);
    EXPECT_EQ(in.getloc(), comma);

    ASSERT_EQ(lists.size(), 1U);
    EXPECT_EQ(lists[0].cols_, 3U);
    EXPECT_EQ(lists[0].confidence_, -1);
    ASSERT_NE(lists[0].GetPatch(1, 2, true), nullptr);
    EXPECT_THAT(lists[0].patches_[0].center, test::IsNear(1234.57, 0.5, 0));
    // The second rectangle of the paper is not written and comes back as zeros.
    EXPECT_THAT(paper, testing::FieldsAre(kRect, ZR::ImageRect{}, ZR::PositionT<int>{9, 10}, -1.25));
    EXPECT_THAT(rects, testing::ElementsAre(ZR::ImageRect{}, kRect));
}

TEST(RecordText, StopsAtTheEndOfAFileWithADamagedCount)
{
    // Eight numbers make one whole rectangle; the 1 and 2 after it are an incomplete one and are
    // dropped.
    std::ofstream("rects") << "4000000000 1 2 3000 4 5 6 7 -8 1 2";
    std::ifstream rectFile("rects");
    std::vector<ZR::ImageRect> rects;
    ReadVecImageRect(rectFile, rects);
    EXPECT_TRUE(rectFile.fail());
    EXPECT_THAT(rects, testing::ElementsAre(kRect));

    // The first list is complete with no patches; the second breaks off inside its first patch and
    // is not kept.
    std::ofstream("lists") << "4000000000 0 1 1 \x05 4000000000 1.5";
    std::ifstream listFile("lists");
    std::vector<ZR::PatchList> lists;
    ReadVecPatchList(listFile, lists);
    EXPECT_TRUE(listFile.fail());
    EXPECT_EQ(lists.size(), 1U);
}

} // namespace
