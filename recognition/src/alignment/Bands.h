#pragma once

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

/// The same bands on OpenCV's threads: `work(rows, scratch)` gets a scratch of the thread's own, made by `makeScratch`,
/// so that bands share only what they read and each owns no more than its scratch. Bands must write to places of their
/// own; each band is worked exactly as ForEachBand would work it, so the result does not depend on the threads.
template <typename MakeScratch, typename Work>
void ForEachBandInParallel(int rows, int bandRows, MakeScratch&& makeScratch, Work&& work)
{
    const int bands = (rows + bandRows - 1) / bandRows;
    // A few stripes for each thread balance the load, and each stripe makes its scratch only once.
    constexpr int kStripesPerThread = 2;
    const auto workStripe = [&](const cv::Range& stripe) {
        auto scratch = makeScratch();
        for (int band = stripe.start; band < stripe.end; ++band) {
            const int first = band * bandRows;
            work(cv::Range(first, std::min(first + bandRows, rows)), scratch);
        }
    };
    if (bands <= 0)
        return;
    // On one thread, one stripe and one scratch.
    if (const int threads = cv::getNumThreads(); threads > 1)
        cv::parallel_for_(cv::Range(0, bands), workStripe, kStripesPerThread * threads);
    else
        workStripe(cv::Range(0, bands));
}

} // namespace ZR
