/*
 * Checks histograms and the measures drawn from them against counts small enough to work out by
 * hand, and against cv::calcHist for large images. Histogram1D is built from pixels, so
 * HistogramOf turns a list of wanted counts into values that produce it. The HistogramFuncs tests
 * pass plain count arrays instead, and preset their outputs to odd values so that an output left
 * alone can be told from one that was written.
 */
#include "support/OpenLog.h"
#include "support/ThreadCounts.h"
#include "toolkit/Histogram1D.h"
#include "toolkit/HistogramFuncs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <array>

namespace {

using Counts = std::vector<unsigned>;
using testing::Each;
using testing::ElementsAre;

Histogram1D HistogramOf(const Counts& counts, bool smooth = false)
{
    // The -1 lies below the range and is not counted; it keeps the matrix from being empty when
    // all counts are 0. The other values sit in the middle of bins one unit wide, so bin 2 is
    // filled by 2.5.
    std::vector<float> values{-1.0F};
    for (std::size_t bin = 0; bin < counts.size(); ++bin)
        values.insert(values.end(), counts[bin], static_cast<float>(bin) + 0.5F);
    return {cv::Mat(values), static_cast<unsigned>(counts.size()), 0.0F, static_cast<float>(counts.size()), smooth};
}

TEST(Histogram1D, CountsEveryGreyButPureWhite)
{
    cv::Mat1b ramp(1, 256);
    for (int grey = 0; grey < ramp.cols; ++grey)
        ramp(grey) = static_cast<unsigned char>(grey);

    const Histogram1D histogram(ramp, false);
    EXPECT_THAT(histogram.Bins().first(255), Each(1.0F));
    EXPECT_EQ(histogram.Bins()[255], 0.0F);
    EXPECT_THROW(Histogram1D(ramp, 0, 0.0F, 255.0F, false), cv::Exception);
}

TEST(Histogram1D, CountsInBandsOfRowsAsCalcHistDoesInOne)
{
    cv::Mat1b scan(1900, 1300);
    cv::RNG(1).fill(scan, cv::RNG::NORMAL, 210, 30);
    // White falls in no bin of the cases below, because a range excludes its upper end: with 256
    // bins from 0 to 255, grey 254 lands at 254 * 256 / 255 = 254.996, in bin 254, and 255 is left
    // out.
    scan(cv::Rect(0, 0, 1300, 300)) = 255; // padding
    // More than a float counts one by one in a single bin.
    const cv::Mat1b flat(4501, 3801, static_cast<unsigned char>(7)); // an odd count, which a float rounds
    const struct {
        const char* name;
        cv::Mat image;
        int bins;
        float low, high;
    } cases[]{
        {"a scan", scan, 256, 0.0F, 255.0F},
        {"a part of it, in other bins", scan(cv::Rect(17, 100, 1001, 1700)), 100, 10.0F, 240.5F},
        {"one full bin", flat, 256, 0.0F, 255.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat plain;
        const int channel = 0;
        const std::array range{c.low, c.high};
        const float* ranges = range.data();
        cv::calcHist(&c.image, 1, &channel, cv::noArray(), plain, 1, &c.bins, &ranges);
        for (const int threads : test::kThreadCounts) {
            SCOPED_TRACE(threads);
            const test::OpenCvThreads set(threads);
            const Histogram1D histogram(c.image, static_cast<unsigned>(c.bins), c.low, c.high, false);
            // cv::norm throws on matrices of different sizes, so the sizes are settled first.
            ASSERT_EQ(histogram.Counts().size(), plain.size());
            EXPECT_EQ(cv::norm(histogram.Counts(), plain, cv::NORM_INF), 0.0);
        }
    }
}

TEST(Histogram1D, SmoothsFromTheUnsmoothedCountsAndKeepsBothEnds)
{
    // Inner bins are weighted 1-2-1: (4 + 2 * 8 + 0) / 4 = 5 and (8 + 0 + 2) / 4 = 2.5. Had bin 2
    // used the smoothed 5 of its neighbour, it would be 1.75.
    const Histogram1D histogram = HistogramOf({4, 8, 0, 2}, true);
    EXPECT_THAT(histogram.Bins(), ElementsAre(4, 5, 2.5, 2));
}

TEST(Histogram1D, RanksBinsByCountWithTiesToTheLowerBin)
{
    const Histogram1D histogram = HistogramOf({5, 9, 9, 2});
    // The fifth rank lies past the four bins and gives 0.
    const std::array ranking{1, 2, 0, 3, 0};
    for (unsigned short n = 0; n < ranking.size(); ++n)
        EXPECT_EQ(histogram.GetPeakIndex(n), ranking[n]) << n;
    EXPECT_EQ(histogram.GetPeakVote(2), 5);
}

TEST(Histogram1D, FindsTheBrightestHighHill)
{
    // With a share of 0.5 and a largest count of 100, a hill has to rise above 50, so 50 itself is
    // too low. A histogram whose maximum is in bin 0 and whose other hill is too low finds
    // nothing, yet an empty one reports bin 0 with 0 votes.
    const struct {
        Counts counts;
        bool found;
        int index, vote;
    } cases[] = {
        {{0, 100, 10, 55, 60, 0}, true, 4, 60},  // not the largest one
        {{0, 100, 30, 55, 60, 0}, true, 1, 100}, // no valley parts the two
        {{0, 100, 10, 50, 50, 0}, true, 1, 100}, // too low
        {{100, 10, 50, 0}, false, -1, -1},       {{0, 0, 0}, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.counts));
        int index = -1;
        int vote = -1;
        EXPECT_EQ(HistogramOf(c.counts).GetUpperPeak(index, vote, 0.5), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(vote, c.vote);
    }
}

TEST(Histogram1D, DeletesOnlyRangesOfRealBins)
{
    // Both ends are inclusive. The refused ranges must leave the counts untouched, and the
    // reversed range succeeds without deleting anything.
    Histogram1D histogram = HistogramOf({1, 2, 3, 4});
    EXPECT_FALSE(histogram.DeleteRange(0, 4));
    EXPECT_FALSE(histogram.DeleteRange(-1, 2));
    EXPECT_TRUE(histogram.DeleteRange(1, 0));
    EXPECT_TRUE(histogram.DeleteRange(2, 3));
    EXPECT_THAT(histogram.Bins(), ElementsAre(1, 2, 0, 0));
}

TEST(Histogram1D, DrawsBarsFromTheBottom)
{
    // The highest count, 30, gets 9 rows, so 10 gets 10 * 9 / 30 = 3; the total of 12 shows that
    // nothing else is drawn.
    const cv::Mat bars = HistogramOf({0, 30, 10, 0, 0, 0, 0, 0, 0, 0}).GetImage() == 0;
    EXPECT_EQ(cv::countNonZero(bars.col(1).rowRange(1, 10)), 9);
    EXPECT_EQ(cv::countNonZero(bars.col(2).rowRange(7, 10)), 3);
    EXPECT_EQ(cv::countNonZero(bars), 12);
    EXPECT_EQ(cv::countNonZero(HistogramOf({0, 0, 0}).GetImage() != 255), 0);
}

TEST(HistogramFuncs, MeasuresAnInclusiveRectangle)
{
    const cv::Mat image = (cv::Mat1b(3, 3) << 1, 1, 1, 1, 10, 255, 1, 10, 25);
    const ZR::RectL corner{1, 1, 2, 2};
    // The preset 7 shows that the counts are cleared first: grey 1 lies only outside the rectangle
    // and must come back as 0.
    Counts counts(256, 7);
    double mean = 0;
    CalcRectAreaAverageAndHistogram(image, &corner, &mean, counts.data());
    EXPECT_EQ(mean, 75.0);
    EXPECT_THAT((Counts{counts[1], counts[10], counts[25], counts[255]}), ElementsAre(0, 2, 1, 1));

    CalcRectAreaAverageAndHistogram(image, nullptr, &mean, nullptr);
    EXPECT_DOUBLE_EQ(mean, 305.0 / 9);

    const ZR::RectL outside{1, 1, 3, 2};
    EXPECT_THROW(CalcRectAreaAverageAndHistogram(image, &outside, &mean, nullptr), cv::Exception);
    EXPECT_THROW(CalcRectAreaAverageAndHistogram(cv::Mat1s(3, 3), nullptr, &mean, nullptr), cv::Exception);
}

TEST(HistogramFuncs, FindsPeaks)
{
    constexpr unsigned kUntouched = 99;
    // The highest peak is given as a bin, not a count, and the lower bin wins a tie. A window of
    // 0, or one wider than the histogram, leaves the list untouched, while a valid search without
    // a peak empties it; the highest bin stays as it was in both.
    const struct {
        Counts counts;
        unsigned window;
        Counts peaks;
        unsigned highest;
    } cases[] = {
        {{0, 5, 3, 2, 7, 1}, 1, {1, 4}, 4},       {{9, 1, 4, 0, 4, 0}, 1, {2, 4}, 2},       {{1, 2, 2, 2}, 1, {3}, 3},
        {{0, 0, 5, 0, 0, 3, 3, 0}, 2, {2, 5}, 5}, {{3, 2, 1}, 1, {}, kUntouched},           {{1, 2}, 2, {}, kUntouched},
        {{1, 2, 1}, 0, {kUntouched}, kUntouched}, {{1, 2, 1}, 4, {kUntouched}, kUntouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.counts));
        Counts peaks{kUntouched};
        unsigned highest = kUntouched;
        EXPECT_EQ(Histogram_FindPeaks(c.counts.data(), c.counts.size(), &highest, &peaks, c.window, nullptr),
                  c.highest != kUntouched);
        EXPECT_EQ(peaks, c.peaks);
        EXPECT_EQ(highest, c.highest);
    }
}

TEST(HistogramFuncs, MeanAndOtsuHoldForTheCountsOfTheLargestScan)
{
    Counts counts(256);
    EXPECT_EQ(Histogram_Average(counts.data(), 256, 0, 255, nullptr, nullptr), -1.0);

    // The weighted sum is 11.4 billion, more than 32 bits hold, over 60 million pixels: 190.
    // Bounds outside the bins are cut to them.
    counts[20] = counts[60] = 5'000'000;
    counts[220] = 50'000'000;
    EXPECT_EQ(Histogram_Average(counts.data(), 256, -5, 300, nullptr, nullptr), 190.0);
    EXPECT_EQ(Histogram_Average(counts.data(), 256, 20, 60, nullptr, nullptr), 40.0);
    // Any threshold from 61 to 220 parts the greys 20 and 60 from 220 equally well; the lowest is
    // expected.
    EXPECT_EQ(Histogram_OtsuThreshold(counts.data(), 256), 61U);
}

TEST(HistogramFuncs, DumpsScaledBarsWithMarks)
{
    const test::OpenLog log;
    // The width of 10 covers the bin, the count and the bar, which leaves 4 stars for 100 and 2
    // for 50; a count of 1 still gets one. The empty bins 1 and 2 shrink to a single blank line.
    const Counts counts{1, 0, 0, 100, 50};
    const Counts marks{3};
    Histogram_Dump(counts.data(), counts.size(), 10, &marks, nullptr);
    EXPECT_THAT(log.Text(), testing::EndsWith("MaxFrequency:100 MinFrequency:0 TotalFrequency:151\n"
                                              "0   1 *\n\n3 100 **** <-\n4  50 **\n"));
}

} // namespace
