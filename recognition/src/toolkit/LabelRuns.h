#pragma once

/// The measuring of an area-labelled image's runs, in each form that a machine may run.

#include "toolkit/AreaLabeling.h"

#include <opencv2/core.hpp>

#include <vector>

namespace ZR::labelruns {

/// Adds each run of equal labels in rows [begin, end) of a 16-bit label image, between the columns of `columns`, to
/// the box and pixel count of its area; labels 0, below it or past the areas are passed over. Runs found eight labels
/// at a time: the form of every machine.
void MeasureRowsWithBaseline(const cv::Mat& labels, cv::Range columns, int begin, int end,
                             std::vector<tagLabelingArea>& areas);

/// The same, runs found sixteen labels at a time; for machines with AVX2 only.
void MeasureRowsWithAvx2(const cv::Mat& labels, cv::Range columns, int begin, int end,
                         std::vector<tagLabelingArea>& areas);

} // namespace ZR::labelruns
