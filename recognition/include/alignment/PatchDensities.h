#pragma once

// Checks an alignment by comparing the grey at each patch centre of the reference with that at its place in the scan.

#include "foundation/PatchKey.h"
#include "foundation/PatchList.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

/// Statistics of the differences reference - scan, in grey levels.
struct ComparePatchDensityResult {
    double ave = 0;
    double max = -255.0;
    double min = 255.0;
    double sigma = 0; ///< The sample standard deviation.
    std::uint32_t Total = 0;
    std::uint32_t Mismatch1 = 0; ///< Patches that differ by more than the first threshold.
    std::uint32_t Mismatch2 = 0; ///< Those of them that are also more than the second threshold from `ave`.
};

/// The mean grey of the 5 x 5 pixels around p, as far as they lie in the image; 0 when none does.
double CalcNeighborAve(const cv::Mat& image, cv::Point p);

/// Replaces `densities` by that mean at the centre of every patch, list by list.
void GetPatchDensities(std::vector<float>& densities, const std::vector<ZR::PatchList>& lists, const cv::Mat& image);

/// Compares two sets of densities under two thresholds, and logs the outcome. Given both the lists that the densities
/// came from and `mismatches`, it also names the patches of `Mismatch2` and writes the debug table "TMDensityDiff".
void ComparePatchDensities(ComparePatchDensityResult& result, const std::vector<float>& cisPatchDensities,
                           const std::vector<float>& refPatchDensities, const int* thresholds,
                           const std::vector<ZR::PatchList>* lists, std::vector<ZR::PatchKey>* mismatches);
