#include "ConnectedCore.h"

#include "base/InstrumentConfig.h"
#include "support/PlantedPipe.h"

#include <opencv2/imgcodecs.hpp>

#include <filesystem>

namespace kq5 {
namespace {

TEST_SUITE_ON_BOTH_LINKS(BufferAccess);

cv::Mat Noise(int rows)
{
    cv::Mat image(rows, 3638, CV_8UC1);
    cv::RNG(1).fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

bool Same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

cv::Mat CaptureSheet(CVelmarchCore& core)
{
    const tZEZ_CaptureControlData whole{1, 120, 0, 0};
    EXPECT_EQ(core.StartCapture(&whole), 0);
    EXPECT_EQ(core.PollingStatus(MECHA_CIS_CAPTURING, 0, 30), 0);
    cv::Mat scan;
    EXPECT_EQ(core.GetImageData2(scan), 0);
    return scan;
}

TEST_P(BufferAccess, ACapturedScanReadsBackWholeAndInSections)
{
    const cv::Mat sheet = Noise(20);
    instrument.Load({.scan = sheet, .firstLine = 50});
    const cv::Mat cached = CaptureSheet(core);
    EXPECT_TRUE(Same(cached, sheet));

    unsigned char* pixels = nullptr;
    unsigned start = 0, width = 0, height = 0, size = 0;
    EXPECT_EQ(core.GetImageData2(pixels, &start, &width, &height, &size), 0);
    EXPECT_EQ(pixels, cached.data);
    EXPECT_THAT((std::array{start, width, height, size}), testing::ElementsAre(50, 3638, 20, 72760));

    cv::Mat copy = cv::Mat::zeros(sheet.size(), CV_8UC1);
    size = 0;
    EXPECT_EQ(core.GetImageData(nullptr, nullptr, nullptr, nullptr, &size, 0), 0);
    EXPECT_EQ(core.GetImageData(copy.data, nullptr, nullptr, nullptr, nullptr, size - 1), 6001);
    EXPECT_EQ(core.GetImageData(copy.data, nullptr, nullptr, nullptr, nullptr, size), 0);
    EXPECT_TRUE(Same(copy, sheet));
    EXPECT_EQ(core.GetImageDataSection(copy.data, nullptr, nullptr, 55, 57, size), 0);
    EXPECT_TRUE(Same(copy.rowRange(0, 3), sheet.rowRange(5, 8)));

    core.ClearImageData();
    EXPECT_EQ(core.GetImageData2(pixels, &start, &width, &height, &size), 6002);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(Same(cached, sheet)) << "a scan in use outlives the cache";
}

TEST_P(BufferAccess, LinesAreMirroredUnlessTheSerialNumberSaysOtherwise)
{
    const cv::Mat sheet = Noise(2);
    cv::Mat asSent;
    cv::flip(sheet, asSent, 1);
    instrument.Load({.scan = sheet});
    tZEZ_FactoryCalibrationData factory{};
    factory.serialNumber[0] = kUnmirroredSerialByte;
    ASSERT_EQ(core.ControlFactoryCalibData(&factory, 1), 0);

    EXPECT_TRUE(Same(CaptureSheet(core), asSent));
    instrument.Inject(0x0001, {.refusal = 201});
    EXPECT_TRUE(Same(CaptureSheet(core), sheet));
}

TEST_P(BufferAccess, SubstituteScanServesTheFirstReadAfterAClearing)
{
    const cv::Mat sheet = Noise(3);
    const cv::Mat substitute = 255 - Noise(5);
    std::filesystem::create_directory("DebugImage");
    ASSERT_TRUE(cv::imwrite("DebugImage/$CisInput.png", substitute));
    instrument.Load({.scan = sheet});

    EXPECT_TRUE(Same(CaptureSheet(core), substitute));
    cv::Mat second;
    EXPECT_EQ(core.GetImageData2(second), 0);
    EXPECT_TRUE(Same(second, sheet));
    EXPECT_TRUE(Same(CaptureSheet(core), substitute));
}

TEST_P(BufferAccess, SubstituteScanIsTakenOnlyFromARegularFile)
{
    const cv::Mat sheet = Noise(3);
    std::filesystem::create_directory("DebugImage");
    ASSERT_TRUE(cv::imwrite("elsewhere.png", 255 - Noise(5)));
    std::filesystem::create_symlink(std::filesystem::absolute("elsewhere.png"), "DebugImage/$CisInput.png");
    instrument.Load({.scan = sheet});
    EXPECT_TRUE(Same(CaptureSheet(core), sheet));

    std::filesystem::remove("DebugImage/$CisInput.png");
    cv::Mat scan;
    EXPECT_TRUE(test::ReturnsDespiteAPipe("DebugImage/$CisInput.png", [&] { scan = CaptureSheet(core); }));
    EXPECT_TRUE(Same(scan, sheet));
}

TEST_P(BufferAccess, SectionsAreCapturedOnlyWhenTheirLastLineIsMissing)
{
    instrument.Load({.scan = Noise(30)});
    bool first = true;
    const auto section = [&](unsigned start, unsigned end) {
        return core.GetImageSectionStart(nullptr, nullptr, nullptr, nullptr, start, end, 0, first, 2);
    };
    instrument.Inject(0x0105, {.refusal = 201});
    EXPECT_EQ(section(5, 9), 20105201);
    EXPECT_TRUE(first);

    EXPECT_EQ(section(5, 9), 0);
    EXPECT_FALSE(first);
    EXPECT_EQ(section(6, 9), 0);
    EXPECT_EQ(LastPayload(0x0105), sim::Pack(0, 120, 2, 9));

    EXPECT_EQ(section(7, 10), 0);
    EXPECT_EQ(core.GetBuffer().GetLineRange().first, 7);
    EXPECT_EQ(core.GetBuffer().GetLineRange().last, 10);

    core.ClearImageData();
    EXPECT_EQ(section(0, 0), 0);
    EXPECT_EQ(instrument.Requests(0x0105).size(), 4u);
}

TEST_P(BufferAccess, JobsAndMeasurementsAreReadAsTheInstrumentSentThem)
{
    tZEZ_JobData job{0, "proof", 3};
    ASSERT_EQ(core.SetJobList(&job), 0);
    tZEZ_JobListData jobs{};
    EXPECT_EQ(core.GetJobList(&jobs), 0);
    EXPECT_EQ(sim::Pack(jobs.count, jobs.jobs[0].job), sim::Pack(1, job));

    instrument.Send(sim::Pack(0x0305, sim::Message(8), sim::Filler(608)));
    Settle();
    EXPECT_EQ(core.WriteDataPosition(0, 1, 2, 3), 0);
    tKQ5_PreRadianceFactor factors{};
    CVelmarchCore::PatchKey key{};
    EXPECT_EQ(core.GetPreRadianceFactorByNumber(&factors, &key, 0), 0);
    EXPECT_EQ(sim::Pack(factors), sim::Filler(608));
    EXPECT_EQ(key, (CVelmarchCore::PatchKey{1, 2, 3}));

    core.ClearDataBuffer();
    EXPECT_EQ(core.GetPreRadianceFactorByNumber(&factors, &key, 0), 6005);
}

} // namespace
} // namespace kq5
