// A hand-over by several threads that finds no memory for the copy of the scan that its file is written from.

#include "FailingAllocation.h"

#include "support/ThreadCounts.h"

#include "extractor/PatchPosExtractor.h"
#include "sheet/Sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test {
namespace {

namespace fs = std::filesystem;

int RawScanFiles()
{
    int files = 0;
    for (const auto& entry : fs::directory_iterator(std::getenv("TMPDIR")))
        files += entry.path().filename().string().find("CisRawImage") != std::string::npos;
    return files;
}

TEST(HandOverWithoutMemory, WritesTheRawScanFirstWhenNoRoomForItsCopyIsLeft)
{
    const OpenCvThreads threads(kThreadCounts[std::size(kThreadCounts) - 1]);
    const cv::Mat scan = sim::Sheet::Small().With(sim::Chart(6, 8)).Tilted(1).Scan().image;
    // The room that the writer takes for the file's bytes: each row and a filter byte, with a few per cent to spare.
    const std::size_t filtered = scan.total() + static_cast<std::size_t>(scan.rows);
    FailNextAllocationOf(filtered + filtered / 256 + 4096);
    {
        PatchPosExtractor extractor(PatchPosExtractor::kNoiseReductionMode, false);
        ASSERT_EQ(extractor.SetCisWholeImage(scan, nullptr, false, true, false), SUCCESS);
        EXPECT_EQ(RawScanFiles(), 1);
        EXPECT_FALSE(extractor.cisWholeImage_.image_.empty());
    }
    EXPECT_EQ(RawScanFiles(), 0);
}

} // namespace
} // namespace test
