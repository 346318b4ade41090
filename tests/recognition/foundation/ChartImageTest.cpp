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

    EXPECT_EQ(chart.SetImage(view, 0.1, -0.1), 0);
    EXPECT_EQ(chart.image_.data, view.data);

    EXPECT_EQ(chart.SetImage(view, 0.2, 0.15), 1);
    ASSERT_EQ(chart.GetImage(image), SUCCESS);
    EXPECT_THAT((std::array{chart.rows_, chart.cols_, chart.rowMargin_, chart.colMargin_}), ElementsAre(10, 25, 2, 3));
    EXPECT_EQ(cv::countNonZero(image({3, 2, 25, 10}) == 7), 250);
    EXPECT_EQ(cv::countNonZero(image == 255), 31 * 14 - 250);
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
    EXPECT_THAT(Each(list, &ChartImageBase::id_), ElementsAre(0, 99999999, 1));

    EXPECT_EQ(list.Replace(0, NewChart(kSolid)), SUCCESS);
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
    EXPECT_THAT(Each(list, &ChartImageBase::type_), ElementsAre(kStandard, kStrip, kBase, kVAro, kNone));
    EXPECT_THAT(Each(list, &ChartImageBase::id_), ElementsAre(0, 1, 2, 3, 4));
}

TEST(ChartImageList, FindsTheFirstOfTheLargestCharts)
{
    ChartImageList list;
    EXPECT_EQ(DetectMaxAreaIndex(&list), 0);
    for (const int width : {5, 40, 10, 40}) {
        list.Append(NewChart(kStandard));
        list[list.size() - 1]->SetClipRange({3, 3, width, 10});
    }
    EXPECT_EQ(DetectMaxAreaIndex(&list), 1);
}

} // namespace
