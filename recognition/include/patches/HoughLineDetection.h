#pragma once

#include "foundation/LineEquation.h"
#include "foundation/Position.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <vector>

/// One peak of a vote histogram. It means something only together with the detector that made the histogram.
struct HoughBin {
    std::uint16_t theta = 0; ///< Column of the histogram.
    std::uint16_t rho = 0;   ///< Row of the histogram.
    std::uint16_t vote = 0;
    std::uint8_t flag = 0; ///< LINE_F_ bits, which its line inherits.

    bool operator==(const HoughBin&) const = default;
};

/// Finds nearly horizontal or nearly vertical straight lines in an 8-bit image whose non-zero pixels are edges.
/// A line is x cos(theta) + y sin(theta) = rho about the image's centre; angles are in degrees.
class HoughLineDetection {
public:
    enum LINE_ORIENTATION : int { kVertical = 0, kHorizontal = 1 };

    /// Takes its resolutions and thresholds from the recognition parameters.
    explicit HoughLineDetection(LINE_ORIENTATION lineOrientation);

    /// Add the lines within `thetaRange` of the direction turned by `angle` to `bins`, which end up merged, free of
    /// outliers and sorted by rho. They do not read `orientation`.
    void DetectHorizontalLines(const cv::Mat& linesImg, double angle, std::vector<HoughBin>& bins);
    void DetectVerticalLines(const cv::Mat& linesImg, double angle, std::vector<HoughBin>& bins);

    /// Makes a new CV_16UC1 vote histogram, a row for each rho and a column for each theta, and records its geometry.
    void TransformToHoughHist(const cv::Mat& linesImg, double angle, cv::Mat& houghHist,
                              LINE_ORIENTATION lineOrientation);
    /// The same histogram, each vote computed and cast on its own: the plain form, for comparing.
    void TransformToHoughHistPlain(const cv::Mat& linesImg, double angle, cv::Mat& houghHist,
                                   LINE_ORIENTATION lineOrientation);

    /// Appends the histogram's peaks, the strongest first.
    void PickOutPeakBins(const cv::Mat& houghHist, std::vector<HoughBin>& bins) const;

    /// The cells that a peak suppresses, as 0 in an 8-bit mask of 255: the spread of its own votes, and the band of
    /// rho that reaches most of the way to the neighbouring lines.
    cv::Mat GetSandGlassMask(const cv::Mat& houghHist, const HoughBin& bin) const;
    cv::Mat GetRectMask(const cv::Mat& houghHist, const HoughBin& bin) const;

    /// Drop weak or askew bins beside a stronger one, and bins at an angle to their neighbours; sort the rest by rho.
    void RemoveHorizontalOutliers(std::vector<HoughBin>& bins) const;
    void RemoveVerticalOutliers(std::vector<HoughBin>& bins) const;

    /// Replace `lines` by a line for each bin, relative to `origin` or, if that is null, to the left-top pixel.
    void MakeVerticalLineEquations(const std::vector<HoughBin>& bins, std::vector<LineEquation>& lines,
                                   const ZR::PositionT<double>* origin) const;
    void MakeHorizontalLineEquations(const std::vector<HoughBin>& bins, std::vector<LineEquation>& lines,
                                     const ZR::PositionT<double>* origin) const;

    /// Replace the edge-line image by a colour picture of it, dark on white, with the bins drawn in.
    void _DrawVerticalLines(const std::vector<HoughBin>& bins, cv::Mat& img) const;
    void _DrawHorizontalLines(const std::vector<HoughBin>& bins, cv::Mat& img) const;
    void _DrawLines(const std::vector<HoughBin>& bins, cv::Mat& img) const;

    LINE_ORIENTATION orientation;
    std::uint16_t resolutionTheta; ///< Bins per degree.
    std::uint16_t resolutionRho;   ///< Bins per pixel.
    std::uint16_t thetaRange;      ///< Degrees searched on each side of the base direction.

    // The geometry of the last histogram, and the steps in which the image is read.
    double baseAngle = 0;
    std::uint16_t stepX = 1;
    std::uint16_t stepY = 1;
    std::uint16_t originX = 0; ///< The image's centre.
    std::uint16_t originY = 0;
    std::uint16_t numRho = 0;
    std::uint16_t numTheta = 0;
    std::uint16_t originIndexTheta = 0; ///< The column of the base direction.
    std::uint16_t originIndexRho = 0;   ///< The row of the lines through the centre.

    double thresElection;         ///< Weakest peak, as a fraction of the strongest.
    double sandGlassWidth = 2.0;  ///< Degrees that the sand glass reaches on each side of its peak.
    double sandGlassRatio = 0.05; ///< Fraction of the peak's votes at which the sand glass ends.
    double thresSameEdgeWidth;    ///< Rho bins within which bins belong to one edge.
    double thresP0Num;            ///< Fraction of the votes that a bin needs beside a stronger one.
    double thresIndexTheta;       ///< Theta bins of difference that make a neighbour an outlier.

private:
    void Vote(const cv::Mat& linesImg, double angle, cv::Mat& houghHist, LINE_ORIENTATION lineOrientation,
              bool oneByOne);
};

/// Orders of bins, and sorts by them.
bool LessRho(const HoughBin& a, const HoughBin& b);
bool LessTheta(const HoughBin& a, const HoughBin& b);
bool LessVote(const HoughBin& a, const HoughBin& b);
void _SortBinsByRoInAscending(std::vector<HoughBin>& bins);
void _SortBinsByThetaInAscending(std::vector<HoughBin>& bins);
void _SortBinsByVoteInAscending(std::vector<HoughBin>& bins);
