/*
 * Keeps the first error of a premeasurement until it is cleared, and drops or stores the
 * recognition state that the rest of the class builds up. Two locks divide the work: m_errorMutex
 * guards the error's code, errno and text while they are set, cleared or read out, and the
 * recursive m_recognitionMutex guards the confidence, matrices, clipping, matching result,
 * extractor and chart. Results leave through m_pBuffer, written from a freshly gathered set of
 * tables.
 */
#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/AlgorithmLog.h"
#include "store/PatchDumps.h"

#include <algorithm>
#include <cerrno>

namespace kq5 {
namespace {

// The listed results override the caller's default: TM_DISTORTION gives
// PREMEASURE_E_DEFDATA_OTHER_MISMATCH whatever default is passed. The default counts only for
// results not listed.
KQ5_ePremeasurementError ErrorOfResult(int result, KQ5_ePremeasurementError defaultError)
{
    switch (result) {
    case FILE_WRITE_ERROR:
        return PREMEASURE_E_FILE_WRITE_ERROR;
    case INVALID_INPUT_IMAGE:
        return PREMEASURE_E_INVALID_INPUT_IMAGE;
    case TM_SIZE_MISMATCH:
        return PREMEASURE_E_DEFDATA_SIZE_MISMATCH;
    case TM_DENSITY_MISMATCH:
        return PREMEASURE_W_DEFDATA_DENSITY_MISMATCH;
    case TM_DISTORTION:
    case TM_MISMATCH:
        return PREMEASURE_E_DEFDATA_OTHER_MISMATCH;
    case OUT_OF_MEMORY:
        return PREMEASURE_E_OUT_OF_MEMORY;
    case INVALID_PARAMETER:
    case EXCEPTION:
        return PREMEASURE_E_UNEXPECTED;
    default:
        return defaultError;
    }
}

const char* ErrorName(KQ5_ePremeasurementError error)
{
    return ZR::Printable(PremeasurementErrorName(error));
}

} // namespace

// The leading :: picks the global function that takes the extractor, not the CVelmarchCore method
// of the same name.
void ExtractorDeleter::operator()(PatchPosExtractor* extractor) const
{
    ::DeletePatchPosExtractor(extractor);
}

void CVelmarchCore::SetPremeasurementError_(const char* file, unsigned line, int result,
                                            KQ5_ePremeasurementError defaultError, int errno_, const char* text)
{
    // A negative errno_ asks for the current errno. It is read before the lock and the log calls,
    // which may overwrite it.
    const int errorNumber = errno_ < 0 ? errno : errno_;
    const std::scoped_lock lock(m_errorMutex);
    SDKLOG_printf("%s %u: SetPremeasurementError:(%s %s \"%s\" errno_:%d errno:%d)\n", file, line,
                  ZR::ResultName(result), ErrorName(defaultError), ZR::Printable(text), errno_, m_premeasureErrno);

    // The first failure wins: after TM_DENSITY_MISMATCH has been recorded, a later TM_MISMATCH is
    // logged but leaves the density warning in place until a clear. SUCCESS records nothing and
    // clears nothing.
    if (m_premeasureErrorCode == PREMEASURE_OK && result != SUCCESS) {
        m_premeasureErrorCode = ErrorOfResult(result, defaultError);
        m_premeasureErrno = errorNumber;
        m_premeasureErrorText = text ? text : "";
    }

    SDKLOG_printf("  -> %s \"%s\" errno:%d", ErrorName(m_premeasureErrorCode), m_premeasureErrorText.c_str(),
                  m_premeasureErrno);
    if (m_premeasureErrno != 0)
        SDKLOG_printf("(%s)", ErrorText(m_premeasureErrno).c_str());
    SDKLOG_putc('\n');
}

// The unnamed pointer only selects this overload. Code, errno and text are reset together, so that
// the next failure can be recorded.
void CVelmarchCore::SetPremeasurementError_(const char* file, unsigned line, const void*)
{
    const std::scoped_lock lock(m_errorMutex);
    m_premeasureErrorCode = PREMEASURE_OK;
    m_premeasureErrno = 0;
    m_premeasureErrorText.clear();
    SDKLOG_printf("%s %u: SetPremeasurementError(clear)\n", file, line);
}

// Clears an error left by an earlier attempt, except the three codes kept as standing for the
// sheet itself, which outlast a renewal.
void CVelmarchCore::RenewPremeasurementError()
{
    const KQ5_ePremeasurementError error = m_premeasureErrorCode;
    const bool standsForTheSheet = error == PREMEASURE_E_DEFDATA_TOO_MANY_AREAS ||
                                   error == PREMEASURE_E_DEFDATA_TOO_MANY_PATCHES ||
                                   error == PREMEASURE_E_CHARTPAPER_TOO_LONG;
    if (error != PREMEASURE_OK && !standsForTheSheet)
        SetPremeasurementError(nullptr);
}

int CVelmarchCore::GetPremeasurementError(int* pSysErrorNo, const char** pErrorString) const
{
    const std::scoped_lock lock(m_errorMutex);
    SDKLOG_printf("%s(pSysErrorNo:%p pErrorString:%p)\n", __func__, pSysErrorNo, pErrorString);
    SDKLOG_printf("  -> %s (string:\"%s\" errno:%d", ErrorName(m_premeasureErrorCode), m_premeasureErrorText.c_str(),
                  m_premeasureErrno);
    if (m_premeasureErrno > 0)
        SDKLOG_printf("(%s)", ErrorText(m_premeasureErrno).c_str());
    SDKLOG_puts(")\n");

    if (pSysErrorNo)
        *pSysErrorNo = m_premeasureErrno;
    // The string still belongs to this object: the pointer may dangle or show other text once an
    // error is next recorded or cleared.
    if (pErrorString)
        *pErrorString = m_premeasureErrorText.c_str();
    return static_cast<int>(m_premeasureErrorCode.load());
}

void CVelmarchCore::ExceptionHandler(const std::exception* exception, const char* where)
{
    ReportException(exception, where);
}

void CVelmarchCore::ExceptionHandler(const cv::Exception& exception, const char* where)
{
    ReportException(exception, where);
}

// The caller must keep the returned lock in a named variable, since a discarded one unlocks at
// once. The mutex being recursive, a method that holds it may call another that locks again.
std::unique_lock<std::recursive_mutex> CVelmarchCore::LockRecognition() const
{
    return std::unique_lock(m_recognitionMutex);
}

// Warnings in m_warn_confidence are logged here but are not part of the returned value.
int CVelmarchCore::GetConfidence() const
{
    const auto lock = LockRecognition();
    SDKLOG_printf("%s -> confidence:0x%X (m_confidence:0x%X m_warn_confidence:0x%X)\n", __func__, m_confidence,
                  m_confidence, m_warn_confidence);
    return static_cast<int>(m_confidence);
}

void CVelmarchCore::ForgetPaperInfo()
{
    const auto lock = LockRecognition();
    m_cisToPaperMatrix.release();
    m_paperToCisMatrix.release();
}

void CVelmarchCore::DeleteClippingData()
{
    const auto lock = LockRecognition();
    m_clipping = {};
}

// templateMatching calls this before it fills its result, so a failed match leaves no older
// alignment behind.
void CVelmarchCore::DeleteTemplateMatchingResult()
{
    const auto lock = LockRecognition();
    SDKLOG_printf("%s start\n", __func__);
    m_tMatchingResult = {};
    SDKLOG_printf("%s end\n", __func__);
}

// Afterwards CreatePatchListFromChartCoordinate falls back on ResolutionMode::Normal, but
// alignDefinition and adoptAlignment dereference the extractor and need one in place.
void CVelmarchCore::DeletePatchPosExtractor()
{
    const auto lock = LockRecognition();
    m_pPatchExtractor.reset();
}

void CVelmarchCore::DeleteChartCoordinate()
{
    const auto lock = LockRecognition();
    m_pChartCoordinate.reset();
}

void CVelmarchCore::LogPatchPositions()
{
    m_pBuffer->WithPatchPositionData([](const tZEZ_PatchPositionData& record) {
        SDKLOG_WithFile([&](std::FILE* file) { DumpPatchPositionData(&record, file); });
    });
}

// One hold of the lock spans the gathering and both writes, so layout, coordinates and keys come
// from the same recognition. The old conversion is dropped before the new one is gathered.
void CVelmarchCore::StoreRecognitionResult()
{
    const auto lock = LockRecognition();
    DeletePatchPosConvert();
    tKQ5_ChartLayout layout{};
    tKQ5_ChartCoordinate coordinate{};
    PatchPosConvert keys;
    GetValidPatchRecogResult(&layout, &coordinate, &keys);
    m_pBuffer->WriteLayoutCoordinate(&layout, &coordinate);
    m_pBuffer->WritePatchPosConvert(&keys);
}

} // namespace kq5
