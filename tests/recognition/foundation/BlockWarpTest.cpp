#include "foundation/BlockWarp.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <limits>
#include <string>

namespace {

/// Noise of `size`, inside margins of one grey: a scan as the extractor pads it.
cv::Mat PaddedNoise(cv::Size size, int margin, unsigned char padding, unsigned seed)
{
    cv::Mat image(size.height + 2 * margin, size.width + 2 * margin, CV_8UC1, cv::Scalar(padding));
    cv::RNG random(seed);
    random.fill(image({margin, margin, size.width, size.height}), cv::RNG::UNIFORM, 0, 256);
    return image;
}

#ifdef __SANITIZE_THREAD__
// The thread sanitizer cannot see into OpenCV's thread pool, and takes minutes over a whole scan.
constexpr int kLargestArea = 2'000'000;
constexpr int kThreads[]{1};
#else
constexpr int kLargestArea = std::numeric_limits<int>::max();
constexpr int kThreads[]{1, 4};
#endif

struct WarpCase {
    cv::Size size;
    int margin;
    unsigned char padding;
    double degrees;
    double scale;
    cv::Point2d shift;
    unsigned char background;
};

TEST(WarpAffineInBlocks, GivesTheSamePixelsAsWarpAffine)
{
    const WarpCase cases[]{
        {{3638, 3808}, 727, 255, 1.0, 1, {0, 0}, 0}, // an A4 scan, padded and turned upright
        {{3638, 3808}, 727, 255, -2.7, 1, {0, 0}, 0},
        {{1200, 1400}, 240, 255, 0.3, 1, {0, 0}, 0},
        {{1200, 1400}, 240, 255, 3.0, 1, {0, 0}, 255},
        {{701, 333}, 97, 200, -0.05, 1, {0, 0}, 37}, // sizes that are no multiple of a block
        {{64, 64}, 64, 255, 45, 1, {0, 0}, 0},
        {{500, 400}, 100, 255, 12, 1.07, {0, 0}, 0},     // scaled too
        {{500, 400}, 100, 255, 0, 1, {-31.6, 17.25}, 0}, // a shift alone
        {{500, 400}, 100, 255, 0, 1, {900, 0}, 9},       // out of the image altogether
        {{300, 200}, 0, 255, 2, 1, {0, 0}, 0},           // no padding
        {{5, 7}, 2, 255, 10, 1, {0, 0}, 0},
        {{900, 700}, 300, 0, -7.5, 1, {3, -2}, 128}, // a black padding
    };
    const int threadsBefore = cv::getNumThreads();
    for (const int threads : kThreads) {
        cv::setNumThreads(threads);
        for (const auto& c : cases) {
            if (c.size.area() > kLargestArea)
                continue;
            for (const int interpolation : {cv::INTER_CUBIC, cv::INTER_LINEAR}) {
                SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height) + ", " +
                             std::to_string(c.degrees) + " degrees, interpolation " + std::to_string(interpolation) +
                             ", threads " + std::to_string(threads));
                const cv::Mat source = PaddedNoise(c.size, c.margin, c.padding, 7);
                cv::Mat matrix = cv::getRotationMatrix2D({source.cols / 2.0F, source.rows / 3.0F}, c.degrees, c.scale);
                matrix.at<double>(0, 2) += c.shift.x;
                matrix.at<double>(1, 2) += c.shift.y;

                cv::Mat expected;
                cv::warpAffine(source, expected, matrix, source.size(), interpolation, cv::BORDER_CONSTANT,
                               cv::Scalar(c.background));
                cv::Mat warped(source.size(), CV_8UC1, cv::Scalar(99));
                ZR::WarpAffineInBlocks(source, warped, cv::Matx23d(matrix), interpolation, c.background);
                EXPECT_EQ(cv::norm(warped, expected, cv::NORM_INF), 0);
            }
        }
    }
    cv::setNumThreads(threadsBefore);
}

TEST(WarpAffineInBlocks, SumsBicubicWindowsOfTheExtremesAsWarpAffine)
{
    // Here OpenCV's weights are summed by the warp itself, or the test above would only test cv::remap.
    ASSERT_TRUE(ZR::SumsCubicBlocksItself());
    // A checkerboard of black and white overshoots most on both sides; scaled, its windows take every weight table.
    cv::Mat source(900, 700, CV_8UC1, cv::Scalar(255));
    source({100, 100, 500, 700}).forEach<unsigned char>([](unsigned char& pixel, const int* at) {
        pixel = (at[0] / 2 + at[1]) % 2 == 0 ? 255 : 0;
    });
    for (const double degrees : {0.7, -1.3}) {
        SCOPED_TRACE(degrees);
        const cv::Mat matrix = cv::getRotationMatrix2D({351.3F, 448.9F}, degrees, 1.013);
        cv::Mat expected;
        cv::warpAffine(source, expected, matrix, source.size(), cv::INTER_CUBIC, cv::BORDER_CONSTANT, cv::Scalar(0));
        cv::Mat warped(source.size(), CV_8UC1);
        ZR::WarpAffineInBlocks(source, warped, cv::Matx23d(matrix), cv::INTER_CUBIC, 0);
        EXPECT_EQ(cv::norm(warped, expected, cv::NORM_INF), 0);
    }
}

} // namespace
