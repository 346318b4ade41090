#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace ZR {

/// A run of noisy scan columns, both ends included, and the sound columns from which it is repaired.
struct tagReplaceIndex {
    static constexpr std::int32_t kNone = -1;

    std::int32_t first = kNone;
    std::int32_t last = kNone;
    std::int32_t nearestValidLeft = kNone;
    std::int32_t nearestValidRight = kNone;
    std::int32_t tierFirst = kNone; ///< the second tier is a stepped part of a wide run
    std::int32_t tierLast = kNone;

    bool operator==(const tagReplaceIndex&) const = default;
};

} // namespace ZR

/// Judges the elements of the image sensor by the first lines of a scan (CV_8UC1), which show only the even backing.
/// Each element draws one column. A detector serves for one calibration or one detection.
class DetectLineNoise {
public:
    /// Evens out the gains of the columns, in place. Grey 255 is neither changed nor produced.
    void CalibrateCisImage(cv::Mat& image);

    /// Adds the pixels below 255 in the rows `firstRow` to `lastRow` (inclusive) to the sums and counts of their
    /// columns.
    void CalcPixelStatistics(const cv::Mat& image, int firstRow, int lastRow);

    /// Finds the runs of noisy columns, from left to right. Returns SUCCESS, or FAILURE with `runs` unchanged.
    int DetectLineNoiseIndex(cv::Mat& image, std::vector<ZR::tagReplaceIndex>& runs);

    /// Takes the top rows of the image as the shading strip. Returns SUCCESS, or FAILURE for an empty image.
    int ExtractShadingAreaEx(const cv::Mat& image);

    /// Finds the noisy columns of the shading strip. Returns SUCCESS.
    int ExtractInvalidPixels();

private:
    bool CalcGains();
    void ApplyGains(cv::Mat& image) const;

    cv::Mat shadingImage_; ///< a view of the scan
    cv::Rect shadingRect_;
    std::vector<ZR::tagReplaceIndex> replaceIndexes_;
    std::vector<float> gains_;
    std::vector<std::uint32_t> columnSums_;
    std::vector<std::uint16_t> columnCounts_;
    std::vector<std::uint8_t> columnMeans_;
};

/// Writes the runs of flagged columns, and their statistics, to the algorithm log.
void DumpNoiseLines(const std::vector<bool>& noisy);
