/*
 * Gives the test process a temporary folder and a loopback address of its own, so that processes
 * running side by side do not collide.
 */
#include "support/Sandbox.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace test {

namespace fs = std::filesystem;

Sandbox::Sandbox()
{
    std::string pattern = fs::temp_directory_path() / "kq5-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), pattern);
    root_ = fs::absolute(pattern);
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    Reset();
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void Sandbox::Reset() const
{
    for (const char* name : {"tmp", "work"}) {
        fs::remove_all(root_ / name);
        fs::create_directory(root_ / name);
    }
    // The old working directory was just removed, so the process must enter the new one, even
    // under the same name.
    fs::current_path(root_ / "work");
}

std::string LoopbackAddress()
{
    // A process identifier has at most 22 bits. The offset keeps clear of 127.0.x.x.
    const auto id = static_cast<unsigned>(getpid()) + 0x10000U;
    // Process 1234 gives 66770, hence 127.1.4.210.
    return "127." + std::to_string(id >> 16) + "." + std::to_string((id >> 8) & 0xFF) + "." + std::to_string(id & 0xFF);
}

} // namespace test
