#pragma once

#include <opencv2/core/utility.hpp>

namespace test {

/// The numbers of OpenCV threads on which a parallel form is compared with its plain one.
#ifdef __SANITIZE_THREAD__
// The thread sanitizer cannot see into OpenCV's thread pool, and would take its hand-overs for races.
inline constexpr int kThreadCounts[]{1};
#else
inline constexpr int kThreadCounts[]{1, 4};
#endif

/// Sets OpenCV's number of threads while this lives.
class OpenCvThreads {
public:
    explicit OpenCvThreads(int threads) : before_(cv::getNumThreads()) { cv::setNumThreads(threads); }
    ~OpenCvThreads() { cv::setNumThreads(before_); }

    OpenCvThreads(const OpenCvThreads&) = delete;
    OpenCvThreads& operator=(const OpenCvThreads&) = delete;

private:
    int before_;
};

} // namespace test
