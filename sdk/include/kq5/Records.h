/// \file
/// The records of connections, jobs, chart definitions and recognition results.
///
/// Their layouts are a binary interface: natural alignment, 8-byte pointers. A text field that is full has no
/// terminator. Lengths and positions are in 0.01 mm, measured on the paper from its left-top corner.
#pragma once

#include <kq5/Enumerations.h>

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t AREA_MAX = 50;     ///< Chart areas on a sheet.
inline constexpr std::uint32_t PATCH_MAX = 15000; ///< Patches on a sheet.
inline constexpr std::uint32_t ROW_MAX = 250;     ///< Rows of a matrix chart.
inline constexpr std::uint32_t COLUMN_MAX = 60;   ///< Columns of a matrix chart.
inline constexpr std::uint32_t JOB_MAX = 100;     ///< Jobs in the instrument's list.
inline constexpr std::uint32_t CLIP_MAX = 10;     ///< Clipping rectangles in a request.

inline constexpr std::uint32_t KQ5_SCAN_WIDTH = 3638;      ///< Pixels of a scan line, at 300 dpi.
inline constexpr std::uint32_t KQ5_SCAN_LINES_MAX = 19000; ///< Lines of the longest scan, at 300 dpi.
inline constexpr std::uint32_t KQ5_PANEL_WIDTH = 320;      ///< Pixels across the instrument's panel.
inline constexpr std::uint32_t KQ5_PANEL_HEIGHT = 352;     ///< Pixels down the instrument's panel.

/// An instrument, as found by a search or filled in by the host.
struct tKQ5_DeviceData {
    std::uint32_t linkType; ///< A KQ5_eLinkType.
    char address[32];       ///< The IPv4 address or host name; for USB the device's path.
    char serialNumber[8];
};

struct tKQ5_Date {
    std::uint32_t year;  ///< Four digits.
    std::uint32_t month; ///< 1 to 12.
    std::uint32_t day;   ///< 1 to 31.
};

struct tKQ5_Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
};

/// The identity of the SDK and of the connected instrument.
struct tKQ5_SystemInfo {
    tKQ5_Version sdkVersion;
    tKQ5_Version firmwareVersion;
    char productCode[4];
    char serialNumber[8];
    std::uint8_t macAddress[6];
    tKQ5_Date factoryCalibrationDate;
    tKQ5_Date firstMeasurementDate;
    char productName[32];
};

/// The state of the instrument and of the running job.
struct tKQ5_Status {
    std::uint32_t Level;          ///< 1 when this host may run a job.
    std::uint32_t jobID;          ///< The instrument's current job; 0 for a single sheet outside the job list.
    std::uint32_t page;           ///< The current sheet of the job, from 1.
    std::uint32_t connect;        ///< The instrument's connection word, unchanged.
    KQ5_eSDKStatus sdkStatus;     ///< Where the SDK stands.
    std::uint32_t paper;          ///< 1 when a sheet is present, else 0.
    std::uint32_t reserved;       ///< Always 0.
    std::uint32_t measuredCounts; ///< Patches measured so far.
};

/// The instrument's network setting.
struct tKQ5_NetworkData {
    char address[16];         ///< Letters, digits, "-" and "." only.
    std::uint8_t setting[16]; ///< Passed to and from the instrument unchanged.
};

/// A picture and two lines of text for the instrument's panel. With width, height and depth all 0, a built-in picture
/// is shown.
struct tKQ5_DisplayImage {
    char msg1[26];
    char msg2[26];
    std::uint32_t width;  ///< KQ5_PANEL_WIDTH.
    std::uint32_t height; ///< KQ5_PANEL_HEIGHT.
    std::uint32_t depth;  ///< Bits a pixel: 24; 16 (low byte first, 5, 6 and 5 bits from the low end); 0 for no pixels.
    unsigned char* data;  ///< Rows from the top, without padding.
};

/// A job as the instrument knows it.
struct tZEZ_JobData {
    std::uint32_t jobID; ///< 1 to JOB_MAX, assigned by the instrument.
    char name[16];
    std::uint32_t sheetCount;
};

/// One entry of a job list. Its size and first word are known; the rest of this layout is assumed.
struct tKQ5_JobEntry {
    /// In a tKQ5_JobList: twice the instrument's job state (0, 1 or 2), plus 1 for its current job.
    std::uint32_t state;
    tZEZ_JobData job;
    std::uint8_t reserved[20];
};

struct tKQ5_JobList {
    std::uint32_t count; ///< At most JOB_MAX.
    tKQ5_JobEntry jobs[JOB_MAX];
};

/// An image. Where the SDK fills one in, the host provides the pixel buffer.
struct tKQ5_Image {
    std::uint32_t width;  ///< Pixels.
    std::uint32_t height; ///< Pixels.
    std::uint32_t depth;  ///< Bits a pixel; 8 for grey.
    unsigned char* data;  ///< Rows from the top, without padding.
};

/// The grid of one chart area.
struct tKQ5_AreaLayout {
    std::uint32_t rows;
    std::uint32_t columns;
    std::uint32_t patches; ///< Fewer than rows x columns when the last row is short.
};

/// Where the grid of one chart area lies, in 0.01 mm. Its right edge is left + (columns - 1) x intervalX + patchWidth.
struct tKQ5_AreaPosition {
    std::uint32_t left; ///< The first patch's left edge.
    std::uint32_t top;  ///< The first patch's top edge.
    std::uint32_t patchWidth;
    std::uint32_t patchHeight;
    std::uint32_t intervalX; ///< The pitch of the columns.
    std::uint32_t intervalY; ///< The pitch of the rows.
};

/// A point on the paper, in 0.01 mm.
struct tKQ5_Point {
    std::uint32_t x;
    std::uint32_t y;
};

/// A quadrilateral on the paper.
struct tKQ5_ClipRect {
    tKQ5_Point leftTop;
    tKQ5_Point rightTop;
    tKQ5_Point leftBottom;
    tKQ5_Point rightBottom;
};

/// The parts of a sheet in which to look for patches.
struct tKQ5_ClipRects {
    std::uint32_t rectCount; ///< Requests accept 1 to CLIP_MAX.
    tKQ5_ClipRect rects[AREA_MAX];
};

/// A chart: as the host defines it, or as it was recognised.
struct tKQ5_ChartCoordinate {
    std::uint32_t sheetWidth;    ///< 0.01 mm.
    std::uint32_t sheetHeight;   ///< 0.01 mm.
    std::uint32_t allAreaCount;  ///< At most AREA_MAX.
    std::uint32_t allPatchCount; ///< At most PATCH_MAX.
    tKQ5_AreaLayout layouts[AREA_MAX];
    tKQ5_AreaPosition positions[AREA_MAX];
    std::uint32_t mode;       ///< A KQ5_eChartMode.
    tKQ5_ClipRects clipRects; ///< With CHART_BY_IMAGE.
    /// With CHART_BY_IMAGE: the page at 300 dpi, no larger than the longest scan, of depth 8, 16 or 24. A grey page
    /// must be as soft as a scan: one with perfectly sharp steps fails the alignment
    /// (PREMEASURE_E_DEFDATA_OTHER_MISMATCH), so blur it by about a pixel. A colour page may be sharp.
    tKQ5_Image image;
};

/// The grids of a recognised sheet.
struct tKQ5_ChartLayout {
    std::uint32_t allPatchCount; ///< The sum over the areas.
    std::uint32_t allAreaCount;
    tKQ5_AreaLayout layouts[AREA_MAX];
};

/// The colour in which one patch is printed.
struct tKQ5_PatchColor {
    std::uint32_t area;
    std::uint32_t row;
    std::uint32_t column;
    float values[4]; ///< C, M, Y and K; or R, G and B.
};

/// The colours from which the SDK draws a picture of the chart when the host has no reference image.
struct tKQ5_PatchColors {
    std::uint32_t colorType;  ///< A KQ5_eColorType.
    std::uint32_t count;      ///< The number of entries.
    tKQ5_PatchColor* entries; ///< By ascending area, and row by row within an area.
};

/// Where the head measures one patch.
struct tKQ5_PatchMeasurePoint {
    std::int32_t x; ///< 0.01 mm.
    std::int32_t y; ///< 0.01 mm.
    std::uint32_t area;
    std::uint32_t row;
    std::uint32_t column;
};

/// The content of a chart's QR code. Its texts hold only the QR alphanumeric characters. The SDK checks the limits
/// given here, and gives the option words no meaning.
struct tKQ5_BarcodeData {
    char deviceName[4]; ///< "KQ-5" on the instrument's charts.
    char makerID[4];    ///< "011" in the maker's own codes.
    char name[16];
    std::uint32_t pageCount;           ///< At most 100.
    std::uint32_t pageNumber;          ///< At most pageCount.
    std::uint32_t allPatchCount;       ///< At most PATCH_MAX.
    std::uint32_t allAreaCount;        ///< At most AREA_MAX.
    tKQ5_AreaLayout layouts[AREA_MAX]; ///< At most ROW_MAX rows, COLUMN_MAX columns and PATCH_MAX patches each.
    std::uint32_t option1;             ///< Only bits of 0xBFFF.
    std::uint32_t option2;             ///< Only bits of 0xBFFF.
    std::uint32_t option3;             ///< Bits 0 and 1, and a value of 0 to 4 from bit 16 up.
    std::uint32_t option4;             ///< Only bits of 0x8FF.
    std::uint32_t option5;             ///< 0 to 4.
    char text[512];
};

static_assert(sizeof(tKQ5_DeviceData) == 44 && offsetof(tKQ5_DeviceData, serialNumber) == 36);
static_assert(sizeof(tKQ5_Date) == 12 && sizeof(tKQ5_Version) == 12);
static_assert(sizeof(tKQ5_SystemInfo) == 100 && offsetof(tKQ5_SystemInfo, macAddress) == 36 &&
              offsetof(tKQ5_SystemInfo, factoryCalibrationDate) == 44 && offsetof(tKQ5_SystemInfo, productName) == 68);
static_assert(sizeof(tKQ5_Status) == 32 && offsetof(tKQ5_Status, sdkStatus) == 16);
static_assert(sizeof(tKQ5_NetworkData) == 32);
static_assert(sizeof(tKQ5_DisplayImage) == 72 && offsetof(tKQ5_DisplayImage, width) == 52 &&
              offsetof(tKQ5_DisplayImage, data) == 64);
static_assert(sizeof(tZEZ_JobData) == 24 && sizeof(tKQ5_JobEntry) == 48 && sizeof(tKQ5_JobList) == 4804);
static_assert(sizeof(tKQ5_Image) == 24 && offsetof(tKQ5_Image, data) == 16);
static_assert(sizeof(tKQ5_AreaLayout) == 12 && sizeof(tKQ5_AreaPosition) == 24 && sizeof(tKQ5_ClipRects) == 1604);
static_assert(sizeof(tKQ5_ChartCoordinate) == 3448 && offsetof(tKQ5_ChartCoordinate, positions) == 616 &&
              offsetof(tKQ5_ChartCoordinate, mode) == 1816 && offsetof(tKQ5_ChartCoordinate, image) == 3424);
static_assert(sizeof(tKQ5_ChartLayout) == 608);
static_assert(sizeof(tKQ5_PatchColor) == 28 && sizeof(tKQ5_PatchColors) == 16 &&
              offsetof(tKQ5_PatchColors, entries) == 8);
static_assert(sizeof(tKQ5_PatchMeasurePoint) == 20);
static_assert(sizeof(tKQ5_BarcodeData) == 1172 && offsetof(tKQ5_BarcodeData, layouts) == 40 &&
              offsetof(tKQ5_BarcodeData, text) == 660);
