/*
 * Sorts patch colours into one packed array per area and has CreateChartImage draw them in colour.
 */
#include "chart/PseudoImage.h"

#include "chart/ChartDefinition.h"

#include <array>
#include <span>
#include <vector>

namespace kq5 {

bool PseudoImage::Draw(const tKQ5_ChartCoordinate& chart, const tKQ5_PatchColors& colors)
{
    const bool isRGB = colors.colorType == COLOR_RGB;
    if (!isRGB && colors.colorType != COLOR_CMYK)
        return false;
    const std::size_t valuesPerEntry = isRGB ? 3 : 4;

    std::array<std::vector<float>, AREA_MAX> values;
    std::array<const float*, AREA_MAX> patchColorArrays{};
    const std::span entries(colors.entries, colors.count);
    auto entry = entries.begin();
    for (unsigned area = 0; area < chart.allAreaCount && entry != entries.end(); ++area) {
        // Only a change of the area field matters, not its value: entries marked 7, 7, 3 colour
        // areas 0 and 1 of the chart.
        for (const std::uint32_t run = entry->area; entry != entries.end() && entry->area == run; ++entry)
            values[area].insert(values[area].end(), entry->values, entry->values + valuesPerEntry);
        if (values[area].size() < PatchesMade(chart.layouts[area]) * valuesPerEntry)
            return false;
        patchColorArrays[area] = values[area].data();
    }

    tKQ5_Image image{.width = 0, .height = 0, .depth = kColourDepth, .data = nullptr};
    // Areas left without a run have a null array, which CreateChartImage refuses. The stride of 0
    // fits the packed vectors.
    if (CreateChartImage(&image.data, &image.width, &image.height, &chart, patchColorArrays.data(), isRGB, true, 0) !=
        0)
        return false;
    // Reached only on success, so a failed Draw keeps the earlier picture.
    m_pixels.reset(image.data);
    m_image = image;
    return true;
}

} // namespace kq5
