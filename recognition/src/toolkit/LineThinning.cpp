#include "toolkit/LineThinning.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ThreadBands.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace {

constexpr unsigned char kLine = 255;
constexpr unsigned char kBackground = 0;

/// Takes one pixel off each free end of the run first..last in every pass, until a pass changes nothing.
/// Returns the number of passes that changed it.
unsigned ThinRun(std::span<unsigned char> row, int first, int last)
{
    const int width = static_cast<int>(row.size());
    const bool freeStart = first > 0 && row[first - 1] == kBackground;
    const bool freeEnd = last < width - 2 && row[last + 1] == kBackground;
    for (unsigned passes = 0;; ++passes) {
        const int length = last - first + 1;
        const bool dropFirst = freeStart && length >= 2 && first < width - 3;
        const bool dropLast = freeEnd && length >= 3;
        if (!dropFirst && !dropLast)
            return passes;
        if (dropFirst)
            row[first++] = kBackground;
        if (dropLast)
            row[last--] = kBackground;
    }
}

constexpr int kShortestRow = 5;

/// The first pixel of a line in [from, end), or `end`. Most of a row is background, which memchr() passes over a
/// vector at a time.
const unsigned char* FindLine(const unsigned char* from, const unsigned char* end)
{
    const void* found = std::memchr(from, kLine, static_cast<std::size_t>(end - from));
    return found ? static_cast<const unsigned char*>(found) : end;
}

/// The passes needed for rows [begin, end), without the last one, which changes nothing.
unsigned ThinRowRange(cv::Mat& image, int begin, int end)
{
    unsigned passes = 0;
    for (int y = begin; y < end; ++y) {
        const std::span row(image.ptr(y), static_cast<std::size_t>(image.cols));
        const unsigned char* const start = row.data();
        const unsigned char* const rowEnd = start + row.size();
        const unsigned char* run = FindLine(start, rowEnd);
        while (run != rowEnd) {
            const auto* end = std::find_if(run, rowEnd, [](unsigned char pixel) { return pixel != kLine; });
            const int first = static_cast<int>(run - start);
            const int last = static_cast<int>(end - start) - 1;
            passes = std::max(passes, ThinRun(row, first, last));
            run = FindLine(end, rowEnd);
        }
    }
    return passes;
}

/// Returns the passes needed for the whole image, with the last one, which changes nothing.
unsigned ThinRowsPlain(cv::Mat& image)
{
    if (image.cols < kShortestRow)
        return 1;
    return ThinRowRange(image, 0, image.rows) + 1;
}

/// ThinRowsPlain() in bands of rows on OpenCV's threads. It is the same, since each row is thinned on its own, and the
/// passes of the whole are the most that any band needs.
unsigned ThinRows(cv::Mat& image)
{
    const int bands = ZR::ThreadBands(image.rows);
    if (bands <= 1 || image.cols < kShortestRow)
        return ThinRowsPlain(image);
    std::vector<unsigned> passes(bands, 0);
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band)
            passes[band] = ThinRowRange(image, image.rows * band / bands, image.rows * (band + 1) / bands);
    });
    return std::ranges::max(passes) + 1;
}

/// cv::transpose() in bands of the result's rows on OpenCV's threads: each is a band of the source's columns.
void Transpose(const cv::Mat& source, cv::Mat& result)
{
    result.create(source.cols, source.rows, source.type());
    const int bands = ZR::ThreadBands(result.rows);
    cv::parallel_for_(
        cv::Range(0, result.rows),
        [&](const cv::Range& range) {
            cv::Mat band = result.rowRange(range);
            cv::transpose(source.colRange(range), band);
        },
        bands);
}

unsigned ThinColumns(cv::Mat& image)
{
    if (image.empty())
        return 1;
    cv::Mat transposed;
    Transpose(image, transposed);
    const unsigned passes = ThinRows(transposed);
    Transpose(transposed, image);
    return passes;
}

void ThinAndLog(const char* name, cv::Mat& image, unsigned (*thin)(cv::Mat&))
{
    CV_Assert(image.type() == CV_8UC1);
    const LogScope trace(name, LogExit::None);
    const unsigned passes = thin(image);
    ZR_LOG("%s end (loopCount:%u elapsed: %G(s))\n", name, passes, trace.Elapsed());
}

} // namespace

int LineThinning::ExecDirectionXExt(cv::Mat& image)
{
    ThinAndLog(__func__, image, ThinRows);
    thinImage_ = image;
    return SUCCESS;
}

int LineThinning::ExecDirectionYExt(cv::Mat& image)
{
    ThinAndLog(__func__, image, ThinColumns);
    thinImage_ = image;
    return SUCCESS;
}
