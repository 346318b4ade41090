/*
 * Puts links and a pipe under a fixed name and checks that reading and appending refuse them, and
 * that writing replaces a link itself without touching its target. Other tests cover plain
 * replacing and appending, failed writes and the check of a folder's owner. They look at the whole
 * working folder, so each needs to start in an empty one.
 */
#include "foundation/SafeFile.h"

#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

const fs::path kName = "Template(Color).png";

/// What someone else may have put under a fixed name before we come to it.
struct Plant {
    const char* what;
    std::function<void()> make;
};

std::vector<Plant> Plants(const fs::path& victim)
{
    // The lambdas run after this function has returned; the first therefore captures a copy of the
    // path.
    return {
        {"link", [=] { fs::create_symlink(fs::absolute(victim), kName); }},
        {"dangling link", [] { fs::create_symlink(fs::absolute("absent"), kName); }},
        {"pipe", [] { mkfifo(kName.c_str(), 0600); }},
    };
}

std::vector<std::string> FolderContent()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted for the comparison.
    std::ranges::sort(names);
    return names;
}

TEST(SafeFile, NeitherFollowsNorWaitsOnWhatWasPlanted)
{
    const cv::Mat image = cv::Mat::eye(4, 6, CV_8UC1) * 200;
    const fs::path victim = "victim.txt";
    for (const Plant& plant : Plants(victim)) {
        SCOPED_TRACE(plant.what);
        std::ofstream(victim) << "precious";
        plant.make();

        // Reading takes nothing from what it points at, and a pipe does not block.
        EXPECT_FALSE(ZR::ReadRegularFile(kName));
        EXPECT_TRUE(ZR::ReadImageFile(kName, cv::IMREAD_GRAYSCALE).empty());
        EXPECT_FALSE(ZR::AppendToFile(kName, "more"));

        // A write puts a file of our own in place of a link, and leaves a pipe alone.
        const bool isPipe = fs::is_fifo(fs::symlink_status(kName));
        EXPECT_EQ(ZR::WriteImageFile(kName, image), !isPipe);
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(kName)), !isPipe);
        if (!isPipe) {
            EXPECT_EQ(cv::norm(ZR::ReadImageFile(kName, cv::IMREAD_GRAYSCALE), image), 0);
        }

        EXPECT_EQ(test::ReadFile(victim), "precious");
        EXPECT_FALSE(fs::exists("absent"));
        EXPECT_THAT(FolderContent(), ElementsAre(kName, victim)); // no temporary is left behind
        fs::remove(kName);
    }
}

TEST(SafeFile, ReplacesAWholeFileAndAppendsToOne)
{
    // Longer than the new text, so that any part of the old content left behind would show.
    std::ofstream(kName) << std::string(9000, 'x');
    ASSERT_TRUE(ZR::ReplaceFile(kName, "new"));
    EXPECT_EQ(test::ReadFile(kName), "new");
    ASSERT_TRUE(ZR::AppendToFile(kName, " and more"));
    EXPECT_EQ(test::ReadFile(kName), "new and more");
    ASSERT_TRUE(ZR::AppendToFile("fresh.csv", "a,b\n"));
    EXPECT_EQ(test::ReadFile("fresh.csv"), "a,b\n");
    EXPECT_EQ(ZR::ReadRegularFile("fresh.csv"), std::vector<unsigned char>({'a', ',', 'b', '\n'}));
}

TEST(SafeFile, LeavesNothingWhenAWriteFails)
{
    fs::create_directory("folder");
    EXPECT_FALSE(ZR::ReplaceFile("folder", "text"));
    // Removing the temporary file after the failure must not overwrite the errno that tells the
    // cause.
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(ZR::ReplaceFile("absent/file.txt", "text"));
    // No encoder belongs to this extension, and the empty image below has nothing to encode;
    // neither may leave a file.
    EXPECT_FALSE(ZR::WriteImageFile("picture.unknown", cv::Mat::eye(4, 4, CV_8UC1)));
    EXPECT_FALSE(ZR::WriteImageFile("picture.png", cv::Mat()));
    EXPECT_FALSE(ZR::ReadRegularFile("folder"));
    EXPECT_THAT(FolderContent(), ElementsAre("folder"));
}

TEST(SafeFile, TakesOnlyARealFolderOfThisUser)
{
    fs::create_directory("real");
    fs::create_symlink(fs::absolute("real"), "link");
    std::ofstream("file");
    EXPECT_TRUE(ZR::IsOwnFolder("real"));
    // A folder that already exists and belongs to the user counts as success, so the call can be
    // repeated.
    EXPECT_TRUE(ZR::MakeOwnFolder("real", 0777));
    EXPECT_TRUE(ZR::MakeOwnFolder("new", 0777));
    EXPECT_TRUE(fs::is_directory("new"));
    // The link is refused although the folder it points at would pass by itself.
    for (const char* refused : {"link", "file", "absent"})
        EXPECT_FALSE(ZR::IsOwnFolder(refused)) << refused;
    EXPECT_FALSE(ZR::MakeOwnFolder("link", 0777));
    EXPECT_FALSE(ZR::MakeOwnFolder("file", 0777));

    fs::create_directory("theirs");
    if (geteuid() == 0) { // only root may give a folder away
        // The test runs as user 0 here, so any other number makes the folder someone else's.
        ASSERT_EQ(chown("theirs", 12345, 12345), 0);
        EXPECT_FALSE(ZR::IsOwnFolder("theirs"));
        EXPECT_FALSE(ZR::MakeOwnFolder("theirs", 0777));
    }
}

} // namespace
