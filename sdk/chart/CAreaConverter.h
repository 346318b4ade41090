#pragma once

#include "foundation/PatchList.h"
#include "store/CBuffer.h"

#include <kq5/Records.h>

#include <memory>
#include <vector>

namespace kq5 {

/// Pairs the areas that were recognised with those of the host's definition, by where they lie on the paper, and brings
/// a recognition into the definition's order. Operations that return int give 0 unless they say otherwise.
class CAreaConverter {
public:
    using PatchKey = tZEZ_PatchPositionData::PatchKey;

    /// Forgets the two charts and their pairing.
    void Clear();
    /// Whether any patches are paired.
    bool IsValid() const { return !m_pairTable.empty(); }

    /// Pairs the areas. With different numbers of them it gives err::kAreaCountMismatch and changes nothing.
    int SetChartCoordinateData(const tKQ5_ChartCoordinate& definition, const tKQ5_ChartCoordinate& recognition);

    /// The other key of the last pair that holds the given one; the output stays as it is when none does.
    int GetDefinitionKey(PatchKey* defined, const PatchKey& recognised) const;
    int GetRecognitionKey(PatchKey* recognised, const PatchKey& defined) const;

    /// Copy each area to its place in the definition, or to place 0 if it has none. The patches keep their area fields.
    /// A place beyond the lists throws std::out_of_range.
    int ConvertRecogPatchList(std::vector<ZR::PatchList>* out, const std::vector<ZR::PatchList>& in) const;
    int ConvertRecogCoordinate(tKQ5_ChartCoordinate* out, const tKQ5_ChartCoordinate& in) const;

    /// Whether two upright rectangles overlap or touch.
    static bool rectIntersected(const ZR::ImageRect& a, const ZR::ImageRect& b);
    static bool equalMatrix(const tKQ5_AreaLayout& a, const tKQ5_AreaLayout& b);
    /// The bounds of an area, in 0.01 mm.
    static ZR::ImageRect createImageRect(const tKQ5_ChartCoordinate& chart, unsigned area);
    /// The first of the `candidates` of `other` whose left-top corner is nearest to the area's; 0 without candidates.
    static unsigned getNearPoint(const tKQ5_ChartCoordinate& chart, unsigned area, const tKQ5_ChartCoordinate& other,
                                 const std::vector<unsigned>& candidates);

    /// Adds the patches of all areas to the table.
    void createPairTable(const tKQ5_ChartCoordinate& definition, const tKQ5_ChartCoordinate& recognition);
    /// Adds the whole grid of one defined area, which was recognised turned clockwise by 0, 90, 180 or 270 degrees.
    void createPairTableSub(unsigned defArea, unsigned recArea, unsigned angle, tKQ5_AreaLayout defLayout,
                            tKQ5_AreaLayout recLayout);

private:
    unsigned destinationOf(unsigned recArea, const char* operation) const;

    PatchPosConvert m_pairTable;
    std::unique_ptr<tKQ5_ChartCoordinate> m_pDefCoordinate;
    std::unique_ptr<tKQ5_ChartCoordinate> m_pRecCoordinate;
};

} // namespace kq5
