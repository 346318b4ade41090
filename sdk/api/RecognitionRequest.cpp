#include "api/RecognitionRequest.h"

#include "api/CallFrame.h"
#include "chart/ChartDefinition.h"
#include "foundation/Result.h"

#include <algorithm>

namespace kq5 {
namespace {

/// A request beyond the record's limits is remembered for the rest of the sheet, though it is refused: it takes the
/// place of the last recognition's mismatch.
void RecordForTheSheet(CVelmarchCore& core, KQ5_ePremeasurementError error)
{
    core.RenewPremeasurementError();
    core.SetPremeasurementError(FAILURE, error, kCurrentErrno, nullptr);
}

bool CountsFit(const tKQ5_ChartCoordinate& chart, CVelmarchCore& core)
{
    if (chart.allAreaCount > AREA_MAX) {
        SDKLOG_printf("Error: Too many areas: allAreaCount(=%u) > AREA_MAX(=%u)\n", chart.allAreaCount, AREA_MAX);
        RecordForTheSheet(core, PREMEASURE_E_DEFDATA_TOO_MANY_AREAS);
    }
    if (chart.allPatchCount > PATCH_MAX) {
        SDKLOG_printf("Error: Too many patches: pChartCoordinate->allPatchCount(=%u) > PATCH_MAX(=%u)\n",
                      chart.allPatchCount, PATCH_MAX);
        RecordForTheSheet(core, PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES);
    }
    return chart.allAreaCount <= AREA_MAX && chart.allPatchCount <= PATCH_MAX;
}

/// Where a further patch would begin; hosts know this as the limit, rather than the last patch's edge.
std::uint64_t Reach(std::uint32_t start, std::uint32_t count, std::uint32_t interval)
{
    return start + std::uint64_t{count} * interval;
}

unsigned Saturated(std::uint64_t value)
{
    return static_cast<unsigned>(std::min<std::uint64_t>(value, UINT32_MAX));
}

bool AreasLieOnSheet(const tKQ5_ChartCoordinate& chart)
{
    for (unsigned area = 0; area < std::min(chart.allAreaCount, AREA_MAX); ++area) {
        const tKQ5_AreaLayout& layout = chart.layouts[area];
        const tKQ5_AreaPosition& position = chart.positions[area];
        if (const auto right = Reach(position.left, layout.columns, position.intervalX); right > chart.sheetWidth) {
            SDKLOG_printf("Error: Area#%u right(=%u) > sheetWidth(=%u)\n", area, Saturated(right), chart.sheetWidth);
            return false;
        }
        if (const auto bottom = Reach(position.top, layout.rows, position.intervalY); bottom > chart.sheetHeight) {
            SDKLOG_printf("Error: Area#%u bottom(=%u) > sheetHeight(=%u)\n", area, Saturated(bottom),
                          chart.sheetHeight);
            return false;
        }
    }
    return true;
}

bool IsReferenceImage(const tKQ5_Image& image)
{
    return image.data && image.width >= 1 && image.width <= KQ5_SCAN_WIDTH && image.height >= 1 &&
           image.height <= KQ5_SCAN_LINES_MAX && (image.depth == 8 || image.depth == 16 || image.depth == 24);
}

bool MatrixFits(unsigned rows, unsigned cols, CVelmarchCore& core)
{
    if (rows >= 1 && rows <= ROW_MAX && cols >= 1 && cols <= COLUMN_MAX)
        return true;
    SDKLOG_printf("Error: (#rows:%u #cols:%u) out of range (ROW_MAX:%u COLUMN_MAX:%u)\n", rows, cols, ROW_MAX,
                  COLUMN_MAX);
    RecordForTheSheet(core, PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES);
    return false;
}

/// Logs the place of a check that fails.
bool Holds(bool condition, unsigned line = __builtin_LINE())
{
    if (!condition)
        SDKLOG_printf("%s %u:\n", __FILE_NAME__, line);
    return condition;
}

} // namespace

bool CheckRecognitionRequest(const RecognitionRequest& request, CVelmarchCore& core)
{
    const auto& [mode, chart, colors, rows, cols] = request;

    const bool countsFit = !chart || CountsFit(*chart, core);
    const bool liesOnSheet = !chart || AreasLieOnSheet(*chart);
    const bool hasImage = chart && chart->mode != CHART_BY_AREAS;
    const bool needsPicture = chart && (mode == RECOG_AUTO || mode == RECOG_DEFINITION);
    const bool needsChart = mode == RECOG_DEFINITION || mode == RECOG_COORDINATE;

    if (!Holds(mode <= RECOG_MATRIX && IsNullOrWellFormed(colors)))
        return false;
    if (!Holds(!needsPicture || hasImage || colors))
        return false;
    if (!Holds(!needsChart || chart))
        return false;
    if (mode == RECOG_MATRIX && !MatrixFits(rows, cols, core))
        return false;
    if (!Holds(!hasImage || IsReferenceImage(chart->image)))
        return false;
    return Holds(countsFit && liesOnSheet);
}

} // namespace kq5
