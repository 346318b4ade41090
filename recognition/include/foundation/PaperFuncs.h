#pragma once

#include "foundation/ChartPaper.h"

#include <opencv2/core/mat.hpp>

/// The part of the paper that the head can measure: its corners moved inward along the edges by the margins.
void CalcPaperMargin(ZR::ImageRect& inner, const ZR::ImageRect& paper);

/// Paints every pixel of an 8-bit image that lies outside the paper, shrunk by the margins in pixels.
void PaintToShading(cv::Mat& img, int marginX, int marginY, const ZR::tagChartPaper& paper, int value);

/// The same for a paper given by its edges, all four in the form y = slope * x + intercept.
void PaintToShading(cv::Mat& img, int marginX, int marginY, const double& topSlope, const double& topIntercept,
                    const double& bottomSlope, const double& bottomIntercept, const double& leftSlope,
                    const double& leftIntercept, const double& rightSlope, const double& rightIntercept, int value);

/// Reserved: always false, and writes nothing.
bool PosAlignmentByPaper(const ZR::ImageRect& a, const ZR::ImageRect& b, int tolerance, double& scale,
                         ZR::PositionT<int>& p1, ZR::PositionT<int>& p2);

enum tagPaperSize : int { A5, A4, A3, B5, B4 };

// The factors that scale a length from one paper size to another.
extern double A5_TO_A4, A5_TO_A3, A5_TO_B5, A5_TO_B4;
extern double A4_TO_A5, A4_TO_A3, A4_TO_B5, A4_TO_B4;
extern double A3_TO_A5, A3_TO_A4, A3_TO_B5, A3_TO_B4;
extern double B5_TO_A5, B5_TO_A4, B5_TO_A3, B5_TO_B4;
extern double B4_TO_A5, B4_TO_A4, B4_TO_A3, B4_TO_B5;

/// Replaces one of these factors; false unless the sizes are two different known ones.
bool SetPaperScaleRatio(const tagPaperSize& from, const tagPaperSize& to, double ratio);
