// Loaded into the target tools alone: their captions print the time of day, which would make every run of a test
// print another page. Under this clock each run prints the same one.

#include <ctime>

extern "C" std::time_t time(std::time_t* now)
{
    constexpr std::time_t kMidnight = 1767225600; // 1 January 2026, 00:00 UTC
    if (now)
        *now = kMidnight;
    return kMidnight;
}
