#pragma once

#include <cstdlib>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

/// Gives this process mounts that no other sees. It must have one thread only: run it in a death test's child.
inline bool HasOwnMounts()
{
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

/// Whether a process may have mounts of its own here, a small tmpfs among them, which takes root and a container that
/// allows it. The project's machines and its CI run as root, so the tests that need it require it.
inline bool MayMount()
{
    const pid_t child = fork();
    if (child == 0) {
        char folder[] = "/tmp/kq5-mount-XXXXXX";
        const bool mounted = HasOwnMounts() && mkdtemp(folder) && mount("probe", folder, "tmpfs", 0, "size=4k") == 0;
        if (mounted)
            umount(folder);
        rmdir(folder);
        _exit(mounted ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Even root cannot write to a read-only mount.
inline bool MakeReadOnly(const std::string& folder)
{
    return mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

} // namespace test
