// Whether a definition fits the recognised paper and areas, and in which orientation.

#include "core/CMatchingChart.h"

#include "chart/CAreaConverter.h"
#include "chart/ChartDefinition.h"
#include "core/CVelmarchCore.h"
#include "extractor/PatchPosExtractor.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace kq5 {
namespace {

using PaperData = CMatchingChart::PaperData;

// clang-format off
constexpr std::array<PaperData, 23> StandardPaper{{
    // A3+ and A3 to A8, then those of them that the instrument takes sideways.
    {32900, 48300, 0}, {29700, 42000, 0}, {21000, 29700, 0}, {14800, 21000, 0}, {10500, 14800, 0}, {7400, 10500, 0},
    {5200, 7400, 0},
    {29700, 21000, 1}, {21000, 14800, 1}, {14800, 10500, 1}, {10500, 7400, 1}, {7400, 5200, 1},
    // The same for a series that lies between them.
    {25350, 35850, 0}, {17900, 25350, 0}, {12650, 17900, 0}, {8950, 12650, 0}, {6350, 8950, 0}, {4450, 6350, 0},
    {25350, 17900, 1}, {17900, 12650, 1}, {12650, 8950, 1}, {8950, 6350, 1}, {6350, 4450, 1},
}};
// clang-format on

constexpr double kPaperTolerance = 0.05f;

// Passing needs both lengths and the direction to fit one row of StandardPaper; the row number
// that GetPaperID finds is dropped.
bool IsStandard(const PaperData& paper)
{
    std::uint32_t id = 0;
    return CMatchingChart::GetPaperID(id, paper);
}

// Expects an angle already reduced to 0, 90, 180 or 270. Anything else, 450 for instance, counts
// as no quarter turn.
bool IsQuarterTurn(std::uint32_t rotation)
{
    return rotation == 90 || rotation == 270;
}

/// The valid patches with which the first row (along X) or column (along Y) begins.
std::uint32_t LeadingValidPatches(const ZR::PatchList& list, ZR::Axis along)
{
    std::uint32_t count = 0;
    // The bound is tested before GetPatch, so the index stays inside the list. Counting stops at
    // the first gap: valid, valid, invalid, valid gives 2.
    while (count < Select(along, list.cols_, list.rows_) &&
           list.GetPatch(Select(along, 0U, count), Select(along, count, 0U), true))
        ++count;
    return count;
}

} // namespace

// chartCoordinate_ is the working copy that SetPaperCoordinate scales and
// SetRotateRatioChartCoordinate also turns. The methods here only read orgChartCoordinate_, so the
// defined paper can still be judged after scaling.
CMatchingChart::CMatchingChart(const PatchPosExtractor* extractor, CVelmarchCore* core,
                               const tKQ5_ChartCoordinate& definition)
    : extractor_(extractor), core_(core), chartCoordinate_(definition), orgChartCoordinate_(definition)
{
}

// A definition on paper outside the table is not compared with the scan at all: it yields kMatched
// with the mode kDefinitionOnly. Otherwise the recognised paper must be standard too before the
// areas are compared.
std::uint32_t CMatchingChart::GetMatchingResult()
{
    std::uint32_t result = kMatched;
    resultMode_ = kDefinitionOnly;
    if (PaperData paper; CheckDefPaper() && FindNearPaper(paper)) {
        // Must come before the analysis, which compares the chart's areas with recognised ones in
        // the recognised sheet's lengths.
        SetPaperCoordinate(paper);
        result = AnalyzeChartMatching(rotation_, paper.direction == GetDefPaperDirection());
        if (result == kMatched || result == kAmbiguous)
            resultMode_ = kAsRecognised;
        else if (result == kOtherMatrix)
            resultMode_ = kPartlyRecognised;
    } else if (CheckDefPaper()) {
        // The defined paper is standard here, so it was the recognised one that fitted no row.
        result = kUnknownPaper;
    }
    CreatePatchList(resultMode_, rotation_);
    return result;
}

bool CMatchingChart::PatchRecogSucceeded(int recognitionResult)
{
    return recognitionResult == SUCCESS;
}

std::uint32_t CMatchingChart::GetDefPaperDirection() const
{
    return GetDirection(orgChartCoordinate_.sheetWidth, orgChartCoordinate_.sheetHeight);
}

void CMatchingChart::GetPaperDataFromCoordinate(PaperData& paper, const tKQ5_ChartCoordinate& coordinate)
{
    paper = {coordinate.sheetWidth, coordinate.sheetHeight,
             GetDirection(coordinate.sheetWidth, coordinate.sheetHeight)};
}

// The converted lengths are cut to whole numbers, and the direction is taken from those. They are
// compared with table lengths in hundredths of a millimetre, where A4 is 21000 by 29700.
void CMatchingChart::GetPaperDataFromRecog(PaperData& paper) const
{
    const auto size = extractor_->GetChartPaper().PaperFrameRect.RectSize().As<float>();
    paper.width = static_cast<std::uint32_t>(CVelmarchCore::ConvertPixelToMM(size.x));
    paper.height = static_cast<std::uint32_t>(CVelmarchCore::ConvertPixelToMM(size.y));
    paper.direction = GetDirection(paper.width, paper.height);
}

bool CMatchingChart::ComparePaper(const PaperData& standard, const PaperData& candidate)
{
    // Both limits are exclusive. For a nominal 21000, lengths between about 19950 and 22050 pass.
    const auto isNear = [](double nominal, double length) {
        return (1 - kPaperTolerance) * nominal < length && length < (1 + kPaperTolerance) * nominal;
    };
    return standard.direction == candidate.direction && isNear(standard.width, candidate.width) &&
           isNear(standard.height, candidate.height);
}

// The id is the row's index in StandardPaper, so reordering the table changes the ids. An upright
// sheet of 20500 by 29500 fits the row 21000 by 29700 and gets id 2. Without a fitting row, id
// keeps its value.
bool CMatchingChart::GetPaperID(std::uint32_t& id, const PaperData& paper)
{
    const auto row =
        std::ranges::find_if(StandardPaper, [&](const PaperData& standard) { return ComparePaper(standard, paper); });
    if (row == StandardPaper.end())
        return false;
    id = static_cast<std::uint32_t>(row - StandardPaper.begin());
    return true;
}

// Hands out the recognised size itself, not the nominal size of the row it fits, so that
// SetPaperCoordinate scales to the sheet as scanned. On failure the argument is left alone.
bool CMatchingChart::FindNearPaper(PaperData& paper) const
{
    PaperData recognised;
    GetPaperDataFromRecog(recognised);
    if (!IsStandard(recognised))
        return false;
    paper = recognised;
    return true;
}

bool CMatchingChart::CheckDefPaper() const
{
    PaperData defined;
    GetPaperDataFromCoordinate(defined, orgChartCoordinate_);
    return IsStandard(defined);
}

// The rows found are not compared: an A3 and an A5 sheet pass as well as two A4 sheets.
bool CMatchingChart::SamePaperID(const PaperData& a, const PaperData& b)
{
    // Comparing the two rows would scale and turn partial matches, which hosts get at their defined positions.
    return IsStandard(a) && IsStandard(b);
}

// Scales the chart in place but does not turn it; the swap touches only local lengths, to compare
// long side with long side.
void CMatchingChart::SetPaperCoordinate(const PaperData& paper)
{
    tKQ5_ChartCoordinate& chart = chartCoordinate_;
    auto width = static_cast<float>(chart.sheetWidth);
    auto height = static_cast<float>(chart.sheetHeight);
    if (paper.direction != GetDirection(chart.sheetWidth, chart.sheetHeight))
        std::swap(width, height);
    // The smaller ratio keeps the proportions and lets the whole chart fit the sheet. From 21000
    // by 29700 to 29700 by 42000 the ratios are 1.41429 and 1.41414; the second is used, and the
    // width becomes 29696 after truncation.
    const float ratio = std::min(static_cast<float>(paper.width) / width, static_cast<float>(paper.height) / height);

    const auto scale = [ratio](auto&... lengths) {
        ((lengths = static_cast<std::uint32_t>(ZR::TruncateToInt(static_cast<float>(lengths) * ratio))), ...);
    };
    scale(chart.sheetWidth, chart.sheetHeight);
    for (tKQ5_AreaPosition& area : std::span(chart.positions, chart.allAreaCount))
        scale(area.left, area.top, area.patchWidth, area.patchHeight, area.intervalX, area.intervalY);
}

// Leaves the chart unchanged if the recognised paper is not standard. Otherwise it is scaled
// first, then turned area by area.
void CMatchingChart::SetRotateRatioChartCoordinate(std::uint32_t rotation)
{
    PaperData paper;
    if (!FindNearPaper(paper))
        return;
    SetPaperCoordinate(paper);

    tKQ5_ChartCoordinate& chart = chartCoordinate_;
    for (std::uint32_t area = 0; area < chart.allAreaCount; ++area) {
        ZR::ImageRect rect;
        // Needs the area's layout, position and patch sizes as they were before the turn, so it
        // comes ahead of the changes to them below.
        RotateImageRect(rect, chart, area, rotation);
        RotateAreaLayout(chart.layouts[area], rotation);
        tKQ5_AreaPosition& position = chart.positions[area];
        position.left = static_cast<std::uint32_t>(rect.LT.x);
        position.top = static_cast<std::uint32_t>(rect.LT.y);
        if (IsQuarterTurn(rotation)) {
            std::swap(position.patchWidth, position.patchHeight);
            std::swap(position.intervalX, position.intervalY);
        }
    }
    // Swapped only after the loop, because RotateImageRect measures every area against the
    // unturned sheet.
    if (IsQuarterTurn(rotation))
        std::swap(chart.sheetWidth, chart.sheetHeight);
}

// Turns clockwise. On a sheet of 21000 by 29700, an area at left 1000, top 2000, sized 5000 by
// 8000, has right 15000 and bottom 19700. At 90 degrees it moves to left 19700, top 1000, sized
// 8000 by 5000. An angle other than the four handled leaves rect untouched.
void CMatchingChart::RotateImageRect(ZR::ImageRect& rect, const tKQ5_ChartCoordinate& coordinate, std::uint32_t area,
                                     std::uint32_t rotation)
{
    const tKQ5_AreaPosition& position = coordinate.positions[area];
    const AreaExtent extent = ExtentOf(coordinate.layouts[area], position);
    // The area's distances from the sheet's other two edges. They wrap round to negative ones where it juts out.
    const std::uint32_t right = coordinate.sheetWidth - position.left - extent.width;
    const std::uint32_t bottom = coordinate.sheetHeight - position.top - extent.height;
    const auto place = [&](std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
        rect = ZR::RectL{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width),
                         static_cast<int>(y + height)}
                   .Corners();
    };

    if (rotation == 0)
        place(position.left, position.top, extent.width, extent.height);
    else if (rotation == 90)
        place(bottom, position.left, extent.height, extent.width);
    else if (rotation == 180)
        place(right, bottom, extent.width, extent.height);
    else if (rotation == 270)
        place(position.top, right, extent.height, extent.width);
}

void CMatchingChart::RotateAreaLayout(tKQ5_AreaLayout& layout, std::uint32_t rotation)
{
    if (IsQuarterTurn(rotation))
        std::swap(layout.rows, layout.columns);
}

// At most AREA_MAX entries are turned, whatever count the layout gives.
void CMatchingChart::RotateChartLayout(tKQ5_ChartLayout& layout, std::uint32_t rotation)
{
    for (tKQ5_AreaLayout& area : std::span(layout.layouts, std::min(layout.allAreaCount, AREA_MAX)))
        RotateAreaLayout(area, rotation);
}

// Equal directions leave 0 and 180 degrees to try, different ones 90 and 270. The argument
// rotation is written only if one of the two angles is usable.
std::uint32_t CMatchingChart::AnalyzeChartMatching(std::uint32_t& rotation, bool sameDirection) const
{
    const std::uint32_t firstAngle = sameDirection ? 0 : 90;
    const std::uint32_t secondAngle = firstAngle + 180;
    const std::uint32_t first = CheckChart(firstAngle);
    const std::uint32_t second = CheckChart(secondAngle);

    // A full match at either angle beats a differing matrix at the other, and the first angle wins
    // a tie. With kOtherMatrix at 0 and kMatched at 180, the result is kMatched at 180. Two full
    // matches give kAmbiguous with the first angle.
    for (const std::uint32_t usable : {kMatched, kOtherMatrix}) {
        if (first != usable && second != usable)
            continue;
        rotation = first == usable ? firstAngle : secondAngle;
        return first == kMatched && second == kMatched ? kAmbiguous : usable;
    }
    // Neither angle is usable, so the first angle's reason is reported and the second's is
    // dropped.
    return first;
}

// Expects a chart already scaled to the recognised sheet. The first area that fails decides the
// result.
std::uint32_t CMatchingChart::CheckChart(std::uint32_t rotation) const
{
    if (GetValidAreaCount(extractor_->cisPatchLists_) != chartCoordinate_.allAreaCount)
        return kOtherAreaCount;

    for (std::uint32_t area = 0; area < chartCoordinate_.allAreaCount; ++area) {
        ZR::ImageRect rect;
        RotateImageRect(rect, chartCoordinate_, area, rotation);
        // A copy is turned, so the second angle is tried on the same chart as the first.
        tKQ5_AreaLayout layout = chartCoordinate_.layouts[area];
        RotateAreaLayout(layout, rotation);
        AreaMatching matching;
        CheckArea(matching, rect, layout);
        if (matching.count != 1)
            return matching.count == 0 ? kNoArea : kSeveralAreas;
        if (!matching.matrixEqual)
            return kOtherMatrix;
    }
    return kMatched;
}

// Lists without valid patches are counted too if their rectangle meets the area's. The index is
// set only when the matrix is equal.
void CMatchingChart::CheckArea(AreaMatching& matching, const ZR::ImageRect& rect, const tKQ5_AreaLayout& layout) const
{
    const PatchLists& lists = extractor_->cisPatchLists_;
    std::uint32_t met = 0;
    matching.count = 0;
    for (std::uint32_t list = 0; list < lists.size(); ++list) {
        if (RectIntersected(GetAreaRectFromRecog(list), rect)) {
            ++matching.count;
            met = list;
        }
    }
    // The count is tested first because met names a list of its own only when exactly one was hit.
    matching.matrixEqual = matching.count == 1 && EqualMatrix(layout, lists[met]);
    if (matching.matrixEqual)
        matching.index = met;
}

bool CMatchingChart::RectIntersected(const ZR::ImageRect& a, const ZR::ImageRect& b)
{
    return CAreaConverter::rectIntersected(a, b);
}

ZR::ImageRect CMatchingChart::GetAreaRectFromRecog(std::uint32_t list) const
{
    // Recognised rectangles lie in scan pixels, so the paper's left-top corner is subtracted
    // before conversion. Both sides of the comparison then start at the sheet's corner.
    ZR::ImageRect rect = extractor_->cisPatchLists_[list].rect_ - extractor_->GetChartPaper().PaperFrameRect.LT;
    for (ZR::PositionT<int>* corner : {&rect.LT, &rect.RT, &rect.LB, &rect.RB})
        *corner = {CVelmarchCore::ConvertPixelToMM(static_cast<float>(corner->x)),
                   CVelmarchCore::ConvertPixelToMM(static_cast<float>(corner->y))};
    return rect;
}

std::uint32_t CMatchingChart::GetValidAreaCount(const PatchLists& lists)
{
    return static_cast<std::uint32_t>(
        std::ranges::count_if(lists, [](const ZR::PatchList& list) { return list.ValidNumber() != 0; }));
}

// The first row and column give the extent, and the patch total catches gaps elsewhere. A grid of
// 3 rows by 4 columns with one inner patch invalid still shows 4 and 3, but has 11 valid patches
// instead of 12.
bool CMatchingChart::EqualMatrix(const tKQ5_AreaLayout& layout, const ZR::PatchList& list)
{
    return layout.columns == GetRecValidColumn(list) && layout.rows == GetRecValidRow(list) &&
           layout.patches == list.ValidNumber();
}

std::uint32_t CMatchingChart::GetRecValidColumn(const ZR::PatchList& list)
{
    return LeadingValidPatches(list, ZR::Axis::X);
}

std::uint32_t CMatchingChart::GetRecValidRow(const ZR::PatchList& list)
{
    return LeadingValidPatches(list, ZR::Axis::Y);
}

} // namespace kq5
