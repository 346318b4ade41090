/*
 * Checks that CreateTempFile reuses a plain left-over file but goes on to the next folder when a
 * link or pipe holds the name, and that temporary images survive a round trip. The fixture offers
 * two folders, the one from TMPDIR and "second" through TEMP, so a result under "second/" shows
 * that the first was passed over.
 */
#include "foundation/TempFile.h"

#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/core.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

/// TMPDIR is the sandbox's; the next candidate is the folder "second".
class TempFile : public testing::Test {
protected:
    TempFile()
    {
        fs::create_directory("second");
        setenv("TEMP", "second", 1);
    }

    // The environment belongs to the whole process, so a TEMP left set would reach later tests.
    ~TempFile() override { unsetenv("TEMP"); }

    const fs::path first_ = fs::temp_directory_path() / "scan.png";
    const cv::Mat image_ = cv::Mat::eye(4, 6, CV_8UC1) * 200;
};

TEST_F(TempFile, IsEmptyAndPrivate)
{
    std::ofstream(first_) << "left over";
    std::string path;
    ASSERT_TRUE(CreateTempFile("scan.png", 0, nullptr, &path, nullptr));
    EXPECT_EQ(path, first_);
    EXPECT_EQ(fs::file_size(path), 0U);
    // The left-over file had the default permissions; reusing it must narrow them to the owner.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(TempFile, LeavesTheStreamOpenInTheGivenMode)
{
    std::ofstream(first_) << "left over";
    std::ofstream stream;
    ASSERT_TRUE(CreateTempFile("scan.png", 0, &stream, nullptr, nullptr));
    stream << "one";
    // The stream is still open from the first call. Its "one" has to reach the file before it is
    // opened again, and std::ios::app keeps it there, while mode 0 above dropped the old text.
    ASSERT_TRUE(CreateTempFile("scan.png", std::ios::app, &stream, nullptr, nullptr));
    stream << " two" << std::flush;
    EXPECT_EQ(test::ReadFile(first_), "one two");
}

TEST_F(TempFile, NeverUsesWhatWasPlantedUnderItsName)
{
    const fs::path victim = fs::absolute("victim.png");
    ASSERT_TRUE(ZR::WriteTempImage(victim, image_));
    const std::string content = test::ReadFile(victim);

    const std::vector<std::function<void()>> plants{
        [&] { fs::create_symlink(victim, first_); },
        [&] { fs::create_symlink(fs::absolute("absent"), first_); },
        [&] { fs::create_hard_link(victim, first_); },
        [&] { mkfifo(first_.c_str(), 0600); },
    };
    for (const auto& plant : plants) {
        plant();
        std::string path;
        std::string directory;
        ASSERT_TRUE(CreateTempFile("scan.png", 0, nullptr, &path, &directory));
        EXPECT_EQ(path, "second/scan.png");
        EXPECT_EQ(directory, "second/");
        // The turned image is 6 x 4 instead of 4 x 6, so a write that reached the victim would
        // change its content.
        EXPECT_FALSE(ZR::WriteTempImage(first_, image_.t()));
        EXPECT_TRUE(ZR::ReadTempImage(first_).empty());
        fs::remove(first_);
    }
    EXPECT_EQ(test::ReadFile(victim), content);
    EXPECT_FALSE(fs::exists("absent"));
}

TEST_F(TempFile, ReportsFailures)
{
    std::string path = "untouched";
    EXPECT_FALSE(CreateTempFile("no such folder/scan.png", 0, nullptr, &path, nullptr));
    EXPECT_EQ(errno, ENOENT);
    // The path is set only on success.
    EXPECT_EQ(path, "untouched");
    EXPECT_FALSE(ZR::WriteTempImage("scan.unknown", image_));
    EXPECT_FALSE(ZR::WriteTempImage("scan.png", cv::Mat()));
    for (const char* content : {"", "no image"}) {
        std::ofstream("scan.png") << content;
        EXPECT_TRUE(ZR::ReadTempImage("scan.png").empty());
    }
}

TEST_F(TempFile, HoldsImages)
{
    for (const char* name : {"scan.png", "$_QRcode.bmp"}) {
        std::ofstream(name) << std::string(9000, 'x');
        ASSERT_TRUE(ZR::WriteTempImage(name, image_));
        // The image takes far less than 9000 bytes, so a larger file would still hold the old
        // content's tail.
        EXPECT_LT(fs::file_size(name), 9000U);
        EXPECT_EQ(cv::norm(ZR::ReadTempImage(name), image_), 0);
    }
}

} // namespace
