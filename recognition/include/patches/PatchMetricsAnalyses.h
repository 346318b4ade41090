#pragma once

#include "foundation/PatchMetrics.h"
#include "patches/HoughLineDetection.h"

#include <cstdint>
#include <vector>

/// Derives a chart's typical patch and gap from the distances between its neighbouring edges.
class PatchMetricsAnalyses {
public:
    /// Both sets of edges are sorted by rho. What cannot be found stays 0.
    PatchMetricsAnalyses(const std::vector<HoughBin>& verticalBins, const std::vector<HoughBin>& horizontalBins);

    /// The same, but only the gaps come from those edges: the patch sizes come from `widthBins` and `heightBins`.
    PatchMetricsAnalyses(const std::vector<HoughBin>& verticalBins, const std::vector<HoughBin>& horizontalBins,
                         const std::vector<HoughBin>& widthBins, const std::vector<HoughBin>& heightBins);

    PatchMetrics GetPatchMetrics() const { return metrics_; }

    /// Of the distances from `low` to `high` millimetres, counts and averages those near the most frequent one. Without
    /// `withEnds`, the distances from the first line to the next and from the last but one to the last count only where
    /// one between inner lines lies in the range too.
    void CalcMeanLengthAndNumInRange(const std::vector<HoughBin>& bins, double low, double high, std::uint16_t& count,
                                     double& mean, bool withEnds = true) const;

private:
    PatchMetrics metrics_;
    std::uint16_t resolutionRho; ///< Bins per pixel.
};
