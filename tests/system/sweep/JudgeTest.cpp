// The sweep's judge, on records made by hand from a sheet's truth.

#include "Judge.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>

namespace test {
namespace {

/// Adds an entry to a record, and a visit of it to its sequence.
void Append(tZEZ_PatchPositionData& record, cv::Point2d at, tZEZ_PatchPositionData::PatchKey key)
{
    auto& entry = record.patches[record.patchCount];
    entry.x = static_cast<float>(at.x);
    entry.y = static_cast<float>(at.y);
    entry.key = key;
    record.sequence[record.wholeSequenceCount++] = static_cast<std::uint16_t>(record.patchCount++);
}

/// A record that visits every patch of the sheet at its centre, row by row.
std::unique_ptr<tZEZ_PatchPositionData> PerfectRecord(const sim::Sheet& sheet)
{
    auto record = std::make_unique<tZEZ_PatchPositionData>();
    for (const sim::Patch& patch : sheet.Patches())
        Append(*record, patch.centre,
               {static_cast<std::uint16_t>(patch.area), static_cast<std::uint16_t>(patch.row),
                static_cast<std::uint16_t>(patch.column)});
    record->areaCount = 1;
    return record;
}

struct Spoiling {
    const char* name;
    std::function<void(tZEZ_PatchPositionData&, Outcome&)> spoil;
    Verdict verdict;
};

TEST(Judge, TellsRightFromImpreciseWrongAndRefused)
{
    // The last row is short: its empty cells may be visited on bare paper, once each.
    const sim::Sheet sheet = sim::Sheet::Small().With(sim::Chart(3, 4).Gaps(30).Only(10)).Tilted(1);
    const std::vector<PrintedPatch> printed = PrintedPatchesOf(sheet);
    const cv::Point2d emptyCell = sheet.ToScan(sim::CentreOf(sheet.Patches()[8].box) + cv::Point2d(2 * 150, 0));

    const Spoiling cases[] = {
        {"as printed", [](auto&, auto&) {}, Verdict::Right},
        {"1.5 px off", [](auto& record, auto&) { record.patches[4].x += 1.5f; }, Verdict::Right},
        {"3 px off", [](auto& record, auto&) { record.patches[4].y += 3; }, Verdict::Imprecise},
        {"5 px off", [](auto& record, auto&) { record.patches[4].x -= 5; }, Verdict::Wrong},
        {"missed", [](auto& record, auto&) { record.sequence[4] = record.sequence[--record.wholeSequenceCount]; },
         Verdict::Wrong},
        {"twice", [](auto& record, auto&) { record.sequence[record.wholeSequenceCount++] = 4; }, Verdict::Wrong},
        {"in the gap between two patches",
         [&](auto& record, auto&) {
             Append(record, (printed[0].centre + printed[1].centre) / 2, {0, 0, 9});
         },
         Verdict::Wrong},
        {"the empty cell",
         [&](auto& record, auto&) {
             Append(record, emptyCell, {0, 2, 3});
         },
         Verdict::Right},
        {"bare paper beside the chart",
         [&](auto& record, auto&) {
             Append(record, emptyCell + cv::Point2d(0, 200), {0, 3, 3});
         },
         Verdict::Wrong},
        {"rows swapped", [](auto& record, auto&) { std::swap(record.patches[0].key.row, record.patches[4].key.row); },
         Verdict::Wrong},
        {"rows numbered from 1",
         [](auto& record, auto&) {
             for (auto& entry : std::span(record.patches, record.patchCount))
                 ++entry.key.row;
         },
         Verdict::Right},
        {"an error bit", [](auto&, auto& outcome) { outcome.confidence = 0x00200000; }, Verdict::Refused},
        {"a warning bit", [](auto&, auto& outcome) { outcome.confidence = 0x00000400; }, Verdict::Right},
        {"an error status", [](auto&, auto& outcome) { outcome.result = 2058; }, Verdict::Refused},
        {"nothing found", [](auto& record, auto&) { record.wholeSequenceCount = 0; }, Verdict::Wrong},
    };
    for (const auto& [name, spoil, verdict] : cases) {
        SCOPED_TRACE(name);
        const auto record = PerfectRecord(sheet);
        Outcome outcome{0, 0, 0, record.get()};
        spoil(*record, outcome);
        EXPECT_EQ(Judge(outcome, sheet, printed).verdict, verdict) << Judge(outcome, sheet, printed).detail;
    }
}

TEST(Judge, ExcusesOnlyWhitePatchesThatNoEdgeBoundsFromTheChartsEnd)
{
    // Rows 2 and 3 are white; so is one patch of row 1.
    sim::Chart chart = sim::Chart(4, 3).Gaps(30).Painted(1, 0, sim::kPaperWhite);
    for (int column = 0; column < 3; ++column)
        chart = chart.Painted(2, column, sim::kPaperWhite).Painted(3, column, sim::kPaperWhite);
    const sim::Sheet sheet = sim::Sheet::Small().With(chart);
    const std::vector<PrintedPatch> printed = PrintedPatchesOf(sheet);

    const auto record = PerfectRecord(sheet);
    record->wholeSequenceCount = 6; // rows 0 and 1
    EXPECT_EQ(Judge({0, 0, 0, record.get()}, sheet, printed).verdict, Verdict::Right);
    record->sequence[3] = record->sequence[--record->wholeSequenceCount]; // and not the white patch of row 1
    EXPECT_EQ(Judge({0, 0, 0, record.get()}, sheet, printed).verdict, Verdict::Wrong);

    // Spacer bars across the gaps before and after row 3 bound its white patches: missing them is wrong.
    const sim::Patch& corner = sheet.Patches().back();
    const double gap = 30;
    const sim::Sheet barred =
        sheet.WithMark({0, corner.box.y - gap, 1200, gap}).WithMark({0, corner.box.br().y, 1200, gap});
    const auto rowsUpTo2 = PerfectRecord(barred);
    rowsUpTo2->wholeSequenceCount = 9;
    EXPECT_EQ(Judge({0, 0, 0, rowsUpTo2.get()}, barred, PrintedPatchesOf(barred)).verdict, Verdict::Wrong);
}

TEST(Judge, TakesOnlyPrintAllAlongASideForItsBar)
{
    // A white first strip touching a printed one, spacer bars across every row's gaps, and a row number beside the
    // middle of row 1's white patch: the number bounds nothing, and the white strip may go unvisited.
    constexpr double kGap = 30;
    sim::Chart chart = sim::Chart(3, 2).Gaps(0, kGap);
    for (int row = 0; row < 3; ++row)
        chart = chart.Painted(row, 0, sim::kPaperWhite);
    const sim::Sheet plain = sim::Sheet::Small().With(chart);
    std::vector<cv::Rect2d> firstColumn;
    for (const sim::Patch& patch : plain.Patches()) {
        if (patch.column == 0)
            firstColumn.push_back(patch.box);
    }
    ASSERT_EQ(firstColumn.size(), 3U);
    sim::Sheet sheet = plain.WithMark({0, firstColumn.back().br().y, 1200, kGap});
    for (const cv::Rect2d& box : firstColumn)
        sheet = sheet.WithMark({0, box.y - kGap, 1200, kGap});
    const cv::Rect2d& numbered = firstColumn[1];
    constexpr double kNumberHeight = 10;
    sheet = sheet.WithMark({numbered.x - kGap, sim::CentreOf(numbered).y - kNumberHeight / 2, kGap, kNumberHeight});

    auto record = std::make_unique<tZEZ_PatchPositionData>();
    record->areaCount = 1;
    for (const sim::Patch& patch : sheet.Patches()) {
        if (patch.column == 1)
            Append(*record, patch.centre, {0, static_cast<std::uint16_t>(patch.row), 1});
    }
    EXPECT_EQ(Judge({0, 0, 0, record.get()}, sheet, PrintedPatchesOf(sheet)).verdict, Verdict::Right);
}

} // namespace
} // namespace test
