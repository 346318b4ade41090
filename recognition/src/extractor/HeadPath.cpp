/*
 * Follows the measuring head from point to point, gives each point its rail flags and decides at
 * the end of a leftward rail whether a calibration comes next. Path length and rail count carry
 * over between calls, so one object has to see all points in measuring order.
 */
#include "HeadPath.h"

namespace ZR {

std::uint16_t HeadPath::Visit(PositionT<double> point, std::size_t index, std::size_t count, bool leftward)
{
    using namespace PatchFlag;

    const PositionT<int> target = AddHalfAndTruncate(point);
    length += (target - position).Length();
    position = target;

    std::uint16_t flags = leftward ? kLeftward : kRightward;
    if (index == 0)
        flags |= kFirst | (leftward ? kRightmost : kLeftmost);
    if (index + 1 < count)
        return flags;
    if (!leftward)
        return flags | kLast | kRightmost;

    // Here the head is nearest to the left edge, where it calibrates.
    ++leftwardRails;
    if (IsCalibrationDue()) {
        flags |= kCalibrateAfter;
        // The calibration takes the head to the left edge, so the next move is measured from x = 0
        // and both counts start afresh.
        position.x = 0;
        length = 0;
        leftwardRails = 0;
    }
    return flags | kLast | kLeftmost;
}

bool HeadPath::IsCalibrationDue() const
{
    // The limit comes in millimetres while length is in pixels. A limit of 0 switches its test
    // off, and either test alone is enough.
    const double maxLength = limits.maxCalibPathLength * kPixelsPerMm;
    return (maxLength > 0 && length >= maxLength) ||
           (limits.maxCalibLeftwardRailCount != 0 && leftwardRails >= limits.maxCalibLeftwardRailCount);
}

} // namespace ZR
