#pragma once

#include "extractor/MeasurementSequencer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace ZR {

/// How far an offset is for the head, whose two axes move at once.
inline int MoveLength(PositionT<int> offset)
{
    return std::max(std::abs(offset.x), std::abs(offset.y));
}

/// Follows the measuring head from rail to rail, and says when it is due for a calibration.
struct HeadPath {
    /// The flags that Visit() decides.
    static constexpr std::uint16_t kRailFlags = PatchFlag::kRightward | PatchFlag::kLeftward | PatchFlag::kRightmost |
                                                PatchFlag::kLeftmost | PatchFlag::kFirst | PatchFlag::kLast |
                                                PatchFlag::kCalibrateAfter;

    MeasurementSequencerOptions limits;
    PositionT<int> position{};
    double length = 0; ///< Pixels since the last calibration.
    std::uint32_t leftwardRails = 0;

    /// Moves to the point that comes at `index` of the `count` on a rail, in measuring order, and returns its flags.
    std::uint16_t Visit(PositionT<double> point, std::size_t index, std::size_t count, bool leftward);

private:
    bool IsCalibrationDue() const;
};

} // namespace ZR
