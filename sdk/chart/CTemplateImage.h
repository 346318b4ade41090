#pragma once

#include <kq5/Records.h>

namespace kq5 {

/// Draws a chart at 300 dpi into a new buffer, to be freed with CTemplateImage::DeleteImage: 8-bit grey or, with
/// `isColor`, blue, green and red. `patchColorArrays` has one array per area, of RGB or CMYK entries `stride` bytes
/// apart (0: packed). Returns 0 or err::kInvalidArgument.
int CreateChartImage(unsigned char** image, unsigned* width, unsigned* height, const tKQ5_ChartCoordinate* chart,
                     const float* const* patchColorArrays, bool isRGB, bool isColor, int stride);

/// The picture of a chart definition.
class CTemplateImage {
public:
    /// Frees an image of CreateChartImage; null is allowed.
    static void DeleteImage(unsigned char* image);
};

} // namespace kq5
