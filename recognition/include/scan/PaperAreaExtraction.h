#pragma once

#include "foundation/ChartPaper.h"
#include "foundation/Position.h"
#include "foundation/Rectangles.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class LineFitter;

/// The steepest paper edge that is accepted: the tangent of gl_nAnglePaper when the library was loaded.
extern const double gl_dMaxPaperEdgeSlope;

/// Finds the sheet in an 8-bit grey scan by the fall of brightness at its four edges, and repairs the vertical lines
/// that dirt on the sensor draws. All positions are pixels of that scan, and all changes are made in its pixels.
class PaperAreaExtraction {
public:
    /// A short, steep fall of brightness along a row or a column.
    struct PaperEdgeCandidate {
        std::uint16_t start = 0; ///< The last pixel before the fall.
        std::uint16_t end = 0;   ///< Its darkest pixel.
        std::uint16_t line = 0;  ///< The row or column; set by whoever probes it.

        void Dump() const;
    };

    /// Walks along a row or a column, from one candidate to the next.
    class PaperEdgeFinder {
    public:
        /// Starts at either end of a line of at least one pixel, and looks at no more than `depth` of them.
        void Init(const unsigned char* line, int byteStep, int length, int depth, bool fromEnd);
        /// Moves on by a pixel; false at the end of the search.
        bool GetNextPixel();
        /// Finds the next fall of at least 15 levels within at most 15 pixels.
        bool FindNextEdgeCandidate(PaperEdgeCandidate& candidate);
        void Dump() const;

    private:
        const unsigned char* pixel_ = nullptr;
        std::ptrdiff_t byteStep_ = 0;
        int direction_ = 1;
        int position_ = 0;
        int endPosition_ = 0;
        int fallStart_ = 0;
        int fallEnd_ = 0;
        int fallLength_ = 0;
        std::uint8_t startValue_ = 0;
        std::uint8_t previousValue_ = 0;
        std::uint8_t currentValue_ = 0;
    };

    /// Columns from `first` to `last`, both included.
    struct NoiseRange {
        std::uint16_t first = 1;
        std::uint16_t last = 0;

        bool IsEmpty() const { return first > last; }
        int Width() const { return last - first + 1; }
        /// Takes in the other range if at most two columns lie between them.
        bool Merge(const NoiseRange& other);

        bool operator==(const NoiseRange&) const = default;
    };

    /// With `eraseExterior`, Exec ends by painting everything outside the paper white.
    explicit PaperAreaExtraction(bool eraseExterior);

    /// Finds the corners; the image's border stands in for an edge that does not show.
    /// Returns SUCCESS, or PAPERLINE_IS_INVALID with `paperRect` untouched.
    int Exec(cv::Mat& image, bool correctNoise, tagPaperRect* paperRect);
    /// Exec, followed by EraseExteriorForMaskImage if the exterior is to be erased.
    int ExecForMask(cv::Mat& image, bool correctNoise, tagPaperRect* paperRect);

    /// Paints white what lies outside the edges that Exec found.
    void EraseExterior();
    /// Saves a debug image that is 1 on the paper and 0 outside it.
    void EraseExteriorForMaskImage();

    // The steps of Exec, which work on the image that it was given.
    int MethodForAnyShading(tagPaperRect* paperRect);
    int DetectPaperEdges(tagPaperRect* paperRect);
    /// Looks for the top or bottom edge within `searchHeight` rows of the border.
    bool FindPaperEdgeTB2(int searchHeight, bool bottom);
    /// Looks for the left or right edge near the line between the ends of the top and bottom edges.
    bool FindPaperEdgeLR(bool right);
    void SaveDebugImage() const;

    /// Finds vertical lines in the blank paper just inside the top and bottom edges, and erases them on every row.
    void CorrectPaperVLineNoise();
    void DetectPaperVLineNoise(std::vector<NoiseRange>& ranges, bool bottom);
    void EraseVLineNoise();
    /// Joins two ordered lists into one, and leaves out ranges too wide to repair.
    static void MergeNoiseRanges(std::vector<NoiseRange>& merged, const std::vector<NoiseRange>& first,
                                 const std::vector<NoiseRange>& second);
    static void DumpNoiseRanges(const std::vector<NoiseRange>& ranges, const char* title);

private:
    /// y as a function of x for the top and bottom edges; x as a function of y for the sides.
    struct EdgeLine {
        double intercept = 0;
        double slope = 0;

        double At(double u) const { return intercept + slope * u; }
    };

    /// The counters of nEdgePoints_; the side edges' points follow the others in the two lists.
    enum EdgePointKind { kCandidatesTB, kEdgePointsTB, kCandidatesLR, kEdgePointsLR };

    void Prepare(cv::Mat& image, bool correctNoise);
    bool SearchEdgeTB(int searchHeight, bool bottom, const char* name);
    bool SearchEdgeLR(bool right, const char* name);
    void ReplaceMissingEdgeTB(bool bottom, double slope);
    void SquareEdgeEnds(bool right);
    void NoteForDebugImage(EdgePointKind kind, const char* edgeName, const LineFitter& points);
    void FillExterior(cv::Mat& image, int value) const;
    /// The row of the image that lies just inside the top or bottom edge at a column.
    int FirstRowInside(bool bottom, double x) const;

    cv::Mat image_;
    ZR::RectL cisRect_{};
    ZR::ImageRect cisPaperRect_;
    double maxSlope_;
    EdgeLine topEdge_;
    EdgeLine bottomEdge_;
    EdgeLine leftEdge_;
    EdgeLine rightEdge_;
    ZR::PositionT<double> topEdgeLeft_ = ZR::kUnsetPosition<double>;
    ZR::PositionT<double> topEdgeRight_ = ZR::kUnsetPosition<double>;
    ZR::PositionT<double> bottomEdgeLeft_ = ZR::kUnsetPosition<double>;
    ZR::PositionT<double> bottomEdgeRight_ = ZR::kUnsetPosition<double>;
    std::vector<NoiseRange> topNoiseRanges_;
    std::vector<NoiseRange> bottomNoiseRanges_;
    std::vector<NoiseRange> noiseRanges_;
    bool eraseExterior_;
    bool correctNoise_ = false;

    // Filled only while the log is open.
    std::vector<ZR::PositionT<int>> edgeCandidates_;
    std::vector<ZR::PositionT<int>> edgePoints_;
    std::array<unsigned, 4> nEdgePoints_{};
};
