#include "api/Library.h"

#include <memory>

namespace kq5 {
namespace {

std::unique_ptr<Library>& Instance()
{
    static auto library = std::make_unique<Library>(Timing{}, SearchScope{});
    return library;
}

// The debug folders are looked for at load, wherever the host moves its working directory afterwards.
[[maybe_unused]] const auto& gBuiltAtLoad = Instance();

} // namespace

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
