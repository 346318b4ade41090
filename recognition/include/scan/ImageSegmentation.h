#pragma once

#include "foundation/CommonClass.h"
#include "toolkit/AreaLabeling.h"

#include <opencv2/core.hpp>

class ChartImageBase;

/// Finds what is printed on a sheet: binarises the whole image, labels its areas and measures how far they are turned.
class ImageSegmentation {
public:
    /// With `noiseReduction`, thin spikes are cut off the compact areas.
    explicit ImageSegmentation(unsigned char noiseReduction);

    /// The image to segment and the labelling to fill. Neither is owned.
    void SetImage(ChartImageBase* image, AreaLabeling* labeling);

    /// Makes the image binary in place (print 255, paper 0) and fills the labelling. The angle (degrees, clockwise) and
    /// centre of the largest area go into both the image and `paper`; the angle of the paper's top edge stands in for
    /// one that is implausible, or that a single patch cannot tell from it. Returns SUCCESS, DETECT_NO_DATA for a blank
    /// sheet, or INVALID_PARAMETER before `SetImage`.
    int DoImageSegmentation(ZR::tagChartPaper& paper, bool qrMode);

private:
    int Segment(ZR::tagChartPaper& paper);
    int Binarization();
    int Morphology();
    int Labeling(tagLabelingArea& maxArea, cv::Mat& maxAreaImage, bool& found);
    bool MeasureRotation(const tagLabelingArea& area, const cv::Mat& areaImage, double& angle,
                         ZR::PositionT<int>& center, cv::Mat& outline, cv::RotatedRect& rect) const;
    void SaveLabels(const char* name, const char* qrName, const cv::RotatedRect* rect) const;

    ChartImageBase* image_ = nullptr;
    AreaLabeling* labeling_ = nullptr;
    bool noiseReduction_;
    bool qrMode_ = false;
};

/// Erases from the compact areas of `binaryImage` whatever is thinner than twice `deleteArea` millimetres, grows all
/// print by one pixel and, if there was such an area, labels the image again at `reduceRatio`. Returns a result code.
/// The range given in the first call holds for the whole process.
int RelabelingAfterDeletingSpikeNoise(AreaLabeling* labeling, cv::Mat* binaryImage, double deleteArea,
                                      double reduceRatio);

/// The angle (degrees, clockwise) and centre of the smallest rectangle round `area`, which is 255 in `areaImage`.
/// Protrusions of a dense area are ignored. Returns SUCCESS, or DETECT_ANGLE_FAILED with nothing written.
int DetectRotAngle(const tagLabelingArea& area, const cv::Mat& areaImage, double& angle, ZR::PositionT<int>& center,
                   cv::RotatedRect& rect);
