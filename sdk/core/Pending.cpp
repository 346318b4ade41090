// Flows that the library links against but that have no body yet. Each refuses its work.

#include "base/ErrorCodes.h"
#include "core/CVelmarchCore.h"

namespace kq5 {

CVelmarchCore::PatchPosition* CVelmarchCore::FindPatch(const PatchKey&, unsigned short*, const AreaData**)
{
    return nullptr;
}

int CVelmarchCore::DeletePatchPosConvert()
{
    return err::kUnexpected;
}

void CVelmarchCore::GetPrevTemplateResult(tZEZ_PatchPositionData*) {}

void CVelmarchCore::GetValidPatchRecogResult(tKQ5_ChartLayout*, tKQ5_ChartCoordinate*, PatchPosConvert*,
                                             const PatchLists*, const ZR::tagChartPaper*, const PatchPosConvert*,
                                             const tKQ5_ChartCoordinate*)
{
}

void CVelmarchCore::SetPreMeasurementParam(unsigned, unsigned, unsigned) {}

int CVelmarchCore::GetPatchPositionData(unsigned char*, unsigned, unsigned, unsigned, unsigned char,
                                        tZEZ_PatchPositionData*&, const char*, unsigned, int*)
{
    return err::kPreMeasureNoExtractor;
}

int CVelmarchCore::ReadBarcodeData(tKQ5_BarcodeData*, const char*)
{
    return err::kBarcodeReadUnsupported;
}

int CVelmarchCore::WriteBarcodeData(const char*, const tKQ5_BarcodeData*, const unsigned&, const unsigned&)
{
    return err::kBarcodeWriteUnsupported;
}

int CVelmarchCore::PatchRecognition(KQ5_eRecogMode, const tKQ5_Image*, const tKQ5_ChartCoordinate*,
                                    const tKQ5_PatchColors*, bool, unsigned, unsigned)
{
    return err::kExtractorNotCreated;
}

int CVelmarchCore::ClippingChart(const tKQ5_ClipRects*, const unsigned char*, unsigned, unsigned)
{
    return err::kNoExtractor;
}

int CVelmarchCore::MatchingChart(tKQ5_ChartCoordinate*, tKQ5_PatchMeasurePoint*, const unsigned&,
                                 const tKQ5_ChartCoordinate*, bool)
{
    return err::kNoExtractor;
}

int CVelmarchCore::GetChartPaperImage(unsigned char*, unsigned&, unsigned&, unsigned&)
{
    return err::kNoExtractor;
}

int CVelmarchCore::GetChartPaperMeasPoint(tKQ5_PatchMeasurePoint*, unsigned, const PatchLists*,
                                          const ZR::tagChartPaper*, const PatchPosConvert*)
{
    return err::kMeasurePointsUnavailable;
}

int CVelmarchCore::GetChartImageAndMeasPoint(tKQ5_Image*, tKQ5_PatchMeasurePoint*, const unsigned&)
{
    return err::kNoExtractor;
}

int CVelmarchCore::GetClippingData(unsigned*, tKQ5_Image*, tKQ5_ClipRects*, tKQ5_PatchMeasurePoint*, unsigned)
{
    return 0;
}

void CVelmarchCore::GetExistDisablePatchInRecogPatchList(bool&) {}

int CVelmarchCore::ApplyChartCoordinate()
{
    return err::kNoMatchingResult;
}

int CVelmarchCore::GetCorrectionPatchPosition(unsigned char*, unsigned, unsigned, unsigned,
                                              const std::vector<PatchPosition>*&)
{
    return err::kPositionCorrection;
}

bool CVelmarchCore::DetermineNextLocalImageBottom(const tZEZ_PatchPositionData*, unsigned, unsigned&, int&, int&)
{
    return false;
}

} // namespace kq5
