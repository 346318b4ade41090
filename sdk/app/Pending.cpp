// Workers that the library links against but that have no body yet. Each reports a failure.

#include "app/CCaptureThread.h"
#include "app/CMeasurementThread.h"
#include "app/CPatchRecognitionThread.h"
#include "app/CPreMeasurementThread.h"
#include "app/CTileSequence.h"

namespace kq5 {

void CCaptureThread::thread()
{
    if (SetPreMeasureStatus(PREMEASURE_RUN_CAPTURE))
        SetEndStatus(PREMEASURE_ERROR);
}

void CPreMeasurementThread::thread()
{
    if (SetPreMeasureStatus(PREMEASURE_RUN_CAPTURE))
        SetEndStatus(PREMEASURE_ERROR);
}

void CMeasurementThread::thread()
{
    if (SetMeasureStatus(MEASURE_RUN))
        SetEndStatus(MEASURE_ERROR);
}

int CPatchRecognitionThread::SetPatchRecogParam(const KQ5_eRecogMode&, const tKQ5_ChartCoordinate*,
                                                const tKQ5_PatchColors*, const unsigned&, const unsigned&)
{
    return err::kUnexpected;
}

void CPatchRecognitionThread::thread()
{
    if (SetPreMeasureStatus(PREMEASURE_RUN_PATCHRECOG))
        SetEndStatus(PREMEASURE_ERROR);
}

int CTileSequence::Measurement(tKQ5_PreRadianceFactor*, unsigned)
{
    return m_pCore ? err::kTileNoSamples : err::kUnexpected;
}

} // namespace kq5
