/*
 * Finds the finder patterns and timing lines of a QR code in lists of edges, one list per scanned
 * line. MatchPattern() compares a sequence of dark and light runs with the distances between
 * edges, and the searches build on it. DetectCellBorders() runs CellBorderSearch in one direction:
 * it takes a line with a finder at both ends, derives the cell size from it, then reads further
 * lines as timing lines to count the modules. DetectFinderPatternEnd() comes after that, since its
 * flags must already tell on which sides the finder pairs lie.
 */
#include "scan/QRCodeDetector.h"

#include "foundation/AlgorithmLog.h"

#include <array>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

using Edge = QRCodeDetector::Edge;
using Pattern = QRCodeDetector::Pattern;

constexpr int kFinderModules = 7;
constexpr std::array<unsigned char, 5> kFinderCenterRuns{1, 1, 3, 1, 1};
constexpr std::array<unsigned char, 1> kFinderOuterRuns{kFinderModules};
constexpr float kMinCellSize = 3;
constexpr float kMaxCellSize = 30;
constexpr double kMinSpan = 0.85; // of the line's length

// How much the cells of two finders may differ, as a share of their mean.
constexpr double kMaxCellDifference = 0.25;
// Compared with a difference cut to whole pixels: at a mean cell of 8 the limit is 0.8, so only
// differences below one pixel pass; at 12 it is 1.2, and those below two pixels do.
constexpr double kMaxUprightCellDifference = 0.1;

constexpr int kMaxVersion = 40;

constexpr int ModulesOfVersion(int version)
{
    return 17 + 4 * version;
}

// The pattern keeps a pointer to `runs`, not a copy, so the runs must outlive it, as the constants
// above do.
Pattern MakePattern(std::span<const unsigned char> runs, const char* name, bool vertical, float minCell, float maxCell)
{
    Pattern pattern{.vertical = vertical, .minCellSize = minCell, .maxCellSize = maxCell};
    pattern.SetPattern(runs.data(), static_cast<unsigned>(runs.size()), true, name);
    return pattern;
}

/// What a line meets that crosses the middle of a finder pattern.
Pattern FinderCenter(bool vertical)
{
    return MakePattern(kFinderCenterRuns, "FinderCenter", vertical, kMinCellSize, kMaxCellSize);
}

/// What a line meets that runs along a side of a finder pattern, as the timing line does.
Pattern FinderOuter(bool vertical, float cell, float tolerance)
{
    // With a cell of 10 and a tolerance of 0.2, the run of seven modules may measure 56 to 84
    // pixels. A single run is always in proportion to itself, so these limits alone decide.
    return MakePattern(kFinderOuterRuns, "FinderOuter", vertical, (1 - tolerance) * cell, (1 + tolerance) * cell);
}

/// The index of the edge at which a pattern starts if it ends the line.
unsigned LastPlace(const QRCodeDetector::EdgeList& list, const Pattern& pattern)
{
    // A pattern of 5 runs has 6 edges, so among 12 edges it starts at edge 6. The subtraction is
    // unsigned; callers check the edge count first.
    return list.count - pattern.runCount - 1;
}

/// A line between two finders, read as the timing line.
struct TimingLine {
    // The finders at both ends count from the outset; the constructor adds what lies between them.
    int modules = 2 * kFinderModules;
    int singleSteps = 0;
    int errors = 0;

    TimingLine(std::span<const Edge> edges, float cell, float tolerance)
    {
        // Edge 1 ends the first finder and the last edge but one starts the second, so the loop
        // sees just the steps between them. In version 1 these are seven single modules: 14 + 7 =
        // 21.
        float reference = edges[1].position;
        for (const Edge& edge : edges.subspan(2, edges.size() - 3)) {
            const float step = edge.position - reference;
            const int count = ZR::RoundToInt(step / cell);
            // With a cell of 10 and a tolerance of 0.2, a step of 9 or 11 is one module, 29 counts
            // as three, and 5 or 25 is an error.
            const bool isLong = step > (1 + tolerance) * cell;
            if (isLong ? std::abs(step / cell - static_cast<float>(count)) > tolerance
                       : step < (1 - tolerance) * cell) {
                // The reference stays, so the next step is measured across the stray edge: edges 5
                // and 10 pixels on give one error and one whole module.
                ++errors;
                continue;
            }
            modules += isLong ? count : 1;
            singleSteps += isLong ? 0 : 1;
            reference = edge.position;
        }
    }

    // Rounding forgives a slight miscount: 22 modules give 1.25, hence version 1.
    int Version() const { return ZR::RoundToInt((modules - ModulesOfVersion(0)) * 0.25); }
    // The lower bound tests the raw count, since 20 modules would round to version 1 as well.
    bool FitsAVersion() const { return modules >= ModulesOfVersion(1) && Version() <= kMaxVersion; }

    // Single-module steps decide and errors only break a tie; on a full tie the line found first
    // stays.
    bool Beats(const TimingLine& other) const
    {
        return singleSteps != other.singleSteps ? singleSteps > other.singleSteps : errors < other.errors;
    }
};

/// A line that crosses a finder pattern at both ends.
struct FinderLine {
    float start;
    float end;
    float cell;         ///< The mean of the two finders' cell sizes.
    int cellDifference; ///< Between them, in whole pixels.
};

} // namespace

/// Looks for a pair of finders and their timing line, in the rows or the columns, from one side and then the other.
class QRCodeDetector::CellBorderSearch {
public:
    CellBorderSearch(const QRCodeDetector& detector, bool vertical)
        : detector_(detector), lists_(detector.Lists(vertical)), tolerance_(detector.parameters_.cellSizeTolerance),
          middle_(detector.LineLength(vertical) / 2), finder_(FinderCenter(vertical))
    {
    }

    /// `atStart` tells whether the search ended without the pass from the far side.
    std::optional<SymbolDimension> Run(bool& atStart)
    {
        const std::optional<FinderLine> first = SearchFromStart();
        // `first` is set only together with `best_`, so `atStart` implies a result. Finders of
        // unequal cell size make that result doubtful, and the far side is searched too.
        atStart = first && first->cellDifference <= kMaxUprightCellDifference * first->cell;
        if (!atStart)
            SearchFromEnd(first);
        return best_ ? std::optional(dimension_) : std::nullopt;
    }

private:
    // False on the middle line and outside the lists, so one test ends a walk in either direction.
    bool IsBeforeMiddle(int index) const
    {
        return index >= 0 && index < std::ssize(lists_) && lists_[index].line != middle_;
    }

    /// Returns the finder line that led to a timing line.
    std::optional<FinderLine> SearchFromStart()
    {
        for (int index = 0; IsBeforeMiddle(index); ++index) {
            const std::optional<FinderLine> line = AsFinderLine(lists_[index]);
            if (!line || line->cellDifference > kMaxCellDifference * line->cell)
                continue;
            index = SearchTimingLine(*line, index, 1);
            if (best_)
                return line;
        }
        return std::nullopt;
    }

    /// `heldBack` is the finder line behind a doubtful result from the other side.
    void SearchFromEnd(const std::optional<FinderLine>& heldBack)
    {
        // After a held-back line `best_` is already set and `finder_` is the outer pattern, so a
        // timing line found here must beat the earlier one, and the pass ends with the first line
        // it takes.
        const SymbolDimension heldBackDimension = dimension_;
        for (int index = static_cast<int>(lists_.size()) - 1; IsBeforeMiddle(index); --index) {
            const std::optional<FinderLine> line = AsFinderLine(lists_[index]);
            if (!line)
                continue;
            dimension_.start = line->start;
            dimension_.end = line->end;
            index = SearchTimingLine(*line, index, -1);
            // The first pass wins if its finders agreed better; on equal differences the ends
            // found here stay.
            if (heldBack && heldBack->cellDifference < line->cellDifference)
                dimension_ = heldBackDimension;
            if (best_)
                return;
        }
    }

    std::optional<FinderLine> AsFinderLine(const EdgeList& list) const
    {
        float firstCell = 0;
        float lastCell = 0;
        // CanHoldFinders() goes first, as it ensures the edges that LastPlace() and front() rely
        // on.
        if (!detector_.CanHoldFinders(list, finder_) || !detector_.MatchPattern(finder_, list, 0, &firstCell) ||
            !detector_.MatchPattern(finder_, list, LastPlace(list, finder_), &lastCell))
            return std::nullopt;
        const std::span<const Edge> edges = detector_.EdgesOf(list, finder_.vertical);
        return FinderLine{edges.front().position, edges.back().position, (firstCell + lastCell) / 2,
                          ZR::TruncateToInt(std::abs(firstCell - lastCell))};
    }

    /// Walks from a finder line towards the middle, keeps the best timing line, and returns where it stopped.
    int SearchTimingLine(const FinderLine& line, int index, int direction)
    {
        finder_ = FinderOuter(finder_.vertical, line.cell, tolerance_);
        for (; IsBeforeMiddle(index); index += direction) {
            if (!detector_.IsTimingPatternCandidate(lists_[index], finder_))
                continue;
            const TimingLine timing(detector_.EdgesOf(lists_[index], finder_.vertical), line.cell, tolerance_);
            if (!timing.FitsAVersion() || (best_ && !timing.Beats(*best_)))
                continue;
            best_ = timing;
            // The cells come from the rounded version, not the raw count: 22 modules between ends
            // at 20 and 230 give 21 cells of 10 pixels.
            const auto cells = static_cast<std::uint32_t>(ModulesOfVersion(timing.Version()));
            dimension_ = {cells, (line.end - line.start) / static_cast<float>(cells), line.start, line.end};
            if (direction < 0)
                dimension_.Dump("dimension[", "]\n");
        }
        return index;
    }

    const QRCodeDetector& detector_;
    const std::vector<EdgeList>& lists_;
    float tolerance_;
    int middle_;
    Pattern finder_; ///< The centre pattern until a finder line has been taken, the outer one from then on.
    std::optional<TimingLine> best_;
    SymbolDimension dimension_;
};

void QRCodeDetector::Pattern::SetPattern(const unsigned char* runLengths, unsigned int count, bool startsDark,
                                         const char* patternName)
{
    runs = runLengths;
    runCount = count;
    totalModules = std::accumulate(runs, runs + count, 0U);
    darkFirst = startsDark;
    name = patternName;
}

bool QRCodeDetector::MatchPattern(const Pattern& pattern, const EdgeList& list, unsigned int first,
                                  float* cellSize) const
{
    // Tested in this order so that the unsigned difference cannot wrap. A pattern of 5 runs needs
    // 6 edges from `first` on.
    if (first >= list.count || pattern.runCount >= list.count - first)
        return false;
    const std::span<const Edge> edges = EdgesOf(list, pattern.vertical).subspan(first, pattern.runCount + 1);
    const float cell = (edges.back().position - edges.front().position) / static_cast<float>(pattern.totalModules);
    if (cell < pattern.minCellSize || cell > pattern.maxCellSize || edges.front().Falls() != pattern.darkFirst)
        return false;

    for (unsigned run = 0; run < pattern.runCount; ++run) {
        const float length = edges[run + 1].position - edges[run].position;
        // The deviation is relative, so at a cell of 10 and a tolerance of 0.2 a run of one may
        // measure 8 to 12 pixels and a run of three 24 to 36.
        if (std::abs(length / pattern.runs[run] / cell - 1) > parameters_.cellSizeTolerance)
            return false;
    }
    if (cellSize)
        *cellSize = cell;
    return true;
}

bool QRCodeDetector::IsTimingPatternCandidate(const EdgeList& list, const Pattern& pattern) const
{
    // For the outer pattern this asks for four edges, two per finder, which the TimingLine
    // constructor relies on too.
    return list.count >= 4 * pattern.runCount && MatchPattern(pattern, list, 0, nullptr) &&
           MatchPattern(pattern, list, LastPlace(list, pattern), nullptr);
}

// Returns at how many edges the pattern can start, not a position; overlapping matches count
// separately.
unsigned int QRCodeDetector::FindPattern(const Pattern& pattern, const EdgeList& list) const
{
    unsigned matches = 0;
    for (unsigned first = 0; first < list.count; ++first)
        matches += MatchPattern(pattern, list, first, nullptr) ? 1 : 0;
    return matches;
}

bool QRCodeDetector::CanHoldFinders(const EdgeList& list, const Pattern& pattern) const
{
    const std::span<const Edge> edges = EdgesOf(list, pattern.vertical);
    // The count is tested before front() and back(), which an empty list lacks. On a line of 400
    // pixels the edges must then span 340.
    return list.count >= 2 * pattern.runCount &&
           edges.back().position - edges.front().position >= kMinSpan * LineLength(pattern.vertical);
}

bool QRCodeDetector::DetectCellBorders(bool vertical, bool& atStart)
{
    // On failure the stored dimension stays as it was and `atStart` becomes false.
    const std::optional<SymbolDimension> dimension = CellBorderSearch(*this, vertical).Run(atStart);
    if (dimension)
        (vertical ? dimensionX_ : dimensionY_) = *dimension;
    return dimension.has_value();
}

// Walks in from the side opposite the finder pair and tests one end of each line. The flags are
// only read.
bool QRCodeDetector::DetectFinderPatternEnd(bool vertical, bool& atTop, bool& atLeft)
{
    constexpr int kMatchesNeeded = 3;
    const bool fromLastLine = vertical ? atTop : atLeft;
    const bool atLineStart = vertical ? atLeft : atTop;
    const Pattern finder = FinderCenter(vertical);
    const std::vector<EdgeList>& lists = Lists(vertical);

    int matches = 0;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const EdgeList& list = lists[fromLastLine ? lists.size() - 1 - i : i];
        if (!CanHoldFinders(list, finder))
            continue;
        // A list that cannot hold finders leaves the count as it is; one that could but does not
        // match resets it. The ends stored are those of the third match.
        matches = MatchPattern(finder, list, atLineStart ? 0 : LastPlace(list, finder), nullptr) ? matches + 1 : 0;
        if (matches == kMatchesNeeded) {
            const std::span<const Edge> edges = EdgesOf(list, vertical);
            (vertical ? oppositeRow_ : oppositeColumn_) = {.start = edges.front().position,
                                                           .end = edges.back().position};
            return true;
        }
    }
    return false;
}
