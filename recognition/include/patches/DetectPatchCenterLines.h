#pragma once

#include "foundation/PatchMetrics.h"
#include "patches/HoughLineDetection.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <utility>
#include <vector>

/// Makes the centre lines of an edited or a vAro chart: one between any two edges a patch apart, and more at their
/// common interval wherever one is missing, out to the ends of the chart's image.
class DetectPatchCenterLines {
public:
    /// `masked` for a chart cut from a scan masked round its areas, which draws a border round each. `grey`, the
    /// chart's 8-bit image, the size of the edge images less their margins, tells where a masked chart's print lies.
    explicit DetectPatchCenterLines(bool masked = false, cv::Mat grey = {}) : masked_(masked), grey_(std::move(grey)) {}

    /// The centre lines of the rows, added to `centerBins`; `edgeBins` are sorted by rho. `threshold` is the number of
    /// rho bins by which a pair of edges may miss the patch size. `meanInterval`, unless null, receives pixels.
    /// Returns SUCCESS, or DETECT_NO_DATA with nothing written.
    int DetectRailLines(const HoughLineDetection& hough, const std::vector<HoughBin>& edgeBins,
                        const PatchMetrics& metrics, std::vector<HoughBin>& centerBins, const cv::Mat& edgeImage,
                        int threshold, double* meanInterval = nullptr) const;

    /// The same for the columns, but the pairing follows gl_nThres_Width whatever `threshold` says.
    int DetectMeasLines(const HoughLineDetection& hough, const std::vector<HoughBin>& edgeBins,
                        const PatchMetrics& metrics, std::vector<HoughBin>& centerBins, const cv::Mat& edgeImage,
                        int threshold) const;

    /// Whether the chart holds print between two edges, rather than bare paper. Given it, a band between two patches
    /// found side by side, bounded by the edges that end the one and begin the other, that misses their size by more
    /// than the threshold but by no more than a fifth, is taken for a patch where it holds print: the wider inner strip
    /// of a target whose outer strips print narrower. Without it such a band is passed over, as a gap would be.
    using PrintTest = std::function<bool(const HoughBin& low, const HoughBin& high)>;
    void SetPrintTest(PrintTest holdsPrint) { holdsPrint_ = std::move(holdsPrint); }

private:
    bool masked_;
    PrintTest holdsPrint_;
    cv::Mat grey_;
};

/// While the algorithm log is open, appends a table and a histogram of the intervals between the bins to a file.
/// `meanInterval` is in rho bins, or 0 for the bins' own; `title` may be null. False when nothing could be written.
bool WriteHoughLinesToCSV(const std::vector<HoughBin>& bins, const HoughLineDetection& hough, const char* path,
                          double meanInterval, const char* title);
