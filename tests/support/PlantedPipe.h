#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test {

/// Plants a pipe under `path`, and tells whether `call` returned within 30 seconds. A call that waits on the pipe
/// is let go after that, by a writer that opens and closes the other end, so that the test ends either way.
template <typename Call>
bool ReturnsDespiteAPipe(const std::filesystem::path& path, Call call)
{
    using namespace std::chrono_literals;
    if (mkfifo(path.c_str(), 0600) != 0)
        return false;
    std::signal(SIGPIPE, SIG_IGN); // a writer that we let go finds no reader
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(30s) == std::future_status::ready) {
        done.get();
        return true;
    }
    for (int attempt = 0; attempt < 100 && done.wait_for(100ms) != std::future_status::ready; ++attempt) {
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        const int reader = writer < 0 ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        close(writer >= 0 ? writer : reader);
    }
    return false;
}

} // namespace test
