// From a whole scan to a new extractor, its QR candidates and the patch position record.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "core/RecognitionSteps.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/ChartType.h"

#include <kq5/Sdk.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

#include <unistd.h>

namespace kq5 {
namespace {

constexpr std::array<std::uint8_t, 6> kQrMinContrasts{128, 96, 85, 80, 72, 64};
constexpr std::array kQrCellSizeTolerances{0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
// Takes the addresses and lengths of both tables, so a value added to either one is picked up
// without a change here.
constexpr QRCodeDetector::ParameterSet kQrParameters{kQrMinContrasts.data(), kQrCellSizeTolerances.data(),
                                                     kQrMinContrasts.size(), kQrCellSizeTolerances.size()};

/// The extractor may hold on to a scan for longer than the caller's pixels last.
cv::Mat CopyOfScan(const unsigned char* pixels, unsigned width, unsigned height)
{
    // Null pixels or a size that does not fit OpenCV's int dimensions give an empty image, which
    // the callers hand on like a scan.
    if (!pixels || !std::in_range<int>(width) || !std::in_range<int>(height))
        return {};
    cv::Mat scan(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
    // One copy is enough because a newly allocated Mat has no gaps between its rows. The caller's
    // pixels must be packed the same way: width times height bytes, without row padding.
    std::copy_n(pixels, scan.total(), scan.data);
    return scan;
}

/// Gives the errno value of a failure, or 0; a missing file is none.
int DeleteFile(const char* path)
{
    errno = 0;
    return unlink(path) == 0 || errno == ENOENT ? 0 : errno;
}

// A failure is reported to the log and to stderr but does not stop the measurement.
void DeleteQrImageBeforePreMeasurement(const char* path)
{
    if (const int error = DeleteFile(path)) {
        constexpr char kFormat[] = "Can't delete \"%s\"\nerrno:%d (%s)\n";
        ZR_LOG(kFormat, path, error, ErrorText(error).c_str());
        std::fprintf(stderr, kFormat, path, error, ErrorText(error).c_str());
    }
}

// A list should hold rows times columns patches. A mismatch is logged and the list is left as it
// is.
void LogIncompleteGrids(std::span<const ZR::PatchList> lists)
{
    for (const ZR::PatchList& list : lists)
        if (const auto size = static_cast<unsigned>(list.patches_.size()); list.rows_ * list.cols_ != size)
            SDKLOG_printf("Assertion failed: rows(%u) * cols(%u) != listSize(%u)\n", list.rows_, list.cols_, size);
}

} // namespace

// The values are kept for later GetPatchPositionData calls. The type decides whether patches are
// detected at all; rows and columns reach the extractor for the matrix type alone.
void CVelmarchCore::SetPreMeasurementParam(unsigned type, unsigned rows, unsigned cols)
{
    const auto lock = LockRecognition();
    m_preMeasureType = type;
    m_preMeasureRows = rows;
    m_preMeasureCols = cols;
}

// On false there is no extractor left, because the old one is already gone. Patch lists and
// matrices taken by reference from the old one are invalid after this call.
bool CVelmarchCore::renewExtractor(std::uint32_t mode)
{
    // The old one goes first: two extractors would hold several copies of the scan.
    DeletePatchPosExtractor();
    m_pPatchExtractor.reset(CreatePatchPosExtractor(mode | PatchPosExtractor::kNoiseReductionMode));
    return m_pPatchExtractor != nullptr;
}

// Replaces the extractor and loads the scan into it, without looking for patches. If the scan is
// refused, the new extractor stays in place, so the previous one's results are lost either way.
int CVelmarchCore::SetCISImage(const cv::Mat& scan, bool bEdit, const ZR::tagChartPaper* paper, bool asItIs)
{
    SDKLOG_printf("%s(width:%u height:%u bEdit:%d)\n", __func__, scan.cols, scan.rows, bEdit);
    const auto lock = LockRecognition();
    // Either argument may belong to the extractor that is about to go.
    const cv::Mat pixels = scan;
    // The paper is copied by value, while the Mat above copies just a header whose reference count
    // keeps the pixels alive.
    const auto knownPaper = paper ? std::optional(*paper) : std::nullopt;

    if (!renewExtractor(0))
        return err::kExtractorNotCreated;
    const int result =
        m_pPatchExtractor->SetCisWholeImage(pixels, knownPaper ? &*knownPaper : nullptr, bEdit, asItIs, asItIs);
    if (result != SUCCESS) {
        SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
        return err::kScanRefused;
    }
    SDKLOG_printf("%s(width:%u height:%u bEdit:%d) -> %d\n", __func__, pixels.cols, pixels.rows, bEdit, 0);
    return 0;
}

int CVelmarchCore::SetCISImage(const unsigned char* image, unsigned width, unsigned height, bool bEdit,
                               const ZR::tagChartPaper* paper, bool asItIs)
{
    return SetCISImage(CopyOfScan(image, width, height), bEdit, paper, asItIs);
}

// Runs a sheet through its steps in a fixed order: new extractor, scan, optional QR search, patch
// detection, then the record. The caller's record pointer leads to the buffer's own record and is
// set before the first step that can fail, but the patches are filled in by recordPatches at the
// end.
int CVelmarchCore::GetPatchPositionData(const cv::Mat& scan, unsigned measurementMode, unsigned char resolutionMode,
                                        tZEZ_PatchPositionData*& record, const char* qrImagePath,
                                        unsigned qrModuleScale, int* qrResult)
{
    SDKLOG_printf("%s(width:%u height:%u measurementMode:%u resolutionMode:%u) start\n", __func__, scan.cols, scan.rows,
                  measurementMode, resolutionMode);
    const auto lock = LockRecognition();
    // A new sheet: the verdicts of the last recognition are not this one's.
    m_confidence = m_warn_confidence = 0;
    // Cleared up front, so a call that fails early does not hand out the patches of the sheet
    // before.
    m_pBuffer->ClearPatchPositionData();
    record = &m_pBuffer->GetPatchPositionData();

    if (!renewExtractor(measurementMode))
        return SDKLOG_Result(__func__, err::kPreMeasureNoExtractor);
    int result = m_pPatchExtractor->SetCisWholeImage(scan, nullptr, false, false, false);
    SDKLOG_printf("SetCisWholeImage -> %d(%s)\n", result, ZR::ResultName(result));
    if (result != SUCCESS) {
        SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
        return SDKLOG_Result(__func__, err::kPreMeasureScanRefused);
    }

    if (qrImagePath) {
        // Removed before the search, so that an image left by an earlier sheet is not taken for a
        // candidate of this one.
        DeleteQrImageBeforePreMeasurement(qrImagePath);
        const QrSearch search = saveQrCandidates(qrImagePath, qrModuleScale);
        // A write failure takes precedence over the detection code, which is SUCCESS in that case.
        result = search.writeFailure.value_or(search.detection);
        if (qrResult)
            *qrResult = result;
    }

    // The extractor is new, so the mode set on the previous one is gone and must be given again
    // before detection.
    m_pPatchExtractor->SetResolutionMode(static_cast<ResolutionMode>(resolutionMode));
    // When the type asks for no detection, the earlier result stands: that of the QR search if
    // there was one, otherwise that of loading the scan.
    result = detectPatches().value_or(result);
    if (result != SUCCESS) {
        SetPremeasurementError(result, PREMEASURE_E_UNEXPECTED, kCurrentErrno, nullptr);
        return SDKLOG_Result(__func__, result == OUT_OF_MEMORY ? err::kOutOfMemory : err::kPreMeasureDetection);
    }
    ReservePaperInfo(true);
    // The matrix type skips this step: its grid was given by the caller.
    if (m_preMeasureType == KQ5_PREMEASURE_AUTO)
        evaluatePreMeasurement();
    return SDKLOG_Result(__func__, recordPatches());
}

int CVelmarchCore::GetPatchPositionData(unsigned char* image, unsigned width, unsigned height, unsigned measurementMode,
                                        unsigned char resolutionMode, tZEZ_PatchPositionData*& record,
                                        const char* qrImagePath, unsigned qrModuleScale, int* qrResult)
{
    return GetPatchPositionData(CopyOfScan(image, width, height), measurementMode, resolutionMode, record, qrImagePath,
                                qrModuleScale, qrResult);
}

// An empty optional means that this type calls for no detection, which no result code could say
// without being mistaken for an outcome.
std::optional<int> CVelmarchCore::detectPatches()
{
    if (m_preMeasureType != KQ5_PREMEASURE_AUTO && m_preMeasureType != KQ5_PREMEASURE_MATRIX)
        return std::nullopt;

    ChartParamter grid;
    grid[ChartParamter::kColumns] = m_preMeasureCols;
    grid[ChartParamter::kRows] = m_preMeasureRows;
    const bool isMatrix = m_preMeasureType == KQ5_PREMEASURE_MATRIX;
    // For the automatic type the chart type is kNone and the grid pointer null, so the stored rows
    // and columns have no influence.
    const int result = m_pPatchExtractor->DetectPatchForWholeImage(
        AREA_MAX, kMinConfidence, &kMeasurementSequencerOptions, isMatrix ? ZR::ChartType::kVAro : ZR::ChartType::kNone,
        isMatrix ? &grid : nullptr);
    SDKLOG_printf("DetectPatchForWholeImage -> resultRecog=%d(%s)\n", result, ZR::ResultName(result));
    return result;
}

int CVelmarchCore::recordPatches()
{
    const ZR::tagChartPaper paper = m_pPatchExtractor->GetChartPaper();
    const ZR::RectL frame = paper.PaperFrameRect.BoundingBox();
    // Tested before the record is touched; a frame without width or height ends the call here.
    if (frame.right <= frame.left || frame.bottom <= frame.top) {
        SDKLOG_printf("Paper size error: [Left:%d Top:%d Right:%d Bottom:%d]\n", frame.left, frame.top, frame.right,
                      frame.bottom);
        return err::kEmptyPaper;
    }

    const PatchLists& lists = m_pPatchExtractor->cisPatchLists_;
    if (lists.size() > AREA_MAX)
        SDKLOG_printf("Warning: Too mary areas(%d).  Using %d areas.\n", static_cast<int>(lists.size()), AREA_MAX);
    m_pBuffer->WithPatchPositionData([&](tZEZ_PatchPositionData& record) {
        // An empty result is passed on as a null pointer, so createPatchPositionData has to accept
        // one.
        const auto onPaper = TurnedOntoPaper(lists, m_pPatchExtractor->cisToPaperMatrix_);
        createPatchPositionData(&record, lists, paper, onPaper ? &*onPaper : nullptr);
        // first() needs areaCount to be no larger than the number of lists;
        // createPatchPositionData must keep to that.
        LogIncompleteGrids(std::span(lists).first(record.areaCount));
        // Areas that begin outside the scan are moved to its edge: a left of -12 becomes 0. The
        // other fields of the area are not adjusted.
        for (AreaData& area : std::span(record.areas, record.areaCount)) {
            area.left = std::max(area.left, 0);
            area.top = std::max(area.top, 0);
        }
        // Comes last because it works on the record that the steps above have filled.
        // DetermineNextLocalImageBottom later walks this sequence.
        GetWholePatchSequence(&record, m_pPatchExtractor->sequencer_.Sequence());
    });
    return 0;
}

int CVelmarchCore::DetectBarcodeImage(const cv::Mat& scan, const char* qrImagePath, unsigned qrModuleScale,
                                      int* qrResult)
{
    SDKLOG_printf("%s(width:%u height:%u) start\n", __func__, scan.cols, scan.rows);
    // SetCISImage takes the same lock again on this thread, so LockRecognition must allow nesting.
    const auto lock = LockRecognition();
    // Without a path the call ends after loading the scan, and 0 means just that the scan was
    // accepted.
    if (const int result = SetCISImage(scan, false, nullptr); result != 0 || !qrImagePath)
        return result;

    if (const int error = DeleteFile(qrImagePath))
        std::fprintf(stderr, "Can't delete \"%s\" (%s)\n", qrImagePath, ErrorText(error).c_str());
    const QrSearch search = saveQrCandidates(qrImagePath, qrModuleScale);
    // Receives the detection code even when writing failed; GetPatchPositionData reports the write
    // failure here instead.
    if (qrResult)
        *qrResult = search.detection;
    if (search.writeFailure)
        return err::kBarcodeImageWrite;
    SDKLOG_printf("DetectQRCode failed. (retval:%s)\n", ZR::ResultName(search.detection));
    return err::kNoBarcodeCandidate;
}

int CVelmarchCore::DetectBarcodeImage(unsigned char* image, unsigned width, unsigned height, const char* qrImagePath,
                                      unsigned qrModuleScale, int* qrResult)
{
    return DetectBarcodeImage(CopyOfScan(image, width, height), qrImagePath, qrModuleScale, qrResult);
}

// Saves one candidate after another until the detector finds no more or a file cannot be written.
// Each DetectQRCode call must therefore move on to another candidate, or the loop would not end.
// The returned detection code is SUCCESS just when writeFailure is set.
CVelmarchCore::QrSearch CVelmarchCore::saveQrCandidates(const char* path, unsigned moduleScale)
{
    for (;;) {
        QRCodeDetector::Parameters found;
        const int detection = m_pPatchExtractor->DetectQRCode(&kQrParameters, &found);
        SDKLOG_printf("DetectQRCode -> %d(%s)\n", detection, ZR::ResultName(detection));
        if (detection != SUCCESS)
            return {detection, std::nullopt};
        SDKLOG_printf("QRCode candidate detected. (MinContrast:%u CellSizeTolerance:%G)\n", found.minContrast,
                      found.cellSizeTolerance);

        const int written = m_pPatchExtractor->SaveQRImage(path, moduleScale);
        // Taken at once, because the logging that follows may change errno before the error is
        // reported.
        const int error = errno;
        SDKLOG_printf("SaveQRImage -> %d(%s)\n", written, ZR::ResultName(written));
        if (written != SUCCESS) {
            SetPremeasurementError(written, PREMEASURE_E_FILE_WRITE_ERROR, error, path);
            std::fprintf(stderr, "Can't write \"%s\" (%s)\n", path, ErrorText(error).c_str());
            SDKLOG_printf("SaveQRImage(\"%s\") failed. (%s)\n", path, ErrorText(error).c_str());
            return {detection, written};
        }
        tKQ5_BarcodeData content{};
        // The return value is not used: the search goes on to the next candidate whatever the
        // reader says.
        ReadBarcodeData(&content, path);
    }
}

int CVelmarchCore::ReadBarcodeData(tKQ5_BarcodeData*, const char*)
{
    SDKLOG_printf("%s start\n", __func__);
    return SDKLOG_Result(__func__, err::kBarcodeReadUnsupported);
}

int CVelmarchCore::WriteBarcodeData(const char*, const tKQ5_BarcodeData*, const unsigned&, const unsigned&)
{
    return err::kBarcodeWriteUnsupported;
}

} // namespace kq5
