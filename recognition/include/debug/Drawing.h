#pragma once

// Drawing primitives for debug images. Positions are pixels of the image drawn on; `m` is a 2 x 3 affine matrix of
// doubles that maps a shape into the image, or null.

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <vector>

class LineEquationList;

/// Makes `dst` a colour copy of an 8-bit grey or colour image. A ratio between 0 and 1 is the contrast that it keeps
/// when faded toward white; any other leaves it unfaded.
void CreateWhitenedColorImage(cv::Mat& dst, const cv::Mat& src, float ratio);

/// Joins each point to the next, and the last to the first when closed.
void DrawPolyline(cv::Mat& image, const ZR::PositionT<int>* points, unsigned n, bool closed, cv::Scalar colour,
                  int thickness);

void FillPolygon(cv::Mat& image, const ZR::PositionT<int>* points, unsigned n, const cv::Scalar& colour);

/// Draws a circle around each point; a thickness of -1 fills it.
void DrawCircles(cv::Mat& image, const ZR::PositionT<int>* points, unsigned n, int radius, const cv::Scalar& colour,
                 int thickness);

/// Draws a dash of `ratio` * `period` pixels in each whole period, and what is left of the line solid.
/// The gaps stay as they are unless `gapColour` is given.
void DrawDashedLine(cv::Mat& image, cv::Point from, cv::Point to, const cv::Scalar& colour, int thickness,
                    double period, double ratio, const cv::Scalar* gapColour);

/// Outlines a quadrilateral; a thickness of -1 fills it.
void DrawImageRect(cv::Mat& image, const ZR::ImageRect& rect, const cv::Mat* m, cv::Scalar colour, int thickness);

/// Outlines a rectangle. Line type and shift apply only without a matrix.
void DrawRectL(cv::Mat& image, const ZR::RectL& rect, const cv::Mat* m, cv::Scalar colour, int thickness,
               int lineType = 8, int shift = 0);
void DrawRects(cv::Mat& image, const std::vector<ZR::RectL>& rects, const cv::Mat* m, cv::Scalar colour, int thickness);

/// Draws each line across a colour image, in a colour and style that show its flags.
/// The equations are relative to `origin`, if one is given.
void DBG_DRAW_LINES(cv::Mat& image, const LineEquationList& lines, const ZR::PositionT<double>* origin);
