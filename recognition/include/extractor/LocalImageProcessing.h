#pragma once

#include "extractor/MeasurementSequencer.h"
#include "foundation/PatchList.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

class ChartImageBase;
class PatchPosExtractor;

/// Follows the sheet while it is measured. On its second pass the sheet lies a little shifted or turned, so each strip
/// of fresh lines (a local image) is compared with the extractor's raw scan, and the patches that it covers are moved
/// to where they now lie and handed out as measurement points.
///
/// Each estimate is the prediction for the next strip, and each patch is handed out once: one object serves one pass.
/// Positions are scan pixels.
class LocalImageProcessing {
public:
    /// A flag of MeasureMisalignment(): predict nothing and move no patch, but measure and hand out as ever.
    static constexpr std::uint8_t kMeasureOnly = 0x01;

    /// A rectangle whose displacement is measured.
    struct CompareArea {
        cv::Mat concordance; ///< Of doubles, for each shift tried: 1 where strip and scan are equal.
        double concordanceMin = 1;
        double concordanceMax = 0;
        ZR::PositionT<int> baseDelta = ZR::kUnsetPosition<int>; ///< As predicted; the centre of the search.
        ZR::PositionT<int> delta = ZR::kUnsetPosition<int>;     ///< What is at p in the scan is at p + delta now.
        ZR::RectL rect{};
        std::uint8_t ix = 0; ///< Its place in the grid over the patch area.
        std::uint8_t iy = 0;
    };

    /// The part of a chart that the strip covers.
    struct PatchArea {
        const ChartImageBase* chart = nullptr;
        ZR::PatchList* list = nullptr;
        std::vector<CompareArea> compareAreas;
        std::vector<ZR::Patch*> patches;            ///< The valid ones whose centre lies in the strip, row by row.
        std::vector<ZR::PositionT<double>> centers; ///< Of those that no earlier strip has corrected.
        ZR::RectL chartBox{};                       ///< Round the whole chart.
        std::uint16_t rowFirst = 0;
        std::uint16_t rowLast = 0;
        std::uint16_t colFirst = 0;
        std::uint16_t colLast = 0;
        std::uint16_t correctedCount = 0;
    };

    /// One patch row of a rail, and how far its samples have been handed out.
    struct MultisamplePatchRow {
        ZR::PatchList* list = nullptr;
        std::uint32_t first = 0; ///< Into the rail's patches.
        std::uint32_t last = 0;
        std::uint8_t NX = 0; ///< The size of the sample grid.
        std::uint8_t NY = 0;
        std::uint8_t maxSampleId = 0;
        std::uint8_t nextSampleId = 0; ///< From 1; 0 when a patch has only its centre.
        std::uint8_t nextIndexX = 0;
        std::uint8_t nextIndexY = 0;
        std::uint8_t stepX = 0; ///< Sample columns between two samples of a patch in one pass; 0 for one sample a pass.
        bool done = false;
    };

    /// What is logged of a strip.
    struct LocalImageResult {
        std::time_t dateTime;
        std::uint16_t no;
        std::uint16_t startY, endY;
        float angle; ///< Degrees.
        double centerOffsetX, centerOffsetY;
        int startPosX, startPosY, endPosX, endPosY;
        double elapsedTime; ///< Seconds.
    };

    /// What is logged of a compare area.
    struct CompareAreaResult {
        std::uint16_t localImageNo;
        std::uint16_t areaNo;
        std::uint8_t ix, iy;
        bool valid;
        int baseDeltaX, baseDeltaY, deltaX, deltaY;
        float concordanceMin, concordanceMax;
        std::uint32_t bestPoints;
    };

    explicit LocalImageProcessing(PatchPosExtractor& owner);
    LocalImageProcessing(const LocalImageProcessing&) = delete;
    LocalImageProcessing& operator=(const LocalImageProcessing&) = delete;

    /// Calls SaveMisalignmentData(), and leaves the owner alone.
    ~LocalImageProcessing();

    /// Forgets the estimate, the head's path and the results.
    void Clear();

    /// Measures the strip of unpadded raw lines from startY to endY, corrects the patches that it covers and makes
    /// `points` their measurement points. A strip read upwards (endY < startY) is turned in the caller's buffer.
    /// Returns SUCCESS, THERE_IS_NO_DATA without a buffer or a scan, or FAILURE, with no patch corrected, when the
    /// sheet has moved further than the search can follow.
    int MeasureMisalignment(const unsigned char* data, unsigned width, int startY, int endY,
                            std::vector<ZR::Patch>& points, unsigned char flags);

    /// How far the last strip's centre has moved; kept up only while the algorithm log is open.
    ZR::PositionT<double> CenterOffset() const { return centerOffset_; }

    /// How far the sheet has turned, clockwise.
    double AngleInDegrees() const { return angle_ * ZR::kDegreesPerRadian; }

    // The steps of MeasureMisalignment(), which work on the current strip.

    /// Notes the part of every chart that the strip covers, then runs MeasureAreaMisalignment() on each.
    void MeasurePerAreaMisalignment();

    /// Lays compare areas over a chart's part of the strip, round `range`, the bounds of its patches there, and
    /// measures them; true when any is valid.
    bool MeasureAreaMisalignment(PatchArea& area, ZR::RectL range);

    /// Notes the chart's patch area and gives the bounds of its patches; false when the strip covers none.
    bool CalcPatchAreaRange(ZR::RectL& range, const ChartImageBase* chart, ZR::PatchList& list);

    /// Searches for the area's displacement. False, and the prediction stands, when every shift fits equally well.
    bool CalcConcordanceMatrix(CompareArea& area, const PatchArea& patchArea);

    /// How well scan and strip agree, from 0 to 1, with the strip moved back by the prediction and on by `shift`.
    /// False when the strip then misses the area.
    bool CalcConcordance(double& concordance, const CompareArea& area, ZR::PositionT<int> shift) const;
    /// Whether the area's concordance has a best shift and the scan it compared there holds print, not only paper, and
    /// at least half a patch of it.
    bool TellsShift(const CompareArea& area) const;

    /// Fits a rotation and a translation to the displacements of the compare areas, leaving out those that found no
    /// match inside the search or that disagree with the others, and matches the areas again with the strip turned
    /// back by that turn. An area that found nothing to match, or only paper, takes part with its prediction where no
    /// other measured its own. False, and the estimate stands, when the areas whose match lies inside the search are
    /// none, or disagree with one whose match lies beyond it, or when fewer than two are found again where the others
    /// put them, or when none measured its own while the sheet has been seen moving from strip to strip.
    bool EstimateMisalignmentParameters();

    /// Moves the rows that the strip covers by the estimate. Returns the number of patches corrected.
    unsigned CorrectPatchPositions();

    /// Appends the patches corrected since the last call, in measuring order; at low resolution, their samples.
    void OutputMeasurementPoints(std::vector<ZR::Patch>& points);

    /// Appends the samples of each rail in passes to and fro, which keep consecutive samples far enough apart.
    void OutputMultisamplePoints(std::vector<ZR::Patch>& points);

    /// Advances `it` over the next rail of the sequence that has patches to hand out, and collects those from left to
    /// right. False when there is no such rail.
    bool ExtractRailLine(std::vector<MultisamplePatchRow>& rows, std::vector<ZR::Patch*>& patches,
                         ZR::Patch* const*& it, ZR::Patch* const* end);

    // Debug output, made only while the algorithm log is open.

    /// Starts the debug picture: the scan, the strip from line `top` on, the paper and the charts.
    void CreateDebugImage(int top);
    void DrawChartBBoxList();
    void DrawCompareRects();

    /// Saves the area's concordances as an image, and again with the chosen shift marked.
    void SaveConcordanceImage(const CompareArea& area, const PatchArea& patchArea) const;

    /// Writes the results of all strips, and of all compare areas, to two CSV files in the debug folder.
    void SaveMisalignmentData();

private:
    struct SearchRange {
        int xMin, xMax, yMin, yMax;
    };

    /// Where a compare area's centre was in the scan, and where it is now.
    struct Motion {
        ZR::PositionT<double> from;
        ZR::PositionT<double> to;
        bool measured;    ///< From its own match, not from the prediction.
        bool beyond;      ///< Its match lies on the edge of the search, short of its peak.
        ZR::RectL rect{}; ///< What was matched.
    };
    static bool IsWithinSearch(const Motion& m) { return m.measured && !m.beyond; }

    void TakeStrip(const unsigned char* data, unsigned width, int startY, int endY);
    ZR::PositionT<int> PredictDelta(const ZR::RectL& rect) const;
    void FillConcordanceMatrix(CompareArea& area) const;
    void EstimateRotation(double dot, double cross);
    bool PeaksBeyondSearch(const CompareArea& area) const;
    /// TellsShift(), with at least `leastPrint` square pixels of print.
    bool TellsShift(const CompareArea& area, double leastPrint) const;
    double SmallestPatchArea() const;
    /// The area's displacement, with its best match placed between whole shifts by the concordances round it.
    ZR::PositionT<double> MeasuredDelta(const CompareArea& area) const;
    /// The displacement of the area's left (side 0) or right half, matched within a few pixels of the whole area's
    /// match; nothing where the half shows no print of its own, beyond where the print of the other half's patches may
    /// lean or slide across the split, or nothing to match. `half` becomes that half; `beyondReach` tells
    /// that its best match lies on the edge of those few pixels, short of where the half went.
    std::optional<ZR::PositionT<double>> MatchHalf(const CompareArea& area, const PatchArea& patchArea, int side,
                                                   CompareArea& half, bool& beyondReach) const;
    /// Where the strip shows the centre of the scan's `rect`, matched with the strip turned back by the motion given
    /// and within 5 px of where that motion puts it; nothing where the match lies no nearer.
    std::optional<ZR::PositionT<double>> MatchTurned(const ZR::RectL& rect, const cv::Mat& motion) const;
    /// The compare area whose centre in the scan is `centre`, and the patch area that holds it; nothing where none.
    std::pair<const CompareArea*, const PatchArea*> AreaAt(ZR::PositionT<double> centre) const;
    /// Where one area alone is matched within the search, over two columns of patches or more, and both its halves
    /// are matched again near it, puts the halves in its place. True when they are then all that was measured.
    bool StandInByHalves(std::vector<Motion>& motions) const;
    /// Matches the areas again with the strip turned back by the turn that those within the search tell, and puts
    /// what they then tell in place of their motions; `beforeHalves` stand where a half is lost. One area alone is
    /// matched again with the turn that the estimate holds, and keeps its shift where it is not found. False where too
    /// few are found again for one motion of the sheet.
    bool MatchAgainTurned(std::vector<Motion>& motions, bool byHalves, const std::vector<Motion>& beforeHalves) const;
    bool HalvesDisagree(const CompareArea& area, const PatchArea& patchArea) const;
    /// Whether the two strips that measured the sheet's motion last put the current strip's patches further apart
    /// than a visit may be off.
    bool IsSeenMoving() const;
    void LeaveOutDisagreeing(std::vector<Motion>& motions) const;
    cv::Mat FitMotion(const std::vector<Motion>& motions) const;
    void CorrectRow(PatchArea& area, unsigned row, unsigned& count);
    bool IsMostlyBelowStrip(const ZR::Patch& first, const ZR::Patch& last) const;
    void LogStrip(std::time_t started, double elapsed);
    void LogPoints(const std::vector<ZR::Patch>& points, unsigned correctedCount);

    PatchPosExtractor& owner;
    std::vector<ZR::PatchList>* patchLists_; ///< The owner's.
    cv::Mat cisTransform_;                   ///< From the whole image to the scan.
    std::vector<PatchArea> patchAreas_;
    cv::Mat rawScan_;
    cv::Mat debugImage_;
    ZR::RectL wholeRect_{};
    cv::Mat localImage_; ///< Over the caller's buffer.
    ZR::RectL localRect_{};
    SearchRange searchRange_;

    // The estimate.
    ZR::PositionT<double> translation_{};
    ZR::PositionT<double> rotation_{}; ///< Cosine and sine.
    cv::Mat affine_;                   ///< From a position in the scan to where it lies now.
    ZR::PositionT<double> centerOffset_{};
    double angle_ = 0;       ///< Radians.
    cv::Mat lastMeasured_;   ///< The estimate of the last strip that measured the sheet's motion; empty before one.
    cv::Mat measuredBefore_; ///< That of the strip that measured it before that one; empty before two.

    // The head.
    ZR::PositionT<int> startPos_{};   ///< Before the points of the current strip.
    ZR::PositionT<int> currentPos_{}; ///< After them.
    unsigned lastDrawnFlags_ = 0;
    double maxCalibPathLength = kMeasurementSequencerOptions.maxCalibPathLength;
    std::uint32_t maxCalibLeftwardRailCount = kMeasurementSequencerOptions.maxCalibLeftwardRailCount;
    double pathLength_ = 0; ///< Since the last calibration, as is the count.
    std::uint16_t leftwardRailCount_ = 0;

    std::uint16_t localImageCount_ = 0;
    bool lowResolutionMode_ = false; ///< The current strip's points are samples.
    std::uint8_t flags_ = 0;
    ZR::RectL deltaRange_{}; ///< Round all displacements measured.
    std::vector<LocalImageResult> localImageResults_;
    std::vector<CompareAreaResult> compareAreaResults_;
};
