// Workers that the library links against but that have no body yet. Each reports a failure.

#include "app/CPatchRecognitionThread.h"

namespace kq5 {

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

} // namespace kq5
