#pragma once

#include <opencv2/core/mat.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Temporary files have predictable names in folders that all users share. So nothing here follows a link, or touches
// anything but a regular file of this user that has no second name. After a failure, errno holds the reason.

/// Creates or empties the file, for its owner only, in the first folder that accepts it: TMPDIR, TEMP, TMP, /var/tmp/,
/// /tmp/, ./, HOME. `mode` holds further std::ios::openmode bits. `os` is left open on the file; it and the two
/// strings may be null.
bool CreateTempFile(const char* fileName, unsigned mode, std::ofstream* os, std::string* pPathname,
                    std::string* pDirectory);

namespace ZR {

/// Writes an image in the format of the path's extension, creating the file if need be. Use it in place of cv::imwrite.
bool WriteTempImage(const std::string& path, const cv::Mat& image);

/// Reads an image as 8-bit grey; empty on failure. Use it in place of cv::imread.
cv::Mat ReadTempImage(const std::string& path);

/// Reads the bytes of a file.
std::optional<std::vector<unsigned char>> ReadTempFile(const std::string& path);

} // namespace ZR
