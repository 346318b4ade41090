#pragma once

#include "scan/DetectLineNoise.h"

#include <opencv2/core.hpp>

#include <vector>

/// Repairs the noisy columns of a scan from their neighbours.
class LineNoiseCorrection {
public:
    /// Values of `type`.
    static constexpr int kProtectWhite = 0; ///< grey 255 is carried through the repair as 1
    static constexpr int kPlain = 1;

    /// Runs of up to this many columns are replaced whole; of a wider run only the second tier is.
    explicit LineNoiseCorrection(int nThresLineNoiseWidthMax);

    /// Repairs `runs` in a CV_8UC1 image in place, or median-filters all of it when there is more than one run for
    /// every three columns. Returns SUCCESS, or FAILURE for an image without columns.
    int LineNoiseModification(cv::Mat& image, std::vector<ZR::tagReplaceIndex>& runs, int type) const;

private:
    int nThresLineNoiseWidthMax_;
};

/// Turns every pixel of 255 into 1.
void Value255To1(cv::Mat& image);

/// Turns every pixel of 1 into 255.
void Value1To255(cv::Mat& image);
