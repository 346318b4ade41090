// On which recognised patch each defined area begins.

#include "core/CMatchingChart.h"

#include "chart/ChartDefinition.h"
#include "core/CVelmarchCore.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/CoordinateTransforms.h"

#include <algorithm>
#include <array>
#include <span>

namespace kq5 {
namespace {

using Pixel = ZR::PositionT<int>;
using Point = ZR::PositionT<double>;
using ZR::Axis;

/// The line through two corners, with its slope cut to a whole number; 0 stands for a vertical one too.
class Edge {
public:
    // From (100, 900) to (110, 100) the slope is -80 and the intercept 8900, so YAt(105) is 500. A
    // line flatter than 45 degrees gets slope 0 and runs level through the anchor. Equal x values
    // are caught first, as they would divide by zero.
    Edge(Pixel anchor, Pixel other)
        : m_slope(other.x == anchor.x ? 0 : (std::int64_t{other.y} - anchor.y) / (std::int64_t{other.x} - anchor.x)),
          m_intercept(anchor.y - anchor.x * m_slope)
    {
    }

    std::int64_t Slope() const { return m_slope; }
    double YAt(double x) const { return static_cast<double>(m_slope) * x + static_cast<double>(m_intercept); }

private:
    // Must stay declared before m_intercept, whose initialiser reads it.
    std::int64_t m_slope;
    std::int64_t m_intercept;
};

/// Negative for a point to the left of a quadrilateral's left or right side, positive for one to its right.
double Beside(Pixel top, Pixel bottom, const Point& point)
{
    const Edge side(bottom, top);
    // With slope 0 the line cannot tell left from right, so the top corner's x decides.
    if (side.Slope() == 0)
        return point.x - top.x;
    // Since y grows downwards, a point above a line of positive slope lies to its right, and above
    // one of negative slope to its left. Only the sign counts; the value is no horizontal
    // distance.
    const double above = side.YAt(point.x) - point.y;
    return side.Slope() > 0 ? above : -above;
}

/// From the outer corners of a list's four corner patches, if it has them all.
std::optional<ZR::ImageRect> OutlineOf(const ZR::PatchList& list)
{
    const ZR::Patch* leftTop = list.GetPatch(0, 0, false);
    const ZR::Patch* rightTop = list.GetPatch(0, list.cols_ - 1, false);
    const ZR::Patch* leftBottom = list.GetPatch(list.rows_ - 1, 0, false);
    const ZR::Patch* rightBottom = list.GetPatch(list.rows_ - 1, list.cols_ - 1, false);
    // Without all four corners there is no outline, and FindFirstPatch passes the list over.
    if (!leftTop || !rightTop || !leftBottom || !rightBottom)
        return std::nullopt;
    return ZR::ImageRect{leftTop->rect.LT, rightTop->rect.RT, leftBottom->rect.LB, rightBottom->rect.RB};
}

/// Moves the named sides outwards by half a mean patch of the list.
ZR::ImageRect Widened(ZR::ImageRect rect, std::uint8_t sides, const ZR::PatchList& list)
{
    const Pixel half = ZR::Truncated({0.5 * list.patchSize_.width, 0.5 * list.patchSize_.height});
    // Each corner belongs to two sides, so naming kLeft and kAbove together moves the left-top
    // corner diagonally.
    const auto move = [&](CMatchingChart::Side side, Pixel& a, Pixel& b, Pixel by) {
        if (sides & side) {
            a += by;
            b += by;
        }
    };
    move(CMatchingChart::kLeft, rect.LT, rect.LB, {-half.x, 0});
    move(CMatchingChart::kRight, rect.RT, rect.RB, {half.x, 0});
    move(CMatchingChart::kAbove, rect.LT, rect.RT, {0, -half.y});
    move(CMatchingChart::kBelow, rect.LB, rect.RB, {0, half.y});
    return rect;
}

Pixel MiddleOf(const ZR::ImageRect& rect)
{
    const ZR::RectL box = rect.BoundingBox();
    return ZR::Truncated({(box.left + box.right) * 0.5, (box.top + box.bottom) * 0.5});
}

} // namespace

// Collects a bit for each side the point lies beyond, so a point off a corner has two. The
// comparisons are strict: a point on an edge counts as inside.
std::uint8_t CMatchingChart::SearchPositionOnRect(const ZR::ImageRect& rect, const Point& point)
{
    std::uint8_t sides = kInside;
    if (Beside(rect.LT, rect.LB, point) < 0)
        sides |= kLeft;
    if (Beside(rect.RT, rect.RB, point) > 0)
        sides |= kRight;
    if (point.y < Edge(rect.LT, rect.RT).YAt(point.x))
        sides |= kAbove;
    if (point.y > Edge(rect.LB, rect.RB).YAt(point.x))
        sides |= kBelow;
    return sides;
}

std::uint8_t CMatchingChart::SearchPositionOnRect(const ZR::ImageRect& rect, const Pixel& point)
{
    return SearchPositionOnRect(rect, point.As<double>());
}

// The array must follow the order of the corner constants, as the index is added to kLeftTop. At
// equal distances the earlier corner wins.
std::uint32_t CMatchingChart::GetNearPoint(const ZR::ImageRect& rect, const Pixel& point)
{
    const std::array corners{rect.LT, rect.RT, rect.LB, rect.RB};
    const auto distance = [&](Pixel corner) { return (corner.As<double>() - point.As<double>()).Length(); };
    return kLeftTop + static_cast<std::uint32_t>(std::ranges::min_element(corners, {}, distance) - corners.begin());
}

// Taken from the bounding box, so on a tilted sheet it need not be a corner of the paper.
Pixel CMatchingChart::PaperOrigin() const
{
    const ZR::RectL frame = extractor_->GetChartPaper().PaperFrameRect.BoundingBox();
    return {frame.left, frame.top};
}

Pixel CMatchingChart::PaperRotationCenter() const
{
    // The record has its frame in the scan, but its centre in the whole image.
    return extractor_->GetChartPaper().RotCenter - extractor_->GetMargins();
}

void CMatchingChart::RotateRectPosition(ZR::ImageRect& rect) const
{
    RotationImageRect(&rect, -extractor_->GetChartPaper().Angle, PaperRotationCenter());
}

// Turns a small square that starts at the position and reads its left-top corner back, so that
// points go through the same rotation as rectangles.
void CMatchingChart::RotatePosition(Pixel& position) const
{
    constexpr int kSide = 10;
    ZR::ImageRect square = ZR::RectL{0, 0, kSide, kSide}.Corners() + position;
    RotateRectPosition(square);
    position = square.LT;
}

// Sorts the defined areas into matched and unplaced ones, then notes the lists that no area took.
// CreatePatchList switches those off and has the unplaced areas drawn.
std::uint32_t CMatchingChart::AnalyzeMeasurePoint(AreaMatches& matches, Indexes& unplaced, Indexes& untaken)
{
    const PatchLists& lists = extractor_->cisPatchLists_;
    // Reset for each run, or an offset from an earlier sheet would shift the areas drawn for this
    // one.
    originFound_ = false;
    originOffset_ = {};

    for (std::uint32_t area = 0; area < chartCoordinate_.allAreaCount; ++area) {
        const tKQ5_AreaLayout& layout = chartCoordinate_.layouts[area];
        // One direction is enough, since SetMatchPosition appends what the other lacks. An area of
        // 5 rows and 10 columns fits a list of 3 rows and 12 columns, and 2 rows are added. If
        // neither direction fits, the area is drawn anew.
        const auto fitsOneWay = [&](const ZR::PatchKey& first) {
            const ZR::PatchList& list = lists[first.area];
            return list.cols_ - first.column >= layout.columns || list.rows_ - first.row >= layout.rows;
        };
        if (const auto first = FindFirstPatch(area); first && fitsOneWay(*first))
            matches.emplace_back(*first, ZR::KeyAt(area, 0, 0));
        else
            unplaced.push_back(area);
    }

    for (std::uint32_t list = 0; list < lists.size(); ++list)
        if (std::ranges::none_of(matches, [&](const AreaMatch& match) { return match.first.area == list; }))
            untaken.push_back(list);
    return kSucceeded;
}

// Works out where the area should lie on the scanned paper and tries the lists that touch this
// place in their order. The first one that gives a starting patch is taken; later lists are not
// compared.
std::optional<ZR::PatchKey> CMatchingChart::FindFirstPatch(std::uint32_t area)
{
    const tKQ5_AreaLayout& layout = chartCoordinate_.layouts[area];
    const tKQ5_AreaPosition& position = chartCoordinate_.positions[area];
    const AreaExtent extent = ExtentOf(layout, position);
    const auto pixels = CVelmarchCore::ConvertMMToPixel;
    ZR::ImageRect expected = ZR::RectL{0, 0, pixels(extent.width), pixels(extent.height)}.Corners() +
                             (PaperOrigin() + Pixel{pixels(position.left), pixels(position.top)});
    // The same turn that AppendAreaPatch gives to drawn areas, so expected and drawn places agree.
    RotateRectPosition(expected);

    const PatchLists& lists = extractor_->cisPatchLists_;
    for (std::uint32_t list = 0; list < lists.size(); ++list) {
        const auto outline = OutlineOf(lists[list]);
        if (!outline || !RectIntersected(expected, *outline))
            continue;

        // Equal numbers of rows and columns count as the whole area, so it begins at the first
        // patch without a search by position.
        if (layout.rows == lists[list].rows_ && layout.columns == lists[list].cols_) {
            // Only the first whole fit of a run sets the offset. With the corner expected at (200,
            // 300) and found at (206, 297), it is (6, -3).
            if (!originFound_)
                originOffset_ = outline->LT - expected.LT;
            originFound_ = true;
            return ZR::KeyAt(list, 0, 0);
        }

        std::uint32_t row = 0;
        std::uint32_t column = 0;
        // The expected corner decides the search: among the patches if it lies within the outline,
        // otherwise along the border it lies beyond. If that finds nothing, the next list is
        // tried.
        const std::uint8_t sides = SearchPositionOnRect(*outline, expected.LT);
        if (sides == kInside ? GetNearMeasurePoint(row, column, expected.LT, list)
                             : ReSearchMeasurePoint(row, column, sides, expected.LT, list))
            return ZR::KeyAt(list, row, column);
    }
    return std::nullopt;
}

// Finds the patch under the point, then the one whose left-top corner is nearest to it. A point in
// a gap between patches finds none and gives false.
bool CMatchingChart::GetNearMeasurePoint(std::uint32_t& row, std::uint32_t& column, const Pixel& point,
                                         std::uint32_t list) const
{
    const ZR::PatchList& area = extractor_->cisPatchLists_[list];
    // ValidNumber() may not exceed the number of patches, as first() requires that of its caller.
    const auto searched = std::span(area.patches_).first(area.ValidNumber());
    const auto under = std::ranges::find_if(
        searched, [&](const ZR::Patch& patch) { return SearchPositionOnRect(patch.rect, point) == kInside; });
    if (under == searched.end())
        return false;

    // The nearest corner is the left-top one of a neighbour, and the others that share it come next.
    const std::uint32_t corner = GetNearPoint(under->rect, point);
    // These are steps to the neighbour: near the right-bottom corner of patch (2, 3) both are 1,
    // which leads to (3, 4). Near the left-top corner both are 0, and the patch itself is taken.
    const unsigned down = corner == kLeftBottom || corner == kRightBottom;
    const unsigned right = corner == kRightTop || corner == kRightBottom;
    const auto neighbour = [&](unsigned rows, unsigned columns) {
        return area.GetPatch(under->row + rows, under->column + columns, true);
    };
    const ZR::Patch* nearest = neighbour(down, right);
    // If the diagonal neighbour is missing, the one to the right is tried, then the one below.
    // With no neighbour at all the patch under the point stands.
    if (!nearest && corner == kRightBottom)
        nearest = neighbour(0, 1) ? neighbour(0, 1) : neighbour(1, 0);
    row = (nearest ? *nearest : *under).row;
    column = (nearest ? *nearest : *under).column;
    return true;
}

// For a point outside the outline: looks for a border patch that reaches it once widened by half a
// mean patch towards that side. A point further out gives false.
bool CMatchingChart::ReSearchMeasurePoint(std::uint32_t& row, std::uint32_t& column, std::uint8_t sides,
                                          const Pixel& point, std::uint32_t list) const
{
    const ZR::PatchList& area = extractor_->cisPatchLists_[list];
    const auto reachesPoint = [&](const ZR::Patch* patch, std::uint8_t towards) {
        return patch && SearchPositionOnRect(Widened(patch->rect, towards, area), point) == kInside;
    };
    // Walks the outermost row (along X) or column (along Y) on one side.
    const auto searchBorder = [&](Side side, Axis along, unsigned line) {
        for (unsigned i = 0; i < Select(along, area.cols_, area.rows_); ++i) {
            const ZR::Patch* patch = area.GetPatch(Select(along, line, i), Select(along, i, line), false);
            if (!reachesPoint(patch, side))
                continue;
            // If the middle of the patch comes before the point, the next one is nearer: with
            // patch 4 centred at 210 and the point at 230, the result is 5. On the last patch this
            // is one past the end, so SetMatchPosition finds no overlap in that direction and
            // appends it all.
            const unsigned nearest = Coord(MiddleOf(patch->rect), along) < Coord(point, along) ? i + 1 : i;
            row = Select(along, line, nearest);
            column = Select(along, nearest, line);
            return true;
        }
        return false;
    };

    // Has to come before the tests for a single side, which would take this corner for a plain
    // left border. Here only the first patch can match, widened both ways.
    if ((sides & kLeft) && (sides & kAbove)) {
        if (!reachesPoint(area.GetPatch(0, 0, false), kLeft | kAbove))
            return false;
        row = column = 0;
        return true;
    }
    // Left comes before below, and above before right, so a point beyond one of those corners is
    // searched on the first side tested only.
    if (sides & kLeft)
        return searchBorder(kLeft, Axis::Y, 0);
    if (sides & kAbove)
        return searchBorder(kAbove, Axis::X, 0);
    if (sides & kBelow)
        return searchBorder(kBelow, Axis::X, area.rows_ - 1);
    return (sides & kRight) && searchBorder(kRight, Axis::Y, area.cols_ - 1);
}

} // namespace kq5
