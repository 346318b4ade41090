#include "foundation/PatchMetrics.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Numeric.h"

void PatchMetrics::Dump() const
{
    ZR_LOG("PatchMetrics:\n");
    DumpValues();
}

void PatchMetrics::DumpValues() const
{
    using ZR::kPixelsPerMm;
    ZR_LOG("  Patch[MeanW:%Gmm(%Gpx) MeanH:%Gmm(%Gpx) #Cols:%u #Rows:%u]\n", patchWidth, patchWidth * kPixelsPerMm,
           patchHeight, patchHeight * kPixelsPerMm, numCols, numRows);
    ZR_LOG("  Gap[MeanW:%Gmm(%Gpx) MeanH:%Gmm(%Gpx) #HGaps:%u #VGaps:%u]\n", gapWidth, gapWidth * kPixelsPerMm,
           gapHeight, gapHeight * kPixelsPerMm, numHGaps, numVGaps);
}

void InitializePatchMetrics(PatchMetrics& metrics)
{
    metrics = {};
}
