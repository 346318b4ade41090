/*
 * Matches recognised areas with defined ones and copies recognition results into the definition's
 * order. SetChartCoordinateData fills a table of patch key pairs, first from areas that overlap
 * and then, for those left over, from the nearest left-top corners. The conversions move whole
 * areas: they look up the patch at row 0, column 0 of each recognised area and take the area of
 * its partner. They therefore need the table to be filled first; with an empty one every area goes
 * to place 0.
 */
#include "chart/CAreaConverter.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "chart/ChartDefinition.h"
#include "foundation/PatchKey.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kq5 {
namespace {

using PatchKey = CAreaConverter::PatchKey;

struct AreaPair {
    unsigned defined;
    unsigned recognised;
};

/// Where a patch of the grid lies once the grid is turned.
std::optional<PatchKey> TurnedKey(unsigned area, unsigned row, unsigned column, const tKQ5_AreaLayout& grid,
                                  unsigned angle)
{
    // `grid` is the layout before the turn. With 2 rows and 3 columns turned by 90, the patch at
    // row 0, column 0 goes to row 0, column 1, and the one at row 1, column 2 to row 2, column 0.
    // Any other angle gives no key, and the caller then adds no pair.
    switch (angle) {
    case 0:
        return ZR::KeyAt(area, row, column);
    case 90:
        return ZR::KeyAt(area, column, grid.rows - 1 - row);
    case 180:
        return ZR::KeyAt(area, grid.rows - 1 - row, grid.columns - 1 - column);
    case 270:
        return ZR::KeyAt(area, grid.columns - 1 - column, row);
    default:
        return std::nullopt;
    }
}

template <typename Predicate>
std::vector<unsigned> AreasWhere(const tKQ5_ChartCoordinate& chart, const Predicate& predicate)
{
    std::vector<unsigned> areas;
    for (unsigned area = 0; area < chart.allAreaCount; ++area)
        if (predicate(area))
            areas.push_back(area);
    return areas;
}

/// Pairs each defined area that meets exactly one recognised area, unless a nearer one does too. Returns the others.
std::vector<unsigned> PairByOverlap(std::vector<AreaPair>& pairs, const tKQ5_ChartCoordinate& definition,
                                    const tKQ5_ChartCoordinate& recognition)
{
    std::vector<unsigned> unpaired;
    for (unsigned area = 0; area < definition.allAreaCount; ++area) {
        const ZR::ImageRect bounds = CAreaConverter::createImageRect(definition, area);
        const auto met = AreasWhere(recognition, [&](unsigned other) {
            return CAreaConverter::rectIntersected(bounds, CAreaConverter::createImageRect(recognition, other));
        });
        // Meeting no area and meeting several are both undecided here; PairAreas settles them by
        // distance.
        if (met.size() != 1) {
            unpaired.push_back(area);
            continue;
        }
        AreaPair pair{area, met.front()};
        // Two defined areas can each meet only the same recognised one. The nearer keeps it and
        // the other becomes unpaired; at equal distance the earlier pair stands, because it is
        // listed first. The rival is read before the erase, which invalidates its iterator.
        if (const auto rival = std::ranges::find(pairs, pair.recognised, &AreaPair::recognised); rival != pairs.end()) {
            pair.defined =
                CAreaConverter::getNearPoint(recognition, pair.recognised, definition, {rival->defined, area});
            unpaired.push_back(pair.defined == area ? rival->defined : area);
            pairs.erase(rival);
        }
        pairs.push_back(pair);
    }
    return unpaired;
}

std::vector<AreaPair> PairAreas(const tKQ5_ChartCoordinate& definition, const tKQ5_ChartCoordinate& recognition)
{
    std::vector<AreaPair> pairs;
    const std::vector<unsigned> unpaired = PairByOverlap(pairs, definition, recognition);
    // No recognised area occurs in two pairs, so this many pairs leave none free.
    if (pairs.size() >= recognition.allAreaCount)
        return pairs;

    const auto isFree = [&](unsigned area) { return std::ranges::count(pairs, area, &AreaPair::recognised) == 0; };
    // The free areas are collected anew for each pair, so one just given away is not offered
    // again. The choice is greedy: areas earlier in `unpaired` pick first. With equal area counts
    // there are as many free areas as unpaired ones, so the candidates do not run out.
    for (const unsigned area : unpaired)
        pairs.push_back(
            {area, CAreaConverter::getNearPoint(definition, area, recognition, AreasWhere(recognition, isFree))});
    return pairs;
}

} // namespace

void CAreaConverter::Clear()
{
    *this = {};
}

int CAreaConverter::SetChartCoordinateData(const tKQ5_ChartCoordinate& definition,
                                           const tKQ5_ChartCoordinate& recognition)
{
    if (definition.allAreaCount != recognition.allAreaCount)
        return err::kAreaCountMismatch;
    // createPairTable only appends, so pairs of an earlier chart would otherwise remain in the
    // table.
    Clear();
    m_pDefCoordinate = std::make_unique<tKQ5_ChartCoordinate>(definition);
    m_pRecCoordinate = std::make_unique<tKQ5_ChartCoordinate>(recognition);
    createPairTable(*m_pDefCoordinate, *m_pRecCoordinate);
    return 0;
}

int CAreaConverter::GetDefinitionKey(PatchKey* defined, const PatchKey& recognised) const
{
    // Walks the whole table without stopping at a match, so a later pair overrides an earlier one.
    for (const auto& [recognitionKey, definitionKey] : m_pairTable)
        if (recognitionKey == recognised)
            *defined = definitionKey;
    return 0;
}

int CAreaConverter::GetRecognitionKey(PatchKey* recognised, const PatchKey& defined) const
{
    for (const auto& [recognitionKey, definitionKey] : m_pairTable)
        if (definitionKey == defined)
            *recognised = recognitionKey;
    return 0;
}

int CAreaConverter::ConvertRecogPatchList(std::vector<ZR::PatchList>* out, const std::vector<ZR::PatchList>& in) const
{
    // Empties `out` before `in` is read, so the two must be different vectors. Places that no area
    // is sent to stay empty, and of two areas sent to the same place the later one remains.
    out->assign(in.size(), {});
    for (unsigned area = 0; area < in.size(); ++area)
        out->at(destinationOf(area, __func__)) = in[area];
    return 0;
}

int CAreaConverter::ConvertRecogCoordinate(tKQ5_ChartCoordinate* out, const tKQ5_ChartCoordinate& in) const
{
    out->sheetWidth = in.sheetWidth;
    out->sheetHeight = in.sheetHeight;
    out->allAreaCount = in.allAreaCount;
    out->allPatchCount = in.allPatchCount;
    // Only destinations are written; other entries of `out` keep their contents. Converting in
    // place could overwrite areas not yet read.
    for (unsigned area = 0; area < in.allAreaCount; ++area) {
        const unsigned destination = destinationOf(area, __func__);
        out->layouts[destination] = in.layouts[area];
        out->positions[destination] = in.positions[area];
    }
    return 0;
}

bool CAreaConverter::rectIntersected(const ZR::ImageRect& a, const ZR::ImageRect& b)
{
    return a.LT.x <= b.RB.x && b.LT.x <= a.RB.x && a.LT.y <= b.RB.y && b.LT.y <= a.RB.y;
}

bool CAreaConverter::equalMatrix(const tKQ5_AreaLayout& a, const tKQ5_AreaLayout& b)
{
    return a.rows == b.rows && a.columns == b.columns && a.patches == b.patches;
}

ZR::ImageRect CAreaConverter::createImageRect(const tKQ5_ChartCoordinate& chart, unsigned area)
{
    const tKQ5_AreaPosition& position = chart.positions[area];
    const AreaExtent extent = ExtentOf(chart.layouts[area], position);
    return ZR::RectL{static_cast<int>(position.left), static_cast<int>(position.top),
                     static_cast<int>(position.left + extent.width), static_cast<int>(position.top + extent.height)}
        .Corners();
}

unsigned CAreaConverter::getNearPoint(const tKQ5_ChartCoordinate& chart, unsigned area,
                                      const tKQ5_ChartCoordinate& other, const std::vector<unsigned>& candidates)
{
    // The cast to int turns an unsigned difference back into a signed one: 100 - 300 becomes -200.
    const auto distance = [&](unsigned candidate) {
        const double dx = static_cast<int>(chart.positions[area].left - other.positions[candidate].left);
        const double dy = static_cast<int>(chart.positions[area].top - other.positions[candidate].top);
        return std::sqrt(dx * dx + dy * dy);
    };
    return candidates.empty() ? 0 : *std::ranges::min_element(candidates, {}, distance);
}

void CAreaConverter::createPairTable(const tKQ5_ChartCoordinate& definition, const tKQ5_ChartCoordinate& recognition)
{
    // The angle is fixed at 0, so each patch is paired with the one at the same row and column.
    for (const auto [defined, recognised] : PairAreas(definition, recognition))
        createPairTableSub(defined, recognised, 0, definition.layouts[defined], recognition.layouts[recognised]);
}

void CAreaConverter::createPairTableSub(unsigned defArea, unsigned recArea, unsigned angle, tKQ5_AreaLayout defLayout,
                                        tKQ5_AreaLayout recLayout)
{
    SDKLOG_printf("%s(defAreaNo:%u recAreaNo:%u angle:%u) start\n", __func__, defArea, recArea, angle);
    SDKLOG_printf("  defArea(rows:%u cols:%u patches:%u)\n", defLayout.rows, defLayout.columns, defLayout.patches);
    SDKLOG_printf("  recArea(rows:%u cols:%u patches:%u)\n", recLayout.rows, recLayout.columns, recLayout.patches);
    // The definition's grid alone sets the pairs: 2 rows and 3 columns add 6, whatever its patch
    // count or the recognised layout, which is only logged.
    for (unsigned row = 0; row < defLayout.rows; ++row)
        for (unsigned column = 0; column < defLayout.columns; ++column)
            if (const auto recognised = TurnedKey(recArea, row, column, defLayout, angle))
                m_pairTable.emplace_back(*recognised, ZR::KeyAt(defArea, row, column));
    SDKLOG_printf("%s end\n", __func__);
}

unsigned CAreaConverter::destinationOf(unsigned recArea, const char* operation) const
{
    // Starts as zero because GetDefinitionKey leaves it untouched when no pair matches, which
    // makes place 0 the fallback. Row 0, column 0 serves for the whole area, since a grid that is
    // not empty has that patch at each of the four angles.
    PatchKey defined{};
    GetDefinitionKey(&defined, ZR::KeyAt(recArea, 0, 0));
    SDKLOG_printf("%s src area=%d -> dst area=%d\n", operation, recArea, defined.area);
    return defined.area;
}

} // namespace kq5
