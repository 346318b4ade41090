#pragma once

#include <opencv2/core/utility.hpp>

#include <string>

/// A stopwatch on OpenCV's tick counter. Until it is started it measures from tick 0.
class cvTimer {
public:
    void Start() { start_ = static_cast<double>(cv::getTickCount()); }

    /// The time since Start().
    double GetSec() const { return (static_cast<double>(cv::getTickCount()) - start_) / cv::getTickFrequency(); }
    double GetMilliSec() const { return GetSec() * 1000.0; }

    /// Reports the label and the seconds since Start(): to standard output (mode 0), to a numbered debug file (mode 1),
    /// or to both (any other mode). A folder that is not empty replaces the debug path. Defined in the debug room.
    void PrintSec(std::string label, char mode, std::string folder) const;

private:
    double start_ = 0.0;
};
