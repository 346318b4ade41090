#pragma once

// Small words for this room's log lines.

#include "foundation/AlgorithmLog.h"

#include <ostream>

namespace ZR::PatchLog {

/// The size of a container for a "%u".
template <typename Container>
unsigned Count(const Container& items)
{
    return static_cast<unsigned>(items.size());
}

constexpr const char* OkOrNg(bool ok)
{
    return ok ? "OK" : "NG";
}

constexpr const char* TOrF(bool value)
{
    return value ? "T" : "F";
}

/// Logs the time of day and a line end.
inline void LogTime()
{
    WriteToLog([](std::ostream& log) {
        WriteTime(nullptr, log);
        log << '\n';
    });
}

} // namespace ZR::PatchLog
