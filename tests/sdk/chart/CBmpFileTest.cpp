/*
 * Writes and reads 8-bit grey bitmaps with CBmpFile and uses OpenCV as the independent partner. A
 * file is created, given its pixels and saved, and it must be closed before the same object opens
 * another. Damaged headers, links and pipes are then tried in place of regular files.
 */
#include "chart/CBmpFile.h"

#include "support/OpenLog.h"
#include "support/PlantedPipe.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace kq5 {
namespace {

constexpr std::array<unsigned char, 6> kPixels{1, 2, 3, 250, 251, 252};

TEST(CBmpFile, ExchangesPicturesWithAnotherCodec)
{
    CBmpFile file;
    ASSERT_EQ(file.Create("ours.bmp"), 0);
    // Nothing has been supplied yet, so there is nothing to save.
    EXPECT_EQ(file.Save(), -4);
    file.InputData(3, 3, 6, kPixels.data());
    EXPECT_EQ(file.Save(), -4) << "fewer bytes than pixels";
    file.InputData(3, 2, 6, kPixels.data());
    ASSERT_EQ(file.Save(), 0);
    // The object still holds the created file and refuses a second one until it is closed.
    EXPECT_EQ(file.Open("ours.bmp"), -1);
    file.Close();
    // Headers of 14 + 40 bytes, a palette of 256 * 4 and two rows of 3 pixels, each padded to 4
    // bytes: 54 + 1024 + 8 = 1086.
    EXPECT_EQ(std::filesystem::file_size("ours.bmp"), 1086u);

    const cv::Mat image = cv::imread("ours.bmp", cv::IMREAD_GRAYSCALE);
    ASSERT_EQ(image.size(), cv::Size(3, 2));
    EXPECT_TRUE(std::equal(kPixels.begin(), kPixels.end(), image.data));

    cv::imwrite("theirs.bmp", image);
    ASSERT_EQ(file.Open("theirs.bmp"), 0);
    std::array<unsigned char, 6> pixels{};
    unsigned width = 0;
    unsigned height = 0;
    // Room for 5 bytes does not hold the 6 pixels.
    EXPECT_EQ(file.OutputData(pixels.data(), &width, &height, 5), -6);
    ASSERT_EQ(file.OutputData(pixels.data(), &width, &height, 6), 0);
    EXPECT_EQ(std::tuple(width, height, pixels), std::tuple(3, 2, kPixels));
}

TEST(CBmpFile, RefusesDamagedFiles)
{
    ASSERT_EQ(WriteBmpFile("good.bmp", kPixels.data(), 3, 2, false), 0);
    const std::string good = test::ReadFile("good.bmp");
    // Changes one byte of a good file. Offset 18 is the lowest and 21 the highest byte of the
    // width, 25 the highest of the height and 28 the low byte of the bit depth. So 0xFF at 25
    // makes the height negative, which means top down.
    const auto with = [&](std::size_t offset, char byte) { return std::string(good).replace(offset, 1, 1, byte); };
    const std::tuple<const char*, std::string, int> cases[] = {
        {"signature", with(0, 'X'), -6},          {"24 bits", with(28, 24), -7},
        {"top down", with(25, '\xFF'), -7},       {"no width", with(18, 0), -6},
        {"negative width", with(21, '\xFF'), -6}, {"huge height", with(25, 0x7F), -6},
        {"cut header", good.substr(0, 30), -6},   {"cut pixels", good.substr(0, good.size() - 2), -6},
    };
    CBmpFile file;
    for (const auto& [name, bytes, result] : cases) {
        std::ofstream("bad.bmp", std::ios::binary) << bytes;
        EXPECT_EQ(file.Open("bad.bmp"), result) << name;
    }
    EXPECT_EQ(file.Open("missing.bmp"), -5);
}

TEST(CBmpFile, NeitherWritesThroughALinkNorWaitsOnAPipe)
{
    constexpr const char* kName = "Template(Color).png";
    std::ofstream("victim") << "precious";
    std::filesystem::create_symlink(std::filesystem::absolute("victim"), kName);
    // The link is replaced by a new file, so its target keeps its text. OpenCV detects the format
    // from the content, not from the ending.
    ASSERT_EQ(WriteBmpFile(kName, kPixels.data(), 3, 2, false), 0);
    EXPECT_EQ(test::ReadFile("victim"), "precious");
    EXPECT_EQ(cv::imread(kName, cv::IMREAD_GRAYSCALE).size(), cv::Size(3, 2));
    std::filesystem::remove(kName);

    // Opening a pipe normally blocks until the other end is opened, so these calls must return
    // with an error instead of hanging.
    EXPECT_TRUE(
        test::ReturnsDespiteAPipe(kName, [&] { EXPECT_NE(WriteBmpFile(kName, kPixels.data(), 3, 2, false), 0); }));
    CBmpFile file;
    EXPECT_TRUE(
        test::ReturnsDespiteAPipe("pipe.bmp", [&] { EXPECT_EQ(file.Open("pipe.bmp"), CBmpFile::kCannotOpen); }));
    EXPECT_TRUE(
        test::ReturnsDespiteAPipe("new.bmp", [&] { EXPECT_EQ(file.Create("new.bmp"), CBmpFile::kCannotCreate); }));
}

} // namespace
} // namespace kq5
