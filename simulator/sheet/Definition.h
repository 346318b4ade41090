#pragma once

#include "sheet/Sheet.h"

#include <kq5/Records.h>

#include <vector>

namespace sim {

/// What a host knows of a sheet that it printed, in the SDK's records. They point into this object.
class Definition {
public:
    /// Throws std::length_error when the sheet has more charts than a definition can hold.
    explicit Definition(const Sheet& sheet);

    /// The sheet's size and its areas.
    tKQ5_ChartCoordinate Coordinate() const { return coordinate_; }
    /// The same with the page as its reference image, of depth 8 (grey) or 24 (BGR), and one clipping rectangle
    /// round each area.
    tKQ5_ChartCoordinate CoordinateWithImage(unsigned depth = 8) &;
    /// The same with the grey page blurred by `sigma` pixels, as a host softens a drawn picture, which is sharper than
    /// a scan, before it gives it as a reference.
    tKQ5_ChartCoordinate CoordinateWithSoftImage(double sigma = 1) &;
    /// Every patch's colour, as RGB.
    tKQ5_PatchColors Colours() &;

private:
    Sheet sheet_;
    tKQ5_ChartCoordinate coordinate_{};
    std::vector<tKQ5_PatchColor> colours_;
    tKQ5_ChartCoordinate CoordinateWith(const cv::Mat& page) const;

    cv::Mat greyPage_;
    cv::Mat softGreyPage_;
    cv::Mat colourPage_;
};

/// Pixels as 0.01 mm, the unit of the SDK's records.
std::uint32_t Hundredths(double pixels);

} // namespace sim
