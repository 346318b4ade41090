// Flows that the library links against but that have no body yet. Each refuses its work.

#include "base/ErrorCodes.h"
#include "core/CVelmarchCore.h"

namespace kq5 {

int CVelmarchCore::ClippingChart(const tKQ5_ClipRects*, const unsigned char*, unsigned, unsigned)
{
    return err::kNoExtractor;
}

int CVelmarchCore::MatchingChart(tKQ5_ChartCoordinate*, tKQ5_PatchMeasurePoint*, const unsigned&,
                                 const tKQ5_ChartCoordinate*, bool)
{
    return err::kNoExtractor;
}

} // namespace kq5
