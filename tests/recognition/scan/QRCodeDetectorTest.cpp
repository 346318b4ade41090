/*
 * Renders QR symbols on simulated sheets, cuts out the area round each and checks that
 * QRCodeDetector gives back the printed modules, or the right error where there is nothing to
 * read. ScanSymbol makes the area, Detect runs the search with a fresh iterator, and ExpectReads
 * compares the outcome with the print. The last test covers SequenceAnalyzer alone, on a short row
 * of values.
 */
#include "scan/QRCodeDetector.h"

#include "foundation/Result.h"
#include "sheet/Sheet.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr std::uint8_t kContrasts[] = {128, 96, 85, 80, 72, 64};
constexpr float kTolerances[] = {0.25F, 0.5F, 0.75F, 1.0F, 1.25F};
// Six contrasts by five tolerances make 30 pairs. The iterator runs through all tolerances of one
// contrast before it takes the next, so the array order decides which pair reads a symbol first.
constexpr QRCodeDetector::ParameterSet kSet{kContrasts, kTolerances, 6, 5};

/// A view of the scanned symbol with the margin that the search for candidates leaves round it.
cv::Mat ScanSymbol(const cv::Mat& modules, double moduleSize, double tilt, const sim::Scanner& scanner = {})
{
    constexpr int kMargin = 13;
    const double side = modules.cols * moduleSize;
    const int paper = static_cast<int>(side) + 120;
    const sim::Sheet sheet =
        sim::Sheet(paper, paper).WithQr(modules, 60, 60, moduleSize).Backing(0, 0).Tilted(tilt).On(scanner);
    std::vector<cv::Point> corners;
    for (const cv::Point2d corner : sim::CornersOf({60, 60, side, side}))
        corners.emplace_back(sheet.ToScan(corner));
    // Moving the box by the margin and adding twice the margin to its size widens it by 13 pixels
    // on every side.
    return sheet.Scan().image(cv::boundingRect(corners) - cv::Point(kMargin, kMargin) +
                              cv::Size(2 * kMargin, 2 * kMargin));
}

int Detect(const cv::Mat& area, cv::Mat& modules)
{
    QRCodeDetector::ParameterIterator iterator(&kSet);
    return QRCodeDetector().DetectQRCode(modules, area, 0, iterator, 0);
}

void ExpectReads(const cv::Mat& area, const cv::Mat& printed)
{
    const cv::Mat before = area.clone();
    cv::Mat modules;
    ASSERT_EQ(Detect(area, modules), SUCCESS);
    cv::Mat expected;
    // The detector returns the symbol with a light border four modules wide, which the print
    // lacks.
    cv::copyMakeBorder(printed, expected, 4, 4, 4, 4, cv::BORDER_CONSTANT, 255);
    ASSERT_EQ(modules.size(), expected.size());
    EXPECT_EQ(cv::countNonZero(modules != expected), 0);
    EXPECT_EQ(cv::countNonZero(area != before), 0);
}

TEST(QRCodeDetector, ReadsSymbolsOfEverySize)
{
    const struct {
        int version;
        double moduleSize;
    } cases[] = {{1, 10}, {1, 28}, {2, 10}, {3, 7.3}, {7, 6}, {20, 5.5}, {40, 5}};
    for (const sim::Scanner& scanner : sim::Scanner::Both()) {
        for (const auto& [version, moduleSize] : cases) {
            SCOPED_TRACE(testing::Message() << scanner.name << ", version " << version << " at " << moduleSize);
            const cv::Mat printed = sim::QrSymbol(version);
            ExpectReads(ScanSymbol(printed, moduleSize, 0, scanner), printed);
        }
    }
}

TEST(QRCodeDetector, ReadsTurnedAndTiltedSymbols)
{
    for (const int version : {1, 2}) {
        cv::Mat printed = sim::QrSymbol(version);
        for (const int quarterTurns : {0, 1, 2, 3}) {
            for (const double tilt : {0.0, 0.8, 2.0, -2.0, 3.0, -3.0}) {
                SCOPED_TRACE(testing::Message()
                             << "version " << version << ", turns " << quarterTurns << ", tilt " << tilt);
                const cv::Mat area = ScanSymbol(printed, 12, tilt);
                // At 3 degrees the timing line drifts by more than a module, so no row of the image follows it and
                // the first estimate rests on the data modules beside it. Those of this symbol give none that helps.
                if (cv::Mat modules; version == 1 && quarterTurns == 0 && tilt == -3.0)
                    EXPECT_EQ(Detect(area, modules), QRCODE_NOT_FOUND);
                else
                    ExpectReads(area, printed);
            }
            cv::rotate(printed.clone(), printed, cv::ROTATE_90_CLOCKWISE);
        }
    }
}

TEST(QRCodeDetector, StopsOnThePairThatReadsAPaleSymbol)
{
    // The contrast of 110 lies between the first two entries of kContrasts, so every pair with 128
    // must fail before one with 96 can succeed.
    const cv::Mat pale = ScanSymbol(sim::QrSymbol(), 10, 0) * 0.58; // a contrast of 110
    QRCodeDetector::ParameterIterator iterator(&kSet);
    cv::Mat modules;
    ASSERT_EQ(QRCodeDetector().DetectQRCode(modules, pale, 0, iterator, 0), SUCCESS);
    EXPECT_EQ(iterator.Current().minContrast, 96);
    EXPECT_EQ(iterator.Current().cellSizeTolerance, 0.25F);

    // The pair that succeeded is the sixth of 30, which leaves 24. The limit of 100 ends the loop
    // should Next never return false. The used-up iterator then makes the same area unreadable,
    // because the search goes on from where the iterator stands.
    int pairsLeft = 0;
    while (iterator.Next() && pairsLeft < 100)
        ++pairsLeft;
    EXPECT_EQ(pairsLeft, 24);
    EXPECT_EQ(QRCodeDetector().DetectQRCode(modules, pale, 0, iterator, 0), QRCODE_NOT_FOUND);
}

TEST(QRCodeDetector, FindsNothingWhereThereIsNoWholeSymbol)
{
    cv::Mat1b noise(200, 200);
    cv::RNG(1).fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat1b damaged = sim::QrSymbol();
    damaged(22, 2) = 255;
    const cv::Mat areas[] = {cv::Mat1b(200, 200, 220), cv::Mat1b(1, 1, 7), noise,
                             ScanSymbol(cv::Mat1b::zeros(1, 1), 200, 0), ScanSymbol(damaged, 10, 0)};
    cv::Mat modules;
    for (const cv::Mat& area : areas)
        EXPECT_EQ(Detect(area, modules), QRCODE_NOT_FOUND);
    // An empty area has an error of its own, apart from a search without success. None of these
    // failures may leave anything in modules.
    EXPECT_EQ(Detect({}, modules), CIS_IMAGE_NOT_SET);
    EXPECT_TRUE(modules.empty());
}

TEST(QRCodeDetector, DrawsAndDumpsWhatItHasRead)
{
    const cv::Mat1b printed = sim::QrSymbol(1);
    const cv::Mat area = ScanSymbol(printed, 10, 0);
    QRCodeDetector detector;
    cv::Mat modules;
    double previousRotation = 0;
    ASSERT_EQ(detector.DetectQRCode(modules, area, 0, previousRotation), SUCCESS);

    // The symbol begins 13 pixels into the area.
    cv::Mat1b picture(area.size(), 100);
    detector.DrawCellValues(picture, 0, 255);
    for (int i = 0; i < printed.rows; ++i)
        EXPECT_EQ(picture(18 + 10 * i, 17 + 10 * i), printed(i, i)) << i;

    const test::OpenLog log;
    detector.DumpEdges(true, true);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Y:0-12 No Edges\n[0] Y:13 #Edges:"));
}

TEST(SequenceAnalyzer, FindsRunsAndWhereTheyCrossALevel)
{
    const unsigned char values[] = {10, 10, 10, 20, 60, 50, 10, 10};
    SequenceAnalyzer<unsigned char, unsigned short> analyzer;
    analyzer.SetSequence(values, 8);
    analyzer.DelimitMonotonicRanges();
    // Each boundary closes a run: level up to 2, rising to the peak at 4, falling to 6, level to
    // 7.
    EXPECT_EQ(analyzer.Boundaries(), (std::vector<unsigned short>{0, 2, 4, 6, 7}));

    float position = 0;
    EXPECT_TRUE(analyzer.ValueToInterpolatedIndex(position, 30, 2, 4));
    // Between 20 at index 3 and 60 at index 4, the level 30 lies a quarter of the way. On the
    // falling side it lies halfway between 50 at index 5 and 10 at index 6.
    EXPECT_EQ(position, 3.25F);
    EXPECT_TRUE(analyzer.ValueToInterpolatedIndex(position, 30, 4, 6));
    EXPECT_EQ(position, 5.5F);
    EXPECT_FALSE(analyzer.ValueToInterpolatedIndex(position, 10, 0, 2));
    EXPECT_FALSE(analyzer.ValueToInterpolatedIndex(position, 61, 2, 4));
}

} // namespace
