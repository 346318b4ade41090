// From a raw scan to patch centres, against the truth of the printed sheet.

#include "extractor/PatchPosExtractor.h"
#include "sheet/Sheet.h"
#include "support/OpenLog.h"
#include "support/SheetTruth.h"

#include <gmock/gmock.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <set>

namespace {

using sim::Chart;
using sim::Mm;
using sim::Palette;
using sim::Scanner;
using sim::Sheet;
using test::MatchesSheet;
using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::uint8_t kContrasts[]{128, 96};
constexpr float kTolerances[]{0.25F, 0.5F, 1.0F};
// The 2 and 3 have to follow the lengths of the two arrays. They make 2 * 3 = 6 pairs of contrast
// and tolerance, on which the loop in ReadsTheSymbolForEveryPairThatSuitsIt relies.
constexpr QRCodeDetector::ParameterSet kQRParameters{kContrasts, kTolerances, 2, 3};

/// An extractor that has been handed a sheet's scan, as in a pre-measurement.
struct Recognition {
    // An ASSERT cannot be used in a constructor, so a refused image is noted as a failure and the
    // test runs on.
    explicit Recognition(const Sheet& sheet) : scan(sheet.Scan())
    {
        EXPECT_EQ(extractor.SetCisWholeImage(scan.image, nullptr, false, true, false), SUCCESS);
    }

    int Detect() { return extractor.DetectPatchForWholeImage(50, 3, nullptr, ZR::ChartType::kNone, nullptr); }

    int DetectVaro(double rows, double columns)
    {
        ChartParamter size;
        size[ChartParamter::kRows] = rows;
        size[ChartParamter::kColumns] = columns;
        return extractor.DetectPatchForWholeImage(50, 3, nullptr, ZR::ChartType::kVAro, &size);
    }

    int SearchQR() { return extractor.DetectQRCode(&kQRParameters, nullptr); }

    // Kept beside the extractor because the tests take the true areas, corners and patches from it
    // after the detection.
    sim::ScannedSheet scan;
    PatchPosExtractor extractor{PatchPosExtractor::kNoiseReductionMode, false};
};

// One sheet to recognise, still without the tilt and scanner that the test adds in each pass. With
// askForVaro the detection is told the chart's rows and columns; otherwise it has to find them
// itself.
struct Layout {
    const char* name;
    Sheet sheet;
    double tolerance = 2.0;
    bool askForVaro = false;
};

// vAro charts miss the 2 pixels, and are held to what they reach. Their columns are spread over the solid part of the
// bar, which lacks the blurred ends, and keep any tilt that is left on the upright image.
constexpr double kVaroTolerance = 3.5;

// The same vAro chart appears unannounced, with the normal tolerance, and announced, with the
// wider one. The names become parts of test names, so they must be unique and made of letters and
// digits.
std::vector<Layout> Layouts()
{
    const Sheet small = Sheet::Small();
    const Sheet a4 = Sheet::A4().WithMarginText();
    const Chart target = Chart(40, 30).Patches(Mm(6)).Coloured(Palette::Target).Only(1190);
    return {
        {"Standard", small.With(Chart(6, 8))},
        {"Gaps", small.With(Chart(5, 7).Gaps(12))},
        {"Row", small.With(Chart(1, 8))},
        {"Column", small.With(Chart(6, 1))},
        {"Isolation", small.With(Chart::Isolation(4, 6))},
        {"VaroUnannounced", small.With(Chart::Varo(5, 6).At(240, 300))},
        {"Varo", small.With(Chart::Varo(5, 6).At(240, 300)), kVaroTolerance, true},
        {"VaroWithBarBelow", small.With(Chart::Varo(5, 6, sim::Bar::Below).At(240, 150)), kVaroTolerance, true},
        {"VaroOfOneRow", small.With(Chart::Varo(1, 6).At(240, 300)), 2.0, true},
        {"RealTarget", a4.With(target)},
        {"SeveralCharts", a4.With(Chart(8, 7).At(200, 200))
                              .With(Chart(6, 6).At(1400, 250))
                              .With(Chart(1, 14).At(250, 1500))
                              .With(Chart(9, 12).Patches(Mm(8)).At(300, 2000))},
    };
}

// GoogleTest finds this by the type of its argument, and PrintToStringParamName uses it to name
// each test after its layout.
void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

class EveryLayout : public testing::TestWithParam<Layout> {};

TEST_P(EveryLayout, GivesItsPatchesAndVisitsEachOnce)
{
    // The passes vary tilt and scanner together. The last one also searches for a QR code first,
    // which must find none and must not spoil the detection that follows.
    const struct {
        double tilt;
        Scanner scanner;
        bool searchQR;
    } passes[]{{0, Scanner::ShadowLine(), false},
               {1.5, Scanner::BrightBacking(), false},
               {-1.5, Scanner::ShadowLine(), false},
               {-0.4, Scanner::BrightBacking(), true}};
    const Layout& layout = GetParam();
    for (const auto& pass : passes) {
        SCOPED_TRACE(testing::Message() << pass.scanner.name << ", tilt " << pass.tilt);
        Recognition run(layout.sheet.Tilted(pass.tilt).On(pass.scanner));
        if (pass.searchQR) {
            EXPECT_EQ(run.SearchQR(), QRCODE_NOT_FOUND);
        }
        // The true size comes from the first area alone, which is enough because each layout that
        // asks for vAro holds a single chart.
        const sim::Area& area = run.scan.areas.front();
        ASSERT_EQ(layout.askForVaro ? run.DetectVaro(area.rows, area.columns) : run.Detect(), SUCCESS);
        EXPECT_TRUE(MatchesSheet(run.extractor.cisPatchLists_, run.scan, layout.tolerance));

        // Compares addresses, not contents, so the sequence must point into the extractor's own
        // lists. A multiset keeps duplicates: a patch visited twice counts 2 against 1 here, and a
        // skipped one counts 0.
        std::multiset<const ZR::Patch*> patches;
        for (const ZR::PatchList& list : run.extractor.cisPatchLists_) {
            for (const ZR::Patch& patch : list.patches_)
                patches.insert(&patch);
        }
        const auto& sequence = run.extractor.sequencer_.Sequence();
        EXPECT_TRUE(std::multiset<const ZR::Patch*>(sequence.begin(), sequence.end()) == patches);
    }
}

INSTANTIATE_TEST_SUITE_P(WholeScan, EveryLayout, testing::ValuesIn(Layouts()), testing::PrintToStringParamName());

TEST(WholeScan, SurvivesAFaultySensor)
{
    Sheet sheet = Sheet::Small().With(Chart(6, 8)).Tilted(1).OffCentre(-500);
    Recognition run(sheet.WithWeakColumn(1100, 0.8).WithDirtLine(1300));
    ASSERT_EQ(run.Detect(), SUCCESS);
    EXPECT_TRUE(MatchesSheet(run.extractor.cisPatchLists_, run.scan));
}

TEST(WholeScan, RecognisesAnEditedScanOnAGivenPaper)
{
    const sim::ScannedSheet scan =
        Sheet::Small().With(Chart(6, 8)).Tilted(1).On(Scanner::BrightBacking().Flawless()).Scan();
    // The true corners of the sheet, rounded to whole pixels, stand in for a paper outline given
    // by the caller.
    const auto corner = [&](int i) { return ZR::Rounded({scan.corners[i].x, scan.corners[i].y}); };
    const ZR::ImageRect outline{corner(0), corner(1), corner(2), corner(3)};
    const ZR::tagChartPaper paper{outline, outline};
    // A copy of its own, so that clearing it later leaves the scan that the result is compared
    // with untouched.
    cv::Mat pixels = scan.image.clone();

    PatchPosExtractor extractor(0, false);
    ASSERT_EQ(extractor.SetCisWholeImage(pixels.data, pixels.cols, pixels.rows, 0, &paper, true, false, false),
              SUCCESS);
    // Done before the detection, so an extractor that still read this buffer would find a black
    // image.
    pixels.setTo(0); // the caller may do as it likes with its buffer
    ASSERT_EQ(extractor.DetectPatchForWholeImage(0, 3, nullptr, ZR::ChartType::kNone, nullptr), SUCCESS);
    EXPECT_TRUE(MatchesSheet(extractor.cisPatchLists_, scan));
    EXPECT_TRUE(extractor.wholeChartList_[0]->edited_);
}

TEST(WholeScan, KeepsTheLargestChartsWhenThereAreTooMany)
{
    Recognition run(Sheet(2000, 1400).With(Chart(4, 4).At(150, 200)).With(Chart(6, 6).At(1050, 200)));
    // The first argument allows one chart here. The larger chart is placed second, so keeping
    // simply the first would fail: 6 * 6 = 36 patches are expected, not 4 * 4 = 16.
    ASSERT_EQ(run.extractor.DetectPatchForWholeImage(1, 100, nullptr, ZR::ChartType::kNone, nullptr), SUCCESS);
    ASSERT_EQ(run.extractor.cisPatchLists_.size(), 1U);
    EXPECT_EQ(run.extractor.cisPatchLists_[0].patches_.size(), 36U);
}

TEST(WholeScan, SaysWhyItFoundNothing)
{
    // Each line reaches a different result code: no image set, a sheet without a chart, a chart
    // painted in one dark ink, a plain chart announced as vAro, and a column count of 4e9, which
    // is beyond a 32-bit int.
    EXPECT_EQ(PatchPosExtractor(0, false).DetectPatchForWholeImage(0, 3, nullptr, 0, nullptr), CIS_IMAGE_NOT_SET);
    EXPECT_EQ(Recognition(Sheet::Small()).Detect(), DETECT_NO_DATA);
    EXPECT_EQ(Recognition(Sheet::Small().With(Chart(6, 8).Painted(sim::kDarkInk))).Detect(), AREA_NOT_FOUND);
    EXPECT_EQ(Recognition(Sheet::Small().With(Chart(6, 8))).DetectVaro(6, 8), VARO_BAR_NOT_DETECTED);
    EXPECT_EQ(Recognition(Sheet::Small().With(Chart::Varo(5, 6).At(240, 300))).DetectVaro(5, 4e9), INVALID_PARAMETER);
}

TEST(WholeScan, ShowsThePatchesInItsDebugFiles)
{
    // Opened before the extractor is made, so that the log and its files cover the handing over of
    // the image as well as the detection.
    const test::OpenLog log;
    Recognition run(Sheet::Small().With(Chart(4, 5)).Tilted(1.5));
    ASSERT_EQ(run.Detect(), SUCCESS);
    EXPECT_THAT(log.Text(), HasSubstr("DetectPatchForWholeImage -> SUCCESS"));
    EXPECT_EQ(gl_LogAssertFailCount, 0U);
    for (const char* name : {"$CisRaw_", "Labeling-Upright_", "patches_", "$Overlay_", "WholeSequence_0_"})
        EXPECT_THAT(log.Files(), Contains(StartsWith(name)));

    cv::Mat overlay;
    CreateOverlayImage(overlay, run.extractor, 1.0F);
    for (const sim::Patch& patch : run.scan.patches) {
        const auto marked = overlay.at<cv::Vec3b>(patch.centre);
        const cv::Point beside = patch.centre + cv::Point2d(30, 30);
        // A pixel with three equal channels is grey, so this asks for a coloured mark at the true
        // centre of the patch.
        EXPECT_NE(marked, cv::Vec3b::all(marked[0]));
        // 30 pixels to the right and down, the overlay must still show the scan's own grey value.
        EXPECT_EQ(overlay.at<cv::Vec3b>(beside), cv::Vec3b::all(run.scan.image.at<uchar>(beside)));
    }
}

TEST(QRSearch, ReadsTheSymbolForEveryPairThatSuitsIt)
{
    const cv::Mat symbol = sim::QrSymbol();
    Recognition run(Sheet::Small().With(Chart(4, 8).At(120, 480)).WithQr(symbol, 800, 100, 8).Tilted(-1.5));
    PatchPosExtractor& extractor = run.extractor;
    EXPECT_EQ(extractor.DetectQRCode(nullptr, nullptr), INVALID_PARAMETER);

    QRCodeDetector::Parameters first;
    ASSERT_EQ(extractor.DetectQRCode(&kQRParameters, &first), SUCCESS);
    // Neither failed save may use up the found symbol: the third call still writes it. The
    // successful save does use it up, so the same call then reports that there is no data.
    EXPECT_EQ(extractor.SaveQRImage(nullptr, 1), INVALID_PARAMETER);
    EXPECT_EQ(extractor.SaveQRImage("symbol.unknown", 1), FILE_WRITE_ERROR);
    ASSERT_EQ(extractor.SaveQRImage("symbol.bmp", 3), SUCCESS);
    EXPECT_EQ(extractor.SaveQRImage("symbol.bmp", 3), THERE_IS_NO_DATA);
    cv::Mat expected;
    // The border is added while the symbol is unscaled, so its 4 pixels grow to 12 with the factor
    // 3. A symbol n pixels wide gives a file 3 * (n + 8) wide, and nearest-neighbour scaling adds
    // no grey values.
    cv::copyMakeBorder(symbol, expected, 4, 4, 4, 4, cv::BORDER_CONSTANT, 255);
    cv::resize(expected, expected, {}, 3, 3, cv::INTER_NEAREST);
    EXPECT_EQ(cv::norm(cv::imread("symbol.bmp", cv::IMREAD_GRAYSCALE), expected), 0);

    QRCodeDetector::Parameters second;
    ASSERT_EQ(extractor.DetectQRCode(&kQRParameters, &second), SUCCESS);
    // The search goes on from the pair that succeeded last, towards lower contrasts or wider
    // tolerances, as the arrays are ordered.
    EXPECT_TRUE(second.minContrast < first.minContrast || second.cellSizeTolerance > first.cellSizeTolerance);
    // Two of the 6 pairs have already succeeded, so at most 4 are left. The limit keeps a search
    // that never runs out from looping for ever, and the next check then catches it.
    for (int pairsLeft = 4; pairsLeft > 0 && run.SearchQR() == SUCCESS; --pairsLeft) {
    }
    EXPECT_EQ(run.SearchQR(), QRCODE_NOT_FOUND);
    // After a search that ended without a symbol, the save reports that result rather than missing
    // data, and must leave no file behind.
    EXPECT_EQ(extractor.SaveQRImage("none.bmp", 1), QRCODE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists("none.bmp"));

    ASSERT_EQ(run.Detect(), SUCCESS);
    EXPECT_TRUE(MatchesSheet(extractor.cisPatchLists_, run.scan));
}

TEST(QRSearch, LeavesTheWholeImageAsItWasWhateverItsResult)
{
    const Sheet blank = Sheet::Small().Tilted(1.5);
    // One sheet has a chart but no symbol, the other has neither, so the search ends in two
    // different ways.
    for (const auto& [sheet, result] :
         {std::pair{blank.With(Chart(4, 4)), QRCODE_NOT_FOUND}, {blank, DETECT_NO_DATA}}) {
        Recognition run(sheet);
        // Assigning a cv::Mat shares its pixels. Without the clone the image would be compared
        // with itself and any change would go unseen.
        const cv::Mat before = run.extractor.cisWholeImage_.image_.clone();
        const ZR::ImageRect paper = run.extractor.chartPaper_.PaperRect;
        EXPECT_EQ(run.SearchQR(), result);
        EXPECT_EQ(cv::norm(run.extractor.cisWholeImage_.image_, before, cv::NORM_INF), 0);
        EXPECT_TRUE(run.extractor.chartPaper_.PaperRect == paper);
    }
}

} // namespace
