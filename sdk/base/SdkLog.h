#pragma once

#include "base/StatusNames.h"

#include <kq5/Records.h>

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace cv {
class Exception;
}

/// Writes a formatted line to the SDK log. While the log is closed it costs one test and evaluates no argument.
#define SDKLOG_printf(...) (::kq5::SDKLOG_isOpen() ? static_cast<void>(::kq5::SDKLOG_printf_(__VA_ARGS__)) : void())

/// Writes the line that names this place in the source.
#define SDKLOG_here() SDKLOG_printf("%s %u:\n", __FILE_NAME__, static_cast<unsigned>(__LINE__))

/// The SDK's text log. It exists only when "./DebugImage" or "./DebugSDK" does; while it is closed every writer does
/// nothing. Any thread may call any function, each write is flushed at once, and no writer changes errno.
namespace kq5 {

/// Opens the log in a new folder named by the local time, which becomes the debug path, or counts one more holder.
/// `file` and `line` name the caller. `writeHeading` runs, without the log's lock, after a new file was begun.
/// Returns whether the log is open.
bool SDKLOG_open_(const char* file, unsigned line, const std::function<void()>& writeHeading = {});

/// Releases one holder. The last one closes the file, and the algorithm log with it.
void SDKLOG_close_(const char* file, unsigned line);

/// Goes on in a new folder and file, and takes an open algorithm log along.
void SDKLOG_reopen(const std::function<void()>& writeHeading = {});

bool SDKLOG_isOpen();

/// Writes formatted text, after a note if errno has changed, and returns its length. A null `%s` prints "(null)".
int SDKLOG_printf_(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Log an operation's result, as a line of its own or as the line that closes its "name {", and return it.
int SDKLOG_Result(const char* name, int result);
int SDKLOG_Leave(const char* name, int result);

/// Writes `text` `times` times. A `maxLength` other than 0 bounds a fixed field that may lack its terminator.
void SDKLOG_puts(const char* text, unsigned times = 1, unsigned long maxLength = 0);

void SDKLOG_putc(int character, unsigned times = 1);
void SDKLOG_flush();

/// Writes a local time stamp without a line end; null means now.
void SDKLOG_WriteTime(const std::time_t* time);

/// Lends the log's file to a dump, under the log's lock, and flushes afterwards. Does nothing while the log is closed.
/// Lines are logged under other locks, so `write` must take none: lock the data first, or dump a copy.
void SDKLOG_WithFile(const std::function<void(std::FILE*)>& write);

void SDKLOG_Dump(const tKQ5_SystemInfo& info);
void SDKLOG_Dump(const tKQ5_ChartCoordinate& chart);

/// Dumps a chart and its patch colours: one array per area, entries `stride` bytes apart (0: packed RGB or CMYK).
void SDKLOG_Dump(const tKQ5_ChartCoordinate& chart, const float* const* patchColorArrays, bool isRGB, bool isColor,
                 int stride);

/// Reports a caught exception to the standard error stream and the log; null stands for one of unknown type.
void ReportException(const std::exception* exception, const char* where);
void ReportException(const cv::Exception& exception, const char* where);

/// Reports the exception being handled in the form that fits its type. Call it only inside a catch block.
void ReportCurrentException(const char* where) noexcept;

/// Whether the exception being handled is an allocation failure, of the standard library or of OpenCV.
bool IsCurrentExceptionOutOfMemory() noexcept;

/// The system's message for an errno value.
std::string ErrorText(int errorNumber);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

/// The debug path followed by `name`, which may be null.
std::string DebugFilePath(const char* name);

/// Opens a file of the debug folder with a stream mode or, when `mode` is null, for writing with open(2) `flags`.
/// Null when that fails or there is no debug folder.
UniqueFile FOpenDebugFile(const char* name, const char* mode, int flags);

} // namespace kq5
