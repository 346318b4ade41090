// The print under a recognised grid: patches that hold faint steps of a tone ramp, and a line that leans from the
// others.

#include "extractor/PrintUnderGrid.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>

namespace {

using namespace ZR::ConfidenceFlag;

constexpr int kSide = 120;
constexpr int kRows = 2;
constexpr int kColumns = 3;
constexpr int kLeft = 100;
constexpr int kTop = 100;

/// A grey scan with the noise of the scanner, whose patch (row, column) is painted by `paint` into its box.
cv::Mat Scan(const std::function<void(cv::Mat, int, int)>& paint, int rows = kRows, int columns = kColumns)
{
    cv::Mat scan(kTop * 2 + rows * kSide, kLeft * 2 + columns * kSide, CV_8UC1, cv::Scalar(230));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            paint(scan(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide)), row, column);
    }
    cv::Mat noise(scan.size(), CV_16SC1);
    cv::theRNG().state = 7;
    cv::randn(noise, 0, 2);
    cv::Mat noisy;
    scan.convertTo(noisy, CV_16SC1);
    noisy += noise;
    noisy.convertTo(scan, CV_8UC1);
    return scan;
}

/// The grid that the scan's boxes make.
ZR::PatchList Grid(int rows = kRows, int columns = kColumns)
{
    ZR::PatchList list;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            ZR::Patch patch;
            const cv::Rect box(kLeft + column * kSide, kTop + row * kSide, kSide, kSide);
            patch.rect = ZR::ImageRect::FromCvRect(box);
            patch.center = {box.x + kSide / 2.0, box.y + kSide / 2.0};
            patch.row = static_cast<std::uint16_t>(row);
            patch.column = static_cast<std::uint16_t>(column);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows);
    list.cols_ = static_cast<unsigned>(columns);
    list.patchSize_ = cv::Size2f(kSide, kSide);
    list.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(kLeft, kTop, columns * kSide, rows * kSide));
    return list;
}

int Tone(int row, int column)
{
    return 60 + 20 * (row * kColumns + column);
}

/// Each box filled with `steps` tones 2 levels apart, side by side across the axis (0 for x, 1 for y).
std::function<void(cv::Mat, int, int)> Steps(int steps, int axis)
{
    return [=](cv::Mat box, int row, int column) {
        for (int step = 0; step < steps; ++step) {
            const int from = step * kSide / steps;
            const int to = (step + 1) * kSide / steps;
            const cv::Rect part = axis == 0 ? cv::Rect(from, 0, to - from, kSide) : cv::Rect(0, from, kSide, to - from);
            box(part).setTo(Tone(row, column) + 2 * step);
        }
    };
}

TEST(PrintUnderGrid, RefusesPatchesThatHoldStepsOfARamp)
{
    const struct {
        const char* sheet;
        std::function<void(cv::Mat, int, int)> paint;
        ConfidenceFlags expected;
    } cases[] = {
        {"solid patches", Steps(1, 0), 0},
        {"two steps across x", Steps(2, 0), kPatchWidthMismatchError},
        {"three steps across x", Steps(3, 0), kPatchWidthMismatchError},
        {"three steps across y", Steps(3, 1), kPatchHeightMismatchError},
        {"one patch beside a blot",
         [](cv::Mat box, int row, int column) { Steps(row == 0 && column == 0 ? 2 : 1, 0)(box, row, column); }, 0},
    };
    for (const auto& [sheet, paint, expected] : cases) {
        for (const bool defined : {false, true}) {
            const ConfidenceFlags flags = ZR::CheckPrintUnderGrid(Scan(paint), Grid(), defined);
            EXPECT_EQ(flags & (kPatchWidthMismatchError | kPatchHeightMismatchError), expected)
                << sheet << (defined ? ", defined" : "");
        }
    }
}

TEST(PrintUnderGrid, RefusesADefinedGridWithALineThatLeansFromTheOthers)
{
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    const struct {
        const char* grid;
        bool row;
        double lean; // in pixels from one end of the line to the other
        ConfidenceFlags expected;
    } cases[] = {
        {"parallel", true, 0, 0},
        {"a row a little askew", true, 1.5, 0},
        {"a leaning row", true, 3, kPatchHeightDeviationError},
        {"a leaning column", false, -3, kPatchWidthDeviationError},
    };
    const cv::Mat scan = Scan(Steps(1, 0), kManyRows, kManyColumns);
    for (const auto& [grid, row, lean, expected] : cases) {
        ZR::PatchList list = Grid(kManyRows, kManyColumns);
        for (ZR::Patch& patch : list.patches_) {
            if (row && patch.row == 2)
                patch.center.y += lean * (patch.column / (kManyColumns - 1.0) - 0.5);
            if (!row && patch.column == 1)
                patch.center.x += lean * (patch.row / (kManyRows - 1.0) - 0.5);
        }
        const ConfidenceFlags deviations = kPatchWidthDeviationError | kPatchHeightDeviationError;
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, true) & deviations, expected) << grid;
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & deviations, 0U) << grid << ", without a definition";
    }
}

} // namespace
