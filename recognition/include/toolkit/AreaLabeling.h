#pragma once

#include "foundation/CommonClass.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

/// One connected area of a label image.
struct tagLabelingArea {
    cv::Rect rect;           ///< bounding box in the full-size label image; all 0 for a deleted area
    int index = 0;           ///< position in the area list
    unsigned pixelCount = 0; ///< full-size pixels; 0 for a deleted area
    unsigned char flag = 0;  ///< 0 after labelling; free for callers to mark areas

    /// The value of the area's pixels in the label image.
    int Label() const { return index + 1; }

    bool IsDeleted() const { return pixelCount == 0; }

    /// The share of the bounding box that the area fills; 0 for a deleted area.
    double Density() const { return IsDeleted() ? 0.0 : pixelCount / (static_cast<double>(rect.width) * rect.height); }

    /// Writes the record to the algorithm log, between a prefix and a suffix that may each be null.
    void Dump(const char* prefix, const char* suffix) const;
};

/// The 4-connected areas of a binary image, numbered by size: label 1 is the largest, and 0 is the background.
/// Of more than 32767 areas the smallest become background.
class AreaLabeling {
public:
    AreaLabeling();

    /// Frees both images and the area list.
    void Release();

    /// Labels a CV_8UC1 image whose foreground is not 0. The search runs on a copy scaled by `reduceRatio`, so finer
    /// features can vanish; all results are at full size. Returns SUCCESS, or DETECT_NO_DATA without any area.
    int Exec(const cv::Mat& image, double reduceRatio);

    /// `Exec` over the whole image, the plain form against which `Exec`, which labels only the box of the print, is
    /// checked.
    int ExecPlain(const cv::Mat& image, double reduceRatio);

    /// Rebuilds the area list and the area mask from the label image, as is needed after that has been rotated.
    /// Returns SUCCESS, or DETECT_NO_DATA when there are no labels.
    int CalcAreaRect();

    /// Measures every area's bounding box and pixel count, and redraws the area mask.
    /// A label without pixels becomes a deleted area.
    void CalcBoundingRectAndElementNumberOfAreaAndMask();

    /// `GetArea` for the largest area, except that a deleted one reports a count of 0.
    cv::Mat GetMaxArea(unsigned* pixelCount) const;

    /// A new full-size CV_16SC1 mask that is 255 on one area; too large to take once for every area.
    /// For a deleted or unknown area it is all 0 and `pixelCount` (which may be null) is not written.
    cv::Mat GetArea(short index, unsigned* pixelCount) const;

    /// Erases the areas with the given indexes from the label image and returns the list positions of those that
    /// existed. They stay in the list as deleted areas, and in the area mask.
    std::vector<short> DeleteLabel(const std::vector<short>& indexes);

    /// The number of areas that are not deleted.
    unsigned short NumValidAreas() const;

    /// Writes the area list to the algorithm log; `title` may be null.
    void DumpAreas(const char* title) const;

    /// The labels in colour with their bounding boxes, and `rotatedRect` over them unless it is null.
    cv::Mat GetColoredImage(const char* title, const cv::RotatedRect* rotatedRect) const;

    /// Saves `GetColoredImage` as a debug image while the algorithm log is open. Failures are reported, not thrown.
    void SaveColoredImage(std::string name, bool numbered, const cv::RotatedRect* rotatedRect) const;

    cv::Mat& LabelingImage() { return labelMat_; }
    const cv::Mat& LabelingImage() const { return labelMat_; }

    cv::Mat labelMat_;                      ///< CV_16SC1, of the source's size
    cv::Mat areaMask_;                      ///< CV_8UC1, 255 inside the bounding box of any area
    short labelAreasNum_ = 0;               ///< the number of labels that the last `Exec` gave out
    short minSegmentLength_;                ///< `gl_nMinLabelingSeg`; the labelling does not depend on it
    std::vector<tagLabelingArea> areaList_; ///< in label order

private:
    /// `CalcAreaRect` of a label image that is 0 outside `labelled`.
    int CalcAreaRectWithin(cv::Rect labelled);

    /// `CalcBoundingRectAndElementNumberOfAreaAndMask` of a label image that is 0 outside `labelled`.
    void MeasureAreasWithin(cv::Rect labelled);
};

/// Turns the label image and the area mask by `angle` degrees (counter-clockwise) about `center`, without blending
/// labels. The area list stays as it was until `CalcAreaRect`. Returns a result code.
int RotateLabelingImage(AreaLabeling* labeling, double angle, ZR::PositionT<int> center);
