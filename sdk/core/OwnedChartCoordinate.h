#pragma once

#include <kq5/Records.h>

#include <vector>

namespace kq5 {

/// A copy of a host's chart definition that no longer depends on the host's memory.
class OwnedChartCoordinate {
public:
    /// Copies the reference image too when the mode is CHART_BY_IMAGE; otherwise the copy has no pixel pointer.
    explicit OwnedChartCoordinate(const tKQ5_ChartCoordinate& source) : m_chart(source)
    {
        const tKQ5_Image& image = source.image;
        if (source.mode == CHART_BY_IMAGE && image.data)
            m_pixels.assign(image.data, image.data + std::size_t{image.width} * image.height * image.depth / 8);
        m_chart.image.data = m_pixels.empty() ? nullptr : m_pixels.data();
    }
    OwnedChartCoordinate(const OwnedChartCoordinate&) = delete;
    OwnedChartCoordinate& operator=(const OwnedChartCoordinate&) = delete;

    const tKQ5_ChartCoordinate& Get() const { return m_chart; }

private:
    tKQ5_ChartCoordinate m_chart;
    std::vector<unsigned char> m_pixels;
};

} // namespace kq5
