#pragma once

#include "foundation/PatchFlags.h"
#include "foundation/Rectangles.h"

#include <cstdint>
#include <vector>

namespace ZR {

/// One patch of a chart, or one measuring sample inside it. Positions are in pixels.
struct Patch {
    static constexpr std::uint16_t kUnassigned = 0xFFFF;

    PositionT<double> center = kUnsetPosition<double>;
    ImageRect rect;
    std::uint16_t row = kUnassigned;
    std::uint16_t column = kUnassigned;
    std::uint16_t area = kUnassigned; ///< Index of the chart area.
    std::uint16_t flags = 0;          ///< PatchFlag bits.
    std::uint8_t sampleId = 0;        ///< 0 for the patch itself, 1 to n for its samples.
    PositionT<double> correction{};   ///< How far a local image has moved the centre.

    Patch() = default;

    /// A copy of src mapped as by `CoordTransform`, without its correction.
    Patch(const Patch& src, const cv::Mat& m);

    /// Maps the centre and the corners through the affine part of m; the corners are truncated.
    void CoordTransform(const cv::Mat& m);

    bool HasFlag(std::uint16_t anyOf) const { return (flags & anyOf) != 0; }
    bool IsValid() const { return !HasFlag(PatchFlag::kInvalid); }
    std::uint16_t GetChartIndex() const { return area; }
    std::uint8_t GetSampleId() const { return sampleId; }

    /// Orders by row, then column.
    static bool CompareRowCol(const Patch& a, const Patch& b);

    /// Orders by the centre's y, then its x.
    static bool CompareRasterOrder(const Patch& a, const Patch& b);
};

} // namespace ZR

/// A new empty vector, to be freed with `DeletePatchVector`.
std::vector<ZR::Patch>* CreatePatchVector();

/// Frees the vector, if any, and clears the pointer.
void DeletePatchVector(std::vector<ZR::Patch>*& v);
