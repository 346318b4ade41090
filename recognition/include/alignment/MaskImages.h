#pragma once

// Masks, and images made with them. All are 8-bit grey, positions are in pixels, and an output is a new image.

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <vector>

/// The direction of a quarter turn, counter-clockwise.
enum tagRotVertical : int { kRotVertical90 = 0, kRotVertical270 = 1 };

/// Turns the lists by the paper's angle, and leaves them so. Returns for each the upright rectangle round its patches,
/// widened by the margin and no larger than the paper.
std::vector<ZR::ImageRect> MakeVectorRefPatchRect(std::vector<ZR::PatchList>& lists, const ZR::tagChartPaper& paper,
                                                  ZR::PositionT<double> margin);

/// A mask that is 255 in the rectangles, and in one more column and row to their right and below them.
void MakeBinImageFromImageRect(const std::vector<cv::Rect>& rects, cv::Mat& mask, int width, int height);

/// A mask that is 255 in the convex quadrilaterals. Returns true.
bool MakeBinImageFromImageRect(const std::vector<ZR::ImageRect>& rects, cv::Mat& mask, int width, int height);

/// Normal noise. It is the same at every call, so that no result depends on the thread or on what ran before.
cv::Mat MakeNoiseImage(cv::Size size, double mean, double sigma);

/// The image where the mask is not 0, and normal noise elsewhere; plain `mean` for a sigma below 1.
/// A mask of another size is laid on the left-top corner.
cv::Mat MakeMaskedImage(const cv::Mat& image, const cv::Mat& mask, double mean, double sigma);

/// Writes width x height bytes: the source in the rectangles' bounding boxes, noise of the background grey around
/// them, and their outlines. FAILURE for a null buffer, one buffer given twice, or a background that is no grey.
int GetClipImage(unsigned char* dst, const unsigned char* src, const int& width, const int& height, const int& step,
                 const std::vector<ZR::ImageRect>& rects, int background);

/// Replaces the image by one turned by a quarter, with width and height exchanged. That one need not be continuous.
bool RotationImageVertical(cv::Mat& image, tagRotVertical direction, unsigned char background);

/// Adds the bias to every pixel that is not 0, within 0 to 255.
void BiasToImage(const cv::Mat& src, cv::Mat& dst, int bias);

/// Warps by the first two rows of a 3 x 3 matrix. The size stays, and uncovered pixels are 0.
void TransImageByHomoMatrix(const cv::Mat& src, const cv::Mat& matrix, cv::Mat& dst, int interpolation);

/// Draws the anti-aliased outline of every patch on a plain background.
void MakeLineImageFromPatchLists(const std::vector<ZR::PatchList>& lists, cv::Mat& image, int width, int height,
                                 int thickness, int lineGrey, int background);
