#pragma once

#include "base/ErrorCodes.h"
#include "foundation/Axis.h"
#include "foundation/PatchKey.h"
#include "foundation/PatchList.h"
#include "store/CBuffer.h"

#include <kq5/Records.h>

#include <cstdint>
#include <optional>
#include <vector>

class PatchPosExtractor;

namespace kq5 {

class CVelmarchCore;

/// Compares a definition by areas with what an extractor has recognised, and gives the sheet in the definition's terms.
/// It serves one request: GetMatchingResult, then GetPatchList and GetMatchingData.
///
/// The definition is in 0.01 mm from the paper's left-top corner, patch lists are in scan pixels, and a rotation is
/// 0, 90, 180 or 270 degrees clockwise. Each group of members has a source file of its own.
class CMatchingChart {
public:
    using PatchLists = std::vector<ZR::PatchList>;
    using Indexes = std::vector<std::uint32_t>;
    /// The recognised patch (first) on which the first patch of a defined area (second) lies.
    using AreaMatch = PatchPosConvert::value_type;
    using AreaMatches = std::vector<AreaMatch>;

    /// A paper size in 0.01 mm.
    struct PaperData {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t direction = 0; ///< 1 for landscape, else 0.
    };

    /// The recognised areas that a defined one meets.
    struct AreaMatching {
        std::uint32_t count = 0;
        bool matrixEqual = false; ///< Whether there is just one, and it has the defined rows, columns and patches.
        std::uint32_t index = 0;  ///< Of that one.
    };

    /// How the result lists are made: the recognition as it is, or assembled by the defined positions.
    enum PatchListParam : std::uint32_t { kAsRecognised = 0, kDefinitionOnly = 1, kPartlyRecognised = 2 };

    enum MatchingResult : std::uint32_t {
        kMatched = 0, ///< Also for a definition on no standard paper, which is not compared at all.
        kUnknownPaper = err::kUnknownPaperSize,
        kAmbiguous = err::kBothOrientationsMatch,
        kOtherMatrix = err::kPartialMatch,
        kSeveralAreas = err::kSeveralAreasMatch,
        kNoArea = err::kNoAreaMatches,
        kOtherAreaCount = err::kMatchAreaCount,
    };

    /// Each failure of an assembly step stands for an index that is out of range.
    enum FuncResult : std::uint32_t {
        kSucceeded = 0,
        kNoListToAddRows = 14002,
        kNoListToAddColumns = 14003,
        kNoAreaToDraw = 14004,
        kNoListToSwitchOff = 14005,
        kNoListForInvalidPatch = 14006,
        kNoListForValidPatch = 14007,
    };

    /// The bits that say on which sides of a quadrilateral a point lies.
    enum Side : std::uint8_t { kInside = 0, kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

    enum Corner : std::uint32_t { kLeftTop = 1, kRightTop = 2, kLeftBottom = 3, kRightBottom = 4 };

    /// The definition must be well-formed. The extractor and the core must outlive the matcher.
    CMatchingChart(const PatchPosExtractor* extractor, CVelmarchCore* core, const tKQ5_ChartCoordinate& definition);

    /// \name The verdict
    /// \{

    /// Returns a MatchingResult, and builds the result lists whatever that is.
    std::uint32_t GetMatchingResult();

    static std::uint32_t GetDirection(std::uint32_t width, std::uint32_t height) { return height < width; }
    std::uint32_t GetDefPaperDirection() const;
    static void GetPaperDataFromCoordinate(PaperData& paper, const tKQ5_ChartCoordinate& coordinate);
    /// The first standard paper that fits, as its row in their table; false when none does.
    static bool GetPaperID(std::uint32_t& id, const PaperData& paper);

    /// Where an area lies on its sheet once that is turned. `rect` stays for an angle that is no rotation.
    static void RotateImageRect(ZR::ImageRect& rect, const tKQ5_ChartCoordinate& coordinate, std::uint32_t area,
                                std::uint32_t rotation);
    /// A quarter turn exchanges rows and columns.
    static void RotateAreaLayout(tKQ5_AreaLayout& layout, std::uint32_t rotation);
    static void RotateChartLayout(tKQ5_ChartLayout& layout, std::uint32_t rotation);
    /// Judges by the left-top and right-bottom corners alone. Rectangles that touch intersect.
    static bool RectIntersected(const ZR::ImageRect& a, const ZR::ImageRect& b);

    static bool PatchRecogSucceeded(int recognitionResult);
    static bool FuncSucceeded(std::uint32_t result) { return result == kSucceeded; }
    /// \}

    /// \name Where the defined areas lie in the scan
    /// \{

    /// The Side bits of a point; an edge is inside. Slopes are whole numbers, so a nearly level top or bottom is level.
    static std::uint8_t SearchPositionOnRect(const ZR::ImageRect& rect, const ZR::PositionT<double>& point);
    static std::uint8_t SearchPositionOnRect(const ZR::ImageRect& rect, const ZR::PositionT<int>& point);
    /// The nearest Corner; of equally near ones the first.
    static std::uint32_t GetNearPoint(const ZR::ImageRect& rect, const ZR::PositionT<int>& point);

    /// Carry a rectangle or a point from the upright paper to where the tilted paper has it in the scan.
    void RotateRectPosition(ZR::ImageRect& rect) const;
    void RotatePosition(ZR::PositionT<int>& position) const;
    /// \}

    /// \name The result
    /// \{

    /// The lists, in which only the patches of defined areas are valid, with the indexes of those that were extended or
    /// drawn from the definition, and of those that no defined area took.
    void GetPatchList(PatchLists& lists, Indexes& appendIndexes, Indexes& untakenIndexes) const;
    /// The lists as the host sees them. `keyTable` stays when the recognition was taken as it is.
    /// Returns the code of CVelmarchCore::GetChartPaperMeasPoint, and leaves the data store as it was.
    std::uint32_t GetMatchingData(PatchPosConvert& keyTable, tKQ5_ChartCoordinate& result,
                                  tKQ5_PatchMeasurePoint* points, std::uint32_t count);

    /// Switch a list, or one of its patches, off or on. They return a FuncResult.
    static std::uint32_t SetInvalidArea(PatchLists& lists, std::uint32_t list);
    static std::uint32_t SetInvalidPatch(PatchLists& lists, std::uint32_t list, std::uint32_t row,
                                         std::uint32_t column);
    static std::uint32_t SetValidPatch(PatchLists& lists, std::uint32_t list, std::uint32_t row, std::uint32_t column);

    /// Adds to the key table the patches of each turned area that lies on a list of another index.
    void CreatePatchPosConvert(std::uint32_t rotation);
    /// \}

private:
    bool FindNearPaper(PaperData& paper) const;
    bool CheckDefPaper() const;
    void GetPaperDataFromRecog(PaperData& paper) const;
    static bool ComparePaper(const PaperData& standard, const PaperData& candidate);
    /// Whether both are standard papers, though perhaps not the same.
    static bool SamePaperID(const PaperData& a, const PaperData& b);
    /// Scales the working definition to fit on a paper.
    void SetPaperCoordinate(const PaperData& paper);
    /// Scales it to the recognised paper and turns it, if that paper is a standard one.
    void SetRotateRatioChartCoordinate(std::uint32_t rotation);

    std::uint32_t AnalyzeChartMatching(std::uint32_t& rotation, bool sameDirection) const;
    std::uint32_t CheckChart(std::uint32_t rotation) const;
    void CheckArea(AreaMatching& matching, const ZR::ImageRect& rect, const tKQ5_AreaLayout& layout) const;
    /// In 0.01 mm from the corner of the upright paper, but still tilted as in the scan.
    ZR::ImageRect GetAreaRectFromRecog(std::uint32_t list) const;
    static std::uint32_t GetValidAreaCount(const PatchLists& lists);
    static bool EqualMatrix(const tKQ5_AreaLayout& layout, const ZR::PatchList& list);
    static std::uint32_t GetRecValidColumn(const ZR::PatchList& list);
    static std::uint32_t GetRecValidRow(const ZR::PatchList& list);

    /// Appends the defined areas that lie on a recognised one, those that do not, and the lists that none lies on.
    std::uint32_t AnalyzeMeasurePoint(AreaMatches& matches, Indexes& unplaced, Indexes& untaken);
    /// The recognised patch on which a defined area begins.
    std::optional<ZR::PatchKey> FindFirstPatch(std::uint32_t area);
    /// The patch whose left-top corner is nearest to a point inside a list.
    bool GetNearMeasurePoint(std::uint32_t& row, std::uint32_t& column, const ZR::PositionT<int>& point,
                             std::uint32_t list) const;
    /// The same for a point up to half a patch outside. Row or column may then be one beyond the last.
    bool ReSearchMeasurePoint(std::uint32_t& row, std::uint32_t& column, std::uint8_t sides,
                              const ZR::PositionT<int>& point, std::uint32_t list) const;
    ZR::PositionT<int> PaperOrigin() const;
    ZR::PositionT<int> PaperRotationCenter() const;

    void CreatePatchList(PatchListParam param, std::uint32_t rotation);
    /// Cuts or extends each matched list to the blocks of its defined areas.
    void SetMatchPosition(PatchLists& lists, Indexes& appendIndexes, const AreaMatches& matches) const;
    std::uint32_t AppendPatchRow(PatchLists& lists, std::uint32_t list, std::uint32_t rows,
                                 const AreaMatch& match) const;
    std::uint32_t AppendPatchColumn(PatchLists& lists, std::uint32_t list, std::uint32_t columns,
                                    const AreaMatch& match) const;
    /// Repeats the valid patches of the last column (along X) or row (along Y) at the list's pitch.
    void Extend(ZR::PatchList& list, std::uint32_t index, ZR::Axis along, std::uint32_t count,
                const ZR::PatchKey& start) const;
    /// Draws a new list from the definition for each area that lies on no recognised one.
    std::uint32_t AppendAreaPatch(PatchLists& lists, Indexes& appendIndexes, AreaMatches& matches,
                                  const Indexes& unplaced) const;
    bool IsMeasurePossiblePoint(const ZR::PositionT<double>& point) const;
    void ConvertPatchPosition(std::uint32_t area, std::uint32_t list, std::uint32_t rotation);

    const PatchPosExtractor* extractor_;
    CVelmarchCore* core_;
    tKQ5_ChartCoordinate chartCoordinate_; ///< The working definition, which may be scaled and turned.
    const tKQ5_ChartCoordinate orgChartCoordinate_;
    PatchLists matchPatchLists_;
    Indexes appendAreaIndexes_;
    Indexes unmatchAreaIndexes_;
    PatchPosConvert patchPosConvert_;
    AreaMatches areaMatches_;
    PatchListParam resultMode_ = kAsRecognised;
    std::uint32_t rotation_ = 0;
    bool originFound_ = false;
    ZR::PositionT<int>
        originOffset_{}; ///< How far the first area that has its defined grid lies from its defined place.
};

} // namespace kq5
