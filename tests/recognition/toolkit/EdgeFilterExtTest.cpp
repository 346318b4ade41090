#include "toolkit/EdgeFilterExt.h"

#include "foundation/ChartImageBase.h"
#include "foundation/Parameters.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

namespace {

using testing::ElementsAre;

constexpr int kPatch = 60;
constexpr int kBorder = 10;

/// A grid of patches in two greys on paper, with a border of paper around it and a little noise.
ChartImageBase Chart(cv::Size patches, cv::Size gap, int blankBelow = 0)
{
    const cv::Size pitch = gap + cv::Size(kPatch, kPatch);
    cv::Mat1b image(patches.height * pitch.height - gap.height + 2 * kBorder + blankBelow,
                    patches.width * pitch.width - gap.width + 2 * kBorder, 220);
    for (int row = 0; row < patches.height; ++row) {
        for (int column = 0; column < patches.width; ++column)
            image(cv::Rect(kBorder + column * pitch.width, kBorder + row * pitch.height, kPatch, kPatch)) =
                (row + column) % 2 ? 40 : 150;
    }
    cv::Mat1b noise(image.size());
    cv::RNG(1).fill(noise, cv::RNG::UNIFORM, 0, 3);

    ChartImageBase chart;
    chart.id_ = 2;
    chart.SetImage(image + noise, 0U, 0U);
    chart.SetClipRange({{300, 400}, image.size()});
    return chart;
}

/// The positions of the line pixels in one row or column.
std::vector<int> Crossings(const cv::Mat1b& line)
{
    std::vector<int> positions;
    for (int i = 0; i < static_cast<int>(line.total()); ++i) {
        if (line(i) != 0)
            positions.push_back(i);
    }
    return positions;
}

class EdgeFilter : public testing::Test {
protected:
    EdgeFilter() { ZR::ResetWorkingMaxima(); }
};

TEST_F(EdgeFilter, PutsALineOnTheFirstPixelAfterEachStep)
{
    cv::Mat1b bar(60, 30, 255);
    bar.rowRange(20, 40) = 0;
    cv::Mat1b expected = cv::Mat1b::zeros(bar.size());
    expected.row(20) = 255;
    expected.row(40) = 255;

    cv::Mat lines;
    ExecEdgeFilterHorizontal(bar, lines, 3, 6, -1);
    EXPECT_EQ(cv::norm(lines, expected), 0);
    ExecEdgeFilterVertical(bar.t(), lines, 3, 6, -1);
    EXPECT_EQ(cv::norm(lines, expected.t()), 0);
    ExecEdgeFilterVertical(bar, lines, 3, 6, -1);
    EXPECT_EQ(cv::countNonZero(lines), 0);
}

TEST_F(EdgeFilter, DropsEdgesThatAreTooShortOrTooFaint)
{
    struct Case {
        int length;
        int contrast;
        int linePixels;
    };
    for (const Case c : {Case{12, 100, 0}, Case{13, 100, 1}, Case{30, 3, 18}, Case{30, 2, 0}}) {
        cv::Mat1b image(40, 50, 200);
        image(cv::Rect(10, 20, c.length, 20)) = 200 - c.contrast;
        cv::Mat lines;
        ExecEdgeFilterHorizontal(image, lines, 3, 6, -1);
        EXPECT_EQ(cv::countNonZero(lines), c.linePixels) << c.length << " long, contrast " << c.contrast;
    }
}

TEST_F(EdgeFilter, ChoosesItsSettingsByTheGapsOnEachAxis)
{
    struct Case {
        const char* what;
        ChartImageBase chart;
        std::array<int, 3> levelsAndErosions;
    };
    Case cases[] = {
        {"no gaps", Chart({8, 8}, {0, 0}), {3, 3, 6}},
        {"between columns", Chart({8, 8}, {8, 0}), {10, 3, 18}},
        {"between rows", Chart({8, 8}, {0, 8}), {3, 10, 6}},
        {"both", Chart({8, 8}, {8, 8}), {10, 10, 18}},
        {"too wide to be gaps", Chart({8, 8}, {20, 20}), {3, 3, 6}},
        {"rows fill only half the height", Chart({8, 4}, {8, 8}, 280), {10, 3, 18}},
    };
    for (Case& c : cases) {
        EdgeFilterExt filter;
        EXPECT_EQ(filter.DoEdgeFilterExt(&c.chart), SUCCESS);
        EXPECT_EQ((std::array{filter.levelV_, filter.levelH_, filter.erodeCountH_}), c.levelsAndErosions) << c.what;
    }
}

TEST_F(EdgeFilter, BothDirectionsSharingOneBufferGiveTheLinesOfSeparateFilters)
{
    for (const cv::Size gap : {cv::Size(0, 0), cv::Size(8, 8)}) {
        SCOPED_TRACE(gap);
        ChartImageBase chart = Chart({8, 8}, gap);
        EdgeFilterExt filter;
        ASSERT_EQ(filter.DoEdgeFilterExt(&chart), SUCCESS);

        EdgeFilterExt plain;
        plain.chartImage_ = &chart;
        cv::Mat vertical;
        cv::Mat horizontal;
        plain.SetGapVertical(plain.GapCheckForVerticalProcess());
        ExecEdgeFilterVertical(chart.image_, vertical, plain.levelV_, plain.erodeCountV_);
        plain.SetGapHorizontal(plain.GapCheckForHorizontalProcess());
        ExecEdgeFilterHorizontal(chart.image_, horizontal, plain.levelH_, plain.erodeCountH_);

        EXPECT_EQ(cv::norm(filter.edgeImageV_, vertical, cv::NORM_INF), 0);
        EXPECT_EQ(cv::norm(filter.edgeImageH_, horizontal, cv::NORM_INF), 0);
        EXPECT_GT(cv::countNonZero(horizontal), 0);
    }
}

TEST_F(EdgeFilter, LooksForGapsInTheMostPrintedBand)
{
    ChartImageBase chart = Chart({8, 1}, {8, 0}, 300);
    cv::flip(chart.image_, chart.image_, 0);
    EdgeFilterExt filter;
    filter.chartImage_ = &chart;
    EXPECT_TRUE(filter.GapCheckForVerticalProcess());
}

TEST_F(EdgeFilter, FindsNoGapsWhereItCannotLook)
{
    ChartImageBase chart = Chart({8, 1}, {8, 0});
    EdgeFilterExt filter;
    filter.chartImage_ = &chart;

    gl_nPatchWidthMax = gl_nPatchWidthHistMax = 0;
    EXPECT_FALSE(filter.GapCheckForVerticalProcess());
    ZR::ResetWorkingMaxima();

    chart.SetClipRange({0, 0, chart.image_.cols, 63});
    EXPECT_FALSE(filter.GapCheckForVerticalProcess());
    chart.SetClipRange({0, 0, chart.image_.cols, 64});
    EXPECT_TRUE(filter.GapCheckForVerticalProcess());
    chart.SetClipRange({0, 0, chart.image_.cols + 6, 64});
    EXPECT_THROW(filter.DoEdgeFilterExt(&chart), cv::Exception);
}

/// A dark patch from (30, 30) to (90, 90) on paper, blurred as a scan blurs its print.
cv::Mat1b BlurredPatch()
{
    cv::Mat1b paper(120, 120, 220);
    paper(cv::Rect(30, 30, 60, 60)) = 40;
    cv::GaussianBlur(paper, paper, {0, 0}, 1.5);
    return paper;
}

ChartImageBase ChartOf(const cv::Mat& image)
{
    ChartImageBase chart;
    chart.id_ = 2;
    chart.SetImage(image, 0U, 0U);
    chart.SetClipRange({{300, 400}, image.size()});
    return chart;
}

TEST_F(EdgeFilter, PutsAnEdgeThatTheCutOutsBorderCutsWhereThePaperShowsIt)
{
    // The patch cut out of the paper with 5 px round it: the band of each edge's step reaches past the cut-out's
    // border, and the rest of the band lies in the paper round it. Expected: the lines of the whole paper's filter.
    const cv::Mat1b paper = BlurredPatch();
    const cv::Rect cut(25, 25, 70, 70);
    cv::Mat vertical;
    cv::Mat horizontal;
    ExecEdgeFilterVertical(paper, vertical, gl_nLevelWithoutGap, gl_nErodeNumPatchY1);
    ExecEdgeFilterHorizontal(paper, horizontal, gl_nLevelWithoutGap, gl_nErodeNumPatchX1);
    const auto shifted = [&](std::vector<int> positions) {
        for (int& position : positions)
            position -= cut.x;
        return positions;
    };
    const int middle = 35;
    ASSERT_THAT(Crossings(vertical.row(cut.y + middle)), ElementsAre(30, 90));

    ChartImageBase view = ChartOf(paper(cut));
    EdgeFilterExt filter;
    ASSERT_EQ(filter.DoEdgeFilterExt(&view), SUCCESS);
    EXPECT_EQ(Crossings(filter.edgeImageV_.row(middle)), shifted(Crossings(vertical.row(cut.y + middle))));
    EXPECT_EQ(Crossings(filter.edgeImageH_.col(middle)), shifted(Crossings(horizontal.col(cut.x + middle))));

    // Cut out on its own, with no paper round it, the image shows no more of those bands than their cut ends, and
    // the lines stay at its borders.
    ChartImageBase alone = ChartOf(paper(cut).clone());
    ASSERT_EQ(filter.DoEdgeFilterExt(&alone), SUCCESS);
    const std::vector<int> atBorders = Crossings(filter.edgeImageV_.row(middle));
    ASSERT_FALSE(atBorders.empty());
    EXPECT_EQ(atBorders.front(), 0);
    EXPECT_GE(atBorders.back(), cut.width - 3);
}

TEST_F(EdgeFilter, LeavesACutEdgeAtTheBorderWhereMoreLinesAcrossPlaceIt)
{
    // A row of three patches with gaps, cut out with 5 px of paper round it. Across the row, the gaps' sides give
    // the outer columns their pitch, and the cut side edges stay at the border, as they come out where no paper
    // round the cut-out is seen; down each patch, its top and bottom are the only steps, and those are mended.
    cv::Mat1b paper(120, 260, 220);
    for (const int left : {30, 100, 170})
        paper(cv::Rect(left, 30, 60, 60)) = 40;
    cv::GaussianBlur(paper, paper, {0, 0}, 1.5);
    const cv::Rect cut(25, 25, 210, 70);
    cv::Mat horizontal;
    ExecEdgeFilterHorizontal(paper, horizontal, gl_nLevelWithoutGap, gl_nErodeNumPatchX1);

    ChartImageBase alone = ChartOf(paper(cut).clone());
    EdgeFilterExt aloneFilter;
    ASSERT_EQ(aloneFilter.DoEdgeFilterExt(&alone), SUCCESS);
    ChartImageBase view = ChartOf(paper(cut));
    EdgeFilterExt filter;
    ASSERT_EQ(filter.DoEdgeFilterExt(&view), SUCCESS);
    const int middle = 35;
    ASSERT_EQ(Crossings(aloneFilter.edgeImageV_.row(middle)).front(), 0);
    EXPECT_EQ(Crossings(filter.edgeImageV_.row(middle)), Crossings(aloneFilter.edgeImageV_.row(middle)));
    std::vector<int> tops = Crossings(horizontal.col(cut.x + 30));
    for (int& top : tops)
        top -= cut.y;
    EXPECT_EQ(Crossings(filter.edgeImageH_.col(30)), tops);
}

TEST_F(EdgeFilter, PutsACutOuterEdgeOfAGaplessChartOfManyLinesWhereThePaperShowsIt)
{
    // Five rows without gaps, each a step darker than the one above, cut out with 3 px of paper round them: the
    // faint steps between the rows carry no pitch to place the outer ones, so the cut top and bottom edges are put
    // where the whole paper's filter puts them, not at the border.
    cv::Mat1b paper(400, 120, 220);
    for (int row = 0; row < 5; ++row)
        paper(cv::Rect(30, 30 + 60 * row, 60, 60)) = static_cast<uchar>(60 + 20 * row);
    cv::GaussianBlur(paper, paper, {0, 0}, 1.5);
    const cv::Rect cut(27, 27, 66, 306);
    cv::Mat horizontal;
    ExecEdgeFilterHorizontal(paper, horizontal, gl_nLevelWithoutGap, gl_nErodeNumPatchX1);
    const int middle = 35;
    std::vector<int> whole = Crossings(horizontal.col(cut.x + middle));
    ASSERT_GE(whole.size(), 2U);
    for (int& position : whole)
        position -= cut.y;

    ChartImageBase view = ChartOf(paper(cut));
    EdgeFilterExt filter;
    ASSERT_EQ(filter.DoEdgeFilterExt(&view), SUCCESS);
    const std::vector<int> mended = Crossings(filter.edgeImageH_.col(middle));
    ASSERT_FALSE(mended.empty());
    EXPECT_EQ(mended.front(), whole.front());
    EXPECT_EQ(mended.back(), whole.back());
}

TEST_F(EdgeFilter, OutlinesEveryPatchAndSavesItsImages)
{
    ChartImageBase chart = Chart({3, 2}, {0, 0});
    const test::OpenLog log;
    EdgeFilterExt filter;
    filter.DoEdgeFilterExt(&chart);
    EXPECT_THAT(Crossings(filter.edgeImageV_.row(40)), ElementsAre(10, 70, 130, 190));
    EXPECT_THAT(Crossings(filter.edgeImageH_.col(40)), ElementsAre(10, 70, 130));
    EXPECT_THAT(log.Files(), ElementsAre("Area2-ChartImage_0.png", "Area2-ThinningH_1.png", "Area2-ThinningV_2.png"));
}

} // namespace
