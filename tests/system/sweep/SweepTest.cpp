// A sweep of ordinary sheets, judged by where the head would measure: every printed patch once, within 2 px of its
// centre, and nothing else; or the sheet refused, where no reading of its print can tell the patches.
//
// Each case prints one line "SWEEP class|case|verdict|worst px|what went wrong|what the record holds", which
// scripts/sweep.sh counts by class. Cases that are not right today are listed in kNotRightToday with the verdict that
// they have now: while it holds they are skipped, unless the variable KQ5_SWEEP_STRICT=1 is set.
// KQ5_SWEEP_PICTURES=<folder> writes each scan there, with the printed centres and the visits drawn in.
// KQ5_SWEEP_VISITS=1 prints "VISIT case area row column x y" for each visit in measuring order.
// KQ5_SWEEP_DEBUG=<folder> gives each case a sub-folder there with the recognition's log and debug images.

#include "Judge.h"

#include "PrinterTarget.h"

#include "api/Library.h"
#include "foundation/AlgorithmLog.h"
#include "sheet/Definition.h"

#include <kq5/Factory.h>
#include <kq5/Sdk.h>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test {
namespace {

using sim::Chart;
using sim::Mm;
using sim::Palette;
using sim::Scanner;
using sim::Sheet;

/// What a case must come to.
enum class Expect {
    Right,          ///< The print can be read: only the right sequence passes.
    RightOrRefused, ///< The print may be beyond the recognition: refusing it passes too.
};

/// A sheet, the truth about it, and what the host hands in with its scan.
struct Prepared {
    Sheet sheet{1, 1};
    std::vector<PrintedPatch> printed;
    std::vector<cv::Rect2d> patchLikeMarks; ///< On the page.
    KQ5_eRecogMode mode = RECOG_AUTO;
    std::shared_ptr<const void> keepAlive; ///< Whatever the chart's pointers point into.
    std::optional<tKQ5_ChartCoordinate> chart;
    std::optional<tKQ5_PatchColors> colours;
    std::optional<Sheet> scanned; ///< What the scanner reads, where the print changed after it was laid out.
    /// Recognised a second time with the same definition, from the scan already stored, as a host asks again in
    /// status 7; the second is judged.
    bool repeated = false;
    std::optional<KQ5_eRecogMode> firstMode; ///< Of the first of those requests, where it is another.
    /// Read in the automatic type of the pre-measurement, whose record a host may measure straight away, in place of
    /// a recognition request.
    bool preMeasured = false;
};

struct SweepCase {
    std::string name;
    std::string kind; ///< The class that the counts group by.
    std::function<Prepared()> make;
    Expect expect = Expect::Right;
};

void PrintTo(const SweepCase& test, std::ostream* os)
{
    *os << test.name;
}

/// Names in gtest's alphabet: 0.25 becomes 0p25, -1.5 m1p5.
std::string Number(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%g", value);
    std::string name;
    for (const char c : std::string(text))
        name += c == '.' ? std::string("p") : c == '-' ? std::string("m") : std::string(1, c);
    return name;
}

/// The bits a pixel of a colour reference picture takes.
constexpr unsigned kColourPicture = 24;

Scanner ScannerNumber(int index)
{
    return index % 2 ? Scanner::ShadowLine() : Scanner::BrightBacking();
}

const char* ScannerName(int index)
{
    return index % 2 ? "shadow" : "bright";
}

/// A scanner with `noise` levels of noise and column gains up to `unevenness` off, as a worn sensor reads.
Scanner NoisyAndUneven(Scanner scanner, double noise, double unevenness)
{
    scanner.noise = noise;
    scanner.unevenness = unevenness;
    return scanner;
}

// ---- Sheets of our own drawing ----

constexpr double kLeft = 150;
constexpr double kTop = 200;
/// Room below the print that the head cannot reach, and some.
constexpr double kBottom = 450;

/// A sheet just large enough for one chart.
Sheet SheetFor(int rows, int columns, double patch, double across, double down)
{
    const int width = cvCeil(2 * kLeft + columns * (patch + across) - across);
    const int height = cvCeil(kTop + rows * (patch + down) - down + kBottom);
    return Sheet(width, height);
}

Sheet SheetFor(int rows, int columns, double patch, double gap)
{
    return SheetFor(rows, columns, patch, gap, gap);
}

Prepared Automatic(const Sheet& sheet)
{
    Prepared prepared;
    prepared.sheet = sheet;
    prepared.printed = PrintedPatchesOf(sheet);
    return prepared;
}

/// The same sheet, read in the automatic type of the pre-measurement.
std::function<Prepared()> PreMeasured(std::function<Prepared()> make)
{
    return [make = std::move(make)] {
        Prepared setup = make();
        setup.preMeasured = true;
        return setup;
    };
}

/// A printed sheet as scanned, with the chart definition made from its print, for the recognition `mode`.
Prepared Defined(const Sheet& printed, const Sheet& scanned, KQ5_eRecogMode mode)
{
    auto definition = std::make_shared<sim::Definition>(printed);
    Prepared setup = Automatic(scanned);
    setup.mode = mode;
    setup.chart = definition->Coordinate();
    setup.colours = definition->Colours();
    setup.keepAlive = definition;
    return setup;
}

/// The setup for the recognition `mode`, with the chart definition made from the printed sheet's picture, softened by
/// a pixel where `soft`.
Prepared WithPictureDefinition(Prepared setup, const Sheet& printed, KQ5_eRecogMode mode, bool soft)
{
    auto definition = std::make_shared<sim::Definition>(printed);
    setup.mode = mode;
    setup.chart = soft ? definition->CoordinateWithSoftImage() : definition->CoordinateWithImage();
    setup.keepAlive = definition;
    return setup;
}

/// A printed sheet as scanned, with the chart definition made from its picture, softened by a pixel where `soft`, for
/// the recognition `mode`.
Prepared DefinedByPicture(const Sheet& printed, const Sheet& scanned, KQ5_eRecogMode mode, bool soft)
{
    return WithPictureDefinition(Automatic(scanned), printed, mode, soft);
}

/// A grid at the top left of the sheet.
Chart GridAtTopLeft(int rows, int columns, double patch, double gap, Palette palette, unsigned colours)
{
    return Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(palette, colours);
}

/// A grid of three rows whose first and last rows print in the given light greys, a column each.
template <std::size_t Columns>
Chart WithLightOuterRows(Chart chart, const std::uint8_t (&light)[2][Columns])
{
    for (std::size_t column = 0; column < Columns; ++column) {
        const int at = static_cast<int>(column);
        chart = chart.Painted(0, at, sim::Rgb::Grey(light[0][column])).Painted(2, at, sim::Rgb::Grey(light[1][column]));
    }
    return chart;
}

/// A grid of rows by columns at the top left of a sheet just large enough for it, defined from its print and read in
/// the automatic mode, tilted on `scanner`; `seed` gives both its colours and the scan's noise.
Prepared DefinedGridAtTopLeft(int rows, int columns, double patch, double gap, Palette palette, double tilt,
                              const Scanner& scanner, unsigned seed)
{
    const Chart chart = GridAtTopLeft(rows, columns, patch, gap, palette, seed);
    const Sheet printed = SheetFor(rows, columns, patch, gap).With(chart);
    return Defined(printed, printed.Tilted(tilt).On(scanner).Seeded(seed), RECOG_AUTO);
}

/// One chart of rows by columns on a sheet just large enough for it, tilted on a scanner, with the noise of `seed`.
Prepared OneChart(const Chart& chart, int rows, int columns, double patch, double gap, double tilt, int scanner,
                  unsigned seed)
{
    return Automatic(
        SheetFor(rows, columns, patch, gap).With(chart).Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
}

/// Gaps grouped by whole millimetres.
std::string GapClass(double gapMm)
{
    const int floor = static_cast<int>(gapMm);
    return floor == 6 ? "grid, gaps 6 mm"
                      : "grid, gaps " + std::to_string(floor) + " to " + std::to_string(floor) + ".75 mm";
}

/// A grid of the plain kind: its gap is the step's, and its size, tilt, scanner and palette follow from its number.
SweepCase PlainGrid(int step, int variant, int columnsOr0, const std::string& prefix, const std::string& kind)
{
    constexpr double kTilts[] = {-1.5, -1, -0.5, 0, 0.5, 1, 1.5};
    const int index = step * 3 + variant;
    const double gapMm = step * 0.25;
    const double patchMm = 5 + (index * 4) % 11;
    const double tilt = kTilts[(index * 3) % 7];
    const Palette palette = variant == 2 ? Palette::Target : Palette::Distinct;
    const int rows = 5 + index % 3;
    const int columns = columnsOr0 ? columnsOr0 : 6 + index % 2;
    const std::string name = prefix + "_gap" + Number(gapMm) + "_patch" + Number(patchMm) + "_tilt" + Number(tilt) +
                             "_" + ScannerName(index) + (variant == 2 ? "_target" : "");
    return {name, kind.empty() ? (patchMm < 6 ? "grid, 5 mm patches" : GapClass(gapMm)) : kind,
            [=] {
                const double patch = Mm(patchMm);
                const double gap = Mm(gapMm);
                const Chart chart = GridAtTopLeft(rows, columns, patch, gap, palette, static_cast<unsigned>(index));
                return OneChart(chart, rows, columns, patch, gap, tilt, index, static_cast<unsigned>(index));
            },
            // Gaps nearly as wide as patches make rows and columns of bare paper in the grid.
            patchMm < 6 || gapMm >= 0.9 * patchMm ? Expect::RightOrRefused : Expect::Right};
}

/// Grids with gaps from 0 to 6 mm in steps of 0.25 mm, three of each, spread over sizes, tilts, scanners and palettes.
std::vector<SweepCase> PlainGrids()
{
    std::vector<SweepCase> cases;
    for (int step = 0; step <= 24; ++step) {
        for (int variant = 0; variant < 3; ++variant)
            cases.push_back(PlainGrid(step, variant, 0, "Grid", ""));
    }
    return cases;
}

/// Grids of two columns: their one inner gap has no other to show where its middle lies, and their rows are short.
std::vector<SweepCase> TwoColumnGrids()
{
    std::vector<SweepCase> cases = {PlainGrid(2, 2, 2, "TwoColumns", "grid, two columns"),
                                    PlainGrid(6, 2, 2, "TwoColumns", "grid, two columns"),
                                    PlainGrid(2, 1, 2, "TwoColumns", "grid, two columns")};
    // Short rows that took their angle from both sides of a narrow gap at once can only be refused.
    cases.back().expect = Expect::RightOrRefused;
    return cases;
}

/// Whole pages of patches, as most charts are.
std::vector<SweepCase> LargeGrids()
{
    struct Grid {
        double patchMm;
        double gapMm;
        double tilt;
    };
    const Grid grids[] = {{6, 0.5, 0.5}, {6, 2, -1}, {7, 1.5, 1.5}, {8, 2, 0.5}, {8, 2.25, -0.5}, {10, 1, -1.5}};
    std::vector<SweepCase> cases;
    int index = 0;
    for (const auto& [patchMm, gapMm, tilt] : grids) {
        const std::string name =
            "Page_gap" + Number(gapMm) + "_patch" + Number(patchMm) + "_tilt" + Number(tilt) + "_" + ScannerName(index);
        cases.push_back(
            {name, "grid, whole page", [=] {
                 const double patch = Mm(patchMm);
                 const double gap = Mm(gapMm);
                 const Sheet page = Sheet::A4();
                 const int columns = static_cast<int>((page.PageSize().width - 2 * kLeft + gap) / (patch + gap));
                 const int rows = static_cast<int>((page.PageSize().height - kTop - kBottom + gap) / (patch + gap));
                 const Chart chart =
                     Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, index);
                 return Automatic(page.With(chart).Tilted(tilt).On(ScannerNumber(index)));
             }});
        ++index;
    }
    // Whole pages with gaps of 0.5 mm are laid on the lattice of their print; so they are in the pre-measurement,
    // whose measuring sequence is then made again from the lists so laid.
    cases.push_back({cases.front().name + "_premeasured", cases.front().kind, PreMeasured(cases.front().make)});
    // A Letter page of large patches with gaps of 0.25 mm, part full: under some patches a gap shows its far side in
    // pieces that step from patch to patch beside the near one, on one side of it only. Taken at their peak, as an
    // edge that captions touch is, those lines measured patches 2.5 px off.
    cases.push_back(
        {"Page_letter_gap0p25_patch14p36_tiltm1p32_bright", "grid, whole page", [] {
             const unsigned seed = 1790174;
             const Chart chart =
                 Chart(14, 8).At(kLeft, kTop).Patches(Mm(14.36)).Gaps(Mm(0.25)).Coloured(Palette::Target, seed);
             return Automatic(Sheet(2550, 3300).With(chart).Tilted(-1.32).On(Scanner::BrightBacking()).Seeded(seed));
         }});
    // A page with its definition in the automatic mode: over its narrow gaps the lines found scatter as above, and
    // laid so, 60 of its patches would be measured 0.3 to 0.43 mm off their middles.
    const auto definedPage = [] {
        const double patch = Mm(7.22);
        const double gap = Mm(0.5);
        const Chart chart = Chart(31, 23).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, 3);
        const Sheet printed = Sheet::A4().With(chart);
        return Defined(printed, printed.Tilted(-1.4).On(ScannerNumber(1)), RECOG_AUTO);
    };
    cases.push_back({"DefinedAuto_page_gap0p5_patch7p22_tiltm1p4_shadow", "automatic, defined grid", definedPage});
    // Asked again, it is read through the alignment already made, as the first time, and to the same patches.
    cases.push_back({"DefinedAuto_page_gap0p5_patch7p22_tiltm1p4_shadow_repeated", "automatic, defined grid", [=] {
                         Prepared setup = definedPage();
                         setup.repeated = true;
                         return setup;
                     }});
    return cases;
}

/// Gapless tone ramps, whose neighbours along a row differ by about 2 levels.
std::vector<SweepCase> ToneRamps()
{
    struct Ramp {
        int rows;
        int columns;
        double patchMm;
        double tilt;
    };
    const Ramp ramps[] = {{6, 3, 8, 0.5}, {6, 4, 8, -1}, {5, 6, 7, 1}, {8, 10, 6, -0.5}, {4, 12, 10, 1.5}};
    std::vector<SweepCase> cases;
    int index = 0;
    for (const auto& [rows, columns, patchMm, tilt] : ramps) {
        const std::string name = "Ramps_" + std::to_string(rows) + "x" + std::to_string(columns) + "_patch" +
                                 Number(patchMm) + "_tilt" + Number(tilt) + "_" + ScannerName(index);
        cases.push_back({name, "tone ramps",
                         [=] {
                             const double patch = Mm(patchMm);
                             const Chart chart =
                                 Chart(rows, columns).At(kLeft, kTop).Patches(patch).Coloured(Palette::Ramps, index);
                             return Automatic(
                                 SheetFor(rows, columns, patch, 0).With(chart).Tilted(tilt).On(ScannerNumber(index)));
                         },
                         Expect::RightOrRefused});
        ++index;
    }
    return cases;
}

// ---- Targets laid out by printtarg ----

/// The patches where a recognition must find them: where the page shows them, or, in the definition mode, where the
/// definition says that they are.
std::vector<PrintedPatch> PrintedPatchesOf(const std::vector<std::vector<cv::Rect2d>>& columns, const Sheet& sheet)
{
    std::vector<PrintedPatch> printed;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        for (std::size_t row = 0; row < columns[column].size(); ++row) {
            const cv::Rect2d& box = columns[column][row];
            printed.push_back(
                {0, static_cast<int>(row), static_cast<int>(column), box, sheet.ToScan(sim::CentreOf(box))});
        }
    }
    return printed;
}

/// The marks that are at least four fifths of the first patch in both directions: bars, not spacers.
std::vector<cv::Rect2d> PatchLikeMarksOf(const PrinterTarget& target)
{
    const cv::Size2d patch = target.columns.front().front().size();
    std::vector<cv::Rect2d> marks;
    std::ranges::copy_if(target.marks, std::back_inserter(marks), [&](const cv::Rect2d& mark) {
        return mark.width >= 0.8 * patch.width && mark.height >= 0.8 * patch.height;
    });
    return marks;
}

/// How the host hands a printer target in.
enum class Given { Nothing, DefinitionForAutomatic, DefinitionForDefinitionMode };

/// `feed`: how many times as long as printed the scanner's feed draws the sheet.
Prepared Target(const std::shared_ptr<const PrinterTarget>& target, double tilt, const Scanner& scanner, Given given,
                double feed = 1)
{
    Sheet sheet = Sheet(target->page).Tilted(tilt).On(scanner);
    if (feed != 1)
        sheet = sheet.Stretched(feed);
    Prepared setup;
    setup.sheet = sheet;
    setup.printed =
        PrintedPatchesOf(given == Given::DefinitionForDefinitionMode ? target->columns : target->printed, sheet);
    setup.patchLikeMarks = PatchLikeMarksOf(*target);
    if (given != Given::Nothing) {
        setup.mode = given == Given::DefinitionForAutomatic ? RECOG_AUTO : RECOG_DEFINITION;
        setup.chart = target->Definition();
    }
    setup.keepAlive = target;
    return setup;
}

Prepared Target(const std::string& colours, const std::string& layout, double tilt, const Scanner& scanner, Given given,
                double feed = 1)
{
    return Target(std::make_shared<const PrinterTarget>(colours, layout), tilt, scanner, given, feed);
}

Prepared Target(const std::string& colours, const std::string& layout, double tilt, int scanner, Given given)
{
    return Target(colours, layout, tilt, ScannerNumber(scanner), given);
}

/// A target printed paper white at the places that `white` picks.
Prepared Target(const std::string& colours, const std::string& layout, const PrinterTarget::PaperWhite& white,
                double tilt, const Scanner& scanner, Given given)
{
    return Target(std::make_shared<const PrinterTarget>(colours, layout, white), tilt, scanner, given);
}

/// The same sheet, its scan drawn with `seed`.
Prepared Seeded(Prepared setup, unsigned seed)
{
    setup.sheet = setup.sheet.Seeded(seed);
    return setup;
}

constexpr int kBright = 0;
constexpr int kShadow = 1;

struct TargetLayout {
    const char* name;
    const char* kind;
    const char* colours;
    const char* layout;
    double tilt;
    int scanner; ///< kBright or kShadow.
    Expect expect = Expect::Right;
};

/// Strip readers' targets carry marks and letters beside their strips, staggered columns have no rows, and a target of
/// few strips looks much like its marks: where the print cannot tell its patches, refusing the sheet is a pass.
constexpr Expect kMayRefuse = Expect::RightOrRefused;

/// The instruments whose targets print here, with and without spacers, scaled from 0.7 to 1.5.
const TargetLayout kTargetLayouts[] = {
    {"i1", "printtarg i1", "-d2 -R -f40", "-ii1 -p120x160", 1, kBright, kMayRefuse},
    {"i1_NoSpacers", "printtarg i1", "-d2 -R -f40", "-ii1 -n -p120x160", -0.5, kShadow, kMayRefuse},
    {"i1_BlackWhiteSpacers", "printtarg i1", "-d2 -R -f40", "-ii1 -b -p120x160", 1.5, kBright, kMayRefuse},
    {"i1_ColouredSpacers", "printtarg i1", "-d2 -R -f40", "-ii1 -c -p120x160", -1.5, kShadow, kMayRefuse},
    {"i1_Scaled0p7", "printtarg i1", "-d2 -R -f60", "-ii1 -a0.7 -p120x160", 0.5, kBright, kMayRefuse},
    {"i1_Scaled1p5", "printtarg i1", "-d2 -R -f24", "-ii1 -L -a1.5 -p150x200", -1, kShadow, kMayRefuse},
    {"41", "printtarg 41", "-d2 -R -f48", "-i41 -p120x160", 0, kBright},
    {"41_NoSpacers", "printtarg 41", "-d2 -R -f48", "-i41 -n -p120x160", 1, kShadow},
    {"41_BlackWhiteSpacers", "printtarg 41", "-d2 -R -f48", "-i41 -b -p100x190", -0.5, kBright},
    {"41_ColouredSpacers", "printtarg 41", "-d2 -R -f48", "-i41 -c -p120x160", 1.5, kShadow},
    {"41_Scaled0p8", "printtarg 41", "-d4 -R -f60", "-i41 -a0.8 -p120x160", -1.5, kBright},
    {"41_Scaled1p3", "printtarg 41", "-d2 -R -f30", "-i41 -a1.3 -p150x200", 0.5, kShadow},
    {"22", "printtarg 22", "-d4 -R -f40", "-i22 -p120x160", -1, kBright, kMayRefuse},
    {"22_NoSpacers", "printtarg 22", "-d2 -R -f40", "-i22 -n -p120x160", 0, kShadow, kMayRefuse},
    {"22_ColouredSpacers", "printtarg 22", "-d2 -R -f40", "-i22 -c -p120x160", 1, kBright, kMayRefuse},
    {"22_Scaled1p5", "printtarg 22", "-d2 -R -f24", "-i22 -a1.5 -p150x200", -0.5, kShadow, kMayRefuse},
    {"51", "printtarg 51", "-d2 -R -f40", "-i51 -p120x160", 1.5, kBright, kMayRefuse},
    {"51_NoSpacers", "printtarg 51", "-d2 -R -f40", "-i51 -n -p120x160", -1.5, kShadow, kMayRefuse},
    {"51_BlackWhiteSpacers", "printtarg 51", "-d2 -R -f40", "-i51 -b -p120x160", 0.5, kBright, kMayRefuse},
    {"51_ColouredSpacers", "printtarg 51", "-d2 -R -f40", "-i51 -c -p120x160", -1, kShadow, kMayRefuse},
    {"51_Scaled0p7", "printtarg 51", "-d2 -R -f50", "-i51 -a0.7 -p120x160", 0, kBright, kMayRefuse},
    {"51_Scaled1p5", "printtarg 51", "-d2 -R -f20", "-i51 -a1.5 -p150x200", 1, kShadow, kMayRefuse},
    {"SS", "printtarg SS", "-d4 -R -f100", "-iSS -p100x110", -0.5, kBright},
    {"SS_NoSpacers", "printtarg SS", "-d2 -R -f60", "-iSS -n -p120x160", 1.5, kShadow},
    {"SS_ColouredSpacers", "printtarg SS", "-d2 -R -f60", "-iSS -c -p120x160", -1.5, kBright},
    {"SS_Scaled0p7", "printtarg SS", "-d2 -R -f80", "-iSS -a0.7 -p120x160", 0.5, kShadow, kMayRefuse},
    {"SS_Scaled1p0", "printtarg SS", "-d2 -R -f40", "-iSS -a1.0 -p120x160", -1, kBright},
    {"SS_Scaled1p5", "printtarg SS", "-d2 -R -f24", "-iSS -a1.5 -p150x200", 0, kShadow},
    {"SS_Hexagons", "printtarg SS", "-d2 -R -f40", "-iSS -h -p120x160", 1, kBright},
    {"CM", "printtarg CM", "-d2 -R -f24", "-iCM -p150x200", -0.5, kShadow},
    {"CM_NoSpacers", "printtarg CM", "-d2 -R -f24", "-iCM -n -p150x200", 1.5, kBright, kMayRefuse},
    {"CM_Scaled0p7", "printtarg CM", "-d2 -R -f30", "-iCM -a0.7 -p150x200", -1.5, kShadow, kMayRefuse},
    {"CM_Staggered", "staggered columns", "-d2 -R -f24", "-iCM -h -p150x200", 0.5, kBright, kMayRefuse},
    {"CM_Staggered0p7", "staggered columns", "-d2 -R -f30", "-iCM -h -a0.7 -p150x200", -1, kShadow, kMayRefuse},
    {"CM_Staggered1p0", "staggered columns", "-d2 -R -f40", "-iCM -h -a1.0 -p200x260", 0, kBright, kMayRefuse},
    // Two to five strips on a page.
    {"41_TwoStrips", "two to five strips", "-d2 -R -f16", "-i41 -p120x160", 1, kShadow, kMayRefuse},
    {"41_ThreeStrips", "two to five strips", "-d2 -R -f26", "-i41 -p120x160", -0.5, kBright, kMayRefuse},
    {"41_FiveStrips", "two to five strips", "-d2 -R -f44", "-i41 -p120x160", 1.5, kShadow, kMayRefuse},
    {"i1_TwoStrips", "two to five strips", "-d2 -R -f12", "-ii1 -p120x160", -1.5, kBright, kMayRefuse},
    {"i1_ThreeStrips", "two to five strips", "-d2 -R -f28", "-ii1 -p120x160", 0.5, kShadow, kMayRefuse},
    {"i1_FourStrips", "two to five strips", "-d2 -R -f36", "-ii1 -p120x160", -1, kBright, kMayRefuse},
    {"i1_FiveStrips", "two to five strips", "-d2 -R -f48", "-ii1 -p120x160", 0, kShadow, kMayRefuse},
    {"51_TwoStrips", "two to five strips", "-d2 -R -f12", "-i51 -p120x160", 1, kBright, kMayRefuse},
    {"51_FourStrips", "two to five strips", "-d2 -R -f28", "-i51 -p120x160", -0.5, kShadow, kMayRefuse},
    {"SS_TwoStrips", "two to five strips", "-d2 -R -f30", "-iSS -p120x160", 1.5, kBright, kMayRefuse},
    {"SS_ThreeStrips", "two to five strips", "-d2 -R -f45", "-iSS -p120x160", -1.5, kShadow, kMayRefuse},
    // Tone ramps, not shuffled.
    {"i1_Ramps", "tone ramps", "-d2 -f0 -s16 -g12", "-ii1 -L -n -r -p110x130", 0.5, kBright, kMayRefuse},
    {"41_Ramps", "tone ramps", "-d2 -f0 -s12 -g12", "-i41 -r -p150x200", -1, kShadow},
    // Scaled up, a strip target's outer columns are narrower than the pitch, and touch their neighbours.
    {"51_Scaled1p1", "printtarg 51", "-d4 -R -f33", "-i51 -a1.1 -p120x160", -0.3, kBright, kMayRefuse},
    // Few patches, most of the paper's white: staggered columns, and rows of white that cut a chart apart.
    {"CM_Staggered1p35_Few", "staggered columns", "-d4 -R -f8", "-iCM -h -a1.35 -p150x200", 1.2, kShadow, kMayRefuse},
    {"22_NoSpacers_Few", "printtarg 22", "-d2 -R -f22", "-i22 -n -p120x160", -0.3, kBright, kMayRefuse},
    {"22_BlackWhiteSpacers_Scaled0p9_Few", "printtarg 22", "-d4 -R -f22", "-i22 -b -a0.9 -p120x160", 1.2, kBright,
     kMayRefuse},
    // The same at another tilt: the long strip below a white patch is read, but its lines' low confidence leaves it
    // out, and only the few columns above would be measured.
    {"22_BlackWhiteSpacers_Scaled0p9_Few_Tiltm0p6", "printtarg 22", "-d4 -R -f22", "-i22 -b -a0.9 -p120x160", -0.6,
     kBright, kMayRefuse},
    // Larger, the strip below the white patch is cut out with the row numbers beside it, and read with the band of
    // numbers for a column of patches of its own.
    {"22_BlackWhiteSpacers_Scaled1p29_Letter", "printtarg 22", "-d5 -e4 -f27", "-i22 -b -a1.29 -R72929 -pLetter", 0.17,
     kBright, kMayRefuse},
    // A single strip of twelve patches whose first cell ran on past the print to the edge of the caption above it,
    // a cell of bare paper 12 px further from its neighbour than the pitch.
    {"22_Scaled0p9_OneStrip", "printtarg 22", "-d2 -R -f12", "-i22 -a0.9 -p120x160", 1.4, kBright, kMayRefuse},
    // The row captions' characters stand on a line 26 px inside the last row's lower edge.
    {"SS_Scaled1p5_CaptionLine", "printtarg SS", "-d2 -R -f24", "-iSS -a1.5 -p150x200", 0.3, kShadow},
    // A single strip of few patches whose column runs on over bare paper to a corner mark or a caption letter, and row
    // numbers that give a short last column of touching patches a wider pitch.
    {"41_NoSpacers_Few", "printtarg 41", "-d4 -R -f14", "-i41 -n -p120x160", 1.2, kBright, kMayRefuse},
    {"51_NoSpacers_Scaled0p75_Few", "printtarg 51", "-d4 -R -f14", "-i51 -n -a0.75 -p120x160", 1.45, kShadow,
     kMayRefuse},
    {"SS_NoSpacers_Scaled1p35_Few", "printtarg SS", "-d4 -R -f22", "-iSS -n -a1.35 -p150x200", 1.2, kBright,
     kMayRefuse},
    // The same, turned 1.5 degrees: its last row holds one patch, which the row number printed against it widens by
    // 8 px in its middle, where the edges are looked for; above and below the number the patch's own edge shows.
    {"SS_NoSpacers_Scaled1p35_Few_Tilt1p5", "printtarg SS", "-d4 -R -f22", "-iSS -n -a1.35 -p150x200", 1.5, kShadow},
    // No gap between patches, but an outer edge doubled: by the corner mark below the last row, whose patch is of
    // its neighbour's grey, and by the captions touching the first column.
    {"22_Scaled1p3", "printtarg 22", "-d2 -R -f24", "-i22 -a1.3 -p150x200", 0.6, kBright, kMayRefuse},
    {"SS_Scaled1p5_Tiltm1", "printtarg SS", "-d2 -R -f24", "-iSS -a1.5 -p150x200", -1, kShadow},
    // A short second column: smoothing draws the outline's angle 0.18 degree towards upright, and the paper's top edge,
    // between corners rounded to whole pixels, reads 0.03 degree steeper than the labelled outline. The grid leaned
    // with the rest, and the cells below the short column ran off onto bare paper.
    {"SS_Scaled1p5_Tiltm0p51", "printtarg SS", "-d2 -R -f24", "-iSS -a1.5 -p150x200", -0.51, kBright},
    // The grid takes the middles of some spacers and the sides of others: each interval within 3 px of the others,
    // but a row 3.3 px off the pitch that the others follow.
    {"CM_Scaled0p7_Tiltm1", "printtarg CM", "-d2 -R -f40", "-iCM -a0.7 -p120x160", -1, kShadow, kMayRefuse},
    // A strip filled up with white, eight white patches in a row before its last two: no edge bounds them, and the
    // strip is found in two parts.
    {"41_NoSpacers_Scaled0p83_WhiteRun", "printtarg 41", "-d4 -e1 -f23", "-i41 -n -a0.83 -R4869 -p180x330", 0.89,
     kBright, kMayRefuse},
    // A single strip, not shuffled, that ends in seven white patches between black spacers.
    {"51_Unshuffled_Letter", "printtarg 51", "-d3 -R -f12", "-i51 -a1.12 -r -L -R57498 -pLetter", 0.58, kShadow,
     kMayRefuse},
    // A single strip, not shuffled, whose three black patches below a white one print as one block: the grid spaced
    // its rows by the block's ends, one of them found 5 px above the print.
    {"SS_Unshuffled_Letter", "printtarg SS", "-d3 -R -f12", "-iSS -a1.12 -r -L -R6032 -pLetter", 1.3, kBright,
     kMayRefuse},
    // A single strip of separate patches with white ones between them, each printed patch's lower edge beyond the
    // edges' search.
    {"22_Hexagons_Scaled1p25_OneStrip", "printtarg 22", "-d3 -R -f12", "-i22 -h -a1.25 -L -R5551 -p120x300", 0.9,
     kShadow, kMayRefuse},
    // A single strip, not shuffled, whose white patches come two and three between printed ones: more paper than
    // separate patches are gathered across, bridged only by the spacers between the white patches.
    {"51_Hexagons_Scaled1p2_Unshuffled_A4", "printtarg 51", "-d5 -e6 -f14", "-i51 -h -a1.2 -r -L -R8066 -pA4", -0.25,
     kBright, kMayRefuse},
    // A single strip, not shuffled, of nine printed patches and 27 white ones between black spacers, one of whose
    // sides was found 0.15 degree off the other: its last white patches lie 3.8 px beside the grid's column.
    {"51_BlackWhiteSpacers_Scaled0p7_Unshuffled_Legal", "printtarg 51", "-d3 -R -f12",
     "-i51 -b -a0.7 -r -L -R22968 -pLegal", 0.1, kBright, kMayRefuse},
    // A second column of one patch, beside row numbers that touch the first column's outer edge and turn it 0.15
    // degree: the column put beyond that edge, in the numbers, took its angle, and the cells below the one patch
    // leaned with it onto bare paper, the last 3.8 px off its place. The last row, a paper-white patch beside an empty
    // cell, shows no edge and is not measured.
    {"SS_ColouredSpacers_Scaled1p35_ShortColumn", "printtarg SS", "-d2 -R -f20", "-iSS -c -a1.35 -R20493 -p150x200",
     1.23, kBright},
    // Two columns with black spacers, the second ending at the sixth row, beside a paper-white patch: the six rows of
    // both columns were read as a grid and measured, and the whole first column, cut out as a strip of its own over it,
    // was set aside for its low confidence; its other 18 patches went unmeasured as success.
    {"22_BlackSpacers_Scaled1p15_ShortColumn", "printtarg 22", "-d2 -R -f29", "-i22 -b -a1.15 -R65186 -p180x240", 0.26,
     kShadow, kMayRefuse},
    // The options that the instruments above do not yet show, and the ends of the range of scales.
    {"41_Hexagons", "printtarg 41", "-d2 -R -f48", "-i41 -h -p120x160", -1, kShadow},
    {"41_Scaled0p7", "printtarg 41", "-d2 -R -f60", "-i41 -a0.7 -p120x160", 1, kBright},
    {"41_Scaled1p5", "printtarg 41", "-d2 -R -f30", "-i41 -a1.5 -p150x200", -0.5, kShadow},
    {"i1_Hexagons", "printtarg i1", "-d2 -R -f40", "-ii1 -h -p120x160", 0.5, kBright, kMayRefuse},
    {"22_Scaled0p7", "printtarg 22", "-d2 -R -f60", "-i22 -a0.7 -p120x160", 1.5, kShadow, kMayRefuse},
    {"SS_BlackWhiteSpacers", "printtarg SS", "-d2 -R -f60", "-iSS -b -p120x160", -1, kBright},
    {"CM_BlackWhiteSpacers", "printtarg CM", "-d2 -R -f24", "-iCM -b -p150x200", 1, kShadow},
    {"CM_ColouredSpacers", "printtarg CM", "-d2 -R -f24", "-iCM -c -p150x200", -1.5, kBright},
    {"CM_Scaled1p5", "printtarg CM", "-d2 -R -f24", "-iCM -a1.5 -p200x260", 0.5, kShadow, kMayRefuse},
    // A first row of paper-white patches between the print's first spacer bar and one standing apart from the print:
    // the chart was cut out without that row, and its two patches went unmeasured as success.
    {"41_Hexagons_Scaled1p29_WhiteRowApart", "printtarg 41", "-d3 -R -f19", "-i41 -h -a1.29 -L -R75918 -p190x250", 0.41,
     kShadow, kMayRefuse},
    // A row of paper-white patches parts the last two rows from the chart, and in them the first column's two patches
    // print one grey: they were cut out as one square patch, measured once on their shared edge, and the white patches
    // beside them went unmeasured as success.
    {"CM_NoSpacers_Scaled1p1_TwoOfOneGreyApart", "printtarg CM", "-d2 -R -f10", "-iCM -n -a1.1 -R41860 -p4x6", -1.3,
     kShadow, kMayRefuse},
    // Rows of paper-white patches part two black patches side by side from the chart: they print as one block without
    // an edge inside, which was cut out as a chart of its own and dropped, and went unmeasured as success.
    {"CM_NoSpacers_TwoBlacksSideBySideApart", "printtarg CM", "-d2 -R -f10", "-iCM -n -a1 -R74225 -p120x160", -1.35,
     kBright, kMayRefuse},
    // A wide first strip, printed to show which way up the target lies, touching a narrower strip whose first patch is
    // grey and the others paper white between black spacer bars: only the wide strip was found, and the narrow one
    // went unmeasured as success. Its twins, a wide strip printed alone beside the target's marks and captions, are
    // read.
    {"i1_WideFirstStrip_WhiteStrip_Unshuffled_Letter", "printtarg i1", "-d4 -R -f23",
     "-ii1 -s -r -L -R91677 -M0 -pLetter", -0.32, kShadow, kMayRefuse},
    {"22_WideFirstStrip_ColouredSpacers_Legal", "printtarg 22", "-d2 -R -f25", "-i22 -s -c -R72162 -M4 -pLegal", 0.5,
     kShadow},
    {"22_WideFirstStrip_Scaled0p95_Letter", "printtarg 22", "-d2 -R -f23", "-i22 -s -a0.95 -A1.3 -pLetter", -0.33,
     kShadow},
    {"i1_WideFirstStrip_A4", "printtarg i1", "-d2 -R -f14", "-ii1 -s -L -pA4", -1.35, kBright},
    // The narrower strip beside a wide first strip holds one grey patch away from its ends, among paper-white patches
    // between black spacer bars: that patch alone beside the strip looked like a mark, and went unmeasured as success.
    // The bars crossing the band at every gap between the wide strip's cells tell the strip there. Its twin, the wide
    // strip alone, is read.
    {"i1_WideFirstStrip_WhiteStrip_GreyInside_Letter", "printtarg i1", "-d2 -f23", "-ii1 -s -r -L -pLetter", -0.32,
     kShadow, kMayRefuse},
    {"i1_WideFirstStrip_Alone_Letter", "printtarg i1", "-d2 -f21", "-ii1 -s -r -L -pLetter", -0.32, kShadow},
    // Three strips, the middle one printed wider than those beside it, on a small page with wide spacers; most
    // neighbours across the strips print one grey. The grid, laid on each strip's middle, took the patch size of the
    // outer strips and the pitch that the wider one gives, as a narrow gap that no neighbours showed, and its outer
    // lines lay 2.5 px or more outwards of where the print's ends put a chart of one width: read right, but refused.
    // The outer strips' own sides put their middles on the grid's lines. Its twins on other tilts stay read.
    {"51_WiderMiddleStrip_4x6", "printtarg 51", "-d2 -R -f13", "-i51 -A1.75 -L -R36149 -M15 -p4x6", -1.3, kBright},
    {"51_WiderMiddleStrip_4x6_Tiltm0p47", "printtarg 51", "-d2 -R -f13", "-i51 -A1.75 -L -R36149 -M15 -p4x6", -0.47,
     kBright},
    {"51_WiderMiddleStrip_4x6_Tilt0p9", "printtarg 51", "-d2 -R -f13", "-i51 -A1.75 -L -R36149 -M15 -p4x6", 0.9,
     kShadow},
};

std::vector<SweepCase> PrinterTargets()
{
    std::vector<SweepCase> cases;
    for (const auto& [name, kind, colours, layout, tilt, scanner, expect] : kTargetLayouts) {
        const std::string options = layout;
        const std::string colourOptions = colours;
        cases.push_back({std::string("Target_") + name, kind,
                         [=] { return Target(colourOptions, options, tilt, scanner, Given::Nothing); }, expect});
    }
    // A gapless target of grey ramps on a noisy scan, whose twelfth row prints 10 to 20 levels under the paper, about
    // the scan's paper threshold: it was cut out as two charts, the lower one a column narrower (its fifth column the
    // paper's white), and the faint row's four patches between them went unmeasured as success. Its twin is
    // FaintRow240_9x5_patch10_gap0_lowerNarrower_tiltm0p86_bright_twin.
    cases.push_back({"Target_CM_NoSpacers_Unshuffled_A4_FaintRowApart", "printtarg CM",
                     [] {
                         Scanner noisy = Scanner::BrightBacking();
                         noisy.noise = 5;
                         Prepared setup =
                             Target("-d2 -f0 -s19 -g14", "-iCM -n -r -R64854 -pA4", -0.86, noisy, Given::Nothing);
                         setup.sheet = setup.sheet.Seeded(184682215);
                         return setup;
                     },
                     kMayRefuse});
    // A single gapless strip whose last patch, black, lies a cell's room above the page's corner mark: the grid ran on
    // by a cell over the bare paper between them to the mark's foot, 1.7 px beyond the strip's pitch, and measured it
    // as a patch of the paper's white as success. The foot covers a part of that cell's far side only, where a spacer
    // beyond a white patch would cross it whole. Its twin, the same page given its definition, is read.
    cases.push_back({"Target_i1_NoSpacers_Hexagons_Scaled1p13_CornerMarkACellBelow", "printtarg i1",
                     [] {
                         return Seeded(Target("-d2 -R -f18", "-ii1 -n -h -a1.13 -R44463 -p180x240", -1.14,
                                              ScannerNumber(kBright), Given::Nothing),
                                       45037);
                     },
                     kMayRefuse});
    cases.push_back(
        {"DefinedAuto_i1_NoSpacers_Hexagons_Scaled1p13_CornerMarkACellBelow", "automatic, defined target", [] {
             return Seeded(Target("-d2 -R -f18", "-ii1 -n -h -a1.13 -R44463 -p180x240", -1.14, ScannerNumber(kBright),
                                  Given::DefinitionForAutomatic),
                           45037);
         }});
    // Staggered columns of ten patches, most of them the paper's white, on a soft scan: two pairs of black neighbours,
    // each across a spacer, looked like one patch each, and a grid of twice the rows, every patch measured twice 5 mm
    // off its middle, passed as success.
    cases.push_back({"Target_CM_Staggered1p43_Few_Soft", "staggered columns",
                     [] {
                         Scanner soft = Scanner::ShadowLine();
                         soft.blur = 1.5;
                         return Target("-d2 -R -f10", "-iCM -h -a1.43 -R26325 -p150x200", -0.4, soft, Given::Nothing);
                     },
                     kMayRefuse});
    // The same, scaled 1.21 and fed 0.25 % long: the grid of twice the rows is parted by a run of the paper's white
    // into two areas, each with three pairs of neighbours to a parity, and passed as success.
    cases.push_back({"Target_CM_Staggered1p21_Few_FedLong", "staggered columns",
                     [] {
                         Prepared setup = Target("-d2 -R -f10", "-iCM -h -a1.21 -R58198 -p150x200", 0.95,
                                                 ScannerNumber(kBright), Given::Nothing, 1.0025);
                         setup.sheet = setup.sheet.Seeded(1950219);
                         return setup;
                     },
                     kMayRefuse});
    // Staggered columns of paper-white patches between coloured spacer bars, but for one light patch: the grid, at half
    // the pitch, parted that patch into two cells, each measured a quarter of a pitch off its middle, and one pair of
    // neighbours was too few to show the half pitch, so it passed as success. The gap that the grid laid between the
    // two cells shows the patch's own grey. Its twin, a page of that target's columns side by side, not staggered,
    // printed whole on the same scan, is read: staggered pages of few printed patches are refused already.
    const PrinterTarget::PaperWhite allButFifthOfSecond = [](const PrinterTarget::Place& at) {
        return !(at.column == 1 && at.row == 4);
    };
    cases.push_back({"Target_CM_ColouredSpacers_Staggered1p29_OnePrinted", "staggered columns",
                     [=] {
                         return Seeded(Target("-d2 -R -f17", "-iCM -c -h -a1.29 -R84553 -p150x200", allButFifthOfSecond,
                                              0.19, ScannerNumber(kShadow), Given::Nothing),
                                       93924);
                     },
                     kMayRefuse});
    // Staggered columns of paper-white patches between coloured spacer bars, but for four, of which the scan shows a
    // light patch in one column and a black one in the other, half a pitch apart: the grid, at half the pitch, laid two
    // touching cells on each, every one measured a quarter of a pitch off its patch's middle, and two pairs of
    // neighbours were too few to show the half pitch, with no gap between the cells to look at, so it passed as
    // success. Its twin, that layout's columns side by side, not staggered, printed whole at a larger scale on the same
    // scan, is read.
    const PrinterTarget::PaperWhite fourPrinted = [](const PrinterTarget::Place& at) {
        return !(at.column == 0 ? at.row == 2 || at.row == 3 : at.row == 3 || at.row == 7);
    };
    cases.push_back({"Target_CM_ColouredSpacers_Staggered0p77_FewPrinted", "staggered columns",
                     [=] {
                         return Seeded(Target("-d2 -R -f15", "-iCM -c -h -a0.77 -R25934 -p120x160", fourPrinted, 0.95,
                                              ScannerNumber(kShadow), Given::Nothing),
                                       46293);
                     },
                     kMayRefuse});
    cases.push_back({"Target_CM_ColouredSpacers_Scaled0p9_Tilt0p95", "printtarg CM", [] {
                         return Seeded(Target("-d2 -R -f24", "-iCM -c -a0.9 -R25934 -p150x200", 0.95,
                                              ScannerNumber(kShadow), Given::Nothing),
                                       46293);
                     }});
    cases.push_back({"Target_CM_ColouredSpacers_Tilt0p19", "printtarg CM", [] {
                         return Seeded(
                             Target("-d2 -R -f24", "-iCM -c -p150x200", 0.19, ScannerNumber(kShadow), Given::Nothing),
                             93924);
                     }});
    // Black and white spacers, two strips scaled 1.2, the patches of a column of the first layout printed paper white
    // and laid out again: the first row, both its patches paper white, lies between the thin start bar across both
    // strips and the first spacer, printed against one patch only, the other black with a white spacer. The start bar,
    // judged along that one patch's strip, ran on into the other strip as if a mark lay beside it, and the row went
    // unmeasured with the warning 0x00000200 alone. Its twin prints them all.
    for (const auto& [name, white, expect] :
         {std::tuple{"WhiteColumn2", PrinterTarget::PaperWhite([](const PrinterTarget::Place& at) {
                         return at.column == 2 % at.columns;
                     }),
                     kMayRefuse},
          std::tuple{"AllPrinted", PrinterTarget::PaperWhite([](const PrinterTarget::Place&) { return false; }),
                     Expect::Right}}) {
        cases.push_back({std::string("Target_41_BlackWhiteSpacers_Scaled1p2_") + name, "printtarg 41",
                         [=] {
                             return Seeded(Target("-d2 -R -f16", "-i41 -b -a1.2 -R71700 -p120x160", white, 0.97,
                                                  ScannerNumber(kBright), Given::Nothing),
                                           2844);
                         },
                         expect});
    }
    // Scaled 0.8, a row of paper-white patches first, between the page's top bar and the thin spacer bar above the
    // second row, tilted either way: the spacers, 7.75 px between the grid's cells, came under the least gap that tells
    // a print with spacers, so the bars beyond were not looked for, and the row went unmeasured as success, the rows
    // below keyed one up. The spacer, 11 px of print from the light patches' edge, tells it. Its twin, laid out again
    // and printed whole, is read.
    // The same layout with the paper-white patches of the first and the fourth row, and of the first column between
    // them: the print between those rows and the print below them were read as two charts, the spacer bars against the
    // white row gave the outer patches of each an edge a bar's width off their print, the two read their patches 138
    // and 130 px tall, and so were not taken for one grid: the white patches went unmeasured as success, the others up
    // to 3.1 px off. Its twin, with only the middle patch of the fourth row white, is read as one chart.
    for (const auto& [name, layout, white, tilt, seed, expect] :
         {std::tuple{"WhiteFirstRow", "-R40259",
                     PrinterTarget::PaperWhite([](const PrinterTarget::Place& at) { return at.row == 9 % at.rows; }),
                     0.49, 72577U, kMayRefuse},
          std::tuple{"WhiteFirstRow_Tiltm0p49", "-R40259",
                     PrinterTarget::PaperWhite([](const PrinterTarget::Place& at) { return at.row == 9 % at.rows; }),
                     -0.49, 72577U, kMayRefuse},
          std::tuple{"WhiteFourthRow", "-R40259",
                     PrinterTarget::PaperWhite([](const PrinterTarget::Place& at) { return at.row == 3; }), 0.49,
                     72577U, kMayRefuse},
          std::tuple{
              "WhiteCellInFourthRow_Tilt0p3", "-R40259",
              PrinterTarget::PaperWhite([](const PrinterTarget::Place& at) { return at.row == 3 && at.column == 1; }),
              0.3, 72577U, Expect::Right},
          std::tuple{"AllPrinted", "-R25934",
                     PrinterTarget::PaperWhite([](const PrinterTarget::Place&) { return false; }), -0.2, 93924U,
                     Expect::Right}}) {
        cases.push_back({std::string("Target_CM_ColouredSpacers_Scaled0p8_") + name, "printtarg CM",
                         [=] {
                             return Seeded(Target("-d2 -R -f20", std::string("-iCM -c -a0.8 -p120x160 ") + layout,
                                                  white, tilt, ScannerNumber(kShadow), Given::Nothing),
                                           seed);
                         },
                         expect});
    }
    // The same first row of paper-white patches apart on a noisy scan: the noise's darkest pixels round the bar that
    // stands alone, counted one by one, outnumbered a gap's width, as a corner mark's stroke would.
    cases.push_back({"Target_41_Hexagons_Scaled1p29_WhiteRowApart_Noisy", "printtarg 41",
                     [] {
                         Scanner noisy = Scanner::ShadowLine();
                         noisy.noise = 4.5;
                         return Target("-d3 -R -f19", "-i41 -h -a1.29 -L -R75918 -p190x250", 0.41, noisy,
                                       Given::Nothing);
                     },
                     kMayRefuse});
    // Noisier and tilted the other way: the grid lay a few pixels off its print, and the bar's own end, running on past
    // the line's end, passed for a mark beside it.
    cases.push_back({"Target_41_Hexagons_Scaled1p29_WhiteRowApart_Noise6_Tiltm0p9", "printtarg 41",
                     [] {
                         Scanner noisy = Scanner::ShadowLine();
                         noisy.noise = 6;
                         return Target("-d3 -R -f19", "-i41 -h -a1.29 -L -R75918 -p190x250", -0.9, noisy,
                                       Given::Nothing);
                     },
                     kMayRefuse});
    // A strip of paper-white patches between coloured spacer bars, but for one printed patch: the patch, with the
    // bars against it, was cut out as a chart of its own, and the white patches between the bars above and below it
    // went unmeasured as success.
    const PrinterTarget::PaperWhite allButOne = [](const PrinterTarget::Place& at) {
        return !(at.column == 0 && at.row == 4);
    };
    cases.push_back({"Target_i1_ColouredSpacers_Scaled0p84_OnePrintedBetweenWhites", "printtarg i1",
                     [=] {
                         return Target("-d2 -R -f13", "-ii1 -c -a0.84 -R17 -p120x160", allButOne, 0.3,
                                       ScannerNumber(kShadow), Given::Nothing);
                     },
                     kMayRefuse});
    // The same on a full page; its twin prints one patch paper white between printed ones, and is read.
    const PrinterTarget::PaperWhite justOne = [](const PrinterTarget::Place& at) {
        return at.column == 0 && at.row == 4;
    };
    for (const auto& [name, white] :
         {std::pair{"OnePrintedBetweenWhites", allButOne}, std::pair{"OneWhite", justOne}}) {
        cases.push_back({std::string("Target_i1_ColouredSpacers_") + name, "printtarg i1",
                         [=] {
                             return Target(
                                 std::make_shared<const PrinterTarget>("-d2 -R -f40", "-ii1 -c -p120x160", white), -1.5,
                                 ScannerNumber(kShadow), Given::Nothing);
                         },
                         kMayRefuse});
    }
    // No spacers, two patches printed and the others paper white: the two, a column and four rows apart, were each
    // cut out as a chart of their own, and the white patches between them went unmeasured as success. Its twin prints
    // only the first of them, whose white neighbours all lie in white rows and columns out to the target's ends.
    const PrinterTarget::PaperWhite allButTwo = [](const PrinterTarget::Place& at) {
        return !(at.column == 0 && at.row == 0) && !(at.column == 1 && at.row == 11);
    };
    const PrinterTarget::PaperWhite allButOneOfThem = [](const PrinterTarget::Place& at) {
        return !(at.column == 0 && at.row == 0);
    };
    for (const auto& [name, white] :
         {std::pair{"TwoPrintedAmongWhites", allButTwo}, std::pair{"OnePrintedAmongWhites", allButOneOfThem}}) {
        cases.push_back({std::string("Target_i1_NoSpacers_Scaled1p06_") + name, "printtarg i1",
                         [=] {
                             return Target("-d2 -R -f36", "-ii1 -n -a1.06 -R90921 -p120x160", white, -0.38,
                                           ScannerNumber(kBright), Given::Nothing);
                         },
                         kMayRefuse});
    }
    // No spacers, two patches printed and the others paper white, a column and fifteen rows apart on a full page: each
    // was cut out as a chart of its own, whose corners gave its patch 2 px short of the print, too short to lay the
    // two on one lattice over so many rows, and the white patches between them went unmeasured as success. Its twin
    // prints only the first of them.
    using Places = std::vector<std::pair<std::size_t, std::size_t>>;
    const auto printedOnly = [](const Places& printed) {
        return PrinterTarget::PaperWhite([printed](const PrinterTarget::Place& at) {
            return std::ranges::find(printed, std::pair{at.column, at.row}) == printed.end();
        });
    };
    for (const auto& [name, white] : {std::pair{"TwoFarApartAmongWhites", printedOnly({{0, 3}, {1, 18}})},
                                      std::pair{"FirstOfThemAmongWhites", printedOnly({{0, 3}})}}) {
        cases.push_back({std::string("Target_SS_NoSpacers_Scaled1p28_cmyk_") + name, "printtarg SS",
                         [=] {
                             return Seeded(Target("-d4 -R -f57", "-iSS -n -a1.28 -R52093 -pA4", white, -1.48,
                                                  ScannerNumber(kBright), Given::Nothing),
                                           70989);
                         },
                         kMayRefuse});
    }
    // No spacers, a few patches printed and the others paper white. A column of three with a lone patch against its
    // middle: the column was joined with a patch above it into one strip, over the lone patch beside it, which went
    // unmeasured as success, with the white patches of its column. Its twin prints them all.
    for (const auto& [name, white] :
         {std::pair{"LoneBesideAColumn", printedOnly({{0, 0}, {0, 9}, {1, 6}, {2, 3}, {2, 4}})},
          std::pair{"AllPrinted", PrinterTarget::PaperWhite([](const PrinterTarget::Place&) { return false; })}}) {
        cases.push_back({std::string("Target_i1_NoSpacers_Scaled0p88_") + name, "printtarg i1",
                         [=] {
                             return Target("-d2 -R -f56", "-ii1 -n -a0.88 -R84151 -p120x160", white, -0.52,
                                           ScannerNumber(kShadow), Given::Nothing);
                         },
                         kMayRefuse});
    }
    // A single strip of black spacer bars, one black patch, laid out again first, and all the others paper white: the
    // patch and the mark above it were read as a chart of two, and the white patches between the bars below, each bar
    // a piece of print of its own that no chart took in, went unmeasured as success. Its twin, of five strips, has
    // paper-white patches between bars that the chart takes in.
    cases.push_back({"Target_51_BlackWhiteSpacers_Scaled0p89_OnePrinted", "printtarg 51",
                     [=] {
                         return Seeded(Target("-d2 -R -f9", "-i51 -b -a0.89 -R44580 -pLetter", printedOnly({{0, 15}}),
                                              0.94, ScannerNumber(kBright), Given::Nothing),
                                       32655);
                     },
                     kMayRefuse});
    cases.push_back({"Target_51_BlackWhiteSpacers_WhiteRows5to7", "printtarg 51", [=] {
                         return Target(
                             "-d2 -R -f40", "-i51 -b -p120x160",
                             [](const PrinterTarget::Place& at) { return at.row >= 5 && at.row <= 7; }, 0.5,
                             ScannerNumber(kBright), Given::Nothing);
                     }});
    // A two-column strip with spacer bars across both, scaled 0.73, all its patches paper white but two, of which one,
    // in its last rows, shows: the chart cut out about it grew to take in the page's corner mark below the last bar,
    // and a third row laid from that bar to the mark's foot, on pitch, was measured on bare paper as success. Its twin,
    // at full scale with every patch printed but its last row's, reads that paper-white row between its bars and
    // leaves out the row laid over the corner mark beyond.
    for (const auto& [name, layout, white, expect] :
         {std::tuple{"Hexagons_Scaled0p73_OnePrintedAboveTheLastBar", "-ii1 -h -a0.73 -R23362 -p120x160",
                     printedOnly({{0, 3}, {0, 11}}), kMayRefuse},
          std::tuple{"WhiteLastRowAboveTheCornerMark", "-ii1 -p120x160",
                     PrinterTarget::PaperWhite([](const PrinterTarget::Place& at) { return at.row + 1 == at.rows; }),
                     Expect::Right}}) {
        cases.push_back({std::string("Target_i1_") + name, "printtarg i1",
                         [=] {
                             return Seeded(
                                 Target("-d2 -R -f22", layout, white, -0.68, ScannerNumber(kBright), Given::Nothing),
                                 77867);
                         },
                         expect});
    }
    // The same on a soft scan, scaled 1.42, the black first patch the only one printed: it and the spacer bar beside it
    // scanned as one block, cut out as a chart of one patch a bar's thickness longer than the room between the bars
    // below, measured 17 px off its middle, and the white patches between those bars went unmeasured as success. Its
    // twin, of twice the patches, prints them all.
    for (const auto& [name, colours, white, expect] :
         {std::tuple{"FirstPrintedOnly", "-d2 -R -f10", printedOnly({{0, 0}}), kMayRefuse},
          std::tuple{"AllPrinted", "-d2 -R -f20",
                     PrinterTarget::PaperWhite([](const PrinterTarget::Place&) { return false; }), Expect::Right}}) {
        cases.push_back({std::string("Target_41_BlackWhiteSpacers_Scaled1p42_Soft_") + name, "printtarg 41",
                         [=] {
                             Scanner soft = ScannerNumber(kShadow);
                             soft.blur = 1.5;
                             return Seeded(
                                 Target(colours, "-i41 -b -a1.42 -R57947 -p180x240", white, 1.21, soft, Given::Nothing),
                                 77802);
                         },
                         expect});
    }
    // The same with hexagons, scaled 0.92 and tilted 1.19 degrees on a noisy scan, paper white but for three patches
    // of its first layout, of which only its black first patch shows on the page: that patch and the bar against it
    // were read as one patch, 11 px off its middle, and every other bar below, turned so that its ends reach one
    // sampled row past its middle, filled under four fifths of its box, so that no two bars near the strip's end were
    // found, and the white patches between them went unmeasured as success. Its twin, all printed on a page of the
    // strip's length, is read.
    for (const auto& [name, page, white, expect] :
         {std::tuple{"FirstPrintedOnly", "-pLetter", printedOnly({{0, 7}, {0, 20}, {0, 21}}), kMayRefuse},
          std::tuple{"AllPrinted", "-p100x190",
                     PrinterTarget::PaperWhite([](const PrinterTarget::Place&) { return false; }), Expect::Right}}) {
        cases.push_back({std::string("Target_41_BlackWhiteSpacers_Hexagons_Scaled0p92_Tilted_") + name, "printtarg 41",
                         [=] {
                             return Seeded(Target("-d2 -R -f13", std::string("-i41 -b -h -a0.92 -R46475 ") + page,
                                                  white, 1.19, NoisyAndUneven(ScannerNumber(kBright), 3, 0.015),
                                                  Given::Nothing),
                                           38048);
                         },
                         expect});
    }
    // A single gapless strip of nine, scaled 1.31, cut out with its large row numbers, only two of its patches showing
    // print below the paper-white others: the strokes of the row number beside the white patch above them gave the
    // grid's first cell an edge 27 px beyond the print's, and that cell was measured 15 px off its middle as success.
    // Its twin, tilted the other way, ends on the two patches of print.
    for (const auto& [name, tilt, expect] : {std::tuple{"TwoPrintedBelowWhites", 0.94, kMayRefuse},
                                             std::tuple{"TwoPrintedBelowWhites_Tiltm0p5", -0.5, Expect::Right}}) {
        cases.push_back({std::string("Target_22_Scaled1p31_OneStrip_") + name, "printtarg 22",
                         [=] {
                             return Seeded(Target("-d4 -R -f9", "-i22 -a1.31 -R79367 -pA4",
                                                  printedOnly({{0, 2}, {0, 3}, {0, 4}, {0, 6}}), tilt,
                                                  ScannerNumber(kBright), Given::Nothing),
                                           43864);
                         },
                         expect});
    }
    // A strip with coloured spacers, scaled 1.3, paper white but for its second patch: the patch was cut out with its
    // row label beside it, whose glyph, read as a column of its own, gave a chart of two, and the glyph's cell on the
    // paper was measured as a patch, 98 px off the print, as success; so is it at a tilt of 0.6. Its twin prints the
    // patch above it too, and the two are read as a column beside their labels.
    for (const auto& [name, white, tilt, expect] :
         {std::tuple{"LoneBesideItsRowLabel", printedOnly({{0, 1}}), -0.16, kMayRefuse},
          std::tuple{"LoneBesideItsRowLabel_Tilt0p6", printedOnly({{0, 1}}), 0.6, kMayRefuse},
          std::tuple{"BesideTheOneAbove", printedOnly({{0, 0}, {0, 1}}), -0.16, Expect::Right}}) {
        cases.push_back({std::string("Target_SS_ColouredSpacers_Scaled1p3_") + name, "printtarg SS",
                         [=] {
                             return Seeded(Target("-d2 -R -f34", "-iSS -c -a1.3 -R51894 -p180x240", white, tilt,
                                                  NoisyAndUneven(ScannerNumber(kBright), 3.5, 0.025), Given::Nothing),
                                           30101);
                         },
                         expect});
    }
    // No spacers, three patches printed and the others paper white; laid out again, two touching oblong ones of near
    // greys, 3 levels apart: the two were read as one square patch and measured once on their shared edge, 82 px from
    // either centre, as success. Its twin, laid out again as one square patch alone, is read.
    cases.push_back({"Target_CM_NoSpacers_TwoTouchingAmongWhites", "printtarg CM",
                     [=] {
                         return Target("-d2 -R -f12", "-iCM -n -a1 -R99747 -p180x240",
                                       printedOnly({{0, 0}, {0, 6}, {0, 11}}), 0.05, ScannerNumber(kShadow),
                                       Given::Nothing);
                     },
                     kMayRefuse});
    cases.push_back({"Target_22_Scaled1p15_OneSquareAmongWhites", "printtarg 22",
                     [=] {
                         return Target("-d2 -R -f9", "-i22 -a1.15 -R22130 -p180x240",
                                       printedOnly({{0, 0}, {0, 1}, {0, 7}}), 0.59, ScannerNumber(kBright),
                                       Given::Nothing);
                     },
                     kMayRefuse});
    // No spacers, shuffled, and the patches above row 20 but one printed paper white: two black patches of one
    // column, touching, were read as one patch a little under 1.8 times as tall as it is wide and measured once
    // on their shared edge, 53 px from either centre, as success; the lone black patch of their column shows them two
    // patches long. Its twin, laid out otherwise, prints its two black patches apart in that column, each read alone.
    const struct {
        const char* name;
        const char* layout;
        Expect expect;
    } blackPairs[] = {{"TwoTouchingBlacks", "-i51 -n -a0.89 -R44580 -pLetter", kMayRefuse},
                      {"TwoBlacksApart", "-i51 -n -a0.89 -R44582 -pLetter", Expect::Right}};
    for (const auto& [name, layout, expect] : blackPairs) {
        cases.push_back({std::string("Target_51_NoSpacers_Scaled0p89_") + name, "printtarg 51",
                         [layout] {
                             return Seeded(
                                 Target(
                                     "-d2 -R -f9", layout,
                                     [](const PrinterTarget::Place& at) { return at.row <= 20 && at.row != 15; }, 0.94,
                                     ScannerNumber(kBright), Given::Nothing),
                                 32655);
                         },
                         expect});
    }
    // Two small gapless blocks, or a block and a lone patch, whose columns meet or overlap but line up neither at a
    // side nor at the middle, three or more rows of paper-white patches apart: each was cut out as a chart of its own,
    // and the white patches between them went unmeasured as success.
    const struct {
        const char* name;
        const char* colours;
        const char* layout;
        Places printed;
        double tilt;
        int scanner;
    } partsOfOneLattice[] = {
        {"Target_i1_NoSpacers_Scaled1p14_LoneBesideABlock",
         "-d2 -R -f35",
         "-ii1 -n -a1.14 -R49911 -p120x160",
         {{0, 0}, {1, 4}, {3, 4}},
         0.31,
         kShadow},
        {"Target_i1_NoSpacers_Scaled1p09_BlocksOverlapping",
         "-d2 -R -f48",
         "-ii1 -n -a1.09 -R34809 -p120x160",
         {{0, 0}, {0, 1}, {0, 11}, {2, 0}, {2, 4}, {2, 9}, {2, 10}, {2, 11}},
         1.46,
         kBright},
    };
    for (const auto& [name, colours, layout, printed, tilt, scanner] : partsOfOneLattice) {
        cases.push_back({name, "printtarg i1",
                         [=] {
                             return Target(colours, layout, printedOnly(printed), tilt, ScannerNumber(scanner),
                                           Given::Nothing);
                         },
                         kMayRefuse});
    }
    // A pair of patches in a row and, five rows down, a gapless block of two whose columns overlap the pair's by one,
    // on a page printed half as large again: the block's printed patches meet only at a corner and put its pitch down
    // 1.75 px beyond its patches, which was taken for a gap, and the white patches between went unmeasured as success.
    // Its twin prints them all.
    for (const auto& [name, white] :
         {std::pair{"PairAboveACornerBlock", printedOnly({{2, 9}, {3, 1}, {3, 5}, {3, 13}, {4, 2}})},
          std::pair{"AllPrinted", PrinterTarget::PaperWhite([](const PrinterTarget::Place&) { return false; })}}) {
        cases.push_back({std::string("Target_22_Scaled1p5_cmyk_") + name, "printtarg 22",
                         [=] {
                             return Target("-d4 -R -f63", "-i22 -a1.5 -R4284 -p150x200", white, 0.99,
                                           ScannerNumber(kBright), Given::Nothing);
                         },
                         kMayRefuse});
    }
    // Black and white spacers, ten patches printed and the others paper white: a row of a black patch beside a grey
    // one, whose spacers are white beside the black patch and black beside the grey, was cut out as a chart of its own,
    // and the white rows between its bars and the next chart's went unmeasured as success. Its twin prints them all.
    const PrinterTarget::PaperWhite allButTen = [](const PrinterTarget::Place& at) {
        constexpr std::array<std::pair<std::size_t, std::size_t>, 10> kPrinted = {
            {{0, 0}, {0, 8}, {1, 2}, {1, 4}, {1, 7}, {3, 0}, {3, 5}, {3, 6}, {4, 9}, {4, 10}}};
        return std::ranges::find(kPrinted, std::pair{at.column, at.row}) == kPrinted.end();
    };
    const PrinterTarget::PaperWhite none = [](const PrinterTarget::Place&) { return false; };
    for (const auto& [name, white] : {std::pair{"TenPrintedAmongWhites", allButTen}, std::pair{"AllPrinted", none}}) {
        cases.push_back({std::string("Target_i1_BlackWhiteSpacers_Scaled1p03_") + name, "printtarg i1",
                         [=] {
                             return Target("-d2 -R -f52", "-ii1 -b -a1.03 -R40847 -p120x160", white, -0.94,
                                           ScannerNumber(kShadow), Given::Nothing);
                         },
                         kMayRefuse});
    }
    // Tone ramps with dark bars between the rows, whose last column is paper white from its fourth row down: that
    // column took its slope from the few patches whose right side shows, and its white cells, held by the bars that
    // run through them, were measured up to 13 px off their places as success.
    cases.push_back({"Target_i1_ToneRamps_WhiteTail_Noisy", "tone ramps",
                     [] {
                         Scanner noisy = Scanner::ShadowLine();
                         noisy.noise = 5.5;
                         noisy.blur = 1.3;
                         return Seeded(Target("-d2 -f0 -s7 -g8", "-ii1 -r -p150x200", 0.94, noisy, Given::Nothing),
                                       4190148);
                     },
                     kMayRefuse});
    // Three strips of tone ramps whose last strip is light below its first four rows, so that its outer side shows
    // only there, found 0.17 degree askew to the others. Its light cells, held by the bars between the rows and by the
    // edge beside the middle strip, kept that slope, and the last were measured 3.8 px off as success at 1.16 degrees;
    // drawn at 1.47 degrees with other noise, the same target is read right.
    const struct {
        const char* name;
        double tilt;
        unsigned seed;
    } lightStrips[] = {
        {"Target_i1_ToneRamps_LightLastStrip", 1.16, 2830658408u},
        {"Target_i1_ToneRamps_LightLastStrip_Tilt1p47", 1.47, 915346137u},
    };
    for (const auto& [name, tilt, seed] : lightStrips) {
        cases.push_back({name, "tone ramps",
                         [tilt, seed] {
                             return Seeded(Target("-d2 -f0 -s11 -g6", "-ii1 -a0.8 -r -L -R13005 -p150x200", tilt,
                                                  Scanner::ShadowLine(), Given::Nothing),
                                           seed);
                         },
                         kMayRefuse});
    }
    // A strip of 18 patches, four of them paper white, beside a second strip of one patch, on a noisy scan: the rows
    // below the first white patch were cut out as a strip of their own, read at half the patches' width and set aside
    // for its low confidence; only the top three rows were measured, and the strip's eleven other printed patches went
    // unmeasured as success. Its twin, two strips of the same patches, the second short, is read whole.
    const struct {
        const char* name;
        const char* colours;
        const char* layout;
        double tilt;
        int scanner;
        double noise;
        unsigned seed;
    } strips[] = {
        {"Target_SS_ColouredSpacers_Scaled1p45_WhiteInStrip_Noisy", "-d4 -R -f19", "-iSS -c -a1.45 -R80716 -p150x200",
         0.51, kShadow, 5.5, 30461},
        {"Target_SS_ColouredSpacers_Scaled1p31_TwoStrips", "-d2 -R -f24", "-iSS -c -a1.31 -R79435 -p150x200", 0.93,
         kBright, 0, 60751},
    };
    for (const auto& strip : strips) {
        cases.push_back({strip.name, "printtarg SS",
                         [strip] {
                             Scanner scanner = ScannerNumber(strip.scanner);
                             if (strip.noise > 0) {
                                 scanner.noise = strip.noise;
                                 scanner.unevenness = 0.01;
                             }
                             return Seeded(Target(strip.colours, strip.layout, strip.tilt, scanner, Given::Nothing),
                                           strip.seed);
                         },
                         kMayRefuse});
    }
    // A strip target whose patches are all paper white but a pair and, 25 rows below it, a lone patch of the same
    // column: only the pair was cut out as a chart, and the lone patch, farther from it than separate patches are
    // gathered across, went unmeasured as success with the white patches between. Its twin prints the pair alone,
    // whose white neighbours all lie at the strips' ends.
    for (const auto& [name, white] : {std::pair{"PairAndLoneFarDown", printedOnly({{0, 13}, {0, 14}, {0, 39}})},
                                      std::pair{"PairAlone", printedOnly({{0, 13}, {0, 14}})}}) {
        cases.push_back({std::string("Target_SS_ColouredSpacers_Hexagons_Scaled0p73_") + name, "printtarg SS",
                         [=] {
                             return Seeded(Target("-d2 -R -f60", "-iSS -c -h -a0.73 -R20906 -p180x240", white, -0.79,
                                                  ScannerNumber(kBright), Given::Nothing),
                                           95250);
                         },
                         kMayRefuse});
    }
    // The same kind with four printed patches: two in the first strip four rows apart, gathered into one chart that
    // gave no grid, a lone one in the second strip and a lone one 25 rows below them in the first. The two lone ones
    // were measured, the two above and the white patches between went unmeasured as success. Its twin prints them all.
    for (const auto& [name, white] :
         {std::pair{"TwoApartAboveTwoLone", printedOnly({{0, 4}, {0, 8}, {1, 16}, {0, 33}})},
          std::pair{"AllPrinted", PrinterTarget::PaperWhite([](const PrinterTarget::Place&) { return false; })}}) {
        cases.push_back({std::string("Target_SS_ColouredSpacers_Scaled0p82_cmyk_") + name, "printtarg SS",
                         [=] {
                             return Seeded(Target("-d4 -R -f62", "-iSS -c -a0.82 -R32916 -p180x240", white, 1.1,
                                                  ScannerNumber(kBright), Given::Nothing),
                                           94192);
                         },
                         kMayRefuse});
    }
    // Two strips, the second of two patches, on a soft scan and on a sharp one: the grid filled the second up with
    // cells of bare paper, laid along the slope of its two patches' short edges, which turned from the first strip's by
    // 0.2 degree, and the last of them were measured up to 7 px off their places on bare paper, as success. Too few
    // strips give no median slope, but the first, printed all along, gives the print's own (0x00010000).
    const struct {
        const char* name;
        double tilt;
        int scanner;
        double blur;
    } shortStrips[] = {
        {"Target_22_ColouredSpacers_Scaled1p06_ShortColumn_Soft", -0.28286912263296848, kShadow, 1.4792740424748589},
        {"Target_22_ColouredSpacers_Scaled1p06_ShortColumn", -0.28286912263296848, kShadow, 0},
    };
    for (const auto& [name, tilt, scanner, blur] : shortStrips) {
        cases.push_back({name, "printtarg 22",
                         [tilt, scanner, blur] {
                             Scanner soft = ScannerNumber(scanner);
                             if (blur > 0)
                                 soft.blur = blur;
                             return Seeded(
                                 Target("-d2 -R -f24", "-i22 -c -a1.06 -p150x200", tilt, soft, Given::Nothing), 9021);
                         },
                         kMayRefuse});
    }
    // A long strip with a short one beside its top: the least box round that L of print turned the chart 0.13 degree
    // past the paper's edges, the first strip's edges were then found nearly upright in the turned scan, and the
    // second strip's bare cells, carried on at that slope twelve rows beyond its five patches, lay up to 3.8 px off
    // their places on bare paper, as success. The cells' places by the print's own slope show it (0x00010000). Turned
    // the other way, the chart is turned upright and read right.
    const struct {
        const char* name;
        double tilt;
    } lShapedPrints[] = {
        {"Target_22_ColouredSpacers_Scaled1p35_ShortColumnBesideTheTop", 1.48},
        {"Target_22_ColouredSpacers_Scaled1p35_ShortColumnBesideTheTop_Tiltm1p48", -1.48},
    };
    for (const auto& [name, tilt] : lShapedPrints) {
        cases.push_back(
            {name, "printtarg 22",
             [tilt] {
                 return Seeded(Target("-d2 -R -f22", "-i22 -c -a1.35 -R60538 -p150x200", tilt, kShadow, Given::Nothing),
                               71298);
             },
             kMayRefuse});
    }
    // Strips with spacers on soft scans: the bar above the first row blurs to about a row's height, and the rows'
    // fitter takes it for a row of its own, measured as a start bar may be, 100 to 150 px from any patch.
    struct SoftStrips {
        const char* name;
        const char* colours;
        const char* layout;
        double tilt;
        int scanner;
        double blur;
        unsigned seed;
    };
    const SoftStrips softStrips[] = {
        {"51_BlackWhiteSpacers_Scaled0p97_Soft", "-d2 -R -f55", "-i51 -b -a0.97 -R40 -p150x200", 0.61, kBright, 1.05,
         16040},
        {"51_ColouredSpacers_Scaled1p05_Soft", "-d2 -R -f56", "-i51 -c -a1.05 -R32 -p150x200", -1.29, kShadow, 1.79,
         16032},
    };
    for (const auto& [name, colours, layout, tilt, scanner, blur, seed] : softStrips) {
        cases.push_back({std::string("Target_") + name, "printtarg 51",
                         [=] {
                             Scanner soft = ScannerNumber(scanner);
                             soft.blur = blur;
                             return Seeded(Target(colours, layout, tilt, soft, Given::Nothing), seed);
                         },
                         kMayRefuse});
    }
    // Scaled 1.47, the page's caption runs between the sixth strip and the seventh, and cuts off the last three as a
    // chart of their own, whose outer two print 13 px narrower than the middle one. With paper-white patches among
    // them, the middle strip's edges were paired as no patch, and the outer strips' middles taken for neighbours: the
    // middle strip went unmeasured and the last was numbered as the second, as success. Its twin, with other patches
    // paper white, was refused for the strip left out; both are read now.
    const PrinterTarget::PaperWhite secondColumn = [](const PrinterTarget::Place& at) { return at.column == 1; };
    const PrinterTarget::PaperWhite secondRow = [](const PrinterTarget::Place& at) { return at.row == 1; };
    for (const auto& [name, white] : {std::pair{"WhiteColumn1", secondColumn}, std::pair{"WhiteRow1", secondRow}}) {
        cases.push_back({std::string("Target_51_Scaled1p47_ThreeStripsCutOff_") + name, "printtarg 51",
                         [=] {
                             return Seeded(Target("-d4 -R -f60", "-i51 -a1.47 -R90369 -p150x200", white, -0.55,
                                                  ScannerNumber(kBright), Given::Nothing),
                                           90966);
                         },
                         kMayRefuse});
    }
    // The page's caption cuts the black start bar in two, and both parts, with the caption's dashed line, were read as
    // one row of its own: its pitch came from the short part and the dashed line, the long part was filled with cells
    // at that pitch, and one cell laid across the break, over the bar's end, the bare paper and the caption's digits,
    // was measured as a patch as success. Its twin, scaled 1.46, reads each part of its bar as a row of its own.
    cases.push_back({"Target_51_BlackWhiteSpacers_Scaled1p24_StartBarCutByTheCaption", "printtarg 51",
                     [] {
                         return Seeded(Target(
                                           "-d2 -R -f57", "-i51 -b -a1.24 -R8729 -p150x200",
                                           [](const PrinterTarget::Place& at) {
                                               return at.row == 4 % std::max<std::size_t>(at.rows, 1);
                                           },
                                           0.28, ScannerNumber(kShadow), Given::Nothing),
                                       18713);
                     },
                     kMayRefuse});
    cases.push_back({"Target_51_Scaled1p46_StartBarPartsApart", "printtarg 51", [] {
                         return Seeded(Target(
                                           "-d2 -R -f68", "-i51 -a1.46 -R49707 -p150x200",
                                           [](const PrinterTarget::Place& at) { return at.column == 2 % at.columns; },
                                           -0.42, ScannerNumber(kBright), Given::Nothing),
                                       85601);
                     }});
    // Unscaled on a Letter page, without spacers, the page's caption runs between the sixth column and the seventh,
    // and the last five are a chart of their own, whose first column prints 13 px narrower than the next. The
    // caption's end, beyond the paper, lay about a pitch from the next column's edge, and the paper between was taken
    // for a gap: the first column was laid from the middle of that paper and measured 4.4 px off as success. Its twin,
    // on a Legal page, is read right as before.
    for (const auto& [name, page] : {std::pair{"Letter_CaptionEndBesideANarrowerColumn", "-pLetter"},
                                     std::pair{"Legal_CaptionBesideTheColumns", "-pLegal"}}) {
        cases.push_back({std::string("Target_51_NoSpacers_") + name, "printtarg 51", [page = std::string(page)] {
                             return Seeded(Target("-d4 -R -e2 -f231", "-i51 -n -R85040 " + page, 0.69,
                                                  ScannerNumber(kShadow), Given::Nothing),
                                           356339620);
                         }});
    }
    return cases;
}

// ---- With a definition ----

/// The same targets, with the page as the reference of a definition.
std::vector<SweepCase> DefinedTargets()
{
    // New layouts go at the end, so that the others keep their tilts and scanners.
    const char* const chosen[] = {
        "i1", "i1_ColouredSpacers", "41",           "41_TwoStrips", "i1_ThreeStrips", "22", "51", "SS",
        "CM", "i1_Ramps",           "51_TwoStrips", "CM_Scaled0p7", "SS_ThreeStrips"};
    std::vector<SweepCase> cases;
    int index = 0;
    for (const char* name : chosen) {
        const auto& layout =
            *std::ranges::find_if(kTargetLayouts, [&](const TargetLayout& l) { return std::string(l.name) == name; });
        const std::string colours = layout.colours;
        const std::string options = layout.layout;
        const double tilt = index % 2 ? -1.0 : 1.5;
        cases.push_back({std::string("DefinedAuto_") + name, "automatic, defined target",
                         [=] { return Target(colours, options, tilt, index, Given::DefinitionForAutomatic); },
                         layout.expect});
        cases.push_back({std::string("Defined_") + name, "definition mode, target", [=] {
                             return Target(colours, options, -tilt, index + 1, Given::DefinitionForDefinitionMode);
                         }});
        ++index;
    }
    // Upright, the rough alignment of the definition comes a step off, and the masked scan's border doubles the chart's
    // outer edge.
    const auto& strips = *std::ranges::find_if(
        kTargetLayouts, [](const TargetLayout& l) { return std::string(l.name) == "SS_ThreeStrips"; });
    cases.push_back({"DefinedAuto_SS_ThreeStrips_Upright", "automatic, defined target",
                     [colours = std::string(strips.colours), options = std::string(strips.layout)] {
                         return Target(colours, options, 0, kBright, Given::DefinitionForAutomatic);
                     },
                     strips.expect});
    // A single strip of paper-white patches between black bars as wide as they are: the alignment's map across the
    // strip was fitted to the bars' short ends alone and narrowed the area by a third, and the grid read from the
    // masked scan, bounded by its outline, lay 15 px beside the bars' middle as success. Its twin prints the strip.
    const PrinterTarget::PaperWhite wholeStrip = [](const PrinterTarget::Place&) { return true; };
    for (const bool white : {true, false}) {
        cases.push_back({std::string("DefinedAuto_41_BlackWhiteSpacers_Hexagons_Scaled0p91") +
                             (white ? "_WhiteStrip" : "_PrintedStrip"),
                         "automatic, defined target",
                         [=] {
                             const std::string colours = "-d2 -R -f12";
                             const std::string layout = "-i41 -b -h -a0.91 -R22264 -p180x240";
                             auto target = white ? std::make_shared<const PrinterTarget>(colours, layout, wholeStrip)
                                                 : std::make_shared<const PrinterTarget>(colours, layout);
                             return Target(target, 1.22, ScannerNumber(kBright), Given::DefinitionForAutomatic);
                         },
                         white ? kMayRefuse : Expect::Right});
    }
    // A single gapless column printed paper white but for one patch: every edge that placed the definition lies at
    // that patch, and the rough match's turn, 0.12 degree off, was kept about it, the column's far end 5.4 px off its
    // print as success. Its twin, another gapless column printed whole, shows edges all along it.
    const PrinterTarget::PaperWhite allButRow25 = [](const PrinterTarget::Place& at) {
        return at.column != 0 || at.row != 25;
    };
    cases.push_back(
        {"DefinedAuto_51_NoSpacers_Scaled0p77_OnePrintedPatch", "automatic, defined target",
         [=] {
             auto target =
                 std::make_shared<const PrinterTarget>("-d2 -R -f16", "-i51 -n -a0.77 -R26132 -pLetter", allButRow25);
             return Seeded(Target(target, 0.6, ScannerNumber(kShadow), Given::DefinitionForAutomatic), 43702);
         },
         kMayRefuse});
    cases.push_back(
        {"DefinedAuto_i1_NoSpacers_Scaled0p85_AllPrinted", "automatic, defined target", [] {
             auto target = std::make_shared<const PrinterTarget>("-d4 -R -f19", "-ii1 -n -a0.85 -R72471 -pLetter");
             return Seeded(Target(target, 0.04, ScannerNumber(kBright), Given::DefinitionForAutomatic), 36169);
         }});
    // Paper-white but for three patches, between black bars that run to both sides: the masked scan's outline, at the
    // aligned definition's turn (its map across fitted to the short edges of the few printed patches, and sheared by
    // 0.26 degree), and those patches' edges laid the first column 0.36 degree askew of the bars' straight ends, its
    // far end 5.2 px off its print as success. Its twin prints every patch, whose edges lay the columns.
    const PrinterTarget::PaperWhite allButThree = [](const PrinterTarget::Place& at) {
        return !(at.column == 0 && at.row == 1) && !(at.column == 1 && at.row == 0) && !(at.column == 2 && at.row == 2);
    };
    for (const bool white : {true, false}) {
        cases.push_back(
            {std::string("DefinedAuto_41_ColouredSpacers_Scaled1p16_") + (white ? "AllWhiteButThree" : "AllPrinted"),
             "automatic, defined target",
             [=] {
                 const std::string colours = "-d2 -R -f21";
                 const std::string layout = "-i41 -c -a1.16 -R87077 -p120x160";
                 auto target = white ? std::make_shared<const PrinterTarget>(colours, layout, allButThree)
                                     : std::make_shared<const PrinterTarget>(colours, layout);
                 Scanner soft = ScannerNumber(kBright);
                 soft.blur = 1.35;
                 return Seeded(Target(target, 0.5, soft, Given::DefinitionForAutomatic), 90308);
             },
             white ? kMayRefuse : Expect::Right});
    }
    // A single column between black bars, paper-white but for two patches near its top: the alignment turned the
    // definition about the lower of them, and the grid followed it down the column, 1.5 degrees askew of the bars'
    // straight ends on both sides, its last patch 33 px off its print as success. Its twin prints every patch.
    const PrinterTarget::PaperWhite allButTwo = [](const PrinterTarget::Place& at) {
        return at.row != 0 && at.row != 6;
    };
    for (const bool white : {true, false}) {
        cases.push_back({std::string("DefinedAuto_51_BlackWhiteSpacers_Scaled0p73_OneColumn") +
                             (white ? "AllWhiteButTwo" : "AllPrinted"),
                         "automatic, defined target",
                         [=] {
                             const std::string colours = "-d2 -R -f18";
                             const std::string layout = "-i51 -b -a0.73 -R57713 -pA4";
                             auto target = white ? std::make_shared<const PrinterTarget>(colours, layout, allButTwo)
                                                 : std::make_shared<const PrinterTarget>(colours, layout);
                             return Seeded(Target(target, 0.82, ScannerNumber(kBright), Given::DefinitionForAutomatic),
                                           59047);
                         },
                         white ? kMayRefuse : Expect::Right});
    }
    // Two gapless columns under a bar, in the definition mode, paper white but for one patch near their top: every edge
    // that placed the definition lies at that patch, and the turn that the refinement fitted to it, a quarter of a
    // degree off, carried the last row 5.7 px off its print as success. Its twin prints every patch.
    const PrinterTarget::PaperWhite allButOne = [](const PrinterTarget::Place& at) {
        return at.column != 1 || at.row != 3;
    };
    for (const bool white : {true, false}) {
        cases.push_back(
            {std::string("Defined_51_NoSpacers_Scaled1p38_") + (white ? "OnePrintedPatch" : "AllPrinted"),
             "definition mode, target",
             [=] {
                 const std::string colours = "-d4 -R -f17";
                 const std::string layout = "-i51 -n -a1.38 -R57807 -p150x200";
                 auto target = white ? std::make_shared<const PrinterTarget>(colours, layout, allButOne)
                                     : std::make_shared<const PrinterTarget>(colours, layout);
                 return Seeded(Target(target, 0.49, ScannerNumber(kBright), Given::DefinitionForDefinitionMode), 17722);
             },
             white ? kMayRefuse : Expect::Right});
    }
    // A single strip between black bars, in the definition mode, paper white but for two patches, of which only the
    // one at an end shows edges of its own: the alignment settled turned a quarter of a degree about that patch, whose
    // short sides showed the turn a tenth of a degree under it, and the cells at the other end lay 12.5 px off their
    // print as success. The bars' ends run along the whole strip. Its twin prints every patch.
    const PrinterTarget::PaperWhite twoOfTheStrip = [](const PrinterTarget::Place& at) {
        return at.row != 0 && at.row != 7;
    };
    for (const bool white : {true, false}) {
        cases.push_back(
            {std::string("Defined_i1_BlackWhiteSpacers_Scaled1p19_") + (white ? "AllWhiteButTwo" : "AllPrinted"),
             "definition mode, target",
             [=] {
                 const std::string colours = "-d4 -R -f13";
                 const std::string layout = "-ii1 -b -a1.19 -R21877 -pLetter";
                 auto target = white ? std::make_shared<const PrinterTarget>(colours, layout, twoOfTheStrip)
                                     : std::make_shared<const PrinterTarget>(colours, layout);
                 return Seeded(Target(target, 1.33, ScannerNumber(kBright), Given::DefinitionForDefinitionMode), 33591);
             },
             white ? kMayRefuse : Expect::Right});
    }
    return cases;
}

/// Grids of our own drawing, with their colours as the definition.
std::vector<SweepCase> DefinedGrids()
{
    struct Grid {
        double patchMm;
        double gapMm;
        double tilt;
    };
    // New grids go at the end, so that the others keep their scanners.
    const Grid grids[] = {{8, 0, 1},    {6, 0.5, -1.5}, {10, 1.5, 0.5}, {7, 2, -1},
                          {11, 2, 1.5}, {9, 4, -0.5},   {8, 0.5, -1.5}};
    std::vector<SweepCase> cases;
    int index = 0;
    for (const auto& [patchMm, gapMm, tilt] : grids) {
        for (const KQ5_eRecogMode mode : {RECOG_AUTO, RECOG_DEFINITION}) {
            const bool automatic = mode == RECOG_AUTO;
            const std::string name = std::string(automatic ? "DefinedAuto" : "Defined") + "_gap" + Number(gapMm) +
                                     "_patch" + Number(patchMm) + "_tilt" + Number(tilt) + "_" + ScannerName(index);
            cases.push_back(
                {name, automatic ? "automatic, defined grid" : "definition mode, grid", [=] {
                     const double patch = Mm(patchMm);
                     const double gap = Mm(gapMm);
                     const Chart chart =
                         Chart(6, 7).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, index);
                     const Sheet printed = SheetFor(6, 7, patch, gap).With(chart);
                     return Defined(printed, printed.Tilted(tilt).On(ScannerNumber(index)), mode);
                 }});
            ++index;
        }
    }
    return cases;
}

/// Gapless grids of patches under 5 mm, with their colours as the definition, in the definition mode. On the scan
/// reduced tenfold such patches lie 4 to 5 pixels apart, and the rough match settled a whole row off the print, which
/// the refinement kept: a row of bare paper above the chart was measured and the last printed row left out, with only
/// the warning that the greys differ, as success. Grids of such patches laid on their print must stay right.
std::vector<SweepCase> DefinedSmallGaplessPatches()
{
    struct Small {
        int rows;
        int columns;
        double patchMm;
        double tilt;
        int scanner;
        Palette palette;
        unsigned seed;
        double noise = 0;
        double unevenness = 0;
        Expect expect = Expect::Right;
    };
    const Small grids[] = {{14, 10, 3.95, -0.36, kBright, Palette::Distinct, 70960, 0, 0.03, kMayRefuse},
                           {13, 11, 3.25, 0.27, kShadow, Palette::Distinct, 90544, 0, 0, kMayRefuse},
                           {11, 13, 3.8, -0.92, kShadow, Palette::Target, 22305, 0, 0, kMayRefuse},
                           {8, 14, 3.7, 0.05, kShadow, Palette::Ramps, 63232},
                           {8, 5, 4.85, -0.3, kShadow, Palette::Target, 66357},
                           {10, 9, 4.3, 0.75, kShadow, Palette::Ramps, 67772, 4}};
    // Room round the chart, in pixels.
    constexpr double kSide = 300;
    constexpr double kAbove = 330;
    constexpr double kBelow = kBottom + 200;
    std::vector<SweepCase> cases;
    for (const Small& grid : grids) {
        const std::string name = "DefinedSmallGapless_" + std::to_string(grid.rows) + "x" +
                                 std::to_string(grid.columns) + "_patch" + Number(grid.patchMm) + "_tilt" +
                                 Number(grid.tilt) + "_" + ScannerName(grid.scanner) + "_" + std::to_string(grid.seed);
        cases.push_back(
            {name, "definition mode, small gapless patches",
             [=] {
                 const double patch = Mm(grid.patchMm);
                 const Chart chart =
                     Chart(grid.rows, grid.columns).At(kSide, kAbove).Patches(patch).Coloured(grid.palette, grid.seed);
                 const Sheet printed =
                     Sheet(cvCeil(2 * kSide + grid.columns * patch), cvCeil(kAbove + grid.rows * patch + kBelow))
                         .With(chart);
                 Scanner scanner = ScannerNumber(grid.scanner);
                 if (grid.noise > 0)
                     scanner.noise = grid.noise;
                 if (grid.unevenness > 0)
                     scanner.unevenness = grid.unevenness;
                 return Defined(printed, printed.Tilted(grid.tilt).On(scanner).Seeded(grid.seed), RECOG_DEFINITION);
             },
             grid.expect});
    }
    return cases;
}

/// Charts of two to four patches with their colours as the definition, in the automatic mode. The masked scan outlines
/// the aligned area, and the grid read from it takes the outline for its outer edges: on so small a chart the alignment
/// lies a few pixels off the print, and so did the grid. Gapless lines too, whose patches share their edges, and one
/// read by a dim scanner, with noise and uneven column gains.
std::vector<SweepCase> SmallDefinedCharts()
{
    struct Small {
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double tilt;
        int scanner;
        Palette palette;
        unsigned seed;
        bool noisy = false;
    };
    const Small charts[] = {{2, 1, 8.6, 0, -0.3, kBright, Palette::Distinct, 61276},
                            {3, 1, 12.8, 0, -1.3, kBright, Palette::Target, 94129},
                            {2, 2, 5.4, 0.75, -0.2, kShadow, Palette::Target, 46880},
                            {1, 4, 13.6, 1, -1.2, kShadow, Palette::Distinct, 86901},
                            {1, 4, 10.4, 0.25, 0.6, kShadow, Palette::Distinct, 83027},
                            {3, 1, 11.65, 0, -0.5, kShadow, Palette::Distinct, 83003},
                            {2, 4, 9.35, 0, 0.5, kShadow, Palette::Target, 81063, true},
                            {3, 1, 14.1, 0, -1.2, kShadow, Palette::Target, 81096},
                            {1, 2, 9.85, 0.45, 0.95, kBright, Palette::Distinct, 81217, true}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, patchMm, gapMm, tilt, scanner, palette, seed, noisy] : charts) {
        const std::string name = "DefinedAuto_small_" + std::to_string(rows) + "x" + std::to_string(columns) + "_gap" +
                                 Number(gapMm) + "_patch" + Number(patchMm) + "_tilt" + Number(tilt) + "_" +
                                 ScannerName(scanner) + (noisy ? "_noisy" : "");
        cases.push_back({name, "automatic, small defined chart",
                         [=] {
                             const double patch = Mm(patchMm);
                             const double gap = Mm(gapMm);
                             const Chart chart =
                                 Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(palette, seed);
                             const Sheet printed = SheetFor(rows, columns, patch, gap).With(chart);
                             Scanner scanning = ScannerNumber(scanner);
                             if (noisy) {
                                 scanning.noise = 3.5;
                                 scanning.unevenness = 0.03;
                             }
                             return Defined(printed, printed.Tilted(tilt).On(scanning).Seeded(seed), RECOG_AUTO);
                         },
                         Expect::RightOrRefused});
    }
    // A paper-white patch and a light one, 17 levels darker than the paper, defined 1 % narrower and 1.7 % lower than
    // printed and 1.2 mm and 1.5 mm beside it: the grid read from the masked scan took the white patch's outline and
    // the light patch's inner edge for one gapless cell, and laid both half a gap off their print, where the light
    // patch's blurred edges step by less than the checks against the print looked for.
    cases.push_back({"DefinedAuto_laidOff_1x2_whiteAndLight_patch11p71_gap1p066_tiltm1p284_shadow",
                     "automatic, small defined chart",
                     [] {
                         const double patch = Mm(11.71);
                         const double gap = Mm(1.066);
                         const Chart chart =
                             Chart(1, 2).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, 1019);
                         const Sheet printed = SheetFor(1, 2, patch, gap).With(chart);
                         Prepared setup = Defined(
                             printed, printed.Tilted(-1.284).On(ScannerNumber(kShadow)).Seeded(1019), RECOG_AUTO);
                         // The print is the definition scaled about the page's middle, and moved (in hundredths of a
                         // millimetre).
                         const cv::Vec2d scale(0.99, 0.983);
                         const cv::Vec2d move(119.5, 147.1);
                         const cv::Point2d middle(setup.chart->sheetWidth / 2.0, setup.chart->sheetHeight / 2.0);
                         const auto defined = [&](double at, int axis) {
                             const double centre = axis ? middle.y : middle.x;
                             return (at - move[axis] - centre) / scale[axis] + centre;
                         };
                         tKQ5_AreaPosition& position = setup.chart->positions[0];
                         const double width = position.patchWidth / scale[0];
                         const double height = position.patchHeight / scale[1];
                         const double left = defined(position.left + position.patchWidth / 2.0, 0) - width / 2;
                         const double top = defined(position.top + position.patchHeight / 2.0, 1) - height / 2;
                         position.intervalX = static_cast<std::uint32_t>(std::lround(position.intervalX / scale[0]));
                         position.intervalY = static_cast<std::uint32_t>(std::lround(position.intervalY / scale[1]));
                         position.patchWidth = static_cast<std::uint32_t>(std::lround(width));
                         position.patchHeight = static_cast<std::uint32_t>(std::lround(height));
                         position.left = static_cast<std::uint32_t>(std::lround(left));
                         position.top = static_cast<std::uint32_t>(std::lround(top));
                         for (auto& rect : std::span(setup.chart->clipRects.rects, setup.chart->clipRects.rectCount)) {
                             for (auto* corner : {&rect.leftTop, &rect.rightTop, &rect.leftBottom, &rect.rightBottom}) {
                                 corner->x = static_cast<std::uint32_t>(std::lround(defined(corner->x, 0)));
                                 corner->y = static_cast<std::uint32_t>(std::lround(defined(corner->y, 1)));
                             }
                         }
                         return setup;
                     },
                     Expect::RightOrRefused});
    // The same pair defined from its print: the grid read from the masked scan took the light patch's own width for
    // its pitch, 9 % under the one at which the alignment laid the definition, and the white patch's cell a gap off.
    cases.push_back(
        {"DefinedAuto_pitch_1x2_whiteAndLight_patch11p7_gap1p05_tiltm1p3_shadow", "automatic, small defined chart",
         [] {
             const double patch = Mm(11.7);
             const double gap = Mm(1.05);
             const Chart chart = Chart(1, 2).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, 1019);
             const Sheet printed = SheetFor(1, 2, patch, gap).With(chart);
             return Defined(printed, printed.Tilted(-1.3).On(ScannerNumber(kShadow)).Seeded(1019), RECOG_AUTO);
         },
         Expect::RightOrRefused});
    // A strip of four ramp patches over narrow gaps whose first patch is the paper's white: the grid read from the
    // masked scan laid the white cell from the aligned area's outline to its neighbour's edge, the gap taken in, and
    // its centre 4.5 px off its print. Its twin prints that patch.
    for (const bool white : {true, false}) {
        cases.push_back(
            {std::string("DefinedAuto_4x1_patch6p8_gap0p55_tilt1p2_shadow_ramps") +
                 (white ? "_white0x0" : "_printed0x0"),
             "automatic, defined grid",
             [=] {
                 const double patch = Mm(6.8);
                 const double gap = Mm(0.55);
                 Chart chart = Chart(4, 1).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Ramps, 96087);
                 if (white)
                     chart = chart.Painted(0, 0, sim::kPaperWhite);
                 const Sheet printed = SheetFor(4, 1, patch, gap, gap).With(chart);
                 return Defined(printed, printed.Tilted(1.2).On(ScannerNumber(kShadow)).Seeded(96087), RECOG_AUTO);
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Grids of two to four rows with narrow gaps, with their colours as the definition. In the automatic mode the masked
/// scan's border along a defined area runs over the print's outer edges, beside patches of its grey a few pixels
/// beyond them, and on a grid of two rows both rows are outer ones; in the definition mode the definition may be laid
/// on a long, low chart a few pixels off.
std::vector<SweepCase> FewDefinedRows()
{
    enum class Ends { Plain, Light, Dark };
    struct Grid {
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double tilt;
        KQ5_eRecogMode mode;
        Ends ends; ///< Each row's first or last patch, in turn, as light as the paper or nearly black.
        Palette palette;
        unsigned seed;
    };
    const Grid grids[] = {{2, 3, 9.8, 0.3, 1.5, RECOG_AUTO, Ends::Plain, Palette::Distinct, 95257},
                          {4, 10, 5.3, 0.4, 0.5, RECOG_AUTO, Ends::Plain, Palette::Distinct, 12106},
                          {2, 13, 9.8, 0.5, 0, RECOG_DEFINITION, Ends::Dark, Palette::Distinct, 197},
                          {2, 14, 11.2, 0.3, -1.2, RECOG_DEFINITION, Ends::Light, Palette::Target, 76076}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, patchMm, gapMm, tilt, mode, ends, palette, seed] : grids) {
        const bool automatic = mode == RECOG_AUTO;
        const std::string name = std::string(automatic ? "DefinedAuto" : "Defined") + "_" + std::to_string(rows) + "x" +
                                 std::to_string(columns) + "_gap" + Number(gapMm) + "_patch" + Number(patchMm) +
                                 "_tilt" + Number(tilt) +
                                 (ends == Ends::Light  ? "_lightEnds"
                                  : ends == Ends::Dark ? "_darkEnds"
                                                       : "");
        cases.push_back(
            {name, "defined grid, few rows",
             [=] {
                 const double patch = Mm(patchMm);
                 const double gap = Mm(gapMm);
                 Chart chart = Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(palette, seed);
                 if (ends != Ends::Plain) {
                     const sim::Rgb end = sim::Rgb::Grey(ends == Ends::Light ? 236 : 22);
                     for (int row = 0; row < rows; ++row)
                         chart = chart.Painted(row, (row + seed) % 2 ? columns - 1 : 0, end);
                 }
                 const Sheet printed = SheetFor(rows, columns, patch, gap).With(chart);
                 return Defined(printed, printed.Tilted(tilt).On(Scanner::BrightBacking()).Seeded(seed), mode);
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Ramps from the paper's white in steps of three grey levels, one row or one column without gaps, defined by their
/// colours: their patches show almost no edges, so the alignment's refinement has a handful of edges to fit, and may
/// fold the patches onto one another far from their print. Defined by their picture instead, a column keeps only the
/// edges of its steps, all across the feed, for the match to place it by, which then lays it off its print; softened by
/// a pixel, as the guide asks, it was laid short and turned, and none of its patches shows edges to tell.
std::vector<SweepCase> DefinedPaleRamps()
{
    struct Ramp {
        int rows;
        int columns;
        double patchMm;
        double tilt;
        int scanner;
        double blur;
        double stretch;
        double offCentre;
        unsigned seed;
        bool byPicture = false;
        bool softPicture = false; ///< Softened by a pixel.
    };
    const Ramp ramps[] = {{1, 7, 11.5, -0.94, 0, 1, 0.998, 0, 2120111},
                          {3, 1, 8.1, -1.22, 1, 1.4, 1, -240, 2120023},
                          {5, 1, 7.4, -0.1, 0, 1, 1.0015, 30, 2120207, true},
                          {5, 1, 7.4, -0.1, 0, 1, 1.0015, 30, 2120207, true, true}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, patchMm, tilt, scanner, blur, stretch, offCentre, seed, byPicture, softPicture] :
         ramps) {
        const std::string name = "DefinedPaleRamp_" + std::to_string(rows) + "x" + std::to_string(columns) + "_patch" +
                                 Number(patchMm) + "_tilt" + Number(tilt) + "_" + ScannerName(scanner) +
                                 (blur > 1 ? "_soft" : "") +
                                 (softPicture ? "_bySoftPicture"
                                  : byPicture ? "_byPicture"
                                              : "");
        cases.push_back({name, "definition mode, pale ramp",
                         [=] {
                             const double patch = Mm(patchMm);
                             Chart chart = Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(0);
                             for (int step = 0; step < rows * columns; ++step)
                                 chart = chart.Painted(step / columns, step % columns,
                                                       sim::Rgb::Grey(static_cast<std::uint8_t>(255 - 3 * step)));
                             const Sheet printed = SheetFor(rows, columns, patch, 0).With(chart);
                             Scanner scanning = ScannerNumber(scanner);
                             scanning.blur = blur;
                             Sheet scanned = printed.Tilted(tilt).On(scanning).Seeded(seed);
                             if (stretch != 1)
                                 scanned = scanned.Stretched(stretch);
                             if (offCentre != 0)
                                 scanned = scanned.OffCentre(offCentre);
                             if (!byPicture)
                                 return Defined(printed, scanned, RECOG_DEFINITION);
                             return DefinedByPicture(printed, scanned, RECOG_DEFINITION, softPicture);
                         },
                         Expect::RightOrRefused});
    }
    return cases;
}

/// A gapless 5 x 5 chart whose rows step by 40 grey levels from the paper's white, and whose columns step by 3 within
/// a row, defined by its picture softened by a pixel as the guide asks, on a noisy scan. Its first row scans nearly as
/// the paper, and the faint steps between columns leave the rows' edges alone to place the chart by: the alignment laid
/// it on the dark rows but 1.5 % taller than printed, the paper-white row 6.8 px off, as success.
std::vector<SweepCase> DefinedSoftPictureOfPaleRows()
{
    return {{"DefinedSoftPicture_paleRows_5x5_patch9p8_tilt0p77_shadow_noisy", "definition mode, soft picture",
             [] {
                 constexpr int kSide = 5;
                 const double patch = Mm(9.8);
                 Chart chart = Chart(kSide, kSide).At(kLeft, kTop).Patches(patch).Gaps(0);
                 for (int row = 0; row < kSide; ++row) {
                     for (int column = 0; column < kSide; ++column)
                         chart = chart.Painted(row, column,
                                               sim::Rgb::Grey(static_cast<std::uint8_t>(255 - 40 * row - 3 * column)));
                 }
                 const Sheet printed = SheetFor(kSide, kSide, patch, 0).With(chart);
                 const Scanner scanning = NoisyAndUneven(Scanner::ShadowLine(), 4, 0.03);
                 return DefinedByPicture(printed, printed.Tilted(0.77).On(scanning).Seeded(2120124).OffCentre(60),
                                         RECOG_DEFINITION, true);
             },
             Expect::RightOrRefused}};
}

/// A gapless 2 x 6 chart of one grey, defined by its picture softened by a pixel, on a noisy scan. No edge shows
/// between its patches, so the chart's outline alone places it: the alignment settled turned by 0.9 degrees, its last
/// column 3.9 px off, as success.
std::vector<SweepCase> DefinedSoftPictureOfOneGrey()
{
    return {{"DefinedSoftPicture_oneGrey_2x6_patch6p8_tiltm0p05_shadow_noisy", "definition mode, soft picture",
             [] {
                 const double patch = Mm(6.8);
                 const Chart chart = Chart(2, 6).At(kLeft, kTop).Patches(patch).Gaps(0).Painted(sim::Rgb::Grey(127));
                 const Sheet printed = SheetFor(2, 6, patch, 0).With(chart);
                 const Scanner scanning = NoisyAndUneven(Scanner::ShadowLine(), 2.5, 0.025);
                 return DefinedByPicture(printed, printed.Tilted(-0.05).On(scanning).Seeded(2120094), RECOG_DEFINITION,
                                         true);
             },
             Expect::RightOrRefused}};
}

/// Small charts whose first or last line is paper white, defined by their colours or by their picture softened by a
/// pixel. The white line shows nothing, and the alignment or the grid places it only by the lines that do. Charts with
/// gaps, in the definition mode: the alignment shrank the chart along the white line by 17 to 24 % about the line that
/// shows its print, the greys under its patches all agreed, and the white line lay 28 to 34 px off, as success; the
/// dark patches show the defined size between their edges. A chart of two light rows and a white one on a soft scan,
/// in the definition mode, whose alignment settled 3 % too tall: the light rows show no edge between them and their
/// lower edge lies against the white row, which was 11.5 px off; and a 2 x 2 ramp from the paper's white, turned
/// about its light row, 4.6 px off. A grid with narrow gaps in the automatic mode with its definition, whose grid read
/// the two printed rows' pitch 3 % short: its white row lay 5.5 px off, as success. Gapless charts of one printed row
/// over a white one, by their soft pictures in the definition mode, whose match kept the vertical scale at the end of
/// the rough search, 3 % short, and turned the row about its middle: 4.2 and 4.9 px off, as success. A strip with a
/// white first patch in the automatic mode with its definition, whose grid bounded that patch's cell by the masked
/// scan's outline and its neighbour's edge, a gap short: 8 px off, as success. Charts of a printed row over a white
/// one in the definition mode, laid short about the printed row, whose patches show the print's size between their
/// edges: 5.3 and 8.6 px off, as success; and a printed patch beside a white one, by its soft picture, whose rough
/// search ended at its largest turn and scale: 8.1 px off, as success. A gapless printed row over a white one in the
/// automatic mode, by its soft picture, whose alignment settled turned about the printed row, and whose grid bounded
/// the white row by the aligned outline, 2 px taller than the print's pitch: 4.7 px off, as success.
std::vector<SweepCase> DefinedWhiteLines()
{
    struct WhiteLine {
        const char* name;
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double tilt;
        int scanner;
        double blur;
        double offCentre;
        double stretch;
        unsigned seed;
        KQ5_eRecogMode mode;
        bool softPicture;
        std::vector<std::uint8_t> greys; ///< Row by row.
        bool noisy = false;              ///< On a noisy scanner whose column gains stray by up to 3 %.
    };
    const WhiteLine charts[] = {
        {"lastRow_2x2_patch10p45_gap2_tilt1p34_bright_soft",
         2,
         2,
         10.45,
         2,
         1.34,
         0,
         1.4,
         0,
         1,
         1600010,
         RECOG_DEFINITION,
         false,
         {155, 173, 252, 255}},
        {"lastColumn_1x3_patch7p05_gap1p75_tiltm0p26_bright",
         1,
         3,
         7.05,
         1.75,
         -0.26,
         0,
         1,
         49,
         1.0004,
         1600458,
         RECOG_DEFINITION,
         false,
         {154, 177, 254}},
        {"lastRow_3x2_patch12p9_gap0_tiltm0p35_shadow_soft_bySoftPicture",
         3,
         2,
         12.9,
         0,
         -0.35,
         1,
         1.6,
         -127,
         1,
         1600272,
         RECOG_DEFINITION,
         true,
         {235, 235, 235, 235, 255, 254}},
        {"firstRow_2x2_patch14p35_gap0_tiltm0p39_bright_soft_bySoftPicture",
         2,
         2,
         14.35,
         0,
         -0.39,
         0,
         1.3,
         153,
         1,
         1600450,
         RECOG_DEFINITION,
         true,
         {253, 252, 223, 235}},
        {"lastRow_3x2_patch10p8_gap0p5_tiltm0p16_shadow_auto",
         3,
         2,
         10.8,
         0.5,
         -0.16,
         1,
         1,
         0,
         1.0019,
         1600032,
         RECOG_AUTO,
         false,
         {146, 161, 176, 191, 254, 252}},
        {"lastRow_2x3_patch5p15_gap0_tiltm0p16_bright_bySoftPicture",
         2,
         3,
         5.15,
         0,
         -0.16,
         0,
         1,
         0,
         1,
         1600181,
         RECOG_DEFINITION,
         true,
         {225, 203, 181, 255, 252, 253}},
        {"lastRow_2x3_patch6p25_gap0_tilt1p34_bright_bySoftPicture",
         2,
         3,
         6.25,
         0,
         1.34,
         0,
         0.7,
         0,
         1,
         1600081,
         RECOG_DEFINITION,
         true,
         {146, 183, 220, 253, 253, 254}},
        {"firstColumn_1x4_patch12p9_gap1_tilt0p23_shadow_auto",
         1,
         4,
         12.9,
         1,
         0.23,
         1,
         1.53,
         0,
         1,
         5000083,
         RECOG_AUTO,
         false,
         {253, 42, 27, 15}},
        {"lastRow_2x2_patch10p05_gap2p75_tilt1p22_bright_soft_bySoftPicture",
         2,
         2,
         10.05,
         2.75,
         1.22,
         0,
         1.7,
         0,
         0.9986,
         7100418,
         RECOG_DEFINITION,
         true,
         {195, 167, 255, 252}},
        {"lastRow_2x2_patch13p95_gap0p5_tiltm0p54_bright_noisy",
         2,
         2,
         13.95,
         0.5,
         -0.54,
         0,
         1.05,
         0,
         1,
         7100487,
         RECOG_DEFINITION,
         false,
         {118, 146, 253, 252},
         true},
        {"firstColumn_1x2_patch10p05_gap1_tilt0p96_shadow_soft_bySoftPicture",
         1,
         2,
         10.05,
         1,
         0.96,
         1,
         1.55,
         0,
         0.9996,
         7100152,
         RECOG_DEFINITION,
         true,
         {253, 46}},
        // Their twins, read right: a printed row below a white one, whose patches show the aligned size, and a
        // printed patch above a white one, by its soft picture, whose rough search ended inside its turns and scales.
        {"firstRow_2x2_patch10p6_gap1p75_tiltm1p07_bright",
         2,
         2,
         10.6,
         1.75,
         -1.07,
         0,
         1.25,
         0,
         1,
         7100185,
         RECOG_DEFINITION,
         false,
         {252, 252, 168, 115}},
        {"lastRow_2x1_patch12_gap0p75_tilt1p23_bright_bySoftPicture",
         2,
         1,
         12,
         0.75,
         1.23,
         0,
         1.25,
         0,
         1,
         7100016,
         RECOG_DEFINITION,
         true,
         {177, 252}},
        // A printed patch beside a white one, which the alignment laid 6 % narrower along the white column (159.5 px
        // against 170), 15.4 px off, as success; and a gapless ramp row above a white row, whose columns the alignment
        // laid 3 degrees askew to its rows, the white row 4.7 px off, as success.
        {"lastColumn_1x2_patch14p4_gap0p75_tilt0p14_bright_stretched",
         1,
         2,
         14.4,
         0.75,
         0.14,
         0,
         1.35,
         0,
         0.9994,
         7100458,
         RECOG_DEFINITION,
         false,
         {99, 254}},
        {"lastRow_2x4_patch5p1_gap0_tilt0p94_bright_ramp",
         2,
         4,
         5.1,
         0,
         0.94,
         0,
         1.4,
         0,
         1,
         7100224,
         RECOG_DEFINITION,
         false,
         {177, 172, 167, 162, 255, 254, 253, 252}},
        // Their twins, read right: a small patch beside a white one, and a gapless row above a white row whose aligned
        // columns lie 0.65 degrees off square, the most of such charts read right.
        {"lastColumn_1x2_patch7p95_gap0_tiltm0p82_shadow",
         1,
         2,
         7.95,
         0,
         -0.82,
         1,
         1.45,
         0,
         1,
         7100298,
         RECOG_DEFINITION,
         false,
         {32, 253}},
        {"lastRow_2x4_patch5p35_gap0_tiltm1p14_shadow",
         2,
         4,
         5.35,
         0,
         -1.14,
         1,
         1.2,
         0,
         1.0005,
         7100337,
         RECOG_DEFINITION,
         false,
         {147, 45, 187, 99, 253, 254, 255, 252}},
        {"lastRow_2x4_patch6p75_gap0_tilt0p75_bright_stretched_bySoftPicture_auto",
         2,
         4,
         6.75,
         0,
         0.75,
         0,
         1.3,
         0,
         1.0016,
         7100445,
         RECOG_AUTO,
         true,
         {182, 89, 83, 172, 254, 252, 253, 252}},
        // Twins read right, their white line within 1.1 px of where its printed neighbours put it.
        {"lastRow_2x4_patch11p25_gap0_tilt1p03_bright_ramp_bySoftPicture_auto_noisy",
         2,
         4,
         11.25,
         0,
         1.03,
         0,
         1.15,
         115,
         1,
         7100021,
         RECOG_AUTO,
         true,
         {236, 221, 206, 191, 252, 253, 254, 252},
         true},
        {"lastColumn_3x2_patch7p95_gap0_tiltm0p75_shadow_ramp_bySoftPicture_auto",
         3,
         2,
         7.95,
         0,
         -0.75,
         1,
         1.5,
         0,
         1,
         7100281,
         RECOG_AUTO,
         true,
         {186, 253, 149, 253, 112, 254}},
    };
    std::vector<SweepCase> cases;
    for (const WhiteLine& line : charts) {
        cases.push_back({std::string("DefinedWhiteLine_") + line.name, "with a definition, white line",
                         [line] {
                             const double patch = Mm(line.patchMm);
                             const double gap = Mm(line.gapMm);
                             Chart chart = Chart(line.rows, line.columns).At(kLeft, kTop).Patches(patch).Gaps(gap);
                             for (int at = 0; at < line.rows * line.columns; ++at)
                                 chart = chart.Painted(at / line.columns, at % line.columns,
                                                       sim::Rgb::Grey(line.greys[static_cast<std::size_t>(at)]));
                             const Sheet printed = SheetFor(line.rows, line.columns, patch, gap).With(chart);
                             Scanner scanning = line.noisy ? NoisyAndUneven(ScannerNumber(line.scanner), 3.5, 0.03)
                                                           : ScannerNumber(line.scanner);
                             scanning.blur = line.blur;
                             Sheet scanned = printed.Tilted(line.tilt).On(scanning).Seeded(line.seed);
                             if (line.stretch != 1)
                                 scanned = scanned.Stretched(line.stretch);
                             if (line.offCentre != 0)
                                 scanned = scanned.OffCentre(line.offCentre);
                             if (line.softPicture)
                                 return DefinedByPicture(printed, scanned, line.mode, true);
                             return Defined(printed, scanned, line.mode);
                         },
                         Expect::RightOrRefused});
    }
    // Printed at 0.9 times its defined size, whose match shrank it a further fifth along the white column: the
    // printed column shows its own size, 102.6 px, and the white column lay 39 px off, as success.
    cases.push_back(
        {"DefinedWhiteLine_firstColumn_2x2_patch9p65_gap2p75_printed0p9_bright", "with a definition, white line",
         [] {
             constexpr double kPrintedAt = 0.9;
             constexpr unsigned kSeed = 1616120;
             const double patch = Mm(9.65);
             const double gap = Mm(2.75);
             const auto whiteFirstColumn = [](Chart chart) {
                 return chart.Coloured(Palette::Distinct, kSeed)
                     .Painted(0, 0, sim::Rgb::Grey(254))
                     .Painted(1, 0, sim::Rgb::Grey(254));
             };
             const Sheet frame = SheetFor(2, 2, kPrintedAt * patch, kPrintedAt * gap);
             const Sheet defined = frame.With(whiteFirstColumn(Chart(2, 2).At(kLeft, kTop).Patches(patch).Gaps(gap)));
             const Sheet printed = frame.With(
                 whiteFirstColumn(Chart(2, 2).At(kLeft, kTop).Patches(kPrintedAt * patch).Gaps(kPrintedAt * gap)));
             Scanner scanning = ScannerNumber(kBright);
             scanning.blur = 1;
             return Defined(defined, printed.Tilted(-0.05).On(scanning).Seeded(kSeed), RECOG_DEFINITION);
         },
         Expect::RightOrRefused});
    // Printed at 1.14 times its defined size, whose match kept the defined size but for the vertical scale's search
    // end: the two light rows show 140 px between their edges against 126 aligned, and the white row lay 28 px off.
    cases.push_back(
        {"DefinedWhiteLine_lastRow_3x1_patch10p4_gap1p5_printed1p14_tiltm0p79_shadow", "with a definition, white line",
         [] {
             constexpr double kPrintedAt = 1.14;
             constexpr unsigned kSeed = 5000214;
             const double patch = Mm(10.4);
             const double gap = Mm(1.5);
             const auto painted = [](Chart chart) {
                 return chart.Painted(0, 0, sim::Rgb::Grey(226))
                     .Painted(1, 0, sim::Rgb::Grey(234))
                     .Painted(2, 0, sim::Rgb::Grey(255));
             };
             const Sheet frame = SheetFor(3, 1, kPrintedAt * patch, kPrintedAt * gap);
             const Sheet defined = frame.With(painted(Chart(3, 1).At(kLeft, kTop).Patches(patch).Gaps(gap)));
             const Sheet printed =
                 frame.With(painted(Chart(3, 1).At(kLeft, kTop).Patches(kPrintedAt * patch).Gaps(kPrintedAt * gap)));
             Scanner scanning = ScannerNumber(kShadow);
             scanning.blur = 1.5;
             return Defined(defined, printed.Tilted(-0.79).On(scanning).Seeded(kSeed), RECOG_DEFINITION);
         },
         Expect::RightOrRefused});
    return cases;
}

/// Dark and light stripes inside white margins, under the definition of an ordinary chart, by its colours or by its
/// picture; stripes wider than half a patch, along the feed under a chart of two rows, on a soft scan, also asked
/// for in the definition mode after the automatic mode; and stripes about a patch wide under a chart of one row.
std::vector<SweepCase> DefinedStripes()
{
    struct Stripes {
        int width;
        bool isAcross; ///< Across the feed, or along it.
        bool byPicture;
        int rows = 5;
        int columns = 7;
        double patch = 0; ///< In pixels; 0 for the chart's own.
        int dark = 20;
        int light = 235;
        double blur = 1;
        double tilt = 1;
        int scanner = -1;  ///< By its place in the list, where -1.
        unsigned seed = 0; ///< Of the chart's colours and the scan's noise.
        bool afterAuto = false;
    };
    const Stripes kinds[] = {{8, true, false},
                             {20, true, false},
                             {40, true, false},
                             {20, false, false},
                             {20, true, true},
                             {65, false, true, 2, 8, 84, 63, 237, 2, 0.91, 0, 5},
                             {65, false, true, 2, 8, 84, 63, 237, 2, 0.91, 0, 5, true},
                             {97, true, false, 1, 5, 96, 58, 239, 1, 0.82, 1, 1}};
    std::vector<SweepCase> cases;
    int index = 0;
    for (const Stripes& kind : kinds) {
        const std::string name =
            "DefinedStripes_" + std::to_string(kind.width) + "px" + (kind.isAcross ? "" : "_along") +
            (kind.byPicture ? "_picture" : "") +
            (kind.patch > 0 ? "_" + std::to_string(kind.rows) + "x" + std::to_string(kind.columns) + "_patch" +
                                  Number(kind.patch) + "px" + (kind.blur > 1 ? "_soft" : "")
                            : "") +
            (kind.afterAuto ? "_after_auto" : "");
        cases.push_back({name, "definition mode, stripes",
                         [=] {
                             // The paper of the defined sheet, with the stripes where its chart would be.
                             Chart defined = Chart(kind.rows, kind.columns);
                             if (kind.patch > 0)
                                 defined = defined.Patches(kind.patch);
                             const Sheet chart = Sheet::Small().With(defined.Coloured(Palette::Target, kind.seed));
                             cv::Mat1b page(chart.PageSize(), 255);
                             for (int y = 100; y < 800; ++y) {
                                 for (int x = 100; x < page.cols - 100; ++x)
                                     page(y, x) = (kind.isAcross ? y : x) / kind.width % 2 ? kind.dark : kind.light;
                             }
                             auto definition = std::make_shared<sim::Definition>(chart);
                             Scanner scanner = ScannerNumber(kind.scanner < 0 ? index : kind.scanner);
                             scanner.blur = kind.blur;
                             Prepared setup;
                             setup.sheet =
                                 Sheet(page).Backing(100, 100).Tilted(kind.tilt).On(scanner).Seeded(kind.seed);
                             setup.mode = RECOG_DEFINITION;
                             if (kind.afterAuto) {
                                 setup.firstMode = RECOG_AUTO;
                                 setup.repeated = true;
                             }
                             if (kind.byPicture) {
                                 setup.chart = definition->CoordinateWithImage();
                             } else {
                                 setup.chart = definition->Coordinate();
                                 setup.colours = definition->Colours();
                             }
                             setup.keepAlive = definition;
                             return setup;
                         },
                         Expect::RightOrRefused});
        ++index;
    }
    return cases;
}

/// A printer target whose print came out `taller` times as tall as the page that its definition gives as its picture,
/// about the page's middle.
Prepared StretchedTarget(const std::string& colours, const std::string& layout, double taller, double tilt, int scanner,
                         Given given)
{
    auto target = std::make_shared<const PrinterTarget>(colours, layout);
    const double middle = (target->page.rows - 1) / 2.0;
    const cv::Matx23d stretch(1, 0, 0, 0, taller, (1 - taller) * middle);
    cv::Mat print;
    cv::warpAffine(target->page, print, stretch, target->page.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar::all(255));
    // A box covers its pixels to half a pixel beyond their middles.
    const auto stretched = [&](const cv::Rect2d& box) {
        return cv::Rect2d(box.x, middle + taller * (box.y - 0.5 - middle) + 0.5, box.width, box.height * taller);
    };
    auto columns = given == Given::DefinitionForDefinitionMode ? target->columns : target->printed;
    for (auto& column : columns)
        std::ranges::transform(column, column.begin(), stretched);
    Prepared setup;
    setup.sheet = Sheet(print).Tilted(tilt).On(ScannerNumber(scanner));
    setup.printed = PrintedPatchesOf(columns, setup.sheet);
    std::ranges::transform(PatchLikeMarksOf(*target), std::back_inserter(setup.patchLikeMarks), stretched);
    setup.mode = given == Given::DefinitionForAutomatic ? RECOG_AUTO : RECOG_DEFINITION;
    setup.chart = target->Definition();
    setup.keepAlive = target;
    return setup;
}

/// Definitions that a host wrote a little off its print, in the definition mode, where the aligned definition is the
/// result: patches defined narrower than they are printed, which an alignment can lay along either side of each, and
/// areas placed off the page that is given as the picture.
std::vector<SweepCase> DefinitionsOffTheirPrint()
{
    std::vector<SweepCase> cases;
    cases.push_back({"Defined_narrower10pc_gap5p2_patch13p8_tiltm0p2_shadow", "definition mode, grid",
                     [] {
                         const double patch = Mm(13.8);
                         const double gap = Mm(5.2);
                         const Chart chart =
                             Chart(5, 4).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, 2649);
                         const Sheet printed = SheetFor(5, 4, patch, gap).With(chart);
                         Prepared setup = Defined(printed, printed.Tilted(-0.2).On(Scanner::ShadowLine()).Seeded(2649),
                                                  RECOG_DEFINITION);
                         // A tenth narrower about the same middles.
                         tKQ5_AreaPosition& position = setup.chart->positions[0];
                         const std::uint32_t narrower = position.patchWidth / 10;
                         position.patchWidth -= narrower;
                         position.left += narrower / 2;
                         return setup;
                     },
                     Expect::RightOrRefused});
    cases.push_back({"Defined_22_BlackWhiteSpacers_Scaled1p6_areaOff8x6mm", "definition mode, target",
                     [] {
                         Prepared setup = Target("-d2 -R -f20", "-i22 -b -a1.6 -R1288 -p150x200", -1.3, kShadow,
                                                 Given::DefinitionForDefinitionMode);
                         setup.chart->positions[0].left += 800;
                         setup.chart->positions[0].top += 600;
                         return setup;
                     },
                     Expect::RightOrRefused});
    // A long, narrow chart of two columns, whose short last column leaves four cells of the definition bare, defined
    // 2 % wider than printed about its middle: its far cells lay 5 px off where the alignment bent the areas.
    cases.push_back({"Defined_22_NoSpacers_wider2pc", "definition mode, target",
                     [] {
                         Prepared setup = Target("-d2 -R -f32", "-i22 -n -a1 -R2166 -p120x160", 1.2, kShadow,
                                                 Given::DefinitionForDefinitionMode);
                         tKQ5_AreaPosition& position = setup.chart->positions[0];
                         const std::uint32_t width =
                             (setup.chart->layouts[0].columns - 1) * position.intervalX + position.patchWidth;
                         position.intervalX = static_cast<std::uint32_t>(std::lround(position.intervalX * 1.02));
                         position.patchWidth = static_cast<std::uint32_t>(std::lround(position.patchWidth * 1.02));
                         const std::uint32_t wider =
                             (setup.chart->layouts[0].columns - 1) * position.intervalX + position.patchWidth;
                         position.left = static_cast<std::uint32_t>(
                             std::lround(position.left - (static_cast<double>(wider) - width) / 2));
                         return setup;
                     },
                     Expect::RightOrRefused});
    // A gapless ramp of 8.2 mm patches defined by a soft picture, whose like neighbours show no edge between its first
    // three columns: the one pair of edges inside, a pixel wider than the others, was carried over them, and the first
    // column lay 3.4 px off where its print's outer edge puts it, 3.84 px off as success, on a noisy scan and on a
    // clean one, where the masked scan's border doubled that edge 5 px inside it. Laid evenly between that edge and the
    // pair, it is read right. Its twin, turned half a degree, whose pair is as wide as its patches, is read as before.
    const struct {
        const char* name;
        double tilt;
        bool noisy;
    } ramps[] = {
        {"DefinedAuto_ramps_6x4_patch8p2_gap0_tiltm0p98_bright_softPicture_white3x3_noise4", -0.98, true},
        {"DefinedAuto_ramps_6x4_patch8p2_gap0_tiltm0p98_bright_softPicture_white3x3", -0.98, false},
        {"DefinedAuto_ramps_6x4_patch8p2_gap0_tiltm0p5_bright_softPicture_white3x3_noise4", -0.5, true},
    };
    for (const auto& ramp : ramps) {
        cases.push_back({ramp.name, "automatic, defined grid", [ramp] {
                             constexpr unsigned kSeed = 574;
                             const double patch = Mm(8.2);
                             const Chart chart =
                                 GridAtTopLeft(6, 4, patch, 0, Palette::Ramps, kSeed).Painted(3, 3, sim::kPaperWhite);
                             Scanner scanner = Scanner::BrightBacking();
                             if (ramp.noisy) {
                                 scanner.noise = 4;
                                 scanner.unevenness = 0.01;
                             }
                             const Sheet printed = SheetFor(6, 4, patch, 0).With(chart);
                             return DefinedByPicture(printed, printed.Tilted(ramp.tilt).On(scanner).Seeded(kSeed),
                                                     RECOG_AUTO, true);
                         }});
    }
    // Separate patches of 14 mm, 5.6 mm apart: the outline of the defined area joins them into one chart, whose gaps,
    // all of one width, outnumbered the patches' widths on each side of 14 mm, and the grid was laid on the gaps.
    cases.push_back({"DefinedAuto_2x3_patch14p05_gap5p6_tilt1p26_bright", "automatic, defined grid", [] {
                         return DefinedGridAtTopLeft(2, 3, Mm(14.05), Mm(5.6), Palette::Distinct, 1.26,
                                                     Scanner::BrightBacking(), 1300036);
                     }});
    // Separate squares of 14 mm, 2.8 mm apart, which the outline of the defined area joins into a ring round the
    // inner ones: those, of a vAro bar's size with their neighbours beside them for markers, were cut out as vAro
    // charts, and one patch was measured twice.
    cases.push_back({"DefinedAuto_6x3_patch14p05_gap2p8_tilt0p47_bright_target", "automatic, defined grid", [] {
                         return DefinedGridAtTopLeft(6, 3, Mm(14.05), Mm(2.8), Palette::Target, 0.47,
                                                     Scanner::BrightBacking(), 1300033);
                     }});
    // Separate patches of 6.65 mm, 4.75 mm apart, joined by the outline: the border's sides across every gap between
    // the rows took it for print, and the rows, 1.7 patches apart, were divided by the patch size, one in every gap.
    cases.push_back({"DefinedAuto_7x6_patch6p65_gap4p75_tiltm0p8_shadow", "automatic, defined grid", [] {
                         return DefinedGridAtTopLeft(7, 6, Mm(6.65), Mm(4.75), Palette::Distinct, -0.8,
                                                     Scanner::ShadowLine(), 1300051);
                     }});
    // A grid of two columns with light corner patches, on a soft scan: the masked scan's outline hid the print's outer
    // ends, and both columns took its outer side for theirs, 5 to 6 px beyond the print. Widened alike, they agreed,
    // and each lay 2.6 px outward, too little for one patch's edges to tell, as success.
    cases.push_back({"DefinedAuto_lightCorners_5x2_patch13p4_gap4_tilt0p61_shadow_soft", "automatic, defined grid",
                     [] {
                         constexpr unsigned kSeed = 2370038;
                         constexpr std::uint8_t kCorners[] = {244, 251, 240, 247};
                         const double patch = Mm(13.4);
                         const double gap = Mm(4);
                         Chart chart =
                             Chart(5, 2).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, kSeed);
                         for (int corner = 0; corner < 4; ++corner)
                             chart = chart.Painted(corner < 2 ? 0 : 4, corner % 2, sim::Rgb::Grey(kCorners[corner]));
                         Scanner soft = Scanner::ShadowLine();
                         soft.blur = 1.5;
                         const Sheet printed = SheetFor(5, 2, patch, gap).With(chart);
                         return Defined(printed, printed.Tilted(0.61).On(soft).Seeded(kSeed), RECOG_AUTO);
                     },
                     Expect::RightOrRefused});
    // A grid with gaps of 0.35 mm between its rows, defined with patches a tenth narrower: the masked scan's border,
    // askew where the alignment bent the areas, and a line across both sides of a gap drew the outer rows askew beside
    // their print, and its corner patches were measured 4.5 px off. Laid on the lattice that its patches' printed edges
    // show, it is read.
    cases.push_back({"DefinedAuto_narrower10pc_5x6_patch7p3_gap3p7x0p35_tilt0p1_shadow", "automatic, defined grid",
                     [] {
                         constexpr double kAt[] = {371.446, 263.183};
                         const double patch = Mm(7.3);
                         const Chart chart = Chart(5, 6)
                                                 .At(kAt[0], kAt[1])
                                                 .Patches(patch, patch)
                                                 .Gaps(Mm(3.7), Mm(0.35))
                                                 .Coloured(Palette::Target, 21821);
                         const Sheet printed = Sheet(cvCeil(2 * kAt[0] + 6 * (patch + Mm(3.7))),
                                                     cvCeil(kAt[1] + 5 * (patch + Mm(0.35)) + kBottom))
                                                   .With(chart);
                         Prepared setup =
                             Defined(printed, printed.Tilted(0.1).On(Scanner::ShadowLine()).Seeded(21821), RECOG_AUTO);
                         // A tenth narrower about the same middles.
                         tKQ5_AreaPosition& position = setup.chart->positions[0];
                         const std::uint32_t narrower =
                             position.patchWidth - static_cast<std::uint32_t>(std::lround(position.patchWidth * 0.9));
                         position.patchWidth -= narrower;
                         position.left = static_cast<std::uint32_t>(std::lround(position.left + narrower / 2.0));
                         return setup;
                     },
                     Expect::RightOrRefused});
    // Patches defined 7 % smaller than printed, at the printed pitch, with gaps of 1.5 mm: the alignment settled with
    // each patch's edge on its neighbour's across a gap, 21 px off along both axes, and the far printed edge of each
    // lay 2 px beyond the search for it.
    cases.push_back({"Defined_smaller7pc_16x12_patch8p1_gap1p5_tiltm1p5_shadow", "definition mode, grid",
                     [] {
                         const double patch = Mm(8.089);
                         const double gap = Mm(1.514);
                         const Chart chart =
                             Chart(16, 12).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, 1095);
                         const Sheet printed = SheetFor(16, 12, patch, gap).With(chart);
                         Prepared setup = Defined(
                             printed, printed.Tilted(-1.461).On(Scanner::ShadowLine()).Seeded(1095), RECOG_DEFINITION);
                         // 7 % smaller about the same middles.
                         tKQ5_AreaPosition& position = setup.chart->positions[0];
                         const auto smaller = [](std::uint32_t& side, std::uint32_t& start) {
                             const auto reduced = static_cast<std::uint32_t>(std::lround(side * 0.932));
                             start += (side - reduced) / 2;
                             side = reduced;
                         };
                         smaller(position.patchWidth, position.left);
                         smaller(position.patchHeight, position.top);
                         return setup;
                     },
                     Expect::RightOrRefused});
    // A grid printed 14 % shorter than defined, beyond what a definition may differ by: the alignment scaled the
    // definition to it but laid it one row up, its first row on bare paper and the last printed row left out.
    cases.push_back(
        {"Defined_taller16pc_15x14_patch7p2_gap2p3x2p2_tilt0p4_bright", "definition mode, grid",
         [] {
             const double patch = Mm(7.153);
             const cv::Point2d gap(Mm(2.291), Mm(2.197));
             const Chart chart =
                 Chart(15, 14).At(kLeft, kTop).Patches(patch).Gaps(gap.x, gap.y).Coloured(Palette::Distinct, 1068);
             const Sheet printed = Sheet(cvCeil(2 * kLeft + 14 * (patch + gap.x) - gap.x),
                                         cvCeil(kTop + 15 * (patch + gap.y) - gap.y + kBottom))
                                       .With(chart);
             Prepared setup =
                 Defined(printed, printed.Tilted(0.438).On(Scanner::BrightBacking()).Seeded(1068), RECOG_DEFINITION);
             // Taller by 1 / 0.861 about the middle of the page.
             constexpr double kShorter = 0.861;
             tKQ5_AreaPosition& position = setup.chart->positions[0];
             const double middle = setup.chart->sheetHeight / 2.0;
             const double height = position.patchHeight / kShorter;
             const double top = (position.top + position.patchHeight / 2.0 - middle) / kShorter + middle;
             position.intervalY = static_cast<std::uint32_t>(std::lround(position.intervalY / kShorter));
             position.patchHeight = static_cast<std::uint32_t>(std::lround(height));
             position.top = static_cast<std::uint32_t>(std::lround(top - height / 2));
             return setup;
         },
         Expect::RightOrRefused});
    // Patches defined 6 % smaller than printed, at the printed pitch: the alignment lays them up to 3.3 px off across
    // the columns, where their printed edges show it, and they would be measured so. In the automatic mode the grid's
    // first row, of light patches, took the masked scan's border 6 px inside its print for its upper edges, and lay
    // 2.8 to 3.7 px below its print; laid on the lattice that its patches' printed edges show, it is read.
    for (const KQ5_eRecogMode mode : {RECOG_DEFINITION, RECOG_AUTO}) {
        const bool automatic = mode == RECOG_AUTO;
        cases.push_back(
            {std::string(automatic ? "DefinedAuto" : "Defined") + "_smaller6pc_8x5_patch7p3_gap4_tiltm0p1_shadow",
             automatic ? "automatic, defined grid" : "definition mode, grid",
             [mode] {
                 const double patch = Mm(7.289);
                 const double gap = Mm(3.983);
                 const Chart chart =
                     Chart(8, 5).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, 5083);
                 const Sheet printed = SheetFor(8, 5, patch, gap).With(chart);
                 Prepared setup = Defined(printed, printed.Tilted(-0.099).On(Scanner::ShadowLine()).Seeded(5083), mode);
                 tKQ5_AreaPosition& position = setup.chart->positions[0];
                 const auto smaller = [](std::uint32_t& side, std::uint32_t& start) {
                     const double reduced = std::lround(side * 0.94);
                     start = static_cast<std::uint32_t>(std::lround(start + (side - reduced) / 2));
                     side = static_cast<std::uint32_t>(reduced);
                 };
                 smaller(position.patchWidth, position.left);
                 smaller(position.patchHeight, position.top);
                 return setup;
             },
             Expect::RightOrRefused});
    }
    // A target printed 14 % taller than its page, beyond what a print may differ by: the alignment scaled the
    // definition to it but laid it a row down, and the grid read through the mask took a row of bare paper for white
    // patches.
    cases.push_back({"DefinedAuto_i1_printedTaller14pc", "automatic, defined target",
                     [] {
                         return StretchedTarget("-d2 -R -f40", "-ii1 -p120x160", 1.143, 0.494, kBright,
                                                Given::DefinitionForAutomatic);
                     },
                     Expect::RightOrRefused});
    // The same beyond the guide in the definition mode: a patch 3.7 px off, 2.9 px across the columns and 3.4 px across
    // the rows, where the printed widths of some patches scatter beyond one agreement.
    cases.push_back({"Defined_41_printedTaller15pc", "definition mode, target",
                     [] {
                         return StretchedTarget("-d2 -R -f48", "-i41 -p120x160", 1.15, 1.211, kBright,
                                                Given::DefinitionForDefinitionMode);
                     },
                     Expect::RightOrRefused});
    // A strip target printed 15 % taller in the automatic mode: its grid is read right, but its last row runs on into
    // the bottom margin, beyond the head's reach, and would go unmeasured.
    cases.push_back({"DefinedAuto_SS_printedTaller15pc", "automatic, defined target",
                     [] {
                         return StretchedTarget("-d2 -R -f30", "-iSS -a1.2 -p150x200", 1.15, 1.274, kBright,
                                                Given::DefinitionForAutomatic);
                     },
                     Expect::RightOrRefused});
    // The same in the definition mode, where the aligned patches are the result and those beyond the reach go.
    cases.push_back({"Defined_SS_printedTaller15pc", "definition mode, target",
                     [] {
                         return StretchedTarget("-d2 -R -f30", "-iSS -a1.2 -p150x200", 1.15, 1.274, kBright,
                                                Given::DefinitionForDefinitionMode);
                     },
                     Expect::RightOrRefused});
    // A grid printed 6 % larger than defined, beyond what a print may differ by, whose last row lies 5 mm into the
    // bottom margin: the definition mode aligned it right, left that row out as beyond the head's reach and measured
    // the rest as success.
    cases.push_back(
        {"Defined_larger6pc_4x6_patch12_gap3_lastRowBeyondReach_tiltm0p3_bright", "definition mode, grid",
         [] {
             const double patch = Mm(12);
             const double gap = Mm(3);
             const Chart chart = Chart(4, 6).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, 8131);
             const double lastRowMiddle = kTop + 3 * (patch + gap) + patch / 2;
             const Sheet printed =
                 Sheet(cvCeil(2 * kLeft + 6 * (patch + gap) - gap), cvRound(lastRowMiddle - Mm(5) + Mm(34)))
                     .With(chart);
             Prepared setup =
                 Defined(printed, printed.Tilted(-0.3).On(Scanner::BrightBacking()).Seeded(8131), RECOG_DEFINITION);
             // Smaller by 1 / 1.06 about the middle of the page.
             constexpr double kLarger = 1.06;
             tKQ5_AreaPosition& position = setup.chart->positions[0];
             const cv::Point2d middle(setup.chart->sheetWidth / 2.0, setup.chart->sheetHeight / 2.0);
             const cv::Size2d size(position.patchWidth / kLarger, position.patchHeight / kLarger);
             const cv::Point2d centre((position.left + position.patchWidth / 2.0 - middle.x) / kLarger + middle.x,
                                      (position.top + position.patchHeight / 2.0 - middle.y) / kLarger + middle.y);
             position.intervalX = static_cast<std::uint32_t>(std::lround(position.intervalX / kLarger));
             position.intervalY = static_cast<std::uint32_t>(std::lround(position.intervalY / kLarger));
             position.patchWidth = static_cast<std::uint32_t>(std::lround(size.width));
             position.patchHeight = static_cast<std::uint32_t>(std::lround(size.height));
             position.left = static_cast<std::uint32_t>(std::lround(centre.x - size.width / 2));
             position.top = static_cast<std::uint32_t>(std::lround(centre.y - size.height / 2));
             return setup;
         },
         Expect::RightOrRefused});
    // A chart of one grey fed to the end of a sensor whose column gains vary by 14 %: the paper's right edge, too faint
    // there, was found along the gap after the third column, and the definition mode set the three columns beyond it
    // aside as beyond the head's reach and measured the rest as success.
    cases.push_back({"Defined_oneGrey_10x6_patch13p55_gap2p25_paperEdgeOnPrint_uneven14pc_atSensorEnd_tilt1p08_bright",
                     "definition mode, grid",
                     [] {
                         const double patch = Mm(13.55);
                         const double gap = Mm(2.25);
                         Chart chart = Chart(10, 6).At(kLeft, kTop).Patches(patch).Gaps(gap);
                         for (int row = 0; row < 10; ++row) {
                             for (int column = 0; column < 6; ++column)
                                 chart = chart.Painted(row, column, sim::Rgb::Grey(127));
                         }
                         const Sheet printed = SheetFor(10, 6, patch, gap).With(chart);
                         const Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 4, 0.14);
                         constexpr double kTilt = 1.08;
                         // 40 px of backing beside the tilted paper.
                         const double atTheEnd = KQ5_SCAN_WIDTH / 2.0 - 40 -
                                                 std::sin(kTilt * CV_PI / 180) * printed.PageSize().height / 2 -
                                                 printed.PageSize().width / 2.0;
                         return Defined(printed, printed.Tilted(kTilt).On(scanning).Seeded(2370004).OffCentre(atTheEnd),
                                        RECOG_DEFINITION);
                     },
                     Expect::RightOrRefused});
    // A gapless chart of tone ramps 3.5 mm beside code bars: along its rows, which show no edges, the definition slid
    // two columns onto the bars while the greys under it still agreed, and eight patches lay on bars and paper.
    cases.push_back({"Defined_ramps_4x7_patch14p15_gap0_codeBars3p5mmRight_tiltm1p44_bright", "definition mode, grid",
                     [] {
                         constexpr unsigned kSeed = 2370338;
                         const double patch = Mm(14.15);
                         const Chart chart =
                             Chart(4, 7).At(kLeft, kTop).Patches(patch).Gaps(0).Coloured(Palette::Ramps, kSeed);
                         const cv::Rect2d bars(kLeft + 7 * patch + Mm(3.5), kTop, Mm(34), 4 * patch);
                         Sheet printed =
                             Sheet(cvCeil(bars.br().x + 200), cvCeil(kTop + 4 * patch + kBottom)).With(chart);
                         cv::RNG draw(kSeed);
                         for (double x = bars.x; x < bars.br().x;) {
                             const double bar = draw.uniform(3, 14);
                             printed = printed.WithMark({x, bars.y, std::min(bar, bars.br().x - x), bars.height});
                             x += bar + draw.uniform(3, 14);
                         }
                         Scanner scanning = Scanner::BrightBacking();
                         scanning.noise = 1.5;
                         scanning.unevenness = 0.015;
                         scanning.blur = 1.0;
                         return Defined(printed, printed.Tilted(-1.44).On(scanning).Seeded(kSeed), RECOG_DEFINITION);
                     },
                     Expect::RightOrRefused});
    // The same kind of print in the automatic mode, 3 mm beside a grid of separate patches on a soft scan: the
    // alignment laid the definition a column to the right, onto the bars, where only three patches' greys disagreed
    // with it, and the grid read through its mask put a column of cells on the bars and left the chart's first column
    // unmeasured.
    cases.push_back(
        {"DefinedAuto_5x7_patch10p95_gap4p25_codeBars3mmRight_tiltm1p1_shadow_soft", "automatic, defined grid",
         [] {
             constexpr unsigned kSeed = 2370292;
             constexpr double kTilt = -1.1;
             const double patch = Mm(10.95);
             const double gap = Mm(4.25);
             const cv::Point2d at(200, 250);
             const Chart chart = Chart(5, 7).At(at.x, at.y).Patches(patch).Gaps(gap).Coloured(Palette::Target, kSeed);
             const cv::Rect2d bars(at.x + 7 * (patch + gap) - gap + Mm(3), at.y, Mm(24), 5 * (patch + gap) - gap);
             Sheet printed = Sheet(cvCeil(bars.br().x + 200), cvCeil(bars.br().y + kBottom)).With(chart);
             cv::RNG draw(kSeed);
             for (double x = bars.x; x < bars.br().x;) {
                 const double bar = draw.uniform(3, 14);
                 printed = printed.WithMark({x, bars.y, std::min(bar, bars.br().x - x), bars.height});
                 x += bar + draw.uniform(3, 14);
             }
             Scanner scanning = ScannerNumber(kShadow);
             scanning.noise = 1.5;
             scanning.unevenness = 0.015;
             scanning.blur = 2.1;
             // Fed to the sensor's right end, 40 px of backing beside the tilted paper.
             const double atTheEnd = KQ5_SCAN_WIDTH / 2.0 - 40 -
                                     std::abs(std::sin(kTilt * CV_PI / 180)) * printed.PageSize().height / 2 -
                                     printed.PageSize().width / 2.0;
             return Defined(printed, printed.Tilted(kTilt).On(scanning).Seeded(kSeed).OffCentre(atTheEnd), RECOG_AUTO);
         },
         Expect::RightOrRefused});
    // Patches of 4.05 mm with gaps of 4.25 mm, under the least patch size: half a pitch off, every gap is bounded by
    // edges as far apart as a patch's, and the definition lay wholly on the paper between its print.
    cases.push_back(
        {"Defined_11x13_patch4p05_gap4p25_halfPitchOffOnPaper_tiltm1p14_shadow", "definition mode, grid",
         [] {
             constexpr unsigned kSeed = 2370186;
             const double patch = Mm(4.05);
             const double gap = Mm(4.25);
             const Sheet printed =
                 SheetFor(11, 13, patch, gap).With(GridAtTopLeft(11, 13, patch, gap, Palette::Distinct, kSeed));
             Scanner scanning = Scanner::ShadowLine();
             scanning.noise = 1.5;
             scanning.unevenness = 0.015;
             scanning.blur = 1.0;
             return Defined(printed, printed.Tilted(-1.14).On(scanning).Seeded(kSeed), RECOG_DEFINITION);
         },
         Expect::RightOrRefused});
    // Separate patches fed to the end of a sensor whose column gains vary by 13 %: on the masked scan that the
    // automatic mode reads through the alignment, the paper's left edge was found along the first column, which was set
    // aside as beyond the head's reach, and the rest measured as success.
    cases.push_back(
        {"DefinedAuto_10x5_patch7p4_gaps1p25x4p75_paperEdgeOnMaskedScan_uneven13pc_atSensorEnd_tilt1p46_bright",
         "automatic, defined grid",
         [] {
             const double patch = Mm(7.4);
             const double across = Mm(1.25);
             const double down = Mm(4.75);
             const Sheet printed = SheetFor(10, 5, patch, across, down)
                                       .With(Chart(10, 5)
                                                 .At(kLeft, kTop)
                                                 .Patches(patch)
                                                 .Gaps(across, down)
                                                 .Coloured(Palette::Distinct, 2370231));
             const Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 4, 0.13);
             constexpr double kTilt = 1.46;
             // 40 px of backing beside the tilted paper.
             const double atTheEnd = KQ5_SCAN_WIDTH / 2.0 - 40 -
                                     std::sin(kTilt * CV_PI / 180) * printed.PageSize().height / 2 -
                                     printed.PageSize().width / 2.0;
             return Defined(printed, printed.Tilted(kTilt).On(scanning).Seeded(2370231).OffCentre(-atTheEnd),
                            RECOG_AUTO);
         },
         Expect::RightOrRefused});
    return cases;
}

/// Prints that a printer laid askew on their paper, so that on a paper fed in at a tilt they stand square to the
/// scanner: the print's own outline, not the paper's edge, tells their angle.
std::vector<SweepCase> PrintsAskewOnTheirPaper()
{
    struct Print {
        double patchMm;
        double gapMm;
        double tilt; ///< Of the paper on the scanner.
        double skew; ///< Of the print on its paper.
        int seed;
        int only; ///< Patches printed, 0 for all 42: fewer leave the last row short.
    };
    const Print prints[] = {{7, 0.5, 0.6, -0.6, 11, 0},
                            {12, 1.5, -0.6, -1.5, 34, 0},
                            {8, 2, 1.5, -0.9, 23, 33},
                            {9, 0.5, 1.2, -0.7, 38, 33},
                            {7, 1, 1.1, -0.4, 130, 36}};
    std::vector<SweepCase> cases;
    for (const auto& [patchMm, gapMm, tilt, skew, seed, only] : prints) {
        const std::string name = "Askew_gap" + Number(gapMm) + "_patch" + Number(patchMm) + "_tilt" + Number(tilt) +
                                 "_printed" + Number(skew) + "_" + ScannerName(seed) +
                                 (only ? "_only" + std::to_string(only) : std::string());
        cases.push_back({name, "print askew on its paper", [=] {
                             const double patch = Mm(patchMm);
                             const double gap = Mm(gapMm);
                             const Chart chart = Chart(6, 7)
                                                     .At(kLeft, kTop)
                                                     .Patches(patch)
                                                     .Gaps(gap)
                                                     .Coloured(Palette::Distinct, static_cast<unsigned>(seed));
                             return Automatic(SheetFor(6, 7, patch, gap)
                                                  .With(only ? chart.Only(only) : chart)
                                                  .PrintedAskew(skew)
                                                  .Tilted(tilt)
                                                  .On(ScannerNumber(seed))
                                                  .Seeded(static_cast<unsigned>(seed)));
                         }});
    }
    return cases;
}

/// Grids whose short last row holds patches nearly as light as the paper: no edge of the grid bounds them, so the row
/// lies beyond the found lines and looks like paper, but one of its patches is a few grey levels darker.
std::vector<SweepCase> LightShortRows()
{
    struct Grid {
        int rows;
        double tilt;
        int seed;
        int last; ///< Patches in the last row.
    };
    const Grid grids[] = {{5, 0.8, 1, 3}, {4, -1.3, 21, 2}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, tilt, seed, last] : grids) {
        const std::string name = "LightShortRow_" + std::to_string(rows) + "x7_tilt" + Number(tilt) + "_last" +
                                 std::to_string(last) + "_" + ScannerName(seed);
        cases.push_back({name, "grid, light short row",
                         [=] {
                             const double patch = Mm(7);
                             const double gap = Mm(0.5);
                             const Chart chart = Chart(rows, 7)
                                                     .At(kLeft, kTop)
                                                     .Patches(patch)
                                                     .Gaps(gap)
                                                     .Coloured(Palette::Target, static_cast<unsigned>(seed));
                             return Automatic(SheetFor(rows, 7, patch, gap)
                                                  .With(chart.Only((rows - 1) * 7 + last))
                                                  .PrintedAskew(-0.2)
                                                  .Tilted(tilt)
                                                  .On(ScannerNumber(seed))
                                                  .Seeded(static_cast<unsigned>(seed)));
                         },
                         // Those patches are not measured: only a refusal is honest.
                         Expect::RightOrRefused});
    }
    return cases;
}

/// Grids of three and four rows. With gaps of 0.6 mm, which show their middle under some patches and both their sides
/// under others, there are few lone lines to tell where the gaps lie; with gaps of 1.7 mm between rows each row is a
/// strip of its own, whose two edges are all that tell its height and angle. On the 3 x 7 grids of 0.6 mm gaps askew by
/// -0.7 degree, the first gap between rows, 7 px wide, comes as a pair of lines 4 to 5 px apart: the votes of its upper
/// side peak at that side, but their centroid takes in those of the lower side and lies at the gap's middle, while the
/// lower side stands as a line of its own. That pair is the only gap measured between rows; read as the gap's two
/// sides, it ended the first row 3 px inside the gap and made every gap as narrow, and the rows lay up to 1.9 px off
/// (2.24 and 2.06 px with the columns). The grid of 0.5 mm gaps beside them shows no such pair.
std::vector<SweepCase> FewRows()
{
    struct Grid {
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double tilt;
        int scanner;
        Palette palette;
        unsigned colours;
        unsigned noise;
    };
    constexpr Palette kTarget = Palette::Target;
    const Grid grids[] = {{3, 7, 8.6, 0.6, -0.7, kShadow, kTarget, 9, 79},
                          {3, 7, 8.6, 0.6, -0.7, kBright, kTarget, 9, 79},
                          {3, 7, 8.6, 0.5, -0.7, kShadow, kTarget, 9, 79},
                          {3, 7, 8.6, 0.6, 0.8, kBright, kTarget, 15, 85},
                          {4, 7, 8.6, 0.6, 0.8, kBright, kTarget, 20, 90},
                          {3, 11, 13.8, 1.7, -1.1, kBright, kTarget, 616, 2116},
                          {2, 12, 12.2, 1.9, -1.2, kBright, Palette::Distinct, 3139, 4139},
                          {2, 12, 10.5, 0.5, -0.63, kShadow, kTarget, 158, 1158},
                          {2, 10, 12.9, 0.5, 1.02, kBright, kTarget, 173, 1173},
                          {3, 12, 9.4, 0.5, 0.81, kShadow, kTarget, 6183, 7183}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, patchMm, gapMm, tilt, scanner, palette, colours, noise] : grids) {
        const std::string name = "FewRows_gap" + Number(gapMm) + "_patch" + Number(patchMm) + "_tilt" + Number(tilt) +
                                 "_" + std::to_string(rows) + "x" + std::to_string(columns) + "_" +
                                 ScannerName(scanner) + (palette == kTarget ? "_target" : "");
        cases.push_back({name, "grid, few rows",
                         [=] {
                             const double patch = Mm(patchMm);
                             const double gap = Mm(gapMm);
                             const Chart chart = GridAtTopLeft(rows, columns, patch, gap, palette, colours);
                             return OneChart(chart, rows, columns, patch, gap, tilt, scanner, noise);
                         },
                         // A line laid across both sides of a gap, or a strip's edge found askew, can only be refused.
                         Expect::RightOrRefused});
    }
    return cases;
}

/// Grids of three rows with gaps of 0.5 and 0.75 mm, each row's first or last patch, in turn, as light as the paper or
/// nearly black. Their gaps show their middle under some patches and one or both sides under others, so that an edge
/// taken from pieces of them lays a whole row, or column, beside its print or askew, by less than any one patch's edges
/// tell: only a refusal is honest.
std::vector<SweepCase> FewRowsWithEnds()
{
    struct Grid {
        int columns;
        double patchMm;
        double gapMm;
        double tilt;
        int scanner;
        bool lightEnds; ///< Else nearly black.
        Palette palette;
        unsigned seed;
    };
    const Grid grids[] = {{4, 6.1, 0.75, -1.4, kBright, true, Palette::Target, 11762},
                          {9, 7.4, 0.5, -1.5, kBright, false, Palette::Distinct, 56568},
                          {16, 8.7, 0.5, -0.3, kShadow, true, Palette::Target, 97420}};
    constexpr int kRows = 3;
    std::vector<SweepCase> cases;
    for (const auto& [columns, patchMm, gapMm, tilt, scanner, lightEnds, palette, seed] : grids) {
        const std::string name = "FewRows_gap" + Number(gapMm) + "_patch" + Number(patchMm) + "_tilt" + Number(tilt) +
                                 "_3x" + std::to_string(columns) + "_" + ScannerName(scanner) +
                                 (lightEnds ? "_lightEnds" : "_darkEnds");
        cases.push_back({name, "grid, few rows",
                         [=] {
                             const double patch = Mm(patchMm);
                             const double gap = Mm(gapMm);
                             Chart chart = GridAtTopLeft(kRows, columns, patch, gap, palette, seed);
                             const sim::Rgb end = sim::Rgb::Grey(lightEnds ? 236 : 22);
                             for (int row = 0; row < kRows; ++row)
                                 chart = chart.Painted(row, (row + seed) % 2 ? columns - 1 : 0, end);
                             return OneChart(chart, kRows, columns, patch, gap, tilt, scanner, seed);
                         },
                         Expect::RightOrRefused});
    }
    return cases;
}

/// Grids of three rows with gaps too narrow to show both sides between a dark patch and a light one, light ends and a
/// soft scan. Beside a patch of the paper's white, the one line of such a gap is its darker neighbour's edge, 2.3 px
/// from the gap's middle, and the grid laid that patch's column 3.6 px off as success, where the other checks read only
/// patches' own edges; the paper between its neighbours' edges puts the patch's middle there. And one that stays right.
std::vector<SweepCase> FewRowsBesideAWhitePatch()
{
    struct Grid {
        double tilt;
        unsigned seed;
    };
    const Grid grids[] = {{0.55, 65631}, {0.8, 65631}};
    constexpr int kRows = 3;
    constexpr int kColumns = 6;
    std::vector<SweepCase> cases;
    for (const auto& [tilt, seed] : grids) {
        const std::string name = "FewRows_gap0p45_patch10p95_tilt" + Number(tilt) +
                                 "_3x6_shadow_target_lightEnds_blur1p25_" + std::to_string(seed);
        cases.push_back(
            {name, "grid, few rows",
             [=] {
                 const double patch = Mm(10.95);
                 const double gap = Mm(0.45);
                 Chart chart = GridAtTopLeft(kRows, kColumns, patch, gap, Palette::Target, seed);
                 const sim::Rgb end = sim::Rgb::Grey(236);
                 for (int row = 0; row < kRows; ++row)
                     chart = chart.Painted(row, (row + seed) % 2 ? kColumns - 1 : 0, end);
                 Scanner scanning = ScannerNumber(kShadow);
                 scanning.blur = 1.25;
                 return Automatic(
                     SheetFor(kRows, kColumns, patch, gap).With(chart).Tilted(tilt).On(scanning).Seeded(seed));
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Grids of two rows with narrow gaps, of which a few gaps between columns show one line each and the others both
/// their sides. On a worn sensor's noisy, uneven scan, the first of three such lines was laid across pieces of both
/// sides of its gap, 2.3 px from its middle: their lattice took a side of the gap before it for its middle, and
/// the column between them was measured 3.6 px off as success. Held to the chart's outer edges, that column lies on
/// its print, and the interval beside the line askew strays by 3 px, which refuses the sheet. And a grid with gaps of
/// 0.3 mm, three of which also show one line each, which stays right.
std::vector<SweepCase> FewRowsOfFewLoneLines()
{
    struct Grid {
        int columns;
        double patchMm;
        double gapMm;
        double tilt;
        int scanner;
        Palette palette;
        double noise;
        double unevenness;
        unsigned seed;
    };
    const Grid grids[] = {{16, 6.15, 0.7, 0.84, kShadow, Palette::Target, 3, 0.04, 90101},
                          {6, 8.1, 0.3, -1.22, kBright, Palette::Distinct, 0, 0, 29894}};
    constexpr int kRows = 2;
    std::vector<SweepCase> cases;
    for (const auto& [columns, patchMm, gapMm, tilt, scanner, palette, noise, unevenness, seed] : grids) {
        const std::string name = "FewRows_gap" + Number(gapMm) + "_patch" + Number(patchMm) + "_tilt" + Number(tilt) +
                                 "_2x" + std::to_string(columns) + "_" + ScannerName(scanner) +
                                 (palette == Palette::Target ? "_target" : "") +
                                 (noise > 0 ? "_noise" + Number(noise) + "_uneven" + Number(unevenness) : "");
        cases.push_back({name, "grid, few rows",
                         [=] {
                             const double patch = Mm(patchMm);
                             const double gap = Mm(gapMm);
                             const Scanner scanning = noise > 0
                                                          ? NoisyAndUneven(ScannerNumber(scanner), noise, unevenness)
                                                          : ScannerNumber(scanner);
                             return Automatic(SheetFor(kRows, columns, patch, gap)
                                                  .With(GridAtTopLeft(kRows, columns, patch, gap, palette, seed))
                                                  .Tilted(tilt)
                                                  .On(scanning)
                                                  .Seeded(seed));
                         },
                         Expect::RightOrRefused});
    }
    return cases;
}

/// A strip of patches with narrow gaps, among them a paper-white and a light one, whose gaps show the edges of their
/// darker neighbours alone: those lone lines lie off the gaps' middles, and their lattice, held to the strip's outer
/// edges, took a side of the gap beyond the light patch for that gap's middle, so that the light patch was measured
/// 3.7 px off as success. Its fainter edges show it off its cell. Its twin, tilted the other way, is read.
std::vector<SweepCase> StripsOfLoneLinesBesideLightPatches()
{
    constexpr int kColumns = 10;
    std::vector<SweepCase> cases;
    for (const double tilt : {-0.73, 1.1}) {
        cases.push_back(
            {"FewRows_gap0p5x2p65_patch8p05_tilt" + Number(tilt) + "_1x10_shadow_target_lightBesideLoneLines",
             "grid, few rows",
             [=] {
                 const double patch = Mm(8.05);
                 const double across = Mm(0.5);
                 const double down = Mm(2.65);
                 constexpr unsigned kColours = 84427;
                 return Automatic(SheetFor(1, kColumns, patch, across, down)
                                      .With(Chart(1, kColumns)
                                                .At(kLeft, kTop)
                                                .Patches(patch)
                                                .Gaps(across, down)
                                                .Coloured(Palette::Target, kColours))
                                      .Tilted(tilt)
                                      .On(ScannerNumber(kShadow))
                                      .Seeded(kColours));
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// A strip of separate patches that ends in a paper-white patch and a light grey one, some 14 levels under the paper,
/// on a noisy scan: the cut-out of charts took both for paper, and the strip was measured without its last two patches
/// as success. The light one is left out, and the sheet is refused. Its twin, whose last patch is printed darker, is
/// read with both.
std::vector<SweepCase> StripsEndingInPaperWhiteAndALightPatch()
{
    constexpr int kColumns = 11;
    std::vector<SweepCase> cases;
    for (const auto& [grey, name, expect] :
         {std::tuple{238, "Light", Expect::RightOrRefused}, std::tuple{150, "Darker", Expect::Right}}) {
        cases.push_back({std::string("FewRows_gaps1p1x1p4_patch9p1_tilt0p75_1x11_shadow_target_noise4p5_uneven0p02_"
                                     "whiteThen") +
                             name,
                         "grid, few rows",
                         [grey] {
                             const double patch = Mm(9.1);
                             const double across = Mm(1.1);
                             const double down = Mm(1.4);
                             constexpr unsigned kSeed = 6291;
                             const Chart chart = Chart(1, kColumns)
                                                     .At(kLeft, kTop)
                                                     .Patches(patch)
                                                     .Gaps(across, down)
                                                     .Coloured(Palette::Target, kSeed)
                                                     .Painted(0, kColumns - 2, sim::kPaperWhite)
                                                     .Painted(0, kColumns - 1, sim::Rgb::Grey(grey));
                             return Automatic(SheetFor(1, kColumns, patch, across, down)
                                                  .With(chart)
                                                  .Tilted(0.75)
                                                  .On(NoisyAndUneven(ScannerNumber(kShadow), 4.5, 0.02))
                                                  .Seeded(kSeed));
                         },
                         expect});
    }
    return cases;
}

/// Grids of two columns, whose gaps between rows and between columns differ, and of which those between columns show
/// as one line each: the outer columns reach only from their edge to that gap's middle, however wide the gaps
/// between the rows.
std::vector<SweepCase> FewColumnsOfUnequalGaps()
{
    struct Grid {
        int rows;
        double patchMm;
        cv::Size2d gapsMm; ///< Between columns, between rows.
        double tilt;
        Palette palette;
        unsigned seed;
    };
    const Grid grids[] = {{11, 11.9, {0.2, 0.7}, -0.07, Palette::Distinct, 9077},
                          {11, 12.6, {0.45, 0.5}, 0.5, Palette::Target, 9644}};
    constexpr int kColumns = 2;
    std::vector<SweepCase> cases;
    for (const auto& [rows, patchMm, gapsMm, tilt, palette, seed] : grids) {
        const std::string name = "FewColumns_gaps" + Number(gapsMm.width) + "x" + Number(gapsMm.height) + "_patch" +
                                 Number(patchMm) + "_tilt" + Number(tilt) + "_" + std::to_string(rows) + "x2_" +
                                 ScannerName(kBright) + (palette == Palette::Target ? "_target" : "");
        cases.push_back(
            {name, "grid, few rows", [=] {
                 const double patch = Mm(patchMm);
                 const double across = Mm(gapsMm.width);
                 const double down = Mm(gapsMm.height);
                 const Chart chart =
                     Chart(rows, kColumns).At(kLeft, kTop).Patches(patch).Gaps(across, down).Coloured(palette, seed);
                 return Automatic(SheetFor(rows, kColumns, patch, across, down)
                                      .With(chart)
                                      .Tilted(tilt)
                                      .On(ScannerNumber(kBright))
                                      .Seeded(seed + 1000));
             }});
    }
    return cases;
}

/// Charts whose gaps are much wider one way than the other, with captions beside their rows and columns as targets
/// print them: their columns (or rows) are found as charts of their own, and a patch of the paper's white in one of
/// them is not, since no edge bounds it, nor are two neighbours of one grey in a row.
std::vector<SweepCase> UnequalGapsWithCaptions()
{
    struct Print {
        cv::Size2d patchMm;
        cv::Size2d gapsMm; ///< Between columns, between rows.
        int rows;
        int columns;
        double tilt;
        int scanner;
        unsigned seed;
    };
    const Print prints[] = {{{10, 6}, {4, 1}, 8, 4, 0.5, kShadow, 196},
                            {{8, 8}, {0, 3}, 8, 9, 0.5, kBright, 148},
                            {{10, 6}, {1, 4}, 6, 9, 0, kBright, 408},
                            {{10, 6}, {4, 1}, 6, 4, 0, kBright, 170},
                            {{8, 8}, {0, 3}, 6, 7, -0.5, kShadow, 95}};
    std::vector<SweepCase> cases;
    for (const auto& [patchMm, gapsMm, rows, columns, tilt, scanner, seed] : prints) {
        const std::string name = "Captions_patch" + Number(patchMm.width) + "x" + Number(patchMm.height) + "_gaps" +
                                 Number(gapsMm.width) + "x" + Number(gapsMm.height) + "_tilt" + Number(tilt) + "_" +
                                 ScannerName(scanner);
        cases.push_back({name, "grid, unequal gaps and captions",
                         [=] {
                             const cv::Size2d patch(Mm(patchMm.width), Mm(patchMm.height));
                             const cv::Size2d gaps(Mm(gapsMm.width), Mm(gapsMm.height));
                             const cv::Point2d pitch(patch.width + gaps.width, patch.height + gaps.height);
                             constexpr double left = 170;
                             constexpr double top = 360;
                             const int width = cvCeil(2 * left + columns * pitch.x - gaps.width + 120);
                             const int height = cvCeil(top + rows * pitch.y - gaps.height + kBottom);
                             Sheet sheet = Sheet(width, height)
                                               .With(Chart(rows, columns)
                                                         .At(left, top)
                                                         .Patches(patch.width, patch.height)
                                                         .Gaps(gaps.width, gaps.height)
                                                         .Coloured(Palette::Target, seed));
                             // Letters 3 mm above the columns, numbers 3 mm left of the rows.
                             const double distance = Mm(3);
                             for (int column = 0; column < columns; ++column)
                                 sheet = sheet.WithText(std::string(1, static_cast<char>('A' + column)),
                                                        cvRound(left + column * pitch.x + patch.width / 2 - 10),
                                                        cvRound(top - distance));
                             for (int row = 0; row < rows; ++row) {
                                 const std::string number = std::to_string(row + 1);
                                 sheet = sheet.WithText(number, cvRound(left - distance - 21.0 * number.size()),
                                                        cvRound(top + row * pitch.y + patch.height / 2 + 15));
                             }
                             return Automatic(
                                 sheet.WithMarginText().Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
                         },
                         Expect::RightOrRefused});
    }
    return cases;
}

/// Grids with gaps of 0.3 mm and row numbers 1 mm left of them. Each gap shows its far side only under some of its
/// patches, wavering across it, beside the near side's straight pixels: the line between two columns lies as its votes
/// put it, and no caption stands beside it to pull it off its own pixels.
std::vector<SweepCase> NarrowGapsBesideCaptions()
{
    struct Print {
        int rows;
        int columns;
        double patchMm;
        int scanner;
        unsigned seed;
    };
    const Print prints[] = {{12, 6, 9, kShadow, 4017}, {13, 6, 6.5, kBright, 4008}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, patchMm, scanner, seed] : prints) {
        constexpr double gapMm = 0.3;
        constexpr double tilt = -0.7;
        const std::string name = "NarrowGapsCaptions_" + std::to_string(rows) + "x" + std::to_string(columns) +
                                 "_patch" + Number(patchMm) + "_gap" + Number(gapMm) + "_tilt" + Number(tilt) + "_" +
                                 ScannerName(scanner);
        cases.push_back({name, "grid, narrow gaps and captions", [=] {
                             const double patch = Mm(patchMm);
                             const double gap = Mm(gapMm);
                             const double pitch = patch + gap;
                             constexpr double left = 200;
                             constexpr double top = 300;
                             Sheet sheet =
                                 Sheet(cvCeil(2 * left + columns * pitch), cvCeil(top + rows * pitch + kBottom))
                                     .With(Chart(rows, columns)
                                               .At(left, top)
                                               .Patches(patch)
                                               .Gaps(gap)
                                               .Coloured(Palette::Target, seed));
                             for (int row = 0; row < rows; ++row) {
                                 const std::string number = std::to_string(row + 1);
                                 sheet = sheet.WithText(number, cvRound(left - Mm(1) - 21.0 * number.size()),
                                                        cvRound(top + row * pitch + patch / 2 + 15));
                             }
                             return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
                         }});
    }
    return cases;
}

/// The width in pixels of `text` printed `height` pixels high, as a sheet prints it.
int TextWidth(const std::string& text, int height)
{
    constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
    const int stroke = std::max(1, height / 12);
    int baseline = 0;
    return cv::getTextSize(text, kFont, cv::getFontScaleFromHeight(kFont, height, stroke), stroke, &baseline).width;
}

/// The longest start of `text` that, printed `height` pixels high, is no wider than `width`.
std::string FittedText(std::string text, int height, double width)
{
    while (text.size() > 1 && TextWidth(text, height) > width)
        text.pop_back();
    return text;
}

/// A gapless chart of two rows with a definition, in the automatic mode, one row of light greys, letters above the
/// columns and the paper's left and right edges near the print: the masked scan's outline of the defined area lay over
/// the print's right end, a few pixels short of the chart's cut-out border, and the last column took that border for
/// its outer edge. It was measured 3.3 px right of its print (3.56 px, 0.3 mm, at its worst row) as success, and is
/// refused now. Its twin, turned a little less, stays right.
std::vector<SweepCase> DefinedGaplessRowsBesideTheOutline()
{
    struct Print {
        const char* name;
        double tilt;
        Expect expect;
    };
    const Print prints[] = {
        {"DefinedAuto_lightRow_2x7_patch9p2x11p95_gap0_letters_tiltm0p82_bright", -0.82, Expect::RightOrRefused},
        {"DefinedAuto_lightRow_2x7_patch9p2x11p95_gap0_letters_tiltm0p6_bright", -0.6, Expect::Right}};
    std::vector<SweepCase> cases;
    for (const auto& [name, tilt, expect] : prints) {
        cases.push_back(
            {name, "automatic, defined grid",
             [tilt] {
                 constexpr unsigned kSeed = 18051;
                 constexpr int kColumns = 7;
                 const double width = Mm(9.2);
                 const double height = Mm(11.95);
                 const double left = 87;
                 const double top = 97 + Mm(4.75) + 32;
                 Chart chart = Chart(2, kColumns)
                                   .At(left, top)
                                   .Patches(width, height)
                                   .Gaps(0, 0)
                                   .Coloured(Palette::Target, kSeed);
                 for (int column = 0; column < kColumns; ++column)
                     chart = chart.Painted(1, column, sim::Rgb::Grey(static_cast<std::uint8_t>(241 - column % 3)));
                 Sheet printed =
                     Sheet(cvCeil(left + kColumns * width + 69), cvCeil(top + 2 * height + 420)).With(chart);
                 for (int column = 0; column < kColumns; ++column) {
                     const std::string text(1, static_cast<char>('A' + column));
                     printed =
                         printed.WithText(text, cvRound(left + column * width + width / 2 - TextWidth(text, 30) / 2.0),
                                          cvRound(top - Mm(4.75)));
                 }
                 return Defined(printed, printed.Tilted(tilt).On(Scanner::BrightBacking()).Seeded(kSeed), RECOG_AUTO);
             },
             expect});
    }
    return cases;
}

/// A 3 x 5 chart of 10 mm patches, two of them paper white, each with its number printed in it: "8" in the inner
/// patch, "15" in the last row's last one, in a corner, the middle, at the right or the top of the patch, or "15" in a
/// corner of the inner one alone. Bare paper along one side of a white patch's window and the number over its far half
/// were taken for a label beside the chart read as a line of its own, and the sheet was refused; so were they where the
/// bare side of the outer patch faces away from the chart, its number near its inner side. Their twin prints no
/// number.
std::vector<SweepCase> WhitePatchesWithTheirNumbers()
{
    std::vector<SweepCase> cases;
    for (const auto& [place, gapMm, tilt] :
         {std::tuple{"none", 2.0, 0.4}, std::tuple{"corner", 2.0, 0.4}, std::tuple{"corner", 2.0, -0.7},
          std::tuple{"corner", 0.0, -0.7}, std::tuple{"middle", 2.0, 0.4}, std::tuple{"middle", 2.0, -0.7},
          std::tuple{"middle", 0.0, -0.7}, std::tuple{"right", 2.0, 0.4}, std::tuple{"right", 2.0, -0.7},
          std::tuple{"innerCorner", 2.0, 0.4}, std::tuple{"innerCorner", 2.0, -0.7}, std::tuple{"leftCorner", 2.0, 0.4},
          std::tuple{"leftCorner", 2.0, -0.7}, std::tuple{"leftCorner", 0.0, -0.7}, std::tuple{"top", 2.0, 0.4},
          std::tuple{"top", 2.0, -0.7}}) {
        const std::string name = std::string("WhitePatchNumbered_") + place + "_3x5_patch10_gap" + Number(gapMm) +
                                 "_tilt" + Number(tilt) + "_shadow";
        cases.push_back(
            {name, "grid, numbered white patches", [place = std::string(place), gapMm = gapMm, tilt = tilt] {
                 const double patch = Mm(10);
                 const double gap = Mm(gapMm);
                 const Chart chart = Chart(3, 5)
                                         .At(kLeft, kTop)
                                         .Patches(patch)
                                         .Gaps(gap)
                                         .Coloured(Palette::Distinct, 6203)
                                         .Painted(1, 2, sim::kPaperWhite)
                                         .Painted(2, 4, sim::kPaperWhite);
                 Sheet sheet = Sheet(cvCeil(2 * kLeft + 5 * (patch + gap)), cvCeil(kTop + 3 * (patch + gap) + kBottom))
                                   .With(chart);
                 for (const auto& [row, column, number] :
                      {std::tuple{1, 2, std::string("8")}, std::tuple{2, 4, std::string("15")}}) {
                     const double left = kLeft + column * (patch + gap);
                     const double top = kTop + row * (patch + gap);
                     const double right = left + patch - 8 - TextWidth(place == "innerCorner" ? "15" : number, 30);
                     if (place == "innerCorner" && row == 1)
                         sheet = sheet.WithText("15", cvRound(right), cvRound(top + patch - 8));
                     else if (place == "corner")
                         sheet = sheet.WithText(number, cvRound(right), cvRound(top + patch - 8));
                     else if (place == "middle")
                         sheet = sheet.WithText(number, cvRound(left + patch / 2 - TextWidth(number, 30) / 2.0),
                                                cvRound(top + patch / 2 + 15));
                     else if (place == "leftCorner")
                         sheet = sheet.WithText(number, cvRound(left + 8), cvRound(top + patch - 8));
                     else if (place == "top")
                         sheet = sheet.WithText(number, cvRound(left + patch / 2 - TextWidth(number, 30) / 2.0),
                                                cvRound(top + 38));
                     else if (place == "right")
                         sheet = sheet.WithText(number, cvRound(right), cvRound(top + patch / 2 + 15));
                 }
                 return Automatic(sheet.Tilted(tilt).On(Scanner::ShadowLine()).Seeded(6203));
             }});
    }
    return cases;
}

/// Grids whose page carries a title line a pitch above the first row, row numbers left of the rows and a note below,
/// as charts are printed for a press: the edges of the title's letters lie where a row's would, and the grid took
/// them for a row of patches on the paper. Their twin prints a row of paper-white patches there instead, each with its
/// number as tall as the title within it: those are patches, measured or the sheet refused, never left out.
std::vector<SweepCase> TitlesAPitchAbove()
{
    struct Print {
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double titleShare; ///< Of the patch's height.
        double lift;       ///< Of the room between the title's height and the patch's, from the row's lower side.
        double tilt;
        int scanner;
        unsigned seed;
        bool numberedWhite; ///< A row of numbered paper-white patches in the title's place.
    };
    const Print prints[] = {{5, 10, 7.25, 2, 0.72, 0.42, 0, kShadow, 1052, false},
                            {5, 5, 10.25, 2.75, 0.68, 0.23, 0.7, kShadow, 1226, false},
                            {7, 7, 10.75, 2.25, 0.72, 0.55, 0.7, kShadow, 1028, true}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, patchMm, gapMm, titleShare, lift, tilt, scanner, seed, numberedWhite] : prints) {
        const std::string name = std::string(numberedWhite ? "NumberedWhiteRow_" : "Title_") + std::to_string(rows) +
                                 "x" + std::to_string(columns) + "_patch" + Number(patchMm) + "_gap" + Number(gapMm) +
                                 (numberedWhite ? "_numbers" : "_title") + Number(titleShare) + "_tilt" + Number(tilt) +
                                 "_" + ScannerName(scanner);
        const char* kind = numberedWhite ? "grid, numbered white row above" : "grid, title a pitch above";
        cases.push_back({name, kind,
                         [=] {
                             const double patch = Mm(patchMm);
                             const double gap = Mm(gapMm);
                             const double pitch = patch + gap;
                             constexpr double left = 200;
                             const double top = 300 + pitch;
                             const double width = columns * pitch - gap;
                             const double bottom = top + rows * pitch - gap;
                             Chart chart = Chart(rows + (numberedWhite ? 1 : 0), columns)
                                               .At(left, numberedWhite ? top - pitch : top)
                                               .Patches(patch)
                                               .Gaps(gap)
                                               .Coloured(Palette::Target, seed);
                             for (int column = 0; numberedWhite && column < columns; ++column)
                                 chart = chart.Painted(0, column, sim::kPaperWhite);
                             Sheet sheet =
                                 Sheet(cvCeil(2 * left + width + 120), cvCeil(bottom + kBottom + 80)).With(chart);
                             const int height = cvRound(titleShare * patch);
                             const double baseline = top - gap - lift * (patch - height);
                             if (!numberedWhite)
                                 sheet = sheet.WithText(FittedText("PROFILE TARGET  SHEET 3 OF 4", height, width),
                                                        cvRound(left), cvRound(baseline), height);
                             for (int column = 0; numberedWhite && column < columns; ++column) {
                                 const std::string number = std::to_string(column + 1);
                                 const double x = left + column * pitch + patch / 2 - TextWidth(number, height) / 2.0;
                                 sheet = sheet.WithText(number, cvRound(x), cvRound(baseline), height);
                             }
                             sheet = sheet.WithText(FittedText("Keep 34 mm free below the chart.", 24, width),
                                                    cvRound(left), cvRound(bottom + Mm(4) + 24), 24);
                             for (int row = 0; row < rows; ++row) {
                                 const std::string number = std::to_string(row + 1);
                                 sheet = sheet.WithText(number, cvRound(left - Mm(2) - 21.0 * number.size()),
                                                        cvRound(top + row * pitch + patch / 2 + 15));
                             }
                             return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
                         },
                         numberedWhite ? Expect::RightOrRefused : Expect::Right});
    }
    return cases;
}

/// Marks beside a chart, and two charts on one sheet: a corner mark whose arms were taken for a chart with its
/// markers, in place of the chart itself; a blot that drew the grid out by a column, or a row found as a chart of its
/// own by a cell, or beside which a column was cut out as a chart of its own and taken into the grid too; a bar above
/// columns found as charts of their own, whose edge a column with a light first patch took for its own; a bar above
/// captions, over which one column or two reached by two cells, or every column by one; columns of two charts, each
/// with its captions, found as one across the bare paper between; a gapless ramp without edges beside a chart that
/// was read, also one far smaller than the other, or whose rows were each read as one patch; columns of separate
/// patches that ran on across the paper between two charts and were set aside; and a hook near the paper's edge that
/// drew a column out past the print and beyond the margins.
std::vector<SweepCase> MarksAndTwoCharts()
{
    enum class Mark { None, Bar, Hook, Blot };
    struct Print {
        const char* name;
        cv::Size2d patchMm;
        cv::Size2d gapsMm; ///< Between columns, between rows.
        cv::Size grid;     ///< Columns, rows.
        cv::Size second;   ///< The second chart's, below the first; empty for none.
        double tilt;
        int scanner;
        Palette palette;
        bool columnLetters;
        bool rowNumbers;
        bool marginText;
        Mark mark;
        bool weakColumn;
        unsigned seed;
        double lettersMm = 4; ///< How far above the columns their letters stand.
        double numbersMm = 3; ///< How far left of the rows their numbers stand.
        double stretch = 1;
        double offCentre = 0; ///< Pixels across the feed.
    };
    const Print prints[] = {{"Marks_cornerMark_patch5p5x8_gaps1x4",
                             {5.5, 8},
                             {1, 4},
                             {7, 8},
                             {},
                             0.5,
                             kShadow,
                             Palette::Target,
                             false,
                             true,
                             true,
                             Mark::Hook,
                             false,
                             345},
                            {"Marks_blot_patch8x5p5_gaps0x1",
                             {8, 5.5},
                             {0, 1},
                             {5, 4},
                             {},
                             -0.5,
                             kShadow,
                             Palette::Distinct,
                             true,
                             false,
                             false,
                             Mark::Blot,
                             false,
                             156},
                            {"Marks_blotBesideRows_patch8x5p5_gaps0x2",
                             {8, 5.5},
                             {0, 2},
                             {8, 5},
                             {},
                             -0.5,
                             kBright,
                             Palette::Distinct,
                             true,
                             false,
                             true,
                             Mark::Blot,
                             false,
                             10223,
                             1},
                            {"Marks_blotColumnTwice_patch10x6_gaps2x0",
                             {10, 6},
                             {2, 0},
                             {6, 4},
                             {},
                             0,
                             kBright,
                             Palette::Distinct,
                             false,
                             true,
                             true,
                             Mark::Blot,
                             false,
                             5382,
                             4,
                             8,
                             1.002},
                            {"Marks_bar_patch5p5x8_gaps2x0",
                             {5.5, 8},
                             {2, 0},
                             {4, 4},
                             {},
                             -0.7,
                             kShadow,
                             Palette::Target,
                             false,
                             false,
                             false,
                             Mark::Bar,
                             false,
                             37},
                            {"Marks_barAboveLetters_patch10x6_gaps3x1p5",
                             {10, 6},
                             {3, 1.5},
                             {5, 5},
                             {},
                             0,
                             kShadow,
                             Palette::Target,
                             true,
                             false,
                             true,
                             Mark::Bar,
                             false,
                             15065,
                             3,
                             3,
                             1,
                             300},
                            {"Marks_barAboveCaptions_patch6p5x9_gaps2x0",
                             {6.5, 9},
                             {2, 0},
                             {8, 7},
                             {},
                             -0.3,
                             kShadow,
                             Palette::Target,
                             true,
                             true,
                             true,
                             Mark::Bar,
                             false,
                             15242,
                             1,
                             1,
                             1.008},
                            {"Marks_barAboveFarLetters_patch7x12_gaps1p5x1",
                             {7, 12},
                             {1.5, 1},
                             {4, 8},
                             {},
                             -1.2,
                             kShadow,
                             Palette::Distinct,
                             true,
                             false,
                             false,
                             Mark::Bar,
                             false,
                             5021,
                             6},
                            {"TwoCharts_letters_patch8x8_gaps2x0",
                             {8, 8},
                             {2, 0},
                             {9, 7},
                             {5, 5},
                             -1.5,
                             kShadow,
                             Palette::Ramps,
                             true,
                             false,
                             false,
                             Mark::None,
                             false,
                             97},
                            {"TwoCharts_ramps_patch10x6_gaps0x1",
                             {10, 6},
                             {0, 1},
                             {7, 5},
                             {6, 5},
                             -0.3,
                             kShadow,
                             Palette::Ramps,
                             false,
                             false,
                             true,
                             Mark::None,
                             true,
                             10},
                            {"TwoCharts_smallRampBelow_patch10x6_gaps0x1",
                             {10, 6},
                             {0, 1},
                             {9, 8},
                             {5, 4},
                             1,
                             kShadow,
                             Palette::Ramps,
                             true,
                             false,
                             false,
                             Mark::Bar,
                             false,
                             10124,
                             2,
                             2,
                             1.004},
                            {"TwoCharts_rampAboveALargerOne_patch15x8_gaps0x0",
                             {15, 8},
                             {0, 0},
                             {8, 4},
                             {7, 6},
                             0.8,
                             kBright,
                             Palette::Ramps,
                             true,
                             true,
                             false,
                             Mark::Blot,
                             false,
                             15072,
                             1,
                             1},
                            {"TwoCharts_rampRowsOnePatchEach_patch6p5x9_gaps0x2",
                             {6.5, 9},
                             {0, 2},
                             {4, 5},
                             {5, 5},
                             -1.5,
                             kShadow,
                             Palette::Ramps,
                             true,
                             true,
                             true,
                             Mark::None,
                             true,
                             5118,
                             6,
                             6},
                            {"TwoCharts_columnsAcrossBoth_patch9x6p5_gaps4x1",
                             {9, 6.5},
                             {4, 1},
                             {9, 7},
                             {7, 6},
                             -0.7,
                             kShadow,
                             Palette::Target,
                             true,
                             true,
                             true,
                             Mark::None,
                             false,
                             10320,
                             3,
                             3},
                            {"Marks_hookBeyondTheMargins_patch11x7p5_gaps2x0",
                             {11, 7.5},
                             {2, 0},
                             {4, 5},
                             {},
                             -1,
                             kShadow,
                             Palette::Target,
                             true,
                             true,
                             true,
                             Mark::Hook,
                             false,
                             5389,
                             1,
                             1,
                             1,
                             200}};
    std::vector<SweepCase> cases;
    for (const Print& print : prints) {
        cases.push_back(
            {print.name, "marks and two charts",
             [=] {
                 const cv::Size2d patch(Mm(print.patchMm.width), Mm(print.patchMm.height));
                 const cv::Size2d gaps(Mm(print.gapsMm.width), Mm(print.gapsMm.height));
                 const cv::Point2d pitch(patch.width + gaps.width, patch.height + gaps.height);
                 constexpr double left = 170;
                 constexpr double top = 360;
                 const double chartWidth = print.grid.width * pitch.x - gaps.width;
                 const double chartHeight = print.grid.height * pitch.y - gaps.height;
                 const bool two = !print.second.empty();
                 const double top2 = top + chartHeight + Mm(14);
                 const double width2 = print.second.width * pitch.x - gaps.width;
                 const double height2 = print.second.height * pitch.y - gaps.height;
                 const int width = cvCeil(2 * left + std::max(chartWidth, two ? width2 : 0.0) + 120);
                 const int height = cvCeil(top + chartHeight + (two ? Mm(14) + height2 : 0) + kBottom);
                 Sheet sheet = Sheet(width, height)
                                   .With(Chart(print.grid.height, print.grid.width)
                                             .At(left, top)
                                             .Patches(patch.width, patch.height)
                                             .Gaps(gaps.width, gaps.height)
                                             .Coloured(print.palette, print.seed));
                 if (two)
                     sheet = sheet.With(Chart(print.second.height, print.second.width)
                                            .At(left, top2)
                                            .Patches(patch.width, patch.height)
                                            .Gaps(gaps.width, gaps.height)
                                            .Coloured(print.palette, print.seed + 1000));
                 // Letters above the columns and numbers left of the rows of each chart.
                 const auto caption = [&](double chartTop, cv::Size grid) {
                     for (int column = 0; print.columnLetters && column < grid.width; ++column)
                         sheet = sheet.WithText(std::string(1, static_cast<char>('A' + column)),
                                                cvRound(left + column * pitch.x + patch.width / 2 - 10),
                                                cvRound(chartTop - Mm(print.lettersMm)), 30);
                     for (int row = 0; print.rowNumbers && row < grid.height; ++row) {
                         const std::string text = std::to_string(row + 1);
                         sheet = sheet.WithText(
                             text, cvRound(left - Mm(print.numbersMm) - 21.0 * static_cast<double>(text.size())),
                             cvRound(chartTop + row * pitch.y + patch.height / 2 + 15), 30);
                     }
                 };
                 caption(top, print.grid);
                 if (two)
                     caption(top2, print.second);
                 if (print.marginText)
                     sheet = sheet.WithMarginText();
                 if (print.mark == Mark::Bar) {
                     // 5 mm above the letters, if any.
                     const double above = print.columnLetters ? Mm(print.lettersMm) + 40 : 0;
                     sheet = sheet.WithMark({left, top - above - Mm(5) - Mm(3), chartWidth, Mm(3)});
                 } else if (print.mark == Mark::Hook) {
                     const double x = left + chartWidth + Mm(3);
                     const double y = top + chartHeight + Mm(3);
                     sheet =
                         sheet.WithMark({x - Mm(8), y, Mm(8) + Mm(1), Mm(1)}).WithMark({x, y - Mm(8), Mm(1), Mm(8)});
                 } else if (print.mark == Mark::Blot) {
                     sheet = sheet.WithMark({left + chartWidth + Mm(4), top, Mm(4), Mm(4)}, sim::Rgb{40, 60, 120});
                 }
                 sheet = sheet.Tilted(print.tilt).On(ScannerNumber(print.scanner)).Seeded(print.seed);
                 if (print.stretch != 1)
                     sheet = sheet.Stretched(print.stretch);
                 if (print.offCentre != 0)
                     sheet = sheet.OffCentre(print.offCentre);
                 if (print.weakColumn)
                     sheet = sheet.WithWeakColumn((3638 - width) / 2 + static_cast<int>(print.offCentre) +
                                                      cvRound(left + patch.width * 1.3),
                                                  0.75);
                 return Automatic(sheet);
             },
             Expect::RightOrRefused});
    }
    return cases;
}

// ---- Kinds of print beside plain grids ----

/// A frame round a chart, lines over the boundaries of a gapless one's patches, or an outline round each patch.
enum class Lines { Frame, OverBoundaries, Outlines };

/// Prints lines of dark ink `thickMm` wide round a chart laid out at (kLeft, kTop) of this many rows and columns.
Sheet WithLines(Sheet sheet, Lines lines, int rows, int columns, double patch, double gap, double thickMm,
                double awayMm)
{
    const double thick = Mm(thickMm);
    const double pitch = patch + gap;
    const double width = columns * pitch - gap;
    const double height = rows * pitch - gap;
    if (lines == Lines::Frame) {
        const double away = Mm(awayMm) + thick;
        const cv::Rect2d box(kLeft - away, kTop - away, width + 2 * away, height + 2 * away);
        return sheet.WithMark({box.x, box.y, box.width, thick})
            .WithMark({box.x, box.br().y - thick, box.width, thick})
            .WithMark({box.x, box.y + thick, thick, box.height - 2 * thick})
            .WithMark({box.br().x - thick, box.y + thick, thick, box.height - 2 * thick});
    }
    if (lines == Lines::Outlines) {
        // Round each patch, in the gap beside it, `awayMm` from the patch.
        const double ring = std::min(thick, gap / 2.5);
        const double away = Mm(awayMm);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const double x = kLeft + column * pitch - away;
                const double y = kTop + row * pitch - away;
                const double inside = patch + 2 * away;
                sheet = sheet.WithMark({x - ring, y - ring, inside + 2 * ring, ring})
                            .WithMark({x - ring, y + inside, inside + 2 * ring, ring})
                            .WithMark({x - ring, y, ring, inside})
                            .WithMark({x + inside, y, ring, inside});
            }
        }
        return sheet;
    }
    for (int column = 0; column <= columns; ++column)
        sheet = sheet.WithMark({kLeft + column * pitch - thick / 2, kTop - thick / 2, thick, height + thick});
    for (int row = 0; row <= rows; ++row)
        sheet = sheet.WithMark({kLeft - thick / 2, kTop + row * pitch - thick / 2, width + thick, thick});
    return sheet;
}

/// A sheet whose print changed after it was laid out: the scanner reads the painted page, while the patches stay
/// where the layout put them.
Prepared Repainted(const Sheet& layout, const std::function<void(cv::Mat3b&)>& paint,
                   const std::function<Sheet(const Sheet&)>& place)
{
    cv::Mat3b picture = layout.ColourPage();
    paint(picture);
    Prepared setup = Automatic(place(layout));
    setup.scanned = place(Sheet(picture));
    return setup;
}

/// Scales the ink of every pixel, as uneven printing does: 1 leaves it, 0 takes it away.
std::function<void(cv::Mat3b&)> InkTimes(const std::function<double(int x, int y)>& gain)
{
    return [gain](cv::Mat3b& picture) {
        for (int y = 0; y < picture.rows; ++y) {
            for (int x = 0; x < picture.cols; ++x) {
                cv::Vec3b& pixel = picture(y, x);
                const double share = gain(x, y);
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] = cv::saturate_cast<uchar>(255 - (255 - pixel[channel]) * share);
            }
        }
    };
}

/// A grid of rows 7.7 mm tall and 0.3 mm apart, letters above its columns, on tinted paper and scanned softly. Its
/// first row holds two patches of about the paper's grey and its last row two light ones: the lines found along those
/// rows' faint edges on the gaps turn half a degree from the print and lie 4 to 7 px inside the rows, and taken for
/// the gaps' sides they laid both rows 2 px outwards and askew, the first row's end 3.9 px off as success. Its twin,
/// turned 0.02 degrees less, was right.
std::vector<SweepCase> LightRowsOnNarrowGaps()
{
    std::vector<SweepCase> cases;
    for (const double tilt : {1.335, 1.315}) {
        const std::string name = "LightRowsNarrowGaps_4x5_patch8p9x7p7_gap0p3_target_letters_tint0p93_tilt" +
                                 Number(tilt) + "_shadow_blur2p05";
        cases.push_back(
            {name, "grid, narrow gaps and captions", [=] {
                 constexpr unsigned seed = 29184;
                 const double width = Mm(8.9);
                 const double height = Mm(7.7);
                 const double gap = Mm(0.3);
                 constexpr double left = 237;
                 const double top = 162 + Mm(5.25) + 32;
                 Sheet printed =
                     Sheet(cvCeil(left + 5 * (width + gap) - gap + 142), cvCeil(top + 4 * (height + gap) - gap + 650))
                         .With(Chart(4, 5)
                                   .At(left, top)
                                   .Patches(width, height)
                                   .Gaps(gap, gap)
                                   .Coloured(Palette::Target, seed));
                 for (int column = 0; column < 5; ++column) {
                     const std::string letter(1, static_cast<char>('A' + column));
                     printed = printed.WithText(
                         letter, cvRound(left + column * (width + gap) + width / 2 - TextWidth(letter, 30) / 2.0),
                         cvRound(top - Mm(5.25)));
                 }
                 const auto tinted = [](cv::Mat3b& picture) {
                     const double tint[] = {0.92995, 0.93, 0.94218};
                     for (cv::Vec3b& pixel : picture) {
                         for (int channel = 0; channel < 3; ++channel)
                             pixel[channel] = cv::saturate_cast<uchar>(pixel[channel] * tint[channel]);
                     }
                 };
                 Scanner scanner = Scanner::ShadowLine();
                 scanner.blur = 2.05;
                 return Repainted(printed, tinted,
                                  [=](const Sheet& sheet) { return sheet.Tilted(tilt).On(scanner).Seeded(seed); });
             }});
    }
    return cases;
}

/// A printer target whose page is turned a quarter clockwise, with room below for the head: its strips run across the
/// feed, its old columns are rows from the top and its old rows are columns from the right.
Prepared TurnedTarget(const std::string& colours, const std::string& layout, double tilt, int scanner)
{
    const PrinterTarget upright(colours, layout);
    auto turned = std::make_shared<PrinterTarget>(upright);
    const double height = upright.page.rows;
    const auto turn = [height](const cv::Rect2d& box) {
        return cv::Rect2d(height - box.y - box.height, box.x, box.height, box.width);
    };
    cv::Mat page;
    cv::rotate(upright.page, page, cv::ROTATE_90_CLOCKWISE);
    cv::copyMakeBorder(page, turned->page, 0, cvCeil(kBottom), 0, 0, cv::BORDER_CONSTANT, cv::Scalar::all(255));
    std::size_t rows = 0;
    for (const auto& column : upright.printed)
        rows = std::max(rows, column.size());
    turned->printed.assign(rows, {});
    for (const auto& column : upright.printed) {
        for (std::size_t row = 0; row < column.size(); ++row)
            turned->printed[rows - 1 - row].push_back(turn(column[row]));
    }
    std::ranges::transform(upright.marks, turned->marks.begin(), turn);
    Prepared setup;
    setup.sheet = Sheet(turned->page).Tilted(tilt).On(ScannerNumber(scanner));
    setup.printed = PrintedPatchesOf(turned->printed, setup.sheet);
    setup.patchLikeMarks = PatchLikeMarksOf(*turned);
    setup.keepAlive = turned;
    return setup;
}

/// A defined grid in the definition mode, with row numbers 2 mm left of it and a frame round both, whose middle row
/// is light: on a soft scan the first light patch shows no edge of its own against the paper, and the edge found
/// beyond it is its number's, 26 px out. The print spans the defined extent along its other rows, and taken for the
/// chart's end that edge put the patch 22 px off as the edges carried over the chart tell it, and the sheet was
/// refused. Its twin without numbers shows the same chart.
std::vector<SweepCase> LightRowBesideNumbers()
{
    constexpr int kRows = 3;
    constexpr int kColumns = 3;
    // About 11 levels darker than the paper: too faint a step for an edge of its own on so soft a scan.
    constexpr sim::Rgb kLight[kColumns] = {{244, 233, 249}, {230, 243, 247}, {226, 234, 242}};
    constexpr int kNumberHeight = 30;
    std::vector<SweepCase> cases;
    for (const bool numbered : {true, false}) {
        const std::string name = std::string("Defined_lightRow_3x3_patch14p3_gap1p35_tilt0p85_blur1p85_bright") +
                                 (numbered ? "_numbers" : "");
        cases.push_back({name, "definition mode, grid", [=] {
                             const double patch = Mm(14.3);
                             const double gap = Mm(1.35);
                             const double pitch = patch + gap;
                             Chart chart = GridAtTopLeft(kRows, kColumns, patch, gap, Palette::Distinct, 39);
                             for (int column = 0; column < kColumns; ++column)
                                 chart = chart.Painted(1, column, kLight[column]);
                             Sheet printed = SheetFor(kRows, kColumns, patch, gap).With(chart);
                             for (int row = 0; numbered && row < kRows; ++row) {
                                 const std::string number = std::to_string(row + 1);
                                 printed = printed.WithText(
                                     number, cvRound(kLeft - Mm(1.5) - TextWidth(number, kNumberHeight)),
                                     cvRound(kTop + row * pitch + patch / 2 + kNumberHeight / 2.0), kNumberHeight);
                             }
                             printed = WithLines(printed, Lines::Frame, kRows, kColumns, patch, gap, 0.5, 5);
                             Scanner soft = Scanner::BrightBacking();
                             soft.blur = 1.85;
                             return Defined(printed, printed.Tilted(0.85).On(soft).Seeded(16732), RECOG_DEFINITION);
                         }});
    }
    return cases;
}

/// A target of ten rows with gaps of 0.6 mm, row numbers 1.25 mm left of it and a title above, whose ninth row holds
/// two patches nearly of the paper's grey: round that row the gaps show one side only under some patches, and the edge
/// lines run slantwise from one side of the gap to the other. The row's centre line, laid between a side and a line so
/// laid, leaned by 2.5 px and lay 1.6 px off its place at its middle, each under the checks of lean and pitch, and its
/// last patches were measured 3.7 and 4.0 px off as success; refused for it, the grid is laid on its print's lattice.
/// Its twin prints those two patches in darker greys, whose edges show all along, and is read as it was.
std::vector<SweepCase> LightPatchesInARowOfNarrowGaps()
{
    constexpr int kRows = 10;
    constexpr int kColumns = 6;
    constexpr unsigned kSeed = 43227;
    std::vector<SweepCase> cases;
    for (const bool light : {true, false}) {
        const std::string name =
            std::string("NarrowGapsLightInRow_10x6_patch11p4_gap0p6_numbers_title_tilt0p98_shadow") +
            (light ? "" : "_twin");
        cases.push_back(
            {name, "grid, dark, light or like tones", [=] {
                 const double patch = Mm(11.4);
                 const double gap = Mm(0.6);
                 const double pitch = patch + gap;
                 const double width = kColumns * pitch - gap;
                 constexpr int kTitleHeight = 34;
                 const double left = 164 + Mm(1.25) + 21.0 * 2 + 4;
                 const double top = 84 + Mm(8) + kTitleHeight + 4;
                 Chart chart = Chart(kRows, kColumns)
                                   .At(left, top)
                                   .Patches(patch, patch)
                                   .Gaps(gap, gap)
                                   .Coloured(Palette::Target, kSeed);
                 for (int column = 0; column < 3; ++column)
                     chart = chart.Painted(2, column, sim::Rgb::Grey(static_cast<std::uint8_t>(40 + column % 2)));
                 if (!light) {
                     chart = chart.Painted(8, 3, sim::Rgb::Grey(90));
                     chart = chart.Painted(8, 4, sim::Rgb::Grey(170));
                 }
                 Sheet printed = Sheet(cvCeil(left + width + 74), cvCeil(top + kRows * pitch - gap + 474)).With(chart);
                 for (int row = 0; row < kRows; ++row) {
                     const std::string number = std::to_string(row + 1);
                     printed = printed.WithText(number, cvRound(left - Mm(1.25) - TextWidth(number, 30)),
                                                cvRound(top + row * pitch + patch / 2 + 15));
                 }
                 printed = printed.WithText(FittedText("Printer profile chart 2 of 3, glossy", kTitleHeight, width),
                                            cvRound(left), cvRound(top - Mm(8)), kTitleHeight);
                 return Automatic(printed.Tilted(0.98).On(Scanner::ShadowLine()).Seeded(kSeed));
             }});
    }
    return cases;
}

/// Grids whose outer row prints a few levels under the paper's white, so that the cut-out of the chart ends before it
/// and no line is laid there. A grid of ten rows with gaps of 0.55 mm and row numbers, whose last row reads 4 to 6
/// levels under the paper on a soft scan, each window too faint alone; and separate patches with gaps of 3.75 mm under
/// column letters and a title, a second chart below, each patch a chart of its own, whose first row reads 7 to 8
/// levels under the paper on a noisy scan, where the paper round each lone patch lies over its neighbours, the light
/// row among them. Both were measured without that row as success; they are refused now. Their twins print that row
/// in the paper's white, and are read as before.
std::vector<SweepCase> FaintOuterRows()
{
    const auto lightRow = [](int row, int columns, int grey, bool faint) {
        return [=](Chart chart) {
            for (int column = 0; column < columns; ++column)
                chart = chart.Painted(row, column,
                                      sim::Rgb::Grey(static_cast<std::uint8_t>(faint ? grey - column % 3 : 255)));
            return chart;
        };
    };
    const auto lastRow = [=](bool faint) {
        return [=] {
            constexpr int kRows = 10;
            constexpr int kColumns = 5;
            const double width = Mm(5.7);
            const double height = Mm(8.25);
            const double gap = Mm(0.55);
            const double left = kLeft + Mm(2.5) + 21.0 * 2 + 4;
            const Chart chart = lightRow(kRows - 1, kColumns, 250, faint)(Chart(kRows, kColumns)
                                                                              .At(left, kTop)
                                                                              .Patches(width, height)
                                                                              .Gaps(gap, gap)
                                                                              .Coloured(Palette::Distinct, 9383));
            Sheet printed =
                Sheet(cvCeil(2 * left + kColumns * (width + gap)), cvCeil(kTop + kRows * (height + gap) + kBottom))
                    .With(chart);
            for (int row = 0; row < kRows; ++row) {
                const std::string number = std::to_string(row + 1);
                printed = printed.WithText(number, cvRound(left - Mm(2.5) - TextWidth(number, 30)),
                                           cvRound(kTop + row * (height + gap) + height / 2 + 15));
            }
            Scanner soft = Scanner::BrightBacking();
            soft.blur = 1.35;
            return Automatic(printed.Tilted(-1.5).On(soft).Seeded(9383));
        };
    };
    const auto firstRow = [=](bool faint) {
        return [=] {
            constexpr int kColumns = 6;
            const double patch = Mm(7.5);
            const double gap = Mm(3.75);
            const double width = kColumns * (patch + gap) - gap;
            const double height = 4 * (patch + gap) - gap;
            constexpr int kTitleHeight = 48;
            const double left = kLeft;
            const double top = kTop + Mm(9) + kTitleHeight + 4;
            const double second = top + height + Mm(12);
            const double secondHeight = 3 * Mm(10.65 + 1.5);
            const Chart chart = lightRow(0, kColumns, 247, faint)(
                Chart(4, kColumns).At(left, top).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, 6250));
            Sheet printed =
                Sheet(cvCeil(2 * left + 6 * Mm(10.65 + 1.5)), cvCeil(second + secondHeight + kBottom))
                    .With(chart)
                    .With(
                        Chart(3, 6).At(left, second).Patches(Mm(10.65)).Gaps(Mm(1.5)).Coloured(Palette::Target, 6351));
            for (int column = 0; column < kColumns; ++column) {
                const std::string letter(1, static_cast<char>('A' + column));
                printed = printed.WithText(
                    letter, cvRound(left + column * (patch + gap) + patch / 2 - TextWidth(letter, 30) / 2.0),
                    cvRound(top - Mm(4.75)));
            }
            printed = printed.WithText(FittedText("Printer profile chart 2 of 3, glossy", kTitleHeight, width),
                                       cvRound(left), cvRound(top - Mm(9)), kTitleHeight);
            return Automatic(printed.Tilted(1.28).On(NoisyAndUneven(Scanner::BrightBacking(), 2.5, 0.03)).Seeded(6250));
        };
    };
    std::vector<SweepCase> cases;
    for (const bool faint : {true, false}) {
        const std::string twin = faint ? "" : "_twin";
        const Expect expect = faint ? Expect::RightOrRefused : Expect::Right;
        cases.push_back({"FaintLastRow250_10x5_patch5p7x8p25_gap0p55_numbers_tiltm1p5_bright_blur1p35" + twin,
                         "grid, light outer row", lastRow(faint), expect});
        cases.push_back({"FaintFirstRow247_4x6_patch7p5_gap3p75_letters_title_below_tilt1p28_bright_noise2p5" + twin,
                         "grid, light outer row", firstRow(faint), expect});
    }
    return cases;
}

/// Rows of separate 8.8 mm patches 4.35 mm apart, each cut out as a chart of its own, whose last row's first patch
/// prints a light grey, 10 levels under the paper on a soft, noisy and uneven scan: the cut-out took it for paper, and
/// the ring round that row, over the row above and over the light patch itself, read 3 levels under the paper just
/// beyond it, so that the patch fell a level short of a light tint's 6 under that ring and went unmeasured as success.
/// It is refused now. Its twin prints that patch a few levels darker, which is cut out with its row, and is read right.
std::vector<SweepCase> LightEndPatchOfRowsApart()
{
    const auto sheet = [](int grey) {
        return [=] {
            constexpr int kRows = 6;
            constexpr int kColumns = 7;
            const double patch = Mm(8.8);
            const double across = Mm(0.7);
            const double down = Mm(4.35);
            constexpr double kLeftMargin = 286;
            constexpr double kTopMargin = 158;
            const Chart chart = Chart(kRows, kColumns)
                                    .At(kLeftMargin, kTopMargin)
                                    .Patches(patch)
                                    .Gaps(across, down)
                                    .Coloured(Palette::Target, 79689)
                                    .Painted(kRows - 1, 0, sim::Rgb::Grey(static_cast<std::uint8_t>(grey)));
            const Sheet printed(cvCeil(kLeftMargin + kColumns * (patch + across) - across + 238),
                                cvCeil(kTopMargin + kRows * (patch + down) - down + 527));
            Scanner soft = NoisyAndUneven(Scanner::BrightBacking(), 2.5, 0.04);
            soft.blur = 2.1;
            return Automatic(printed.With(chart).Tilted(-1.32).On(soft).Seeded(79689));
        };
    };
    constexpr const char* kLayout = "_6x7_patch8p8_gaps0p7x4p35_target_tiltm1p32_bright_noise2p5_uneven0p04_blur2p1";
    return {{std::string("LightEndPatch246") + kLayout, "grid, light outer row", sheet(246), Expect::RightOrRefused},
            {std::string("LightEndPatch236") + kLayout + "_twin", "grid, light outer row", sheet(236), Expect::Right}};
}

/// Print left unmeasured beside a chart that was read. A 5 x 2 chart of separate 5.95 mm patches, as far apart across
/// as they are broad, with row numbers, whose first column prints 241 to 243 grey on a noisy shadow scan: it was not
/// cut out with the chart, and the second column, read as a single strip, was measured alone as success, its light
/// neighbour a whole patch's gap beyond it. A gapless 6 x 3 chart beside a gapless 2 x 5 ramp of 7.4 mm patches, 18.25
/// mm to its right, which gave no grid: cut out as one solid piece one of the first chart's pitches tall, as a start
/// bar is, it was passed over, and its patches went unmeasured as success. A 10 x 7 ramp chart of 8.55 x 11.2 mm
/// patches, 0.8 mm apart, on 0.95-tinted paper, whose second column prints 245 to 247 grey, 6 levels under the paper
/// on a shadow scan: the scan's paper threshold took that column for paper, and the first column and the other five
/// were read as two charts, the light column between them left unmeasured as success. All three are refused now.
/// Their twins print the first light column in the paper's white, a solid bar of one ink in the second chart's place,
/// and the inner column 15 levels darker, which is cut out with the chart, and are read as before.
std::vector<SweepCase> PrintLeftUnmeasuredBesideAChart()
{
    const auto lightColumn = [](bool light) {
        return [=] {
            constexpr int kRows = 5;
            const double patch = Mm(5.95);
            const double across = Mm(5.95);
            const double down = Mm(3.55);
            const double left = 308 + Mm(4.25) + 21.0 + 4;
            const double top = 244;
            Chart chart =
                Chart(kRows, 2).At(left, top).Patches(patch).Gaps(across, down).Coloured(Palette::Target, 77160);
            for (int row = 0; row < kRows; ++row)
                chart = chart.Painted(row, 0, sim::Rgb::Grey(static_cast<std::uint8_t>(light ? 243 - row % 3 : 255)));
            Sheet printed =
                Sheet(cvCeil(left + 2 * patch + across + 263), cvCeil(top + kRows * (patch + down) + 695)).With(chart);
            for (int row = 0; row < kRows; ++row) {
                const std::string number = std::to_string(row + 1);
                printed = printed.WithText(number, cvRound(left - Mm(4.25) - TextWidth(number, 30)),
                                           cvRound(top + row * (patch + down) + patch / 2 + 15));
            }
            return Automatic(printed.Tilted(-1.07).On(NoisyAndUneven(Scanner::ShadowLine(), 3.5, 0.01)).Seeded(77160));
        };
    };
    const auto secondChart = [](bool patches) {
        return [=] {
            const double patch = Mm(11.45);
            const double left = 234;
            const double top = 153;
            const double second = left + 3 * patch + Mm(18.25);
            const double small = Mm(7.4);
            const Chart chart = Chart(6, 3)
                                    .At(left, top)
                                    .Patches(patch)
                                    .Gaps(0)
                                    .Coloured(Palette::Target, 45068)
                                    .Painted(3, 1, sim::Rgb::Grey(120))
                                    .Painted(3, 2, sim::Rgb::Grey(121));
            Sheet printed = Sheet(cvCeil(second + 5 * small + 318), cvCeil(top + 6 * patch + 619)).With(chart);
            const Chart beside = Chart(2, 5).At(second, top).Patches(small).Gaps(0).Coloured(Palette::Ramps, 45169);
            printed = patches ? printed.With(beside) : printed.WithMark({second, top, 5 * small, 2 * small});
            return Automatic(printed.Tilted(0.54).On(Scanner::ShadowLine()).Seeded(45068));
        };
    };
    const auto innerColumn = [](bool light) {
        return [=] {
            constexpr int kRows = 10;
            constexpr int kColumns = 7;
            const double width = Mm(8.55);
            const double height = Mm(11.2);
            const double gap = Mm(0.8);
            const double left = 262 + Mm(4.25) + 2 * 21.0 + 4;
            const double top = 268;
            Chart chart = Chart(kRows, kColumns)
                              .At(left, top)
                              .Patches(width, height)
                              .Gaps(gap, gap)
                              .Coloured(Palette::Ramps, 72853);
            for (int row = 0; row < kRows; ++row)
                chart = chart.Painted(row, 1, sim::Rgb::Grey(static_cast<std::uint8_t>((light ? 247 : 232) - row % 3)));
            Sheet printed = Sheet(cvCeil(left + kColumns * (width + gap) - gap + 144),
                                  cvCeil(top + kRows * (height + gap) - gap + 653))
                                .With(chart);
            for (int row = 0; row < kRows; ++row) {
                const std::string number = std::to_string(row + 1);
                printed = printed.WithText(number, cvRound(left - Mm(4.25) - TextWidth(number, 30)),
                                           cvRound(top + row * (height + gap) + height / 2 + 15));
            }
            const auto tinted = [](cv::Mat3b& picture) {
                for (cv::Vec3b& pixel : picture) {
                    for (int channel = 0; channel < 3; ++channel)
                        pixel[channel] = cv::saturate_cast<uchar>(pixel[channel] * 0.95);
                }
            };
            return Repainted(printed.WithMarginText(), tinted, [](const Sheet& sheet) {
                return sheet.Tilted(-1.28).On(Scanner::ShadowLine()).Seeded(72853);
            });
        };
    };
    // Column gaps three times the row gaps part the chart into its columns, each read as a strip of a lower
    // confidence than the grid below it, and set aside; alone, the strips are all kept. So is a single column.
    const auto columnsOverAGrid = [](int count, bool grid) {
        return [=] {
            const double width = Mm(7.05);
            const double height = Mm(13.4);
            const double across = Mm(5.4);
            const double down = Mm(1.9);
            const double left = 66;
            const double top = 179;
            const double below = top + 9 * (height + down) - down + Mm(7);
            const Chart columns = Chart(9, count)
                                      .At(left, top)
                                      .Patches(width, height)
                                      .Gaps(across, down)
                                      .Coloured(Palette::Target, 48691);
            const Chart lower =
                Chart(4, 3).At(left, below).Patches(Mm(13), Mm(8.9)).Gaps(Mm(0.65)).Coloured(Palette::Target, 57522);
            Sheet printed = Sheet(cvCeil(left + 9 * (width + across) - across + 154),
                                  cvCeil(below + 4 * Mm(8.9) + 3 * Mm(0.65) + 437))
                                .With(columns);
            if (grid)
                printed = printed.With(lower);
            return Automatic(printed.Tilted(-0.69).OffCentre(-763.25).On(Scanner::ShadowLine()).Seeded(32621));
        };
    };
    // A gapless chart whose fifth column is the paper's white from its fifth row down, that row printed 15 levels
    // darker than the faint row of the target that was cut in two there: it is cut out whole and read.
    const auto faintRow = [] {
        return [] {
            constexpr int kRows = 9;
            constexpr int kColumns = 5;
            constexpr int kFaint = 4;
            const double patch = Mm(10);
            const double left = 246;
            const double top = 231;
            Chart chart =
                Chart(kRows, kColumns).At(left, top).Patches(patch).Gaps(0).Coloured(Palette::Distinct, 64854);
            for (int row = kFaint; row < kRows; ++row)
                chart = chart.Painted(row, kColumns - 1, sim::kPaperWhite);
            for (int column = 0; column + 1 < kColumns; ++column)
                chart =
                    chart.Painted(kFaint, column, sim::Rgb::Grey(static_cast<std::uint8_t>(240 - 2 * (column % 2))));
            const Sheet printed =
                Sheet(cvCeil(left + kColumns * patch + 301), cvCeil(top + kRows * patch + 617)).With(chart);
            return Automatic(printed.Tilted(-0.86).On(Scanner::BrightBacking()).Seeded(64854));
        };
    };
    std::vector<SweepCase> cases{{"FaintRow240_9x5_patch10_gap0_lowerNarrower_tiltm0p86_bright_twin",
                                  "grid, light outer row", faintRow(), Expect::Right}};
    for (const bool fault : {true, false}) {
        const std::string twin = fault ? "" : "_twin";
        const Expect expect = fault ? Expect::RightOrRefused : Expect::Right;
        cases.push_back(
            {"ColumnsApart_9x9_patch7p05x13p4_gaps5p4x1p9_below7_4x3p13x8p9_tiltm0p69_shadow_offm763" + twin,
             "marks and two charts", columnsOverAGrid(9, fault), expect});
        cases.push_back({"ColumnApart_9x1_patch7p05x13p4_below7_4x3p13x8p9_tiltm0p69_shadow_offm763" + twin,
                         "marks and two charts", columnsOverAGrid(1, fault), expect});
        cases.push_back({"LightColumn243_5x2_patch5p95_gaps5p95x3p55_numbers_tiltm1p07_shadow_noise3p5" + twin,
                         "grid, light outer row", lightColumn(fault), expect});
        cases.push_back(
            {"LightInnerColumn247_10x7_patch8p55x11p2_gap0p8_ramps_numbers_tint0p95_tiltm1p28_shadow" + twin,
             "grid, light outer row", innerColumn(fault), expect});
        cases.push_back({"GaplessChartBeside_6x3_patch11p45_gap0_right2x5p7p4_tilt0p54_shadow" + twin,
                         "marks and two charts", secondChart(fault), expect});
    }
    return cases;
}

/// Charts read in line, gapless or with gaps of 1 mm, most of whose patches print the paper's white, scattered with no
/// bare line. Where their print lies on both colours of a checkerboard laid on the cells they are read; where it lies
/// on one, but for a cell, they look like staggered rows read at half the pitch with paper-white patches among the gaps
/// and a mark in one gap, and are refused.
std::vector<SweepCase> MostlyPaperWhiteCharts()
{
    const auto chart = [](std::vector<std::string> rows, double gapMm, double tilt) {
        return [=] {
            const int height = static_cast<int>(rows.size());
            const int width = static_cast<int>(rows.front().size());
            const double patch = Mm(10);
            const double gap = Mm(gapMm);
            Chart printed =
                Chart(height, width).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, 4242);
            for (int row = 0; row < height; ++row) {
                for (int column = 0; column < width; ++column) {
                    const char cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                    printed = printed.Painted(row, column,
                                              sim::Rgb::Grey(cell == '.'
                                                                 ? sim::kPaperWhite.red
                                                                 : static_cast<std::uint8_t>(40 + 18 * (cell - 'a'))));
                }
            }
            return Automatic(
                SheetFor(height, width, patch, gap).With(printed).Tilted(tilt).On(ScannerNumber(kShadow)).Seeded(4242));
        };
    };
    // By letter, a patch; '.', a patch of the paper's white.
    const struct {
        const char* name;
        std::vector<std::string> rows;
        bool oneColour; ///< Its print lies on one colour of the checkerboard, but for a cell.
    } layouts[] = {
        {"half4x4", {".ab.", "c.de", "fgh.", ".i.."}, false},
        {"eight4x4", {"a...", ".b.c", "d.e.", "fg.h"}, true},
        {"diagonal4x4", {"a...", ".b..", "..c.", "...d"}, true},
        {"six4x5", {".a.b.", "c...d", ".e...", "..f.."}, true},
    };
    std::vector<SweepCase> cases;
    for (const auto& [name, rows, oneColour] : layouts) {
        for (const double gap : {0.0, 1.0}) {
            for (const double tilt : {0.0, 0.6}) {
                cases.push_back({std::string("MostlyPaperWhite_") + name + "_gap" + Number(gap) + "_tilt" +
                                     Number(tilt) + "_shadow",
                                 "grid", chart(rows, gap, tilt), oneColour ? kMayRefuse : Expect::Right});
            }
        }
    }
    return cases;
}

/// Charts that users print beside the sweep's plain grids: framed or lined, of very dark, light or like tones, on
/// tinted paper or scanned softly, printed unevenly, with large patches, and printer targets turned a quarter.
std::vector<SweepCase> OtherPrints()
{
    const auto grid = [](int rows, int columns, double patchMm, double gapMm, Palette palette, unsigned seed) {
        const double patch = Mm(patchMm);
        const double gap = Mm(gapMm);
        return SheetFor(rows, columns, patch, gap)
            .With(Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(palette, seed));
    };
    const auto place = [](double tilt, int scanner, unsigned seed) {
        return [=](const Sheet& sheet) { return sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed); };
    };
    const auto lined = [=](Lines lines, int rows, int columns, double patchMm, double gapMm, double thickMm,
                           double awayMm, double tilt, int scanner, unsigned seed, Palette palette = Palette::Target) {
        return [=] {
            const Sheet sheet = WithLines(grid(rows, columns, patchMm, gapMm, palette, seed), lines, rows, columns,
                                          Mm(patchMm), Mm(gapMm), thickMm, awayMm);
            return Automatic(place(tilt, scanner, seed)(sheet));
        };
    };
    // Lines over a gapless grid's boundaries and round it, read by a scanner of `noise` levels of noise.
    const auto noisyLined = [=](int rows, int columns, double patchMm, double thickMm, double tilt, double noise,
                                unsigned seed) {
        return [=] {
            const Sheet sheet = WithLines(grid(rows, columns, patchMm, 0, Palette::Distinct, seed),
                                          Lines::OverBoundaries, rows, columns, Mm(patchMm), 0, thickMm, 0);
            const Scanner scanning = NoisyAndUneven(ScannerNumber(kShadow), noise, 0.02);
            return Automatic(sheet.Tilted(tilt).On(scanning).Seeded(seed));
        };
    };
    // A small grid read by a dim scanner: noise and uneven column gains.
    const auto noisy = [=](int rows, int columns, double patchMm, double gapMm, Palette palette, double tilt,
                           int scanner, unsigned seed) {
        return [=] {
            const Scanner scanning = NoisyAndUneven(ScannerNumber(scanner), 3.5, 0.03);
            return Automatic(grid(rows, columns, patchMm, gapMm, palette, seed).Tilted(tilt).On(scanning).Seeded(seed));
        };
    };
    // A grid whose ink spread, blurred by 2.2 px as printed, read by a dim scanner on the bright backing.
    const auto inkSpread = [=](int rows, int columns, double patchMm, double gapMm, double tilt, unsigned seed) {
        return [=] {
            const Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 3.5, 0.03);
            return Repainted(
                grid(rows, columns, patchMm, gapMm, Palette::Target, seed),
                [](cv::Mat3b& picture) { cv::GaussianBlur(picture, picture, {}, 2.2); },
                [=](const Sheet& sheet) { return sheet.Tilted(tilt).On(scanning).Seeded(seed); });
        };
    };
    // A grid whose first or last column is printed `share` times as wide as the others, outwards from its inner edge.
    // `paint` may give patches of the outer column, or of the next one in, greys of their own.
    const auto widerOuter = [](bool first, double share, int rows, int columns, double patchMm, double gapMm,
                               double tilt, int scanner, unsigned seed,
                               const std::function<void(Chart&, Chart&)>& paint = {}) {
        return [=] {
            const double patch = Mm(patchMm);
            const double gap = Mm(gapMm);
            const double wide = share * patch;
            const double inner = (columns - 1) * (patch + gap) - gap;
            Chart outer = Chart(rows, 1).Patches(wide, patch).Gaps(gap).Coloured(Palette::Target, seed + 7);
            Chart others = Chart(rows, columns - 1).Patches(patch).Gaps(gap).Coloured(Palette::Target, seed);
            if (paint)
                paint(outer, others);
            Sheet sheet(cvCeil(2 * kLeft + inner + gap + wide), cvCeil(kTop + rows * (patch + gap) - gap + kBottom));
            sheet = sheet.With(outer.At(first ? kLeft : kLeft + inner + gap, kTop))
                        .With(others.At(first ? kLeft + wide + gap : kLeft, kTop));
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    // Five gapless rows of 8.7 mm patches of distinct colours, on a sheet as wide as five such columns, whose first
    // column is printed `share` times as wide, outwards from its inner edge.
    const auto distinctNarrowerFirst = [](double share, double tilt, int scanner, unsigned seed) {
        return [=] {
            const double patch = Mm(8.7);
            const double first = share * patch;
            const Chart outer = Chart(5, 1).At(kLeft, kTop).Patches(first, patch).Coloured(Palette::Distinct, seed + 7);
            const Chart others = Chart(5, 4).At(kLeft + first, kTop).Patches(patch).Coloured(Palette::Distinct, seed);
            const Sheet sheet = SheetFor(5, 5, patch, 0).With(outer).With(others);
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    // The same rows on the shadow scanner, that first column light (grey 196 to 220 from the first row down), with a
    // number 44 px high centred on each of its patches.
    const auto numberedLightNarrowerFirst = [](double share, double tilt) {
        return [=] {
            constexpr int kHeight = 44;
            constexpr unsigned kSeed = 4986;
            const double patch = Mm(8.7);
            const double first = share * patch;
            Chart outer = Chart(5, 1).At(kLeft, kTop).Patches(first, patch).Coloured(Palette::Distinct, kSeed + 7);
            for (int row = 0; row < 5; ++row)
                outer = outer.Painted(row, 0, sim::Rgb::Grey(static_cast<std::uint8_t>(196 + 6 * row)));
            const Chart others = Chart(5, 4).At(kLeft + first, kTop).Patches(patch).Coloured(Palette::Distinct, kSeed);
            Sheet sheet = SheetFor(5, 5, patch, 0).With(outer).With(others);
            for (int row = 0; row < 5; ++row) {
                const std::string number = std::to_string(row + 11);
                sheet = sheet.WithText(number, cvRound(kLeft + first / 2 - TextWidth(number, kHeight) / 2.0),
                                       cvRound(kTop + (row + 0.5) * patch + kHeight / 2), kHeight);
            }
            return Automatic(sheet.Tilted(tilt).On(Scanner::ShadowLine()).Seeded(kSeed));
        };
    };
    // Five gapless rows of a 10 mm tone ramp whose last column is nearly the paper's white, with or without a number
    // 30 px high printed in the middle of each of that column's patches.
    const auto numberedLightLast = [](bool numbers) {
        return [=] {
            constexpr int kSize = 5;
            const double patch = Mm(10);
            const double left = 260;
            const double top = 320;
            Chart chart = Chart(kSize, kSize).At(left, top).Patches(patch).Gaps(0).Coloured(Palette::Ramps, 401);
            for (int row = 0; row < kSize; ++row)
                chart = chart.Painted(row, kSize - 1, sim::Rgb::Grey(static_cast<std::uint8_t>(246 - (row + 4) % 3)));
            Sheet sheet = Sheet(cvCeil(2 * left + kSize * patch), cvCeil(top + kSize * patch + 460)).With(chart);
            for (int row = 0; numbers && row < kSize; ++row) {
                const std::string number = std::to_string(kSize * (row + 1));
                sheet = sheet.WithText(number, cvRound(left + (kSize - 0.5) * patch - TextWidth(number, 30) / 2.0),
                                       cvRound(top + (row + 0.5) * patch + 15), 30);
            }
            return Automatic(sheet.Tilted(0.6).On(Scanner::ShadowLine()).Seeded(3061));
        };
    };
    // The outer column's patches black, light grey and the paper's white, from the first row down.
    const auto whiteLastOuter = [](Chart& outer, Chart&) {
        outer =
            outer.Painted(0, 0, sim::Rgb::Grey(20)).Painted(1, 0, sim::Rgb::Grey(200)).Painted(2, 0, sim::kPaperWhite);
    };
    // The outer column of five rows: dark and mid grey in the first two, the paper's white below.
    const auto whiteBelowOuter = [](Chart& outer, Chart&) {
        outer = outer.Painted(0, 0, sim::Rgb::Grey(32)).Painted(1, 0, sim::Rgb::Grey(143));
        for (int row = 2; row < 5; ++row)
            outer = outer.Painted(row, 0, sim::kPaperWhite);
    };
    // That outer column, the next column's first two patches of its greys.
    const auto likeNextOuter = [whiteBelowOuter](Chart& outer, Chart& others) {
        whiteBelowOuter(outer, others);
        others = others.Painted(0, 0, sim::Rgb::Grey(32)).Painted(1, 0, sim::Rgb::Grey(143));
    };
    // Two rows of 1 + `columns` patches of 12.85 mm (or `patchMm`), 0.05 mm apart along the rows and 2.1 mm (or
    // `rowGapMm`) between them, whose first column is printed `share` times as wide, outwards from its inner edge.
    const auto twoRowStrips = [](double share, unsigned seed, double patchMm = 12.85, double rowGapMm = 2.1,
                                 double tilt = 0.04, int columns = 7) {
        return [=] {
            const double patch = Mm(patchMm);
            const double columnGap = Mm(0.05);
            const double rowGap = Mm(rowGapMm);
            const double wide = share * patch;
            const Chart outer = Chart(2, 1)
                                    .At(kLeft, kTop)
                                    .Patches(wide, patch)
                                    .Gaps(columnGap, rowGap)
                                    .Coloured(Palette::Target, seed + 7);
            const Chart others = Chart(2, columns)
                                     .At(kLeft + wide + columnGap, kTop)
                                     .Patches(patch)
                                     .Gaps(columnGap, rowGap)
                                     .Coloured(Palette::Target, seed);
            const Sheet sheet(cvCeil(2 * kLeft + wide + columns * (patch + columnGap)),
                              cvCeil(kTop + 2 * patch + rowGap + kBottom));
            return Automatic(sheet.With(outer).With(others).Tilted(tilt).On(ScannerNumber(kBright)).Seeded(seed));
        };
    };
    // Nine rows 3 mm apart of ten patches of 10.2 by 13.4 mm, 1.15 mm apart along the rows, beside a first column of
    // patches `wideMm` wide.
    const auto wideFirstStrips = [](double wideMm) {
        return [=] {
            const double patchWidth = Mm(10.2);
            const double patchHeight = Mm(13.4);
            const double columnGap = Mm(1.15);
            const double rowGap = Mm(3);
            const double wide = Mm(wideMm);
            const Chart outer = Chart(9, 1)
                                    .At(kLeft, kTop)
                                    .Patches(wide, patchHeight)
                                    .Gaps(columnGap, rowGap)
                                    .Coloured(Palette::Distinct, 19582);
            const Chart others = Chart(9, 10)
                                     .At(kLeft + wide + columnGap, kTop)
                                     .Patches(patchWidth, patchHeight)
                                     .Gaps(columnGap, rowGap)
                                     .Coloured(Palette::Distinct, 19575);
            const Sheet sheet(cvCeil(2 * kLeft + wide + 10 * (patchWidth + columnGap)),
                              cvCeil(kTop + 9 * patchHeight + 8 * rowGap + kBottom));
            return Automatic(sheet.With(outer).With(others).Tilted(-1.33).On(ScannerNumber(kBright)).Seeded(19575));
        };
    };
    // Five gapless rows of `columns` tone ramp patches of 11.6 by 5.85 mm, each row of one tone, beside a first column
    // of patches `wideMm` wide.
    const auto wideFirstRamp = [](double wideMm, int columns) {
        return [=] {
            const double patchWidth = Mm(11.6);
            const double patchHeight = Mm(5.85);
            const double wide = Mm(wideMm);
            const Chart outer = Chart(5, 1).At(kLeft, kTop).Patches(wide, patchHeight).Coloured(Palette::Target, 5755);
            const Chart others = Chart(5, columns)
                                     .At(kLeft + wide, kTop)
                                     .Patches(patchWidth, patchHeight)
                                     .Coloured(Palette::Ramps, 5748);
            const Sheet sheet(cvCeil(2 * kLeft + wide + columns * patchWidth),
                              cvCeil(kTop + 5 * patchHeight + kBottom));
            return Automatic(sheet.With(outer).With(others).Tilted(1.32).On(ScannerNumber(kShadow)).Seeded(5748));
        };
    };
    // Two rows 4.7 mm apart of three patches of 6.85 by 6.35 mm, the second row's of nearly the paper's white, beside a
    // first column `wideMm` wide whose second patch is of the light `grey`, on a scan blurred by 1.5 px.
    const auto lightRowBesideWide = [](double wideMm, int grey, double barMm = 0) {
        return [=] {
            const double width = Mm(6.85);
            const double height = Mm(6.35);
            const double gap = Mm(4.7);
            const double wide = Mm(wideMm);
            Chart outer = Chart(2, 1).At(kLeft, kTop).Patches(wide, height).Gaps(gap).Coloured(Palette::Target, 98607);
            outer =
                outer.Painted(0, 0, sim::Rgb::Grey(60)).Painted(1, 0, sim::Rgb::Grey(static_cast<std::uint8_t>(grey)));
            Chart others = Chart(2, 3)
                               .At(kLeft + wide + gap, kTop)
                               .Patches(width, height)
                               .Gaps(gap)
                               .Coloured(Palette::Ramps, 98600);
            for (int column = 0; column < 3; ++column)
                others = others.Painted(1, column, sim::Rgb::Grey(246));
            Sheet sheet = Sheet(cvCeil(2 * kLeft + wide + 3 * (width + gap)), cvCeil(kTop + 2 * height + gap + kBottom))
                              .With(outer)
                              .With(others);
            // A bar of the dark patch's grey against the column's outer side, from 3 mm above it to 3 mm below.
            if (barMm > 0)
                sheet = sheet.WithMark({kLeft - Mm(barMm), kTop - Mm(3), Mm(barMm), 2 * height + gap + Mm(6)},
                                       sim::Rgb::Grey(60));
            Scanner scanning = ScannerNumber(kBright);
            scanning.blur = 1.5;
            return Automatic(sheet.Tilted(-0.88).On(scanning).Seeded(98600));
        };
    };
    // Seven rows of seven patches of 6.65 mm, 5.5 mm apart, beside a first column `wideMm` wide, lettered 5.25 mm
    // above, their rows numbered 2.25 mm to the left where `numbered`, in a frame 9.25 mm away, on a scan blurred by
    // 1.95 px.
    const auto numberedBesideWide = [](double wideMm, bool numbered) {
        return [=] {
            const double patch = Mm(6.65);
            const double gap = Mm(5.5);
            const double wide = Mm(wideMm);
            const double frameAway = Mm(9.25);
            const double frameThick = Mm(0.35);
            const double room = frameAway + frameThick + 2;
            const double left = 159 + room;
            const double top = 224 + std::max(Mm(5.25) + 32, room);
            const double width = wide + gap + 7 * (patch + gap) - gap;
            const double height = 7 * (patch + gap) - gap;
            Sheet sheet(cvCeil(left + width + room + 251), cvCeil(top + height + room + 483));
            sheet =
                sheet.With(Chart(7, 1).At(left, top).Patches(wide, patch).Gaps(gap).Coloured(Palette::Target, 40511))
                    .With(Chart(7, 7)
                              .At(left + wide + gap, top)
                              .Patches(patch)
                              .Gaps(gap)
                              .Coloured(Palette::Target, 40504));
            for (int column = 0; column < 8; ++column) {
                const std::string letter(1, static_cast<char>('A' + column));
                const double x = column == 0 ? left : left + wide + gap + (column - 1) * (patch + gap);
                const double w = column == 0 ? wide : patch;
                sheet =
                    sheet.WithText(letter, cvRound(x + w / 2 - TextWidth(letter, 30) / 2.0), cvRound(top - Mm(5.25)));
            }
            for (int row = 0; numbered && row < 7; ++row) {
                const std::string number = std::to_string(row + 1);
                sheet = sheet.WithText(number, cvRound(left - Mm(2.25) - TextWidth(number, 30)),
                                       cvRound(top + row * (patch + gap) + patch / 2 + 15));
            }
            const cv::Rect2d box(left - frameAway - frameThick, top - frameAway - frameThick,
                                 width + 2 * (frameAway + frameThick), height + 2 * (frameAway + frameThick));
            sheet =
                sheet.WithMark({box.x, box.y, box.width, frameThick})
                    .WithMark({box.x, box.br().y - frameThick, box.width, frameThick})
                    .WithMark({box.x, box.y + frameThick, frameThick, box.height - 2 * frameThick})
                    .WithMark({box.br().x - frameThick, box.y + frameThick, frameThick, box.height - 2 * frameThick});
            Scanner scanning = ScannerNumber(kBright);
            scanning.blur = 1.95;
            return Automatic(sheet.Tilted(1.25).On(scanning).Seeded(40504));
        };
    };
    // Seven gapless rows of four tone ramp patches (or of `palette`) of 5.35 by 7.95 mm beside a first column `wideMm`
    // wide.
    const auto wideFirstNarrowRamp = [](double wideMm, Palette palette = Palette::Ramps) {
        return [=] {
            const double width = Mm(5.35);
            const double height = Mm(7.95);
            const double wide = Mm(wideMm);
            const Chart outer = Chart(7, 1).At(kLeft, kTop).Patches(wide, height).Coloured(Palette::Target, 60837);
            const Chart others = Chart(7, 4).At(kLeft + wide, kTop).Patches(width, height).Coloured(palette, 60830);
            const Sheet sheet(cvCeil(2 * kLeft + wide + 4 * width), cvCeil(kTop + 7 * height + kBottom));
            return Automatic(sheet.With(outer).With(others).Tilted(0.76).On(ScannerNumber(kShadow)).Seeded(60830));
        };
    };
    // Five rows 1.4 mm apart of two patches of 10.4 by 6.1 mm, 1.4 mm apart, beside a first column `wideMm` wide whose
    // first patch is dark and whose last is the paper's white, printed with ink that fades by 15 % from the page's
    // left edge to its right.
    const auto fadedBesideWide = [](double wideMm) {
        return [=] {
            const double width = Mm(10.4);
            const double height = Mm(6.1);
            const double gap = Mm(1.4);
            const double wide = Mm(wideMm);
            constexpr std::array<std::array<std::uint8_t, 3>, 5> kGreys{
                {{40, 150, 185}, {160, 195, 145}, {180, 140, 170}, {150, 175, 140}, {sim::kPaperWhite.red, 145, 190}}};
            Chart outer = Chart(5, 1).At(kLeft, kTop).Patches(wide, height).Gaps(gap).Coloured(Palette::Target, 81913);
            Chart others = Chart(5, 2)
                               .At(kLeft + wide + gap, kTop)
                               .Patches(width, height)
                               .Gaps(gap)
                               .Coloured(Palette::Target, 81906);
            for (int row = 0; row < 5; ++row) {
                outer = outer.Painted(row, 0, sim::Rgb::Grey(kGreys[row][0]));
                for (int column = 0; column < 2; ++column)
                    others = others.Painted(row, column, sim::Rgb::Grey(kGreys[row][column + 1]));
            }
            const double across = 2 * kLeft + wide + 2 * (width + gap);
            const Sheet sheet =
                Sheet(cvCeil(across), cvCeil(kTop + 5 * height + 4 * gap + kBottom)).With(outer).With(others);
            return Repainted(
                sheet, InkTimes([=](int x, int) { return 1 - 0.15 * x / across; }),
                [](const Sheet& placed) { return placed.Tilted(0.08).On(ScannerNumber(kBright)).Seeded(81906); });
        };
    };
    // `rows` gapless rows of three patches of 5.55 by 14.15 mm beside a first column `wideMm` wide, whose first `like`
    // patches of the first `likeRows` rows are printed in that row's grey of the first column.
    const auto likeBesideWide = [](double wideMm, int like, int likeRows, int rows = 2) {
        return [=] {
            const double width = Mm(5.55);
            const double height = Mm(14.15);
            const double wide = Mm(wideMm);
            constexpr std::array<std::array<std::uint8_t, 4>, 5> kGreys{{{103, 61, 172, 120},
                                                                         {154, 173, 91, 60},
                                                                         {80, 140, 200, 45},
                                                                         {190, 70, 120, 150},
                                                                         {60, 110, 160, 210}}};
            Chart outer = Chart(rows, 1).At(kLeft, kTop).Patches(wide, height).Coloured(Palette::Target, 56818);
            Chart others =
                Chart(rows, 3).At(kLeft + wide, kTop).Patches(width, height).Coloured(Palette::Target, 56811);
            for (int row = 0; row < rows; ++row) {
                outer = outer.Painted(row, 0, sim::Rgb::Grey(kGreys[row][0]));
                for (int column = 0; column < 3; ++column) {
                    const bool alike = column < like && row < likeRows;
                    others = others.Painted(row, column, sim::Rgb::Grey(kGreys[row][alike ? 0 : column + 1]));
                }
            }
            const Sheet sheet(cvCeil(2 * kLeft + wide + 3 * width), cvCeil(kTop + rows * height + kBottom));
            return Automatic(sheet.With(outer).With(others).Tilted(1.1).On(ScannerNumber(kShadow)).Seeded(56811));
        };
    };
    // Nine gapless rows of `columns` patches of 14.55 by 12.8 mm, each row's two 0.5 to 2.5 levels apart and stepping
    // one way, as of a faint tone ramp, beside a first column `wideMm` wide, on a noisy, uneven scan.
    const auto rampPairBesideWide = [](double wideMm, int columns) {
        return [=] {
            const double width = Mm(14.55);
            const double height = Mm(12.8);
            const double wide = Mm(wideMm);
            constexpr std::array<std::uint8_t, 9> kWide{58, 65, 134, 216, 177, 112, 60, 147, 100};
            constexpr std::array<std::uint8_t, 9> kRamp{85, 152, 68, 46, 71, 146, 57, 106, 80};
            constexpr std::array<std::uint8_t, 9> kStep{1, 2, 2, 1, 2, 1, 2, 1, 1};
            Chart outer = Chart(9, 1).At(kLeft, kTop).Patches(wide, height).Coloured(Palette::Target, 74880);
            Chart others =
                Chart(9, columns).At(kLeft + wide, kTop).Patches(width, height).Coloured(Palette::Ramps, 74881);
            for (int row = 0; row < 9; ++row) {
                outer = outer.Painted(row, 0, sim::Rgb::Grey(kWide[row]));
                for (int column = 0; column < columns; ++column)
                    others = others.Painted(
                        row, column, sim::Rgb::Grey(static_cast<std::uint8_t>(kRamp[row] + kStep[row] * column)));
            }
            const Sheet sheet(cvCeil(2 * kLeft + wide + columns * width), cvCeil(kTop + 9 * height + kBottom));
            return Automatic(sheet.With(outer)
                                 .With(others)
                                 .Tilted(-1.47)
                                 .On(NoisyAndUneven(ScannerNumber(kBright), 2.5, 0.035))
                                 .Seeded(74880));
        };
    };
    // Seven gapless rows of `columns` patches of 9.55 mm, each row's two 2 levels apart, as of a faint tone ramp,
    // beside a first column `wideMm` wide whose patches lie 17 to 107 levels from them, on a noisy, uneven scan.
    const auto faintRampBesideWide = [](double wideMm, int columns) {
        return [=] {
            const double patch = Mm(9.55);
            const double wide = Mm(wideMm);
            constexpr std::array<std::uint8_t, 7> kWide{129, 24, 93, 148, 89, 168, 137};
            constexpr std::array<std::uint8_t, 7> kRamp{108, 130, 136, 94, 69, 150, 96};
            Chart outer = Chart(7, 1).At(kLeft, kTop).Patches(wide, patch).Coloured(Palette::Target, 43929);
            Chart others = Chart(7, columns).At(kLeft + wide, kTop).Patches(patch).Coloured(Palette::Ramps, 43922);
            for (int row = 0; row < 7; ++row) {
                outer = outer.Painted(row, 0, sim::Rgb::Grey(kWide[row]));
                for (int column = 0; column < columns; ++column)
                    others =
                        others.Painted(row, column, sim::Rgb::Grey(static_cast<std::uint8_t>(kRamp[row] + 2 * column)));
            }
            const Sheet sheet(cvCeil(2 * kLeft + wide + columns * patch), cvCeil(kTop + 7 * patch + kBottom));
            return Automatic(sheet.With(outer)
                                 .With(others)
                                 .Tilted(-1.13)
                                 .On(NoisyAndUneven(ScannerNumber(kBright), 2.5, 0.005))
                                 .Seeded(43922));
        };
    };
    // Three gapless rows of three patches of 13.95 mm beside a first column printed `share` times as wide, outwards
    // from its inner edge, whose lower two patches are light, on a noisy scan blurred by 1.6 px.
    const auto blurredLightEnds = [](double share) {
        return [=] {
            const double patch = Mm(13.95);
            const double wide = share * patch;
            Chart outer = Chart(3, 1).At(kLeft, kTop).Patches(wide, patch).Coloured(Palette::Target, 74313);
            outer = outer.Painted(1, 0, sim::Rgb::Grey(180)).Painted(2, 0, sim::Rgb::Grey(195));
            const Chart others = Chart(3, 3).At(kLeft + wide, kTop).Patches(patch).Coloured(Palette::Target, 74306);
            const Sheet sheet(cvCeil(2 * kLeft + wide + 3 * patch), cvCeil(kTop + 3 * patch + kBottom));
            Scanner scanning = NoisyAndUneven(ScannerNumber(kShadow), 5, 0.02);
            scanning.blur = 1.6;
            return Automatic(sheet.With(outer).With(others).Tilted(1.25).On(scanning).Seeded(74306));
        };
    };
    // A grid with gaps of their own between columns and between rows, whose last row lacks its last `leftOut` patches.
    const auto twoGaps = [](int rows, int columns, double patchMm, double columnGapMm, double rowGapMm, double tilt,
                            int scanner, unsigned seed, int leftOut, Palette palette = Palette::Distinct) {
        return [=] {
            const double patch = Mm(patchMm);
            const double columnGap = Mm(columnGapMm);
            const double rowGap = Mm(rowGapMm);
            const Chart chart = Chart(rows, columns)
                                    .At(kLeft, kTop)
                                    .Patches(patch)
                                    .Gaps(columnGap, rowGap)
                                    .Coloured(palette, seed)
                                    .Only(rows * columns - leftOut);
            const int width = cvCeil(2 * kLeft + columns * (patch + columnGap) - columnGap);
            const int height = cvCeil(kTop + rows * (patch + rowGap) - rowGap + kBottom);
            return Automatic(Sheet(width, height).With(chart).Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    // Every patch painted by `tone(row, column)`, a grey.
    const auto toned = [=](int rows, int columns, double patchMm, double gapMm, double tilt, int scanner, unsigned seed,
                           std::function<int(int, int)> tone) {
        return [=] {
            const double patch = Mm(patchMm);
            const double gap = Mm(gapMm);
            Chart chart = Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(gap);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column)
                    chart = chart.Painted(row, column, sim::Rgb::Grey(static_cast<std::uint8_t>(tone(row, column))));
            }
            return Automatic(place(tilt, scanner, seed)(SheetFor(rows, columns, patch, gap).With(chart)));
        };
    };
    const auto scanned = [=](int rows, int columns, double patchMm, double gapMm, double tilt, int scanner,
                             unsigned seed, std::function<void(Scanner&)> change) {
        return [=] {
            Scanner scanning = ScannerNumber(scanner);
            change(scanning);
            return Automatic(
                grid(rows, columns, patchMm, gapMm, Palette::Target, seed).Tilted(tilt).On(scanning).Seeded(seed));
        };
    };
    const auto painted = [=](int rows, int columns, double patchMm, double gapMm, double tilt, int scanner,
                             unsigned seed, std::function<void(cv::Mat3b&)> paint) {
        return [=] {
            return Repainted(grid(rows, columns, patchMm, gapMm, Palette::Target, seed), paint,
                             place(tilt, scanner, seed));
        };
    };
    // The first `count` patches of a grid, each with its number printed in its middle, a quarter of the patch high.
    const auto numbered = [=](int rows, int columns, int count, double patchMm, double gapMm, double tilt, int scanner,
                              unsigned seed) {
        return [=] {
            const double patch = Mm(patchMm);
            const double gap = Mm(gapMm);
            const Sheet layout = SheetFor(rows, columns, patch, gap)
                                     .With(Chart(rows, columns)
                                               .At(kLeft, kTop)
                                               .Patches(patch)
                                               .Gaps(gap)
                                               .Coloured(Palette::Target, seed)
                                               .Only(count));
            const auto paint = [=](cv::Mat3b& picture) {
                for (int cell = 0; cell < count; ++cell) {
                    const int row = cell / columns;
                    const int column = cell % columns;
                    const cv::Point2d middle(kLeft + column * (patch + gap) + patch / 2,
                                             kTop + row * (patch + gap) + patch / 2);
                    const cv::Vec3b under = picture(cvRound(middle.y), cvRound(middle.x));
                    const bool light = under[0] + under[1] + under[2] > 3 * 128;
                    const std::string number = std::to_string(cell + 1);
                    const double scale = patch / 4 / 22;
                    const cv::Size size = cv::getTextSize(number, cv::FONT_HERSHEY_SIMPLEX, scale, 2, nullptr);
                    cv::putText(picture, number,
                                cv::Point(cvRound(middle.x - size.width / 2.0), cvRound(middle.y + size.height / 2.0)),
                                cv::FONT_HERSHEY_SIMPLEX, scale, light ? cv::Scalar::all(30) : cv::Scalar::all(245), 2,
                                cv::LINE_AA);
                }
            };
            return Repainted(layout, paint, place(tilt, scanner, seed));
        };
    };
    const auto hash = [](int row, int column, int seed) {
        return static_cast<int>((static_cast<unsigned>(row * 7919 + column * 104729 + seed) * 2654435761U) >> 16);
    };
    return {
        // Gaps of half a patch: after the frame's column was dropped, the rows were numbered by the patch's height.
        {"Framed_frame0p77at7_patch6_gap3_9x6_tilt1p2_shadow", "grid, frame or lines over it",
         lined(Lines::Frame, 9, 6, 6, 3, 0.77, 7, 1.2, kShadow, 2050)},
        {"Framed_frame0p61at4_patch6_gap1p5_9x6_tilt0p2_bright", "grid, frame or lines over it",
         lined(Lines::Frame, 9, 6, 6, 1.5, 0.61, 4, 0.2, kBright, 2006)},
        {"Framed_frame0p28at1_patch9_gap2p5_6x5_tilt1p2_shadow", "grid, frame or lines over it",
         lined(Lines::Frame, 6, 5, 9, 2.5, 0.28, 1, 1.2, kShadow, 2009)},
        {"Framed_overBoundaries0p26_patch9_gap0_9x7_tiltm0p8_shadow", "grid, frame or lines over it",
         lined(Lines::OverBoundaries, 9, 7, 9, 0, 0.26, 0, -0.8, kShadow, 2010)},
        // Lines 6.7 px thick over a gapless grid's boundaries: in some columns a line shows both its sides, in others
        // one edge along its middle, and one line's votes gather all three, so that the lines fitted to them lie 1 to
        // 3 px off its sides, towards the chart's middle. The rows' centre lines come 109.0, 103.9 and 104.5 px apart
        // against the print's 106.3, every patch 1 to 3 px off, the worst 3.8 px; a light patch's fainter edges put
        // its middle 3.7 px off the grid's, and the sheet is refused.
        {"Framed_overBoundaries0p57_patch9_gap0_4x3_tiltm0p19_shadow", "grid, frame or lines over it",
         lined(Lines::OverBoundaries, 4, 3, 9, 0, 0.57, 0, -0.19, kShadow, 18589, Palette::Distinct),
         Expect::RightOrRefused},
        // The same sheet turned the other way: the lines fitted to each thick line lie on its sides, and it is read.
        {"Framed_overBoundaries0p57_patch9_gap0_4x3_tilt0p4_shadow", "grid, frame or lines over it",
         lined(Lines::OverBoundaries, 4, 3, 9, 0, 0.57, 0, 0.4, kShadow, 18589, Palette::Distinct)},
        // Lines 7.4 px thick: one inner line showed its two sides, 9 px apart, the only gap measured, while the other
        // and the lines round the chart came as one line each. Every boundary became a gap of 9 px but the chart's
        // outer ends, so that the outer patches reached from the frame to half that gap short of the next line: the
        // pitch came 138 px against the print's 135.2, the worst patch 3.97 px off, as success. The boundary the grid
        // lays at its outer end lies 4.2 px from the middle of the line there.
        {"Framed_overBoundaries0p63_patch11p45_gap0_3x3_tilt0p15_shadow", "grid, frame or lines over it",
         lined(Lines::OverBoundaries, 3, 3, 11.45, 0, 0.63, 0, 0.15, kShadow, 32792), Expect::RightOrRefused},
        // Thinner lines over a grid of like patches, each line read as one: the grid's boundaries lie along their
        // middles, and it is read.
        {"Framed_overBoundaries0p37_patch10p9_gap0_3x3_tiltm0p8_shadow", "grid, frame or lines over it",
         lined(Lines::OverBoundaries, 3, 3, 10.9, 0, 0.37, 0, -0.8, kShadow, 14584, Palette::Distinct)},
        // Lines 4 px thick round a small chart read by a noisy scanner: the weak side of one line was fitted askew and
        // left out, and its near side taken for its middle, so that the first column lay 4.2 px off its print, as
        // success. The grid's outer boundary there lies 5.5 px from the line's middle.
        {"Framed_overBoundaries0p34_patch7_gap0_2x3_tiltm0p14_shadow_noise5", "grid, frame or lines over it",
         noisyLined(2, 3, 7, 0.34, -0.14, 5, 13984), Expect::RightOrRefused},
        // The same sheet turned farther: every line is found at its middle, and it is read.
        {"Framed_overBoundaries0p34_patch7_gap0_2x3_tiltm0p6_shadow_noise5", "grid, frame or lines over it",
         noisyLined(2, 3, 7, 0.34, -0.6, 5, 13984)},
        // The frame's column, dropped as paper, was compared with the bright backing beyond the paper's edge.
        {"Framed_frame0p77at7_patch6_gap3_9x6_tiltm1_bright", "grid, frame or lines over it",
         lined(Lines::Frame, 9, 6, 6, 3, 0.77, 7, -1, kBright, 2056)},
        // Two rows left, with a gap of half a patch: they were numbered 0 and 2.
        {"Framed_frame0p77at7_patch6_gap3_2x6_tilt1p2_bright", "grid, frame or lines over it",
         lined(Lines::Frame, 2, 6, 6, 3, 0.77, 7, 1.2, kBright, 2050)},
        // Lines at the outlines' outer edges and at the patches' own moved the grid both ways at once; laid on the
        // lattice of its print, it is read right.
        {"Framed_outlines0p69_patch9_gap1_5x7_tilt0p4_bright", "grid, frame or lines over it",
         lined(Lines::Outlines, 5, 7, 9, 1, 0.69, 0, 0.4, kBright, 2111), Expect::RightOrRefused},
        // A separate patch with a 1 mm outline round it, print all round that must not pass for a block beside a chart.
        {"Framed_outline1_singlePatch9_tilt0p4_shadow", "grid, frame or lines over it",
         lined(Lines::Outlines, 1, 1, 9, 2.5, 1, 0, 0.4, kShadow, 2112, Palette::Distinct)},
        // A grey band along the last row, nearer to it than the gaps and narrower than a patch: taken for one more
        // row, whose cells lay on the band's lower edge.
        {"Framed_bandBelow5at0p5_patch7p55_gap1p15_10x4_tilt0p6_bright", "grid, frame or lines over it",
         [=] {
             const double patch = Mm(7.55);
             const double gap = Mm(1.15);
             const double width = 4 * (patch + gap) - gap;
             const double height = 10 * (patch + gap) - gap;
             // Room below the band for the head to reach it.
             const Sheet sheet =
                 Sheet(cvCeil(2 * kLeft + width), cvCeil(kTop + height + Mm(6) + kBottom))
                     .With(Chart(10, 4).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Target, 2113))
                     .WithMark({kLeft, kTop + height + Mm(0.5), width, Mm(5)}, sim::Rgb::Grey(162));
             return Automatic(place(0.6, kBright, 2113)(sheet));
         },
         Expect::RightOrRefused},
        // A separate patch in an outline, whose grid took the outline's inner side for one edge and the patch's own
        // edge for the other: measured 6.4 and 8.8 px off its middle. Nothing in the lines tells an outline round a
        // patch from a frame round a logo of other print, which would then be measured as a patch.
        {"Framed_outline0p4_singlePatch9_gap3p5_tiltm0p2_bright", "grid, frame or lines over it",
         lined(Lines::Outlines, 1, 1, 9, 3.5, 0.4, 0, -0.2, kBright, 9598, Palette::Distinct), Expect::RightOrRefused},
        {"Framed_outline1at1p5_singlePatch10p5_gap6p5_tiltm0p2_shadow", "grid, frame or lines over it",
         lined(Lines::Outlines, 1, 1, 10.5, 6.5, 1, 1.5, -0.2, kShadow, 12030, Palette::Distinct),
         Expect::RightOrRefused},
        // A row of three outlined patches whose middle one gave no line inside its outline: it was measured with the
        // outline, the gap after it with the last patch, and the row's pitch came out 11 px short of the print's.
        {"Framed_outlines0p4_patch6_gap2p3_1x3_tilt1p4_bright", "grid, frame or lines over it",
         lined(Lines::Outlines, 1, 3, 6, 2.3, 0.4, 0, 1.4, kBright, 12040, Palette::Distinct), Expect::RightOrRefused},
        // Black and near-white patches: the last two columns, set apart by light ones, were dropped as sparse print.
        {"Tones_blackAndNearWhite_patch6_gap1p5_8x9_tilt0_shadow", "grid, dark, light or like tones",
         toned(8, 9, 6, 1.5, 0, kShadow, 139,
               [](int row, int column) {
                   constexpr int kTones[8][9] = {
                       {5, 16, 254, 245, 246, 18, 17, 7, 244},   {1, 254, 245, 251, 251, 247, 246, 12, 17},
                       {14, 242, 247, 2, 243, 16, 3, 245, 9},    {251, 17, 17, 243, 12, 2, 250, 3, 8},
                       {3, 1, 245, 241, 8, 245, 249, 253, 14},   {245, 253, 247, 12, 243, 255, 249, 10, 12},
                       {8, 251, 244, 18, 248, 15, 250, 252, 13}, {252, 13, 6, 16, 1, 253, 4, 254, 240}};
                   return kTones[row][column];
               }),
         Expect::RightOrRefused},
        {"Tones_nearBlack_patch10_gap0_8x6_tiltm0p8_bright", "grid, dark, light or like tones",
         toned(8, 6, 10, 0, -0.8, kBright, 0, [=](int row, int column) { return 3 + hash(row, column, 0) % 45; })},
        {"Tones_pastel_patch6_gap3_7x8_tiltm1_bright", "grid, dark, light or like tones",
         toned(7, 8, 6, 3, -1, kBright, 110, [=](int row, int column) { return 205 + hash(row, column, 110) % 48; })},
        {"Tones_alike_patch12_gap2_8x5_tiltm1p2_shadow", "grid, dark, light or like tones",
         toned(8, 5, 12, 2, -1.2, kShadow, 104, [=](int row, int column) { return 120 + hash(row, column, 1) % 12; })},
        {"Paper_level180_patch9_gap2_6x9_tilt0_bright", "grid, tinted paper or soft scan",
         scanned(6, 9, 9, 2, 0, kBright, 1011, [](Scanner& s) { s.paperLevel = 180; })},
        // Mottled paper nearly as bright as the backing: the paper's edges are found on the print, so that its two
        // outer columns would be left out as beyond the head's reach.
        {"Paper_white238mottled_patch8p05_gap1p4_9x9_tilt1_bright", "grid, tinted paper or soft scan",
         [=] {
             Scanner scanning = Scanner::BrightBacking();
             scanning.paperLevel = 238;
             const auto mottle = [](cv::Mat3b& picture) {
                 cv::RNG random(43043);
                 cv::Mat noise(picture.rows / 40 + 1, picture.cols / 40 + 1, CV_32F);
                 random.fill(noise, cv::RNG::UNIFORM, 0.97, 1.0);
                 cv::Mat gain;
                 cv::resize(noise, gain, picture.size(), 0, 0, cv::INTER_LINEAR);
                 for (int y = 0; y < picture.rows; ++y)
                     for (int x = 0; x < picture.cols; ++x)
                         for (int c = 0; c < 3; ++c)
                             picture(y, x)[c] = cv::saturate_cast<uchar>(picture(y, x)[c] * gain.at<float>(y, x));
             };
             return Repainted(grid(9, 9, 8.05, 1.4, Palette::Target, 43043), mottle,
                              [=](const Sheet& sheet) { return sheet.Tilted(1).On(scanning).Seeded(43043); });
         },
         Expect::RightOrRefused},
        // The same with a definition in the automatic mode, where the alignment finds the paper's edges on its own:
        // on a scan whose column gains vary by 13 %, one column at 74 %, it found the paper's right side across the
        // strip, and the grid read through its mask set the last three patches aside as beyond the head's reach.
        {"DefinedAuto_uneven13pc_weakColumn_strip1x8_patch12p55_gap3p5_7mmFromTheLeft_tilt0p44_bright",
         "automatic, defined grid",
         [=] {
             const Sheet printed = Sheet(1772, 2362)
                                       .With(Chart(1, 8).At(88, 300).Patches(Mm(12.55)).Gaps(Mm(3.5)).Coloured(
                                           Palette::Distinct, 2890140));
             Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 3, 0.13);
             scanning.blur = 1;
             return DefinedByPicture(printed,
                                     printed.Tilted(0.44).On(scanning).Seeded(2890140).WithWeakColumn(1795, 0.74),
                                     RECOG_AUTO, false);
         },
         Expect::RightOrRefused},
        // Noise and uneven column gains: the paper was found beside the sheet, and nothing measured as success.
        {"Paper_noisy4_patch10_gap2_4x4_tiltm1p2_shadow", "grid, tinted paper or soft scan",
         [=] {
             const Scanner scanning = NoisyAndUneven(Scanner::ShadowLine(), 3.95275, 0.036186);
             return Automatic(grid(4, 4, 10, 2, Palette::Distinct, 1080).Tilted(-1.2).On(scanning).Seeded(1080));
         },
         Expect::RightOrRefused},
        // The same on the bright backing: the paper's side edges were fitted to noise beyond the sheet, so the backing
        // lay inside the paper and the paper itself was cut out as the chart. Its margins, a patch wide, lay between
        // the paper's edge and the print's, and were measured as columns of patches.
        {"Paper_noisy3p5_patch12p8_gap1p25_4x2_tilt1p5_bright", "grid, tinted paper or soft scan",
         [=] {
             const Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 3.5, 0.03);
             return Automatic(grid(4, 2, 12.8, 1.25, Palette::Target, 27444).Tilted(1.5).On(scanning).Seeded(27444));
         },
         Expect::RightOrRefused},
        // Falls of noise below the sheet came first in most columns and lined up as its bottom edge, in as long a band
        // as the sheet's own; its sides were then sought at the scan's borders, the paper was cut out as the chart,
        // and its margins round the print were measured as a ring of 12 patches.
        {"Paper_noisy3p5_patch11p4_gap0p75_2x2_tilt0p1_bright", "grid, tinted paper or soft scan",
         noisy(2, 2, 11.4, 0.75, Palette::Distinct, 0.1, kBright, 79682), Expect::RightOrRefused},
        // All four edges were fitted to noise on the backing, one of them across the print: of four patches two were
        // measured, one of them 66 px off.
        {"Paper_noisy3p5_patch15_gap5p5_2x2_tilt1_shadow", "grid, tinted paper or soft scan",
         noisy(2, 2, 15, 5.5, Palette::Target, 1, kShadow, 77588), Expect::RightOrRefused},
        // Three patches whose ink spread, on a dim scanner: the light one shows no edge, which left two patches to tell
        // the printed width, and the grid's pitch, 3.5 px too wide, put the last patch 6.5 px off as success. Once the
        // outer edges were found where the paper shows them, one gap came as a single line along its middle, which was
        // taken for an edge that the patches beside it share: they reached into the gap, 2.7 px off (2.8 px on the same
        // chart in other tones). The line shows the gap's paper, and its sides lie half a gap off it; the twins show
        // both sides of their gaps.
        {"Paper_noisy3p5_inkSpread_patch10_gap0p75_1x3_tiltm0p1_bright", "grid, tinted paper or soft scan",
         inkSpread(1, 3, 10, 0.75, -0.1, 14309), Expect::RightOrRefused},
        {"Paper_noisy3p5_inkSpread_patch10_gap0p75_1x3_tiltm0p1_bright_otherTones", "grid, tinted paper or soft scan",
         inkSpread(1, 3, 10, 0.75, -0.1, 14310), Expect::RightOrRefused},
        {"Paper_noisy3p5_inkSpread_patch10_gap0p75_1x3_tilt0p6_bright", "grid, tinted paper or soft scan",
         inkSpread(1, 3, 10, 0.75, 0.6, 14311)},
        {"Paper_noisy3p5_inkSpread_patch10_gap0p75_1x3_tilt0p4_bright", "grid, tinted paper or soft scan",
         inkSpread(1, 3, 10, 0.75, 0.4, 14318)},
        // A light patch, 13 levels darker than the paper, beside a dark one, or beside the only one of a 2 x 2 grid
        // read,
        // lay above the paper's threshold of the noisy scan and was not cut out with the chart: the dark patch was
        // measured alone, as success, and the light one not at all.
        {"Paper_noisy3p5_lightSecond_patch14p8_gap5p5_2x1_tilt1p4_shadow", "grid, tinted paper or soft scan",
         noisy(2, 1, 14.8, 5.5, Palette::Target, 1.4, kShadow, 61274), Expect::RightOrRefused},
        {"Paper_noisy3p5_lightCorner_patch14p6_gap2_2x2_tilt0p9_bright", "grid, tinted paper or soft scan",
         noisy(2, 2, 14.6, 2, Palette::Target, 0.9, kBright, 96651), Expect::RightOrRefused},
        // The first and last rows of a grid of three, in highlight tones 3 to 17 levels darker than the paper, lay
        // above the paper's threshold of a scan whose column gains vary by 8 %: the middle row was read as a strip
        // and measured alone, as success, and the light rows not at all.
        {"Paper_uneven8pc_lightRowsAcrossAStrip_patch8p6_gap0p25_3x9_tiltm0p98_bright",
         "grid, tinted paper or soft scan",
         [] {
             constexpr std::uint8_t kLightRows[2][9] = {{244, 235, 251, 250, 238, 252, 239, 238, 243},
                                                        {250, 235, 249, 248, 244, 248, 237, 250, 250}};
             constexpr unsigned kSeed = 2130120;
             const Chart chart =
                 WithLightOuterRows(GridAtTopLeft(3, 9, Mm(8.6), Mm(0.25), Palette::Target, kSeed), kLightRows);
             const Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 4, 0.08);
             return Automatic(SheetFor(3, 9, Mm(8.6), Mm(0.25)).With(chart).Tilted(-0.98).On(scanning).Seeded(kSeed));
         },
         Expect::RightOrRefused},
        // Light rows on both sides of the strip, printed 21 to 24 levels under the paper's white, on a shadow scanner:
        // the paper round the strip lay on them, and they seemed the paper's grey.
        {"Paper_uneven5pc_lightRowsBothSidesOfAStrip_patch10p55_gap2_3x7_tiltm0p4_shadow",
         "grid, tinted paper or soft scan",
         [] {
             constexpr std::uint8_t kLightRows[2][7] = {{231, 231, 233, 233, 234, 232, 234},
                                                        {231, 232, 232, 232, 231, 233, 233}};
             constexpr unsigned kSeed = 2170076;
             const Chart chart =
                 WithLightOuterRows(GridAtTopLeft(3, 7, Mm(10.55), Mm(2), Palette::Target, kSeed), kLightRows);
             const Scanner scanning = NoisyAndUneven(Scanner::ShadowLine(), 4.5, 0.05);
             return Automatic(SheetFor(3, 7, Mm(10.55), Mm(2)).With(chart).Tilted(-0.4).On(scanning).Seeded(kSeed));
         },
         Expect::RightOrRefused},
        // A column of light patches on one side of a strip, printed 7 to 11 levels under the paper's white, read at
        // most 8 levels darker than the paper round the strip and beyond them, and a strip whose own light end patch,
        // printed at 244, read 9 levels darker than the paper: the patches lay above the paper's threshold and went
        // unmeasured.
        {"Paper_uneven11pc_lightColumnBesideAStrip_patch9p45_gap0_4x2_tilt0p73_shadow",
         "grid, tinted paper or soft scan",
         [] {
             constexpr std::uint8_t kLightColumn[4] = {247, 244, 248, 244};
             constexpr unsigned kSeed = 2170090;
             Chart chart = GridAtTopLeft(4, 2, Mm(9.45), 0, Palette::Target, kSeed);
             for (int row = 0; row < 4; ++row)
                 chart = chart.Painted(row, 1, sim::Rgb::Grey(kLightColumn[row]));
             const Scanner scanning = NoisyAndUneven(Scanner::ShadowLine(), 4.5, 0.11);
             return Automatic(SheetFor(4, 2, Mm(9.45), 0).With(chart).Tilted(0.73).On(scanning).Seeded(kSeed));
         },
         Expect::RightOrRefused},
        {"Paper_uneven4pc_lightEndOfAStrip_patch14p5_gap2p25_1x6_tilt1p22_shadow", "grid, tinted paper or soft scan",
         [] {
             constexpr unsigned kSeed = 2170023;
             const Scanner scanning = NoisyAndUneven(Scanner::ShadowLine(), 4, 0.04);
             return Automatic(SheetFor(1, 6, Mm(14.5), Mm(2.25))
                                  .With(GridAtTopLeft(1, 6, Mm(14.5), Mm(2.25), Palette::Target, kSeed))
                                  .Tilted(1.22)
                                  .On(scanning)
                                  .Seeded(kSeed));
         },
         Expect::RightOrRefused},
        // Touching light rows on both sides of a touching strip, printed 13 levels under the paper's white: the paper
        // round the strip lay on them and no gap showed it, so they read no darker than it; past their far edges and
        // their ends the paper read 5 to 11 levels lighter than they, and they went unmeasured.
        {"Paper_uneven6pc_lightRowsTouchingAStrip_patch11p65_gap0_3x11_tilt1p11_bright",
         "grid, tinted paper or soft scan",
         [] {
             constexpr unsigned kSeed = 2170060;
             Chart chart = GridAtTopLeft(3, 11, Mm(11.65), 0, Palette::Target, kSeed);
             for (int column = 0; column < 11; ++column)
                 chart = chart.Painted(0, column, sim::Rgb::Grey(242)).Painted(2, column, sim::Rgb::Grey(242));
             const Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 3.5, 0.06);
             return Automatic(SheetFor(3, 11, Mm(11.65), 0).With(chart).Tilted(1.11).On(scanning).Seeded(kSeed));
         },
         Expect::RightOrRefused},
        // A strip longer than the paper leaves beside it: the paper's right edge cuts its last patch, leaving 8.5 mm
        // of the 14.2 on the paper, too narrow to be taken for a patch, and the other nine were measured as success.
        {"PaperEdge_cutsTheLastPatch_1x10_patch14p2_gap0p25_tilt1p29_bright", "grid, cut by the paper's edge",
         [] {
             constexpr unsigned kSeed = 2199057;
             const Scanner scanning = NoisyAndUneven(Scanner::BrightBacking(), 5, 0.1);
             const Chart chart =
                 Chart(1, 10).At(134, 400).Patches(Mm(14.2)).Gaps(Mm(0.25)).Coloured(Palette::Target, kSeed);
             return Automatic(Sheet(1772, 2362).With(chart).Tilted(1.29).On(scanning).Seeded(kSeed));
         },
         Expect::RightOrRefused},
        {"Paper_blur1p8_patch12_gap2p5_5x10_tiltm1_bright", "grid, tinted paper or soft scan",
         scanned(5, 10, 12, 2.5, -1, kBright, 1015, [](Scanner& s) { s.blur = 1.8; })},
        {"Paper_cream_patch7_gap0_5x9_tiltm0p8_bright", "grid, tinted paper or soft scan",
         painted(5, 9, 7, 0, -0.8, kBright, 1018,
                 [](cv::Mat3b& picture) {
                     cv::multiply(picture, cv::Scalar(0.9 * 220 / 255, 0.9 * 245 / 255, 0.9), picture);
                 })},
        {"Uneven_halftone_patch12_gap1p5_6x8_tilt0p2_bright", "grid, uneven print",
         painted(6, 8, 12, 1.5, 0.2, kBright, 4013,
                 [](cv::Mat3b& picture) {
                     cv::RNG random(4013);
                     InkTimes([&](int, int) { return 1 + random.gaussian(0.13); })(picture);
                 })},
        {"Uneven_inkSpread_patch8_gap2_9x4_tiltm1_bright", "grid, uneven print",
         painted(9, 4, 8, 2, -1, kBright, 4019,
                 [](cv::Mat3b& picture) { cv::GaussianBlur(picture, picture, {}, 2.6); })},
        {"Uneven_lowResolution_patch6_gap4_4x6_tiltm0p6_bright", "grid, uneven print",
         painted(4, 6, 6, 4, -0.6, kBright, 4009,
                 [](cv::Mat3b& picture) {
                     cv::Mat3b coarse;
                     cv::resize(picture, coarse, {}, 0.5, 0.5, cv::INTER_AREA);
                     cv::resize(coarse, picture, picture.size(), 0, 0, cv::INTER_NEAREST);
                 })},
        // Each patch's number printed in its middle, a quarter of the patch high: the edges of its strokes lie at one
        // place in every patch, though none of them is an edge between patches.
        {"Numbered_patch8p5_gap4p25_6x4_tilt0p7_bright", "grid, numbers in the patches",
         numbered(6, 4, 24, 8.5, 4.25, 0.7, kBright, 4114)},
        // With a short last row, whose bare cells call for the patches beside them to show their own edges in their
        // cells: the strokes' edges, nearer the middle, are no patch's.
        {"Numbered_last1_patch8p5_gap4p25_6x4_tilt0p7_bright", "grid, numbers in the patches",
         numbered(6, 4, 21, 8.5, 4.25, 0.7, kBright, 4114)},
        // Touching patches with a short last row: where neighbours of nearly one grey hide the edge between them, the
        // search for a cell's edges runs on into the next patch, over its number.
        {"Numbered_last2_patch8p75_gap0_4x4_tiltm0p65_shadow", "grid, numbers in the patches",
         numbered(4, 4, 14, 8.75, 0, -0.65, kShadow, 82090)},
        // A short last row of two, found as a chart of its own, whose lines took in the gap above it: its patches
        // were measured half a gap off.
        {"ShortRow_last2_patch10_gap2_4x6_tiltm0p6_askew0p4_bright", "grid, short last row",
         [=] {
             const Chart chart =
                 Chart(4, 6).At(kLeft, kTop).Patches(Mm(10)).Gaps(Mm(2)).Coloured(Palette::Distinct, 24);
             return Automatic(SheetFor(4, 6, Mm(10), Mm(2))
                                  .With(chart.Only(3 * 6 + 2))
                                  .PrintedAskew(0.4)
                                  .Tilted(-0.6)
                                  .On(ScannerNumber(kBright))
                                  .Seeded(24));
         },
         Expect::RightOrRefused},
        // A short last row of one patch below a 0.5 mm gap that only that patch bounds: the grid took the row above's
        // lower edge for the gap, and laid the short row 2.8 px above its patch, its bare cells 0.3 mm off the lattice.
        // Laid on the lattice of its print, it is read right.
        {"ShortRow_last1_patch7_gap0p5_6x9_tilt0p8_askewm0p2_shadow", "grid, short last row",
         [=] {
             const Chart chart = Chart(6, 9).At(kLeft, kTop).Patches(Mm(7)).Gaps(Mm(0.5)).Coloured(Palette::Target, 11);
             return Automatic(SheetFor(6, 9, Mm(7), Mm(0.5))
                                  .With(chart.Only(5 * 9 + 1))
                                  .PrintedAskew(-0.2)
                                  .Tilted(0.8)
                                  .On(ScannerNumber(kShadow))
                                  .Seeded(11));
         },
         Expect::RightOrRefused},
        // A last row one patch short, on grids whose rows, or columns, are found as charts of their own. A patch of
        // the paper's white in that corner gives the same scan, pixel for pixel; these must still be read.
        {"ShortRow_lastOneShort_rowsApart_patch8_gaps1x3_7x6_tiltm0p6_bright", "grid, short last row",
         twoGaps(7, 6, 8, 1, 3, -0.6, kBright, 1006, 1)},
        {"ShortRow_lastOneShort_columnsApart_patch8_gaps3x1_6x4_tilt1p1_shadow", "grid, short last row",
         twoGaps(6, 4, 8, 3, 1, 1.1, kShadow, 1071, 1)},
        // Rows apart, each a strip of its own, whose narrow gaps show both their sides but in the first two, which give
        // one line each in their middles. Those two lines put the pitch 0.3 px long, so that beyond them the far side
        // of the last gaps lay nearer to where the lattice put those gaps than their middles: a light patch near the
        // end of the fourth row was measured 4 px off.
        {"RowsApart_patch12p15_gaps0p65x3p55_5x9_tiltm1p47_shadow_target", "grid, gaps 0 to 0.75 mm",
         twoGaps(5, 9, 12.15, 0.65, 3.55, -1.47, kShadow, 1870360, 0, Palette::Target)},
        // A last column of patches 1.4 times as wide as the others, from the same left edge, on the others' pitch:
        // measured in the middles of the cells, 2.6 mm off its patches' middles.
        {"WideColumn_last1p4_patch13_gap1p25_6x6_tilt0_shadow", "grid, wider outer column",
         [=] {
             const double patch = Mm(13);
             const double gap = Mm(1.25);
             const double wide = 1.4 * patch;
             const double inner = 5 * (patch + gap);
             const Chart chart = GridAtTopLeft(6, 5, patch, gap, Palette::Target, 83010);
             const Chart last =
                 Chart(6, 1).At(kLeft + inner, kTop).Patches(wide, patch).Gaps(gap).Coloured(Palette::Target, 83017);
             const Sheet sheet(cvCeil(2 * kLeft + inner + wide), cvCeil(kTop + 6 * (patch + gap) - gap + kBottom));
             return Automatic(place(0, kShadow, 83010)(sheet.With(chart).With(last)));
         },
         Expect::RightOrRefused},
        // A gapless first column 1.4 times as wide, laid on the others' pitch: each cell held the inner part of its
        // patch, whose print runs on beyond it, and was measured 21 px off its middle.
        {"WideColumn_first1p4_patch9_gap0_5x5_tilt1_shadow", "grid, wider outer column",
         widerOuter(true, 1.4, 5, 5, 9, 0, 1, kShadow, 91064), Expect::RightOrRefused},
        // A gapless first column 1.55 times as wide, one patch of it of its neighbour's grey: the line laid on it
        // looked
        // like the band beyond it, which holds the rest of the patches and the paper, and was left out as paper.
        {"WideColumn_first1p55_patch9p5_gap0_likeNeighbour_4x5_tilt0p3_shadow", "grid, wider outer column",
         widerOuter(true, 1.55, 4, 5, 9.5, 0, 0.3, kShadow, 91153,
                    [](Chart& outer, Chart& others) {
                        outer = outer.Painted(1, 0, sim::Rgb::Grey(178));
                        others = others.Painted(1, 0, sim::Rgb::Grey(178));
                    }),
         Expect::RightOrRefused},
        // A first column of light patches 1.7 times as wide, with gaps of 1.5 mm: left out as paper in the same way.
        {"WideColumn_first1p7_patch8_gap1p5_light_4x6_tilt0p6_bright", "grid, wider outer column",
         widerOuter(true, 1.7, 4, 6, 8, 1.5, 0.6, kBright, 91210,
                    [](Chart& outer, Chart&) {
                        constexpr std::uint8_t kLight[] = {220, 209, 200, 212};
                        for (int row = 0; row < 4; ++row)
                            outer = outer.Painted(row, 0, sim::Rgb::Grey(kLight[row]));
                    }),
         Expect::RightOrRefused},
        // A last column twice as wide, with gaps of 1 mm: the grid laid two columns on it, both off its middle.
        {"WideColumn_last2_patch10_gap1_5x5_tiltm0p9_bright", "grid, wider outer column",
         widerOuter(false, 2, 5, 5, 10, 1, -0.9, kBright, 91235), Expect::RightOrRefused},
        // A gapless first column 1.95 times as wide in three rows, of one grey in each with no edge inside: the grid
        // laid two columns on it, 42 px off its middle, as it would on two like columns.
        {"WideColumn_first1p95_patch7p25_gap0_3x4_tilt0p6_shadow", "grid, wider outer column",
         widerOuter(true, 1.95, 3, 4, 7.25, 0, 0.6, kShadow, 95168), Expect::RightOrRefused},
        // In two rows, a first column 2.2 times as wide with gaps of 3 mm: the grid carried the others' pitch over it
        // and laid two columns on it, up to 83 px off its middle, each patch measured twice.
        {"WideColumn_first2p2_patch10_gap3_2x7_tiltm0p5_bright", "grid, wider outer column",
         widerOuter(true, 2.2, 2, 7, 10, 3, -0.5, kBright, 97340), Expect::RightOrRefused},
        // The same, gapless and 1.8 times as wide: two columns on it, up to 61 px off its middle.
        {"WideColumn_first1p8_patch8p65_gap0_2x10_tilt1p2_bright", "grid, wider outer column",
         widerOuter(true, 1.8, 2, 10, 8.65, 0, 1.2, kBright, 97382), Expect::RightOrRefused},
        // In three rows of separate patches 3.35 mm apart, a first column 2.1 times as wide whose last patch is of the
        // paper's white: the grid carried the others' pitch over it and laid two columns on it, up to 115 px off its
        // middle, each patch measured twice. Printed as wide as the others, it is read.
        {"WideColumn_first2p1_patch14p05_gap3p35_whiteLast_3x7_tiltm0p58_shadow", "grid, wider outer column",
         widerOuter(true, 2.1, 3, 7, 14.05, 3.35, -0.58, kShadow, 74347, whiteLastOuter), Expect::RightOrRefused},
        {"WideColumn_first1_patch14p05_gap3p35_whiteLast_3x7_tiltm0p58_shadow", "grid, wider outer column",
         widerOuter(true, 1, 3, 7, 14.05, 3.35, -0.58, kShadow, 74347, whiteLastOuter)},
        // In five gapless rows, a first column 1.75 times as wide printed in its first two rows and of the paper's
        // white below: the grid laid two columns on it, 64 px left and 38 px right of its middle. Its print ends a
        // quarter pitch short of where two patches would. Printed as wide as the others, it is read; so are two like
        // columns of that print, as a ramp's saturated end, which end where two patches do.
        {"WideColumn_first1p75_patch8p7_gap0_whiteBelow_5x5_tiltm1p14_shadow", "grid, wider outer column",
         widerOuter(true, 1.75, 5, 5, 8.7, 0, -1.14, kShadow, 3708, whiteBelowOuter), Expect::RightOrRefused},
        {"WideColumn_first1_patch8p7_gap0_whiteBelow_5x5_tiltm1p14_shadow", "grid, wider outer column",
         widerOuter(true, 1, 5, 5, 8.7, 0, -1.14, kShadow, 3708, whiteBelowOuter)},
        {"WideColumn_first1_patch8p7_gap0_whiteBelow_likeNeighbour_5x5_tiltm1p14_shadow", "grid, wider outer column",
         widerOuter(true, 1, 5, 5, 8.7, 0, -1.14, kShadow, 3708,
                    [whiteBelowOuter](Chart& outer, Chart& others) {
                        whiteBelowOuter(outer, others);
                        others = others.Painted(0, 0, sim::Rgb::Grey(32)).Painted(1, 0, sim::Rgb::Grey(143));
                        for (int row = 2; row < 5; ++row)
                            others = others.Painted(row, 0, sim::kPaperWhite);
                    })},
        // The same five gapless rows whose first column, printed 0.8 times as wide, is in its first two rows of the
        // next column's greys: its far edge was found 1.2 px inside where it was printed, the grid carried the others'
        // pitch over it and measured it 11 px off. Printed as wide as the others, it is read.
        {"WideColumn_first0p8_patch8p7_gap0_whiteBelow_likeNext_5x5_tilt0p2_shadow", "grid, wider outer column",
         widerOuter(true, 0.8, 5, 5, 8.7, 0, 0.2, kShadow, 3708, likeNextOuter)},
        {"WideColumn_first1_patch8p7_gap0_whiteBelow_likeNext_5x5_tilt0p2_shadow", "grid, wider outer column",
         widerOuter(true, 1, 5, 5, 8.7, 0, 0.2, kShadow, 3708, likeNextOuter)},
        // Five gapless rows whose first column is printed 0.74 times as wide: too narrow for its far edge to be taken
        // as that column's, the grid carried the others' pitch over it, 13.5 px off its middle. Its print ends a
        // quarter of a patch from the cells' middles, where the search for it began, and showed only at some tilts; it
        // is refused now. Printed as wide as the others, it is read.
        {"NarrowColumn_first0p74_patch8p7_gap0_distinct_5x5_tilt0p5_bright", "grid, wider outer column",
         distinctNarrowerFirst(0.74, 0.5, kBright, 4986), Expect::RightOrRefused},
        {"NarrowColumn_first1_patch8p7_gap0_distinct_5x5_tilt0p5_bright", "grid, wider outer column",
         distinctNarrowerFirst(1, 0.5, kBright, 4986)},
        // Five gapless rows whose first column is printed 0.62 times as wide: narrower than a column's centre line is
        // taken, it got no cells, and the sheet was measured without it as success. The window one pitch beyond the
        // grid's outer line reached past its print; its patches of several greys run along the whole line half a
        // patch nearer, and it is refused now. Printed as wide as the others, it is read.
        {"NarrowColumn_first0p62_patch8p7_gap0_distinct_5x5_tilt0p5_bright", "grid, wider outer column",
         distinctNarrowerFirst(0.62, 0.5, kBright, 7526), Expect::RightOrRefused},
        {"NarrowColumn_first1_patch8p7_gap0_distinct_5x5_tilt0p5_bright_s7526", "grid, wider outer column",
         distinctNarrowerFirst(1, 0.5, kBright, 7526)},
        // The same rows, the first column printed 0.72 times as wide and light, a number 44 px high on each of its
        // patches: that column got no cells, and the sheet was measured without it as success. The window one pitch
        // beyond the grid's outer line lies on its light print, but the number's strokes took more than a quarter of
        // it; read by the light print round them, it is refused now. Printed as wide as the others, it is read.
        {"NarrowColumn_first0p72_patch8p7_gap0_lightNumbered_5x5_tilt0_shadow", "grid, wider outer column",
         numberedLightNarrowerFirst(0.72, 0), Expect::RightOrRefused},
        {"NarrowColumn_first1_patch8p7_gap0_lightNumbered_5x5_tilt0_shadow", "grid, wider outer column",
         numberedLightNarrowerFirst(1, 0)},
        // A gapless ramp of faint touching edges whose last column is nearly the paper's white, its print's end showing
        // no step, with a number printed in each of its patches: the strokes of the numbers, a fifth of a patch from
        // the cells' middles, were taken for the print's end of a narrower column, and the sheet refused. Without the
        // numbers, it is read.
        {"NumberedLightColumn246_last_5x5_patch10_gap0_ramps_tilt0p6_shadow", "grid, wider outer column",
         numberedLightLast(true)},
        {"LightColumn246_last_5x5_patch10_gap0_ramps_tilt0p6_shadow", "grid, wider outer column",
         numberedLightLast(false)},
        // Three rows of oblong separate patches whose first column is printed 1.4 times as wide, the middle row of the
        // others light, on a noisy scan: the grid carried the others' pitch over that column, 28 px off its middle. Of
        // its patches, one showed no end, and two were left to tell.
        {"WideColumn_first1p4_patch11p9x7p8_gap1p15_lightRow_3x5_tilt0p69_shadow_noise5", "grid, wider outer column",
         [=] {
             const double width = Mm(11.9);
             const double height = Mm(7.8);
             const double gap = Mm(1.15);
             const double wide = Mm(16.66);
             const Chart outer =
                 Chart(3, 1).At(kLeft, kTop).Patches(wide, height).Gaps(gap).Coloured(Palette::Target, 63638);
             Chart others = Chart(3, 4)
                                .At(kLeft + wide + gap, kTop)
                                .Patches(width, height)
                                .Gaps(gap)
                                .Coloured(Palette::Target, 63631);
             for (int column = 0; column < 4; ++column)
                 others = others.Painted(1, column, sim::Rgb::Grey(static_cast<std::uint8_t>(244 - column % 3)));
             const Sheet sheet(cvCeil(2 * kLeft + wide + 4 * (width + gap)),
                               cvCeil(kTop + 3 * (height + gap) - gap + kBottom));
             return Automatic(sheet.With(outer)
                                  .With(others)
                                  .Tilted(0.69)
                                  .On(NoisyAndUneven(ScannerNumber(kShadow), 5, 0.04))
                                  .Seeded(63631));
         },
         Expect::RightOrRefused},
        // Two rows 2.1 mm apart of patches that all but touch along them, each row found as a strip of its own, whose
        // first column is printed 1.4 times as wide: each strip carried its pitch over that column, 30 px off its
        // middle, and only one patch in each strip showed its end. Printed as wide as the others, it is read.
        {"WideColumn_first1p4_patch12p85_gaps0p05x2p1_strips_2x8_tilt0p04_bright", "grid, wider outer column",
         twoRowStrips(1.4, 50209), Expect::RightOrRefused},
        {"WideColumn_first1_patch12p85_gaps0p05x2p1_strips_2x8_tilt0p04_bright", "grid, wider outer column",
         twoRowStrips(1, 50209)},
        // Two such rows of nine 8.6 mm patches, the first column 2.1 times as wide: each strip laid two cells on it,
        // each 56 px off its middle, as it would on two like patches, and neither strip alone could tell; the two
        // strips show it together. Printed as wide as the others, it is read.
        {"WideColumn_first2p1_patch8p6_gaps0p05x2p05_strips_2x9_tiltm0p62_bright", "grid, wider outer column",
         twoRowStrips(2.1, 81219, 8.6, 2.05, -0.62, 8), Expect::RightOrRefused},
        {"WideColumn_first1_patch8p6_gaps0p05x2p05_strips_2x9_tiltm0p62_bright", "grid, wider outer column",
         twoRowStrips(1, 81219, 8.6, 2.05, -0.62, 8)},
        // Three gapless rows whose first column is printed 1.45 times as wide, two of its patches light, on a scan
        // blurred by 1.6 px: the grid carried the others' pitch over that column, 37 px off its middle, and the light
        // patches' ends against the paper stepped by less than half their difference from it, so that one patch alone
        // showed its end. Printed as wide as the others, it is read.
        {"WideColumn_first1p45_patch13p95_gap0_lightEnds_3x4_tilt1p25_shadow_blur1p6", "grid, wider outer column",
         blurredLightEnds(1.45), Expect::RightOrRefused},
        {"WideColumn_first1_patch13p95_gap0_lightEnds_3x4_tilt1p25_shadow_blur1p6", "grid, wider outer column",
         blurredLightEnds(1)},
        // Nine rows 3 mm apart, each found as a strip of its own, whose first column is printed two patches and a gap
        // wide: each strip laid two cells on it, each 68 px off its middle.
        {"WideColumn_first21p93_patch10p2x13p4_gaps1p15x3_strips_9x11_tiltm1p33_bright", "grid, wider outer column",
         wideFirstStrips(21.93), Expect::RightOrRefused},
        {"WideColumn_first10p2_patch10p2x13p4_gaps1p15x3_strips_9x11_tiltm1p33_bright", "grid, wider outer column",
         wideFirstStrips(10.2)},
        // Five gapless rows of a tone ramp of two columns, each row of one tone, beside a first column 19.72 mm wide:
        // each row's two like patches were read as one and measured on the edge between them, 68 px off each.
        {"WideColumn_first19p72_ramp_patch11p6x5p85_gap0_5x3_tilt1p32_shadow", "grid, wider outer column",
         wideFirstRamp(19.72, 2), Expect::RightOrRefused},
        // Of one ramp column beside a first column at its width, it is read.
        {"WideColumn_first11p6_ramp_patch11p6x5p85_gap0_5x2_tilt1p32_shadow", "grid, wider outer column",
         wideFirstRamp(11.6, 1)},
        // Of two columns alone, a first column a fifth narrower, as a strip target prints it, shows the same print as
        // those two like patches beside a wider one: where the grid takes its size, the sheet is refused with them.
        // Narrower by 1.4 mm only, it is read.
        {"WideColumn_first9p28_ramp_patch11p6x5p85_gap0_5x2_tilt1p32_shadow", "grid, wider outer column",
         wideFirstRamp(9.28, 1), Expect::RightOrRefused},
        {"WideColumn_first10p2_ramp_patch11p6x5p85_gap0_5x2_tilt1p32_shadow", "grid, wider outer column",
         wideFirstRamp(10.2, 1)},
        // Two rows of separate patches, the second of nearly the paper's white, beside a first column 14.04 mm wide
        // whose light patch's sides step by less than a patch's edge on the blurred scan: the grid carried the others'
        // pitch over that column, 42 px off its middle, and only its dark patch showed its sides. Printed as wide as
        // the others, it is read.
        {"WideColumn_first14p04_patch6p85x6p35_gap4p7_lightRow_2x4_tiltm0p88_bright_blur1p5",
         "grid, wider outer column", lightRowBesideWide(14.04, 212), Expect::RightOrRefused},
        {"WideColumn_first6p85_patch6p85x6p35_gap4p7_lightRow_2x4_tiltm0p88_bright_blur1p5", "grid, wider outer column",
         lightRowBesideWide(6.85, 212)},
        // That light patch painted 230, 21 levels under the paper on the scan, steps into it by less than half a
        // patch edge's strength, by about a third of its own step: taken at half, its sides went unseen and the grid
        // was measured 42.5 px off that column's middle as success.
        {"WideColumn_first14p04_patch6p85x6p35_gap4p7_lightRow230_2x4_tiltm0p88_bright_blur1p5",
         "grid, wider outer column", lightRowBesideWide(14.04, 230), Expect::RightOrRefused},
        {"WideColumn_first6p85_patch6p85x6p35_gap4p7_lightRow230_2x4_tiltm0p88_bright_blur1p5",
         "grid, wider outer column", lightRowBesideWide(6.85, 230)},
        // Painted 244, that patch is nearly the paper's white, and shows no sides at all: the dark patch's alone put
        // the column 42.5 px off its cells.
        {"WideColumn_first14p04_patch6p85x6p35_gap4p7_lightRow244_2x4_tiltm0p88_bright_blur1p5",
         "grid, wider outer column", lightRowBesideWide(14.04, 244), Expect::RightOrRefused},
        {"WideColumn_first6p85_patch6p85x6p35_gap4p7_lightRow244_2x4_tiltm0p88_bright_blur1p5",
         "grid, wider outer column", lightRowBesideWide(6.85, 244)},
        // A bar 2 mm wide of the dark patch's grey printed along that column's outer side, as a frame's side, shows
        // no edge against the patch, whose sides then put it off its cell at another size too; but it runs on past the
        // patch's ends, where a wider column's own print ends with it. Printed as wide as the others, the column was
        // refused so before, and is read; 11 mm wide, measured 24.5 px off as success without that patch's sides, it
        // is refused still.
        {"WideColumn_first11_patch6p85x6p35_gap4p7_lightRow244_bar2_2x4_tiltm0p88_bright_blur1p5",
         "grid, wider outer column", lightRowBesideWide(11, 244, 2), Expect::RightOrRefused},
        {"WideColumn_first6p85_patch6p85x6p35_gap4p7_lightRow244_bar2_2x4_tiltm0p88_bright_blur1p5",
         "grid, wider outer column", lightRowBesideWide(6.85, 244, 2)},
        // Seven rows of separate patches beside a first column 13.97 mm wide, their rows numbered just left of it, on
        // a blurred scan: the grid carried the others' pitch over that column, 43 px off its middle, and the dark wide
        // patches' blur, 3 to 6 px past their edges, read 4 to 6 levels under the paper, so that most of them were not
        // taken to stand apart (without the numbers too). Printed as wide as the others, it is read.
        {"WideColumn_first13p97_patch6p65_gap5p5_numbered_7x8_tilt1p25_bright_blur1p95", "grid, wider outer column",
         numberedBesideWide(13.965, true), Expect::RightOrRefused},
        {"WideColumn_first6p65_patch6p65_gap5p5_numbered_7x8_tilt1p25_bright_blur1p95", "grid, wider outer column",
         numberedBesideWide(6.65, true)},
        // Seven gapless rows of a tone ramp of four columns beside a first column 10.97 mm wide: the grid took that
        // column's pitch, each of its cells beyond the first column holding two ramp steps, measured on the edge
        // between them, 32 px off each. Printed as wide as the others, of patches whose edges show, it is read.
        {"WideColumn_first10p97_ramp_patch5p35x7p95_gap0_7x5_tilt0p76_shadow", "grid, wider outer column",
         wideFirstNarrowRamp(10.97), Expect::RightOrRefused},
        {"WideColumn_first5p35_patch5p35x7p95_gap0_7x5_tilt0p76_shadow", "grid, wider outer column",
         wideFirstNarrowRamp(5.35, Palette::Target)},
        // Five rows 1.4 mm apart whose first column is printed two patches and a gap wide, its last patch the
        // paper's white, with ink that fades across the page: its dark first patch's two cells read more than 3
        // levels apart, so that three only of the four rows not white showed one patch under both, and each row's
        // wide patch was measured twice, 70 px either side of its middle. Printed as wide as the others, it is read.
        {"WideColumn_first22p2_patch10p4x6p1_gap1p4_faded_whiteLast_5x3_tilt0p08_bright", "grid, wider outer column",
         fadedBesideWide(22.2), Expect::RightOrRefused},
        {"WideColumn_first10p4_patch10p4x6p1_gap1p4_faded_whiteLast_5x3_tilt0p08_bright", "grid, wider outer column",
         fadedBesideWide(10.4)},
        // Two gapless rows whose first column is printed nearly twice as wide, beside a patch of its grey in both:
        // the pair of cells beyond it showed one patch too, and each wide patch was measured twice, 33 px either side
        // of its middle. Printed as wide as the others, with three like patches in the first row only, it is read.
        {"WideColumn_first10p82_patch5p55x14p15_gap0_likeNext_2x4_tilt1p1_shadow", "grid, wider outer column",
         likeBesideWide(10.82, 1, 2), Expect::RightOrRefused},
        {"WideColumn_first5p55_patch5p55x14p15_gap0_likeFirstRow_2x4_tilt1p1_shadow", "grid, wider outer column",
         likeBesideWide(5.55, 2, 1)},
        // The same at five rows, the patch beside the wide one of its grey in four: three cells of one grey in four
        // rows of five passed for three patches, and each wide patch was measured twice, 33 px either side of its
        // middle. Printed as wide as the others, with three like patches in three rows of five, it is read.
        {"WideColumn_first10p82_patch5p55x14p15_gap0_likeNextIn4of5_5x4_tilt1p1_shadow", "grid, wider outer column",
         likeBesideWide(10.82, 1, 4, 5), Expect::RightOrRefused},
        {"WideColumn_first5p55_patch5p55x14p15_gap0_threeLikeIn3of5_5x4_tilt1p1_shadow", "grid, wider outer column",
         likeBesideWide(5.55, 2, 3, 5)},
        // Seven gapless rows of a faint ramp of two columns beside a first column 17.67 mm wide, whose edge against
        // them steps by 17 to 43 levels in five rows, too little for a strong edge across the scanner's blur: the grid
        // took that column's width for the pitch, and measured each row's two ramp patches as one, on the edge
        // between them, 56 px off each. Of one ramp column beside a first column at its width, it is read.
        {"WideColumn_first17p67_faintRamp_patch9p55_gap0_7x3_tiltm1p13_bright", "grid, wider outer column",
         faintRampBesideWide(17.67, 2), Expect::RightOrRefused},
        {"WideColumn_first9p55_faintRamp_patch9p55_gap0_7x2_tiltm1p13_bright", "grid, wider outer column",
         faintRampBesideWide(9.55, 1)},
        // Nine gapless rows of a faint ramp of two columns beside a first column 30 mm wide, about as wide as the
        // pair: the grid took the pair for one patch, and measured it on the edge between them, 86 px off each. Of one
        // ramp column beside a first column at its width, it is read.
        {"WideColumn_first30_rampPair_patch14p55x12p8_gap0_9x3_tiltm1p47_bright", "grid, wider outer column",
         rampPairBesideWide(30, 2), Expect::RightOrRefused},
        {"WideColumn_first14p55_rampPair_patch14p55x12p8_gap0_9x2_tiltm1p47_bright", "grid, wider outer column",
         rampPairBesideWide(14.55, 1)},
        // Two rows of separate patches whose first two columns are of one grey in both rows: the gap between them
        // shows two patches, and the sheet is read.
        {"WideColumn_likeNeighbours_patch10_gap3_2x7_tiltm0p5_bright", "grid, wider outer column",
         widerOuter(true, 1, 2, 7, 10, 3, -0.5, kBright, 97341,
                    [](Chart& outer, Chart& others) {
                        for (int row = 0; row < 2; ++row) {
                            outer = outer.Painted(row, 0, sim::Rgb::Grey(90 + 60 * row));
                            others = others.Painted(row, 0, sim::Rgb::Grey(90 + 60 * row));
                        }
                    })},
        {"Large_patch21_gap0_5x5_tiltm0p4_shadow", "grid, large patches",
         [=] { return Automatic(place(-0.4, kShadow, 6016)(grid(5, 5, 21, 0, Palette::Distinct, 6016))); }},
        {"Large_patch23_gap2p5_6x3_tiltm1p5_shadow", "grid, large patches",
         [=] { return Automatic(place(-1.5, kShadow, 6004)(grid(6, 3, 23, 2.5, Palette::Target, 6004))); }},
        {"Turned_22", "printer target, turned a quarter",
         [] { return TurnedTarget("-d2 -R -f80", "-i22 -p120x160", 0.2, kBright); }},
        {"Turned_SS", "printer target, turned a quarter",
         [] { return TurnedTarget("-d2 -R -f80", "-iSS -p120x160", 1, kShadow); }},
        // Two patches of a row, right of a white one, look like a vAro bar, and pieces of the margin text far below
        // like one marker on each side: the frame cut from them took the rows beside and below out of the labelling.
        {"Marks_barInRow_patch6p5x9_gaps0x2", "marks and two charts",
         [] {
             const double width = Mm(6.5);
             const double height = Mm(9);
             const double gap = Mm(2);
             constexpr double left = 170;
             constexpr double top = 360;
             const double chartWidth = 7 * width;
             const int sheetWidth = cvCeil(2 * left + chartWidth + 120);
             const Sheet sheet =
                 Sheet(sheetWidth, cvCeil(top + 7 * (height + gap) - gap + kBottom))
                     .With(
                         Chart(7, 7).At(left, top).Patches(width, height).Gaps(0, gap).Coloured(Palette::Target, 10226))
                     .WithMarginText()
                     .Tilted(-0.5)
                     .On(ScannerNumber(kShadow))
                     .Seeded(10226)
                     .Stretched(1.01);
             const int paperLeft = (3638 - sheetWidth) / 2;
             return Automatic(sheet.WithDirtLine(paperLeft + cvRound(left + chartWidth * 0.6), 2));
         },
         Expect::RightOrRefused},
        // Rows of a ramp taken for vAro bars, with column letters and margin text for markers: the frame cut from
        // one of them held the rows below it between the bar and its first marker.
        {"Marks_rowsAsBars_patch15x8_gaps1x4", "marks and two charts",
         [] {
             const double width = Mm(15);
             const double height = Mm(8);
             const double gapAcross = Mm(1);
             const double gapDown = Mm(4);
             constexpr double left = 170;
             constexpr double top = 360;
             const double chartWidth = 4 * (width + gapAcross) - gapAcross;
             Sheet sheet =
                 Sheet(cvCeil(2 * left + chartWidth + 120), cvCeil(top + 7 * (height + gapDown) - gapDown + kBottom))
                     .With(Chart(7, 4)
                               .At(left, top)
                               .Patches(width, height)
                               .Gaps(gapAcross, gapDown)
                               .Coloured(Palette::Ramps, 10306));
             for (int column = 0; column < 4; ++column) {
                 const double centre = left + column * (width + gapAcross) + width / 2;
                 sheet = sheet.WithText(std::string(1, static_cast<char>('A' + column)), cvRound(centre - 10),
                                        cvRound(top - Mm(4)), 30);
             }
             return Automatic(
                 sheet.WithMarginText().Tilted(1.5).On(ScannerNumber(kShadow)).Seeded(10306).OffCentre(-100));
         },
         Expect::RightOrRefused},
    };
}

/// Print that lies within a pitch of a chart without being part of it: a bar 1 mm below a gapless chart, and a chart of
/// other patches 4 mm beside one. Both are read right; ink a pitch beyond a chart's outer line is no sign by itself
/// that the grid stopped short of its print.
std::vector<SweepCase> PrintNearCharts()
{
    const auto bar = [] {
        const double patch = Mm(6);
        const double width = 7 * patch;
        const double height = 6 * patch;
        const Sheet sheet = Sheet(cvCeil(2 * kLeft + width), cvCeil(kTop + height + Mm(4) + kBottom))
                                .With(Chart(6, 7).At(kLeft, kTop).Patches(patch).Coloured(Palette::Distinct, 0))
                                .WithMark({kLeft, kTop + height + Mm(1), width, Mm(3)});
        return Automatic(sheet.Tilted(-0.8).On(ScannerNumber(kBright)).Seeded(0));
    };
    const auto twoCharts = [] {
        const double small = Mm(6);
        const double large = Mm(9);
        const double first = 6 * (small + Mm(2)) - Mm(2);
        const double second = 4 * (large + Mm(1)) - Mm(1);
        const Sheet sheet =
            Sheet(cvCeil(2 * kLeft + first + Mm(4) + second), cvCeil(kTop + second + kBottom))
                .With(Chart(5, 6).At(kLeft, kTop).Patches(small).Gaps(Mm(2)).Coloured(Palette::Distinct, 8))
                .With(Chart(4, 4)
                          .At(kLeft + first + Mm(4), kTop)
                          .Patches(large)
                          .Gaps(Mm(1))
                          .Coloured(Palette::Distinct, 508));
        return Automatic(sheet.Tilted(1.2).On(ScannerNumber(kBright)).Seeded(8));
    };
    // A QR symbol, or a textured photo 50 mm wide, beside a chart: cut out as a chart of its own and not read, but no
    // patches are left unmeasured.
    constexpr int kRows = 5;
    constexpr int kColumns = 6;
    const auto beside = [](double patch, double gap, unsigned seed) {
        const double width = kColumns * (patch + gap) - gap;
        const double height = kRows * (patch + gap) - gap;
        return Sheet(cvCeil(2 * kLeft + width + Mm(70)), cvCeil(kTop + height + Mm(50) + kBottom))
            .With(Chart(kRows, kColumns).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, seed));
    };
    const auto qr = [beside] {
        const double patch = Mm(8);
        const double gap = Mm(1.5);
        const Sheet sheet =
            beside(patch, gap, 21).WithQr(sim::QrSymbol(2, 21), kLeft + kColumns * (patch + gap) + Mm(8), kTop + Mm(3));
        return Automatic(sheet.Tilted(-0.6).On(ScannerNumber(kShadow)).Seeded(21));
    };
    const auto photo = [beside] {
        const double patch = Mm(7);
        const double gap = Mm(1);
        const double left = kLeft + kColumns * (patch + gap) + Mm(9);
        const double height = kRows * (patch + gap) - gap;
        const auto paint = [=](cv::Mat3b& picture) {
            cv::RNG noise(22);
            for (int y = cvRound(kTop); y < cvRound(kTop + height); ++y) {
                for (int x = cvRound(left); x < cvRound(left + Mm(50)); ++x) {
                    const double u = (x - left) / Mm(50);
                    const double v = (y - kTop) / height;
                    const double grey = 100 + 70 * std::sin(8 * u + 1) * std::cos(6 * v) + noise.uniform(-6, 6);
                    picture(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(grey + 20 * u), cv::saturate_cast<uchar>(grey),
                                              cv::saturate_cast<uchar>(grey - 15 * v));
                }
            }
        };
        return Repainted(beside(patch, gap, 22), paint,
                         [](const Sheet& s) { return s.Tilted(1.1).On(ScannerNumber(kBright)).Seeded(22); });
    };
    // A logo beside a chart: a dark block with a darker block inside, cut out as a chart of separate patches, whose
    // inside was taken for one patch and measured.
    const auto logo = [beside] {
        const double patch = Mm(6);
        const double gap = Mm(1.5);
        const double left = kLeft + kColumns * (patch + gap) - gap + Mm(12);
        const Sheet sheet = beside(patch, gap, 23)
                                .WithMark({left, kTop, Mm(25), Mm(18)})
                                .WithMark({left + Mm(4), kTop + Mm(4), Mm(17), Mm(10)}, sim::Rgb{220, 60, 40})
                                .WithText("ACME", cvRound(left), cvRound(kTop + Mm(26)), 40);
        return Automatic(sheet.Tilted(0.4).On(ScannerNumber(kShadow)).Seeded(23));
    };
    // Two charts of one layout six pitches apart, whose lattice runs on over the paper between as a chart's would
    // over six rows of white patches: charts of several rows, so far apart, are read as two.
    const auto onOneLattice = [] {
        const double patch = Mm(6);
        const Chart chart = Chart(4, 6).Patches(patch);
        const Sheet sheet = Sheet(cvCeil(2 * kLeft + 6 * patch), cvCeil(kTop + 14 * patch + kBottom))
                                .With(chart.At(kLeft, kTop).Coloured(Palette::Distinct, 71))
                                .With(chart.At(kLeft, kTop + 10 * patch).Coloured(Palette::Distinct, 571));
        return Automatic(sheet.Tilted(0.8).On(ScannerNumber(kShadow)).Seeded(71));
    };
    return {{"Marks_barOneMmBelow_patch6_gap0_tiltm0p8", "marks and two charts", bar},
            {"TwoCharts_fourMmApart_patch6and9_tilt1p2", "marks and two charts", twoCharts},
            {"Marks_qrSymbolBeside_patch8_gap1p5_tiltm0p6", "marks and two charts", qr},
            {"Marks_photoBeside_patch7_gap1_tilt1p1", "marks and two charts", photo},
            {"Marks_logoBeside_patch6_gap1p5_tilt0p4", "marks and two charts", logo, Expect::RightOrRefused},
            {"TwoCharts_sixPitchesApart_patch6_gap0_tilt0p8", "marks and two charts", onOneLattice}};
}

/// A thin bar beside a chart, narrower than its patches and a few millimetres beyond it. Across the end of a strip,
/// the strip is taken to run on to the bar, as to the separator at a strip's end, and its grid by one cell, whose
/// middle holds the bar's edge, or bare paper with the bar in the cell's outer part; a patch of the paper's white shows
/// no edge inside itself. A bar just wide enough to be cut out as a separate patch is gathered with the chart, whose
/// grid then runs on by a column of cells on the bar, narrower than any patch. Such cells are no patches, and the
/// sheet is refused.
std::vector<SweepCase> BarsBesideCharts()
{
    enum class Side { Left, Above, Below };
    struct Print {
        const char* name;
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double barMm;
        double awayMm;
        Side side;
        int grey;
        double tilt;
        int scanner;
        unsigned seed;
    };
    const Print prints[] = {
        {"Marks_barBeforeAStrip_1x8_patch8p5_gap1p5_bar3p25at4p5_tilt1p1_bright", 1, 8, 8.5, 1.5, 3.25, 4.5, Side::Left,
         110, 1.1, kBright, 7395},
        {"Marks_barAfterAStrip_6x1_patch12p5_gap0_bar2p25at10_tilt0p5_shadow", 6, 1, 12.5, 0, 2.25, 10, Side::Below,
         110, 0.5, kShadow, 7007},
        {"Marks_barBesideAGrid_3x6_patch9p5_gap1_bar3p75at3p5_tilt1p5_shadow", 3, 6, 9.5, 1, 3.75, 3.5, Side::Left, 70,
         1.5, kShadow, 20182},
    };
    std::vector<SweepCase> cases;
    for (const Print& print : prints) {
        cases.push_back(
            {print.name, "marks and two charts",
             [=] {
                 const double patch = Mm(print.patchMm);
                 const double gap = Mm(print.gapMm);
                 const double room = Mm(22);
                 const double left = kLeft + room;
                 const double top = kTop + room;
                 const double width = print.columns * (patch + gap) - gap;
                 const double height = print.rows * (patch + gap) - gap;
                 const double bar = Mm(print.barMm);
                 const double away = Mm(print.awayMm);
                 const cv::Rect2d box = print.side == Side::Left    ? cv::Rect2d(left - away - bar, top, bar, height)
                                        : print.side == Side::Above ? cv::Rect2d(left, top - away - bar, width, bar)
                                                                    : cv::Rect2d(left, top + height + away, width, bar);
                 const Sheet sheet = Sheet(cvCeil(2 * left + width), cvCeil(top + height + room + kBottom))
                                         .With(Chart(print.rows, print.columns)
                                                   .At(left, top)
                                                   .Patches(patch)
                                                   .Gaps(gap)
                                                   .Coloured(Palette::Distinct, print.seed))
                                         .WithMark(box, sim::Rgb::Grey(static_cast<std::uint8_t>(print.grey)));
                 return Automatic(sheet.Tilted(print.tilt).On(ScannerNumber(print.scanner)).Seeded(print.seed));
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Charts longer than a metre, whose edges a step of the angle turns by more than a pixel at their ends.
std::vector<SweepCase> LongCharts()
{
    const auto gapless = [] { return Automatic(Sheet(2480, 18650).With(Chart(178, 22).Patches(100)).Tilted(1)); };
    const auto gapped = [] {
        const Chart chart = Chart(100, 16).At(150, 200).Patches(90).Gaps(47).Coloured(Palette::Distinct, 4);
        return Automatic(Sheet(2480, 14503).With(chart).Tilted(1).On(ScannerNumber(kShadow)).Seeded(11));
    };
    return {{"Long_178x22_patch100px_gap0_tilt1_bright", "grid, long chart", gapless},
            {"Long_100x16_patch90px_gap47px_tilt1_shadow", "grid, long chart", gapped}};
}

/// Gapless neighbours of one grey, read as one patch twice as long: the grid's pitch is two patches, and a cell of it
/// holds two patches of other greys, whose shared edge would be measured. Single strips whose edges show runs of two
/// or three like patches as often as single patches, which are read with the single size, and two charts beside each
/// other, the rows of the larger laid over the smaller.
std::vector<SweepCase> LikeNeighbours()
{
    const auto strip = [] {
        const double patch = Mm(13.2);
        const Chart chart = Chart(1, 7).At(kLeft, kTop).Patches(patch).Coloured(Palette::Target, 47065);
        return Automatic(SheetFor(1, 7, patch, 0).With(chart).Tilted(-0.3).On(ScannerNumber(kBright)).Seeded(47065));
    };
    const auto beside = [] {
        const double small = Mm(7.55), smallGap = Mm(1.05), large = Mm(8.65), largeGap = Mm(3.7);
        const double smallWidth = 2 * (small + smallGap) - smallGap;
        const double largeLeft = kLeft + smallWidth + Mm(7);
        const double largeWidth = 4 * (large + largeGap) - largeGap;
        const double height = 6 * (large + largeGap) - largeGap;
        const Sheet sheet =
            Sheet(cvCeil(largeLeft + largeWidth + kLeft), cvCeil(kTop + height + kBottom))
                .With(Chart(4, 2).At(kLeft, kTop).Patches(small).Gaps(smallGap).Coloured(Palette::Target, 45075))
                .With(Chart(6, 4).At(largeLeft, kTop).Patches(large).Gaps(largeGap).Coloured(Palette::Target, 45076));
        return Automatic(sheet.Tilted(0.75).On(ScannerNumber(kShadow)).Seeded(45075));
    };
    // Two light neighbours of nearly one grey beside a dark patch, and a white one at the end: the edges show one
    // patch and two, equally often, and the stronger edges bound the two. Read with their size, the strip was measured
    // once, on the light pair's shared edge, and the dark patch was left out as noise.
    const auto pair = [] {
        const double patch = Mm(10.4);
        const Chart chart = Chart(1, 4).At(kLeft, kTop).Patches(patch).Coloured(Palette::Target, 47049);
        return Automatic(SheetFor(1, 4, patch, 0).With(chart).Tilted(-0.65).On(ScannerNumber(kBright)).Seeded(47049));
    };
    // Gapless neighbours of one grey in a chart of two patches, or two columns each of one grey: each pair prints as
    // one patch twice as long as it is broad, which was measured once, on the pair's shared edge, 66 and 38 px from
    // the patches' centres.
    const auto oneGrey = [](int rows, int columns, bool byColumn, double patchMm, double tilt, unsigned seed) {
        return [=] {
            const double patch = Mm(patchMm);
            Chart chart = Chart(rows, columns).At(kLeft, kTop).Patches(patch).Coloured(Palette::Target, seed);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column)
                    chart = chart.Painted(row, column,
                                          sim::Rgb::Grey(static_cast<std::uint8_t>(byColumn ? 60 + 90 * column : 150)));
            }
            return Automatic(
                SheetFor(rows, columns, patch, 0).With(chart).Tilted(tilt).On(ScannerNumber(kBright)).Seeded(seed));
        };
    };
    // A gapless strip of greys, or of oblong patches: a paper-white first patch, two pairs of like greys and a black
    // one. Each pair printed as one cell twice as long as it is broad; the grid took those two cells and left out the
    // black patch, which touches the second and is half as long, and the white one, 48 px off as success. The strip
    // of six greys all apart, and one of three oblong patches as long as those cells, are read right.
    const auto greys = [](std::vector<int> levels, double lengthMm) {
        return [=] {
            const double patch = Mm(8.2);
            const double length = Mm(lengthMm);
            const int count = static_cast<int>(levels.size());
            Chart chart = Chart(1, count).At(kLeft, kTop).Patches(length, patch);
            for (int column = 0; column < count; ++column)
                chart = chart.Painted(0, column, sim::Rgb::Grey(static_cast<std::uint8_t>(levels[column])));
            Scanner scanner = ScannerNumber(kShadow);
            scanner.noise = 4;
            return Automatic(Sheet(cvCeil(2 * kLeft + count * length), cvCeil(kTop + patch + kBottom))
                                 .With(chart)
                                 .Tilted(-0.89)
                                 .On(scanner)
                                 .Seeded(23132));
        };
    };
    // A gapless chart of three rows and two columns, each column holding two like neighbours, a row farther on in the
    // second than in the first: the pairs look like the halves of staggered patches at half the pitch, but each
    // column's last (or first) patch is of its own grey and ends where the chart does. The twin holds no like pair.
    const auto columns = [](std::vector<std::array<int, 3>> tones, double tilt) {
        return [=] {
            const double patch = Mm(10);
            Chart chart = Chart(3, 2).At(kLeft, kTop).Patches(patch);
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 2; ++column)
                    chart = chart.Painted(row, column, sim::Rgb::Grey(static_cast<std::uint8_t>(tones[column][row])));
            }
            return Automatic(SheetFor(3, 2, patch, 0).With(chart).Tilted(tilt).On(ScannerNumber(kBright)).Seeded(41));
        };
    };
    return {{"LikeNeighbours_pairsARowApart_3x2_patch10_gap0_tilt0_bright", "two of one grey read as one",
             columns({{60, 150, 150}, {110, 110, 180}}, 0)},
            {"LikeNeighbours_pairsARowApart_3x2_patch10_gap0_tilt0p4_bright", "two of one grey read as one",
             columns({{60, 150, 150}, {110, 110, 180}}, 0.4)},
            {"LikeNeighbours_columnsApart_3x2_patch10_gap0_tilt0p4_bright", "two of one grey read as one",
             columns({{60, 150, 200}, {110, 30, 180}}, 0.4)},
            {"LikeNeighbours_strip1x7_patch13p2_gap0_tiltm0p3_bright", "two of one grey read as one", strip,
             Expect::RightOrRefused},
            {"LikeNeighbours_pairsBesideBlack_1x6_patch8p2_gap0_tiltm0p89_shadow_noisy", "two of one grey read as one",
             greys({255, 185, 185, 72, 68, 18}, 8.2), kMayRefuse},
            {"LikeNeighbours_greysApart_1x6_patch8p2_gap0_tiltm0p89_shadow_noisy", "two of one grey read as one",
             greys({255, 185, 130, 72, 40, 18}, 8.2)},
            {"LikeNeighbours_oblong_1x3_patch16p4x8p2_gap0_tiltm0p89_shadow_noisy", "two of one grey read as one",
             greys({185, 72, 18}, 16.4)},
            {"LikeNeighbours_strip1x4_patch10p4_gap0_tiltm0p65_bright", "two of one grey read as one", pair},
            {"LikeNeighbours_beside_4x2_patch7p55_and_6x4_patch8p65_tilt0p75_shadow", "two of one grey read as one",
             beside, Expect::RightOrRefused},
            {"LikeNeighbours_pair1x2_patch11p6_gap0_tilt0_bright", "two of one grey read as one",
             oneGrey(1, 2, false, 11.6, 0, 10668), Expect::RightOrRefused},
            {"LikeNeighbours_columns2x2_patch6p8_gap0_tilt0_bright", "two of one grey read as one",
             oneGrey(2, 2, true, 6.8, 0, 55072), Expect::RightOrRefused}};
}

/// Separate patches under 6 x 6 mm, too small each to be cut out as a chart, on a sheet with larger charts: a chart of
/// separate patches and a gapless one above, and the small patches' chart below and to the right of them. And separate
/// patches with white ones among them, in stairs with a larger chart. And a chart of small separate patches a few
/// millimetres below one of large separate patches, on a paper that ends close round the print, on the bright backing:
/// both were cut out as one chart, whose grid, on the large patches' pitch, dropped the rows that it carried over the
/// small ones as bare paper (the paper's grey fills most of those cells), and the 24 small patches went unmeasured as
/// success. Its twin, the small chart farther below, is cut out as a chart of its own and read right.
std::vector<SweepCase> SmallPatchesBesideCharts()
{
    struct Grid {
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double heightMm = 0;                         ///< Of the patches, where it is not their width.
        std::vector<std::pair<int, int>> white = {}; ///< Cells, as row and column, of the paper's white.
    };
    const auto stairs = [](const std::vector<Grid>& grids, double spaceMm, double tilt, int scanner, unsigned seed) {
        return [=] {
            double x = kLeft;
            double y = kTop;
            std::vector<Chart> charts;
            for (const auto& [rows, columns, patchMm, gapMm, heightMm, white] : grids) {
                const double height = heightMm > 0 ? heightMm : patchMm;
                Chart chart = Chart(rows, columns)
                                  .At(x, y)
                                  .Patches(Mm(patchMm), Mm(height))
                                  .Gaps(Mm(gapMm))
                                  .Coloured(Palette::Distinct, seed + static_cast<unsigned>(charts.size()));
                for (const auto& [row, column] : white)
                    chart = chart.Painted(row, column, sim::kPaperWhite);
                charts.push_back(chart);
                x += columns * Mm(patchMm + gapMm) - Mm(gapMm) + Mm(spaceMm);
                y += rows * Mm(height + gapMm) - Mm(gapMm) + Mm(spaceMm);
            }
            Sheet sheet(cvCeil(x - Mm(spaceMm) + kLeft), cvCeil(y - Mm(spaceMm) + kBottom));
            for (const Chart& chart : charts)
                sheet = sheet.With(chart);
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    // Solid squares of that size at the corners of a page, as marks printed round a chart: each stands alone.
    const auto cornerSquares = [](double squareMm, double tilt, int scanner, unsigned seed) {
        return [=] {
            const double patch = Mm(8);
            const double gap = Mm(1.5);
            const double width = 6 * (patch + gap) - gap;
            const double height = 5 * (patch + gap) - gap;
            const double square = Mm(squareMm);
            const double top = kTop + square + Mm(6);
            Sheet sheet =
                Sheet(cvCeil(2 * kLeft + width + 2 * square + Mm(12)), cvCeil(top + height + square + Mm(6) + kBottom))
                    .With(Chart(5, 6)
                              .At(kLeft + square + Mm(6), top)
                              .Patches(patch)
                              .Gaps(gap)
                              .Coloured(Palette::Distinct, seed));
            const double right = kLeft + width + square + Mm(12);
            const double bottom = top + height + Mm(6);
            for (const cv::Point2d corner : {cv::Point2d(kLeft, kTop), cv::Point2d(right, kTop),
                                             cv::Point2d(kLeft, bottom), cv::Point2d(right, bottom)})
                sheet = sheet.WithMark({corner.x, corner.y, square, square});
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    // The paper ends `close` px left, above and right of the print; no second chart where `smallMm` is 0.
    const auto underALargerChart = [](double smallMm, double awayMm, double close, double tilt, unsigned seed) {
        return [=] {
            const double patch = Mm(14.3);
            const double gap = Mm(2.95);
            const double small = Mm(smallMm);
            const double smallGap = Mm(3.1);
            const double below = close + 5 * (patch + gap) - gap + Mm(awayMm);
            const double bottom = smallMm > 0 ? below + 3 * (small + smallGap) - smallGap : below;
            Sheet sheet =
                Sheet(cvCeil(2 * close + 7 * (patch + gap) - gap), cvCeil(bottom + kBottom))
                    .With(Chart(5, 7).At(close, close).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, seed));
            if (smallMm > 0)
                sheet = sheet.With(
                    Chart(3, 8).At(close, below).Patches(small).Gaps(smallGap).Coloured(Palette::Target, seed + 1));
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(kBright)).Seeded(seed));
        };
    };
    return {{"SmallPatches_below_3x2_patch7p65_gap4p7_and_4x2_patch8p65_gap0_4x4_patch5p25_gap3p7_tiltm0p65_shadow",
             "separate patches beside a chart",
             stairs({{3, 2, 7.65, 4.7}, {4, 2, 8.65, 0}, {4, 4, 5.25, 3.7}}, 17.5, -0.65, kShadow, 45038)},
            // Patches of 5.6 mm, whose areas come out either side of a chart's least area by their tone and blur: the
            // larger ones are cut out as charts, and the others were passed over as of their size.
            {"SmallPatches_stairs_3x4_patch12p35_gap0_2x5_patch5p6_gap4_5x2_patch6p05_gap3p35_tilt1p1_bright",
             "separate patches beside a chart",
             stairs({{3, 4, 12.35, 0}, {2, 5, 5.6, 4}, {5, 2, 6.05, 3.35}}, 20, 1.1, kBright, 45002)},
            // Separate patches beside a larger gapless chart, with patches of the paper's white at both ends of their
            // first column: no edge bounds those, and both were left unmeasured.
            {"WhiteInSeparatePatches_corners_6x4_patch7p45x8p7_gap2p45_beside_6x4_patch10p85_gap0_tiltm1_bright",
             "separate patches, white among them",
             stairs({{6, 4, 7.45, 2.45, 8.7, {{0, 0}, {5, 0}}}, {6, 4, 10.85, 0}}, 21, -1, kBright, 45051),
             Expect::RightOrRefused},
            {"SmallPatches_cornerSquares5p2_beside_5x6_patch8_gap1p5_tilt0p8_bright", "marks and two charts",
             cornerSquares(5.2, 0.8, kBright, 5), Expect::RightOrRefused},
            // Separate patches lower than the least patch, each cut out as a chart of its own that gave no grid, above
            // and to the left of a gapless chart: all eight went unmeasured, and the chart was measured as a success.
            {"SmallPatches_low_2x4_patch5p05x4p25_gap3p2_beside_4x4_patch10p3_gap0_tiltm0p5_bright",
             "separate patches beside a chart",
             stairs({{2, 4, 5.05, 3.2, 4.25}, {4, 4, 10.3, 0}}, 8, -0.5, kBright, 52048), Expect::RightOrRefused},
            {"SmallPatches_close_3x8_patch5p8_gap3p1_7p25below_5x7_patch14p3_gap2p95_edges70_tiltm0p54_bright",
             "separate patches beside a chart", underALargerChart(5.8, 7.25, 70, -0.54, 11250), Expect::RightOrRefused},
            {"SmallPatches_close_none_below_5x7_patch14p3_gap2p95_edges70_tiltm0p54_bright",
             "separate patches beside a chart", underALargerChart(0, 0, 70, -0.54, 11250)},
            // Separate patches of 6.4 mm, each cut out as a chart of its own, and far from them a row of 5.35 mm
            // patches, some of which came out within a patch's tolerance of those cut-outs' size: those were kept
            // only beside a cut-out, the others were too few for a chart, and the row went unmeasured as success.
            {"SmallPatches_stairs_4x3_patch14p6_gap0_1x6_patch6p4_gap4p4_1x4_patch5p35_gap5p7_tiltm0p31_shadow",
             "separate patches beside a chart",
             stairs({{4, 3, 14.6, 0}, {1, 6, 6.4, 4.4}, {1, 4, 5.35, 5.7}}, 20, -0.31, kShadow, 58818)},
            {"SmallPatches_stairs_4x3_patch14p6_gap0_1x6_patch7p6_gap4p4_1x4_patch5p35_gap5p7_tiltm0p31_shadow",
             "separate patches beside a chart",
             stairs({{4, 3, 14.6, 0}, {1, 6, 7.6, 4.4}, {1, 4, 5.35, 5.7}}, 20, -0.31, kShadow, 58818)}};
}

/// Charts cut out with a few pixels of paper round their print, where the band of an edge's step runs on past the
/// cut-out's border.
std::vector<SweepCase> CutOutsCloseToTheirPrint()
{
    std::vector<SweepCase> cases;
    // Gapless and tilted: the right column's edge came near the border at one end, and the line of its pixels at the
    // border there drew the edge upright, 4.5 px off.
    cases.push_back({"TwoColumns_gap0_patch6p55_5x2_tiltm1_bright", "grid, two columns", [] {
                         const double patch = Mm(6.55);
                         return OneChart(GridAtTopLeft(5, 2, patch, 0, Palette::Target, 41141), 5, 2, patch, 0, -1,
                                         kBright, 41141);
                     }});
    // Patches of 10.6 mm with gaps of 2.5 mm below a larger chart, each cut out alone: where a patch's edge was taken
    // at the border, the patch read 4 px too large and was measured 3.6 px off.
    cases.push_back(
        {"SmallPatches_below20_6x6_patch8p5_gap1_5x5_patch10p6_gap2p5_tiltm0p05_bright",
         "separate patches beside a chart", [] {
             const double pitch1 = Mm(8.5 + 1);
             const double pitch2 = Mm(10.6 + 2.5);
             const double top2 = kTop + 6 * pitch1 - Mm(1) + Mm(20);
             const Sheet sheet =
                 Sheet(cvCeil(2 * kLeft + 5 * pitch2 - Mm(2.5)), cvCeil(top2 + 5 * pitch2 - Mm(2.5) + kBottom))
                     .With(GridAtTopLeft(6, 6, Mm(8.5), Mm(1), Palette::Target, 9701))
                     .With(
                         Chart(5, 5).At(kLeft, top2).Patches(Mm(10.6)).Gaps(Mm(2.5)).Coloured(Palette::Distinct, 9702));
             return Automatic(sheet.Tilted(-0.05).On(ScannerNumber(kBright)).Seeded(9701));
         }});
    return cases;
}

/// How a chart is asked for.
enum class Asked {
    Automatically,
    ByDefinition,          ///< Defined at its printed size, in the definition mode.
    ByDefinitionAfterAuto, ///< So, keeping the alignment of a first request in the automatic mode.
    ByCoordinates,         ///< Defined at its printed size, its coordinates laid on the paper.
};

/// A chart whose last rows lie in the bottom margin, beyond the head's reach: those rows are set aside and go
/// unmeasured, as the count of measured patches tells the host, and every other patch is measured in its place. The
/// set-aside rows' print lies in cells of the grid, and is no print that the grid left out. A chart that lies there
/// whole would have nothing of it measured, and its patches stay in the truth.
SweepCase IntoTheBottomMargin(int rows, int columns, double patchMm, double gapMm, int rowsBeyond, double tilt,
                              int scanner, unsigned seed, Asked asked = Asked::Automatically)
{
    const bool defined = asked != Asked::Automatically;
    const bool byCoordinates = asked == Asked::ByCoordinates;
    const std::string name = std::string(byCoordinates ? "Coordinates_"
                                         : defined     ? "Defined_"
                                                       : "") +
                             "BottomMargin_" + std::to_string(rows) + "x" + std::to_string(columns) + "_patch" +
                             Number(patchMm) + "_gap" + Number(gapMm) + "_" + std::to_string(rowsBeyond) +
                             "RowsBeyond_tilt" + Number(tilt) + "_" + ScannerName(scanner) +
                             (asked == Asked::ByDefinitionAfterAuto ? "_after_auto" : "");
    const char* const kind = byCoordinates ? "coordinate mode, grid"
                             : defined     ? "definition mode, grid"
                                           : "grid, last rows beyond the head's reach";
    return {name, kind,
            [=] {
                const double patch = Mm(patchMm);
                const double gap = Mm(gapMm);
                const double pitch = patch + gap;
                // The reach ends in the middle of the gap above the first row beyond it.
                const double reachEnd = kTop + (rows - rowsBeyond) * pitch - gap / 2;
                const double bottomMargin = Mm(34);
                const Sheet sheet = Sheet(cvCeil(2 * kLeft + columns * pitch - gap), cvCeil(reachEnd + bottomMargin))
                                        .With(GridAtTopLeft(rows, columns, patch, gap, Palette::Distinct, seed));
                const Sheet scanned = sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed);
                Prepared setup = defined ? Defined(sheet, scanned, byCoordinates ? RECOG_COORDINATE : RECOG_DEFINITION)
                                         : Automatic(scanned);
                if (rowsBeyond < rows) {
                    std::erase_if(setup.printed, [&](const PrintedPatch& printed) {
                        return printed.box.y + printed.box.height / 2 > sheet.PageSize().height - bottomMargin;
                    });
                }
                if (asked == Asked::ByDefinitionAfterAuto) {
                    setup.firstMode = RECOG_AUTO;
                    setup.repeated = true;
                }
                return setup;
            },
            defined ? Expect::RightOrRefused : Expect::Right};
}

/// Where a point of the scan lies on the paper, down from its top edge.
double DownThePaper(const Sheet& sheet, cv::Point2d inScan)
{
    const sim::Quad corners = sheet.Corners();
    const cv::Size page = sheet.PageSize();
    const cv::Point2f scan[] = {cv::Point2f(corners[0]), cv::Point2f(corners[1]), cv::Point2f(corners[2])};
    const cv::Point2f paper[] = {
        {0, 0}, {static_cast<float>(page.width - 1), 0}, {0, static_cast<float>(page.height - 1)}};
    const cv::Mat toPaper = cv::getAffineTransform(scan, paper);
    return toPaper.at<double>(1, 0) * inScan.x + toPaper.at<double>(1, 1) * inScan.y + toPaper.at<double>(1, 2);
}

/// A chart printed askew on its paper whose `cellsBeyond` lowest cells, and those only, lie in the bottom margin: the
/// corner of a full grid, or the bare cells that fill up its short last row (`bareCells`). The trim to a block of rows
/// and columns would set the whole last row aside, its printed patches within reach too.
SweepCase AskewIntoTheBottomMargin(int rows, int columns, double patchMm, double gapMm, int bareCells, int cellsBeyond,
                                   double askew, int scanner, unsigned seed)
{
    const std::string name = "BottomMargin_askew" + Number(askew) + "_" + std::to_string(rows) + "x" +
                             std::to_string(columns) + "_patch" + Number(patchMm) + "_gap" + Number(gapMm) + "_bare" +
                             std::to_string(bareCells) + "_" + std::to_string(cellsBeyond) + "CellsBeyond_" +
                             ScannerName(scanner);
    return {name, "grid, last rows beyond the head's reach",
            [=] {
                const double patch = Mm(patchMm);
                const double gap = Mm(gapMm);
                const double bottomMargin = Mm(34);
                const Chart full = GridAtTopLeft(rows, columns, patch, gap, Palette::Distinct, seed);
                const int width = cvCeil(2 * kLeft + columns * (patch + gap) - gap);
                // The print turns about the paper's middle, which moves with the paper's height: a few rounds settle
                // the reach's end midway between the lowest cells beyond it and the next one.
                int height = cvCeil(kTop + rows * (patch + gap) + bottomMargin);
                for (int round = 0; round < 4; ++round) {
                    const Sheet sheet = Sheet(width, height).With(full).PrintedAskew(askew);
                    std::vector<double> downs;
                    for (const PrintedPatch& cell : test::PrintedPatchesOf(sheet))
                        downs.push_back(DownThePaper(sheet, cell.centre));
                    std::ranges::sort(downs, std::greater{});
                    height = cvRound((downs[cellsBeyond - 1] + downs[cellsBeyond]) / 2 + bottomMargin);
                }
                const Chart chart = bareCells ? full.Only(rows * columns - bareCells) : full;
                Prepared setup = Automatic(
                    Sheet(width, height).With(chart).PrintedAskew(askew).On(ScannerNumber(scanner)).Seeded(seed));
                std::erase_if(setup.printed, [&](const PrintedPatch& printed) {
                    return DownThePaper(setup.sheet, printed.centre) > height - bottomMargin;
                });
                return setup;
            },
            Expect::RightOrRefused};
}

std::vector<SweepCase> ChartsIntoTheBottomMargin()
{
    // A corner cell beyond the reach, and the bare cells at the end of a short last row, whose printed patches lie
    // within it: the whole last row would go unmeasured.
    const SweepCase corner = AskewIntoTheBottomMargin(4, 6, 14, 3, 0, 1, -1.5, kBright, 7096);
    const SweepCase shortRow = AskewIntoTheBottomMargin(4, 7, 14, 3, 2, 2, 1.5, kShadow, 7213);
    // So too pre-measured: there the row's cells within reach were measured, in no row of the layout that the host is
    // given where the corner cell beyond the reach comes first.
    const auto preMeasured = [](const SweepCase& test) {
        return SweepCase{test.name + "_premeasured", test.kind, PreMeasured(test.make), test.expect};
    };
    return {IntoTheBottomMargin(7, 6, 7, 1.5, 2, 0.6, kBright, 31071),
            IntoTheBottomMargin(6, 7, 10.5, 2.5, 2, 0, kShadow, 31072), corner, shortRow, preMeasured(corner),
            preMeasured(shortRow), IntoTheBottomMargin(3, 6, 10, 2, 1, 0.4, kBright, 5103, Asked::ByDefinition),
            // A strip that lies in the margin whole.
            IntoTheBottomMargin(1, 6, 10, 2, 1, 0.4, kBright, 5101, Asked::ByDefinition),
            IntoTheBottomMargin(1, 6, 10, 2, 1, 0.4, kBright, 5101, Asked::ByDefinitionAfterAuto),
            IntoTheBottomMargin(1, 6, 10, 2, 1, 0.4, kBright, 5101, Asked::ByCoordinates),
            // Given coordinates of which some lie within the reach, laid from the paper's cut edges.
            IntoTheBottomMargin(3, 6, 10, 2, 1, 0.4, kBright, 5103, Asked::ByCoordinates),
            IntoTheBottomMargin(6, 7, 10.5, 2.5, 2, -1.2, kShadow, 5104, Asked::ByCoordinates)};
}

/// Coordinates laid from the paper's cut edges on scanners whose paper edges cast a shadow: upright, and tilted a
/// little with the chart near the paper's corner, where the repair of dirt lines in the paper's margins takes the
/// shadow along the sides for dirt and paints it over; and a sheet whose left edge lies beyond the sensor's first
/// element, which leaves nothing to lay them from.
std::vector<SweepCase> CoordinatesOnTheirPaper()
{
    const auto grid = [](int rows, int columns, double patchMm, double gapMm, unsigned seed) {
        const double patch = Mm(patchMm);
        const double gap = Mm(gapMm);
        return SheetFor(rows, columns, patch, gap)
            .With(GridAtTopLeft(rows, columns, patch, gap, Palette::Distinct, seed));
    };
    return {{"Coordinates_Upright_8x10_patch9_gap1p5_shadow", "coordinate mode, grid",
             [=] {
                 const Sheet sheet = grid(8, 10, 9, 1.5, 5105);
                 return Defined(sheet, sheet.On(ScannerNumber(kShadow)).Seeded(5105), RECOG_COORDINATE);
             },
             Expect::RightOrRefused},
            {"Coordinates_NearTheCorner_4x5_patch10_gap2_tilt0p2_shadow", "coordinate mode, grid",
             [=] {
                 const double fromTheEdges = 70; // of the paper, to the chart
                 const Sheet sheet = Sheet(1200, 1400)
                                         .WithMarginText()
                                         .With(Chart(4, 5)
                                                   .At(fromTheEdges, fromTheEdges)
                                                   .Patches(Mm(10))
                                                   .Gaps(Mm(2))
                                                   .Coloured(Palette::Distinct, 5107));
                 return Defined(sheet, sheet.Tilted(0.2).OffCentre(40).On(ScannerNumber(kShadow)).Seeded(5107),
                                RECOG_COORDINATE);
             },
             Expect::RightOrRefused},
            {"Coordinates_LeftEdgeBeyondTheSensor_4x5_patch12_gap2_bright", "coordinate mode, grid",
             [=] {
                 const Sheet sheet = grid(4, 5, 12, 2, 5106);
                 const double beyond = (Scanner().columns - sheet.PageSize().width) / 2.0 + 60;
                 return Defined(sheet, sheet.OffCentre(-beyond).On(ScannerNumber(kBright)).Seeded(5106),
                                RECOG_COORDINATE);
             },
             Expect::RightOrRefused},
            // Asked again after the automatic mode with the definition, whose masked scan paints the backing white
            // beyond the paper that the alignment found, a pixel or two inside the cut edges: laid 4 px off so.
            {"Coordinates_AfterTheDefinedAutomaticMode_3x4_patch8_gap1_tiltm1p4_bright", "coordinate mode, grid", [=] {
                 const Sheet sheet = grid(3, 4, 8, 1, 900);
                 Prepared setup =
                     Defined(sheet, sheet.Tilted(-1.4).On(ScannerNumber(kBright)).Seeded(900), RECOG_COORDINATE);
                 setup.firstMode = RECOG_AUTO;
                 setup.repeated = true;
                 return setup;
             }}};
}

/// Coordinates laid on sheets that the scan shows otherwise than given. A feed that draws the sheet 0.3 or 0.4 %
/// longer moves the lowest patches of an A4 page by 7 to 12 px, and nothing tells it from a sheet cut so long: the
/// sheet is refused where the difference moves a patch by more than 2 px, and read where its chart lies near the top.
/// A paper nearly as bright as the backing shows its cut too faintly for the paper finder, which took the print's edges
/// for the paper's: a paper narrower than given, or one that goes on beyond its side, is refused.
/// `chart` on a paper of `paper` pixels, given by its coordinates and scanned tilted, stretched along the feed and off
/// the scanner's middle; on a bright backing where `paperLevel` gives the paper's level, else on a scanner whose paper
/// edges cast a shadow.
SweepCase OnOtherPaper(const char* name, const char* kind, cv::Size paper, const Chart& chart, double tilt,
                       double stretch, double offCentre, double paperLevel, unsigned colours, unsigned noise)
{
    return {name, kind,
            [=] {
                const Sheet sheet = Sheet(paper.width, paper.height).With(chart.Coloured(Palette::Distinct, colours));
                Scanner scanner = paperLevel > 0 ? Scanner::BrightBacking() : Scanner::ShadowLine();
                if (paperLevel > 0)
                    scanner.paperLevel = paperLevel;
                return Defined(sheet,
                               sheet.Tilted(tilt).Stretched(stretch).OffCentre(offCentre).On(scanner).Seeded(noise),
                               RECOG_COORDINATE);
            },
            Expect::RightOrRefused};
}

/// Paper cut 2 mm wider than the sheet that the definition gives, as cut sheets may be: across the feed a width that
/// differs moves no position laid from the left cut edge, and the sheet is read.
SweepCase CutWiderThanGiven()
{
    return {"Coordinates_CutWider2mm_5x6_patch9_gap2_tilt0p7_shadow", "coordinate mode, grid",
            [] {
                const Chart chart =
                    Chart(5, 6).At(300, 400).Patches(Mm(9)).Gaps(Mm(2)).Coloured(Palette::Distinct, 5114);
                const Sheet given = Sheet(2480, 3508).With(chart);
                const Sheet cut = Sheet(2480 + cvRound(Mm(2)), 3508).With(chart);
                return Defined(given, cut.Tilted(0.7).On(Scanner::ShadowLine()).Seeded(5114), RECOG_COORDINATE);
            },
            Expect::Right};
}

std::vector<SweepCase> CoordinatesOnOtherPaper()
{
    constexpr const char* kStretched = "coordinate mode, stretched feed";
    constexpr const char* kBright = "coordinate mode, bright paper";
    return {
        OnOtherPaper("Coordinates_Stretched0p4pc_4x6_patch10p2_gap2p3_low_tiltm1p2_bright", kStretched, {2480, 3508},
                     Chart(4, 6).At(770, 2434).Patches(Mm(10.2)).Gaps(Mm(2.3)), -1.2, 1.004, -230, 220, 5111, 5111),
        OnOtherPaper("Coordinates_Stretched0p3pc_7x8_patch8p7_gap2p6_tiltm1_bright", kStretched, {1840, 2676},
                     Chart(7, 8).At(540, 340).Patches(Mm(8.7)).Gaps(Mm(2.6)), -1, 1.003, 0, 219, 5112, 5112),
        OnOtherPaper("Coordinates_Stretched0p3pc_2x6_patch10_gap2_high_tilt0p5_shadow", kStretched, {1500, 1800},
                     Chart(2, 6).At(150, 150).Patches(Mm(10)).Gaps(Mm(2)), 0.5, 1.003, 100, 0, 5113, 5113),
        OnOtherPaper("Coordinates_BrightPaper234_6x8_patch6p95_gap0_tiltm1p15_bright", kBright, {1110, 1404},
                     Chart(6, 8).At(123.363, 319.25).Patches(Mm(6.9535)).Gaps(0), -1.1544, 1, -237.51, 234.29, 55, 61),
        OnOtherPaper("Coordinates_BrightPaper234_6x5_patch8p76_gap4p99_A4_tilt0p05_bright", kBright, {2480, 3508},
                     Chart(6, 5).At(1158.31, 1450.35).Patches(Mm(8.7572)).Gaps(Mm(4.9866)), 0.0504, 1, -297.25, 233.92,
                     116, 122),
        CutWiderThanGiven()};
}

/// A lone patch of another size a few millimetres beside a chart of separate patches, off its lattice: it is cut out as
/// a patch of its own and gathered with the chart, whose grid, laid on the chart's pitch, left it out, or ran on by a
/// line of cells over it and bare paper. One farther off than the gathering reaches, and smaller than the chart's
/// patches, is the one to start the gathering from, and gathers nothing.
std::vector<SweepCase> LonePatchesBesideSeparatePatches()
{
    enum Side { Left, Right, Below };
    const auto lone = [](int rows, int columns, double patchMm, double gapMm, double loneMm, double awayMm, Side side,
                         double along, double tilt, int scanner, unsigned seed, Palette palette = Palette::Distinct) {
        return [=] {
            const double patch = Mm(patchMm);
            const double gap = Mm(gapMm);
            const double room = Mm(awayMm + loneMm + 12);
            const double left = kLeft + room;
            const double top = kTop + room;
            const double width = columns * (patch + gap) - gap;
            const double height = rows * (patch + gap) - gap;
            const double across = top + along * (height - Mm(loneMm));
            const cv::Point2d at = side == Left ? cv::Point2d(left - Mm(awayMm + loneMm), across)
                                   : side == Right
                                       ? cv::Point2d(left + width + Mm(awayMm), across)
                                       : cv::Point2d(left + along * (width - Mm(loneMm)), top + height + Mm(awayMm));
            const Sheet sheet =
                Sheet(cvCeil(2 * left + width), cvCeil(top + height + room + kBottom))
                    .With(Chart(rows, columns).At(left, top).Patches(patch).Gaps(gap).Coloured(palette, seed))
                    .With(Chart(1, 1).At(at.x, at.y).Patches(Mm(loneMm)).Coloured(Palette::Distinct, seed + 1));
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    // A patch of the chart's own size one gap below it, in line with one of its columns: the grid takes in its row,
    // bare paper at both ends.
    const auto onLattice = [](int rows, int columns, double patchMm, double gapMm, int column, double tilt, int scanner,
                              unsigned seed) {
        return [=] {
            const double pitch = Mm(patchMm + gapMm);
            const double room = Mm(gapMm + patchMm + 12);
            const double left = kLeft + room;
            const double top = kTop + room;
            const double width = columns * pitch - Mm(gapMm);
            const double height = rows * pitch - Mm(gapMm);
            const Sheet sheet = Sheet(cvCeil(2 * left + width), cvCeil(top + height + room + kBottom))
                                    .With(Chart(rows, columns)
                                              .At(left, top)
                                              .Patches(Mm(patchMm))
                                              .Gaps(Mm(gapMm))
                                              .Coloured(Palette::Distinct, seed))
                                    .With(Chart(1, 1)
                                              .At(left + column * pitch, top + height + Mm(gapMm))
                                              .Patches(Mm(patchMm))
                                              .Coloured(Palette::Distinct, seed + 1));
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    return {{"LonePatch7p5_left9_beside_7x7_patch6p5_gap4_tilt0p4_shadow", "a lone patch beside separate patches",
             lone(7, 7, 6.5, 4, 7.5, 9, Left, 0.84, 0.4, kShadow, 41355), Expect::RightOrRefused},
            {"LonePatch8p5_left3_beside_5x3_patch10_gap3p5_tilt0p3_bright", "a lone patch beside separate patches",
             lone(5, 3, 10, 3.5, 8.5, 3, Left, 0.46, 0.3, kBright, 41018), Expect::RightOrRefused},
            {"LonePatch6p25_below7p5_beside_7x4_patch12_gap4_tilt0p3_shadow", "a lone patch beside separate patches",
             lone(7, 4, 12, 4, 6.25, 7.5, Below, 0.81, 0.3, kShadow, 41000), Expect::RightOrRefused},
            {"LonePatch9p75_right43_beside_3x7_patch11_gap6_tilt0p2_bright", "a lone patch beside separate patches",
             lone(3, 7, 11, 6, 9.75, 43, Right, 0.42, 0.2, kBright, 41471, Palette::Target)},
            {"LonePatch12p5_onLattice_below_column3_6x5_gap2p5_tilt0_shadow", "a lone patch beside separate patches",
             onLattice(6, 5, 12.5, 2.5, 3, 0, kShadow, 41368), Expect::RightOrRefused}};
}

/// A lone patch beside a wider solid mark of a light grey that runs 5 mm beyond it above and below: the patch and the
/// mark read as one grid at half their height, the patch measured twice off its middle and the paper above and below
/// it as patches.
std::vector<SweepCase> LonePatchesBesideLightMarks()
{
    const auto beside = [](double patchMm, double gapMm, double markMm, int patchBelow, int markBelow, double blur,
                           double unevenness, double tilt, int scanner, unsigned seed) {
        return [=] {
            Scanner scanning = ScannerNumber(scanner);
            const double patch = Mm(patchMm);
            const double left = kLeft + Mm(20);
            const double top = kTop + Mm(20);
            const Sheet sheet =
                Sheet(cvCeil(2 * left + patch + Mm(gapMm + markMm)), cvCeil(top + patch + Mm(20) + kBottom))
                    .With(Chart(1, 1).At(left, top).Patches(patch).Painted(
                        0, 0, scanning.InkFor(scanning.paperLevel - patchBelow)))
                    .WithMark({left + patch + Mm(gapMm), top - Mm(5), Mm(markMm), patch + Mm(10)},
                              scanning.InkFor(scanning.paperLevel - markBelow));
            scanning.blur = blur;
            scanning.unevenness = unevenness;
            return Automatic(sheet.Tilted(tilt).On(scanning).Seeded(seed));
        };
    };
    return {{"LonePatch10_beside_mark14_29under_gap1p6_tilt1p29_shadow", "a lone patch beside a light mark",
             beside(10, 1.6, 14, 43, 29, 1.2, 0.06, 1.29, kShadow, 9917015), Expect::RightOrRefused}};
}

/// A solid square mark a few millimetres beyond a chart of separate patches, in line with one of its rows or columns:
/// the grid was drawn out to it over the bare paper between or beside it, and measured that as patches.
std::vector<SweepCase> SquareMarksInLine()
{
    const auto mark = [](int rows, int columns, double patchMm, double gapMm, double markMm, bool alongRow, int line,
                         double apartMm, double tilt, int scanner, unsigned seed) {
        return [=] {
            const double pitch = Mm(patchMm + gapMm);
            const double width = columns * pitch - Mm(gapMm);
            const double height = rows * pitch - Mm(gapMm);
            const double side = Mm(markMm);
            const double inLine = line * pitch + (Mm(patchMm) - side) / 2;
            const cv::Rect2d box = alongRow ? cv::Rect2d(kLeft + width + Mm(apartMm), kTop + inLine, side, side)
                                            : cv::Rect2d(kLeft + inLine, kTop + height + Mm(apartMm), side, side);
            const Chart chart = Chart(rows, columns)
                                    .At(kLeft, kTop)
                                    .Patches(Mm(patchMm))
                                    .Gaps(Mm(gapMm))
                                    .Coloured(Palette::Distinct, seed);
            const Sheet sheet(cvCeil(std::max(kLeft + width, box.br().x) + kLeft),
                              cvCeil(std::max(kTop + height, box.br().y) + kBottom));
            Prepared prepared =
                Automatic(sheet.With(chart).WithMark(box).Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
            prepared.patchLikeMarks = {box};
            return prepared;
        };
    };
    // Two bare cells between the first row's end and a smaller mark; a mark of the patches' size below a column,
    // farther than the gaps, which the grid's last row followed; such a mark below a strip's last patch, which gives no
    // pitch of rows to judge it by; and a bare cell before a smaller mark at a strip's end, ending at the mark's edge.
    return {
        {"SquareMark5p85_17mmBeyondRow0_of_2x6_patch5p4_gap2p3_tiltm0p2_bright", "a square mark in line with a chart",
         mark(2, 6, 5.4, 2.3, 5.85, true, 0, 17, -0.2, kBright, 91047), Expect::RightOrRefused},
        {"SquareMark9p3_8p5mmBelowColumn3_of_4x7_patch9p4_gap2p6_tiltm0p85_shadow",
         "a square mark in line with a chart", mark(4, 7, 9.4, 2.6, 9.3, false, 3, 8.5, -0.85, kShadow, 90031),
         Expect::RightOrRefused},
        {"SquareMark7p7_3p5mmBelowColumn1_of_1x2_patch7p65_gap1p5_tiltm0p6_bright",
         "a square mark in line with a chart", mark(1, 2, 7.65, 1.5, 7.7, false, 1, 3.5, -0.6, kBright, 91029),
         Expect::RightOrRefused},
        {"SquareMark5p8_10p5mmBeyondRow0_of_1x6_patch9p5_gap1p15_tilt0p1_shadow", "a square mark in line with a chart",
         mark(1, 6, 9.5, 1.15, 5.8, true, 0, 10.5, 0.1, kShadow, 91306), Expect::RightOrRefused}};
}

/// A strip of separate patches with patches of the paper's white inside: no edge bounds those, and the others were
/// gathered into a grid of four rows, two pitches apart where the white patches lie.
std::vector<SweepCase> WhiteInSeparatePatches()
{
    const auto strip = [] {
        const double patch = Mm(15.15);
        const double gap = Mm(3.45);
        const Chart chart = Chart(6, 1)
                                .At(kLeft, kTop)
                                .Patches(patch)
                                .Gaps(gap)
                                .Coloured(Palette::Distinct, 47050)
                                .Painted(2, 0, sim::kPaperWhite)
                                .Painted(4, 0, sim::kPaperWhite);
        return Automatic(SheetFor(6, 1, patch, gap).With(chart).Tilted(-0.95).On(ScannerNumber(kBright)).Seeded(47050));
    };
    // A chart of two rows 3.5 mm below a larger one, closer than the gaps of either, with patches 0.6 mm narrower, its
    // second row of the paper's white: the two were read as one grid on the larger one's pitch, which filled up the
    // smaller one's first row with bare paper and measured it on the larger one's columns, the white row left out.
    const auto below = [] {
        const Chart upper =
            Chart(6, 4).At(kLeft, kTop).Patches(Mm(11.5)).Gaps(Mm(4.65)).Coloured(Palette::Distinct, 45015);
        const Chart lower = Chart(2, 3)
                                .At(kLeft, kTop + 6 * Mm(11.5 + 4.65) - Mm(4.65) + Mm(3.5))
                                .Patches(Mm(10.9))
                                .Gaps(Mm(5.2))
                                .Coloured(Palette::Distinct, 45016)
                                .Painted(1, 0, sim::kPaperWhite)
                                .Painted(1, 1, sim::kPaperWhite)
                                .Painted(1, 2, sim::kPaperWhite);
        const Sheet sheet(cvCeil(2 * kLeft + 4 * Mm(11.5 + 4.65) - Mm(4.65)),
                          cvCeil(kTop + 6 * Mm(11.5 + 4.65) + Mm(3.5) + 2 * Mm(10.9 + 5.2) - Mm(5.2) + kBottom));
        return Automatic(sheet.With(upper).With(lower).Tilted(-0.6).On(ScannerNumber(kBright)).Seeded(45015));
    };
    // Four patches of the paper's white at a corner of a grid of separate patches: a print's own, to be measured.
    const auto whiteCorner = [] {
        const double patch = Mm(8);
        const double gap = Mm(2);
        Chart chart = Chart(5, 6).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, 47060);
        for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}})
            chart = chart.Painted(row, column, sim::kPaperWhite);
        return Automatic(SheetFor(5, 6, patch, gap).With(chart).Tilted(0.4).On(ScannerNumber(kShadow)).Seeded(47060));
    };
    // Separate patches 5 mm left of a larger gapless chart, each cut out as a chart of its own, with a patch of the
    // paper's white at their first corner: their first row looked short, as a turned print's is, and the white patch
    // went unmeasured. It is measured now as the cells that fill up a short line are.
    const auto cornerBeside = [] {
        const double w = Mm(8.2);
        const double h = Mm(8.5);
        const double gap = Mm(3.5);
        const double separateWidth = 3 * (w + gap) - gap;
        const Chart separate = Chart(4, 3)
                                   .At(kLeft, kTop)
                                   .Patches(w, h)
                                   .Gaps(gap)
                                   .Coloured(Palette::Distinct, 91205)
                                   .Painted(0, 0, sim::kPaperWhite);
        const Chart gapless =
            Chart(3, 4).At(kLeft + separateWidth + Mm(5), kTop).Patches(Mm(12.8)).Coloured(Palette::Distinct, 91705);
        const Sheet sheet(cvCeil(2 * kLeft + separateWidth + Mm(5) + 4 * Mm(12.8)),
                          cvCeil(kTop + 4 * (h + gap) - gap + kBottom));
        return Automatic(sheet.With(gapless).With(separate).On(ScannerNumber(kBright)).Seeded(91205));
    };
    // Separate patches of 3 rows and 11 columns 5 mm left of a larger gapless chart, whose last row holds one patch and
    // ten of the paper's white: the cells that fill it up were laid a step apart, the step taken between two patches
    // of the row beside it, and up to 0.35 mm off the white patches' middles by the row's end. Untilted, with 8.2 mm
    // patches, the last row's line passes within a cell's reach of the gapless chart's last row 130 mm along, and the
    // row was taken to run on into that chart: it was not filled, and nine white patches went unmeasured.
    const auto longWhiteRowBeside = [](double sideMm, double gapMm, double tilt, int scanner, unsigned seed) {
        return [=] {
            const double side = Mm(sideMm);
            const double gap = Mm(gapMm);
            const double separateWidth = 11 * (side + gap) - gap;
            Chart separate = Chart(3, 11).At(kLeft, kTop).Patches(side).Gaps(gap).Coloured(Palette::Distinct, seed);
            for (int column = 1; column < 11; ++column)
                separate = separate.Painted(2, column, sim::kPaperWhite);
            const Chart gapless = Chart(3, 4)
                                      .At(kLeft + separateWidth + Mm(5), kTop)
                                      .Patches(Mm(12.8))
                                      .Coloured(Palette::Distinct, seed + 5);
            const Sheet sheet(cvCeil(2 * kLeft + separateWidth + Mm(5) + 4 * Mm(12.8)),
                              cvCeil(kTop + 3 * Mm(12.8) + kBottom));
            return Automatic(sheet.With(gapless).With(separate).Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    // A gapless chart of 9.6 mm patches 5 mm above separate patches on a pitch of 9.95 by 10.85 mm: the two were read
    // as one grid on the lower one's pitch, which reached over bare paper beside the upper one and measured its patches
    // up to 3 mm off their middles.
    const auto twoCharts = [] {
        const double upperSide = 3 * Mm(9.6);
        const Chart upper = Chart(3, 3).At(kLeft, kTop).Patches(Mm(9.6)).Coloured(Palette::Distinct, 52042);
        const Chart lower = Chart(5, 6)
                                .At(kLeft, kTop + upperSide + Mm(5))
                                .Patches(Mm(6.2), Mm(7.1))
                                .Gaps(Mm(3.75))
                                .Coloured(Palette::Distinct, 52043);
        const Sheet sheet(cvCeil(2 * kLeft + 6 * Mm(6.2 + 3.75) - Mm(3.75)),
                          cvCeil(kTop + upperSide + Mm(5) + 5 * Mm(7.1 + 3.75) - Mm(3.75) + kBottom));
        return Automatic(sheet.With(upper).With(lower).Tilted(-0.4).On(ScannerNumber(kShadow)).Seeded(52042));
    };
    // Separate patches of 5.2 mm whose second column holds one of the paper's white: the patch above it was cut off
    // from the rest of its column, too small for a chart of its own, and left unmeasured.
    const auto cutOffByWhite = [] {
        const double patch = Mm(5.2);
        const Chart chart = Chart(4, 6)
                                .At(kLeft, kTop)
                                .Patches(patch)
                                .Gaps(Mm(5.65), Mm(1.6))
                                .Coloured(Palette::Target, 50000)
                                .Painted(1, 1, sim::kPaperWhite);
        return Automatic(SheetFor(4, 6, patch, Mm(5.65), Mm(1.6))
                             .With(chart)
                             .WithMarginText()
                             .On(ScannerNumber(kShadow))
                             .Seeded(50000));
    };
    // Two strips of separate patches 23 mm apart, of 7.25 and 8.25 mm on nearly one pitch, gathered into one grid:
    // it fitted the larger patches' columns and a height of neither, measured them 8.7 px off, and left the smaller
    // strip, between its columns, out as paper.
    const auto twoStrips = [] {
        const double first = 3 * Mm(7.25 + 4.7) - Mm(4.7);
        const double second = 5 * Mm(8.25 + 3.75) - Mm(3.75);
        const Chart left = Chart(1, 3).At(kLeft, kTop).Patches(Mm(7.25)).Gaps(Mm(4.7)).Coloured(Palette::Target, 60029);
        const Chart right = Chart(1, 5)
                                .At(kLeft + first + Mm(23), kTop)
                                .Patches(Mm(8.25))
                                .Gaps(Mm(3.75))
                                .Coloured(Palette::Distinct, 60030);
        const Sheet sheet(cvCeil(2 * kLeft + first + Mm(23) + second), cvCeil(kTop + Mm(8.25) + kBottom));
        return Automatic(sheet.With(left).With(right).Tilted(-0.05).On(ScannerNumber(kShadow)).Seeded(60029));
    };
    // A gapless chart and one of separate patches 1.2 mm to its right: the gapless chart's grid took in the other's
    // nearest column, its patches of their own size off the cells' middles, and the rest were read one patch each.
    const auto lineOfAnother = [] {
        const double gapless = 5 * Mm(11.7);
        const Chart left = Chart(3, 5).At(kLeft, kTop).Patches(Mm(11.7)).Coloured(Palette::Target, 72099);
        const Chart right = Chart(3, 3)
                                .At(kLeft + gapless + Mm(1.2), kTop)
                                .Patches(Mm(9.25), Mm(9))
                                .Gaps(Mm(2.6))
                                .Coloured(Palette::Target, 72100);
        const Sheet sheet(cvCeil(2 * kLeft + gapless + Mm(1.2) + 3 * Mm(9.25 + 2.6) - Mm(2.6)),
                          cvCeil(kTop + 3 * Mm(11.7) + kBottom));
        return Automatic(sheet.With(left).With(right).Tilted(-1.2).On(ScannerNumber(kShadow)).Seeded(72099));
    };
    // Separate patches 2 mm below a gapless chart of larger patches, closer than their gaps: the two were read as one
    // grid on the gapless chart's pitch, whose last row ran over bare paper beside the separate patches' first row and
    // measured it up to 3 mm off, the edges of those smaller patches in the middle half of their cells.
    const auto belowGapless = [] {
        const double gaplessHeight = 3 * Mm(9.5);
        const Chart upper = Chart(3, 5).At(kLeft, kTop).Patches(Mm(9.5)).Coloured(Palette::Target, 81002);
        const Chart lower = Chart(3, 3)
                                .At(kLeft, kTop + gaplessHeight + Mm(2))
                                .Patches(Mm(7))
                                .Gaps(Mm(4.6))
                                .Coloured(Palette::Target, 81502);
        const Sheet sheet(cvCeil(2 * kLeft + 5 * Mm(9.5)),
                          cvCeil(kTop + gaplessHeight + Mm(2) + 3 * Mm(7 + 4.6) - Mm(4.6) + kBottom));
        return Automatic(sheet.With(upper).With(lower).On(ScannerNumber(kBright)).Seeded(81002));
    };
    // Separate patches 2 mm above a gapless chart of larger patches, closer than their gaps: blur joined their last row
    // to the gapless chart, whose grid on its own pitch dropped that row as paper, so that it went unmeasured.
    const auto aboveGaplessJoined = [] {
        const double separateHeight = 3 * Mm(7.5 + 2.95) - Mm(2.95);
        const Chart upper =
            Chart(3, 3).At(kLeft, kTop).Patches(Mm(7.5)).Gaps(Mm(2.95)).Coloured(Palette::Distinct, 76076);
        const Chart lower =
            Chart(2, 5).At(kLeft, kTop + separateHeight + Mm(2)).Patches(Mm(12.45)).Coloured(Palette::Distinct, 76077);
        const Sheet sheet(cvCeil(2 * kLeft + 5 * Mm(12.45)),
                          cvCeil(kTop + separateHeight + Mm(2) + 2 * Mm(12.45) + kBottom));
        return Automatic(sheet.With(upper).With(lower).Tilted(0.15).On(ScannerNumber(kBright)).Seeded(76076));
    };
    // Separate patches 2.8 mm below a gapless chart of larger patches, closer than their gaps: the two were read as one
    // grid on the separate patches' pitch, whose first two rows lay over the gapless chart's lower two, off their
    // middles by up to 3.5 mm, and its first row was left out.
    const auto belowTwoRows = [] {
        const double gaplessHeight = 3 * Mm(8.75);
        const Chart upper = Chart(3, 3).At(kLeft, kTop).Patches(Mm(8.75)).Coloured(Palette::Distinct, 72041);
        const Chart lower = Chart(6, 3)
                                .At(kLeft, kTop + gaplessHeight + Mm(2.8))
                                .Patches(Mm(6.4))
                                .Gaps(Mm(4.7))
                                .Coloured(Palette::Distinct, 72042);
        const Sheet sheet(cvCeil(2 * kLeft + 3 * Mm(6.4 + 4.7) - Mm(4.7)),
                          cvCeil(kTop + gaplessHeight + Mm(2.8) + 6 * Mm(6.4 + 4.7) - Mm(4.7) + kBottom));
        return Automatic(sheet.With(upper).With(lower).Tilted(0.45).On(ScannerNumber(kShadow)).Seeded(72041));
    };
    // Separate patches 6 mm below a gapless chart, their gaps of 7 mm wider than the patches, a white one in the
    // middle of their first column: its neighbours stood more than two patches apart, and it went unmeasured.
    const auto wideGaps = [] {
        const double gaplessHeight = 3 * Mm(11.7);
        const Chart upper = Chart(3, 5).At(kLeft, kTop).Patches(Mm(11.7)).Coloured(Palette::Distinct, 81002);
        const Chart lower = Chart(4, 3)
                                .At(kLeft, kTop + gaplessHeight + Mm(6))
                                .Patches(Mm(6.5), Mm(7.2))
                                .Gaps(Mm(7))
                                .Coloured(Palette::Distinct, 81502)
                                .Painted(1, 0, sim::kPaperWhite);
        const Sheet sheet(cvCeil(2 * kLeft + 5 * Mm(11.7)),
                          cvCeil(kTop + gaplessHeight + Mm(6) + 4 * Mm(7.2 + 7) - Mm(7) + kBottom));
        return Automatic(sheet.With(upper).With(lower).Tilted(0.9).On(ScannerNumber(kBright)).Seeded(81002));
    };
    // Separate patches turned about, their short first row at the right, 4 mm beside a gapless chart whose last row
    // ends beside their columns: a print to be read, refused as a line of the gapless chart ending early.
    const auto turnedBeside = [] {
        const double pitch = Mm(8.2 + 4.5);
        const double gaplessWidth = 5 * Mm(12.8);
        const double left = kLeft + gaplessWidth + Mm(4);
        const Chart gapless = Chart(3, 5).At(kLeft, kTop).Patches(Mm(12.8)).Coloured(Palette::Distinct, 93543);
        const Chart shortRow = Chart(1, 2)
                                   .At(left + pitch, kTop)
                                   .Patches(Mm(8.2), Mm(8.5))
                                   .Gaps(Mm(4.5))
                                   .Coloured(Palette::Distinct, 93050);
        const Chart rest = Chart(3, 3)
                               .At(left, kTop + Mm(8.5 + 4.5))
                               .Patches(Mm(8.2), Mm(8.5))
                               .Gaps(Mm(4.5))
                               .Coloured(Palette::Distinct, 93043);
        const Sheet sheet(cvCeil(left + 3 * pitch - Mm(4.5) + kLeft), cvCeil(kTop + 4 * Mm(8.5 + 4.5) + kBottom));
        return Automatic(
            sheet.With(gapless).With(shortRow).With(rest).Tilted(-0.5).On(ScannerNumber(kBright)).Seeded(93043));
    };
    // Separate patches 3.55 mm above a gapless chart of smaller patches, closer than their gaps: the two were read as
    // one grid on the upper one's pitch, whose last row lies over the gapless chart with the edges between its patches
    // in the middle half of its cells, and bare paper beside it.
    const auto aboveGapless = [] {
        const Chart upper =
            Chart(3, 4).At(kLeft, kTop).Patches(Mm(8), Mm(8.05)).Gaps(Mm(4.7)).Coloured(Palette::Distinct, 72072);
        const double below = kTop + 3 * Mm(8.05 + 4.7) - Mm(4.7) + Mm(3.55);
        const Chart lower = Chart(3, 3).At(kLeft, below).Patches(Mm(6.15)).Coloured(Palette::Distinct, 72073);
        const Sheet sheet(cvCeil(kLeft + 4 * Mm(8 + 4.7) - Mm(4.7) + kLeft), cvCeil(below + 3 * Mm(6.15) + kBottom));
        return Automatic(sheet.With(upper).With(lower).Tilted(-0.45).On(ScannerNumber(kShadow)).Seeded(72072));
    };
    // Separate patches 2.45 mm beside a gapless chart of two columns, closer than their gaps: the two were read as one
    // grid on the separate patches' pitch, whose first column ends in five cells of bare paper, and of the gapless
    // chart's patches above them only one showed its edges, 46 px off its cell's middle.
    const auto besideTwoColumns = [] {
        const Chart left = Chart(3, 2).At(kLeft, kTop).Patches(Mm(9.9)).Coloured(Palette::Target, 76053);
        const double beside = kLeft + 2 * Mm(9.9) + Mm(2.45);
        const Chart right =
            Chart(7, 7).At(beside, kTop).Patches(Mm(11.05)).Gaps(Mm(2.9)).Coloured(Palette::Target, 76054);
        const double width = 7 * Mm(11.05 + 2.9) - Mm(2.9);
        const Sheet sheet(cvCeil(beside + width + kLeft), cvCeil(kTop + width + kBottom));
        return Automatic(sheet.With(left).With(right).Tilted(1.1).On(ScannerNumber(kShadow)).Seeded(76053));
    };
    // A gapless chart of two rows 2.6 mm above separate patches, closer than their gaps: the two were read as one grid
    // on the separate patches' pitch, whose first row lies over the gapless chart's lower row and ends in five cells
    // of bare paper. The dark patch beside them lies in its cell's middle, 0.5 mm wider; the light one, whose edges
    // against the paper are fainter than a patch's, lay 20 px off its cell's.
    const auto lightBesideBare = [] {
        const Chart upper = Chart(2, 2).At(kLeft, kTop).Patches(Mm(7.55)).Coloured(Palette::Distinct, 72083);
        const double below = kTop + 2 * Mm(7.55) + Mm(2.6);
        const Chart lower =
            Chart(2, 7).At(kLeft, below).Patches(Mm(7.05)).Gaps(Mm(2.5)).Coloured(Palette::Distinct, 72084);
        const Sheet sheet(cvCeil(2 * kLeft + 7 * Mm(7.05 + 2.5) - Mm(2.5)),
                          cvCeil(below + 2 * Mm(7.05 + 2.5) - Mm(2.5) + kBottom));
        return Automatic(sheet.With(upper).With(lower).Tilted(-1.15).On(ScannerNumber(kShadow)).Seeded(72083));
    };
    // Separate patches 1.7 mm left of a chart of smaller ones with narrower gaps: the two were read as one grid on the
    // right one's pitch, whose first column, the left chart's last, ends in two cells of bare paper. Of the patches
    // above them, the dark one lies in its cell's middle, of another size; the light one lay 38 px off its cell's
    // middle, which held its edge against the paper, too faint for a patch's edge.
    const auto lightAcrossItsCell = [] {
        const Chart left =
            Chart(2, 4).At(kLeft, kTop).Patches(Mm(6.4), Mm(7.15)).Gaps(Mm(4.6)).Coloured(Palette::Target, 72085);
        const double beside = kLeft + 4 * Mm(6.4 + 4.6) - Mm(4.6) + Mm(1.7);
        const Chart right =
            Chart(4, 3).At(beside, kTop).Patches(Mm(6.75)).Gaps(Mm(1.9)).Coloured(Palette::Target, 72086);
        const Sheet sheet(cvCeil(beside + 3 * Mm(6.75 + 1.9) - Mm(1.9) + kLeft),
                          cvCeil(kTop + 4 * Mm(6.75 + 1.9) - Mm(1.9) + kBottom));
        return Automatic(sheet.With(left).With(right).Tilted(0.95).On(ScannerNumber(kShadow)).Seeded(72085));
    };
    // Two columns of two patches of 7.5 mm, 14.5 mm apart: cut out apart and gathered on a pitch a little under the
    // patches' size, which set two columns of bare paper between them, measured as patches.
    const auto apart = [] {
        const double patch = Mm(7.5), gap = Mm(0.4), space = Mm(14.5);
        const Chart left = Chart(2, 1).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, 92032);
        const Chart right = left.At(kLeft + patch + space, kTop).Coloured(Palette::Distinct, 92033);
        const Sheet sheet(cvCeil(2 * kLeft + 2 * patch + space), cvCeil(kTop + 2 * patch + gap + kBottom));
        return Automatic(sheet.With(left).With(right).Tilted(0.6).On(ScannerNumber(kBright)).Seeded(92032));
    };
    // Two lone patches of 8.5 by 10.6 mm, the second one patch and 2.5 mm to the right of the first and four patches
    // below it: printed apart, as their gap across the columns shows, and read as two charts.
    const auto lonePatchesApart = [] {
        const double w = Mm(8.5), h = Mm(10.6), aside = w + Mm(2.5), below = 4 * h;
        const Chart first = Chart(1, 1).At(kLeft, kTop).Patches(w, h).Coloured(Palette::Distinct, 75071);
        const Chart second = first.At(kLeft + aside, kTop + below).Coloured(Palette::Distinct, 75072);
        const Sheet sheet(cvCeil(2 * kLeft + aside + w), cvCeil(kTop + below + h + kBottom));
        return Automatic(sheet.With(first).With(second).Tilted(-0.38).On(ScannerNumber(kBright)).Seeded(75071));
    };
    // Two rows of two patches of 11.3 mm with gaps of 1 mm, 14.4 mm apart: read as one row of five, whose middle cell
    // of bare paper, which lies 1.1 mm off the lattice of their patches, was measured as a patch.
    const auto aPatchApart = [] {
        const double patch = Mm(11.3), gap = Mm(1), space = Mm(14.4);
        const Chart left = Chart(1, 2).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, 97064);
        const Chart right = left.At(kLeft + 2 * patch + gap + space, kTop).Coloured(Palette::Distinct, 97065);
        const Sheet sheet(cvCeil(2 * kLeft + 4 * patch + 2 * gap + space), cvCeil(kTop + patch + kBottom));
        return Automatic(sheet.With(left).With(right).Tilted(0.1).On(ScannerNumber(kBright)).Seeded(97064));
    };
    // Separate patches, white at two corners, 5 mm left of a gapless chart of larger patches as high: the two were
    // gathered into one grid on the separate patches' pitch, which ran on over the gapless chart and measured its
    // patches up to 40 px off their middles.
    const auto besideGapless = [] {
        const double w = Mm(6.5), h = Mm(7.2), gap = Mm(3.5), side = Mm(9.5);
        const double separateWidth = 4 * (w + gap) - gap;
        const Chart separate = Chart(3, 4)
                                   .At(kLeft, kTop)
                                   .Patches(w, h)
                                   .Gaps(gap)
                                   .Coloured(Palette::Distinct, 91144)
                                   .Painted(0, 3, sim::kPaperWhite)
                                   .Painted(2, 0, sim::kPaperWhite);
        const Chart gapless =
            Chart(3, 4).At(kLeft + separateWidth + Mm(5), kTop).Patches(side).Coloured(Palette::Distinct, 91644);
        const Sheet sheet(cvCeil(2 * kLeft + separateWidth + Mm(5) + 4 * side),
                          cvCeil(kTop + std::max(3 * (h + gap) - gap, 3 * side) + kBottom));
        return Automatic(sheet.With(gapless).With(separate).Tilted(0.9).On(ScannerNumber(kBright)).Seeded(91144));
    };
    // Columns of 6 mm patches 1 mm apart, each a chart of its own, 8.5 mm between the columns, the last patch of an
    // inner one of the paper's white: that column ended one short while those beside it went on.
    const auto columnShort = [] {
        const double patch = Mm(6);
        const Chart chart = Chart(5, 6)
                                .At(kLeft, kTop)
                                .Patches(patch)
                                .Gaps(Mm(8.5), Mm(1))
                                .Coloured(Palette::Distinct, 95007)
                                .Painted(4, 2, sim::kPaperWhite);
        return Automatic(
            SheetFor(5, 6, patch, Mm(8.5), Mm(1)).With(chart).Tilted(0.4).On(ScannerNumber(kBright)).Seeded(95007));
    };
    // A row of three separate patches, the middle one of the paper's white: the other two were gathered as a row of
    // two, a patch and two gaps apart, and it went unmeasured.
    const auto whiteMiddle = [] {
        const double patch = Mm(10.5);
        const double gap = Mm(2.5);
        const Chart chart = Chart(1, 3)
                                .At(kLeft, kTop)
                                .Patches(patch)
                                .Gaps(gap)
                                .Coloured(Palette::Distinct, 95007)
                                .Painted(0, 1, sim::kPaperWhite);
        return Automatic(SheetFor(1, 3, patch, gap).With(chart).Tilted(-0.6).On(ScannerNumber(kBright)).Seeded(95007));
    };
    // Two charts of patches of nearly one size, 11.85 mm with gaps of 0.8 mm and 11.75 mm with gaps of 2.7 mm, 1.4 mm
    // beside each other: read as one grid whose rows took the lines of both, patches of 98 px high laid across print
    // of 138 px, off every printed middle.
    const auto nearlyOneSize = [] {
        const Chart left =
            Chart(3, 3).At(kLeft, kTop).Patches(Mm(11.85)).Gaps(Mm(0.8)).Coloured(Palette::Distinct, 76038);
        const double beside = kLeft + 3 * Mm(11.85 + 0.8) - Mm(0.8) + Mm(1.4);
        const Chart right =
            Chart(4, 2).At(beside, kTop).Patches(Mm(11.75)).Gaps(Mm(2.7)).Coloured(Palette::Distinct, 76039);
        const Sheet sheet(cvCeil(beside + 2 * Mm(11.75 + 2.7) - Mm(2.7) + kLeft),
                          cvCeil(kTop + 4 * Mm(11.75 + 2.7) - Mm(2.7) + kBottom));
        return Automatic(sheet.With(left).With(right).Tilted(0.6).On(ScannerNumber(kShadow)).Seeded(76038));
    };
    // Three charts of separate patches one below another, the middle one 10.5 mm to the right: the last row of the
    // middle one, of smaller patches at a shorter step, lies 7.25 mm above the lowest one's first row and runs on past
    // its end, its sixth patch 2.35 mm aside of that row's last. The lowest chart's first row was taken for a short
    // line beside it and filled up with a cell a step of the middle chart beyond its end, on bare paper.
    const auto threeBelow = [] {
        const Chart top = Chart(2, 7).At(kLeft, kTop).Patches(Mm(7.7)).Gaps(Mm(1.5)).Coloured(Palette::Target, 4195305);
        const double middleTop = kTop + 2 * Mm(7.7 + 1.5) - Mm(1.5) + Mm(15);
        const Chart middle = Chart(3, 7)
                                 .At(kLeft + Mm(10.5), middleTop)
                                 .Patches(Mm(8.75))
                                 .Gaps(Mm(4.75))
                                 .Coloured(Palette::Distinct, 4195805);
        const double lowTop = middleTop + 3 * Mm(8.75 + 4.75) - Mm(4.75) + Mm(7.25);
        const Chart low =
            Chart(4, 6).At(kLeft, lowTop).Patches(Mm(12.45)).Gaps(Mm(3.25)).Coloured(Palette::Distinct, 4196305);
        const Sheet sheet(cvCeil(2 * kLeft + Mm(10.5) + 7 * Mm(8.75 + 4.75) - Mm(4.75)),
                          cvCeil(lowTop + 4 * Mm(12.45 + 3.25) - Mm(3.25) + kBottom));
        Scanner scanning = ScannerNumber(kBright);
        scanning.noise = 4;
        scanning.unevenness = 0.07;
        return Automatic(sheet.With(top).With(middle).With(low).Tilted(0.16).On(scanning).Seeded(4195305));
    };
    // Separate patches in three rows of two, the first two of the second column of the paper's white, 18 mm above a
    // gapless chart whose second column lies in line with theirs. That column's one patch has the chart's patch behind
    // it, another print's: taken for a step of its own, it left the column unfilled and a white patch unmeasured.
    const auto overGapless = [] {
        const Chart separate = Chart(3, 2)
                                   .At(kLeft, kTop)
                                   .Patches(Mm(8))
                                   .Gaps(Mm(5.75))
                                   .Coloured(Palette::Target, 52070)
                                   .Painted(0, 1, sim::kPaperWhite)
                                   .Painted(1, 1, sim::kPaperWhite);
        const double below = kTop + 3 * Mm(8 + 5.75) - Mm(5.75) + Mm(18);
        const Chart gapless = Chart(3, 5).At(kLeft, below).Patches(Mm(11.65)).Coloured(Palette::Target, 52071);
        const Sheet sheet(cvCeil(2 * kLeft + 5 * Mm(11.65)), cvCeil(below + 3 * Mm(11.65) + kBottom));
        return Automatic(sheet.With(separate).With(gapless).Tilted(0.15).On(ScannerNumber(kBright)).Seeded(52070));
    };
    // Separate patches in nine rows of two, 5.3 mm between the rows, each patch a chart of its own, 19 mm above a
    // gapless chart; with `white`, the eighth row of the paper's white. Both columns then stepped over that row at
    // twice the pitch, so neither showed the cells it lacked, and the white patches went unmeasured.
    const auto whiteRow = [](bool white) {
        return [=] {
            Chart separate =
                Chart(9, 2).At(kLeft, kTop).Patches(Mm(7.75)).Gaps(Mm(2.7), Mm(5.3)).Coloured(Palette::Distinct, 59826);
            if (white)
                separate = separate.Painted(7, 0, sim::kPaperWhite).Painted(7, 1, sim::kPaperWhite);
            const double below = kTop + 9 * Mm(7.75 + 5.3) - Mm(5.3) + Mm(19);
            const Chart gapless = Chart(3, 10).At(kLeft, below).Patches(Mm(7.25)).Coloured(Palette::Target, 59827);
            const Sheet sheet(cvCeil(2 * kLeft + 10 * Mm(7.25)), cvCeil(below + 3 * Mm(7.25) + kBottom));
            return Automatic(sheet.With(separate).With(gapless).Tilted(0.98).On(ScannerNumber(kShadow)).Seeded(59826));
        };
    };
    // Separate patches in four rows of nine, 14.85 mm with gaps of 2.7 mm, 18.75 mm below a gapless chart, scanned
    // blurred, each patch a chart of its own; with `white`, the sixth to eighth patches of the first row of the paper's
    // white. Three cells between two patches of that row are more than the row may lack between two of its own, and
    // the row was taken to end at the fifth while the one below went on.
    const auto whiteInFirstRow = [](bool white) {
        return [=] {
            const Chart above = Chart(7, 10)
                                    .At(kLeft, kTop)
                                    .Patches(Mm(9.05), Mm(8.4))
                                    .Gaps(Mm(0.95), 0)
                                    .Coloured(Palette::Distinct, 47350);
            const double top = kTop + 7 * Mm(8.4) + Mm(18.75);
            Chart chart =
                Chart(4, 9).At(kLeft, top).Patches(Mm(14.85)).Gaps(Mm(2.7)).Coloured(Palette::Distinct, 47349);
            if (white) {
                for (int column = 5; column < 8; ++column)
                    chart = chart.Painted(0, column, sim::kPaperWhite);
            }
            Scanner scanning = ScannerNumber(kBright);
            scanning.blur = 1.6;
            const Sheet sheet(cvCeil(2 * kLeft + 9 * Mm(14.85 + 2.7) - Mm(2.7)),
                              cvCeil(top + 4 * Mm(14.85 + 2.7) - Mm(2.7) + kBottom));
            return Automatic(sheet.With(above).With(chart).Tilted(-0.84).On(scanning).Seeded(47349));
        };
    };
    return {{"SeparatePatches_3x2_patch8_gap5p75_whiteColumnStart_18mm_above_3x5_patch11p65_gapless_tilt0p15_bright",
             "separate patches beside a chart", overGapless},
            {"ThreeCharts_2x7_patch7p7_gap1p5_15mm_above_3x7_patch8p75_gap4p75_10p5mmRight_7p25mm_above_4x6_patch12p45_"
             "gap3p25_tilt0p16_bright",
             "separate patches beside a chart", threeBelow},
            {"WhiteInSeparatePatches_6x1_patch15p15_gap3p45_tiltm0p95_bright", "separate patches, white among them",
             strip, Expect::RightOrRefused},
            {"WhiteInSeparatePatches_middleOf1x3_patch10p5_gap2p5_tiltm0p6_bright",
             "separate patches, white among them", whiteMiddle, Expect::RightOrRefused},
            {"WhiteInSeparatePatches_endOfInnerColumn_5x6_patch6_gaps8p5x1_tilt0p4_bright",
             "separate patches, white among them", columnShort, Expect::RightOrRefused},
            {"TwoCharts_3x4_patch6p5x7p2_gap3p5_whiteCorners_5mm_beside_3x4_patch9p5_gap0_tilt0p9_bright",
             "marks and two charts", besideGapless, Expect::RightOrRefused},
            {"WhiteInSeparatePatches_inner_4x3_patch6p5x7p2_gap7_6mm_below_3x5_patch11p7_gap0_tilt0p9_bright",
             "separate patches, white among them", wideGaps, Expect::RightOrRefused},
            {"TurnedPrint_short2of3_4x3_patch8p2x8p5_gap4p5_4mm_beside_3x5_patch12p8_gap0_tiltm0p5_bright",
             "separate patches beside a chart", turnedBeside},
            {"WhiteInSeparatePatches_cutOff_4x6_patch5p2_gap5p65x1p6_tilt0_shadow",
             "separate patches, white among them", cutOffByWhite, Expect::RightOrRefused},
            {"TwoStrips_beside23_1x3_patch7p25_gap4p7_1x5_patch8p25_gap3p75_tiltm0p05_shadow", "marks and two charts",
             twoStrips, Expect::RightOrRefused},
            {"TwoCharts_3x3_patch9p6_gap0_5mm_above_5x6_patch6p2x7p1_gap3p75_tiltm0p4_shadow", "marks and two charts",
             twoCharts, Expect::RightOrRefused},
            {"TwoCharts_3x4_patch8x8p05_gap4p7_3p55mm_above_3x3_patch6p15_gap0_tiltm0p45_shadow",
             "marks and two charts", aboveGapless, Expect::RightOrRefused},
            {"WhiteRow_7_of_9x2_patch7p75_gaps2p7x5p3_19mm_above_3x10_patch7p25_gap0_tilt0p98_shadow",
             "separate patches, white among them", whiteRow(true), Expect::RightOrRefused},
            {"SeparatePatches_9x2_patch7p75_gaps2p7x5p3_19mm_above_3x10_patch7p25_gap0_tilt0p98_shadow",
             "separate patches beside a chart", whiteRow(false)},
            {"WhiteInFirstRow_5to7_of_4x9_patch14p85_gap2p7_18p75mm_below_7x10_patch9p05x8p4_gaps0p95x0_tiltm0p84_"
             "bright_blur1p6",
             "separate patches, white among them", whiteInFirstRow(true), Expect::RightOrRefused},
            {"SeparatePatches_4x9_patch14p85_gap2p7_18p75mm_below_7x10_patch9p05x8p4_gaps0p95x0_tiltm0p84_"
             "bright_blur1p6",
             "separate patches beside a chart", whiteInFirstRow(false)},
            {"WhiteCorner_2x2_of_5x6_patch8_gap2_tilt0p4_shadow", "separate patches, white among them", whiteCorner},
            {"WhiteCorner_0x0_of_4x3_patch8p2x8p5_gap3p5_5mm_beside_3x4_patch12p8_gap0_tilt0_bright",
             "separate patches, white among them", cornerBeside},
            {"WhiteRowEnd_1to11_of_3x11_patch6p5_gap4p2_5mm_beside_3x4_patch12p8_gap0_tilt0p7_shadow",
             "separate patches, white among them", longWhiteRowBeside(6.5, 4.2, 0.7, kShadow, 77141)},
            {"WhiteRowEnd_1to11_of_3x11_patch8p2_gap5_5mm_beside_3x4_patch12p8_gap0_tilt0_bright",
             "separate patches, white among them", longWhiteRowBeside(8.2, 5, 0, kBright, 77140)},
            // Measured straight from the pre-measurement, whose record was not filled up: their paper-white patches
            // went unmeasured as success.
            {"WhiteCorner_0x0_of_4x3_patch8p2x8p5_gap3p5_5mm_beside_3x4_patch12p8_gap0_tilt0_bright_premeasured",
             "separate patches, white among them", PreMeasured(cornerBeside)},
            {"WhiteRowEnd_1to11_of_3x11_patch6p5_gap4p2_5mm_beside_3x4_patch12p8_gap0_tilt0p7_shadow_premeasured",
             "separate patches, white among them", PreMeasured(longWhiteRowBeside(6.5, 4.2, 0.7, kShadow, 77141))},
            {"WhiteRowBelow_2x3_patch10p9_gap5p2_3p5mm_below_6x4_patch11p5_gap4p65_tiltm0p6_bright",
             "marks and two charts", below, Expect::RightOrRefused},
            {"TwoCharts_3x5_patch11p7_gap0_1p2mm_beside_3x3_patch9p25x9_gap2p6_tiltm1p2_shadow", "marks and two charts",
             lineOfAnother, Expect::RightOrRefused},
            {"TwoCharts_3x3_patch7_gap4p6_2mm_below_3x5_patch9p5_gap0_tilt0_bright", "marks and two charts",
             belowGapless, Expect::RightOrRefused},
            {"TwoCharts_6x3_patch6p4_gap4p7_2p8mm_below_3x3_patch8p75_gap0_tilt0p45_shadow", "marks and two charts",
             belowTwoRows, Expect::RightOrRefused},
            {"TwoCharts_3x3_patch7p5_gap2p95_2mm_above_2x5_patch12p45_gap0_tilt0p15_bright", "marks and two charts",
             aboveGaplessJoined, Expect::RightOrRefused},
            {"TwoCharts_2x1_patch7p5_gap0p4_14p5mm_apart_tilt0p6_bright", "marks and two charts", apart,
             Expect::RightOrRefused},
            {"TwoCharts_1x2_patch11p3_gap1_14p4mm_apart_tilt0p1_bright", "marks and two charts", aPatchApart,
             Expect::RightOrRefused},
            {"TwoCharts_1x1_patch8p5x10p6_2p5mm_beside_4_patches_below_tiltm0p38_bright", "marks and two charts",
             lonePatchesApart},
            {"TwoCharts_3x3_patch11p85_gap0p8_1p4mm_beside_4x2_patch11p75_gap2p7_tilt0p6_shadow",
             "marks and two charts", nearlyOneSize, Expect::RightOrRefused},
            {"TwoCharts_3x2_patch9p9_gap0_2p45mm_beside_7x7_patch11p05_gap2p9_tilt1p1_shadow", "marks and two charts",
             besideTwoColumns, Expect::RightOrRefused},
            {"TwoCharts_2x2_patch7p55_gap0_2p6mm_above_2x7_patch7p05_gap2p5_tiltm1p15_shadow", "marks and two charts",
             lightBesideBare, Expect::RightOrRefused},
            {"TwoCharts_2x4_patch6p4x7p15_gap4p6_1p7mm_beside_4x3_patch6p75_gap1p9_tilt0p95_shadow",
             "marks and two charts", lightAcrossItsCell, Expect::RightOrRefused}};
}

/// Long rows of patches just under 5 mm with gaps of about 1.5 mm: each row is cut out as a strip of its own, and one
/// of them may give no grid, its lower edge found as two lines either side of its print.
std::vector<SweepCase> RowsOfSmallPatches()
{
    struct Rows {
        const char* name;
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        double tilt;
        Palette palette;
        unsigned seed;
    };
    const Rows grids[] = {
        {"SmallRows_3x21_patch4p85_gap1p7_tilt1p45_shadow", 3, 21, 4.85, 1.7, 1.45, Palette::Distinct, 52049},
        {"SmallRows_2x13_patch4p75_gap1p7_tiltm0p75_shadow", 2, 13, 4.75, 1.7, -0.75, Palette::Distinct, 60126}};
    std::vector<SweepCase> cases;
    for (const Rows& grid : grids) {
        cases.push_back({grid.name, "rows of small patches",
                         [grid] {
                             const double patch = Mm(grid.patchMm);
                             const double gap = Mm(grid.gapMm);
                             const Chart chart =
                                 GridAtTopLeft(grid.rows, grid.columns, patch, gap, grid.palette, grid.seed);
                             return OneChart(chart, grid.rows, grid.columns, patch, gap, grid.tilt, kShadow, grid.seed);
                         },
                         Expect::RightOrRefused});
    }
    return cases;
}

/// Two equal single strips printed in line, one after the other along their length, with bare paper between them that
/// is not a whole number of pitches: the second strip's patches lie a third of a pitch off the lattice of the first.
std::vector<SweepCase> StripsInLine()
{
    struct Pair {
        const char* name;
        int patches;
        double patchMm;
        bool beside;  ///< Along x; else along y.
        double apart; ///< Pitches of bare paper between the strips.
        double tilt;
        int scanner;
        unsigned seed;
    };
    const Pair pairs[] = {{"InLine_8x1_patch6_gap0_apart2p3_tiltm0p9_bright", 8, 6, false, 2.3, -0.9, kBright, 44},
                          {"InLine_1x12_patch7_gap0_apart10p7_tilt1p1_shadow", 12, 7, true, 10.7, 1.1, kShadow, 37}};
    std::vector<SweepCase> cases;
    for (const Pair& pair : pairs) {
        cases.push_back(
            {pair.name, "two strips in line",
             [pair] {
                 const double pitch = Mm(pair.patchMm);
                 const double along = pair.patches * pitch;
                 const double offset = along + pair.apart * pitch;
                 const double width = 2 * kLeft + (pair.beside ? offset + along : pitch);
                 const double height = kTop + kBottom + (pair.beside ? pitch : offset + along);
                 const int rows = pair.beside ? 1 : pair.patches;
                 const int columns = pair.beside ? pair.patches : 1;
                 const Chart one =
                     Chart(rows, columns).At(kLeft, kTop).Patches(pitch).Coloured(Palette::Distinct, pair.seed);
                 const Chart two = Chart(rows, columns)
                                       .At(pair.beside ? kLeft + offset : kLeft, pair.beside ? kTop : kTop + offset)
                                       .Patches(pitch)
                                       .Coloured(Palette::Distinct, pair.seed + 500);
                 return Automatic(Sheet(cvCeil(width), cvCeil(height))
                                      .With(one)
                                      .With(two)
                                      .Tilted(pair.tilt)
                                      .On(ScannerNumber(pair.scanner))
                                      .Seeded(pair.seed));
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Grids of narrow gaps with a middle line of patches of the paper's white: no edge bounds those, so the lines either
/// side were read as two single lines, or as one grid on twice the pitch, and the white ones were not measured.
std::vector<SweepCase> WhiteLinesInsideGrids()
{
    const auto grid = [](int rows, int columns, bool whiteRow, double patchMm, double gapMm, double tilt, int scanner,
                         unsigned seed) {
        return [=] {
            const double patch = Mm(patchMm);
            const double gap = Mm(gapMm);
            Chart chart =
                Chart(rows, columns).At(kLeft, kTop).Patches(patch).Gaps(gap).Coloured(Palette::Distinct, seed);
            for (int k = 0; k < (whiteRow ? columns : rows); ++k)
                chart = chart.Painted(whiteRow ? 1 : k, whiteRow ? k : 1, sim::kPaperWhite);
            return Automatic(
                SheetFor(rows, columns, patch, gap).With(chart).Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    return {{"WhiteRow_middle_of_3x5_patch8p9_gap1_tilt0p8_bright", "grid, white line inside",
             grid(3, 5, true, 8.9, 1, 0.8, kBright, 95028), Expect::RightOrRefused},
            {"WhiteColumn_middle_of_3x3_patch8p5_gap0p5_tiltm0p95_shadow", "grid, white line inside",
             grid(3, 3, false, 8.5, 0.5, -0.95, kShadow, 95014), Expect::RightOrRefused}};
}

/// Grids of few rows whose gaps down are wider than across, each row found as a chart of its own: white patches at the
/// start of the last row, which no edge bounds, went unmeasured. And a ragged print that truly begins elsewhere, one
/// row a wider space below three, which stays to be read.
std::vector<SweepCase> RowsFoundAloneWithAShortStart()
{
    const auto whiteStart = [](int rows, int columns, int white, double patchMm, double acrossMm, double downMm,
                               double tilt, int scanner, unsigned seed) {
        return [=] {
            const double patch = Mm(patchMm);
            Chart chart = Chart(rows, columns)
                              .At(kLeft, kTop)
                              .Patches(patch)
                              .Gaps(Mm(acrossMm), Mm(downMm))
                              .Coloured(Palette::Distinct, seed);
            for (int column = 0; column < white; ++column)
                chart = chart.Painted(rows - 1, column, sim::kPaperWhite);
            return Automatic(SheetFor(rows, columns, patch, Mm(acrossMm), Mm(downMm))
                                 .With(chart)
                                 .Tilted(tilt)
                                 .On(ScannerNumber(scanner))
                                 .Seeded(seed));
        };
    };
    const auto raggedBelow = [] {
        const double patch = Mm(7.9);
        const double across = Mm(1.75);
        const double down = Mm(3);
        const double space = Mm(6);
        const Chart above =
            Chart(3, 10).At(kLeft, kTop).Patches(patch).Gaps(across, down).Coloured(Palette::Distinct, 61274);
        const double top = kTop + 3 * (patch + down) - down + space;
        const Chart below = Chart(1, 8)
                                .At(kLeft + 2 * (patch + across), top)
                                .Patches(patch)
                                .Gaps(across, down)
                                .Coloured(Palette::Distinct, 61275);
        const Sheet sheet(cvCeil(2 * kLeft + 10 * (patch + across) - across), cvCeil(top + patch + kBottom));
        return Automatic(sheet.With(above).With(below).Tilted(1.1).On(ScannerNumber(kBright)).Seeded(61274));
    };
    return {{"WhiteRowStart_5_of_3x9_patch8p8_gaps2x2_tilt0p3_bright", "rows found alone, white at a start",
             whiteStart(3, 9, 5, 8.8, 2, 2, 0.3, kBright, 73099), Expect::RightOrRefused},
            {"RaggedStart_1x8_6mm_below_3x10_patch7p9_gaps1p75x3_tilt1p1_bright", "rows found alone, white at a start",
             raggedBelow}};
}

/// Gapped grids read as a block and a shorter piece of an outer row, not row by row: two paper-white patches at the
/// start of a 3 x 7 chart's first row, and at the end of a 2 x 4 chart's first row beside a larger chart, went
/// unmeasured as success. Their twins print those two patches, and are read.
std::vector<SweepCase> GridsReadAsABlockAndAPiece()
{
    const sim::Rgb printed = sim::Rgb::Grey(120);
    const auto startOfFirstRow = [](sim::Rgb corner) {
        return [=] {
            const double patch = Mm(13.75);
            const double gap = Mm(1.95);
            const Chart chart = Chart(3, 7)
                                    .At(kLeft, kTop)
                                    .Patches(patch)
                                    .Gaps(gap)
                                    .Coloured(Palette::Target, 85047)
                                    .Painted(0, 0, corner)
                                    .Painted(0, 1, corner);
            return Automatic(
                SheetFor(3, 7, patch, gap).With(chart).Tilted(-0.82).On(ScannerNumber(kBright)).Seeded(85047));
        };
    };
    const auto endOfFirstRowBesideAChart = [](sim::Rgb corner) {
        return [=] {
            const double patch = Mm(10.75);
            const double gap = Mm(1.7);
            const double larger = Mm(13.35);
            const double largerGap = Mm(1);
            const double left = kLeft + 4 * (patch + gap) - gap + Mm(4.3);
            const Chart chart = Chart(2, 4)
                                    .At(kLeft, kTop)
                                    .Patches(patch)
                                    .Gaps(gap)
                                    .Coloured(Palette::Target, 28873)
                                    .Painted(0, 2, corner)
                                    .Painted(0, 3, corner);
            const Chart beside =
                Chart(8, 4).At(left, kTop).Patches(larger).Gaps(largerGap).Coloured(Palette::Target, 28880);
            const Sheet sheet(cvCeil(left + 4 * (larger + largerGap) - largerGap + kLeft),
                              cvCeil(kTop + 8 * (larger + largerGap) - largerGap + kBottom));
            return Automatic(sheet.With(chart).With(beside).Tilted(1.34).On(ScannerNumber(kBright)).Seeded(28873));
        };
    };
    return {{"BlockAndPiece_whiteRowStart_2_of_3x7_patch13p75_gap1p95_tiltm0p82_bright", "grid, white at a corner",
             startOfFirstRow(sim::kPaperWhite), Expect::RightOrRefused},
            {"BlockAndPiece_printedRowStart_3x7_patch13p75_gap1p95_tiltm0p82_bright", "grid, white at a corner",
             startOfFirstRow(printed)},
            {"BlockAndPiece_whiteRowEnd_2_of_2x4_patch10p75_gap1p7_4p3mm_beside_8x4_gap1_tilt1p34_bright",
             "grid, white at a corner", endOfFirstRowBesideAChart(sim::kPaperWhite), Expect::RightOrRefused},
            {"BlockAndPiece_printedRowEnd_2x4_patch10p75_gap1p7_4p3mm_beside_8x4_gap1_tilt1p34_bright",
             "grid, white at a corner", endOfFirstRowBesideAChart(printed)}};
}

/// Rows found as charts of their own, each patch's number printed in its corner or just below it: where the last row
/// ends in paper-white patches, their numbers show them, though no edge bounds them, and they went unmeasured, as
/// success. The same rows with a short last row, whose bare cells hold no number, stay to be read, as does a short last
/// row with a caption a millimetre below it, which runs on under its printed patches too, or with a letter under each
/// column, which stands under no patch of the rows before.
std::vector<SweepCase> RowsFoundAloneWithNumbers()
{
    enum class Numbers { InCorners, Below };
    const auto numbered = [](int rows, int columns, int lastCells, bool white, Numbers numbers, double patchMm,
                             double acrossMm, double downMm, double tilt, int scanner, unsigned seed) {
        return [=] {
            constexpr int kNumberHeight = 18; // 1.5 mm
            const double patch = Mm(patchMm);
            const double across = Mm(acrossMm);
            const double down = Mm(downMm);
            const int count = rows * columns;
            Chart chart = Chart(rows, columns)
                              .At(kLeft, kTop)
                              .Patches(patch)
                              .Gaps(across, down)
                              .Coloured(Palette::Distinct, seed);
            for (int cell = count - lastCells; cell < count && white; ++cell)
                chart = chart.Painted(cell / columns, cell % columns, sim::kPaperWhite);
            Sheet sheet =
                SheetFor(rows, columns, patch, across, down).With(white ? chart : chart.Only(count - lastCells));
            for (int cell = 0; cell < (white ? count : count - lastCells); ++cell) {
                const double left = kLeft + cell % columns * (patch + across);
                const double top = kTop + cell / columns * (patch + down);
                const cv::Point2d baseline =
                    numbers == Numbers::InCorners
                        ? cv::Point2d(left + Mm(0.6), top + Mm(0.6) + kNumberHeight)
                        : cv::Point2d(left + patch / 2 - 10, top + patch + Mm(0.4) + kNumberHeight);
                sheet =
                    sheet.WithText(std::to_string(cell + 1), cvRound(baseline.x), cvRound(baseline.y), kNumberHeight);
            }
            return Automatic(sheet.Tilted(tilt).On(ScannerNumber(scanner)).Seeded(seed));
        };
    };
    const auto captioned = [] {
        const double patch = Mm(10);
        const double across = Mm(0.5);
        const double down = Mm(4.5);
        const Chart chart =
            Chart(2, 6).At(kLeft, kTop).Patches(patch).Gaps(across, down).Coloured(Palette::Distinct, 9236).Only(10);
        const double bottom = kTop + 2 * patch + down;
        const Sheet sheet =
            SheetFor(2, 6, patch, across, down)
                .With(chart)
                .WithText("Chart 7, matte paper, printed 12 March", cvRound(kLeft), cvRound(bottom + Mm(1) + 24), 24);
        return Automatic(sheet.Tilted(-0.8).On(ScannerNumber(kBright)).Seeded(9236));
    };
    // A letter under each column, the bare cells' too: one under a bare cell stands within it as a number would.
    const auto lettered = [] {
        constexpr int kLetterHeight = 18; // 1.5 mm
        const double patch = Mm(9);
        const double across = Mm(1.5);
        const double down = Mm(4.5);
        const Chart chart =
            Chart(3, 7).At(kLeft, kTop).Patches(patch).Gaps(across, down).Coloured(Palette::Distinct, 9377).Only(19);
        const double bottom = kTop + 3 * patch + 2 * down;
        Sheet sheet = SheetFor(3, 7, patch, across, down).With(chart);
        for (int column = 0; column < 7; ++column) {
            const double left = kLeft + column * (patch + across) + patch / 2 - 8;
            sheet = sheet.WithText(std::string(1, static_cast<char>('A' + column)), cvRound(left),
                                   cvRound(bottom + Mm(1) + kLetterHeight), kLetterHeight);
        }
        return Automatic(sheet.Tilted(0.5).On(ScannerNumber(kBright)).Seeded(9377));
    };
    return {{"NumberedRows_white1_inCorners_2x8_patch8_gaps1x3_tiltm0p4_shadow", "rows found alone, numbered",
             numbered(2, 8, 1, true, Numbers::InCorners, 8, 1, 3, -0.4, kShadow, 7139), Expect::RightOrRefused},
            {"NumberedRows_white2_below_4x9_patch7_gaps1x5_tilt0_shadow", "rows found alone, numbered",
             numbered(4, 9, 2, true, Numbers::Below, 7, 1, 5, 0, kShadow, 7451), Expect::RightOrRefused},
            {"NumberedRows_short2_inCorners_4x6_patch10_gaps1p5x5p5_tilt0_bright", "rows found alone, numbered",
             numbered(4, 6, 2, false, Numbers::InCorners, 10, 1.5, 5.5, 0, kBright, 7308)},
            {"NumberedRows_short1_below_3x7_patch9_gaps1p5x4p5_tilt0p4_bright", "rows found alone, numbered",
             numbered(3, 7, 1, false, Numbers::Below, 9, 1.5, 4.5, 0.4, kBright, 7217)},
            {"CaptionedRows_short2_1mmBelow_2x6_patch10_gaps0p5x4p5_tiltm0p8_bright", "rows found alone, numbered",
             captioned},
            {"LetteredColumns_short2_1mmBelow_3x7_patch9_gaps1p5x4p5_tilt0p5_bright", "rows found alone, numbered",
             lettered}};
}

/// Two charts of one patch size, one below the other or side by side a space apart that is not their gap, one
/// shorter: read as one grid, the cells beyond its end were bare paper measured as patches. Where the short chart is
/// above, only one of the columns that print both sides of the space shows its edges there: the others' patches below
/// it are light.
std::vector<SweepCase> RaggedPairs()
{
    const auto stacked = [] {
        const double patch = Mm(9.2);
        const double along = Mm(2.5);
        const double across = Mm(2.25);
        const double top = kTop + 2 * (patch + across) - across + Mm(4.5);
        const Chart above =
            Chart(2, 7).At(kLeft, kTop).Patches(patch).Gaps(along, across).Coloured(Palette::Distinct, 612124);
        const Chart below = Chart(1, 4)
                                .At(kLeft + 3 * (patch + along), top)
                                .Patches(patch)
                                .Gaps(along, across)
                                .Coloured(Palette::Distinct, 612131);
        const Sheet sheet(cvCeil(2 * kLeft + 7 * (patch + along) - along), cvCeil(top + patch + kBottom));
        return Automatic(sheet.With(above).With(below).Tilted(0.95).On(ScannerNumber(kBright)).Seeded(612124));
    };
    const auto sideBySide = [] {
        const double patch = Mm(6.65);
        const double along = Mm(2.75);
        const double across = Mm(3.75);
        const double left = kLeft + 3 * (patch + across) - across + Mm(7.5);
        const Chart first =
            Chart(10, 3).At(kLeft, kTop).Patches(patch).Gaps(across, along).Coloured(Palette::Distinct, 612150);
        const Chart second =
            Chart(9, 1).At(left, kTop).Patches(patch).Gaps(across, along).Coloured(Palette::Distinct, 612157);
        const Sheet sheet(cvCeil(left + patch + kLeft), cvCeil(kTop + 10 * (patch + along) - along + kBottom));
        return Automatic(sheet.With(first).With(second).Tilted(1).On(ScannerNumber(kBright)).Seeded(612150));
    };
    const auto shortAbove = [] {
        const double patch = Mm(9.65);
        const double along = Mm(2);
        const double across = Mm(3);
        const double top = kTop + 2 * (patch + across) - across + Mm(6);
        const Chart above =
            Chart(2, 3).At(kLeft, kTop).Patches(patch).Gaps(along, across).Coloured(Palette::Target, 612134);
        const Chart below =
            Chart(2, 7).At(kLeft, top).Patches(patch).Gaps(along, across).Coloured(Palette::Target, 612141);
        const Sheet sheet(cvCeil(2 * kLeft + 7 * (patch + along) - along),
                          cvCeil(top + 2 * (patch + across) - across + kBottom));
        return Automatic(sheet.With(above).With(below).Tilted(0.8).On(ScannerNumber(kBright)).Seeded(612134));
    };
    return {{"RaggedPair_1x4_4p5mm_below_2x7_patch9p2_gaps2p5x2p25_tilt0p95_bright", "two charts of one size, ragged",
             stacked, Expect::RightOrRefused},
            {"RaggedPair_2x3_6mm_above_2x7_patch9p65_gaps2x3_tilt0p8_bright", "two charts of one size, ragged",
             shortAbove, Expect::RightOrRefused},
            {"RaggedPair_9x1_7p5mm_beside_10x3_patch6p65_gaps3p75x2p75_tilt1_bright", "two charts of one size, ragged",
             sideBySide, Expect::RightOrRefused}};
}

/// Strip readers' targets with one row of paper-white patches across every strip. A strip target prints some strips
/// wider than others, and the two parts that such a row cuts the print into took their patches' width from strips of
/// either width: taken for two charts, the white row between them went unmeasured as success. A white first row lies
/// between the first spacer and the start bar, which the chart was cut out without: it went unmeasured too. A white
/// row read as part of one grid must stay right, and so must the start bar right after the first spacer.
std::vector<SweepCase> StripTargetsWithAWhiteRow()
{
    const auto target = [](std::string colours, std::string layout, PrinterTarget::PaperWhite white, double tilt,
                           int scanner) {
        return [=] { return Target(colours, layout, white, tilt, ScannerNumber(scanner), Given::Nothing); };
    };
    const PrinterTarget::PaperWhite third = [](const PrinterTarget::Place& at) { return at.row == 2; };
    const PrinterTarget::PaperWhite middle = [](const PrinterTarget::Place& at) { return at.row == at.rows / 2; };
    const PrinterTarget::PaperWhite first = [](const PrinterTarget::Place& at) { return at.row == 0; };
    const PrinterTarget::PaperWhite second = [](const PrinterTarget::Place& at) { return at.row == 1; };
    const PrinterTarget::PaperWhite none = [](const PrinterTarget::Place&) { return false; };
    return {{"Target_51_NoSpacers_Scaled1p05_WhiteThirdRow", "strip target, white row",
             target("-d2 -R -f33", "-i51 -n -a1.05 -r -p120x160", third, -0.77, kBright), kMayRefuse},
            {"Target_51_BlackWhiteSpacers_Scaled1p15_WhiteMiddleRow", "strip target, white row",
             target("-d2 -R -f36", "-i51 -b -a1.15 -r -p150x200", middle, -1.5, kShadow), kMayRefuse},
            {"Target_51_Scaled0p95_WhiteMiddleRow", "strip target, white row",
             target("-d2 -R -f41", "-i51 -a0.95 -p120x160", middle, 0.6, kShadow)},
            {"Target_51_Unshuffled_Scaled0p95_WhiteFirstRow", "strip target, white row",
             target("-d2 -R -f31", "-i51 -a0.95 -r -p120x160", first, -1.37, kShadow), kMayRefuse},
            {"Target_51_Unshuffled_Scaled0p95", "strip target, white row",
             target("-d2 -R -f31", "-i51 -a0.95 -r -p120x160", none, -1.37, kShadow)},
            // The white second row parts the start bar and the first row from the rest, and in that part two
            // neighbours differ by a level, the next two by six: its pitch came from the narrower outer strip alone,
            // and its last column lay 31 px off the print's end, which the rest of the print shares.
            {"Target_51_ColouredSpacers_Scaled1p15_WhiteSecondRow", "strip target, white row",
             target("-d2 -R -f37", "-i51 -c -a1.15 -r -R40286 -p150x200", second, 1.44, kBright), kMayRefuse},
            // The last strip holds one patch, beside the first row's end: its column, bare but for it, is read.
            {"Target_22_BlackWhiteSpacers_Scaled1p35_LoneLastPatch", "strip target, white row",
             target("-d2 -R -f35", "-i22 -b -a1.35 -R32657 -p150x200", none, 1.41, kShadow)}};
}

/// Strip readers' targets with a strip of paper-white patches. A target of two touching strips of which only four
/// patches print, the others paper-white, was read as charts of their own, side by side on one lattice: the white
/// patches between them went unmeasured, and a light one too, as success. A target prints its outer strips narrower
/// than the others, and a white last strip, which shows no edge, was carried at the inner strips' pitch, 7 px beside
/// its print, though the start bar across it shows where it ends. A white last strip of a smaller target that is read
/// must stay right, and so must a white first strip read with its definition, whose row numbers lie beside it. Given
/// in the definition mode, a white first strip beside a printed strip shorter than it, whose edges alone placed the
/// chart, was bent by the perspective taken from their scatter: its far rows lay 4 px off as success.
std::vector<SweepCase> StripTargetsWithAWhiteStrip()
{
    const auto target = [](std::string colours, std::string layout, PrinterTarget::PaperWhite white, double tilt,
                           int scanner, Given given = Given::Nothing) {
        return [=] { return Target(colours, layout, white, tilt, ScannerNumber(scanner), given); };
    };
    const PrinterTarget::PaperWhite first = [](const PrinterTarget::Place& at) { return at.column == 0; };
    const PrinterTarget::PaperWhite last = [](const PrinterTarget::Place& at) { return at.column + 1 == at.columns; };
    return {{"Target_22_BlackWhiteSpacers_Scaled1p2_WhiteFirstStrip", "strip target, white strip",
             target("-d2 -R -f23", "-i22 -b -a1.20 -p150x200", first, -0.19, kBright), kMayRefuse},
            {"Target_51_NoSpacers_Scaled1p25_WhiteLastStrip", "strip target, white strip",
             target("-d2 -R -f34", "-i51 -n -a1.25 -r -p150x200", last, -0.8, kBright), kMayRefuse},
            {"Target_51_NoSpacers_Scaled0p8_WhiteLastStrip", "strip target, white strip",
             target("-d2 -R -f40", "-i51 -n -a0.80 -p120x160", last, -1.27, kBright)},
            // Unshuffled, its first patch is paper-white too, between the start bar, which touches it without a
            // spacer, and the second patch: the grid began at the second, and the first went unmeasured as success.
            {"Target_51_NoSpacers_Scaled1p4_Unshuffled_WhiteLastStrip", "strip target, white strip",
             target("-d2 -R -f15", "-i51 -n -a1.40 -r -R71389 -p150x200", last, 0.3, kBright), kMayRefuse},
            // A white first strip but for three patches, the first two read with the second strip as a grid and the
            // others each alone, on its lattice 5 and 14 pitches down: the 14 white patches between went unmeasured.
            {"Target_22_NoSpacers_Scaled1p15_WhiteFirstStrip", "strip target, white strip",
             target("-d2 -R -f24", "-i22 -n -a1.15 -R62855 -p150x200", first, 0.48, kShadow), kMayRefuse},
            // A white first strip and one printed patch in the second: read as a row of two, the white one bounded
            // by the row's number, 11 px off its place, as success.
            {"Target_22_ColouredSpacers_Scaled1p45_WhiteFirstStrip_OnePrinted", "strip target, white strip",
             target("-d2 -R -f17", "-i22 -c -a1.45 -r -R87441 -p150x200", first, 0.83, kShadow), kMayRefuse},
            // Read right, 1.5 px off, but refused: the white strip shows no end of its own, and the row numbers
            // printed 13 px beyond half a pitch from its middles were taken for the end of a print edge to edge.
            {"Target_SS_ColouredSpacers_Scaled0p9_Unshuffled_WhiteFirstStrip_Defined", "strip target, white strip",
             target("-d2 -R -f43", "-iSS -c -a0.90 -r -R61192 -p120x160", first, 0.04, kBright,
                    Given::DefinitionForAutomatic)},
            {"Target_SS_BlackWhiteSpacers_Scaled0p95_WhiteFirstStrip_DefinitionMode", "strip target, white strip",
             target("-d2 -R -f34", "-iSS -b -a0.95 -r -R89474 -p120x160", first, -0.66, kBright,
                    Given::DefinitionForDefinitionMode)},
            {"Target_SS_BlackWhiteSpacers_Scaled0p95_DefinitionMode", "strip target, white strip",
             target("-d2 -R -f34", "-iSS -b -a0.95 -r -R89474 -p120x160", nullptr, -0.66, kBright,
                    Given::DefinitionForDefinitionMode)}};
}

/// A single strip of a strip reader's target, given in the definition mode, of whose patches all but one print the
/// paper's white: only that patch and the captions show edges. The refinement fitted to them bent the strip, its
/// patches up to 30 % nearer or farther apart than defined, and the far white patches were measured up to 31 px off
/// as success; another, white but for its second patch, was laid turned about that patch, its far patches 23 px off.
/// Printed whole, the same strips must stay right.
std::vector<SweepCase> DefinedStripsWhiteButOnePatch()
{
    const auto target = [](std::string colours, std::string layout, PrinterTarget::PaperWhite white, double tilt,
                           int scanner) {
        return [=] {
            return Target(colours, layout, white, tilt, ScannerNumber(scanner), Given::DefinitionForDefinitionMode);
        };
    };
    const auto allBut = [](std::size_t kept) -> PrinterTarget::PaperWhite {
        return [kept](const PrinterTarget::Place& at) { return at.row != kept; };
    };
    return {{"Defined_22_Scaled0p7_Unshuffled_WhiteButThird", "definition mode, target",
             target("-d2 -R -f14", "-i22 -a0.70 -r -R83804 -p120x160", allBut(2), 1.11, kShadow), kMayRefuse},
            {"Defined_22_Scaled0p7_Unshuffled", "definition mode, target",
             target("-d2 -R -f14", "-i22 -a0.70 -r -R83804 -p120x160", nullptr, 1.11, kShadow)},
            // Turned about its one printed patch by 1.3 degrees, which alone shows edges: its far patches lay 23 px
            // off, as success.
            {"Defined_22_Scaled0p75_Unshuffled_WhiteButSecond", "definition mode, target",
             target("-d2 -R -f16", "-i22 -a0.75 -r -R48237 -p120x160", allBut(1), 0.91, kShadow), kMayRefuse},
            {"Defined_22_Scaled0p75_Unshuffled", "definition mode, target",
             target("-d2 -R -f16", "-i22 -a0.75 -r -R48237 -p120x160", nullptr, 0.91, kShadow)}};
}

/// A printer's target between black spacer bars along its rows, given in the definition mode, paper-white but for two
/// patches: the bars gave the alignment many edges along the rows and the two patches few across them, and it laid the
/// pitch along the rows 1.8 % short, its columns sheared from square to make up for it at those patches, the far white
/// cells 7.9 px off as success. Printed whole, the same target must stay right.
std::vector<SweepCase> DefinedTargetsWhiteButTwoPatches()
{
    const auto target = [](const PrinterTarget::PaperWhite& white) {
        return [=] {
            const std::string colours = "-d2 -R -f41";
            const std::string layout = "-ii1 -b -a1.18 -R64869 -p120x160";
            const auto printed = std::make_shared<const PrinterTarget>(colours, layout, white);
            Prepared setup =
                Target(printed, 0.66, NoisyAndUneven(ScannerNumber(0), 4.5, 0.01), Given::DefinitionForDefinitionMode);
            setup.sheet = setup.sheet.Seeded(39785);
            return setup;
        };
    };
    // All but about one patch in twelve, by a hash of its place: after the whitening the shuffled layout is laid out
    // again, and two of the kept colours print, at (0, 3) and (7, 1).
    const PrinterTarget::PaperWhite fewKept = [](const PrinterTarget::Place& at) {
        std::uint32_t h =
            static_cast<std::uint32_t>(at.column) * 2654435761U ^
            (static_cast<std::uint32_t>(at.row) + 0x9e3779b9U + (static_cast<std::uint32_t>(at.column) << 6)) * 40503U ^
            43525U * 2246822519U;
        h ^= h >> 15;
        h *= 2246822519U;
        h ^= h >> 13;
        return h % 100 >= 8;
    };
    return {{"Defined_i1_BlackWhiteSpacers_Scaled1p18_WhiteButTwo_noise4p5", "definition mode, target", target(fewKept),
             kMayRefuse},
            {"Defined_i1_BlackWhiteSpacers_Scaled1p18_noise4p5", "definition mode, target", target(nullptr)}};
}

/// A strip reader's target given in the definition mode, its second strip printed paper white and its third ending
/// after three patches: the refinement's pairs lay down the first strip and across the top rows only, though round
/// them they reach every side of the chart. The homographies fitted to them turned the rows further the lower they
/// lay, where no pair held them, and the third strip's cells, filled in over the bare paper below its print, went
/// 3.8 px off their place at its foot, as success. Printed whole, the same target must stay right.
std::vector<SweepCase> DefinedTargetsWithAShortStripBesideAWhiteOne()
{
    const auto target = [](const PrinterTarget::PaperWhite& white) {
        return [=] {
            const std::string colours = "-d2 -R -f39";
            const std::string layout = "-iSS -b -a1.16 -R54990 -p120x160";
            const auto printed = std::make_shared<const PrinterTarget>(colours, layout, white);
            return Seeded(Target(printed, -0.11, ScannerNumber(kBright), Given::DefinitionForDefinitionMode), 60187);
        };
    };
    const PrinterTarget::PaperWhite secondStrip = [](const PrinterTarget::Place& at) { return at.column == 1; };
    return {{"Defined_SS_BlackWhiteSpacers_Scaled1p16_WhiteSecondStrip_ShortThird", "definition mode, target",
             target(secondStrip)},
            {"Defined_SS_BlackWhiteSpacers_Scaled1p16_ShortThird", "definition mode, target", target(nullptr)}};
}

/// A target of two columns given in the definition mode, printed only in five patches of its first column, the rest
/// paper white: the refinement's pairs lay along that column alone, and nothing across the white one held how its
/// rows lean. The homographies fitted to them swung its top down by 3.5 px while bending the areas by under 2 px,
/// and the white column's top patch was measured 3.6 px off, as success. Printed whole, the same target must stay
/// right.
std::vector<SweepCase> DefinedTargetsPrintedInOneColumnOnly()
{
    const auto target = [](const PrinterTarget::PaperWhite& white) {
        return [=] {
            const std::string colours = "-d4 -R -f28";
            const std::string layout = "-iSS -a0.98 -R91626 -p120x160";
            const auto printed = std::make_shared<const PrinterTarget>(colours, layout, white);
            Scanner soft = ScannerNumber(kBright);
            soft.blur = 1.75;
            return Seeded(Target(printed, 0.66, soft, Given::DefinitionForDefinitionMode), 3834);
        };
    };
    const PrinterTarget::PaperWhite allButFive = [](const PrinterTarget::Place& at) {
        const std::size_t printedRows[] = {1, 5, 17, 18, 19};
        return at.column != 0 || std::ranges::find(printedRows, at.row) == std::end(printedRows);
    };
    return {
        {"Defined_SS_Scaled0p98_PrintedInFivePatchesOfTheFirstColumn", "definition mode, target", target(allButFive)},
        {"Defined_SS_Scaled0p98_PrintedWhole", "definition mode, target", target(nullptr)}};
}

/// A strip of 14 patches along the feed given in the definition mode, with a black bar across each gap: its edges
/// repeat a gap along the strip, and the affine refinement, searching the scan on its own, can settle a whole gap off
/// beside homographies that lie on the print, or the homographies beside an affine map that does. Taking the affine
/// maps wherever the two lay the patches more than 2 px apart refused the first sheet, whose patches' edges then lay
/// 30 px off; the second is the other way about, and must stay right too.
std::vector<SweepCase> DefinedStripsBetweenBlackBars()
{
    const auto strip = [](bool barsWider, double tilt, unsigned seed) {
        return [=] {
            const int count = 14;
            const double patch = Mm(9);
            const double gap = Mm(3);
            const double left = kLeft + 200;
            const double top = kTop + 100;
            const Chart chart = Chart(count, 1).At(left, top).Patches(patch).Gaps(gap).Coloured(Palette::Target, seed);
            Sheet layout = SheetFor(count + 2, 3, patch, gap).With(chart);
            const double over = barsWider ? Mm(2) : 0;
            for (int k = 0; k <= count; ++k) {
                const double at = k * (patch + gap) - gap + Mm(0.5);
                layout = layout.WithMark({left - over, top + at, patch + 2 * over, gap - Mm(1)}, sim::kBlack);
            }
            const Sheet truth = layout.Tilted(tilt).On(ScannerNumber(static_cast<int>(seed % 2))).Seeded(seed);
            return Defined(layout, truth, RECOG_DEFINITION);
        };
    };
    const char* const kind = "definition mode, strip between bars";
    return {{"Defined_Strip14_BlackBarsWider_tilt1", kind, strip(true, 1.0, 9113)},
            {"Defined_Strip14_BlackBarsFlush_tiltm0p2", kind, strip(false, -0.2, 9123)}};
}

/// How the inks of neighbouring patches share a pixel that they both reach.
enum class Inking {
    Overprinted, ///< Each ink filters what the others left, as if it covered the whole pixel thinly: two that meet
                 ///< inside a pixel leave a light hairline of paper along their boundary.
    SideBySide,  ///< Inks that meet inside a pixel take light in proportion to the share each covers: no hairline.
};

/// Prints each patch of `layout` as a block of its colour, taking from the paper's light in proportion to the share of
/// each pixel that it covers, so that blocks meeting inside a pixel add up to a whole one. For inks that do not spread.
void PrintSideBySide(const Sheet& layout, cv::Mat3f& reflected)
{
    for (const sim::Patch& printed : layout.Patches()) {
        const cv::Rect2d& ink = printed.box;
        const cv::Vec3f taken(1 - printed.colour.blue / 255.F, 1 - printed.colour.green / 255.F,
                              1 - printed.colour.red / 255.F);
        const cv::Rect pixels = cv::Rect(cvFloor(ink.x), cvFloor(ink.y), cvCeil(ink.br().x) - cvFloor(ink.x),
                                         cvCeil(ink.br().y) - cvFloor(ink.y)) &
                                cv::Rect({}, reflected.size());
        for (int y = pixels.y; y < pixels.br().y; ++y) {
            for (int x = pixels.x; x < pixels.br().x; ++x) {
                const double covered = (std::min(x + 1.0, ink.br().x) - std::max<double>(x, ink.x)) *
                                       (std::min(y + 1.0, ink.br().y) - std::max<double>(y, ink.y));
                for (int channel = 0; channel < 3; ++channel)
                    reflected(y, x)[channel] =
                        std::max(0.F, reflected(y, x)[channel] - static_cast<float>(covered) * taken[channel]);
            }
        }
    }
}

/// Prints each patch of `layout` with its ink spread `before` px to the left and above and `after` px to the right and
/// below; each ink filters the light that the others left.
void PrintOverprinted(const Sheet& layout, double before, double after, cv::Mat3f& reflected)
{
    for (const sim::Patch& printed : layout.Patches()) {
        const cv::Rect2d ink(printed.box.x - before, printed.box.y - before, printed.box.width + before + after,
                             printed.box.height + before + after);
        const cv::Vec3f colour(printed.colour.blue / 255.F, printed.colour.green / 255.F, printed.colour.red / 255.F);
        const cv::Rect pixels = cv::Rect(cvFloor(ink.x), cvFloor(ink.y), cvCeil(ink.br().x) - cvFloor(ink.x),
                                         cvCeil(ink.br().y) - cvFloor(ink.y)) &
                                cv::Rect({}, reflected.size());
        for (int y = pixels.y; y < pixels.br().y; ++y) {
            for (int x = pixels.x; x < pixels.br().x; ++x) {
                // The share of the pixel that the ink covers.
                const double covered = (std::min(x + 1.0, ink.br().x) - std::max<double>(x, ink.x)) *
                                       (std::min(y + 1.0, ink.br().y) - std::max<double>(y, ink.y));
                for (int channel = 0; channel < 3; ++channel)
                    reflected(y, x)[channel] *= static_cast<float>(1 - covered * (1 - colour[channel]));
            }
        }
    }
}

/// A gapless chart as a press prints it: each patch's ink spreads past its box, `before` px to the left and above and
/// `after` px to the right and below, so that neighbours overlap by their sum, and where they overlap each channel
/// reflects the product of both inks. Inks `SideBySide` do not spread (`before` and `after` are 0).
Prepared PrintedEdgeToEdge(const Chart& chart, int rows, int columns, double patch, double before, double after,
                           double tilt, const Scanner& scanner, unsigned seed, bool defined = false,
                           const std::vector<cv::Rect2d>& marks = {}, Inking inking = Inking::Overprinted)
{
    Sheet blank = SheetFor(rows, columns, patch, 0);
    for (const cv::Rect2d& mark : marks)
        blank = blank.WithMark(mark);
    const Sheet layout = blank.With(chart);
    cv::Mat3f reflected(layout.PageSize(), cv::Vec3f(1, 1, 1));
    if (!marks.empty())
        blank.ColourPage().convertTo(reflected, CV_32FC3, 1 / 255.0);
    if (inking == Inking::SideBySide)
        PrintSideBySide(layout, reflected);
    else
        PrintOverprinted(layout, before, after, reflected);
    cv::Mat3b picture;
    reflected.convertTo(picture, CV_8UC3, 255);
    const Sheet truth = layout.Tilted(tilt).On(scanner).Seeded(seed);
    Prepared setup = defined ? Defined(layout, truth, RECOG_AUTO) : Automatic(truth);
    setup.scanned = Sheet(picture).Tilted(tilt).On(scanner).Seeded(seed);
    return setup;
}

/// Gapless ramps printed by a press, whose neighbours overlap by a pixel or so, on soft scans: each seam prints darker
/// than both its patches, and the scan shows its two flanks as edges a few pixels apart, like a narrow gap. Taken for
/// gaps, they put the outer patches 3.8 to 4.6 px towards the middle, as success. Given their definitions, their seams
/// are left as the scan shows them: joined, they put them up to 4.9 px off, as success. Where all seams between the
/// columns show their flanks, and one between the rows does among single edges, the columns' seams are joined: as
/// pairs they set the columns' gap and put patches of the outer columns up to 3.8 px off, as success. And a printer
/// target whose black spacers are nearly as narrow, on a soft scan.
std::vector<SweepCase> ChartsPrintedEdgeToEdge()
{
    struct Seamed {
        const char* name;
        int rows;
        int columns;
        double patchMm;
        double overlap;
        double shareBefore; ///< Of the overlap, the part that the ink spreads left and up.
        double blur;
        double tilt;
        int scanner;
        double paper; ///< Its level in the scan.
        unsigned seed;
        bool defined = false; ///< Given its definition, in the automatic mode.
    };
    const Seamed seamed[] = {
        {"EdgeToEdge_ramps_4x7_patch10p77_overlap0p62_blur1p53_tilt0p29_bright", 4, 7, 10.766631304486268,
         0.62253367078169153, 0.61631037990517257, 1.5302754601841544, 0.29160811144595344, kBright, 220, 1028},
        {"EdgeToEdge_ramps_7x9_patch9p25_overlap1p45_blur1p57_tiltm0p39_shadow", 7, 9, 9.2457290070065028,
         1.4548421874025066, 0.59380119149327792, 1.5651585643227002, -0.38849688811387928, kShadow, 220, 1007},
        {"EdgeToEdge_ramps_3x4_patch9p1_overlap0p86_blur1p51_tilt0p33_shadow_paper233", 3, 4, 9.1035844383665712,
         0.86273370411627193, 0.560000870424469, 1.5109278429718074, 0.32579676965443771, kShadow, 232.8733402384598,
         1109},
        {"EdgeToEdge_ramps_8x12_patch9p39_overlap0p88_blur2p07_tiltm0p98_bright_defined", 8, 12, 9.39, 0.88, 0.64, 2.07,
         -0.98, kBright, 220, 1106, true},
        {"EdgeToEdge_ramps_7x11_patch11p51_overlap1p15_blur1p47_tilt1p31_shadow_paper223_defined", 7, 11, 11.51, 1.15,
         0.33, 1.47, 1.31, kShadow, 223, 1130, true},
        // Seams that show both flanks between all columns, and between two rows of near tones among single edges, the
        // other rows' seams hidden in their steps: taken for a narrow gap, the one pair set the rows' gap and moved
        // the outer rows out by half of it, and the columns' seams, joined midway between flanks of which one was
        // found amiss, lay 1.6 to 2.5 px beside them: 2.96 px off as success. Two of the kind, one 2.2 px off as
        // success and one refused, lie on their print as well.
        {"EdgeToEdge_ramps_8x4_patch7p04_overlap1p49_blur2p04_tiltm0p86_bright", 8, 4, 7.04, 1.49, 0.46, 2.04, -0.86,
         kBright, 220, 1016},
        {"EdgeToEdge_ramps_8x9_patch6p42_overlap1p08_blur1p37_tiltm0p58_bright_paper227", 8, 9, 6.421785705683555,
         1.0828802564645494, 0.4236598544077908, 1.3658195058197509, -0.58060771541532619, kBright, 226.70422384283447,
         809398},
        {"EdgeToEdge_ramps_5x2_patch8p22_overlap1p37_blur1p24_tiltm0p28_shadow_paper221", 5, 2, 8.2173165278889382,
         1.3703080305728381, 0.63569028794351612, 1.2361233687541455, -0.27671388155666943, kShadow, 221.19141365735101,
         980664},
        // Seams between columns that show both flanks among single ones, and between very different rows hidden in
        // their step: a few pairs set their direction's gap, and its outer lines were measured 3.8 to 5.9 px off, as
        // success. Of the same kind, two whose outer lines lie on their print must stay right.
        {"EdgeToEdge_ramps_9x7_patch6p81_overlap1p28_blur1p63_tilt0p28_shadow_paper222", 9, 7, 6.8093649301150618,
         1.2827327324366182, 0.56283973214090754, 1.6250238691434615, 0.28475872979274941, kShadow, 222.12415806709996,
         257491},
        {"EdgeToEdge_ramps_6x12_patch6p53_overlap1p14_blur1p72_tilt1p09_bright_paper222", 6, 12, 6.5258567372199572,
         1.1400285690636445, 0.3378975915831719, 1.7203260270947174, 1.0895025261693596, kBright, 221.6858085529158,
         260351},
        {"EdgeToEdge_ramps_6x7_patch6p9_overlap1p08_blur1p09_tiltm0p35_bright_paper210", 6, 7, 6.9029229501945819,
         1.0779183486164721, 0.50525274104708262, 1.0933092600030203, -0.35161276627032079, kBright, 209.80350420104833,
         925193},
        {"EdgeToEdge_ramps_6x4_patch12_overlap1p01_blur2p17_tilt1p25_bright_paper222", 6, 4, 11.999087195899403,
         1.0115804774947312, 0.53537264963540054, 2.1731586831161827, 1.2498347332328921, kBright, 222.18314152438251,
         637876},
        {"EdgeToEdge_ramps_4x7_patch8p36_overlap1p02_blur1p01_tiltm1p46_bright_paper211", 4, 7, 8.3593113192589996,
         1.019403652552183, 0.59616017176932612, 1.009734667200489, -1.4643069781274209, kBright, 211.42597299022174,
         428984},
        // Seams too narrow for a soft scan to show. Faint ramp steps laid one inner column 2 px askew, 3.9 px off at
        // its end, as success; the print's ends beside its light rows showed only weaker steps, and its outline went
        // unjudged. Given their definitions, two charts whose columns or rows took a seam's flanks for a gap, 3.6 and
        // 5.2 px off, as success: their print's ends went unjudged, as the masked scan's border can stand for them. Of
        // the same kind, two that stay right, one of them given its definition.
        {"EdgeToEdge_ramps_8x10_patch10p9_overlap0p45_blur2p14_tilt0p11_shadow_paper217", 8, 10, 10.899438471796305,
         0.45023393884698704, 0.68532667866853514, 2.1421368108134211, 0.11160877927534285, kShadow, 216.62009968542657,
         37188},
        {"EdgeToEdge_ramps_6x2_patch11p19_overlap0p45_blur2p15_tiltm1p48_shadow_paper213_defined", 6, 2,
         11.188938805370441, 0.44907879003483253, 0.51271479924212782, 2.1539402240277745, -1.4758870530162154, kShadow,
         212.60706909269183, 576298, true},
        {"EdgeToEdge_ramps_2x4_patch8p81_overlap1p15_blur2p2_tilt0p14_shadow_paper229_defined", 2, 4,
         8.8052036158636682, 1.1492086232419492, 0.4647826281237637, 2.1998218871439565, 0.14084194682338325, kShadow,
         228.97943859316678, 333194, true},
        {"EdgeToEdge_ramps_8x7_patch7p97_overlap0p82_blur2p18_tilt0p44_shadow_paper232", 8, 7, 7.965821390300067,
         0.81656166363428673, 0.50923232238181315, 2.1788586705570969, 0.44395081208465514, kShadow, 232.12450181348567,
         884441},
        {"EdgeToEdge_ramps_2x11_patch6p36_overlap1p39_blur2p01_tilt0p39_bright_paper207_defined", 2, 11,
         6.3592339873061077, 1.3920593566491131, 0.56985369456745327, 2.0100805292612351, 0.394228726944851, kBright,
         206.77129506972042, 636000, true},
        // Without seams, so soft that one edge between columns shows as two a few pixels apart and the other as none:
        // taken for a narrow gap, the pair put the columns up to 5.9 px off, as success.
        {"EdgeToEdge_ramps_7x3_patch7p49_overlap0_blur2p04_tiltm0p8_shadow_paper234", 7, 3, 7.4924105992062699, 0, 0.5,
         2.0414459758946841, -0.80417115454796806, kShadow, 233.73258708907829, 1034},
        // Without seams, and no edge between its four columns showing: read as one column of patches 31 mm wide, 46 px
        // off, as success.
        {"EdgeToEdge_ramps_3x4_patch7p79_overlap0_blur1p66_tiltm0p59_shadow_paper209", 3, 4, 7.7869586783919242, 0, 0.5,
         1.6575302424954452, -0.5898185500170201, kShadow, 208.79528259147284, 1040},
        // Without seams, given its definition: one edge between columns shows as two, one of them laid 0.7 degree
        // askew, and the other columns' edges 0.2 degree askew. Joined, the pair leaned less than the leaning-line
        // check allows, and the columns beside it were measured 3.6 px off, as success.
        {"EdgeToEdge_ramps_7x5_patch6p47_overlap0_blur1p74_tiltm1p24_bright_paper224_defined", 7, 5, 6.4673136318154993,
         0, 0.5, 1.7431830362718812, -1.2409299477903626, kBright, 223.78198784500313, 1013, true},
        // One seam between columns shows beside its own line a second, 0.4 degree askew and 5 px from it at the
        // middle: taken for the two sides of a narrow gap, the pair laid the first column askew, 4.6 px off its print
        // at one end, as success. With the line askew left out, the gap that the pair measured made each seam a narrow
        // gap's middle and moved the outer columns out by 1.25 px, 2.8 px off; where every edge between the columns
        // lies on a seam, the print shows no gap. So does another, 2.8 px off before.
        {"EdgeToEdge_ramps_7x3_patch8p18_overlap1p11_blur1p37_tilt0p22_shadow_paper212", 7, 3, 8.178588011976446,
         1.1055000748269865, 0.4245901003543871, 1.3721992196660995, 0.21589148204095121, kShadow, 212.29145906645422,
         163214},
        {"EdgeToEdge_ramps_8x3_patch9p03_overlap1p03_blur1p73_tilt0p43_shadow_paper214", 8, 3, 9.0293924609837823,
         1.0291080797884631, 0.5131521327513523, 1.7250572605034749, 0.4307923047994473, kShadow, 213.98571448269809,
         636704},
    };
    std::vector<SweepCase> cases;
    for (const auto& [name, rows, columns, patchMm, overlap, shareBefore, blur, tilt, scanner, paper, seed, defined] :
         seamed) {
        cases.push_back({name, "tone ramps",
                         [=] {
                             const double patch = Mm(patchMm);
                             const Chart chart =
                                 Chart(rows, columns).At(kLeft, kTop).Patches(patch).Coloured(Palette::Ramps, seed);
                             Scanner soft = ScannerNumber(scanner);
                             soft.blur = blur;
                             soft.paperLevel = paper;
                             return PrintedEdgeToEdge(chart, rows, columns, patch, overlap * shareBefore,
                                                      overlap * (1 - shareBefore), tilt, soft, seed, defined);
                         },
                         Expect::RightOrRefused});
    }
    // Black and white spacers of 10.5 px on a soft scan: the sides of each black one lie as far apart as the widest
    // seams' flanks, but it takes far more light than an overlap of inks can.
    cases.push_back({"Target_i1_BlackWhiteSpacers_Scaled0p89_Soft", "printtarg i1",
                     [] {
                         Scanner soft = Scanner::BrightBacking();
                         soft.blur = 2.08;
                         Prepared setup =
                             Target("-d2 -R -f59", "-ii1 -b -a0.89 -R29 -p150x200", -1.47, soft, Given::Nothing);
                         setup.sheet = setup.sheet.Seeded(16029);
                         return setup;
                     },
                     kMayRefuse});
    return cases;
}

/// Gapless ramps of tinted greys, each row stepping from a tone of its own by `step` levels a column, without seams, on
/// soft scans under the scanner's uneven gain: the steps show few edges between the columns.
Chart TintedRamps(int rows, int columns, double patch, double step, unsigned seed)
{
    constexpr double kTint = 25;
    cv::RNG random(seed);
    Chart chart = Chart(rows, columns).At(kLeft, kTop).Patches(patch);
    for (int row = 0; row < rows; ++row) {
        const double start = random.uniform(40.0, 200.0);
        const double tint[3] = {random.uniform(-kTint, kTint), random.uniform(-kTint, kTint),
                                random.uniform(-kTint, kTint)};
        const double sign = random.uniform(0.0, 1.0) < 0.5 ? -1 : 1;
        for (int column = 0; column < columns; ++column) {
            const double level = std::clamp(start + sign * step * column, 20.0, 235.0);
            const auto channel = [&](int c) {
                return static_cast<std::uint8_t>(std::clamp(level + tint[c], 0.0, 255.0));
            };
            chart = chart.Painted(row, column, sim::Rgb{channel(0), channel(1), channel(2)});
        }
    }
    return chart;
}

/// Soft gapless tone ramps without seams, whose faint steps showed one edge between their columns beside an outer edge,
/// and none elsewhere: the grid carried the pitch of that one interval across the chart, 2 px short a column, and laid
/// its far columns up to 23 px inside their print, as success. The print runs on in the outer column's grey past its
/// cell (0x00010000). Others showed their faint edges a few pixels off, as a light hairline of paper left where two
/// patches meet inside a pixel moves them (by about 2 px; the scanner's uneven column gains by some 0.02 px), or as
/// pairs of lines, and the columns laid between them lay 4 to 6 px off their print, as success: laid evenly between the
/// print's outer ends, where it meets the paper, they would lie elsewhere (0x00010000). Twins whose edges show are read
/// right. A ramp of five in one row showed two edges between its patches, each as two lines, and was read as two
/// patches twice as wide, its first patch left out, 53 px off, as success: both windows change in tone across them
/// (0x00040000). Two more showed a faint edge a few tenths of a degree askew, and the columns laid along it leaned from
/// the print's straight ends, 3.8 and 3.9 px off at the first or last row, as success, while their median over the rows
/// lay within the outline's reach (0x00010000). Another showed each faint edge as two lines, which the grid took for
/// the sides of a 6.6 px gap that the print does not show: its columns stood too far apart, the outer ones 4 px off, as
/// success (0x00010000). Given their definitions, three more were measured 4.2 to 4.6 px off as success: the masked
/// scan's border lay inside the print's end, where the outline was not judged; on the scan as taken it shows, and their
/// columns lie off it, or their outer columns too far apart (0x00010000). Their twins are read right. Three more were
/// cut out with the border of the chart's image on or beside the print's outer edge: the edge was found at the border,
/// its outer row or column came out a few pixels wider than the others, and the first was measured 4.4 px off as
/// success, the others refused or measured 3.4 px off; the edge is now found where the print shows it. Given their
/// definitions, two more were measured 5.4 and 4.1 px off as success, a grid of two columns 3.2 px short a pitch and
/// one whose last column lay along a faint edge seen askew: a faint rise towards the paper's grey between a few
/// neighbours kept them from being judged by their print's outer ends as charts defined edge to edge are; they are
/// refused now (0x00010000), and their twin is read right. Printed without those hairlines, a 7 x 8 tinted ramp's outer
/// edge was found at the cut-out's border along half its length, and its first column lay 3.6 to 2.0 px off as
/// success: judged against a lattice whose margins came from the grid's own outer columns, it leaned 2.3 px, half its
/// offset. Laid with the print's length shared evenly among its cells, as a chart without gaps is printed, that lattice
/// shows it all, and the ramp is refused (0x00010000); twins printed so are read right. A 9 x 3 tinted ramp's faint
/// step between two rows showed as two lines 3.5 px apart, a light hairline of paper beside it: read as a narrow gap,
/// whose first line the lattice of the other edges took for its middle, it put a row 2.2 px off, within 0.3 mm; with
/// the lattice of the lone lines between its rows held to the print's outer edges it is read right, as its twin
/// without hairlines is. A light paper on the bright backing whose edges were not found was cut out whole, and an
/// 8 x 8 ramp's margins were laid as rows and columns of patches over bare paper, 38 px off, as success; a ramp of two
/// columns whose one edge between them showed a second line 0.85 degree askew leaned its second column 4.1 px from the
/// first, as success. Both are refused now; their twins are read right. Without `colours`, the ramps of the sweep's
/// palette.
std::vector<SweepCase> SoftRampsWithoutSeams()
{
    struct Ramp {
        const char* name;
        int rows;
        int columns;
        double patchMm;
        double blur;
        double tilt;
        int scanner;
        double paper;
        double unevenness;
        double step;
        unsigned seed;
        unsigned colours;
        bool defined = false; ///< Given its definition, in `RECOG_AUTO`.
        Inking inking = Inking::Overprinted;
    };
    const Ramp ramps[] = {
        {"SoftRamp_tinted_9x12_patch9p99_step2p89_blur1p23_tilt0p03_bright_uneven0p025", 9, 12, 9.9920243259660566,
         1.2256318837671634, 0.026171973907918922, kBright, 226.93352399922827, 0.02513554690651847, 2.8932586752295917,
         5101, 2967504214U},
        {"SoftRamp_tinted_9x9_patch6p69_step2p04_blur2p04_tilt0p41_bright_uneven0p027", 9, 9, 6.685737791690066,
         2.0396967963587747, 0.41078819685387646, kBright, 220.32983330730096, 0.02709702913165311, 2.0351374028495739,
         5161, 3883616677U},
        {"SoftRamp_tinted_7x8_patch9p87_step7p88_blur1p61_tilt0p23_bright_uneven0p036", 7, 8, 9.8689978143733619,
         1.6072631773450219, 0.23177968801795235, kBright, 206.86495296074114, 0.036138515195932724, 7.878317094608259,
         5484, 2956789526U},
        {"SoftRamp_4x11_patch7p78_blur1p29_tiltm0p25_shadow_uneven0p010", 4, 11, 7.7828312335271601, 1.2928048851130711,
         -0.24759480060908068, kShadow, 227.12240900646469, 0.010013253726574113, 0, 5385, 0},
        {"SoftRamp_2x10_patch8p37_blur1p5_tiltm0p44_shadow_uneven0p019", 2, 10, 8.3675936196897105, 1.4974109316936768,
         -0.44138947059935263, kShadow, 222.89832350096603, 0.018588715498114333, 0, 5417, 0},
        {"SoftRamp_1x5_patch9p08_blur1p28_tilt0p31_shadow_uneven0p009", 1, 5, 9.0765499537521457, 1.2768557439556876,
         0.31197196980044328, kShadow, 221.88271688285727, 0.0087724769175969771, 0, 5299, 0},
        {"SoftRamp_tinted_9x10_patch8p72_step5p92_blur1p75_tilt0p43_bright_uneven0p012", 9, 10, 8.7203708166985408,
         1.7460143817399796, 0.43293723256940453, kBright, 226.31960768025704, 0.011639345004672773, 5.9199555210170844,
         5150, 1229014075U},
        {"SoftRamp_tinted_9x9_patch6p59_step5p04_blur1p35_tiltm0p81_shadow_uneven0p026", 9, 9, 6.5939677500134213,
         1.3536527662927116, -0.81087383117370426, kShadow, 234.11021550368716, 0.025805852745287992,
         5.0368092908967208, 5151, 280175502U},
        // Lines that leaned from the print's ends, within the outline check's median over the rows, and a grid that
        // took pairs of lines for a narrow gap; and twins read right.
        {"SoftRamp_tinted_4x8_patch8p92_step4p64_blur2p18_tiltm0p21_shadow_uneven0p009", 4, 8, 8.9197678441781587,
         2.1809405937801642, -0.21436447179464135, kShadow, 224.95376696088857, 0.0092958394559094805,
         4.6398230128244027, 5387, 2563942069U},
        {"SoftRamp_9x5_patch11p66_blur1p67_tilt0p11_bright_uneven0p008", 9, 5, 11.657118951941298, 1.6738521531017418,
         0.10515389069059511, kBright, 211.6402631658755, 0.0075555679011513506, 0, 5389, 0},
        {"SoftRamp_8x3_patch9p26_blur1p1_tilt1p22_bright_uneven0p027", 8, 3, 9.2619665819591219, 1.0953630421525347,
         1.2194261592036106, kBright, 221.70845592590695, 0.027368544056600302, 0, 5427, 0},
        {"SoftRamp_tinted_6x7_patch6p19_step4p7_blur1p91_tiltm0p6_shadow_uneven0p011", 6, 7, 6.1907753915925845,
         1.9091573492366041, -0.59653515981442573, kShadow, 221.58676270388793, 0.010940878351361649, 4.703794076916977,
         5249, 597981937U},
        {"SoftRamp_9x3_patch9p92_blur2p12_tiltm0p85_shadow_uneven0p023", 9, 3, 9.9246165133266402, 2.1179388410147193,
         -0.8536453358074102, kShadow, 217.68592882404417, 0.022731924232553536, 0, 5429, 0},
        // Given their definitions, whose masked scans' borders lay inside their print's ends; and a twin read right.
        {"SoftRamp_3x11_patch10p38_blur1p31_tilt0p13_shadow_uneven0p017_defined", 3, 11, 10.382894561915428,
         1.309938266789159, 0.13473145122597407, kShadow, 222.32698675316544, 0.016646792941997557, 0, 5098, 0, true},
        {"SoftRamp_8x12_patch8p52_blur2p02_tilt0p26_shadow_uneven0p021_defined", 8, 12, 8.5192746301172395,
         2.0205395606061058, 0.25862760962671416, kShadow, 213.3829009772351, 0.020912135817963255, 0, 5342, 0, true},
        {"SoftRamp_7x11_patch6p1_blur2p14_tiltm0p11_shadow_uneven0p014_defined", 7, 11, 6.0985473560267804,
         2.1394889690763801, -0.10944916494866463, kShadow, 225.71613300651964, 0.014404148885161255, 0, 5365, 0, true},
        {"SoftRamp_tinted_7x7_patch9p42_step6p74_blur1p74_tiltm1p43_bright_uneven0p010_defined", 7, 7,
         9.4174899403210155, 1.7397535477015782, -1.4313138229089102, kBright, 223.00734796918707,
         0.0095010821316101474, 6.7367224933267726, 5455, 3917023173U, true},
        // Cut out with the border of the chart's image on the print's outer edge, beside faint steps between the rows.
        {"SoftRamp_tinted_9x3_patch10p57_step7p97_blur1p63_tiltm0p38_bright_uneven0p034", 9, 3, 10.567730011531328,
         1.6254561212791809, -0.3846641869492271, kBright, 221.16970817230637, 0.034404204312280431, 7.9741875607624007,
         5067, 574853576U},
        {"SoftRamp_tinted_6x2_patch10p84_step5p53_blur1p26_tiltm0p48_bright_uneven0p029", 6, 2, 10.83609549996677,
         1.2562632713004365, -0.48396853647446902, kBright, 226.18018215486885, 0.028912282159825706,
         5.5344427878324529, 5178, 785769776U},
        {"SoftRamp_tinted_3x8_patch10p31_step6p93_blur1p39_tilt0p17_shadow_uneven0p025", 3, 8, 10.308347743139954,
         1.3860922712480734, 0.16668419610379392, kShadow, 216.70261082351374, 0.02478690056475687, 6.9327118137167938,
         5257, 56976005U},
        // Given their definitions, whose scans showed a faint rise towards the paper's grey between a few neighbours;
        // and a twin read right.
        {"SoftRamp_8x2_patch11p54_blur1p85_tiltm1p32_shadow_uneven0p015_defined", 8, 2, 11.541278033510094,
         1.852035588783647, -1.3158000067851352, kShadow, 232.76662187937313, 0.015096134435326876, 0, 5128, 0, true},
        {"SoftRamp_4x4_patch11p21_blur1p12_tiltm1p15_bright_uneven0p011_defined", 4, 4, 11.206709729573255,
         1.124946625299027, -1.1476175061568743, kBright, 225.59836876807708, 0.010649262086442086, 0, 5419, 0, true},
        {"SoftRamp_tinted_6x3_patch11p34_step5p73_blur1p02_tilt0p13_shadow_uneven0p008_defined", 6, 3,
         11.337466848584205, 1.0237494856795317, 0.12876150775140971, kShadow, 235.64225652529998,
         0.0084672159841755711, 5.7253069092512678, 5131, 2658838746U, true},
        // Printed without a hairline of paper where two patches meet inside a pixel; and twins read right.
        {"SoftRamp_tinted_7x8_patch9p87_step7p88_blur1p61_tilt0p23_bright_uneven0p036_nohairline", 7, 8,
         9.8689978143733619, 1.6072631773450219, 0.23177968801795235, kBright, 206.86495296074114, 0.036138515195932724,
         7.878317094608259, 5484, 2956789526U, false, Inking::SideBySide},
        {"SoftRamp_tinted_4x8_patch8p92_step4p64_blur2p18_tiltm0p21_shadow_uneven0p009_nohairline", 4, 8,
         8.9197678441781587, 2.1809405937801642, -0.21436447179464135, kShadow, 224.95376696088857,
         0.0092958394559094805, 4.6398230128244027, 5387, 2563942069U, false, Inking::SideBySide},
        {"SoftRamp_tinted_9x3_patch10p57_step7p97_blur1p63_tiltm0p38_bright_uneven0p034_nohairline", 9, 3,
         10.567730011531328, 1.6254561212791809, -0.3846641869492271, kBright, 221.16970817230637, 0.034404204312280431,
         7.9741875607624007, 5067, 574853576U, false, Inking::SideBySide},
        // A light paper on the bright backing, whose edges were not found, cut out whole; and a ramp on such a paper
        // read right with its definition.
        {"SoftRamp_8x8_patch6p5_blur1p94_tilt1p49_bright_uneven0p024_nohairline", 8, 8, 6.5, 1.94, 1.49, kBright,
         234.318212, 0.024, 0, 3239, 0, false, Inking::SideBySide},
        {"SoftRamp_tinted_5x10_patch7p4_step5p77_blur1p65_tilt0p69_bright_uneven0p010_defined_nohairline", 5, 10, 7.4,
         1.65, 0.69, kBright, 234.814781, 0.010, 5.77, 3475, 914319685U, true, Inking::SideBySide},
        // Two columns whose one edge between them showed a second line askew; and a ramp of two columns read right.
        {"SoftRamp_6x2_patch9p7_blur1p63_tiltm0p01_shadow_uneven0p026", 6, 2, 9.7, 1.63, -0.01, kShadow, 226.324094,
         0.026, 0, 8140, 0},
        {"SoftRamp_4x2_patch7p26_blur1p16_tiltm0p11_shadow_uneven0p024", 4, 2, 7.26, 1.16, -0.11, kShadow, 211.619456,
         0.024, 0, 1790, 0},
    };
    std::vector<SweepCase> cases;
    for (const auto& [name, rows, columns, patchMm, blur, tilt, scanner, paper, unevenness, step, seed, colours,
                      defined, inking] : ramps) {
        cases.push_back(
            {name, "tone ramps",
             [=] {
                 const double patch = Mm(patchMm);
                 Scanner soft = ScannerNumber(scanner);
                 soft.blur = blur;
                 soft.paperLevel = paper;
                 soft.unevenness = unevenness;
                 const Chart chart =
                     colours ? TintedRamps(rows, columns, patch, step, colours)
                             : Chart(rows, columns).At(kLeft, kTop).Patches(patch).Coloured(Palette::Ramps, seed);
                 return PrintedEdgeToEdge(chart, rows, columns, patch, 0, 0, tilt, soft, seed, defined, {}, inking);
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Gapless dark ramps printed by a press, given their definitions in the definition mode: a step of a few levels along
/// each row, and a tint from row to row, show no edges between the patches, and the alignment with the page as its
/// picture settled a little scaled and turned about the chart, its patches up to 5 px off their print and an outer line
/// inside the print's outer edge, as success. The same ramp defined by its colours is aligned on its print.
std::vector<SweepCase> DarkRampsPrintedEdgeToEdge()
{
    // Each row is tinted its own way about the column's level: its hue turns from row to row, and each channel strays
    // from the level by up to a fifth of it.
    constexpr double kHueStep = 0.93;    ///< Radians from one row to the next.
    constexpr double kChannelTurn = 2.1; ///< Radians from one channel's hue to the next.
    constexpr double kTint = 0.2;
    constexpr double kInkSpread = 0.3; ///< Px that each patch's ink spreads past its box on every side.
    struct Ramp {
        const char* name;
        int rows;
        int columns;
        double patchMm;
        double darkest; ///< The first column's level.
        double step;    ///< Levels from one column to the next.
        double blur;    ///< 0 for the scanner's own.
        double tilt;
        int scanner;
        unsigned seed;
        bool picture; ///< Defined by the page as its colour picture, else by the patches' colours.
        Expect expect;
    };
    const Ramp ramps[] = {
        {"EdgeToEdge_darkRamp_11x6_patch9_from35_step7p2_blur1p7_tilt0p7_bright_definitionMode_picture", 11, 6, 9, 35,
         7.2, 1.7, 0.7, kBright, 2051, true, kMayRefuse},
        {"EdgeToEdge_darkRamp_8x10_patch10_from28_step3_tiltm0p9_shadow_definitionMode_picture", 8, 10, 10, 28, 3, 0,
         -0.9, kShadow, 2077, true, kMayRefuse},
        {"EdgeToEdge_darkRamp_12x11_patch9p5_from25_step2p9_tilt1p25_bright_definitionMode", 12, 11, 9.5, 25, 2.9, 0,
         1.25, kBright, 2361, false, Expect::Right},
    };
    std::vector<SweepCase> cases;
    for (const auto& [name, rows, columns, patchMm, darkest, step, blur, tilt, scanner, seed, picture, expect] :
         ramps) {
        cases.push_back({name, "tone ramps",
                         [=] {
                             const double patch = Mm(patchMm);
                             Chart chart = Chart(rows, columns).At(kLeft, kTop).Patches(patch);
                             for (int row = 0; row < rows; ++row) {
                                 for (int column = 0; column < columns; ++column) {
                                     const double level = darkest + step * column;
                                     const auto channel = [&](int index) {
                                         const double hue = row * kHueStep + index * kChannelTurn;
                                         return cv::saturate_cast<std::uint8_t>(level * (1 + kTint * std::cos(hue)));
                                     };
                                     chart = chart.Painted(row, column, {channel(0), channel(1), channel(2)});
                                 }
                             }
                             Scanner scan = ScannerNumber(scanner);
                             if (blur > 0)
                                 scan.blur = blur;
                             Prepared setup = PrintedEdgeToEdge(chart, rows, columns, patch, kInkSpread, kInkSpread,
                                                                tilt, scan, seed, true);
                             setup.mode = RECOG_DEFINITION;
                             if (picture) {
                                 auto definition =
                                     std::make_shared<sim::Definition>(SheetFor(rows, columns, patch, 0).With(chart));
                                 setup.chart = definition->CoordinateWithImage(kColourPicture);
                                 setup.keepAlive = definition;
                             }
                             return setup;
                         },
                         expect});
    }
    return cases;
}

/// Gapless ramps printed by a press whose seams between the columns the scan shows in pieces, each flank now and then:
/// the line search laid an edge between two columns along one flank, or askew across both, and the inner columns lay
/// up to 3.7 px off their print, as success, while their outer edges and the pitch agreed. On a sharp noisy scan, each
/// seam showed as one edge that took pieces of both flanks; on a soft scan, a frame round the chart left too few seams
/// among the edges to be joined, and a flank laid askew by a quarter of a degree leaned the column beside it. Given by
/// their page as a picture softened by a pixel in the definition mode, the match settled turned by a quarter of a
/// degree about the outer edges, its patches up to 3.9 px off. The middles between the seams either side of the inner
/// patches tell. Twins of the first two kinds are read right.
std::vector<SweepCase> RampsLaidBesideTheirSeams()
{
    struct Ramp {
        const char* name;
        int rows;
        int columns;
        double patchMm;
        double overlap;
        double shareBefore; ///< Of the overlap, the part that the ink spreads left and up.
        double blur;        ///< 0 for the scanner's own.
        double noise;
        double unevenness;
        double tilt;
        int scanner;
        unsigned seed;
        bool framed;  ///< In a frame of 0.3 mm lines, 3 mm round the chart.
        bool picture; ///< In the definition mode, defined by its page as a picture softened by a pixel.
    };
    const Ramp ramps[] = {
        {"EdgeToEdge_ramps_8x5_patch10p05_overlap0p62_noise5p5_tiltm0p64_bright", 8, 5, 10.05, 0.62, 0.42, 0, 5.5,
         0.015, -0.64, kBright, 109, false, false},
        {"EdgeToEdge_ramps_8x5_patch10p05_overlap0p62_noise5p5_tiltm0p64_bright_twin", 8, 5, 10.05, 0.62, 0.58, 0, 5.5,
         0.015, -0.64, kBright, 111, false, false},
        {"EdgeToEdge_ramps_8x3_patch11p6_overlap0p97_blur1p25_noise3_tiltm0p84_shadow_framed", 8, 3, 11.6, 0.97, 0.46,
         1.25, 3, 0.03, -0.84, kShadow, 102, true, false},
        {"EdgeToEdge_ramps_8x3_patch11p6_overlap0p97_blur1p25_noise3_tiltm0p84_shadow_framed_twin", 8, 3, 11.6, 0.97,
         0.66, 1.25, 3, 0.03, -0.84, kShadow, 117, true, false},
        {"EdgeToEdge_ramps_7x7_patch8p5_overlap1p11_tiltm0p34_shadow_uneven0p04_definitionMode_softPicture", 7, 7, 8.5,
         1.11, 0.34, 0, 1.5, 0.04, -0.34, kShadow, 103, false, true},
    };
    std::vector<SweepCase> cases;
    for (const auto& [name, rows, columns, patchMm, overlap, shareBefore, blur, noise, unevenness, tilt, scanner, seed,
                      framed, picture] : ramps) {
        cases.push_back(
            {name, "tone ramps",
             [=] {
                 const double patch = Mm(patchMm);
                 const Chart chart = Chart(rows, columns).At(kLeft, kTop).Patches(patch).Coloured(Palette::Ramps, seed);
                 Scanner scan = NoisyAndUneven(ScannerNumber(scanner), noise, unevenness);
                 if (blur > 0)
                     scan.blur = blur;
                 std::vector<cv::Rect2d> frame;
                 if (framed) {
                     const double away = Mm(3);
                     const double thick = Mm(0.3);
                     const cv::Rect2d box(kLeft - away, kTop - away, columns * patch + 2 * away,
                                          rows * patch + 2 * away);
                     frame = {{box.x, box.y, box.width, thick},
                              {box.x, box.br().y - thick, box.width, thick},
                              {box.x, box.y, thick, box.height},
                              {box.br().x - thick, box.y, thick, box.height}};
                 }
                 Prepared setup = PrintedEdgeToEdge(chart, rows, columns, patch, overlap * shareBefore,
                                                    overlap * (1 - shareBefore), tilt, scan, seed, false, frame);
                 return picture ? WithPictureDefinition(setup, SheetFor(rows, columns, patch, 0).With(chart),
                                                        RECOG_DEFINITION, true)
                                : setup;
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Print cut out as a chart beside one that was read, and dropped. A strip reader's target printed at four patches of
/// one column, the rest paper-white: its last two printed patches were cut out with their row numbers and the page's
/// corner mark, whose digits take most of that print, and no patch width was read among their strokes; the two went
/// unmeasured as success, on a soft, noisy scan and on a plain one. Printed at two patches, which are read, it stays
/// right. A target's first row, whose two black patches touch without an edge between them, above a row of paper-white
/// patches, cut out as a line of the kept grid's width and one of its pitches tall, gave no grid: it and the white row
/// went unmeasured as success. A target's start bar, cut out so too but one solid piece, is a mark, and stays right. A
/// grid whose rows are each found as a chart of their own, with an inner row of 252 grey that the scan does not tell
/// from the paper: every column stepped over that row, its five patches unmeasured as success; printed whole, it stays
/// right. A chart of small patches in a frame far round it, with its title inside the frame, cut out with both: the
/// frame's edges outvoted the patches', no row was read, and the gapless chart beside it was measured alone as
/// success. With the frame close round the chart, and the title above the frame, both charts are read.
std::vector<SweepCase> ChartsDroppedUnread()
{
    const auto target = [](std::string colours, std::string layout, PrinterTarget::PaperWhite white, double tilt,
                           Scanner scanner, unsigned seed) {
        return [=] {
            Prepared setup = Target(colours, layout, white, tilt, scanner, Given::Nothing);
            setup.sheet = setup.sheet.Seeded(seed);
            return setup;
        };
    };
    Scanner soft = NoisyAndUneven(Scanner::BrightBacking(), 4, 0.04);
    soft.blur = 1.45;
    const auto printedAt = [](std::vector<std::size_t> rows) {
        return PrinterTarget::PaperWhite(
            [=](const PrinterTarget::Place& at) { return at.column != 0 || !std::ranges::count(rows, at.row); });
    };
    const PrinterTarget::PaperWhite sixthRow = [](const PrinterTarget::Place& at) { return at.row == 5; };
    // 6 x 5 patches of 10.7 x 8.9 mm with gaps of 1.45 mm along the rows and 2.85 mm between them.
    const auto rows = [](bool lightRow) {
        return [=] {
            const double width = Mm(10.7);
            const double height = Mm(8.9);
            const double across = Mm(1.45);
            const double down = Mm(2.85);
            constexpr double kLeftMargin = 251;
            constexpr double kTopMargin = 278;
            Chart chart = Chart(6, 5)
                              .At(kLeftMargin, kTopMargin)
                              .Patches(width, height)
                              .Gaps(across, down)
                              .Coloured(Palette::Target, 25051);
            for (int column = 0; lightRow && column < 5; ++column)
                chart = chart.Painted(2, column, sim::Rgb::Grey(static_cast<std::uint8_t>(252 - column % 3)));
            const Sheet sheet(cvCeil(kLeftMargin + 5 * (width + across) - across + 264),
                              cvCeil(kTopMargin + 6 * (height + down) - down + 608));
            return Automatic(
                sheet.With(chart).Tilted(0.98).On(NoisyAndUneven(Scanner::ShadowLine(), 4, 0.025)).Seeded(25051));
        };
    };
    // 6 x 3 patches of 6.45 mm with gaps of 2.25 mm, a title 13.5 mm above them and a frame `awayMm` round them, and
    // 15 mm to the right a gapless 3 x 6 chart of 8.7 mm patches, on tinted paper.
    const auto framed = [](double awayMm) {
        return [=] {
            const double patch = Mm(6.45);
            const double gap = Mm(2.25);
            const double big = Mm(8.7);
            const auto frame = [](Sheet sheet, const cv::Rect2d& around, double away, double thick) {
                const cv::Rect2d box = around + cv::Point2d(-away - thick, -away - thick) +
                                       cv::Size2d(2 * (away + thick), 2 * (away + thick));
                return sheet.WithMark({box.x, box.y, box.width, thick})
                    .WithMark({box.x, box.br().y - thick, box.width, thick})
                    .WithMark({box.x, box.y + thick, thick, box.height - 2 * thick})
                    .WithMark({box.br().x - thick, box.y + thick, thick, box.height - 2 * thick});
            };
            const cv::Rect2d first(509.118, 365.118, 3 * (patch + gap) - gap, 6 * (patch + gap) - gap);
            Sheet printed =
                Sheet(2162, 1823)
                    .With(Chart(6, 3)
                              .At(first.x, first.y)
                              .Patches(patch, patch)
                              .Gaps(gap, gap)
                              .Coloured(Palette::Distinct, 84925))
                    .With(
                        Chart(3, 6).At(1226.843, 191.748).Patches(big, big).Gaps(0, 0).Coloured(Palette::Target, 79660))
                    .WithText(FittedText("Press profile, sheet 1 of 2, coated", 34, first.width), cvRound(first.x),
                              cvRound(first.y - Mm(13.5)), 34);
            printed = frame(printed, first, Mm(awayMm), Mm(0.75));
            const auto tinted = [](cv::Mat3b& picture) {
                const cv::Vec3d tint(0.937755, 0.97, 1);
                for (cv::Vec3b& pixel : picture) {
                    for (int channel = 0; channel < 3; ++channel)
                        pixel[channel] = cv::saturate_cast<uchar>(pixel[channel] * tint[channel]);
                }
            };
            return Repainted(printed.WithMarginText(), tinted, [](const Sheet& sheet) {
                return sheet.Tilted(0.95).On(Scanner::ShadowLine()).Seeded(1622);
            });
        };
    };
    const char* const kind = "chart cut out, not read";
    const char* const kTarget22 = "-i22 -a1.1 -R60940 -pLetter";
    const char* const kTargetCm = "-iCM -b -a1.16 -R49656 -p120x160";
    const char* const kTarget51 = "-i51 -b -a1.18 -R82904 -p120x160";
    return {
        {"Target_22_Scaled1p1_WhiteButFour_tiltm0p01_soft", kind,
         target("-d2 -R -f32", kTarget22, printedAt({0, 12, 16, 20}), -0.01, soft, 50667), kMayRefuse},
        {"Target_22_Scaled1p1_WhiteButFour_tiltm0p01", kind,
         target("-d2 -R -f32", kTarget22, printedAt({0, 12, 16, 20}), -0.01, Scanner::BrightBacking(), 50667),
         kMayRefuse},
        {"Target_22_Scaled1p1_WhiteButTwo_tiltm0p01_soft", kind,
         target("-d2 -R -f32", kTarget22, printedAt({12, 16}), -0.01, soft, 50667)},
        {"Target_CM_BlackWhiteSpacers_Scaled1p16_WhiteSixthRow_tilt1p16", kind,
         target("-d2 -R -f13", kTargetCm, sixthRow, 1.16, Scanner::BrightBacking(), 77511), kMayRefuse},
        {"Target_CM_BlackWhiteSpacers_Scaled1p16_WhiteSixthRow_tiltm0p4_shadow", kind,
         target("-d2 -R -f13", kTargetCm, sixthRow, -0.4, Scanner::ShadowLine(), 77511), kMayRefuse},
        {"Target_51_BlackWhiteSpacers_Scaled1p18_tiltm1p19_shadow", kind,
         target("-d2 -R -f21", kTarget51, nullptr, -1.19, Scanner::ShadowLine(), 87038)},
        {"RowsAlone_6x5_patch10p7x8p9_gaps1p45x2p85_lightRow252_tilt0p98_shadow_noisy", kind, rows(true), kMayRefuse},
        {"RowsAlone_6x5_patch10p7x8p9_gaps1p45x2p85_tilt0p98_shadow_noisy", kind, rows(false)},
        {"Framed_6x3_patch6p45_gap2p25_titleInside_frame17p38_besideGapless3x6_tint0p97_tilt0p95_shadow", kind,
         framed(17.3787), kMayRefuse},
        {"Framed_6x3_patch6p45_gap2p25_titleAbove_frame3_besideGapless3x6_tint0p97_tilt0p95_shadow", kind, framed(3)}};
}

/// Rows printed each as a chart of its own from the page's top left margin: `rows` of `columns` square patches, the
/// last row of `lastColumns`, `patch` px wide with `gaps` px between columns and between rows, every other row moved
/// by half a pitch where `staggered`.
struct RowsOfCharts {
    int rows;
    int columns;
    int lastColumns;
    double patch;
    cv::Point2d gaps;
    Palette palette;
    unsigned seed;
    bool staggered;
    bool numbers; ///< Row numbers 6 mm left of the rows.
};

/// `sheet` with the rows of `print` on it.
Sheet WithRowsOfCharts(Sheet sheet, const RowsOfCharts& print)
{
    const cv::Point2d pitch(print.patch + print.gaps.x, print.patch + print.gaps.y);
    for (int row = 0; row < print.rows; ++row) {
        const double shift = print.staggered && row % 2 ? pitch.x / 2 : 0;
        sheet = sheet.With(Chart(1, row + 1 == print.rows ? print.lastColumns : print.columns)
                               .At(kLeft + shift, kTop + row * pitch.y)
                               .Patches(print.patch)
                               .Gaps(print.gaps.x, print.gaps.y)
                               .Coloured(print.palette, print.seed + 31 * row));
        if (print.numbers)
            sheet = sheet.WithText(std::to_string(row + 1), cvRound(kLeft - Mm(6) - 21),
                                   cvRound(kTop + row * pitch.y + print.patch / 2 + 15));
    }
    return sheet;
}

/// Rows printed each as a chart of its own, every other one moved by half a pitch, of patches about three gaps wide:
/// the edges of both kinds of row lie together a quarter of a pitch apart, the narrow intervals between them were
/// taken for the patch width, and a grid of three cells to a patch measured every patch on its middle and a third of
/// a pitch either side, and the gaps between them on bare paper, as success. The same rows printed in line are read.
std::vector<SweepCase> StaggeredRowsOfWidePatches()
{
    struct Print {
        int rows;
        int columns;
        double patchMm;
        double gapMm;
        Palette palette;
        double tilt;
        double noise;
        double blur;
        bool numbers; ///< Row numbers 6 mm left of the rows.
        unsigned seed;
    };
    const Print prints[] = {{8, 2, 13.85, 4.25, Palette::Ramps, -1.19, 4, 0, false, 37758},
                            {5, 5, 13.2, 5.05, Palette::Target, 0.83, 0, 2.1, true, 2}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, patchMm, gapMm, palette, tilt, noise, blur, numbers, seed] : prints) {
        for (const bool staggered : {true, false}) {
            const std::string name = std::string(staggered ? "StaggeredRows_" : "RowsInLine_") + std::to_string(rows) +
                                     "x" + std::to_string(columns) + "_patch" + Number(patchMm) + "_gap" +
                                     Number(gapMm) + "_tilt" + Number(tilt) + "_bright";
            cases.push_back({name, "staggered rows",
                             [=] {
                                 const double patch = Mm(patchMm);
                                 const double gap = Mm(gapMm);
                                 const double pitch = patch + gap;
                                 const Sheet sheet = WithRowsOfCharts(
                                     Sheet(cvCeil(2 * kLeft + columns * pitch - gap + pitch / 2),
                                           cvCeil(kTop + rows * pitch - gap + kBottom)),
                                     {rows, columns, columns, patch, {gap, gap}, palette, seed, staggered, numbers});
                                 Scanner scanning = Scanner::BrightBacking();
                                 if (noise > 0)
                                     scanning = NoisyAndUneven(scanning, noise, 0.035);
                                 if (blur > 0)
                                     scanning.blur = blur;
                                 return Automatic(sheet.Tilted(tilt).On(scanning).Seeded(seed));
                             },
                             staggered ? kMayRefuse : Expect::Right});
        }
    }
    // The first of those, its rows two by two with a gapless row of narrow unlike patches after each pair, a patch to
    // each cell of the grid the staggered rows give: those rows show the grid at its own pitch, as the rows between the
    // like runs of a gapless chart do, and every patch was measured on its middle and a third of a pitch either side,
    // and the gaps between them on bare paper, as success.
    for (const auto& [pairs, tilt] : {std::pair{3, 0.35}, std::pair{3, 0.2}, std::pair{2, 0.2}, std::pair{4, 0.2}}) {
        cases.push_back(
            {"StaggeredRowsBetweenUnlikeRows_" + std::to_string(3 * pairs) + "x2_patch13p85_gap4p25_tilt" +
                 Number(tilt) + "_bright",
             "staggered rows",
             [pairs, tilt] {
                 constexpr int kColumns = 2;
                 constexpr unsigned kSeed = 37758;
                 const double patch = Mm(13.85);
                 const double gap = Mm(4.25);
                 const double pitch = patch + gap;
                 const double width = kColumns * pitch + pitch / 2 - gap;
                 const int lines = 3 * pairs;
                 Sheet sheet(cvCeil(2 * kLeft + width), cvCeil(kTop + lines * pitch - gap + kBottom));
                 for (int line = 0; line < lines; ++line) {
                     const double top = kTop + line * pitch;
                     if (line % 3 == 2)
                         sheet = sheet.With(Chart(1, cvRound(width / (pitch / 4)))
                                                .At(kLeft, top)
                                                .Patches(pitch / 4, patch)
                                                .Gaps(0, gap)
                                                .Coloured(Palette::Distinct, kSeed + 31 * line));
                     else
                         sheet = sheet.With(Chart(1, kColumns)
                                                .At(kLeft + (line % 3 == 1 ? pitch / 2 : 0), top)
                                                .Patches(patch)
                                                .Gaps(gap)
                                                .Coloured(Palette::Ramps, kSeed + 31 * line));
                 }
                 return Automatic(
                     sheet.Tilted(tilt).On(NoisyAndUneven(Scanner::BrightBacking(), 4, 0.035)).Seeded(kSeed));
             },
             kMayRefuse});
    }
    // A gapless chart whose rows print three like patches beside paper-white ones, between rows of unlike patches:
    // those runs look as the cells of a grid at a third of the pitch do, but the rows between show the grid at the
    // print's own pitch. With the white cells printed in a colour, it is read too.
    for (const bool white : {true, false}) {
        cases.push_back(
            {std::string("LikeTriplets_4x8_patch8p5_gap0_") + (white ? "whiteBeside" : "colourBeside") +
                 "_betweenUnlikeRows_tiltm0p55_shadow",
             "staggered rows", [white] {
                 constexpr int kRows = 4;
                 constexpr int kColumns = 8;
                 const double patch = Mm(8.5);
                 const double left = 260;
                 const double top = 300;
                 Chart chart =
                     Chart(kRows, kColumns).At(left, top).Patches(patch).Gaps(0).Coloured(Palette::Distinct, 60);
                 constexpr std::uint8_t kGreys[2][2] = {{60, 150}, {100, 190}};
                 for (int row = 0; row < kRows; row += 2) {
                     for (int column = 0; column < kColumns; ++column) {
                         const bool bare = column % 4 == 3;
                         chart = chart.Painted(row, column,
                                               bare ? (white ? sim::kPaperWhite : sim::Rgb{200, 90, 40})
                                                    : sim::Rgb::Grey(kGreys[row / 2][column / 4]));
                     }
                 }
                 const Sheet sheet =
                     Sheet(cvCeil(2 * left + kColumns * patch), cvCeil(top + kRows * patch + 460)).With(chart);
                 return Automatic(sheet.Tilted(-0.55).On(Scanner::ShadowLine()).Seeded(2044));
             }});
    }
    // The same runs in two rows out of three: their runs lie at the same cells from one row to the next, where
    // staggered rows move them on, and are read.
    cases.push_back(
        {"LikeTriplets_6x8_patch8p5_gap0_whiteBeside_twoRowsToAnUnlikeRow_tiltm0p55_shadow", "staggered rows", [] {
             constexpr int kRows = 6;
             constexpr int kColumns = 8;
             const double patch = Mm(8.5);
             const double left = 260;
             const double top = 300;
             Chart chart = Chart(kRows, kColumns).At(left, top).Patches(patch).Gaps(0).Coloured(Palette::Distinct, 60);
             constexpr std::uint8_t kGreys[4][2] = {{60, 150}, {100, 190}, {80, 170}, {120, 210}};
             for (int row = 0; row < kRows; ++row) {
                 if (row % 3 == 2)
                     continue;
                 for (int column = 0; column < kColumns; ++column)
                     chart = chart.Painted(row, column,
                                           column % 4 == 3 ? sim::kPaperWhite
                                                           : sim::Rgb::Grey(kGreys[row / 3 * 2 + row % 3][column / 4]));
             }
             const Sheet sheet =
                 Sheet(cvCeil(2 * left + kColumns * patch), cvCeil(top + kRows * patch + 460)).With(chart);
             return Automatic(sheet.Tilted(-0.55).On(Scanner::ShadowLine()).Seeded(2044));
         }});
    return cases;
}

/// Rows printed each as a chart of its own, every other one moved by half a pitch, read as one grid at half the pitch.
/// Where their gaps along them are about a patch wide, every patch was measured on its middle, and every cell between
/// them, in a checkerboard, on bare paper, as success; paper-white patches among them break the checkerboard. Where
/// hairline gaps part the near-even steps of a ramp, every patch was measured twice, off its middle. The same rows
/// printed in line are read.
std::vector<SweepCase> StaggeredRowsAtHalfThePitch()
{
    struct Print {
        int rows;
        int columns;
        int lastColumns; ///< Patches of the last row.
        double patchMm;
        cv::Size2d gapsMm;
        Palette palette;
        double tilt;
        bool shadow;
        double noise;
        double unevenness;
        unsigned seed;
    };
    const Print prints[] = {{8, 5, 4, 5.25, {5.4, 0.8}, Palette::Distinct, 0.31, true, 0, 0, 12946},
                            // Two of its patches print paper white, among gaps of the paper.
                            {4, 6, 6, 9.85, {5.8, 5.8}, Palette::Target, -0.5, true, 4, 0.01, 89903},
                            {4, 9, 9, 13.5, {0.1, 0.1}, Palette::Ramps, 0.76, true, 0, 0, 90071}};
    std::vector<SweepCase> cases;
    for (const auto& [rows, columns, lastColumns, patchMm, gapsMm, palette, tilt, shadow, noise, unevenness, seed] :
         prints) {
        for (const bool staggered : {true, false}) {
            const std::string name = std::string(staggered ? "StaggeredRows_" : "RowsInLine_") + std::to_string(rows) +
                                     "x" + std::to_string(columns) + "_patch" + Number(patchMm) + "_gaps" +
                                     Number(gapsMm.width) + "x" + Number(gapsMm.height) + "_tilt" + Number(tilt) +
                                     (shadow ? "_shadow" : "_bright") + (noise > 0 ? "_noise" + Number(noise) : "");
            cases.push_back({name, "staggered rows",
                             [=] {
                                 const double patch = Mm(patchMm);
                                 const cv::Point2d gaps(Mm(gapsMm.width), Mm(gapsMm.height));
                                 const cv::Point2d pitch(patch + gaps.x, patch + gaps.y);
                                 const Sheet sheet = WithRowsOfCharts(
                                     Sheet(cvCeil(2 * kLeft + columns * pitch.x + pitch.x / 2),
                                           cvCeil(kTop + rows * pitch.y + kBottom)),
                                     {rows, columns, lastColumns, patch, gaps, palette, seed, staggered, false});
                                 Scanner scanning = shadow ? Scanner::ShadowLine() : Scanner::BrightBacking();
                                 if (noise > 0)
                                     scanning = NoisyAndUneven(scanning, noise, unevenness);
                                 return Automatic(sheet.Tilted(tilt).On(scanning).Seeded(seed));
                             },
                             staggered ? kMayRefuse : Expect::Right});
        }
    }
    // Staggered rows whose gaps along them are a patch wide, two patches printed paper white, and a 5 mm mark in one
    // gap: the mark is print on the board's other colour, and the white patches, enclosed by gap cells, were counted
    // as plain bare cells; too few of the cells then lay between print, and the rows were measured 94 px off, 19
    // visits on bare paper, as success.
    for (const int markGrey : {200, 120}) {
        for (const double tilt : {0.3, -0.6}) {
            cases.push_back({"StaggeredRows_5x4_patch8_gaps8x0p8_twoWhite_mark" + std::to_string(markGrey) + "_tilt" +
                                 Number(tilt) + "_shadow",
                             "staggered rows",
                             [=] {
                                 const double patch = Mm(8);
                                 const cv::Point2d gaps(Mm(8), Mm(0.8));
                                 const cv::Point2d pitch(patch + gaps.x, patch + gaps.y);
                                 Sheet sheet(cvCeil(2 * kLeft + 4 * pitch.x + pitch.x / 2),
                                             cvCeil(kTop + 5 * pitch.y + kBottom));
                                 for (int row = 0; row < 5; ++row) {
                                     Chart chart = Chart(1, 4)
                                                       .At(kLeft + (row % 2 ? pitch.x / 2 : 0), kTop + row * pitch.y)
                                                       .Patches(patch)
                                                       .Gaps(gaps.x, gaps.y)
                                                       .Coloured(Palette::Distinct, 4411 + 31 * row);
                                     if (row == 0 || row == 2)
                                         chart = chart.Painted(0, row == 0 ? 1 : 2, sim::kPaperWhite);
                                     sheet = sheet.With(chart);
                                 }
                                 // In the gap after the third patch of the fourth row.
                                 const double x = kLeft + pitch.x / 2 + 2 * pitch.x + patch + gaps.x / 2;
                                 const double y = kTop + 3 * pitch.y + patch / 2;
                                 sheet = sheet.WithMark(cv::Rect2d(x - Mm(2.5), y - Mm(2.5), Mm(5), Mm(5)),
                                                        sim::Rgb::Grey(static_cast<std::uint8_t>(markGrey)));
                                 return Automatic(sheet.Tilted(tilt).On(Scanner::ShadowLine()).Seeded(4411));
                             },
                             kMayRefuse});
        }
    }
    // Gapless staggered rows of near-even ramp steps show no edge inside a row: read at half the pitch, every patch
    // was measured twice, a quarter of a pitch either side of its middle, and each row's end cell on bare paper, at
    // the start and at the end by turns. A gapless chart whose rows end in a paper-white patch at alternate ends, as
    // such rows read, is read.
    cases.push_back({"StaggeredRows_3x3_patch11p75_gapless_ramps_tilt1p32_bright", "staggered rows",
                     [] {
                         const double patch = Mm(11.75);
                         const Sheet sheet = WithRowsOfCharts(
                             Sheet(cvCeil(2 * kLeft + 3.5 * patch), cvCeil(kTop + 3 * patch + kBottom)),
                             {3, 3, 3, patch, {0, 0}, Palette::Ramps, 87660, true, false});
                         return Automatic(sheet.Tilted(1.32).On(Scanner::BrightBacking()).Seeded(87660));
                     },
                     kMayRefuse});
    for (const Palette palette : {Palette::Target, Palette::Ramps}) {
        cases.push_back({std::string("GaplessChart_3x7_patch11p75_whiteAtAlternateEnds_") +
                             (palette == Palette::Ramps ? "ramps" : "target") + "_tilt1p32_bright",
                         "staggered rows", [palette] {
                             const double patch = Mm(11.75);
                             const Chart chart = Chart(3, 7)
                                                     .At(kLeft, kTop)
                                                     .Patches(patch)
                                                     .Gaps(0)
                                                     .Coloured(palette, 87660)
                                                     .Painted(0, 6, sim::kPaperWhite)
                                                     .Painted(1, 0, sim::kPaperWhite)
                                                     .Painted(2, 6, sim::kPaperWhite);
                             const Sheet sheet =
                                 Sheet(cvCeil(2 * kLeft + 7 * patch), cvCeil(kTop + 3 * patch + kBottom)).With(chart);
                             return Automatic(sheet.Tilted(1.32).On(Scanner::BrightBacking()).Seeded(87660));
                         }});
    }
    // A last row a patch short ends in bare cells at both ends, read so: one beside the stagger's half patch, two where
    // its patch is left out. A gapless chart whose rows end in paper-white patches at alternate ends, its last row
    // short by two patches beside its white one, is read.
    cases.push_back(
        {"StaggeredRows_8x2_patch12p85_gapless_shortLastRow_ramps_tiltm0p61_bright_noise3", "staggered rows",
         [] {
             const double patch = Mm(12.85);
             const Sheet sheet =
                 WithRowsOfCharts(Sheet(cvCeil(2 * kLeft + 2.5 * patch), cvCeil(kTop + 8 * patch + kBottom)),
                                  {8, 2, 1, patch, {0, 0}, Palette::Ramps, 71791, true, false});
             return Automatic(sheet.Tilted(-0.61).On(NoisyAndUneven(Scanner::BrightBacking(), 3, 0.035)).Seeded(71791));
         },
         kMayRefuse});
    cases.push_back(
        {"GaplessChart_3x7_patch11p75_whiteAtAlternateEnds_shortLastRow_ramps_tilt1p32_bright", "staggered rows", [] {
             const double patch = Mm(11.75);
             const Chart chart = Chart(3, 7)
                                     .At(kLeft, kTop)
                                     .Patches(patch)
                                     .Gaps(0)
                                     .Coloured(Palette::Ramps, 87660)
                                     .Painted(0, 6, sim::kPaperWhite)
                                     .Painted(1, 0, sim::kPaperWhite)
                                     .Painted(2, 4, sim::kPaperWhite)
                                     .Only(19);
             const Sheet sheet = Sheet(cvCeil(2 * kLeft + 7 * patch), cvCeil(kTop + 3 * patch + kBottom)).With(chart);
             return Automatic(sheet.Tilted(1.32).On(Scanner::BrightBacking()).Seeded(87660));
         }});
    // Rows of four patches and of three by turns, the short ones a half pitch in: read at half the pitch, the long rows
    // hold no bare cell and the short ones one at each end. A gapless chart whose every other row prints paper-white
    // patches at both ends, as such rows read, is read.
    cases.push_back({"StaggeredRows_6x4_patch12p4_gapless_fourAndThreeByTurns_ramps_tilt0p72_bright", "staggered rows",
                     [] {
                         const double patch = Mm(12.4);
                         Sheet sheet(cvCeil(2 * kLeft + 4 * patch), cvCeil(kTop + 6 * patch + kBottom));
                         for (int row = 0; row < 6; ++row)
                             sheet = sheet.With(Chart(1, row % 2 ? 3 : 4)
                                                    .At(kLeft + (row % 2) * patch / 2, kTop + row * patch)
                                                    .Patches(patch)
                                                    .Gaps(0)
                                                    .Coloured(Palette::Ramps, 51207 + 31 * row));
                         return Automatic(sheet.Tilted(0.72).On(Scanner::BrightBacking()).Seeded(51207));
                     },
                     kMayRefuse});
    cases.push_back({"GaplessChart_6x8_patch12p4_whiteAtBothEndsByTurns_ramps_tilt0p72_bright", "staggered rows", [] {
                         const double patch = Mm(12.4);
                         Chart chart =
                             Chart(6, 8).At(kLeft, kTop).Patches(patch).Gaps(0).Coloured(Palette::Ramps, 51207);
                         for (int row = 1; row < 6; row += 2)
                             chart = chart.Painted(row, 0, sim::kPaperWhite).Painted(row, 7, sim::kPaperWhite);
                         const Sheet sheet =
                             Sheet(cvCeil(2 * kLeft + 8 * patch), cvCeil(kTop + 6 * patch + kBottom)).With(chart);
                         return Automatic(sheet.Tilted(0.72).On(Scanner::BrightBacking()).Seeded(51207));
                     }});
    return cases;
}

/// A grid of small patches with gaps beside a larger gapless one, on tinted paper, defined in the definition mode by
/// the page's picture softened by a pixel. That match refines the scale of both axes at once and leaves the vertical
/// one at the rough search's step: laid 0.4 % short along the feed and turned a tenth of a degree to make up for it,
/// the larger chart's first patch of its last row was measured 3.55 px off as success, while the printed edges, carried
/// over the lists, put no patch more than 3.25 px off. Scanned at another tilt, the same page is matched at its scale
/// and read right.
std::vector<SweepCase> ChartsBesideALargerOneBySoftPictures()
{
    const std::pair<const char*, double> tilts[] = {
        {"DefinedBySoftPicture_5x6_patch6p1_gap1_beside6x6_patch12p4_gap0_tint0p93_noise5_tiltm0p03_bright", -0.03},
        {"DefinedBySoftPicture_5x6_patch6p1_gap1_beside6x6_patch12p4_gap0_tint0p93_noise5_tilt0p3_bright", 0.3},
    };
    std::vector<SweepCase> cases;
    for (const auto& [name, tilt] : tilts) {
        cases.push_back(
            {name, "definition mode, grid",
             [tilt] {
                 constexpr unsigned kSeed = 75164;
                 constexpr double kLeftMargin = 152;
                 constexpr double kTopMargin = 115;
                 const double patch = Mm(6.1);
                 const double gap = Mm(1);
                 const double large = Mm(12.4);
                 const double besideLeft = kLeftMargin + 6 * (patch + gap) - gap + Mm(10.75);
                 const Sheet printed = Sheet(cvCeil(besideLeft + 6 * large + 217), cvCeil(kTopMargin + 6 * large + 414))
                                           .With(Chart(5, 6)
                                                     .At(kLeftMargin, kTopMargin)
                                                     .Patches(patch)
                                                     .Gaps(gap)
                                                     .Coloured(Palette::Distinct, kSeed))
                                           .With(Chart(6, 6)
                                                     .At(besideLeft, kTopMargin)
                                                     .Patches(large)
                                                     .Coloured(Palette::Target, kSeed + 101))
                                           .WithMarginText();
                 // The paper keeps 91.5 % of the blue, 93 % of the green and 94 % of the red.
                 const auto tinted = [](cv::Mat3b& picture) {
                     const cv::Vec3d kept(0.915, 0.93, 0.94);
                     for (cv::Vec3b& pixel : picture) {
                         for (int channel = 0; channel < 3; ++channel)
                             pixel[channel] = cv::saturate_cast<uchar>(pixel[channel] * kept[channel]);
                     }
                 };
                 Prepared setup = Repainted(printed, tinted, [tilt](const Sheet& sheet) {
                     return sheet.Tilted(tilt).On(NoisyAndUneven(Scanner::BrightBacking(), 5, 0.005)).Seeded(kSeed);
                 });
                 return WithPictureDefinition(std::move(setup), printed, RECOG_DEFINITION, true);
             },
             Expect::RightOrRefused});
    }
    return cases;
}

/// Two areas, the smaller below the larger, defined in the definition mode by the page's picture softened by a pixel,
/// and by their colours. That match leaves the vertical scale at the rough search's step and turns the chart a little
/// to make up for it: tilted 0.8 or 1 degree, both areas were laid 2.8 to 2.9 px off as success, which the printed
/// edges carried over each area read within a tenth of a pixel. Tilted 0.3 degree the picture's match is read right,
/// and the colours place the areas within 1.1 px at each tilt.
std::vector<SweepCase> TwoAreasByGreyPicture()
{
    const std::tuple<double, bool, Expect> sheets[] = {
        {-0.8, true, Expect::RightOrRefused}, {1, true, Expect::RightOrRefused}, {0.3, true, Expect::Right},
        {-0.8, false, Expect::Right},         {1, false, Expect::Right},
    };
    std::vector<SweepCase> cases;
    for (const auto& [tilt, byPicture, expect] : sheets) {
        const std::string name =
            "DefinedTwoAreas_2x4_below4x7_tilt" + Number(tilt) + (byPicture ? "_bySoftPicture" : "_byColours");
        cases.push_back(
            {name, "definition mode, two areas",
             [tilt, byPicture] {
                 const Sheet printed =
                     Sheet(1300, 1700).Backing(100, 100).With(Chart(2, 4).At(330, 950)).With(Chart(4, 7).At(200, 200));
                 const Sheet scanned = printed.Tilted(tilt);
                 return byPicture ? DefinedByPicture(printed, scanned, RECOG_DEFINITION, true)
                                  : Defined(printed, scanned, RECOG_DEFINITION);
             },
             expect});
    }
    return cases;
}

std::vector<SweepCase> AllCases()
{
    std::vector<SweepCase> cases;
    for (auto part : {PlainGrids(),
                      TwoColumnGrids(),
                      LargeGrids(),
                      ToneRamps(),
                      PrinterTargets(),
                      DefinedTargets(),
                      DefinedGrids(),
                      DefinedSmallGaplessPatches(),
                      DefinedStripes(),
                      DefinedPaleRamps(),
                      DefinedSoftPictureOfPaleRows(),
                      DefinedSoftPictureOfOneGrey(),
                      DefinedWhiteLines(),
                      PrintsAskewOnTheirPaper(),
                      FewRows(),
                      FewRowsWithEnds(),
                      FewRowsOfFewLoneLines(),
                      FewRowsBesideAWhitePatch(),
                      StripsOfLoneLinesBesideLightPatches(),
                      StripsEndingInPaperWhiteAndALightPatch(),
                      FewColumnsOfUnequalGaps(),
                      UnequalGapsWithCaptions(),
                      NarrowGapsBesideCaptions(),
                      LightRowsOnNarrowGaps(),
                      TitlesAPitchAbove(),
                      WhitePatchesWithTheirNumbers(),
                      LightShortRows(),
                      MarksAndTwoCharts(),
                      FewDefinedRows(),
                      LightRowBesideNumbers(),
                      LightPatchesInARowOfNarrowGaps(),
                      FaintOuterRows(),
                      LightEndPatchOfRowsApart(),
                      PrintLeftUnmeasuredBesideAChart(),
                      OtherPrints(),
                      MostlyPaperWhiteCharts(),
                      PrintNearCharts(),
                      StripsInLine(),
                      LikeNeighbours(),
                      SmallPatchesBesideCharts(),
                      WhiteInSeparatePatches(),
                      LonePatchesBesideSeparatePatches(),
                      LonePatchesBesideLightMarks(),
                      SquareMarksInLine(),
                      ChartsIntoTheBottomMargin(),
                      CoordinatesOnTheirPaper(),
                      CoordinatesOnOtherPaper(),
                      ChartsPrintedEdgeToEdge(),
                      SoftRampsWithoutSeams(),
                      DarkRampsPrintedEdgeToEdge(),
                      DefinedGaplessRowsBesideTheOutline()})
        cases.insert(cases.end(), part.begin(), part.end());
    const std::vector<SweepCase> longCharts = LongCharts();
    cases.insert(cases.end(), longCharts.begin(), longCharts.end());
    const std::vector<SweepCase> cutOuts = CutOutsCloseToTheirPrint();
    cases.insert(cases.end(), cutOuts.begin(), cutOuts.end());
    const std::vector<SweepCase> offTheirPrint = DefinitionsOffTheirPrint();
    cases.insert(cases.end(), offTheirPrint.begin(), offTheirPrint.end());
    const std::vector<SweepCase> smallRows = RowsOfSmallPatches();
    cases.insert(cases.end(), smallRows.begin(), smallRows.end());
    const std::vector<SweepCase> smallDefined = SmallDefinedCharts();
    cases.insert(cases.end(), smallDefined.begin(), smallDefined.end());
    const std::vector<SweepCase> barsBesideCharts = BarsBesideCharts();
    cases.insert(cases.end(), barsBesideCharts.begin(), barsBesideCharts.end());
    const std::vector<SweepCase> whiteLines = WhiteLinesInsideGrids();
    cases.insert(cases.end(), whiteLines.begin(), whiteLines.end());
    const std::vector<SweepCase> shortStarts = RowsFoundAloneWithAShortStart();
    cases.insert(cases.end(), shortStarts.begin(), shortStarts.end());
    const std::vector<SweepCase> blocksAndPieces = GridsReadAsABlockAndAPiece();
    cases.insert(cases.end(), blocksAndPieces.begin(), blocksAndPieces.end());
    const std::vector<SweepCase> numberedRows = RowsFoundAloneWithNumbers();
    cases.insert(cases.end(), numberedRows.begin(), numberedRows.end());
    const std::vector<SweepCase> raggedPairs = RaggedPairs();
    cases.insert(cases.end(), raggedPairs.begin(), raggedPairs.end());
    const std::vector<SweepCase> whiteRows = StripTargetsWithAWhiteRow();
    cases.insert(cases.end(), whiteRows.begin(), whiteRows.end());
    const std::vector<SweepCase> whiteStrips = StripTargetsWithAWhiteStrip();
    cases.insert(cases.end(), whiteStrips.begin(), whiteStrips.end());
    const std::vector<SweepCase> whiteButOne = DefinedStripsWhiteButOnePatch();
    cases.insert(cases.end(), whiteButOne.begin(), whiteButOne.end());
    const std::vector<SweepCase> whiteButTwo = DefinedTargetsWhiteButTwoPatches();
    cases.insert(cases.end(), whiteButTwo.begin(), whiteButTwo.end());
    const std::vector<SweepCase> shortBesideWhite = DefinedTargetsWithAShortStripBesideAWhiteOne();
    cases.insert(cases.end(), shortBesideWhite.begin(), shortBesideWhite.end());
    const std::vector<SweepCase> oneColumnOnly = DefinedTargetsPrintedInOneColumnOnly();
    cases.insert(cases.end(), oneColumnOnly.begin(), oneColumnOnly.end());
    const std::vector<SweepCase> betweenBars = DefinedStripsBetweenBlackBars();
    cases.insert(cases.end(), betweenBars.begin(), betweenBars.end());
    const std::vector<SweepCase> besideSeams = RampsLaidBesideTheirSeams();
    cases.insert(cases.end(), besideSeams.begin(), besideSeams.end());
    const std::vector<SweepCase> twoAreas = TwoAreasByGreyPicture();
    cases.insert(cases.end(), twoAreas.begin(), twoAreas.end());
    const std::vector<SweepCase> droppedUnread = ChartsDroppedUnread();
    cases.insert(cases.end(), droppedUnread.begin(), droppedUnread.end());
    const std::vector<SweepCase> staggeredRows = StaggeredRowsOfWidePatches();
    cases.insert(cases.end(), staggeredRows.begin(), staggeredRows.end());
    const std::vector<SweepCase> staggeredWideGaps = StaggeredRowsAtHalfThePitch();
    cases.insert(cases.end(), staggeredWideGaps.begin(), staggeredWideGaps.end());
    const std::vector<SweepCase> besideALarger = ChartsBesideALargerOneBySoftPictures();
    cases.insert(cases.end(), besideALarger.begin(), besideALarger.end());
    return cases;
}

/// Every case that is not right today, with the verdict that it has. Any other case must stay right: that a class
/// may be refused is no leave to refuse a sheet that was read.
const std::map<std::string, Verdict> kNotRightToday = {
    // Laid short along the feed by a soft picture's match, its larger chart's corner patch 3.55 px off.
    {"DefinedBySoftPicture_5x6_patch6p1_gap1_beside6x6_patch12p4_gap0_tint0p93_noise5_tiltm0p03_bright",
     Verdict::Refused},
    // Laid short along the feed and turned by a soft picture's match, 2.8 to 2.9 px off.
    {"DefinedTwoAreas_2x4_below4x7_tiltm0p8_bySoftPicture", Verdict::Refused},
    {"DefinedTwoAreas_2x4_below4x7_tilt1_bySoftPicture", Verdict::Refused},
    {"InLine_8x1_patch6_gap0_apart2p3_tiltm0p9_bright", Verdict::Refused},
    {"InLine_1x12_patch7_gap0_apart10p7_tilt1p1_shadow", Verdict::Refused},
    {"Defined_narrower10pc_gap5p2_patch13p8_tiltm0p2_shadow", Verdict::Refused},
    {"Defined_22_BlackWhiteSpacers_Scaled1p6_areaOff8x6mm", Verdict::Refused},
    {"DefinedAuto_51", Verdict::Refused},
    // Below its one printed patch, only spacer bars and the paper-white patches between them.
    {"Target_51_BlackWhiteSpacers_Scaled0p89_OnePrinted", Verdict::Refused},
    {"Target_41_BlackWhiteSpacers_Scaled1p42_Soft_FirstPrintedOnly", Verdict::Refused},
    {"Target_41_BlackWhiteSpacers_Hexagons_Scaled0p92_Tilted_FirstPrintedOnly", Verdict::Refused},
    {"Target_CM_ColouredSpacers_Scaled0p8_WhiteFirstRow", Verdict::Refused},
    {"Target_41_BlackWhiteSpacers_Scaled1p2_WhiteColumn2", Verdict::Refused},
    {"Target_CM_ColouredSpacers_Scaled0p8_WhiteFirstRow_Tiltm0p49", Verdict::Refused},
    {"Target_CM_ColouredSpacers_Scaled0p8_WhiteFourthRow", Verdict::Refused},
    // Its paper's edges lie on the print, beside the outer columns.
    {"Paper_white238mottled_patch8p05_gap1p4_9x9_tilt1_bright", Verdict::Refused},
    // The alignment found its paper's right side across the strip.
    {"DefinedAuto_uneven13pc_weakColumn_strip1x8_patch12p55_gap3p5_7mmFromTheLeft_tilt0p44_bright", Verdict::Refused},
    {"ShortRow_last2_patch10_gap2_4x6_tiltm0p6_askew0p4_bright", Verdict::Refused},
    {"Marks_barInRow_patch6p5x9_gaps0x2", Verdict::Refused},
    {"Marks_rowsAsBars_patch15x8_gaps1x4", Verdict::Refused},
    {"Marks_bar_patch5p5x8_gaps2x0", Verdict::Refused},
    {"Marks_barAboveLetters_patch10x6_gaps3x1p5", Verdict::Refused},
    {"Marks_barAboveCaptions_patch6p5x9_gaps2x0", Verdict::Refused},
    {"Marks_barAboveFarLetters_patch7x12_gaps1p5x1", Verdict::Refused},
    {"TwoCharts_letters_patch8x8_gaps2x0", Verdict::Refused},
    {"Marks_blot_patch8x5p5_gaps0x1", Verdict::Refused},
    {"Marks_blotBesideRows_patch8x5p5_gaps0x2", Verdict::Refused},
    {"Marks_blotColumnTwice_patch10x6_gaps2x0", Verdict::Refused},
    {"Marks_cornerMark_patch5p5x8_gaps1x4", Verdict::Refused},
    {"TwoCharts_ramps_patch10x6_gaps0x1", Verdict::Refused},
    {"TwoCharts_smallRampBelow_patch10x6_gaps0x1", Verdict::Refused},
    {"TwoCharts_rampAboveALargerOne_patch15x8_gaps0x0", Verdict::Refused},
    {"TwoCharts_rampRowsOnePatchEach_patch6p5x9_gaps0x2", Verdict::Refused},
    {"TwoCharts_columnsAcrossBoth_patch9x6p5_gaps4x1", Verdict::Refused},
    {"Marks_hookBeyondTheMargins_patch11x7p5_gaps2x0", Verdict::Refused},
    // The inside of a logo beside the chart, print all round it, was taken for a separate patch.
    {"Marks_logoBeside_patch6_gap1p5_tilt0p4", Verdict::Refused},
    {"Framed_bandBelow5at0p5_patch7p55_gap1p15_10x4_tilt0p6_bright", Verdict::Refused},
    {"DefinedAuto_51_TwoStrips", Verdict::Refused},
    {"DefinedAuto_CM_Scaled0p7", Verdict::Refused},
    // Its refusal rests on edges that lean from the others: turned to the direction that the others share, wherever
    // their peaks do not lean, the sheet is measured as success 3.93 px off, with 10 patches missed.
    {"DefinedAuto_SS_ThreeStrips_Upright", Verdict::Refused},
    // The refinement folded the patches onto one another, 90 and 47 px off their print, as success.
    {"DefinedPaleRamp_1x7_patch11p5_tiltm0p94_bright", Verdict::Refused},
    {"DefinedPaleRamp_3x1_patch8p1_tiltm1p22_shadow_soft", Verdict::Refused},
    // Its sharp picture keeps only the column's sides, and the match laid it 17.5 px off its print, as success.
    {"DefinedPaleRamp_5x1_patch7p4_tiltm0p1_bright_byPicture", Verdict::Refused},
    // Softened by a pixel, the picture was laid 3 % short and turned, 16 px off, none of its patches showing edges.
    {"DefinedPaleRamp_5x1_patch7p4_tiltm0p1_bright_bySoftPicture", Verdict::Refused},
    // Its dark rows' edges, carried over to the paper-white row, put that row 6.8 px off.
    {"DefinedSoftPicture_paleRows_5x5_patch9p8_tilt0p77_shadow_noisy", Verdict::Refused},
    // Only its outline shows edges, which carried over the chart put its last column 3.9 px off.
    {"DefinedSoftPicture_oneGrey_2x6_patch6p8_tiltm0p05_shadow_noisy", Verdict::Refused},
    // The alignment shrank the chart along its white line, which lay 28 to 34 px off, as success.
    {"DefinedWhiteLine_lastRow_2x2_patch10p45_gap2_tilt1p34_bright_soft", Verdict::Refused},
    {"DefinedWhiteLine_lastColumn_1x3_patch7p05_gap1p75_tiltm0p26_bright", Verdict::Refused},
    // The alignment (the grid) laid the chart stretched or turned about the lines that show print: the white line lay
    // 4.6 to 11.5 px off, as success.
    {"DefinedWhiteLine_lastRow_3x2_patch12p9_gap0_tiltm0p35_shadow_soft_bySoftPicture", Verdict::Refused},
    {"DefinedWhiteLine_firstRow_2x2_patch14p35_gap0_tiltm0p39_bright_soft_bySoftPicture", Verdict::Refused},
    {"DefinedWhiteLine_lastRow_3x2_patch10p8_gap0p5_tiltm0p16_shadow_auto", Verdict::Refused},
    // The match kept its vertical scale at the end of the rough search, the white row off its print by 4.2 and 4.9 px.
    {"DefinedWhiteLine_lastRow_2x3_patch5p15_gap0_tiltm0p16_bright_bySoftPicture", Verdict::Refused},
    {"DefinedWhiteLine_lastRow_2x3_patch6p25_gap0_tilt1p34_bright_bySoftPicture", Verdict::Refused},
    // Printed smaller than defined, its match shrank it further along the white column, which lay 39 px off.
    {"DefinedWhiteLine_firstColumn_2x2_patch9p65_gap2p75_printed0p9_bright", Verdict::Refused},
    // A white first column whose cell the grid bounded by the masked scan's outline and its neighbour's edge, a gap
    // short of the aligned definition's pitch: 8 px off, as success.
    {"DefinedWhiteLine_firstColumn_1x4_patch12p9_gap1_tilt0p23_shadow_auto", Verdict::Refused},
    // Printed larger than defined, whose match kept the defined size: the print shows its own.
    {"DefinedWhiteLine_lastRow_3x1_patch10p4_gap1p5_printed1p14_tiltm0p79_shadow", Verdict::Refused},
    // The alignment laid the chart short about the printed row, whose two patches show the print's size between their
    // edges: the white row lay 5.3 and 8.6 px off, as success.
    {"DefinedWhiteLine_lastRow_2x2_patch10p05_gap2p75_tilt1p22_bright_soft_bySoftPicture", Verdict::Refused},
    {"DefinedWhiteLine_lastRow_2x2_patch13p95_gap0p5_tiltm0p54_bright_noisy", Verdict::Refused},
    // The rough search ended at its largest turn and scale beside the white column, and the refinement left the
    // chart turned about the printed patch: the white one lay 8.1 px off, as success.
    {"DefinedWhiteLine_firstColumn_1x2_patch10p05_gap1_tilt0p96_shadow_soft_bySoftPicture", Verdict::Refused},
    // The alignment laid the chart 6 % narrower about the printed patch, which shows the defined size between its
    // edges: the white one lay 15.4 px off, as success.
    {"DefinedWhiteLine_lastColumn_1x2_patch14p4_gap0p75_tilt0p14_bright_stretched", Verdict::Refused},
    // The alignment sheared the chart about the printed row, its columns 3 degrees off square: the white row lay 4.7 px
    // off, as success.
    {"DefinedWhiteLine_lastRow_2x4_patch5p1_gap0_tilt0p94_bright_ramp", Verdict::Refused},
    // The alignment settled turned about the printed row, and the grid bounded the white row by its outline, 2 px
    // taller than the print's pitch: the white row lay 4.7 px off, as success.
    {"DefinedWhiteLine_lastRow_2x4_patch6p75_gap0_tilt0p75_bright_stretched_bySoftPicture_auto", Verdict::Refused},
    // The alignment settled turned by 1.3 degrees about the strip's one printed patch: its far patches lay 23 px off.
    {"Defined_22_Scaled0p75_Unshuffled_WhiteButSecond", Verdict::Refused},
    {"Defined_i1_BlackWhiteSpacers_Scaled1p18_WhiteButTwo_noise4p5", Verdict::Refused},
    {"DefinedStripes_20px_along", Verdict::Refused},
    // Wide stripes leave most patches on one grey; the greys differ from the definition, and some patch lies on two.
    {"DefinedStripes_65px_along_picture_2x8_patch84px_soft", Verdict::Refused},
    {"DefinedStripes_65px_along_picture_2x8_patch84px_soft_after_auto", Verdict::Refused},
    // The row lies along one stripe, every patch on its grey, and the alignment has nothing to place it by along it.
    {"DefinedStripes_97px_1x5_patch96px", Verdict::Refused},
    {"DefinedStripes_20px_picture", Verdict::Refused},
    {"DefinedStripes_20px", Verdict::Refused},
    {"DefinedStripes_40px", Verdict::Refused},
    {"DefinedStripes_8px", Verdict::Refused},
    {"Grid_gap4p5_patch5_tilt0p5_shadow", Verdict::Refused},
    {"Grid_gap5p5_patch5_tiltm0p5_bright", Verdict::Refused},
    {"Grid_gap5p75_patch6_tilt0p5_shadow", Verdict::Refused},
    // Rows of paper-white patches between spacer bars at a strip's end, the bars standing apart from the print: the
    // chart is cut out without them.
    {"Target_41_TwoStrips", Verdict::Refused},
    {"Target_i1_TwoStrips", Verdict::Refused},
    {"Target_41_Hexagons_Scaled1p29_WhiteRowApart", Verdict::Refused},
    {"Target_41_Hexagons_Scaled1p29_WhiteRowApart_Noisy", Verdict::Refused},
    {"Target_41_Hexagons_Scaled1p29_WhiteRowApart_Noise6_Tiltm0p9", Verdict::Refused},
    // One printed patch among paper-white ones between spacer bars: it is cut out as a chart of its own.
    {"Target_i1_ColouredSpacers_Scaled0p84_OnePrintedBetweenWhites", Verdict::Refused},
    {"Target_i1_ColouredSpacers_OnePrintedBetweenWhites", Verdict::Refused},
    // A strip of paper-white patches between black bars, given its definition: nothing but the masked scan's outline
    // of the area aligned a third too narrow sizes its grid.
    {"DefinedAuto_41_BlackWhiteSpacers_Hexagons_Scaled0p91_WhiteStrip", Verdict::Refused},
    {"DefinedAuto_51_NoSpacers_Scaled0p77_OnePrintedPatch", Verdict::Refused},
    // Paper-white but for three patches between black bars: nothing along its first column but the bars' ends shows
    // that column's slope.
    {"DefinedAuto_41_ColouredSpacers_Scaled1p16_AllWhiteButThree", Verdict::Refused},
    // A single column between black bars, paper-white but for two patches: nothing along it but the bars' ends shows
    // its slope.
    {"DefinedAuto_51_BlackWhiteSpacers_Scaled0p73_OneColumnAllWhiteButTwo", Verdict::Refused},
    // Paper white but for one patch, in the definition mode: only that patch's edges placed the chart.
    {"Defined_51_NoSpacers_Scaled1p38_OnePrintedPatch", Verdict::Refused},
    // Paper white but for two patches, in the definition mode, between black bars: the strip laid turned about the one
    // that shows edges parts from the bars' ends.
    {"Defined_i1_BlackWhiteSpacers_Scaled1p19_AllWhiteButTwo", Verdict::Refused},
    // A row of a black and a grey patch among paper-white ones, between black and white spacers: it is cut out as a
    // chart of its own.
    {"Target_i1_BlackWhiteSpacers_Scaled1p03_TenPrintedAmongWhites", Verdict::Refused},
    // Two printed patches among paper-white ones without spacers: each is cut out as a chart of its own, and nothing
    // bounds the white ones between them.
    {"Target_i1_NoSpacers_Scaled1p06_TwoPrintedAmongWhites", Verdict::Refused},
    {"Target_SS_NoSpacers_Scaled1p28_cmyk_TwoFarApartAmongWhites", Verdict::Refused},
    // A lone patch against a column of printed ones, and gapless parts of one lattice out of line with each other (one
    // whose printed patches meet only at a corner too), among paper-white patches without spacers.
    {"Target_i1_NoSpacers_Scaled0p88_LoneBesideAColumn", Verdict::Refused},
    {"Target_i1_NoSpacers_Scaled1p14_LoneBesideABlock", Verdict::Refused},
    {"Target_i1_NoSpacers_Scaled1p09_BlocksOverlapping", Verdict::Refused},
    {"Target_22_Scaled1p5_cmyk_PairAboveACornerBlock", Verdict::Refused},
    // A column paper white below its first few rows: its slope is only that of its few patches' edges.
    {"Target_i1_ToneRamps_WhiteTail_Noisy", Verdict::Refused},
    // A light last strip whose light cells kept the slope of its few rows' outer side.
    {"Target_i1_ToneRamps_LightLastStrip", Verdict::Refused},
    // A strip cut off below a paper-white patch, set aside for its low confidence, its printed patches unmeasured.
    {"Target_SS_ColouredSpacers_Scaled1p45_WhiteInStrip_Noisy", Verdict::Refused},
    // Printed patches cut off from the measured ones of their column by paper-white patches, farther than separate
    // patches are gathered across.
    {"Target_SS_ColouredSpacers_Hexagons_Scaled0p73_PairAndLoneFarDown", Verdict::Refused},
    {"Target_SS_ColouredSpacers_Scaled0p82_cmyk_TwoApartAboveTwoLone", Verdict::Refused},
    {"Target_22_Scaled1p5", Verdict::Refused},
    {"Target_22_NoSpacers_Few", Verdict::Refused},
    {"Target_41_NoSpacers_Few", Verdict::Refused},
    {"Target_51_NoSpacers_Scaled0p75_Few", Verdict::Refused},
    {"Target_SS_NoSpacers_Scaled1p35_Few", Verdict::Refused},
    {"Target_22_BlackWhiteSpacers_Scaled0p9_Few", Verdict::Refused},
    {"Target_22_BlackWhiteSpacers_Scaled0p9_Few_Tiltm0p6", Verdict::Refused},
    {"Target_22_BlackWhiteSpacers_Scaled1p29_Letter", Verdict::Refused},
    {"Target_22_Scaled0p9_OneStrip", Verdict::Refused},
    {"Target_i1_NoSpacers_Hexagons_Scaled1p13_CornerMarkACellBelow", Verdict::Refused},
    // Its outer columns, printed narrower, are laid midway between their edges, but too few of their patches show both
    // edges, and the print's outer end alone, judged against a patch of the grid's size, puts them 3.2 px off.
    {"Target_51_Scaled1p1", Verdict::Refused},
    {"Target_CM_Staggered1p35_Few", Verdict::Refused},
    {"Target_CM_Staggered1p43_Few_Soft", Verdict::Refused},
    {"Target_CM_Staggered1p21_Few_FedLong", Verdict::Refused},
    {"Target_CM_ColouredSpacers_Staggered1p29_OnePrinted", Verdict::Refused},
    {"Target_CM_ColouredSpacers_Staggered0p77_FewPrinted", Verdict::Refused},
    {"Target_22_BlackSpacers_Scaled1p15_ShortColumn", Verdict::Refused},
    // The bare cells below the second strip's two patches turned from the first strip's slope (0x00010000).
    {"Target_22_ColouredSpacers_Scaled1p06_ShortColumn_Soft", Verdict::Refused},
    {"Target_22_ColouredSpacers_Scaled1p06_ShortColumn", Verdict::Refused},
    // The bare cells below the second strip's five patches, carried on at the first strip's slope, lie off the print's
    // lattice by its own slope (0x00010000).
    {"Target_22_ColouredSpacers_Scaled1p35_ShortColumnBesideTheTop", Verdict::Refused},
    {"Target_51_Scaled1p5", Verdict::Refused},
    {"Target_51_Unshuffled_Letter", Verdict::Refused},
    {"Target_SS_Unshuffled_Letter", Verdict::Refused},
    // The flat feet of the row captions' ones lay lines 91.5 px below their patches' upper edges, and the grid takes
    // its rows' height from them: its rows are 88 px high where the print's are 118, each 14.6 px above its patch.
    // Neighbours touch, white ones between them, so round each cell's lower side the edge search finds no printed edge.
    {"Target_22_Hexagons_Scaled1p25_OneStrip", Verdict::Refused},
    // Gathered as one strip, its grid runs on over the paper to a mark above it and the spacers below its end.
    {"Target_51_Hexagons_Scaled1p2_Unshuffled_A4", Verdict::Refused},
    // Read as one strip, but one side was found askew: its far white patches would be measured 3.8 px off.
    {"Target_51_BlackWhiteSpacers_Scaled0p7_Unshuffled_Legal", Verdict::Refused},
    {"Target_CM_NoSpacers", Verdict::Refused},
    {"Target_CM_NoSpacers_Scaled1p1_TwoOfOneGreyApart", Verdict::Refused},
    {"Target_CM_NoSpacers_TwoBlacksSideBySideApart", Verdict::Refused},
    {"Target_CM_NoSpacers_TwoTouchingAmongWhites", Verdict::Refused},
    {"Target_22_Scaled1p31_OneStrip_TwoPrintedBelowWhites", Verdict::Refused},
    {"Target_SS_ColouredSpacers_Scaled1p3_LoneBesideItsRowLabel", Verdict::Refused},
    {"Target_SS_ColouredSpacers_Scaled1p3_LoneBesideItsRowLabel_Tilt0p6", Verdict::Refused},
    {"Target_i1_Hexagons_Scaled0p73_OnePrintedAboveTheLastBar", Verdict::Refused},
    {"Target_51_NoSpacers_Scaled0p89_TwoTouchingBlacks", Verdict::Refused},
    {"Target_i1_WideFirstStrip_WhiteStrip_Unshuffled_Letter", Verdict::Refused},
    {"Target_i1_WideFirstStrip_WhiteStrip_GreyInside_Letter", Verdict::Refused},
    // Scaled 1.5, its patches are 42 mm wide, beyond the largest that the recognition reads: no chart is read.
    {"Target_CM_Scaled1p5", Verdict::Refused},
    {"Target_CM_Scaled0p7", Verdict::Refused},
    {"Target_CM_Scaled0p7_Tiltm1", Verdict::Refused},
    {"Target_41_NoSpacers_Scaled0p83_WhiteRun", Verdict::Refused},
    {"Target_i1_NoSpacers", Verdict::Refused},
    {"Target_i1_Scaled0p7", Verdict::Refused},
    {"Target_CM_Staggered0p7", Verdict::Refused},
    {"Target_CM_Staggered1p0", Verdict::Refused},
    {"Target_CM_Staggered", Verdict::Refused},
    {"Ramps_4x12_patch10_tilt1p5_bright", Verdict::Refused},
    {"Ramps_5x6_patch7_tilt1_bright", Verdict::Refused},
    {"Ramps_6x3_patch8_tilt0p5_bright", Verdict::Refused},
    {"Ramps_6x4_patch8_tiltm1_shadow", Verdict::Refused},
    {"Ramps_8x10_patch6_tiltm0p5_shadow", Verdict::Refused},
    {"TwoColumns_gap0p5_patch11_tiltm1p5_shadow", Verdict::Refused},
    {"FewRows_gap0p6_patch8p6_tilt0p8_3x7_bright_target", Verdict::Refused},
    // The middle strip's lower edge is found 0.45 degree from its upper one: its patches are 4.7 px off at one end.
    {"FewRows_gap1p7_patch13p8_tiltm1p1_3x11_bright_target", Verdict::Refused},
    // The upper strip's lower edge is found 0.35 degree askew and 6 px inside the print, so that the grid's patches are
    // 8 px shorter than the printed ones, and up to 6.8 px off.
    {"FewRows_gap1p9_patch12p2_tiltm1p2_2x12_bright", Verdict::Refused},
    // An edge of a narrow gap taken from pieces of its sides and its middle lays a whole line 2.5 px and more beside
    // its print, though no one patch's edges show 3.5 px: in turn, column 1 askew, 2.1 to 3.2 px off (a patch 3.8 px
    // off with its row's error); the last row askew, 1.6 to 3.5 px off; the middle row 2.1 to 2.8 px off.
    {"FewRows_gap0p75_patch6p1_tiltm1p4_3x4_bright_lightEnds", Verdict::Refused},
    {"FewRows_gap0p5x2p65_patch8p05_tiltm0p73_1x10_shadow_target_lightBesideLoneLines", Verdict::Refused},
    {"FewRows_gap0p5_patch8p7_tiltm0p3_3x16_shadow_lightEnds", Verdict::Refused},
    // The noisy scan's paper threshold takes the light last patch for paper, beyond a paper-white one that no edge
    // bounds: the strip is found without both, and the light one is seen left out (0x00400000).
    {"FewRows_gaps1p1x1p4_patch9p1_tilt0p75_1x11_shadow_target_noise4p5_uneven0p02_whiteThenLight", Verdict::Refused},
    // Its columns lie on their print now, but for the one beside a line laid askew across its gap, 2.3 px from the
    // gap's middle, whose interval to the next strays by 3.1 px; its rows lean 0.1 degree from the print, which the
    // chart's outline turned it by, and their gap came out at half its width (0x00010000).
    {"FewRows_gap0p7_patch6p15_tilt0p84_2x16_shadow_target_noise3_uneven0p04", Verdict::Refused},
    // The column of a patch of the paper's white laid from its neighbours' edges, 3.57 px left of the middle of the
    // paper between them, which refuses it (0x00010000).
    {"FewRows_gap0p45_patch10p95_tilt0p55_3x6_shadow_target_lightEnds_blur1p25_65631", Verdict::Refused},
    // A patch of the paper's white, in a column (row) found as a chart of its own, cannot be told from bare paper.
    {"Captions_patch10x6_gaps4x1_tilt0p5_shadow", Verdict::Refused},
    {"Captions_patch8x8_gaps0x3_tilt0p5_bright", Verdict::Refused},
    {"Captions_patch10x6_gaps1x4_tilt0_bright", Verdict::Refused},
    {"Captions_patch10x6_gaps4x1_tilt0_bright", Verdict::Refused},
    {"Captions_patch8x8_gaps0x3_tiltm0p5_shadow", Verdict::Refused},
    // The last row is beyond the found lines, and so light that it passes for paper; one of its patches is 8 (12) grey
    // levels darker than the paper, so that leaving it out must be an error.
    {"LightShortRow_5x7_tilt0p8_last3_shadow", Verdict::Refused},
    {"LightShortRow_4x7_tiltm1p3_last2_shadow", Verdict::Refused},
    // The masked scan's border runs over the print's outer edges: the rows of two lie 4 to 6 px nearer their gap than
    // the printed ones, the last of four 4 to 5 px inside its print, and the border widens some of their patches, so
    // that their printed edges agree on no one width.
    {"DefinedAuto_2x3_gap0p3_patch9p8_tilt1p5", Verdict::Refused},
    {"DefinedAuto_4x10_gap0p4_patch5p3_tilt0p5", Verdict::Refused},
    // Patches defined smaller than printed, aligned a gap and more off their print.
    {"Defined_smaller7pc_16x12_patch8p1_gap1p5_tiltm1p5_shadow", Verdict::Refused},
    // A print shorter than defined by more than a definition may differ, whose alignment was laid a row off.
    {"Defined_taller16pc_15x14_patch7p2_gap2p3x2p2_tilt0p4_bright", Verdict::Refused},
    {"DefinedAuto_i1_printedTaller14pc", Verdict::Refused},
    {"Defined_smaller6pc_8x5_patch7p3_gap4_tiltm0p1_shadow", Verdict::Refused},
    {"Defined_41_printedTaller15pc", Verdict::Refused},
    // A print of another size than defined whose last row lies beyond the head's reach.
    {"DefinedAuto_SS_printedTaller15pc", Verdict::Refused},
    {"Defined_SS_printedTaller15pc", Verdict::Refused},
    {"Defined_larger6pc_4x6_patch12_gap3_lastRowBeyondReach_tiltm0p3_bright", Verdict::Refused},
    // Charts whose paper's edge was found along their print, inside them: the patches beyond lie out of reach.
    {"Defined_oneGrey_10x6_patch13p55_gap2p25_paperEdgeOnPrint_uneven14pc_atSensorEnd_tilt1p08_bright",
     Verdict::Refused},
    // A gapless chart slid along its edgeless rows onto code bars beside it: some aligned patches lie on two greys.
    {"Defined_ramps_4x7_patch14p15_gap0_codeBars3p5mmRight_tiltm1p44_bright", Verdict::Refused},
    // A grid laid a column onto code bars beside it: some aligned greys disagree, and cells lie on two greys.
    {"DefinedAuto_5x7_patch10p95_gap4p25_codeBars3mmRight_tiltm1p1_shadow_soft", Verdict::Refused},
    // Patches smaller than the least size, with gaps as wide: the definition laid half a pitch off, on bare paper.
    {"Defined_11x13_patch4p05_gap4p25_halfPitchOffOnPaper_tiltm1p14_shadow", Verdict::Refused},
    {"DefinedAuto_10x5_patch7p4_gaps1p25x4p75_paperEdgeOnMaskedScan_uneven13pc_atSensorEnd_tilt1p46_bright",
     Verdict::Refused},
    // The last two columns, set apart from the others by a column of near-white patches, were dropped as sparse print;
    // their black patches lie one pitch beyond the grid, which must not end before its print.
    {"Tones_blackAndNearWhite_patch6_gap1p5_8x9_tilt0_shadow", Verdict::Refused},
    // A single patch in an outline, which the grid took for one of its edges.
    {"Framed_outline0p4_singlePatch9_gap3p5_tiltm0p2_bright", Verdict::Refused},
    {"Framed_outline1at1p5_singlePatch10p5_gap6p5_tiltm0p2_shadow", Verdict::Refused},
    // A short row of outlined patches, two of which show the printed size.
    {"Framed_outlines0p4_patch6_gap2p3_1x3_tilt1p4_bright", Verdict::Refused},
    // Thick lines over a gapless grid's boundaries, whose fitted edges lie off the lines' sides, or whose grid lays
    // its outer boundaries off the lines round the chart.
    {"Framed_overBoundaries0p57_patch9_gap0_4x3_tiltm0p19_shadow", Verdict::Refused},
    {"Framed_overBoundaries0p63_patch11p45_gap0_3x3_tilt0p15_shadow", Verdict::Refused},
    {"Framed_overBoundaries0p34_patch7_gap0_2x3_tiltm0p14_shadow_noise5", Verdict::Refused},
    // Neighbours of one grey gave the grid a pitch of two patches; a cell holds the edge of two others in its middle.
    {"LikeNeighbours_beside_4x2_patch7p55_and_6x4_patch8p65_tilt0p75_shadow", Verdict::Refused},
    // Separate patches two pitches apart, round a white one that no edge bounds.
    {"WhiteInSeparatePatches_6x1_patch15p15_gap3p45_tiltm0p95_bright", Verdict::Refused},
    // One row, cut out as a strip of its own, gave no grid; it lies as another line of the strips that were read.
    {"SmallRows_3x21_patch4p85_gap1p7_tilt1p45_shadow", Verdict::Refused},
    {"SmallRows_2x13_patch4p75_gap1p7_tiltm0p75_shadow", Verdict::Refused},
    // Separate patches with gaps wider than the patches, a white one in the middle of their first column.
    {"WhiteInSeparatePatches_inner_4x3_patch6p5x7p2_gap7_6mm_below_3x5_patch11p7_gap0_tilt0p9_bright",
     Verdict::Refused},
    // Separate patches turned about beside a chart: their short first row scans as a white patch at a corner of a
    // print beside another, whose cell no edge bounds, so it is refused.
    {"TurnedPrint_short2of3_4x3_patch8p2x8p5_gap4p5_4mm_beside_3x5_patch12p8_gap0_tiltm0p5_bright", Verdict::Refused},
    // Separate patches whose first column is short at both ends, where white patches lie that no edge bounds.
    {"WhiteInSeparatePatches_corners_6x4_patch7p45x8p7_gap2p45_beside_6x4_patch10p85_gap0_tiltm1_bright",
     Verdict::Refused},
    // A middle line of white patches, which no edge bounds, inside a grid of narrow gaps.
    {"WhiteRow_middle_of_3x5_patch8p9_gap1_tilt0p8_bright", Verdict::Refused},
    {"WhiteColumn_middle_of_3x3_patch8p5_gap0p5_tiltm0p95_shadow", Verdict::Refused},
    // Rows found as charts of their own, the last one's first patches white: nothing tells them from a short row.
    {"WhiteRowStart_5_of_3x9_patch8p8_gaps2x2_tilt0p3_bright", Verdict::Refused},
    {"BlockAndPiece_whiteRowStart_2_of_3x7_patch13p75_gap1p95_tiltm0p82_bright", Verdict::Refused},
    {"BlockAndPiece_whiteRowEnd_2_of_2x4_patch10p75_gap1p7_4p3mm_beside_8x4_gap1_tilt1p34_bright", Verdict::Refused},
    // Rows found as charts of their own, the last one ending in white patches that their numbers show: no list
    // measures them, and no row is filled up.
    {"NumberedRows_white1_inCorners_2x8_patch8_gaps1x3_tiltm0p4_shadow", Verdict::Refused},
    {"NumberedRows_white2_below_4x9_patch7_gaps1x5_tilt0_shadow", Verdict::Refused},
    // A row of paper-white patches a pitch above a grid, each with its number as tall as a title within it: no edge
    // bounds them. Their numbers stay clear of the gaps, so the row is not left out as a title's would be.
    {"NumberedWhiteRow_7x7_patch10p75_gap2p25_numbers0p72_tilt0p7_shadow", Verdict::Refused},
    // Two charts a space apart that is not their gap, read as one grid: nothing tells which print ends where.
    {"RaggedPair_1x4_4p5mm_below_2x7_patch9p2_gaps2p5x2p25_tilt0p95_bright", Verdict::Refused},
    {"RaggedPair_9x1_7p5mm_beside_10x3_patch6p65_gaps3p75x2p75_tilt1_bright", Verdict::Refused},
    {"RaggedPair_2x3_6mm_above_2x7_patch9p65_gaps2x3_tilt0p8_bright", Verdict::Refused},
    // A smaller chart closer below a larger one than their gaps, read as its last row, a short one.
    {"WhiteRowBelow_2x3_patch10p9_gap5p2_3p5mm_below_6x4_patch11p5_gap4p65_tiltm0p6_bright", Verdict::Refused},
    // A patch cut off from its column by a white one, and separate patches of two sizes gathered into one grid: print
    // in line with a measured row or column left out.
    {"WhiteInSeparatePatches_cutOff_4x6_patch5p2_gap5p65x1p6_tilt0_shadow", Verdict::Refused},
    {"TwoStrips_beside23_1x3_patch7p25_gap4p7_1x5_patch8p25_gap3p75_tiltm0p05_shadow", Verdict::Refused},
    // A square mark beyond a chart in line with a row or a column, to which the grid was drawn out over bare paper.
    {"SquareMark5p85_17mmBeyondRow0_of_2x6_patch5p4_gap2p3_tiltm0p2_bright", Verdict::Refused},
    {"SquareMark9p3_8p5mmBelowColumn3_of_4x7_patch9p4_gap2p6_tiltm0p85_shadow", Verdict::Refused},
    {"SquareMark7p7_3p5mmBelowColumn1_of_1x2_patch7p65_gap1p5_tiltm0p6_bright", Verdict::Refused},
    {"SquareMark5p8_10p5mmBeyondRow0_of_1x6_patch9p5_gap1p15_tilt0p1_shadow", Verdict::Refused},
    {"TwoCharts_2x1_patch7p5_gap0p4_14p5mm_apart_tilt0p6_bright", Verdict::Refused},
    // Two small charts a patch apart, read as one row with bare paper between them, off the lattice of their patches.
    {"TwoCharts_1x2_patch11p3_gap1_14p4mm_apart_tilt0p1_bright", Verdict::Refused},
    // Two charts of nearly one patch size beside each other, read as one grid whose rows lie off every printed middle.
    {"TwoCharts_3x3_patch11p85_gap0p8_1p4mm_beside_4x2_patch11p75_gap2p7_tilt0p6_shadow", Verdict::Refused},
    // A chart closer above separate patches than their gaps, read as one grid on their pitch, with bare paper in a
    // corner beside it.
    {"TwoCharts_3x3_patch9p6_gap0_5mm_above_5x6_patch6p2x7p1_gap3p75_tiltm0p4_shadow", Verdict::Refused},
    {"TwoCharts_3x2_patch9p9_gap0_2p45mm_beside_7x7_patch11p05_gap2p9_tilt1p1_shadow", Verdict::Refused},
    // A last column of wider patches on the others' pitch, whose printed edges put its middles off the cells'.
    {"WideColumn_last1p4_patch13_gap1p25_6x6_tilt0_shadow", Verdict::Refused},
    // A wider outer column whose cells held only part of its patches, or which was left out as paper.
    {"WideColumn_first1p4_patch9_gap0_5x5_tilt1_shadow", Verdict::Refused},
    {"WideColumn_first1p55_patch9p5_gap0_likeNeighbour_4x5_tilt0p3_shadow", Verdict::Refused},
    {"WideColumn_first1p7_patch8_gap1p5_light_4x6_tilt0p6_bright", Verdict::Refused},
    {"WideColumn_last2_patch10_gap1_5x5_tiltm0p9_bright", Verdict::Refused},
    {"WideColumn_first1p95_patch7p25_gap0_3x4_tilt0p6_shadow", Verdict::Refused},
    {"WideColumn_first2p2_patch10_gap3_2x7_tiltm0p5_bright", Verdict::Refused},
    {"WideColumn_first1p8_patch8p65_gap0_2x10_tilt1p2_bright", Verdict::Refused},
    {"WideColumn_first2p1_patch14p05_gap3p35_whiteLast_3x7_tiltm0p58_shadow", Verdict::Refused},
    {"WideColumn_first1p75_patch8p7_gap0_whiteBelow_5x5_tiltm1p14_shadow", Verdict::Refused},
    {"WideColumn_first1p4_patch11p9x7p8_gap1p15_lightRow_3x5_tilt0p69_shadow_noise5", Verdict::Refused},
    {"WideColumn_first1p4_patch12p85_gaps0p05x2p1_strips_2x8_tilt0p04_bright", Verdict::Refused},
    {"WideColumn_first1p45_patch13p95_gap0_lightEnds_3x4_tilt1p25_shadow_blur1p6", Verdict::Refused},
    {"WideColumn_first21p93_patch10p2x13p4_gaps1p15x3_strips_9x11_tiltm1p33_bright", Verdict::Refused},
    {"WideColumn_first19p72_ramp_patch11p6x5p85_gap0_5x3_tilt1p32_shadow", Verdict::Refused},
    {"WideColumn_first2p1_patch8p6_gaps0p05x2p05_strips_2x9_tiltm0p62_bright", Verdict::Refused},
    {"NarrowColumn_first0p74_patch8p7_gap0_distinct_5x5_tilt0p5_bright", Verdict::Refused},
    {"NarrowColumn_first0p62_patch8p7_gap0_distinct_5x5_tilt0p5_bright", Verdict::Refused},
    {"NarrowColumn_first0p72_patch8p7_gap0_lightNumbered_5x5_tilt0_shadow", Verdict::Refused},
    // A wider first column whose light patch shows no sides on the blurred scan, and a ramp laid at such a column's
    // pitch: the grid is seen to lie off the print, but nothing lays it on the print's own pitch.
    {"WideColumn_first14p04_patch6p85x6p35_gap4p7_lightRow_2x4_tiltm0p88_bright_blur1p5", Verdict::Refused},
    {"WideColumn_first14p04_patch6p85x6p35_gap4p7_lightRow230_2x4_tiltm0p88_bright_blur1p5", Verdict::Refused},
    {"WideColumn_first14p04_patch6p85x6p35_gap4p7_lightRow244_2x4_tiltm0p88_bright_blur1p5", Verdict::Refused},
    {"WideColumn_first11_patch6p85x6p35_gap4p7_lightRow244_bar2_2x4_tiltm0p88_bright_blur1p5", Verdict::Refused},
    {"WideColumn_first13p97_patch6p65_gap5p5_numbered_7x8_tilt1p25_bright_blur1p95", Verdict::Refused},
    {"WideColumn_first10p97_ramp_patch5p35x7p95_gap0_7x5_tilt0p76_shadow", Verdict::Refused},
    // A first column a fifth narrower beside one other, which cannot be told from two like patches beside a wider one.
    {"WideColumn_first9p28_ramp_patch11p6x5p85_gap0_5x2_tilt1p32_shadow", Verdict::Refused},
    // A first column two patches and a gap wide, printed with ink that fades across the page.
    {"WideColumn_first22p2_patch10p4x6p1_gap1p4_faded_whiteLast_5x3_tilt0p08_bright", Verdict::Refused},
    // A gapless first column about twice as wide beside a patch of its grey in both rows, as three like columns print.
    {"WideColumn_first10p82_patch5p55x14p15_gap0_likeNext_2x4_tilt1p1_shadow", Verdict::Refused},
    {"WideColumn_first10p82_patch5p55x14p15_gap0_likeNextIn4of5_5x4_tilt1p1_shadow", Verdict::Refused},
    // A first column beside two ramp columns that touch it, whose edge against them is too faint for a strong edge.
    {"WideColumn_first17p67_faintRamp_patch9p55_gap0_7x3_tiltm1p13_bright", Verdict::Refused},
    {"WideColumn_first30_rampPair_patch14p55x12p8_gap0_9x3_tiltm1p47_bright", Verdict::Refused},
    // A chart of separate patches closer beside a gapless one than its gaps, whose nearest column the gapless chart's
    // grid took in.
    {"TwoCharts_3x5_patch11p7_gap0_1p2mm_beside_3x3_patch9p25x9_gap2p6_tiltm1p2_shadow", Verdict::Refused},
    // Separate patches closer below a gapless chart than their gaps, read as one grid on its pitch, whose last row ends
    // in bare paper beside their first row.
    {"TwoCharts_3x3_patch7_gap4p6_2mm_below_3x5_patch9p5_gap0_tilt0_bright", Verdict::Refused},
    // Separate patches closer below a gapless chart of larger patches than their gaps, read as one grid on their
    // pitch, whose first two rows lie over the gapless chart's patches off their middles.
    {"TwoCharts_6x3_patch6p4_gap4p7_2p8mm_below_3x3_patch8p75_gap0_tilt0p45_shadow", Verdict::Refused},
    // Separate patches closer above a gapless chart than their gaps, read as one grid on their pitch, whose last row
    // ends in bare paper beside the gapless chart.
    {"TwoCharts_3x4_patch8x8p05_gap4p7_3p55mm_above_3x3_patch6p15_gap0_tiltm0p45_shadow", Verdict::Refused},
    // Separate patches closer above a gapless chart than their gaps, whose last row blur joined to the gapless chart
    // and its grid dropped as paper.
    {"TwoCharts_3x3_patch7p5_gap2p95_2mm_above_2x5_patch12p45_gap0_tilt0p15_bright", Verdict::Refused},
    // A chart of other patches closer to separate patches than their gaps, read as one grid whose outer line ends in
    // bare paper beside a patch of the other chart in its cell's middle and a light one off its own.
    {"TwoCharts_2x2_patch7p55_gap0_2p6mm_above_2x7_patch7p05_gap2p5_tiltm1p15_shadow", Verdict::Refused},
    {"TwoCharts_2x4_patch6p4x7p15_gap4p6_1p7mm_beside_4x3_patch6p75_gap1p9_tilt0p95_shadow", Verdict::Refused},
    // Small charts whose grid took the masked scan's outline of an area laid a few pixels off the print for its edges.
    {"DefinedAuto_small_2x1_gap0_patch8p6_tiltm0p3_bright", Verdict::Refused},
    {"DefinedAuto_small_3x1_gap0_patch12p8_tiltm1p3_bright", Verdict::Refused},
    {"DefinedAuto_small_2x2_gap0p75_patch5p4_tiltm0p2_shadow", Verdict::Refused},
    {"DefinedAuto_small_1x4_gap1_patch13p6_tiltm1p2_shadow", Verdict::Refused},
    // An outer patch whose grid lay 3.9 (3.2) px beyond its print's outer end, where its inner edge showed its
    // neighbour's across a gap of 3 px (where the edges between gapless neighbours were too faint to show).
    {"DefinedAuto_small_1x4_gap0p25_patch10p4_tilt0p6_shadow", Verdict::Refused},
    {"DefinedAuto_small_3x1_gap0_patch11p65_tiltm0p5_shadow", Verdict::Refused},
    // Gapless neighbours on a noisy scan whose grid lay 2.9 px off along each axis at a corner, 4.2 px in all, where
    // only the fainter edges showed both.
    {"DefinedAuto_small_2x4_gap0_patch9p35_tilt0p5_shadow_noisy", Verdict::Refused},
    // A gapless column (a pair across a narrow gap) whose grid, 2.5 px smaller than the print, lay 3.2 to 3.6 px off
    // across it and up to 1.6 px along it: too few patches showed both of their stronger edges to give the printed
    // size, and only their fainter edges, at that size, put them so far off in all.
    {"DefinedAuto_small_3x1_gap0_patch14p1_tiltm1p2_shadow", Verdict::Refused},
    {"DefinedAuto_small_1x2_gap0p45_patch9p85_tilt0p95_bright_noisy", Verdict::Refused},
    // Gapless cells half a gap off a light patch beside a paper-white one, which only the light patch's blurred edges,
    // steps of half its own from the paper, show.
    {"DefinedAuto_laidOff_1x2_whiteAndLight_patch11p71_gap1p066_tiltm1p284_shadow", Verdict::Refused},
    // Both columns of a chart of two moved outward alike by the masked scan's outline: each lies 3 px off the straight
    // line through its patches' printed middles.
    {"DefinedAuto_lightCorners_5x2_patch13p4_gap4_tilt0p61_shadow_soft", Verdict::Refused},
    {"DefinedAuto_lightRow_2x7_patch9p2x11p95_gap0_letters_tiltm0p82_bright", Verdict::Refused},
    // Gapless cells at the light patch's own width beside a paper-white one, which the alignment's pitch tells apart.
    {"DefinedAuto_pitch_1x2_whiteAndLight_patch11p7_gap1p05_tiltm1p3_shadow", Verdict::Refused},
    // Two gapless neighbours of one grey print as one patch twice as long as it is broad, and no other patch of so
    // small a chart tells the print's size.
    {"LikeNeighbours_pair1x2_patch11p6_gap0_tilt0_bright", Verdict::Refused},
    // Each pair of like greys printed as one oblong cell, the black patch beside the last half as long.
    {"LikeNeighbours_pairsBesideBlack_1x6_patch8p2_gap0_tiltm0p89_shadow_noisy", Verdict::Refused},
    {"LikeNeighbours_columns2x2_patch6p8_gap0_tilt0_bright", Verdict::Refused},
    // A light patch in no chart lies beside the chart's only one.
    {"Paper_noisy3p5_lightSecond_patch14p8_gap5p5_2x1_tilt1p4_shadow", Verdict::Refused},
    {"Paper_noisy3p5_lightCorner_patch14p6_gap2_2x2_tilt0p9_bright", Verdict::Refused},
    // Rows of light patches in no chart lie across a strip, which gives no pitch that way.
    {"Paper_uneven8pc_lightRowsAcrossAStrip_patch8p6_gap0p25_3x9_tiltm0p98_bright", Verdict::Refused},
    {"Paper_uneven5pc_lightRowsBothSidesOfAStrip_patch10p55_gap2_3x7_tiltm0p4_shadow", Verdict::Refused},
    // Light patches a few levels under the paper, which reads alike round the strip and just beyond them.
    {"Paper_uneven11pc_lightColumnBesideAStrip_patch9p45_gap0_4x2_tilt0p73_shadow", Verdict::Refused},
    {"Paper_uneven4pc_lightEndOfAStrip_patch14p5_gap2p25_1x6_tilt1p22_shadow", Verdict::Refused},
    // Touching light rows on both sides of a touching strip, whose ring and gaps lie on them.
    {"Paper_uneven6pc_lightRowsTouchingAStrip_patch11p65_gap0_3x11_tilt1p11_bright", Verdict::Refused},
    // The paper's edge cuts the last patch of a strip, which no chart takes in.
    {"PaperEdge_cutsTheLastPatch_1x10_patch14p2_gap0p25_tilt1p29_bright", Verdict::Refused},
    // A bar beside the chart, narrower than its patches, drew its grid out by a line of cells that hold the bar's edge,
    // or the bar alone.
    {"Marks_barBeforeAStrip_1x8_patch8p5_gap1p5_bar3p25at4p5_tilt1p1_bright", Verdict::Refused},
    {"Marks_barAfterAStrip_6x1_patch12p5_gap0_bar2p25at10_tilt0p5_shadow", Verdict::Refused},
    {"Marks_barBesideAGrid_3x6_patch9p5_gap1_bar3p75at3p5_tilt1p5_shadow", Verdict::Refused},
    // A gapless chart gathered with separate patches on their pitch, its patches ever farther off the cells.
    {"TwoCharts_3x4_patch6p5x7p2_gap3p5_whiteCorners_5mm_beside_3x4_patch9p5_gap0_tilt0p9_bright", Verdict::Refused},
    // Columns found one by one, 2.1 times as far apart as their patches' pitch along them, one ending early.
    {"WhiteInSeparatePatches_endOfInnerColumn_5x6_patch6_gaps8p5x1_tilt0p4_bright", Verdict::Refused},
    // A row of two separate patches with room for a paper-white one between them, which no edge bounds.
    {"WhiteInSeparatePatches_middleOf1x3_patch10p5_gap2p5_tiltm0p6_bright", Verdict::Refused},
    // Separate patches that step over cells of the paper's grey between two patches of one line, at the line's own
    // pitch: a whole row of them across the grid, or three cells of a row beside one printed whole.
    {"WhiteRow_7_of_9x2_patch7p75_gaps2p7x5p3_19mm_above_3x10_patch7p25_gap0_tilt0p98_shadow", Verdict::Refused},
    {"WhiteInFirstRow_5to7_of_4x9_patch14p85_gap2p7_18p75mm_below_7x10_patch9p05x8p4_gaps0p95x0_tiltm0p84_bright_"
     "blur1p6",
     Verdict::Refused},
    // A lone patch gathered with separate patches of another size, off their lattice, in no measured cell.
    {"LonePatch7p5_left9_beside_7x7_patch6p5_gap4_tilt0p4_shadow", Verdict::Refused},
    {"LonePatch8p5_left3_beside_5x3_patch10_gap3p5_tilt0p3_bright", Verdict::Refused},
    {"LonePatch6p25_below7p5_beside_7x4_patch12_gap4_tilt0p3_shadow", Verdict::Refused},
    // A patch of the chart's size on its lattice one gap below it, away from the ends of its row: the row's other
    // cells are bare paper.
    {"LonePatch12p5_onLattice_below_column3_6x5_gap2p5_tilt0_shadow", Verdict::Refused},
    // A lone patch and a wider light mark beside it, read as one grid at half their height: the cells beside the
    // patch's edges hold the paper along one side.
    {"LonePatch10_beside_mark14_29under_gap1p6_tilt1p29_shadow", Verdict::Refused},
    // Patches lower than the least patch, cut out each alone, give no grid; the chart beside them is no measurement of
    // the sheet.
    {"SmallPatches_low_2x4_patch5p05x4p25_gap3p2_beside_4x4_patch10p3_gap0_tiltm0p5_bright", Verdict::Refused},
    // Small separate patches just below larger ones, cut out with them as one chart whose grid dropped its rows over
    // them as bare paper: the small patches lie in no measured cell (0x00400000).
    {"SmallPatches_close_3x8_patch5p8_gap3p1_7p25below_5x7_patch14p3_gap2p95_edges70_tiltm0p54_bright",
     Verdict::Refused},
    // A last row of which a corner cell, or the bare cells at its end, lie beyond the head's reach: the chart is
    // measured as a block, so the row's printed patches within reach would go unmeasured.
    {"BottomMargin_askewm1p5_4x6_patch14_gap3_bare0_1CellsBeyond_bright", Verdict::Refused},
    {"BottomMargin_askew1p5_4x7_patch14_gap3_bare2_2CellsBeyond_shadow", Verdict::Refused},
    {"BottomMargin_askewm1p5_4x6_patch14_gap3_bare0_1CellsBeyond_bright_premeasured", Verdict::Refused},
    {"BottomMargin_askew1p5_4x7_patch14_gap3_bare2_2CellsBeyond_shadow_premeasured", Verdict::Refused},
    // A strip in the bottom margin whole: nothing of it can be measured.
    {"Defined_BottomMargin_1x6_patch10_gap2_1RowsBeyond_tilt0p4_bright", Verdict::Refused},
    {"Defined_BottomMargin_1x6_patch10_gap2_1RowsBeyond_tilt0p4_bright_after_auto", Verdict::Refused},
    // A row of paper-white patches across every strip parts the print into two charts on one lattice.
    {"Target_51_NoSpacers_Scaled1p05_WhiteThirdRow", Verdict::Refused},
    {"Target_51_BlackWhiteSpacers_Scaled1p15_WhiteMiddleRow", Verdict::Refused},
    // A first row of paper-white patches between the first spacer and the start bar.
    {"Target_51_Unshuffled_Scaled0p95_WhiteFirstRow", Verdict::Refused},
    // A strip of paper-white patches between printed ones of touching strips, read apart on one lattice.
    {"Target_22_BlackWhiteSpacers_Scaled1p2_WhiteFirstStrip", Verdict::Refused},
    // A white outer strip printed narrower, whose start bar alone shows its end (0x00010000).
    {"Target_51_NoSpacers_Scaled1p25_WhiteLastStrip", Verdict::Refused},
    // A paper-white first patch between the start bar that touches it and the grid's first row.
    {"Target_51_NoSpacers_Scaled1p4_Unshuffled_WhiteLastStrip", Verdict::Refused},
    // A strip white but for one patch, whose alignment was bent about that patch.
    {"Defined_22_Scaled0p7_Unshuffled_WhiteButThird", Verdict::Refused},
    // The start bar and first row, parted by a white row, laid on another lattice than the rest (0x00010000).
    {"Target_51_ColouredSpacers_Scaled1p15_WhiteSecondRow", Verdict::Refused},
    // A strip white but for lone patches on the lattice of a grid of its first rows.
    {"Target_22_NoSpacers_Scaled1p15_WhiteFirstStrip", Verdict::Refused},
    // A row of two whose white patch only the row's number bounds (0x00010000).
    {"Target_22_ColouredSpacers_Scaled1p45_WhiteFirstStrip_OnePrinted", Verdict::Refused},
    // Ramps printed edge to edge whose seams show as pairs between columns and as single edges, a little off their
    // middles, between rows of very different tones. With one pair between its rows, the columns' seams are joined
    // midway, and refused by the columns' printed edges (0x00010000); without, they are joined where the scan is
    // darkest, and the rows' single edges lay the rows up to 3.1 px off their print: within 0.3 mm.
    {"EdgeToEdge_ramps_7x9_patch9p25_overlap1p45_blur1p57_tiltm0p39_shadow", Verdict::Refused},
    // Its rows lay 3.1 px off: the print ends more than 3 px from half a pitch beyond its outer patches (0x00010000).
    {"EdgeToEdge_ramps_3x4_patch9p1_overlap0p86_blur1p51_tilt0p33_shadow_paper233", Verdict::Refused},
    // A few seams that show both flanks among single edges set the gap of their direction, and the outer lines lie up
    // to 5.9 px off: the print ends that far from half a pitch beyond their patches (0x00010000 or 0x00020000).
    {"EdgeToEdge_ramps_9x7_patch6p81_overlap1p28_blur1p63_tilt0p28_shadow_paper222", Verdict::Refused},
    {"EdgeToEdge_ramps_6x12_patch6p53_overlap1p14_blur1p72_tilt1p09_bright_paper222", Verdict::Refused},
    {"EdgeToEdge_ramps_6x7_patch6p9_overlap1p08_blur1p09_tiltm0p35_bright_paper210", Verdict::Refused},
    // The same given their definitions, whose seams are left as the scan shows them: joined, the flanks that a soft
    // scan shows in short pieces and askew gave rows leaning by a quarter of a degree that passed every check.
    {"EdgeToEdge_ramps_8x12_patch9p39_overlap0p88_blur2p07_tiltm0p98_bright_defined", Verdict::Refused},
    {"EdgeToEdge_ramps_7x11_patch11p51_overlap1p15_blur1p47_tilt1p31_shadow_paper223_defined", Verdict::Refused},
    // Its patches lie off along the rows: three rows leave each gap between columns 280 px long, and those gaps, 6 px
    // wide, show their middle under some rows and both their sides under others. Each came as one line, from the votes
    // that its sides and its middle spread, a few tenths of a degree askew and up to 2.5 px beside the middle of
    // the gap's paper: the two about the third column 1.4 and 2.1 px, those about the eighth 1.5 and 2.5 px, each the
    // same way, so that those columns lie 1.6 to 2.3 px off. Read at the middles of their paper, which the scan shows
    // within a few tenths of a pixel of the print, this sheet is read within 1 px; but the lines of every narrow gap
    // move so, and of the sheets read right, 20 move by up to 1.7 px or are visited in another order, and three are
    // refused or measured 2 px off. Its eight lone lines lie 0.2 to 1.9 px off the lattice that they and the outer
    // edges give, which lies within 0.7 px of the gaps; taken at that lattice, each or those laid 0.25 degree askew
    // of the outer edges, this sheet is read within 1.5 (1.9) px, but the 2 x 16 grid on a worn sensor's scan below,
    // refused by the column beside its one line laid askew, is then measured 2.1 to 2.5 px off, its rows as they lie.
    {"FewRows_gap0p5_patch7p4_tiltm1p5_3x9_bright_darkEnds", Verdict::Imprecise},
    // Seams too narrow to show, on soft scans: the print's ends beside its light rows, found by fainter steps, lay
    // the columns evenly between them, and one of them lies 3.1 px off in the median over the rows (0x00010000).
    {"EdgeToEdge_ramps_8x10_patch10p9_overlap0p45_blur2p14_tilt0p11_shadow_paper217", Verdict::Refused},
    // Given their definitions, which lay them edge to edge: on the scan as taken, the print ends 6.3 px from half a
    // pitch beyond the last column's patches, and 3.8 and 4.6 px beyond the last column's and row's (0x00010000,
    // 0x00030000).
    {"EdgeToEdge_ramps_6x2_patch11p19_overlap0p45_blur2p15_tiltm1p48_shadow_paper213_defined", Verdict::Refused},
    {"EdgeToEdge_ramps_2x4_patch8p81_overlap1p15_blur2p2_tilt0p14_shadow_paper229_defined", Verdict::Refused},
    // Gapless dark ramps, defined by their picture, that the alignment laid a little scaled and turned about the
    // chart: the print's outline spans the defined chart, and its outer edges beyond the cells of the outer lines tell.
    {"EdgeToEdge_darkRamp_11x6_patch9_from35_step7p2_blur1p7_tilt0p7_bright_definitionMode_picture", Verdict::Refused},
    {"EdgeToEdge_darkRamp_8x10_patch10_from28_step3_tiltm0p9_shadow_definitionMode_picture", Verdict::Refused},
    {"Coordinates_BottomMargin_1x6_patch10_gap2_1RowsBeyond_tilt0p4_bright", Verdict::Refused},
    // Ramps printed edge to edge whose inner columns the line search laid beside their seams: the middles between the
    // seams either side of their patches lie off the grid's lines (0x00010000; in the definition mode, 2121).
    {"EdgeToEdge_ramps_8x5_patch10p05_overlap0p62_noise5p5_tiltm0p64_bright", Verdict::Refused},
    {"EdgeToEdge_ramps_8x3_patch11p6_overlap0p97_blur1p25_noise3_tiltm0p84_shadow_framed", Verdict::Refused},
    {"EdgeToEdge_ramps_7x7_patch8p5_overlap1p11_tiltm0p34_shadow_uneven0p04_definitionMode_softPicture",
     Verdict::Refused},
    // A ramp of four columns without seams that showed no edge between them, read as one column of three patches:
    // refused by its patches' steps of tone across them (0x00040000).
    {"EdgeToEdge_ramps_3x4_patch7p79_overlap0_blur1p66_tiltm0p59_shadow_paper209", Verdict::Refused},
    // The same kind given its definition, one edge shown as two lines that turn 0.7 degree from each other: left as
    // found, refused by the columns' pitch (0x00010000).
    {"EdgeToEdge_ramps_7x5_patch6p47_overlap0_blur1p74_tiltm1p24_bright_paper224_defined", Verdict::Refused},
    // Soft ramps without seams whose grid carried the pitch of one interval across the chart: refused by the print
    // that runs on past the far outer column's cells (0x00010000).
    {"SoftRamp_tinted_9x12_patch9p99_step2p89_blur1p23_tilt0p03_bright_uneven0p025", Verdict::Refused},
    {"SoftRamp_tinted_9x9_patch6p69_step2p04_blur2p04_tilt0p41_bright_uneven0p027", Verdict::Refused},
    // Soft ramps whose faint edges put the columns between them off the lattice laid evenly between the print's outer
    // ends (0x00010000).
    {"SoftRamp_tinted_7x8_patch9p87_step7p88_blur1p61_tilt0p23_bright_uneven0p036", Verdict::Refused},
    {"SoftRamp_4x11_patch7p78_blur1p29_tiltm0p25_shadow_uneven0p010", Verdict::Refused},
    {"SoftRamp_2x10_patch8p37_blur1p5_tiltm0p44_shadow_uneven0p019", Verdict::Refused},
    // A ramp of five in one row read as two patches each twice as wide, its first patch left out: both windows hold
    // steps of the ramp (0x00040000).
    {"SoftRamp_1x5_patch9p08_blur1p28_tilt0p31_shadow_uneven0p009", Verdict::Refused},
    // Soft ramps whose columns leaned from the print's ends, 3.8 and 3.9 px off at their first or last row, while their
    // median over the rows lay within 2.1 px of the outline (0x00010000).
    {"SoftRamp_tinted_4x8_patch8p92_step4p64_blur2p18_tiltm0p21_shadow_uneven0p009", Verdict::Refused},
    {"SoftRamp_9x5_patch11p66_blur1p67_tilt0p11_bright_uneven0p008", Verdict::Refused},
    // Printed without hairlines, its outer edge found at the cut-out's border along half its length: the first column
    // lay 3.6 to 2.0 px off, which the outline's equal margins halved (0x00010000).
    {"SoftRamp_tinted_7x8_patch9p87_step7p88_blur1p61_tilt0p23_bright_uneven0p036_nohairline", Verdict::Refused},
    // A soft ramp whose faint edges showed as pairs of lines, taken for a gap of 6.6 px that the print does not show:
    // its columns stood 3.3 px a pitch too far apart, the outer ones 4 px off (0x00010000).
    {"SoftRamp_8x3_patch9p26_blur1p1_tilt1p22_bright_uneven0p027", Verdict::Refused},
    // Given their definitions: the masked scans' borders lay inside the print's ends, where the outline could not be
    // judged, and the columns lay 4.2 px off (0x00010000, judged on the scan as taken).
    {"SoftRamp_3x11_patch10p38_blur1p31_tilt0p13_shadow_uneven0p017_defined", Verdict::Refused},
    {"SoftRamp_8x12_patch8p52_blur2p02_tilt0p26_shadow_uneven0p021_defined", Verdict::Refused},
    // Given its definition, a grid that took a faint edge's two lines for a gap, its outer columns 2.8 px each too far
    // apart from where the print's ends put them, 4.6 px off in all, which the masked scan's border hid (0x00010000).
    {"SoftRamp_7x11_patch6p1_blur2p14_tiltm0p11_shadow_uneven0p014_defined", Verdict::Refused},
    // Given their definitions, grids 3.2 px short a pitch over two columns, or with a column laid along a faint edge
    // seen askew, whose print ends off half a pitch beyond their outer columns' middles (0x00010000).
    {"SoftRamp_8x2_patch11p54_blur1p85_tiltm1p32_shadow_uneven0p015_defined", Verdict::Refused},
    {"SoftRamp_4x4_patch11p21_blur1p12_tiltm1p15_bright_uneven0p011_defined", Verdict::Refused},
    // A light paper on the bright backing whose edges were not found, cut out whole: its margins beside the print
    // were laid as rows and columns of patches, 38 px off, 28 visits on bare paper (0x00400000).
    {"SoftRamp_8x8_patch6p5_blur1p94_tilt1p49_bright_uneven0p024_nohairline", Verdict::Refused},
    // A ramp of two columns whose one edge between them showed a second line 0.85 degree askew: the second column,
    // laid along it, leaned 4.1 px from the first (0x00010000).
    {"SoftRamp_6x2_patch9p7_blur1p63_tiltm0p01_shadow_uneven0p026", Verdict::Refused},
    // Its paper's left edge lies beyond the sensor: the coordinates have no edge to be laid from.
    {"Coordinates_LeftEdgeBeyondTheSensor_4x5_patch12_gap2_bright", Verdict::Refused},
    // The feed drew the paper longer than given, by what would move its lowest patches 3.6 to 12 px.
    {"Coordinates_Stretched0p4pc_4x6_patch10p2_gap2p3_low_tiltm1p2_bright", Verdict::Refused},
    {"Coordinates_Stretched0p3pc_7x8_patch8p7_gap2p6_tiltm1_bright", Verdict::Refused},
    // The paper finder took the print's edges for those of a paper nearly as bright as the backing.
    {"Coordinates_BrightPaper234_6x8_patch6p95_gap0_tiltm1p15_bright", Verdict::Refused},
    {"Coordinates_BrightPaper234_6x5_patch8p76_gap4p99_A4_tilt0p05_bright", Verdict::Refused},
    // The alignment settled a row off the print: one outer row lies on bare paper, the last printed row beyond the
    // other end.
    {"DefinedSmallGapless_14x10_patch3p95_tiltm0p36_bright_70960", Verdict::Refused},
    {"DefinedSmallGapless_13x11_patch3p25_tilt0p27_shadow_90544", Verdict::Refused},
    {"DefinedSmallGapless_11x13_patch3p8_tiltm0p92_shadow_22305", Verdict::Refused},
    // A chart cut out beside the one read gave no grid, and its patches would go unmeasured.
    {"Target_22_Scaled1p1_WhiteButFour_tiltm0p01_soft", Verdict::Refused},
    {"Target_22_Scaled1p1_WhiteButFour_tiltm0p01", Verdict::Refused},
    {"Target_CM_BlackWhiteSpacers_Scaled1p16_WhiteSixthRow_tilt1p16", Verdict::Refused},
    {"Target_CM_BlackWhiteSpacers_Scaled1p16_WhiteSixthRow_tiltm0p4_shadow", Verdict::Refused},
    // Every column steps over a row that the scan does not tell from the paper.
    {"RowsAlone_6x5_patch10p7x8p9_gaps1p45x2p85_lightRow252_tilt0p98_shadow_noisy", Verdict::Refused},
    // Its frame's edges, far round it and its title, outvoted its patches': no row was read.
    {"Framed_6x3_patch6p45_gap2p25_titleInside_frame17p38_besideGapless3x6_tint0p97_tilt0p95_shadow", Verdict::Refused},
    // An outer row a few levels under the paper, beyond the chart's cut-out, would not be measured.
    {"FaintLastRow250_10x5_patch5p7x8p25_gap0p55_numbers_tiltm1p5_bright_blur1p35", Verdict::Refused},
    {"FaintFirstRow247_4x6_patch7p5_gap3p75_letters_title_below_tilt1p28_bright_noise2p5", Verdict::Refused},
    {"LightColumn243_5x2_patch5p95_gaps5p95x3p55_numbers_tiltm1p07_shadow_noise3p5", Verdict::Refused},
    {"GaplessChartBeside_6x3_patch11p45_gap0_right2x5p7p4_tilt0p54_shadow", Verdict::Refused},
    {"LightInnerColumn247_10x7_patch8p55x11p2_gap0p8_ramps_numbers_tint0p95_tiltm1p28_shadow", Verdict::Refused},
    {"LightEndPatch246_6x7_patch8p8_gaps0p7x4p35_target_tiltm1p32_bright_noise2p5_uneven0p04_blur2p1",
     Verdict::Refused},
    // A column cut out alone is read as a strip of a lower confidence than the grid below, and set aside.
    {"ColumnsApart_9x9_patch7p05x13p4_gaps5p4x1p9_below7_4x3p13x8p9_tiltm0p69_shadow_offm763", Verdict::Refused},
    {"ColumnApart_9x1_patch7p05x13p4_below7_4x3p13x8p9_tiltm0p69_shadow_offm763", Verdict::Refused},
    {"Target_CM_NoSpacers_Unshuffled_A4_FaintRowApart", Verdict::Refused},
    // The strip's paper-white end shows no edge, and its cell was laid a gap long, off its print.
    {"DefinedAuto_4x1_patch6p8_gap0p55_tilt1p2_shadow_ramps_white0x0", Verdict::Refused},
    // Staggered rows of patches about three gaps wide, read at a third of the pitch.
    {"StaggeredRows_8x2_patch13p85_gap4p25_tiltm1p19_bright", Verdict::Refused},
    {"StaggeredRows_5x5_patch13p2_gap5p05_tilt0p83_bright", Verdict::Refused},
    // The same, two by two between rows of narrow unlike patches.
    {"StaggeredRowsBetweenUnlikeRows_9x2_patch13p85_gap4p25_tilt0p35_bright", Verdict::Refused},
    {"StaggeredRowsBetweenUnlikeRows_9x2_patch13p85_gap4p25_tilt0p2_bright", Verdict::Refused},
    {"StaggeredRowsBetweenUnlikeRows_6x2_patch13p85_gap4p25_tilt0p2_bright", Verdict::Refused},
    {"StaggeredRowsBetweenUnlikeRows_12x2_patch13p85_gap4p25_tilt0p2_bright", Verdict::Refused},
    // A start bar's cell lies across the break that the page's caption cuts in it.
    {"Target_51_BlackWhiteSpacers_Scaled1p24_StartBarCutByTheCaption", Verdict::Refused},
    // Staggered rows whose gaps along them are about a patch wide, read as a checkerboard at half the pitch.
    {"StaggeredRows_8x5_patch5p25_gaps5p4x0p8_tilt0p31_shadow", Verdict::Refused},
    // The same, with paper-white patches among the gaps.
    {"StaggeredRows_4x6_patch9p85_gaps5p8x5p8_tiltm0p5_shadow_noise4", Verdict::Refused},
    // Staggered rows of near-even ramp steps, parted by hairline gaps, read at half the pitch.
    {"StaggeredRows_4x9_patch13p5_gaps0p1x0p1_tilt0p76_shadow", Verdict::Refused},
    // The same without gaps: each row ends in one cell of bare paper, at alternate ends.
    {"StaggeredRows_3x3_patch11p75_gapless_ramps_tilt1p32_bright", Verdict::Refused},
    // The same, the last row a patch short.
    {"StaggeredRows_8x2_patch12p85_gapless_shortLastRow_ramps_tiltm0p61_bright_noise3", Verdict::Refused},
    // The same, rows of four patches and of three by turns.
    {"StaggeredRows_6x4_patch12p4_gapless_fourAndThreeByTurns_ramps_tilt0p72_bright", Verdict::Refused},
    // Staggered rows with paper-white patches among their gaps and a mark in one gap, refused for the checkerboard
    // their gaps make.
    {"StaggeredRows_5x4_patch8_gaps8x0p8_twoWhite_mark200_tilt0p3_shadow", Verdict::Refused},
    {"StaggeredRows_5x4_patch8_gaps8x0p8_twoWhite_mark200_tiltm0p6_shadow", Verdict::Refused},
    {"StaggeredRows_5x4_patch8_gaps8x0p8_twoWhite_mark120_tilt0p3_shadow", Verdict::Refused},
    {"StaggeredRows_5x4_patch8_gaps8x0p8_twoWhite_mark120_tiltm0p6_shadow", Verdict::Refused},
    // Charts most of whose patches print the paper's white, their print on one colour of a checkerboard laid on the
    // cells but for a cell: staggered rows read at half the pitch, with paper-white patches among the gaps and a mark
    // in a gap, look so too.
    {"MostlyPaperWhite_diagonal4x4_gap0_tilt0_shadow", Verdict::Refused},
    {"MostlyPaperWhite_diagonal4x4_gap0_tilt0p6_shadow", Verdict::Refused},
    {"MostlyPaperWhite_diagonal4x4_gap1_tilt0_shadow", Verdict::Refused},
    {"MostlyPaperWhite_diagonal4x4_gap1_tilt0p6_shadow", Verdict::Refused},
    {"MostlyPaperWhite_eight4x4_gap0_tilt0_shadow", Verdict::Refused},
    {"MostlyPaperWhite_eight4x4_gap0_tilt0p6_shadow", Verdict::Refused},
    {"MostlyPaperWhite_eight4x4_gap1_tilt0_shadow", Verdict::Refused},
    {"MostlyPaperWhite_eight4x4_gap1_tilt0p6_shadow", Verdict::Refused},
    {"MostlyPaperWhite_six4x5_gap0_tilt0_shadow", Verdict::Refused},
    {"MostlyPaperWhite_six4x5_gap0_tilt0p6_shadow", Verdict::Refused},
    {"MostlyPaperWhite_six4x5_gap1_tilt0_shadow", Verdict::Refused},
    {"MostlyPaperWhite_six4x5_gap1_tilt0p6_shadow", Verdict::Refused},
};

bool IsStrict()
{
    const char* strict = std::getenv("KQ5_SWEEP_STRICT");
    return strict && std::string(strict) == "1";
}

/// The scan with the printed centres in green and the visits in red, numbered in measuring order.
cv::Mat Picture(const cv::Mat& scan, const std::vector<PrintedPatch>& printed, const tZEZ_PatchPositionData& record)
{
    cv::Mat picture;
    cv::cvtColor(scan, picture, cv::COLOR_GRAY2BGR);
    std::vector<cv::Point> drawn;
    for (const PrintedPatch& patch : printed) {
        cv::drawMarker(picture, patch.centre, {0, 200, 0}, cv::MARKER_CROSS, 15, 1);
        drawn.push_back(patch.centre);
    }
    const auto count = std::min<std::uint32_t>(record.wholeSequenceCount, PATCH_MAX);
    for (std::uint32_t visit = 0; visit < count; ++visit) {
        const auto& entry = record.patches[record.sequence[visit]];
        const cv::Point2d point(entry.x, entry.y);
        cv::drawMarker(picture, point, {0, 0, 255}, cv::MARKER_TILTED_CROSS, 11, 1);
        cv::putText(picture, std::to_string(visit), point + cv::Point2d(4, -4), cv::FONT_HERSHEY_PLAIN, 0.8,
                    {0, 0, 255});
        drawn.emplace_back(point);
    }
    if (drawn.empty())
        return picture;
    constexpr int kBorder = 120;
    const cv::Rect around = cv::boundingRect(drawn);
    const cv::Rect frame(around.tl() - cv::Point(kBorder, kBorder), around.size() + cv::Size(2 * kBorder, 2 * kBorder));
    return picture(frame & cv::Rect({}, picture.size()));
}

/// While it lives, the recognition writes its log and debug images into a folder of its own, if one is asked for.
class DebugFolder {
public:
    explicit DebugFolder(const std::string& name)
    {
        const char* root = std::getenv("KQ5_SWEEP_DEBUG");
        if (!root)
            return;
        const std::filesystem::path folder = std::filesystem::path(root) / name;
        std::filesystem::create_directories(folder);
        gDebugPath = folder.string() + "/";
        gl_LogFileCount = 0;
        isOpen_ = Log_open_("sweep", 1);
    }

    ~DebugFolder()
    {
        if (isOpen_)
            Log_close_("sweep", 2, true);
        gDebugPath.clear();
    }

    DebugFolder(const DebugFolder&) = delete;
    DebugFolder& operator=(const DebugFolder&) = delete;

private:
    bool isOpen_ = false;
};

/// The visits whose patch the layout that a pre-measurement hands to the host does not hold: their measured values
/// would reach the host under no patch of it. The key table names a visited patch in the layout where it renumbers it.
int VisitsOutsideTheLayout(const tZEZ_PatchPositionData& record, const tKQ5_ChartLayout& layout)
{
    const std::uint32_t areas = std::min<std::uint32_t>(layout.allAreaCount, AREA_MAX);
    int outside = 0;
    for (const auto index : std::span(record.sequence, std::min<std::uint32_t>(record.wholeSequenceCount, PATCH_MAX))) {
        const tZEZ_PatchPositionData::PatchKey visited = record.patches[index].key;
        tZEZ_PatchPositionData::PatchKey key = visited;
        kq5::Core().GetBuffer().GetChartDefPosition(&key, visited);
        const tKQ5_AreaLayout* area = key.area < areas ? &layout.layouts[key.area] : nullptr;
        if (!area || key.column >= area->columns || key.row * area->columns + key.column >= area->patches)
            ++outside;
    }
    return outside;
}

class Sweep : public testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, VisitsEveryPatchOnceInItsPlaceOrRefusesTheSheet)
{
    const SweepCase& test = GetParam();
    const Prepared setup = test.make();
    const cv::Mat pixels = (setup.scanned ? *setup.scanned : setup.sheet).Scan().image;
    const tKQ5_Image scan{KQ5_SCAN_WIDTH, static_cast<unsigned>(pixels.rows), 8, pixels.data};

    const DebugFolder debug(test.name);
    Outcome outcome;
    int offTheLayout = 0;
    const auto record = std::make_unique<tZEZ_PatchPositionData>();
    const auto recognise = [&](KQ5_eRecogMode mode, const tKQ5_Image* given) {
        return ZEZ_PatchRecognition(&outcome.confidence, record.get(), mode, given,
                                    setup.chart ? &*setup.chart : nullptr, setup.colours ? &*setup.colours : nullptr);
    };
    if (setup.preMeasured) {
        const tZEZ_PreMeasurementInput input{pixels.data, KQ5_SCAN_WIDTH, static_cast<unsigned>(pixels.rows),
                                             KQ5_PREMEASURE_AUTO, MEASUREMENT_NORMAL};
        const auto found = std::make_unique<tZEZ_PreMeasurementResult>();
        outcome.result = ZEZ_PreMeasurement(found.get(), &input);
        kq5::Core().GetBuffer().ReadPatchPositionData(record.get());
        outcome.confidence = outcome.result == 0 ? static_cast<unsigned>(kq5::Core().GetConfidence()) : 0;
        if (outcome.result == 0)
            offTheLayout = VisitsOutsideTheLayout(*record, found->layout);
    } else {
        outcome.result = recognise(setup.firstMode.value_or(setup.mode), &scan);
        if (setup.repeated && outcome.result == 0)
            outcome.result = recognise(setup.mode, nullptr);
    }
    outcome.premeasurementError = KQ5_GetPremeasurementError(nullptr, nullptr);
    outcome.record = record.get();
    Judgement judgement = Judge(outcome, setup.sheet, setup.printed, setup.patchLikeMarks);
    if (judgement.verdict != Verdict::Refused && offTheLayout > 0) {
        judgement.verdict = Verdict::Wrong;
        judgement.detail += (judgement.detail.empty() ? "" : ", ") + std::to_string(offTheLayout) + " off the layout";
    }
    std::printf("SWEEP %s|%s|%s|%.2f|%s|result %d, confidence 0x%08x, %u areas, %u patches, %u visits\n",
                test.kind.c_str(), test.name.c_str(), NameOf(judgement.verdict), judgement.worst,
                judgement.detail.c_str(), outcome.result, outcome.confidence, record->areaCount, record->patchCount,
                record->wholeSequenceCount);
    if (std::getenv("KQ5_SWEEP_VISITS")) {
        for (const auto index :
             std::span(record->sequence, std::min<std::uint32_t>(record->wholeSequenceCount, PATCH_MAX))) {
            const auto& entry = record->patches[index];
            std::printf("VISIT %s %u %u %u %.3f %.3f\n", test.name.c_str(), entry.key.area, entry.key.row,
                        entry.key.column, entry.x, entry.y);
        }
    }
    if (const char* folder = std::getenv("KQ5_SWEEP_PICTURES"))
        cv::imwrite(std::string(folder) + "/" + test.name + ".png", Picture(pixels, setup.printed, *record));

    const auto today = kNotRightToday.find(test.name);
    const bool mayRefuse = today != kNotRightToday.end() && test.expect == Expect::RightOrRefused;
    const bool passes = judgement.verdict == Verdict::Right || (mayRefuse && judgement.verdict == Verdict::Refused);
    if (!passes && !IsStrict() && today != kNotRightToday.end() && today->second == judgement.verdict)
        GTEST_SKIP() << "fails as it did: " << NameOf(judgement.verdict) << ", " << judgement.detail;
    EXPECT_TRUE(passes) << NameOf(judgement.verdict) << ": " << judgement.detail;
}

INSTANTIATE_TEST_SUITE_P(All, Sweep, testing::ValuesIn(AllCases()), testing::PrintToStringParamName());

} // namespace
} // namespace test
