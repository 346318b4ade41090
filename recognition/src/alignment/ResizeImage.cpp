/*
 * Resizes 8-bit images by giving each new pixel the brightest of chosen source pixels, so that
 * thin bright lines survive shrinking. ResizeImage() first tries whole-number ratios, and falls
 * back on ResizeImageEx() for other factors or when the ratio is declined. Both list, for each
 * axis, the source lines behind every new line, and hand the two lists to Resample(). An axis that
 * the direction does not name gets a ratio or factor of 1 and so keeps its length.
 */
#include "alignment/ResizeImage.h"

#include "Bands.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/Numeric.h"

#include <algorithm>
#include <cmath>
#include <vector>

using ZR::Axis;

namespace {

/// Absorbs the rounding error in a product or quotient that should be a whole number.
constexpr double kSlack = 1e-5;

/// For each new row, or column, the source rows or columns that it covers. One that covers none is 0.
using Blocks = std::vector<std::vector<int>>;

bool IsDirection(int nDir)
{
    return nDir == ZR::kResizeRows || nDir == ZR::kResizeColumns || nDir == ZR::kResizeBoth;
}

bool Changes(int nDir, Axis axis)
{
    return nDir == ZR::kResizeBoth || nDir == Select(axis, ZR::kResizeColumns, ZR::kResizeRows);
}

// The count is rounded to the nearest: 11 lines at a ratio of 4 make 3 blocks, the last of 3
// lines, while 9 lines make 2 blocks and the ninth line is dropped.
Blocks BlocksOfRatio(int length, int ratio)
{
    Blocks blocks(ZR::RoundToInt(static_cast<double>(length) / ratio));
    for (int i = 0; i < length && i / ratio < std::ssize(blocks); ++i)
        blocks[i / ratio].push_back(i);
    return blocks;
}

// A factor of 0.75 turns 4 lines into the blocks {0, 1}, {1, 2} and {2, 3}, so neighbours may
// share a line. A factor of 2 turns 2 lines into {0}, {0}, {1} and {1}.
Blocks BlocksOfFactor(int length, double factor)
{
    constexpr double kOverrun = 0.4;
    const double step = 1 / factor;
    Blocks blocks(ZR::RoundToInt(factor * length));
    // The steps are added up, not multiplied out: their rounding errors decide which line is repeated or left out.
    for (double start = 0; start < length + kOverrun; start += step) {
        const auto index = static_cast<std::size_t>(factor * start + kSlack);
        if (index >= blocks.size())
            break;
        blocks[index].clear();
        for (double at = start; at < start + step && at < length; at += 1)
            blocks[index].push_back(static_cast<int>(at));
    }
    return blocks;
}

/// Each new row from its own source rows, so bands of rows may be made on several threads at once.
cv::Mat Resample(const cv::Mat& src, const Blocks& rows, const Blocks& columns)
{
    constexpr int kBandPixels = 16384;
    cv::Mat1b dst(static_cast<int>(rows.size()), static_cast<int>(columns.size()), static_cast<unsigned char>(0));
    if (dst.empty())
        return dst;
    const auto resampleRows = [&](cv::Range band, cv::Mat& columnMaxima) {
        for (int y = band.start; y < band.end; ++y) {
            if (rows[y].empty())
                continue;
            // A copy, since the maxima below are written into it and must not reach the source.
            src.row(rows[y].front()).copyTo(columnMaxima);
            for (std::size_t i = 1; i < rows[y].size(); ++i)
                cv::max(columnMaxima, src.row(rows[y][i]), columnMaxima);

            const unsigned char* const top = src.ptr(rows[y].front());
            const unsigned char* const left = columnMaxima.ptr();
            unsigned char* out = dst[y];
            for (const std::vector<int>& block : columns) {
                // What counts is the block's first column, over all its rows, and the rest of its
                // first row. A 2 x 2 block of 10, 20 over 30, 200 gives 30. A bright row or column
                // that crosses the whole block still meets one of the two.
                unsigned char brightest = block.empty() ? 0 : left[block.front()];
                for (std::size_t i = 1; i < block.size(); ++i)
                    brightest = std::max(brightest, top[block[i]]);
                *out++ = brightest;
            }
        }
    };
    // A source 4096 columns wide gets bands of 4 new rows, and one wider than 16384 still gets 1.
    ZR::ForEachBandInParallel(
        dst.rows, std::max(1, kBandPixels / std::max(src.cols, 1)), [] { return cv::Mat(); }, resampleRows);
    return dst;
}

} // namespace

bool ResizeImage(const cv::Mat_<unsigned char>& src, cv::Mat& dst, double reduce, int nDir)
{
    const cv::Size size = src.size();
    const double inverse = 1.0 / reduce;
    // A reduce of 0.5 gives 2 and counts as a ratio; 0.995 gives about 1.005 and does not. 0.05
    // gives 20, which ResizeImageByFixedRatio() declines, so ResizeImageEx() takes over.
    const bool isRatio = std::abs(inverse - ZR::round(inverse)) < kSlack;
    const bool done = (isRatio && ResizeImageByFixedRatio(src, dst, ZR::RoundToInt(inverse), nDir)) ||
                      ResizeImageEx(src, dst, reduce, nDir);
    ZR_LOG("%s(src(rows:%d cols:%d) reduce:%G nDir:%d) -> %s dst(rows:%d cols:%d)\n", __func__, size.height, size.width,
           reduce, nDir, done ? "T" : "F", dst.rows, dst.cols);
    return done;
}

bool ResizeImageByFixedRatio(const cv::Mat_<unsigned char>& src, cv::Mat& dst, int ratio, int nDir)
{
    constexpr int kLargestRatio = 10;
    if (ratio == 1) {
        dst = src.clone();
        return true;
    }
    if (ratio < 1 || ratio > kLargestRatio || !IsDirection(nDir))
        return false;

    const cv::Size size = src.size();
    const auto blocks = [&](Axis axis) { return BlocksOfRatio(Extent(size, axis), Changes(nDir, axis) ? ratio : 1); };
    dst = Resample(src, blocks(Axis::Y), blocks(Axis::X));
    ZR_LOG("%s(src(rows:%d cols:%d) ratio:%d nDir:%d) -> dst(rows:%d cols:%d)\n", __func__, size.height, size.width,
           ratio, nDir, dst.rows, dst.cols);
    return true;
}

bool ResizeImageEx(const cv::Mat_<unsigned char>& src, cv::Mat& dst, double reduce, int nDir)
{
    if (!IsDirection(nDir))
        return false;
    // Throws for a factor of 0 or less, whereas an unknown direction only returns false.
    CV_Assert(reduce > 0);

    const cv::Size size = src.size();
    const auto blocks = [&](Axis axis) { return BlocksOfFactor(Extent(size, axis), Changes(nDir, axis) ? reduce : 1); };
    dst = Resample(src, blocks(Axis::Y), blocks(Axis::X));
    ZR_LOG("%s(src(rows:%d cols:%d) reduce:%G nDir:%d) -> dst(rows:%d cols:%d)\n", __func__, size.height, size.width,
           reduce, nDir, dst.rows, dst.cols);
    return true;
}
