// Sheets are measured whatever state the temporary folders are in. Each case runs in a process of its own, with
// file systems that only it sees, since neither a full disk nor a read-only folder can be made otherwise for root.

#include "Host.h"

#include "support/OwnMounts.h"

#include <cstdlib>
#include <filesystem>

#include <sys/mount.h>
#include <unistd.h>

namespace test {
namespace {

namespace fs = std::filesystem;

sim::Sheet SmallSheet()
{
    return sim::Sheet::Small().With(sim::Chart(5, 7).Coloured(sim::Palette::Distinct, 0)).Tilted(0.6);
}

[[noreturn]] void MeasureAndExit()
{
    const sim::Sheet sheet = SmallSheet();
    bool measured = false;
    {
        Host host;
        measured = host.MeasuresWhole(Fed(sheet), sheet.Patches());
    }
    std::_Exit(measured ? 0 : 1);
}

/// TMPDIR holds four kilobytes, and the next candidate has room.
[[noreturn]] void MeasureWithTmpdirFull()
{
    fs::create_directory("roomy");
    setenv("TEMP", fs::absolute("roomy").c_str(), 1);
    if (!HasOwnMounts() || mount("full", std::getenv("TMPDIR"), "tmpfs", 0, "size=4k") != 0)
        std::_Exit(2);
    MeasureAndExit();
}

/// No candidate folder takes a file.
[[noreturn]] void MeasureWithEveryFolderReadOnly()
{
    const std::string work = fs::current_path();
    for (const char* variable : {"TEMP", "TMP", "HOME"})
        unsetenv(variable);
    if (!HasOwnMounts())
        std::_Exit(2);
    for (const std::string& folder :
         {std::string(std::getenv("TMPDIR")), work, std::string("/tmp"), std::string("/var/tmp")}) {
        if (!MakeReadOnly(folder))
            std::_Exit(3);
    }
    if (chdir(work.c_str()) != 0 || access("./", W_OK) == 0)
        std::_Exit(4);
    MeasureAndExit();
}

TEST(TemporaryFoldersDeathTest, AreNoReasonToFailASheet)
{
    if (!MayMount())
        GTEST_SKIP() << "this process may not mount file systems";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MeasureWithTmpdirFull(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(MeasureWithEveryFolderReadOnly(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace test
