/*
 * Checks each form of the label-run measuring against a plain count made pixel by pixel. Random
 * rows of 16-bit labels are laid out in short and long runs, and the expected box and pixel count
 * of each area grow one pixel at a time. Each form that the processor can run then measures the
 * same rows into fresh areas of its own. Forms share one signature, so a further one joins the
 * test by being pushed onto the list.
 */
#include "LabelRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ZR {
namespace {

TEST(LabelRuns, EveryFormMeasuresTheRunsOfEachArea)
{
    using Form = void (*)(const cv::Mat&, cv::Range, int, int, std::vector<tagLabelingArea>&);
    std::vector<Form> forms{labelruns::MeasureRowsWithBaseline};
    if (__builtin_cpu_supports("avx2"))
        forms.push_back(labelruns::MeasureRowsWithAvx2);

    // 0 and -1 (every bit set) are no area, nor is 5 past the four areas.
    const short labels[] = {0, 1, 2, 3, 4, -1, 5};
    std::mt19937 random(14);
    for (const int width : {1, 7, 15, 16, 17, 31, 32, 33, 48, 64, 130}) {
        // The second range cuts runs at both ends: at width 16 it is columns 5 to 11 (16 / 3 up to
        // 16 - 16 / 4).
        for (const cv::Range columns : {cv::Range(0, width), cv::Range(width / 3, width - width / 4)}) {
            SCOPED_TRACE(testing::Message() << width << " wide, columns " << columns.start << " to " << columns.end);
            // Padded rows: the bottom right corner of a wider image, so that its last label ends the buffer. Runs of
            // any length, long ones too.
            const int rows = 5;
            cv::Mat wide(rows, width + 5, CV_16SC1);
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < wide.cols;) {
                    const int length = random() % 4 == 0 ? 1 + static_cast<int>(random() % 40) : 1;
                    const short label = labels[random() % std::size(labels)];
                    for (int i = 0; i < length && x < wide.cols; ++i, ++x)
                        wide.at<short>(y, x) = label;
                }
            }
            const cv::Mat image = wide(cv::Rect(5, 0, width, rows));

            std::vector<tagLabelingArea> expected(4);
            // Row 0 is left out here because the forms are given rows 1 to 5; a form that also
            // counted row 0 would report too many pixels.
            for (int y = 1; y < rows; ++y) {
                for (int x = columns.start; x < columns.end; ++x) {
                    const short label = image.at<short>(y, x);
                    if (label < 1 || label > 4)
                        continue;
                    // Uniting an empty cv::Rect with another yields the other, so an area's first
                    // pixel sets its box.
                    expected[label - 1].rect |= cv::Rect(x, y, 1, 1);
                    ++expected[label - 1].pixelCount;
                }
            }
            for (const Form form : forms) {
                std::vector<tagLabelingArea> areas(4);
                form(image, columns, 1, rows, areas);
                for (std::size_t i = 0; i < areas.size(); ++i) {
                    EXPECT_EQ(areas[i].rect, expected[i].rect) << i + 1;
                    EXPECT_EQ(areas[i].pixelCount, expected[i].pixelCount) << i + 1;
                }
            }
        }
    }
}

} // namespace
} // namespace ZR
