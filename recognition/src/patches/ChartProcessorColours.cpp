// What the greys inside a chart's patches say about them.

#include "patches/ChartProcessorBase.h"

#include "PatchLog.h"
#include "foundation/Parameters.h"
#include "patches/RearrangePatchList.h"
#include "toolkit/HistogramFuncs.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

using ZR::Axis;
using ZR::RectL;
using ZR::Select;
using ZR::PatchLog::Count;
using ZR::PatchLog::TOrF;
using GreyHistogram = std::array<unsigned, 256>;

/// The rim of a patch, in pixels, that its neighbours may blur into.
constexpr int kPatchInsideMargin = 12;
/// The greys that are summed before peaks are sought.
constexpr unsigned kSmoothingWindow = 5;

/// Greys that differ by more than this are not the same paper.
constexpr int kSameColorDiff = 25;
constexpr int kLargestColorDiff = 255;
/// Fewer bare lines than this between printed ones may be a row of white patches.
constexpr int kLeastBareLines = 2;
/// A patch this near the grey of the paper round the chart is bare paper, or a patch of the paper's white; one further
/// from it is print, however light.
constexpr int kBareDiff = 4;
/// Paper beside a patch's end in a band this share of it, or more, is the paper round the chart.
constexpr double kPaperShare = 0.125;

/// A character is much darker than a ground that is not itself black, and neither of them is a mere speck.
constexpr unsigned kMinGroundGrey = 20;
constexpr double kMaxInkToGround = 0.2;
constexpr double kMinPeakRatio = 0.1;
constexpr double kMaxPeakRatio = 10.0;

/// A window whose halves are two greys this far apart, nearly every pixel of each half on its own side of their middle,
/// holds a printed edge across its middle: the edge between two patches, not a character inside one.
constexpr int kLeastSplitContrast = 40;
constexpr double kSplitShare = 0.8;

/// The share of the pixels of a half that lie on its own side of the grey between both halves' means.
double ShareOnItsSide(const cv::Mat& half, double mean, double middle)
{
    cv::Mat onItsSide;
    cv::compare(half, middle, onItsSide, mean < middle ? cv::CMP_LT : cv::CMP_GT);
    return static_cast<double>(cv::countNonZero(onItsSide)) / static_cast<double>(half.total());
}

/// The axis across which the rectangle less its margin is split in two solid greys, one in each half: the grid's cell
/// lies across the edge of two patches, and the head would measure neither.
std::optional<Axis> SplitAcross(const cv::Mat& image, RectL rect, int margin)
{
    rect = {rect.left + margin, rect.top + margin, rect.right - margin, rect.bottom - margin};
    if (rect.left > rect.right || rect.top > rect.bottom || !rect.Intersect({0, 0, image.cols - 1, image.rows - 1}))
        return std::nullopt;
    const cv::Mat window = image(rect.GetCvRect());
    for (const Axis axis : {Axis::X, Axis::Y}) {
        const int length = axis == Axis::X ? window.cols : window.rows;
        const int half = length / 2;
        if (half < 1)
            continue;
        const cv::Mat first = axis == Axis::X ? window.colRange(0, half) : window.rowRange(0, half);
        const cv::Mat second =
            axis == Axis::X ? window.colRange(length - half, length) : window.rowRange(length - half, length);
        const double firstMean = cv::mean(first)[0];
        const double secondMean = cv::mean(second)[0];
        if (std::abs(firstMean - secondMean) < kLeastSplitContrast)
            continue;
        const double middle = (firstMean + secondMean) / 2;
        const double firstShare = ShareOnItsSide(first, firstMean, middle);
        const double secondShare = ShareOnItsSide(second, secondMean, middle);
        ZR_LOG("SplitAcross(axis:%u): halves of grey %.1f and %.1f, %.2f and %.2f of them on their side\n",
               static_cast<unsigned>(axis), firstMean, secondMean, firstShare, secondShare);
        if (firstShare >= kSplitShare && secondShare >= kSplitShare)
            return axis;
    }
    return std::nullopt;
}

/// A window whose outer quarter along one side and half at the other side are each one solid grey, this far apart,
/// holds a printed edge a quarter in or more.
constexpr int kLeastSideContrast = 12;
constexpr int kSideParts = 4;

/// Which sides of a cell face no further line of its grid, in an outer line that holds nothing but the paper's grey:
/// the first and the last column along x, the first and the last row along y.
struct OuterSides {
    bool first[2] = {false, false};
    bool last[2] = {false, false};
};

/// The sums of a window's pixels down each of its columns and along each of its rows, in one pass over it.
struct LineSums {
    std::vector<int> columns;
    std::vector<int> rows;
};

LineSums SumsOf(const cv::Mat& window)
{
    LineSums sums{std::vector<int>(static_cast<std::size_t>(window.cols)),
                  std::vector<int>(static_cast<std::size_t>(window.rows))};
    for (int y = 0; y < window.rows; ++y) {
        const unsigned char* const pixels = window.ptr<unsigned char>(y);
        int row = 0;
        for (int x = 0; x < window.cols; ++x) {
            sums.columns[static_cast<std::size_t>(x)] += pixels[x];
            row += pixels[x];
        }
        sums.rows[static_cast<std::size_t>(y)] = row;
    }
    return sums;
}

/// Whether the commonest grey of `part` is the paper's `paper`: the paper, with a stroke or a character printed on it.
bool MostlyPaper(const cv::Mat& part, double paper)
{
    GreyHistogram histogram{};
    for (int y = 0; y < part.rows; ++y) {
        const unsigned char* const pixels = part.ptr<unsigned char>(y);
        for (int x = 0; x < part.cols; ++x)
            ++histogram[pixels[x]];
    }
    unsigned position = 0;
    Histogram_FindPeaks(histogram.data(), Count(histogram), &position, nullptr, kSmoothingWindow, nullptr);
    return std::abs(static_cast<double>(position) - paper) <= kBareDiff;
}

/// The axis along which the rectangle less its margin holds, along one whole side, a band of a solid grey of its own
/// beside the solid grey of the rest, one of them the paper's `paper`: the grid's cell runs past a patch's edge onto
/// the paper (a patch and a mark beside it taken for one grid at half their pitch), and the head would measure the
/// patch off its middle, or the paper beside it. A band of print that is not the paper's may be a large character.
/// The paper may hold a caption's characters, which darken its mean but not its commonest grey. A band of bare paper
/// beside the paper with characters on it holds no patch at all: a label beside the chart read as a line of its own.
/// Such a line is an outer one of the paper's grey alone, and its bare band faces away from the grid (`outer`): a
/// paper-white patch with its number printed in it shows the same greys, but there the bare band faces the grid's
/// other lines, or its line holds printed patches too.
std::optional<Axis> EdgeAlongSide(const cv::Mat& image, RectL rect, int margin, double paper, const OuterSides& outer)
{
    rect = {rect.left + margin, rect.top + margin, rect.right - margin, rect.bottom - margin};
    if (rect.left > rect.right || rect.top > rect.bottom || !rect.Intersect({0, 0, image.cols - 1, image.rows - 1}))
        return std::nullopt;
    const cv::Mat window = image(rect.GetCvRect());
    // Every part's mean comes from the window's line sums, read in one pass, where a mean of each part would read its
    // pixels again; it is taken as cv::mean takes it, the sum times the reciprocal of the count.
    const LineSums sums = SumsOf(window);
    for (const Axis axis : {Axis::X, Axis::Y}) {
        const int length = axis == Axis::X ? window.cols : window.rows;
        const int band = length / kSideParts;
        const int half = length / 2;
        if (band < 1)
            continue;
        const auto part = [&](int from, int to) {
            return axis == Axis::X ? window.colRange(from, to) : window.rowRange(from, to);
        };
        const std::vector<int>& sum = axis == Axis::X ? sums.columns : sums.rows;
        const int breadth = axis == Axis::X ? window.rows : window.cols;
        const auto meanOf = [&](int from, int to) {
            const auto total = std::accumulate(sum.begin() + from, sum.begin() + to, std::int64_t{0});
            return static_cast<double>(total) * (1.0 / static_cast<double>((to - from) * breadth));
        };
        for (const bool atStart : {true, false}) {
            const cv::Mat side = atStart ? part(0, band) : part(length - band, length);
            const cv::Mat rest = atStart ? part(length - half, length) : part(0, half);
            const double sideMean = atStart ? meanOf(0, band) : meanOf(length - band, length);
            const double restMean = atStart ? meanOf(length - half, length) : meanOf(0, half);
            if (std::abs(sideMean - restMean) < kLeastSideContrast)
                continue;
            const bool besidePaper = std::min(std::abs(sideMean - paper), std::abs(restMean - paper)) <= kBareDiff ||
                                     MostlyPaper(side, paper) || MostlyPaper(rest, paper);
            if (!besidePaper)
                continue;
            const double middle = (sideMean + restMean) / 2;
            const double sideShare = ShareOnItsSide(side, sideMean, middle);
            const double restShare = ShareOnItsSide(rest, restMean, middle);
            ZR_LOG("EdgeAlongSide(axis:%u start:%d): side of grey %.1f, rest %.1f, %.2f and %.2f on their side, paper "
                   "%.0f\n",
                   static_cast<unsigned>(axis), atStart, sideMean, restMean, sideShare, restShare, paper);
            if (sideShare >= kSplitShare && restShare >= kSplitShare)
                return axis;
            // Bare paper along the side and the paper under print over the rest, darker than the side: no patch lies
            // in the window at all, but a character beside the chart, such as a row label, read as a line of its own.
            const bool outward = (atStart ? outer.first : outer.last)[axis == Axis::X ? 0 : 1];
            const bool sideBare = std::abs(sideMean - paper) <= kBareDiff || MostlyPaper(side, paper);
            if (outward && sideShare >= kSplitShare && sideBare && restMean < sideMean && MostlyPaper(rest, paper)) {
                ZR_LOG("EdgeAlongSide(axis:%u start:%d): bare paper beside a character on the paper\n",
                       static_cast<unsigned>(axis), atStart);
                return axis;
            }
        }
    }
    return std::nullopt;
}

/// A separate patch stands on paper. Its sides are looked at this far beyond its found edges, in pixels, past their
/// blur, yet well inside the narrowest gap that keeps two separate patches apart.
constexpr int kBesideNear = 5;
constexpr int kBesideFar = 10;
/// Print within 1.8 mm of a patch belongs to it, as an outline round it does; from 2.2 mm on, print stands apart. Print
/// still there, in pixels, is a block of its own round the patch.
constexpr int kApartNear = static_cast<int>(1.8 * ZR::kPixelsPerMm + 0.5);
constexpr int kApartFar = static_cast<int>(2.2 * ZR::kPixelsPerMm + 0.5);

/// The median grey of the image's outermost pixels, where the cut-out of a chart of separate patches holds the paper
/// round its print.
std::optional<double> RimGrey(const cv::Mat& image)
{
    if (image.empty() || image.rows < 3 || image.cols < 3)
        return std::nullopt;
    std::vector<unsigned char> rim;
    rim.insert(rim.end(), image.ptr<unsigned char>(0), image.ptr<unsigned char>(0) + image.cols);
    rim.insert(rim.end(), image.ptr<unsigned char>(image.rows - 1),
               image.ptr<unsigned char>(image.rows - 1) + image.cols);
    for (int y = 1; y + 1 < image.rows; ++y) {
        rim.push_back(image.at<unsigned char>(y, 0));
        rim.push_back(image.at<unsigned char>(y, image.cols - 1));
    }
    const auto middle = rim.begin() + static_cast<std::ptrdiff_t>(rim.size() / 2);
    std::nth_element(rim.begin(), middle, rim.end());
    return *middle;
}

/// The sides of a box, as its grid's outer lines face them.
enum class Side { kLeft, kRight, kTop, kBottom };

/// Whether print, not paper, lies from `near` to `far` pixels beyond the box's side; nothing where that lies off the
/// scan.
std::optional<bool> PrintBeyond(const cv::Mat& image, const RectL& box, Side side, double paper, int near, int far)
{
    const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    const int x0 = box.left + width / 4, x1 = box.right - width / 4;
    const int y0 = box.top + height / 4, y1 = box.bottom - height / 4;
    RectL band;
    switch (side) {
    case Side::kLeft:
        band = {box.left - far, y0, box.left - near, y1};
        break;
    case Side::kRight:
        band = {box.right + near, y0, box.right + far, y1};
        break;
    case Side::kTop:
        band = {x0, box.top - far, x1, box.top - near};
        break;
    case Side::kBottom:
        band = {x0, box.bottom + near, x1, box.bottom + far};
        break;
    }
    const RectL wanted = band;
    if (band.left > band.right || band.top > band.bottom || !band.Intersect({0, 0, image.cols - 1, image.rows - 1}) ||
        band != wanted)
        return std::nullopt;
    return std::abs(cv::mean(image(band.GetCvRect()))[0] - paper) > kSameColorDiff;
}

/// Counts the greys of the rectangle less its margin; false when none of that lies in the image.
bool CalcRectAreaHistogram(GreyHistogram& histogram, const cv::Mat& image, RectL rect, int margin)
{
    ZR_LOG("%s(", __func__);
    rect.Dump(nullptr, nullptr);
    ZR_LOG(" margin:%d) start\n", margin);
    if (margin > 0)
        rect = {rect.left + margin, rect.top + margin, rect.right - margin, rect.bottom - margin};
    const bool counted =
        rect.left <= rect.right && rect.top <= rect.bottom && rect.Intersect({0, 0, image.cols - 1, image.rows - 1});
    if (counted) {
        rect.Dump("rect", "\n");
        CalcRectAreaAverageAndHistogram(image, &rect, nullptr, histogram.data());
    }
    ZR_LOG("%s -> %s\n", __func__, TOrF(counted));
    return counted;
}

/// The commonest grey inside the box less the rim; nothing when that lies off the image.
std::optional<unsigned> DominantGrey(const cv::Mat& image, const RectL& box)
{
    GreyHistogram histogram{};
    if (!CalcRectAreaHistogram(histogram, image, box, kPatchInsideMargin))
        return std::nullopt;
    unsigned position = 0; // Deep black makes no peak.
    Histogram_FindPeaks(histogram.data(), Count(histogram), &position, nullptr, kSmoothingWindow, nullptr);
    return position;
}

/// The lightest grey that covers at least kPaperShare of the box less the rim; nothing when that lies off the image.
/// Where a patch runs on into the box and ends there, the paper beyond its end shows beside its grey.
std::optional<unsigned> LightestLargeGrey(const cv::Mat& image, const RectL& box)
{
    GreyHistogram histogram{};
    if (!CalcRectAreaHistogram(histogram, image, box, kPatchInsideMargin))
        return std::nullopt;
    std::vector<unsigned> peaks;
    std::vector<unsigned> smoothed;
    Histogram_FindPeaks(histogram.data(), Count(histogram), nullptr, &peaks, kSmoothingWindow, &smoothed);
    const double total = std::accumulate(histogram.begin(), histogram.end(), 0.0);
    std::optional<unsigned> lightest;
    for (const unsigned peak : peaks) {
        if (peak < smoothed.size() && smoothed[peak] >= kPaperShare * total)
            lightest = std::max(lightest.value_or(0), peak);
    }
    return lightest;
}

struct Peak {
    unsigned position;
    unsigned count = 0;
};

/// Whether the highest peaks on the two sides of the histogram's threshold look like a character and its ground.
bool LooksLikeCharacter(const GreyHistogram& histogram)
{
    constexpr unsigned kNone = std::numeric_limits<unsigned>::max();

    std::vector<unsigned> peaks;
    std::vector<unsigned> smoothed;
    Histogram_FindPeaks(histogram.data(), Count(histogram), nullptr, &peaks, kSmoothingWindow, &smoothed);
    const unsigned histSize2 = Count(smoothed);
    ZR_LOG("histSize2: %u\n", histSize2);
    const unsigned threshold = Histogram_OtsuThreshold(smoothed.data(), histSize2);

    Peak lower{kNone};
    Peak higher{0};
    for (const unsigned peakPos : peaks) {
        ZR_ASSERT(peakPos < histSize2);
        Peak& best = peakPos < threshold ? lower : higher;
        if (peakPos < histSize2 && smoothed[peakPos] > best.count)
            best = {peakPos, smoothed[peakPos]};
    }
    ZR_LOG("LowerPeak[pos:%u max:%u] HighPeak[pos:%u max:%u]\n", lower.position, lower.count, higher.position,
           higher.count);
    if (lower.position == kNone || higher.position == 0)
        return false;

    const double posRatio = static_cast<double>(lower.position) / higher.position;
    const double maxRatio = static_cast<double>(lower.count) / higher.count;
    ZR_LOG("posRatio = lowerPeakPos(%u) / higherPeakPos(%u) = %G\n", lower.position, higher.position, posRatio);
    ZR_LOG("maxRatio = lowerPeakMax(%u) / higherPeakMax(%u) = %G\n", lower.count, higher.count, maxRatio);
    return higher.position >= kMinGroundGrey && posRatio <= kMaxInkToGround && kMinPeakRatio <= maxRatio &&
           maxRatio <= kMaxPeakRatio;
}

/// The pixels `first` to `last` of an axis.
struct Band {
    int first;
    int last;
};

/// The box, moved along the axis into the band.
RectL MovedInto(const RectL& box, Band band, Axis axis)
{
    return axis == Axis::X ? RectL{band.first, box.top, band.last, box.bottom}
                           : RectL{box.left, band.first, box.right, band.last};
}

/// Where a column (X) or row (Y) lies, or would lie if the list had one more; nothing when that is off the image.
std::optional<Band> FindBand(const ZR::PatchList& list, Axis axis, int index, const cv::Mat& image)
{
    const int count = static_cast<int>(Select(axis, list.cols_, list.rows_));
    const int nearest = std::max(std::min(index, count - 1), 0);
    const ZR::Patch* patch = list.GetPatch(Select(axis, 0, nearest), Select(axis, nearest, 0), false);
    if (!patch)
        return std::nullopt;

    const RectL box = patch->rect.BoundingBox();
    const int outwards = std::clamp(index - nearest, -1, 1);
    const int shift = outwards * ZR::RoundToInt(ZR::Coord(list.meanInterval_, axis));
    const Band band{Select(axis, box.left, box.top) + shift, Select(axis, box.right, box.bottom) + shift};
    if (outwards < 0 && band.first < 0) {
        ZR_LOG(axis == Axis::X ? "bbox2 runs off the left edge of pCisImage_. (bbox2.left:%d)\n"
                               : "bbox2 runs off the top edge of pCisImage_. (bbox2.top:%d)\n",
               band.first);
        return std::nullopt;
    }
    if (outwards > 0 && band.last >= ZR::Extent(image, axis)) {
        ZR_LOG(axis == Axis::X ? "bbox2 runs off the right edge of pCisImage_. (bbox2.right:%d)\n"
                               : "bbox2 runs off the bottom edge of pCisImage_. (bbox2.bottom:%d)\n",
               band.last);
        return std::nullopt;
    }
    return band;
}

/// Whether the band stays clear of the white margins around the scan.
bool IsScanned(Band band, Axis axis, const ZRImageBase& whole)
{
    const auto margin = static_cast<int>(Select(axis, whole.colMargin_, whole.rowMargin_));
    const auto extent = static_cast<int>(Select(axis, whole.cols_, whole.rows_));
    return band.first >= margin && band.last < margin + extent;
}

/// Whether the band's dominant grey is the paper's, as far as the paper's box is known: its middle lies on the paper.
/// Beyond the paper's edge the scanner's backing shows.
bool IsOnPaper(Band band, Axis axis, const std::optional<RectL>& paper)
{
    const int middle = (band.first + band.last) / 2;
    return !paper ||
           (Select(axis, paper->left, paper->top) <= middle && middle <= Select(axis, paper->right, paper->bottom));
}

/// Whether the first or the last line across the axis (a column along x) that is kept holds two patches or more, or
/// the only one kept, all of the grey of that line's cells that were left out as bare paper. Where the paper itself was
/// cut out as the chart, the margins beside the print are bounded by the paper's edge and the print's, so no line of
/// them was extrapolated: only the lines beyond the print along the other axis were left out, and the margins would be
/// measured. Cells of one column lie under one stretch of the sensor, so its uneven gain does not part them.
bool KeepsBareOuterLine(const ZR::PatchList& list, Axis axis, const cv::Mat& image)
{
    constexpr std::size_t kFewestKept = 2;
    const auto lineOf = [axis](const ZR::Patch& patch) {
        return static_cast<int>(Select(axis, patch.column, patch.row));
    };
    std::optional<int> first;
    std::optional<int> last;
    std::size_t keptInAll = 0;
    for (const ZR::Patch& patch : list.patches_) {
        if (patch.HasFlag(ZR::PatchFlag::kDeleted))
            continue;
        ++keptInAll;
        first = std::min(first.value_or(lineOf(patch)), lineOf(patch));
        last = std::max(last.value_or(lineOf(patch)), lineOf(patch));
    }
    if (!first || keptInAll == list.patches_.size())
        return false;
    for (const int line : {*first, *last}) {
        std::optional<unsigned> paper;
        std::vector<std::optional<unsigned>> kept;
        for (const ZR::Patch& patch : list.patches_) {
            if (lineOf(patch) != line)
                continue;
            const auto grey = DominantGrey(image, patch.rect.BoundingBox());
            if (!patch.HasFlag(ZR::PatchFlag::kDeleted))
                kept.push_back(grey);
            else if (!paper)
                paper = grey;
        }
        const auto isBare = [&](const std::optional<unsigned>& grey) {
            return grey && std::abs(static_cast<int>(*grey) - static_cast<int>(*paper)) <= kBareDiff;
        };
        // A chart of one patch of the paper's white is none.
        const bool enough = kept.size() >= kFewestKept || (!kept.empty() && kept.size() == keptInAll);
        if (paper && enough && std::ranges::all_of(kept, isBare)) {
            ZR_LOG(axis == Axis::X ? "Col %d keeps %d patches of the grey %u of its cells left out as paper\n"
                                   : "Row %d keeps %d patches of the grey %u of its cells left out as paper\n",
                   line, static_cast<int>(kept.size()), *paper);
            return true;
        }
    }
    return false;
}

/// Print this much darker than the paper: a spacer bar, a caption or a mark, not the paper's noise.
constexpr int kPrintContrast = 12;
/// A line of pixels is print across a line of cells where print covers this share of the middle of each cell's width.
constexpr double kAcrossShare = 0.9;
/// A gap narrower than this, in pixels, leaves its middle within the blur of the patches' edges beside it.
constexpr double kLeastBarGap = 8;

/// The lines across the axis (rows along y) that keep a patch, the outermost at `fromStart`'s end first.
std::vector<int> KeptLines(const ZR::PatchList& list, Axis axis, bool fromStart)
{
    std::vector<int> lines;
    for (const ZR::Patch& patch : list.patches_) {
        if (!patch.HasFlag(ZR::PatchFlag::kDeleted))
            lines.push_back(static_cast<int>(Select(axis, patch.column, patch.row)));
    }
    std::ranges::sort(lines);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (!fromStart)
        std::ranges::reverse(lines);
    return lines;
}

/// The kept patches of one line across the axis.
std::vector<ZR::Patch*> PatchesOf(ZR::PatchList& list, Axis axis, int line)
{
    std::vector<ZR::Patch*> patches;
    for (ZR::Patch& patch : list.patches_) {
        if (!patch.HasFlag(ZR::PatchFlag::kDeleted) && static_cast<int>(Select(axis, patch.column, patch.row)) == line)
            patches.push_back(&patch);
    }
    return patches;
}

/// The share of a patch's breadth over which print beyond a grid's outer line is read, clear of the blur at the sides
/// of its patches and of the bars beside them.
constexpr double kBandShareAcross = 0.75;

/// The breadth, across the axis, of the band in which print beyond a grid's outer line is read.
double BandAcross(const ZR::PatchList& list, Axis axis)
{
    return kBandShareAcross * Select(axis, list.patchSize_.height, list.patchSize_.width);
}

/// The sign of the way out of the grid past its first (`fromStart`) or its last line, along the axis.
double Outwards(bool fromStart)
{
    return fromStart ? -1.0 : 1.0;
}

/// Whether the line of pixels `offset` from each patch's centre along the axis is print across the middle of every
/// patch's cell; off the image there is none.
bool PrintAcross(const cv::Mat& image, const std::vector<ZR::Patch*>& patches, Axis axis, double offset, double across,
                 int paper)
{
    for (const ZR::Patch* patch : patches) {
        const int along = ZR::RoundToInt(ZR::Coord(patch->center, axis) + offset);
        const double middle = Select(axis, patch->center.y, patch->center.x);
        const int first = ZR::RoundToInt(middle - across / 2), last = ZR::RoundToInt(middle + across / 2);
        const int alongExtent = axis == Axis::X ? image.cols : image.rows;
        const int acrossExtent = axis == Axis::X ? image.rows : image.cols;
        if (along < 0 || along >= alongExtent || first < 0 || last >= acrossExtent || last < first)
            return false;
        int print = 0;
        for (int at = first; at <= last; ++at) {
            const int grey = axis == Axis::X ? image.at<unsigned char>(at, along) : image.at<unsigned char>(along, at);
            print += grey < paper - kPrintContrast ? 1 : 0;
        }
        if (print < kAcrossShare * (last - first + 1))
            return false;
    }
    return true;
}

/// The grey of the cells `shift` pixels along `axis` from the given patches, where all of them show one grey, within
/// kBareDiff: bare paper, or a line of paper-white patches. None where a cell has no grey of its own, or they differ.
std::optional<int> OneGreyBeyond(const cv::Mat& image, const std::vector<ZR::Patch*>& patches, Axis axis, int shift)
{
    std::vector<int> greys;
    for (const ZR::Patch* patch : patches) {
        const RectL box = patch->rect.BoundingBox();
        const RectL beyond = axis == Axis::X ? RectL{box.left + shift, box.top, box.right + shift, box.bottom}
                                             : RectL{box.left, box.top + shift, box.right, box.bottom + shift};
        const auto grey = DominantGrey(image, beyond);
        if (!grey)
            return std::nullopt;
        greys.push_back(static_cast<int>(*grey));
    }
    if (greys.empty() || std::ranges::max(greys) - std::ranges::min(greys) > kBareDiff)
        return std::nullopt;
    return greys.front();
}

/// Pixels of paper, across the axis, that a run of print may hold and still be one stroke: the scanner's noise.
constexpr int kRunBreak = 2;

/// The first and last pixels, across the axis, of the print that runs through the middle of each patch's cell between
/// `near` and `far` pixels (signed, along the axis) from its centre: a pixel across belongs to it where any pixel of
/// that stretch along the axis is print, so that a tilted bar is followed to its ends. None where a middle is no print.
std::optional<std::pair<int, int>> SpanAcross(const cv::Mat& image, const std::vector<ZR::Patch*>& patches, Axis axis,
                                              double near, double far, int paper)
{
    const int alongExtent = axis == Axis::X ? image.cols : image.rows;
    const int acrossExtent = axis == Axis::X ? image.rows : image.cols;
    std::optional<std::pair<int, int>> span;
    for (const ZR::Patch* patch : patches) {
        const double centre = ZR::Coord(patch->center, axis);
        const int first = std::max(0, ZR::RoundToInt(centre + std::min(near, far)));
        const int last = std::min(alongExtent - 1, ZR::RoundToInt(centre + std::max(near, far)));
        if (first > last)
            return std::nullopt;
        const auto printAt = [&](int at) {
            for (int along = first; along <= last; ++along) {
                const int grey =
                    axis == Axis::X ? image.at<unsigned char>(at, along) : image.at<unsigned char>(along, at);
                if (grey < paper - kPrintContrast)
                    return true;
            }
            return false;
        };
        const int middle = ZR::RoundToInt(Select(axis, patch->center.y, patch->center.x));
        if (middle < 0 || middle >= acrossExtent || !printAt(middle))
            return std::nullopt;
        const auto end = [&](int step) {
            int at = middle, paperRun = 0;
            for (int next = middle + step; next >= 0 && next < acrossExtent && paperRun <= kRunBreak; next += step) {
                if (printAt(next)) {
                    at = next;
                    paperRun = 0;
                } else {
                    ++paperRun;
                }
            }
            return at;
        };
        const std::pair<int, int> own{end(-1), end(+1)};
        span = span ? std::pair{std::min(span->first, own.first), std::max(span->second, own.second)} : own;
    }
    return span;
}

/// A test of the print across the outer line of patches `outer`, at an offset out of the grid along the axis from their
/// middles, against the grey of their cells `shift` pixels out; none where those cells show no one grey.
auto PrintAcrossOuterLine(const cv::Mat& image, const std::vector<ZR::Patch*>& outer, Axis axis, bool fromStart,
                          double shift, const ZR::PatchList& list)
{
    const double across = BandAcross(list, axis);
    const double outwards = Outwards(fromStart);
    const auto grey = OneGreyBeyond(image, outer, axis, ZR::RoundToInt(outwards * shift));
    const auto printAcross = [&image, &outer, axis, across, outwards, grey = grey.value_or(0)](double offset) {
        return PrintAcross(image, outer, axis, outwards * offset, across, grey);
    };
    return grey ? std::optional(printAcross) : std::nullopt;
}

/// Leaves out the outer lines of bare paper at one end of the grid where a spacer bar, printed across the gap between
/// them and the first line of print, ends the print, and no print runs across them or the band beyond: rows laid over
/// the paper up to a strip's captions or corner marks. Such a print bounds each of its patches with spacers, a
/// paper-white one too, so cells beyond its first bar are none of its patches. Without a bar, or with print across
/// the bare cells or beyond them, they may be paper-white patches, and are kept.
bool LeavesOutBareLinesBeyondABar(ZR::PatchList& list, Axis axis, bool fromStart, const cv::Mat& image)
{
    const std::vector<int> lines = KeptLines(list, axis, fromStart);
    const double pitch = ZR::Coord(list.meanInterval_, axis);
    const double size = Select(axis, list.patchSize_.width, list.patchSize_.height);
    const double across = BandAcross(list, axis);
    if (lines.size() < 3 || pitch - size < kLeastBarGap)
        return false;
    const double outwards = Outwards(fromStart);

    const auto paperBeyond =
        OneGreyBeyond(image, PatchesOf(list, axis, lines.front()), axis, ZR::RoundToInt(outwards * pitch));
    if (!paperBeyond)
        return false;
    const int paper = *paperBeyond;

    const auto isBare = [&](int line) {
        return std::ranges::all_of(PatchesOf(list, axis, line), [&](const ZR::Patch* patch) {
            const auto grey = DominantGrey(image, patch->rect.BoundingBox());
            return grey && std::abs(static_cast<int>(*grey) - paper) <= kBareDiff;
        });
    };
    std::size_t bare = 0;
    while (bare + 2 < lines.size() && isBare(lines[bare]))
        ++bare;
    if (bare == 0)
        return false;

    // The innermost bar with no print across the lines beyond it: a paper-white line that the print's last bar
    // bounds is kept.
    const auto endsAtBar = [&](std::size_t outer) {
        const std::vector<ZR::Patch*> inner = PatchesOf(list, axis, lines[outer]);
        const auto printAcross = [&](double offset) {
            return PrintAcross(image, inner, axis, outwards * offset, across, paper);
        };
        // A spacer fills the gap, so it lies across the gap's middle, where neither patch's edge reaches.
        double offset = pitch / 2;
        if (!printAcross(offset)) {
            ZR_LOG("No spacer bar beside line %d\n", lines[outer]);
            return false;
        }
        // The bar itself, however far its blur reaches into the cell beyond, and its near side, short of the line's
        // patches.
        double barStart = offset;
        while (barStart > size / 2 && printAcross(barStart - 1))
            barStart -= 1;
        while (offset <= pitch && printAcross(offset))
            offset += 1;
        const auto bar = SpanAcross(image, inner, axis, outwards * barStart, outwards * (offset - 1), paper);
        // Up to the middle of the cell beyond the outermost line: a bar before paper-white patches there lies in
        // between. Beyond the outermost line's middle, print that runs across the strip short of either of its bar's
        // ends by more than a quarter of a patch, as a corner mark's foot, bounds no patch: the line ends on bare
        // paper.
        const double farthest = (static_cast<double>(outer) + 1) * pitch;
        const double reach = Select(axis, list.patchSize_.height, list.patchSize_.width) / 4;
        for (; offset <= farthest; offset += 1) {
            if (!printAcross(offset))
                continue;
            double end = offset;
            while (end + 1 <= farthest + pitch && printAcross(end + 1))
                end += 1;
            const auto span = SpanAcross(image, inner, axis, outwards * offset, outwards * end, paper);
            if (bar && span && offset > static_cast<double>(outer) * pitch &&
                (span->first > bar->first + reach || span->second < bar->second - reach)) {
                ZR_LOG("Print across the cells %.0f px beyond line %d spans %d-%d, not as the bar's %d-%d\n", offset,
                       lines[outer], span->first, span->second, bar->first, bar->second);
                offset = end;
                continue;
            }
            ZR_LOG("Print across the cells %.0f px beyond line %d\n", offset, lines[outer]);
            return false;
        }
        return true;
    };
    while (bare > 0 && !endsAtBar(bare))
        --bare;
    ZR_LOG("%s(axis:%d fromStart:%d): %d bare line(s) on paper %d beyond a spacer bar\n", __func__,
           static_cast<int>(axis), static_cast<int>(fromStart), static_cast<int>(bare), paper);
    if (bare == 0)
        return false;

    for (std::size_t k = 0; k < bare; ++k) {
        for (ZR::Patch* patch : PatchesOf(list, axis, lines[k]))
            patch->flags |= ZR::PatchFlag::kDeleted;
    }
    list.confidenceFlags_ |= ZR::ConfidenceFlag::kOuterWhiteDeletedWarning;
    ZR_LOG(axis == Axis::X ? "%d bare col(s) beyond a spacer bar marked as DELETED\n"
                           : "%d bare row(s) beyond a spacer bar marked as DELETED\n",
           static_cast<int>(bare));
    return true;
}

/// A box holds print, a letter's strokes say, where this share of it is print on the paper; the scanner's noise darkens
/// far fewer pixels so much.
constexpr double kLeastPrintShare = 0.02;

/// A line of text runs across several cells; a mark beside one cell of a line of a single patch is none.
constexpr std::size_t kFewestTextCells = 3;

/// Gaps narrower than this, in pixels, may be the seams between patches without gaps, which on a soft scan read as gaps
/// of up to 10 px; between cells along a line, print beside so narrow a gap blurs into it.
constexpr double kLeastTextGap = 1.0 * ZR::kPixelsPerMm;

/// How far, in pixels, the blur of print ends its darkening by kPrintContrast or more beyond its edge on a soft scan.
constexpr int kPrintBlur = 3;

/// A line of text runs on across the gaps between its cells: print lies in this many of them at least, and in half of
/// those between two cells that hold print.
constexpr std::size_t kFewestTextGaps = 2;

/// The box less a rim of `rim` pixels.
RectL Inset(const RectL& box, int rim)
{
    return {box.left + rim, box.top + rim, box.right - rim, box.bottom - rim};
}

/// Whether print on the paper of grey `paper` covers kLeastPrintShare of the box; off the image there is none.
bool HoldsPrint(const cv::Mat& image, RectL box, int paper)
{
    if (box.left > box.right || box.top > box.bottom || !box.Intersect({0, 0, image.cols - 1, image.rows - 1}))
        return false;
    const cv::Mat window = image(box.GetCvRect());
    cv::Mat print;
    cv::compare(window, paper - kPrintContrast, print, cv::CMP_LT);
    return cv::countNonZero(print) >= kLeastPrintShare * static_cast<double>(window.total());
}

/// The gap between two neighbouring cells of a line across the axis (a row along y), clear of the blur of print within
/// either cell, and within both cells' breadth less their rim; nothing where the cells stand closer than kLeastTextGap.
std::optional<RectL> GapBetween(const ZR::Patch& one, const ZR::Patch& next, Axis axis)
{
    const RectL a = one.rect.BoundingBox();
    const RectL b = next.rect.BoundingBox();
    const Axis along = ZR::Other(axis);
    const RectL& first = Select(along, a.left, a.top) <= Select(along, b.left, b.top) ? a : b;
    const RectL& second = &first == &a ? b : a;
    const int from = Select(along, first.right, first.bottom) + 1;
    const int to = Select(along, second.left, second.top) - 1;
    if (to - from + 1 < kLeastTextGap)
        return std::nullopt;
    const int low = std::max(Select(axis, a.left, a.top), Select(axis, b.left, b.top)) + kPatchInsideMargin;
    const int high = std::min(Select(axis, a.right, a.bottom), Select(axis, b.right, b.bottom)) - kPatchInsideMargin;
    return along == Axis::X ? RectL{from + kPrintBlur, low, to - kPrintBlur, high}
                            : RectL{low, from + kPrintBlur, high, to - kPrintBlur};
}

/// Of the neighbouring cells along the line, both of which hold print, how many pairs are parted by a gap wide enough
/// to tell (first) and how many of those gaps hold print too (second).
std::pair<std::size_t, std::size_t> PrintAcrossGaps(const cv::Mat& image, const std::vector<ZR::Patch*>& cells,
                                                    const std::vector<bool>& printed, Axis axis, int paper)
{
    const auto indexAlong = [axis](const ZR::Patch* patch) {
        return static_cast<int>(Select(axis, patch->row, patch->column));
    };
    std::vector<std::size_t> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, {}, [&](std::size_t k) { return indexAlong(cells[k]); });
    std::size_t told = 0;
    std::size_t crossed = 0;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t one = order[k - 1];
        const std::size_t next = order[k];
        if (indexAlong(cells[next]) != indexAlong(cells[one]) + 1 || !printed[one] || !printed[next])
            continue;
        const auto gap = GapBetween(*cells[one], *cells[next], axis);
        if (!gap)
            continue;
        ++told;
        crossed += HoldsPrint(image, *gap, paper) ? 1 : 0;
    }
    return {told, crossed};
}

/// Leaves out the outer line at one end of the grid, whose patches lie `gap` pixels apart, where its cells all have the
/// grey of the paper a pitch beyond it, as bare cells do, half of them or more hold print on it, and that print runs on
/// across the gaps between them: a title printed about a pitch from the print, whose letters' edges the grid took for
/// a line of patches. A printed patch is solid in its cell, its own grey covering it whatever is printed on it; a line
/// of paper-white patches holds no print, or numbers that each stay within their patch, clear of the gaps.
bool LeavesOutOuterLineOfText(ZR::PatchList& list, Axis axis, bool fromStart, double gap, const cv::Mat& image)
{
    const std::vector<int> lines = KeptLines(list, axis, fromStart);
    // Without a gap between the print's patches, the line between the text and the first printed line is the edge of
    // both, which the letters pull off the patches' side: that line's patches would be measured off their middles.
    if (lines.size() < 3 || gap < kLeastTextGap)
        return false;
    const double pitch = ZR::Coord(list.meanInterval_, axis);
    const std::vector<ZR::Patch*> outer = PatchesOf(list, axis, lines.front());
    if (outer.size() < kFewestTextCells)
        return false;
    const auto paper = OneGreyBeyond(image, outer, axis, ZR::RoundToInt(Outwards(fromStart) * pitch));
    if (!paper)
        return false;
    std::vector<bool> printed;
    for (const ZR::Patch* patch : outer) {
        const RectL box = patch->rect.BoundingBox();
        const auto grey = DominantGrey(image, box);
        if (!grey || std::abs(static_cast<int>(*grey) - *paper) > kBareDiff)
            return false;
        printed.push_back(HoldsPrint(image, Inset(box, kPatchInsideMargin), *paper));
    }
    const auto printedCells = static_cast<std::size_t>(std::ranges::count(printed, true));
    const auto [told, crossed] = PrintAcrossGaps(image, outer, printed, axis, *paper);
    ZR_LOG("%s(axis:%d fromStart:%d): line %d on paper %d, %d of %d cells hold print, %d of %d gaps between them\n",
           __func__, static_cast<int>(axis), static_cast<int>(fromStart), lines.front(), *paper,
           static_cast<int>(printedCells), static_cast<int>(outer.size()), static_cast<int>(crossed),
           static_cast<int>(told));
    if (2 * printedCells < outer.size() || crossed < kFewestTextGaps || 2 * crossed < told)
        return false;
    for (ZR::Patch* patch : outer)
        patch->flags |= ZR::PatchFlag::kDeleted;
    list.confidenceFlags_ |= ZR::ConfidenceFlag::kOuterWhiteDeletedWarning;
    ZR_LOG(axis == Axis::X ? "Col %d of text marked as DELETED\n" : "Row %d of text marked as DELETED\n",
           lines.front());
    return true;
}

/// The pitch across a line of patches and their size along it.
struct LineSpacing {
    double pitch;
    double size;
};

/// A bar at a spacer's place beyond a cell of paper past the outer line, as offsets outwards from its patches' centres.
struct BarBeyondACell {
    int paper;       ///< The cell's grey.
    double nearSide; ///< The bar's sides.
    double farSide;
    /// The bar runs on over the next cell's middle, as broad as a patch or more: a strip target's start bar, which
    /// follows its first spacer with no cell between.
    bool broad = false;
};

/// The bar after the cell of paper `cell` pitches beyond the outer line, where a bar fills the gap before the cell and
/// the gap after it, the cell shows none across, and paper follows the far bar: not the backing beyond the paper's
/// edge, nor a frame's side. A bar that runs on from the gap over the next cell's middle and a quarter patch beyond
/// is a broad one, whatever follows it.
std::optional<BarBeyondACell> BarBeyondPaperCell(const cv::Mat& image, const std::vector<ZR::Patch*>& outer, Axis axis,
                                                 bool fromStart, int cell, LineSpacing spacing,
                                                 const ZR::PatchList& list)
{
    const double pitch = spacing.pitch;
    const double size = spacing.size;
    const double across = BandAcross(list, axis);
    const double outwards = Outwards(fromStart);
    const auto cellGrey = OneGreyBeyond(image, outer, axis, ZR::RoundToInt(outwards * pitch * cell));
    if (!cellGrey)
        return std::nullopt;
    const auto printAcross = [&](double offset) {
        return PrintAcross(image, outer, axis, outwards * offset, across, *cellGrey);
    };
    const double middle = pitch * cell;
    if (!printAcross(middle - pitch / 2) || printAcross(middle))
        return std::nullopt;
    double offset = middle + size / 2;
    while (offset <= middle + pitch - size / 2 && !printAcross(offset))
        offset += 1;
    if (offset > middle + pitch - size / 2)
        return std::nullopt;
    const double nearSide = offset;
    while (offset <= middle + pitch - size / 4 && printAcross(offset))
        offset += 1;
    if (offset > middle + pitch - size / 4) {
        const double broadEnd = middle + pitch + size / 4;
        while (offset <= broadEnd && printAcross(offset))
            offset += 1;
        if (offset <= broadEnd)
            return std::nullopt;
        return BarBeyondACell{*cellGrey, nearSide, offset - 1, true};
    }
    return BarBeyondACell{*cellGrey, nearSide, offset - 1};
}

/// Whether the bar beyond the first cell of paper past the outer line stands alone: nothing else is printed from the
/// bar that ends the grid to half a pitch beyond it, along the line and a gap past either end. A strip target's end
/// bar, which lies just so beyond its last spacer, carries the print's corner mark at one end; the spacer beyond a
/// line of paper-white patches has paper all round it. The bar that ends the grid lies against the patches `outer`,
/// and the line runs over all of `line`'s: with black and white spacers, a target's start bar runs on across the dark
/// patches too, whose white spacers show the paper.
bool BarStandsAlone(const cv::Mat& image, const std::vector<ZR::Patch*>& outer, std::vector<ZR::Patch*> line, Axis axis,
                    bool fromStart, const BarBeyondACell& bar, LineSpacing spacing, const ZR::PatchList& list)
{
    // The blur of the bars' sides and ends.
    constexpr double kBarMargin = 4;
    const double pitch = spacing.pitch;
    const double gap = pitch - spacing.size;
    const double sizeAcross = Select(axis, list.patchSize_.height, list.patchSize_.width);
    const double outwards = Outwards(fromStart);
    std::ranges::sort(line, {},
                      [axis](const ZR::Patch* patch) { return Select(axis, patch->center.y, patch->center.x); });
    const cv::Point2d first(line.front()->center.x, line.front()->center.y);
    const cv::Point2d last(line.back()->center.x, line.back()->center.y);
    // Along the line of the outer patches' centres, so that a tilted bar keeps its offset from them.
    cv::Point2d along = axis == Axis::X ? cv::Point2d(0, 1) : cv::Point2d(1, 0);
    double acrossPitch = sizeAcross + gap;
    if (const double length = cv::norm(last - first); line.size() > 1 && length > 0) {
        along = (last - first) / length;
        acrossPitch = length / static_cast<double>(line.size() - 1);
    }
    const cv::Point2d outward = axis == Axis::X ? cv::Point2d(outwards, 0) : cv::Point2d(0, outwards);
    const cv::Point2d middle = (first + last) / 2;
    const double lineEnd = cv::norm(last - first) / 2 + acrossPitch / 2;

    // From the far side of the bar that ends the grid.
    double from = pitch / 2;
    while (from < bar.nearSide &&
           PrintAcross(image, outer, axis, outwards * (from + 1), BandAcross(list, axis), bar.paper))
        from += 1;
    // A pixel is print where it and its eight neighbours are dark on the whole: a mark's stroke, however thin, darkens
    // its neighbours too, while the scanner's noise darkens single pixels, which on a noisy scan add up over the band
    // to more than a gap's width.
    const auto isPrint = [&](int x, int y) {
        if (x < 1 || y < 1 || x + 1 >= image.cols || y + 1 >= image.rows)
            return false;
        int sum = 0;
        for (int row = y - 1; row <= y + 1; ++row) {
            for (int column = x - 1; column <= x + 1; ++column)
                sum += image.at<unsigned char>(row, column);
        }
        return sum < 9 * (bar.paper - kPrintContrast);
    };
    // The bar's own ends, along its middle: a spacer may overhang the line's outer cells by a pixel or two, and the
    // grid may lie a few pixels off its print, so that one end of the bar runs on a little past the line's end. A bar
    // that runs on by half a gap or more is a frame's side or other print, whose run beyond the line counts.
    const auto barEnd = [&](double towards) {
        const double barMiddle = (bar.nearSide + bar.farSide) / 2;
        for (double at = lineEnd; at <= lineEnd + gap / 2; at += 1) {
            const cv::Point2d point = middle + along * (towards * at) + outward * barMiddle;
            if (!isPrint(ZR::RoundToInt(point.x), ZR::RoundToInt(point.y)))
                return std::max(lineEnd, at - 1) + kBarMargin;
        }
        return lineEnd + kBarMargin;
    };
    const double barStart = -barEnd(-1);
    const double barStop = barEnd(1);
    int print = 0;
    for (double offset = from + kBarMargin; offset <= bar.farSide + pitch / 2; offset += 1) {
        const bool besideTheBar = offset >= bar.nearSide - kBarMargin && offset <= bar.farSide + kBarMargin;
        for (double at = -(lineEnd + gap); at <= lineEnd + gap; at += 1) {
            if (besideTheBar && at >= barStart && at <= barStop)
                continue;
            const cv::Point2d point = middle + along * at + outward * offset;
            if (isPrint(ZR::RoundToInt(point.x), ZR::RoundToInt(point.y)))
                ++print;
        }
    }
    ZR_LOG("%s(axis:%d fromStart:%d): %d px of print round the bar %.0f to %.0f px beyond the outer line\n", __func__,
           static_cast<int>(axis), static_cast<int>(fromStart), print, bar.nearSide, bar.farSide);
    // A mark's stroke holds more pixels than a gap is wide; specks fewer.
    return print < gap;
}

/// The spacing across a lone line of patches, which gives no pitch of its own, read from the spacer bars beyond it:
/// the bar printed against its patches, then paper, then the next bar. The far sides of the two bars lie a pitch
/// apart, whatever the blur does to the print's edges, and the next bar is a gap broad. The patches' edges may have
/// been found on the bar's far side, which leaves their size the pitch. None where no such bars are printed within a
/// patch's reach of each other.
std::optional<LineSpacing> SpacingOfBarsBeyondLoneLine(const cv::Mat& image, const std::vector<ZR::Patch*>& outer,
                                                       Axis axis, bool fromStart, const ZR::PatchList& list)
{
    const double size = Select(axis, list.patchSize_.width, list.patchSize_.height);
    const double across = BandAcross(list, axis);
    const double outwards = Outwards(fromStart);
    // A patch's breadth beyond the line holds the bar and mostly paper.
    const auto paper = OneGreyBeyond(image, outer, axis, ZR::RoundToInt(outwards * size));
    if (!paper)
        return std::nullopt;
    const auto printAcross = [&](double offset) {
        return PrintAcross(image, outer, axis, outwards * offset, across, *paper);
    };
    // From just inside the patches' edges, where the bar against them or their own print lies, however light they are.
    const double reach = 2.5 * size;
    double offset = size / 2 - kLeastBarGap;
    while (offset <= size && !printAcross(offset))
        offset += 1;
    while (offset <= size && printAcross(offset))
        offset += 1;
    const double firstBarEnd = offset;
    if (firstBarEnd > size)
        return std::nullopt;
    while (offset <= reach && !printAcross(offset))
        offset += 1;
    const double secondBarStart = offset;
    while (offset <= reach && printAcross(offset))
        offset += 1;
    const double pitch = offset - firstBarEnd;
    const double gap = offset - secondBarStart;
    if (offset > reach || secondBarStart - firstBarEnd < size / 2 || gap < kLeastBarGap)
        return std::nullopt;
    return LineSpacing{pitch, std::min(size, pitch - gap)};
}

/// Whether a broad bar touches the far side of a cell of paper one pitch beyond the outer line of a grid without gaps:
/// a strip target without spacers prints its start bar against its first patch, so such a cell, which shows no print
/// across it, is a paper-white patch between the bar and the print, and would go unmeasured. The bar runs on from the
/// cell's far side over the next cell's middle and a quarter patch beyond.
bool BroadBarBeyondTouchingPaperCell(const cv::Mat& image, const std::vector<ZR::Patch*>& outer, Axis axis,
                                     bool fromStart, const ZR::PatchList& list)
{
    // The blur of the patches' and the bar's edges.
    constexpr double kEdgeBlur = 4;
    const double pitch = ZR::Coord(list.meanInterval_, axis);
    const double size = Select(axis, list.patchSize_.width, list.patchSize_.height);
    const auto acrossBeyond = PrintAcrossOuterLine(image, outer, axis, fromStart, pitch, list);
    if (!acrossBeyond)
        return false;
    const auto& printAcross = *acrossBeyond;
    const double cellEnd = pitch + size / 2;
    for (double offset = pitch - size / 2 + kEdgeBlur; offset <= cellEnd - kEdgeBlur; offset += 1) {
        if (printAcross(offset))
            return false;
    }
    for (double offset = cellEnd + kEdgeBlur; offset <= 2 * pitch + size / 4; offset += 1) {
        if (!printAcross(offset))
            return false;
    }
    return true;
}

/// Whether a spacer bar at least kLeastBarGap thick lies against the outer line, across all its cells, where the grid's
/// pitch less its patches' size comes under that: the print across the line begins at the cells' edge, not inside
/// them, and runs on from there past the laid gap's middle for kLeastBarGap, then paper follows before the next cell's
/// middle. The blur of a light patch's edge darkens no more than a few pixels past it, and a dark outer line, whose own
/// print runs on into its blur, tells nothing; a thin spacer, whose bar the patches' edges were found on, does.
bool SpacerBarAgainstOuterLine(const cv::Mat& image, const std::vector<ZR::Patch*>& outer, Axis axis, bool fromStart,
                               LineSpacing spacing, const ZR::PatchList& list)
{
    // The blur of the patches' edges, inside the cells.
    constexpr double kEdgeBlur = 4;
    const double pitch = spacing.pitch;
    const double size = spacing.size;
    const auto acrossBeyond = PrintAcrossOuterLine(image, outer, axis, fromStart, pitch, list);
    if (!acrossBeyond)
        return false;
    const auto& printAcross = *acrossBeyond;
    if (printAcross(size / 2 - kEdgeBlur))
        return false;
    double offset = size / 2 - kEdgeBlur;
    while (offset <= pitch / 2 && !printAcross(offset))
        offset += 1;
    const double barStart = offset;
    while (offset <= pitch && printAcross(offset))
        offset += 1;
    return barStart <= pitch / 2 && offset - barStart >= kLeastBarGap && offset <= pitch;
}

/// The outer patches with a spacer bar printed against them, where some have one and others not: a target with black
/// and white spacers prints the white one beside a dark patch, so the bars beyond the line run across the others only.
/// All of them where each patch, or none, shows a bar just past its edge, within the narrowest spacer.
std::vector<ZR::Patch*> PatchesBesidePrintedSpacers(const cv::Mat& image, const std::vector<ZR::Patch*>& outer,
                                                    Axis axis, bool fromStart, const ZR::PatchList& list)
{
    // The blur of the patch's own edge, and of the bar's far side.
    constexpr double kEdgeBlur = 2;
    const double size = Select(axis, list.patchSize_.width, list.patchSize_.height);
    const double across = BandAcross(list, axis);
    const double outwards = Outwards(fromStart);
    const auto paper = OneGreyBeyond(image, outer, axis, ZR::RoundToInt(outwards * size));
    if (!paper)
        return outer;
    const auto hasBarAgainst = [&](ZR::Patch* patch) {
        for (double offset = size / 2 + kEdgeBlur; offset <= size / 2 + kLeastBarGap - kEdgeBlur; offset += 1) {
            if (!PrintAcross(image, {patch}, axis, outwards * offset, across, *paper))
                return false;
        }
        return true;
    };
    std::vector<ZR::Patch*> barred;
    std::ranges::copy_if(outer, std::back_inserter(barred), hasBarAgainst);
    return barred.empty() ? outer : barred;
}

/// Whether the grid ends at a spacer bar with paper-white lines beyond it, each bounded by a bar at a spacer's place:
/// the bars beyond stand apart from the print, so the chart was cut out without them, and the paper-white patches
/// between them would go unmeasured. A print that bounds each of its patches with spacers bounds a paper-white one
/// too. Two such cells in a row tell it; a single one only where its far bar stands alone, since a strip target's end
/// bar lies just so beyond its last spacer. Without spacers, a single cell before a broad bar that touches it tells
/// it. A lone line, as the one printed patch among paper-white ones is cut out with the bars against it, is judged
/// at the pitch of the bars beyond it. The caller refuses the sheet with the patch count's error bit (0x00400000).
bool EndsBeforeWhiteLinesBetweenBars(ZR::PatchList& list, Axis axis, bool fromStart, const cv::Mat& image)
{
    const std::vector<int> lines = KeptLines(list, axis, fromStart);
    if (lines.empty())
        return false;
    const std::vector<ZR::Patch*> line = PatchesOf(list, axis, lines.front());
    const std::vector<ZR::Patch*> outer = PatchesBesidePrintedSpacers(image, line, axis, fromStart, list);
    // A lone line, as the one printed line among paper-white ones may be cut out, takes its spacing from the bars.
    const auto loneSpacing = lines.size() == 1 ? SpacingOfBarsBeyondLoneLine(image, outer, axis, fromStart, list)
                                               : std::optional<LineSpacing>();
    if (lines.size() == 1 && !loneSpacing)
        return false;
    const LineSpacing spacing = loneSpacing.value_or(
        LineSpacing{ZR::Coord(list.meanInterval_, axis), Select(axis, list.patchSize_.width, list.patchSize_.height)});
    if (spacing.pitch - spacing.size < kLeastBarGap &&
        !SpacerBarAgainstOuterLine(image, outer, axis, fromStart, spacing, list)) {
        if (!BroadBarBeyondTouchingPaperCell(image, outer, axis, fromStart, list))
            return false;
        ZR_LOG("%s(axis:%d fromStart:%d): a paper-white line between line %d and a broad bar, without spacers\n",
               __func__, static_cast<int>(axis), static_cast<int>(fromStart), lines.front());
        return true;
    }

    const auto firstBar = BarBeyondPaperCell(image, outer, axis, fromStart, 1, spacing, list);
    if (!firstBar)
        return false;
    // A strip target's start bar follows its first spacer with no cell between: a cell of paper before it is a line
    // of paper-white patches.
    if (firstBar->broad) {
        ZR_LOG("%s(axis:%d fromStart:%d): a paper-white line between the spacer bar beyond line %d and a broad bar\n",
               __func__, static_cast<int>(axis), static_cast<int>(fromStart), lines.front());
        return true;
    }
    const bool twoCells = BarBeyondPaperCell(image, outer, axis, fromStart, 2, spacing, list).has_value();
    if (!twoCells && !BarStandsAlone(image, outer, line, axis, fromStart, *firstBar, spacing, list))
        return false;
    ZR_LOG("%s(axis:%d fromStart:%d): %d paper-white line(s) between spacer bars beyond line %d\n", __func__,
           static_cast<int>(axis), static_cast<int>(fromStart), twoCells ? 2 : 1, lines.front());
    return true;
}

} // namespace

/// Works inwards from each side, for as long as the lines were only extrapolated and their patches look like paper.
int ChartProcessorBase::DeleteOuterPaperPatches()
{
    for (const Axis axis : {Axis::Y, Axis::X}) {
        const LineEquationList& lines = axis == Axis::X ? measLineEqList_ : railLineEqList_;
        const auto compareAndDelete = Select(axis, &ChartProcessorBase::ComparePatchColumnColorAndDelete,
                                             &ChartProcessorBase::ComparePatchRowColorAndDelete);
        const auto count = static_cast<int>(lines.size());
        for (const bool fromStart : {true, false}) {
            for (int depth = 0; depth < count; ++depth) {
                const int index = fromStart ? depth : count - 1 - depth;
                const unsigned flags = lines[index].flag;
                ZR_LOG(axis == Axis::X ? "col:%d LineEq flags:0x%X\n" : "row:%d LineEq flags:0x%X\n", index, flags);
                if (!(flags & LINE_F_EXTRAPOLATED) || !(this->*compareAndDelete)(patchList_, index, fromStart))
                    break;
            }
        }
    }

    // Lines found on edges beyond the print, as a target's captions and corner marks give them.
    for (const Axis axis : {Axis::Y, Axis::X}) {
        for (const bool fromStart : {true, false})
            LeavesOutBareLinesBeyondABar(patchList_, axis, fromStart, pCisImage_->image_);
    }

    // Lines found on the edges of a title's letters. Separate patches stand apart by more than a gap's width, which
    // only the gaps of patches side by side are measured by.
    for (const Axis axis : {Axis::Y, Axis::X}) {
        const double gap = pChartImage_->type_ == ZR::ChartType::kIsolation
                               ? std::numeric_limits<double>::infinity()
                               : Select(axis, patchMetrics_.gapWidth, patchMetrics_.gapHeight) * ZR::kPixelsPerMm;
        for (const bool fromStart : {true, false})
            LeavesOutOuterLineOfText(patchList_, axis, fromStart, gap, pCisImage_->image_);
    }

    // An outer line of bare paper that edges bound was not left out, and would be measured.
    if (KeepsBareOuterLine(patchList_, Axis::X, pCisImage_->image_) ||
        KeepsBareOuterLine(patchList_, Axis::Y, pCisImage_->image_))
        patchList_.confidenceFlags_ |= ZR::ConfidenceFlag::kPatchCountMismatchError;

    // Paper-white patches beyond the print's end, between its spacer bars, that the chart left out.
    for (const Axis axis : {Axis::Y, Axis::X}) {
        for (const bool fromStart : {true, false}) {
            if (EndsBeforeWhiteLinesBetweenBars(patchList_, axis, fromStart, pCisImage_->image_))
                patchList_.confidenceFlags_ |= ZR::ConfidenceFlag::kPatchCountMismatchError;
        }
    }

    const auto isDeleted = [](const ZR::Patch& patch) { return patch.HasFlag(ZR::PatchFlag::kDeleted); };
    if (std::erase_if(patchList_.patches_, isDeleted) == 0) {
        patchList_.CalcGeometry();
        return SUCCESS;
    }
    if (!RearrangePatchList(patchList_))
        return ANGLE_OUT_OF_RANGE;
    pChartImage_->clipRange_ = patchList_.rect_;
    return SUCCESS;
}

bool ChartProcessorBase::ComparePatchRowColorAndDelete(ZR::PatchList& list, int row, bool fromTop)
{
    const int row2 = fromTop ? row - 1 : row + 1;
    const LogScope trace(__func__, LogExit::None, "%s(row:%d row2:%d) start\n", __func__, row, row2);
    const bool deleted = CompareColorAndDelete(list, Axis::Y, row, row2);
    ZR_LOG("%s(row:%d row2:%d) -> %s (elapsed: %G(s))\n", __func__, row, row2, TOrF(deleted), trace.Elapsed());
    return deleted;
}

bool ChartProcessorBase::ComparePatchColumnColorAndDelete(ZR::PatchList& list, int col, bool fromLeft)
{
    const int col2 = fromLeft ? col - 1 : col + 1;
    ZR_LOG("%s(col:%d col2:%d) start\n", __func__, col, col2);
    const bool deleted = CompareColorAndDelete(list, Axis::X, col, col2);
    ZR_LOG("%s(col:%d col2:%d) -> %s\n", __func__, col, col2, TOrF(deleted));
    return deleted;
}

bool ChartProcessorBase::CompareColorAndDelete(ZR::PatchList& list, Axis axis, int index, int neighbour)
{
    const auto band = FindBand(list, axis, neighbour, pCisImage_->image_);
    if (!band)
        return false;
    std::vector<ZR::Patch*> patches;
    for (ZR::Patch& patch : list.patches_) {
        if (Select(axis, patch.column, patch.row) == index)
            patches.push_back(&patch);
    }

    const auto diff = [&](const ZR::Patch* patch) {
        if (axis == Axis::X)
            ZR_LOG("\nPatchColorDiff(row:%d col:%d col2:%d)\n", patch->row, index, neighbour);
        else
            ZR_LOG("\nPatchColorDiff(row1:%d row2:%d col:%d)\n", index, neighbour, patch->column);
        const RectL box = patch->rect.BoundingBox();
        return std::abs(PatchColorDiff(box, MovedInto(box, *band, axis)));
    };
    // Beside the scan's edge there is nothing to compare with, and no room for a patch that could be measured.
    int largestDiff = 0;
    if (IsScanned(*band, axis, *pCisImage_)) {
        for (const ZR::Patch* patch : patches) {
            largestDiff = std::max(largestDiff, diff(patch));
            if (largestDiff > kSameColorDiff)
                return false;
        }
    }

    for (ZR::Patch* patch : patches)
        patch->flags |= ZR::PatchFlag::kDeleted;
    list.confidenceFlags_ |= ZR::ConfidenceFlag::kOuterWhiteDeletedWarning;
    // A line of patches so light that the grid's edges missed them, yet printed: they would not be measured. Only bare
    // paper tells that; the backing beyond the paper's edge may be of another grey. Where the band beyond holds the
    // paper beside print of the line's grey, the line lay on an outer patch printed wider than a pitch, which runs on
    // into the band and ends there: its grey is not the paper's, however alike the two bands are.
    if (IsScanned(*band, axis, *pCisImage_)) {
        for (const ZR::Patch* patch : patches) {
            const RectL box = patch->rect.BoundingBox();
            const auto grey = DominantGrey(pCisImage_->image_, box);
            // Only the paper's part of the band: the backing beyond its edge is brighter.
            RectL beyond = MovedInto(box, *band, axis);
            if (paperBox_ && !beyond.Intersect(*paperBox_))
                continue;
            const auto paper = LightestLargeGrey(pCisImage_->image_, beyond);
            if (grey && paper && *paper > *grey)
                largestDiff = std::max(largestDiff, static_cast<int>(*paper - *grey));
        }
    }
    if (largestDiff > kBareDiff && IsOnPaper(*band, axis, paperBox_)) {
        list.confidenceFlags_ |= ZR::ConfidenceFlag::kPatchCountMismatchError;
        ZR_LOG("Its patches differ from the paper by up to %d: print left unmeasured\n", largestDiff);
    } else if (largestDiff > kBareDiff) {
        ZR_LOG("Its patches differ by up to %d from the backing beyond the paper's edge\n", largestDiff);
    }
    ZR_LOG(axis == Axis::X ? "Col %d marked as DELETED.\n" : "Row %d marked as DELETED.\n", index);
    return true;
}

int ChartProcessorBase::PatchColorDiff(const ZR::RectL& bbox1, const ZR::RectL& bbox2)
{
    ZR_LOG("%s start\n", __func__);
    const auto dominantGrey = [this](const RectL& box) { return DominantGrey(pCisImage_->image_, box); };

    int diff = kLargestColorDiff;
    if (const auto first = dominantGrey(bbox1), second = first ? dominantGrey(bbox2) : std::nullopt; second) {
        diff = static_cast<int>(*first) - static_cast<int>(*second);
        ZR_LOG("histMaxPos[0]:%u histMaxPos[1]:%u diff:%d\n", *first, *second, diff);
    }
    ZR_LOG("%s -> diff:%d\n", __func__, diff);
    return diff;
}

bool ChartProcessorBase::EvaluateRectConfidence(const ZR::RectL& rect, int margin, const ZR::Patch* patch)
{
    ZR_LOG("%s(margin:%d) {\n", __func__, margin);
    if (patch)
        ZR_LOG("Patch[area:%d row:%u col:%u]\n", patch->area, patch->row, patch->column);
    rect.Dump(nullptr, "\n");
    GreyHistogram histogram{};
    const bool doubtful =
        CalcRectAreaHistogram(histogram, pCisImage_->image_, rect, margin) && LooksLikeCharacter(histogram);
    ZR_LOG("} %s -> doubt:%d\n", __func__, doubtful);
    return doubtful;
}

void ChartProcessorBase::EvaluatePatchConfidence(ZR::Patch& patch)
{
    ZR_LOG("%s(row:%u col:%u) start\n", __func__, patch.row, patch.column);
    const bool doubtful = EvaluateRectConfidence(patch.rect.BoundingBox(), kPatchInsideMargin, &patch);
    if (doubtful)
        patch.flags |= ZR::PatchFlag::kDoubtful;
    ZR_LOG("%s end (doubt:%d)\n", __func__, doubtful);
}

bool ChartProcessorBase::EvaluateOutmostPatchConfidence()
{
    ZR_LOG("%s start\n", __func__);
    ZR_LOG("kPatchInsideMargin: %d\n", kPatchInsideMargin);
    ZR::PatchList& list = pChartImage_->patchList_;
    bool doubtful = false;
    const auto paper = RimGrey(pChartImage_->image_);
    // The grid's outer lines that hold nothing but the paper's grey, where labels beside the chart may have been read
    // as a line of patches.
    constexpr auto kNone = std::numeric_limits<std::uint16_t>::max();
    std::uint16_t firstRow = kNone, lastRow = 0, firstColumn = kNone, lastColumn = 0;
    for (const ZR::Patch& patch : list.patches_) {
        firstRow = std::min(firstRow, patch.row);
        lastRow = std::max(lastRow, patch.row);
        firstColumn = std::min(firstColumn, patch.column);
        lastColumn = std::max(lastColumn, patch.column);
    }
    const auto bareLine = [&](Axis axis, std::uint16_t line) {
        return paper && std::ranges::all_of(list.patches_, [&](const ZR::Patch& patch) {
                   if ((axis == Axis::X ? patch.column : patch.row) != line)
                       return true;
                   const auto grey = DominantGrey(pCisImage_->image_, patch.rect.BoundingBox());
                   return grey && std::abs(static_cast<double>(*grey) - *paper) <= kBareDiff;
               });
    };
    const bool bareFirst[2] = {bareLine(Axis::X, firstColumn), bareLine(Axis::Y, firstRow)};
    const bool bareLast[2] = {bareLine(Axis::X, lastColumn), bareLine(Axis::Y, lastRow)};
    for (ZR::Patch& patch : list.patches_) {
        EvaluatePatchConfidence(patch);
        // The paper along a whole side of the window, beside a patch's solid grey, is the patch's edge a quarter in
        // or more, which no character printed on a patch gives: the cell lies across that edge.
        const OuterSides outer{{bareFirst[0] && patch.column == firstColumn, bareFirst[1] && patch.row == firstRow},
                               {bareLast[0] && patch.column == lastColumn, bareLast[1] && patch.row == lastRow}};
        const auto axis =
            paper ? EdgeAlongSide(pCisImage_->image_, patch.rect.BoundingBox(), kPatchInsideMargin, *paper, outer)
                  : std::nullopt;
        if (axis) {
            ZR_LOG("Patch[%u %u]: a printed edge along its side\n", patch.row, patch.column);
            list.confidenceFlags_ |= *axis == Axis::X ? ZR::ConfidenceFlag::kPatchWidthMismatchError
                                                      : ZR::ConfidenceFlag::kPatchHeightMismatchError;
        }
        if (!patch.HasFlag(ZR::PatchFlag::kDoubtful))
            continue;
        ZR_LOG("Patch[%u %u]: Character?\n", patch.row, patch.column);
        doubtful = true;
        // Two solid greys, each filling one half, are two patches: their shared edge would be measured.
        if (const auto axis = SplitAcross(pCisImage_->image_, patch.rect.BoundingBox(), kPatchInsideMargin)) {
            ZR_LOG("Patch[%u %u]: the edge of two patches across its middle\n", patch.row, patch.column);
            list.confidenceFlags_ |= *axis == Axis::X ? ZR::ConfidenceFlag::kPatchWidthMismatchError
                                                      : ZR::ConfidenceFlag::kPatchHeightMismatchError;
        }
    }
    if (doubtful)
        list.confidenceFlags_ |= ZR::ConfidenceFlag::kNotSolidColorWarning;
    ZR_LOG("%s -> doubt:%d\n", __func__, doubtful);
    return doubtful;
}

bool ChartProcessorBase::FlagFramedPatches(ZR::PatchList& list)
{
    LogScope trace(__func__, LogExit::None);
    const auto paper = RimGrey(pChartImage_->image_);
    // Each outer side of the grid, looked at beyond every patch along it.
    int sides = 0;
    int printed = 0;
    for (const ZR::Patch& patch : list.patches_) {
        if (!paper || !patch.IsValid())
            continue;
        const RectL box = patch.rect.BoundingBox();
        const std::array<std::pair<Side, bool>, 4> outer{{{Side::kLeft, patch.column == 0},
                                                          {Side::kRight, patch.column + 1U == list.cols_},
                                                          {Side::kTop, patch.row == 0},
                                                          {Side::kBottom, patch.row + 1U == list.rows_}}};
        for (const auto& [side, isOuter] : outer) {
            if (!isOuter)
                continue;
            const auto print = PrintBeyond(pCisImage_->image_, box, side, *paper, kBesideNear, kBesideFar);
            const auto apart = PrintBeyond(pCisImage_->image_, box, side, *paper, kApartNear, kApartFar);
            if (!print || !apart)
                return false;
            ++sides;
            printed += *print && *apart ? 1 : 0;
        }
    }
    // Print all round the grid, none of the paper's grey, and reaching farther than an outline: the inside of a block
    // of print, such as a logo, whose middle the head would measure as a patch.
    const bool framed = sides >= 4 && printed == sides;
    if (framed) {
        ZR_LOG("Print beyond every outer side, none of the paper's grey %.0f: not separate patches\n", *paper);
        list.confidenceFlags_ |= ZR::ConfidenceFlag::kPatchCountMismatchError;
    }
    ZR_LOG("%s -> %s\n", __func__, TOrF(framed));
    return framed;
}

bool ChartProcessorBase::FlagBarePaperLines(ZR::PatchList& list)
{
    LogScope trace(__func__, LogExit::None);
    // The greys are counted only for a grid that may be in doubt, since that costs a histogram a patch.
    std::vector<std::optional<unsigned>> greys;
    unsigned lightest = 0;
    const auto countGreys = [&] {
        for (const ZR::Patch& patch : list.patches_) {
            greys.push_back(DominantGrey(pCisImage_->image_, patch.rect.BoundingBox()));
            lightest = std::max(lightest, greys.back().value_or(0));
        }
    };
    const auto isBare = [&](std::size_t i) { return greys[i] && lightest - *greys[i] <= kSameColorDiff; };
    const auto paper = RimGrey(pChartImage_->image_);
    const auto isPaper = [&](std::size_t i) { return paper && greys[i] && std::abs(*greys[i] - *paper) <= kBareDiff; };

    bool flagged = false;
    const auto refuseAlong = [&](Axis axis) {
        list.confidenceFlags_ |=
            Select(axis, ZR::ConfidenceFlag::kPatchWidthMismatchError, ZR::ConfidenceFlag::kPatchHeightMismatchError);
        flagged = true;
    };
    for (const Axis axis : {Axis::X, Axis::Y}) {
        const auto lines = static_cast<int>(Select(axis, list.cols_, list.rows_));
        // Separate patches stand apart: a grid that puts them side by side has taken the paper between them for
        // patches. Printed white patches between gaps of their own are left alone.
        const double gap =
            ZR::Coord(list.meanInterval_, axis) - Select<double>(axis, list.patchSize_.width, list.patchSize_.height);
        if (gap >= Select(axis, gl_nStripGapXmin, gl_nStripGapYmin))
            continue;
        if (greys.empty())
            countGreys();
        // An inner line of the paper's grey is the paper between two charts a patch or two apart, or a line of white
        // patches that parted one chart in two; no edge tells which.
        for (int line = 1; line + 1 < lines; ++line) {
            bool bare = true;
            for (std::size_t i = 0; i < list.patches_.size() && bare; ++i)
                if (static_cast<int>(Select(axis, list.patches_[i].column, list.patches_[i].row)) == line)
                    bare = isPaper(i);
            if (bare) {
                ZR_LOG(axis == Axis::X ? "Inner column %d is the paper between charts laid side by side.\n"
                                       : "Inner row %d is the paper between charts laid side by side.\n",
                       line);
                refuseAlong(axis);
            }
        }
        for (const int parity : {0, 1}) {
            // Every other line bare, and at least two of them, while the lines between hold print.
            const int bareLines = (lines - parity + 1) / 2;
            if (bareLines < kLeastBareLines || lines - bareLines < 1)
                continue;
            bool alternateBare = true;
            bool printBetween = false;
            for (std::size_t i = 0; i < list.patches_.size(); ++i) {
                const ZR::Patch& patch = list.patches_[i];
                const int line = static_cast<int>(Select(axis, patch.column, patch.row));
                if (line % 2 == parity)
                    alternateBare = alternateBare && isBare(i);
                else
                    printBetween = printBetween || !isBare(i);
            }
            if (alternateBare && printBetween) {
                ZR_LOG(axis == Axis::X ? "Every other column from %d is bare paper: gaps taken for patches.\n"
                                       : "Every other row from %d is bare paper: gaps taken for patches.\n",
                       parity);
                refuseAlong(axis);
            }
        }
    }
    ZR_LOG("%s -> %s\n", __func__, TOrF(flagged));
    return flagged;
}
