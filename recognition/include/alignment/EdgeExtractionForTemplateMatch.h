#pragma once

// The alignment matches edges, not greys, so that print density, paper white and lighting do not move the match.
// All images are 8-bit grey. An output is always a new image, and may be the matrix that was passed as input.

#include "foundation/Rectangles.h"

#include <opencv2/core.hpp>

/// Makes the edge images of scans and of grey reference charts.
class EdgeExtractionForTemplateMatch {
public:
    /// Keeps the long, soft edges within 30 degrees of an axis, as 128 to 255 on 0. A perfectly sharp step gives none.
    /// The pixels of `image` are smoothed in place: clone first where that is not wanted.
    void MakeEdgeImgOfCIS(cv::Mat image, cv::Mat& edges);

    /// The same, with the number of edge pixels of the edges that run along x and of those that run along y.
    void MakeEdgeImgOfCIS(cv::Mat image, cv::Mat& edges, cv::Size& edgePixels);

    /// Erases a band of the given thickness along the paper's outline, which would attract the reference's edges.
    void DeletePaperRectOnEdgeImg(cv::Mat edges, ZR::ImageRect paper, unsigned char thickness, cv::Mat& out);

    /// An edge image of thin lines of 255, from the edge filters of the patch recognition.
    void ExtractEdgeOfCISbyTesamMeth(cv::Mat image, cv::Mat& edges);
};

// The steps of MakeEdgeImgOfCIS. Between them a pixel holds 127 plus a signed gradient, so 127 means no edge.

/// The bytes of cv::medianBlur into a new image, worked in bands of rows on OpenCV's threads.
void medianBlurInBands(const cv::Mat& src, cv::Mat& dst, int size);

/// The median of a window of 2 halfX + 1 by 2 halfY + 1 pixels. Where that does not fit, the pixel is copied.
void medianFilter(cv::Mat src, cv::Mat& dst, unsigned halfX, unsigned halfY);

/// The Sobel gradient along x (direction 0) or y (1) where it lies within 30 degrees of that axis; otherwise no edge.
void sobelAngleSelective(cv::Mat src, cv::Mat& dst, int direction);

/// Erases every pixel that has a nearly neutral one within `limit` along x (direction 0) or y (1).
void degenerateByLimit(cv::Mat src, cv::Mat& dst, unsigned char limit, int direction);

/// Erases the runs of one sign and at most `maxLength` pixels. Here direction 0 runs along y, and 1 along x.
void deleteShortLines(cv::Mat src, cv::Mat& dst, unsigned char maxLength, int direction);

/// Turns no edge into 0, and any gradient into 127 plus its magnitude.
void foldToAbsolute(cv::Mat src, cv::Mat& dst);

/// Joins each point to the next, and the last to the first when closed.
void _DrawPolyline(cv::Mat image, const ZR::PositionT<int>* points, unsigned count, bool closed, cv::Scalar colour,
                   int thickness);

/// Outlines a quadrilateral.
void _DrawImageRect(cv::Mat image, const ZR::ImageRect& rect, cv::Scalar colour, int thickness);
