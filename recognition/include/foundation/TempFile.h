#pragma once

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Temporary files have predictable names in folders that all users share. So nothing here follows a link, or touches
// anything but a regular file of this user that has no second name. After a failure, errno holds the reason.

/// Creates or empties the file, for its owner only, in the first folder that accepts it: TMPDIR, TEMP, TMP, /var/tmp/,
/// /tmp/, ./, HOME. `mode` holds further std::ios::openmode bits. `os` is left open on the file; it and the two
/// strings may be null.
bool CreateTempFile(const char* fileName, unsigned mode, std::ofstream* os, std::string* pPathname,
                    std::string* pDirectory);

/// Creates the file empty, for its owner only, like CreateTempFile without a stream; but a folder without room for
/// `room` bytes more is passed over, so that what is written later fits.
bool CreateTempFileWithRoom(const char* fileName, std::size_t room, std::string* pPathname);

namespace ZR {

/// Writes an image in the format of the path's extension, creating the file if need be. Use it in place of cv::imwrite.
/// A write that fails removes the file.
bool WriteTempImage(const std::string& path, const cv::Mat& image);

/// Writes `bytes` to a new file, for its owner only, in the first folder of CreateTempFile's that holds them whole; a
/// write that fails removes its file, and the next folder is tried. The names are `nameOf(0)`, `nameOf(1)` and so
/// on up to `attempts`: a name that is taken belongs to someone else, and the next is tried. Gives the full path.
std::optional<std::string> WriteNewTempFile(const std::function<std::string(unsigned)>& nameOf, unsigned attempts,
                                            std::span<const unsigned char> bytes);

/// The path that a file of this name has in the first folder of CreateTempFile's, whether or not that accepts it.
std::string TempFilePath(const char* fileName);

/// Reads an image as 8-bit grey; empty on failure. Use it in place of cv::imread.
cv::Mat ReadTempImage(const std::string& path);

/// Reads the bytes of a file.
std::optional<std::vector<unsigned char>> ReadTempFile(const std::string& path);

} // namespace ZR
