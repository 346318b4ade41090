/*
 * Checks each form of the sign-flip clearing against a plain loop. Random edge values and non-zero
 * marks go in; a mark must become 0 exactly where the two neighbours one step before and after it
 * have a negative product, and stay untouched elsewhere, including the margin one step wide.
 */
#include "SignFlips.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ZR {
namespace {

TEST(SignFlips, EveryFormClearsWhereTheNeighboursProductIsBelowZero)
{
    using Form = void (*)(const cv::Mat&, cv::Mat&, cv::Point);
    std::vector<Form> forms{signflips::ClearSignFlipsWithBaseline};
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(signflips::ClearSignFlipsWithAvx2);

    // Chosen to upset products cut to 16 bits: 181 x -182 = -32942 would wrap to the positive
    // 32594, and 256 x -256 = -65536 would leave 0.
    const short values[] = {0, 1, -1, 2, -2, 181, -182, 256, -256, 32767, -32768};
    const cv::Point steps[] = {{1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 3}};
    std::mt19937 random(14);
    for (const int width : {1, 2, 7, 15, 16, 17, 31, 32, 33, 34, 64, 65, 130}) {
        for (const cv::Point step : steps) {
            SCOPED_TRACE(testing::Message() << width << " wide, step " << step);
            // Padded rows: the bottom right corner of a wider image, so that its last pixel ends the buffer.
            const int rows = 7;
            cv::Mat wide(rows, width + 3, CV_16SC1);
            for (int y = 0; y < wide.rows; ++y)
                for (int x = 0; x < wide.cols; ++x)
                    wide.at<short>(y, x) = values[random() % std::size(values)];
            const cv::Mat edges = wide(cv::Rect(3, 0, width, rows));
            cv::Mat marks(rows, width, CV_8UC1);
            // Marks run from 1 to 255, so a wrongly cleared pixel cannot hide behind a 0 that was
            // there before.
            cv::randu(marks, 1, 256);

            cv::Mat expected = marks.clone();
            for (int y = step.y; y < rows - step.y; ++y)
                for (int x = step.x; x < width - step.x; ++x)
                    if (edges.at<short>(y - step.y, x - step.x) * edges.at<short>(y + step.y, x + step.x) < 0)
                        expected.at<unsigned char>(y, x) = 0;
            for (const Form form : forms) {
                cv::Mat result = marks.clone();
                form(edges, result, step);
                EXPECT_EQ(cv::countNonZero(result != expected), 0);
            }
        }
    }
}

} // namespace
} // namespace ZR
