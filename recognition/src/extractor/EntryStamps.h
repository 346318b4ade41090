#pragma once

// The time stamps that set an entry point's lines apart in the log.

#include "foundation/AlgorithmLog.h"

namespace ZR {

inline void StampEntry()
{
    Log_putc('\n');
    Log_PrintTime();
}

/// Also writes the log out, unless told not to: the host may not call again for a long time.
inline void StampExit(bool flush = true)
{
    Log_PrintTime();
    Log_putc('\n');
    if (flush)
        Log_flush(true);
}

} // namespace ZR
