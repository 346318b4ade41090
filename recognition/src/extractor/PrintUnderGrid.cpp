// What the scan shows under a recognised grid: whether its rows and columns can be the printed ones.

#include "extractor/PrintUnderGrid.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace ZR {
namespace {

using namespace ConfidenceFlag;

/// Two windows of one patch differ by the noise alone; neighbouring patches of a target seldom come so close.
constexpr int kSamePatchDiff = 3;
/// A window this near the grey of the paper round the chart is bare paper, or a patch of the paper's white.
constexpr int kBareDiff = 4;
/// So many patches of the paper's white in one line of a target are rare, in an outer one rarer still.
constexpr int kFewestOuterBare = 2;
constexpr int kFewestInnerBare = 3;
/// A half pitch makes nearly every other pair of neighbours one patch, and hardly any of the pairs between.
constexpr double kHalfPitchSameShare = 0.8;
constexpr double kHalfPitchOtherShare = 0.3;
/// A solid patch lies within this many grey levels of its median, but for a mark and the noise.
constexpr int kSolidBand = 16;
constexpr double kSolidShare = 0.75;
/// The halves of a window that holds one patch differ by the noise and by a mark at most.
constexpr int kSplitDiff = 12;
/// On a grid that follows the print, only a window beside a blot or a misprint is split.
constexpr double kSplitShare = 0.1;
constexpr int kFewestSplitWindows = 3;
/// Fewer pairs than this of one parity tell nothing.
constexpr int kFewestPairs = 4;
/// A printed edge parts greys this far apart; a weaker one is not looked for.
constexpr int kEdgeStep = 25;
/// How far past the first departure from the patch's grey the grey beyond it is read.
constexpr int kBeyond = 4;
/// The edges of one patch lie its width apart, within the blur and the spread of the print.
constexpr double kWidthTolerance = 4;
/// A visit whose printed edges put the patch's centre farther away than this, 0.3 mm, is off its patch.
constexpr double kOffEdges = 3.5;

using Histogram = std::array<int, 256>;

int Median(const Histogram& counts)
{
    int total = 0;
    for (const int count : counts)
        total += count;
    int seen = 0;
    for (int grey = 0; grey < 256; ++grey) {
        seen += counts[grey];
        if (2 * seen > total)
            return grey;
    }
    return 255;
}

/// The middle half of a patch: its median grey, and how far those of its halves differ across each axis.
struct Window {
    int grey = 0;
    std::array<int, 2> split{}; ///< Left against right half, top against bottom half.
    bool solid = true;          ///< Most of it lies near its median.
};

/// Nothing for a patch that is not measured.
std::optional<Window> MiddleOf(const cv::Mat& scan, const PatchList& list, const Patch& patch)
{
    if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
        return std::nullopt;
    const double halfWidth = std::max(1.0, list.patchSize_.width / 4.0);
    const double halfHeight = std::max(1.0, list.patchSize_.height / 4.0);
    const cv::Rect window = cv::Rect(cvRound(patch.center.x - halfWidth), cvRound(patch.center.y - halfHeight),
                                     cvRound(2 * halfWidth), cvRound(2 * halfHeight)) &
                            cv::Rect(0, 0, scan.cols, scan.rows);
    if (window.width < 2 || window.height < 2)
        return std::nullopt;

    // Left, right, top, bottom.
    std::array<Histogram, 4> halves{};
    const int middleX = window.x + window.width / 2;
    const int middleY = window.y + window.height / 2;
    for (int y = window.y; y < window.br().y; ++y) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        Histogram& vertical = halves[y < middleY ? 2 : 3];
        for (int x = window.x; x < window.br().x; ++x) {
            ++halves[x < middleX ? 0 : 1][row[x]];
            ++vertical[row[x]];
        }
    }
    Histogram all = halves[0];
    for (int grey = 0; grey < 256; ++grey)
        all[grey] += halves[1][grey];
    const int median = Median(all);
    int near = 0;
    for (int grey = std::max(0, median - kSolidBand); grey <= std::min(255, median + kSolidBand); ++grey)
        near += all[grey];
    return Window{median,
                  {std::abs(Median(halves[0]) - Median(halves[1])), std::abs(Median(halves[2]) - Median(halves[3]))},
                  near >= kSolidShare * window.area()};
}

/// The middle greys by row and column.
class GreyGrid {
public:
    GreyGrid(const cv::Mat& scan, const PatchList& list) : rows_(list.rows_), cols_(list.cols_), windows_(rows_ * cols_)
    {
        for (const Patch& patch : list.patches_) {
            if (patch.row < rows_ && patch.column < cols_)
                windows_[patch.row * cols_ + patch.column] = MiddleOf(scan, list, patch);
        }
    }

    unsigned Count(Axis axis) const { return Select(axis, cols_, rows_); }

    /// The grey at `index` along the axis, in line `line` across it.
    std::optional<int> At(Axis axis, unsigned line, unsigned index) const
    {
        const auto& window = axis == Axis::X ? windows_[line * cols_ + index] : windows_[index * cols_ + line];
        return window ? std::optional(window->grey) : std::nullopt;
    }

    const std::vector<std::optional<Window>>& Windows() const { return windows_; }

private:
    unsigned rows_;
    unsigned cols_;
    std::vector<std::optional<Window>> windows_;
};

/// True when, along the axis, every other pair of neighbours shows one patch: the grid has twice the printed lines.
bool HasHalfPitch(const GreyGrid& grid, Axis along)
{
    const Axis across = along == Axis::X ? Axis::Y : Axis::X;
    int samePairs = 0;
    int pairs = 0;
    int otherSame = 0;
    int otherPairs = 0;
    for (unsigned line = 0; line < grid.Count(across); ++line) {
        std::array<int, 2> same{};
        std::array<int, 2> count{};
        for (unsigned i = 0; i + 1 < grid.Count(along); ++i) {
            const auto first = grid.At(along, line, i);
            const auto second = grid.At(along, line, i + 1);
            if (!first || !second)
                continue;
            ++count[i % 2];
            same[i % 2] += std::abs(*first - *second) <= kSamePatchDiff;
        }
        // Staggered lines are shifted by one: each line has its own parity.
        const unsigned more = same[0] * count[1] >= same[1] * count[0] ? 0 : 1;
        samePairs += same[more];
        pairs += count[more];
        otherSame += same[1 - more];
        otherPairs += count[1 - more];
    }
    ZR_LOG("%s(axis:%u) same pairs %d of %d, between them %d of %d\n", __func__, static_cast<unsigned>(along),
           samePairs, pairs, otherSame, otherPairs);
    return pairs >= kFewestPairs && otherPairs >= kFewestPairs && samePairs >= kHalfPitchSameShare * pairs &&
           otherSame <= kHalfPitchOtherShare * otherPairs;
}

/// The median grey of the paper round the list's area, from half a patch to a whole patch away from it.
std::optional<int> PaperGrey(const cv::Mat& scan, const PatchList& list)
{
    const RectL box = list.rect_.BoundingBox();
    const int near = std::max(1, cvRound(std::min(list.patchSize_.width, list.patchSize_.height) / 2));
    const cv::Rect inner = cv::Rect(box.left - near, box.top - near, box.Width() + 2 * near, box.Height() + 2 * near);
    const cv::Rect outer = cv::Rect(inner.x - near, inner.y - near, inner.width + 2 * near, inner.height + 2 * near) &
                           cv::Rect(0, 0, scan.cols, scan.rows);
    Histogram counts{};
    int total = 0;
    for (int y = outer.y; y < outer.br().y; ++y) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        const bool across = y < inner.y || y >= inner.br().y;
        for (int x = outer.x; x < outer.br().x; ++x) {
            if (across || x < inner.x || x >= inner.br().x) {
                ++counts[row[x]];
                ++total;
            }
        }
    }
    if (total == 0)
        return std::nullopt;
    return Median(counts);
}

/// True when a line across the axis holds enough patches, all of the paper's grey: marks beside the chart, or
/// gaps as wide as patches, made bare paper a part of the grid.
bool HasBareLine(const GreyGrid& grid, Axis along, int paper)
{
    const Axis across = along == Axis::X ? Axis::Y : Axis::X;
    for (unsigned index = 0; index < grid.Count(along); ++index) {
        int patches = 0;
        bool bare = true;
        for (unsigned line = 0; line < grid.Count(across) && bare; ++line) {
            if (const auto grey = grid.At(along, line, index)) {
                ++patches;
                bare = std::abs(*grey - paper) <= kBareDiff;
            }
        }
        const bool outer = index == 0 || index + 1 == grid.Count(along);
        if (bare && patches >= (outer ? kFewestOuterBare : kFewestInnerBare)) {
            ZR_LOG("%s(axis:%u): line %u of %d patches is bare paper of grey %d\n", __func__,
                   static_cast<unsigned>(along), index, patches, paper);
            return true;
        }
    }
    return false;
}

/// The mean grey of the middle half of the patch, across the axis, at each step along it from -reach to +reach.
std::vector<double> Profile(const cv::Mat& scan, const PatchList& list, const Patch& patch, Axis along, int reach)
{
    const double across = (along == Axis::X ? list.patchSize_.height : list.patchSize_.width) / 4.0;
    const int centre = cvRound(Coord(patch.center, along));
    const int middle = cvRound(Coord(patch.center, along == Axis::X ? Axis::Y : Axis::X));
    const int first = middle - cvRound(across);
    const int last = middle + cvRound(across);
    std::vector<double> profile;
    for (int step = -reach; step <= reach; ++step) {
        double sum = 0;
        int count = 0;
        for (int side = first; side <= last; ++side) {
            const int x = along == Axis::X ? centre + step : side;
            const int y = along == Axis::X ? side : centre + step;
            if (x >= 0 && y >= 0 && x < scan.cols && y < scan.rows) {
                sum += scan.at<std::uint8_t>(y, x);
                ++count;
            }
        }
        if (count == 0)
            return {};
        profile.push_back(sum / count);
    }
    return profile;
}

/// Where, from the middle of the profile in one direction, the grey first crosses halfway to that of the print beyond
/// the patch; nothing when it never leaves the patch's grey by a printed edge's step.
std::optional<double> EdgeOf(const std::vector<double>& profile, double grey, int direction)
{
    const int middle = static_cast<int>(profile.size() / 2);
    const auto at = [&](int step) { return profile[static_cast<std::size_t>(middle + direction * step)]; };
    int departure = 0;
    while (departure < middle && std::abs(at(departure) - grey) <= kEdgeStep)
        ++departure;
    if (departure + kBeyond > middle)
        return std::nullopt;
    const double half = (at(departure + kBeyond) - grey) / 2;
    if (std::abs(2 * half) <= kEdgeStep)
        return std::nullopt;
    for (int step = 1; step <= departure + kBeyond; ++step) {
        const double before = at(step - 1) - grey;
        const double after = at(step) - grey;
        if (std::abs(after) >= std::abs(half) && (after > 0) == (half > 0))
            return direction * (step - 1 + (half - before) / (after - before));
    }
    return std::nullopt;
}

/// True when, for some patch with printed edges on both sides along the axis, those edges put its centre more than
/// 0.3 mm away from where the grid measures it.
bool MissesPrintedCentres(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along)
{
    // Beyond a quarter of a patch past its edge lies the print of a neighbour, whose own edge says nothing.
    const double size = along == Axis::X ? list.patchSize_.width : list.patchSize_.height;
    const int reach = cvRound(0.75 * size);
    if (reach < 2 * kBeyond)
        return false;
    double worst = 0;
    for (const Patch& patch : list.patches_) {
        const auto grey = patch.row < list.rows_ && patch.column < list.cols_
                              ? grid.At(Axis::X, patch.row, patch.column)
                              : std::nullopt;
        if (!grey)
            continue;
        const std::vector<double> profile = Profile(scan, list, patch, along, reach);
        if (profile.empty())
            continue;
        const auto low = EdgeOf(profile, *grey, -1);
        const auto high = EdgeOf(profile, *grey, 1);
        // An edge found past a spacer or a faint one, too near or too far, is no edge of this patch.
        if (!low || !high || std::abs(*high - *low - size) > kWidthTolerance)
            continue;
        const double off = std::abs((*low + *high) / 2);
        if (off > kOffEdges)
            ZR_LOG("  patch(row:%u col:%u grey:%d) edges at %G and %G\n", patch.row, patch.column, *grey, *low, *high);
        worst = std::max(worst, off);
    }
    ZR_LOG("%s(axis:%u) printed centres up to %G px away\n", __func__, static_cast<unsigned>(along), worst);
    return worst > kOffEdges;
}

/// True when so many windows hold two patches, one in each half across the axis, that the lines along it lie on the
/// printed edges rather than between them.
bool StraddlesEdges(const GreyGrid& grid, Axis across)
{
    int windows = 0;
    int split = 0;
    for (const auto& window : grid.Windows()) {
        if (window) {
            ++windows;
            split += window->split[static_cast<std::size_t>(across)] > kSplitDiff;
        }
    }
    ZR_LOG("%s(axis:%u) %d of %d windows split\n", __func__, static_cast<unsigned>(across), split, windows);
    return split >= kFewestSplitWindows && split >= kSplitShare * windows;
}

} // namespace

bool IsPrintSolid(const cv::Mat& scan, const PatchList& list)
{
    if (scan.empty() || scan.type() != CV_8UC1)
        return true;
    int windows = 0;
    int solid = 0;
    for (const Patch& patch : list.patches_) {
        if (const auto window = MiddleOf(scan, list, patch)) {
            ++windows;
            solid += window->solid;
        }
    }
    ZR_LOG("%s: %d of %d windows solid\n", __func__, solid, windows);
    return 2 * solid >= windows;
}

ConfidenceFlags CheckPrintUnderGrid(const cv::Mat& scan, const PatchList& list, bool defined)
{
    if (scan.empty() || scan.type() != CV_8UC1 || list.rows_ == 0 || list.cols_ == 0)
        return 0;
    const GreyGrid grid(scan, list);
    ConfidenceFlags flags = 0;
    if (HasHalfPitch(grid, Axis::X) || StraddlesEdges(grid, Axis::X) || MissesPrintedCentres(scan, list, grid, Axis::X))
        flags |= kPatchWidthDeviationError;
    if (HasHalfPitch(grid, Axis::Y) || StraddlesEdges(grid, Axis::Y) || MissesPrintedCentres(scan, list, grid, Axis::Y))
        flags |= kPatchHeightDeviationError;
    if (const auto paper = defined ? std::nullopt : PaperGrey(scan, list);
        paper && (HasBareLine(grid, Axis::X, *paper) || HasBareLine(grid, Axis::Y, *paper)))
        flags |= kPatchCountMismatchError;
    ZR_LOG("%s -> 0x%X\n", __func__, flags);
    return flags;
}

} // namespace ZR
