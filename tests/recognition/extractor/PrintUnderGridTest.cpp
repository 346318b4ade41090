// The print under a recognised grid: patches that hold faint steps of a tone ramp, also in rows found one by one and
// each read as one patch, grids that rows of the paper's grey break in two (also where the part beyond was set aside,
// and where a single line runs on from one line of a grid),
// touching strips read apart on one lattice with the paper's grey between them, gapless parts of one lattice out of
// any layout of two charts,
// a strip set aside over a grid that ends early, with print beyond it,
// cells left out of charts of one grid (a short line of separate patches filled up only from a line of its own print,
// and a paper-white patch that its number shows past the end of the last row found as a chart),
// patches of ink left out beyond a grid's outer line, a lone patch against a gapless grid,
// two parts of one print whose outer lines lie apart where the
// print ends in one place, lines of one grid whose
// patches differ in size, a line that leans from the others, bare cells of a short column carried on at the slope of
// a column found askew of its print, lines that stray from one pitch or from the chart's
// lattice, a patch whose own edges put it off the grid's line or, along both axes, off its middle (also where only two
// patches of a small chart show their edges), a single patch whose grid took its outline for an edge, gapless
// neighbours of one grey read as one patch of a small chart, a half pitch among patches of the paper's white or over
// staggered columns whose neighbours share a grey across a spacer, a grid with gaps that parts one patch in two, a
// grid of three cells to each patch of staggered rows (but not three like patches beside paper-white ones between rows
// of unlike patches), a checkerboard of bare paper among staggered rows' patches (also where some of them print paper
// white, but not a mostly paper-white chart with print on both colours of the board), a half pitch over staggered ramp
// steps, gapless or parted by hairline gaps, outer patches narrower than the grid's (also a paper-white outer strip
// whose one printed cell shows its end, but not the numbers of a light one), an outer line printed wider and laid on
// the others' pitch, a single column that runs on over bare paper, ends in a cell of bare paper off its pitch or leans
// from its print towards patches that show no edges, bare paper between small charts off their lattice, bare cells of a
// short print beside another a space apart that is not their gap, an outer line that a bar beside the chart drew out,
// touching neighbours that a wider pitch puts off centre, a strip's rows that the ends of a block of one colour space
// off centre, separate patches whose grid took in a gap, bare cells at a line's end beside another chart's patches
// (also where a light one shows only fainter edges), an outer line of another chart's patches (but not numbers printed
// in the first row's patches), a lone mark in line with a row or below a single strip, to which the grid was drawn out
// over bare paper, a short last line of one patch laid beside it, an outer line whose print lies between bare cells,
// the rows of a two-row grid beside the print, a strip in line whose patches lie a part of a patch off the grid that
// runs on over them (but not a number printed in every patch), a list laid off its print (also the grid of a chart of
// two or three patches, and one laid on the paper between its print), lines found one by one that reach over bare paper
// (also where their ends lie beyond the margins), a patch that two charts measure, print cut out as a chart that shows
// patches, or only a QR symbol, a gradient or a photo, most of a sheet's separate patches in no list, an oblong patch
// or a block of gapless patches of one colour in no list, a light patch beside a small chart in no list, a lone patch
// gathered with separate patches in no cell, and separate patches cut out with a gapless chart in no cell; a list laid
// turned or stretched about the patches that show edges, which carries its white ones off their print; and a grid whose
// lines scatter laid on the lattice of its print, but not where the print shows no one lattice, or too little of it; a
// defined grid read at another pitch than the alignment laid its area at; an alignment of another size than defined
// whose patches show the defined size; and light patches whose edge against a paper-white line, carried over the list,
// puts that line off its print; and an outer column of paper-white patches that leans from the straight ends of the
// spacer bars beside it; and a grid whose boundaries lie beside the dark lines printed over a gapless chart's.

#include "extractor/PrintUnderGrid.h"
#include "foundation/Parameters.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ZR::ConfidenceFlag;

constexpr int kSide = 120;
constexpr int kRows = 2;
constexpr int kColumns = 3;
constexpr int kLeft = 100;
constexpr int kTop = 100;

/// Gives a scan the noise of the scanner, drawn from `seed`.
void AddScannerNoise(cv::Mat& scan, std::uint64_t seed)
{
    cv::Mat noise(scan.size(), CV_16SC1);
    cv::theRNG().state = seed;
    cv::randn(noise, 0, 2);
    cv::Mat noisy;
    scan.convertTo(noisy, CV_16SC1);
    noisy += noise;
    noisy.convertTo(scan, CV_8UC1);
}

/// A grey scan with the noise of the scanner, whose patch (row, column) is painted by `paint` into its box.
cv::Mat Scan(const std::function<void(cv::Mat, int, int)>& paint, int rows = kRows, int columns = kColumns)
{
    cv::Mat scan(kTop * 2 + rows * kSide, kLeft * 2 + columns * kSide, CV_8UC1, cv::Scalar(230));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            paint(scan(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide)), row, column);
    }
    AddScannerNoise(scan, 7);
    return scan;
}

/// The grid that the scan's boxes make.
ZR::PatchList Grid(int rows = kRows, int columns = kColumns)
{
    ZR::PatchList list;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            ZR::Patch patch;
            const cv::Rect box(kLeft + column * kSide, kTop + row * kSide, kSide, kSide);
            patch.rect = ZR::ImageRect::FromCvRect(box);
            patch.center = {box.x + kSide / 2.0, box.y + kSide / 2.0};
            patch.row = static_cast<std::uint16_t>(row);
            patch.column = static_cast<std::uint16_t>(column);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows);
    list.cols_ = static_cast<unsigned>(columns);
    list.patchSize_ = cv::Size2f(kSide, kSide);
    list.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(kLeft, kTop, columns * kSide, rows * kSide));
    return list;
}

/// A scan of cells drawn by letter, a string to each row: '.' is bare paper, a letter a patch of the grey that `grey`
/// gives it.
cv::Mat ScanOfLetters(const std::vector<std::string>& rows, const std::function<int(char)>& grey)
{
    return Scan(
        [&](cv::Mat box, int row, int column) {
            const char cell = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            box.setTo(cell == '.' ? 230 : grey(cell));
        },
        static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
}

/// The grid of a scan drawn by letter.
ZR::PatchList GridOfLetters(const std::vector<std::string>& rows)
{
    return Grid(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
}

/// The bits that say the grid's lines lie beside their print.
constexpr ConfidenceFlags kDeviations = kPatchWidthDeviationError | kPatchHeightDeviationError;

/// Patches `gap` px apart with the paper's grey between them, so that every edge shows, in four tones by the diagonal.
cv::Mat GappedScan(int gap, int rows, int columns)
{
    return Scan(
        [gap](cv::Mat box, int row, int column) {
            box(cv::Rect(gap / 2, gap / 2, kSide - gap, kSide - gap)).setTo(40 + 30 * ((row + column) % 4));
        },
        rows, columns);
}

/// Moves the grid's patches that `which` picks by `by`, as a grid laid beside its print puts them.
void MovePatches(ZR::PatchList& list, const std::function<bool(const ZR::Patch&)>& which, cv::Point2d by)
{
    for (ZR::Patch& patch : list.patches_) {
        if (which(patch))
            patch.center = {patch.center.x + by.x, patch.center.y + by.y};
    }
}

/// The grid of such a scan, whose patches are their printed size, less `shortBy` pixels.
ZR::PatchList GappedGrid(int gap, int rows, int columns, double shortBy = 0)
{
    ZR::PatchList list = Grid(rows, columns);
    list.patchSize_ = cv::Size2d(kSide - gap - shortBy, kSide - gap - shortBy);
    return list;
}

/// The count bit that CheckPrintUnderGrid raises on `scan` for the grid of `rows` by `columns` patches `gap` px apart
/// on a pitch of kSide, with or without a definition.
ConfidenceFlags CountMismatchOfGappedGrid(const cv::Mat& scan, int gap, int rows, int columns, bool defined = false)
{
    ZR::PatchList list = GappedGrid(gap, rows, columns);
    list.meanInterval_ = {kSide, kSide};
    return ZR::CheckPrintUnderGrid(scan, list, defined) & kPatchCountMismatchError;
}

int Tone(int row, int column)
{
    return 60 + 20 * (row * kColumns + column);
}

/// Each box filled with `steps` tones 2 levels apart, side by side across the axis (0 for x, 1 for y), rising with the
/// tones of the boxes along it (or, where `rise` gives -1 for the box, falling).
std::function<void(cv::Mat, int, int)> Steps(int steps, int axis, std::function<int(int, int)> rise = {})
{
    return [=](cv::Mat box, int row, int column) {
        const int sign = rise ? rise(row, column) : 1;
        for (int step = 0; step < steps; ++step) {
            const int from = step * kSide / steps;
            const int to = (step + 1) * kSide / steps;
            const cv::Rect part = axis == 0 ? cv::Rect(from, 0, to - from, kSide) : cv::Rect(0, from, kSide, to - from);
            box(part).setTo(Tone(row, column) + sign * 2 * step);
        }
    };
}

/// Solid patches, but for column `column` below its first `printed` rows, which is the paper's grey `paper`: a short
/// column that the grid filled up with bare cells.
std::function<void(cv::Mat, int, int)> ShortColumn(int column, int printed, int paper)
{
    return [=](cv::Mat box, int row, int at) {
        if (at == column && row >= printed)
            box.setTo(paper);
        else
            Steps(1, 0)(box, row, at);
    };
}

/// Row 1 with the tones of row 0 in the other order, its boxes falling along x: a ramp the other way.
void BackwardsSecondRow(cv::Mat box, int row, int column)
{
    if (row == 0)
        return Steps(2, 0)(box, row, column);
    const int tone = Tone(0, kColumns - 1 - column) + 100;
    box(cv::Rect(0, 0, kSide / 2, kSide)).setTo(tone + 2);
    box(cv::Rect(kSide / 2, 0, kSide - kSide / 2, kSide)).setTo(tone);
}

TEST(PrintUnderGrid, RefusesPatchesThatHoldStepsOfARamp)
{
    const struct {
        const char* sheet;
        std::function<void(cv::Mat, int, int)> paint;
        ConfidenceFlags expected;
    } cases[] = {
        {"solid patches", Steps(1, 0), 0},
        {"two steps across x", Steps(2, 0), kPatchWidthMismatchError},
        {"three steps across x", Steps(3, 0), kPatchWidthMismatchError},
        {"three steps across y", Steps(3, 1), kPatchHeightMismatchError},
        {"one patch beside a blot",
         [](cv::Mat box, int row, int column) { Steps(row == 0 && column == 0 ? 2 : 1, 0)(box, row, column); }, 0},
        {"a ramp each way", BackwardsSecondRow, kPatchWidthMismatchError},
        // Mottled ink: each patch lighter on one side, but not with the run of the tones along the line.
        {"mottle against the tones", Steps(2, 0, [](int, int) { return -1; }), 0},
        {"mottle this way and that", Steps(2, 0, [](int row, int column) { return (row + column) % 2 ? -1 : 1; }), 0},
        {"mottle this way and that across y",
         Steps(2, 1, [](int row, int column) { return (row + column) % 2 ? -1 : 1; }), 0},
    };
    for (const auto& [sheet, paint, expected] : cases) {
        for (const bool defined : {false, true}) {
            const ConfidenceFlags flags = ZR::CheckPrintUnderGrid(Scan(paint), Grid(), defined);
            EXPECT_EQ(flags & (kPatchWidthMismatchError | kPatchHeightMismatchError), expected)
                << sheet << (defined ? ", defined" : "");
        }
    }
}

TEST(PrintUnderGrid, RefusesStepsOfARampBesideAnOuterColumnOfOnePatchEach)
{
    // Of two rows of three, the cells beyond the first (or an inner) column hold steps of a ramp in both patches of the
    // first row and in one of the second, and the rest one patch each: a wider outer column that set the grid's pitch
    // holds its one patch in every cell, and keeps the share of those that change under half.
    const auto stepsIn = [](std::set<std::pair<int, int>> stepped) {
        return [=](cv::Mat box, int row, int column) {
            Steps(stepped.contains({row, column}) ? 2 : 1, 0)(box, row, column);
        };
    };
    const struct {
        const char* sheet;
        std::function<void(cv::Mat, int, int)> paint;
        ConfidenceFlags expected;
    } cases[] = {
        {"beside a first column of one patch each", stepsIn({{0, 1}, {0, 2}, {1, 1}}), kPatchWidthMismatchError},
        {"beside a last column of one patch each", stepsIn({{0, 0}, {0, 1}, {1, 1}}), kPatchWidthMismatchError},
        {"beside an inner column of one patch each", stepsIn({{0, 0}, {0, 2}, {1, 0}}), 0},
    };
    for (const auto& [sheet, paint, expected] : cases) {
        const ConfidenceFlags flags = ZR::CheckPrintUnderGrid(Scan(paint), Grid(), false);
        EXPECT_EQ(flags & (kPatchWidthMismatchError | kPatchHeightMismatchError), expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesStepsOfARampBesideAnOuterColumnInAGridOfTwoColumns)
{
    // Of three rows of two, the first column holds one patch in each cell, as a first column as wide as the two steps
    // beside it holds where the grid took them for one patch; its tones lie against the way the steps run, so that
    // no row of two windows shows a ramp, and the second column's steps are judged alone.
    const auto beside = [](int first, std::function<int(int, int)> rise) {
        return [=](cv::Mat box, int row, int column) {
            if (column == 0)
                box.setTo(first + 5 * row);
            else
                Steps(2, 0, rise)(box, row, column);
        };
    };
    const auto falling = [](int, int) { return -1; };
    const struct {
        const char* sheet;
        std::function<void(cv::Mat, int, int)> paint;
        ConfidenceFlags expected;
    } cases[] = {
        {"steps rising beside lighter patches", beside(200, {}), kPatchWidthMismatchError},
        {"steps falling beside darker patches", beside(20, falling), kPatchWidthMismatchError},
        {"mottle this way and that beside lighter patches", beside(200, [](int row, int) { return row % 2 ? -1 : 1; }),
         0},
        {"one patch each in both columns", Steps(1, 0), 0},
    };
    for (const auto& [sheet, paint, expected] : cases) {
        const ConfidenceFlags flags = ZR::CheckPrintUnderGrid(Scan(paint, 3, 2), Grid(3, 2), false);
        EXPECT_EQ(flags & (kPatchWidthMismatchError | kPatchHeightMismatchError), expected) << sheet;
    }
}

TEST(PrintUnderGrid, ReadsTwoColumnsOfSolidPatchesUnderAFadeAcrossThePage)
{
    // Three gapless rows of two solid patches, the first column lighter, under a fade of up to 2 levels in 70 px across
    // the page: each window changes a little across it, the lighter column's against the darker's way, and neither
    // column holds the steps of a ramp.
    for (const double slope : {0.0, 1.0 / 70, 1.5 / 70, 2.0 / 70}) {
        cv::Mat scan =
            Scan([](cv::Mat box, int row, int column) { box.setTo(column == 0 ? 190 + 5 * row : 90 + 7 * row); }, 3, 2);
        cv::Mat faded;
        scan.convertTo(faded, CV_32FC1);
        for (int x = 0; x < faded.cols; ++x)
            faded.col(x) += slope * x;
        faded.convertTo(scan, CV_8UC1);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(3, 2), false) &
                      (kPatchWidthMismatchError | kPatchHeightMismatchError),
                  0U)
            << slope;
    }
}

/// Patches of side kSide without gaps from (kLeft, kTop): the grid's rows `rows` and columns `columns`, numbered from 0
/// and moved by `shift` pixels.
ZR::PatchList Part(cv::Range rows, cv::Range columns, cv::Point2d shift = {})
{
    ZR::PatchList list;
    for (int row = rows.start; row < rows.end; ++row) {
        for (int column = columns.start; column < columns.end; ++column) {
            ZR::Patch patch;
            const cv::Point2d corner = cv::Point2d(kLeft + column * kSide, kTop + row * kSide) + shift;
            patch.center = {corner.x + kSide / 2.0, corner.y + kSide / 2.0};
            patch.rect = ZR::ImageRect::FromCvRect(cv::Rect(cvRound(corner.x), cvRound(corner.y), kSide, kSide));
            patch.row = static_cast<std::uint16_t>(row - rows.start);
            patch.column = static_cast<std::uint16_t>(column - columns.start);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows.size());
    list.cols_ = static_cast<unsigned>(columns.size());
    list.patchSize_ = cv::Size2f(kSide, kSide);
    list.meanInterval_ = {static_cast<float>(kSide), static_cast<float>(kSide)};
    const cv::Point2d corner = cv::Point2d(kLeft + columns.start * kSide, kTop + rows.start * kSide) + shift;
    list.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(cvRound(corner.x), cvRound(corner.y),
                                                    static_cast<int>(columns.size()) * kSide,
                                                    static_cast<int>(rows.size()) * kSide));
    return list;
}

TEST(PrintUnderGrid, RefusesAGridOfThreePatchesOnlyWhereEachHoldsStepsOfARamp)
{
    // One row of three columns: a ramp of rows whose edges between them showed none.
    const ZR::PatchList grid = Part({0, 1}, {0, 3});
    const struct {
        const char* sheet;
        std::function<void(cv::Mat, int, int)> paint;
        ConfidenceFlags expected;
    } cases[] = {
        {"each of three holds steps", Steps(3, 1), kPatchHeightMismatchError},
        {"two of three hold steps",
         [](cv::Mat box, int row, int column) { Steps(column == 1 ? 1 : 3, 1)(box, row, column); }, 0},
    };
    for (const auto& [sheet, paint, expected] : cases) {
        const ConfidenceFlags flags = ZR::CheckPrintUnderGrid(Scan(paint), grid, false);
        EXPECT_EQ(flags & kPatchHeightMismatchError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesLinesOfARampFoundOneByOneThatEachTookForOnePatch)
{
    // Four rows, each found as a chart of a single patch as wide as the print.
    constexpr int kLines = 4;
    std::vector<ZR::PatchList> rows;
    for (int row = 0; row < kLines; ++row)
        rows.push_back(Part({row, row + 1}, {0, 1}));
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        std::array<bool, 2> expected;
    } cases[] = {
        {"steps across x in every row", Scan(Steps(3, 0), kLines, 1), rows, {true, false}},
        {"steps across x, every other row the other way",
         Scan(Steps(3, 0, [](int row, int) { return row % 2 ? -1 : 1; }), kLines, 1),
         rows,
         {true, false}},
        {"solid rows", Scan(Steps(1, 0), kLines, 1), rows, {false, false}},
        {"too few rows to tell", Scan(Steps(3, 0), kLines, 1), {rows.begin(), rows.begin() + 2}, {false, false}},
    };
    for (const auto& [sheet, scan, lists, expected] : cases)
        EXPECT_EQ(ZR::HoldRampSteps(scan, lists), expected) << sheet;
}

/// The list with its patches measured `share` taller, as spacers along a single row make them.
ZR::PatchList Taller(ZR::PatchList list, double share)
{
    list.patchSize_.height *= static_cast<float>(share);
    return list;
}

/// The list with its patches `share` times as wide, and its pitch across too where `pitchToo`: a strip target prints
/// some strips wider than others, and a list may take its patches' width from those.
ZR::PatchList Wider(ZR::PatchList list, double share, bool pitchToo = false)
{
    list.patchSize_.width *= static_cast<float>(share);
    if (pitchToo)
        list.meanInterval_.x *= static_cast<float>(share);
    return list;
}

/// A gapless grid of 7 rows and 6 columns on paper of grey 230, whose row (or column) `paper` has that grey; 23 stands
/// for rows (or columns) 2 and 3, and -1 for none.
cv::Mat BrokenGrid(int paper, bool columns)
{
    cv::Mat image(kTop * 2 + 7 * kSide, kLeft * 2 + 6 * kSide, CV_8UC1, cv::Scalar(230));
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 6; ++column) {
            const int line = columns ? column : row;
            const int tone = line == paper || (paper == 23 && (line == 2 || line == 3)) ? 230 : 40 + 25 * column;
            image(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide)).setTo(tone);
        }
    }
    return image;
}

/// The scan with the paper's grey below row `row`.
cv::Mat BareBelow(cv::Mat scan, int row)
{
    scan(cv::Rect(0, kTop + row * kSide, scan.cols, scan.rows - kTop - row * kSide)).setTo(230);
    return scan;
}

TEST(PrintUnderGrid, FindsGridsThatLinesOfThePapersGreyBreakInTwo)
{
    const auto scan = BrokenGrid;
    const cv::Range all = cv::Range(0, 6);
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool broken;
    } cases[] = {
        {"a row of the paper's grey between", scan(3, false), {Part({0, 3}, all), Part({4, 7}, all)}, true},
        {"two rows of it, the lists in either order", scan(23, false), {Part({4, 7}, all), Part({0, 2}, all)}, true},
        {"a column of it", scan(2, true), {Part({0, 7}, {0, 2}), Part({0, 7}, {3, 6})}, true},
        {"print between", scan(-1, false), {Part({0, 3}, all), Part({4, 7}, all)}, false},
        {"neighbours", scan(-1, false), {Part({0, 3}, all), Part({3, 7}, all)}, false},
        {"a row and a half apart", scan(3, false), {Part({0, 3}, all), Part({4, 6}, all, {0, kSide / 2.0})}, false},
        {"columns that do not continue",
         scan(3, false),
         {Part({0, 3}, all), Part({4, 7}, all, {kSide / 3.0, 0})},
         false},
        {"a first row cut off", scan(1, false), {Part({0, 1}, all), Part({2, 7}, all)}, true},
        {"a first row cut off, measured taller between spacers",
         scan(1, false),
         {Taller(Part({0, 1}, all), 1.1), Part({2, 7}, all)},
         true},
        {"two rows measured taller between spacers",
         scan(3, false),
         {Taller(Part({1, 3}, all), 1.1), Part({4, 7}, all)},
         true},
        {"three rows measured taller", scan(3, false), {Taller(Part({0, 3}, all), 1.1), Part({4, 7}, all)}, false},
        {"a part whose patches are wider on the same pitch",
         scan(3, false),
         {Wider(Part({0, 3}, all), 1.12), Part({4, 7}, all)},
         true},
        {"a part whose patches are wider on a wider pitch",
         scan(3, false),
         {Wider(Part({0, 3}, all), 1.12, true), Part({4, 7}, all)},
         false},
        {"single columns, one of wider patches",
         scan(3, false),
         {Wider(Part({0, 3}, {0, 1}), 1.12), Part({4, 7}, {0, 1})},
         false},
        {"fewer columns below, continuing some", scan(3, false), {Part({0, 3}, all), Part({4, 7}, {2, 5})}, true},
        {"fewer columns below, between the others'",
         scan(3, false),
         {Part({0, 3}, all), Part({4, 7}, {2, 5}, {kSide / 2.0, 0})},
         false},
        {"a single patch on either side", scan(3, false), {Part({2, 3}, {0, 1}), Part({4, 5}, {0, 1})}, false},
        {"single rows either side of a row of it", scan(1, false), {Part({0, 1}, all), Part({2, 3}, all)}, true},
        {"single columns either side of a column of it",
         scan(1, true),
         {Part({0, 7}, {0, 1}), Part({0, 7}, {2, 3})},
         true},
        {"single rows with print between", scan(-1, false), {Part({0, 1}, all), Part({2, 3}, all)}, false},
        {"single rows a row and a half apart",
         scan(1, false),
         {Part({0, 1}, all), Part({2, 3}, all, {0, kSide / 2.0})},
         false},
    };
    for (const auto& [sheet, image, lists, broken] : cases)
        EXPECT_EQ(ZR::AreGridsBrokenByPaper(image, lists), broken) << sheet;
}

/// One list of the patches of a gapless grid's every `step.x`-th column and `step.y`-th row, on that pitch.
ZR::PatchList EveryOther(int rows, int columns, cv::Point step)
{
    ZR::PatchList list;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            ZR::Patch patch;
            const cv::Point corner(kLeft + column * step.x * kSide, kTop + row * step.y * kSide);
            patch.center = {corner.x + kSide / 2.0, corner.y + kSide / 2.0};
            patch.rect = ZR::ImageRect::FromCvRect(cv::Rect(corner.x, corner.y, kSide, kSide));
            patch.row = static_cast<std::uint16_t>(row);
            patch.column = static_cast<std::uint16_t>(column);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows);
    list.cols_ = static_cast<unsigned>(columns);
    list.patchSize_ = cv::Size2f(kSide, kSide);
    list.meanInterval_ = {static_cast<float>(step.x * kSide), static_cast<float>(step.y * kSide)};
    list.rect_ = ZR::ImageRect::FromCvRect(
        cv::Rect(kLeft, kTop, ((columns - 1) * step.x + 1) * kSide, ((rows - 1) * step.y + 1) * kSide));
    return list;
}

TEST(PrintUnderGrid, FindsAGridWhosePitchRunsOverLinesOfThePapersGrey)
{
    // A gapless grid of 7 by 7 cells found as one list on every other (or third) column or row: the cells between have
    // the paper's grey, as patches of the paper's white would, or ink. Separate patches whose gaps are as wide as
    // patches both ways lie on their own pitch.
    const auto scan = [](cv::Point step, bool inkBetween) {
        return Scan(
            [=](cv::Mat box, int row, int column) {
                const bool listed = row % step.y == 0 && column % step.x == 0;
                box.setTo(listed || inkBetween ? 40 + 25 * (column % 5) : 230);
            },
            7, 7);
    };
    const struct {
        const char* sheet;
        cv::Point step;
        bool inkBetween;
        bool broken;
    } cases[] = {
        {"every other column", {2, 1}, false, true},
        {"every other row", {1, 2}, false, true},
        {"every third column", {3, 1}, false, true},
        {"every other column, ink between", {2, 1}, true, false},
        {"separate patches a patch apart both ways", {2, 2}, false, false},
    };
    for (const auto& [sheet, step, inkBetween, broken] : cases) {
        const ZR::PatchList list = EveryOther(6 / step.y + 1, 6 / step.x + 1, step);
        EXPECT_EQ(ZR::AreGridsBrokenByPaper(scan(step, inkBetween), {list}), broken) << sheet;
    }
}

TEST(PrintUnderGrid, FindsAStripThatALongRunOfThePapersGreyBreaksInTwo)
{
    // Rows of 14 gapless patches whose columns 4 to 11 have the paper's grey (or, with `print`, ink): in a single strip
    // that run is eight white patches in a row, and where the lattice runs on over it the parts are one strip. Charts
    // of several rows so far apart are two charts of one layout.
    const auto scan = [](int rows, bool print) {
        return Scan(
            [print](cv::Mat box, int, int column) {
                const bool white = !print && column >= 4 && column < 12;
                box.setTo(white ? 230 : 40 + 10 * column);
            },
            rows, 14);
    };
    const cv::Range first(0, 4);
    const cv::Range last(12, 14);
    const cv::Mat whiteTail = Scan(
        [](cv::Mat box, int row, int column) {
            const bool white = column >= 4 && (column < 12 || row == 1);
            box.setTo(white ? 230 : 40 + 10 * column);
        },
        2, 14);
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool broken;
    } cases[] = {
        {"a strip", scan(1, false), {Part({0, 1}, first), Part({0, 1}, last)}, true},
        {"a strip, the parts in either order", scan(1, false), {Part({0, 1}, last), Part({0, 1}, first)}, true},
        {"a strip whose pitch runs on 10 px off",
         scan(1, false),
         {Part({0, 1}, first), Part({0, 1}, last, {10, 0})},
         false},
        {"a strip beside its line", scan(1, false), {Part({0, 1}, first), Part({0, 1}, last, {0, 6})}, false},
        {"a strip with print between", scan(1, true), {Part({0, 1}, first), Part({0, 1}, last)}, false},
        {"charts of two rows", scan(2, false), {Part({0, 2}, first), Part({0, 2}, last)}, false},
        // The second row white too from column 4 on: a strip of a target white but for its first patches and a few
        // lone ones, whose first patches were read as a grid with the strip beside.
        {"a single row that runs on from a chart of two rows",
         whiteTail,
         {Part({0, 2}, first), Part({0, 1}, last)},
         true},
        {"the same, the single row 10 px off", whiteTail, {Part({0, 2}, first), Part({0, 1}, last, {10, 0})}, false},
    };
    for (const auto& [sheet, image, lists, broken] : cases)
        EXPECT_EQ(ZR::AreGridsBrokenByPaper(image, lists), broken) << sheet;
}

TEST(PrintUnderGrid, FindsStripsSideBySideThatPatchesOfThePapersGreyPartOnOneLattice)
{
    // Two touching strips of eight gapless patches, of which only rows 2 and 3 of the second and row 7 of the first
    // print (or, with `print`, every patch of the first): each part is read as a chart of its own.
    const auto scan = [](bool print) {
        return Scan(
            [print](cv::Mat box, int row, int column) {
                const bool shown = column == 1 ? row == 2 || row == 3 : print || row == 7;
                box.setTo(shown ? 40 + 20 * row : 230);
            },
            8, 2);
    };
    const std::vector<ZR::PatchList> parts = {Part({2, 4}, {1, 2}), Part({7, 8}, {0, 1})};
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool broken;
    } cases[] = {
        {"the parts on one lattice", scan(false), parts, true},
        {"the parts in either order", scan(false), {parts[1], parts[0]}, true},
        {"print between", scan(true), parts, false},
        {"the lone patch 10 px off the lattice", scan(false), {parts[0], Part({7, 8}, {0, 1}, {0, 10})}, false},
        {"the lone patch a gap's width aside", scan(false), {parts[0], Part({7, 8}, {0, 1}, {-12, 0})}, false},
        {"level with one another", scan(false), {parts[0], Part({2, 3}, {0, 1})}, false},
    };
    for (const auto& [sheet, image, lists, broken] : cases)
        EXPECT_EQ(ZR::AreGridsBrokenByPaper(image, lists), broken) << sheet;
}

/// Paper of grey 230, `rows` by `columns` cells of kSide from (kLeft, kTop), with the scanner's noise, on which each
/// list's valid patches print at its patch size round their middles, in tones by their place, and each of `marks` in
/// its grey.
cv::Mat PrintOf(const std::vector<ZR::PatchList>& lists, int rows, int columns,
                const std::vector<std::pair<cv::Rect, int>>& marks = {})
{
    cv::Mat scan(kTop * 2 + rows * kSide, kLeft * 2 + columns * kSide, CV_8UC1, cv::Scalar(230));
    for (const ZR::PatchList& list : lists) {
        for (const ZR::Patch& patch : list.patches_) {
            if (!patch.IsValid() || patch.HasFlag(ZR::PatchFlag::kDeleted))
                continue;
            const cv::Point2d corner(patch.center.x - list.patchSize_.width / 2,
                                     patch.center.y - list.patchSize_.height / 2);
            scan(cv::Rect(cv::Rect2d(corner, cv::Size2d(list.patchSize_))))
                .setTo(40 + 15 * ((patch.row + 2 * patch.column) % 8));
        }
    }
    for (const auto& [mark, grey] : marks)
        scan(mark).setTo(grey);
    AddScannerNoise(scan, 11);
    return scan;
}

/// The box of the cell (row, column) of such a scan.
cv::Rect CellAt(int row, int column)
{
    return {kLeft + column * kSide, kTop + row * kSide, kSide, kSide};
}

/// The list with its patches `size` px square, on its pitch.
ZR::PatchList SizedTo(ZR::PatchList list, float size)
{
    list.patchSize_ = cv::Size2f(size, size);
    return list;
}

/// The list of such a scan with its patches half as tall, their rows half as far from kTop: oblong patches.
ZR::PatchList Squeezed(ZR::PatchList list)
{
    const auto squeeze = [](double y) { return kTop + (y - kTop) / 2; };
    for (ZR::Patch& patch : list.patches_)
        patch.center.y = static_cast<float>(squeeze(patch.center.y));
    list.patchSize_.height /= 2;
    list.meanInterval_.y /= 2;
    const cv::Rect box = list.rect_.GetCvRect();
    list.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(box.x, cvRound(squeeze(box.y)), box.width, box.height / 2));
    return list;
}

/// The box of such a scan's cell (row, column) with its cells half as tall.
cv::Rect SqueezedCellAt(int row, int column)
{
    return {kLeft + column * kSide, kTop + row * kSide / 2, kSide, kSide / 2};
}

TEST(PrintUnderGrid, FindsGaplessPartsOfOneLatticeOutOfAnyLayoutOfTwoCharts)
{
    // A gapless block of two rows of four patches, and, three rows of the paper's grey below it, another part, each
    // read as a chart of its own: two charts printed apart line up at a side or the middle, while parts of one print
    // whose other patches are paper white lie anywhere on its lattice.
    const ZR::PatchList block = Part({0, 2}, {0, 4});
    const ZR::PatchList lone = Part({5, 6}, {1, 2});
    const auto sheet = [](std::vector<ZR::PatchList> lists, std::vector<std::pair<cv::Rect, int>> marks = {}) {
        return std::pair{PrintOf(lists, 7, 6, marks), lists};
    };
    ZR::PatchList deleted = lone;
    deleted.patches_.front().flags |= ZR::PatchFlag::kDeleted;
    // The block read with its patches shorter than its pitch down: by 1.7 px, as a block whose printed patches meet
    // only at corners reads them, or by 3 px, a gap of 0.25 mm.
    const auto shorter = [&block](float by) {
        ZR::PatchList list = block;
        list.patchSize_.height -= by;
        return list;
    };
    const struct {
        const char* name;
        std::pair<cv::Mat, std::vector<ZR::PatchList>> sheet;
        bool refused;
    } cases[] = {
        {"a lone patch below the block's second column", sheet({block, lone}), true},
        {"the same in the other order", sheet({lone, block}), true},
        {"a block overlapping the block's last column", sheet({block, Part({5, 7}, {3, 6})}), true},
        {"a block touching the block's corner", sheet({block, Part({5, 7}, {4, 6})}), true},
        {"the lone patch 3 px off the lattice both ways", sheet({block, Part({5, 6}, {1, 2}, {3, -3})}), true},
        {"a lone patch beside a block of two columns, three columns apart",
         sheet({Part({0, 4}, {0, 2}), Part({1, 2}, {5, 6})}), true},
        {"patches half as tall", sheet({Squeezed(block), Squeezed(lone)}), true},
        {"the block's patches read 1.7 px short of its pitch down", sheet({shorter(1.7F), lone}), true},
        {"patches half as tall, apart along the rows",
         sheet({Squeezed(Part({0, 4}, {0, 2})), Squeezed(Part({1, 2}, {5, 6}))}), true},
        // Two charts printed apart, or print that is not such a part.
        {"a block lined up at the block's first column", sheet({block, Part({5, 7}, {0, 2})}), false},
        {"a lone patch lined up at its last", sheet({block, Part({5, 6}, {3, 4})}), false},
        {"a lone patch below the middle of a block of three", sheet({Part({0, 2}, {0, 3}), lone}), false},
        {"the lone patch 10 px off the lattice across", sheet({block, Part({5, 6}, {1, 2}, {10, 0})}), false},
        {"the lone patch half a row farther down", sheet({block, Part({5, 6}, {1, 2}, {0, kSide / 2.0})}), false},
        {"print between them", sheet({block, lone}, {{CellAt(3, 3), 90}}), false},
        {"the lone patch a tenth larger", sheet({block, SizedTo(lone, kSide * 1.1F)}), false},
        {"parts with gaps between their patches", sheet({SizedTo(block, kSide - 20), SizedTo(lone, kSide - 20)}),
         false},
        {"the block's patches 3 px short of its pitch down", sheet({shorter(3), lone}), false},
        {"a lone patch beyond the block's columns", sheet({block, Part({5, 6}, {5, 6})}), false},
        {"a lone patch right below, no row between", sheet({block, Part({2, 3}, {1, 2})}), false},
        {"the lone patch deleted", sheet({block, deleted}), false},
        {"an empty list", sheet({block, ZR::PatchList{}}), false},
    };
    for (const auto& [name, sheet, refused] : cases)
        EXPECT_EQ(ZR::ArePartsOfOneGaplessLattice(sheet.first, sheet.second), refused) << name;
    EXPECT_FALSE(ZR::ArePartsOfOneGaplessLattice(cv::Mat(), {block, lone}));
}

/// Rows `rows` of the grid read as `columns` columns `width` px wide from `left`, on the grid's pitch down: a part
/// read with something beside it, as row numbers, for a column, and its patches at another size across.
ZR::PatchList ReadAcrossAs(cv::Range rows, int columns, int width, int left, double pitchDown = kSide)
{
    ZR::PatchList list;
    for (int row = rows.start; row < rows.end; ++row) {
        for (int column = 0; column < columns; ++column) {
            ZR::Patch patch;
            const double top = kTop + rows.start * kSide + (row - rows.start) * pitchDown;
            patch.center = {left + (column + 0.5) * width, top + kSide / 2.0};
            patch.rect = ZR::ImageRect::FromCvRect(cv::Rect(left + column * width, cvRound(top), width, kSide));
            patch.row = static_cast<std::uint16_t>(row - rows.start);
            patch.column = static_cast<std::uint16_t>(column);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows.size());
    list.cols_ = static_cast<unsigned>(columns);
    list.patchSize_ = cv::Size2f(static_cast<float>(width), kSide);
    list.meanInterval_ = {static_cast<float>(width), static_cast<float>(pitchDown)};
    list.rect_ = ZR::ImageRect::FromCvRect(
        cv::Rect(left, kTop + rows.start * kSide, columns * width, cvRound((rows.size() - 1) * pitchDown) + kSide));
    return list;
}

/// A sheet with the lists measured and those set aside, and whether the measured grid counts as broken by paper.
struct SetAsideCase {
    const char* sheet;
    cv::Mat scan;
    std::vector<ZR::PatchList> lists;
    std::vector<ZR::PatchList> setAside;
    bool broken;
};

void ExpectBrokenByPaper(std::span<const SetAsideCase> cases)
{
    for (const auto& [sheet, image, lists, setAside, broken] : cases)
        EXPECT_EQ(ZR::AreGridsBrokenByPaper(image, lists, setAside), broken) << sheet;
}

TEST(PrintUnderGrid, FindsAPartOfTheGridSetAsideBeyondLinesOfThePapersGrey)
{
    // A part of the grid read but set aside, as one of low confidence, is missing from the measurement as well; a part
    // read and measured is judged with it, and parts set aside are not judged among themselves.
    const cv::Range all = cv::Range(0, 6);
    const SetAsideCase cases[] = {
        {"the part below set aside", BrokenGrid(3, false), {Part({0, 3}, all)}, {Part({4, 7}, all)}, true},
        {"two columns set aside beside three",
         BrokenGrid(2, true),
         {Part({0, 7}, {3, 6})},
         {Part({0, 7}, {0, 2})},
         true},
        {"set aside with print between", BrokenGrid(-1, false), {Part({0, 3}, all)}, {Part({4, 7}, all)}, false},
        {"only parts set aside", BrokenGrid(3, false), {}, {Part({0, 3}, all), Part({4, 7}, all)}, false},
        // Read with a band beside the first column taken for a column of its own: three columns of half a patch.
        {"the part below set aside, read at another size across",
         BrokenGrid(3, false),
         {Part({0, 3}, all)},
         {ReadAcrossAs({4, 7}, 3, kSide / 2, kLeft - kSide / 2)},
         true},
        {"so read, on another pitch down",
         BrokenGrid(3, false),
         {Part({0, 3}, all)},
         {ReadAcrossAs({4, 7}, 3, kSide / 2, kLeft - kSide / 2, 1.5 * kSide)},
         false},
        {"so read, beside every column",
         BrokenGrid(3, false),
         {Part({0, 3}, all)},
         {ReadAcrossAs({4, 7}, 3, kSide / 2, kLeft + 6 * kSide + 20)},
         false},
        {"so read, over bare paper",
         BareBelow(BrokenGrid(3, false), 3),
         {Part({0, 3}, all)},
         {ReadAcrossAs({4, 7}, 3, kSide / 2, kLeft - kSide / 2)},
         false},
    };
    ExpectBrokenByPaper(cases);
}

TEST(PrintUnderGrid, FindsAStripSetAsideOverAGridThatEndsEarly)
{
    // The first column cut out as a strip of its own and set aside, over a grid read only down to its third row: the
    // strip's patches below the grid hold print that no measured cell covers.
    const cv::Range all = cv::Range(0, 6);
    const ZR::PatchList firstColumn = Part({0, 7}, {0, 1});
    const SetAsideCase cases[] = {
        {"print below the grid", BrokenGrid(-1, false), {Part({0, 3}, all)}, {firstColumn}, true},
        {"bare paper below the grid", BareBelow(BrokenGrid(-1, false), 3), {Part({0, 3}, all)}, {firstColumn}, false},
        {"the grid measures the whole column", BrokenGrid(-1, false), {Part({0, 7}, all)}, {firstColumn}, false},
        {"one printed patch below the grid", BrokenGrid(-1, false), {Part({0, 3}, all)}, {Part({0, 4}, {0, 1})}, false},
    };
    ExpectBrokenByPaper(cases);
}

TEST(PrintUnderGrid, FindsCellsOfThePapersGreyLeftOutOfChartsOfOneGrid)
{
    // A gapless grid of 4 rows and 4 columns, each column found as a chart of its own; `paper` lists the cells, as
    // row * 4 + column, printed in the paper's grey.
    const auto scan = [](std::vector<int> paper) {
        cv::Mat image(kTop * 2 + 4 * kSide, kLeft * 2 + 4 * kSide, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const int tone = std::ranges::count(paper, row * 4 + column) ? 230 : 40 + 25 * column + 10 * row;
                image(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide)).setTo(tone);
            }
        }
        return image;
    };
    // The rows that each column's chart holds.
    const auto columns = [](std::vector<cv::Range> rows) {
        std::vector<ZR::PatchList> lists;
        for (int column = 0; column < 4; ++column)
            lists.push_back(Part(rows[column], {column, column + 1}));
        return lists;
    };
    // Every cell a chart of its own, as separate patches are, but those of `paper`.
    const auto separate = [](std::vector<int> paper) {
        std::vector<ZR::PatchList> lists;
        for (int cell = 0; cell < 16; ++cell) {
            if (!std::ranges::count(paper, cell))
                lists.push_back(Part({cell / 4, cell / 4 + 1}, {cell % 4, cell % 4 + 1}));
        }
        return lists;
    };
    const cv::Range all(0, 4);
    // Another chart of one column, printed 40 pixels further out than the grid's pitch, from the second row on.
    constexpr double kSpace = 40;
    cv::Mat ragged = scan({0, 4, 8, 12});
    for (int row = 1; row < 4; ++row)
        ragged(cv::Rect(kLeft - static_cast<int>(kSpace), kTop + row * kSide, kSide, kSide)).setTo(50 + 20 * row);
    std::vector<ZR::PatchList> raggedLists = columns({all, all, all, all});
    raggedLists.front() = Part({1, 4}, {0, 1}, {-kSpace, 0});
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool leftOut;
    } cases[] = {
        {"an inner column a cell short", scan({13}), columns({all, {0, 3}, all, all}), true},
        {"separate patches, the first column short at both ends", scan({0, 12}), separate({0, 12}), true},
        {"separate patches, the first row short at its start", scan({0, 1}), separate({0, 1}), false},
        {"separate patches, a short last row", scan({14, 15}), separate({14, 15}), false},
        // Every line steps over the row at twice the pitch, and none shows the cells it lacks.
        {"separate patches, a whole inner row of the paper's grey", scan({4, 5, 6, 7}), separate({4, 5, 6, 7}), true},
        {"separate patches, a whole inner column of the paper's grey", scan({2, 6, 10, 14}), separate({2, 6, 10, 14}),
         true},
        {"an inner column without its two middle cells",
         scan({5, 9}),
         {Part(all, {0, 1}), Part({0, 1}, {1, 2}), Part({3, 4}, {1, 2}), Part(all, {2, 3}), Part(all, {3, 4})},
         true},
        {"the last two columns short at both ends", scan({2, 3, 14, 15}), columns({all, all, {1, 3}, {1, 3}}), true},
        {"every cell found", scan({13}), columns({all, all, all, all}), false},
        {"a short last column", scan({15}), columns({all, all, all, {0, 3}}), false},
        {"a short last row", scan({14, 15}), columns({all, all, {0, 3}, {0, 3}}), false},
        {"an inner column short of a patch it missed", scan({}), columns({all, {0, 3}, all, all}), true},
        {"one chart that holds the white cell", scan({13}), {Part(all, {0, 4})}, false},
        // A row or column that is a chart of its own is not filled up: before its start, and at the first line's end,
        // a white patch would go unmeasured.
        {"the first column short at its start", scan({0}), columns({{1, 4}, all, all, all}), true},
        {"the last column short at its start", scan({3}), columns({all, all, all, {1, 4}}), true},
        {"the first column short at its end", scan({12}), columns({{0, 3}, all, all, all}), true},
        {"a first column that begins a row later, a wider space apart", ragged, raggedLists, false},
        // Read as a block and a shorter piece of an outer row, the piece's line beside, in the block, shows the cells
        // before its start; the end of the last row stays a short last row.
        {"a block and a piece of the first row, short at its start",
         scan({0, 1}),
         {Part({0, 1}, {2, 4}), Part({1, 4}, all)},
         true},
        {"a block and a piece of the second row, the first row short at its end",
         scan({2, 3}),
         {Part(all, {0, 2}), Part({1, 2}, {2, 4}), Part({2, 4}, {2, 4})},
         true},
        {"a block and a piece of the last row, short at its end",
         scan({14, 15}),
         {Part({0, 3}, all), Part({3, 4}, {0, 2})},
         false},
    };
    for (const auto& [sheet, image, lists, leftOut] : cases)
        EXPECT_EQ(ZR::LeavesOutPaperCell(image, lists), leftOut) << sheet;

    // Where separate patches pass for a short line, that line is filled up with the cells it lacks, as a chart read
    // whole fills its own; each takes after the patch at that line's end. Lines that are charts of their own, and cells
    // that refuse the sheet, are not filled.
    const auto middle = [](int cell) {
        return cv::Point2d(kLeft + (cell % 4 + 0.5) * kSide, kTop + (cell / 4 + 0.5) * kSide);
    };
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        std::vector<int> filled;
    } fills[] = {
        {"separate patches, a short last row", scan({14, 15}), separate({14, 15}), {14, 15}},
        {"separate patches, a white corner", scan({0}), separate({0}), {0}},
        {"separate patches, the first row short at its start", scan({0, 1}), separate({0, 1}), {0, 1}},
        {"separate patches, the first column short at both ends", scan({0, 12}), separate({0, 12}), {}},
        {"separate patches, every cell found", scan({}), separate({}), {}},
        {"a short last column of charts of columns", scan({15}), columns({all, all, all, {0, 3}}), {}},
    };
    for (const auto& [sheet, image, lists, filled] : fills) {
        const std::vector<ZR::ShortLineCell> cells = ZR::CellsFillingShortLine(image, lists);
        ASSERT_EQ(cells.size(), filled.size()) << sheet;
        for (const int cell : filled) {
            const auto fill = std::ranges::find_if(
                cells, [&](const ZR::ShortLineCell& one) { return cv::norm(one.at - middle(cell)) < 2; });
            ASSERT_NE(fill, cells.end()) << sheet << ", cell " << cell;
            // The patch it takes after is the nearest of its line, one or two pitches off.
            const ZR::Patch& after = lists[fill->list].patches_.front();
            const double apart = cv::norm(cv::Point2d(after.center.x, after.center.y) - middle(cell));
            EXPECT_TRUE(std::abs(apart - kSide) < 2 || std::abs(apart - 2 * kSide) < 2) << sheet << ", cell " << cell;
        }
    }
}

TEST(PrintUnderGrid, FillsAShortLineUnderEachPatchOfTheLineBesideIt)
{
    // Separate patches: a first row of 9 and a last row of one, the rest of it the paper's grey. The centre found for
    // the first row's second patch lies 4 px short, so the step between the first two is off by as much; carried on
    // over the row, it would lay the eighth cell 32 px from its middle. The last row's second cell holds a number in
    // its corner, as a paper-white patch does: the fill measures it, so the sheet passes.
    constexpr int kColumns = 9;
    cv::Mat image(kTop * 2 + 2 * kSide, kLeft * 2 + kColumns * kSide, CV_8UC1, cv::Scalar(230));
    for (int column = 0; column < kColumns; ++column)
        image(cv::Rect(kLeft + column * kSide, kTop, kSide, kSide)).setTo(40 + 15 * column);
    image(cv::Rect(kLeft, kTop + kSide, kSide, kSide)).setTo(60);
    cv::putText(image, "11", {kLeft + kSide + 12, kTop + kSide + 28}, cv::FONT_HERSHEY_SIMPLEX, 0.5, cv::Scalar(20), 1,
                cv::LINE_AA);
    std::vector<ZR::PatchList> lists;
    for (int column = 0; column < kColumns; ++column)
        lists.push_back(Part({0, 1}, {column, column + 1}, {column == 1 ? -4.0 : 0.0, 0}));
    lists.push_back(Part({1, 2}, {0, 1}));

    const std::vector<ZR::ShortLineCell> cells = ZR::CellsFillingShortLine(image, lists);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(kColumns - 1));
    for (int column = 2; column < kColumns; ++column) {
        const cv::Point2d middle(kLeft + (column + 0.5) * kSide, kTop + 1.5 * kSide);
        EXPECT_TRUE(
            std::ranges::any_of(cells, [&](const ZR::ShortLineCell& cell) { return cv::norm(cell.at - middle) < 1; }))
            << "column " << column;
    }
    EXPECT_FALSE(ZR::LeavesOutPaperCell(image, lists));
}

TEST(PrintUnderGrid, FillsAShortLineWhoseLineRunsOnIntoAChartFarAlongIt)
{
    // Separate patches: a first row of 6 and a last row of one, the rest of it the paper's grey; a gapless chart of 2
    // by 2 patches level with the last row, from column `chartAt` on. A chart many pitches along the short row is
    // another print in line with it, and the row is filled up to the end of the one beside it; a chart two cells along
    // it ends it between two patches of one line, and the sheet is refused.
    constexpr int kSeparate = 6;
    const auto sheet = [](std::optional<int> chartAt) {
        cv::Mat image(kTop * 2 + 3 * kSide, kLeft * 2 + 12 * kSide, CV_8UC1, cv::Scalar(230));
        std::vector<ZR::PatchList> lists;
        for (int column = 0; column < kSeparate; ++column) {
            image(cv::Rect(kLeft + column * kSide, kTop, kSide, kSide)).setTo(40 + 15 * column);
            lists.push_back(Part({0, 1}, {column, column + 1}));
        }
        image(cv::Rect(kLeft, kTop + kSide, kSide, kSide)).setTo(60);
        lists.push_back(Part({1, 2}, {0, 1}));
        if (chartAt) {
            for (int cell = 0; cell < 4; ++cell) {
                const cv::Rect box(kLeft + (*chartAt + cell % 2) * kSide, kTop + (1 + cell / 2) * kSide, kSide, kSide);
                image(box).setTo(70 + 30 * cell);
            }
            lists.push_back(Part({1, 3}, {*chartAt, *chartAt + 2}));
        }
        return std::pair{image, lists};
    };
    const std::vector<int> wholeRow{1, 2, 3, 4, 5};
    const struct {
        const char* sheet;
        std::optional<int> chartAt;
        bool leftOut;
        std::vector<int> filled; // columns of the last row
    } cases[] = {
        {"no chart beside", std::nullopt, false, wholeRow},
        {"a chart seven pitches along the short row", 7, false, wholeRow},
        {"a chart three pitches along it", 3, true, {}},
    };
    for (const auto& [name, chartAt, leftOut, filled] : cases) {
        const auto [image, lists] = sheet(chartAt);
        EXPECT_EQ(ZR::LeavesOutPaperCell(image, lists), leftOut) << name;
        const std::vector<ZR::ShortLineCell> cells = ZR::CellsFillingShortLine(image, lists);
        EXPECT_EQ(cells.size(), filled.size()) << name;
        for (const int column : filled) {
            const cv::Point2d middle(kLeft + (column + 0.5) * kSide, kTop + 1.5 * kSide);
            EXPECT_TRUE(std::ranges::any_of(
                cells, [&](const ZR::ShortLineCell& cell) { return cv::norm(cell.at - middle) < 1; }))
                << name << ", column " << column;
        }
    }
}

TEST(PrintUnderGrid, FindsCellsOfThePapersGreyAmongSeparatePatchesOfAnyGap)
{
    // Separate patches of 4 rows and 3 columns on a pitch of 150 px, each a chart of its own, but the cells of `paper`
    // (row * 3 + column), which are left bare; with `beside`, a gapless chart of 3 by 4 patches of 100 px stands 60 px
    // to their right, its last row level with their third.
    constexpr int kPitch = 150;
    const auto sheet = [](int side, std::vector<int> paper, bool beside) {
        cv::Mat image(2 * kTop + 4 * kPitch, 2 * kLeft + 3 * kPitch + 60 + 4 * 100, CV_8UC1, cv::Scalar(230));
        std::vector<ZR::PatchList> lists;
        for (int cell = 0; cell < 12; ++cell) {
            if (std::ranges::count(paper, cell))
                continue;
            const cv::Rect box(kLeft + cell % 3 * kPitch, kTop + cell / 3 * kPitch, side, side);
            image(box).setTo(40 + 12 * cell);
            ZR::PatchList list;
            ZR::Patch patch;
            patch.center = {box.x + side / 2.0, box.y + side / 2.0};
            patch.rect = ZR::ImageRect::FromCvRect(box);
            list.Append(patch);
            list.rows_ = list.cols_ = 1;
            list.patchSize_ = cv::Size2f(static_cast<float>(side), static_cast<float>(side));
            list.meanInterval_ = {static_cast<float>(side), static_cast<float>(side)};
            list.rect_ = ZR::ImageRect::FromCvRect(box);
            lists.push_back(list);
        }
        if (beside) {
            ZR::PatchList chart;
            const cv::Point corner(kLeft + 2 * kPitch + side + 60, kTop + 2 * kPitch + side / 2 - 250);
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 4; ++column) {
                    const cv::Rect box(corner.x + column * 100, corner.y + row * 100, 100, 100);
                    image(box).setTo(60 + 10 * column + 20 * row);
                    ZR::Patch patch;
                    patch.center = {box.x + 50.0, box.y + 50.0};
                    patch.rect = ZR::ImageRect::FromCvRect(box);
                    patch.row = static_cast<std::uint16_t>(row);
                    patch.column = static_cast<std::uint16_t>(column);
                    chart.Append(patch);
                }
            }
            chart.rows_ = 3;
            chart.cols_ = 4;
            chart.patchSize_ = cv::Size2f(100, 100);
            chart.meanInterval_ = {100, 100};
            chart.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(corner.x, corner.y, 400, 300));
            lists.push_back(chart);
        }
        return std::pair{image, lists};
    };
    // Gaps of 90 px beside patches of 60, wider than the patches; of 70 beside 80.
    constexpr int kWideGaps = 60;
    constexpr int kNarrowGaps = 80;
    const struct {
        const char* sheet;
        int side;
        std::vector<int> paper;
        bool beside;
        bool leftOut;
    } cases[] = {
        {"wide gaps, a white patch inside", kWideGaps, {4}, false, true},
        {"wide gaps, a white patch in the middle of the first column", kWideGaps, {3}, false, true},
        {"wide gaps, the first column short at both ends", kWideGaps, {0, 9}, false, true},
        {"wide gaps, the first row short at its start", kWideGaps, {0}, false, false},
        {"wide gaps, a short last row", kWideGaps, {10, 11}, false, false},
        // Beside a chart, the short first row of a turned print looks like a white patch at a corner: refused.
        {"wide gaps, the first row short at its start, beside a chart", kWideGaps, {0}, true, true},
        {"narrow gaps, the first row short at its start, beside a chart", kNarrowGaps, {0}, true, true},
        {"narrow gaps, a white patch inside, beside a chart", kNarrowGaps, {4}, true, true},
    };
    for (const auto& [name, side, paper, beside, leftOut] : cases) {
        const auto [image, lists] = sheet(side, paper, beside);
        EXPECT_EQ(ZR::LeavesOutPaperCell(image, lists), leftOut) << name;
    }
}

constexpr int kRowSide = 60;
constexpr int kRowColumnPitch = 70;
constexpr int kRowPitch = 130;

/// Patches of kRowSide px in `rows` rows and 4 columns, 10 px apart along the rows and `rowPitch` px from row to row,
/// more than the patches' side, so that each row, or each run of patches of a row, is found as a chart of its own; the
/// cells of `paper` (row * 4 + column) are left bare, and the second row's patches are `middleSide` px.
std::pair<cv::Mat, std::vector<ZR::PatchList>>
RowsFoundAsCharts(const std::vector<int>& paper, int rowPitch = kRowPitch, int middleSide = kRowSide, int rows = 3)
{
    cv::Mat image(2 * kTop + rows * rowPitch, 2 * kLeft + 4 * kRowColumnPitch, CV_8UC1, cv::Scalar(230));
    std::vector<ZR::PatchList> lists;
    for (int cell = 0; cell < 4 * rows; ++cell) {
        if (std::ranges::count(paper, cell))
            continue;
        const int side = cell / 4 == 1 ? middleSide : kRowSide;
        const int inset = (kRowSide - side) / 2;
        const cv::Rect box(kLeft + cell % 4 * kRowColumnPitch + inset, kTop + cell / 4 * rowPitch + inset, side, side);
        image(box).setTo(40 + 12 * cell);
        const bool continues = cell % 4 > 0 && !std::ranges::count(paper, cell - 1);
        if (!continues)
            lists.emplace_back();
        ZR::PatchList& list = lists.back();
        ZR::Patch patch;
        patch.center = {box.x + side / 2.0, box.y + side / 2.0};
        patch.rect = ZR::ImageRect::FromCvRect(box);
        patch.column = static_cast<std::uint16_t>(list.patches_.size());
        list.Append(patch);
        list.rows_ = 1;
        list.cols_ = static_cast<unsigned>(list.patches_.size());
        list.patchSize_ = cv::Size2f(static_cast<float>(side), static_cast<float>(side));
        list.meanInterval_ = {kRowColumnPitch, kRowColumnPitch};
        const cv::Rect first = list.patches_.front().rect.GetCvRect();
        list.rect_ = ZR::ImageRect::FromCvRect(first | box);
    }
    return {image, lists};
}

TEST(PrintUnderGrid, FindsCellsOfThePapersGreyBetweenRowsFoundAsChartsOfAnyGap)
{
    // Rows `rowPitch` px apart, more than twice the pitch along them, still show one lattice, where their patches are
    // of one size. Rows about as far apart as the patches along them show it across a whole row left out too.
    constexpr int kNearRowPitch = 80;
    const struct {
        const char* sheet;
        std::vector<int> paper;
        bool leftOut;
        int rowPitch = kRowPitch;
        int middleSide = kRowSide;
        int rows = 3;
    } cases[] = {
        {"an inner row a patch short", {7}, true},
        // Every column steps over the row at twice the pitch of the rows before or after it, read from either end.
        {"a whole inner row of the paper's grey, below the second", {8, 9, 10, 11}, true, kNearRowPitch, kRowSide, 4},
        {"a whole inner row of the paper's grey, above the third", {4, 5, 6, 7}, true, kNearRowPitch, kRowSide, 4},
        {"a whole last row of the paper's grey", {12, 13, 14, 15}, false, kNearRowPitch, kRowSide, 4},
        {"a white patch inside a row", {5}, true},
        {"a short last row", {11}, false},
        {"every cell found", {}, false},
        {"an inner row a patch short, rows 2.1 pitches apart", {7}, true, 150},
        {"rows 2.7 pitches apart, too far for one lattice", {7}, false, 190},
        {"rows 2.1 pitches apart, the middle one of smaller patches, a patch short", {7}, false, 150, 40},
    };
    for (const auto& [name, paper, leftOut, rowPitch, middleSide, rows] : cases) {
        const auto [image, lists] = RowsFoundAsCharts(paper, rowPitch, middleSide, rows);
        EXPECT_EQ(ZR::LeavesOutPaperCell(image, lists), leftOut) << name;
    }
}

TEST(PrintUnderGrid, FindsAWhitePatchPastTheEndOfTheLastRowFoundAsAChartByItsNumber)
{
    // The last row a patch short, its last cell bare, and the number of each cell that holds a patch printed in its
    // corner or just below it. A number in the bare cell shows a paper-white patch there, which no list measures;
    // without one, the row is a short last row, as the same grid with that cell left empty. A frame below the chart
    // stands farther from the row than a number does, and a caption just below it runs on under its other cells.
    enum class Numbers { InCorners, Below, None };
    enum class Under { Nothing, Frame, Caption };
    const struct {
        const char* sheet;
        Numbers numbers;
        bool inTheBareCell;
        Under under;
        bool leftOut;
    } cases[] = {
        {"numbers in the corners, one in the bare cell", Numbers::InCorners, true, Under::Nothing, true},
        {"numbers below the patches, one below the bare cell", Numbers::Below, true, Under::Nothing, true},
        {"numbers in the corners of the printed patches only", Numbers::InCorners, false, Under::Nothing, false},
        {"numbers below the printed patches only, one above the bare cell", Numbers::Below, false, Under::Nothing,
         false},
        {"no numbers, a frame 2.5 mm below the last row", Numbers::None, false, Under::Frame, false},
        {"no numbers, a caption just below the last row", Numbers::None, false, Under::Caption, false},
    };
    constexpr int kBareCell = 11;
    const int lastRowBottom = kTop + 2 * kRowPitch + kRowSide;
    for (const auto& [name, numbers, inTheBareCell, under, leftOut] : cases) {
        auto [image, lists] = RowsFoundAsCharts({kBareCell});
        for (int cell = 0; cell < (inTheBareCell ? 12 : kBareCell) && numbers != Numbers::None; ++cell) {
            const cv::Point corner(kLeft + cell % 4 * kRowColumnPitch, kTop + cell / 4 * kRowPitch);
            const cv::Point baseline = corner + (numbers == Numbers::InCorners ? cv::Point(8, 18) : cv::Point(20, 74));
            cv::putText(image, std::to_string(cell + 1), baseline, cv::FONT_HERSHEY_SIMPLEX, 0.4, cv::Scalar(20), 1,
                        cv::LINE_AA);
        }
        if (under == Under::Frame)
            image(cv::Rect(kLeft - 30, lastRowBottom + 30, 4 * kRowColumnPitch + 60, 3)).setTo(20);
        if (under == Under::Caption)
            cv::putText(image, "Chart 7, printed on matte paper, 12 March", {kLeft, lastRowBottom + 16},
                        cv::FONT_HERSHEY_SIMPLEX, 0.45, cv::Scalar(20), 1, cv::LINE_AA);
        EXPECT_EQ(ZR::LeavesOutPaperCell(image, lists), leftOut) << name;
    }
}

TEST(PrintUnderGrid, FindsPatchesOfInkThatTheGridLeavesOutBeyondItsOuterLine)
{
    // A gapless grid of 5 rows and 6 columns on paper of grey 230; the cells of `beyond`, as row * 6 + column, in the
    // grey `tone`, the others in the paper's.
    const auto scan = [](std::vector<int> beyond, int tone) {
        cv::Mat image(kTop * 2 + 5 * kSide, kLeft * 2 + 6 * kSide, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 6; ++column) {
                const bool inside = column < 4;
                const int grey = inside ? 40 + 25 * column : std::ranges::count(beyond, row * 6 + column) ? tone : 230;
                image(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide)).setTo(grey);
            }
        }
        return image;
    };
    const cv::Range rows(0, 5);
    const std::vector<ZR::PatchList> read = {Part(rows, {0, 4})};
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool leftOut;
    } cases[] = {
        {"dark patches of the next column", scan({4, 16}, 30), read, true},
        {"and of the one after", scan({4, 16, 5, 11}, 30), read, true},
        {"a single dark patch there, as a mark", scan({10}, 30), read, false},
        {"a bar along the next column", scan({4, 10, 16, 22, 28}, 30), read, false},
        {"a bar along part of it", scan({10, 16, 22}, 30), read, false},
        {"light patches there", scan({4, 10, 16}, 200), read, false},
        {"only one column over", scan({5, 11, 17}, 30), read, false},
        {"the next column read as a chart of its own",
         scan({4, 16}, 30),
         {Part(rows, {0, 4}), Part(rows, {4, 5})},
         false},
    };
    for (const auto& [sheet, image, lists, leftOut] : cases)
        EXPECT_EQ(ZR::LeavesPrintBeyondTheGrid(image, lists), leftOut) << sheet;
}

TEST(PrintUnderGrid, FindsANarrowerColumnAgainstAGaplessGridThatItLeavesOut)
{
    // A gapless grid of 5 rows and 4 columns on paper of grey 230, and against its last column one printed `share` of
    // a patch wide, its rows in the greys `tones` (the paper's where it runs out): too narrow to reach the window one
    // pitch beyond the grid's outer line.
    const auto scan = [](double share, std::vector<int> tones) {
        cv::Mat image(kTop * 2 + 5 * kSide, kLeft * 2 + 6 * kSide, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 4; ++column)
                image(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide)).setTo(40 + 25 * column);
            const int tone = row < static_cast<int>(tones.size()) ? tones[row] : 230;
            image(cv::Rect(kLeft + 4 * kSide, kTop + row * kSide, cvRound(share * kSide), kSide)).setTo(tone);
        }
        return image;
    };
    const std::vector<ZR::PatchList> read = {Part({0, 5}, {0, 4})};
    const struct {
        const char* sheet;
        cv::Mat scan;
        bool leftOut;
    } cases[] = {
        {"patches of several greys, 0.55 of a patch wide", scan(0.55, {60, 150, 120, 170, 90}), true},
        {"and 0.68 wide", scan(0.68, {60, 150, 120, 170, 90}), true},
        {"a bar of one tone", scan(0.6, {100, 100, 100, 100, 100}), false},
        {"along part of the line", scan(0.6, {60, 150, 120}), false},
        {"a rule much thinner than a patch", scan(0.1, {60, 150, 120, 170, 90}), false},
    };
    for (const auto& [sheet, image, leftOut] : cases)
        EXPECT_EQ(ZR::LeavesPrintBeyondTheGrid(image, read), leftOut) << sheet;
}

TEST(PrintUnderGrid, FindsALonePatchAgainstAGaplessGridThatNoListMeasures)
{
    // A gapless grid of four rows and four columns, one cell in from the corner of a sheet of six by six cells, and
    // print of a patch's size beside it: a patch of that print alone among paper-white ones, left out of the grid, or a
    // mark.
    const ZR::PatchList grid = Part({1, 5}, {1, 5});
    const auto sheet = [&](std::vector<std::pair<cv::Rect, int>> marks, std::vector<ZR::PatchList> lists = {}) {
        lists.insert(lists.begin(), grid);
        return std::pair{PrintOf(lists, 6, 6, marks), lists};
    };
    const auto oblong = [&](std::vector<std::pair<cv::Rect, int>> marks) {
        return std::pair{PrintOf({Squeezed(grid)}, 6, 6, marks), std::vector{Squeezed(grid)}};
    };
    const auto moved = [](cv::Rect box, cv::Point by) { return box + by; };
    const ZR::PatchList gapped = SizedTo(grid, kSide - 20);
    const struct {
        const char* name;
        std::pair<cv::Mat, std::vector<ZR::PatchList>> sheet;
        bool leftOut;
    } cases[] = {
        {"against an inner patch of the last column", sheet({{CellAt(2, 5), 60}}), true},
        {"of the first column", sheet({{CellAt(3, 0), 60}}), true},
        {"of the first row", sheet({{CellAt(0, 2), 60}}), true},
        {"of the last row", sheet({{CellAt(5, 3), 60}}), true},
        {"a light patch 20 levels under the paper", sheet({{CellAt(2, 5), 210}}), true},
        {"against an oblong grid's last column", oblong({{SqueezedCellAt(2, 5), 60}}), true},
        {"against its last row", oblong({{SqueezedCellAt(5, 3), 60}}), true},
        {"half a millimetre from the grid", sheet({{moved(CellAt(2, 5), {6, 0}), 60}}), true},
        // A mark keeps a gap from the grid, or is not a patch; a chart of its own is measured.
        {"two millimetres from the grid", sheet({{moved(CellAt(2, 5), {24, 0}), 60}}), false},
        {"a dot in the cell's middle", sheet({{cv::Rect(CellAt(2, 5).x + 40, CellAt(2, 5).y + 40, 40, 40), 60}}),
         false},
        {"a bar along the last column", sheet({{CellAt(1, 5) | CellAt(4, 5), 20}}), false},
        {"a mark nearly twice a patch wide against the first column",
         sheet({{cv::Rect(0, kTop + 3 * kSide, 220, kSide), 60}}), false},
        {"a tint 6 levels under the paper", sheet({{CellAt(2, 5), 224}}), false},
        {"the patch read as a chart of its own", sheet({}, {Part({2, 3}, {5, 6})}), false},
        {"a patch one pitch beside a grid with gaps",
         std::pair{PrintOf({gapped}, 6, 6, {{cv::Rect(CellAt(2, 5).x + 10, CellAt(2, 5).y + 10, 100, 100), 60}}),
                   std::vector{gapped}},
         false},
        {"an empty list beside the grid", sheet({}, {ZR::PatchList{}}), false},
    };
    for (const auto& [name, sheet, leftOut] : cases)
        EXPECT_EQ(ZR::LeavesALonePatchBesideTheGrid(sheet.first, sheet.second), leftOut) << name;
    EXPECT_FALSE(ZR::LeavesALonePatchBesideTheGrid(cv::Mat(), {grid}));
}

/// Separate patches of 60 px at a pitch of 90 px on paper of grey 230, with the scanner's noise: the `rows` by
/// `columns` of a chart from the top left, in tones by their place, the lightest 15 levels under the paper's grey, and
/// squares of `marks` (top left corners) in black.
cv::Mat SeparatePatches(int rows, int columns, const std::vector<cv::Point>& marks = {})
{
    constexpr int kPatch = 60;
    constexpr int kPitch = 90;
    cv::Mat scan(kTop * 2 + 9 * kPitch, kLeft * 2 + 12 * kPitch, CV_8UC1, cv::Scalar(230));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            scan(cv::Rect(kLeft + column * kPitch, kTop + row * kPitch, kPatch, kPatch))
                .setTo(20 + (row * 7 + column * 13) % 196);
    }
    for (const cv::Point& mark : marks)
        scan(cv::Rect(mark, cv::Size(kPatch, kPatch))).setTo(0);
    AddScannerNoise(scan, 11);
    return scan;
}

/// The list of the scan's patches in `rows` and `columns`, as a chart of their own; its patches of 60 px stand at
/// `pitch`.
ZR::PatchList SeparateGrid(cv::Range rows, cv::Range columns, int pitch = 90)
{
    constexpr int kPatch = 60;
    ZR::PatchList list;
    for (int row = rows.start; row < rows.end; ++row) {
        for (int column = columns.start; column < columns.end; ++column) {
            ZR::Patch patch;
            const cv::Rect box(kLeft + column * pitch, kTop + row * pitch, kPatch, kPatch);
            patch.rect = ZR::ImageRect::FromCvRect(box);
            patch.center = {box.x + kPatch / 2.0, box.y + kPatch / 2.0};
            patch.row = static_cast<std::uint16_t>(row - rows.start);
            patch.column = static_cast<std::uint16_t>(column - columns.start);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows.size());
    list.cols_ = static_cast<unsigned>(columns.size());
    list.patchSize_ = cv::Size2f(kPatch, kPatch);
    list.meanInterval_ = {rows.size() > 1 || columns.size() > 1 ? static_cast<float>(pitch) : 0.0F,
                          static_cast<float>(pitch)};
    list.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(kLeft + columns.start * pitch, kTop + rows.start * pitch,
                                                    columns.size() * pitch - (pitch - kPatch),
                                                    rows.size() * pitch - (pitch - kPatch)));
    return list;
}

TEST(PrintUnderGrid, FindsALightPatchBesideASmallChartThatNoListMeasures)
{
    // A strip of three touching patches on paper of 230, of which the lists hold the first, or the first two; the
    // others have the greys given.
    const auto strip = [](int second, int third) {
        return Scan([=](cv::Mat box, int, int column) { box.setTo(column == 0   ? 60
                                                                  : column == 1 ? second
                                                                                : third); },
                    1, 3);
    };
    const struct {
        const char* sheet;
        int second;
        int third;
        int listed; // patches of the strip in the list
        bool found;
    } cases[] = {
        {"a light patch beside a lone one", 212, 230, 1, true},
        {"a light patch one pitch beyond a strip's end", 100, 212, 2, true},
        {"a faint one there, 8 levels under the paper", 100, 222, 2, true},
        {"a patch of the paper's white beside a lone one", 226, 230, 1, false},
        {"a dark mark beside a lone patch", 90, 230, 1, false},
        {"every patch measured", 212, 212, 3, false},
    };
    for (const auto& [sheet, second, third, listed, found] : cases)
        EXPECT_EQ(ZR::LeavesOutALightPatch(strip(second, third), {Part({0, 1}, {0, listed})}), found) << sheet;

    // A number printed over the light patch one pitch beyond a strip's end leaves its window unsolid; the light print
    // round the strokes still shows the patch. The same strokes on the paper there are a caption, and no light patch.
    const struct {
        const char* sheet;
        int ground;
        bool found;
    } numbered[] = {
        {"a light patch with a number printed over it", 212, true},
        {"a caption on the paper beyond a strip's end", 230, false},
    };
    for (const auto& [sheet, ground, found] : numbered) {
        cv::Mat scan = strip(100, ground);
        for (int stroke = 0; stroke < 2; ++stroke)
            scan(cv::Rect(kLeft + 2 * kSide + 40 + 30 * stroke, kTop + 24, 10, 72)).setTo(30);
        EXPECT_EQ(ZR::LeavesOutALightPatch(scan, {Part({0, 1}, {0, 2})}), found) << sheet;
    }

    // Across a strip, which gives no pitch that way: a second row of the given grey below a listed row of three, and
    // beyond that row the paper, or the scanner's bright backing. A tint only a few levels under the paper is taken
    // where the paper reads alike round the strip and beyond the tint; the backing there is no reading of the paper,
    // but the paper past the ends of the tint and of the strip is.
    const struct {
        const char* sheet;
        int below;
        int beyond;
        bool found;
    } across[] = {
        {"a row of light patches across a strip", 212, 230, true},
        {"a row of faint ones, 7 levels under the paper", 223, 230, true},
        {"a row of faint ones before the scanner's backing", 223, 245, true},
        {"a row of the paper's white across a strip", 226, 230, false},
        {"bare paper across a strip", 230, 230, false},
    };
    for (const auto& [sheet, below, beyond, found] : across) {
        cv::Mat scan = Scan([=](cv::Mat box, int row, int) { box.setTo(row == 0 ? 60 : below); }, 2, 3);
        scan.rowRange(kTop + 2 * kSide + 5, scan.rows).setTo(beyond);
        EXPECT_EQ(ZR::LeavesOutALightPatch(scan, {Part({0, 1}, {0, 3})}), found) << sheet;
    }

    // Rows of separate patches of one grey on both sides of a listed strip of eight dark ones make most of the ring
    // round the strip their grey; the paper shows between the strip's patches. On a slip of paper cut to the strip,
    // the scanner's bright backing lies just beyond the paper where a light patch would be looked for.
    const auto flanked = [](int grey, bool slip) {
        cv::Mat scan = SeparatePatches(0, 0);
        if (slip) {
            cv::Mat backing(scan.size(), CV_8UC1, cv::Scalar(250));
            scan(cv::Rect(kLeft - 40, kTop + 20, 8 * 90 + 50, 200))
                .copyTo(backing(cv::Rect(kLeft - 40, kTop + 20, 8 * 90 + 50, 200)));
            scan = backing;
        }
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 8; ++column) {
                if (row == 1 || !slip)
                    scan(cv::Rect(kLeft + column * 90, kTop + row * 90, 60, 60)).setTo(row == 1 ? 60 : grey);
            }
        }
        return scan;
    };
    struct Flanking {
        const char* sheet;
        int grey;
        bool slip;
        bool found;
    };
    const auto expectFlanking = [](const auto& scanOf, const ZR::PatchList& strip,
                                   std::initializer_list<Flanking> cases) {
        for (const auto& [sheet, grey, slip, found] : cases)
            EXPECT_EQ(ZR::LeavesOutALightPatch(scanOf(grey, slip), {strip}), found) << sheet;
    };
    expectFlanking(flanked, SeparateGrid({1, 2}, {0, 8}),
                   {
                       {"light rows on both sides of a strip", 216, false, true},
                       {"rows of the paper's white on both sides of a strip", 226, false, false},
                       {"a strip on a slip of paper", 230, true, false},
                   });

    // A row of separate patches across a listed strip of eight dark ones, `apart` px from the strip's top: columns of
    // separate patches may lie as far apart as their patches are broad, but print two patches' gap away is not the
    // strip's neighbour.
    const auto rowAcross = [](int apart, int grey) {
        cv::Mat scan = SeparatePatches(0, 0);
        for (int column = 0; column < 8; ++column) {
            scan(cv::Rect(kLeft + column * 90, kTop, 60, 60)).setTo(60);
            scan(cv::Rect(kLeft + column * 90, kTop + apart, 60, 60)).setTo(grey);
        }
        return scan;
    };
    const struct {
        const char* sheet;
        int apart;
        int grey;
        bool found;
    } rowsAcross[] = {
        {"light patches half a patch's gap across a strip", 90, 212, true},
        {"light patches a little over a patch's gap across a strip", 125, 212, true},
        {"patches of the paper's white as far across", 125, 226, false},
        {"light patches two patches' gap across", 180, 212, false},
    };
    for (const auto& [sheet, apart, grey, found] : rowsAcross)
        EXPECT_EQ(ZR::LeavesOutALightPatch(rowAcross(apart, grey), {SeparateGrid({0, 1}, {0, 8})}), found) << sheet;

    // A listed strip of four separate dark patches, and beyond its end cells of the greys given, a pitch apart: a strip
    // may end in patches of the paper's white, which read as paper, and a light patch past them is left out too.
    const auto beyondTheEnd = [](std::initializer_list<int> greys) {
        cv::Mat scan = SeparatePatches(1, 4);
        int column = 4;
        for (const int grey : greys)
            scan(cv::Rect(kLeft + column++ * 90, kTop, 60, 60)).setTo(grey);
        return scan;
    };
    const struct {
        const char* sheet;
        std::initializer_list<int> greys;
        bool found;
    } pastPaper[] = {
        {"a light patch past a cell of the paper's white", {228, 212}, true},
        {"a light patch past two cells of the paper's white", {228, 230, 212}, true},
        {"a light patch past three", {228, 230, 228, 212}, false},
        {"the paper's white past a cell of it", {228, 228}, false},
        {"a dark mark past a cell of the paper's white", {228, 90}, false},
    };
    for (const auto& [sheet, greys, found] : pastPaper)
        EXPECT_EQ(ZR::LeavesOutALightPatch(beyondTheEnd(greys), {SeparateGrid({0, 1}, {0, 4})}), found) << sheet;

    // Touching rows of one grey on both sides of a listed strip of four touching dark patches: no gap shows the
    // paper, and the ring round the strip reads the rows. Past their far edges and their ends it shows. A slip of
    // paper round the strip, more than a pitch wide across it and on the scanner's backing, runs on past the ends.
    const auto touching = [](int grey, bool slip) {
        cv::Mat scan = Scan([=](cv::Mat box, int row, int) { box.setTo(row == 1 ? 60 : grey); }, 3, 4);
        if (slip) {
            cv::Mat backing(scan.size(), CV_8UC1, cv::Scalar(245));
            const cv::Rect paper(kLeft - 40, kTop + kSide - 150, 4 * kSide + 80, kSide + 300);
            scan(paper).copyTo(backing(paper));
            scan = backing;
        }
        return scan;
    };
    expectFlanking(touching, Part({1, 2}, {0, 4}),
                   {
                       {"touching light rows on both sides of a strip", 222, false, true},
                       {"touching rows of the paper's white there", 230, false, false},
                       {"a strip on a slip of paper", 230, true, false},
                   });
}

TEST(PrintUnderGrid, FindsALightCellAmongSeparatePatches)
{
    // Separate patches of 60 px, 30 px apart, on paper of 230, in `rows` of five, dark but for the cell `light`, of the
    // given grey.
    const auto patches = [](int rows, cv::Point light, int grey) {
        cv::Mat scan = SeparatePatches(0, 0);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < 5; ++column)
                scan(cv::Rect(kLeft + column * 90, kTop + row * 90, 60, 60))
                    .setTo(light.y == row && (light.x == column || light.x < 0) ? grey : 50 + 20 * column);
        }
        return scan;
    };
    // Five rows, each patch a chart of its own but the middle one: the ring round each of its neighbours lies over the
    // patches round that one, the light cell among them, and reads none of them as paper; the gap between them does.
    std::vector<ZR::PatchList> lone;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (row != 2 || column != 2)
                lone.push_back(SeparateGrid({row, row + 1}, {column, column + 1}));
        }
    }
    // Three rows, the last two one chart, beside a first row only 5 levels under the paper: too faint for a window
    // alone on a noisy scan, it shows over the whole line.
    const std::vector<ZR::PatchList> grid = {SeparateGrid({1, 3}, {0, 5})};
    const struct {
        const char* sheet;
        int rows;
        cv::Point light;
        int grey;
        const std::vector<ZR::PatchList>& lists;
        bool found;
    } cases[] = {
        {"a light cell among lone patches", 5, {2, 2}, 222, lone, true},
        {"a cell of the paper's white among lone patches", 5, {2, 2}, 228, lone, false},
        {"a faint row beside a grid", 3, {-1, 0}, 225, grid, true},
        {"a row of the paper's white beside a grid", 3, {-1, 0}, 227, grid, false},
        {"bare paper beside a grid", 3, {-1, 0}, 230, grid, false},
    };
    for (const auto& [sheet, rows, light, grey, lists, found] : cases)
        EXPECT_EQ(ZR::LeavesOutALightPatch(patches(rows, light, grey), lists), found) << sheet;
}

TEST(PrintUnderGrid, FindsALightEndPatchOfARowBelowAnother)
{
    // Two rows of five touching patches of 60 px, 24 px apart, on paper of 230, each a chart of its own, dark but for
    // the second row's first patch, of the given grey, which that row's list leaves out. Its ring lies over the first
    // row's print and over the light patch, and its median falls to the paper's darker pixels; the paper just beyond
    // the light patch is bare.
    constexpr int kPatch = 60;
    constexpr int kRowPitch = 84;
    const auto scanOf = [&](int grey) {
        cv::Mat scan(kTop * 2 + 2 * kRowPitch, kLeft * 2 + 5 * kPatch, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 5; ++column)
                scan(cv::Rect(kLeft + column * kPatch, kTop + row * kRowPitch, kPatch, kPatch))
                    .setTo(row == 1 && column == 0 ? grey : 50 + 20 * column + 7 * row);
        }
        AddScannerNoise(scan, 11);
        return scan;
    };
    const auto row = [&](int at, int first) {
        ZR::PatchList list;
        for (int column = first; column < 5; ++column) {
            ZR::Patch patch;
            const cv::Rect box(kLeft + column * kPatch, kTop + at * kRowPitch, kPatch, kPatch);
            patch.rect = ZR::ImageRect::FromCvRect(box);
            patch.center = {box.x + kPatch / 2.0, box.y + kPatch / 2.0};
            patch.column = static_cast<std::uint16_t>(column - first);
            list.Append(patch);
        }
        list.rows_ = 1;
        list.cols_ = static_cast<unsigned>(5 - first);
        list.patchSize_ = cv::Size2f(kPatch, kPatch);
        list.meanInterval_ = {static_cast<float>(kPatch), 0.0F};
        list.rect_ = ZR::ImageRect::FromCvRect(
            cv::Rect(kLeft + first * kPatch, kTop + at * kRowPitch, (5 - first) * kPatch, kPatch));
        return list;
    };
    const std::vector<ZR::PatchList> lists = {row(0, 0), row(1, 1)};
    const struct {
        const char* sheet;
        int grey;
        bool found;
    } cases[] = {
        {"a patch 7 levels under the paper", 223, true},
        {"a patch 4 levels under it", 226, false},
        {"a patch of the paper's white", 230, false},
    };
    for (const auto& [sheet, grey, found] : cases)
        EXPECT_EQ(ZR::LeavesOutALightPatch(scanOf(grey), lists), found) << sheet;
}

TEST(PrintUnderGrid, FindsALightLineBetweenTwoLists)
{
    // Four rows of separate patches of 60 px, 10 px apart, on paper of 230, dark but for the column `light`, of the
    // given grey. Beside the light column, the ring beyond each of its cells lies over the next list's print; the
    // narrow gaps either side of it read the paper.
    const auto columns = [](int light, int grey) {
        cv::Mat scan(kTop * 2 + 4 * 70, kLeft * 2 + 5 * 70, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 5; ++column)
                scan(cv::Rect(kLeft + column * 70, kTop + row * 70, 60, 60))
                    .setTo(column == light ? grey : 50 + 20 * column + 7 * row);
        }
        AddScannerNoise(scan, 11);
        return scan;
    };
    // Two blocks either side of the middle column; a single column and a block; single columns alone, where the one
    // beside the light column on its other side gives the pitch.
    const std::vector<ZR::PatchList> blocks = {SeparateGrid({0, 4}, {0, 2}, 70), SeparateGrid({0, 4}, {3, 5}, 70)};
    const std::vector<ZR::PatchList> lineAndBlock = {SeparateGrid({0, 4}, {0, 1}, 70),
                                                     SeparateGrid({0, 4}, {2, 5}, 70)};
    const std::vector<ZR::PatchList> lines = {SeparateGrid({0, 4}, {0, 1}, 70), SeparateGrid({0, 4}, {2, 3}, 70),
                                              SeparateGrid({0, 4}, {3, 4}, 70), SeparateGrid({0, 4}, {4, 5}, 70)};
    const struct {
        const char* sheet;
        int light;
        int grey;
        const std::vector<ZR::PatchList>& lists;
        bool found;
    } cases[] = {
        {"a light column between two blocks", 2, 225, blocks, true},
        {"a column 3 levels under the paper there", 2, 227, blocks, false},
        {"a column of the paper's white there", 2, 230, blocks, false},
        {"a light column between a single column and a block", 1, 225, lineAndBlock, true},
        {"a light column between single columns", 1, 225, lines, true},
        {"the paper's white between single columns", 1, 230, lines, false},
    };
    for (const auto& [sheet, light, grey, lists, found] : cases)
        EXPECT_EQ(ZR::LeavesOutALightPatch(columns(light, grey), lists), found) << sheet;
}

TEST(PrintUnderGrid, FindsALightRowBetweenTwoGaplessLists)
{
    // Five rows of gapless patches of 60 px on paper of 230, the third row of the given grey in its first four columns
    // and the fifth column the paper's from there down, or that row a caption of thin strokes: the lists above and
    // below it leave that one row of their lattice between them. Neither the gaps either side of its windows nor the
    // ring beyond them read the paper, and the lower list is a column narrower than the upper.
    const auto rows = [](int grey, bool caption) {
        cv::Mat scan(kTop * 2 + 5 * 60, kLeft * 2 + 5 * 60, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < (row < 2 ? 5 : 4); ++column) {
                const cv::Rect cell(kLeft + column * 60, kTop + row * 60, 60, 60);
                if (row != 2)
                    scan(cell).setTo(50 + 20 * column + 7 * row);
                else if (!caption)
                    scan(cell).setTo(grey);
                else
                    for (int y = 4; y < 60; y += 8)
                        scan(cv::Rect(cell.x + 4, cell.y + y, 52, 2)).setTo(grey);
            }
        }
        AddScannerNoise(scan, 11);
        return scan;
    };
    const std::vector<ZR::PatchList> apart = {SeparateGrid({0, 2}, {0, 5}, 60), SeparateGrid({3, 5}, {0, 4}, 60)};
    const struct {
        const char* sheet;
        int grey;
        bool caption;
        bool found;
    } cases[] = {
        {"a row 12 levels under the paper", 218, false, true},
        {"a row 3 levels under it", 227, false, false},
        {"a row of the paper's white", 230, false, false},
        {"a dark caption", 60, true, false},
    };
    for (const auto& [sheet, grey, caption, found] : cases)
        EXPECT_EQ(ZR::LeavesOutALightPatch(rows(grey, caption), apart), found) << sheet;
}

TEST(PrintUnderGrid, FindsPrintThatThePapersEdgeCutsBeyondTheGrid)
{
    // A strip of four touching patches, of which the list holds the first `listed`; the paper's right edge lies `edge`
    // px past the strip's left end, the scanner's backing beyond it. A slip of paper cut 40 px round the strip has the
    // backing all round, which the paper round the strip reads.
    const struct {
        const char* sheet;
        int edge;
        int fourth; // the grey of the fourth patch
        int listed;
        bool slip;
        bool found;
    } cases[] = {
        {"the strip's last patch cut by the paper's edge", 3 * kSide + 70, 120, 3, false, true},
        {"a patch of the paper's white cut there", 3 * kSide + 70, 230, 3, false, false},
        {"the paper's edge 40 px past the strip's end", 4 * kSide + 40, 120, 4, false, false},
        {"a strip on a slip of paper cut 40 px round it", 4 * kSide + 40, 120, 4, true, false},
    };
    for (const auto& [sheet, edge, fourth, listed, slip, found] : cases) {
        cv::Mat scan =
            Scan([=](cv::Mat box, int, int column) { box.setTo(column == 3 ? fourth : 60 + 30 * column); }, 1, 4);
        const cv::Rect onPaper =
            slip ? cv::Rect(kLeft - 40, kTop - 40, edge + 40, kSide + 80) : cv::Rect(0, 0, kLeft + edge, scan.rows);
        cv::Mat backing(scan.size(), CV_8UC1, cv::Scalar(250));
        scan(onPaper).copyTo(backing(onPaper));
        scan = backing;
        const auto paper = ZR::ImageRect::FromCvRect(onPaper);
        EXPECT_EQ(ZR::RunsOffThePaper(scan, {Part({0, 1}, {0, listed})}, paper), found) << sheet;
    }
}

TEST(PrintUnderGrid, FindsSeparatePatchesOfTheSheetInNoList)
{
    const std::vector<cv::Point> corners = {{10, 10},
                                            {kLeft * 2 + 12 * 90 - 70, 10},
                                            {10, kTop * 2 + 9 * 90 - 70},
                                            {kLeft * 2 + 12 * 90 - 70, kTop * 2 + 9 * 90 - 70}};
    // A chart of 4 x 3 whose patch (1, 1) is of the paper's white.
    cv::Mat whiteInColumn = SeparatePatches(4, 3);
    whiteInColumn(cv::Rect(kLeft + 90, kTop + 90, 60, 60)).setTo(230);
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool leftOut;
    } cases[] = {
        // Only the pairs that blur joined were read: light patches count as well as dark ones.
        {"a chart of 6 x 8 read as three pairs",
         SeparatePatches(6, 8),
         {SeparateGrid({0, 1}, {2, 4}), SeparateGrid({3, 5}, {5, 6}), SeparateGrid({4, 5}, {0, 2})},
         true},
        {"read as one chart", SeparatePatches(6, 8), {SeparateGrid({0, 6}, {0, 8})}, false},
        {"a short strip among squares at the page's corners",
         SeparatePatches(1, 3, corners),
         {SeparateGrid({0, 1}, {0, 3})},
         false},
        // Few, but where the grid runs: its last rows left out, patches of another chart gathered into it off its
        // lattice, or cut off from their column by a white one.
        {"two thirds of it read, its last rows left out", SeparatePatches(6, 8), {SeparateGrid({0, 4}, {0, 8})}, true},
        {"a strip whose first two patches were left out", SeparatePatches(1, 6), {SeparateGrid({0, 1}, {2, 6})}, true},
        {"a patch above a white one left out of its column",
         whiteInColumn,
         {SeparateGrid({0, 4}, {0, 1}), SeparateGrid({2, 4}, {1, 2}), SeparateGrid({0, 4}, {2, 3})},
         true},
        {"a patch on a strip's line, cut off by white ones farther than charts are gathered",
         SeparatePatches(1, 3, {{kLeft + 11 * 90, kTop}}),
         {SeparateGrid({0, 1}, {0, 3})},
         true},
        {"a square beside a strip's end, half a patch off its line",
         SeparatePatches(1, 3, {{kLeft + 4 * 90, kTop + 30}}),
         {SeparateGrid({0, 1}, {0, 3})},
         false},
    };
    for (const auto& [sheet, image, lists, leftOut] : cases)
        EXPECT_EQ(ZR::LeavesPrintedPatchesUnmeasured(image, lists), leftOut) << sheet;
}

TEST(PrintUnderGrid, FindsPaperWhitePatchesBetweenSpacerBarsBeyondAStrip)
{
    // A strip of three separate patches 60 px square at a pitch of 90, down a column or along a row, that runs on in
    // patches of the paper's white: black spacer bars 20 px thick, as broad as the patches, lie in the gaps after the
    // strip's fourth and fifth cells, each a piece of print of its own.
    const auto bars = [](bool down, std::initializer_list<int> cells, int aside = 0) {
        cv::Mat scan = down ? SeparatePatches(3, 1) : SeparatePatches(1, 3);
        for (const int cell : cells) {
            const int along = kTop + cell * 90 + 65;
            scan(down ? cv::Rect(kLeft + aside, along, 60, 20) : cv::Rect(along, kTop + aside, 20, 60)).setTo(0);
        }
        return scan;
    };
    const struct {
        const char* sheet;
        bool down;
        cv::Mat scan;
        bool leftOut;
    } cases[] = {
        {"a column of white patches between bars beyond a strip", true, bars(true, {3, 4}), true},
        {"a row of them", false, bars(false, {3, 4}), true},
        {"a single bar past the strip's end", true, bars(true, {3}), false},
        {"bars two cells apart", true, bars(true, {3, 5}), false},
        {"bars half a patch beside the strip's line", true, bars(true, {3, 4}, 30), false},
        // A double rule, or a pair of crop marks, in line with the strip far beyond its end bounds none of its cells.
        {"bars far along the strip's line", false, bars(false, {9, 10}), false},
    };
    for (const auto& [sheet, down, scan, leftOut] : cases) {
        const ZR::PatchList strip = down ? SeparateGrid({0, 3}, {0, 1}) : SeparateGrid({0, 1}, {0, 3});
        EXPECT_EQ(ZR::LeavesPrintedPatchesUnmeasured(scan, {strip}), leftOut) << sheet;
    }
}

TEST(PrintUnderGrid, FindsPaperWhitePatchesBetweenSpacerBarsBelowALoneBlackPatch)
{
    // A black patch 60 px broad and the spacer bar 28 px thick below it, one block cut out as a chart of a single patch
    // 88 px long; below it, bars as broad as it and as thick as that one, with `room` between them.
    constexpr int kBar = 28;
    constexpr int kBlock = 60 + kBar;
    const auto sheet = [](int room) {
        cv::Mat scan(kTop * 2 + 9 * 90, kLeft * 2 + 12 * 90, CV_8UC1, cv::Scalar(230));
        scan(cv::Rect(kLeft, kTop, 60, kBlock)).setTo(0);
        for (int bar = 0; bar < 3; ++bar)
            scan(cv::Rect(kLeft, kTop + kBlock + room + bar * (room + kBar), 60, kBar)).setTo(0);
        AddScannerNoise(scan, 11);
        return scan;
    };
    ZR::PatchList block;
    ZR::Patch patch;
    const cv::Rect box(kLeft, kTop, 60, kBlock);
    patch.rect = ZR::ImageRect::FromCvRect(box);
    patch.center = {box.x + 30.0, box.y + kBlock / 2.0};
    block.Append(patch);
    block.rows_ = 1;
    block.cols_ = 1;
    block.patchSize_ = cv::Size2f(60, kBlock);
    block.meanInterval_ = {0.0F, static_cast<float>(kBlock)};
    block.rect_ = ZR::ImageRect::FromCvRect(box);
    // The patches between the bars are 60 px long, less than three quarters of the block.
    EXPECT_TRUE(ZR::LeavesPrintedPatchesUnmeasured(sheet(60), {block}));
    EXPECT_FALSE(ZR::LeavesPrintedPatchesUnmeasured(sheet(36), {block})) << "room for half a patch";
    // Beside the first patch of a column of three, its row is a line of one patch as well, but its patches are
    // measured at their own length: two bars with that room beside it bound none.
    cv::Mat beside = SeparatePatches(3, 1);
    beside(cv::Rect(250, kTop, 20, 60)).setTo(0);
    beside(cv::Rect(306, kTop, 20, 60)).setTo(0);
    EXPECT_FALSE(ZR::LeavesPrintedPatchesUnmeasured(beside, {SeparateGrid({0, 3}, {0, 1})})) << "beside a column";
}

TEST(PrintUnderGrid, FindsALonePatchGatheredWithSeparatePatchesInNoCell)
{
    // A chart of 3 x 4 separate patches at a pitch of 90 px, gathered with a lone patch beside it, in the box from the
    // chart's top left to `reach`.
    ZR::ResetWorkingMaxima(); // the largest patch, as the extractor sets it
    const cv::Point onLattice(kLeft + 4 * 90, kTop + 90);
    const cv::Point offLattice = onLattice + cv::Point(20, 0);
    const struct {
        const char* sheet;
        cv::Point lone;
        cv::Range columns; // of the grid
        int reach;         // right of the gathered box
        bool leftOut;
    } cases[] = {
        {"beside the chart, off its lattice", offLattice, {0, 4}, offLattice.x + 60, true},
        {"under a column that the grid laid beside it", offLattice, {0, 5}, offLattice.x + 60, true},
        {"in a cell of the grid's last column", onLattice, {0, 5}, onLattice.x + 60, false},
        {"beyond the gathered box", offLattice, {0, 4}, kLeft + 3 * 90 + 60, false},
    };
    for (const auto& [sheet, lone, columns, reach, leftOut] : cases) {
        const cv::Mat scan = SeparatePatches(3, 4, {lone});
        const std::vector<ZR::PatchList> lists = {SeparateGrid({0, 3}, columns)};
        const cv::Rect gathered(kLeft, kTop, reach - kLeft, 3 * 90);
        EXPECT_EQ(ZR::LeavesCutOutPrintUnmeasured(scan, lists, lists[0], gathered, true), leftOut) << sheet;
    }
}

TEST(PrintUnderGrid, TakesTheCellsBeyondTheHeadsReachForTheGrids)
{
    // A chart of 4 x 4 separate patches at a pitch of 90 px, whose last row lies in the bottom margin: its cells are
    // set aside there, but they are the grid's, on its lattice, and the print in them was not left out.
    ZR::ResetWorkingMaxima(); // the largest patch, as the extractor sets it
    const cv::Mat scan = SeparatePatches(4, 4);
    const cv::Rect cutOut(kLeft, kTop, 4 * 90, 4 * 90);
    const auto lastRow = [](std::uint16_t flags) {
        std::vector<ZR::PatchList> lists = {SeparateGrid({0, 4}, {0, 4})};
        for (ZR::Patch& patch : lists[0].patches_) {
            if (patch.row == 3)
                patch.flags |= flags;
        }
        return lists;
    };
    const struct {
        const char* sheet;
        std::vector<ZR::PatchList> lists;
        bool leftOut;
    } cases[] = {
        {"its last row set aside as beyond the head's reach",
         lastRow(ZR::PatchFlag::kInvalid | ZR::PatchFlag::kMarginal), false},
        {"its last row taken for bare paper", lastRow(ZR::PatchFlag::kInvalid | ZR::PatchFlag::kDeleted), true},
        {"its last row left out of the grid", {SeparateGrid({0, 3}, {0, 4})}, true},
    };
    for (const auto& [sheet, lists, leftOut] : cases) {
        for (const bool gathered : {true, false})
            EXPECT_EQ(ZR::LeavesCutOutPrintUnmeasured(scan, lists, lists[0], cutOut, gathered), leftOut)
                << sheet << (gathered ? ", gathered" : ", cut out as one");
    }
}

TEST(PrintUnderGrid, FindsPrintLeftOutOnAPaperThatEndsCloseRoundIt)
{
    // A chart of 4 x 4 separate patches at a pitch of 90 px on paper of 230, cut out whole; the paper ends `margin` px
    // beyond the print, on a backing of 245, which fills the ring half a patch to a patch round the grid's area.
    ZR::ResetWorkingMaxima(); // the largest patch, as the extractor sets it
    const cv::Rect cutOut(kLeft, kTop, 4 * 90 - 30, 4 * 90 - 30);
    const struct {
        const char* sheet;
        int margin;
        int rows; // of the grid
        bool leftOut;
    } cases[] = {
        {"its last row left out of the grid, the paper ending 20 px beyond the print", 20, 3, true},
        {"its last row left out of the grid, on a whole page", 0, 3, true},
        {"all its rows measured, the paper ending 20 px beyond the print", 20, 4, false},
    };
    for (const auto& [sheet, margin, rows, leftOut] : cases) {
        cv::Mat scan = SeparatePatches(4, 4);
        if (margin > 0) {
            cv::Mat backing(scan.size(), CV_8UC1, cv::Scalar(255));
            backing(
                cv::Rect(cutOut.x - margin, cutOut.y - margin, cutOut.width + 2 * margin, cutOut.height + 2 * margin))
                .setTo(0);
            scan.setTo(245, backing);
        }
        const std::vector<ZR::PatchList> lists = {SeparateGrid({0, rows}, {0, 4})};
        for (const bool gathered : {true, false})
            EXPECT_EQ(ZR::LeavesCutOutPrintUnmeasured(scan, lists, lists[0], cutOut, gathered), leftOut)
                << sheet << (gathered ? ", gathered" : ", cut out as one");
    }
}

TEST(PrintUnderGrid, TellsPrintSetAsideFromTheBareCellsOfAShortLastRow)
{
    // A grid of 3 x 4 patches 20 px apart whose last row holds two patches, then two cells of the paper's grey; the
    // last row's first cell lies beyond the head's reach, set aside before the trim.
    const cv::Mat scan = Scan(
        [](cv::Mat box, int row, int column) {
            if (row < 2 || column < 2)
                box(cv::Rect(10, 10, kSide - 20, kSide - 20)).setTo(40 + 30 * ((row + column) % 4));
        },
        3, 4);
    const auto setAside = [](ZR::PatchList list, const std::function<bool(const ZR::Patch&)>& which) {
        for (ZR::Patch& patch : list.patches_) {
            if (which(patch))
                patch.flags |= ZR::PatchFlag::kInvalid | ZR::PatchFlag::kMarginal;
        }
        return list;
    };
    const ZR::PatchList read = setAside(Grid(3, 4), [](const ZR::Patch& p) { return p.row == 2 && p.column == 0; });
    const struct {
        const char* trim;
        std::function<bool(const ZR::Patch&)> which;
        bool setsAsidePrint;
    } cases[] = {
        {"the whole last row", [](const ZR::Patch& p) { return p.row == 2; }, true},
        {"the last column, its bare cell too", [](const ZR::Patch& p) { return p.column == 3; }, true},
        {"the bare cells alone", [](const ZR::Patch& p) { return p.row == 2 && p.column >= 2; }, false},
        {"nothing more", [](const ZR::Patch&) { return false; }, false},
    };
    for (const auto& [trim, which, setsAsidePrint] : cases)
        EXPECT_EQ(ZR::SetsAsidePrint(scan, read, setAside(read, which)), setsAsidePrint) << trim;
}

TEST(PrintUnderGrid, FindsSeparatePatchesCutOutWithAGaplessChartInNoCell)
{
    // A gapless chart of 2 x 3 patches of 120 px, with a row of three separate patches of 60 px 20 px above it, closer
    // than their gaps, which blur joined to it: the chart's box, cut out with that row, runs from 60 px above the
    // chart to its far corner.
    ZR::ResetWorkingMaxima(); // the largest patch, as the extractor sets it
    constexpr int kSmall = 60;
    const auto separate = [](int column) {
        return cv::Rect(kLeft + 20 + column * 110, kTop - 20 - kSmall, kSmall, kSmall);
    };
    const cv::Rect cutOut(kLeft - 12, kTop - 20 - kSmall - 12, kColumns * kSide + 24, kRows * kSide + 20 + kSmall + 24);
    std::vector<ZR::PatchList> eachOnItsOwn = {Grid()};
    for (int column = 0; column < 3; ++column) {
        ZR::PatchList list;
        ZR::Patch patch;
        patch.rect = ZR::ImageRect::FromCvRect(separate(column));
        patch.center = {separate(column).x + kSmall / 2.0, separate(column).y + kSmall / 2.0};
        list.Append(patch);
        list.rows_ = list.cols_ = 1;
        list.patchSize_ = cv::Size2f(kSmall, kSmall);
        eachOnItsOwn.push_back(list);
    }
    const struct {
        const char* sheet;
        int printed;  // of the row's three patches, from the left
        int touching; // px of print against the left side of each of the row's patches, as a caption
        std::vector<ZR::PatchList> lists;
        bool leftOut;
    } cases[] = {
        {"the row that the chart's grid left out", 3, 0, {Grid()}, true},
        {"the gapless chart alone", 0, 0, {Grid()}, false},
        {"one square alone beside it, as a mark beyond a strip's end", 1, 0, {Grid()}, false},
        {"the row's patches each measured as a chart of its own", 3, 0, eachOnItsOwn, false},
        {"the same, with a caption against each", 3, 20, eachOnItsOwn, false},
    };
    for (const auto& [sheet, printed, touching, lists, leftOut] : cases) {
        cv::Mat scan = GappedScan(0, kRows, kColumns);
        for (int column = 0; column < printed; ++column) {
            const cv::Rect patch = separate(column);
            scan(patch).setTo(60 + 50 * column);
            scan(cv::Rect(patch.x - touching, patch.y + 10, touching, kSmall - 20)).setTo(20);
        }
        EXPECT_EQ(ZR::LeavesCutOutPrintUnmeasured(scan, lists, lists[0], cutOut, false), leftOut) << sheet;
    }
}

std::vector<int> Joined(std::vector<int> one, const std::vector<int>& other)
{
    one.insert(one.end(), other.begin(), other.end());
    return one;
}

/// The lists with the first `cells` patches of list `index` beyond the paper's margins, where nothing is measured.
std::vector<ZR::PatchList> Beyond(std::vector<ZR::PatchList> lists, std::size_t index, int cells)
{
    for (ZR::Patch& patch : lists[index].patches_) {
        if (patch.row < cells)
            patch.flags |= ZR::PatchFlag::kInvalid | ZR::PatchFlag::kMarginal;
    }
    return lists;
}

TEST(PrintUnderGrid, RefusesAnOuterRowThatTheEdgeOfAMarkDrewOut)
{
    // Four rows of three patches; the grid's last row lies on the upper edge of a band of grey 140 that runs along the
    // chart below it, or on a blot below one patch, or holds patches of its own.
    constexpr int kLines = 4;
    const auto scan = [](std::vector<int> markColumns, std::vector<int> patchColumns) {
        return Scan(
            [=](cv::Mat box, int row, int column) {
                if (row + 1 < kLines)
                    box.setTo(40 + 30 * ((row + column) % 4));
                else if (std::ranges::count(markColumns, column))
                    box(cv::Rect(0, 0, kSide, kSide / 2)).setTo(140);
                else if (std::ranges::count(patchColumns, column))
                    box.setTo(90);
            },
            kLines, kColumns);
    };
    const struct {
        const char* sheet;
        cv::Mat scan;
        bool refused;
    } cases[] = {
        {"a band along the whole row", scan({0, 1, 2}, {}), true},
        {"a blot below one patch, bare paper beside it", scan({1}, {}), true},
        {"a band beside a patch of the row", scan({0, 1}, {2}), false},
        {"a row of patches", scan({}, {0, 1, 2}), false},
    };
    for (const auto& [sheet, image, refused] : cases) {
        const ConfidenceFlags flags = ZR::CheckPrintUnderGrid(image, Grid(kLines, kColumns), false);
        EXPECT_EQ((flags & kPatchCountMismatchError) != 0, refused) << sheet;
    }
}

TEST(PrintUnderGrid, FindsLinesFoundOneByOneThatReachOverBarePaper)
{
    // Four columns of a gapless print of rows 2 to 5, each found as a chart of its own; rows 0 and 1 lie beyond the
    // print, where a bar or captions may stand. Each cell, as row * 4 + column, is printed unless it is listed as the
    // paper's grey, as a dark bar, or as a mark's edge.
    const auto scan = [](std::vector<int> paper, std::vector<int> bar, std::vector<int> edge = {}) {
        cv::Mat image(kTop * 2 + 6 * kSide, kLeft * 2 + 4 * kSide, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 4; ++column) {
                const int cell = row * 4 + column;
                const int tone = std::ranges::count(paper, cell) ? 230
                                 : std::ranges::count(bar, cell) ? 30
                                                                 : 40 + 25 * column + 10 * row;
                image(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide)).setTo(tone);
                // A mark's edge across the cell, a little above its middle: bare paper above, the mark below.
                constexpr int kEdge = kSide * 5 / 12;
                if (std::ranges::count(edge, cell))
                    image(cv::Rect(kLeft + column * kSide, kTop + row * kSide + kEdge, kSide, kSide - kEdge)).setTo(30);
            }
        }
        return image;
    };
    // The first row that each column's chart holds; all run to row 5.
    const auto columns = [](std::vector<int> first) {
        std::vector<ZR::PatchList> lists;
        for (int column = 0; column < 4; ++column)
            lists.push_back(Part({first[column], 6}, {column, column + 1}));
        return lists;
    };
    const std::vector<int> row0 = {0, 1, 2, 3};
    const std::vector<int> row1 = {4, 5, 6, 7};
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool reaches;
    } cases[] = {
        {"every column one cell onto bare paper", scan(row1, {}), columns({1, 1, 1, 1}), true},
        {"one column over a bar and the paper below it", scan(row1, {3}), columns({2, 2, 2, 0}), true},
        {"two columns one cell onto bare paper", scan(row1, {}), columns({1, 1, 2, 2}), true},
        {"one column one cell onto a mark's edge", scan(row1, {}, {7}), columns({2, 2, 2, 1}), true},
        {"two columns one printed patch longer", scan(row0, {}), columns({1, 1, 2, 2}), false},
        {"one column two printed patches longer", scan({}, {}), columns({2, 2, 2, 0}), false},
        {"every column from the print", scan(row1, {}), columns({2, 2, 2, 2}), false},
        // A mark beyond the print, by the paper's edge, drew one column out by two cells, the outer one beyond the
        // margins and so not measured: the other still lies on bare paper.
        {"one column onto bare paper, its end beyond the margins", scan(Joined(row0, row1), {}),
         Beyond(columns({2, 2, 2, 0}), 3, 1), true},
        {"one column onto cells beyond the margins alone", scan(Joined(row0, row1), {}),
         Beyond(columns({2, 2, 2, 0}), 3, 2), false},
    };
    for (const auto& [sheet, image, lists, reaches] : cases)
        EXPECT_EQ(ZR::ReachesPastTheOtherLines(image, lists), reaches) << sheet;
}

TEST(PrintUnderGrid, FindsAPatchThatTwoChartsMeasure)
{
    const auto without = [](ZR::PatchList list, unsigned column) {
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column == column)
                patch.flags |= ZR::PatchFlag::kDeleted;
        }
        return list;
    };
    const cv::Range all(0, 4);
    const struct {
        const char* sheet;
        std::vector<ZR::PatchList> lists;
        bool twice;
    } cases[] = {
        {"a column cut out and taken into the grid too", {Part(all, {0, 3}), Part(all, {2, 3})}, true},
        {"two charts side by side", {Part(all, {0, 2}), Part(all, {2, 3})}, false},
        {"the column left out of the grid", {without(Part(all, {0, 3}), 2), Part(all, {2, 3})}, false},
    };
    for (const auto& [sheet, lists, twice] : cases)
        EXPECT_EQ(ZR::MeasuresAPatchTwice(lists), twice) << sheet;
}

TEST(PrintUnderGrid, FindsLinesOfOneGridWhosePatchesDifferInSize)
{
    // Rows of a gapless grid, each found as a chart of its own; `wider` is the row whose patches were read as
    // `times` as wide, and `down` moves it away from the others by so many rows.
    const auto rows = [](int wider, double times, int down = 0) {
        std::vector<ZR::PatchList> lists;
        for (int row = 0; row < 3; ++row) {
            const int shift = row == wider ? down : 0;
            lists.push_back(Part({row + shift, row + shift + 1}, {0, 4}));
            if (row == wider)
                lists.back().patchSize_.width = static_cast<float>(kSide * times);
        }
        return lists;
    };
    const auto wideChart = [] {
        constexpr int kWide = 200;
        ZR::PatchList list = Part({4, 7}, {0, 4}, {0, kSide / 2.0});
        for (ZR::Patch& patch : list.patches_) {
            const cv::Rect box(kLeft + patch.column * kWide, cvRound(patch.center.y) - kSide / 2, kWide, kSide);
            patch.rect = ZR::ImageRect::FromCvRect(box);
            patch.center = {box.x + kWide / 2.0, patch.center.y};
        }
        list.patchSize_.width = kWide;
        list.meanInterval_.x = kWide;
        return list;
    };
    const struct {
        const char* sheet;
        std::vector<ZR::PatchList> lists;
        bool differ;
    } cases[] = {
        {"a row of patches read twice as wide", rows(1, 2), true},
        {"the last row so", rows(2, 2), true},
        {"rows of one size", rows(-1, 1), false},
        {"a little wider", rows(1, 1.3), false},
        {"a chart of wider patches two rows away", rows(2, 2, 2), false},
        // Two charts of their own, each of several rows, half a patch apart: the lower one printed with patches of
        // 200 px across, and read so.
        {"a chart of three rows of wider patches below another", {Part({0, 4}, {0, 6}), wideChart()}, false},
    };
    for (const auto& [sheet, lists, differ] : cases) {
        EXPECT_EQ(ZR::DifferInPatchSize(lists, ZR::Axis::X), differ) << sheet;
        EXPECT_FALSE(ZR::DifferInPatchSize(lists, ZR::Axis::Y)) << sheet << ", across";
    }
}

TEST(PrintUnderGrid, FindsTwoPartsOfOnePrintLaidOnTwoLattices)
{
    // A gapless chart of four columns whose second row is paper-white parts its first row from the rest. Neighbours
    // differ by 10 levels, too little for an edge to show, so each part's pitch across comes from what it sees.
    const cv::Mat scan =
        Scan([](cv::Mat box, int row, int column) { box.setTo(row == 1 ? 230 : 60 + 10 * column + 5 * row); }, 4, 4);
    // The first row laid a column at 110 px in place of 120, its patches read at their own size.
    const auto shortPitch = [](int by) {
        ZR::PatchList list = Part({0, 1}, {0, 4});
        for (ZR::Patch& patch : list.patches_)
            patch.center.x -= by * patch.column;
        list.meanInterval_.x = static_cast<float>(kSide - by);
        return list;
    };
    const ZR::PatchList below = Part({2, 4}, {0, 4});
    // A chart of its own above, of that pitch and that size, printed so.
    cv::Mat other = scan.clone();
    other(cv::Rect(kLeft, kTop, 4 * kSide, kSide)).setTo(230);
    for (int column = 0; column < 4; ++column)
        other(cv::Rect(kLeft + column * 110, kTop, 110, kSide)).setTo(60 + 10 * column);
    ZR::PatchList narrower = shortPitch(10);
    narrower.patchSize_.width = 110;
    const struct {
        const char* sheet;
        cv::Mat scan;
        std::vector<ZR::PatchList> lists;
        bool twoLattices;
    } cases[] = {
        {"the first row laid 10 px a column short", scan, {shortPitch(10), below}, true},
        {"both parts on the print's lattice", scan, {shortPitch(0), below}, false},
        {"the first row laid 1 px a column short", scan, {shortPitch(1), below}, false},
        {"a chart of narrower patches above, read so", other, {narrower, below}, false},
    };
    for (const auto& [sheet, image, lists, twoLattices] : cases) {
        EXPECT_EQ(ZR::LaysOnePrintOnTwoLattices(image, lists, ZR::Axis::X), twoLattices) << sheet;
        EXPECT_FALSE(ZR::LaysOnePrintOnTwoLattices(image, lists, ZR::Axis::Y)) << sheet << ", across";
    }
}

/// A list of `rows` by `columns` patches `width` by `height` px, `interval` px apart.
ZR::PatchList SizedChart(int rows, int columns, double width, double height, cv::Point2d interval)
{
    ZR::PatchList list = Part({0, rows}, {0, columns});
    list.patchSize_ = cv::Size2f(static_cast<float>(width), static_cast<float>(height));
    list.meanInterval_ = {static_cast<float>(interval.x), static_cast<float>(interval.y)};
    return list;
}

TEST(PrintUnderGrid, FindsGaplessNeighboursOfOneGreyReadAsOnePatchOfASmallChart)
{
    const auto chart = SizedChart;
    const struct {
        const char* sheet;
        ZR::PatchList list;
        std::array<bool, 2> found; // along x, along y
    } cases[] = {
        {"one patch twice as wide as it is tall", chart(1, 1, 240, 120, {240, 120}), {true, false}},
        {"two columns of patches twice as tall, touching", chart(1, 2, 120, 240, {120, 240}), {false, true}},
        {"two rows of patches twice as wide, touching", chart(2, 1, 240, 120, {240, 120}), {true, false}},
        {"three times as wide", chart(1, 1, 360, 120, {360, 120}), {true, false}},
        // Oblong patches of a print with gaps, or not so oblong, or in a chart of more patches.
        {"two columns of patches twice as tall, with a gap", chart(1, 2, 120, 240, {140, 240}), {false, false}},
        {"one patch 1.7 times as wide", chart(1, 1, 204, 120, {204, 120}), {false, false}},
        {"three patches twice as tall", chart(1, 3, 120, 240, {120, 240}), {false, false}},
        {"two patches twice as wide side by side along their length",
         chart(1, 2, 240, 120, {240, 120}),
         {false, false}},
        {"square patches", chart(1, 2, 120, 120, {120, 120}), {false, false}},
    };
    for (const auto& [sheet, list, found] : cases) {
        EXPECT_EQ(ZR::TakesLikeNeighboursForOne({list}, ZR::Axis::X), found[0]) << sheet;
        EXPECT_EQ(ZR::TakesLikeNeighboursForOne({list}, ZR::Axis::Y), found[1]) << sheet << ", along y";
    }
}

TEST(PrintUnderGrid, FindsGaplessNeighboursOfNearGreysReadAsOneSquarePatch)
{
    // Each box painted `first` in its top (or left) half and `second` in the other, or shaded from one to the other.
    const auto halves = [](int first, int second, bool stacked) {
        return [=](cv::Mat box, int, int) {
            box.setTo(first);
            box(stacked ? cv::Rect(0, kSide / 2, kSide, kSide / 2) : cv::Rect(kSide / 2, 0, kSide / 2, kSide))
                .setTo(second);
        };
    };
    const auto shaded = [](int first, int second) {
        return [=](cv::Mat box, int, int) {
            for (int y = 0; y < kSide; ++y)
                box.row(y).setTo(first + (second - first) * y / (kSide - 1));
        };
    };
    const struct {
        const char* sheet;
        cv::Mat scan;
        int columns;
        std::array<bool, 2> found; // along x, along y
    } cases[] = {
        {"two oblong patches 3 levels apart, stacked", Scan(halves(123, 126, true), 1, 1), 1, {false, true}},
        {"the same side by side", Scan(halves(126, 123, false), 1, 1), 1, {true, false}},
        {"two such in a line of two", Scan(halves(123, 126, true), 1, 2), 2, {false, true}},
        // One patch of one grey, with the noise, shading or mottling of its print.
        {"one grey", Scan(halves(124, 124, true), 1, 1), 1, {false, false}},
        {"halves a level apart", Scan(halves(124, 125, true), 1, 1), 1, {false, false}},
        {"shaded by 12 levels along its length", Scan(shaded(118, 130), 1, 1), 1, {false, false}},
        // A chart of three patches shows the print's size.
        {"in a line of three", Scan(halves(123, 126, true), 1, 3), 3, {false, false}},
    };
    for (const auto& [sheet, scan, columns, found] : cases) {
        const std::vector<ZR::PatchList> lists = {Part({0, 1}, {0, columns})};
        EXPECT_EQ(ZR::ShowsTwoGreysInOnePatch(scan, lists, ZR::Axis::X), found[0]) << sheet;
        EXPECT_EQ(ZR::ShowsTwoGreysInOnePatch(scan, lists, ZR::Axis::Y), found[1]) << sheet << ", along y";
    }
}

/// A list of `rows` by `columns` patches of `size`, `pitch` px apart, the first one's left top at `corner`.
ZR::PatchList Laid(int rows, int columns, cv::Size2d size, cv::Point2d pitch, cv::Point2d corner)
{
    ZR::PatchList list;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            ZR::Patch patch;
            const cv::Rect2d box(corner.x + column * pitch.x, corner.y + row * pitch.y, size.width, size.height);
            patch.rect = ZR::ImageRect::FromCvRect(cv::Rect(box));
            patch.center = {static_cast<float>(box.x + box.width / 2), static_cast<float>(box.y + box.height / 2)};
            patch.row = static_cast<std::uint16_t>(row);
            patch.column = static_cast<std::uint16_t>(column);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows);
    list.cols_ = static_cast<unsigned>(columns);
    list.patchSize_ = cv::Size2f(static_cast<float>(size.width), static_cast<float>(size.height));
    list.meanInterval_ = {static_cast<float>(pitch.x), static_cast<float>(pitch.y)};
    return list;
}

TEST(PrintUnderGrid, FillsAShortLineOnlyFromALineOfItsOwnPrint)
{
    // Separate patches: a chart of 2 rows of 6 patches 146 px wide at a 185.25 px pitch, and above it another chart of
    // 2 rows of 7 patches of `size` px at a `pitch` px step, whose last row's sixth patch lies 26.8 px aside of the
    // first row's end and whose seventh beyond it, over the paper. Only a row of the chart's own size and step fills
    // that first row up; another's would lay a cell on the paper a step of its own beyond the row.
    constexpr double kChartSide = 146;
    constexpr double kChartPitch = 185.25;
    const cv::Point2d rowEnd(1046.25, 612);
    const cv::Point2d besideEnd(1019.5, 401);
    const struct {
        const char* sheet;
        double size;
        double pitch;
        bool filled;
    } cases[] = {
        {"a row of the chart's patches", kChartSide, kChartPitch, true},
        {"another chart's smaller patches at a shorter step", 102, 159.3, false},
        {"patches of the chart's size at a shorter step", kChartSide, 159.3, false},
        {"smaller patches at the chart's step", 102, kChartPitch, false},
    };
    for (const auto& [sheet, size, pitch, filled] : cases) {
        cv::Mat image(950, 1400, CV_8UC1, cv::Scalar(230));
        std::vector<ZR::PatchList> lists;
        const auto lay = [&](cv::Point2d middle, double side, int tone) {
            const cv::Point2d corner = middle - cv::Point2d(side / 2, side / 2);
            image(cv::Rect(cv::Rect2d(corner.x, corner.y, side, side))).setTo(tone);
            lists.push_back(Laid(1, 1, {side, side}, {side, side}, corner));
        };
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 7; ++column)
                lay(besideEnd + cv::Point2d((column - 5) * pitch, (row - 1) * pitch), size,
                    40 + 12 * column + 40 * row);
        }
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 6; ++column)
                lay(rowEnd + cv::Point2d((column - 5) * kChartPitch, row * kChartPitch), kChartSide,
                    50 + 10 * column + 60 * row);
        }
        EXPECT_FALSE(ZR::LeavesOutPaperCell(image, lists)) << sheet;
        const std::vector<ZR::ShortLineCell> cells = ZR::CellsFillingShortLine(image, lists);
        const cv::Point2d pastEnd = rowEnd + cv::Point2d(pitch, 0);
        const bool fillsPastEnd = std::ranges::any_of(
            cells, [&](const ZR::ShortLineCell& cell) { return cv::norm(cell.at - pastEnd) < kChartSide / 2; });
        EXPECT_EQ(fillsPastEnd, filled) << sheet;
        EXPECT_EQ(cells.size(), filled ? 1U : 0U) << sheet;
    }
}

TEST(PrintUnderGrid, FillsAShortLineOfOnePatchInLineWithALargerChart)
{
    // Separate patches of 100 px at a 140 px pitch, a row of three above a row of one, and a gapless chart of 160 px
    // patches 230 px behind that one patch, in line with its row. The short row shows no step of its own: the chart's
    // patch behind it is another print, and both its lacking cells are filled from the row above.
    cv::Mat image(800, 1200, CV_8UC1, cv::Scalar(230));
    std::vector<ZR::PatchList> lists;
    const auto lay = [&](int rows, int columns, cv::Point2d corner, double side, int tone) {
        image(cv::Rect(cv::Rect2d(corner.x, corner.y, columns * side, rows * side))).setTo(tone);
        lists.push_back(Laid(rows, columns, {side, side}, {side, side}, corner));
    };
    lay(2, 2, {100, 360}, 160, 70);
    for (const cv::Point2d& middle : {cv::Point2d(700, 300), {840, 300}, {980, 300}, {700, 440}})
        lay(1, 1, middle - cv::Point2d(50, 50), 100, 60 + static_cast<int>(middle.x / 20));
    EXPECT_FALSE(ZR::LeavesOutPaperCell(image, lists));
    const std::vector<ZR::ShortLineCell> cells = ZR::CellsFillingShortLine(image, lists);
    ASSERT_EQ(cells.size(), 2U);
    for (const cv::Point2d& lacking : {cv::Point2d(840, 440), {980, 440}}) {
        EXPECT_TRUE(std::ranges::any_of(cells, [&](const ZR::ShortLineCell& cell) {
            return cv::norm(cell.at - lacking) < 20;
        })) << lacking;
    }
}

TEST(PrintUnderGrid, FindsALonePatchThatTwoOfTheChartInItsLinePrintAsOne)
{
    // A gapless chart of three rows of two patches 240 by 120 px, then a row of paper-white patches, then a lone patch
    // in a column of the chart: two of its patches of one grey, one above the other, print as a square. A lone patch
    // of that column tells the print's patch size as well, where two of 118 by 106 px print under 1.8 times as tall.
    const cv::Size2d oblong(240, 120);
    const ZR::PatchList chart = Laid(3, 2, oblong, {240, 120}, {100, 100});
    const auto lone = [](cv::Size2d size, double left) { return Laid(1, 1, size, {}, {left, 580}); };
    const struct {
        const char* sheet;
        std::vector<ZR::PatchList> lists;
        std::array<bool, 2> found; // along x, along y
    } cases[] = {
        {"a square patch in the chart's first column", {chart, lone({240, 240}, 100)}, {false, true}},
        {"in its second column", {chart, lone({240, 240}, 340)}, {false, true}},
        {"a patch 1.7 times as tall as the chart's", {chart, lone({240, 200}, 100)}, {false, false}},
        {"a square between the chart's columns", {chart, lone({240, 240}, 220)}, {false, false}},
        {"a square narrower than the chart's patches", {chart, lone({200, 240}, 100)}, {false, false}},
        {"a square below a chart with gaps between its rows",
         {Laid(3, 2, oblong, {240, 140}, {100, 100}), lone({240, 240}, 100)},
         {false, false}},
        {"a square beside a chart of patches half as wide, in its row",
         {Laid(2, 3, {120, 240}, {120, 240}, {100, 100}), Laid(1, 1, {240, 240}, {}, {580, 100})},
         {true, false}},
        {"two patches' length below a lone patch of their column",
         {Laid(1, 1, {118, 106}, {}, {100, 100}), Laid(1, 1, {118, 212}, {}, {100, 580})},
         {false, true}},
        {"two patches' length below a lone patch of another column",
         {Laid(1, 1, {118, 106}, {}, {300, 100}), Laid(1, 1, {118, 212}, {}, {100, 580})},
         {false, false}},
        {"two lone patches of one size in a column",
         {Laid(1, 1, {118, 212}, {}, {100, 100}), Laid(1, 1, {118, 212}, {}, {100, 580})},
         {false, false}},
    };
    for (const auto& [sheet, lists, found] : cases) {
        EXPECT_EQ(ZR::TakesLikeNeighboursForOne(lists, ZR::Axis::X), found[0]) << sheet;
        EXPECT_EQ(ZR::TakesLikeNeighboursForOne(lists, ZR::Axis::Y), found[1]) << sheet << ", along y";
    }
}

TEST(PrintUnderGrid, FindsPatchesOfAnOblongGaplessChartInNoList)
{
    // Five rows of two patches 240 by 120 px, touching along the rows and 30 px apart down, on paper of grey 230, with
    // the scanner's noise: in tones, but for the rows that `greys` gives, and a black bar across both columns ending
    // 30 px above row 1 where `barHeight` is set.
    const cv::Size oblong(240, 120);
    const auto sheet = [&](const std::map<int, std::array<int, 2>>& greys, int barHeight = 0) {
        cv::Mat scan(950, 680, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 2; ++column) {
                const auto given = greys.find(row);
                scan(cv::Rect({100 + column * 240, 100 + row * 150}, oblong))
                    .setTo(given != greys.end() ? given->second[column] : 40 + 30 * row + 20 * column);
            }
        }
        if (barHeight > 0)
            scan(cv::Rect(100, 220 - barHeight, 480, barHeight)).setTo(0);
        AddScannerNoise(scan, 5);
        return scan;
    };
    const auto rowsFrom = [&](int first) { return Laid(5 - first, 2, oblong, {240, 150}, {100, 100 + first * 150.0}); };
    constexpr std::array kWhite{230, 230};
    // A mark as large as the patches' shorter side, in line with the first column, over the white row.
    const auto markInWhiteRow = [&] {
        cv::Mat scan = sheet({{0, kWhite}});
        scan(cv::Rect(160, 60, 120, 120)).setTo(0);
        return scan;
    };
    const struct {
        const char* sheet;
        cv::Mat scan;
        ZR::PatchList list;
        bool leftOut;
    } cases[] = {
        // Two of one colour side by side print as one block, twice as long as a patch, without an edge inside; the
        // cells of the next row reach half a patch into it.
        {"two black patches side by side in the first row", sheet({{0, {0, 0}}}), rowsFrom(1), true},
        {"the chart read whole", sheet({{0, {0, 0}}}), rowsFrom(0), false},
        {"one oblong patch beyond a row of the paper's white", sheet({{0, {0, 230}}, {1, kWhite}}), rowsFrom(2), true},
        {"a square of the patches' shorter side beyond the first row", markInWhiteRow(), rowsFrom(1), true},
        // Targets print a bar as long as a row and a quarter taller than the patches, a gap before the first row.
        {"a bar before the chart", sheet({{0, kWhite}}, 150), rowsFrom(1), false},
    };
    for (const auto& [sheet, scan, list, leftOut] : cases)
        EXPECT_EQ(ZR::LeavesPrintedPatchesUnmeasured(scan, {list}), leftOut) << sheet;
}

TEST(PrintUnderGrid, FindsTwoSeparatePatchesWithRoomForAWhiteOneBetween)
{
    const struct {
        const char* sheet;
        ZR::PatchList list;
        std::array<bool, 2> found; // along x, along y
    } cases[] = {
        {"two patches a patch and two gaps apart", SizedChart(1, 2, 80, 80, {240, 80}), {true, false}},
        {"two patches, one above the other, a patch apart", SizedChart(2, 1, 80, 80, {80, 160}), {false, true}},
        // A gap narrower than a patch leaves no room; a third patch shows the pitch, and a second line the pitch
        // across.
        {"two patches a gap apart", SizedChart(1, 2, 80, 80, {110, 80}), {false, false}},
        {"three patches", SizedChart(1, 3, 80, 80, {240, 80}), {false, false}},
        {"two rows of two", SizedChart(2, 2, 80, 80, {240, 110}), {false, false}},
    };
    for (const auto& [sheet, list, found] : cases) {
        EXPECT_EQ(ZR::MayHideAWhitePatch({list}, ZR::Axis::X), found[0]) << sheet;
        EXPECT_EQ(ZR::MayHideAWhitePatch({list}, ZR::Axis::Y), found[1]) << sheet << ", along y";
    }
}

TEST(PrintUnderGrid, FindsTwoLonePatchesOfOneGaplessGridManyRowsApart)
{
    // Two patches printed 106 px square on paper, the second one column right of the first and `rows` rows and `more`
    // px below it, each read as a list of one patch `read` px square, as a lone patch's corners give it to a pixel or
    // two. On one gapless lattice, the white patches between them would go unmeasured.
    constexpr int kPrinted = 106;
    const struct {
        const char* sheet;
        int rows;
        int more;
        double read;
        bool oneGrid;
    } cases[] = {
        {"fifteen rows apart, read at the printed size", 15, 0, kPrinted, true},
        {"fifteen rows apart, read 2 px short", 15, 0, kPrinted - 2, true},
        {"four rows apart, read 2 px short", 4, 0, kPrinted - 2, true},
        {"fifteen rows and a third of a patch apart, read 2 px short", 15, kPrinted / 3, kPrinted - 2, false},
    };
    for (const auto& [sheet, rows, more, read, oneGrid] : cases) {
        const cv::Point first(100, 100);
        const cv::Point second(first.x + kPrinted, first.y + rows * kPrinted + more);
        cv::Mat scan(second.y + kPrinted + 100, second.x + kPrinted + 100, CV_8UC1, cv::Scalar(230));
        scan(cv::Rect(first, cv::Size(kPrinted, kPrinted))).setTo(70);
        scan(cv::Rect(second, cv::Size(kPrinted, kPrinted))).setTo(140);
        AddScannerNoise(scan, 7);
        const auto lone = [read](cv::Point corner) {
            const double middle = (kPrinted - read) / 2;
            return Laid(1, 1, {read, read}, {read, read}, {corner.x + middle, corner.y + middle});
        };
        EXPECT_EQ(ZR::AreLonePatchesOfOneGaplessGrid(scan, {lone(first), lone(second)}), oneGrid) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAGridWithALineThatLeansFromTheOthers)
{
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kPaper = 230;
    const struct {
        const char* grid;
        bool row;
        double lean; // in pixels from one end of the line to the other
        ConfidenceFlags defined;
        ConfidenceFlags automatic;
        bool bareEnd = false; // the last row ends in two cells of bare paper, which lean
        int bareTails = 0;    // the last (then the first) column is bare paper below its first two patches, which lean
        double tailLean = 0;  // in pixels from the second row to the last
    } cases[] = {
        {"parallel", true, 0, 0, 0},
        {"a row a little askew", true, 1.5, 0, 0},
        {"a leaning row", true, 3, kPatchHeightDeviationError, 0},
        // Over its three pitches the column parts by 3 px, as many as a line may without a definition, but it turns by
        // nearly half a degree from the others.
        {"a short column turning from the others", false, -3, kPatchWidthDeviationError, kPatchWidthDeviationError},
        {"a short column turning less", false, -2.5, kPatchWidthDeviationError, 0},
        {"a row leaning further", true, 5, kPatchHeightDeviationError, kPatchHeightDeviationError},
        {"a column leaning further", false, -5, kPatchWidthDeviationError, kPatchWidthDeviationError},
        {"a short last row, filled up with cells of bare paper that lean", true, 3.5, kPatchHeightDeviationError, 0,
         true},
        // Two printed patches give the column no slope of their own; its bare cells went on at the slope of their
        // edges.
        {"a column of two patches whose bare cells lean", false, 0, kPatchWidthDeviationError,
         kPatchWidthDeviationError, false, 1, 5},
        {"a column of two patches whose bare cells lean a little", false, 0, 0, 0, false, 1, 1.5},
        // The outer columns, of two printed patches each, lean by 2.5 px, as they may; had they drawn the typical
        // slope toward theirs, the second column, 4 px askew, would have parted from it by 1.5 px.
        {"a leaning column, and two columns of two patches whose bare cells lean the same way", false, 4,
         kPatchWidthDeviationError, kPatchWidthDeviationError, false, 2, 2.4},
    };
    for (const auto& [grid, row, lean, defined, automatic, bareEnd, bareTails, tailLean] : cases) {
        const auto inTail = [bareTails](int r, int c) {
            return bareTails > 0 && r >= 2 && (c == kManyColumns - 1 || (bareTails == 2 && c == 0));
        };
        const cv::Mat scan = Scan(
            [bare = bareEnd, &inTail](cv::Mat box, int r, int c) {
                if ((bare && r == kManyRows - 1 && c >= kManyColumns - 2) || inTail(r, c))
                    box.setTo(kPaper);
                else
                    Steps(1, 0)(box, r, c);
            },
            kManyRows, kManyColumns);
        ZR::PatchList list = Grid(kManyRows, kManyColumns);
        for (ZR::Patch& patch : list.patches_) {
            if (bareEnd && patch.row == kManyRows - 1 && patch.column >= kManyColumns - 2)
                patch.center.y += lean * (patch.column - kManyColumns + 3) / 2.0;
            else if (!bareEnd && row && patch.row == 2)
                patch.center.y += lean * (patch.column / (kManyColumns - 1.0) - 0.5);
            if (inTail(patch.row, patch.column))
                patch.center.x += tailLean * (patch.row - 1) / 2.0;
            else if (!row && patch.column == 1)
                patch.center.x += lean * (patch.row / (kManyRows - 1.0) - 0.5);
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, true) & kDeviations, defined) << grid;
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, automatic)
            << grid << ", without a definition";
    }
}

TEST(PrintUnderGrid, RefusesAGridOfTwoColumnsThatPartFromEachOther)
{
    // Rows of two columns; the second column's centres move by `lean` px from its first row to its last, as where the
    // one edge between the columns was found askew. Neither column tells which one leans.
    const struct {
        int rows;
        double lean;
        ConfidenceFlags automatic;
    } cases[] = {{4, 0, 0},
                 {4, 2.5, 0},
                 {4, 4, kPatchWidthDeviationError},
                 {4, -4, kPatchWidthDeviationError},
                 {3, 2.8, 0},
                 {3, 4, kPatchWidthDeviationError}};
    for (const auto& [rows, lean, automatic] : cases) {
        const cv::Mat scan = Scan(Steps(1, 0), rows, 2);
        ZR::PatchList list = Grid(rows, 2);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column == 1)
                patch.center.x += lean * (patch.row / (rows - 1.0) - 0.5);
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, automatic) << rows << " rows, " << lean;
    }
}

TEST(PrintUnderGrid, RefusesLinesOfBarePaperWhereTheBandRoundTheGridIsTheBacking)
{
    // A paper of 234 on a backing of 245, its top edge and sides beyond the grid, its bottom edge just below it, so
    // that the band round the grid is the backing but for its top. Where the grid's outer columns lie on the paper's
    // margins beside the print, they are bare paper of a grey that only the band's top side shows.
    constexpr int kManyRows = 3;
    constexpr int kManyColumns = 4;
    constexpr int kBacking = 245;
    constexpr int kPaper = 234;
    const struct {
        const char* grid;
        bool bareOuterColumns;
        bool whitePatch; // one inner patch of the paper's white
        ConfidenceFlags automatic;
    } cases[] = {
        {"outer columns on the paper's margins", true, false, kPatchCountMismatchError},
        {"every cell printed", false, false, 0},
        {"a patch of the paper's white", false, true, 0},
    };
    for (const auto& [grid, bareOuterColumns, whitePatch, automatic] : cases) {
        cv::Mat scan(kTop * 2 + kManyRows * kSide, kLeft * 2 + kManyColumns * kSide, CV_8UC1, cv::Scalar(kBacking));
        scan(cv::Rect(kLeft - 60, 0, kManyColumns * kSide + 120, kTop + kManyRows * kSide + 30)).setTo(kPaper);
        for (int row = 0; row < kManyRows; ++row) {
            for (int column = 0; column < kManyColumns; ++column) {
                const bool bare = (bareOuterColumns && (column == 0 || column == kManyColumns - 1)) ||
                                  (whitePatch && row == 1 && column == 1);
                scan(cv::Rect(kLeft + column * kSide, kTop + row * kSide, kSide, kSide))
                    .setTo(bare ? kPaper : Tone(row, column));
            }
        }
        AddScannerNoise(scan, 7);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kManyRows, kManyColumns), false) & kPatchCountMismatchError,
                  automatic)
            << grid;
    }
}

TEST(PrintUnderGrid, RefusesAnInnerRowThatLeansAndLiesOffItsPlace)
{
    // Ten rows of five patches 100 px wide, 20 px apart; the centres of the last inner row move down by `first` px at
    // its first patch and `last` at its last, in steps between, those of the rows beside it by up to kBesideLean px the
    // same way, as the edges that they share lean, and the patches are printed there to the nearest pixel. Without a
    // definition a row may lean by up to 3 px over its length, an interval stray by as much from the pitch, and an
    // inner patch lie about 2 px off its column's lattice; a row laid along a line across a narrow gap does each, and
    // lies off its place at its end by the lean and its offset together.
    constexpr int kManyRows = 10;
    constexpr int kManyColumns = 5;
    constexpr int kPatch = 100;
    constexpr int kPitch = 120;
    constexpr double kBesideLean = 0.6;
    const struct {
        const char* grid;
        double first;
        double last;
        ConfidenceFlags automatic;
    } cases[] = {
        {"a row leaning about its place", -1.3, 1.3, 0},
        {"a row leaning as much from near its place", 0.8, 3.4, kPatchHeightDeviationError},
        {"a row leaning the other way from near its place", -0.8, -3.4, kPatchHeightDeviationError},
        {"a row leaning less from near its place", 0.4, 2.6, 0},
    };
    for (const auto& [grid, first, last, automatic] : cases) {
        ZR::PatchList list = Laid(kManyRows, kManyColumns, {kPatch, kPatch}, {kPitch, kPitch}, {100, 100});
        cv::Mat scan(2 * 100 + kManyRows * kPitch, 2 * 100 + kManyColumns * kPitch, CV_8UC1, cv::Scalar(230));
        for (ZR::Patch& patch : list.patches_) {
            const double along = patch.column / (kManyColumns - 1.0);
            if (patch.row == kManyRows - 2)
                patch.center.y += static_cast<float>(first + (last - first) * along);
            else if (patch.row == kManyRows - 3 || patch.row == kManyRows - 1)
                patch.center.y += static_cast<float>(std::copysign(kBesideLean, last) * along);
            const cv::Point corner(cvRound(patch.center.x - kPatch / 2.0), cvRound(patch.center.y - kPatch / 2.0));
            scan(cv::Rect(corner, cv::Size(kPatch, kPatch))).setTo(30 + 15 * patch.row + 9 * patch.column);
        }
        AddScannerNoise(scan, 7);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesBareCellsOfAShortSecondColumnThatLeanFromTheFirst)
{
    // A chart of two columns, the first printed all along, the second only in its first two rows and filled up with
    // cells of bare paper that lean by `tailLean` px from the second row to the last, as the slope of its two patches'
    // short edges laid them. Too few columns to give a median slope, but the first gives the print's own.
    constexpr int kManyRows = 6;
    constexpr int kPaper = 230;
    const struct {
        const char* grid;
        double tailLean;
        ConfidenceFlags automatic;
    } cases[] = {
        {"bare cells on the first column's slope", 0, 0},
        {"bare cells leaning a little", 1.5, 0},
        {"bare cells leaning off the lattice", 5, kPatchWidthDeviationError},
    };
    for (const auto& [grid, tailLean, automatic] : cases) {
        const cv::Mat scan = Scan(ShortColumn(1, 2, kPaper), kManyRows, 2);
        ZR::PatchList list = Grid(kManyRows, 2);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column == 1 && patch.row >= 2)
                patch.center.x += tailLean * (patch.row - 1) / (kManyRows - 2.0);
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesALastColumnOfFewPrintedRowsWhoseBareCellsKeepItsSlope)
{
    // Three columns of eight rows; the last is printed in its first three rows and of the paper's grey below, and all
    // its cells lie along one line that leans `lean` px from the first row to the last, as where its outer side showed
    // over those three rows only and was found askew. Its printed patches lean too little to tell.
    constexpr int kManyRows = 8;
    constexpr int kPaper = 230;
    const struct {
        const char* grid;
        double lean;
        ConfidenceFlags automatic;
    } cases[] = {
        {"a column parallel to the others", 0, 0},
        {"a column leaning a little", 1.5, 0},
        {"a column leaning 2.6 px over its bare cells", 2.6, kPatchWidthDeviationError},
    };
    for (const auto& [grid, lean, automatic] : cases) {
        const cv::Mat scan = Scan(ShortColumn(2, 3, kPaper), kManyRows, 3);
        ZR::PatchList list = Grid(kManyRows, 3);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column == 2)
                patch.center.x += lean * patch.row / (kManyRows - 1.0);
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesBareCellsOfAShortColumnCarriedOnAtTheSlopeOfAColumnFoundAskewOfItsPrint)
{
    // A first column printed all along its rows, but for the `white` ones of the paper's grey, and a second printed in
    // its first `printed` rows only, bare paper below. The grid's first column leans `lean` px a row from its print
    // about its middle, near enough to each patch; the second leans three times as far over its printed patches, as
    // their own short edges laid it, and carries its bare cells on at the first column's slope, so that they reach
    // farther off the print's lattice than any printed patch lies.
    constexpr int kPaper = 230;
    const struct {
        const char* grid;
        int rows;
        int printed;
        std::set<int> white;
        double lean;
        ConfidenceFlags automatic;
    } cases[] = {
        {"a grid that follows its print", 16, 4, {}, 0, 0},
        {"bare cells carried 2.5 px off the lattice", 16, 4, {}, 0.15, 0},
        {"bare cells carried 3.6 px off the lattice", 16, 4, {}, 0.22, kPatchWidthDeviationError},
        // Five patches of the first column show both edges, too few to give the print's slope alone.
        {"beside few edged patches, a grid that follows its print", 8, 3, {2, 4, 6}, 0, 0},
        {"beside few edged patches, bare cells carried 2.4 px off", 8, 3, {2, 4, 6}, 0.3, 0},
        {"beside few edged patches, bare cells carried 3.6 px off", 8, 3, {2, 4, 6}, 0.45, kPatchWidthDeviationError},
        {"beside few edged patches, bare cells carried 4.8 px off", 8, 3, {2, 4, 6}, 0.6, kPatchWidthDeviationError},
    };
    for (const auto& [grid, rows, printed, white, lean, automatic] : cases) {
        const cv::Mat scan = Scan(
            [printed, &white](cv::Mat box, int r, int c) {
                const bool bare = c == 1 ? r >= printed : white.contains(r);
                box.setTo(bare ? kPaper : 40 + 8 * r + 60 * c);
            },
            rows, 2);
        ZR::PatchList list = Grid(rows, 2);
        const double ownMiddle = (printed - 1) / 2.0;
        for (ZR::Patch& patch : list.patches_) {
            const int row = patch.row;
            if (patch.column == 0)
                patch.center.x += lean * (row - (rows - 1) / 2.0);
            else if (row < printed)
                patch.center.x += 3 * lean * (row - ownMiddle);
            else
                patch.center.x += 3 * lean * ownMiddle + lean * (row - (printed - 1));
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, automatic) << grid;
    }
}

TEST(PrintUnderGrid, ReadsTwoShortPrintedColumnsWhoseMiddlesScatterOnTheirLattice)
{
    // Two columns of 16 rows on their print's lattice, only the first three rows printed, paper white below. Column 0's
    // first patch loses its leftmost pixel column to the paper and its third its rightmost to column 1's tone, so that
    // the printed middles scatter by half a pixel, as edges on a soft scan do: three patches a column give too loose a
    // slope to judge bare cells carried 13 rows beyond them.
    constexpr int kPaper = 230;
    constexpr int kRows = 16;
    const cv::Mat scan = Scan(
        [](cv::Mat box, int r, int c) {
            box.setTo(r >= 3 ? kPaper : 40 + 8 * r + 60 * c);
            if (c == 0 && r == 0)
                box.colRange(0, 1).setTo(kPaper);
            if (c == 0 && r == 2)
                box.colRange(kSide - 1, kSide).setTo(40 + 8 * r + 60);
        },
        kRows, 2);
    EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kRows, 2), false) & kDeviations, 0u);
}

TEST(PrintUnderGrid, RefusesBareCellsAtALinesEndBesideAnotherPrint)
{
    // Patches 40 px apart on a 120 px pitch. The cells, as row * kManyColumns + column, left as bare paper; the patches
    // of the `other` cells are `wider` px wider and moved by `by`, as another chart's read on this one's pitch. A
    // `numbered` patch has two light strokes of a number in its middle, whose edges are no patch's; `gapless` patches
    // fill their cells, all of one grey, so that no edge shows between neighbours.
    constexpr int kGap = 40;
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    const std::vector<int> corner = {3, 4, 8, 9};
    const std::vector<int> besideCorner = {0, 1, 2, 5, 6, 7};
    const struct {
        const char* grid;
        std::vector<int> bare;
        std::vector<int> other;
        int wider;
        cv::Point by;
        ConfidenceFlags automatic;
        bool numbered = false;
        bool gapless = false;
    } cases[] = {
        {"patches of the paper's white at a corner", corner, {}, 0, {}, 0},
        {"patches of the paper's white, the others a pixel or two off", corner, besideCorner, 1, {2, -1}, 0},
        {"a short last row", {17, 18, 19}, {}, 0, {}, 0},
        {"a short last row, a number in every patch", {17, 18, 19}, {}, 0, {}, 0, true},
        {"a short last row of touching patches of one grey, a number in every patch",
         {17, 18, 19},
         {},
         0,
         {},
         0,
         true,
         true},
        {"a short last row of one patch", {16, 17, 18, 19}, {}, 0, {}, 0},
        {"a short last row of two patches, one misprinted narrower", {17, 18, 19}, {15}, -8, {}, 0},
        // Alone in its line, a patch of another size is rather a mark that drew the grid out.
        {"a short last row of one patch, printed narrower", {16, 17, 18, 19}, {15}, -8, {}, kPatchCountMismatchError},
        {"another chart's patch alone beside bare cells, off its cell's middle",
         {16, 17, 18, 19},
         {15},
         0,
         {0, 14},
         kPatchCountMismatchError},
        {"another chart's wider patches beside the corner", corner, besideCorner, 16, {}, kPatchCountMismatchError},
        {"another chart's patches off the lattice", corner, besideCorner, 0, {0, 14}, kPatchCountMismatchError},
        {"another chart's patches off the lattice, an edge in their cells' middle half",
         {18, 19},
         {15, 16, 17},
         -2,
         {0, 21},
         kPatchCountMismatchError},
        {"another chart's smaller patches off the lattice both ways, whose edges in their cells' middle half do not "
         "cross the cells",
         {18, 19},
         {15, 16, 17},
         -10,
         {20, 18},
         kPatchCountMismatchError},
        {"a short last column below another chart",
         {14, 19},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         16,
         {},
         kPatchCountMismatchError},
    };
    for (const auto& [grid, bare, other, wider, by, automatic, numbered, gapless] : cases) {
        const int gap = gapless ? 0 : kGap;
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int cell = row * kManyColumns + column;
                if (std::ranges::count(bare, cell))
                    return;
                const bool moved = std::ranges::count(other, cell) > 0;
                const int grown = moved ? wider : 0;
                const cv::Point at = cv::Point(gap / 2 - grown / 2, gap / 2 - grown / 2) + (moved ? by : cv::Point());
                box(cv::Rect(at.x, at.y, kSide - gap + grown, kSide - gap + grown))
                    .setTo(gapless ? 100 : 40 + 30 * ((row + column) % 4));
                if (numbered) {
                    box(cv::Rect(kSide / 2 - 14, kSide / 2 - 10, 4, 20)).setTo(230);
                    box(cv::Rect(kSide / 2 + 10, kSide / 2 - 10, 4, 20)).setTo(230);
                }
            },
            kManyRows, kManyColumns);
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, gap, kManyRows, kManyColumns), automatic) << grid;
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, gap, kManyRows, kManyColumns, true), 0U)
            << grid << ", with a definition";
    }
}

TEST(PrintUnderGrid, RefusesBareCellsBesideAnotherPrintWhoseLightPatchShowsOnlyFainterEdges)
{
    // Patches 80 px on a 120 px pitch, 4 by 5, whose last row holds two: the first printed 8 px wider, as a misprint or
    // another chart's patch would be, and moved by `darkBy` from its cell's middle; the second a light tint 18 levels
    // below the paper, whose edges against it are too faint for a patch's edge, moved by `lightBy`.
    constexpr int kGap = 40;
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kDark = 15;
    constexpr int kLight = 16;
    const struct {
        const char* grid;
        cv::Point lightBy;
        cv::Point darkBy;
        ConfidenceFlags automatic;
    } cases[] = {
        {"both in their cells' middles", {}, {}, 0},
        {"the light patch off its cell's middle along the row", {20, 0}, {}, kPatchCountMismatchError},
        {"the light patch off its cell's middle across the row", {0, 20}, {}, kPatchCountMismatchError},
        {"the light patch in its cell's middle, the other off its own", {}, {16, 0}, kPatchCountMismatchError},
    };
    for (const auto& [grid, lightBy, darkBy, automatic] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int cell = row * kManyColumns + column;
                if (cell > kLight)
                    return;
                const int grown = cell == kDark ? 8 : 0;
                const cv::Point by = cell == kLight ? lightBy : cell == kDark ? darkBy : cv::Point();
                const cv::Point at = cv::Point(kGap / 2 - grown / 2, kGap / 2 - grown / 2) + by;
                box(cv::Rect(at.x, at.y, kSide - kGap + grown, kSide - kGap + grown))
                    .setTo(cell == kLight ? 212 : 40 + 30 * ((row + column) % 4));
            },
            kManyRows, kManyColumns);
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, kGap, kManyRows, kManyColumns), automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesALoneMarkThatDrewTheGridOutOverBarePaper)
{
    // Patches 80 px on a 120 px pitch, 4 by 5, or a strip of 5. The cells, as row * columns + column, left as bare
    // paper; in the `lone` cell the print is `size` px, moved by `by` from its middle, and the grid's line through it
    // follows it `lineBy` px along the column, as a grid drawn out to a mark follows the mark's edges. A `caption`
    // of the print's grey, 12 px wide and 36 px high, touches the lone print's left side in its middle, 10 px beyond
    // it, as a dark row number printed against a first column shows no edge against a dark patch; `narrower` takes so
    // much off the print's right side.
    constexpr int kGap = 40;
    constexpr int kPrinted = kSide - kGap;
    const std::vector<int> lastColumnButOne = {4, 9, 14};
    const struct {
        const char* grid;
        int rows;
        std::vector<int> bare;
        int lone;
        int size;
        cv::Point by;
        int lineBy;
        ConfidenceFlags automatic;
        bool caption = false;
        int narrower = 0;
    } cases[] = {
        {"a smaller mark in line with the last row", 4, lastColumnButOne, 19, 56, {}, 0, kPatchCountMismatchError},
        {"a mark of the patches' size beside its cell's middle",
         4,
         lastColumnButOne,
         19,
         kPrinted,
         {14, 0},
         0,
         kPatchCountMismatchError},
        {"a mark of the patches' size in a last row beyond the pitch",
         4,
         {16, 17, 18, 19},
         15,
         kPrinted,
         {0, 14},
         14,
         kPatchCountMismatchError},
        {"a smaller mark beyond a bare cell at the strip's end", 1, {3}, 4, 56, {10, 0}, 0, kPatchCountMismatchError},
        {"paper-white patches down the last column but one", 4, lastColumnButOne, 19, kPrinted, {}, 0, 0},
        {"a short last row of one patch", 4, {16, 17, 18, 19}, 15, kPrinted, {}, 0, 0},
        {"a short last row of one patch, a row number against its side",
         4,
         {16, 17, 18, 19},
         15,
         kPrinted,
         {},
         0,
         0,
         true},
        {"a mark as high as the patches, narrower, flush with its cell's side",
         4,
         {16, 17, 18, 19},
         15,
         kPrinted,
         {},
         0,
         kPatchCountMismatchError,
         false,
         24},
        {"a paper-white patch before the strip's last", 1, {3}, 4, kPrinted, {}, 0, 0},
        {"a mark below a strip's last patch, farther than the strip's pitch",
         2,
         {5, 6, 7, 8},
         9,
         kPrinted,
         {0, 14},
         14,
         kPatchCountMismatchError},
        {"paper-white patches before the last of a second row", 2, {5, 6, 7, 8}, 9, kPrinted, {}, 0, 0},
    };
    for (const auto& [grid, rows, bare, lone, size, by, lineBy, automatic, caption, narrower] : cases) {
        constexpr int kManyColumns = 5;
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int cell = row * kManyColumns + column;
                if (std::ranges::count(bare, cell))
                    return;
                const int side = cell == lone ? size : kPrinted;
                const cv::Point at =
                    cv::Point((kSide - side) / 2, (kSide - side) / 2) + (cell == lone ? by : cv::Point());
                const int grey = 40 + 30 * ((row + column) % 4);
                box(cv::Rect(at.x, at.y, side - (cell == lone ? narrower : 0), side)).setTo(grey);
                if (caption && cell == lone)
                    box(cv::Rect(at.x - 10, kSide / 2 - 18, 12, 36)).setTo(grey);
            },
            rows, kManyColumns);
        ZR::PatchList list = GappedGrid(kGap, rows, kManyColumns);
        list.meanInterval_ = {kSide, kSide};
        MovePatches(list, [&](const ZR::Patch& patch) { return patch.row == lone / kManyColumns; },
                    {0.0, static_cast<double>(lineBy)});
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchCountMismatchError, automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAShortLastLineOfOnePatchLaidBesideIt)
{
    // Patches 100 px on a 120 px pitch, 4 by 5, whose last row (or, turned, last column) holds one patch, its other
    // cells bare paper. The grid's last line is moved `by` px across itself, as where the row above's edge was taken
    // for the gap above the short row: its bare cells would be measured off the lattice.
    constexpr int kGap = 20;
    const struct {
        const char* grid;
        bool turned;
        double by;
        ConfidenceFlags expected;
    } cases[] = {
        {"a short last row in its place", false, 0, 0},
        {"a short last row 1 px off, as a grid read right may lay it", false, 1, 0},
        {"a short last row 3.2 px above its patch", false, -3.2, kPatchHeightDeviationError},
        {"a short last column 3.2 px beside its patch", true, -3.2, kPatchWidthDeviationError},
    };
    for (const auto& [grid, turned, by, expected] : cases) {
        const int rows = turned ? 5 : 4;
        const int columns = turned ? 4 : 5;
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const bool isLastLine = turned ? column == columns - 1 : row == rows - 1;
                if (isLastLine && (turned ? row : column) != 0)
                    return;
                box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(40 + 30 * ((row + column) % 4));
            },
            rows, columns);
        ZR::PatchList list = GappedGrid(kGap, rows, columns);
        list.meanInterval_ = {kSide, kSide};
        MovePatches(
            list, [&](const ZR::Patch& patch) { return turned ? patch.column == columns - 1 : patch.row == rows - 1; },
            turned ? cv::Point2d(by, 0) : cv::Point2d(0, by));
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, FindsAnOuterLineOfSeparatePatchesWhosePrintLiesBetweenBareCells)
{
    // Separate patches 80 px on a 120 px pitch, 4 by 5; the cells, as row * columns + column, left as bare paper. A
    // patch of the chart's size one gap beyond it, on its lattice, draws the grid out along a line whose other cells
    // are bare; only where they lie at one end can that be the print's short last (or, turned about, first) line.
    constexpr int kGap = 40;
    constexpr int kManyColumns = 5;
    const struct {
        const char* grid;
        std::vector<int> bare;
        bool refused;
    } cases[] = {
        {"a patch in the middle of the line below the chart", {15, 16, 18, 19}, true},
        {"white patches at both ends of the last row", {15, 19}, false},
        {"a patch in the middle of the column right of the chart", {4, 14, 19}, true},
        {"a short last row of one patch", {16, 17, 18, 19}, false},
        {"a short last row of three patches", {18, 19}, false},
        {"the short first row of a print turned about", {0, 1, 2}, false},
        {"a short last column", {14, 19}, false},
    };
    for (const auto& [grid, bare, refused] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                if (!std::ranges::count(bare, row * kManyColumns + column))
                    box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(40 + 30 * ((row + column) % 4));
            },
            4, kManyColumns);
        EXPECT_EQ(ZR::EndsInPrintBetweenBareCells(scan, GappedGrid(kGap, 4, kManyColumns)), refused) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAnOuterLineOfAnotherPrintsPatches)
{
    // Patches 80 px on a 120 px pitch. In the `outer` column (or row) they are `size` px, moved by `by` from the cells'
    // middles; `number` prints a mark 20 by 30 px, 60 levels lighter, 6 px right of the middle of each patch of the
    // first row, as a number of one digit printed in the patch.
    constexpr int kGap = 40;
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kPrinted = kSide - kGap;
    const struct {
        const char* grid;
        bool lastColumn;
        bool lastRow;
        int size;
        cv::Point by;
        bool number;
        ConfidenceFlags automatic;
    } cases[] = {
        {"another chart's smaller patches off the cells' middles across the column",
         true,
         false,
         56,
         {14, 0},
         false,
         kPatchCountMismatchError},
        {"another chart's smaller patches off the cells' middles across the row",
         false,
         true,
         56,
         {0, -14},
         false,
         kPatchCountMismatchError},
        {"another chart's patches off the middles both ways",
         true,
         false,
         60,
         {12, 10},
         false,
         kPatchCountMismatchError},
        {"a wider last column in its cells' middles", true, false, 104, {}, false, 0},
        {"a last column a little off the cells' middles, of the chart's own size",
         true,
         false,
         kPrinted,
         {6, 0},
         false,
         0},
        {"numbers of one digit in the first row", false, false, kPrinted, {}, true, 0},
    };
    for (const auto& [grid, lastColumn, lastRow, size, by, number, automatic] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const bool outer = (lastColumn && column == kManyColumns - 1) || (lastRow && row == kManyRows - 1);
                const int side = outer ? size : kPrinted;
                const cv::Point at = cv::Point((kSide - side) / 2, (kSide - side) / 2) + (outer ? by : cv::Point());
                const int tone = 40 + 30 * ((row + column) % 4);
                box(cv::Rect(at.x, at.y, side, side)).setTo(tone);
                if (number && row == 0)
                    box(cv::Rect(kSide / 2 - 4, kSide / 2 - 15, 20, 30)).setTo(tone + 60);
            },
            kManyRows, kManyColumns);
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, kGap, kManyRows, kManyColumns), automatic) << grid;
    }
}

/// The gap, the patches' printed size and the paper's grey of WiderOuterColumnScan.
constexpr int kWiderColumnGap = 40;
constexpr int kWiderColumnPrinted = kSide - kWiderColumnGap;
constexpr int kWiderColumnPaper = 230;

/// Two rows of four patches 80 px on a 120 px pitch, the second row's 6 levels under the paper; the first column's are
/// `width` px wide, reaching from 40 px right of the cells' middles outwards, the second of them `light` levels under
/// the paper; with the top left corner of the first column's first patch.
std::pair<cv::Mat, cv::Point> WiderOuterColumnScan(int width, int light)
{
    constexpr int kGap = kWiderColumnGap;
    constexpr int kPrinted = kWiderColumnPrinted;
    constexpr int kPaper = kWiderColumnPaper;
    cv::Mat scan = Scan(
        [](cv::Mat box, int row, int column) {
            if (column > 0)
                box(cv::Rect(kGap / 2, kGap / 2, kPrinted, kPrinted)).setTo(row == 0 ? 60 + 30 * column : kPaper - 6);
        },
        2, 4);
    const cv::Point first(kLeft + kSide / 2 + kPrinted / 2 - width, kTop + kGap / 2);
    for (int row = 0; row < 2; ++row)
        scan(cv::Rect(first.x, first.y + row * kSide, width, kPrinted)).setTo(row == 0 ? 50 : kPaper - light);
    return {scan, first};
}

TEST(PrintUnderGrid, RefusesAWiderOuterColumnWhoseLightPatchShowsOnlyFainterEdges)
{
    // A wider first column (WiderOuterColumnScan) whose light patch's sides step by less than a patch's edge: laid on
    // the others' pitch, both its patches are measured off their middles, but the light one shows its sides only by
    // their fainter steps. On a scan blurred by `blur` px, a patch 21 levels under the paper steps into it by about 10
    // levels, less than half a patch edge's strength. A light patch nearly of the paper's white shows no sides at all,
    // and the dark one's alone tell that the column is off. On a softer scan, a dark patch's blur runs on into the
    // paper for a few pixels past its edges, and the paper's grey shows only beyond that.
    constexpr int kGap = kWiderColumnGap;
    constexpr int kPrinted = kWiderColumnPrinted;
    const struct {
        const char* grid;
        int width;
        int light;
        double blur;
        ConfidenceFlags expected;
    } cases[] = {
        {"a first column 150 px wide", 150, 18, 0, kPatchCountMismatchError},
        {"a first column of the others' width", kPrinted, 18, 0, 0},
        {"a first column 150 px wide on a soft scan", 150, 21, 1.5, kPatchCountMismatchError},
        {"a first column of the others' width on a soft scan", kPrinted, 21, 1.5, 0},
        {"a first column 150 px wide whose light patch is nearly the paper's white", 150, 6, 0,
         kPatchCountMismatchError},
        {"a first column of the others' width whose light patch is nearly the paper's white", kPrinted, 6, 0, 0},
        {"a first column 150 px wide of two dark patches on a softer scan", 150, 150, 2.4, kPatchCountMismatchError},
        {"a first column of the others' width of two dark patches on a softer scan", kPrinted, 150, 2.4, 0},
    };
    for (const auto& [grid, width, light, blur, expected] : cases) {
        cv::Mat scan = WiderOuterColumnScan(width, light).first;
        if (blur > 0)
            cv::GaussianBlur(scan, scan, {}, blur);
        AddScannerNoise(scan, 11);
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, kGap, 2, 4), expected) << grid;
    }
}

TEST(PrintUnderGrid, ReadsALoneOuterPatchWithACaptionOrABarPrintedAgainstIt)
{
    // The scan above, its light patch nearly the paper's white, the first column's dark patch the only one of it that
    // shows its sides, with print 10 levels darker than that patch against its outer side, 24 px wide, from `above` px
    // above the patch's top, `high` px high: a caption over the middle half of its height, or a bar. Either
    // moves the edge found in the patch's middle, as a wider patch's would. The caption leaves the patch's own edge
    // showing above and below it; a bar that runs on past the patch's end, down the column or up from the margin, is
    // no print of the patch, which ends with it. A bar as tall as the patch looks like a wider patch's own print.
    constexpr int kGap = kWiderColumnGap;
    constexpr int kPrinted = kWiderColumnPrinted;
    const struct {
        const char* grid;
        int width;
        int above;
        int high;
        ConfidenceFlags expected;
    } cases[] = {
        {"a caption against a first column of the others' width", kPrinted, -kPrinted / 4, kPrinted / 2, 0},
        {"a bar down a first column of the others' width", kPrinted, 0, kSide + kPrinted, 0},
        {"a bar from the margin against a first column of the others' width", kPrinted, kGap / 2, kGap / 2 + kPrinted,
         0},
        {"a bar as tall as the patch", kPrinted, 0, kPrinted, kPatchCountMismatchError},
        {"a bar from the margin against a first column 130 px wide", 130, kGap / 2, kGap / 2 + kPrinted,
         kPatchCountMismatchError},
    };
    constexpr int kThick = 24;
    for (const auto& [grid, width, above, high, expected] : cases) {
        auto [scan, first] = WiderOuterColumnScan(width, 6);
        scan(cv::Rect(first.x - kThick, first.y - above, kThick, high)).setTo(40);
        AddScannerNoise(scan, 11);
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, kGap, 2, 4), expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAWideFirstPatchThatRowsFoundOneByOneEachLayTwoCellsOn)
{
    // Two gapless rows of four cells, each row a list of its own; in each row whose first pair is `joined`, the first
    // two cells lie on one patch twice as wide, and the other patches differ from each other by 30 levels.
    const struct {
        const char* sheet;
        std::array<bool, 2> joined;
        bool expected;
    } cases[] = {
        {"a wide first patch in both rows", {true, true}, true},
        {"in the first row only", {true, false}, false},
        {"as wide as the others in both", {false, false}, false},
    };
    for (const auto& [sheet, joined, expected] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int at = joined[static_cast<std::size_t>(row)] && column == 1 ? 0 : column;
                box.setTo(40 + 30 * at + 10 * row);
            },
            2, 4);
        const std::vector<ZR::PatchList> rows = {Part({0, 1}, {0, 4}), Part({1, 2}, {0, 4})};
        EXPECT_EQ(ZR::SplitsOuterLineOfSingleLines(scan, rows, ZR::Axis::X), expected) << sheet;
        EXPECT_FALSE(ZR::SplitsOuterLineOfSingleLines(scan, rows, ZR::Axis::Y)) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesOuterLinesLaidOverAGaplessChartOfAnotherSize)
{
    // Separate patches 80 px on a 120 px pitch in the rows from the third on; in the first two rows' place, ending 20
    // px above them, a gapless chart of three rows of `side` px patches, moved by `by` across from the grid's middle,
    // as another print whose two lower rows the grid took in on the separate patches' pitch.
    constexpr int kGap = 40;
    constexpr int kManyRows = 6;
    constexpr int kManyColumns = 3;
    const struct {
        const char* grid;
        int side;
        int by;
        ConfidenceFlags automatic;
    } cases[] = {
        {"a gapless chart of larger patches off the cells' middles", 100, 10, kPatchCountMismatchError},
        {"the first rows printed gapless, in the cells' middles", kSide, 0, 0},
    };
    for (const auto& [grid, side, by, automatic] : cases) {
        cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                if (row >= 2)
                    box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(40 + 30 * ((row + column) % 4));
            },
            kManyRows, kManyColumns);
        const cv::Point bottomLeft(kLeft + kManyColumns * (kSide - side) / 2 + by, kTop + 2 * kSide);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < kManyColumns; ++column) {
                const cv::Point at = bottomLeft + cv::Point(column * side, (row - 3) * side);
                scan(cv::Rect(at.x, at.y, side, side) & cv::Rect({}, scan.size()))
                    .setTo(50 + 30 * ((row + column) % 4));
            }
        }
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, kGap, kManyRows, kManyColumns), automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesLinesOfAGaplessChartRunOnOverByAGridOfSeparatePatches)
{
    // Patches 80 px on a 120 px pitch; the last `gapless` columns are a gapless chart whose touching patches, of
    // another size, show their edges 30 px into each cell, so that each cell holds the end of one patch and most of the
    // next.
    constexpr int kGap = 40;
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 6;
    constexpr int kPrinted = kSide - kGap;
    constexpr int kEdgeInCell = 30;
    const struct {
        const char* grid;
        int gapless;
        ConfidenceFlags automatic;
    } cases[] = {
        {"separate patches alone", 0, 0},
        {"one column of another print, a chart's own wider outer column as well", 1, 0},
        {"two columns of a gapless chart beside them", 2, kPatchCountMismatchError},
        {"three columns", 3, kPatchCountMismatchError},
    };
    for (const auto& [grid, gapless, automatic] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int tone = 40 + 30 * ((row + column) % 4);
                if (column < kManyColumns - gapless) {
                    box(cv::Rect(kGap / 2, kGap / 2, kPrinted, kPrinted)).setTo(tone);
                    return;
                }
                box.colRange(0, kEdgeInCell).setTo(tone + 70);
                box.colRange(kEdgeInCell, kSide).setTo(tone);
            },
            kManyRows, kManyColumns);
        EXPECT_EQ(CountMismatchOfGappedGrid(scan, kGap, kManyRows, kManyColumns), automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAShortLastLineOfPatchesOfAnotherSize)
{
    // Patches 20 px apart; in the last row, the first `patches` are `narrower` px narrower, from the same left edge or
    // in the cells' middles, and the cells after them bare paper.
    constexpr int kGap = 20;
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 4;
    const struct {
        const char* grid;
        int patches;
        int narrower;
        bool centred;
        ConfidenceFlags automatic;
    } cases[] = {
        {"a short last row of narrower patches", 3, 8, false, kPatchCountMismatchError},
        {"a short last row of the same patches", 3, 0, false, 0},
        {"a short last row of patches a pixel narrower", 3, 1, false, 0},
        {"a whole last row of narrower patches", 4, 8, true, 0},
        // Each would be measured 4 px (0.34 mm) off its middle.
        {"a whole last row of narrower patches from the same left edge", 4, 8, false, kPatchCountMismatchError},
    };
    for (const auto& [grid, patches, narrower, centred, automatic] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const bool last = row == kManyRows - 1;
                if (last && column >= patches)
                    return;
                const int width = kSide - kGap - (last ? narrower : 0);
                const int left = kGap / 2 + (last && centred ? narrower / 2 : 0);
                box(cv::Rect(left, kGap / 2, width, kSide - kGap)).setTo(40 + 30 * ((row + column) % 4));
            },
            kManyRows, kManyColumns);
        const ZR::PatchList list = GappedGrid(kGap, kManyRows, kManyColumns);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchCountMismatchError, automatic) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAGridWhoseLinesStrayFromOnePitch)
{
    constexpr int kLines = 7;
    const struct {
        const char* grid;
        bool row;
        int line;
        double shift; // in pixels along the axis across the line
        ConfidenceFlags expected;
    } cases[] = {
        {"one pitch", true, 3, 0, 0},
        {"an inner row 2 px off", true, 3, 2, 0},
        {"an inner row 4 px off", true, 3, 4, kPatchHeightDeviationError},
        {"the second row 4 px off", true, 1, -4, kPatchHeightDeviationError},
        {"an inner column 4 px off", false, 4, 4, kPatchWidthDeviationError},
        {"the first row 8 px off: outer lines may be of another width", true, 0, 8, 0},
        {"the last column 8 px off", false, kLines - 1, -8, 0},
    };
    // Of one grey, so that no printed edge speaks.
    const cv::Mat scan(kTop * 2 + kLines * kSide, kLeft * 2 + kLines * kSide, CV_8UC1, cv::Scalar(128));
    for (const auto& [grid, row, line, shift, expected] : cases) {
        ZR::PatchList list = Grid(kLines, kLines);
        for (ZR::Patch& patch : list.patches_) {
            if (row && patch.row == line)
                patch.center.y += shift;
            if (!row && patch.column == line)
                patch.center.x += shift;
        }
        for (const bool defined : {false, true})
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, defined) & kDeviations, expected) << grid << ", " << defined;
    }

    // Inner rows bowed by 3 px a step: no interval strays by more than 3 px, but the middle row lies 3.6 px off the
    // pitch that the others follow. Bowed by 1.5 px a step, it lies 1.8 px off.
    for (const auto& [bow, expected] : {std::pair{3.0, kPatchHeightDeviationError}, std::pair{1.5, 0u}}) {
        ZR::PatchList list = Grid(kLines, kLines);
        for (ZR::Patch& patch : list.patches_)
            patch.center.y -= bow * std::max(0, 3 - std::abs(static_cast<int>(patch.row) - 3));
        for (const bool defined : {false, true})
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, defined) & kPatchHeightDeviationError, expected)
                << "bowed by " << bow << ", " << defined;
    }
}

TEST(PrintUnderGrid, RefusesAPatchWhereARowAndAColumnBothStrayFromTheChartsLattice)
{
    constexpr int kLines = 9;
    const struct {
        const char* grid;
        int row;
        double rowShift; // in pixels, across the row
        double columnShift;
        ConfidenceFlags expected;
    } cases[] = {
        {"one lattice", 6, 0, 0, 0},
        // Each line alone lies within the line lattice's tolerance; where they cross, the patch lies 2.2 px off.
        {"an inner row 2 px off and an inner column 2.3 px off", 6, 2, 2.3, kPatchWidthDeviationError},
        {"an inner row 2.3 px off and an inner column 2 px off", 6, 2.3, 2, kPatchHeightDeviationError},
        {"only an inner column 2.3 px off", 6, 0, 2.3, 0},
        {"the first row 4 px off: outer lines may be of another width", 0, 4, 2.3, 0},
    };
    const cv::Mat scan(kTop * 2 + kLines * kSide, kLeft * 2 + kLines * kSide, CV_8UC1, cv::Scalar(128));
    for (const auto& [grid, row, rowShift, columnShift, expected] : cases) {
        ZR::PatchList list = Grid(kLines, kLines);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.row == row)
                patch.center.y += rowShift;
            if (patch.column == 2)
                patch.center.x += columnShift;
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
        // A definition may lay its patches at any pitch.
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, true) & kDeviations, 0u) << grid << ", with a definition";
    }
}

TEST(PrintUnderGrid, LaysAGridWhoseLinesScatterOnTheLatticeOfItsPrint)
{
    constexpr int kGap = 10;
    constexpr int kLines = 6;
    // Column 3 printed `aside` px off the others' pitch, and the patches that `isLight` picks as light as the paper.
    const auto patchOf = [](int aside, const std::function<bool(int, int)>& isLight) {
        return [=](cv::Mat box, int row, int column) {
            const int grey = isLight(row, column) ? 226 : 40 + 30 * ((row + column) % 4);
            box(cv::Rect(kGap / 2 + (column == 3 ? aside : 0), kGap / 2, kSide - kGap, kSide - kGap)).setTo(grey);
        };
    };
    const auto none = [](int, int) { return false; };
    const struct {
        const char* print;
        cv::Mat scan;
        int rows;
        bool laid;
    } cases[] = {
        {"one lattice", Scan(patchOf(0, none), kLines, kLines), kLines, true},
        {"a column printed 4 px aside of the others' pitch", Scan(patchOf(4, none), kLines, kLines), kLines, false},
        {"too few rows to fit a lattice to", Scan(patchOf(0, none), 4, kLines), 4, false},
        // A grid run a pitch beyond its print, or a column of paper-white patches: nothing shows that column's place.
        {"a first column of the paper's grey",
         Scan(patchOf(0, [](int, int column) { return column == 0; }), kLines, kLines), kLines, false},
        {"two in three patches of the paper's grey, though in every line",
         Scan(patchOf(0, [](int row, int column) { return (row + column) % 3 != 0; }), kLines, kLines), kLines, false},
    };
    for (const auto& [print, scan, rows, laid] : cases) {
        // Lines found over narrow gaps, each a few pixels off its print.
        ZR::PatchList list = GappedGrid(kGap, rows, kLines);
        MovePatches(list, [](const ZR::Patch& patch) { return patch.row == 2; }, {0, 2.5});
        MovePatches(list, [](const ZR::Patch& patch) { return patch.column == 1; }, {-3, 0});
        MovePatches(list, [](const ZR::Patch& patch) { return patch.column == 4; }, {1.5, 0});
        const ZR::PatchList read = list;
        EXPECT_EQ(ZR::LayOnPrintedLattice(scan, list), laid) << print;
        double farthest = 0;
        for (std::size_t k = 0; k < list.patches_.size(); ++k) {
            const ZR::Patch& patch = list.patches_[k];
            if (!laid) {
                EXPECT_EQ(patch.center, read.patches_[k].center) << print;
                continue;
            }
            // The middle of the printed pixels.
            const cv::Point2d printed(kLeft + patch.column * kSide + (kSide - 1) / 2.0,
                                      kTop + patch.row * kSide + (kSide - 1) / 2.0);
            farthest = std::max(farthest, cv::norm(cv::Point2d(patch.center.x, patch.center.y) - printed));
        }
        EXPECT_LT(farthest, 0.5) << print;
    }
}

TEST(PrintUnderGrid, RefusesAPatchWhoseEdgesPutItsMiddleOffTheGrids)
{
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kGap = 6;
    const struct {
        const char* grid;
        cv::Point2d shift; // of the centre of patch (1, 2)
        ConfidenceFlags expected;
        double shortBy = 0; // the grid's patches against the printed ones, where a stray edge line gave their size
    } cases[] = {
        {"in place", {0, 0}, 0},
        {"2 px off, as a patch measured in its place may be", {2, -2}, 0},
        // Within 0.3 mm along each axis, beyond it in all.
        {"3 px off across the columns, 2.5 across the rows", {2.8, -3}, kPatchWidthDeviationError},
        {"2.5 px off across the columns, 3.5 across the rows", {2.4, -3.8}, kPatchHeightDeviationError},
        {"5 px off across the columns", {5, 0}, kPatchWidthDeviationError},
        {"5 px off across the rows", {0, -5}, kPatchHeightDeviationError},
        {"5 px off, the grid's patches 8 px short", {0, -5}, kPatchHeightDeviationError, 8},
        {"in place, the grid's patches 8 px short", {0, 0}, 0, 8},
        // Spaced by another print's pitch, the grid's patches are far smaller than these, none of which shows them.
        {"5 px off, the grid's patches 30 px short", {0, -5}, kPatchHeightDeviationError, 30},
        {"in place, the grid's patches 30 px short", {0, 0}, 0, 30},
    };
    const cv::Mat scan = GappedScan(kGap, kManyRows, kManyColumns);
    for (const auto& [grid, shift, expected, shortBy] : cases) {
        ZR::PatchList list = GappedGrid(kGap, kManyRows, kManyColumns, shortBy);
        MovePatches(
            list, [](const ZR::Patch& patch) { return patch.row == 1 && patch.column == 2; }, shift);
        for (const bool defined : {false, true})
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, defined) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesALightPatchWhoseFainterEdgesPutItsMiddleOffTheGrids)
{
    // Patch (1, 2) prints 18 levels under the paper, too faint a step for the edges between patches: only its fainter
    // edges show where it lies, as where lone lines in the narrow gaps beside it moved its cell.
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kGap = 6;
    const struct {
        const char* grid;
        cv::Point2d shift; // of the centre of patch (1, 2)
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", {0, 0}, 0},
        {"2 px off, as a patch measured in its place may be", {2, -2}, 0},
        {"3 px off across the columns, 2.5 across the rows", {2.8, -3}, kPatchWidthDeviationError},
    };
    const cv::Mat scan = Scan(
        [](cv::Mat box, int row, int column) {
            const int grey = row == 1 && column == 2 ? 212 : 40 + 30 * ((row + column) % 4);
            box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(grey);
        },
        kManyRows, kManyColumns);
    for (const auto& [grid, shift, expected] : cases) {
        ZR::PatchList list = GappedGrid(kGap, kManyRows, kManyColumns);
        MovePatches(
            list, [](const ZR::Patch& patch) { return patch.row == 1 && patch.column == 2; }, shift);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAPaperWhitePatchOffTheMiddleOfThePaperBetweenItsNeighbours)
{
    // Patch 2 of a strip of 6 with narrow gaps prints the paper's white between dark neighbours, and shows no edge of
    // its own. The grid is laid left about it, as where lone lines in the narrow gaps beside it were its neighbours'
    // edges: its neighbours less far off, so that no interval strays far from the pitch nor any patch from the strip's
    // lattice. The printed patches' middles lie half a pixel left of their cells', where the grid is laid in place.
    constexpr int kPatches = 6;
    constexpr int kGap = 6;
    constexpr std::array<double, kPatches> kOff = {0.1, -1.5, -3.6, -0.95, -0.85, -0.25};
    const struct {
        const char* grid;
        double share; // of kOff by which each patch is laid off
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", 0, 0},
        {"the white patch 2 px off, as a patch measured in its place may be", 0.55, 0},
        {"the white patch 3.6 px off", 1, kPatchWidthDeviationError},
    };
    const cv::Mat scan = Scan(
        [](cv::Mat box, int, int column) {
            if (column != 2)
                box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(40 + 30 * (column % 4));
        },
        1, kPatches);
    for (const auto& [grid, share, expected] : cases) {
        ZR::PatchList list = GappedGrid(kGap, 1, kPatches);
        for (int column = 0; column < kPatches; ++column) {
            MovePatches(list, [&](const ZR::Patch& patch) { return patch.column == column; },
                        {share * kOff[column] - 0.5, 0});
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAPatchOfASmallChartWhereTwoPatchesShowThePrintedWidth)
{
    // A strip of three patches with gaps, the first as light as to show no edge; the grid's patches are 3 px wider
    // than the print, as a pitch put out by the lines that gave it makes them.
    constexpr int kGap = 6;
    const cv::Mat scan = Scan(
        [](cv::Mat box, int, int column) {
            box.setTo(230);
            box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(column == 0 ? 222 : 40 + 40 * column);
        },
        1, 3);
    const struct {
        const char* grid;
        double shift; // of the last patch's centre along the strip
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", 0, 0},
        {"2 px off", 2, 0},
        {"6 px off", 6, kPatchWidthDeviationError},
    };
    for (const auto& [grid, shift, expected] : cases) {
        ZR::PatchList list = GappedGrid(kGap, 1, 3, -3);
        MovePatches(list, [](const ZR::Patch& patch) { return patch.column == 2; }, {shift, 0});
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesASinglePatchWhoseGridTookItsOutlineForAnEdge)
{
    // A patch of 100 px at (150, 150) on paper of grey 230, with an outline 8 px thick 9 px beyond it. No other patch
    // shows the printed size, and the grid's size came from its own lines: here from the outline's inner side to the
    // patch's far edge.
    cv::Mat scan(400, 400, CV_8UC1, cv::Scalar(230));
    cv::rectangle(scan, cv::Rect(133, 133, 134, 134), cv::Scalar(30), cv::FILLED);
    cv::rectangle(scan, cv::Rect(141, 141, 118, 118), cv::Scalar(230), cv::FILLED);
    scan(cv::Rect(150, 150, 100, 100)).setTo(120);
    const struct {
        const char* grid;
        cv::Point2d centre;
        cv::Size2d size;
        ConfidenceFlags expected;
    } cases[] = {
        {"as printed", {200, 200}, {100, 100}, 0},
        {"2 px off, as a patch measured in its place may be", {202, 198}, {100, 100}, 0},
        {"the outline's inner side on both sides", {200, 200}, {118, 118}, 0},
        {"the outline's inner side before the patch, across the columns",
         {195.5, 200},
         {109, 100},
         kPatchWidthDeviationError},
        {"the outline's inner side before the patch, across the rows",
         {200, 195.5},
         {100, 109},
         kPatchHeightDeviationError},
    };
    for (const auto& [grid, centre, size, expected] : cases) {
        ZR::PatchList list;
        ZR::Patch patch;
        patch.row = patch.column = 0;
        patch.center = {centre.x, centre.y};
        patch.rect =
            ZR::ImageRect::FromCvRect(cv::Rect(cvRound(centre.x - size.width / 2), cvRound(centre.y - size.height / 2),
                                               cvRound(size.width), cvRound(size.height)));
        list.Append(patch);
        list.rows_ = list.cols_ = 1;
        list.patchSize_ = cv::Size2f(size);
        list.rect_ = patch.rect;
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAPatchOfAShortRowWhereTwoPatchesShowThePrintedSize)
{
    // A row of three separate patches of 100 px, 30 px apart, on paper of grey 230, each in an outline of grey 30 and
    // 6 px round it; the last patch is so dark that its edge inside the outline is too faint to find, and shows the
    // outline's outer sides instead, 112 px apart. The grid's size, 94 px, came from its lines.
    cv::Mat scan(300, 600, CV_8UC1, cv::Scalar(230));
    for (int column = 0; column < 3; ++column) {
        const int left = 100 + 130 * column;
        cv::rectangle(scan, cv::Rect(left - 6, 94, 112, 112), cv::Scalar(30), cv::FILLED);
        scan(cv::Rect(left, 100, 100, 100)).setTo(column < 2 ? 150 : 45);
    }
    const struct {
        const char* grid;
        double firstOff; // of the first patch's centre, along the row
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", 0, 0},
        {"the first patch 6 px off", 6, kPatchWidthDeviationError},
    };
    for (const auto& [grid, firstOff, expected] : cases) {
        ZR::PatchList list;
        for (int column = 0; column < 3; ++column) {
            ZR::Patch patch;
            patch.row = 0;
            patch.column = static_cast<std::uint16_t>(column);
            patch.center = {150.0 + 130 * column + (column == 0 ? firstOff : 0), 150.0};
            patch.rect = ZR::ImageRect::FromCvRect(cv::Rect(cvRound(patch.center.x) - 47, 103, 94, 94));
            list.Append(patch);
        }
        list.rows_ = 1;
        list.cols_ = 3;
        list.patchSize_ = cv::Size2f(94, 94);
        list.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(103, 103, 354, 94));
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesALineOfPatchesLaidBesideItsPrint)
{
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kGap = 6;
    // How far the grid puts each patch of row 1 (or of column 1), by the patch's place along that line: less than the
    // 3.5 px at which one patch's edges refuse it. The printed middles of this scan lie half a pixel further on, where
    // the boxes' pixels put them.
    const struct {
        const char* grid;
        bool row;
        std::function<double(int)> off;
        ConfidenceFlags expected;
    } cases[] = {
        {"a row 1.5 px off, as a row measured in its place may be", true, [](int) { return 1.5; }, 0},
        {"a row 2.8 px off", true, [](int) { return 2.8; }, kPatchHeightDeviationError},
        {"a column 2.8 px off", false, [](int) { return 2.8; }, kPatchWidthDeviationError},
        {"a row askew, 1 to 2.6 px off", true, [](int k) { return 1 + 0.4 * k; }, kPatchHeightDeviationError},
    };
    const cv::Mat scan = GappedScan(kGap, kManyRows, kManyColumns);
    for (const auto& [grid, row, off, expected] : cases) {
        ZR::PatchList list = GappedGrid(kGap, kManyRows, kManyColumns);
        for (ZR::Patch& patch : list.patches_) {
            if (row && patch.row == 1)
                patch.center.y += off(patch.column);
            if (!row && patch.column == 1)
                patch.center.x += off(patch.row);
        }
        for (const bool defined : {false, true})
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, defined) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesSeparatePatchesWhoseGridTookInTheGapBesideThem)
{
    // A short row of two, found as a chart of its own: patches of 100 px with 20 px of the paper's grey between them.
    constexpr int kPrinted = 100;
    constexpr int kGap = kSide - kPrinted;
    const struct {
        const char* grid;
        double height;
        double shift; // of the grid's centres across the row
        ConfidenceFlags expected;
    } cases[] = {
        {"as printed", kPrinted, 0, 0},
        {"taking in the gap above", kPrinted + kGap, -kGap / 2.0, kPatchHeightDeviationError},
        {"taking in half the gap on either side", kPrinted + kGap, 0, 0},
    };
    const cv::Mat scan =
        Scan([](cv::Mat box, int,
                int column) { box(cv::Rect(kGap / 2, kGap / 2, kPrinted, kPrinted)).setTo(50 + 60 * column); },
             1, 2);
    for (const auto& [grid, height, shift, expected] : cases) {
        ZR::PatchList list = Grid(1, 2);
        list.patchSize_ = cv::Size2d(kPrinted, height);
        for (ZR::Patch& patch : list.patches_)
            patch.center.y += shift;
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

/// A grid read at the printed pitch, and one read at half of it.
const struct {
    const char* grid;
    bool halfPitch; ///< Whether the grid has two rows to each printed one.
    ConfidenceFlags expected;
} kHalfPitchGrids[] = {
    {"a grid of twice the printed rows", true, kPatchHeightDeviationError},
    {"a grid of the printed rows", false, 0},
};

/// The deviations that the print under a grid of `gridRows` rows shows, each grid row a printed row or, at a half
/// pitch, half of one: `paint` paints a cell's box by its printed patch's row and column, and by which half of the
/// patch the box holds, the lower or the upper (nothing where the box holds the whole patch).
ConfidenceFlags HalfPitchDeviations(int gridRows, bool halfPitch,
                                    const std::function<void(cv::Mat, int, int, std::optional<bool>)>& paint)
{
    const int perPatch = halfPitch ? 2 : 1;
    const cv::Mat scan = Scan(
        [&](cv::Mat box, int row, int column) {
            paint(box, row / perPatch, column, halfPitch ? std::optional(row % 2 == 1) : std::nullopt);
        },
        gridRows, kColumns);
    return ZR::CheckPrintUnderGrid(scan, Grid(gridRows, kColumns), false) & kDeviations;
}

TEST(PrintUnderGrid, RefusesAHalfPitchAlsoAmongPatchesOfThePapersWhite)
{
    // Printed patches two grid rows high, in four printed rows and three columns; a few are coloured, the rest have the
    // paper's grey, so that many neighbours across a printed edge look alike.
    constexpr int kGridRows = 8;
    const auto paint = [](cv::Mat box, int printedRow, int column, std::optional<bool>) {
        const bool coloured = (printedRow == 0 && column == 0) || (printedRow == 2 && column == 1) ||
                              (column == 2 && printedRow % 2 == 1);
        box.setTo(coloured ? 60 + 40 * column + 20 * printedRow : 230);
    };
    for (const auto& [grid, halfPitch, expected] : kHalfPitchGrids)
        EXPECT_EQ(HalfPitchDeviations(kGridRows, halfPitch, paint), expected) << grid;
}

TEST(PrintUnderGrid, RefusesAHalfPitchOverMottledInk)
{
    // Eight printed rows of three columns; in every third patch the ink of the lower half is 5 levels lighter, more
    // than the halves of one patch differ by the noise alone.
    constexpr int kPrintedRows = 8;
    const auto paint = [](cv::Mat box, int printedRow, int column, std::optional<bool> lower) {
        box.setTo(60 + 20 * printedRow + 10 * column);
        // The lower half is the second of the patch's two grid rows, or the lower half of its box.
        if ((printedRow * kColumns + column) % 3 == 0 && lower.value_or(true))
            box(lower.has_value() ? cv::Rect(0, 0, kSide, kSide) : cv::Rect(0, kSide / 2, kSide, kSide / 2)) += 5;
    };
    for (const auto& [grid, halfPitch, expected] : kHalfPitchGrids)
        EXPECT_EQ(HalfPitchDeviations(kPrintedRows * (halfPitch ? 2 : 1), halfPitch, paint), expected) << grid;
}

TEST(PrintUnderGrid, RefusesAHalfPitchOverStaggeredColumnsWhoseNeighboursShareAGreyAcrossASpacer)
{
    // Two columns of patches two grid rows high, the second staggered by one row, each patch under a grey spacer. Four
    // of the seven pairs that a spacer parts are of one grey, which the windows alone take for one patch each.
    constexpr int kGridRows = 8;
    constexpr int kSpacer = 12;
    const int tones[2][5] = {{40, 40, 40, 160, 0}, {200, 200, 90, 90, 130}};
    const cv::Mat scan = Scan(
        [&](cv::Mat box, int row, int column) {
            const int printedRow = (row + column) / 2;
            box.setTo(tones[column][printedRow]);
            if ((row + column) % 2 == 0)
                box(cv::Rect(0, 0, kSide, kSpacer)).setTo(120);
        },
        kGridRows, 2);
    EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kGridRows, 2), false) & kDeviations, kPatchHeightDeviationError);
}

TEST(PrintUnderGrid, RefusesAHalfPitchOverAFewStaggeredPatchesOnlyWhereNoPairLeavesDoubt)
{
    // Two columns of four grid rows, as white leaves a staggered target parted into areas of a few patches: three pairs
    // of neighbours of each parity, fewer than a half pitch otherwise asks for.
    constexpr int kGridRows = 4;
    constexpr int kSpacer = 12;
    const struct {
        const char* sheet;
        bool halfPitch; ///< Each printed patch two grid rows high, the second column staggered by one row.
        bool spacers;   ///< A grey spacer along the top of each printed patch.
        int tones[2][4];
        ConfidenceFlags expected;
    } cases[] = {
        {"two grid rows to a patch", true, true, {{40, 200}, {160, 90, 130}}, kPatchHeightDeviationError},
        {"the same, no spacers", true, false, {{40, 200}, {160, 90, 130}}, kPatchHeightDeviationError},
        {"one grid row to a patch", false, false, {{40, 200, 0, 90}, {160, 90, 130, 20}}, 0},
        {"two grid rows to a patch, two alike with no spacer between", true, false, {{40, 40}, {160, 90, 130}}, 0},
    };
    for (const auto& [sheet, halfPitch, spacers, tones, expected] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int printedRow = halfPitch ? (row + column) / 2 : row;
                box.setTo(tones[column][printedRow]);
                if (spacers && (row + column) % 2 == 0)
                    box(cv::Rect(0, 0, kSide, kSpacer)).setTo(120);
            },
            kGridRows, 2);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kGridRows, 2), false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAHalfPitchOfTouchingCellsOverTwoStaggeredPatches)
{
    // Columns of three touching cells, as a grid at half the pitch lays over staggered columns whose only printed
    // patches are one in each column: two pairs of neighbours that are one patch, too few to tell by their parity, and
    // no gap between the cells to look at. The pairs lie a row apart from column to column, and the cell at each
    // column's end outside its pair is bare paper. A gapless chart whose columns each hold two like neighbours a row
    // apart ends each column in a patch of its own, with the paper beyond it.
    constexpr int kGridRows = 3;
    constexpr int kSpacer = 8;
    const struct {
        const char* sheet;
        std::vector<std::array<int, kGridRows>> tones; ///< By column, then row.
        bool spacers; ///< Dark bars at the printed patches' ends, as coloured spacers leave.
        bool defined;
        ConfidenceFlags expected;
    } cases[] = {
        {"one patch in each column, a row apart",
         {{230, 150, 150}, {20, 20, 230}},
         false,
         false,
         kPatchHeightDeviationError},
        {"the same between spacer bars", {{230, 150, 150}, {20, 20, 230}}, true, false, kPatchHeightDeviationError},
        {"the same beside a bare column",
         {{230, 150, 150}, {20, 20, 230}, {230, 230, 230}},
         false,
         false,
         kPatchHeightDeviationError},
        {"the same either side of a bare column",
         {{230, 150, 150}, {230, 230, 230}, {230, 90, 90}},
         false,
         false,
         kPatchHeightDeviationError},
        {"alike neighbours in one column only", {{230, 150, 150}, {20, 90, 230}}, false, false, 0},
        {"every cell a patch of its own", {{60, 150, 110}, {20, 180, 90}}, false, false, 0},
        {"a gapless chart, like neighbours a row apart", {{60, 150, 150}, {110, 110, 180}}, false, false, 0},
        {"a defined gapless chart, white neighbours a row apart", {{60, 230, 230}, {230, 230, 110}}, false, true, 0},
        {"a defined gapless chart, pairs beside white ends", {{230, 150, 150}, {20, 20, 230}}, false, true, 0},
    };
    for (const auto& [sheet, tones, spacers, defined, expected] : cases) {
        const int columns = static_cast<int>(tones.size());
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                box.setTo(tones[column][row]);
                if (!spacers)
                    return;
                // Each printed patch starts a row lower in the first column than in the second.
                const int top = column == 0 ? 1 : 0;
                if (row == top)
                    box(cv::Rect(0, 0, kSide, kSpacer / 2)).setTo(column == 0 ? 60 : 120);
                if (row == top + 1)
                    box(cv::Rect(0, kSide - kSpacer / 2, kSide, kSpacer / 2)).setTo(column == 0 ? 60 : 120);
            },
            kGridRows, columns);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kGridRows, columns), defined) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAGridWithGapsThatPartsOnePrintedPatchIntoTwoCells)
{
    // Two columns of four cells 100 px square at a pitch of 120 px, on the paper's grey but for one printed patch: as
    // tall as two cells and the gap between them, as at half the pitch of a staggered target of one printed patch, or
    // two patches of one grey with the paper in the gap. One pair of neighbours is too few to show a half pitch by
    // their parity.
    constexpr int kGridRows = 4;
    constexpr int kPatch = 100;
    constexpr int kPitch = 120;
    const struct {
        const char* sheet;
        bool onePatch; ///< One patch across the gap, or else two with the paper between them.
        ConfidenceFlags expected;
    } cases[] = {
        {"one patch under two cells", true, kPatchHeightDeviationError},
        {"two patches of one grey, the paper between them", false, 0},
    };
    for (const auto& [sheet, onePatch, expected] : cases) {
        cv::Mat scan(kTop * 2 + kGridRows * kPitch, kLeft * 2 + 2 * kPitch, CV_8UC1, cv::Scalar(230));
        const auto box = [](int row, int column) {
            return cv::Rect(kLeft + column * kPitch, kTop + row * kPitch, kPatch, kPatch);
        };
        if (onePatch) {
            scan(box(1, 0) | box(2, 0)).setTo(150);
        } else {
            scan(box(1, 0)).setTo(150);
            scan(box(2, 0)).setTo(150);
        }
        AddScannerNoise(scan, 7);
        ZR::PatchList list;
        for (int row = 0; row < kGridRows; ++row) {
            for (int column = 0; column < 2; ++column) {
                ZR::Patch patch;
                patch.rect = ZR::ImageRect::FromCvRect(box(row, column));
                patch.center = {box(row, column).x + kPatch / 2.0, box(row, column).y + kPatch / 2.0};
                patch.row = static_cast<std::uint16_t>(row);
                patch.column = static_cast<std::uint16_t>(column);
                list.Append(patch);
            }
        }
        list.rows_ = kGridRows;
        list.cols_ = 2;
        list.patchSize_ = cv::Size2f(kPatch, kPatch);
        list.meanInterval_ = {static_cast<float>(kPitch), static_cast<float>(kPitch)};
        list.rect_ = ZR::ImageRect::FromCvRect(box(0, 0) | box(kGridRows - 1, 1));
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAGridOfThreeTouchingCellsToEachPatchOfStaggeredRows)
{
    // Rows of nine touching cells, as a grid at a third of the pitch lays over rows staggered by half a pitch whose
    // patches are three gaps wide: each patch under three cells, a cell of bare paper on each gap, every other row
    // shifted by two cells. Pairs of both parities are one patch alike, which a half pitch never shows. By letter, one
    // patch's cells; '.', bare paper.
    const struct {
        const char* sheet;
        std::vector<std::string> rows;
        ConfidenceFlags expected;
    } cases[] = {
        {"three cells to each staggered patch",
         {"aaa.bbb..", "..ccc.ddd", "eee.fff..", "..ggg.hhh"},
         kPatchWidthDeviationError},
        {"the same, the last row one patch short",
         {"aaa.bbb..", "..ccc.ddd", "eee.fff..", "..ggg...."},
         kPatchWidthDeviationError},
        // A lone row of unlike patches, as print of another kind inside the grid, does not make the runs like patches.
        {"three staggered rows, then a row of unlike patches",
         {"aaa.bbb..", "..ccc.ddd", "eee.fff..", "jklmnopqr"},
         kPatchWidthDeviationError},
        // Rows of unlike patches among them, however many, leave the runs moving on from one line to the next.
        {"two staggered rows, then a row of unlike patches",
         {"aaa.bbb..", "..ccc.ddd", "jklmnopqr"},
         kPatchWidthDeviationError},
        {"staggered rows two by two between rows of unlike patches",
         {"aaa.bbb..", "..ccc.ddd", "jklmnopqr", "eee.fff..", "..ggg.hhh", "stuvwxyzb"},
         kPatchWidthDeviationError},
        {"four staggered rows, then two rows of unlike patches",
         {"aaa.bbb..", "..ccc.ddd", "eee.fff..", "..ggg.hhh", "jklmnopqr", "stuvwxyzb"},
         kPatchWidthDeviationError},
        {"five staggered rows, then two rows of unlike patches",
         {"aaa.bbb..", "..ccc.ddd", "eee.fff..", "..ggg.hhh", "iii.kkk..", "jklmnopqr", "stuvwxyzb"},
         kPatchWidthDeviationError},
        {"a gapless chart, every cell a patch of its own", {"abcdefghi", "jklmnopqr", "stuvwxyza", "bcdefghij"}, 0},
        {"a gapless chart, three alike neighbours in two rows",
         {"aaabcdefg", "hijklmnop", "qrsttt.uv", "wxyzabcde"},
         0},
        {"a gapless ramp, three alike neighbours between other patches in every row",
         {"abbbcdefg", "hijjjklmn", "opqrsssuv", "wxyzzzabc"},
         0},
        {"a gapless ramp, runs of alike neighbours of other lengths in every row",
         {"aaaabccde", "fffghhhhi", "jjjjjklmm", "nopppppqr"},
         0},
        {"a gapless chart, three alike patches beside paper-white ones between rows of unlike patches",
         {"aaa.bbb.c", "defghijkl", "mmm.nnn.o", "pqrstuvwx"},
         0},
        {"the same, three rows", {"aaa.bbb.c", "defghijkl", "mmm.nnn.o"}, 0},
        {"the same, two rows of runs to a row of unlike patches",
         {"aaa.bbb.c", "mmm.nnn.o", "defghijkl", "ppp.qqq.r", "sss.ttt.u", "vwxyzabcd"},
         0},
    };
    for (const auto& [sheet, rows, expected] : cases) {
        const cv::Mat scan = ScanOfLetters(rows, [](char cell) { return 30 + 7 * (cell - 'a'); });
        const ZR::PatchList list = GridOfLetters(rows);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesACheckerboardOfBarePaperAmongThePatchesOfStaggeredRows)
{
    // Rows staggered by half a pitch whose gaps along them are a patch wide, read as one gapless grid at half the
    // pitch: a patch in every other cell of each row, a cell on from one row to the next, bare paper between. By
    // letter, a patch; '.', bare paper.
    const struct {
        const char* sheet;
        std::vector<std::string> rows;
        ConfidenceFlags expected;
    } cases[] = {
        {"staggered rows", {"a.b.c.", ".d.e.f", "g.h.i.", ".j.k.l", "m.n.o."}, kPatchCountMismatchError},
        {"staggered rows, the last one patch short",
         {"a.b.c.", ".d.e.f", "g.h.i.", ".j.k.."},
         kPatchCountMismatchError},
        {"paper-white patches between print in one row", {"abcdef", "g.h.i.", "jklmno", "pqrstu", "vwxyza"}, 0},
        {"paper-white patches scattered among the print", {"ab.def", "ghij.l", "m.opqr", "stu.wx", "yzab.d"}, 0},
        // The gaps round a paper-white patch have no print beside them along its line.
        {"staggered rows, two patches of them paper white",
         {"a...c.", ".d.e.f", "g.h...", ".j.k.l", "m.n.o."},
         kPatchCountMismatchError},
        {"a cross of paper-white patches in a gapless chart", {"abcdef", "gh.jkl", "m...qr", "st.vwx", "yzabcd"}, 0},
        // Charts most of whose patches print paper white, scattered. Where print lies on both colours of the board
        // they are no staggered rows, and are read; where it lies on one, but for a cell or two, they cannot be told
        // from such rows with paper-white patches among their gaps and a mark in a gap, and are refused.
        {"paper white but for nine, on both colours", {".ab.", "c.de", "fgh.", ".i.."}, 0},
        {"paper white but for eight, one on the other colour",
         {"a...", ".b.c", "d.e.", "fg.h"},
         kPatchCountMismatchError},
        {"staggered rows, two paper white, a mark in a gap",
         {"a...c.", ".d.e.f", "g.h...", ".j.k.l", "m.n.ox"},
         kPatchCountMismatchError},
        {"staggered rows, six paper white, a mark in a gap",
         {"a...c.", ".....f", "g.h...", ".j....", "m...ox"},
         kPatchCountMismatchError},
        {"staggered rows, two paper white, marks in two gaps",
         {"a...c.", ".d.e.f", "g.h...", ".jxk.l", "m.n.ox"},
         kPatchCountMismatchError},
        {"paper white but for a diagonal", {"a...", ".b..", "..c.", "...d"}, kPatchCountMismatchError},
        {"paper white but for six on one colour", {".a.b.", "c...d", ".e...", "..f.."}, kPatchCountMismatchError},
    };
    for (const auto& [sheet, rows, expected] : cases) {
        const cv::Mat scan = ScanOfLetters(rows, [](char cell) { return 30 + 7 * (cell - 'a'); });
        const ZR::PatchList list = GridOfLetters(rows);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchCountMismatchError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAHalfPitchOverStaggeredRampStepsThatHairlineGapsPart)
{
    // Touching cells over the steps of a ramp, two levels apart, so that neighbours across a step look one patch; a
    // hairline of paper parts every two patches. By letter, one patch's cells; '.', bare paper.
    const struct {
        const char* sheet;
        std::vector<std::string> rows;
        ConfidenceFlags expected;
    } cases[] = {
        {"two cells to each patch of staggered rows",
         {"aabbccdd.", ".eeffgghh", "iijjkkll.", ".mmnnoopp"},
         kPatchWidthDeviationError},
        // Each line ends in print at both ends, a patch cut by the grid's end: only the hairlines tell.
        {"staggered rows ending in print",
         {"aabbccddx", "yeeffgghh", "iijjkkllz", "wmmnnoopp"},
         kPatchWidthDeviationError},
        {"staggered rows of ten cells ending in print",
         {"aabbccddee", "xffgghhiiy", "jjkkllmmnn", "zooppqqrrw"},
         kPatchWidthDeviationError},
        {"a cell to each patch", {"abcdefghi", "jklmnopqr", "stuvwxyza", "bcdefghij"}, 0},
    };
    for (const auto& [sheet, rows, expected] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const std::string& line = rows[static_cast<std::size_t>(row)];
                const char cell = line[static_cast<std::size_t>(column)];
                box.setTo(cell == '.' ? 230 : 60 + 2 * (cell - 'a'));
                const char before = column > 0 ? line[static_cast<std::size_t>(column - 1)] : '.';
                if (cell != '.' && before != '.' && before != cell)
                    box(cv::Rect(0, 0, 2, kSide)).setTo(230);
            },
            static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
        const ZR::PatchList list = GridOfLetters(rows);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAHalfPitchOverGaplessStaggeredRampSteps)
{
    // Touching cells over gapless rows staggered by half a patch, read at half the pitch: each patch under two cells,
    // each row's end cell bare paper at the start and at the end by turns. The steps of the ramp are 3 and 4 levels
    // apart by turns, so that half the pairs between patches look one patch too; no edge parts them. By letter, one
    // patch's cells; '.', bare paper.
    const struct {
        const char* sheet;
        std::vector<std::string> rows;
        int levels; ///< Between every two steps, or 0 for 3 and 4 by turns.
        ConfidenceFlags expected;
    } cases[] = {
        {"two cells to each patch of staggered rows",
         {"aabbccdd.", ".eeffgghh", "iijjkkll.", ".mmnnoopp"},
         0,
         kPatchWidthDeviationError},
        {"the same, three rows", {".aabbccdd", "eeffgghh.", ".iijjkkll"}, 0, kPatchWidthDeviationError},
        // A print's last row, or its first, may lack whole patches: its end then holds three bare cells, or its two
        // ends one and two.
        {"the last row a patch short",
         {"aabbccdd.", ".eeffgghh", "iijjkkll.", ".mmnnoo.."},
         0,
         kPatchWidthDeviationError},
        {"the first row a patch short at its start",
         {"..aabbcc.", ".eeffgghh", "iijjkkll."},
         0,
         kPatchWidthDeviationError},
        // Rows of four patches and of three by turns: the long rows hold no bare cell, the short ones one at each end.
        {"rows of four and three patches by turns",
         {"aabbccdd", ".eeffgg.", "iijjkkll", ".mmnnoo."},
         0,
         kPatchWidthDeviationError},
        // Each row of unlike patches ends in a paper-white one, at alternate ends.
        {"a cell to each patch, paper white at alternate ends", {"abcdefgh.", ".ijklmnop", "qrstuvwx."}, 7, 0},
        // Every neighbour looks one patch: the cells may be the steps themselves.
        {"a cell to each of even steps, paper white at alternate ends", {"abcdefgh.", ".ijklmnop", "qrstuvwx."}, 2, 0},
        {"the same, the last row two patches short", {"abcdefgh.", ".ijklmnop", "qrstuv..."}, 2, 0},
        {"a cell to each of even steps, paper white at both ends of every other row",
         {"abcdefgh", ".ijklmn.", "opqrstuv", ".wxyzab."},
         2,
         0},
        {"two cells to each patch, the rows in line", {"aabbccdd.", "eeffgghh.", "iijjkkll."}, 0, 0},
    };
    for (const auto& [sheet, rows, levels, expected] : cases) {
        const cv::Mat scan = ScanOfLetters(rows, [&](char cell) {
            const int step = cell - 'a';
            return 60 + (levels > 0 ? levels * step : 7 * step / 2);
        });
        const ZR::PatchList list = GridOfLetters(rows);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesOuterPatchesNarrowerThanTheGridsWhereOnlyThePrintsEndShows)
{
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kNarrower = 16;
    const struct {
        const char* sheet;
        bool row;     ///< The last row, or else the last column.
        int narrower; ///< By how much the outer patches are printed narrower than the grid's, in pixels.
        bool spacer;  ///< A dark spacer printed along the outer line, beyond it.
        bool white;   ///< The outer line the paper's white but for its first patch, as a bar across a strip's start.
        ConfidenceFlags expected;
    } cases[] = {
        {"as wide as the others", false, 0, false, false, 0},
        {"the last column narrower", false, kNarrower, false, false, kPatchWidthDeviationError},
        {"the last row narrower", true, kNarrower, false, false, kPatchHeightDeviationError},
        {"the last column 4 px narrower", false, 4, false, false, 0},
        // Its print ends nearer the cells' middles than a quarter of a patch.
        {"the last column at under three quarters of the width", false, kSide / 4 + 2, false, false,
         kPatchWidthDeviationError},
        {"the last row at under three quarters of the height", true, kSide / 4 + 2, false, false,
         kPatchHeightDeviationError},
        {"a spacer beyond the last column", false, 0, true, false, 0},
        {"the last column white but for a narrower first patch", false, kNarrower, false, true,
         kPatchWidthDeviationError},
        {"the last column white but for its first patch", false, 0, false, true, 0},
    };
    for (const auto& [sheet, row, narrower, spacer, white, expected] : cases) {
        // Neighbours 8 levels apart, so that no edge between them is strong enough to show.
        cv::Mat scan = Scan(
            [&](cv::Mat box, int r, int c) {
                const bool isOuter = row ? r == kManyRows - 1 : c == kManyColumns - 1;
                box.setTo(isOuter && white && (row ? c : r) > 0 ? 230 : 100 + 8 * ((r + c) % 3));
                if (isOuter && narrower > 0)
                    box(row ? cv::Rect(0, kSide - narrower, kSide, narrower)
                            : cv::Rect(kSide - narrower, 0, narrower, kSide))
                        .setTo(230);
            },
            kManyRows, kManyColumns);
        if (spacer) {
            const int right = kLeft + kManyColumns * kSide;
            scan(cv::Rect(right, kTop, 10, kManyRows * kSide)).setTo(20);
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kManyRows, kManyColumns), false) & kDeviations, expected) << sheet;
        // With a definition, a border of the masked scan may lie inside an outer patch.
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kManyRows, kManyColumns), true) & kDeviations, 0U)
            << sheet << ", defined";
    }
}

TEST(PrintUnderGrid, TakesNoNumberInALightOuterPatchForTheEndOfItsPrint)
{
    // A gapless chart whose last column is nearly the paper's grey, so that its print's end shows no step, with marks
    // in each of its patches a fifth of a patch from their middles, as the strokes of a centred number lie.
    constexpr int kManyRows = 4;
    constexpr int kManyColumns = 5;
    constexpr int kStroke = 3;
    constexpr int kFromMiddle = kSide / 5;
    const struct {
        const char* sheet;
        bool inwards; ///< A stroke on the inward side of the middle too.
        ConfidenceFlags expected;
    } cases[] = {
        {"strokes either side of the middles, as of numbers", true, 0},
        // One mark on the outward side alone is where the print of a narrower patch ends.
        {"a mark on the outward side alone", false, kPatchWidthDeviationError},
    };
    for (const auto& [sheet, inwards, expected] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int r, int c) {
                if (c + 1 < kManyColumns) {
                    box.setTo(100 + 8 * ((r + c) % 3));
                    return;
                }
                box.setTo(226);
                const cv::Range rows(kSide / 4, 3 * kSide / 4);
                box(rows, cv::Range(kSide / 2 + kFromMiddle, kSide / 2 + kFromMiddle + kStroke)).setTo(30);
                if (inwards)
                    box(rows, cv::Range(kSide / 2 - kFromMiddle - kStroke, kSide / 2 - kFromMiddle)).setTo(30);
            },
            kManyRows, kManyColumns);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kManyRows, kManyColumns), false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesLinesBetweenFaintStepsLaidOffTheOutline)
{
    // A gapless tone ramp of 3 by 6 patches whose neighbours differ by `step` levels along the rows, its rows from
    // `first` levels down by `rows` levels each, blurred by `blur` px as a scan is; the grid's inner columns laid `off`
    // px to the right, as by faint edges seen a few pixels off. A light ramp on a soft scan blurs into
    // the paper by less than half its step from it across the pixels that a step is read over.
    constexpr int kManyRows = 3;
    constexpr int kManyColumns = 6;
    const struct {
        const char* sheet;
        int first;
        int rows;
        int step;
        double blur;
        double off;
        ConfidenceFlags expected;
    } cases[] = {
        {"a ramp, laid on its print", 60, 40, 3, 1.5, 0, 0},
        {"a ramp, its inner columns 4 px off", 60, 40, 3, 1.5, 4, kPatchWidthDeviationError},
        {"a ramp, its inner columns 1.5 px off", 60, 40, 3, 1.5, 1.5, 0},
        {"a light ramp on a soft scan, laid on its print", 160, 10, 3, 2.2, 0, 0},
        {"a light ramp on a soft scan, its inner columns 4 px off", 160, 10, 3, 2.2, 4, kPatchWidthDeviationError},
    };
    for (const auto& [sheet, first, rows, step, blur, off, expected] : cases) {
        cv::Mat scan = Scan([&](cv::Mat box, int row, int column) { box.setTo(first + rows * row + step * column); },
                            kManyRows, kManyColumns);
        cv::GaussianBlur(scan, scan, {0, 0}, blur);
        ZR::PatchList list = Grid(kManyRows, kManyColumns);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column > 0 && patch.column + 1 < kManyColumns)
                patch.center.x += off;
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchWidthDeviationError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesRampColumnsLeaningFromTheOutlineOrSpreadOnAGapUnseen)
{
    // A tone ramp of `rows` by 6 patches whose neighbours differ by `step` levels along the rows, soft as a scan is,
    // with `gap` px of paper between its columns; the grid's columns leaning by `lean` px a row from the middle row, as
    // by a faint edge seen askew, or its outer columns laid `outwards` px out, on a gap of `laidGap` px, as where
    // the grid took a faint edge seen as two lines for a gap's sides.
    constexpr int kManyColumns = 6;
    const struct {
        const char* sheet;
        int rows;
        int step;
        double lean;
        int gap;
        double outwards;
        int laidGap;
        ConfidenceFlags expected;
    } cases[] = {
        {"a ramp of 7 rows, its columns leaning 1.2 px a row", 7, 3, 1.2, 0, 0, 0, kPatchWidthDeviationError},
        {"a ramp of 7 rows, its columns leaning 0.5 px a row", 7, 3, 0.5, 0, 0, 0, 0},
        {"a ramp, its outer columns 3 px out on a gap it lacks", 3, 3, 0, 0, 3, 6, kPatchWidthDeviationError},
        {"a ramp with 6 px gaps, laid on its print", 3, 3, 0, 6, 0, 6, 0},
    };
    for (const auto& [sheet, rows, step, lean, gap, outwards, laidGap, expected] : cases) {
        cv::Mat scan = Scan(
            [step, gap](cv::Mat box, int row, int column) {
                box.setTo(60 + 20 * row + step * column);
                box.colRange(0, gap / 2).setTo(230);
                box.colRange(kSide - gap / 2, kSide).setTo(230);
            },
            rows, kManyColumns);
        cv::GaussianBlur(scan, scan, {0, 0}, 1.5);
        ZR::PatchList list = Grid(rows, kManyColumns);
        list.patchSize_.width = static_cast<float>(kSide - laidGap);
        list.meanInterval_.x = kSide;
        for (ZR::Patch& patch : list.patches_) {
            patch.center.x += lean * (patch.row - (rows - 1) / 2.0);
            if (patch.column == 0)
                patch.center.x -= outwards;
            else if (patch.column + 1 == kManyColumns)
                patch.center.x += outwards;
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchWidthDeviationError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAnOuterRampColumnLaidOutwardOfItsPitch)
{
    // A gapless tone ramp of 7 by 8 patches, soft as a scan is, whose grid lays its first column `outwards` px out, as
    // where its outer edge was found at the cut-out's border: laid as far inside both print ends as the grid's outer
    // columns, the outline would take up half of that.
    constexpr int kManyRows = 7;
    constexpr int kManyColumns = 8;
    const struct {
        const char* sheet;
        double outwards;
        ConfidenceFlags expected;
    } cases[] = {
        {"laid on its print", 0, 0},
        {"its first column 1 px out", 1, 0},
        {"its first column 3.5 px out", 3.5, kPatchWidthDeviationError},
    };
    for (const auto& [sheet, outwards, expected] : cases) {
        cv::Mat scan = Scan([](cv::Mat box, int row, int column) { box.setTo(60 + 20 * row + 3 * column); }, kManyRows,
                            kManyColumns);
        cv::GaussianBlur(scan, scan, {0, 0}, 1.5);
        ZR::PatchList list = Grid(kManyRows, kManyColumns);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column == 0)
                patch.center.x -= outwards;
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchWidthDeviationError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, ReadsAGaplessTargetWhoseMiddleColumnIsPrintedWider)
{
    // A gapless target of 5 rows by 3 columns, its middle column printed `wider` px wider than the outer ones, as strip
    // targets print some; most neighbours of one grey, the others distinct, so that its edges show as steps between
    // them and no gap. The grid lays each column on its print, on the pitch that the wider middle gives, its patches of
    // the outer columns' size, and the outer columns `outwards` px out.
    constexpr int kManyRows = 5;
    constexpr int kPaper = 230;
    constexpr int kDark = 40;
    constexpr int kLight = 150;
    const int tones[kManyRows][3] = {{kDark, kDark, kDark},
                                     {kDark, kDark, kLight},
                                     {kLight, kDark, kDark},
                                     {kLight, kDark, kLight},
                                     {kDark, kDark, kDark}};
    const struct {
        const char* sheet;
        int wider;
        double outwards;
        ConfidenceFlags expected;
    } cases[] = {
        {"the middle column 16 px wider, laid on its print", 16, 0, 0},
        {"the middle column 16 px wider, the outer columns laid 3 px out", 16, 3, kPatchWidthDeviationError},
    };
    for (const auto& [sheet, wider, outwards, expected] : cases) {
        const int widths[3] = {kSide, kSide + wider, kSide};
        const int lefts[3] = {kLeft, kLeft + kSide, kLeft + 2 * kSide + wider};
        cv::Mat scan(kTop * 2 + kManyRows * kSide, kLeft * 2 + 3 * kSide + wider, CV_8UC1, cv::Scalar(kPaper));
        for (int row = 0; row < kManyRows; ++row) {
            for (int column = 0; column < 3; ++column)
                scan(cv::Rect(lefts[column], kTop + row * kSide, widths[column], kSide)).setTo(tones[row][column]);
        }
        cv::GaussianBlur(scan, scan, {0, 0}, 1.5);
        AddScannerNoise(scan, 7);
        ZR::PatchList list = Grid(kManyRows, 3);
        list.meanInterval_.x = kSide + wider / 2.0F;
        for (ZR::Patch& patch : list.patches_) {
            const int column = patch.column;
            patch.center.x = lefts[column] + widths[column] / 2.0 + (column == 1 ? 0 : (column - 1) * outwards);
            patch.rect = ZR::ImageRect::FromCvRect(
                cv::Rect(cvRound(patch.center.x - kSide / 2.0), kTop + patch.row * kSide, kSide, kSide));
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchWidthDeviationError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesTwoTouchingColumnsWhoseGridLaysAGapBetweenThem)
{
    // Four rows of two columns, the second `wider` px wider than the first and `gap` px beside it, each row of two
    // greys (with `step`, the second column's that many levels from the first's, lighter and darker in turn). The grid
    // lays each column in its print's middle, its patches of the first column's size: between two touching columns it
    // lays a gap that the print does not show, and the wider one may as well be two like patches.
    constexpr int kManyRows = 4;
    const struct {
        const char* sheet;
        int wider;
        int gap;
        int step;
        ConfidenceFlags expected;
    } cases[] = {
        {"as wide as each other, touching", 0, 0, 0, 0},
        {"as wide as each other, 20 px apart", 0, 20, 0, 0},
        {"the second 40 px wider, touching", 40, 0, 0, kPatchWidthDeviationError},
        {"the second 40 px wider, 20 px apart", 40, 20, 0, 0},
        // Neighbours 20 levels apart step by less than a strong edge across the blur, but by a third of that.
        {"the second 40 px wider, touching, 20 levels apart", 40, 0, 20, kPatchWidthDeviationError},
        {"the second 40 px wider, 20 px apart, 20 levels apart", 40, 20, 20, 0},
    };
    for (const auto& [sheet, wider, gap, step, expected] : cases) {
        const int widths[2] = {kSide, kSide + wider};
        const int lefts[2] = {kLeft, kLeft + kSide + gap};
        cv::Mat scan(kTop * 2 + kManyRows * kSide, kLeft * 2 + 2 * kSide + wider + gap, CV_8UC1, cv::Scalar(230));
        for (int row = 0; row < kManyRows; ++row) {
            const int first = 60 + 30 * row;
            const int second = step > 0 ? first + (row % 2 ? -step : step) : 170 - 30 * row;
            for (int column = 0; column < 2; ++column)
                scan(cv::Rect(lefts[column], kTop + row * kSide, widths[column], kSide))
                    .setTo(column == 0 ? first : second);
        }
        cv::GaussianBlur(scan, scan, {0, 0}, 1.5);
        ZR::PatchList list = Grid(kManyRows, 2);
        list.meanInterval_ = {kSide + gap + wider / 2.0F, kSide};
        for (ZR::Patch& patch : list.patches_) {
            patch.center.x = lefts[patch.column] + widths[patch.column] / 2.0;
            patch.rect = ZR::ImageRect::FromCvRect(
                cv::Rect(cvRound(patch.center.x - kSide / 2.0), kTop + patch.row * kSide, kSide, kSide));
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchWidthDeviationError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, JudgesAFaintRampByItsOutlineOnTheScanAsTaken)
{
    // The scan as taken, for a grid read with a definition from a masked scan whose border hid the print's ends: a
    // gapless tone ramp of 3 by 6 patches stepping 3 levels along its rows, the grid's inner columns laid `off` px to
    // the right.
    constexpr int kManyRows = 3;
    constexpr int kManyColumns = 6;
    for (const auto& [off, expected] :
         {std::pair{0.0, ConfidenceFlags{0}}, std::pair{4.0, kPatchWidthDeviationError}}) {
        SCOPED_TRACE(off);
        cv::Mat scan = Scan([](cv::Mat box, int row, int column) { box.setTo(60 + 40 * row + 3 * column); }, kManyRows,
                            kManyColumns);
        cv::GaussianBlur(scan, scan, {0, 0}, 1.5);
        ZR::PatchList list = Grid(kManyRows, kManyColumns);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column > 0 && patch.column + 1 < kManyColumns)
                patch.center.x += off;
        }
        EXPECT_EQ(ZR::CheckPrintedEdges(scan, list) & kPatchWidthDeviationError, expected);
    }
}

TEST(PrintUnderGrid, RefusesAWiderOuterLineLaidOnTheOthersPitch)
{
    // A grid of 4 (or `rows`) by 5 cells on the print's pitch, whose last column (or row) is printed `wider` px wider
    // outwards, from its cells' inner side, every other patch `shorter` px less; with `split`, the grid has a sixth
    // column, which lies on the outer half of that column; with `pale`, the outer line's patches but the first are that
    // many levels and 12 more under the paper, in turn; with `white`, the outer line's patches from that line across on
    // are left the paper's white; the scan is blurred by `blur` px.
    constexpr int kManyColumns = 5;
    constexpr int kPaperGrey = 230;
    const struct {
        const char* sheet;
        int rows;
        bool row;
        int wider;
        int shorter;
        int gap;
        bool light;
        bool split;
        int pale;
        int white;
        double blur;
        ConfidenceFlags expected;
    } cases[] = {
        {"as wide as the others", 4, false, 0, 0, 0, false, false, 0, -1, 0, 0},
        {"the last column 1.4 times as wide", 4, false, 48, 0, 0, false, false, 0, -1, 0, kPatchWidthDeviationError},
        {"the last row 1.4 times as wide, with gaps", 4, true, 48, 0, 20, false, false, 0, -1, 0,
         kPatchHeightDeviationError},
        {"the last column 1.4 times as wide, of light patches", 4, false, 48, 0, 20, true, false, 0, -1, 0,
         kPatchWidthDeviationError},
        // Ends that disagree, each putting its patch's middle far off the cell's.
        {"the last column 1.4 times as wide, its ends 20 px apart", 4, false, 48, 20, 20, false, false, 0, -1, 0,
         kPatchWidthDeviationError},
        {"a spacer of the patches' grey along the last column", 4, false, 5, 0, 0, false, false, 0, -1, 0, 0},
        {"the last column twice as wide, laid as two", 4, false, kSide, 0, 0, false, true, 0, -1, 0,
         kPatchWidthDeviationError},
        // Gapless, in three rows: as likely two like columns as one twice as wide, which would be measured off centre.
        {"three rows, the last column twice as wide, laid as two", 3, false, kSide, 0, 0, false, true, 0, -1, 0,
         kPatchWidthDeviationError},
        // In two rows, both show the one patch; with gaps, the print between the two cells shows none.
        {"two rows, as wide as the others", 2, false, 0, 0, 20, false, false, 0, -1, 0, 0},
        {"two rows, the last column 1.4 times as wide", 2, false, 48, 0, 20, false, false, 0, -1, 0,
         kPatchWidthDeviationError},
        {"two rows, the last column twice as wide, laid as two", 2, false, kSide, 0, 0, false, true, 0, -1, 0,
         kPatchWidthDeviationError},
        {"two rows, the last column twice as wide, with gaps, laid as two", 2, false, kSide, 0, 20, false, true, 0, -1,
         0, kPatchWidthDeviationError},
        // In three rows with gaps, the outer line's last patch of the paper's white tells nothing: both others must
        // show the one patch, as in two rows.
        {"three rows, the last patch white, as wide as the others, with gaps", 3, false, 0, 0, 20, false, false, 0, 2,
         0, 0},
        {"three rows, the last patch white, the last column twice as wide, with gaps, laid as two", 3, false, kSide, 0,
         20, false, true, 0, 2, 0, kPatchWidthDeviationError},
        // Gapless, in five rows whose last three patches of the outer line are white: two like outer columns end where
        // two patches at the pitch do, and are read; a column 1.75 times as wide ends a quarter pitch short of that.
        {"five rows, the last three patches white, the outer two columns alike", 5, false, kSide, 0, 0, false, true, 0,
         2, 0, 0},
        {"five rows, the last three patches white, the last column 1.75 times as wide, laid as two", 5, false,
         3 * kSide / 4, 0, 0, false, true, 0, 2, 0, kPatchWidthDeviationError},
        // A single row, as each row of a chart whose rows lie far apart is found alone: its one patch tells.
        {"one row, as wide as the others", 1, false, 0, 0, 0, false, false, 0, -1, 0, 0},
        {"one row, the last column 1.4 times as wide", 1, false, 48, 0, 0, false, false, 0, -1, 0,
         kPatchWidthDeviationError},
        // With gaps, the one between the two cells on the wide patch shows its grey, the others the paper.
        {"one row, as wide as the others, with gaps", 1, false, 0, 0, 20, false, false, 0, -1, 0, 0},
        {"one row, the last column twice as wide, with gaps, laid as two", 1, false, kSide, 0, 20, false, true, 0, -1,
         0, kPatchWidthDeviationError},
        // Gapless, in three rows on a blurred scan, the outer line's lower patches light: their ends against the paper
        // step by less than half their difference from it between pixels two apart, and the first alone shows its end.
        {"three rows, blurred, light ends, as wide as the others", 3, false, 0, 0, 0, false, false, 28, -1, 1.6, 0},
        {"three rows, blurred, light ends, the last column 1.4 times as wide", 3, false, 48, 0, 0, false, false, 28, -1,
         1.6, kPatchWidthDeviationError},
    };
    for (const auto& [sheet, rows, row, wider, shorter, gap, light, split, pale, white, blur, expected] : cases) {
        const int outer = row ? rows - 1 : kManyColumns - 1;
        // Neighbours 30 levels apart, so that every edge between them shows.
        const auto tone = [&](int r, int c) {
            const bool isOuter = (row ? r : c) >= outer;
            const int across = row ? c : r;
            if (isOuter && white >= 0 && across >= white)
                return kPaperGrey;
            if (pale > 0 && isOuter && across > 0)
                return kPaperGrey - pale - 12 * (across % 2);
            return light && isOuter ? kPaperGrey - 14 - 2 * ((r + c) % 2) : 40 + 30 * ((r + c) % 4);
        };
        cv::Mat scan = Scan(
            [&](cv::Mat box, int r, int c) {
                const int along = row ? r : c;
                const int across = row ? c : r;
                cv::Rect part(gap / 2, gap / 2, kSide - gap, kSide - gap);
                const int reach = wider - gap / 2 - (across % 2 ? shorter : 0);
                if (along > outer) // the outer line's print beyond its cells
                    part = row ? cv::Rect(part.x, 0, part.width, reach) : cv::Rect(0, part.y, reach, part.height);
                else if (along == outer && wider > 0)
                    part = row ? cv::Rect(part.x, part.y, part.width, kSide - gap / 2)
                               : cv::Rect(part.x, part.y, kSide - gap / 2, part.height);
                if (part.width > 0 && part.height > 0)
                    box(part).setTo(row ? tone(std::min(along, outer), across) : tone(across, std::min(along, outer)));
            },
            row ? rows + 1 : rows, row ? kManyColumns : kManyColumns + 1);
        if (blur > 0)
            cv::GaussianBlur(scan, scan, {0, 0}, blur);
        ZR::PatchList list = split ? Grid(rows, kManyColumns + 1) : Grid(rows, kManyColumns);
        list.patchSize_ = cv::Size2d(kSide - gap, kSide - gap);
        list.meanInterval_ = {kSide, kSide};
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesATwiceAsWideOuterLineLaidAsTwoOnFadingInk)
{
    // Five rows of five patches 20 px apart, whose last column is printed two patches and a gap wide, laid as two
    // cells, its last row's patch the paper's white; the ink fades by `fade` from the scan's left edge to its right, so
    // that the wide patches' two cells read up to 5 levels apart. Without the wide column, the two outer columns are
    // separate patches, 3 to 5 levels apart, with the paper between them.
    constexpr int kManyRows = 5;
    constexpr int kManyColumns = 5;
    constexpr int kGap = 20;
    constexpr int kPaperGrey = 230;
    for (const auto& [sheet, wide, fade, expected] :
         {std::tuple{"even ink, the last column twice as wide", true, 0.0, kPatchWidthDeviationError},
          std::tuple{"fading ink, the last column twice as wide", true, 0.2, kPatchWidthDeviationError},
          std::tuple{"fading ink, the outer two columns alike", false, 0.2, ConfidenceFlags{0}}}) {
        const int outer = kManyColumns - 1;
        const auto tone = [&](int row, int column) {
            if (column >= outer && row == kManyRows - 1)
                return kPaperGrey;
            return column >= outer ? 40 + 30 * row : 40 + 30 * ((row + column) % 4);
        };
        cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                cv::Rect part(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap);
                if (wide && column == outer)
                    part.width = kSide - kGap / 2;
                else if (wide && column > outer)
                    part = cv::Rect(0, part.y, kSide - kGap / 2, part.height);
                box(part).setTo(tone(row, std::min(column, outer)));
            },
            kManyRows, kManyColumns + 1);
        for (int y = 0; y < scan.rows; ++y) {
            for (int x = 0; x < scan.cols; ++x) {
                std::uint8_t& grey = scan.at<std::uint8_t>(y, x);
                grey = cv::saturate_cast<std::uint8_t>(kPaperGrey - (kPaperGrey - grey) * (1 - fade * x / scan.cols));
            }
        }
        ZR::PatchList list = Grid(kManyRows, kManyColumns + 1);
        list.patchSize_ = cv::Size2d(kSide - kGap, kSide - kGap);
        list.meanInterval_ = {kSide, kSide};
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesATwiceAsWideOuterLineLaidAsTwoBesideALikePatch)
{
    // Two gapless rows of six cells whose last three are printed in one grey in the first row (and, with `both`, in
    // the second): in both rows, they may as well be a column twice as wide beside a like patch, laid as two cells,
    // and nothing in the print tells which; in one row only, the other row shows three patches there. Hairline gaps of
    // the paper between them, as between the near-even steps of a ramp, show three patches too.
    constexpr int kManyColumns = 6;
    constexpr int kHairline = 2;
    for (const auto& [sheet, both, hairlines, expected] :
         {std::tuple{"the last three columns alike in both rows", true, false, kPatchWidthDeviationError},
          std::tuple{"the last three columns alike in the first row only", false, false, ConfidenceFlags{0}},
          std::tuple{"the last three columns alike in both rows, parted by hairlines", true, true,
                     ConfidenceFlags{0}}}) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const bool alike = column >= kManyColumns - 3 && (row == 0 || both);
                box.setTo(alike ? 70 + 60 * row : 40 + 30 * ((row + column) % 4));
                if (alike && hairlines)
                    box.colRange(0, kHairline).setTo(230);
            },
            2, kManyColumns);
        ZR::PatchList list = Grid(2, kManyColumns);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesThreeLikeOuterColumnsOfAGaplessGridWhereTheirOuterPairNeverParts)
{
    // A gapless grid whose last three cells are of one grey, the column before them not: a column twice as wide beside
    // a like patch gives that print in every row, while the near-even steps of a ramp come so close in some rows only,
    // and part, the outer pair too, in the others. By letter, a patch's grey.
    const struct {
        const char* sheet;
        std::vector<std::string> rows;
        ConfidenceFlags expected;
    } cases[] = {
        {"the last three columns alike in every row",
         {"abcddd", "efghhh", "ijklll", "mnoppp", "qrsttt", "uvwxxx"},
         kPatchWidthDeviationError},
        {"the last three columns alike in five rows of six",
         {"abcddd", "efghhh", "ijklll", "mnoppp", "qrsttt", "uvwxyz"},
         0},
    };
    for (const auto& [sheet, rows, expected] : cases) {
        const cv::Mat scan = ScanOfLetters(rows, [](char cell) { return 30 + 7 * (cell - 'a'); });
        const ZR::PatchList list = GridOfLetters(rows);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesAWideOuterLineLaidAsTwoBesideAPatchAlikeInMostLines)
{
    // Five gapless rows of six cells whose last two are one patch twice as wide; the cell beside it is printed in the
    // wide patch's grey in `alike` rows and in another in the rest. Where the last two cells part in one row instead,
    // as the near steps of a ramp may, the last three are three patches.
    constexpr int kManyRows = 5;
    constexpr int kManyColumns = 6;
    for (const auto& [sheet, alike, lastApartInRow, expected] :
         {std::tuple{"the neighbour alike in all five rows", 5, -1, kPatchWidthDeviationError},
          std::tuple{"the neighbour alike in four rows of five", 4, -1, kPatchWidthDeviationError},
          std::tuple{"the last two cells apart in one row of five", 5, 4, ConfidenceFlags{0}}}) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int wide = 150 + 12 * row;
                if (column == kManyColumns - 1)
                    box.setTo(row == lastApartInRow ? wide + 20 : wide);
                else if (column == kManyColumns - 2)
                    box.setTo(wide);
                else if (column == kManyColumns - 3)
                    box.setTo(row < alike ? wide : 120);
                else
                    box.setTo(35 + 23 * column + 9 * row);
            },
            kManyRows, kManyColumns);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kManyRows, kManyColumns), false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesATwiceAsWideOuterLineWithANumberBetweenItsCells)
{
    // Two gapless rows of six cells whose last three are printed in one grey in both, a thin number printed in the
    // middle of each wide patch, where its two cells meet: it crosses a part of the cells' breadth, where a hairline
    // gap between two patches crosses the whole.
    constexpr int kManyColumns = 6;
    constexpr int kHairline = 2;
    for (const auto& [sheet, hairlines, expected] :
         {std::tuple{"a number in each wide patch", false, kPatchWidthDeviationError},
          std::tuple{"a number in each wide patch, the three parted by hairlines", true, ConfidenceFlags{0}}}) {
        cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const bool alike = column >= kManyColumns - 3;
                box.setTo(alike ? 70 + 60 * row : 40 + 30 * ((row + column) % 4));
                if (alike && hairlines)
                    box.colRange(0, kHairline).setTo(230);
            },
            2, kManyColumns);
        for (int row = 0; row < 2; ++row)
            scan(cv::Rect(kLeft + (kManyColumns - 1) * kSide - 1, kTop + row * kSide + kSide / 2 - 12, 3, 24))
                .setTo(230);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(2, kManyColumns), false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesALonePatchWhoseCellEndsShortOfItsPrint)
{
    // A lone patch found as a chart of its own, its cell laid from the print's top to a stroke `short` px above its
    // bottom, as a row number's beside it can give; where the print ends at the cell's edge it is read.
    for (const auto& [sheet, cut, expected] :
         {std::tuple{"the cell on the whole print", 0, ConfidenceFlags{0}},
          std::tuple{"the cell 28 px short of the print's bottom", 28, ConfidenceFlags{kPatchHeightDeviationError}}}) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int) {
                if (row == 0)
                    box.setTo(150);
                else if (cut > 0)
                    box(cv::Rect(0, 0, kSide, cut)).setTo(150);
            },
            2, 1);
        ZR::PatchList list = Grid(1, 1);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesASingleColumnThatRunsOnOverBarePaper)
{
    constexpr int kLength = 7;
    enum class Mark { None, Caption, Spacer };
    const struct {
        const char* sheet;
        std::function<bool(int)> isBare; ///< Whether the row is left the paper's grey.
        Mark mark;                       ///< A letter across the first row's middle, or a bar above the last row.
        ConfidenceFlags expected;
    } cases[] = {
        {"patches to both ends", [](int) { return false; }, Mark::None, 0},
        {"a patch of the paper's white at the end", [](int row) { return row == kLength - 1; }, Mark::None, 0},
        {"white patches inside", [](int row) { return row == 2 || row == 3; }, Mark::None, 0},
        {"two rows of bare paper at the end", [](int row) { return row >= kLength - 2; }, Mark::None,
         kPatchCountMismatchError},
        {"two white patches at the end, a spacer between", [](int row) { return row >= kLength - 2; }, Mark::Spacer, 0},
        {"a caption, then bare paper, at the start", [](int row) { return row < 3; }, Mark::Caption,
         kPatchCountMismatchError},
    };
    for (const auto& [sheet, isBare, mark, expected] : cases) {
        cv::Mat scan =
            Scan([&](cv::Mat box, int row, int) { box.setTo(isBare(row) ? 230 : 60 + 20 * row); }, kLength, 1);
        if (mark == Mark::Caption) {
            const cv::Point middle(kLeft + kSide / 2, kTop + kSide / 2);
            for (const cv::Rect stroke : {cv::Rect(-12, -15, 4, 30), cv::Rect(8, -15, 4, 30), cv::Rect(-12, 0, 24, 4)})
                scan(stroke + middle).setTo(20);
        }
        if (mark == Mark::Spacer)
            scan(cv::Rect(kLeft, kTop + (kLength - 1) * kSide - 5, kSide, 10)).setTo(20);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kLength, 1), false) & kPatchCountMismatchError, expected) << sheet;
        // A definition tells the grid: its white patches look like bare paper.
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kLength, 1), true) & kPatchCountMismatchError, 0U)
            << sheet << ", defined";
    }
}

TEST(PrintUnderGrid, RefusesASingleColumnWhoseEndOfBarePaperLiesOffItsPitch)
{
    // A column of seven patches, or of three, whose first is left bare, or printed; the grid's first cell lies `out`
    // pixels beyond one pitch, as where a caption's edge above the print, or a row number's stroke beside it, bounded
    // it. A column of three has no inner interval: its two printed patches give the pitch.
    const struct {
        const char* sheet;
        int length;
        bool bare;
        double out;
        ConfidenceFlags expected;
    } cases[] = {
        {"a patch of the paper's white one pitch on", 7, true, 0, 0},
        {"bare paper a little off", 7, true, 2, 0},
        {"bare paper bounded by a caption 12 px further", 7, true, 12, kPatchCountMismatchError},
        {"bare paper 5 px nearer", 7, true, -5, kPatchCountMismatchError},
        {"a printed patch 12 px further", 7, false, 12, 0},
        {"of three, a patch of the paper's white one pitch on", 3, true, 0, 0},
        {"of three, bare paper bounded by a stroke 14 px further", 3, true, 14, kPatchCountMismatchError},
        {"of three, a printed patch 14 px further", 3, false, 14, 0},
    };
    for (const auto& [sheet, length, bare, out, expected] : cases) {
        const cv::Mat scan =
            Scan([&](cv::Mat box, int row, int) { box.setTo(bare && row == 0 ? 230 : 60 + 20 * row); }, length, 1);
        ZR::PatchList grid = Grid(length, 1);
        grid.patches_.front().center.y -= out;
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, grid, false) & kPatchCountMismatchError, expected) << sheet;
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, grid, true) & kPatchCountMismatchError, 0U) << sheet << ", defined";
    }
}

/// A grid of `rows` by `cells` patches 20 px apart, each `kSide` less the gap wide but for the first column,
/// `firstWidth` wide with its inner edge in place, as targets print it; the cells in `bare` are left the paper's grey,
/// those in `light` printed 9 levels under it, too faint to show their edges, and the columns from `split` on, with
/// their cells, lie `out` px further along the row, as a second chart printed beside the first. Its rows turned into
/// columns, where `along` is y.
std::pair<cv::Mat, ZR::PatchList> ChartsInLine(int rows, int cells, const std::vector<cv::Point>& bare, int split,
                                               int out, int firstWidth, int along,
                                               const std::vector<cv::Point>& light = {})
{
    constexpr int kGap = 20;
    constexpr int kPatch = kSide - kGap;
    cv::Mat scan(2 * kTop + rows * kSide, 2 * kLeft + cells * kSide + std::max(out, 0), CV_8UC1, cv::Scalar(230));
    ZR::PatchList list;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < cells; ++column) {
            const int width = column == 0 ? firstWidth : kPatch;
            const cv::Rect box(kLeft + column * kSide + (column == 0 ? kPatch - width : 0) +
                                   (column >= split ? out : 0),
                               kTop + row * kSide, width, kPatch);
            if (std::ranges::find(light, cv::Point(column, row)) != light.end())
                scan(box).setTo(221);
            else if (std::ranges::find(bare, cv::Point(column, row)) == bare.end())
                scan(box).setTo(50 + 30 * ((row + column) % 5));
            ZR::Patch patch;
            patch.rect = ZR::ImageRect::FromCvRect(box);
            patch.center = {box.x + (box.width - 1) / 2.0, box.y + (box.height - 1) / 2.0};
            patch.row = static_cast<std::uint16_t>(row);
            patch.column = static_cast<std::uint16_t>(column);
            list.Append(patch);
        }
    }
    list.rows_ = static_cast<unsigned>(rows);
    list.cols_ = static_cast<unsigned>(cells);
    list.patchSize_ = cv::Size2f(kPatch, kPatch);
    list.rect_ = ZR::ImageRect::FromCvRect(cv::Rect(kLeft, kTop, cells * kSide + out, rows * kSide));
    if (along == 0)
        return {scan, list};
    cv::Mat turned;
    cv::transpose(scan, turned);
    for (ZR::Patch& patch : list.patches_) {
        patch.center = {patch.center.y, patch.center.x};
        std::swap(patch.row, patch.column);
        const cv::Rect box = patch.rect.GetCvRect();
        patch.rect = ZR::ImageRect::FromCvRect({box.y, box.x, box.height, box.width});
    }
    std::swap(list.rows_, list.cols_);
    const cv::Rect box = list.rect_.GetCvRect();
    list.rect_ = ZR::ImageRect::FromCvRect({box.y, box.x, box.height, box.width});
    return {turned, list};
}

TEST(PrintUnderGrid, RefusesBarePaperBetweenSmallChartsThatLiesOffTheirLattice)
{
    constexpr int kPatch = kSide - 20;
    const struct {
        const char* sheet;
        int rows;
        int cells;
        std::vector<cv::Point> bare;
        int split;
        int out;
        int firstWidth;
        ConfidenceFlags expected;
    } cases[] = {
        {"a row with a patch of the paper's white between gaps of its own", 1, 5, {{2, 0}}, 3, 0, kPatch, 0},
        {"a row with a white patch 2 px off", 1, 5, {{2, 0}}, 3, 2, kPatch, 0},
        {"two charts of two patches, a patch and 12 px more apart",
         1,
         5,
         {{2, 0}},
         3,
         12,
         kPatch,
         kPatchCountMismatchError},
        {"two charts of two patches, 6 px nearer", 1, 5, {{2, 0}}, 3, -6, kPatch, kPatchCountMismatchError},
        {"a row with two white patches", 1, 6, {{2, 0}, {3, 0}}, 4, 0, kPatch, 0},
        {"two charts two patches and 10 px apart", 1, 6, {{2, 0}, {3, 0}}, 4, 10, kPatch, kPatchCountMismatchError},
        {"a printed patch 12 px further, nothing bare between", 1, 5, {}, 3, 12, kPatch, 0},
        {"a white patch beside a first column printed narrower", 2, 5, {{1, 1}}, 5, 0, kPatch - 20, 0},
    };
    for (const auto& [sheet, rows, cells, bare, split, out, firstWidth, expected] : cases) {
        for (const int along : {0, 1}) {
            const auto [scan, grid] = ChartsInLine(rows, cells, bare, split, out, firstWidth, along);
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, grid, false) & kPatchCountMismatchError, expected)
                << sheet << ", along " << (along == 0 ? "x" : "y");
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, grid, true) & kPatchCountMismatchError, 0U) << sheet << ", defined";
        }
    }
}

TEST(PrintUnderGrid, RefusesBareCellsOfAShortPrintBesideAnotherASpaceApartThatIsNotTheirGap)
{
    // Three rows of five patches 20 px apart, the last two columns moved on by `out`: two prints side by side (or,
    // turned, one below the other) whose columns are three patches long, but where `bare` cells are left unprinted.
    constexpr int kPatch = kSide - 20;
    const struct {
        const char* sheet;
        std::vector<cv::Point> bare;
        int out;
        ConfidenceFlags expected;
    } cases[] = {
        {"the second of two prints 12 px further apart, a patch shorter",
         {{3, 2}, {4, 2}},
         12,
         kPatchCountMismatchError},
        {"the first of them a patch shorter", {{0, 2}, {1, 2}, {2, 2}}, 12, kPatchCountMismatchError},
        {"the second 6 px nearer", {{3, 2}, {4, 2}}, -6, kPatchCountMismatchError},
        {"one print, its last row ending in two white patches", {{3, 2}, {4, 2}}, 0, 0},
        {"one print, its last row's white patches 2 px off", {{3, 2}, {4, 2}}, 2, 0},
        {"one print with one wider gap, nothing bare", {}, 12, 0},
    };
    for (const auto& [sheet, bare, out, expected] : cases) {
        for (const int along : {0, 1}) {
            const auto [scan, grid] = ChartsInLine(3, 5, bare, 3, out, kPatch, along);
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, grid, false) & kPatchCountMismatchError, expected)
                << sheet << ", along " << (along == 0 ? "x" : "y");
        }
    }
}

TEST(PrintUnderGrid, RefusesBareCellsOfAShortPrintWhereOneLineShowsTheSpaceAndTheGridBearsItOut)
{
    // The last row two patches short, so rows 0 and 1 print both sides of the space after column 2; row 1's patch
    // beyond it is light and shows no edges there, so only row 0 shows the gap. Where the second print lies further
    // on, the grid's middles step further there in both rows; where it is one print and only row 0's facing edges
    // lie 2 px inwards, as a patch misprinted narrower, nothing else shows a wider gap.
    constexpr int kPatch = kSide - 20;
    const std::vector<cv::Point> bare = {{3, 2}, {4, 2}};
    const std::vector<cv::Point> light = {{3, 1}};
    for (const int along : {0, 1}) {
        const auto [apart, apartGrid] = ChartsInLine(3, 5, bare, 3, 12, kPatch, along, light);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(apart, apartGrid, false) & kPatchCountMismatchError, kPatchCountMismatchError)
            << "two prints 12 px further apart, along " << (along == 0 ? "x" : "y");

        auto [one, oneGrid] = ChartsInLine(3, 5, bare, 3, 0, kPatch, along, light);
        for (const ZR::Patch& patch : oneGrid.patches_) {
            const unsigned index = along == 0 ? patch.column : patch.row;
            const unsigned line = along == 0 ? patch.row : patch.column;
            if (line != 0 || (index != 2 && index != 3))
                continue;
            // Paper over the two pixels of the patch's side that faces the gap after column 2.
            cv::Rect side = patch.rect.GetCvRect();
            int& start = along == 0 ? side.x : side.y;
            int& extent = along == 0 ? side.width : side.height;
            start += index == 2 ? extent - 2 : 0;
            extent = 2;
            one(side).setTo(230);
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(one, oneGrid, false) & kPatchCountMismatchError, 0U)
            << "one print, a gap 4 px wider in row 0 alone, along " << (along == 0 ? "x" : "y");
    }
}

TEST(PrintUnderGrid, RefusesAnOuterLineThatABarBesideTheChartDrewOut)
{
    // Patches whose grid runs on by a first column (row) over a bar printed beside the chart: its cells hold the bar,
    // `from` to `to` pixels into them along the line and `across` pixels from the line's side across it, or patches of
    // the paper's white, or of ink. Each sheet is laid out as a row, as a column, and as a grid of three rows whose
    // first column is so drawn out. Only a single line's one cell is judged by its bare middle or by its halves; a
    // grid's outer line of bare cells is bare paper.
    constexpr int kLength = 7;
    constexpr int kGridRows = 3;
    const struct {
        const char* sheet;
        int from;
        int to;
        bool bareCell;
        ConfidenceFlags strip;
        ConfidenceFlags grid;
        int across = kSide * kGridRows;
    } cases[] = {
        {"a bar across the cell's middle", 20, 60, true, kPatchCountMismatchError, kPatchCountMismatchError},
        {"a bar in the cell's outer quarter, bare paper in its middle", 5, 22, true, kPatchCountMismatchError,
         kPatchCountMismatchError},
        {"a bar narrower than any patch in the cell's middle", 40, 84, true, kPatchCountMismatchError,
         kPatchCountMismatchError},
        {"a patch of the paper's white", 0, 0, true, 0, kPatchCountMismatchError},
        {"a patch of the paper's white, a spacer at its outer side", 0, 6, true, 0, kPatchCountMismatchError},
        {"a patch of the paper's white, a spacer just beyond it", -6, 0, true, 0, kPatchCountMismatchError},
        {"bare paper up to the foot of a corner mark, across part of the cell where a patch would end", -6, 0, true,
         kPatchCountMismatchError, kPatchCountMismatchError, 70},
        {"bare paper up to a smaller mark that begins where a patch would end", -60, 0, true, kPatchCountMismatchError,
         kPatchCountMismatchError},
        {"a printed patch", 0, 0, false, 0, 0},
        {"a narrower printed patch, wider than any bar", 25, 95, true, 0, 0},
    };
    enum class Shape { Row, Column, Grid };
    for (const auto& [sheet, from, to, bareCell, strip, grid, across] : cases) {
        for (const Shape shape : {Shape::Row, Shape::Column, Shape::Grid}) {
            const bool alongX = shape != Shape::Column;
            const int rows = shape == Shape::Row ? 1 : shape == Shape::Grid ? kGridRows : kLength;
            const int columns = shape == Shape::Column ? 1 : kLength;
            cv::Mat scan = Scan([&](cv::Mat box, int row, int column) { box.setTo(60 + 10 * ((row + column) % 3)); },
                                rows, columns);
            const cv::Rect first(kLeft, kTop, alongX ? kSide : kSide * columns, alongX ? kSide * rows : kSide);
            if (bareCell)
                scan(first).setTo(230);
            if (to > from)
                scan(alongX ? cv::Rect(kLeft + from, kTop, to - from, std::min(first.height, across))
                            : cv::Rect(kLeft, kTop + from, std::min(first.width, across), to - from))
                    .setTo(30);
            const ZR::PatchList list = Grid(rows, columns);
            const char* name = shape == Shape::Row ? ", row" : shape == Shape::Column ? ", column" : ", grid";
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchCountMismatchError,
                      shape == Shape::Grid ? grid : strip)
                << sheet << name;
            EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, true) & kPatchCountMismatchError, 0U) << sheet << name;
        }
    }
}

TEST(PrintUnderGrid, ReadsAStripWhoseLightFirstPatchHasThePapersGreyBesideACaption)
{
    // A strip whose first patch is light, of the grey that the paper round the strip is read as where other print lies
    // about it, the paper beside the patch 20 levels lighter; beyond the patch's outer edge, a caption's letter: a
    // stroke across a part of the patch's breadth and a thin bar running on from it. The paper beside the stroke is not
    // of the grey read, so its edge is a patch's, not a mark's foot at the end of bare paper; where the cell is bare
    // paper, the letter is a mark that the grid reached over it.
    constexpr int kLength = 7;
    constexpr int kPaper = 230;
    constexpr int kRead = 210;
    constexpr int kBeside = 60; ///< The width of the paper round the strip, short of the band where paper is read.
    for (const auto& [sheet, light, expected] :
         {std::tuple{"a light first patch of the grey read as the paper's", true, ConfidenceFlags{0}},
          std::tuple{"bare paper up to the letter", false, kPatchCountMismatchError}}) {
        cv::Mat scan =
            Scan([&](cv::Mat box, int,
                     int column) { box.setTo(column == 0 ? (light ? kRead : kPaper) : 60 + 10 * (column % 3)); },
                 1, kLength);
        if (light) {
            const cv::Rect beside(kLeft - kBeside, kTop - kBeside, kLength * kSide + 2 * kBeside, kSide + 2 * kBeside);
            cv::Mat read(scan.size(), CV_8UC1, cv::Scalar(kRead));
            scan(beside).copyTo(read(beside));
            scan = read;
        }
        // The letter's stroke, 5 px beyond the patch, and its bar, out past a quarter of a patch.
        scan(cv::Rect(kLeft - 12, kTop + 20, 7, 40)).setTo(40);
        scan(cv::Rect(kLeft - 45, kTop + 40, 40, 6)).setTo(40);
        const ZR::PatchList list = Grid(1, kLength);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kPatchCountMismatchError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesASingleColumnThatLeansFromItsPrintTowardsPatchesThatShowNoEdges)
{
    // A strip whose last patches are the paper's white: they show no edges, so that only the printed ones tell where
    // the strip's sides run. The grid's column leans `lean` pixels a row from the print, through its middle printed
    // patch, as where one of the strip's sides was found askew.
    const struct {
        const char* sheet;
        int length;
        int printed; ///< The rows printed from the first; the others are the paper's white.
        double lean;
        ConfidenceFlags expected;
    } cases[] = {
        {"a column that follows its print", 10, 6, 0, 0},
        {"a column that leans 1.1 px by its last white patch", 10, 6, 0.17, 0},
        {"a column that leans 3.3 px by its last white patch", 10, 6, 0.5, kPatchWidthDeviationError},
        {"three printed patches tell too little to carry the line on over seven white ones", 10, 3, 0.5, 0},
        // Farther out than its printed patches span, a right strip's line carried on strays more from its grid.
        {"a column that leans 1.1 px within the printed patches' span, 2.6 px by the last of 22 white ones", 30, 8, 0.1,
         0},
        {"a column that leans 1.7 px within the printed patches' span, 4.1 px by the last of 22 white ones", 30, 8,
         0.16, kPatchWidthDeviationError},
    };
    for (const auto& [sheet, length, printed, lean, expected] : cases) {
        const cv::Mat scan =
            Scan([&](cv::Mat box, int row, int) { box.setTo(row < printed ? 40 + 25 * (row % 2) : 230); }, length, 1);
        ZR::PatchList grid = Grid(length, 1);
        const double pivot = (printed - 1) / 2.0;
        for (ZR::Patch& patch : grid.patches_)
            patch.center.x += lean * (patch.row - pivot);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, grid, false) & kPatchWidthDeviationError, expected) << sheet;
    }
}

TEST(PrintUnderGrid, RefusesTouchingNeighboursThatAGridOfAWiderPitchPutsOffCentre)
{
    // A first column of three patches, and a short second column of one patch beside the first, touching it; their
    // greys are 8 levels apart, so that no edge between them shows. The grid's second column lies `out` pixels further.
    constexpr int kLength = 3;
    const struct {
        const char* grid;
        int out;
        bool gap; ///< The second patch is printed where the grid has it, a gap of the paper's grey from the first.
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", 0, false, 0},
        {"2 px out, as a patch measured in its place may be", 2, false, 0},
        {"8 px out", 8, false, kPatchWidthDeviationError},
        {"8 px out, printed there beyond a gap", 8, true, 0},
    };
    for (const auto& [grid, out, gap, expected] : cases) {
        cv::Mat scan =
            Scan([](cv::Mat box, int row, int column) { box.setTo(column == 0 ? 100 + 40 * row : 230); }, kLength, 2);
        scan(cv::Rect(kLeft + kSide + (gap ? out : 0), kTop, kSide, kSide)).setTo(108);
        ZR::PatchList list = Grid(kLength, 2);
        MovePatches(list, [](const ZR::Patch& patch) { return patch.column == 1; }, {static_cast<double>(out), 0.0});
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesAStripWhoseRowsTheEndOfABlockOfOneColourSpreadsOffCentre)
{
    // A strip of eight touching patches whose first `block` are one black, with no edge between them, below a patch of
    // the paper's white. The grid took the block's upper end `beyond` pixels above the print and spread its rows evenly
    // down to the block's lower end, which it found in place.
    constexpr int kLength = 8;
    const struct {
        const char* grid;
        int block;
        double beyond;
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", 3, 0, 0},
        {"2 px beyond, as rows measured in their place may be", 3, 2, 0},
        {"5 px beyond", 3, 5, kPatchHeightDeviationError},
        {"a block of four, 5 px beyond", 4, 5, kPatchHeightDeviationError},
    };
    for (const auto& [grid, block, beyond, expected] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int) {
                box.setTo(row == 0 ? 230 : row <= block ? 30 : 90 + 60 * (row % 2));
            },
            kLength, 1);
        ZR::PatchList list = Grid(kLength, 1);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.row >= 1 && static_cast<int>(patch.row) <= block)
                patch.center.y -= beyond * (block + 1 - patch.row) / block;
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, RefusesTheRowsOfATwoRowGridBesideThePrintThoughTheirEdgesDisagreeOnAWidth)
{
    // Two rows of four patches with gaps, under the band of grey 100 that a masked scan draws round a defined area, 3
    // px wide and touching the print's outer edges: beside patches of nearly its grey the first strong step outwards is
    // the band's far side, so those patches seem 3 px taller than the others. The grid's rows lie `inwards` pixels
    // nearer to the gap between them than the printed ones.
    constexpr int kLength = 4;
    constexpr int kGap = 8;
    constexpr int kBand = 3;
    const struct {
        const char* grid;
        int inwards;
        bool light; ///< The first patch of each row as light as the paper, so that only the band beyond it shows.
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", 0, false, 0},
        {"2 px inwards, as rows measured in their place may be", 2, false, 0},
        {"4 px inwards", 4, false, kPatchHeightDeviationError},
        {"in place, beside a light patch whose edge is found far beyond", 0, true, 0},
    };
    for (const auto& [grid, inwards, light, expected] : cases) {
        cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int tone = light && column == 0 ? 228 : column < 2 ? 104 : 40 + 20 * row;
                box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(tone);
            },
            2, kLength);
        const int top = kTop + kGap / 2;
        const int bottom = kTop + 2 * kSide - kGap / 2;
        const int width = kLength * kSide - kGap;
        scan(cv::Rect(kLeft + kGap / 2, top - kBand, width, kBand)).setTo(100);
        scan(cv::Rect(kLeft + kGap / 2, bottom, width, kBand)).setTo(100);
        ZR::PatchList list = Grid(2, kLength);
        list.patchSize_ = cv::Size2d(kSide - kGap, kSide - kGap - 2 * inwards);
        for (ZR::Patch& patch : list.patches_)
            patch.center = {patch.center.x, patch.center.y + (patch.row == 0 ? inwards : -inwards)};
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, true) & kDeviations, expected) << grid;
    }
}

TEST(PrintUnderGrid, FindsAListLaidOffItsPrint)
{
    // Patches with gaps, every edge showing; the whole list moved, so that its outer patches are off too.
    constexpr int kManyRows = 3;
    constexpr int kManyColumns = 4;
    constexpr int kGap = 6;
    const struct {
        const char* list;
        cv::Point2d shift;
        bool expected;
        double shortBy = 0; ///< How much smaller than the print the list's patches are.
        int gap = kGap;
    } cases[] = {
        {"in place", {0, 0}, false},
        {"2 px off, as patches measured in their place may be", {2, -2}, false},
        {"5 px off across the columns", {5, 0}, true},
        {"3 px off across the columns, as patches defined 6 % smaller than printed were aligned", {3, 0}, true},
        {"5 px off across the rows", {0, -5}, true},
        {"2.7 px off along both axes, 3.8 px in all", {2.7, -2.7}, true},
        // So far off that each patch straddles two printed ones, and neither of its edges is found.
        {"laid half a patch off across the columns", {55, 0}, true},
        {"laid half a patch off across the rows", {0, 55}, true},
        // Defined smaller than printed by more than the printed size is looked for round the defined one.
        {"of patches 16 px smaller than the print, in place", {0, 0}, false, 16},
        {"of patches 16 px smaller, 1.5 px off", {1.5, -1.5}, false, 16},
        {"of patches 16 px smaller, laid 7 px off on one side of each", {7, 0}, true, 16},
        {"of patches 16 px smaller, laid 7 px off across the rows", {0, 7}, true, 16},
        // Gaps of 18 px and patches defined 7 px smaller, settled with each patch's edge on its neighbour's across a
        // gap: each shows its near printed edge well inside it, and its far one only just beyond the usual search.
        {"of patches 7 px smaller, wide gaps, in place", {0, 0}, false, 7, 18},
        {"of patches 7 px smaller, laid a gap and more off across the columns", {-23, 0}, true, 7, 18},
        {"of patches 7 px smaller, laid a gap and more off across the rows", {0, 23}, true, 7, 18},
    };
    for (const auto& [name, shift, expected, shortBy, gap] : cases) {
        const cv::Mat scan = GappedScan(gap, kManyRows, kManyColumns);
        ZR::PatchList list = GappedGrid(gap, kManyRows, kManyColumns, shortBy);
        for (ZR::Patch& patch : list.patches_)
            patch.center = {patch.center.x + shift.x, patch.center.y + shift.y};
        EXPECT_EQ(ZR::MissesPrintedEdges(scan, list), expected) << name;
    }
    // Over a whole chart some patches' edges scatter; one printed 4 px narrower leaves the others to tell the size.
    cv::Mat uneven = GappedScan(kGap, kManyRows, kManyColumns);
    uneven(cv::Rect(kLeft + kSide - kGap / 2 - 4, kTop + kGap / 2, 4, kSide - kGap)).setTo(230);
    ZR::PatchList list = GappedGrid(kGap, kManyRows, kManyColumns);
    MovePatches(list, [](const ZR::Patch&) { return true; }, {2.7, -2.7});
    EXPECT_TRUE(ZR::MissesPrintedEdges(uneven, list));
    EXPECT_FALSE(ZR::MissesPrintedEdges(cv::Mat(), Grid(kManyRows, kManyColumns)));
}

TEST(PrintUnderGrid, FindsAListLaidAlongStripes)
{
    // Stripes printed across five rows of cells, a patch wide or a little narrower, dark and light by turns.
    const auto stripes = [](int width) {
        return Scan(
            [width](cv::Mat box, int, int column) {
                for (int x = 0; x < box.cols; ++x)
                    box.col(x).setTo((column * kSide + x) / width % 2 ? 60 : 190);
            },
            5, kColumns);
    };
    const auto rowsFrom = [](int first, int rows, int columns, int firstColumn = 0) {
        ZR::PatchList list = Grid(rows, columns);
        const cv::Point2d by(firstColumn * kSide, first * kSide);
        MovePatches(
            list, [](const ZR::Patch&) { return true; }, by);
        list.rect_ = ZR::ImageRect::FromCvRect(
            cv::Rect(kLeft + cvRound(by.x), kTop + cvRound(by.y), columns * kSide, rows * kSide));
        list.meanInterval_ = {kSide, kSide};
        return list;
    };
    const auto painted = [](const std::function<int(int, int)>& tone, int rows, int columns) {
        return Scan([&](cv::Mat box, int row, int column) { box.setTo(tone(row, column)); }, rows, columns);
    };
    const struct {
        const char* sheet;
        cv::Mat scan;
        ZR::PatchList list;
        bool expected;
    } cases[] = {
        {"two rows in the middle of stripes a patch wide", stripes(kSide), rowsFrom(1, 2, kColumns), true},
        {"stripes narrower than a patch", stripes(100), rowsFrom(2, 2, kColumns), true},
        {"a single patch on a dark stripe", stripes(kSide), rowsFrom(2, 1, 1, 1), true},
        {"two rows at the stripes' end, which bounds only the first", stripes(kSide), rowsFrom(0, 2, kColumns), true},
        // Charts whose patches show no edge between neighbours, but whose print ends with them.
        {"gapless rows each of one grey", painted([](int row, int) { return 60 + 60 * row; }, 2, 4), rowsFrom(0, 2, 4),
         false},
        {"gapless ramps", painted([](int row, int column) { return 50 + 80 * row + 2 * column; }, 2, 4),
         rowsFrom(0, 2, 4), false},
        {"a gapless chart of one grey", painted([](int, int) { return 120; }, 2, 3), rowsFrom(0, 2, 3), false},
        {"a ramp from the paper's white", painted([](int, int column) { return 230 - 12 * column; }, 1, 4),
         rowsFrom(0, 1, 4), false},
        {"a single patch", painted([](int, int) { return 90; }, 1, 1), rowsFrom(0, 1, 1), false},
        {"patches with gaps", GappedScan(6, 2, 3), GappedGrid(6, 2, 3), false},
    };
    for (const auto& [sheet, scan, list, expected] : cases)
        EXPECT_EQ(ZR::RunsOnPastItsPatches(scan, {list}), expected) << sheet;
    // Two areas of one definition side by side, without a gap, their neighbouring patches of one grey.
    const cv::Mat row = painted([](int, int) { return 120; }, 1, 4);
    ZR::PatchList first = rowsFrom(0, 1, 2);
    ZR::PatchList second = rowsFrom(0, 1, 2, 2);
    EXPECT_TRUE(ZR::RunsOnPastItsPatches(row, {first}));
    EXPECT_FALSE(ZR::RunsOnPastItsPatches(row, {first, second}));
    EXPECT_FALSE(ZR::RunsOnPastItsPatches(cv::Mat(), {Grid()}));
}

TEST(PrintUnderGrid, FindsAListLaidOnThePaperBetweenItsPrint)
{
    // Gaps as wide as the patches: half a pitch off, along one axis or both, every patch lies on a gap or a crossing.
    constexpr int kWide = kSide / 2;
    const cv::Mat scan = GappedScan(kWide, 3, 4);
    const auto laid = [&](cv::Point2d by) {
        ZR::PatchList list = GappedGrid(kWide, 3, 4);
        MovePatches(
            list, [](const ZR::Patch&) { return true; }, by);
        return list;
    };
    ZR::PatchList withWhite = GappedGrid(kWide, 1, 2);
    const cv::Mat whiteScan = Scan(
        [](cv::Mat box, int, int column) {
            if (column == 0)
                box(cv::Rect(kWide / 2, kWide / 2, kSide - kWide, kSide - kWide)).setTo(90);
        },
        1, 2);
    ZR::PatchList single = laid({kWide, 0});
    single.patches_.resize(1);
    const struct {
        const char* sheet;
        cv::Mat scan;
        ZR::PatchList list;
        bool expected;
    } cases[] = {
        {"half a pitch off across", scan, laid({kWide, 0}), true},
        {"half a pitch off down", scan, laid({0, kWide}), true},
        {"half a pitch off both ways", scan, laid({kWide, kWide}), true},
        {"on its print", scan, laid({0, 0}), false},
        {"a patch and a paper-white one", whiteScan, withWhite, false},
        {"a single patch on paper", scan, single, false},
    };
    for (const auto& [sheet, scan, list, expected] : cases)
        EXPECT_EQ(ZR::LiesOnBarePaper(scan, list), expected) << sheet;
    EXPECT_FALSE(ZR::LiesOnBarePaper(cv::Mat(), laid({kWide, 0})));
}

TEST(PrintUnderGrid, FindsTheGridOfASmallChartOffItsPrint)
{
    // Charts of two or three patches, whose grid is a few pixels larger than the print, as where a border round the
    // area gave it its outer edges: the printed size is that of the patches' own edges, on a chart of two the width on
    // which both agree. The grid's centres lie half a pixel right of and below the middle of their boxes' pixels: the
    // cases of a line 2 px off, or 2 px across, are shifted so that they are, since a whole line 2.5 px off is refused.
    constexpr int kGap = 6;
    const struct {
        const char* list;
        int rows;
        int columns;
        cv::Point2d shift;
        ConfidenceFlags expected;
    } cases[] = {
        {"two in a column, in place", 2, 1, {0, 0}, 0},
        {"two in a column, 2 px off both ways, as patches measured in their place may be", 2, 1, {1.5, -2.5}, 0},
        {"two in a column, 3 px across it and 2.5 px along", 2, 1, {3, 2.5}, kPatchWidthDeviationError},
        {"two in a row, 3 px along it and 2 px across", 1, 2, {-3.5, 1.5}, kPatchWidthDeviationError},
        {"two in a row, 3.5 px across it and 2 px along", 1, 2, {2, -3.5}, kPatchHeightDeviationError},
        {"three in a column, 4 px along it", 3, 1, {0, 4}, kPatchHeightDeviationError},
        {"three in a row, 1 px off", 1, 3, {1, 1}, 0},
    };
    for (const auto& [name, rows, columns, shift, expected] : cases) {
        const cv::Mat scan = GappedScan(kGap, rows, columns);
        ZR::PatchList list = GappedGrid(kGap, rows, columns, -4);
        for (ZR::Patch& patch : list.patches_)
            patch.center = {patch.center.x + shift.x, patch.center.y + shift.y};
        EXPECT_EQ(ZR::CheckPrintedEdges(scan, list), expected) << name;
    }
    EXPECT_EQ(ZR::CheckPrintedEdges(cv::Mat(), Grid(2, 1)), 0u);

    // Two columns of five, both moved outward alike, as where the masked scan's outline gave both their outer ends:
    // no patch lies 3.5 px off, but each whole column does, beyond the 2 px at which patches are measured in place.
    for (const auto& [outward, expected] : {std::pair{2.0, 0u}, std::pair{2.7, kPatchWidthDeviationError}}) {
        ZR::PatchList list = GappedGrid(kGap, 5, 2);
        MovePatches(list, [](const ZR::Patch& patch) { return patch.column == 0; }, {-outward - 0.5, 0});
        MovePatches(list, [](const ZR::Patch& patch) { return patch.column == 1; }, {outward - 0.5, 0});
        EXPECT_EQ(ZR::CheckPrintedEdges(GappedScan(kGap, 5, 2), list), expected) << outward << " px outward";
    }
}

TEST(PrintUnderGrid, RefusesAnOuterColumnOfPaperWhitePatchesThatLeansFromTheBarsEnds)
{
    // Paper-white patches between black bars that run to both sides of the chart: nothing along the first column but
    // the bars' ends shows its slope. Bars cut to other lengths, at both ends, end on no straight line, and tell
    // nothing of it. A single column is the outer one on both sides.
    constexpr int kGap = 24;
    constexpr int kBarRows = 6;
    const auto barred = [](bool sameLength, int columns) {
        cv::Mat scan(kTop * 2 + kBarRows * kSide, kLeft * 2 + columns * kSide, CV_8UC1, cv::Scalar(230));
        for (int bar = 0; bar <= kBarRows; ++bar) {
            const int shorter = !sameLength && bar % 2 ? 20 : 0;
            scan(cv::Rect(kLeft + shorter, kTop + bar * kSide - kGap / 2, columns * kSide - 2 * shorter, kGap))
                .setTo(20);
        }
        AddScannerNoise(scan, 7);
        return scan;
    };
    const struct {
        const char* sheet;
        int columns;
        bool sameLength;
        double lean; // of the first column's centres, in pixels from its first patch to its last
        ConfidenceFlags expected;
    } cases[] = {
        {"on its print", kColumns, true, 0, 0},
        {"leaning 2.5 px", kColumns, true, 2.5, 0},
        {"leaning 3.5 px", kColumns, true, 3.5, kPatchWidthDeviationError},
        {"leaning 3.5 px the other way", kColumns, true, -3.5, kPatchWidthDeviationError},
        {"leaning 3.5 px beside bars of two lengths", kColumns, false, 3.5, 0},
        {"a single column on its print", 1, true, 0, 0},
        {"a single column leaning 2.5 px", 1, true, 2.5, 0},
        {"a single column leaning 3.5 px", 1, true, 3.5, kPatchWidthDeviationError},
        {"a single column leaning 3.5 px beside bars of two lengths", 1, false, 3.5, 0},
    };
    for (const auto& [sheet, columns, sameLength, lean, expected] : cases) {
        ZR::PatchList list = GappedGrid(kGap, kBarRows, columns);
        list.meanInterval_ = {kSide, kSide};
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column == 0)
                patch.center.x -= lean * patch.row / (kBarRows - 1);
        }
        const cv::Mat scan = barred(sameLength, columns);
        EXPECT_EQ(ZR::CheckPrintedEdges(scan, list), expected) << sheet;
        // The definition mode, whose aligned patches are the result, asks the same of them.
        EXPECT_EQ(ZR::LeansOffItsBarEnds(scan, list), expected != 0) << sheet;
    }
}

TEST(PrintUnderGrid, JudgesAStripByTheBarsEndsOnlyWhereTheyShowBesideMostOfIt)
{
    // A single column on its print, with bars in three gaps at its top alone, their ends stepping a pixel a gap: a
    // line through three ends can slope so though they lie within 1.5 px of it, and carried over the whole column it
    // parts from the column by 5 px. Bars in every gap show the column leaning.
    constexpr int kGap = 24;
    constexpr int kBarRows = 6;
    const auto barred = [](int bars, int step) {
        cv::Mat scan(kTop * 2 + kBarRows * kSide, kLeft * 2 + kSide, CV_8UC1, cv::Scalar(230));
        for (int bar = 0; bar < bars; ++bar)
            scan(cv::Rect(kLeft + bar * step, kTop + bar * kSide - kGap / 2, kSide, kGap)).setTo(20);
        AddScannerNoise(scan, 7);
        return scan;
    };
    const struct {
        const char* sheet;
        int bars;
        int step; ///< Of the bars' left ends, in pixels a gap.
        double lean;
        bool expected;
    } cases[] = {
        {"bars in three gaps, their ends stepping", 3, 1, 0, false},
        {"bars in every gap, the column on its print", kBarRows + 1, 0, 0, false},
        {"bars in every gap, the column leaning 3.5 px", kBarRows + 1, 0, 3.5, true},
    };
    for (const auto& [sheet, bars, step, lean, expected] : cases) {
        ZR::PatchList list = GappedGrid(kGap, kBarRows, 1);
        list.meanInterval_ = {kSide, kSide};
        for (ZR::Patch& patch : list.patches_)
            patch.center.x -= lean * patch.row / (kBarRows - 1);
        EXPECT_EQ(ZR::LeansOffItsBarEnds(barred(bars, step), list), expected) << sheet;
    }
}

TEST(PrintUnderGrid, CarriesTheEdgesThatPatchesShowOverTheLightOnes)
{
    // A gapped grid whose first rows are of the paper's white, and show no edges: a list laid stretched or turned
    // about the dark rows lies within the limit on them, and farther off on the white rows.
    constexpr int kGap = 6;
    constexpr int kColumnsHere = 3;
    const struct {
        const char* list;
        int rows;
        int whiteRows;
        double stretch; ///< Along y, about the last row.
        double turn;    ///< Radians, about the last row's middle.
        cv::Point2d shift;
        bool expected;
        double farthest = 3.5; ///< Beyond which a patch counts as off.
    } cases[] = {
        {"in place", 4, 1, 0, 0, {0, 0}, false},
        {"2 px off both ways, as patches measured in their place may be", 4, 1, 0, 0, {2, -2}, false},
        {"stretched by 0.9 %, the white row 3.2 px off", 4, 1, 0.009, 0, {0, 0}, false},
        // The grid's centres lie half a pixel below the middle of their boxes' pixels: 2.7 px down is 3.2 px off.
        {"3.2 px below its print", 4, 1, 0, 0, {0, 2.7}, false},
        // A grid read off a masked scan is held to 3 px, as the plane reads its farthest patch a few tenths short.
        {"3.2 px below its print, held to 3 px", 4, 1, 0, 0, {0, 2.7}, true, 3},
        {"2 px off both ways, held to 3 px", 4, 1, 0, 0, {2, -2}, false, 3},
        {"stretched by 1.2 %, the dark rows up to 2.9 px off and the white row 4.3 px", 4, 1, 0.012, 0, {0, 0}, true},
        {"turned by 0.6 degrees, the white row 4 px off", 4, 1, 0, 0.0105, {0, 0}, true},
        // One dark row shows the turn along its length alone, which carries over to the white rows across it.
        {"one dark row, turned by 0.9 degrees: 1.9 px along it, the far white row 4.3 px off",
         3,
         2,
         0,
         0.016,
         {0, 0},
         true},
    };
    for (const auto& [name, rows, whiteRows, stretch, turn, shift, expected, farthest] : cases) {
        const cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                if (row >= whiteRows)
                    box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(40 + 30 * ((row + column) % 4));
            },
            rows, kColumnsHere);
        ZR::PatchList list = GappedGrid(kGap, rows, kColumnsHere);
        const cv::Point2d pivot(kLeft + kColumnsHere * kSide / 2.0, kTop + (rows - 0.5) * kSide);
        for (ZR::Patch& patch : list.patches_) {
            const cv::Point2d from(patch.center.x - pivot.x, patch.center.y - pivot.y);
            patch.center = {pivot.x + from.x - turn * from.y + shift.x,
                            pivot.y + from.y * (1 + stretch) + turn * from.x + shift.y};
        }
        EXPECT_EQ(ZR::CarriesPatchesOffTheirPrint(scan, list, nullptr, farthest).has_value(), expected) << name;
    }
    // Two dark patches at opposite corners, in other rows and columns, show fewer offsets than a plane has terms.
    const cv::Mat corners = Scan(
        [&](cv::Mat box, int row, int column) {
            if (row == column && row != 1)
                box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(60);
        },
        3, 3);
    EXPECT_FALSE(ZR::CarriesPatchesOffTheirPrint(corners, GappedGrid(kGap, 3, 3)).has_value())
        << "two dark corner patches";
    EXPECT_FALSE(ZR::CarriesPatchesOffTheirPrint(cv::Mat(), Grid()).has_value());
}

TEST(PrintUnderGrid, CarriesTheEdgeAgainstAPaperWhiteLineOverIt)
{
    // Two gapless rows of a light grey, 17 levels darker than the paper, above a row of paper-white patches, on a soft
    // scan: the light rows show no edge between them, and their lower edge lies against the white row, not at the
    // chart's end, but the paper lies beyond it all the same. A list stretched along y about the light rows' middle,
    // as an alignment on them settles, lies within the limit on them, and farther off on the white row.
    constexpr int kRowsHere = 3;
    constexpr int kColumnsHere = 2;
    constexpr double kSoftScan = 1.6; ///< The sigma of the blur, in pixels.
    cv::Mat scan = Scan([](cv::Mat box, int row, int) { box.setTo(row < 2 ? 213 : 230); }, kRowsHere, kColumnsHere);
    cv::GaussianBlur(scan, scan, {}, kSoftScan);
    const struct {
        const char* list;
        double stretch; ///< Along y, about the light rows' middle.
        bool expected;
    } cases[] = {
        {"in place", 0, false},
        {"stretched by 1 %, the white row 1.8 px off", 0.01, false},
        {"stretched by 2.5 %, the light rows 1.5 px off and the white row 4.5 px", 0.025, true},
    };
    for (const auto& [name, stretch, expected] : cases) {
        ZR::PatchList list = Grid(kRowsHere, kColumnsHere);
        for (ZR::Patch& patch : list.patches_)
            patch.center.y = kTop + kSide + (patch.center.y - kTop - kSide) * (1 + stretch);
        EXPECT_EQ(ZR::CarriesPatchesOffTheirPrint(scan, list).has_value(), expected) << name;
    }
}

TEST(PrintUnderGrid, CarriesTheOutlineOfAGaplessChartOfOneGreyOverIt)
{
    // Gapless patches of one grey, or of a ramp in steps too faint to show, show only the chart's outline: a list laid
    // turned or stretched about the chart's middle is told by the outer edges alone.
    constexpr int kRowsHere = 2;
    constexpr int kColumnsHere = 6;
    const struct {
        const char* list;
        int step;       ///< Grey levels from one column to the next.
        double stretch; ///< Along the rows, about the middle.
        double turn;    ///< Radians, about the middle.
        cv::Point2d shift;
        bool expected;
    } cases[] = {
        {"in place", 0, 0, 0, {0, 0}, false},
        {"2 px off both ways", 0, 0, 0, {2, -2}, false},
        {"turned by 0.45 degrees, the end columns 2.4 px off", 0, 0, 0.0079, {0, 0}, false},
        {"turned by 0.7 degrees, the end columns 3.7 px off", 0, 0, 0.0122, {0, 0}, true},
        {"a ramp of 2 levels a column, turned by 0.7 degrees", 2, 0, 0.0122, {0, 0}, true},
        {"stretched by 0.8 %, the end columns 2.4 px off", 2, 0.008, 0, {0, 0}, false},
        {"stretched by 1.5 %, the end columns 4.5 px off", 2, 0.015, 0, {0, 0}, true},
    };
    for (const auto& [name, step, stretch, turn, shift, expected] : cases) {
        const cv::Mat scan =
            Scan([&](cv::Mat box, int, int column) { box.setTo(120 + step * column); }, kRowsHere, kColumnsHere);
        ZR::PatchList list = Grid(kRowsHere, kColumnsHere);
        const cv::Point2d pivot(kLeft + kColumnsHere * kSide / 2.0, kTop + kRowsHere * kSide / 2.0);
        for (ZR::Patch& patch : list.patches_) {
            const cv::Point2d from(patch.center.x - pivot.x, patch.center.y - pivot.y);
            patch.center = {pivot.x + from.x * (1 + stretch) - turn * from.y + shift.x,
                            pivot.y + from.y + turn * from.x + shift.y};
        }
        EXPECT_EQ(ZR::CarriesPatchesOffTheirPrint(scan, list).has_value(), expected) << name;
    }

    // Print of the chart's grey against its first column, as a caption or a title, ends beyond the column's cells:
    // it tells nothing of where the chart lies.
    cv::Mat captioned = Scan([](cv::Mat box, int, int) { box.setTo(120); }, kRowsHere, kColumnsHere);
    captioned(cv::Rect(kLeft - 16, kTop, 16, kRowsHere * kSide)).setTo(120);
    EXPECT_FALSE(ZR::CarriesPatchesOffTheirPrint(captioned, Grid(kRowsHere, kColumnsHere)).has_value());
}

TEST(PrintUnderGrid, CarriesAnOuterEdgeBeyondItsCellWhereThePrintSpansTheDefinedChart)
{
    // A gapless chart of one grey shows only its outline. A list laid short along the rows, about the last column's
    // outer end, leaves the first column's print running on beyond its cells: alone, that tells nothing, as a caption
    // of the chart's grey against the column ends there too; but where the print spans the defined chart, it is the
    // chart's own, and its outer edge shows how far off the list lies.
    constexpr int kRowsHere = 2;
    constexpr int kColumnsHere = 6;
    constexpr int kCaption = 16;
    const cv::Mat scan = Scan([](cv::Mat box, int, int) { box.setTo(120); }, kRowsHere, kColumnsHere);
    cv::Mat captioned = scan.clone();
    captioned(cv::Rect(kLeft - kCaption, kTop, kCaption, kRowsHere * kSide)).setTo(120);
    const ZR::PatchList defined = Grid(kRowsHere, kColumnsHere);
    const struct {
        const char* list;
        const cv::Mat& scan;
        double shortBy; ///< Along the rows, as a share.
        bool withDefinition;
        bool expected;
    } cases[] = {
        {"in place", scan, 0, true, false},
        {"0.4 % short, the first column 2.9 px off", scan, 0.004, true, false},
        {"1 % short, the first column 7.2 px off", scan, 0.01, true, true},
        {"1 % short, without the definition", scan, 0.01, false, false},
        {"in place, a caption against the first column", captioned, 0, true, false},
        {"1 % short, a caption against the first column", captioned, 0.01, true, false},
    };
    const double end = kLeft + kColumnsHere * kSide;
    for (const auto& [name, printed, shortBy, withDefinition, expected] : cases) {
        ZR::PatchList list = Grid(kRowsHere, kColumnsHere);
        for (ZR::Patch& patch : list.patches_)
            patch.center.x = end - (end - patch.center.x) * (1 - shortBy);
        list.patchSize_.width = static_cast<float>(kSide * (1 - shortBy));
        EXPECT_EQ(ZR::CarriesPatchesOffTheirPrint(printed, list, withDefinition ? &defined : nullptr).has_value(),
                  expected)
            << name;
    }
}

TEST(PrintUnderGrid, TellsAListOfWhichNoPatchShowsEdges)
{
    // A ramp from the paper's white: only patches more than 10 levels darker than the paper can show edges.
    const struct {
        const char* scan;
        int darkest; ///< Levels under the paper.
        bool expected;
    } cases[] = {
        {"a ramp to 6 levels under the paper", 6, true},
        {"a ramp to 9 levels under the paper", 9, true},
        {"a ramp to 14 levels under the paper", 14, false},
        {"a ramp to 110 levels under the paper", 110, false},
    };
    for (const auto& [name, darkest, expected] : cases) {
        const cv::Mat scan = Scan([&](cv::Mat box, int row, int column) {
            box.setTo(230 - darkest * (row * kColumns + column) / (kRows * kColumns - 1));
        });
        EXPECT_EQ(ZR::ShowsNoPatchEdges(scan, Grid()), expected) << name;
    }
    EXPECT_FALSE(ZR::ShowsNoPatchEdges(cv::Mat(), Grid()));
}

TEST(PrintUnderGrid, FindsAnOuterLineOfPaperWhitePatches)
{
    // A 3 x 3 grid of mid greys on paper of 230, some of whose patches are printed near the paper's white.
    constexpr int kLines = 3;
    const struct {
        const char* chart;
        std::function<bool(int, int)> light; ///< Of a patch's row and column.
        int grey;                            ///< Of the light patches.
        bool alongY;                         ///< A first or last row.
        bool alongX;                         ///< A first or last column.
    } cases[] = {
        {"a last row of the paper's white", [](int row, int) { return row == 2; }, 228, true, false},
        {"a first row 8 levels under the paper", [](int row, int) { return row == 0; }, 222, true, false},
        {"a first column of the paper's white", [](int, int column) { return column == 0; }, 230, false, true},
        {"a middle row of the paper's white", [](int row, int) { return row == 1; }, 228, false, false},
        {"a last row but one patch", [](int row, int column) { return row == 2 && column > 0; }, 228, false, false},
        {"a last row of light ink, 14 under the paper", [](int row, int) { return row == 2; }, 216, false, false},
    };
    for (const auto& [name, light, grey, alongY, alongX] : cases) {
        const cv::Mat scan =
            Scan([&](cv::Mat box, int row, int column) { box.setTo(light(row, column) ? grey : 100 + 30 * column); },
                 kLines, kLines);
        EXPECT_EQ(ZR::ShowsAPaperWhiteOuterLine(scan, Grid(kLines, kLines), ZR::Axis::Y), alongY) << name;
        EXPECT_EQ(ZR::ShowsAPaperWhiteOuterLine(scan, Grid(kLines, kLines), ZR::Axis::X), alongX) << name;
    }
    // A single row is no outer line beside others, and shows no more than ShowsNoPatchEdges tells.
    const cv::Mat white = Scan([](cv::Mat box, int, int) { box.setTo(228); }, 1, kLines);
    EXPECT_FALSE(ZR::ShowsAPaperWhiteOuterLine(white, Grid(1, kLines), ZR::Axis::Y));
    EXPECT_FALSE(ZR::ShowsAPaperWhiteOuterLine(cv::Mat(), Grid(), ZR::Axis::Y));
}

TEST(PrintUnderGrid, FindsAnotherSizeInThePrintThanTheAlignmentLaid)
{
    // A dark first row over a paper-white one, whose alignment may shrink the chart along y about the print's top: the
    // dark patches then show the defined size between their edges, or, printed at another size, their own, and the
    // white row lies off its print.
    constexpr int kGap = 20;
    const cv::Mat scan = Scan([](cv::Mat box, int row, int column) {
        if (row == 0)
            box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(60 + 30 * column);
    });
    const struct {
        const char* alignment;
        double scale;     ///< Of the aligned list along y, about the print's top.
        double definedBy; ///< Of the defined patches along y, against the printed ones.
        bool expected;
    } cases[] = {
        {"laid as defined", 1, 1, false},
        {"shrunk by 17 %, the dark row 8.5 px off", 0.83, 1, true},
        {"shrunk by 5 %, the white row 6 px off", 0.95, 1, true},
        {"shrunk by 2 %, within the agreement of its edges", 0.98, 1, false},
        {"at the print's size, defined 17 % taller", 1, 1.17, false},
        {"shrunk by 17 %, defined 17 % taller: the print shows neither", 0.83, 1.17, true},
        {"kept at the defined size, 17 % under the print's", 0.83, 0.83, true},
        {"kept at the defined size, 5 % under the print's", 0.95, 0.95, false},
    };
    for (const auto& [name, scale, definedBy, expected] : cases) {
        ZR::PatchList aligned = GappedGrid(kGap, kRows, kColumns);
        for (ZR::Patch& patch : aligned.patches_)
            patch.center.y = kTop + kGap / 2.0 + (patch.center.y - kTop - kGap / 2.0) * scale;
        aligned.patchSize_.height *= scale;
        ZR::PatchList defined = GappedGrid(kGap, kRows, kColumns);
        defined.patchSize_.height *= definedBy;
        EXPECT_EQ(ZR::ShowsAnotherSizeThanAligned(scan, aligned, defined), expected) << name;
    }
    EXPECT_FALSE(ZR::ShowsAnotherSizeThanAligned(cv::Mat(), Grid(), Grid()));
}

TEST(PrintUnderGrid, FindsColumnsLaidAskewToTheRows)
{
    // The grid's centres turned about its first patch, the rows by one angle and the columns by another: a print turned
    // on its paper keeps its columns square to its rows, a sheared alignment does not.
    const struct {
        const char* grid;
        int rows;
        int columns;
        double rowTurn;    ///< In degrees.
        double columnTurn; ///< In degrees.
        bool expected;
    } cases[] = {
        {"square", 2, 4, 0, 0, false},
        {"turned by 1.5 degrees as a whole", 3, 3, 1.5, 1.5, false},
        {"columns 0.7 degrees off square", 2, 4, 0.9, 1.6, false},
        {"columns 3 degrees off square", 2, 4, 0.9, -2.1, true},
        {"rows 2 degrees off square to upright columns", 4, 2, 2, 0, true},
        {"a single row cannot tell", 1, 4, 0, 3, false},
        {"a single column cannot tell", 4, 1, 3, 0, false},
    };
    for (const auto& [name, rows, columns, rowTurn, columnTurn, expected] : cases) {
        ZR::PatchList list = Grid(rows, columns);
        const double alongRows = rowTurn * CV_PI / 180;
        const double alongColumns = columnTurn * CV_PI / 180;
        for (ZR::Patch& patch : list.patches_) {
            patch.center = {kLeft + kSide * (patch.column * std::cos(alongRows) - patch.row * std::sin(alongColumns)),
                            kTop + kSide * (patch.column * std::sin(alongRows) + patch.row * std::cos(alongColumns))};
        }
        EXPECT_EQ(ZR::LaysColumnsAskewToRows(list), expected) << name;
    }
}

TEST(PrintUnderGrid, FindsAStripTurnedAboutItsLonePrintedPatch)
{
    // A strip of six patches with gaps, white but for its second, or its second and fifth; the list turned about the
    // second patch's middle, as an alignment that only that patch placed can settle.
    constexpr int kRows = 6;
    constexpr int kGap = 20;
    const struct {
        const char* strip;
        double turn; ///< In degrees.
        bool fifthPrinted;
        bool expected;
    } cases[] = {
        {"laid on its print", 0, false, false},
        {"turned 1.3 degrees, its last patch 11 px off", 1.3, false, true},
        {"turned 0.3 degrees, within the lean of one print's lines", 0.3, false, false},
        {"turned 1.3 degrees, two patches printed: their offsets tell", 1.3, true, false},
    };
    for (const auto& [name, turn, fifthPrinted, expected] : cases) {
        const bool fifth = fifthPrinted;
        const cv::Mat scan = Scan(
            [fifth](cv::Mat box, int row, int) {
                if (row == 1 || (fifth && row == 4))
                    box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(90);
            },
            kRows, 1);
        ZR::PatchList list = GappedGrid(kGap, kRows, 1);
        const double angle = turn * CV_PI / 180;
        const cv::Point2d pivot(kLeft + kSide / 2.0, kTop + 1.5 * kSide);
        for (ZR::Patch& patch : list.patches_) {
            const cv::Point2d from = cv::Point2d(patch.center.x, patch.center.y) - pivot;
            patch.center = {pivot.x + from.x * std::cos(angle) - from.y * std::sin(angle),
                            pivot.y + from.x * std::sin(angle) + from.y * std::cos(angle)};
        }
        EXPECT_EQ(ZR::TurnsAboutALonePrintedPatch(scan, list), expected) << name;
    }
    EXPECT_FALSE(ZR::TurnsAboutALonePrintedPatch(cv::Mat(), Grid()));
}

TEST(PrintUnderGrid, FindsFarCellsOffTheDefinedLatticeWherePrintShowsInFewPlaces)
{
    // A gapless 10 x 5 chart white but for the patches at (0, 3) and (7, 1), and possibly (9, 4): the list laid a share
    // short along its rows from (0, 3), its columns sheared so that (7, 1) still lies on its print, as an alignment
    // fitted to those patches and to bars along the rows can lay it.
    constexpr int kRows = 10;
    constexpr int kColumns = 5;
    const struct {
        const char* chart;
        double short_; ///< The share by which the rows' pitch is laid short.
        bool cornerPrinted;
        bool expected;
    } cases[] = {
        {"laid on its print", 0, false, false},
        {"1.8 % short, sheared: a far cell 6 px off", 0.018, false, true},
        {"0.5 % short, sheared: within 0.3 mm", 0.005, false, false},
        {"1.8 % short, a third patch off the line of the others", 0.018, true, false},
    };
    for (const auto& [name, short_, cornerPrinted, expected] : cases) {
        const bool corner = cornerPrinted;
        const cv::Mat scan = Scan(
            [corner](cv::Mat box, int row, int column) {
                if ((row == 0 && column == 3) || (row == 7 && column == 1) || (corner && row == 9 && column == 4))
                    box.setTo(90);
            },
            kRows, kColumns);
        ZR::PatchList list = Grid(kRows, kColumns);
        const cv::Point2d first(kLeft + 3.5 * kSide, kTop + kSide / 2.0);
        const cv::Point2d alongRows(kSide * (1 - short_), 0);
        const cv::Point2d alongColumns((2 * alongRows.x - 2 * kSide) / 7, kSide);
        for (ZR::Patch& patch : list.patches_) {
            const cv::Point2d at = first + (patch.column - 3.0) * alongRows + patch.row * alongColumns;
            patch.center = {at.x, at.y};
        }
        ZR::PatchList defined = Grid(kRows, kColumns);
        defined.meanInterval_ = {kSide, kSide};
        EXPECT_EQ(ZR::LaysFarCellsOffTheDefinedLattice(scan, list, defined), expected) << name;
    }
    EXPECT_FALSE(ZR::LaysFarCellsOffTheDefinedLattice(cv::Mat(), Grid(), Grid()));
}

TEST(PrintUnderGrid, FindsAnOuterLineOffItsPrintByFainterEdges)
{
    // A grid whose first row (or column) is of light patches, 18 levels darker than the paper: too faint a step for
    // the edges that the other checks look for.
    constexpr int kGap = 6;
    constexpr int kLines = 3;
    constexpr int kDarkSpacer = 60;
    constexpr int kNearSpacer = 206; ///< Too near the light patches' grey for a step between them to show.
    const struct {
        const char* list;
        bool lightColumn;
        cv::Point2d off; ///< How far the light line lies from its print.
        int spacer = 0;  ///< The grey of a spacer printed against the light line's outer side.
        ConfidenceFlags expected = 0;
    } cases[] = {
        {"a light first row in place", false, {0, 0}},
        {"a light first row 2 px off both ways, as patches measured in their place may be", false, {2, -2}},
        {"a light first row 4.5 px inside its print", false, {0, 4.5}, 0, kPatchHeightDeviationError},
        {"a light first row 4.5 px beyond its print", false, {0, -4.5}, 0, kPatchHeightDeviationError},
        {"a light first column 4.5 px inside its print", true, {4.5, 0}, 0, kPatchWidthDeviationError},
        {"a light first row 2.8 px off along both axes, 4 px in all", false, {2.8, 2.8}, 0, kPatchWidthDeviationError},
        // The first step out of the patch is its own edge, and a spacer beyond it does not move it; a spacer of nearly
        // the patch's grey moves it outwards, which alone tells nothing.
        {"a light first row in place, a dark spacer against it", false, {0, 0}, kDarkSpacer},
        {"a light first row 4.5 px inside its print, a dark spacer against it",
         false,
         {0, 4.5},
         kDarkSpacer,
         kPatchHeightDeviationError},
        {"a light first row in place, a spacer of nearly its grey against it", false, {0, 0}, kNearSpacer},
    };
    for (const auto& [name, lightColumn, off, spacer, expected] : cases) {
        cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const bool light = (lightColumn ? column : row) == 0;
                box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap))
                    .setTo(light ? 212 : 40 + 30 * ((row + column) % 4));
            },
            kLines, kLines);
        if (spacer != 0)
            scan(cv::Rect(kLeft, kTop + kGap / 2 - 10, kLines * kSide, 10)).setTo(spacer);
        ZR::PatchList list = GappedGrid(kGap, kLines, kLines);
        MovePatches(
            list, [&](const ZR::Patch& patch) { return (lightColumn ? patch.column : patch.row) == 0; }, off);
        EXPECT_EQ(ZR::CheckPrintedEdges(scan, list), expected) << name;
    }
}

TEST(PrintUnderGrid, FindsALightPatchOffItsCellByItsBlurredEdges)
{
    // A chart of a paper-white patch and a light one, 17 levels darker than the paper, on a scan that blurs each edge
    // over a few pixels: the light patch's edges step by less than half the strength that other edges need. A grid
    // spaced by the white patch's outline and the light one's inner edge has gapless cells, half a gap off the print.
    constexpr int kGap = 12;
    const struct {
        const char* list;
        double size; ///< The grid's patch size along the row.
        double off;  ///< How far its cells lie from the print along the row.
        ConfidenceFlags expected;
    } cases[] = {
        {"in place, at the printed size", kSide - kGap, 0, 0},
        {"2 px off, as patches measured in their place may be", kSide - kGap, 2, 0},
        {"gapless cells half a gap off", kSide, kGap / 2.0, kPatchWidthDeviationError},
    };
    cv::Mat scan = Scan(
        [](cv::Mat box, int, int column) {
            if (column == 1)
                box(cv::Rect(kGap / 2, kGap / 2, kSide - kGap, kSide - kGap)).setTo(213);
        },
        1, 2);
    cv::GaussianBlur(scan, scan, {0, 0}, 1.0);
    for (const auto& [name, size, off, expected] : cases) {
        ZR::PatchList list = GappedGrid(kGap, 1, 2);
        list.patchSize_.width = static_cast<float>(size);
        MovePatches(list, [](const ZR::Patch&) { return true; }, {off, 0});
        EXPECT_EQ(ZR::CheckPrintedEdges(scan, list), expected) << name;
    }
}

TEST(PrintUnderGrid, FindsASmallGaplessChartOffItsPrintByFainterEdgesAtTheirOwnSize)
{
    // Gapless neighbours 18 levels apart: along the line only the outer patches show an edge strong enough for the
    // other checks, each just one, so the grid's size, 3 px under the print, is all that those edges tell; the fainter
    // edges of every patch agree on the printed size. The grid's centres lie half a pixel right of and below the middle
    // of their boxes' pixels: the case of a line 2 px off is shifted so that it is, since one 2.5 px off is refused.
    const struct {
        const char* list;
        int rows;
        int columns;
        cv::Point2d shift;
        ConfidenceFlags expected;
    } cases[] = {
        {"three in a column, in place", 3, 1, {0, 0}, 0},
        {"three in a column, 2 px off both ways, as patches measured in their place may be", 3, 1, {1.5, -2.5}, 0},
        {"three in a column, 2.6 px across it and 2.5 px along", 3, 1, {2.6, 2.5}, kPatchWidthDeviationError},
        {"two in a row, 2 px along it and 3 px across", 1, 2, {2, -3}, kPatchHeightDeviationError},
    };
    for (const auto& [name, rows, columns, shift, expected] : cases) {
        const cv::Mat scan =
            Scan([](cv::Mat box, int row, int column) { box.setTo(100 + 18 * (row + column)); }, rows, columns);
        ZR::PatchList list = GappedGrid(0, rows, columns, 3);
        MovePatches(
            list, [](const ZR::Patch&) { return true; }, shift);
        EXPECT_EQ(ZR::CheckPrintedEdges(scan, list), expected) << name;
    }
}

/// Print cut out as a chart, `side` px square with 30 px of the paper round it, painted by `grey(x, y)` and then given
/// the noise of the scanner.
cv::Mat CutOut(int side, const std::function<double(int, int)>& grey)
{
    constexpr int kPaperRound = 30;
    cv::Mat print(side + 2 * kPaperRound, side + 2 * kPaperRound, CV_16SC1, cv::Scalar(230));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            print.at<short>(y + kPaperRound, x + kPaperRound) = static_cast<short>(cvRound(grey(x, y)));
    cv::Mat noise(print.size(), CV_16SC1);
    cv::theRNG().state = 11;
    cv::randn(noise, 0, 2);
    print += noise;
    cv::Mat scan;
    print.convertTo(scan, CV_8UC1);
    return scan;
}

TEST(PrintUnderGrid, TellsPatchesCutOutAsAChartFromASymbolAGradientOrAPhoto)
{
    // 6 mm patches with 1.5 mm gaps at 300 dpi; QR modules of 12 px, seven of them to a finder pattern.
    constexpr int kPatch = 71;
    constexpr int kPitch = 89;
    constexpr int kModule = 12;
    const auto finder = [](int u, int v) {
        const int ring = std::max(std::abs(u - 3), std::abs(v - 3));
        return ring != 2;
    };
    const auto qr = [&](int x, int y) {
        const int u = x / kModule;
        const int v = y / kModule;
        const int last = 29 - 7;
        if (u < 7 && v < 7)
            return finder(u, v) ? 20.0 : 230.0;
        if (u >= last && v < 7)
            return finder(u - last, v) ? 20.0 : 230.0;
        if (u < 7 && v >= last)
            return finder(u, v - last) ? 20.0 : 230.0;
        return (u * 7919 + v * 104729) % 11 < 5 ? 20.0 : 230.0;
    };
    // Row numbers in heavy digits down the left of two light patches of one column, a patch apart: a chart's last
    // patches cut out with their captions, which take most of the print.
    cv::Mat numbers(5 * kPitch, 3 * kPatch, CV_8UC1, cv::Scalar(230));
    for (int row = 0; row < 5; ++row)
        cv::putText(numbers, std::to_string(26 + row), {0, row * kPitch + 62}, cv::FONT_HERSHEY_SIMPLEX, 2.2,
                    cv::Scalar(20), 7, cv::LINE_AA);
    const auto captioned = [&](bool patches) {
        return [&numbers, patches](int x, int y) {
            const bool inPatch = x >= 2 * kPatch && x < 3 * kPatch && y % (2 * kPitch) < kPatch && y < 4 * kPitch;
            if (patches && inPatch)
                return 212.0;
            return x < 2 * kPatch && y < numbers.rows ? static_cast<double>(numbers.at<std::uint8_t>(y, x)) : 230.0;
        };
    };
    const struct {
        const char* print;
        int side;
        std::function<double(int, int)> grey;
        bool expected;
        bool holdsPatch; // of kPatch px
    } cases[] = {
        {"columns of patches with gaps", 4 * kPitch,
         [&](int x, int y) {
             if (x % kPitch >= kPatch || y % kPitch >= kPatch)
                 return 230.0;
             return 40.0 + 30 * ((x / kPitch * 5 + y / kPitch) % 6);
         },
         true, true},
        {"a ramp whose steps differ by 2 levels", 4 * kPatch,
         [&](int x, int y) { return 120.0 + 2 * (x / kPatch) + 8 * (y / kPatch); }, true, true},
        {"a QR symbol", 29 * kModule, qr, false, false},
        {"a gradient", 472, [](int x, int y) { return 60.0 + 0.2 * x + 0.15 * y; }, false, false},
        {"a photo", 590,
         [](int x, int y) {
             const double u = x / 590.0;
             const double v = y / 440.0;
             return 90 + 80 * std::sin(9 * u) * std::cos(7 * v) + (x * 31 + y * 17) % 13 - 6;
         },
         false, false},
        {"two light patches beside their row numbers", 5 * kPitch, captioned(true), false, true},
        {"the row numbers alone", 5 * kPitch, captioned(false), false, false},
    };
    for (const auto& [print, side, grey, expected, holdsPatch] : cases) {
        const cv::Mat cutOut = CutOut(side, grey);
        EXPECT_EQ(ZR::ShowsPatches(cutOut), expected) << print;
        EXPECT_EQ(ZR::HoldsSolidPatch(cutOut, cv::Size2d(kPatch, kPatch)), holdsPatch) << print;
    }
    // A patch larger than the print holds, or none given.
    EXPECT_FALSE(ZR::HoldsSolidPatch(CutOut(kPatch, [](int, int) { return 120.0; }), cv::Size2d(3 * kPatch, kPatch)));
    EXPECT_FALSE(ZR::HoldsSolidPatch(CutOut(kPatch, [](int, int) { return 120.0; }), cv::Size2d()));
    // What cannot be judged is taken for patches, so that it is not measured unseen.
    EXPECT_TRUE(ZR::ShowsPatches(cv::Mat()));
    EXPECT_TRUE(ZR::ShowsPatches(cv::Mat(300, 300, CV_8UC3, cv::Scalar::all(128))));
}

TEST(PrintUnderGrid, TellsASeparatePatchCutOutAloneFromAMarkOrACaption)
{
    // Print in a square of 70 px, paper elsewhere; the least patch is gl_nPatchWidthMin by gl_nPatchHeightMin px.
    const auto box = [](int width, int height) {
        return [=](int x, int y) { return x < width && y < height ? 90.0 : 230.0; };
    };
    const int least = std::min(gl_nPatchWidthMin, gl_nPatchHeightMin);
    const struct {
        const char* print;
        std::function<double(int, int)> grey;
        bool expected;
    } cases[] = {
        {"a patch of the least size", box(least, least), true},
        {"a patch 5 mm wide and 4.25 mm high, its blur under the least height", box(60, least - 4), true},
        {"a square mark of 3 mm", box(35, 35), false},
        {"a light patch, 15 levels under the paper", [](int x, int y) { return x < 60 && y < 60 ? 215.0 : 230.0; },
         true},
        {"the outline of a patch, 6 px wide",
         [=](int x, int y) { return x < 60 && y < 60 && (x < 6 || y < 6 || x >= 54 || y >= 54) ? 40.0 : 230.0; },
         false},
        {"a caption of four strokes", [](int x, int y) { return y < 60 && x % 16 < 8 ? 40.0 : 230.0; }, false},
    };
    for (const auto& [print, grey, expected] : cases)
        EXPECT_EQ(ZR::IsOneSolidPatch(CutOut(70, grey)), expected) << print;
    EXPECT_FALSE(ZR::IsOneSolidPatch(cv::Mat()));
    EXPECT_FALSE(ZR::IsOneSolidPatch(cv::Mat(100, 100, CV_8UC3, cv::Scalar::all(128))));
}

TEST(PrintUnderGrid, FindsSeparatePatchesOnALatticeWhateverIsCutOutWithThem)
{
    // Print of 600 px square: a frame 6 px thick round it, a title of thin strokes at its top, and patches from
    // (150, 150) on, each `patch(column, row)` px square (0 for none) at a pitch of `pitch` px.
    constexpr int kSide = 600;
    constexpr int kFirst = 150;
    const auto framed = [](int columns, int rows, int pitch, std::function<int(int, int)> patch) {
        return [=](int x, int y) {
            if (x < 6 || y < 6 || x >= kSide - 6 || y >= kSide - 6)
                return 30.0;
            if (y >= 30 && y < 70 && x >= 100 && x < 500 && x / 9 % 3 != 0)
                return 40.0;
            const int column = (x - kFirst) / pitch;
            const int row = (y - kFirst) / pitch;
            if (x < kFirst || y < kFirst || column >= columns || row >= rows)
                return 230.0;
            const int side = patch(column, row);
            return (x - kFirst) % pitch < side && (y - kFirst) % pitch < side ? 60.0 + 25 * (column + 2 * row) : 230.0;
        };
    };
    const auto every = [](int side) { return [side](int, int) { return side; }; };
    const struct {
        const char* print;
        std::function<double(int, int)> grey;
        bool expected;
    } cases[] = {
        {"a 3 x 2 chart of 70 px patches", framed(3, 2, 90, every(70)), true},
        {"the frame and the title alone", framed(0, 0, 90, every(70)), false},
        {"a single row of patches", framed(4, 1, 90, every(70)), false},
        {"two sizes, a row's and a column's neighbours each of the other",
         framed(2, 2, 90, [](int column, int row) { return (column + row) % 2 ? 50 : 70; }), false},
        {"three squares, as a symbol's finders",
         framed(2, 2, 90, [](int column, int row) { return column + row < 2 ? 70 : 0; }), false},
        {"four squares four of their sides apart", framed(2, 2, 280, every(70)), false},
        {"a gapless chart, one piece", framed(3, 3, 70, every(70)), false},
    };
    for (const auto& [print, grey, expected] : cases)
        EXPECT_EQ(ZR::HoldsLatticeOfSolidPatches(CutOut(kSide, grey)), expected) << print;
    EXPECT_FALSE(ZR::HoldsLatticeOfSolidPatches(cv::Mat()));
    EXPECT_FALSE(ZR::HoldsLatticeOfSolidPatches(cv::Mat(300, 300, CV_8UC3, cv::Scalar::all(128))));
}

TEST(PrintUnderGrid, TellsAGaplessChartCutOutAsOnePieceFromABarOfOneInk)
{
    // Print of 350 px square in patches of 70 px without gaps, or in one ink.
    const struct {
        const char* print;
        std::function<double(int, int)> grey;
        bool expected;
    } cases[] = {
        {"patches of several greys without gaps",
         [](int x, int y) { return 40.0 + 30 * ((x / 70 + 3 * (y / 70)) % 6); }, true},
        {"two patches 25 levels apart", [](int x, int) { return x < 175 ? 100.0 : 125.0; }, true},
        {"a bar of one ink", [](int, int) { return 120.0; }, false},
        {"a bar of one ink under a shadow 12 levels deep", [](int x, int) { return 114.0 + 12.0 * x / 350; }, false},
    };
    for (const auto& [print, grey, expected] : cases)
        EXPECT_EQ(ZR::ShowsSeveralGreys(CutOut(350, grey)), expected) << print;
    EXPECT_FALSE(ZR::ShowsSeveralGreys(cv::Mat()));
}

TEST(PrintUnderGrid, RefusesAStripInLineWhosePatchesLieOffTheGridThatRunsOnOverThem)
{
    // A strip of two touching patches, and one of four whose first begins `apart` pixels below the third cell of a
    // single column of seven: the grid runs on at the first strip's pitch over the paper and the second strip.
    constexpr int kCells = 7;
    const struct {
        const char* sheet;
        int apart;
        bool lineAcross; // a dark line over the middle of one patch
        bool numbered;   // each patch's number printed in its middle, a quarter of the patch high
        ConfidenceFlags expected;
    } cases[] = {
        {"the second strip a whole pitch on", 0, false, false, 0},
        {"a line across one patch", 0, true, false, 0},
        {"a number in the middle of every patch", 0, false, true, 0},
        {"a third of a patch off", 40, false, false, kPatchHeightDeviationError},
        {"two thirds of a patch off", 80, false, false, kPatchHeightDeviationError},
        {"a third of a patch off, numbered", 40, false, true, kPatchHeightDeviationError},
    };
    for (const auto& [sheet, apart, lineAcross, numbered, expected] : cases) {
        cv::Mat scan = Scan([](cv::Mat, int, int) {}, kCells, 1);
        const auto tone = [](int patch) { return 40 + 50 * (patch % 3) + 10 * (patch / 3); };
        for (int patch = 0; patch < 6; ++patch) {
            const int top = kTop + (patch < 2 ? patch : patch + 1) * kSide + (patch < 2 ? 0 : apart);
            scan(cv::Rect(kLeft, top, kSide, kSide)).setTo(tone(patch));
            if (numbered) {
                const std::string number = std::to_string(10 + patch);
                const cv::Size size = cv::getTextSize(number, cv::FONT_HERSHEY_SIMPLEX, 1.3, 3, nullptr);
                cv::putText(scan, number, {kLeft + (kSide - size.width) / 2, top + (kSide + size.height) / 2},
                            cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar(tone(patch) < 128 ? 230 : 20), 3);
            }
        }
        if (lineAcross)
            scan(cv::Rect(kLeft, kTop + 4 * kSide + kSide / 2 - 10, kSide, 3)).setTo(0);
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, Grid(kCells, 1), false) & kDeviations, expected) << sheet;
        // The same strips printed along a row.
        cv::Mat across;
        cv::transpose(scan, across);
        const ConfidenceFlags turned = expected != 0 ? kPatchWidthDeviationError : 0;
        static_assert(kLeft == kTop, "the turned scan's cells are those of a grid of one row");
        EXPECT_EQ(ZR::CheckPrintUnderGrid(across, Grid(1, kCells), false) & kDeviations, turned)
            << sheet << ", along a row";
    }
}

TEST(PrintUnderGrid, RefusesADefinedGridReadAtAnotherPitchThanItsAlignment)
{
    const auto pitched = [](unsigned rows, unsigned columns, cv::Point2f pitch) {
        ZR::PatchList list;
        list.rows_ = rows;
        list.cols_ = columns;
        list.meanInterval_ = {pitch.x, pitch.y};
        return list;
    };
    struct Case {
        const char* sheet;
        unsigned rows;
        unsigned columns;
        cv::Point2f read;
        cv::Point2f laid;
        ConfidenceFlags expected;
    };
    const Case cases[] = {
        {"a light patch's own width beside a paper-white one",
         1,
         2,
         {136, 132},
         {150.2f, 137.8f},
         kPatchWidthMismatchError},
        {"rows a gap nearer", 4, 3, {150.5f, 139}, {150, 150}, kPatchHeightMismatchError},
        {"within the alignment's pitch", 4, 3, {151.5f, 148}, {150, 150}, 0},
        // The pitch of small patches spans few pixels, and strays by more on grids that follow their print.
        {"small patches", 2, 3, {72, 70.5f}, {70.4f, 70.4f}, 0},
        // A single row's interval across it is the patch's own height, not a pitch.
        {"a single row", 1, 3, {150.5f, 120}, {150, 150}, 0},
    };
    for (const auto& [sheet, rows, columns, read, laid, expected] : cases) {
        EXPECT_EQ(ZR::StrayFromAlignedPitch({pitched(rows, columns, read)}, {pitched(rows, columns, laid)}), expected)
            << sheet;
        // Paired by rows and columns, whatever the order in which the areas were read.
        const ZR::PatchList other = pitched(6, 7, {90, 90});
        EXPECT_EQ(
            ZR::StrayFromAlignedPitch({pitched(rows, columns, read), other}, {other, pitched(rows, columns, laid)}),
            expected)
            << sheet << ", beside another area";
    }
    // Lists that differ from the definition in rows and columns are left to the count's check.
    EXPECT_EQ(ZR::StrayFromAlignedPitch({pitched(1, 2, {136, 132})}, {pitched(1, 3, {150, 138})}), 0);
}

TEST(PrintUnderGrid, JudgesAPaperWhiteOuterLineByItsPrintedNeighbours)
{
    // A gapless chart whose last column (or row) is the paper's white, the others grey, and whose grid laid that white
    // line `shift` px along x (y) from its print, as the outline of an aligned area turned or scaled about the printed
    // lines bounds it; the aligned definition is gapless, or spaced a tenth of a pitch wider than the print.
    const struct {
        const char* grid;
        bool whiteColumn;
        double shift;
        double definedPitch;
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", true, 0, kSide, 0},
        {"its white column 2 px in", true, -2, kSide, 0},
        {"its white column 5 px in", true, -5, kSide, kPatchWidthDeviationError},
        {"its white row 5 px out", false, 5, kSide, kPatchHeightDeviationError},
        // The definition's pitch over its size tells where the white line lies beyond its printed neighbours.
        {"in place, defined with gaps", true, 0, kSide * 1.1, kPatchWidthDeviationError},
        {"a gap out, defined with gaps", true, kSide * 0.1, kSide * 1.1, 0},
    };
    constexpr int kLines = 3;
    for (const auto& [grid, whiteColumn, shift, definedPitch, expected] : cases) {
        const int rows = whiteColumn ? kLines : 2;
        const int columns = whiteColumn ? 2 : kLines;
        cv::Mat scan = Scan(
            [&](cv::Mat box, int row, int column) {
                const int across = whiteColumn ? column : row;
                if (across == 0)
                    box.setTo(70 + 40 * (whiteColumn ? row : column));
            },
            rows, columns);
        cv::GaussianBlur(scan, scan, {0, 0}, 1.2);
        ZR::PatchList list = Grid(rows, columns);
        for (ZR::Patch& patch : list.patches_) {
            if ((whiteColumn ? patch.column : patch.row) == 1)
                (whiteColumn ? patch.center.x : patch.center.y) += static_cast<float>(shift);
        }
        ZR::PatchList aligned = Grid(rows, columns);
        aligned.meanInterval_ = {static_cast<float>(definedPitch), static_cast<float>(definedPitch)};
        EXPECT_EQ(ZR::PlacesAWhiteLineOffItsPrint(scan, {list}, {aligned}), expected) << grid;
    }
    // A grid of other rows and columns than the definition is left to the count's check.
    const cv::Mat scan = Scan([](cv::Mat box, int, int column) { box.setTo(column == 0 ? 90 : 230); }, kLines, 2);
    ZR::PatchList list = Grid(kLines, 2);
    for (ZR::Patch& patch : list.patches_)
        patch.center.x -= patch.column == 1 ? 5.0f : 0.0f;
    EXPECT_EQ(ZR::PlacesAWhiteLineOffItsPrint(scan, {list}, {Grid(kLines, 3)}), 0U);
}

TEST(PrintUnderGrid, JudgesAStripsPaperWhiteEndByItsPrintedPatches)
{
    // A gapless strip of three, a row or a column, whose first or last patch is the paper's white and laid `shift` px
    // along the strip from its print: its one printed neighbour's size is confirmed by the strip's other patch.
    const struct {
        const char* strip;
        bool row;
        int white;
        double shift;
        ConfidenceFlags expected;
    } cases[] = {
        {"a row, its white end in place", true, 2, 0, 0},
        {"a row, its white end 5 px in", true, 2, -5, kPatchWidthDeviationError},
        {"a column, its white end in place", false, 0, 0, 0},
        {"a column, its white end 5 px in", false, 0, 5, kPatchHeightDeviationError},
    };
    constexpr int kLength = 3;
    for (const auto& [strip, row, white, shift, expected] : cases) {
        const int rows = row ? 1 : kLength;
        const int columns = row ? kLength : 1;
        cv::Mat scan = Scan(
            [&](cv::Mat box, int r, int c) {
                const int along = row ? c : r;
                if (along != white)
                    box.setTo(along == 1 ? 150 : 70);
            },
            rows, columns);
        cv::GaussianBlur(scan, scan, {0, 0}, 1.2);
        ZR::PatchList list = Grid(rows, columns);
        for (ZR::Patch& patch : list.patches_) {
            if ((row ? patch.column : patch.row) == white)
                (row ? patch.center.x : patch.center.y) += static_cast<float>(shift);
        }
        ZR::PatchList aligned = Grid(rows, columns);
        aligned.meanInterval_ = {kSide, kSide};
        EXPECT_EQ(ZR::PlacesAWhiteLineOffItsPrint(scan, {list}, {aligned}), expected) << strip;
    }
}

TEST(PrintUnderGrid, RefusesAGridSizedByTheAlignedOutlineAlone)
{
    // A column of three cells, read and aligned at the scan's boxes, defined `definedWidth` x `definedHeight` px; its
    // middle patch is paper white, or printed, showing both its edges.
    const struct {
        const char* column;
        int definedWidth;
        int definedHeight;
        bool printed;
        ConfidenceFlags expected;
    } cases[] = {
        {"white, defined as aligned", kSide, kSide, false, 0},
        {"white, defined 10 px wider", kSide + 10, kSide, false, 0},
        {"white, defined 30 px wider", kSide + 30, kSide, false, kPatchWidthMismatchError},
        {"white, defined 30 px shorter", kSide, kSide - 30, false, kPatchHeightMismatchError},
        // A patch that shows its edges sizes the grid by its print, whatever the alignment made of the definition.
        {"printed, defined 30 px wider", kSide + 30, kSide, true, 0},
    };
    constexpr int kLines = 3;
    for (const auto& [column, definedWidth, definedHeight, printed, expected] : cases) {
        const cv::Mat scan = Scan(
            [printed](cv::Mat box, int row, int) {
                if (printed && row == 1)
                    box.setTo(90);
            },
            kLines, 1);
        ZR::PatchList defined = Grid(kLines, 1);
        defined.patchSize_ = cv::Size2f(static_cast<float>(definedWidth), static_cast<float>(definedHeight));
        EXPECT_EQ(ZR::SizedByTheOutlineAlone(scan, {Grid(kLines, 1)}, {Grid(kLines, 1)}, {defined}), expected)
            << column;
    }
}

TEST(PrintUnderGrid, JudgesAGridDefinedEdgeToEdgeByItsPrintsEndsAsScanned)
{
    // A gapless chart of 3 by 4 distinct tones, no seam showing between them, whose grid laid its last column `inwards`
    // px nearer the others, as where a seam's flanks were taken for a gap; the aligned definition lays the patches
    // edge to edge, or with gaps of 12 px.
    constexpr int kManyRows = 3;
    constexpr int kManyColumns = 4;
    constexpr int kDefinedGap = 12;
    const struct {
        const char* grid;
        double inwards;
        bool edgeToEdge;
        ConfidenceFlags expected;
    } cases[] = {
        {"in place", 0, true, 0},
        {"its last column 1 px in", 1, true, 0},
        {"its last column 5 px in", 5, true, kPatchWidthDeviationError},
        // Where the definition has gaps and no seam shows, nothing says that the print ends half a pitch beyond.
        {"its last column 5 px in, defined with gaps", 5, false, 0},
    };
    cv::Mat scan =
        Scan([](cv::Mat box, int row, int column) { box.setTo(60 + 30 * column + 10 * row); }, kManyRows, kManyColumns);
    cv::GaussianBlur(scan, scan, {0, 0}, 1.5);
    for (const auto& [grid, inwards, edgeToEdge, expected] : cases) {
        ZR::PatchList list = Grid(kManyRows, kManyColumns);
        for (ZR::Patch& patch : list.patches_) {
            if (patch.column + 1 == kManyColumns)
                patch.center.x -= inwards;
        }
        ZR::PatchList aligned = Grid(kManyRows, kManyColumns);
        aligned.meanInterval_ = {static_cast<float>(kSide), static_cast<float>(kSide)};
        if (!edgeToEdge)
            aligned.patchSize_ = cv::Size2f(kSide - kDefinedGap, kSide - kDefinedGap);
        const std::vector<ZR::PatchList> alignedLists{aligned};
        EXPECT_EQ(ZR::CheckOuterEndsAsScanned(scan, {list}, &alignedLists) & kDeviations, expected) << grid;
        // Without the aligned definition, no seam shows that the chart is printed edge to edge.
        EXPECT_EQ(ZR::CheckOuterEndsAsScanned(scan, {list}, nullptr) & kDeviations, 0U) << grid << ", undefined";
    }
}

TEST(PrintUnderGrid, RefusesAnIntervalThatStraysFromTheAlignedDefinitions)
{
    // A strip whose first patch is paper-white: the grid may bound its cell by the masked scan's outline and its
    // neighbour's edge, a gap short, while its mean pitch stays within the alignment's.
    const struct {
        const char* grid;
        int rows;
        int columns;
        double firstMovedBy; ///< Px, towards the next patch.
        double scale;        ///< Of the read intervals against the aligned ones.
        ConfidenceFlags expected;
    } cases[] = {
        {"a white first patch a gap short", 1, 4, 8, 1, kPatchWidthDeviationError},
        {"a white first row a gap short", 4, 1, 8, 1, kPatchHeightDeviationError},
        {"two intervals, one a gap short", 1, 3, 8, 1, kPatchWidthDeviationError},
        {"within a pixel or two", 1, 4, 2, 1, 0},
        {"printed 2 % larger, evenly", 1, 4, 0, 1.02, 0},
    };
    for (const auto& [name, rows, columns, firstMovedBy, scale, expected] : cases) {
        ZR::PatchList aligned = Grid(rows, columns);
        aligned.meanInterval_ = {kSide, kSide};
        ZR::PatchList read = aligned;
        const auto origin = read.patches_.front().center;
        for (ZR::Patch& patch : read.patches_) {
            patch.center = {origin.x + (patch.center.x - origin.x) * scale,
                            origin.y + (patch.center.y - origin.y) * scale};
            if (patch.row == 0 && patch.column == 0)
                patch.center +=
                    rows == 1 ? ZR::PositionT<double>{firstMovedBy, 0} : ZR::PositionT<double>{0, firstMovedBy};
        }
        EXPECT_EQ(ZR::StrayFromAlignedPitch({read}, {aligned}), expected) << name;
    }
}

TEST(PrintUnderGrid, RefusesBoundariesLaidBesideDarkLinesOverAGaplessChart)
{
    // A gapless chart of light patches under dark lines 7 px wide over every boundary and round it. The grid lays its
    // columns (or rows) a gap longer and spreads them from the chart's middle, so that the boundaries it lays at its
    // outer ends, half that pitch beyond its outer patches, lie beyond the lines round the chart; with lines of paper
    // in place of ink, the chart has gaps, and nothing lies along a dark line to judge the grid by.
    const struct {
        const char* grid;
        bool columns;
        double spread; ///< Px by which the pitch is long, and the outer columns lie out (the rows, half as far).
        int lines;     ///< The lines' grey.
        ConfidenceFlags expected;
    } cases[] = {
        {"on the lines' middles", true, 0, 40, 0},
        {"its outer ends 2.2 px beyond the lines", true, 1.5, 40, 0},
        {"its outer ends 4.5 px beyond the lines", true, 3, 40, kPatchWidthDeviationError},
        {"its outer rows' ends 4.5 px beyond the lines", false, 4.5, 40, kPatchHeightDeviationError},
        {"its outer ends 4.5 px beyond gaps of paper", true, 3, 230, 0},
    };
    constexpr int kLineWidth = 7;
    for (const auto& [grid, columns, spread, lines, expected] : cases) {
        cv::Mat scan = Scan([](cv::Mat box, int row, int column) { box.setTo(150 + 15 * (row * kColumns + column)); });
        const cv::Rect chart(kLeft, kTop, kColumns * kSide, kRows * kSide);
        for (int column = 0; column <= kColumns; ++column)
            scan(cv::Rect(kLeft + column * kSide - kLineWidth / 2, kTop - kLineWidth / 2, kLineWidth,
                          chart.height + kLineWidth))
                .setTo(lines);
        for (int row = 0; row <= kRows; ++row)
            scan(cv::Rect(kLeft - kLineWidth / 2, kTop + row * kSide - kLineWidth / 2, chart.width + kLineWidth,
                          kLineWidth))
                .setTo(lines);
        cv::GaussianBlur(scan, scan, {0, 0}, 1.2);
        // The lines' width taken for gaps: the patches that much smaller, the pitch a gap longer.
        ZR::PatchList list = GappedGrid(kLineWidth, kRows, kColumns);
        const double pitch = kSide + spread;
        list.meanInterval_ = {static_cast<float>(columns ? pitch : kSide), static_cast<float>(columns ? kSide : pitch)};
        for (ZR::Patch& patch : list.patches_) {
            if (columns)
                patch.center.x += static_cast<float>((static_cast<int>(patch.column) - 1) * spread);
            else
                patch.center.y += static_cast<float>((patch.row == 0 ? -0.5 : 0.5) * spread);
        }
        EXPECT_EQ(ZR::CheckPrintUnderGrid(scan, list, false) & kDeviations, expected) << grid;
    }
}

} // namespace
