/*
 * Writes one process-wide log that printf-style calls and a stream share. Formatted text goes
 * through osvprintf() into gl_Log, whose buffer, a LogFile, appends it to the file under a
 * recursive lock. Openings are counted: the first successful Log_open_() creates the file from the
 * debug path, so that path has to be set beforehand, and the file closes once the count is back at
 * zero or a close is forced. With no file open, Log_printf() returns 0 before it formats.
 */
#include "foundation/AlgorithmLog.h"

#include "foundation/LocalTime.h"
#include "foundation/SafeFile.h"

#include <pthread.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <system_error>

namespace {

constexpr unsigned kRuleLength = 79;
// Two decimal digits each for minor and revision, then two zeros: major 1, minor 2, revision 3
// give 1020300.
constexpr unsigned kOpenCVVersion = CV_VERSION_MAJOR * 1000000 + CV_VERSION_MINOR * 10000 + CV_VERSION_REVISION * 100;

/// Keeps the host's decimal comma out of what this thread formats, where it would split the columns of a CSV file.
class ClassicNumbers {
public:
    ClassicNumbers() = default;
    ~ClassicNumbers() { uselocale(previous_); }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    static locale_t Classic()
    {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
        return classic;
    }

    // The initialiser does the switching: uselocale() changes this thread's locale only and
    // returns the old one, which the destructor puts back.
    locale_t previous_ = uselocale(Classic());
};

/// Passes text on to the log file under the log's lock, so that the file may be closed at any moment.
/// It reports no errors, so the stream on top of it never stops trying.
class LogFile final : public std::streambuf {
public:
    // Takes no lock itself, nor does Close(); the callers hold the log's lock round both.
    bool Open(const std::string& path)
    {
        file_ = ZR::OpenFileToAppend(path);
        ZR::detail::logIsOpen = file_ != nullptr;
        return file_ != nullptr;
    }

    void Close()
    {
        ZR::detail::logIsOpen = false;
        file_.reset();
    }

private:
    std::streamsize xsputn(const char* text, std::streamsize length) override
    {
        const auto lock = ZR::LockLog();
        if (file_)
            std::fwrite(text, 1, static_cast<std::size_t>(length), file_.get());
        // Claims the full length even if nothing was written; a smaller number would set the
        // stream's badbit and silence all later text.
        return length;
    }

    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            const char character = traits_type::to_char_type(c);
            xsputn(&character, 1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        const auto lock = ZR::LockLog();
        if (file_)
            std::fflush(file_.get());
        return 0;
    }

    ZR::File file_;
};

struct LogState {
    LogState() { stream.imbue(std::locale::classic()); }

    // Recursive, because Log_open_() and Log_close_() hold it while each line they write locks it
    // again.
    std::recursive_mutex mutex;
    LogFile file;
    ZR::LogStream stream{&file};
    std::string debugPath;
    std::time_t firstStamp = 0;
    std::time_t previousStamp = 0;
};

/// Built before every other static object and never destroyed, since those log from their constructors and
/// destructors. Unloading only closes the file.
union ImmortalLog {
    ImmortalLog() : state() {}

    ~ImmortalLog()
    {
        const auto lock = ZR::LockLog();
        state.file.Close();
        // The union never runs the string's destructor, so the swap passes its buffer to a
        // temporary that frees it.
        std::string().swap(state.debugPath);
    }

    LogState state;
};

// 101 is the earliest priority open to programs, as those up to 100 are reserved for the
// implementation.
[[gnu::init_priority(101)]] ImmortalLog immortalLog;
constinit LogState& state = immortalLog.state;

std::string ThreadText()
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::showbase << std::hex << pthread_self();
    return text.str();
}

const char* BaseName(const char* path)
{
    // The result points into `path`, which must outlive it: "/a/b.cpp" gives "b.cpp".
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void LogRule()
{
    Log_putc('-', kRuleLength);
    Log_putc('\n');
}

void LogNewHolder(const char* file, unsigned line)
{
    Log_printf("%s %u: %s (OpenCount(before):%d ThreadID:%s)\n", ZR::Printable(file), line, "Log_open_",
               gl_LogOpenCount, ThreadText().c_str());
}

void NoteErrno(int current)
{
    // The exchange stores and compares in one step, so a change is noted once. The note goes out
    // by osprintf(), since Log_printf() would lead back here.
    const int previous = gl_PrevErrno.exchange(current);
    if (previous != current)
        osprintf(gl_Log, "\nNote: errno has changed: %d -> %d (%s)\n", previous, current,
                 std::generic_category().message(current).c_str());
}

[[gnu::format(printf, 1, 0)]] int LogAfterErrnoNote(const char* format, va_list args)
{
    // Read first, since taking the lock or writing may itself change errno.
    const int error = errno;
    const auto lock = ZR::LockLog();
    // The callers' own check ran without the lock, so the log may have closed since.
    if (!ZR::IsLogOpen())
        return 0;
    NoteErrno(error);
    return Log_vprintf(format, args);
}

void LogRepeated(std::string_view text, unsigned count)
{
    ZR::WriteToLog([&](std::ostream& log) {
        for (unsigned i = 0; i < count; ++i)
            log << text;
        Log_flush(false);
    });
}

} // namespace

constinit std::atomic<bool> ZR::detail::logIsOpen = false;

constinit ZR::DebugPath gDebugPath;
constinit ZR::LogStream& gl_Log = immortalLog.state.stream;
constinit int gl_LogOpenCount = 0;
constinit std::atomic<std::uint32_t> gl_LogAssertFailCount = 0;
constinit std::atomic<std::uint32_t> gl_LogFileCount = 0;
constinit std::atomic<int> gl_PrevErrno = 0;
constinit cvTimer gl_LogTimer;
constinit double gl_LastLogTime = 0.0;
constinit double gl_LogInterval = 1.0;

bool Log_open_(const char* file, unsigned line)
{
    const auto lock = ZR::LockLog();
    if (ZR::IsLogOpen()) {
        LogNewHolder(file, line);
        ++gl_LogOpenCount;
        return true;
    }
    // No path means that no log is wanted, which counts as success. The count stays as it is, and
    // Log_close_() returns early while nothing is open.
    if (state.debugPath.empty())
        return true;
    // The path is a prefix and gets no separator: "/tmp/run" gives a name that starts with
    // "/tmp/run$Log_".
    if (!state.file.Open(state.debugPath + ZR::FormatLocalTime(std::time(nullptr), "$Log_%Y%m%d_%H%M%S.txt")))
        return false;

    LogRule();
    WriteTime(nullptr, gl_Log);
    Log_puts(" Log started.\n");
    LogNewHolder(file, line);
    gl_LogOpenCount = 1;
    gl_LogAssertFailCount = 0;
    gl_LogTimer.Start();
    Log_printf("OpenCV %s (%u)\n", CV_VERSION, kOpenCVVersion);
    Log_puts("OMP: Not Used.\n");
    // Besides writing the header out, the forced flush sets gl_LastLogTime to a reading taken
    // after the timer's start, so that later intervals are not measured from an older one.
    Log_flush(true);
    return true;
}

void Log_close_(const char* file, unsigned line, bool force)
{
    const auto lock = ZR::LockLog();
    if (!ZR::IsLogOpen())
        return;
    Log_printf("%s %u: %s(force:%s) (OpenCount(before):%u ThreadID:%s)\n", ZR::Printable(file), line, "Log_close_",
               force ? "T" : "F", static_cast<unsigned>(gl_LogOpenCount), ThreadText().c_str());
    // Three openings need three closes, 3 to 2 to 1 to 0, unless one is forced. The closing lines
    // below must precede Close(), after which LogFile drops text.
    gl_LogOpenCount = force ? 0 : gl_LogOpenCount - 1;
    if (gl_LogOpenCount > 0)
        return;

    Log_printf("Elapsed Time: %G sec.\n", gl_LogTimer.GetSec());
    WriteTime(nullptr, gl_Log);
    Log_printf(" Log closed. (AssertFailCount:%u)\n", gl_LogAssertFailCount.load());
    LogRule();
    state.file.Close();
}

void Log_flush(bool force)
{
    ZR::WriteToLog([force](std::ostream& log) {
        const double now = gl_LogTimer.GetSec();
        // With an interval of 1 and the last flush at 2.0, a call at 2.4 leaves the text buffered
        // and one at 3.0 flushes it.
        if (force || now - gl_LastLogTime >= gl_LogInterval) {
            log.flush();
            gl_LastLogTime = now;
        }
    });
}

int Log_printf(const char* format, ...)
{
    if (!ZR::IsLogOpen())
        return 0;
    va_list args;
    va_start(args, format);
    const int length = LogAfterErrnoNote(format, args);
    va_end(args);
    return length;
}

int Log_vprintf(const char* format, va_list args)
{
    if (!ZR::IsLogOpen())
        return 0;
    const auto lock = ZR::LockLog();
    const int length = osvprintf(gl_Log, format, args);
    Log_flush(false);
    return length;
}

void Log_puts(const char* text, unsigned n)
{
    if (ZR::IsLogOpen())
        LogRepeated(text ? text : "", n);
}

void Log_putc(char c, unsigned n)
{
    LogRepeated({&c, 1}, n);
}

void Log_PrintTime()
{
    ZR::WriteToLog([](std::ostream& log) {
        const double elapsed = gl_LogTimer.GetSec();
        WriteTime(nullptr, log);
        osprintf(log, " Elapsed:%G sec.\n", elapsed);
        Log_flush(false);
    });
}

void WriteTime(const std::time_t* time, std::ostream& os)
{
    const std::time_t stamp = time ? *time : std::time(nullptr);
    const std::string text = ZR::FormatLocalTime(stamp, "%Y/%m/%d %H:%M:%S");
    // Only the log itself gets the offsets and moves the stamps; other streams get the bare time.
    if (&os != &gl_Log) {
        os << text;
        return;
    }

    const auto lock = ZR::LockLog();
    os << text;
    // Stamps of 100, 105 and 112 make the third read (start+12 prev+7). The first stamp outlives a
    // close, so a reopened log still counts from it.
    if (state.firstStamp > 0)
        osprintf(os, " (start+%ld prev+%ld)", stamp - state.firstStamp, stamp - state.previousStamp);
    else
        state.firstStamp = stamp;
    state.previousStamp = stamp;
}

int osprintf(std::ostream& os, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = osvprintf(os, format, args);
    va_end(args);
    return length;
}

int osvprintf(std::ostream& os, const char* format, va_list args)
{
    constexpr std::size_t kLongTextSize = 4096;
    std::array<char, 256> shortText;
    std::unique_ptr<char[]> longText;

    const ClassicNumbers classic;
    va_list argsAgain;
    // The first vsnprintf() uses up `args`, so the second try needs its own copy.
    va_copy(argsAgain, args);
    int length = std::vsnprintf(shortText.data(), shortText.size(), format, args);
    // As unsigned, a failure's negative length is huge and is retried as well. A text of 254
    // characters stays here and one of 255 moves on. The long buffer holds 4095, yet the returned
    // length is that of the uncut text.
    if (static_cast<unsigned>(length) >= shortText.size() - 1) {
        longText.reset(new (std::nothrow) char[kLongTextSize]);
        if (longText)
            length = std::vsnprintf(longText.get(), kLongTextSize, format, argsAgain);
    }
    va_end(argsAgain);

    if (length > 0)
        os << (longText ? longText.get() : shortText.data());
    return length;
}

namespace ZR {

std::unique_lock<std::recursive_mutex> LockLog()
{
    return std::unique_lock(state.mutex);
}

DebugPath& DebugPath::operator=(std::string_view path)
{
    const auto lock = LockLog();
    // Read when a file is next opened; a log already open keeps its file.
    state.debugPath = path;
    return *this;
}

std::string DebugPath::str() const
{
    const auto lock = LockLog();
    return state.debugPath;
}

void ReportFailedAssertion(const char* file, int line, const char* condition)
{
    // Taken from the increment itself, so that failures on several threads get different numbers.
    // It rises without an open log too, but opening a file sets it back to 0.
    const std::uint32_t count = ++gl_LogAssertFailCount;
    ZR_LOG("%s %d: Assertion failed: %s (AssertFailCount:%u)\n", BaseName(file), line, condition, count);
}

LogHolder::LogHolder(const char* file, unsigned line) : file_(BaseName(file)), line_(line)
{
    Log_open_(file_, line_);
}

LogHolder::~LogHolder()
{
    Log_close_(file_, line_, false);
}

LogScope::LogScope(NoStartLine, const char* name, LogExit exit) : name_(name), exit_(exit), timed_(IsLogOpen())
{
    if (timed_) {
        exceptionsAtStart_ = std::uncaught_exceptions();
        timer_.Start();
    }
}

LogScope::LogScope(const char* name, LogExit exit) : LogScope(name, exit, "%s start\n", name) {}

LogScope::LogScope(const char* name, LogExit exit, const char* format, ...) : LogScope(NoStartLine{}, name, exit)
{
    if (!timed_)
        return;
    va_list args;
    va_start(args, format);
    LogAfterErrnoNote(format, args);
    va_end(args);
}

LogScope::~LogScope()
{
    // A higher count than at the start means that an exception is leaving this scope, which then
    // logs no end. A scope begun during unwinding starts at 1 or more and still logs its own.
    if (!IsLogOpen() || std::uncaught_exceptions() > exceptionsAtStart_)
        return;
    if (exit_ == LogExit::Timed)
        Log_printf("%s end (elapsed: %G(s))\n", name_, Elapsed());
    else if (exit_ == LogExit::Plain)
        Log_printf("%s end\n", name_);
}

int LogScope::Leave(int result)
{
    Dismiss();
    ZR_LOG("%s -> %s (elapsed: %G(s))\n", name_, ResultName(result), Elapsed());
    return result;
}

} // namespace ZR
