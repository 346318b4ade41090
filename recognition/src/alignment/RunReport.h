#pragma once

// How an alignment reports its progress and its result.

#include "foundation/AlgorithmLog.h"

#include <filesystem>

namespace ZR {

/// Logs the caller's file and line and writes the log out, so that it shows how far a long run has come.
inline void LogLocation(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    ZR_LOG("%s %d:\n", std::filesystem::path(file).filename().c_str(), line);
    Log_flush(true);
}

/// The same, followed by the time.
inline void LogLocationAndTime(const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    LogLocation(file, line);
    WriteToLog([](std::ostream& log) {
        WriteTime(nullptr, log);
        log << '\n';
    });
}

/// An alignment throws when it finds too few edges to work on, and to the user that is a chart which does not match.
inline int ExceptionAsMismatch(int result)
{
    if (result != EXCEPTION)
        return result;
    ZR_LOG("Substitute: %s -> %s\n", ResultName(EXCEPTION), ResultName(TM_MISMATCH));
    return TM_MISMATCH;
}

} // namespace ZR
