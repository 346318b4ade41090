#pragma once

#include <kq5/Records.h>

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace kq5 {

/// Draws a chart at 300 dpi into a new buffer, to be freed with CTemplateImage::DeleteImage: 8-bit grey or, with
/// `isColor`, blue, green and red. `patchColorArrays` has one array per area, of RGB or CMYK entries `stride` bytes
/// apart (0: packed). Returns 0 or err::kInvalidArgument.
int CreateChartImage(unsigned char** image, unsigned* width, unsigned* height, const tKQ5_ChartCoordinate* chart,
                     const float* const* patchColorArrays, bool isRGB, bool isColor, int stride);

/// The picture of a chart definition: white paper, and each patch a filled rectangle.
class CTemplateImage {
public:
    /// Pixels, edges included. What lies outside the image is not drawn.
    struct Rect {
        int left;
        int top;
        int right;
        int bottom;
    };

    /// The work of CreateChartImage, for a well-formed chart that has colours for every area. The caller owns the
    /// image; this object goes on referring to it.
    int CreateImage(unsigned char*& image, unsigned& width, unsigned& height, const tKQ5_ChartCoordinate* chart,
                    const float* const* patchColorArrays, bool bRGB, bool bColor, int stride);
    int DrawArea(unsigned area);
    void DrawPatchGray(const Rect& rect, double grey);
    void DrawPatchRGB(const Rect& rect, const float* rgb);

    /// Writes the image last created with WriteBmpFile; err::kInvalidArgument when there is none.
    int SaveToBmpFile(const char* path) const;

    /// From four percentages to three values of 0 to 255. Returns `cmyk`.
    static const float* CMYK_to_RGB(float* rgb, const float* cmyk);

    /// Frees an image of CreateChartImage; null is allowed.
    static void DeleteImage(unsigned char* image);

    struct Deleter {
        void operator()(unsigned char* image) const { DeleteImage(image); }
    };

private:
    void appendEdges(unsigned count, unsigned start, unsigned patchSize, unsigned interval);
    std::array<float, 3> readColour(const std::byte* entry) const;
    void fill(const Rect& rect, const cv::Scalar& value);

    unsigned char* m_pImage = nullptr;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_rowStep = 0;
    const tKQ5_ChartCoordinate* m_pChart = nullptr;
    const float* const* m_patchColorArrays = nullptr;
    int m_patchColorArrayStride = 0;
    bool m_bRGB = false;
    bool m_bColor = false;
    std::vector<int> m_edges; ///< Of the area in hand: each column's left and right, then each row's top and bottom.
};

} // namespace kq5
