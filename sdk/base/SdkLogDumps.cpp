/*
 * Formats system information, chart geometry and patch colours as text for the SDK log. The dump
 * with colours first settles on a ColourTable and a byte stride, then calls the plain chart dump,
 * and last borrows the log's file to write the colour rows straight into it. Both loops over areas
 * stop at AREA_MAX, whatever count the chart states.
 */
#include "base/SdkLog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace kq5 {
namespace {

using ColourValues = std::array<float, 4>;

/// How the patch colours of one colour type appear in the log.
struct ColourTable {
    const char* name;
    const char* header;
    // Must consume exactly valueCount values, at most the four that ColourValues holds.
    const char* valueFormat;
    std::size_t valueCount;
};

constexpr ColourTable kRgbTable{"RGB", "Area Row  Col    R      G      B\n---- ---- ---- ------ ------ ------\n",
                                "%6.2f %6.2f %6.2f\n", 3};
constexpr ColourTable kCmykTable{
    "CMYK", "Area Row  Col    C      M      Y      K\n---- ---- ---- ------ ------ ------ ------\n",
    "%6.2f %6.2f %6.2f %6.2f\n", 4};
constexpr ColourTable kGreyTable{"Grayscale", "Area Row  Col  GrayLv\n---- ---- ---- ------\n", "%6.2f\n", 1};

void DumpAreaColours(std::FILE* file, const ColourTable& table, unsigned area, const tKQ5_AreaLayout& layout,
                     const float* colours, int stride)
{
    // The smaller number wins: a grid of 3 rows and 4 columns with 10 patches gives 10 lines, the
    // last for row 2, column 1. The product is taken in 64 bits so that it cannot wrap, and a grid
    // without columns gives 0, which keeps the divisions below from being reached.
    const auto count = std::min<std::uint64_t>(layout.patches, std::uint64_t{layout.rows} * layout.columns);
    const auto* entry = reinterpret_cast<const std::byte*>(colours);
    for (std::uint32_t i = 0; i < count; ++i, entry += stride) {
        ColourValues values{};
        // The stride may be any number of bytes, so an entry's floats need not be aligned; memcpy
        // copes with that. Reading valueCount floats and no more lets the last entry end right
        // after them.
        std::memcpy(values.data(), entry, table.valueCount * sizeof(float));
        std::fprintf(file, "%4u %4u %4u ", area, i / layout.columns, i % layout.columns);
        // Unused values are passed too; printf ignores arguments beyond those its format consumes.
        std::fprintf(file, table.valueFormat, values[0], values[1], values[2], values[3]);
    }
}

void DumpColours(std::FILE* file, const ColourTable& table, const tKQ5_ChartCoordinate& chart,
                 const float* const* patchColorArrays, int stride)
{
    std::fputs(table.header, file);
    bool anyArray = false;
    for (unsigned area = 0; area < std::min(chart.allAreaCount, AREA_MAX); ++area) {
        if (patchColorArrays[area] && chart.layouts[area].patches != 0) {
            anyArray = true;
            DumpAreaColours(file, table, area, chart.layouts[area], patchColorArrays[area], stride);
        }
    }
    if (!anyArray)
        std::fputs("\nNo patch color info (patchColorArrays[*] == nullptr)\n", file);
}

} // namespace

void SDKLOG_Dump(const tKQ5_SystemInfo& info)
{
    // The names bind by position, so they must follow the order of the members in tKQ5_SystemInfo.
    const auto& [sdk, firmware, productCode, serialNumber, mac, factory, first, productName] = info;
    SDKLOG_printf("KQ5_SystemInfo:\n");
    SDKLOG_printf("  sdkVersion: %u.%02u.%04u\n", sdk.major, sdk.minor, sdk.build);
    SDKLOG_printf("  firmwareVersion: %u.%02u.%04u\n", firmware.major, firmware.minor, firmware.build);
    SDKLOG_puts("  productName: \"");
    SDKLOG_puts(productName, 1, sizeof productName);
    SDKLOG_puts("\"\n  productCode: \"");
    SDKLOG_puts(productCode, 1, sizeof productCode);
    SDKLOG_puts("\"\n  serialNumber: \"");
    SDKLOG_puts(serialNumber, 1, sizeof serialNumber);
    SDKLOG_printf("\"\n  macAddress: %02X-%02X-%02X-%02X-%02X-%02X\n", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    SDKLOG_printf("  factoryCalibrationDate: %u/%02u/%02u\n", factory.year, factory.month, factory.day);
    SDKLOG_printf("  firstMeasurementDate: %u/%02u/%02u\n", first.year, first.month, first.day);
}

void SDKLOG_Dump(const tKQ5_ChartCoordinate& chart)
{
    SDKLOG_printf("\nKQ5_ChartCoordinate:\n");
    SDKLOG_printf("  Sheet Size   : (%u %u)\n", chart.sheetWidth, chart.sheetHeight);
    SDKLOG_printf("  #TotalPatches: %u\n", chart.allPatchCount);
    SDKLOG_printf("  #Areas       : %u\n", chart.allAreaCount);
    SDKLOG_putc('\n');
    SDKLOG_puts(
        "  No #Row #Col #Pat Left   Top  PatchW PatchH IntvlX IntvlY Area W Area H\n  -- ---- ---- ---- ----- ----- ------ ------ ------ ------ ------ ------\n");
    for (unsigned area = 0; area < std::min(chart.allAreaCount, AREA_MAX); ++area) {
        const auto [rows, columns, patches] = chart.layouts[area];
        const auto [left, top, width, height, intervalX, intervalY] = chart.positions[area];
        // Intervals run from the start of one patch to the start of the next, so the last patch
        // adds its own size: 3 columns, 700 apart and 600 wide, make 2 * 700 + 600 = 2000.
        SDKLOG_printf("  %2u %4u %4u %4u %5u %5u %6u %6u %6u %6u %6u %6u\n", area, rows, columns, patches, left, top,
                      width, height, intervalX, intervalY, (columns - 1) * intervalX + width,
                      (rows - 1) * intervalY + height);
    }
    SDKLOG_putc('\n');
}

void SDKLOG_Dump(const tKQ5_ChartCoordinate& chart, const float* const* patchColorArrays, bool isRGB, bool isColor,
                 int stride)
{
    // A grey image is drawn from RGB or CMYK entries too, so its entries lie as far apart as theirs.
    const ColourTable& entries = isRGB ? kRgbTable : kCmykTable;
    const ColourTable& table = isColor ? entries : kGreyTable;
    // For a grey image with packed RGB entries the step is 3 * 4 = 12 bytes, though one float of
    // each is printed.
    if (stride == 0)
        stride = static_cast<int>(entries.valueCount * sizeof(float));

    SDKLOG_printf("ColorType:%s PatchColorArrayStride:%d\n", table.name, stride);
    SDKLOG_Dump(chart);
    // The callback runs under the log's lock, so DumpColours uses stdio directly and calls no log
    // writer.
    if (patchColorArrays)
        SDKLOG_WithFile([&](std::FILE* file) { DumpColours(file, table, chart, patchColorArrays, stride); });
    else
        SDKLOG_printf("No patch color info (patchColorArrays == nullptr)\n");
    SDKLOG_putc('\n');
}

} // namespace kq5
