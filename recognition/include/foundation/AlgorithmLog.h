#pragma once

// The algorithm log: one process-wide text file in the debug folder. It is open only while a debug path is set and
// somebody holds it; while it is closed, every output call returns after one test. All of it may be used from any
// thread, and from the constructors and destructors of static objects.

#include "foundation/Result.h"
#include "foundation/cvTimer.h"

#include <opencv2/core.hpp>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <exception>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

/// Log_printf() that does not even evaluate its arguments while the log is closed.
#define ZR_LOG(...) (::ZR::IsLogOpen() ? static_cast<void>(::Log_printf(__VA_ARGS__)) : static_cast<void>(0))

/// A soft assertion: a false condition is counted and logged, and processing goes on.
#define ZR_ASSERT(condition) ZR_ASSERT_AS(condition, #condition)

/// ZR_ASSERT() with the condition's text given separately.
#define ZR_ASSERT_AS(condition, text)                                                                                  \
    ((condition) ? static_cast<void>(0) : ::ZR::ReportFailedAssertion(__FILE__, __LINE__, text))

/// One row of a value-and-name table.
struct EnumItem {
    int value;
    const char* name;
};

namespace ZR {

namespace detail {
extern std::atomic<bool> logIsOpen;
}

/// Guards work that serves only the log, such as drawing a debug image.
inline bool IsLogOpen()
{
    return detail::logIsOpen.load(std::memory_order_relaxed);
}

/// The type of gDebugPath: a string that one thread may replace while another reads it.
class DebugPath {
public:
    constexpr DebugPath() = default;
    DebugPath(const DebugPath&) = delete;
    DebugPath& operator=(const DebugPath&) = delete;

    DebugPath& operator=(std::string_view path);
    void clear() { *this = ""; }

    std::string str() const;
    operator std::string() const { return str(); }
    bool empty() const { return str().empty(); }

    /// The path of a file in the debug folder.
    std::string operator+(std::string_view name) const { return str().append(name); }
};

/// The type of gl_Log: a stream into the log file that drops its text while the log is closed.
class LogStream : public std::ostream {
public:
    using std::ostream::ostream;
    bool is_open() const { return IsLogOpen(); }
};

} // namespace ZR

/// The current debug folder, ending in "/"; empty while debug output is off. The SDK log sets it.
extern ZR::DebugPath gDebugPath;

/// The log as a stream. Prefer ZR::WriteToLog(), which formats nothing while the log is closed.
extern ZR::LogStream& gl_Log;

extern int gl_LogOpenCount;                              ///< Holders of the open log.
extern std::atomic<std::uint32_t> gl_LogAssertFailCount; ///< Failed assertions since the log file was opened.
extern std::atomic<std::uint32_t> gl_LogFileCount;       ///< The number of the next numbered debug file.
extern std::atomic<int> gl_PrevErrno;                    ///< The errno last noted, by this log or by the SDK log.
extern cvTimer gl_LogTimer;   ///< Runs since the log file was opened. To time a step, use a LogScope or a cvTimer.
extern double gl_LastLogTime; ///< The reading of gl_LogTimer at the last flush.
extern double gl_LogInterval; ///< The least time between two unforced flushes, in seconds.

/// The names of the codes in Result.h.
extern const std::array<EnumItem, 33> kRetCodeEnumItems;

/// Opens the log in the debug folder, or counts one more holder. Without a debug folder it does nothing.
/// Returns false only when the file cannot be opened. `file` and `line` name the caller.
bool Log_open_(const char* file, unsigned line);

/// Releases one holder, and closes the log when that was the last one or when forced.
void Log_close_(const char* file, unsigned line, bool force);

/// Writes out buffered text when forced, or when gl_LogInterval has passed since the last time.
void Log_flush(bool force);

/// Logs formatted text, after a note if errno has changed. Returns as osvprintf(), or 0 while the log is closed.
[[gnu::format(printf, 1, 2)]] int Log_printf(const char* format, ...);

/// Log_printf() without the note on errno.
[[gnu::format(printf, 1, 0)]] int Log_vprintf(const char* format, va_list args);

/// Log a text (which may be null) or a character `n` times.
void Log_puts(const char* text, unsigned n = 1);
void Log_putc(char c, unsigned n = 1);

/// Logs a time stamp and the seconds since the log was opened.
void Log_PrintTime();

/// Writes a time (now, if null) as local time. In the log, the seconds since the first and the previous stamp follow.
void WriteTime(const std::time_t* time, std::ostream& os);

/// Write formatted text, cut to 4095 characters. Return its uncut length, or a negative number on failure.
[[gnu::format(printf, 2, 3)]] int osprintf(std::ostream& os, const char* format, ...);
[[gnu::format(printf, 2, 0)]] int osvprintf(std::ostream& os, const char* format, va_list args);

/// The name of a value; null when it has none, and while the log is closed. For a "%s", see ZR::Printable().
const char* EnumValueToString(const EnumItem* table, unsigned count, int value);
const char* RetvalName(int code);

/// Logs the state of each check in a word of confidence flags; the checks that passed only if `all` is set.
void DumpConfidenceFlags(unsigned flags, bool all);

/// Logs the names of a stream's state bits, without a line end.
void DumpIoState(unsigned state, const char* separator);

/// Report an exception caught in `where` to standard error and to the log, and return its result code.
/// A null `e` stands for an exception that is not a std::exception.
int ExceptionHandler(const std::exception* e, const char* where);
int ExceptionHandler(const cv::Exception& e, const char* where);

namespace ZR {

/// Makes a name that may be null safe for a "%s".
constexpr const char* Printable(const char* name)
{
    return name ? name : "(null)";
}

/// RetvalName() for a "%s".
inline const char* ResultName(int code)
{
    return Printable(RetvalName(code));
}

/// Keeps other threads from writing to, opening or closing the log. The owner may go on logging.
[[nodiscard]] std::unique_lock<std::recursive_mutex> LockLog();

/// Calls `write(std::ostream&)` on the log, undisturbed by other threads; does nothing while the log is closed.
template <typename Write>
void WriteToLog(Write&& write)
{
    if (!IsLogOpen())
        return;
    const auto lock = LockLog();
    write(gl_Log);
}

/// The failing branch of ZR_ASSERT().
void ReportFailedAssertion(const char* file, int line, const char* condition);

/// The text with which ExceptionHandler() describes an exception.
std::string ExceptionReport(const std::exception* e, const char* where);
std::string ExceptionReport(const cv::Exception& e, const char* where);

/// Runs the body of an entry point and returns its result code, or ExceptionHandler()'s if it throws.
template <typename Body>
int CatchExceptions(const char* where, Body&& body)
{
    try {
        return body();
    } catch (const cv::Exception& e) {
        return ExceptionHandler(e, where);
    } catch (const std::exception& e) {
        return ExceptionHandler(&e, where);
    } catch (...) {
        return ExceptionHandler(nullptr, where);
    }
}

/// Holds the log open for as long as it lives. As a member, declare it first so that it is released last.
class LogHolder {
public:
    explicit LogHolder(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());
    ~LogHolder();
    LogHolder(const LogHolder&) = delete;
    LogHolder& operator=(const LogHolder&) = delete;

private:
    const char* file_;
    unsigned line_;
};

/// The line that a LogScope writes when it ends without Leave().
enum class LogExit {
    Timed, ///< "%s end (elapsed: %G(s))\n"
    Plain, ///< "%s end\n"
    None,  ///< No line: the operation has none, or logs its own with Elapsed().
};

/// Traces an operation: a start line now, and an exit line on the way out (but none when an exception passes).
///
///     LogScope trace(__func__);                    // "%s start\n" ... "%s end (elapsed: %G(s))\n"
///     LogScope trace(__func__, LogExit::Plain);    // "%s start\n" ... "%s end\n"
///     LogScope trace(__func__, LogExit::Timed, "%s(length:%u) start\n", __func__, length);
///     return trace.Leave(SUCCESS);                 // "%s -> %s (elapsed: %G(s))\n" in place of the end line
class LogScope {
public:
    explicit LogScope(const char* name, LogExit exit = LogExit::Timed);

    /// With a start line of the caller's own.
    [[gnu::format(printf, 4, 5)]] LogScope(const char* name, LogExit exit, const char* format, ...);

    /// Without a start line.
    static LogScope ExitOnly(const char* name, LogExit exit = LogExit::Timed) { return {NoStartLine{}, name, exit}; }

    ~LogScope();
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

    /// Logs the result as the exit line, and returns it.
    int Leave(int result);

    /// Drops the exit line.
    void Dismiss() { exit_ = LogExit::None; }

    /// Seconds since the scope began; 0 if the log was closed then.
    double Elapsed() const { return timed_ ? timer_.GetSec() : 0.0; }

private:
    struct NoStartLine {};
    LogScope(NoStartLine, const char* name, LogExit exit);

    const char* name_;
    LogExit exit_;
    bool timed_;
    int exceptionsAtStart_ = 0;
    cvTimer timer_;
};

} // namespace ZR

// Most recognition classes live in the global namespace.
using ZR::LogExit;
using ZR::LogScope;
