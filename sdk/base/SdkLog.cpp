/*
 * Keeps one log file that several holders share, and opens further files in the same debug folder.
 * The first open creates a time-stamped folder and log, later opens just raise a count, and the
 * file closes when the count is back at 0. Text reaches the file through WriteAndFlush, which does
 * nothing while the log is closed and otherwise writes and flushes under gFileMutex. Exception
 * reports go to stderr as well.
 */
#include "base/SdkLog.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace kq5 {
namespace {

constexpr std::array kDebugPathCandidates{"./DebugImage", "./DebugSDK"};
constexpr mode_t kFolderPermissions = 0777;
constexpr mode_t kFilePermissions = 0600;
constexpr std::chrono::milliseconds kNameTakenPause{500};

// All of this is constant-initialised and has nothing to destroy, so static objects may log as they come and go.
std::mutex gHolderMutex; ///< Serialises opening and closing, and guards the count. Taken before gFileMutex.
int gLogOpenCount = 0;
// Recursive because BeginLogFile and SDKLOG_close_ hold it while calling SDKLOG_puts and its like,
// which lock it again.
std::recursive_mutex gFileMutex;
std::atomic<std::FILE*> gSDKLog = nullptr;

/// Callers log between a failed system call and their look at errno.
class ErrnoKeeper {
public:
    ErrnoKeeper() = default;
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;
    ~ErrnoKeeper() { errno = m_value; }

private:
    int m_value = errno;
};

template <typename Write>
void WriteAndFlush(const Write& write)
{
    if (!SDKLOG_isOpen())
        return;
    // Declared before the lock, so it is destroyed after it and restores errno last.
    const ErrnoKeeper keeper;
    const std::scoped_lock lock(gFileMutex);
    // Looks again under the lock, as another thread may have closed the log since the unlocked
    // test.
    if (std::FILE* const file = gSDKLog) {
        write(file);
        std::fflush(file);
    }
}

/// Allocates nothing: the exported functions log outside the frame that catches their exceptions.
void NoteChangedErrno(std::FILE* file, int error)
{
    std::array<char, 128> scratch{};
    // Notes only a change: errors 0, 2, 2 in a row give a single note, 0 -> 2. This strerror_r
    // returns the text, which need not be in scratch.
    if (const int previous = gl_PrevErrno.exchange(error); previous != error)
        std::fprintf(file, "\nNote: errno has changed: %d -> %d (%s)\n", previous, error,
                     strerror_r(error, scratch.data(), scratch.size()));
}

std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

std::string FormatTime(const char* format, std::time_t time)
{
    const std::tm local = LocalTime(time);
    std::array<char, 64> text{};
    return {text.data(), std::strftime(text.data(), text.size(), format, &local)};
}

void LogHolderCount(const char* file, unsigned line, const char* operation)
{
    SDKLOG_printf("%s %u: %s (OpenCount(before):%d ThreadID:%u)\n", file, line, operation, gLogOpenCount,
                  static_cast<unsigned>(gettid()));
}

/// Makes a folder for this log under `candidate`, as the debug path, and the log file in it.
UniqueFile CreateLogFile(const char* candidate, std::time_t now)
{
    // A link planted in place of either folder would send the logs and scans wherever it points.
    if (!ZR::IsOwnFolder(candidate))
        return nullptr;
    const std::string folder = cv::format("%s/%s", candidate, FormatTime("%Y%m%d_%H%M%S", now).c_str());
    if (!ZR::MakeOwnFolder(folder, kFolderPermissions))
        return nullptr;
    // Has to be set before FOpenDebugFile, which refuses to work with an empty path. The slash is
    // needed because DebugFilePath merely joins the strings.
    gDebugPath = folder + "/";

    for (;; now = std::time(nullptr)) {
        const std::string name = FormatTime("$SDKLog_%Y%m%d_%H%M%S.txt", now);
        UniqueFile file = FOpenDebugFile(name.c_str(), nullptr, O_WRONLY | O_CREAT | O_EXCL);
        // O_EXCL makes a taken name fail with EEXIST. Names change once a second, so the loop
        // pauses and retries with a fresh time; any other error gives up this candidate.
        if (file || errno != EEXIST)
            return file;
        std::this_thread::sleep_for(kNameTakenPause);
    }
}

bool BeginLogFile(const char* file, unsigned line)
{
    const std::time_t now = std::time(nullptr);
    for (const char* candidate : kDebugPathCandidates) {
        if (UniqueFile log = CreateLogFile(candidate, now)) {
            const std::scoped_lock lock(gFileMutex);
            // From here the global owns the stream, until SDKLOG_close_ closes it. Holding the
            // lock keeps other threads' lines from getting in before the heading.
            gSDKLog = log.release();
            SDKLOG_WriteTime(nullptr);
            SDKLOG_puts(" Log opened.\n");
            LogHolderCount(file, line, "SDKLOG_open_");
            gLogOpenCount = 1;
            SDKLOG_putc('\n');
            return true;
        }
    }
    gDebugPath.clear();
    return false;
}

/// The open(2) flags of a stdio mode such as "w" or "a+".
int FlagsOfMode(std::string_view mode)
{
    // The plus may stand anywhere, so "r+b" and "rb+" both allow updates. For example, "a+" gives
    // O_RDWR | O_CREAT | O_APPEND, while "r" never creates a file.
    const bool update = mode.find('+') != std::string_view::npos;
    switch (mode.empty() ? 'r' : mode.front()) {
    case 'w':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return update ? O_RDWR : O_RDONLY;
    }
}

void Report(const std::string& report)
{
    std::fputs(report.c_str(), stderr);
    SDKLOG_puts(report.c_str());
}

} // namespace

bool SDKLOG_open_(const char* file, unsigned line, const std::function<void()>& writeHeading)
{
    {
        const std::scoped_lock lock(gHolderMutex);
        if (SDKLOG_isOpen()) {
            LogHolderCount(file, line, "SDKLOG_open_");
            ++gLogOpenCount;
            return true;
        }
        if (!BeginLogFile(file, line))
            return false;
    }
    // Runs only for the caller that created the file, and after gHolderMutex is released, so the
    // callback may itself open or close the log without deadlock.
    if (writeHeading)
        writeHeading();
    return true;
}

void SDKLOG_close_(const char* file, unsigned line)
{
    const std::scoped_lock holderLock(gHolderMutex);
    if (!SDKLOG_isOpen())
        return;
    LogHolderCount(file, line, "SDKLOG_close_");
    // With two holders the first close takes the count from 2 to 1 and leaves the file open.
    if (--gLogOpenCount > 0)
        return;

    Log_close_(__FILE_NAME__, __LINE__, true);
    const std::scoped_lock fileLock(gFileMutex);
    SDKLOG_WriteTime(nullptr);
    SDKLOG_puts(" Log closed.\n");
    // Under gFileMutex no writer can still be using the stream, and later ones find null.
    std::fclose(gSDKLog.exchange(nullptr));
}

// Gives up one hold and takes it back. A count of 1 therefore leads to a new file with a heading,
// whereas 2 goes to 1 and back to 2 with the same file and no heading.
void SDKLOG_reopen(const std::function<void()>& writeHeading)
{
    const bool algorithmLogWasOpen = ZR::IsLogOpen();
    SDKLOG_close_(__FILE_NAME__, __LINE__);
    SDKLOG_open_(__FILE_NAME__, __LINE__, writeHeading);
    if (algorithmLogWasOpen)
        Log_open_(__FILE_NAME__, __LINE__);
}

bool SDKLOG_isOpen()
{
    return gSDKLog.load(std::memory_order_relaxed) != nullptr;
}

int SDKLOG_printf_(const char* format, ...)
{
    if (!format)
        return 0;
    // Saved first, before locking or writing can change it.
    const int error = errno;
    int length = 0;
    va_list arguments;
    va_start(arguments, format);
    WriteAndFlush([&](std::FILE* file) {
        NoteChangedErrno(file, error);
        length = std::vfprintf(file, format, arguments);
    });
    va_end(arguments);
    return length;
}

int SDKLOG_Result(const char* name, int result)
{
    SDKLOG_printf("%s -> %d\n", name, result);
    return result;
}

int SDKLOG_Leave(const char* name, int result)
{
    SDKLOG_printf("} %s -> %d\n", name, result);
    return result;
}

void SDKLOG_puts(const char* text, unsigned times, unsigned long maxLength)
{
    if (!text)
        return;
    WriteAndFlush([&](std::FILE* file) {
        // With a nonzero maxLength the text needs no terminator within that length; 0 means up to
        // the terminator.
        const std::size_t length = maxLength == 0 ? std::strlen(text) : strnlen(text, maxLength);
        for (unsigned i = 0; i < times; ++i)
            std::fwrite(text, 1, length, file);
    });
}

void SDKLOG_putc(int character, unsigned times)
{
    WriteAndFlush([&](std::FILE* file) {
        for (unsigned i = 0; i < times; ++i)
            std::fputc(character, file);
    });
}

void SDKLOG_flush()
{
    WriteAndFlush([](std::FILE*) {});
}

void SDKLOG_WriteTime(const std::time_t* time)
{
    WriteAndFlush([&](std::FILE* file) {
        const std::tm local = LocalTime(time ? *time : std::time(nullptr));
        std::fprintf(file, "%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour, local.tm_min, local.tm_sec);
    });
}

void SDKLOG_WithFile(const std::function<void(std::FILE*)>& write)
{
    // The callback runs under gFileMutex. It may write to the log, but must not open or close it:
    // that would take gHolderMutex second, against the lock order.
    WriteAndFlush(write);
}

void ReportException(const std::exception* exception, const char* where)
{
    Report(ZR::ExceptionReport(exception, where));
}

void ReportException(const cv::Exception& exception, const char* where)
{
    Report(ZR::ExceptionReport(exception, where));
}

void ReportCurrentException(const char* where) noexcept
{
    try {
        try {
            // Needs an exception in flight, since a bare throw without one ends the program.
            // cv::Exception derives from std::exception, so it has to be caught first.
            throw;
        } catch (const cv::Exception& exception) {
            ReportException(exception, where);
        } catch (const std::exception& exception) {
            ReportException(&exception, where);
        } catch (...) {
            ReportException(nullptr, where);
        }
    } catch (const std::bad_alloc&) {
        // Building the report allocates, so this fallback prints without making a string.
        SDKLOG_printf("%s: no memory left to report an exception\n", where);
    }
}

bool IsCurrentExceptionOutOfMemory() noexcept
{
    try {
        throw;
    } catch (const cv::Exception& exception) {
        return exception.code == cv::Error::StsNoMem;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string ErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

std::string DebugFilePath(const char* name)
{
    return gDebugPath + (name ? name : "");
}

UniqueFile FOpenDebugFile(const char* name, const char* mode, int flags)
{
    if (gDebugPath.empty())
        return nullptr;
    const std::string path = DebugFilePath(name);
    errno = 0;
    UniqueFile file;
    if (const int descriptor = ZR::OpenRegularFile(path, mode ? FlagsOfMode(mode) : flags, kFilePermissions);
        descriptor >= 0) {
        // Without a mode, `flags` decided creation and access; fdopen's "w" does not truncate. If
        // fdopen fails the descriptor is still open and must be closed here.
        file.reset(fdopen(descriptor, mode ? mode : "w"));
        if (!file)
            close(descriptor);
    }
    SDKLOG_printf("%s(\"%s\", \"%s\") -> %s\n", __func__, path.c_str(), ZR::Printable(mode), file ? "OK" : "NG");
    return file;
}

} // namespace kq5
