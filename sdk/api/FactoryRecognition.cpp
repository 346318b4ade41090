#include <kq5/Factory.h>

#include "api/CallFrame.h"
#include "chart/ChartDefinition.h"
#include "foundation/Result.h"

using namespace kq5;

namespace {

int PreMeasure(tZEZ_PreMeasurementResult& result, const tZEZ_PreMeasurementInput& input)
{
    constexpr const char* kQrImagePath = "./$_DebugQRcode.bmp";
    constexpr unsigned kQrModuleScale = 1;
    CVelmarchCore& core = Core();
    const auto lock = core.LockRecognition();

    tZEZ_PatchPositionData* record = nullptr;
    int qrResult = FAILURE;
    if (const int code =
            core.GetPatchPositionData(input.image, input.width, input.height, input.measurementMode,
                                      input.resolutionMode, record, kQrImagePath, kQrModuleScale, &qrResult))
        return code;
    core.StoreRecognitionResult();
    core.GetBuffer().ReadLayoutCoordinate(&result.layout, &result.coordinate);
    result.barcodeFound = qrResult == SUCCESS;
    if (result.barcodeFound)
        core.ReadBarcodeData(&result.barcode, kQrImagePath);
    return 0;
}

struct RecognitionOutputs {
    unsigned* confidence;
    tZEZ_PatchPositionData* record;
    tZEZ_PatchPositionData* aligned; ///< Optional.
};

int Recognise(const char* name, const RecognitionOutputs& out, KQ5_eRecogMode recogMode, const tKQ5_Image* scan,
              const tKQ5_ChartCoordinate* chart, const tKQ5_PatchColors* colors)
{
    SDKLOG_printf("%s {\n", name);
    CVelmarchCore& core = Core();
    core.SetPremeasurementError(nullptr);
    if (out.confidence)
        *out.confidence = 0;

    const bool scanIsRaw = !scan || (scan->data && scan->width == KQ5_SCAN_WIDTH);
    const bool valid = out.confidence && out.record && scanIsRaw;
    const int result = Checked(name, valid, err::kInvalidArgument, [&] {
        const auto lock = core.LockRecognition();
        if (const int code = core.PatchRecognition(recogMode, scan, chart, colors, true, 0, 0))
            return code;
        core.GetBuffer().ReadPatchPositionData(out.record);
        *out.confidence = static_cast<unsigned>(core.GetConfidence());
        if (out.aligned)
            core.GetPrevTemplateResult(out.aligned);
        return 0;
    });
    return SDKLOG_Leave(name, result);
}

} // namespace

int ZEZ_GetImageData(unsigned char* buffer, unsigned* start, unsigned* width, unsigned* height, unsigned* size,
                     unsigned bufSize)
{
    return Checked(__func__, buffer, err::kImageDataArgument,
                   [&] { return Core().GetImageData(buffer, start, width, height, size, bufSize); });
}

int ZEZ_GetImageDataSection(unsigned char* buffer, unsigned* width, unsigned* size, unsigned start, unsigned end,
                            unsigned bufSize)
{
    return Checked(__func__, buffer, err::kImageSectionArgument,
                   [&] { return Core().GetImageDataSection(buffer, width, size, start, end, bufSize); });
}

int ZEZ_GetImageSectionStart(const tKQ5_LineMeasurementData* request, unsigned char* buffer, unsigned* width,
                             unsigned* size, unsigned start, unsigned end, unsigned bufSize, bool& first,
                             unsigned offset)
{
    return Guarded(__func__, [&] {
        return Core().GetImageSectionStart(request, buffer, width, size, start, end, bufSize, first, offset);
    });
}

void ZEZ_ClearImageData()
{
    Core().ClearImageData();
}

void ZEZ_ClearDataBuffer()
{
    Core().ClearDataBuffer();
}

int ZEZ_CalculateDeltaE2000(float* first, float* second, float* deltaE)
{
    return Checked(__func__, first && second && deltaE, err::kDeltaEArgument,
                   [&] { return CVelmarchCore::CalculateDeltaE2000(deltaE, first, second); });
}

int ZEZ_GetPatchPositionData(unsigned char* scan, unsigned width, unsigned height, unsigned char resolutionMode,
                             tZEZ_PatchPositionData*& record, const char* qrImagePath, unsigned qrModuleScale,
                             int* qrResult)
{
    // A new scan, as with ZEZ_PreMeasurement: the last one's error would keep this one's from being recorded.
    Core().SetPremeasurementError(nullptr);
    return Checked(__func__, scan, err::kInvalidArgument, [&] {
        Core().SetPreMeasurementParam(0, 0, 0);
        return Core().GetPatchPositionData(scan, width, height, 0, resolutionMode, record, qrImagePath, qrModuleScale,
                                           qrResult);
    });
}

int ZEZ_PreMeasurement(tZEZ_PreMeasurementResult* result, const tZEZ_PreMeasurementInput* input)
{
    // A new scan, as with the recognition calls: the last one's error is not this one's, and would keep this one's
    // from being recorded.
    Core().SetPremeasurementError(nullptr);
    return Checked(__func__, result && input && input->image, err::kInvalidArgument,
                   [&] { return PreMeasure(*result, *input); });
}

int ZEZ_PatchRecognition(unsigned* confidence, tZEZ_PatchPositionData* record, const KQ5_eRecogMode& recogMode,
                         const tKQ5_Image* scan, const tKQ5_ChartCoordinate* chart, const tKQ5_PatchColors* colors)
{
    return Recognise(__func__, {confidence, record, nullptr}, recogMode, scan, chart, colors);
}

int ZEZ_PatchRecognition_V2(unsigned* confidence, tZEZ_PatchPositionData* record, tZEZ_PatchPositionData* aligned,
                            const KQ5_eRecogMode& recogMode, const tKQ5_Image* scan, const tKQ5_ChartCoordinate* chart,
                            const tKQ5_PatchColors* colors)
{
    return Recognise(__func__, {confidence, record, aligned}, recogMode, scan, chart, colors);
}

int ZEZ_PatchRecognition_V2_ForTest(unsigned* confidence, tZEZ_PatchPositionData* record,
                                    tZEZ_PatchPositionData* aligned, const KQ5_eRecogMode& recogMode,
                                    const tKQ5_Image* scan, const tKQ5_ChartCoordinate* chart,
                                    const tKQ5_PatchColors* colors)
{
    SDKLOG_printf("%s {\n", __func__);
    return SDKLOG_Leave(__func__, ZEZ_PatchRecognition_V2(confidence, record, aligned, recogMode, scan, chart, colors));
}

int ZEZ_MatchingChart(tKQ5_ChartCoordinate* result, tKQ5_PatchMeasurePoint* points, const unsigned& count,
                      const tKQ5_ChartCoordinate* definition)
{
    return Guarded(__func__, [&] { return Core().MatchingChart(result, points, count, definition, true); });
}

int ZEZ_ClippingChart(const tKQ5_ClipRects* rects, const unsigned char* scan, const unsigned& width,
                      const unsigned& height)
{
    return Guarded(__func__, [&] { return Core().ClippingChart(rects, scan, width, height); });
}

int ZEZ_GetChartImageAndMeasPoint(tKQ5_Image* image, tKQ5_PatchMeasurePoint* points, const unsigned& count)
{
    return Checked(__func__, image, err::kInvalidArgument,
                   [&] { return Core().GetChartImageAndMeasPoint(image, points, count); });
}

tZEZ_PatchPositionData::PatchPosition* ZEZ_FindPatch(const tZEZ_PatchPositionData::PatchKey& key, unsigned short* index,
                                                     const tZEZ_PatchPositionData::AreaData** area)
{
    return Core().FindPatch(key, index, area);
}

int ZEZ_DetermineNextLocalImageBottom(const tZEZ_PatchPositionData* record, unsigned maxPatches,
                                      unsigned& sequenceIndex, int& start, int& end)
{
    return Guarded(__func__, [&] {
        return record && Core().DetermineNextLocalImageBottom(record, maxPatches, sequenceIndex, start, end) ? 1 : 0;
    });
}

int ZEZ_GetCorrectionPatchPosition(unsigned char* strip, unsigned width, unsigned start, unsigned end,
                                   const std::vector<tZEZ_PatchPositionData::PatchPosition>*& sequence)
{
    return Guarded(__func__, [&] { return Core().GetCorrectionPatchPosition(strip, width, start, end, sequence); });
}

int ZEZ_ReadBarcodeData(tKQ5_BarcodeData* content, const char* path)
{
    return Guarded(__func__, [&] { return Core().ReadBarcodeData(content, path); });
}

int ZEZ_WriteBarcodeData(const char* path, const tKQ5_BarcodeData* content, unsigned errorLevel, unsigned magnification)
{
    return Guarded(__func__, [&] { return Core().WriteBarcodeData(path, content, errorLevel, magnification); });
}
