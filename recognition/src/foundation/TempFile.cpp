#include "foundation/TempFile.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgcodecs.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

using ZR::File;

enum class Access { Read, Write };

bool IsOwnRegularFile(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return false;
    if (S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == geteuid())
        return true;
    errno = EACCES;
    return false;
}

/// Opens a file without changing its content; for writing, a missing one is created.
File OpenOwnFile(const std::string& path, Access access, int extraFlags = 0)
{
    const int flags = (access == Access::Write ? O_WRONLY | O_CREAT : O_RDONLY) | extraFlags;
    const int descriptor = ZR::OpenRegularFile(path, flags, kOwnerOnly);
    if (descriptor < 0)
        return nullptr;
    File file(IsOwnRegularFile(descriptor) ? fdopen(descriptor, access == Access::Write ? "wb" : "rb") : nullptr);
    if (!file) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
}

bool Truncate(const File& file)
{
    return ftruncate(fileno(file.get()), 0) == 0;
}

bool CreateAt(const std::string& path, std::ios::openmode mode, std::ofstream* os)
{
    const File file = OpenOwnFile(path, Access::Write);
    if (!file)
        return false;
    // The file may have been there before; a file system without permissions is no reason to fail.
    const int descriptor = fileno(file.get());
    fchmod(descriptor, kOwnerOnly);

    if (!os) {
        const bool keepsContent = (mode & (std::ios::app | std::ios::in)) != 0 && (mode & std::ios::trunc) == 0;
        return keepsContent || Truncate(file);
    }
    // A stream cannot adopt a descriptor, and by now the path might lead to another file.
    os->open("/proc/self/fd/" + std::to_string(descriptor), mode);
    return os->is_open();
}

/// Writes the whole file, or removes it.
bool Fill(File file, const std::string& path, std::span<const unsigned char> bytes)
{
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    int error = errno;
    if (std::fclose(file.release()) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(path.c_str());
        errno = error != 0 ? error : EIO;
    }
    return written;
}

unsigned Size(const std::string& text)
{
    return static_cast<unsigned>(text.size());
}

unsigned Capacity(const std::string& text)
{
    return static_cast<unsigned>(text.capacity());
}

/// The folders to try, in order, each ending in "/".
std::vector<std::string> CandidateFolders()
{
    const std::array<const char*, 7> candidates{
        std::getenv("TMPDIR"), std::getenv("TEMP"), std::getenv("TMP"), "/var/tmp/", "/tmp/", "./",
        std::getenv("HOME")};
    std::vector<std::string> folders;
    for (const char* candidate : candidates) {
        if (!candidate)
            continue;
        std::string& folder = folders.emplace_back(candidate);
        if (!folder.empty() && !folder.ends_with('/'))
            folder += '/';
    }
    return folders;
}

} // namespace

bool CreateTempFile(const char* fileName, unsigned mode, std::ofstream* os, std::string* pPathname,
                    std::string* pDirectory)
{
    const auto openMode = static_cast<std::ios::openmode>(mode) | std::ios::out;
    if (os && os->is_open())
        os->close();

    std::string directory;
    std::string path;
    bool created = false;
    for (const std::string& folder : CandidateFolders()) {
        directory = folder;
        path = directory + fileName;
        created = CreateAt(path, openMode, os);
        if (created)
            break;
    }
    if (created && pPathname)
        *pPathname = path;
    if (created && pDirectory)
        *pDirectory = directory;

    ZR_LOG("%s(\"%s\" mode:0x%X) -> %s\n", __func__, fileName, static_cast<unsigned>(openMode), created ? "OK" : "NG");
    ZR_LOG("  path: \"%s\" [size:%u capacity:%u]\n", path.c_str(), Size(path), Capacity(path));
    ZR_LOG("  directory: \"%s\" [size:%u capacity:%u]\n", directory.c_str(), Size(directory), Capacity(directory));
    if (pPathname)
        ZR_LOG("  pPathname[size:%u capacity:%u]\n", Size(*pPathname), Capacity(*pPathname));
    if (pDirectory)
        ZR_LOG("  pDirectory[size:%u capacity:%u]\n", Size(*pDirectory), Capacity(*pDirectory));
    return created;
}

bool CreateTempFileWithRoom(const char* fileName, std::size_t room, std::string* pPathname)
{
    for (const std::string& folder : CandidateFolders()) {
        const std::string path = folder + fileName;
        const File file = OpenOwnFile(path, Access::Write);
        if (!file)
            continue;
        const int descriptor = fileno(file.get());
        fchmod(descriptor, kOwnerOnly);
        const int error = posix_fallocate(descriptor, 0, static_cast<off_t>(room));
        if (error == 0 && Truncate(file)) {
            if (pPathname)
                *pPathname = path;
            ZR_LOG("%s(\"%s\" room:%zu) -> \"%s\"\n", __func__, fileName, room, path.c_str());
            return true;
        }
        ZR_LOG("%s: no room in \"%s\" (errno:%d %s)\n", __func__, path.c_str(), error, std::strerror(error));
        unlink(path.c_str());
        errno = error;
    }
    return false;
}

namespace ZR {

bool WriteTempImage(const std::string& path, const cv::Mat& image)
{
    const auto bytes = EncodeImage(std::filesystem::path(path).extension().string(), image);
    if (!bytes)
        return false;
    File file = OpenOwnFile(path, Access::Write);
    if (!file || !Truncate(file)) {
        ZR_LOG("Can't write \"%s\" (errno:%d %s)\n", path.c_str(), errno, std::strerror(errno));
        return false;
    }
    if (Fill(std::move(file), path, *bytes))
        return true;
    ZR_LOG("Can't write \"%s\"; removed it. (errno:%d %s)\n", path.c_str(), errno, std::strerror(errno));
    return false;
}

std::optional<std::string> WriteNewTempFile(const std::function<std::string(unsigned)>& nameOf, unsigned attempts,
                                            std::span<const unsigned char> bytes)
{
    int error = ENOENT;
    for (const std::string& folder : CandidateFolders()) {
        for (unsigned attempt = 0; attempt < attempts; ++attempt) {
            const std::string path = folder + nameOf(attempt);
            File file = OpenOwnFile(path, Access::Write, O_EXCL);
            if (!file && errno == EEXIST)
                continue; // someone else's, perhaps of a process that has the same number in another namespace
            if (file && Fill(std::move(file), path, bytes))
                return path;
            error = errno;
            ZR_LOG("Can't write \"%s\" (errno:%d %s)\n", path.c_str(), error, std::strerror(error));
            break;
        }
    }
    errno = error;
    return std::nullopt;
}

std::string TempFilePath(const char* fileName)
{
    const std::vector<std::string> folders = CandidateFolders();
    return (folders.empty() ? std::string() : folders.front()) + fileName;
}

cv::Mat ReadTempImage(const std::string& path)
{
    const auto bytes = ReadTempFile(path);
    if (!bytes)
        return {};
    cv::Mat image = bytes->empty() ? cv::Mat() : cv::imdecode(*bytes, cv::IMREAD_GRAYSCALE);
    if (image.empty())
        errno = EINVAL;
    return image;
}

std::optional<std::vector<unsigned char>> ReadTempFile(const std::string& path)
{
    const File file = OpenOwnFile(path, Access::Read);
    struct stat status {};
    if (!file || fstat(fileno(file.get()), &status) != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return std::nullopt;
    return bytes;
}

} // namespace ZR
