#pragma once

#include "api/CGroupingError.h"
#include "app/CVelmarchApp.h"
#include "core/CVelmarchCore.h"
#include "link/CSearchDevice.h"

#include <atomic>
#include <utility>

namespace kq5 {

/// Everything that the exported functions keep between calls. One is built when the library is loaded.
struct Library {
    Library(const Timing& timing, SearchScope scope) : m_Core(timing), searchScope(std::move(scope)) {}

    CVelmarchCore m_Core;
    CVelmarchApp m_App{&m_Core};
    CGroupingError s_grouping;
    std::atomic<bool> gFirstLog = false; ///< Whether a capture or pre-measurement has used the first log file.
    const SearchScope searchScope;
};

Library& TheLibrary();

inline CVelmarchCore& Core()
{
    return TheLibrary().m_Core;
}

inline CVelmarchApp& App()
{
    return TheLibrary().m_App;
}

/// Once the process begins to exit, the host's handler is called no more and the SDK's threads end, before the
/// destructors of the host's objects that exist at the first call. Hosts' objects are built before they register a
/// handler or connect, which call this; later calls do nothing.
void EndThreadsAtProcessExit();

/// Starts over as after an unload and a load, with other periods and another place to search. For tests, which link the
/// `api` room: it is not exported. No other thread may be inside the SDK.
void RestartLibrary(const Timing& timing = {}, SearchScope scope = {});

} // namespace kq5
