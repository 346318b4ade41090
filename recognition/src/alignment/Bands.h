#pragma once

#include <opencv2/core/types.hpp>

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

} // namespace ZR
