// A host's chart definition. An input is a byte that chooses its use, the sheet's size, the counts, and each area's
// layout and position.

#include "Harness.h"

#include "api/RecognitionRequest.h"
#include "base/Bytes.h"
#include "chart/CAreaChecker.h"
#include "chart/CAreaConverter.h"
#include "chart/ChartDefinition.h"
#include "chart/PseudoImage.h"
#include "core/CVelmarchCore.h"
#include "sheet/Sheet.h"

namespace fuzz {
namespace {

using namespace kq5;

/// Beyond these the work is the same, only slower.
constexpr std::uint64_t kMostCells = 1000;
// Compared with the product of the sheet's sides in pixels, and only before drawing; the other
// uses take sheets of any size.
constexpr std::uint64_t kMostPixels = 1'000'000;

/// A core that has recognised an A4 sheet of two areas.
struct Recognition {
    // Scans a simulated sheet and has the core recognise it, then keeps the chart it reports.
    // Either check ends the process if this fails, as every use and seed builds on the result.
    Recognition()
    {
        const auto sheet =
            sim::Sheet(2480, 3508).With(sim::Chart(4, 5).At(300, 400)).With(sim::Chart(5, 4).At(1300, 1500));
        const cv::Mat scan = sheet.Scan().image;
        // The image is passed as a bare pointer with no line stride, which works because a scan is
        // continuous.
        const tKQ5_Image image{static_cast<unsigned>(scan.cols), static_cast<unsigned>(scan.rows), kGreyDepth,
                               scan.data};
        Require(core.PatchRecognition(RECOG_AUTO, &image, nullptr, nullptr, false, 0, 0) == 0,
                "the sheet is recognised");
        core.GetValidPatchRecogResult(nullptr, &chart, nullptr);
        Require(chart.allAreaCount == 2, "both areas are found");
    }

    CVelmarchCore core;
    tKQ5_ChartCoordinate chart{};
};

// Built at the first call and shared from then on, so that the costly scan and recognition run
// once and not for each input.
Recognition& Recognised()
{
    static Recognition recognition;
    return recognition;
}

// Makes one entry for each patch that PatchesMade counts, area by area. Row and column come from
// the running number: with 7 columns, patch 9 is row 1, column 2. An area that makes patches must
// therefore have at least one column.
std::vector<tKQ5_PatchColor> ColoursOf(const tKQ5_ChartCoordinate& chart)
{
    std::vector<tKQ5_PatchColor> entries;
    for (std::uint32_t area = 0; area < chart.allAreaCount; ++area) {
        const tKQ5_AreaLayout& layout = chart.layouts[area];
        for (std::uint32_t patch = 0; patch < PatchesMade(layout); ++patch)
            entries.push_back({area, patch / layout.columns, patch % layout.columns, {10, 20, 30, 40}});
    }
    return entries;
}

void CheckAndDraw(const tKQ5_ChartCoordinate& chart)
{
    auto entries = ColoursOf(chart);
    // The parity of the patch count picks the colour space, so that inputs reach both without a
    // byte of their own: 40 patches go as CMYK, 41 as RGB.
    const tKQ5_PatchColors colours{chart.allPatchCount % 2 ? COLOR_RGB : COLOR_CMYK,
                                   static_cast<std::uint32_t>(entries.size()), entries.data()};
    for (const KQ5_eRecogMode mode : {RECOG_AUTO, RECOG_DEFINITION, RECOG_COORDINATE, RECOG_MATRIX})
        CheckRecognitionRequest({mode, &chart, &colours, chart.layouts[0].rows, chart.layouts[0].columns},
                                Recognised().core);
    // Multiplied in 64 bits, because 65,536 x 65,536 would wrap to 0 in 32 bits and pass the
    // limit.
    if (std::uint64_t{SheetPixels(chart.sheetWidth)} * SheetPixels(chart.sheetHeight) <= kMostPixels)
        PseudoImage().Draw(chart, colours);
}

void MakeAndConvertLists(const tKQ5_ChartCoordinate& chart)
{
    std::vector<ZR::PatchList> lists;
    std::vector<ZR::PatchList> trimmed;
    Recognised().core.CreatePatchListFromChartCoordinate(lists, chart);
    CAreaChecker::SetOutOfRange(&trimmed, lists);

    CAreaConverter converter;
    // The conversions below need the data that this call sets, so a chart it refuses ends here.
    if (converter.SetChartCoordinateData(chart, Recognised().chart) != 0)
        return;
    tKQ5_ChartCoordinate converted{};
    converter.ConvertRecogPatchList(&lists, trimmed);
    converter.ConvertRecogCoordinate(&converted, Recognised().chart);
}

void Match(const tKQ5_ChartCoordinate& chart)
{
    tKQ5_ChartCoordinate result{};
    // The count comes from the input, so it is capped before it sizes the memory. The matching is
    // told the capped size.
    std::vector<tKQ5_PatchMeasurePoint> points(std::min(chart.allPatchCount, PATCH_MAX));
    Recognised().core.MatchingChart(&result, points.data(), static_cast<unsigned>(points.size()), &chart, false);
    Require(result.allAreaCount <= AREA_MAX, "the areas fit the result");
}

// The first byte modulo 3 is the index, so byte 4 selects MakeAndConvertLists. A new order would
// change what stored inputs do.
constexpr void (*kUses[])(const tKQ5_ChartCoordinate&) = {CheckAndDraw, MakeAndConvertLists, Match};

// Writes the fields in the order in which Exercise reads them, so the two must change together.
// The mode is left out, as Exercise sets it itself.
Bytes Encode(std::uint8_t use, const tKQ5_ChartCoordinate& chart)
{
    Bytes bytes;
    Append(bytes, use, chart.sheetWidth, chart.sheetHeight, chart.allAreaCount, chart.allPatchCount);
    for (std::uint32_t area = 0; area < chart.allAreaCount; ++area)
        Append(bytes, chart.layouts[area], chart.positions[area]);
    return bytes;
}

} // namespace

void Exercise(Input input)
{
    ByteReader reader(input);
    const auto use = kUses[reader.Read<std::uint8_t>() % std::size(kUses)];
    tKQ5_ChartCoordinate chart{};
    chart.mode = CHART_BY_AREAS;
    for (std::uint32_t* field : {&chart.sheetWidth, &chart.sheetHeight, &chart.allAreaCount, &chart.allPatchCount})
        reader.ReadInto(*field);
    std::uint64_t cells = 0;
    // Reading stops at AREA_MAX, but the chart keeps the count as announced, so IsWellFormed still
    // judges the original number.
    for (std::uint32_t area = 0; area < std::min(chart.allAreaCount, AREA_MAX); ++area) {
        reader.ReadInto(chart.layouts[area]);
        reader.ReadInto(chart.positions[area]);
        cells += std::uint64_t{chart.layouts[area].rows} * chart.layouts[area].columns;
    }
    if (IsWellFormed(chart) && cells <= kMostCells)
        use(chart);
}

std::vector<Bytes> Seeds()
{
    std::vector<tKQ5_ChartCoordinate> charts(5, Recognised().chart);
    std::swap(charts[1].sheetWidth, charts[1].sheetHeight);
    charts[2].sheetWidth = charts[2].sheetHeight = 6000;
    charts[3].positions[1].top += 8000;
    charts[4].layouts[0] = {6, 7, 42};
    // The new first area has 6 x 7 = 42 patches and the second still has 20.
    charts[4].allPatchCount = 62;

    std::vector<Bytes> seeds;
    for (std::uint8_t use = 0; use < std::size(kUses); ++use)
        for (const tKQ5_ChartCoordinate& chart : charts)
            seeds.push_back(Encode(use, chart));
    return seeds;
}

} // namespace fuzz
