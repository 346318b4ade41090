#include "app/CPreMeasurementThread.h"

#include "app/CVelmarchApp.h"
#include "base/SdkLog.h"
#include "foundation/Result.h"

namespace kq5 {

void CPreMeasurementThread::thread()
{
    if (!SetPreMeasureStatus(PREMEASURE_RUN_CAPTURE))
        return;

    Scan scan;
    int result = GetFrameworkStatus() == FWSTATUS_OK ? captureScan(scan) : 0;
    if (result == 0 && GetFrameworkStatus() == FWSTATUS_OK) {
        if (!SetPreMeasureStatus(PREMEASURE_CAPTURE_DONE) || !SetPreMeasureStatus(PREMEASURE_RUN_PATCHRECOG))
            return;
        result = recognise(scan);
    }
    scan = {};

    SDKLOG_printf("%s pre end result=%d, PreMeasureStatus=%d\n", __func__, result,
                  m_pApp->GetStatusSync().GetPreMeasureStatus());
    const ePreMeasureStatus status = endStatus(result);
    SetEndStatus(status);
    SDKLOG_printf("} %s end result=%d, PreMeasureStatus=%d\n", __func__, result, status);
}

int CPreMeasurementThread::recognise(const Scan& scan)
{
    const auto lock = m_pCore->LockRecognition();
    m_pCore->DeleteClippingData();
    const std::string qrPath = createQrFile();

    tZEZ_PatchPositionData* record = nullptr;
    int qrResult = FAILURE;
    const int result = m_pCore->GetPatchPositionData(scan.image, m_pCore->GetPreMeasureType(),
                                                     m_pCore->GetMeasurementMode() & MEASUREMENT_RESOLUTION_MASK,
                                                     record, qrPath.c_str(), kQrModuleScale, &qrResult);
    if (qrResult == SUCCESS)
        m_pCore->ReadBarcodeData(&m_pApp->GetBarcodeData(), qrPath.c_str());
    if (result != 0)
        return result;

    m_pCore->StoreRecognitionResult();
    m_pCore->GetBuffer().WithPatchPositionData([&](tZEZ_PatchPositionData& stored) { stored.offset = scan.firstLine; });
    SDKLOG_printf("%s pPatchData->offset=%d\n", "thread", scan.firstLine);
    return 0;
}

ePreMeasureStatus CPreMeasurementThread::endStatus(int result)
{
    if (result != 0)
        return statusOfFailure(result);
    if (m_pCore->GetPremeasurementErrorCode() >= PREMEASURE_E_DEFDATA_SIZE_MISMATCH)
        return PREMEASURE_ERROR;
    return GetFrameworkStatus() == FWSTATUS_OK ? PREMEASURE_PATCHRECOG_DONE : PREMEASURE_EXTERNAL_ERROR;
}

} // namespace kq5
