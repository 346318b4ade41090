#pragma once

#include <kq5/Records.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace kq5 {

/// What an uploaded image asks of the instrument.
enum PanelRequest : unsigned {
    kPanelInsert = 1,   ///< Draw the next sheet in as soon as it is there.
    kPanelInsertOK = 2, ///< Draw it in once the user confirms.
    kPanelMeasuring = 3,
    kPanelResult = 4,
};

/// A whole panel, rows from the top, each pixel with fields of 5, 6 and 5 bits.
using PanelPixels = std::array<unsigned short, std::size_t{KQ5_PANEL_WIDTH} * KQ5_PANEL_HEIGHT>;

/// The built-in pictures, drawn on first use.
const PanelPixels& g_ImageInsert();
const PanelPixels& g_ImageInsertOK();
const PanelPixels& g_ImageMeasuring();
const PanelPixels& g_ImageResult();

/// A panel image that owns its pixels.
class PanelImage {
public:
    /// Texts only: depth 0 and no pixels.
    PanelImage() = default;
    explicit PanelImage(const PanelPixels& picture, std::string_view text = {});

    /// The image as a record, through which it may be changed. Valid while this object is neither moved nor assigned.
    tKQ5_DisplayImage* Record();

private:
    tKQ5_DisplayImage m_record{{}, {}, KQ5_PANEL_WIDTH, KQ5_PANEL_HEIGHT, 0, nullptr};
    std::vector<unsigned char> m_pixels;
};

} // namespace kq5
