#pragma once

#include "foundation/ChartImageBase.h"
#include "foundation/LineEquation.h"
#include "foundation/PatchMetrics.h"
#include "patches/PatchLineStatus.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

/// Turns a chart's edge lines of one direction into centre lines: it groups the edges that lie within one gap, chains
/// the groups that lie whole patches apart, and continues the chain to both ends of the chart's image.
/// Call SetLines(), FitPatchLine() and, if that succeeds, GetCenterLines(). Intercepts count from the image's centre.
class PatchLineFitter {
public:
    /// The neighbouring lines at one boundary between patches.
    struct LineGroup {
        static constexpr std::uint8_t GROUP_EDGE_LOW = 0x01;
        static constexpr std::uint8_t GROUP_EDGE_HIGH = 0x02;
        static constexpr std::uint8_t GROUP_FITTED = 0x04; ///< A member of the chain.
        static constexpr std::uint8_t GROUP_NOISE = 0x10;

        LineEquation* first = nullptr;
        LineEquation* last = nullptr;
        std::uint16_t id = 0;
        std::uint16_t nLines = 0;
        std::uint16_t nPatches = 0; ///< Between this group and the next one of the chain.
        std::uint8_t flags = 0;

        std::span<LineEquation> Lines() const { return {first, nLines}; }
        bool IsFitted() const { return (flags & GROUP_FITTED) != 0; }
        bool IsNoise() const { return (flags & GROUP_NOISE) != 0; }
    };

    PatchLineFitter() = default;
    PatchLineFitter(const PatchLineFitter&) = delete;
    PatchLineFitter& operator=(const PatchLineFitter&) = delete;

    /// The lines are sorted by intercept. The fitter writes their ids and flags; they and the chart must outlive it.
    void SetLines(std::vector<LineEquation>& lines, bool vertical, ChartImageBase* chart);

    /// Whether the lines hold a chain of patches of the metrics' size.
    bool FitPatchLine(const PatchMetrics& metrics);

    /// Replaces `centers` by the centre lines in ascending order, and gives the chart the metrics. False without any.
    bool GetCenterLines(std::vector<LineEquation>& centers);

    /// The ids of the first and the last line of a group.
    using EdgeRange = std::pair<std::uint16_t, std::uint16_t>;

    /// For each centre line of the last GetCenterLines(), the groups of edge lines that its patches lie between; a line
    /// continued beyond the chain has the one group that it follows twice.
    std::span<const std::pair<EdgeRange, EdgeRange>> CenterEdges() const { return centerEdges_; }

    void GetPatchMetrics(PatchMetrics& metrics) const { metrics = metrics_; }

    /// The figures of the last successful fit.
    const PatchLineStatus& FittingResult() const { return fittingResult_; }

    /// The patches of a size and interval that fit into a distance; four fifths of a patch count as one.
    unsigned CalcCenterLineCount(double distance, double size, double interval) const;

    /// Marks the extent of each group in a colour image of the chart's size.
    void DrawGroups(cv::Mat& image) const;

    /// Write the groups, under a title that may be null, or a row of line flags to the algorithm log.
    void DumpGroups(const char* title) const;
    void DumpLineFlagList(const std::vector<LineEquation>& lines) const;
    void DumpLineFlagList(const std::vector<std::uint8_t>& flags) const;

private:
    /// What the metrics lead to expect along the fitted axis, in pixels.
    struct Expectation {
        double meanPatchSize = 0;
        double minPatchSize = 0;
        double maxPatchSize = 0;
        double maxPatchInterval = 0;
        double maxGapSize = 0;
        double meanPatchInterval = 0;
        double meanGapSize = 0;
    };

    /// Where the patch below a group ends, and where the one above it starts.
    struct GroupSides {
        LineEquation below;
        LineEquation above;
    };

    bool SetPatchMetrics(const PatchMetrics& metrics);
    bool FitForPatchSize();
    void CreateLineGroups();
    /// Makes the one pair of lines of a chart whose other edges between patches show as single lines its edge alone,
    /// where the other line of the pair lies askew to it and to the print.
    void LeaveOutLinesAskewBesideEdges();
    /// Takes the print for gapless where the pair left out was the only gap that the metrics measured, and every edge
    /// between the patches lies on a seam.
    void ForgetTheGapOfTheLinesLeftOut();

    /// A run of groups one patch apart: how many patches it holds, and of them how many span more than a patch (a
    /// patch taken with a gap or a spacer beside it).
    struct ContiguousRun {
        unsigned length = 0;
        unsigned oversized = 0;
    };

    unsigned FindLongestContiguousPatches(LineGroup*& first, LineGroup*& end);
    ContiguousRun DetectContiguousPatches(LineGroup* first, LineGroup*& end, bool setFlags);
    bool IsSinglePatchInterval(const LineGroup* low, const LineGroup* high) const;
    unsigned CountPatchesBetween(const LineGroup* low, const LineGroup* high) const;
    bool CheckGroupInterval(LineGroup* pLowGroup, LineGroup* pHighGroup) const;
    void CheckGroupIntervalForward(LineGroup* start);
    void CheckGroupIntervalBackward(LineGroup* start);
    void AggregateResult(LineGroup* end);

    /// Of a group's two lines, the one along the print where the other turns from it and from the print's other lines.
    static LineEquation* EdgeBesideALineAskew(std::span<const LineEquation> lines, LineEquation& low,
                                              LineEquation& high);
    void ChooseGroupSides();
    void LaySidesBesideLinesAskew(std::span<const std::pair<const LineGroup*, double>> chain,
                                  const std::vector<bool>& retaken);
    void ChooseSidesOfWideGaps(std::span<const std::pair<const LineGroup*, double>> chain);
    void ExtrapolateBelow(const LineGroup& group, double lowest, std::vector<LineEquation>& centers);
    const LineGroup& FollowChain(const LineGroup& start, std::vector<LineEquation>& centers);
    void ExtrapolateAbove(const LineGroup& group, double highest, std::vector<LineEquation>& centers);
    /// Puts the one patch continued beyond a gapless chain's end midway to its narrower outer edge, if one shows.
    void CentreOnNarrowerEdge(const LineEquation& end, int outwards, LineEquation& outer) const;
    LineEquation CenterLine(double slope, double intercept, std::uint8_t origin) const;

    const char* Direction() const { return vertical_ ? "Vertical" : "Horizontal"; }

    ChartImageBase* chart_ = nullptr;
    std::span<LineEquation> lines_;
    bool vertical_ = false;
    std::vector<LineGroup> lineGroups_;
    std::vector<GroupSides> groupSides_; ///< By group id.
    std::vector<std::pair<EdgeRange, EdgeRange>> centerEdges_;
    LineGroup* pGroupEnd_ = nullptr;
    PatchLineStatus status_;
    PatchLineStatus fittingResult_;
    Expectation expected_;
    PatchMetrics metrics_;
};
