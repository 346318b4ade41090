// LocalImageProcessing: where a strip is compared with the scan, and the search for the displacement there.

#include "extractor/LocalImageProcessing.h"

#include "Bounds.h"
#include "ChartOutline.h"
#include "PatchRows.h"
#include "SparseImage.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/Geometry.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace {

using CompareArea = LocalImageProcessing::CompareArea;
using PatchArea = LocalImageProcessing::PatchArea;
using Shift = ZR::PositionT<int>;

constexpr double kMaxCompareSide = 709.0; // 60 mm

/// Pixels from first to last inclusive.
struct Span {
    int first;
    int last;
};

/// Cuts a span into the fewest equal parts that are short enough for a compare area.
std::vector<Span> CutEvenly(Span whole)
{
    const double length = whole.last + 1 - whole.first;
    const int count = ZR::TruncateToInt(std::ceil(length / kMaxCompareSide));
    std::vector<Span> parts;
    double first = whole.first;
    for (int i = 0; i < count; ++i) {
        const double last = i == count - 1 ? whole.last : first + length / count - 1;
        parts.push_back({ZR::RoundToInt(first), ZR::RoundToInt(last)});
        first = last + 1;
    }
    return parts;
}

std::vector<CompareArea> LayOutCompareAreas(const ZR::RectL& range)
{
    const auto rows = CutEvenly({range.top, range.bottom});
    const auto columns = CutEvenly({range.left, range.right});
    std::vector<CompareArea> areas;
    for (std::size_t iy = 0; iy < rows.size(); ++iy) {
        for (std::size_t ix = 0; ix < columns.size(); ++ix) {
            CompareArea& area = areas.emplace_back();
            area.rect = {columns[ix].first, rows[iy].first, columns[ix].last, rows[iy].last};
            area.ix = static_cast<std::uint8_t>(ix);
            area.iy = static_cast<std::uint8_t>(iy);
        }
    }
    return areas;
}

/// Notes the rows and columns that the area's patches span, and returns the bounds of the outermost ones.
ZR::RectL SurveyPatches(PatchArea& area)
{
    ZR::RectL range = ZR::kEmptyBounds;
    int colFirst = static_cast<int>(area.list->cols_);
    int colLast = -1;
    int currentRow = area.patches.front()->row;
    int rowBefore = 0;
    for (const ZR::Patch* patch : area.patches) {
        if (patch->row != currentRow)
            rowBefore = std::exchange(currentRow, patch->row);
        const ZR::RectL box = patch->rect.BoundingBox();
        if (patch->column < colFirst) {
            colFirst = patch->column;
            range.left = std::min(range.left, box.left);
        }
        if (patch->column > colLast) {
            colLast = patch->column;
            range.right = std::max(range.right, box.right);
        }
        if (rowBefore == 0)
            range.top = std::min(range.top, box.top);
        range.bottom = std::max(range.bottom, box.bottom);
    }
    area.rowFirst = area.patches.front()->row;
    area.rowLast = area.patches.back()->row;
    area.colFirst = static_cast<std::uint16_t>(colFirst);
    area.colLast = static_cast<std::uint16_t>(colLast);
    return range;
}

/// Widens the patches' bounds so that their outer edges, and the chart's where they lie on it, are compared too.
ZR::RectL WithSurroundings(const ZR::RectL& patches, const PatchArea& area)
{
    const ZR::PatchList& list = *area.list;
    const Shift half = ZR::Truncated(0.5 * list.meanInterval_.As<double>());
    ZR::RectL range = ZR::Grown(patches, half.x, half.y);
    if (area.colFirst == 0)
        range.left = std::min(range.left, area.chartBox.left);
    if (area.colLast == list.cols_ - 1)
        range.right = std::max(range.right, area.chartBox.right);
    if (area.rowFirst == 0)
        range.top = std::min(range.top, area.chartBox.top);
    if (area.rowLast == list.rows_ - 1)
        range.bottom = std::max(range.bottom, area.chartBox.bottom);
    return range;
}

struct BestShift {
    Shift shift{};
    unsigned ties = 0; ///< Shifts of the highest concordance, this one included.
};

/// Of the shifts of the highest concordance, the first that is nearest to the prediction.
BestShift FindBestShift(const CompareArea& area)
{
    const cv::Mat& concordance = area.concordance;
    BestShift best;
    for (int row = 0; row < concordance.rows; ++row) {
        for (int column = 0; column < concordance.cols; ++column) {
            if (concordance.at<double>(row, column) < area.concordanceMax)
                continue;
            const Shift shift{column - concordance.cols / 2, row - concordance.rows / 2};
            if (best.ties++ == 0 || Dot(shift, shift) < Dot(best.shift, best.shift))
                best.shift = shift;
        }
    }
    return best;
}

/// A first match's vertex nearer the whole shift than this is the scan's noise: it moves the vertex of a sheet that has
/// moved by whole pixels by up to about 0.15 px, where its print lies on the whole shift. Matched again with the strip
/// turned back, the areas of a turned sheet take their vertex as it is.
constexpr double kLeastFraction = 0.25;

/// Where between whole shifts the best match lies along one axis, from the concordances at it and at its neighbours
/// either side. Near the best shift the mean squared difference grows with the square of the shift's error, so the
/// vertex of the parabola through the three squared differences is where the print lies. A neighbour outside the
/// search, a match that is exact, or a vertex within `least` of the whole shift leaves the whole shift.
double BetweenShifts(std::optional<double> before, double at, std::optional<double> after, double least)
{
    if (!before || !after)
        return 0;
    const auto squared = [](double concordance) { return (1 - concordance) * (1 - concordance); };
    const double a = squared(*before);
    const double b = squared(at);
    const double c = squared(*after);
    const double curvature = a - 2 * b + c;
    if (b == 0 || !(curvature > 0))
        return 0;
    const double vertex = std::clamp((a - c) / (2 * curvature), -0.5, 0.5);
    return std::abs(vertex) < least ? 0 : vertex;
}

/// The fraction of a pixel to add to the shift at (row, column) of a grid of concordances, where that shift is a best
/// one; cells that were not computed hold nothing.
ZR::PositionT<double> BetweenShifts(const cv::Mat& grid, const cv::Mat& computed, int row, int column, double least)
{
    const auto at = [&](int r, int c) -> std::optional<double> {
        if (r < 0 || c < 0 || r >= grid.rows || c >= grid.cols || !computed.at<unsigned char>(r, c))
            return std::nullopt;
        return grid.at<double>(r, c);
    };
    const double best = grid.at<double>(row, column);
    return {BetweenShifts(at(row, column - 1), best, at(row, column + 1), least),
            BetweenShifts(at(row - 1, column), best, at(row + 1, column), least)};
}

/// How far across the side edges of the area's patches run over `height` lines, in the scan.
double LeanOver(int height, const PatchArea& area)
{
    int across = 0;
    int down = 0;
    for (const ZR::Patch* patch : area.patches) {
        const ZR::ImageRect& corners = patch->rect;
        across += std::abs(corners.LB.x - corners.LT.x) + std::abs(corners.RB.x - corners.RT.x);
        down += (corners.LB.y - corners.LT.y) + (corners.RB.y - corners.RT.y);
    }
    return down > 0 ? static_cast<double>(height) * across / down : 0;
}

} // namespace

void LocalImageProcessing::MeasurePerAreaMisalignment()
{
    patchAreas_.clear();
    // Every chart that the strip covers is noted before any area is compared: how much print tells the sheet's shift
    // depends on the smallest patches among them, and the estimate judges each area by that measure again.
    std::vector<ZR::RectL> ranges;
    const std::size_t count = std::min(patchLists_->size(), owner.wholeChartList_.size());
    for (std::size_t areaId = 0; areaId < count; ++areaId) {
        ZR::PatchList& list = (*patchLists_)[areaId];
        if (list.patches_.empty())
            continue;
        const ChartImageBase* chart = owner.wholeChartList_[areaId];
        ZR_ASSERT_AS(std::cmp_equal(chart->ImageId(), areaId), "pChart->ImageId() == areaId");
        if (ZR::RectL range{}; CalcPatchAreaRange(range, chart, list))
            ranges.push_back(range);
    }
    for (std::size_t index = 0; index < patchAreas_.size(); ++index)
        MeasureAreaMisalignment(patchAreas_[index], ranges[index]);
}

bool LocalImageProcessing::MeasureAreaMisalignment(PatchArea& area, ZR::RectL range)
{
    const ChartImageBase* chart = area.chart;
    ZR_LOG("%s(area:%d type:%d) start\n", __func__, chart->ImageId(), chart->type_);
    ZR_LOG("Rows:%u-%u Cols:%u-%u #Patches:%u\n", area.rowFirst, area.rowLast, area.colFirst, area.colLast,
           static_cast<unsigned>(area.patches.size()));

    range = WithSurroundings(range, area);
    if (range.Intersect(wholeRect_))
        area.compareAreas = LayOutCompareAreas(range);
    bool anyValid = false;
    for (CompareArea& compareArea : area.compareAreas)
        anyValid |= CalcConcordanceMatrix(compareArea, area);
    ZR_LOG("%s -> %s\n", __func__, anyValid ? "T" : "F");
    return anyValid;
}

bool LocalImageProcessing::CalcPatchAreaRange(ZR::RectL& range, const ChartImageBase* chart, ZR::PatchList& list)
{
    if (!ZR::IsProcessable(*chart))
        return false;
    PatchArea area;
    area.chart = chart;
    area.list = &list;
    area.chartBox = ZR::ChartOutline(*chart, cisTransform_).BoundingBox();
    if (ZR::RectL overlap{}; !overlap.Intersection(area.chartBox, localRect_))
        return false;

    range = ZR::kEmptyBounds;
    for (unsigned row = 0; row < list.rows_; ++row) {
        for (ZR::Patch* patch : ZR::ValidPatchesOfRow(list, row)) {
            if (!localRect_.Contains(patch->center.x, patch->center.y))
                continue;
            area.patches.push_back(patch);
            if (!patch->HasFlag(ZR::PatchFlag::kCorrected))
                area.centers.push_back(patch->center);
        }
    }
    if (area.patches.empty())
        return false;
    range = SurveyPatches(area);
    patchAreas_.push_back(std::move(area));
    return true;
}

bool LocalImageProcessing::CalcConcordanceMatrix(CompareArea& area, const PatchArea& patchArea)
{
    const auto chartId = static_cast<std::uint16_t>(patchArea.chart->ImageId());
    const LogScope trace(__func__, LogExit::None, "%s(Chart:%u CompareArea:R%uC%u)\n", __func__, chartId, area.iy,
                         area.ix);
    area.delta = area.baseDelta = PredictDelta(area.rect);
    FillConcordanceMatrix(area);
    const double spread = area.concordanceMax - area.concordanceMin;
    const bool valid = TellsShift(area);
    ZR_LOG("Concordance[min:%G max:%G max-min:%G]\n", area.concordanceMin, area.concordanceMax, spread);
    ZR_LOG("%s -> isValid:%d (elapsed:%G(s))\n", __func__, valid, trace.Elapsed());

    const BestShift best = valid ? FindBestShift(area) : BestShift{};
    if (valid) {
        area.delta -= best.shift;
        ZR::Widen(deltaRange_, area.delta);
        ZR_LOG("CompareArea[R%uC%u] Concordance(min:%G max:%G max-min:%G #BestPoints:%u) (dx:%d dy:%d)\n", area.iy,
               area.ix, area.concordanceMin, area.concordanceMax, spread, best.ties, area.delta.x, area.delta.y);
        deltaRange_.Dump("DeltaRange", "\n");
    }
    compareAreaResults_.push_back({.localImageNo = localImageCount_,
                                   .areaNo = chartId,
                                   .ix = area.ix,
                                   .iy = area.iy,
                                   .valid = valid,
                                   .baseDeltaX = area.baseDelta.x,
                                   .baseDeltaY = area.baseDelta.y,
                                   .deltaX = area.delta.x,
                                   .deltaY = area.delta.y,
                                   .concordanceMin = valid ? static_cast<float>(area.concordanceMin) : 0,
                                   .concordanceMax = valid ? static_cast<float>(area.concordanceMax) : 0,
                                   .bestPoints = best.ties});
    return valid;
}

/// The displacement that the last estimate gives the rectangle's centre.
Shift LocalImageProcessing::PredictDelta(const ZR::RectL& rect) const
{
    if (flags_ & kMeasureOnly)
        return {};
    const auto centre = ZR::CentreOf(rect);
    return ZR::Rounded(ZR::Transformed(centre, affine_) - centre);
}

/// CalcConcordance() for every shift, with the images prepared only once.
void LocalImageProcessing::FillConcordanceMatrix(CompareArea& area) const
{
    const auto [xMin, xMax, yMin, yMax] = searchRange_;
    const ZR::RectL predicted = ZR::Moved(area.rect, area.baseDelta);
    const ZR::RectL reach{predicted.left - xMax, predicted.top - yMax, predicted.right - xMin, predicted.bottom - yMin};
    const ZR::SparseImage scan(rawScan_, {}, area.rect);
    const ZR::SparseImage strip(localImage_, {localRect_.left, localRect_.top}, reach);

    area.concordance = cv::Mat::zeros(yMax - yMin + 1, xMax - xMin + 1, CV_64FC1);
    area.concordanceMin = 1;
    area.concordanceMax = 0;
    for (int y = yMin; y <= yMax; ++y) {
        for (int x = xMin; x <= xMax; ++x) {
            const auto value = scan.Concordance(strip, Shift{x, y} - area.baseDelta);
            if (!value)
                continue;
            area.concordance.at<double>(y - yMin, x - xMin) = *value;
            area.concordanceMin = std::min(area.concordanceMin, *value);
            area.concordanceMax = std::max(area.concordanceMax, *value);
        }
    }
}

/// Bare paper matches itself at every shift but for its noise, so its best match is wherever the noise falls, and with
/// a sensor's uneven columns, where the sensor stayed rather than where the sheet went. The scan that the best match
/// compared holds print when its levels spread more than three times the median difference between pixels two columns
/// apart: paper, its noise and uneven columns alike, spreads by about that difference, while print spreads by its
/// contrast and leaves the median difference to its noise. How well the strip matched has no part in it, so print that
/// moved beyond the search still counts as measured there.
///
/// Where the scan has no noise, a sliver of a patch beyond the area, brought in at its side by the print's tilt,
/// spreads the levels too, though its thin edge along the side tells nothing along it, and the area is matched over the
/// whole search: its print must also cover half a patch, its levels off the commonest one by more than the noise. A
/// half of an area is sought only a few pixels from the area's match, where a band of a column tells enough.
bool LocalImageProcessing::TellsShift(const CompareArea& area) const
{
    return TellsShift(area, 0.5 * SmallestPatchArea());
}

bool LocalImageProcessing::TellsShift(const CompareArea& area, double leastPrint) const
{
    if (!(area.concordanceMax > area.concordanceMin))
        return false;
    const Shift offset = FindBestShift(area).shift - area.baseDelta;
    ZR::RectL compared{};
    if (!compared.Intersection(area.rect, ZR::Moved(localRect_, offset)))
        return false;
    std::uint64_t sum = 0;
    std::uint64_t squares = 0;
    std::uint64_t count = 0;
    std::array<std::uint64_t, 256> differences{};
    std::array<std::uint64_t, 256> levels{};
    std::uint64_t pairs = 0;
    for (int y = compared.top; y <= compared.bottom; y += 2) {
        const unsigned char* row = rawScan_.ptr<unsigned char>(y);
        for (int x = compared.left; x <= compared.right; x += 2) {
            ++levels[row[x]];
            sum += row[x];
            squares += static_cast<std::uint64_t>(row[x]) * row[x];
            ++count;
            if (x + 2 <= compared.right) {
                ++differences[static_cast<std::size_t>(std::abs(row[x] - row[x + 2]))];
                ++pairs;
            }
        }
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(count);
    const double spread =
        std::sqrt(std::max(0.0, static_cast<double>(squares) / static_cast<double>(count) - mean * mean));
    double median = 0;
    for (std::size_t d = 0, below = 0; d < differences.size() && pairs > 0; below += differences[d++]) {
        if (2 * (below + differences[d]) >= pairs) {
            // Within its bin, as if the differences in it were spread evenly over it.
            median = std::max(0.0, static_cast<double>(d) - 0.5 +
                                       (0.5 * static_cast<double>(pairs) - static_cast<double>(below)) /
                                           static_cast<double>(differences[d]));
            break;
        }
    }
    if (!(spread > 3 * median))
        return false;
    if (leastPrint == 0)
        return true;
    const auto commonest = static_cast<int>(std::ranges::max_element(levels) - levels.begin());
    const double noise = std::max(3 * median, 0.5);
    std::uint64_t printed = 0;
    for (int level = 0; level < static_cast<int>(levels.size()); ++level) {
        if (std::abs(level - commonest) > noise)
            printed += levels[static_cast<std::size_t>(level)];
    }
    // Each sample stands for two by two pixels.
    return 4 * static_cast<double>(printed) >= leastPrint;
}

/// In square pixels, of the charts that the strip covers; 0 where it covers none.
double LocalImageProcessing::SmallestPatchArea() const
{
    double smallest = 0;
    for (const PatchArea& area : patchAreas_) {
        const double patch = static_cast<double>(area.list->patchSize_.area());
        smallest = smallest == 0 ? patch : std::min(smallest, patch);
    }
    return smallest;
}

bool LocalImageProcessing::CalcConcordance(double& concordance, const CompareArea& area, Shift shift) const
{
    const Shift offset = shift - area.baseDelta;
    const ZR::SparseImage scan(rawScan_, {}, area.rect);
    const ZR::SparseImage strip(localImage_, {localRect_.left, localRect_.top}, ZR::Moved(area.rect, -offset));
    const auto value = scan.Concordance(strip, offset);
    concordance = value.value_or(0.0);
    return value.has_value();
}

ZR::PositionT<double> LocalImageProcessing::MeasuredDelta(const CompareArea& area) const
{
    const Shift best = area.baseDelta - area.delta;
    const int row = best.y - searchRange_.yMin;
    const int column = best.x - searchRange_.xMin;
    // Every shift of the search has a concordance where the strip overlaps the area at all; a cell left at 0 had none.
    const cv::Mat computed = area.concordance > 0;
    return area.delta.As<double>() - BetweenShifts(area.concordance, computed, row, column, kLeastFraction);
}

std::optional<ZR::PositionT<double>> LocalImageProcessing::MatchHalf(const CompareArea& area,
                                                                     const PatchArea& patchArea, int side,
                                                                     CompareArea& half, bool& beyondReach) const
{
    // A half moves 3 px from the whole area's match where the sheet has turned by about a degree on an area of
    // 60 mm; further out, a half of little print finds matches of its own that the sheet's motion does not make.
    constexpr int kReach = 3;
    beyondReach = false;
    const Shift best = area.baseDelta - area.delta;
    const int split = (area.rect.left + area.rect.right) / 2;
    half = area;
    if (side == 0)
        half.rect.right = split;
    else
        half.rect.left = split + 1;
    // Where the print leans, an edge of the other half's patches crosses the split, and the half's match slides by up
    // to its reach: a half whose only print lies that near the split shows the other's, and tells no turn of its own.
    CompareArea own = half;
    const int band = kReach + ZR::TruncateToInt(std::ceil(LeanOver(half.rect.Height(), patchArea)));
    if (side == 0)
        own.rect.right -= band;
    else
        own.rect.left += band;
    if (!TellsShift(half, 0) || own.rect.left > own.rect.right || !TellsShift(own, 0))
        return std::nullopt;
    cv::Mat grid = cv::Mat::zeros(2 * kReach + 1, 2 * kReach + 1, CV_64FC1);
    cv::Mat computed = cv::Mat::zeros(grid.size(), CV_8UC1);
    double high = 0;
    double low = 1;
    Shift found = best;
    for (int y = -kReach; y <= kReach; ++y) {
        for (int x = -kReach; x <= kReach; ++x) {
            const Shift step{x, y};
            double value = 0;
            if (!CalcConcordance(value, half, best + step))
                continue;
            grid.at<double>(y + kReach, x + kReach) = value;
            computed.at<unsigned char>(y + kReach, x + kReach) = 1;
            low = std::min(low, value);
            if (value > high || (value == high && Dot(step, step) < Dot(found - best, found - best))) {
                high = value;
                found = best + step;
            }
        }
    }
    if (!(high > low))
        return std::nullopt;
    const Shift step = found - best;
    beyondReach = std::max(std::abs(step.x), std::abs(step.y)) == kReach;
    const Shift cell = step + Shift{kReach, kReach};
    return (area.baseDelta - found).As<double>() - BetweenShifts(grid, computed, cell.y, cell.x, kLeastFraction);
}

std::optional<ZR::PositionT<double>> LocalImageProcessing::MatchTurned(const ZR::RectL& rect,
                                                                       const cv::Mat& motion) const
{
    constexpr int kReach = 5;
    using Vector = ZR::PositionT<double>;
    const Vector centre = ZR::CentreOf(rect);
    const Vector moved = ZR::Transformed(centre, motion);
    const double cos = motion.at<double>(0, 0);
    const double sin = motion.at<double>(1, 0);
    // The strip turned back about the area's centre and laid where the motion puts it: a pixel of the window at q
    // shows the strip at R (q - centre) + moved, so that it shows the scan at q where the motion is right.
    const ZR::RectL window = ZR::Grown(rect, kReach, kReach);
    const Vector corner{window.left - centre.x, window.top - centre.y};
    const Vector origin{moved.x - localRect_.left + cos * corner.x - sin * corner.y,
                        moved.y - localRect_.top + sin * corner.x + cos * corner.y};
    const cv::Matx23d toStrip(cos, -sin, origin.x, sin, cos, origin.y);
    cv::Mat turned;
    cv::warpAffine(localImage_, turned, toStrip, {window.Width(), window.Height()},
                   cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    // Where the turned window reaches beyond the strip it shows nothing. Along a row of the window each position in the
    // strip grows or falls steadily, rounded or not, so the pixels that lie within it are one run of the row.
    cv::Mat within = cv::Mat::zeros(turned.size(), CV_8UC1);
    for (int y = 0; y < within.rows; ++y) {
        const auto inStrip = [&](int x) {
            const double sx = cos * x - sin * y + origin.x;
            const double sy = sin * x + cos * y + origin.y;
            return sx >= 0 && sy >= 0 && sx <= localImage_.cols - 1 && sy <= localImage_.rows - 1;
        };
        int first = 0;
        int end = within.cols;
        while (first < end && !inStrip(first))
            ++first;
        while (end > first && !inStrip(end - 1))
            --end;
        within.row(y).colRange(first, end).setTo(255);
    }
    const ZR::SparseImage scan(rawScan_, {}, rect);
    const ZR::SparseImage strip(turned, {window.left, window.top}, window);
    const ZR::SparseImage inside(within, {window.left, window.top}, window);

    cv::Mat grid = cv::Mat::zeros(2 * kReach + 1, 2 * kReach + 1, CV_64FC1);
    cv::Mat computed = cv::Mat::zeros(grid.size(), CV_8UC1);
    double high = 0;
    double low = 1;
    Shift found{};
    for (int dy = -kReach; dy <= kReach; ++dy) {
        for (int dx = -kReach; dx <= kReach; ++dx) {
            // The pixel of the window that a pixel of the scan is compared with lies (dx, dy) from it.
            const auto concordance = scan.Concordance(strip, inside, Shift{-dx, -dy});
            if (!concordance)
                continue;
            const double value = *concordance;
            grid.at<double>(dy + kReach, dx + kReach) = value;
            computed.at<unsigned char>(dy + kReach, dx + kReach) = 1;
            low = std::min(low, value);
            const Shift step{dx, dy};
            if (value > high || (value == high && Dot(step, step) < Dot(found, found))) {
                high = value;
                found = step;
            }
        }
    }
    if (!(high > low) || std::max(std::abs(found.x), std::abs(found.y)) == kReach)
        return std::nullopt;
    const Vector step = found.As<double>() + BetweenShifts(grid, computed, found.y + kReach, found.x + kReach, 0);
    return moved + Vector{cos * step.x - sin * step.y, sin * step.x + cos * step.y};
}
