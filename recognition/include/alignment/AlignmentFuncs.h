#pragma once

// Small questions about matrices, patch lists and papers.

#include "foundation/CommonClass.h"
#include "foundation/PaperFuncs.h"

#include <opencv2/core.hpp>

#include <vector>

/// Whether a matrix of doubles is exactly the 3 x 3 identity.
bool isEyeMat3x3(const cv::Mat& m);

/// Updates the geometry of the lists and returns their smallest mean patch width or height, in pixels.
/// Without lists that is the largest float, so mind the conversion to int.
double GetMinPatchSize(std::vector<ZR::PatchList>& lists);

/// Writes the patch's four corners, clockwise from the left-top one.
void GetcvPointsFromImageRect(ZR::Patch patch, cv::Point* corners);

/// Sets the paper's angle and rotation centre from its corners, which lie in the image.
void CalcChartPaperRot(const cv::Mat& image, ZR::tagChartPaper& paper);

/// A paper size in millimetres.
struct tagPaperWH {
    double width;
    double height;
};

/// The tagPaperSize whose sides, either way round, are both nearer than the tolerance; of several the last, of none -1.
tagPaperSize PaperSize(double width, double height, double tolerance);

/// Whether widths and heights both differ by less than the tolerance.
bool isSameSize(const tagPaperWH& a, const tagPaperWH& b, double tolerance);

/// Appends the bounding boxes of the image's connected areas of more than 500 pixels, largest first.
void MakeImageRectOfChartRanges(cv::Mat image, std::vector<ZR::ImageRect>& rects);
