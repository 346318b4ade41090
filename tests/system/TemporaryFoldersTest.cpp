// Sheets are measured whatever state the temporary folders are in. Each case runs in a process of its own, with
// file systems that only it sees, since neither a full disk nor a read-only folder can be made otherwise for root.

#include "Host.h"

#include "support/OwnMounts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/mount.h>
#include <unistd.h>

namespace test {
namespace {

namespace fs = std::filesystem;

sim::Sheet Plain()
{
    return sim::Sheet::Small().With(sim::Chart(5, 7).Coloured(sim::Palette::Distinct, 0)).Tilted(0.6);
}

sim::Sheet WithQr()
{
    return sim::Sheet::Small().With(sim::Chart(3, 6).At(200, 600)).WithQr(sim::QrSymbol(), 200, 150);
}

[[noreturn]] void MeasureAndExit(const sim::Sheet& sheet)
{
    bool measured = false;
    {
        Host host;
        measured = host.MeasuresWhole(Fed(sheet), sheet.Patches());
    }
    std::_Exit(measured ? 0 : 1);
}

/// TMPDIR is a full file system of one page, and the next candidate has room.
[[noreturn]] void MeasureWithTmpdirFull(const sim::Sheet& sheet)
{
    const char* tmpdir = std::getenv("TMPDIR");
    fs::create_directory("roomy");
    setenv("TEMP", fs::absolute("roomy").c_str(), 1);
    if (!HasOwnMounts() || mount("full", tmpdir, "tmpfs", 0, "size=4k") != 0)
        std::_Exit(2);
    std::ofstream(fs::path(tmpdir) / "filler") << std::string(4096, 'x');
    if (!fs::exists(fs::path(tmpdir) / "filler"))
        std::_Exit(3);
    MeasureAndExit(sheet);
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
    MeasureAndExit(Plain());
}

TEST(TemporaryFoldersDeathTest, AreNoReasonToFailASheet)
{
    ASSERT_TRUE(MayMount())
        << "a full or read-only folder is made with mounts of the test's own, which take root in a container that allows them";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MeasureWithTmpdirFull(Plain()), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(MeasureWithTmpdirFull(WithQr()), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(MeasureWithEveryFolderReadOnly(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace test
