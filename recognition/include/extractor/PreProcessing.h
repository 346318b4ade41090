#pragma once

// The steps of the extractor's pre-processing that need no extractor.

#include "foundation/CommonClass.h"

#include <opencv2/core/mat.hpp>

class AreaLabeling;
class ChartImageBase;

/// The first `rows` rows (2 or 3) of the 3 x 3 matrix of a translation.
cv::Mat TranslationMatrix(int rows, ZR::PositionT<int> offset);

/// Deletes the areas that are only the shade round the paper: at least `paperRatio` of its width and of its height,
/// and filling at most `density` of their boxes. Returns how many there were.
int DeletePaperShadeArea(const ZR::tagChartPaper& paper, AreaLabeling& labeling, const double& paperRatio,
                         const double& density);

/// Deletes the areas that lie wholly on the rim of the paper, whose corners are given in the label image: the pieces
/// into which a thin shade breaks. One that turns a corner would pass for a hook, and draw a chart out to the edge.
void DeletePaperShadeFragments(const ZR::ImageRect& paper, AreaLabeling& labeling);

/// Turns a chart's pixels in place, counter-clockwise by `angle` degrees, and its clip range and patches with them.
template <typename T = int>
int RotateImage(ChartImageBase* chart, double angle, ZR::PositionT<T> centre);
