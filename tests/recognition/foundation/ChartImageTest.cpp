/*
 * Exercises a chart image and the list that holds such images. The image tests set pixels with and
 * without margins and compare data pointers to tell shared, reused and new buffers apart, then
 * check what a copy carries over. The list tests pass charts from NewChart to a ChartImageList and
 * read one field of each element back through Each, so that order and numbering show in a single
 * comparison.
 */
#include "foundation/ChartImageList.h"

#include "foundation/Result.h"
#include "support/Printers.h"

#include <gmock/gmock.h>
#include <opencv2/core.hpp>

namespace {

using namespace ZR::ChartType;
using testing::ElementsAre;

ChartImageBase* NewChart(short type, std::int8_t confidence = -1, std::size_t patches = 0)
{
    auto* chart = new ChartImageBase(type);
    chart->patchList_.confidence_ = confidence;
    chart->patchList_.patches_.resize(patches);
    return chart;
}

template <typename T>
std::vector<T> Each(const ChartImageList& list, T ChartImageBase::*member)
{
    std::vector<T> values;
    for (const auto& chart : list)
        values.push_back(*chart.*member);
    return values;
}

TEST(ChartImage, SharesPixelsUnlessItAddsMargins)
{
    cv::Mat parent(30, 40, CV_8UC1, cv::Scalar(7));
    const cv::Mat view = parent({10, 10, 25, 10});
    ChartImageBase chart;
    cv::Mat image;
    EXPECT_EQ(chart.GetImage(image), FAILURE);

    // A negative ratio adds no margin: the chart keeps using the caller's pixels and returns 0,
    // where the call below adds margins and returns 1.
    EXPECT_EQ(chart.SetImage(view, 0.1, -0.1), 0);
    EXPECT_EQ(chart.image_.data, view.data);

    EXPECT_EQ(chart.SetImage(view, 0.2, 0.15), 1);
    ASSERT_EQ(chart.GetImage(image), SUCCESS);
    // The ratios apply to rows and then columns, and fractions are cut off: 10 * 0.2 gives 2, and
    // 25 * 0.15 = 3.75 gives 3. The image is then 31 x 14, white around the 25 x 10 view.
    EXPECT_THAT((std::array{chart.rows_, chart.cols_, chart.rowMargin_, chart.colMargin_}), ElementsAre(10, 25, 2, 3));
    EXPECT_EQ(cv::countNonZero(image({3, 2, 25, 10}) == 7), 250);
    EXPECT_EQ(cv::countNonZero(image == 255), 31 * 14 - 250);
}

TEST(ChartImage, MakesItsMarginsAgainInThePixelsOfTheImageBefore)
{
    cv::Mat1b scan(30, 40);
    cv::RNG(5).fill(scan, cv::RNG::UNIFORM, 0, 200);
    const auto margined = [](const cv::Mat& image) {
        ChartImageBase fresh;
        fresh.SetImage(image, 0.2, 0.1);
        return fresh.image_;
    };
    // Size and type are tested first because OpenCV throws when it compares matrices of different
    // sizes.
    const auto same = [](const cv::Mat& a, const cv::Mat& b) {
        return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a != b) == 0;
    };

    ChartImageBase chart;
    chart.SetImage(cv::Mat1b(scan.size(), 123), 0.2, 0.1);
    const unsigned char* const pixels = chart.image_.data;
    chart.SetImage(scan, 0.2, 0.1);
    EXPECT_EQ(chart.image_.data, pixels);
    EXPECT_TRUE(same(chart.image_, margined(scan)));

    const cv::Mat held = chart.image_; // somebody still reads the image before, which must stay as it was
    const cv::Mat before = held.clone();
    chart.SetImage(255 - scan, 0.2, 0.1);
    EXPECT_NE(chart.image_.data, pixels);
    EXPECT_TRUE(same(held, before));
    EXPECT_TRUE(same(chart.image_, margined(255 - scan)));

    // With margins of 4 columns and 6 rows, this rectangle is the picture without its margins. It
    // is cloned first, since the next call may write into the very pixels it reads.
    const cv::Mat inner = chart.image_(cv::Rect(4, 6, 40, 30)).clone();
    chart.SetImage(chart.image_(cv::Rect(4, 6, 40, 30)), 0.2, 0.1); // a view of its own image
    EXPECT_TRUE(same(chart.image_, margined(inner)));
    chart.SetImage(scan.rowRange(0, 20), 0.2, 0.1); // another size
    EXPECT_TRUE(same(chart.image_, margined(scan.rowRange(0, 20))));
    const cv::Mat own = chart.image_.clone();
    chart.SetImage(chart.image_, 0.2, 0.1); // its own image, set again
    EXPECT_TRUE(same(chart.image_, margined(own)));
}

TEST(ChartImage, CopyLeavesOutInformationAndMetrics)
{
    ChartImageBase chart(kStrip);
    ZR::ImageRect clip;
    EXPECT_EQ(chart.GetClipRange(clip), CLIP_RANGE_NOT_SET);
    chart.SetClipRange({10, 20, 5, 3});
    chart.SetAdditionalInf(std::array<unsigned char, 4>{1, 2, 3, 4}.data());
    chart.patchMetrics_.numCols = 3;
    chart.railLineEqList_.Append({});

    const ChartImageBase copy(&chart);
    EXPECT_EQ(copy.GetClipRange(clip), SUCCESS);
    EXPECT_EQ(clip, (ZR::ImageRect{{10, 20}, {14, 20}, {10, 22}, {14, 22}}));
    EXPECT_EQ(copy.type_, kStrip);
    EXPECT_EQ(copy.railLineEqList_.size(), 1U);
    EXPECT_THAT(copy.additionalInf_, testing::Each(0));
    EXPECT_EQ(copy.patchMetrics_.numCols, 0);
}

TEST(ChartImageList, NumbersWhatIsAppended)
{
    ChartImageList list;
    list.Append(NewChart(kStandard));
    list.Append(nullptr);
    list.Append(NewChart(kStrip));
    ChartImageBase refused;
    EXPECT_EQ(list.Insert(2, &refused), INVALID_PARAMETER);
    EXPECT_EQ(list.Replace(0, nullptr), INVALID_PARAMETER);
    EXPECT_EQ(list.Insert(1, NewChart(kVAro)), SUCCESS);
    EXPECT_EQ(list.Replace(0, list[0]), SUCCESS);
    // The null pointer took neither a place nor a number. Appended charts are numbered in turn,
    // while the inserted one shows 99999999.
    EXPECT_THAT(Each(list, &ChartImageBase::id_), ElementsAre(0, 99999999, 1));

    EXPECT_EQ(list.Replace(0, NewChart(kSolid)), SUCCESS);
    // A braced list is evaluated from left to right, so three charts go one by one and the fourth
    // call finds the list empty.
    EXPECT_THAT((std::array{list.Delete(2), list.Delete(0), list.Delete(0), list.Delete(0)}),
                ElementsAre(SUCCESS, SUCCESS, SUCCESS, INVALID_PARAMETER));
    list.Append(NewChart(kStandard));
    EXPECT_EQ(list[0]->ImageId(), 0);
}

TEST(ChartImageList, SortsTheBestChartsFirstAndRenumbers)
{
    ChartImageList list;
    for (auto* chart : {NewChart(kNone, 5, 9), NewChart(kBase), NewChart(kStrip, 3, 12), NewChart(kStandard, 5, 4)})
        list.Append(chart);
    list.Insert(0, NewChart(kVAro, 5, 99));
    list.Sort();
    // The confidences run 5, 3, -1 and then 5, 5: kVAro and kNone go last in spite of theirs.
    // kStandard with 4 patches precedes kStrip with 12, so the patch count alone does not decide.
    EXPECT_THAT(Each(list, &ChartImageBase::type_), ElementsAre(kStandard, kStrip, kBase, kVAro, kNone));
    EXPECT_THAT(Each(list, &ChartImageBase::id_), ElementsAre(0, 1, 2, 3, 4));
}

TEST(ChartImageList, FindsTheFirstOfTheLargestCharts)
{
    ChartImageList list;
    // An empty list gives 0 as well, so the result alone does not prove that a chart exists.
    EXPECT_EQ(DetectMaxAreaIndex(&list), 0);
    for (const int width : {5, 40, 10, 40}) {
        list.Append(NewChart(kStandard));
        list[list.size() - 1]->SetClipRange({3, 3, width, 10});
    }
    EXPECT_EQ(DetectMaxAreaIndex(&list), 1);
}

} // namespace
