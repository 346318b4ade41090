/*
 * Checks what a capture and the factory's pre-measurement return and write to disk for small
 * sheets that carry a chart of 3 by 6 and a QR symbol. Two tests feed a sheet to a Host and run
 * it, while the third passes the scan's pixels directly to the library. The tests depend on TMPDIR
 * and the working directory, where the symbol's file and the link's target lie.
 */
#include "Host.h"

#include "support/OpenLog.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace test {
namespace {

namespace fs = std::filesystem;
using sim::Chart;
using sim::Sheet;

// TMPDIR must be set, since getenv's null cannot make a path.
fs::path QrFile()
{
    return fs::path(std::getenv("TMPDIR")) / "$_QRcode.bmp";
}

TEST(Capture, GivesThePaperAndLeavesTheLastQrCandidateInItsFile)
{
    const cv::Mat modules = sim::QrSymbol();
    const Sheet sheet = Sheet::Small().With(Chart(3, 6).At(200, 600)).WithQr(modules, 200, 150).Tilted(1);
    Host host;
    ASSERT_TRUE(host.Feed(Fed(sheet)));
    ASSERT_TRUE(host.Capture());
    EXPECT_FALSE(cv::imread(QrFile()).empty());

    // The first call passes no image and only learns the size for the buffer of the second.
    KQ5_eBarcodeResult found{};
    tKQ5_BarcodeData barcode{};
    unsigned size = 0;
    ASSERT_EQ(KQ5_GetCaptureResult(&found, &barcode, &size, nullptr), KQ5_OK);
    EXPECT_EQ(found, BARCODE_NOTFOUND);
    std::vector<unsigned char> pixels(size);
    tKQ5_Image image{0, 0, 0, pixels.data()};
    ASSERT_EQ(KQ5_GetCaptureResult(&found, &barcode, &size, &image), KQ5_OK);
    EXPECT_NEAR(image.width, 1200, 6);
    EXPECT_NEAR(image.height, 1400, 6);
    EXPECT_EQ(size, image.width * image.height);

    // One byte less than the paper needs must be refused.
    --size;
    EXPECT_EQ(KQ5_GetCaptureResult(&found, &barcode, &size, &image), KQ5_ERROR_OTHER);
}

TEST(Capture, NeverWritesThroughALinkPlantedInTheQrFilesPlace)
{
    std::ofstream("precious") << "untouched";
    fs::create_symlink(fs::absolute("precious"), QrFile());
    // The next folder in line, so that the test stays in its sandbox.
    setenv("TEMP", fs::current_path().c_str(), 1);

    const Sheet sheet = Sheet::Small().With(Chart(3, 6).At(200, 600)).WithQr(sim::QrSymbol(), 200, 150);
    Host host;
    EXPECT_TRUE(host.MeasuresWhole(Fed(sheet), sheet.Patches()));
    EXPECT_EQ(ReadFile("precious"), "untouched");
    unsetenv("TEMP");
}

TEST(FactoryPreMeasurement, FindsThePatchesEvenWhenTheQrImageCannotBeWritten)
{
    const Sheet sheet = Sheet::Small().With(Chart(3, 6).At(200, 600)).WithQr(sim::QrSymbol(), 200, 150);
    const Host host;
    tZEZ_PatchPositionData* record = nullptr;
    int qrResult = 0;
    {
        // The local scan ends with this block, so the record is read after its caller has let go
        // of it.
        const cv::Mat scan = sheet.Scan().image;
        ASSERT_EQ(ZEZ_GetPatchPositionData(scan.data, scan.cols, scan.rows, MEASUREMENT_SAMPLES_2X2, record,
                                           "no folder/symbol.bmp", 1, &qrResult),
                  0);
    }
    EXPECT_EQ(qrResult, FILE_WRITE_ERROR);
    int errorNumber = 0;
    const char* text = nullptr;
    EXPECT_EQ(KQ5_GetPremeasurementError(&errorNumber, &text), PREMEASURE_E_FILE_WRITE_ERROR);
    EXPECT_EQ(errorNumber, ENOENT);
    EXPECT_STREQ(text, "no folder/symbol.bmp");

    ASSERT_EQ(record->patchCount, 18);
    EXPECT_EQ(record->wholeSequenceCount, 18);
    EXPECT_EQ(record->areas[0].samplesPerPatch, 4);
    for (const sim::Patch& patch : sheet.Patches()) {
        // Six columns make a row, so row 2, column 5 is entry 17, the last of 18.
        const auto& entry = record->patches[patch.row * 6 + patch.column];
        EXPECT_LT(cv::norm(cv::Point2d(entry.x, entry.y) - patch.centre), 2);
    }
}

} // namespace
} // namespace test
