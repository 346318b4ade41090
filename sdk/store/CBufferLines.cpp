// The CIS line buffer.

#include "store/CBuffer.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"

#include <algorithm>
#include <cstring>

namespace kq5 {

int CBuffer::WriteImageBuffer(const tZEZ_ImageData* line, int lineNumber)
{
    return WriteImageLine(lineNumber, [line](tZEZ_ImageData& place) { place = *line; });
}

int CBuffer::NegativeLine()
{
    return err::kNegativeLine;
}

int CBuffer::LineBeyondBuffer()
{
    m_overflow = true;
    return err::kLineBeyondBuffer;
}

unsigned CBuffer::ImageSize() const
{
    return std::max(m_lineRange.last - m_lineRange.first + 1, 0) * kLineWidth;
}

unsigned CBuffer::GetImageSize() const
{
    const std::lock_guard lock(m_lineMutex);
    return ImageSize();
}

CBuffer::LineRange CBuffer::GetLineRange() const
{
    const std::lock_guard lock(m_lineMutex);
    return m_lineRange;
}

void CBuffer::ClearImageBuffer()
{
    const std::lock_guard lock(m_lineMutex);
    SDKLOG_printf("%s\n", __func__);
    // Lines outside the range were never written.
    if (const unsigned size = ImageSize())
        std::memset(&m_lines[m_lineRange.first], 0, size);
    m_lineRange = {};
    m_overflow = false;
    gCisImage.release();
}

int CBuffer::ReadImageBuffer(unsigned char* buffer, unsigned* start, unsigned* width, unsigned* height, unsigned* size,
                             unsigned capacity) const
{
    const std::lock_guard lock(m_lineMutex);
    const unsigned bytes = ImageSize();
    if (bytes == 0)
        return err::kNoScan;
    *size = bytes;
    if (capacity < bytes)
        return err::kScanBufferTooSmall;
    if (m_overflow)
        return err::kScanOverflow;

    std::memcpy(buffer, &m_lines[m_lineRange.first], bytes);
    *start = m_lineRange.first;
    *width = kLineWidth;
    *height = bytes / kLineWidth;
    return 0;
}

int CBuffer::ReadImageBufferSection(unsigned char* buffer, unsigned* width, unsigned* size, unsigned start,
                                    unsigned end, unsigned capacity) const
{
    const std::lock_guard lock(m_lineMutex);
    if (ImageSize() == 0)
        return err::kSectionNoLines;
    if (start >= KQ5_SCAN_LINES_MAX || end >= KQ5_SCAN_LINES_MAX) {
        SDKLOG_printf("Error %d: %s: Out of Range(< %u): start=%u end=%u\n", err::kSectionOutOfRange, __func__,
                      KQ5_SCAN_LINES_MAX, start, end);
        return err::kSectionOutOfRange;
    }
    if (m_overflow) {
        SDKLOG_printf("Error %d: %s: Image buffer overflow\n", err::kSectionOverflow, __func__);
        return err::kSectionOverflow;
    }
    const unsigned bytes = end < start ? 0 : (end - start + 1) * kLineWidth;
    *size = bytes;
    if (bytes == 0 || capacity < bytes)
        return err::kSectionBufferTooSmall;
    if (std::cmp_less(start, m_lineRange.first))
        return err::kSectionStartMissing;
    if (std::cmp_greater(end, m_lineRange.last))
        return err::kSectionEndMissing;

    std::memcpy(buffer, &m_lines[start], bytes);
    *width = kLineWidth;
    return 0;
}

cv::Mat CBuffer::GetCisImage() const
{
    const std::lock_guard lock(m_lineMutex);
    return gCisImage;
}

void CBuffer::SetCisImage(const cv::Mat& image)
{
    const std::lock_guard lock(m_lineMutex);
    gCisImage = image;
}

} // namespace kq5
