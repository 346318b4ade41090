#pragma once

#include <filesystem>
#include <string>

namespace test {

/// Keeps a test process out of the others' way. While it lives, the working directory and TMPDIR are private, empty
/// folders. The tests' main function makes one.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    /// Empties both folders and returns to the working directory.
    void Reset() const;

private:
    std::filesystem::path root_;
};

/// An address 127.x.y.z that no other process uses, since the instrument's port is fixed.
std::string LoopbackAddress();

} // namespace test
