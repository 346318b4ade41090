#pragma once

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>

namespace ZR {

/// Calls `work` with consecutive ranges of at most `bandRows` that together cover the rows from 0.
/// Working in bands keeps intermediate results in the cache, and spares the fresh memory that whole images would take.
template <typename Work>
void ForEachBand(int rows, int bandRows, Work&& work)
{
    for (int first = 0; first < rows; first += bandRows)
        work(cv::Range(first, std::min(first + bandRows, rows)));
}

/// Images that one thread keeps from band to band.
struct BandBuffers {
    cv::Mat first;
    cv::Mat second;
    cv::Mat third;
};

/// ForEachBand() with the bands shared out among threads, each of which calls `work(band, buffers)` with buffers of
/// its own. A band's work must write nothing that another band's reads or writes, so the order does not matter.
/// So many threads work at once that their buffers, of `bufferBytes` each, take at most a few megabytes more.
template <typename Work>
void ForEachBandInParallel(int rows, int bandRows, double bufferBytes, Work&& work)
{
    constexpr double kSpareBytes = 8e6;
    const int bands = (rows + bandRows - 1) / bandRows;
    const int threads = static_cast<int>(kSpareBytes / std::max(bufferBytes, 1.0)) + 1;
    const int stripes = std::clamp(std::min(threads, cv::getNumThreads()), 1, std::max(bands, 1));
    cv::parallel_for_(
        cv::Range(0, bands),
        [&](const cv::Range& range) {
            BandBuffers buffers;
            for (int band = range.start; band < range.end; ++band)
                work(cv::Range(band * bandRows, std::min((band + 1) * bandRows, rows)), buffers);
        },
        stripes);
}

} // namespace ZR
