#include "api/Library.h"

#include "base/SdkLog.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace kq5 {
namespace {

std::unique_ptr<Library>& Instance()
{
    static auto library = std::make_unique<Library>(Timing{}, SearchScope{});
    return library;
}

// The debug folders are looked for at load, wherever the host moves its working directory afterwards.
[[maybe_unused]] const auto& gBuiltAtLoad = Instance();

void EndBeforeTheHostsObjects()
{
    try {
        Instance()->m_App.EndForProcessExit();
    } catch (...) {
        ReportCurrentException(__func__);
    }
}

} // namespace

void EndThreadsAtProcessExit()
{
    static std::once_flag registered;
    // The system runs these in the reverse order of their registration, destructors of static objects included.
    // Registered from this library, it also runs when the host unloads the library.
    std::call_once(registered, [] { std::atexit(EndBeforeTheHostsObjects); });
}

Library& TheLibrary()
{
    return *Instance();
}

void RestartLibrary(const Timing& timing, SearchScope scope)
{
    // Until the framework thread has ended, an event handler may still ask for the old one.
    Instance()->m_App.Close();
    Instance().reset();
    Instance() = std::make_unique<Library>(timing, std::move(scope));
}

} // namespace kq5
