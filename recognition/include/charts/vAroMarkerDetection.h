#pragma once

// The image work behind vAroChartExtractor. Positions are pixels of the upright whole image unless said otherwise.

#include "charts/vAroPositioning.h"
#include "toolkit/AreaLabeling.h"

#include <opencv2/core.hpp>

#include <vector>

/// A marker as a profile shows it.
struct tagPosMarker {
    int width = 0;   ///< the peak of the profile
    int height = 0;  ///< the extent along the profile
    double x = -1.0; ///< unknown to a profile
    double y = 0.0;  ///< the centre along the profile
};

namespace ZR {

/// What CalcAverageByHistogram() returns when it has no answer.
inline constexpr double kNoAverage = -99999999.0;

/// The brightest grey that counts as print when bars are judged. It takes a histogram of the whole image.
int PositioningBarPaperWhite(const cv::Mat& paperImage);

/// CheckPositioningBarToneRatio() for a PositioningBarPaperWhite() that is already known.
bool IsSolidTone(int paperWhite, cv::Mat& areaImage, unsigned char& tone, bool binarize);

} // namespace ZR

/// Whether the print in `areaImage` is of one solid tone, and which grey is its most frequent. With `binarize`, the
/// pixels of about that tone become 1 and all others 0.
bool CheckPositioningBarToneRatio(const cv::Mat& paperImage, cv::Mat& areaImage, unsigned char& tone, bool binarize);

/// Sets the bar's BarPos and places the two bands in which its markers lie: left and right of a horizontal bar, above
/// and below a vertical one. False for a bar without a direction. In a tiny image a band can be empty.
bool ExtractPositioningMarkerArea(const cv::Mat& paperImage, vAroPositioningBar& bar, cv::Rect areas[2]);

/// The number of non-zero pixels in each row.
void ProjectBinImageToVerticalLine(const cv::Mat& image, std::vector<int>& profile);

/// The longest run of non-zero pixels in each row. Runs longer than `maxNoiseWidth` join across gaps up to that width;
/// a row of more than `maxNoiseCount` runs gives 0.
void GetLongestHorizontalRuns(const cv::Mat& image, std::vector<int>& profile, int maxNoiseWidth,
                              unsigned maxNoiseCount);

/// Finds the pointed peaks of a profile whose first entry is row `projOffset`, from top to bottom, with their usual
/// distance and the number of distances that agree with it. Returns the number of markers.
int ExtractPosMarkersFromVProjImage(int barPos, int projOffset, const std::vector<int>& profile,
                                    std::vector<tagPosMarker>& markers, double& interval, unsigned& vote);

/// The mean of the values in and next to the fullest bin; ZR::kNoAverage for fewer than two values.
double CalcAverageByHistogram(const std::vector<int>& values, int binSize);

/// Removes up to two markers of an odd size, but never the one next to the bar, and counts them in `numDeleted`.
/// `numInserted` is always 0; both may be null. False when the markers cannot be judged.
bool AnalyzePositioningMarkerList(int barPos, std::vector<tagPosMarker>& markers, double interval, int* numDeleted,
                                  int* numInserted);

/// The patch field: as wide as the bar, and as high as the markers of both sides keep in step.
/// Returns SUCCESS, or DETECT_NO_DATA without usable markers.
int ExtractVAroPatchArea(vAroPositioningBar& bar, vAroPositioningMarkerList& leftList,
                         vAroPositioningMarkerList& rightList, cv::Rect& patchArea);

/// Merges into the first area those that begin and end in about the same columns. False for an empty list.
bool BarcodeAreaUnification(const std::vector<tagLabelingArea>& areas, tagLabelingArea& unified);
