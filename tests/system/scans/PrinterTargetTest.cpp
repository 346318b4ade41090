// Targets that were laid out for other instruments, against the patch boxes that their maker states.

#include "PrinterTarget.h"

#include <kq5/Factory.h>
#include <kq5/Sdk.h>

#include <gmock/gmock.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <span>
#include <thread>

namespace test {
namespace {

using sim::Scanner;

/// The bits of the confidence word that are warnings; any other is an error.
constexpr unsigned kWarnings = 0xFFFF;

struct TargetCase {
    const char* name;
    const char* colours;
    const char* layout;
    KQ5_eRecogMode mode;
    double tolerance = 3;
};

void PrintTo(const TargetCase& test, std::ostream* os)
{
    *os << test.name;
}

class ForeignTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(ForeignTarget, GivesEveryPatchInItsPlaceUnderItsRowAndColumn)
{
    const auto& [name, colours, layout, mode, tolerance] = GetParam();
    const PrinterTarget target(colours, layout);
    const bool isDefined = mode == RECOG_DEFINITION;
    const sim::Sheet sheet = isDefined ? sim::Sheet(target.page).Tilted(-2).On(Scanner::ShadowLine())
                                       : sim::Sheet(target.page).Tilted(1).On(Scanner::BrightBacking());
    const cv::Mat pixels = sheet.Scan().image;
    const tKQ5_Image scan{KQ5_SCAN_WIDTH, static_cast<unsigned>(pixels.rows), 8, pixels.data};
    const tKQ5_ChartCoordinate chart = target.Definition();

    unsigned confidence = 0;
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    ASSERT_EQ(ZEZ_PatchRecognition(&confidence, record.get(), mode, &scan, isDefined ? &chart : nullptr, nullptr), 0);
    EXPECT_EQ(confidence, 0u);
    EXPECT_EQ(KQ5_GetPremeasurementError(nullptr, nullptr), PREMEASURE_OK);
    ASSERT_EQ(record->areaCount, 1u);
    ASSERT_EQ(record->patchCount, chart.layouts[0].patches);

    double worst = 0;
    for (const auto& found : std::span(record->patches, record->patchCount)) {
        // In the definition mode the patches belong where it says; otherwise where the page shows them.
        const std::vector<cv::Rect2d>& column = (isDefined ? target.columns : target.printed).at(found.key.column);
        // A short last column is filled up with bare paper.
        if (found.key.row < column.size()) {
            const cv::Point2d centre = sheet.ToScan(sim::CentreOf(column[found.key.row]));
            worst = std::max(worst, cv::norm(cv::Point2d(found.x, found.y) - centre));
        }
    }
    EXPECT_LE(worst, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    All, ForeignTarget,
    testing::Values(
        TargetCase{"StripsWithNarrowSpacers", "-d2 -R -f64", "-ii1 -L -p110x130", RECOG_AUTO},
        TargetCase{"UnshuffledRampsWithoutSpacers", "-d2 -f0 -s16 -g12", "-ii1 -L -n -r -p110x130", RECOG_AUTO},
        // These spacers have more than a fifth of a patch's height, and belong to neither neighbour.
        TargetCase{"StripsWithWideSpacers", "-d2 -R -f48", "-i41 -b -p100x190", RECOG_AUTO},
        TargetCase{"CmykGridWithShortLastColumn", "-d4 -R -f100", "-iSS -p100x110", RECOG_AUTO},
        // Without a definition, so narrow a chart is a strip, whose corner marks announce white patches at its ends.
        TargetCase{"ThreeStripsBetweenCornerMarks", "-d2 -R -f33", "-ii1 -p150x160", RECOG_DEFINITION}),
    testing::PrintToStringParamName());

/// What a host may be given: every printed patch measured once in its place, and nothing else; or a refusal.
enum class Outcome { kRight, kRefused };

struct JudgedCase {
    const char* name;
    const char* colours;
    const char* layout;
    double tilt;
    Scanner scanner;
    Outcome outcome;
    int onStartBar = 0; ///< Visits of a row of the grid laid on the strips' start bar, which is no patch.
};

void PrintTo(const JudgedCase& test, std::ostream* os)
{
    *os << test.name;
}

/// The head's visits that fall within 2 pixels of each printed centre, and those that fall near none.
struct Visits {
    std::vector<int> perPatch;
    int elsewhere = 0;
};

Visits FollowTheHead(const tZEZ_PatchPositionData& record, const std::vector<cv::Point2d>& centres)
{
    constexpr double kInPlace = 2;
    Visits visits{std::vector<int>(centres.size()), 0};
    for (const std::uint16_t index : std::span(record.sequence, record.wholeSequenceCount)) {
        const cv::Point2d at(record.patches[index].x, record.patches[index].y);
        const auto nearest =
            std::ranges::min_element(centres, {}, [&](const cv::Point2d& centre) { return cv::norm(centre - at); });
        if (cv::norm(*nearest - at) <= kInPlace)
            ++visits.perPatch[static_cast<std::size_t>(nearest - centres.begin())];
        else
            ++visits.elsewhere;
    }
    return visits;
}

class JudgedTarget : public testing::TestWithParam<JudgedCase> {};

TEST_P(JudgedTarget, IsMeasuredInEveryPatchOnceOrRefused)
{
    const auto& [name, colours, layout, tilt, scanner, outcome, onStartBar] = GetParam();
    const PrinterTarget target(colours, layout);
    const sim::Sheet sheet = sim::Sheet(target.page).Tilted(tilt).On(scanner);
    const cv::Mat pixels = sheet.Scan().image;
    const tKQ5_Image scan{KQ5_SCAN_WIDTH, static_cast<unsigned>(pixels.rows), 8, pixels.data};

    unsigned confidence = 0;
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    const int result = ZEZ_PatchRecognition(&confidence, record.get(), RECOG_AUTO, &scan, nullptr, nullptr);
    const bool refused = result != 0 || (confidence & ~kWarnings) != 0;
    EXPECT_EQ(refused, outcome == Outcome::kRefused) << std::hex << confidence;
    if (refused)
        return;

    std::vector<cv::Point2d> centres;
    for (const auto& column : target.printed) {
        for (const cv::Rect2d& box : column)
            centres.push_back(sheet.ToScan(sim::CentreOf(box)));
    }
    const Visits visits = FollowTheHead(*record, centres);
    EXPECT_THAT(visits.perPatch, testing::Each(1));
    EXPECT_EQ(visits.elsewhere, onStartBar);
}

INSTANTIATE_TEST_SUITE_P(
    All, JudgedTarget,
    testing::Values(
        // Every other column is shifted by half a patch, so rows at the pitch of one column lie on the edges of the
        // next, and rows at half the pitch measure every patch twice.
        JudgedCase{"StaggeredColumns", "-d2 -R -f100", "-iCM -h", 1, Scanner::BrightBacking(), Outcome::kRefused},
        JudgedCase{"StaggeredColumnsAtHalfPitch", "-d2 -R -f100", "-iCM -h", -1, Scanner::ShadowLine(),
                   Outcome::kRefused},
        // Marks and captions above and below the columns make rows of bare paper.
        JudgedCase{"StripsBetweenMarks", "-d2 -R -f100", "-i51", 1, Scanner::BrightBacking(), Outcome::kRefused},
        // Where a spacer bar ends the print, the rows of bare paper beyond it are left out.
        JudgedCase{"TwoStripsBetweenCornerMarks", "-d2 -R -f22", "-ii1 -p150x160", 1, Scanner::BrightBacking(),
                   Outcome::kRight},
        JudgedCase{"FiveStripsBetweenCornerMarks", "-d2 -R -f55", "-ii1 -p150x160", -1, Scanner::ShadowLine(),
                   Outcome::kRight},
        // The first and last columns are narrower than the pitch of the others, and are measured between their own
        // edges; the black start bar above the strips takes a row of its own.
        JudgedCase{"NarrowOuterColumns", "-d2 -R -f40", "-i51 -p120x160", 1.5, Scanner::BrightBacking(),
                   Outcome::kRight, 5},
        // Spacers draw edges of their own, beside those of the patches.
        JudgedCase{"LargeStripsWithSpacers", "-d2 -R -f60", "-ii1 -a1.5", 1, Scanner::BrightBacking(), Outcome::kRight},
        // Two white patches side by side are no row of bare paper.
        JudgedCase{"TwoColumnsWithWhitePatches", "-d2 -R -f100", "-i41 -a0.7", -1, Scanner::ShadowLine(),
                   Outcome::kRight},
        JudgedCase{"TwoFullColumns", "-d2 -R -f102", "-i22", 1, Scanner::BrightBacking(), Outcome::kRight},
        JudgedCase{"SmallPatchesInFullColumns", "-d2 -R -f166", "-iSS -a0.7", 1, Scanner::BrightBacking(),
                   Outcome::kRight}),
    testing::PrintToStringParamName());

/// Where the level of a scanned line crosses half way from `outside` to `inside`, between two of its pixels.
double HalfWay(const cv::Mat& scan, cv::Point from, cv::Point step, double outside, double inside)
{
    const double half = (outside + inside) / 2;
    double previous = scan.at<uchar>(from);
    for (cv::Point at = from + step;; at += step) {
        const double level = scan.at<uchar>(at);
        if ((previous - half) * (level - half) <= 0) {
            const cv::Point2d before = at - step;
            return (step.x ? before.x : before.y) + (step.x + step.y) * (previous - half) / (previous - level);
        }
        previous = level;
    }
}

// The raster of a printer target puts its patches a fraction of a pixel beside where the target's maker says; a
// recognition must be judged by where they are printed.
struct PageCase {
    const char* name;
    const char* colours;
    const char* layout;
};

void PrintTo(const PageCase& test, std::ostream* os)
{
    *os << test.name;
}

class PrinterTargetPage : public testing::TestWithParam<PageCase> {};

TEST_P(PrinterTargetPage, TellsWhereItsPatchesArePrinted)
{
    const PrinterTarget target(GetParam().colours, GetParam().layout);
    const sim::Sheet sheet = sim::Sheet(target.page).On(Scanner::BrightBacking());
    const cv::Mat scan = sheet.Scan().image;
    // The middle of a patch, as its scanned edges place it: each edge where the level is half way between those on
    // either side. The patch is the one whose edges all stand out most against their neighbours.
    constexpr int kAside = 8;
    const auto level = [&](cv::Point at) { return static_cast<double>(scan.at<uchar>(at)); };
    struct Edges {
        cv::Point starts[4]; ///< On each edge: left, right, top, bottom.
        cv::Point steps[4];
    };
    const auto edgesOf = [&](const cv::Rect2d& patch) {
        const cv::Point2d tl = sheet.ToScan(patch.tl());
        const cv::Point2d br = sheet.ToScan(patch.br());
        const cv::Point middle(cvRound((tl.x + br.x) / 2), cvRound((tl.y + br.y) / 2));
        return Edges{{{cvRound(tl.x), middle.y},
                      {cvRound(br.x), middle.y},
                      {middle.x, cvRound(tl.y)},
                      {middle.x, cvRound(br.y)}},
                     {{1, 0}, {1, 0}, {0, 1}, {0, 1}}};
    };
    const auto weakest = [&](const Edges& edges) {
        double contrast = 255;
        for (int k = 0; k < 4; ++k) {
            const cv::Point aside = kAside * edges.steps[k];
            contrast = std::min(contrast, std::abs(level(edges.starts[k] + aside) - level(edges.starts[k] - aside)));
        }
        return contrast;
    };
    cv::Rect2d box = target.printed.front().front();
    for (const auto& column : target.printed) {
        for (const cv::Rect2d& patch : column) {
            if (weakest(edgesOf(patch)) > weakest(edgesOf(box)))
                box = patch;
        }
    }
    const Edges edges = edgesOf(box);
    double across[4];
    for (int k = 0; k < 4; ++k) {
        const cv::Point aside = kAside * edges.steps[k];
        across[k] = HalfWay(scan, edges.starts[k] - aside, edges.steps[k], level(edges.starts[k] - aside),
                            level(edges.starts[k] + aside));
    }
    const cv::Point2d centre = sheet.ToScan(sim::CentreOf(box));
    EXPECT_NEAR((across[0] + across[1]) / 2, centre.x, 0.25);
    EXPECT_NEAR((across[2] + across[3]) / 2, centre.y, 0.25);
}

// Pages of three heights, whose raster rows fall differently.
INSTANTIATE_TEST_SUITE_P(All, PrinterTargetPage,
                         testing::Values(PageCase{"LargeGrid", "-d2 -R -f24", "-iSS -a1.5 -p150x200"},
                                         PageCase{"Ramps", "-d2 -f0 -s16 -g12", "-ii1 -L -n -r -p110x130"},
                                         PageCase{"Strips", "-d2 -R -f48", "-i41 -p120x160"}),
                         testing::PrintToStringParamName());

// A target of two runs of strips carries a caption between them that tells the time of day: two runs of a test a
// second apart must still see one page.
TEST(PrinterTargetRuns, PrintTheSamePage)
{
    const PrinterTarget first("-d2 -R -f63", "-i51 -b -a1.47 -p210x250");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const PrinterTarget second("-d2 -R -f63", "-i51 -b -a1.47 -p210x250");
    ASSERT_EQ(first.page.size(), second.page.size());
    EXPECT_EQ(cv::norm(first.page, second.page, cv::NORM_INF), 0);
}

} // namespace
} // namespace test
