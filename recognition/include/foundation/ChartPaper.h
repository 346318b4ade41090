#pragma once

#include "foundation/Rectangles.h"

namespace ZR {

/// The paper found in a scan, in pixels.
struct tagChartPaper {
    ImageRect PaperRect;
    ImageRect PaperFrameRect; ///< Zero where the producer knows no frame.
    PositionT<int> RotCenter{};
    double Angle = 0; ///< Degrees, clockwise positive.

    /// Writes the record to the algorithm log, labelled "upright" or "tilt".
    void Dump(bool upright) const;
};

} // namespace ZR

/// The paper finder's raw corners in scan pixels. The middle two stand in the opposite order to ZR::ImageRect's.
struct tagPaperRect {
    ZR::PositionT<int> LT{};
    ZR::PositionT<int> LB{};
    ZR::PositionT<int> RT{};
    ZR::PositionT<int> RB{};

    ZR::ImageRect ToImageRect() const { return {.LT = LT, .RT = RT, .LB = LB, .RB = RB}; }
};
