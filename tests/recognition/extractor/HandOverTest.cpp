// The hand-over of a scan, its temporary file, and the paper that pre-processing makes of it.

#include "extractor/PatchPosExtractor.h"
#include "foundation/Geometry.h"
#include "sheet/Sheet.h"
#include "support/OwnMounts.h"
#include "support/Printers.h"

#include <gmock/gmock.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using sim::Chart;
using sim::Sheet;
using test::IsNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Point = ZR::PositionT<double>;

// Fills the scan with values from 200 to 255, as the upper bound of randu is exclusive. OpenCV's
// generator moves on between calls, so two scans of the same size still differ in their pixels and
// a stale one shows up in Same().
cv::Mat Noise(int rows = 100)
{
    cv::Mat scan(rows, 200, CV_8UC1);
    cv::randu(scan, 200, 256);
    return scan;
}

// TMPDIR must be set, and the tests count on the folder holding nothing but their own files. The
// order of the entries is unspecified, so a test that expects two files must not rely on it.
std::vector<std::string> TempFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(std::getenv("TMPDIR")))
        files.push_back(entry.path());
    return files;
}

// With `copy` false the extractor works in the caller's own pixels and may change them, so tests
// that need the original afterwards pass a clone or keep one.
int HandOver(PatchPosExtractor& extractor, const cv::Mat& scan, bool copy = true)
{
    return extractor.SetCisWholeImage(scan, nullptr, false, copy, false);
}

// The sizes are compared first because cv::norm throws on matrices of different sizes. NORM_INF is
// the largest difference of any pixel, so zero means that all are equal.
bool Same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(HandOver, RefusesWhatIsNoScan)
{
    PatchPosExtractor extractor(0, false);
    EXPECT_EQ(extractor.SetCisWholeImage(nullptr, 200, 100, 0, nullptr, false, false, false), CIS_IMAGE_NOT_SET);
    EXPECT_EQ(extractor.SetCisWholeImage("missing.png", nullptr, false, false), CIS_IMAGE_NOT_SET);
    EXPECT_FALSE(extractor.HasScan());
    EXPECT_THROW(extractor.GetRawImage(), cv::Exception);
    EXPECT_EQ(HandOver(extractor, cv::Mat(100, 200, CV_8UC1, cv::Scalar(90))), INVALID_INPUT_IMAGE);
    // One line decides: 58 are refused and 59 are accepted, with the same kind of content.
    EXPECT_EQ(HandOver(extractor, Noise(58)), INVALID_INPUT_IMAGE);
    EXPECT_EQ(HandOver(extractor, Noise(59)), SUCCESS);

    // The temporary from Noise() lives until the end of the full expression, so its data pointer
    // stays valid during the call. The negative argument comes back as INVALID_PARAMETER, while
    // the OpenCV code behind it is kept in lastErrorCode_.
    EXPECT_EQ(extractor.SetCisWholeImage(Noise().data, 200, 100, -1, nullptr, false, true, false), INVALID_PARAMETER);
    EXPECT_EQ(extractor.lastErrorCode_, cv::Error::StsBadArg);
}

TEST(HandOver, RepairsBadLinesInTheCallersPixels)
{
    // Too short to be calibrated, so the repair alone shows.
    cv::Mat scan = (cv::Mat_<uchar>(7, 2) << 0, 0, 10, 255, 7, 7, 255, 255, 20, 244, 30, 40, 9, 9);
    PatchPosExtractor extractor(0, false);
    HandOver(extractor, scan, false);
    // Lines of a single value count as bad. The first takes the line below it and the last the
    // line above. The two between (10, 254) and (20, 244) are filled in steps of 3: 13 and 16
    // upwards, 251 and 248 downwards. The lone 255 of the second line becomes 254.
    EXPECT_THAT(std::vector<uchar>(scan.reshape(1, 1)),
                ElementsAre(10, 254, 10, 254, 13, 251, 16, 248, 20, 244, 30, 40, 30, 40));
}

TEST(HandOver, LetsGoOfTheCallersPixelsWhateverItsResult)
{
    for (const auto& [rows, result] : {std::pair{100, SUCCESS}, {58, INVALID_INPUT_IMAGE}}) {
        const cv::Mat lent = Noise(rows);
        PatchPosExtractor extractor(0, false);
        EXPECT_EQ(HandOver(extractor, lent, false), result);
        // The extractor is still alive here, so a count of 1 means that it has dropped its
        // reference already and not merely by being destroyed.
        EXPECT_EQ(lent.u->refcount, 1);
    }
}

TEST(HandOver, FiltersSpecksOutOnlyWhenAsked)
{
    const Sheet sheet = Sheet::Small();
    const cv::Point speck = sheet.ToScan({600, 700});
    cv::Mat scan = sheet.Scan().image;
    scan.at<uchar>(speck) = 0;
    for (const bool filter : {false, true}) {
        PatchPosExtractor extractor(0, filter);
        ASSERT_EQ(HandOver(extractor, scan), SUCCESS);
        // The whole image has margins around the scan, so a scan pixel must be moved by them
        // before it is looked up.
        const auto [left, top] = extractor.GetMargins();
        EXPECT_EQ(extractor.cisWholeImage_.image_.at<uchar>(speck + cv::Point(left, top)) > 128, filter);
    }
}

TEST(HandOver, KeepsTheLatestRawScanInAFileForAsLongAsItLives)
{
    PatchPosExtractor* extractor = CreatePatchPosExtractor(0);
    const cv::Mat first = Noise();
    // The hand-over without a copy changes these pixels, so `first` stays behind as the untouched
    // reference for the raw scan.
    cv::Mat lent = first.clone();
    ASSERT_EQ(HandOver(*extractor, lent, false), SUCCESS);
    EXPECT_FALSE(Same(lent, first));
    EXPECT_THAT(TempFiles(), ElementsAre(HasSubstr("$KQ5_CisRawImage_")));
    EXPECT_FALSE(extractor->SaveRawImage());
    EXPECT_TRUE(Same(extractor->GetRawImage(), first));

    const cv::Mat second = Noise(80);
    cv::imwrite("second.png", second);
    ASSERT_EQ(extractor->SetCisWholeImage("second.png", nullptr, true, false), SUCCESS);
    // Exactly one file is expected: the edited scan's file has replaced that of the first scan,
    // not joined it.
    EXPECT_THAT(TempFiles(), ElementsAre(HasSubstr("$KQ5_CisEditedImage_")));
    EXPECT_TRUE(Same(extractor->GetRawImage(), second));

    DeletePatchPosExtractor(extractor);
    // The pointer is passed by reference and cleared, and the temporary file goes with the
    // extractor.
    EXPECT_EQ(extractor, nullptr);
    EXPECT_THAT(TempFiles(), IsEmpty());
}

TEST(HandOver, NeverReloadsThroughAPlantedLink)
{
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(HandOver(extractor, Noise()), SUCCESS);
    const std::string file = TempFiles().at(0);
    fs::rename(file, "other.png");
    // The link leads to the very image that was saved, so a failure can come from the link alone
    // and not from unreadable content. The target is made absolute because a relative one would be
    // resolved from the link's folder instead of the working directory.
    fs::create_symlink(fs::absolute("other.png"), file);
    EXPECT_THROW(extractor.GetRawImage(), cv::Exception);
}

TEST(HandOver, KeepsTheScanInMemoryWhenTheDiskIsFull)
{
    const cv::Mat original = Noise();
    PatchPosExtractor withRoom(0, false);
    ASSERT_EQ(HandOver(withRoom, original), SUCCESS);
    const int detectedWithRoom = withRoom.DetectPatchForWholeImage(0, 3, nullptr, 0, nullptr);
    // If the reference run had failed to write, the comparison of both results below would pass
    // for the wrong reason.
    ASSERT_NE(detectedWithRoom, FILE_WRITE_ERROR);

    PatchPosExtractor extractor(0, false);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Just the soft limit is lowered, to 100 bytes; the hard one stays, since an unprivileged
    // process could not raise it again.
    const rlimit full{100, limit.rlim_max};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the extractor can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    const int handedOver = HandOver(extractor, original.clone(), false);
    const int detected = extractor.DetectPatchForWholeImage(0, 3, nullptr, 0, nullptr);
    // The limit is lifted before any check, so that reports and later tests can write files again.
    setrlimit(RLIMIT_FSIZE, &limit);

    EXPECT_EQ(handedOver, SUCCESS);
    EXPECT_EQ(detected, detectedWithRoom);
    EXPECT_THAT(TempFiles(), ElementsAre(HasSubstr("$KQ5_CisRawImage_"))); // the one that had room
    EXPECT_TRUE(Same(extractor.GetRawImage(), original));
}

/// Runs in a process of its own, with a file system of four kilobytes over TMPDIR; exits with 0 when all went well.
[[noreturn]] void SaveWithTmpdirFull()
{
    const char* tmpdir = std::getenv("TMPDIR");
    // Exit code 2 tells a mount that could not be made from a hand-over that went wrong, which
    // gives 1.
    if (!test::HasOwnMounts() || mount("full", tmpdir, "tmpfs", 0, "size=4k") != 0)
        std::_Exit(2);
    fs::create_directory("second");
    setenv("TEMP", "second", 1);
    // 200,000 random pixels of 56 levels hold some 145,000 bytes of information, so no lossless
    // compression fits them into four kilobytes.
    const cv::Mat original = Noise(1000);
    auto extractor = std::make_unique<PatchPosExtractor>(0, false);
    const bool handedOver = HandOver(*extractor, original) == SUCCESS;
    // The first folder must be empty, so no partial file may stay there, while the second must
    // hold something: an iterator that differs from the end iterator.
    const bool kept = fs::is_empty(tmpdir) && fs::directory_iterator("second") != fs::directory_iterator() &&
                      Same(extractor->GetRawImage(), original);
    // _Exit runs no destructors, so the extractor is destroyed by hand; otherwise its file would
    // still be in the second folder.
    extractor.reset();
    std::_Exit(handedOver && kept && fs::is_empty("second") ? 0 : 1);
}

TEST(HandOver, SavesTheScanInTheNextFolderWhenOneIsFull)
{
    ASSERT_TRUE(test::MayMount())
        << "a full or read-only folder is made with mounts of the test's own, which take root in a container that allows them";
    // In this style the child runs the test binary afresh instead of going on from a fork, which
    // would lack the threads that OpenCV may have started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SaveWithTmpdirFull(), testing::ExitedWithCode(0), "");
}

TEST(HandOver, PassesOverANameThatIsTaken)
{
    // The next extractor's number is one more than this one's; a process of another PID namespace may hold its name.
    auto* first = CreatePatchPosExtractor(0);
    ASSERT_EQ(HandOver(*first, Noise()), SUCCESS);
    const std::string firstName = TempFiles().at(0);
    DeletePatchPosExtractor(first);
    const auto numberAt = firstName.rfind('_') + 1;
    const int number = std::stoi(firstName.substr(numberAt));
    // Numbers wrap at 256: after 255 comes 0.
    const auto nameWith = [&](int n) { return firstName.substr(0, numberAt) + std::to_string(n % 256) + ".png"; };

    const std::string theirs = nameWith(number + 1);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the extractor looks for a name.
    std::ofstream(theirs) << "another process's scan";
    {
        const cv::Mat scan = Noise();
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(HandOver(extractor, scan), SUCCESS);
        // If the first extractor had number 7, the foreign file has 8 and the new scan must go to
        // 9.
        EXPECT_THAT(TempFiles(), testing::UnorderedElementsAre(theirs, nameWith(number + 2)));
        EXPECT_TRUE(Same(extractor.GetRawImage(), scan));
    }
    EXPECT_THAT(TempFiles(), ElementsAre(theirs));
    std::ifstream kept(theirs);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "another process's scan");
    // The extractor leaves this file alone, so the test removes it; other tests expect to find
    // just their own files in TMPDIR.
    fs::remove(theirs);
}

/// All that a hand-over leaves behind: OpenCV on one thread writes the raw scan first, on several beside the
/// conditioning.
struct HandOverTrace {
    int result = FAILURE;
    std::vector<std::string> files;
    std::string bytes; ///< of the one file
    cv::Mat lent;      ///< the caller's pixels afterwards
    int lentHolders = 0;
    cv::Mat whole;
    cv::Mat raw;
};

HandOverTrace HandOverOn(int threads, const cv::Mat& scan, bool edit, bool diskFull)
{
    // The thread count is global to OpenCV, so it is put back before returning.
    const int threadsBefore = cv::getNumThreads();
    cv::setNumThreads(threads);
    HandOverTrace trace;
    trace.lent = scan.clone();
    {
        PatchPosExtractor extractor(PatchPosExtractor::kNoiseReductionMode, false);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        if (diskFull) {
            const rlimit full{100, limit.rlim_max};
            std::signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &full);
        }
        trace.result = extractor.SetCisWholeImage(trace.lent, nullptr, edit, false, false);
        setrlimit(RLIMIT_FSIZE, &limit);
        // Counted while the extractor lives; trace.lent itself accounts for one.
        trace.lentHolders = trace.lent.u->refcount;
        // Each extractor has a number of its own in the name.
        for (const std::string& file : TempFiles())
            trace.files.push_back(file.substr(0, file.rfind('_')));
        if (trace.files.size() == 1) {
            std::ifstream file(TempFiles().front(), std::ios::binary);
            trace.bytes.assign(std::istreambuf_iterator<char>(file), {});
        }
        trace.whole = extractor.cisWholeImage_.image_.clone();
        // Cloned, so that the trace owns its pixels once the extractor is gone.
        trace.raw = extractor.GetRawImage().clone();
    }
    cv::setNumThreads(threadsBefore);
    return trace;
}

TEST(HandOver, WritesTheRawScanBesideTheConditioningWithTheSameOutcome)
{
    // A bad line and a saturated pixel to repair, so that the caller's pixels change.
    cv::Mat scan = Sheet::Small().With(Chart(6, 8)).Tilted(1.5).Scan().image;
    scan.row(300).setTo(77);
    scan.at<uchar>(500, 500) = 255;
    for (const bool edit : {false, true}) {
        for (const bool diskFull : {false, true}) {
            SCOPED_TRACE(testing::Message() << "edit " << edit << ", disk full " << diskFull);
            // Zero threads makes OpenCV run everything in sequence, which gives the reference for
            // the run on four.
            const HandOverTrace plain = HandOverOn(0, scan, edit, diskFull);
            ASSERT_EQ(plain.result, SUCCESS);
            EXPECT_EQ(plain.files.size(), diskFull ? 0U : 1U);
            // Without a file the extractor keeps the caller's pixels as they were handed over.
            EXPECT_EQ(Same(plain.lent, scan), edit || diskFull);
            EXPECT_TRUE(Same(plain.raw, scan));
            const HandOverTrace aside = HandOverOn(4, scan, edit, diskFull);
            EXPECT_EQ(aside.result, plain.result);
            EXPECT_EQ(aside.files, plain.files);
            EXPECT_EQ(aside.bytes, plain.bytes);
            EXPECT_TRUE(Same(aside.lent, plain.lent));
            EXPECT_EQ(aside.lentHolders, plain.lentHolders);
            EXPECT_TRUE(Same(aside.whole, plain.whole));
            EXPECT_TRUE(Same(aside.raw, plain.raw));
        }
    }
}

TEST(PreProcess, RelatesScanPaperAndWholeImage)
{
    const Sheet sheet = Sheet::Small().With(Chart(6, 8)).Tilted(-1.5).OffCentre(400);
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(HandOver(extractor, sheet.Scan().image), SUCCESS);
    ASSERT_EQ(extractor.PreProcess(false), SUCCESS);
    // Without the clone, the second pre-processing could write into the same buffer and the
    // comparison would be of an image with itself.
    const cv::Mat upright = extractor.cisWholeImage_.image_.clone();
    ASSERT_EQ(extractor.PreProcess(true), SUCCESS);
    EXPECT_TRUE(Same(extractor.cisWholeImage_.image_, upright));

    for (const sim::Patch& patch : sheet.Patches()) {
        const cv::Point2d onPage = sim::CentreOf(patch.box);
        const Point inScan{patch.centre.x, patch.centre.y};
        const Point onPaper = Transformed(inScan, extractor.cisToPaperMatrix_);
        const Point inWhole = Transformed(inScan, extractor.cisToWholeMatrix_);
        EXPECT_THAT(onPaper, IsNear(onPage.x, onPage.y, 3.0));
        // Going there and back tests just that the matrices are inverses, hence the tiny
        // tolerance; the three pixels above allow for the error of finding the paper.
        EXPECT_THAT(Transformed(onPaper, extractor.paperToCisMatrix_), IsNear(inScan.x, inScan.y, 1e-6));
        EXPECT_THAT(Transformed(inWhole, extractor.wholeToCisMatrix_), IsNear(inScan.x, inScan.y, 1e-6));
        EXPECT_NEAR(upright.at<uchar>(cv::Point2d(inWhole.x, inWhole.y)), sim::Scanner().LevelOf(patch.colour), 8);
    }

    // The core keeps shared copies of matrices, and hands the paper record back with a later scan.
    const cv::Mat kept = extractor.paperToCisMatrix_;
    // `kept` shares its data with the extractor's matrix, so `values` records the numbers. They
    // differ later if the next hand-over writes into the old matrix instead of making a new one.
    const cv::Mat values = kept.clone();
    ZR::tagChartPaper moved = extractor.GetChartPaper();
    moved.PaperFrameRect += {50, 0};
    ASSERT_EQ(extractor.SetCisWholeImage(sheet.Scan().image, &moved, false, true, true), SUCCESS);
    EXPECT_TRUE(Same(kept, values));
    // Element (0, 2) is the horizontal shift, which must grow by the 50 pixels that the frame was
    // moved.
    EXPECT_NEAR(extractor.paperToCisMatrix_.at<double>(0, 2), values.at<double>(0, 2) + 50, 1.5);
}

TEST(PreProcess, PutsTheOriginOfASheetWithoutChartsAtItsCorner)
{
    static constexpr std::uint8_t kContrast = 128;
    static constexpr float kTolerance = 0.5F;
    // The set holds the addresses of both values, which a constexpr object may do only for static
    // storage.
    static constexpr QRCodeDetector::ParameterSet kSet{&kContrast, &kTolerance, 1, 1};
    // The QR search runs these dots together and takes a tilt from them; the detection drops them as text.
    Sheet dotted = Sheet::Small();
    // Ten rows of ten squares with gaps of 7 pixels: number 37 is in column 7 of row 3, at (552,
    // 408).
    for (int i = 0; i < 100; ++i)
        dotted = dotted.WithMark({300.0 + i % 10 * 36, 300.0 + i / 10 * 36, 29, 29});

    for (const Sheet& sheet : {Sheet::Small(), dotted.PrintedAskew(1.5)}) {
        const sim::ScannedSheet scan = sheet.Scan();
        PatchPosExtractor extractor(0, false);
        ASSERT_EQ(HandOver(extractor, scan.image), SUCCESS);
        extractor.DetectQRCode(&kSet, nullptr);
        // No chart is found, yet the matrices must be usable, as the next check reads one of them.
        ASSERT_EQ(extractor.PreProcess(false), DETECT_NO_DATA);
        EXPECT_THAT(Transformed(Point{0, 0}, extractor.paperToCisMatrix_),
                    IsNear(scan.corners[0].x, scan.corners[0].y, 3.0));

        std::uint32_t bytes = 0;
        EXPECT_EQ(extractor.GetChartPaperImageSize(bytes, 1.0, nullptr, nullptr, nullptr), SUCCESS);
        // One byte per pixel. Five pixels too many each way make 1205 x 1405, which is 13,025 over
        // and still accepted.
        EXPECT_NEAR(bytes, 1200 * 1400, 15000);
    }
}

TEST(PaperImage, ShowsTheUprightPaperAtAScale)
{
    const Sheet sheet = Sheet::Small().With(Chart(6, 8)).Tilted(1.5);
    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(HandOver(extractor, sheet.Scan().image), SUCCESS);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytes = 0;
    for (const double scale : {0.0, 1.5})
        EXPECT_EQ(extractor.GetChartPaperImageSize(bytes, scale, nullptr, nullptr, nullptr), INVALID_PARAMETER);

    for (const double scale : {1.0, 0.5}) {
        ASSERT_EQ(extractor.GetChartPaperImageSize(bytes, scale, nullptr, nullptr, nullptr), SUCCESS);
        // The buffer gets the full size, then `bytes` drops by one, so the next call is told of a
        // buffer one byte short. That call must put the needed size back into `bytes`.
        std::vector<std::uint8_t> buffer(bytes--);
        EXPECT_EQ(extractor.GetChartPaperImage(buffer.data(), width, height, bytes, scale), BUFFER_TOO_SMALL);
        ASSERT_EQ(bytes, buffer.size());
        ASSERT_EQ(extractor.GetChartPaperImage(buffer.data(), width, height, bytes, scale), SUCCESS);
        EXPECT_NEAR(width, 1200 * scale, 5);
        EXPECT_NEAR(height, 1400 * scale, 5);
        // No step is given, so the rows are taken as packed without padding.
        const cv::Mat image(cv::Size(width, height), CV_8UC1, buffer.data());
        for (const sim::Patch& patch : sheet.Patches()) {
            // Eight page pixels inside the patch's corner, four at half scale: a small error of
            // place or scale lands outside the patch, which its centre would not show.
            const cv::Point nearCorner = (patch.box.tl() + cv::Point2d(8, 8)) * scale;
            EXPECT_NEAR(image.at<uchar>(nearCorner), sim::Scanner().LevelOf(patch.colour), 8);
        }
    }
}

} // namespace
