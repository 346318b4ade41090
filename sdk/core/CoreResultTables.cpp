// The layout, coordinate and key table in which a recognition reaches the host.

#include "core/CVelmarchCore.h"

#include "base/SdkLog.h"
#include "core/ResultTables.h"
#include "debug/Dump.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/Axis.h"
#include "foundation/PatchKey.h"

#include <algorithm>

namespace kq5 {
namespace {

using PatchKey = CVelmarchCore::PatchKey;

/// Consecutive columns (along X) or rows (along Y).
struct Run {
    unsigned first = 0;
    unsigned length = 0;
};

/// Follows one row or column from its first usable patch up to the next disabled one. Holes count as neither.
Run UsableRunInLine(const ZR::PatchList& list, ZR::Axis along, unsigned line, unsigned from)
{
    const unsigned end = Select(along, list.cols_, list.rows_);
    std::optional<unsigned> first;
    for (unsigned i = from; i < end; ++i) {
        const ZR::Patch* patch = list.GetPatch(Select(along, line, i), Select(along, i, line), false);
        if (!patch)
            continue;
        const bool disabled = patch->HasFlag(ZR::PatchFlag::kMarginal | ZR::PatchFlag::kInvalid);
        if (first && disabled)
            return {*first, i - *first};
        if (!first && !disabled)
            first = i;
    }
    return first ? Run{*first, end - *first} : Run{};
}

/// The run of the first row or column, from `start` on, that has one.
Run FirstUsableRun(const ZR::PatchList& list, ZR::Axis along, const PatchKey& start)
{
    for (unsigned line = Select(along, start.row, start.column); line < Select(along, list.rows_, list.cols_); ++line)
        if (const Run run = UsableRunInLine(list, along, line, Select(along, start.column, start.row)); run.length != 0)
            return run;
    return {};
}

unsigned PatchCountOf(const PatchBlock& block, const ZR::PatchList& list, const tKQ5_AreaLayout* defined)
{
    return defined ? defined->patches : std::min(block.rows * block.columns, list.ValidNumber());
}

/// Where to look for an area of the host in a list.
struct AreaSearch {
    PatchKey start;
    const tKQ5_AreaLayout* defined;
};

std::vector<AreaSearch> SearchesIn(unsigned listIndex, const PatchPosConvert* definitionKeys,
                                   const tKQ5_ChartCoordinate* definition)
{
    if (!definitionKeys || definitionKeys->empty())
        return {{ZR::KeyAt(listIndex, 0, 0), nullptr}};

    const unsigned definedAreas = definition ? std::min(definition->allAreaCount, AREA_MAX) : 0;
    std::vector<AreaSearch> searches;
    for (const auto& [recognised, defined] : *definitionKeys)
        if (recognised.area == listIndex)
            searches.push_back(
                {recognised, defined.area < definedAreas ? &definition->layouts[defined.area] : nullptr});
    return searches;
}

/// A key that the table lacks stands for itself, so a block that keeps its keys needs no pairs.
void AppendKeys(PatchPosConvert& keys, unsigned listIndex, const PatchBlock& block, unsigned area)
{
    if (listIndex == area && block.firstRow == 0 && block.firstColumn == 0)
        return;
    for (unsigned row = 0; row < block.rows; ++row)
        for (unsigned column = 0; column < block.columns; ++column)
            keys.emplace_back(ZR::KeyAt(listIndex, block.firstRow + row, block.firstColumn + column),
                              ZR::KeyAt(area, row, column));
}

void LogLists(const char* where, const CVelmarchCore::PatchLists& lists)
{
    if (!ZR::IsLogOpen())
        return;
    SDKLOG_printf("vecPatchList: Dump to $Log*.txt\n");
    Log_printf("\n%s vecPatchList:\n", where);
    ZR::WriteToLog([&](std::ostream& log) { DumpPatchLists(lists, log); });
}

} // namespace

void EnterArea(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate, unsigned index, const PatchBlock& block,
               const ZR::PatchList& list, ZR::PositionT<int> origin, const tKQ5_AreaLayout* defined)
{
    const tKQ5_AreaLayout grid{block.rows, block.columns, PatchCountOf(block, list, defined)};
    if (layout)
        layout->layouts[index] = grid;
    if (!coordinate)
        return;

    // A position left of the paper, or above it, reaches the host in two's complement.
    const auto toMM = [](float pixels) { return static_cast<std::uint32_t>(CVelmarchCore::ConvertPixelToMM(pixels)); };
    const ZR::PositionT<int> corner = list.rect_.LT - origin;
    const ZR::PositionT<float> pitch = list.meanInterval_;
    coordinate->layouts[index] = grid;
    coordinate->positions[index] = {
        .left = toMM(pitch.x * static_cast<float>(block.firstColumn) + static_cast<float>(corner.x)),
        .top = toMM(pitch.y * static_cast<float>(block.firstRow) + static_cast<float>(corner.y)),
        .patchWidth = toMM(list.patchSize_.width),
        .patchHeight = toMM(list.patchSize_.height),
        .intervalX = toMM(pitch.x),
        .intervalY = toMM(pitch.y)};
}

int CVelmarchCore::DeletePatchPosConvert()
{
    const auto lock = LockRecognition();
    m_patchPosConvert.clear();
    return m_pBuffer->WritePatchPosConvert(&m_patchPosConvert);
}

void CVelmarchCore::GetValidPatchRecogResult(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate,
                                             PatchPosConvert* keys, const PatchLists* lists,
                                             const ZR::tagChartPaper* paper, const PatchPosConvert* definitionKeys,
                                             const tKQ5_ChartCoordinate* definition)
{
    const auto lock = LockRecognition();
    const bool given = lists && paper;
    tabulateOnPaper(layout, coordinate, keys, given ? *lists : recognisedLists(), given ? *paper : GetChartPaper(),
                    cv::Mat(), definitionKeys, definition);
}

void CVelmarchCore::tabulateOnPaper(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate, PatchPosConvert* keys,
                                    PatchLists lists, const ZR::tagChartPaper& paper, const cv::Mat& scanToPaper,
                                    const PatchPosConvert* definitionKeys, const tKQ5_ChartCoordinate* definition)
{
    constexpr const char* kName = "GetValidPatchRecogResult";
    SDKLOG_printf("%s {\n", kName);
    LogLists(kName, lists);
    if (!scanToPaper.empty())
        CoordTransform(lists, scanToPaper);
    else if (!turnOntoPaper(lists))
        lists.clear();
    tabulateAreas(layout, coordinate, keys, lists, paper, SetAreaLayoutCoordinate, definitionKeys, definition);
    SDKLOG_printf("} %s\n", kName);
}

CVelmarchCore::PatchLists CVelmarchCore::recognisedLists() const
{
    return m_pPatchExtractor ? m_pPatchExtractor->cisPatchLists_ : PatchLists();
}

bool CVelmarchCore::turnOntoPaper(PatchLists& lists)
{
    ReservePaperInfo(false);
    if (m_cisToPaperMatrix.empty())
        return lists.empty();
    CoordTransform(lists, m_cisToPaperMatrix);
    return true;
}

void CVelmarchCore::tabulateAreas(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate, PatchPosConvert* keys,
                                  const PatchLists& lists, const ZR::tagChartPaper& paper,
                                  decltype(&SetAreaLayoutCoordinate) write, const PatchPosConvert* definitionKeys,
                                  const tKQ5_ChartCoordinate* definition)
{
    unsigned areas = 0;
    unsigned patches = 0;
    for (unsigned listIndex = 0; listIndex < lists.size(); ++listIndex) {
        const ZR::PatchList& list = lists[listIndex];
        if (list.ValidNumber() == 0)
            continue;
        for (const auto& [start, defined] : SearchesIn(listIndex, definitionKeys, definition)) {
            PatchBlock block;
            GetValidRowColumn(block.rows, block.columns, block.firstRow, block.firstColumn, list, start, defined);
            if (block.rows == 0 || block.columns == 0 || areas == AREA_MAX)
                continue;
            if (keys)
                AppendKeys(*keys, listIndex, block, areas);
            write(layout, coordinate, areas, block.rows, block.columns, block.firstRow, block.firstColumn, list, paper,
                  defined);
            patches += PatchCountOf(block, list, defined);
            ++areas;
        }
    }

    if (layout) {
        layout->allAreaCount = areas;
        layout->allPatchCount = patches;
    }
    if (coordinate) {
        const ZR::PositionT<int> size = paper.PaperFrameRect.RectSize();
        coordinate->sheetWidth = ConvertPixelToMM(static_cast<float>(size.x));
        coordinate->sheetHeight = ConvertPixelToMM(static_cast<float>(size.y));
        coordinate->allAreaCount = areas;
        coordinate->allPatchCount = patches;
        SDKLOG_here();
        SDKLOG_Dump(*coordinate);
    }
}

void CVelmarchCore::GetValidRowColumn(unsigned& rows, unsigned& columns, unsigned& firstRow, unsigned& firstColumn,
                                      const ZR::PatchList& list, const PatchKey& start, const tKQ5_AreaLayout* defined)
{
    const Run across = FirstUsableRun(list, ZR::Axis::X, start);
    const Run down = FirstUsableRun(list, ZR::Axis::Y, start);
    firstColumn = across.first;
    firstRow = down.first;
    columns = defined ? std::min(across.length, defined->columns) : across.length;
    rows = defined ? std::min(down.length, defined->rows) : down.length;
}

void CVelmarchCore::SetAreaLayoutCoordinate(tKQ5_ChartLayout* layout, tKQ5_ChartCoordinate* coordinate,
                                            const unsigned& index, const unsigned& rows, const unsigned& columns,
                                            const unsigned& firstRow, const unsigned& firstColumn,
                                            const ZR::PatchList& list, const ZR::tagChartPaper&,
                                            const tKQ5_AreaLayout* defined)
{
    EnterArea(layout, coordinate, index, {rows, columns, firstRow, firstColumn}, list, {0, 0}, defined);
}

} // namespace kq5
