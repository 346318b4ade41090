/*
 * Paints a chart definition into a newly allocated pixel buffer. CreateChartImage validates and
 * logs the arguments, then has a temporary CTemplateImage do the work. CreateImage stores the
 * settings that the drawing methods share, whitens the buffer and calls DrawArea for each area,
 * which computes the pixel edges of its grid, reads one colour per patch and passes the rectangles
 * on to fill. Those methods rely on the members that CreateImage sets, so it has to run first.
 */
#include "chart/CTemplateImage.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "chart/CBmpFile.h"
#include "chart/ChartDefinition.h"
#include "foundation/Numeric.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kq5 {
namespace {

constexpr int kRgbEntrySize = 3 * sizeof(float);
constexpr int kCmykEntrySize = 4 * sizeof(float);
constexpr unsigned char kPaperWhite = 255;

/// A patch brighter than this is drawn this bright, so that it has edges against the paper.
constexpr float kBrightestPatch = 242.0f;

int RoundHalfUp(double value)
{
    return ZR::TruncateToInt(std::floor(value + 0.5));
}

/// Values outside 0 to 255 wrap round.
double ToByte(double value)
{
    // 254.6 gives 255, but 255.5 rounds to 256 and comes out as 0.
    return static_cast<unsigned char>(RoundHalfUp(value));
}

bool EveryAreaHasColours(const tKQ5_ChartCoordinate& chart, const float* const* patchColorArrays)
{
    bool complete = true;
    for (unsigned area = 0; area < chart.allAreaCount; ++area) {
        if (!patchColorArrays[area]) {
            SDKLOG_printf("Error: patchColorArrays[area:%u] == NULL\n", area);
            complete = false;
        }
    }
    return complete;
}

} // namespace

int CreateChartImage(unsigned char** image, unsigned* width, unsigned* height, const tKQ5_ChartCoordinate* chart,
                     const float* const* patchColorArrays, bool isRGB, bool isColor, int stride)
{
    const char* const entryType = isRGB ? "RGB" : "CMYK";
    const char* const type = isColor ? entryType : "grayscale";
    SDKLOG_printf("\n%s(%s) start\n", __func__, type);
    if (!image || !width || !height || !chart || !patchColorArrays) {
        SDKLOG_printf("Error: ppImage:%p pImageWidth:%p pImageHeight:%p pChart:%p patchColorArrays:%p\n", image, width,
                      height, chart, patchColorArrays);
        return err::kInvalidArgument;
    }
    // Has to precede the colour check, which walks as many areas as the chart claims.
    if (!IsWellFormed(*chart))
        return err::kInvalidArgument;
    SDKLOG_Dump(*chart, patchColorArrays, isRGB, isColor, stride);
    if (!EveryAreaHasColours(*chart, patchColorArrays))
        return err::kInvalidArgument;

    const int result =
        CTemplateImage().CreateImage(*image, *width, *height, chart, patchColorArrays, isRGB, isColor, stride);
    SDKLOG_printf("CreateImage(%s) -> %d (width:%u height:%u pImage:%p)\n", type, result, *width, *height, *image);
    SDKLOG_printf("%s(%s) -> %d\n", __func__, type, result);
    return result;
}

int CTemplateImage::CreateImage(unsigned char*& image, unsigned& width, unsigned& height,
                                const tKQ5_ChartCoordinate* chart, const float* const* patchColorArrays, bool bRGB,
                                bool bColor, int stride)
{
    const int packedStride = bRGB ? kRgbEntrySize : kCmykEntrySize;
    m_pChart = chart;
    m_patchColorArrays = patchColorArrays;
    m_patchColorArrayStride = stride != 0 ? stride : packedStride;
    m_bRGB = bRGB;
    m_bColor = bColor;
    m_width = SheetPixels(chart->sheetWidth);
    m_height = SheetPixels(chart->sheetHeight);
    m_rowStep = bColor ? 3 * m_width : m_width;

    const std::size_t size = std::size_t{m_rowStep} * m_height;
    // Allocated with malloc because DeleteImage uses free. The pointer owns the buffer while the
    // areas are drawn, so an exception does not leak it; an empty sheet gives null and is refused.
    std::unique_ptr<unsigned char, Deleter> pixels(size != 0 ? static_cast<unsigned char*>(std::malloc(size))
                                                             : nullptr);
    m_pImage = pixels.get();
    if (!m_pImage)
        return err::kInvalidArgument;

    std::fill_n(m_pImage, size, kPaperWhite);
    for (unsigned area = 0; area < chart->allAreaCount; ++area)
        DrawArea(area);
    image = pixels.release();
    width = m_width;
    height = m_height;
    return 0;
}

int CTemplateImage::DrawArea(unsigned area)
{
    const tKQ5_AreaLayout& layout = m_pChart->layouts[area];
    const tKQ5_AreaPosition& position = m_pChart->positions[area];
    const unsigned patches = PatchesMade(layout);
    // A grid without columns makes no patches, so this also keeps the modulo below from dividing
    // by zero.
    if (patches == 0 || position.patchWidth == 0 || position.patchHeight == 0)
        return 0;

    m_edges.clear();
    appendEdges(layout.columns, position.left, position.patchWidth, position.intervalX);
    appendEdges(layout.rows, position.top, position.patchHeight, position.intervalY);

    const auto* const entries = reinterpret_cast<const std::byte*>(m_patchColorArrays[area]);
    for (unsigned patch = 0; patch < patches; ++patch) {
        // Each column and each row has two entries in m_edges, with the rows after the columns.
        // Patch 7 in a grid of 5 columns is in column 2 and row 1, so x is 4 and y is 2 * (5 + 1)
        // = 12.
        const std::size_t x = 2 * (patch % layout.columns);
        const std::size_t y = 2 * (layout.columns + patch / layout.columns);
        const Rect rect{m_edges[x], m_edges[y], m_edges[x + 1], m_edges[y + 1]};
        const auto rgb = readColour(entries + std::ptrdiff_t{m_patchColorArrayStride} * patch);
        // Grey is the plain mean of the three values, so 30, 60 and 90 give 60.
        if (m_bColor)
            DrawPatchRGB(rect, rgb.data());
        else
            DrawPatchGray(rect, (double{rgb[2]} + rgb[0] + rgb[1]) / 3.0);
    }
    return 0;
}

void CTemplateImage::DrawPatchGray(const Rect& rect, double grey)
{
    fill(rect, cv::Scalar::all(ToByte(grey)));
}

void CTemplateImage::DrawPatchRGB(const Rect& rect, const float* rgb)
{
    fill(rect, {ToByte(rgb[2]), ToByte(rgb[1]), ToByte(rgb[0])});
}

int CTemplateImage::SaveToBmpFile(const char* path) const
{
    // The caller owns the pixels and must not have freed them yet.
    return m_pImage ? WriteBmpFile(path, m_pImage, m_width, m_height, m_bColor) : err::kInvalidArgument;
}

// Each value is 255 times the light that its ink and the black leave: 20 percent cyan and 50
// percent black give a red of 0.8 * 127.5 = 102.
const float* CTemplateImage::CMYK_to_RGB(float* rgb, const float* cmyk)
{
    const auto lightLeft = [](float percent) { return percent / -100.0f + 1.0f; };
    const float white = lightLeft(cmyk[3]) * 255.0f;
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::max(lightLeft(cmyk[i]) * white, 0.0f);
    return cmyk;
}

void CTemplateImage::DeleteImage(unsigned char* image)
{
    std::free(image);
}

void CTemplateImage::appendEdges(unsigned count, unsigned start, unsigned patchSize, unsigned interval)
{
    const double size = patchSize * kPixelsPerUnit;
    // An interval smaller than the patch, such as 0, places the patches side by side without
    // overlap.
    const double step = std::max(size, interval * kPixelsPerUnit);
    double edge = start * kPixelsPerUnit;
    // The edge is summed unrounded, so rounding errors do not add up. Patches of 1000 units are
    // 118.11 pixels: from 0 they cover 0 to 117, 118 to 235 and 236 to 353, as the right edge is
    // inclusive.
    for (unsigned i = 0; i < count; ++i, edge += step) {
        m_edges.push_back(RoundHalfUp(edge));
        m_edges.push_back(RoundHalfUp(edge + size - 1.0));
    }
}

std::array<float, 3> CTemplateImage::readColour(const std::byte* entry) const
{
    // The host's stride need not keep the values aligned.
    std::array<float, 3> rgb{};
    if (m_bRGB) {
        std::memcpy(rgb.data(), entry, kRgbEntrySize);
        // All three must be above the limit, so a light tint such as 255, 255, 200 keeps its
        // colour.
        if (std::ranges::all_of(rgb, [](float value) { return value > kBrightestPatch; }))
            rgb.fill(kBrightestPatch);
    } else {
        std::array<float, 4> cmyk{};
        std::memcpy(cmyk.data(), entry, kCmykEntrySize);
        CMYK_to_RGB(rgb.data(), cmyk.data());
    }
    return rgb;
}

void CTemplateImage::fill(const Rect& rect, const cv::Scalar& value)
{
    cv::Mat image(static_cast<int>(m_height), static_cast<int>(m_width), m_bColor ? CV_8UC3 : CV_8UC1, m_pImage,
                  m_rowStep);
    // Range ends are exclusive, hence the 1, added after the limit so that it cannot overflow. A
    // left of -5 and a right of 10 give the range 0 to 11; a rectangle outside the image gives an
    // empty one, which is skipped.
    const cv::Range rows(std::max(rect.top, 0), std::min(rect.bottom, image.rows - 1) + 1);
    const cv::Range columns(std::max(rect.left, 0), std::min(rect.right, image.cols - 1) + 1);
    if (rows.start < rows.end && columns.start < columns.end)
        image(rows, columns).setTo(value);
}

} // namespace kq5
