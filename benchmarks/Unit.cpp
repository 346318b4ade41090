/*
 * Times the warp that serves as the unit of speed. It runs on the first request and the result is
 * kept, so all figures of a process share one unit.
 */
#include "Unit.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <limits>

namespace bench {

namespace {

double TimeWarp()
{
    cv::Mat scan(3808, 3638, CV_8UC1);
    cv::randu(scan, 0, 255);
    const cv::Mat rotation = cv::getRotationMatrix2D({1819, 1904}, 1.0, 1.0);

    cv::Mat turned;
    double best = std::numeric_limits<double>::max();
    for (int attempt = 0; attempt < 7; ++attempt) {
        cv::TickMeter meter;
        meter.start();
        cv::warpAffine(scan, turned, rotation, scan.size(), cv::INTER_CUBIC);
        meter.stop();
        // The fastest of seven attempts, since other load can only make a warp slower.
        best = std::min(best, meter.getTimeSec());
    }
    return best;
}

} // namespace

double Unit()
{
    static const double seconds = TimeWarp();
    return seconds;
}

} // namespace bench
