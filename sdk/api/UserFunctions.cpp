#include <kq5/Sdk.h>

#include "api/CallFrame.h"
#include "api/RecognitionRequest.h"
#include "chart/CBmpFile.h"
#include "chart/CTemplateImage.h"
#include "chart/ChartDefinition.h"
#include "foundation/AlgorithmLog.h"

using namespace kq5;

namespace {

constexpr unsigned kMaxDevices = 100;
constexpr unsigned kMaxSheets = 100;
constexpr unsigned kMaxErrorLevel = 3;
constexpr unsigned kMinMagnification = 7;
constexpr unsigned kMaxMagnification = 10;

/// Keeps a detailed code for KQ5_GetLastError, and returns its group.
int setLastError(int code)
{
    const int group = TheLibrary().s_grouping.Grouping(code);
    if (group != code)
        SDKLOG_printf("Error: %s(%d) -> %d (ErrorCode Grouped)\n", __func__, code, group);
    return group;
}

/// The frame of a user function: runs `body` if the arguments are valid, and returns the group of the outcome.
template <typename Body>
int Call(const char* name, bool argumentsValid, const Body& body)
{
    return setLastError(Checked(name, argumentsValid, err::kInvalidArgument, body));
}

template <typename Body>
int Call(const char* name, const Body& body)
{
    return Call(name, true, body);
}

/// The exit line of a request that a job's log sets off with empty lines.
int LeaveRequest(const char* name, int group)
{
    SDKLOG_printf("} %s -> %d\n\n", name, group);
    return group;
}

/// Each sheet after the first gets a log folder of its own.
void RotateLog(const char* name)
{
    Guarded(name, [] {
        if (TheLibrary().gFirstLog.exchange(true))
            Core().ReopenLog();
        return 0;
    });
}

int ReadPremeasurementError(const char* name, int* pSysErrorNo = nullptr, const char** pErrorString = nullptr)
{
    int error = PREMEASURE_E_UNEXPECTED;
    Guarded(name, [&] { return error = Core().GetPremeasurementError(pSysErrorNo, pErrorString); });
    return error;
}

bool InRange(unsigned value, unsigned lowest, unsigned highest)
{
    return value >= lowest && value <= highest;
}

bool CheckRectCount(unsigned count)
{
    SDKLOG_printf("rectCount: %u\n", count);
    const bool valid = InRange(count, 1, CLIP_MAX);
    if (!valid)
        SDKLOG_printf("rectCount(=%u) out of range [1, 10]\n", count);
    return valid;
}

bool CheckPatchPosition(const tKQ5_PatchPosition& position)
{
    const auto [area, row, column] = position;
    const bool valid = static_cast<unsigned>(area) < PATCH_MAX && row >= -1 && column >= -1;
    if (!valid)
        SDKLOG_printf("Error: inPatchPosition(area:%d row:%d col:%d) out of range.\n", area, row, column);
    return valid;
}

} // namespace

int KQ5_GetLastError()
{
    return TheLibrary().s_grouping.GetLastError();
}

int KQ5_GetPremeasurementError(int* pSysErrorNo, const char** pErrorString)
{
    SDKLOG_printf("%s(pSysErrorNo:%p pErrorString:%p)\n", __func__, pSysErrorNo, pErrorString);
    return ReadPremeasurementError(__func__, pSysErrorNo, pErrorString);
}

int KQ5_GetDeviceList(tKQ5_DeviceData* pList, unsigned* pFound, const unsigned& capacity)
{
    return Call(__func__, pList && pFound && InRange(capacity, 1, kMaxDevices), [&] {
        const int result = CSearchDevice(Core().GetTiming(), TheLibrary().searchScope).Search(pList, pFound, capacity);
        return *pFound > 0 ? 0 : result;
    });
}

int KQ5_RegisterDeviceEventHandler(KQ5_DeviceEventHandler handler)
{
    const int result = Guarded(__func__, [&] {
        EndThreadsAtProcessExit();
        return App().RegisterDeviceEventHandler(handler);
    });
    const int group = setLastError(result);
    SDKLOG_printf("%s(%p) -> %d\n", __func__, reinterpret_cast<void*>(handler), result);
    return group;
}

int KQ5_Connect(const tKQ5_DeviceData* pDevice, const char* applicationID)
{
    SDKLOG_printf("%s {\n", __func__);
    const int group = Call(__func__, pDevice && applicationID, [&] {
        EndThreadsAtProcessExit();
        return App().Connect(pDevice, applicationID);
    });
    return SDKLOG_Leave(__func__, group);
}

int KQ5_TAConnect(const tKQ5_DeviceData* pDevice, const char* applicationID)
{
    const int group = Call(__func__, pDevice && applicationID, [&] {
        EndThreadsAtProcessExit();
        return App().PriorityConnect(pDevice, applicationID);
    });
    SDKLOG_Result(__func__, group);
    if (group == KQ5_OK && SDKLOG_isOpen()) {
        tKQ5_SystemInfo logged;
        KQ5_GetSystemInfo(&logged);
    }
    return group;
}

int KQ5_Disconnect()
{
    return SDKLOG_Result(__func__, Call(__func__, [] { return App().Disconnect(); }));
}

int KQ5_GetSystemInfo(tKQ5_SystemInfo* pInfo)
{
    SDKLOG_printf("%s {\n", __func__);
    return SDKLOG_Leave(__func__, Call(__func__, pInfo, [&] { return App().GetSystemInfo(pInfo); }));
}

int KQ5_GetStatus(tKQ5_Status* pStatus)
{
    return Call(__func__, pStatus, [&] {
        ZEZ_eMechaStatus mecha{};
        unsigned deviceError = 0;
        return App().GetSDKStatus(pStatus, &mecha, &deviceError);
    });
}

int KQ5_GetNetworkSetting(tKQ5_NetworkData* pSetting)
{
    return Call(__func__, pSetting, [&] { return App().GetNetworkSetting(pSetting); });
}

int KQ5_SetNetworkSetting(const tKQ5_NetworkData* pSetting)
{
    const int result =
        Checked(__func__, pSetting, err::kInvalidArgument, [&] { return App().SetNetworkSetting(pSetting); });
    const int group = setLastError(result);
    SDKLOG_Result(__func__, result);
    return group;
}

int KQ5_RegisterDisplayImage(const tKQ5_DisplayImage* pInsertPaper, const tKQ5_DisplayImage* pInsertOK,
                             const tKQ5_DisplayImage* pMeasuring)
{
    return Call(__func__, [&] { return App().RegisterDisplayImage(pInsertPaper, pInsertOK, pMeasuring); });
}

int KQ5_RegisterJob(unsigned* pJobID, const char* name, const unsigned& sheetCount, const tKQ5_DisplayImage* pImages)
{
    return Call(__func__, pJobID && name && InRange(sheetCount, 1, kMaxSheets),
                [&] { return App().RegisterJob(pJobID, name, sheetCount, pImages); });
}

int KQ5_DeleteJob(const unsigned& jobID)
{
    return Call(__func__, InRange(jobID, 1, JOB_MAX), [&] { return App().DeleteJob(jobID); });
}

int KQ5_GetJobList(tKQ5_JobList* pList)
{
    return Call(__func__, pList, [&] { return App().GetJobList(pList); });
}

int KQ5_StartPreMeasurement(const unsigned& type, const unsigned& rows, const unsigned& cols)
{
    RotateLog(__func__);
    SDKLOG_printf("\n%s(type:%u rows:%u cols:%u) {\n", __func__, type, rows, cols);
    const bool valid = type == KQ5_PREMEASURE_AUTO || (type == KQ5_PREMEASURE_MATRIX && (rows != 0 || cols != 0));
    return LeaveRequest(__func__, Call(__func__, valid, [&] { return App().StartPreMeasurement(type, rows, cols); }));
}

int KQ5_StartCapture()
{
    RotateLog(__func__);
    SDKLOG_printf("\n%s {\n", __func__);
    return LeaveRequest(__func__, Call(__func__, [] { return App().StartCapture(); }));
}

int KQ5_GetCaptureResult(KQ5_eBarcodeResult* pBarcodeFound, tKQ5_BarcodeData* pBarcodeData, unsigned* pImageSize,
                         tKQ5_Image* pImage)
{
    SDKLOG_printf("\n%s {\n", __func__);
    const int group = Call(__func__, pBarcodeFound && pBarcodeData && pImageSize,
                           [&] { return App().GetCaptureResult(pBarcodeFound, pBarcodeData, pImageSize, pImage); });
    SDKLOG_printf("} %s -> %d", __func__, group);
    if (group == KQ5_OK)
        SDKLOG_printf(" (*pBarcodeFound:%s)", BarcodeResultName(*pBarcodeFound));
    SDKLOG_putc('\n', 2);
    return group;
}

int KQ5_StartPatchRecognition(const KQ5_eRecogMode& mode, const tKQ5_ChartCoordinate* pChartCoord,
                              const tKQ5_PatchColors* pPatchColors, const unsigned& rows, const unsigned& cols)
{
    SDKLOG_printf("\n%s(%s pChartCoord:%p pPatchColors:%p rows:%u cols:%u) {\n", __func__,
                  ZR::Printable(RecogModeName(mode)), pChartCoord, pPatchColors, rows, cols);
    const int group = Call(__func__, [&] {
        if (!CheckRecognitionRequest({mode, pChartCoord, pPatchColors, rows, cols}, Core()))
            return err::kInvalidArgument;
        return App().StartPatchRecognition(mode, pChartCoord, pPatchColors, rows, cols);
    });
    LeaveRequest(__func__, group);
    ReadPremeasurementError(__func__);
    return group;
}

int KQ5_GetPatchRecognitionResult2(unsigned* pReliability, tKQ5_ChartLayout* pChartLayout,
                                   tKQ5_ChartCoordinate* pChartCoordinate)
{
    SDKLOG_printf("\n%s(pReliability:%p pChartLayout:%p pChartCoordinate:%p) {\n", __func__, pReliability, pChartLayout,
                  pChartCoordinate);
    unsigned confidence = 0;
    const int group = Call(__func__, pReliability, [&] {
        const int result = App().GetPatchRecognitionResult2(&confidence, pChartLayout, pChartCoordinate);
        *pReliability = confidence;
        SDKLOG_printf("confidence: 0x%X\n", confidence);
        return result;
    });
    ReadPremeasurementError(__func__);
    SDKLOG_printf("} %s -> %d (confidence:0x%X)\n\n", __func__, group, confidence);
    return group;
}

int KQ5_GetPatchRecogResult(unsigned* pBarcodeDetected, tKQ5_BarcodeData* pBarcodeData, tKQ5_ChartLayout* pChartLayout,
                            tKQ5_ChartCoordinate* pChartCoordinate)
{
    SDKLOG_printf("%s(pBarcodeDetected:%p pBarcodeData:%p pChartLayout:%p pChartCoordinate:%p) {\n", __func__,
                  pBarcodeDetected, pBarcodeData, pChartLayout, pChartCoordinate);
    const int group = Call(__func__, pBarcodeDetected && pBarcodeData && pChartCoordinate, [&] {
        return App().GetPatchRecogResult(pBarcodeDetected, pBarcodeData, pChartLayout, pChartCoordinate);
    });
    return SDKLOG_Leave(__func__, group);
}

int KQ5_MatchingChart(tKQ5_ChartCoordinate* pResult, tKQ5_PatchMeasurePoint* pMeasurePoint,
                      const unsigned& outMeasurePointlength, const tKQ5_ChartCoordinate* pDefinition)
{
    SDKLOG_printf("%s(outMeasurePointlength:%u) {\n", __func__, outMeasurePointlength);
    const int group = Call(__func__, pResult && pMeasurePoint && pDefinition && IsWellFormed(*pDefinition), [&] {
        return App().MatchingChart(pResult, pMeasurePoint, outMeasurePointlength, pDefinition, true);
    });
    return SDKLOG_Leave(__func__, group);
}

int KQ5_ClippingChart(const tKQ5_ClipRects* pClipRects)
{
    SDKLOG_printf("%s(pClipRects:%p) {\n", __func__, pClipRects);
    const bool valid = pClipRects && CheckRectCount(pClipRects->rectCount);
    return SDKLOG_Leave(__func__, Call(__func__, valid, [&] { return App().ClippingChart(pClipRects); }));
}

int KQ5_GetChartImage(tKQ5_Image* pImage, tKQ5_PatchMeasurePoint* pMeasurePoint, const unsigned& length)
{
    SDKLOG_printf("%s(pImage:%p pMeasurePoint:%p length:%u) {\n", __func__, pImage, pMeasurePoint, length);
    const int group = Call(__func__, pImage, [&] { return App().GetChartImage(pImage, pMeasurePoint, length); });
    return SDKLOG_Leave(__func__, group);
}

int KQ5_GetMeasurePoint(tKQ5_PatchMeasurePoint* pMeasurePoint, const unsigned& length)
{
    SDKLOG_printf("\n%s {\n", __func__);
    const int group =
        Call(__func__, pMeasurePoint && length != 0, [&] { return App().GetMeasurePoint(pMeasurePoint, length); });
    return LeaveRequest(__func__, group);
}

int KQ5_StartMeasurement(const unsigned& type, const unsigned& mode, const unsigned& notice)
{
    SDKLOG_printf("\n%s(type:%u mode:0x%X notice:%u) {\n", __func__, type, mode, notice);
    const bool valid = (mode & ~MEASUREMENT_MODE_FLAG) <= MEASUREMENT_SAMPLES_4X4 && type <= KQ5_MEASURE_RECOGNISED;
    const int group =
        Call(__func__, valid, [&] { return App().StartMeasurement(type, KQ5_eMeasurementMode{mode}, notice); });
    return LeaveRequest(__func__, group);
}

int KQ5_StartMeasurement2(const unsigned& mode, const unsigned& notice)
{
    SDKLOG_printf("\n%s {\n", __func__);
    const int group = Call(__func__, [&] { return App().StartMeasurement2(KQ5_eMeasurementMode{mode}, notice); });
    return LeaveRequest(__func__, group);
}

int KQ5_StopMeasurement(const bool& bNextFeed)
{
    SDKLOG_printf("\n%s(bNextFeed:%d) {\n", __func__, bNextFeed);
    return LeaveRequest(__func__, Call(__func__, [&] { return App().StopMeasurement(bNextFeed); }));
}

int KQ5_ExitMeasurement(const unsigned& viewResult, const tKQ5_DisplayImage* pResultImage)
{
    SDKLOG_printf("%s(viewResult:%u pResultImage:%p) {\n", __func__, viewResult, pResultImage);
    const bool valid = viewResult == 0 || (viewResult == 1 && pResultImage);
    const int group = Call(__func__, valid, [&] { return App().ExitMeasurement(viewResult, pResultImage); });
    return SDKLOG_Leave(__func__, group);
}

int KQ5_SetOption(const unsigned& option, const unsigned& value)
{
    return Call(__func__, [&] { return App().SetOption(option, value) == 0 ? 0 : err::kInvalidArgument; });
}

int KQ5_GetOption(const unsigned& option, unsigned* pValue)
{
    return Call(__func__, pValue, [&] { return App().GetOption(option, pValue); });
}

int KQ5_RegisterUserIlluminant(const tKQ5_UserIlluminant* pIlluminant)
{
    return Call(__func__, pIlluminant, [&] { return App().RegisterUserIlluminant(pIlluminant); });
}

int KQ5_GetData(tKQ5_PatchPosition* outPatchPos, float* pData, const unsigned& len,
                const tKQ5_PatchPosition& inPatchPos)
{
    // A copy, since a host may pass one record for both positions.
    const tKQ5_PatchPosition wanted = inPatchPos;
    const bool valid = outPatchPos && pData && len != 0 && CheckPatchPosition(wanted);
    const int result =
        Checked(__func__, valid, err::kInvalidArgument, [&] { return App().GetData(outPatchPos, pData, len, wanted); });
    if (result == 0)
        return KQ5_OK;
    const int group = setLastError(result);
    SDKLOG_printf("Error: %s(outPatchPos:%p pData:%p len:%u inPatchPos[area:%d row:%d col:%d]) -> %d\n\n", __func__,
                  outPatchPos, pData, len, wanted.area, wanted.row, wanted.column, group);
    return group;
}

int KQ5_CalculateData(float* pOut, const unsigned& outLength, const float* pIn, const unsigned& inLength)
{
    const bool valid =
        pOut && outLength != 0 && pIn && (inLength == KQ5_SPECTRUM_COUNT || inLength == KQ5_FACTOR_COUNT);
    return Call(__func__, valid, [&] { return App().CalculateData(pOut, outLength, pIn, inLength); });
}

int KQ5_CreateChartImage(unsigned char** ppImage, unsigned* pImageWidth, unsigned* pImageHeight,
                         const tKQ5_ChartCoordinate* pChart, const float* const* patchColorArrays, unsigned isRGB,
                         unsigned isColor, unsigned stride)
{
    const char* const entryType = isRGB ? "RGB" : "CMYK";
    SDKLOG_printf("\n%s(ppImage:%p pImageWidth:%p pImageHeight:%p pChart:%p patchColorArrays:%p stride:%u %s) {\n",
                  __func__, ppImage, pImageWidth, pImageHeight, pChart, patchColorArrays, stride,
                  isColor ? entryType : "Grayscale");
    const int group = Call(__func__, [&] {
        return kq5::CreateChartImage(ppImage, pImageWidth, pImageHeight, pChart, patchColorArrays, isRGB != 0,
                                     isColor != 0, static_cast<int>(stride));
    });
    return LeaveRequest(__func__, group);
}

void KQ5_DeleteChartImage(unsigned char* pImage)
{
    SDKLOG_printf("%s\n", __func__);
    CTemplateImage::DeleteImage(pImage);
}

int KQ5_WriteBmpFile(const char* path, const unsigned char* pPixels, unsigned width, unsigned height, unsigned isColor)
{
    return Guarded(__func__, [&] { return WriteBmpFile(path, pPixels, width, height, isColor != 0); });
}

int KQ5_CreateBarcodeImage(const char* pOutputName, const tKQ5_BarcodeData* pBarcodeData, const unsigned& errorLv,
                           const unsigned& magnification)
{
    SDKLOG_printf("%s(pOutputName:%p pBarcodeData:%p errorLv:%u magnification:%u) {\n", __func__, pOutputName,
                  pBarcodeData, errorLv, magnification);
    const bool valid = pOutputName && pBarcodeData && errorLv <= kMaxErrorLevel &&
                       InRange(magnification, kMinMagnification, kMaxMagnification);
    const int group = Call(__func__, valid, [&] {
        if (CVelmarchApp::IsError_QRCode(pBarcodeData))
            return err::kInvalidBarcodeContent;
        return Core().WriteBarcodeData(pOutputName, pBarcodeData, errorLv, magnification);
    });
    return SDKLOG_Leave(__func__, group);
}
