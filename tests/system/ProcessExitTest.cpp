#include "Host.h"
#include "Troubles.h"

#include "support/Sandbox.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {
namespace {

using namespace std::chrono_literals;

/// How a child process ended, as a shell would put it.
struct Ending {
    bool exited = false;
    int code = -1; ///< The exit status, or the signal.
};

std::ostream& operator<<(std::ostream& out, const Ending& ending)
{
    return out << (ending.exited ? "exit status " : "signal ") << ending.code;
}

/// Runs the host to the end, for at most `limit`; kills it after that.
Ending RunExitingHost(const std::string& address, std::chrono::seconds limit)
{
    const std::string program = KQ5_EXITING_HOST;
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return {};
    }
    int status = 0;
    for (const auto end = std::chrono::steady_clock::now() + limit; waitpid(child, &status, WNOHANG) == 0;) {
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "the host has not ended after " << limit.count() << " s";
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return {};
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? Ending{true, WEXITSTATUS(status)} : Ending{false, WTERMSIG(status)};
}

TEST(ProcessExit, DuringAMeasurementCallsNoHandlerOnceTheHostsGlobalsAreGone)
{
    // Slow enough that the head is still on its way when the host leaves, at its first progress event.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        sim::Instrument instrument({.speed = {.point = 100ms}});
        const std::string address = instrument.Listen(LoopbackAddress());
        instrument.Insert(Scanned());
        const Ending ending = RunExitingHost(address, 120s);
        EXPECT_TRUE(ending.exited && ending.code == 0) << ending;
    }
}

} // namespace
} // namespace test
