#pragma once

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <vector>

// Statistics of plain arrays of `n` counts, in which the index of an entry is its bin. Every output pointer may be
// null.

/// The mean grey (-1 without pixels) and the 256 counts of a CV_8UC1 image inside `rect`, which must lie in the image.
/// A null `rect` is the whole image.
void CalcRectAreaAverageAndHistogram(const cv::Mat& image, const ZR::RectL* rect, double* mean, unsigned* histogram);

/// Sets all counts to 0.
void Histogram_Clear(unsigned* counts, unsigned n);

/// The mean bin of the counts `first` to `last` (clipped to the array), or -1 when they are all 0.
double Histogram_Average(const unsigned* counts, unsigned n, int first, int last, unsigned* total,
                         unsigned long long* weightedSum);

/// The largest count, the smallest count and the sum of all; three zeros for an empty array.
void Histogram_MaxMinTotal(const unsigned* counts, unsigned n, unsigned* max, unsigned* min, unsigned* total);

/// `sums[k]` becomes the sum of the `window` counts from bin k on. False, with `sums` untouched, when no window fits.
bool Histogram_MovingSum(std::vector<unsigned>& sums, const unsigned* counts, unsigned n, unsigned window);

/// Finds the local maxima of the moving sum over `window` bins (for a window of 1, of the counts themselves) and tells
/// whether there is one. A plateau peaks at its last bin, and index 0 is never a peak.
/// `*maxPeak` is read as well as written: it keeps its value when there is no peak, so give it one.
bool Histogram_FindPeaks(const unsigned* counts, unsigned n, unsigned* maxPeak, std::vector<unsigned>* peaks,
                         unsigned window, std::vector<unsigned>* movingSum);

/// Otsu's threshold, as the first bin of the upper class.
unsigned Histogram_OtsuThreshold(const unsigned* counts, unsigned n);

/// Draws the counts into the algorithm log as bars, in lines of `width` characters.
/// The bins in `marks` (ascending) are followed by `markText`, or by an arrow when that is null.
void Histogram_Dump(const unsigned* counts, unsigned n, unsigned width, const std::vector<unsigned>* marks,
                    const char* markText);
