// Scans of no chart at all. Each must end in a result code, and none in patches.

#include "sheet/Definition.h"
#include "sheet/Sheet.h"
#include "sheet/Units.h"

#include <kq5/Factory.h>
#include <kq5/Sdk.h>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <memory>

namespace test {
namespace {

constexpr int kWidth = KQ5_SCAN_WIDTH;
/// The status of a recognition whose aligned patches are refused as the result: a definition laid off its print.
constexpr int kAlignedPatchesRefused = 2121;
/// The status of a recognition whose alignment failed, and of a repeat after it.
constexpr int kAlignmentFailed = 2119;
constexpr int kPreviousAlignmentFailed = 2124;

cv::Mat Constant(cv::Size size, int grey)
{
    return {size, CV_8UC1, cv::Scalar(grey)};
}

cv::Mat Noise(cv::Size size)
{
    cv::Mat image(size, CV_8UC1);
    cv::RNG(1).fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

/// Dark and light tiles in turn. Those as long as the image are stripes.
cv::Mat Tiles(cv::Size size, cv::Size tile)
{
    cv::Mat1b image(size);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            image(y, x) = (x / tile.width + y / tile.height) % 2 ? 20 : 235;
    }
    return image;
}

sim::Sheet SmallChart()
{
    return sim::Sheet::Small().With(sim::Chart(5, 7).Coloured(sim::Palette::Target));
}

/// The scan of a sheet with the picture inside white margins.
cv::Mat Printed(const cv::Mat& picture)
{
    cv::Mat page;
    cv::copyMakeBorder(picture, page, 100, 100, 100, 100, cv::BORDER_CONSTANT, 255);
    return sim::Sheet(page).Tilted(1).Scan().image;
}

/// The small sheet that the definition below describes, with stripes of the given width where its chart should be.
cv::Mat StripesInPlaceOfTheChart(int width)
{
    const sim::ScannedSheet chart = SmallChart().Scan();
    cv::Mat1b page(1400, 1200, 255);
    const cv::Rect box(cv::Point(cvRound(chart.areas[0].box.x), cvRound(chart.areas[0].box.y)),
                       cv::Point(cvRound(chart.areas[0].box.br().x), cvRound(chart.areas[0].box.br().y)));
    for (int y = box.y; y < box.br().y; ++y) {
        for (int x = box.x; x < box.br().x; ++x)
            page(y, x) = (x - box.x) / width % 2 ? 20 : 235;
    }
    return sim::Sheet(page).Backing(100, 100).Scan().image;
}

struct OddCase {
    const char* name;
    cv::Mat (*make)();
};

void PrintTo(const OddCase& test, std::ostream* os)
{
    *os << test.name;
}

class OddScan : public testing::TestWithParam<OddCase> {};

TEST_P(OddScan, IsNoChartInAnyMode)
{
    const cv::Mat pixels = GetParam().make();
    const tKQ5_Image scan{static_cast<unsigned>(pixels.cols), static_cast<unsigned>(pixels.rows), 8, pixels.data};

    const tZEZ_PreMeasurementInput input{pixels.data, scan.width, scan.height, 0, 1};
    tZEZ_PreMeasurementResult result{};
    EXPECT_NE(ZEZ_PreMeasurement(&result, &input), 0);

    unsigned confidence = 0;
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    ZEZ_PatchRecognition(&confidence, record.get(), RECOG_AUTO, &scan, nullptr, nullptr);
    EXPECT_EQ(record->patchCount, 0u);
    EXPECT_NE(ZEZ_PatchRecognition(&confidence, record.get(), RECOG_MATRIX, &scan, nullptr, nullptr), 0);

    sim::Definition definition(SmallChart());
    const tKQ5_ChartCoordinate chart = definition.Coordinate();
    const tKQ5_PatchColors colours = definition.Colours();
    const int aligned = ZEZ_PatchRecognition(&confidence, record.get(), RECOG_DEFINITION, &scan, &chart, &colours);
    EXPECT_TRUE(aligned != 0 || KQ5_GetPremeasurementError(nullptr, nullptr) != PREMEASURE_OK);
}

const OddCase kCases[] = {
    {"OnePixel",
     [] {
         return Constant({1, 1}, 128);
     }},
    {"OneColumn",
     [] {
         return Noise({1, 1500});
     }},
    {"OneLine",
     [] {
         return Noise({kWidth, 1});
     }},
    {"FewestLines",
     [] {
         return Constant({kWidth, 59}, 255);
     }},
    {"Black",
     [] {
         return Constant({kWidth, 300}, 0);
     }},
    {"Noise",
     [] {
         return Noise({kWidth, 400});
     }},
    {"FineChequers",
     [] {
         return Tiles({kWidth, 700}, {5, 5});
     }},
    {"PrintedBlack",
     [] {
         return Printed(Constant({850, 740}, 0));
     }},
    {"PrintedNoise",
     [] {
         return Printed(Noise({600, 600}));
     }},
    {"PrintedStripes",
     [] {
         return Printed(Tiles({900, 600}, {900, 8}));
     }},
    // Their mean is a mid-tone, which no patch of a definition differs from by much.
    {"StripesWhereTheChartShouldBe", [] { return StripesInPlaceOfTheChart(30); }},
};

INSTANTIATE_TEST_SUITE_P(All, OddScan, testing::ValuesIn(kCases), testing::PrintToStringParamName());

/// A chart of two rows of eight 84 px patches on the small sheet, and its definition by its picture.
sim::Sheet TwoRowChart(unsigned colours)
{
    return sim::Sheet::Small().With(sim::Chart(2, 8).Patches(84).Coloured(sim::Palette::Target, colours));
}

/// A soft scan of `page`, a little askew.
sim::ScannedSheet SoftScan(const sim::Sheet& page)
{
    sim::Scanner soft = sim::Scanner::BrightBacking();
    soft.blur = 2;
    return page.Tilted(0.91).On(soft).Seeded(11).Scan();
}

/// The scan's pixels as the host hands them over; they stay the scanned sheet's.
tKQ5_Image HandedOver(const sim::ScannedSheet& scanned)
{
    return {static_cast<unsigned>(scanned.image.cols), static_cast<unsigned>(scanned.image.rows), 8,
            scanned.image.data};
}

/// The definition mode's outcome on a soft scan of `page`, the chart's definition given by its picture.
int AlignedToPicture(const sim::Sheet& page, sim::Definition& definition, tZEZ_PatchPositionData& record)
{
    const sim::ScannedSheet scanned = SoftScan(page);
    const tKQ5_Image scan = HandedOver(scanned);
    const tKQ5_ChartCoordinate chart = definition.CoordinateWithSoftImage();
    unsigned confidence = 0;
    return ZEZ_PatchRecognition(&confidence, &record, RECOG_DEFINITION, &scan, &chart, nullptr);
}

/// The definition mode's outcome on `scanned`, the chart's definition given by its colours.
int AlignedToColours(const sim::ScannedSheet& scanned, sim::Definition& definition)
{
    const tKQ5_Image scan = HandedOver(scanned);
    const tKQ5_ChartCoordinate coordinate = definition.Coordinate();
    const tKQ5_PatchColors colours = definition.Colours();
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    unsigned confidence = 0;
    return ZEZ_PatchRecognition(&confidence, record.get(), RECOG_DEFINITION, &scan, &coordinate, &colours);
}

/// Stripes of two greys, 65 px wide along the feed, where the two rows' chart would be.
sim::Sheet WideStripes()
{
    cv::Mat1b page(TwoRowChart(5).PageSize(), 255);
    for (int y = 100; y < 950; ++y) {
        for (int x = 100; x < page.cols - 100; ++x)
            page(y, x) = x / 65 % 2 ? 63 : 237;
    }
    return sim::Sheet(page).Backing(100, 100);
}

// Stripes wider than half a patch leave most aligned patches on one of their greys, so the print passes as solid, and
// their edges lie at another place in each patch. The greys differ from the definition's, and some aligned patch lies
// on two of them: that is no chart. A chart printed right in other tones than defined is still measured, its density
// mismatch told, as every patch of it lies on one grey.
TEST(DefinedStripes, OfAnotherToneAndUnderPatchesOfTwoGreysAreRefused)
{
    sim::Definition definition(TwoRowChart(5));
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    // The aligned lists are refused; the error first recorded, the density mismatch, stays.
    EXPECT_EQ(AlignedToPicture(WideStripes(), definition, *record), kAlignedPatchesRefused);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH);

    sim::Definition otherTones(TwoRowChart(6));
    EXPECT_EQ(AlignedToPicture(TwoRowChart(5), otherTones, *record), 0);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH);
    EXPECT_EQ(record->patchCount, 16u);
}

// The automatic mode reads its own grid, and its alignment goes without the checks of the aligned patches as a result:
// a repeat in the definition mode, whose result they would be, refuses the stripes as a first request does.
TEST(DefinedStripes, AreRefusedByTheDefinitionModeAfterTheAutomaticMode)
{
    sim::Definition definition(TwoRowChart(5));
    const sim::ScannedSheet scanned = SoftScan(WideStripes());
    const tKQ5_Image scan = HandedOver(scanned);
    const tKQ5_ChartCoordinate chart = definition.CoordinateWithSoftImage();
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    unsigned confidence = 0;
    ASSERT_EQ(ZEZ_PatchRecognition(&confidence, record.get(), RECOG_AUTO, &scan, &chart, nullptr), 0);
    EXPECT_NE(confidence & 0xFFFF0000u, 0u) << "the automatic mode's grid";
    EXPECT_EQ(ZEZ_PatchRecognition(&confidence, record.get(), RECOG_DEFINITION, nullptr, &chart, nullptr),
              kAlignedPatchesRefused);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_W_DEFDATA_DENSITY_MISMATCH);
}

// A ramp from the paper's white in steps of three grey levels, without gaps, along its row or column, on a sheet with
// the usual margins round it.
sim::Sheet PaleRamp(int rows, int columns, double patch)
{
    sim::Chart chart = sim::Chart(rows, columns).At(150, 200).Patches(patch).Gaps(0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            chart = chart.Painted(row, column, sim::Rgb::Grey(static_cast<std::uint8_t>(255 - 3 * (row + column))));
    }
    return sim::Sheet(cvCeil(300 + columns * patch), cvCeil(650 + rows * patch)).With(chart);
}

// A ramp from the paper's white in steps of three grey levels, without gaps, shows its aligner almost no edges: the
// refinement fitted its map to a handful of them and folded the seven patches onto one another, which were measured
// 90 px off their print as success. Such patches have no area to measure, and the definition mode refuses them; the
// error stays the size mismatch that the folded patches showed first.
TEST(DefinedPaleRamp, FoldedByTheAlignmentIsRefused)
{
    const sim::Sheet printed = PaleRamp(1, 7, sim::Mm(11.5));
    sim::Definition definition(printed);
    const sim::ScannedSheet scanned =
        printed.Tilted(-0.94).On(sim::Scanner::BrightBacking()).Seeded(2120111).Stretched(0.998).Scan();
    EXPECT_EQ(AlignedToColours(scanned, definition), kAlignedPatchesRefused);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_DEFDATA_SIZE_MISMATCH);
}

// A sharp grey picture of a pale column, steps of three grey levels from the paper's white, keeps only the edges of
// the column's sides for its match: the chart was laid 17 px off its print along the column and measured as success.
// Such a picture is refused before it is aligned, in the definition mode and in the automatic mode, as a first request
// and as a repeat; blurred by a pixel, as a host is told to, it is aligned.
TEST(DefinedPaleRamp, WhosePictureIsSharperThanAScanIsRefused)
{
    const sim::Sheet printed = PaleRamp(5, 1, sim::Mm(7.4));
    sim::Definition definition(printed);
    const sim::ScannedSheet scanned =
        printed.Tilted(-0.1).On(sim::Scanner::BrightBacking()).Seeded(2120207).Stretched(1.0015).OffCentre(30).Scan();
    const tKQ5_Image scan = HandedOver(scanned);
    const tKQ5_ChartCoordinate sharp = definition.CoordinateWithImage();
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    unsigned confidence = 0;
    for (const KQ5_eRecogMode mode : {RECOG_DEFINITION, RECOG_AUTO}) {
        EXPECT_EQ(ZEZ_PatchRecognition(&confidence, record.get(), mode, &scan, &sharp, nullptr), kAlignmentFailed);
        EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
        EXPECT_EQ(ZEZ_PatchRecognition(&confidence, record.get(), mode, nullptr, &sharp, nullptr),
                  kPreviousAlignmentFailed);
        EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
    }

    const tKQ5_ChartCoordinate soft = definition.CoordinateWithSoftImage();
    EXPECT_NE(ZEZ_PatchRecognition(&confidence, record.get(), RECOG_DEFINITION, &scan, &soft, nullptr),
              kAlignmentFailed);
}

// A gapless chart of tone ramps shows no edges along its rows. Beside code bars, the alignment slid it two columns
// along them onto the bars, where the greys under the patches still agreed with the definition's, and it was measured
// 380 px off as success. Eight of its patches lie on bars and paper: the definition mode refuses it, no density
// mismatch told.
TEST(DefinedRamps, SlidAlongTheirRowsOntoCodeBarsAreRefused)
{
    constexpr unsigned kSeed = 2370338;
    const double patch = sim::Mm(14.15);
    const sim::Chart chart = sim::Chart(4, 7).At(150, 200).Patches(patch).Gaps(0).Coloured(sim::Palette::Ramps, kSeed);
    const cv::Rect2d bars(150 + 7 * patch + sim::Mm(3.5), 200, sim::Mm(34), 4 * patch);
    sim::Sheet printed = sim::Sheet(cvCeil(bars.br().x + 200), cvCeil(650 + 4 * patch)).With(chart);
    cv::RNG draw(kSeed);
    for (double x = bars.x; x < bars.br().x;) {
        const double bar = draw.uniform(3, 14);
        printed = printed.WithMark({x, bars.y, std::min(bar, bars.br().x - x), bars.height});
        x += bar + draw.uniform(3, 14);
    }
    sim::Definition definition(printed);
    sim::Scanner scanning = sim::Scanner::BrightBacking();
    scanning.noise = 1.5;
    scanning.unevenness = 0.015;
    scanning.blur = 1.0;
    const sim::ScannedSheet scanned = printed.Tilted(-1.44).On(scanning).Seeded(kSeed).Scan();
    EXPECT_EQ(AlignedToColours(scanned, definition), kAlignedPatchesRefused);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_E_DEFDATA_OTHER_MISMATCH);
}

} // namespace
} // namespace test
