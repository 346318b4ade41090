/*
 * Checks a filter that widens and narrows the foreground of an image along its rows or columns,
 * with OpenCV's morphology as the reference. A processor gets the address of an image, a value,
 * and whether that value or all others are foreground. Each test calls MorphFilter before it
 * decodes or dumps, even with nothing to filter, since the later calls work on its result.
 */
#include "toolkit/BinaryImageProcessor.h"

#include "support/OpenLog.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <array>

namespace {

constexpr int kSourceDepth = BinaryImageProcessor::kSourceDepth;
// No length goes with the pointer, so a list ends at its 0; this one leaves the foreground as it
// is.
constexpr std::array kNoOperation{0};

cv::Mat FilteredByOpenCV(const cv::Mat& mask, const std::vector<int>& operations, bool vertical)
{
    cv::Mat result = mask.clone();
    for (const int operation : operations) {
        // An operation of 3 reaches 3 pixels to either side, a window of 7; the closing 0 gives a
        // window of 1, which changes nothing.
        const int length = 2 * std::abs(operation) + 1;
        const cv::Mat kernel = cv::Mat::ones(vertical ? length : 1, vertical ? 1 : length, CV_8UC1);
        cv::morphologyEx(result, result, operation > 0 ? cv::MORPH_DILATE : cv::MORPH_ERODE, kernel);
    }
    return result;
}

TEST(BinaryImageProcessor, AgreesWithOpenCV)
{
    // With -60 the window is 121 long, while sources are at most 44 high: a column survives only
    // if it is foreground throughout, as pixels beyond OpenCV's default border do not erode.
    const std::vector<int> operationLists[] = {{0}, {1, 0}, {-1, 0}, {1, -1, 0}, {-2, 3, -1, 0}, {-60, 0}, {60, 0}};
    cv::RNG random(1);
    for (int round = 0; round < 32; ++round) {
        const bool vertical = round & 1;
        const bool valueIsForeground = round & 2;
        cv::Mat parent(50, 150, round & 4 ? CV_16SC1 : CV_8UC1);
        random.fill(parent, cv::RNG::UNIFORM, 0, 2 + round / 8);
        // Long runs of the value and of others too, which are passed over a chunk of bytes at a time.
        for (int run = 0; run < (round & 8 ? 12 : 0); ++run)
            parent(cv::Rect(random.uniform(0, 100), random.uniform(0, 45), random.uniform(20, 50), 5)) = run % 2;
        // Columns are coded a band of 32 or 64 at a time: some sources are narrower than a band, some span several.
        const cv::Mat source = parent(cv::Rect(3, 2, random.uniform(1, 145), random.uniform(1, 45)));
        const cv::Mat mask = valueIsForeground ? source == 1 : source != 1;

        // One processor serves all the lists, so each filtering has to start from the source
        // again, not from the last result.
        BinaryImageProcessor processor(&source, 1, valueIsForeground);
        for (const std::vector<int>& operations : operationLists) {
            SCOPED_TRACE(testing::Message() << round << testing::PrintToString(operations));
            const cv::Mat expected = FilteredByOpenCV(mask, operations, vertical);
            processor.MorphFilter(operations.data(), vertical);

            cv::Mat decoded;
            processor.DecodeBinaryImage(decoded, 9, 4, kSourceDepth);
            ASSERT_EQ(decoded.type(), source.type());
            EXPECT_EQ(cv::countNonZero((decoded == 9) != expected), 0);
            EXPECT_EQ(cv::countNonZero((decoded == 4) == expected), 0);

            cv::Mat both = mask.clone();
            processor.DecodeBinaryImageAND(both, 0, CV_8U);
            EXPECT_EQ(cv::countNonZero(both != (mask & expected)), 0);
        }
    }
}

TEST(BinaryImageProcessor, CopesWithUnfitImages)
{
    for (const cv::Mat& unfit : {cv::Mat(2, 2, CV_32FC1), cv::Mat(2, 2, CV_8UC3), cv::Mat(1, 65536, CV_8UC1)})
        EXPECT_THROW(BinaryImageProcessor(&unfit, 0, false).MorphFilter(kNoOperation.data(), false), cv::Exception);

    cv::Mat source = cv::Mat::ones(2, 3, CV_8UC1);
    BinaryImageProcessor processor(&source, 0, false);
    processor.MorphFilter(kNoOperation.data(), false);
    cv::Mat decoded;
    processor.DecodeBinaryImageAND(decoded, 5, kSourceDepth);
    EXPECT_EQ(cv::countNonZero(decoded == 5), 6);
    EXPECT_THROW(processor.DecodeBinaryImage(decoded, 255, 0, CV_32F), cv::Exception);

    // The processor was given the address of source, which now holds a 3 by 2 image; runs found in
    // the 2 by 3 one must not be decoded into that shape.
    source = source.t();
    EXPECT_THROW(processor.DecodeBinaryImage(decoded, 255, 0, kSourceDepth), cv::Exception);
}

TEST(BinaryImageProcessor, DumpsItsRuns)
{
    // Row 0 has runs from 1 up to 3 and from 4 up to 5, ends exclusive; row 1 has none and lists
    // just the width, which makes five points in all.
    const cv::Mat source = cv::Mat1b({2, 5}, {0, 1, 1, 0, 1, 0, 0, 0, 0, 0});
    BinaryImageProcessor processor(&source, 1, true);
    processor.MorphFilter(kNoOperation.data(), false);
    processor.Dump("runs.txt");

    EXPECT_EQ(test::ReadFile("runs.txt"),
              "width: 5\nheight: 2\ndepth: 0\nchannels: 1\ntype: 0\n#ChanegPoint: 5\ny=0: 1 3 4 5\ny=1: 5\n");
}

} // namespace
