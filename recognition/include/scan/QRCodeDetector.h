#pragma once

#include "foundation/Position.h"
#include "scan/SequenceAnalyzer.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <span>
#include <vector>

/// Finds a QR symbol (ISO/IEC 18004, versions 1 to 40) in a grey area that holds little else, and samples its modules.
/// It decodes nothing. Positions are pixels of the area; "vertical" edges are those met along a row.
class QRCodeDetector {
public:
    /// What steers one attempt.
    struct Parameters {
        static constexpr float kCellSizeTolerance = 0.5F;

        float cellSizeTolerance = kCellSizeTolerance; ///< How far a run may deviate from whole modules, as a share.
        std::uint8_t minContrast = 64;                ///< The least height of an edge, in grey levels.
    };

    /// The values to try. The tables stay the caller's.
    struct ParameterSet {
        const std::uint8_t* minContrasts = nullptr;
        const float* cellSizeTolerances = nullptr;
        std::uint8_t numMinContrasts = 0;
        std::uint8_t numCellSizeTolerances = 0;
    };

    /// Walks through a set: every tolerance with the first contrast, then with the second, and so on.
    class ParameterIterator {
    public:
        /// Stands on the first pair of the set, which must outlive it. Without a pair it is done.
        explicit ParameterIterator(const ParameterSet* set = nullptr);

        /// Moves to the next pair; false when there is none.
        bool Next();
        /// Returns to the first pair.
        void Restart() { *this = ParameterIterator(set_); }
        bool IsDone() const { return done_; }
        /// The pair on which it stands, unless it is done.
        Parameters Current() const;

    private:
        const ParameterSet* set_;
        std::uint8_t contrastIndex_ = 0;
        std::uint8_t toleranceIndex_ = 0;
        bool done_;
    };

    /// A change of brightness along a line.
    struct Edge {
        std::uint16_t start;
        std::uint16_t end;
        std::uint8_t startValue;
        std::uint8_t endValue;
        float position; ///< Where it is half done.

        bool Falls() const { return startValue >= endValue; }
    };

    /// The edges of one row or column that has at least two.
    struct EdgeList {
        std::uint32_t firstEdge; ///< In the table of its direction.
        std::uint16_t count;
        std::uint16_t line;
    };

    /// The symbol's extent along one axis.
    struct SymbolDimension {
        std::uint32_t cells = 0;
        float cellSize = 0;
        float start = 0;
        float end = 0;

        /// The position of a module's middle.
        float CentreOf(int cell) const { return start + (static_cast<float>(cell) + 0.5F) * cellSize; }
        void Dump(const char* prefix, const char* suffix) const;
    };

    /// Alternating dark and light runs to look for along a line.
    struct Pattern {
        const unsigned char* runs = nullptr; ///< In modules.
        std::uint32_t runCount = 0;
        std::uint32_t totalModules = 0;
        bool darkFirst = true;
        bool vertical = true; ///< Whether it is looked for along rows.
        float minCellSize = 0;
        float maxCellSize = 0;
        const char* name = "";

        void SetPattern(const unsigned char* runLengths, unsigned int count, bool startsDark, const char* patternName);
    };

    /// Tries the iterator's remaining pairs, and leaves it on the one that gave a result other than QRCODE_NOT_FOUND.
    /// `modules` gets a pixel for each module (0 dark, 255 light) inside a quiet zone of 4; `area` is never changed.
    /// `areaId` is for the log, and `imageIndex` must be 0.
    int DetectQRCode(cv::Mat& modules, const cv::Mat& area, int areaId, ParameterIterator& iterator,
                     unsigned char imageIndex);

    /// One attempt with the current parameters: SUCCESS, QRCODE_NOT_FOUND or CIS_IMAGE_NOT_SET. The area is not turned
    /// by more than 1.5 times `previousRotation`, which receives the latest estimate in whole degrees.
    int DetectQRCode(cv::Mat& modules, const cv::Mat& area, int areaId, double& previousRotation);

    // The steps of an attempt. `atTop` and `atLeft` say on which sides two finder patterns stand in line.
    bool DetectEdgesV(bool& atTop);
    bool DetectEdgesH(bool& atLeft);
    /// Measures the symbol along the rows or the columns, from a pair of finders and the timing line between them.
    bool DetectCellBorders(bool vertical, bool& atStart);
    /// Finds the row or column through the finder that stands alone on the far side.
    bool DetectFinderPatternEnd(bool vertical, bool& atTop, bool& atLeft);
    /// The symbol's tilt in degrees, clockwise, and the point about which to undo it.
    void CalcRotateAngleAndCenter(double& angle, ZR::PositionT<int>& center, bool atTop, bool atLeft);
    /// Turns the working image, and paints over the border that this uncovers.
    void SmoothRotateImageEdge(double angle, ZR::PositionT<int> center);
    void ExtractCellValues();

    /// Whether the pattern lies on a line from its edge `first` on. `cellSize` may be null.
    bool MatchPattern(const Pattern& pattern, const EdgeList& list, unsigned int first, float* cellSize) const;
    /// Whether the line begins and ends with the pattern, with edges between.
    bool IsTimingPatternCandidate(const EdgeList& list, const Pattern& pattern) const;
    /// The number of places on the line at which the pattern lies.
    unsigned int FindPattern(const Pattern& pattern, const EdgeList& list) const;

    // Aids to debugging, which show the state of the latest attempt.
    void DumpEdges(bool vertical, bool listsOnly) const;
    void DrawEdgesV(cv::Mat& image, const cv::Scalar& color) const;
    void DrawEdgesH(cv::Mat& image, const cv::Scalar& color) const;
    void DrawCellBorders(cv::Mat& image, const cv::Scalar& color) const;
    void DrawCellValues(cv::Mat& image, const cv::Scalar& darkColor, const cv::Scalar& lightColor) const;

private:
    class CellBorderSearch;

    int Attempt(cv::Mat& modules, const cv::Mat& area, double& previousRotation);
    bool Straighten(const cv::Mat& area, bool& atTop, bool& atLeft, double& previousRotation);
    void LogCorners() const;
    /// Fills the tables of one direction from a range of the pixels of every line.
    void CollectEdges(bool vertical, cv::Range pixels);
    /// Appends the edges of the analyser's sequence, which begins at pixel `offset` of its line.
    void AppendEdges(std::vector<Edge>& edges, int offset);
    void DrawEdges(bool vertical, cv::Mat& image, const cv::Scalar& color) const;

    const std::vector<EdgeList>& Lists(bool vertical) const { return vertical ? edgeListsV_ : edgeListsH_; }
    std::span<const Edge> EdgesOf(const EdgeList& list, bool vertical) const;
    int LineLength(bool vertical) const { return vertical ? image_.cols : image_.rows; }
    /// Whether a line has edges enough for the pattern at both ends, and they span most of the image.
    bool CanHoldFinders(const EdgeList& list, const Pattern& pattern) const;

    cv::Mat image_; ///< The caller's area, or a turned copy of it.
    cv::Mat moduleImage_;
    cv::Mat cellMatrix_; ///< moduleImage_ without its quiet zone.
    std::vector<Edge> edgesV_;
    std::vector<Edge> edgesH_;
    std::vector<EdgeList> edgeListsV_;
    std::vector<EdgeList> edgeListsH_;
    SymbolDimension dimensionX_;
    SymbolDimension dimensionY_;
    SymbolDimension oppositeRow_;
    SymbolDimension oppositeColumn_;
    SequenceAnalyzer<unsigned char, unsigned short> analyzer_;
    Parameters parameters_;
};
