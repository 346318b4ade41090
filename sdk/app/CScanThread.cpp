#include "app/CScanThread.h"

#include "app/CVelmarchApp.h"
#include "app/ScanLineWatch.h"
#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "foundation/Result.h"
#include "foundation/TempFile.h"

#include <algorithm>
#include <cerrno>

namespace kq5 {

int CScanThread::captureScan(Scan& scan)
{
    // One query has two meanings: where the scan will end, and afterwards where it began.
    tZEZ_CoordinateData end{};
    if (const int result = m_pCore->GetPostion(&end))
        return result;
    const tZEZ_CaptureControlData wholeSheet{mode::kCaptureSheet, mode::kCaptureParameter, 0, 0};
    if (const int result = m_pCore->StartCapture(&wholeSheet))
        return result;
    if (const int result = awaitEndOfCapture(); result != 0 || !isContinueCapturing(GetFrameworkStatus()))
        return result;

    tZEZ_CoordinateData start{};
    if (const int result = m_pCore->GetPostion(&start))
        return result;
    return collectLines(scan, std::max(start.line, 0), end.line);
}

int CScanThread::awaitEndOfCapture()
{
    ScanLineWatch watch(*m_pCore);
    while (Pause(m_pCore->GetTiming().mechanismStep) && isContinueCapturing(GetFrameworkStatus()) &&
           GetMechaStatus() == MECHA_CIS_CAPTURING) {
        if (watch.HasStalled())
            return err::kPollingLeaveTimeout;
    }
    return 0;
}

int CScanThread::collectLines(Scan& scan, int firstLine, int endLine)
{
    if (firstLine >= CBuffer::kMaxLines || endLine > CBuffer::kMaxLines)
        return err::kSectionOutOfRange;
    if (endLine <= firstLine)
        return err::kSectionBufferTooSmall;

    cv::Mat image(endLine - firstLine, CBuffer::kLineWidth, CV_8UC1);
    ScanLineWatch watch(*m_pCore);
    int result = 0;
    do
        result = m_pCore->GetImageDataSection(image.data, nullptr, nullptr, firstLine, endLine - 1, image.total());
    while ((result == err::kSectionStartMissing || result == err::kSectionEndMissing) &&
           isContinueCapturing(GetFrameworkStatus()) && !watch.HasStalled() && Pause(m_pCore->GetTiming().workerStep));

    if (result == 0)
        scan = {image, static_cast<unsigned>(firstLine)};
    return result;
}

std::string CScanThread::createQrFile()
{
    constexpr const char* kName = "$_QRcode.bmp";
    // The largest symbol has 177 modules a side, and a quiet zone of 4 around them; the picture has 8 bits a pixel,
    // rows padded to whole words, and a palette of 256 entries behind its headers.
    constexpr std::size_t kSide = (177 + 2 * 4) * kQrModuleScale;
    constexpr std::size_t kLargestImage = 14 + 40 + 256 * 4 + (kSide + 3) / 4 * 4 * kSide;
    std::string path;
    if (CreateTempFileWithRoom(kName, kLargestImage, &path))
        return path;
    // Most sheets have no symbol, and never write the file; the write for one that has reports its own failure.
    const int error = errno;
    path = ZR::TempFilePath(kName);
    SDKLOG_printf("CreateTempFileWithRoom(\"%s\") failed. (errno:%d %s) Going on with \"%s\".\n", kName, error,
                  ErrorText(error).c_str(), path.c_str());
    return path;
}

ePreMeasureStatus CScanThread::statusOfFailure(int result)
{
    if (result == err::kOutOfMemory || result == err::kCaptureQrMemory)
        return PREMEASURE_MEMORY_ERROR;
    if (result == err::kSectionOverflow || result == err::kSectionOutOfRange) {
        m_pCore->SetPremeasurementError(FAILURE, PREMEASURE_E_CHARTPAPER_TOO_LONG, kCurrentErrno, nullptr);
        return PREMEASURE_CIS_OVERRUN;
    }
    return isLinkFailure(result) ? PREMEASURE_COMM_ERROR : PREMEASURE_ERROR;
}

} // namespace kq5
