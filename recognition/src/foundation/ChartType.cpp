/*
 * Folds related chart types into one family value: five types become kBase, 101 and 102 become
 * 100, and other values pass through.
 */
#include "foundation/ChartType.h"

unsigned short CheckImageType(short type)
{
    using namespace ZR::ChartType;
    constexpr short kReservedFamily = 100;

    switch (type) {
    case kStandard:
    case kVAro:
    case kStrip:
    case kIsolation:
    case kSolid:
        return kBase;
    case kReservedFamily + 1:
    case kReservedFamily + 2:
        return kReservedFamily;
    default:
        return static_cast<unsigned short>(type);
    }
}
