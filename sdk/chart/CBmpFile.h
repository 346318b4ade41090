#pragma once

#include "base/SdkLog.h"

#include <vector>

namespace kq5 {

/// Writes packed rows of 8-bit grey or, with `color`, of blue, green and red, in the format that the path's extension
/// names. An empty image writes nothing. Returns 0, an errno value, or -1 for a failure without one.
int WriteBmpFile(const char* path, const unsigned char* pixels, unsigned width, unsigned height, bool color);

/// One 8-bit grey BMP file, and its pixels as packed rows from the top. Results are 0 or one of the constants.
class CBmpFile {
public:
    static constexpr int kAlreadyOpen = -1;
    static constexpr int kCannotCreate = -2;
    static constexpr int kCannotSave = -4;
    static constexpr int kCannotOpen = -5;
    static constexpr int kNotBmp = -6;
    static constexpr int kBufferTooSmall = -6;
    static constexpr int kUnsupportedFormat = -7; ///< Not 8 bits a pixel, or not stored from the bottom up.
    static constexpr int kNoPixels = -7;

    /// Opens a new file for Save.
    int Create(const char* path);
    /// Reads a file's pixels, ignoring its palette. The file stays open until Close, unless it is refused.
    int Open(const char* path);
    /// Closes the file and drops the pixels.
    void Close();

    /// Keeps a copy of `size` bytes.
    int InputData(unsigned width, unsigned height, unsigned size, const unsigned char* pixels);
    /// Copies the pixels out.
    int OutputData(unsigned char* buffer, unsigned* width, unsigned* height, unsigned bufferSize) const;
    /// Writes the pixels, with a grey palette, to the file of Create.
    int Save();

private:
    UniqueFile m_file;
    unsigned m_width = 0;
    unsigned m_height = 0;
    std::vector<unsigned char> m_pixels;
};

} // namespace kq5
