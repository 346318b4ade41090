#include "app/CPatchRecognitionThread.h"

#include "base/SdkLog.h"
#include "chart/ChartDefinition.h"
#include "core/CVelmarchCore.h"

namespace kq5 {
namespace {

ePreMeasureStatus Logged(ePreMeasureStatus status)
{
    SDKLOG_printf("%s(%s)\n", "SetPreMeasureStatus", PreMeasureStatusName(status));
    return status;
}

} // namespace

CPatchRecognitionThread::~CPatchRecognitionThread()
{
    Stop();
    deleteChartCoordinate();
    deletePatchColors();
}

int CPatchRecognitionThread::SetPatchRecogParam(const KQ5_eRecogMode& mode, const tKQ5_ChartCoordinate* coordinate,
                                                const tKQ5_PatchColors* colors, const unsigned& rows,
                                                const unsigned& cols)
{
    if (!IsNullOrWellFormed(coordinate) || !IsNullOrWellFormed(colors))
        return err::kInvalidArgument;

    m_row = rows;
    m_column = cols;
    deleteChartCoordinate();
    deletePatchColors();
    m_recogMode = mode;
    if (coordinate)
        m_chartCoordinate.emplace(*coordinate);
    if (colors) {
        m_colorEntries.assign(colors->entries, colors->entries + colors->count);
        m_patchColors = {colors->colorType, colors->count, m_colorEntries.data()};
    }
    return 0;
}

void CPatchRecognitionThread::thread()
{
    SDKLOG_printf("%s start\n", __func__);
    int result = 0;
    if (GetFrameworkStatus() == FWSTATUS_OK) {
        if (!SetPreMeasureStatus(Logged(PREMEASURE_RUN_PATCHRECOG)))
            return;
        result = recognise();
    }

    const ePreMeasureStatus status = endStatus(result);
    SDKLOG_printf("status: %s\n", PreMeasureStatusName(status));
    SetEndStatus(Logged(status));
    deleteChartCoordinate();
    SDKLOG_printf("%s end\n", __func__);
}

int CPatchRecognitionThread::recognise()
{
    const bool bChartDefFound = m_chartCoordinate.has_value();
    const bool bPatchColors = m_patchColors.has_value();
    SDKLOG_printf("m_recogMode:%s m_bChartDefFound:%s m_bPatchColors:%s m_row:%u m_column:%u\n",
                  RecogModeName(m_recogMode), bChartDefFound ? "T" : "F", bPatchColors ? "T" : "F", m_row, m_column);

    constexpr bool kCheckDensity = true;
    const int result =
        m_recogMode == RECOG_MATRIX
            ? m_pCore->PatchRecognition(m_recogMode, nullptr, nullptr, nullptr, kCheckDensity, m_row, m_column)
            : m_pCore->PatchRecognition(m_recogMode, nullptr, bChartDefFound ? &m_chartCoordinate->Get() : nullptr,
                                        bPatchColors ? &*m_patchColors : nullptr, kCheckDensity, 0, 0);
    SDKLOG_printf("m_pCore->PatchRecognition(%s) -> %d\n", RecogModeName(m_recogMode), result);
    return result;
}

ePreMeasureStatus CPatchRecognitionThread::endStatus(int result) const
{
    switch (result) {
    case 0:
        return GetFrameworkStatus() == FWSTATUS_OK ? PREMEASURE_PATCHRECOG_DONE : PREMEASURE_EXTERNAL_ERROR;
    case err::kAutoDetectionMemory:
    case err::kAutoMemoryException:
    case err::kMatchingMemoryException:
        return PREMEASURE_MEMORY_ERROR;
    default:
        return isLinkFailure(result) ? PREMEASURE_COMM_ERROR : PREMEASURE_ERROR;
    }
}

void CPatchRecognitionThread::deleteChartCoordinate()
{
    SDKLOG_printf("%s\n", __func__);
    m_chartCoordinate.reset();
}

void CPatchRecognitionThread::deletePatchColors()
{
    SDKLOG_printf("%s\n", __func__);
    m_patchColors.reset();
    m_colorEntries = {};
}

} // namespace kq5
