// Reading and clearing what the instrument has sent: scan lines, measurement records and the job list.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgcodecs.hpp>

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace kq5 {
namespace {

/// A scan that takes the instrument's place, for reproducing a recognition from a saved image.
constexpr const char* kCisInputImagePath = "DebugImage/$CisInput.png";
constexpr int kSectionCaptureSeconds = 30;

/// Tries the substitute scan when nothing is cached, and tells whether `scan` now holds it.
bool ReadCisInputImageFile(cv::Mat& scan)
{
    SDKLOG_printf("%s {\n", __func__);
    bool used = false;
    if (scan.empty()) {
        errno = 0;
        scan = ZR::ReadImageFile(kCisInputImagePath, cv::IMREAD_GRAYSCALE);
        used = !scan.empty();
        if (used) {
            SDKLOG_printf("\n***** Using \"%s\" instead of the CIS image. *****\n\n", kCisInputImagePath);
        } else {
            SDKLOG_printf("Error: Can't read \"%s\". (%s)\n", kCisInputImagePath, ErrorText(errno).c_str());
            errno = 0;
        }
    }
    SDKLOG_printf("} %s -> %s\n", __func__, used ? "T" : "F");
    return used;
}

/// Copies the stored lines into `scan`, reusing its pixels when they fit exactly.
int AssembleLines(const CBuffer& buffer, cv::Mat& scan, unsigned& start)
{
    SDKLOG_printf("Reading CIS image...\n");
    unsigned validSize = buffer.GetImageSize();
    if (validSize == 0)
        return err::kNoScan;
    const cv::Size size(CBuffer::kLineWidth, cv::divUp(std::size_t{validSize}, CBuffer::kLineWidth));
    if (validSize % CBuffer::kLineWidth != 0)
        SDKLOG_printf("Assertion failed: width:%d height:%d validSize:%u\n", size.width, size.height, validSize);
    if (scan.size() != size)
        scan = cv::Mat::zeros(size, CV_8UC1);
    SDKLOG_printf("rowStep:%u colStep:%u\n", static_cast<unsigned>(scan.step[0]), static_cast<unsigned>(scan.step[1]));

    unsigned width = 0;
    unsigned height = 0;
    const int result = buffer.ReadImageBuffer(scan.data, &start, &width, &height, &validSize, validSize);
    SDKLOG_printf("*pWidth:%u *pHeight:%u\n", width, height);
    SDKLOG_printf("gCisImage[width:%d height:%d validSize:%u start:%u]\n", scan.cols, scan.rows, validSize, start);
    return result;
}

int ReadWholeScan(CBuffer& buffer, cv::Mat& scan, unsigned* start, bool callerHoldsPixels)
{
    constexpr const char* kOperation = "GetImageData2";
    SDKLOG_printf("%s {\n", kOperation);
    if (callerHoldsPixels)
        SDKLOG_printf("Warning: pImage != NULL.\n");

    scan = buffer.GetCisImage();
    unsigned firstLine = 0;
    const int result = ReadCisInputImageFile(scan) ? 0 : AssembleLines(buffer, scan, firstLine);
    buffer.SetCisImage(scan);
    if (result == 0 && start)
        *start = firstLine;
    SDKLOG_printf("} %s -> %d (w:%u h:%u size:%u start:%u)\n", kOperation, result, static_cast<unsigned>(scan.cols),
                  static_cast<unsigned>(scan.rows), static_cast<unsigned>(scan.total()), firstLine);
    return result;
}

} // namespace

int CVelmarchCore::GetImageData2(cv::Mat& scan, unsigned* start)
{
    return ReadWholeScan(*m_pBuffer, scan, start, !scan.empty());
}

int CVelmarchCore::GetImageData2(unsigned char*& image, unsigned* start, unsigned* width, unsigned* height,
                                 unsigned* size)
{
    cv::Mat scan;
    const int result = ReadWholeScan(*m_pBuffer, scan, start, image != nullptr);
    image = scan.data;
    *width = static_cast<unsigned>(scan.cols);
    *height = static_cast<unsigned>(scan.rows);
    if (size)
        *size = static_cast<unsigned>(scan.total());
    return result;
}

int CVelmarchCore::GetImageData(unsigned char* buffer, unsigned* start, unsigned* width, unsigned* height,
                                unsigned* size, unsigned bufSize) const
{
    unsigned unwanted[4] = {};
    start = start ? start : &unwanted[0];
    width = width ? width : &unwanted[1];
    height = height ? height : &unwanted[2];
    size = size ? size : &unwanted[3];

    if (!buffer) {
        *size = m_pBuffer->GetImageSize();
        SDKLOG_printf("%s -> %d (validSize:%u)\n", __func__, 0, *size);
        return 0;
    }
    const int result = m_pBuffer->ReadImageBuffer(buffer, start, width, height, size, bufSize);
    SDKLOG_printf("%s(bufSize:%u) -> %d (w:%u h:%u validSize:%u)\n", __func__, bufSize, result, *width, *height, *size);
    return result;
}

int CVelmarchCore::GetImageDataSection(unsigned char* buffer, unsigned* width, unsigned* size, unsigned start,
                                       unsigned end, unsigned bufSize) const
{
    unsigned unwanted = 0;
    const int result = m_pBuffer->ReadImageBufferSection(buffer, width ? width : &unwanted, size ? size : &unwanted,
                                                         start, end, bufSize);
    // Callers ask again and again until the first line is there, which would flood the log.
    if (result != err::kSectionStartMissing && SDKLOG_isOpen()) {
        const auto held = m_pBuffer->GetLineRange();
        SDKLOG_printf("%s -> %d (ImageBuffer[start:%d end:%d])\n", __func__, result, held.first, held.last);
    }
    return result;
}

int CVelmarchCore::GetImageSectionStart(const tKQ5_LineMeasurementData*, unsigned char*, unsigned*, unsigned*,
                                        unsigned start, unsigned end, unsigned bufSize, bool& first, unsigned offset)
{
    const unsigned validStart = first ? offset : start;
    SDKLOG_printf("%s(start:%u end:%u bufSize:%u first:%d)\n", __func__, start, end, bufSize, first);
    SDKLOG_printf("%s(start=%u, end=%u, offset=%u)\n", __func__, start, end, offset);
    SDKLOG_printf("%s(validStart=%u, end=%u)\n", __func__, validStart, end);

    int result = 0;
    if (first || std::cmp_less(m_pBuffer->GetLineRange().last, end)) {
        const tZEZ_CaptureControlData capture{mode::kCaptureRange, mode::kCaptureParameter, validStart, end};
        result = StartCapture(&capture);
        if (result == 0) {
            first = false;
            result = PollingStatus(MECHA_CIS_CAPTURING, mode::kUntilLeft, kSectionCaptureSeconds);
        }
    }
    return SDKLOG_Result(__func__, result);
}

void CVelmarchCore::ClearImageData()
{
    m_pBuffer->ClearImageBuffer();
}

void CVelmarchCore::ClearDataBuffer()
{
    m_pBuffer->ClearDataBuffer();
}

int CVelmarchCore::GetJobList(tZEZ_JobListData* jobs) const
{
    return m_pBuffer->ReadJobListBuffer(jobs);
}

int CVelmarchCore::WriteDataPosition(unsigned index, unsigned area, unsigned row, unsigned column)
{
    return m_pBuffer->WriteDataPosition(index, area, row, column);
}

} // namespace kq5
