#pragma once

#include "chart/CTemplateImage.h"

#include <kq5/Records.h>

#include <memory>

namespace kq5 {

/// A colour picture of a chart, drawn from the host's patch colours, that stands in for a reference image.
class PseudoImage {
public:
    /// Each run of entries with the same area field colours the next area; rows and columns are not read. False for an
    /// unknown colour type, an area without a run or with too short a one, and an empty sheet.
    bool Draw(const tKQ5_ChartCoordinate& chart, const tKQ5_PatchColors& colors);

    /// Its pixels belong to this object.
    const tKQ5_Image& Get() const { return m_image; }

private:
    tKQ5_Image m_image{};
    std::unique_ptr<unsigned char, CTemplateImage::Deleter> m_pixels;
};

} // namespace kq5
