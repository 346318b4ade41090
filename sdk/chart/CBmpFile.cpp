/*
 * Encodes images into files through OpenCV, and separately reads and writes 8-bit grey BMP files
 * byte by byte. WriteBmpFile shares no state with the class. A CBmpFile holds one open file and
 * one set of pixels: Open fills both, whereas Save needs a file from Create and pixels from
 * InputData, in either order. Memory has packed rows from the top and the file has padded rows
 * from the bottom, so Open and Save both turn the order round.
 */
#include "chart/CBmpFile.h"

#include "base/Bytes.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgcodecs.hpp>

#include <array>
#include <cerrno>
#include <cstdint>

#include <sys/stat.h>

namespace kq5 {
namespace {

constexpr std::uint16_t kSignature = 0x4D42; // "BM"
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitCount = 8;
constexpr std::uint32_t kPaletteEntries = 256;
// This comes to 14 + 40 + 1024 = 1078. Save writes this offset, but Open goes by the one in the
// file's header.
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * kPaletteEntries;

/// Rows are padded to whole words.
std::size_t StoredRowSize(std::size_t width)
{
    // A width of 5 gives 8 and a width of 8 stays 8, so the padding is at most three bytes.
    return (width + 3) / 4 * 4;
}

struct Header {
    std::uint16_t signature = 0;
    std::uint32_t pixelOffset = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
};

/// A file too short for its headers gives no signature.
Header ReadHeader(std::FILE* file)
{
    std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> bytes{};
    Header header;
    if (std::fread(bytes.data(), bytes.size(), 1, file) != 1)
        return header;
    ByteReader reader(bytes);
    reader.ReadInto(header.signature);
    // Skips the file size and the reserved word, which takes the reader from byte 2 to byte 10.
    reader.Skip(2 * sizeof(std::uint32_t)).ReadInto(header.pixelOffset);
    reader.Skip(sizeof kInfoHeaderSize).ReadInto(header.width);
    reader.ReadInto(header.height);
    reader.Skip(sizeof kPlanes).ReadInto(header.bitCount);
    return header;
}

std::array<std::uint8_t, kPixelOffset> MakeHeaderAndPalette(std::uint32_t width, std::uint32_t height)
{
    const auto fileSize = static_cast<std::uint32_t>(StoredRowSize(width) * height + kPixelOffset);
    constexpr std::array<std::uint32_t, 6> kUnusedFields{}; // compression, image size, resolutions, colour counts

    std::array<std::uint8_t, kPixelOffset> bytes{};
    ByteWriter writer(bytes);
    writer.Write(kSignature).Write(fileSize).Write(std::uint32_t{0}).Write(kPixelOffset);
    writer.Write(kInfoHeaderSize).Write(width).Write(height).Write(kPlanes).Write(kBitCount).Write(kUnusedFields);
    // Multiplying repeats the grey in the three low bytes and leaves the fourth zero: 0xC8 becomes
    // 0x00C8C8C8.
    for (std::uint32_t grey = 0; grey < kPaletteEntries; ++grey)
        writer.Write(grey * 0x010101);
    return bytes;
}

bool PixelsLieInFile(const Header& header, std::FILE* file)
{
    struct stat status {};
    if (header.width <= 0 || header.height <= 0 || fstat(fileno(file), &status) != 0)
        return false;
    const auto width = static_cast<std::size_t>(header.width);
    const auto rowsBeforeLast = static_cast<std::size_t>(header.height - 1);
    // The last stored row may lack its padding: at 5 by 2 with an offset of 1078, the file needs
    // 1078 + 8 + 5 = 1091 bytes, not 1094.
    return header.pixelOffset + rowsBeforeLast * StoredRowSize(width) + width <=
           static_cast<std::size_t>(status.st_size);
}

/// The bytes of a file of the path's format; none when there is no such format or it cannot hold the image.
std::vector<unsigned char> Encode(const char* path, const unsigned char* pixels, unsigned width, unsigned height,
                                  bool color)
{
    try {
        // The encoder only reads the pixels.
        const cv::Mat image(static_cast<int>(height), static_cast<int>(width), color ? CV_8UC3 : CV_8UC1,
                            const_cast<unsigned char*>(pixels));
        if (std::vector<unsigned char> bytes; cv::imencode(path, image, bytes))
            return bytes;
    } catch (const std::exception&) {
    }
    return {};
}

/// Unlike cv::imwrite, this notices a full disk; and what was planted under the name is not written through.
bool Store(const char* path, const std::vector<unsigned char>& bytes)
{
    return !bytes.empty() && ZR::ReplaceFile(path, bytes);
}

} // namespace

int WriteBmpFile(const char* path, const unsigned char* pixels, unsigned width, unsigned height, bool color)
{
    // Cleared so that a failure that sets no errno comes out as -1 and not as some older error.
    errno = 0;
    int result = 0;
    if (!path)
        result = EINVAL;
    else if (pixels && width != 0 && height != 0 && !Store(path, Encode(path, pixels, width, height, color)))
        result = errno != 0 ? errno : -1;

    SDKLOG_printf("%s(\"%s\" width:%u height:%u color:%d) -> %d", __func__, path ? path : "(null)", width, height,
                  color, result);
    if (result != 0)
        SDKLOG_printf(" errno=%d (%s)", result, ErrorText(result).c_str());
    SDKLOG_putc('\n');
    return result;
}

int CBmpFile::Create(const char* path)
{
    if (m_file)
        return kAlreadyOpen;
    m_file.reset(ZR::OpenFileToWrite(path).release());
    return m_file ? 0 : kCannotCreate;
}

int CBmpFile::Open(const char* path)
{
    if (m_file)
        return kAlreadyOpen;
    // The members change only after the last row has been read, so a refused file leaves the
    // object as it was.
    UniqueFile file(ZR::OpenFileToRead(path).release());
    if (!file)
        return kCannotOpen;
    const Header header = ReadHeader(file.get());
    if (header.signature != kSignature)
        return kNotBmp;
    if (header.bitCount != kBitCount || header.height < 0)
        return kUnsupportedFormat;
    // Checked before the pixel buffer is allocated, so that a header cannot claim an image larger
    // than its file. A height of zero also ends here.
    if (!PixelsLieInFile(header, file.get()))
        return kNotBmp;

    const auto width = static_cast<unsigned>(header.width);
    const auto height = static_cast<unsigned>(header.height);
    std::vector<unsigned char> pixels(std::size_t{width} * height);
    // Stored row 0 is the bottom one: with a height of 3 it lands in row 2 of the pixels. Seeking
    // to each row passes over the padding.
    for (std::size_t stored = 0; stored < height; ++stored) {
        const auto offset = static_cast<long>(header.pixelOffset + stored * StoredRowSize(width));
        if (std::fseek(file.get(), offset, SEEK_SET) != 0 ||
            std::fread(&pixels[(height - 1 - stored) * width], width, 1, file.get()) != 1)
            return kNotBmp;
    }
    m_file = std::move(file);
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
    return 0;
}

void CBmpFile::Close()
{
    *this = {};
}

// The size is not compared with the sides here; Save refuses pixels that are fewer than width
// times height.
int CBmpFile::InputData(unsigned width, unsigned height, unsigned size, const unsigned char* pixels)
{
    m_width = width;
    m_height = height;
    m_pixels.assign(pixels, pixels + size);
    return 0;
}

int CBmpFile::OutputData(unsigned char* buffer, unsigned* width, unsigned* height, unsigned bufferSize) const
{
    if (m_pixels.empty())
        return kNoPixels;
    *width = m_width;
    *height = m_height;
    // The sides are set before this test, so a caller whose buffer is too small still learns them.
    if (bufferSize < m_pixels.size())
        return kBufferTooSmall;
    std::ranges::copy(m_pixels, buffer);
    return 0;
}

int CBmpFile::Save()
{
    if (!m_file || m_pixels.empty() || m_pixels.size() < std::size_t{m_width} * m_height)
        return kCannotSave;

    const auto header = MakeHeaderAndPalette(m_width, m_height);
    std::fwrite(header.data(), 1, header.size(), m_file.get());
    constexpr std::array<unsigned char, 3> kPadding{};
    for (std::size_t row = m_height; row-- > 0;) {
        std::fwrite(&m_pixels[row * m_width], 1, m_width, m_file.get());
        std::fwrite(kPadding.data(), 1, StoredRowSize(m_width) - m_width, m_file.get());
    }
    // The results of the single writes go unread because a stream keeps its error mark; the flush
    // brings out errors of data still in the buffer.
    return std::fflush(m_file.get()) == 0 && !std::ferror(m_file.get()) ? 0 : kCannotSave;
}

} // namespace kq5
