#pragma once

#include <opencv2/core/mat.hpp>

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The library opens files by fixed names in folders that others may write to: the working directory, the debug folder,
// the temporary folders. Someone may have planted a link there, to make us write elsewhere, or a pipe, to stop us for
// good. So nothing here follows a final link or waits for a peer, and only a regular file (or a real folder of this
// user) is taken. After a failure, errno holds the reason.

namespace ZR {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// Whether a final symbolic link is followed: never for a name of our own, but for a path that the caller gave us to
/// open, since opening it is the job.
enum class Links { kRefused, kFollowed };

/// A descriptor of the regular file at `path`, opened with open(2) `flags` (O_CREAT with `mode`); -1 on failure.
int OpenRegularFile(const std::string& path, int flags, mode_t mode = 0666, Links links = Links::kRefused);

/// The regular file at `path`, opened for reading.
File OpenFileToRead(const std::string& path, Links links = Links::kRefused);

/// The regular file at `path`, emptied and opened for writing; a missing one is created. Prefer ReplaceFile, which
/// leaves no part of a file behind.
File OpenFileToWrite(const std::string& path);

/// The regular file at `path`, opened for appending; a missing one is created.
File OpenFileToAppend(const std::string& path);

/// Reads the bytes of a regular file.
std::optional<std::vector<unsigned char>> ReadRegularFile(const std::string& path, Links links = Links::kRefused);

/// Reads an image, as cv::imread would with `flags`; empty on failure. Use it in place of cv::imread.
cv::Mat ReadImageFile(const std::string& path, int flags, Links links = Links::kRefused);

/// Replaces whatever regular file `path` names by a new one holding `bytes`. The new file is written whole beside it
/// and then renamed over it, so a failed write leaves neither a part nor a stray file. A link under the name is
/// replaced, never followed; anything else that is not a regular file is left alone, and the write fails.
bool ReplaceFile(const std::string& path, std::span<const unsigned char> bytes);
bool ReplaceFile(const std::string& path, std::string_view text);

/// Adds `text` to the end of a regular file, which is created when missing.
bool AppendToFile(const std::string& path, std::string_view text);

/// Encodes an image in the format of the path's extension, and replaces the file by it. Use it in place of
/// cv::imwrite.
bool WriteImageFile(const std::string& path, const cv::Mat& image, const std::vector<int>& parameters = {});

/// The bytes of an image in the format of `extension` (".png", say); none when the format cannot hold it.
std::optional<std::vector<unsigned char>> EncodeImage(const std::string& extension, const cv::Mat& image,
                                                      const std::vector<int>& parameters = {});

/// The same into `bytes`, whose capacity serves as far as it goes. False, and `bytes` empty, when the format cannot
/// hold the image.
bool EncodeImage(const std::string& extension, const cv::Mat& image, std::vector<unsigned char>& bytes,
                 const std::vector<int>& parameters = {});

/// Whether `path` is a folder of this user itself, not a link to one.
bool IsOwnFolder(const std::string& path);

/// Makes the folder, or takes the one that is there if it is a folder of this user.
bool MakeOwnFolder(const std::string& path, mode_t mode);

} // namespace ZR
