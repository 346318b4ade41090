#pragma once

#include "foundation/Rectangles.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <vector>

// Images are 8-bit grey unless an operation says otherwise.

/// The mean grey of the part of r that lies in the image, 0 when none does. Null means the whole image.
double ImageAverage(const cv::Mat_<unsigned char>& img, const ZR::RectL* r);

/// Turns 255 into 254, which frees 255 for marking pixels.
void DecrementGrayScale(cv::Mat& img);

/// Replaces img by a new image with the rows reversed; whoever shared its pixels keeps the old ones.
void TurnImageUpsideDown(cv::Mat& img);

/// The rounded mean of the three channels of an 8-bit colour image.
void CreateGrayscaleImageFromRGBImage(cv::Mat& gray, const cv::Mat& rgb);

/// For each pixel, the larger of its differences to the right and to the lower neighbour; 0 below the threshold and in
/// the last column. `stepY` is the distance between source rows in bytes, or 0 when they are packed.
void CreateEdgeImageFromGrayImage(cv::Mat& edge, const unsigned char* gray, unsigned width, unsigned height,
                                  unsigned stepY, unsigned char diffThreshold);

/// The same, summed over three interleaved channels and limited to 255.
void CreateEdgeImageFromColorImage(cv::Mat& edge, const unsigned char* color, unsigned width, unsigned height,
                                   unsigned stepY, unsigned char diffThreshold);

/// The positions, row by row, of the pixels of value 255 in an 8-bit or signed 16-bit image.
std::vector<cv::Point> convert_to_points(const cv::Mat& img);

namespace ZR {

/// The box of the pixels that are not 0, whatever the image's type; empty when there is none.
cv::Rect NonZeroBox(const cv::Mat& image);

} // namespace ZR

/// Converts img to signed 16 bits and returns the rectangle around its non-zero pixels, less their last column and
/// last row; all zero when that leaves nothing.
cv::Rect calc_bounding_rect(cv::Mat& img);

/// Inside r, sets `out` to 255 where `labels` holds the label. Both images are signed 16-bit.
void areacompare_cv16sc1(const cv::Rect& r, const cv::Mat& labels, int label, cv::Mat& out);

/// Packs the pixels into one bit each (set unless 0), lowest bit first, without padding between rows.
void BinaryImageToVector(std::vector<unsigned>& bits, const cv::Mat& img);

/// Unpacks such bits as 255 and 0 into an image that already has the right size.
void BinaryImageFromVector(cv::Mat& img, const std::vector<unsigned>& bits);

/// Grows r by the margin at both ends; false, and r stays, when it would leave the image.
bool AddMarginVertical(const cv::Mat& img, int margin, cv::Rect& r);
bool AddMarginHorizontal(const cv::Mat& img, int margin, cv::Rect& r);

/// Grows r vertically and, if that worked, horizontally. The vertical growth stays when the horizontal one fails.
bool AddMargin(const cv::Mat& img, cv::Point margin, cv::Rect& r);

/// Four inks in per cent to three channels of 0 to 255, without a colour profile.
void CMYK_to_RGB(float* rgb, const float* cmyk);

/// The mean of those three channels.
float CMYK_to_Grayscale(const float* cmyk);
