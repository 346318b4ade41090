#include "foundation/SafeFile.h"

#include <opencv2/imgcodecs.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>

namespace ZR {
namespace {

constexpr int kTemporaryNameAttempts = 100;

bool IsRegularFile(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return false;
    if (S_ISREG(status.st_mode))
        return true;
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return false;
}

File Adopt(int descriptor, const char* mode)
{
    if (descriptor < 0)
        return nullptr;
    File file(fdopen(descriptor, mode));
    if (!file) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
}

bool WriteAll(int descriptor, std::span<const unsigned char> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

/// A name beside `path` that nobody is likely to use, so that a clash costs one more try at most.
std::string TemporaryNameBeside(const std::string& path)
{
    static std::atomic<unsigned> counter = 0;
    thread_local std::minstd_rand random(std::random_device{}());
    const std::filesystem::path target(path);
    std::string name(1, '.');
    name.append(target.filename().string());
    for (const unsigned long part : {static_cast<unsigned long>(getpid()), static_cast<unsigned long>(counter++),
                                     static_cast<unsigned long>(random())})
        name.append(1, '.').append(std::to_string(part));
    return (target.parent_path() / name).string();
}

/// A new file beside `path`, made for us alone to fill; the permissions are those that a plain create would give.
int CreateBeside(const std::string& path, std::string& temporary)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = TemporaryNameBeside(path);
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

/// Whether the name holds nothing but, perhaps, a regular file or a link, which renaming replaces.
bool MayBeReplaced(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT;
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        return true;
    errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    return false;
}

} // namespace

int OpenRegularFile(const std::string& path, int flags, mode_t mode, Links links)
{
    // Without O_NONBLOCK, a pipe planted under the name would block the call for good.
    const int noFollow = links == Links::kRefused ? O_NOFOLLOW : 0;
    const int descriptor = open(path.c_str(), flags | noFollow | O_NONBLOCK | O_CLOEXEC, mode);
    if (descriptor < 0)
        return -1;
    if (!IsRegularFile(descriptor)) {
        const int error = errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

File OpenFileToRead(const std::string& path, Links links)
{
    return Adopt(OpenRegularFile(path, O_RDONLY, 0, links), "rb");
}

File OpenFileToWrite(const std::string& path)
{
    return Adopt(OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC), "wb");
}

File OpenFileToAppend(const std::string& path)
{
    return Adopt(OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND), "ab");
}

std::optional<std::vector<unsigned char>> ReadRegularFile(const std::string& path, Links links)
{
    const File file = OpenFileToRead(path, links);
    struct stat status {};
    if (!file || fstat(fileno(file.get()), &status) != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        errno = EIO;
        return std::nullopt;
    }
    return bytes;
}

cv::Mat ReadImageFile(const std::string& path, int flags, Links links)
{
    const auto bytes = ReadRegularFile(path, links);
    if (!bytes)
        return {};
    cv::Mat image;
    try {
        if (!bytes->empty())
            image = cv::imdecode(*bytes, flags);
    } catch (const cv::Exception&) {
        image.release();
    }
    if (image.empty())
        errno = EINVAL;
    return image;
}

bool ReplaceFile(const std::string& path, std::span<const unsigned char> bytes)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!MayBeReplaced(path))
        return false;
    std::string temporary;
    const int descriptor = CreateBeside(path, temporary);
    if (descriptor < 0)
        return false;
    bool done = WriteAll(descriptor, bytes);
    int error = errno;
    if (close(descriptor) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && rename(temporary.c_str(), path.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        unlink(temporary.c_str());
        errno = error;
    }
    return done;
}

bool ReplaceFile(const std::string& path, std::string_view text)
{
    return ReplaceFile(path, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

bool AppendToFile(const std::string& path, std::string_view text)
{
    const int descriptor = OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND);
    if (descriptor < 0)
        return false;
    bool done = WriteAll(descriptor, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    const int error = errno;
    done = close(descriptor) == 0 && done;
    if (!done && error != 0)
        errno = error;
    return done;
}

std::optional<std::vector<unsigned char>> EncodeImage(const std::string& extension, const cv::Mat& image,
                                                      const std::vector<int>& parameters)
{
    if (std::vector<unsigned char> bytes; EncodeImage(extension, image, bytes, parameters))
        return bytes;
    return std::nullopt;
}

bool EncodeImage(const std::string& extension, const cv::Mat& image, std::vector<unsigned char>& bytes,
                 const std::vector<int>& parameters)
{
    try {
        if (!image.empty() && cv::imencode(extension, image, bytes, parameters))
            return true;
    } catch (const cv::Exception&) {
        // An unknown format, or an image that the format cannot hold.
    }
    bytes.clear();
    errno = EINVAL;
    return false;
}

bool WriteImageFile(const std::string& path, const cv::Mat& image, const std::vector<int>& parameters)
{
    const auto bytes = EncodeImage(std::filesystem::path(path).extension().string(), image, parameters);
    return bytes && ReplaceFile(path, *bytes);
}

bool IsOwnFolder(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode) && status.st_uid == geteuid())
        return true;
    errno = S_ISDIR(status.st_mode) ? EACCES : ENOTDIR;
    return false;
}

bool MakeOwnFolder(const std::string& path, mode_t mode)
{
    if (mkdir(path.c_str(), mode) == 0)
        return true;
    return errno == EEXIST && IsOwnFolder(path);
}

} // namespace ZR
