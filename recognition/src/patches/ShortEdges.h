#pragma once

#include "patches/HoughLineDetection.h"

#include <opencv2/core/mat.hpp>

#include <vector>

/// Appends the peaks of a histogram to `bins` as `HoughLineDetection::PickOutPeakBins` does, and gives in `peaks` the
/// cell that each of the appended bins was taken from, in the same order.
void PickOutPeakBinsWithPeaks(const HoughLineDetection& hough, const cv::Mat& houghHist, std::vector<HoughBin>& bins,
                              std::vector<HoughBin>& peaks);

/// Every edge of one chart runs in one direction. An edge that lies wholly on one side of the image's middle votes in
/// a band that slants through the histogram and leaves its peak's row, so that the sand glass takes in more of one wing
/// than of the other wherever other votes bridge the way to it; its centroid then leans from the chart. Where it leans
/// more than its own length can tell, while its peak does not, the line is turned about the middle of its pixels to the
/// direction that the lines share. `bins` and `peaks` come from `PickOutPeakBinsWithPeaks` on the edge-line image
/// `linesImg`.
void AlignShortEdges(const HoughLineDetection& hough, const cv::Mat& linesImg, std::vector<HoughBin>& bins,
                     const std::vector<HoughBin>& peaks);

/// Where other print touches an edge along part of its length, as the digits of row captions touch a chart's outer
/// column, their strokes vote beside the edge's own pixels and the sand glass's centroid takes them in: the line turns
/// towards them, though its peak and its own pixels run straight in the direction that the lines share. Such a line,
/// whose centroid leaves its own pixels at one end only and whose print beside them crosses them, lying on both their
/// sides, is taken at its peak; print on one side only is a second edge beside them, as a narrow gap's far side is,
/// and the line stays where their votes together put it. `bins` and `peaks` are as above.
void KeepEdgesOnTheirOwnPixels(const HoughLineDetection& hough, const cv::Mat& linesImg, std::vector<HoughBin>& bins,
                               const std::vector<HoughBin>& peaks);
