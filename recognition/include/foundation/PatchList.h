#pragma once

#include "foundation/ConfidenceFlags.h"
#include "foundation/ConfidenceParameters.h"
#include "foundation/Patch.h"
#include "foundation/ResolutionMode.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace ZR {

/// The patches of one chart area, with the area's geometry, its grid of measuring samples and its confidence.
/// All lengths are in pixels.
struct PatchList {
    static constexpr std::int8_t kNoConfidence = -1;

    std::vector<Patch> patches_; ///< Producers keep them sorted by `Patch::CompareRowCol`; the searches rely on it.
    unsigned rows_ = 0;
    unsigned cols_ = 0;
    ImageRect rect_;                   ///< Corners of the whole area.
    PositionT<float> direction_{1, 0}; ///< Unit vector along a row.
    cv::Size2f patchSize_;             ///< Mean over the patches.
    PositionT<float> meanInterval_{};  ///< Distance between the centres of neighbours in a row (x) and a column (y).
    PositionT<float> minInterval_{};
    PositionT<float> maxInterval_{};
    cv::Size2f areaSize_;
    PositionT<float> sampleStep_{};
    std::vector<PositionT<double>> sampleOffsets_; ///< From the patch centre; nx_ by ny_ of them, row by row.
    std::uint8_t resolutionMode_ = 1;              ///< A ResolutionMode.
    std::uint8_t nx_ = 0;
    std::uint8_t ny_ = 0;
    std::uint8_t sampleCols_ = 0; ///< Distinct sample positions along a row: nx_, or 1 where the patch is too narrow.
    std::uint8_t sampleRows_ = 0;
    std::int8_t confidence_ = kNoConfidence;
    ConfidenceFlags confidenceFlags_ = 0;

    /// Appends a copy, without sorting.
    void Append(const Patch& p);

    /// Removes a patch; false when there is none at the index.
    bool Delete(unsigned index);

    /// The number of valid patches; `invalid`, when given, receives the number of the others.
    unsigned ValidNumber(unsigned* invalid = nullptr) const;

    /// The patch at this row and column, or null.
    Patch* GetPatch(unsigned row, unsigned col, bool validOnly) const;

    /// Counts the patches of a row and points at the first and the last one counted; both are null for none.
    unsigned GetRow(Patch*& first, Patch*& last, unsigned row, bool validOnly);

    /// Sets the area index of every patch.
    void SetChartIndex(int index);

    /// The area index of the first patch; -1 for an empty list.
    int GetChartIndex() const;

    /// Maps the patches and `rect_` through the affine part of m, and the sample offsets and the direction through
    /// its linear part. Sizes and intervals stay.
    void CoordTransform(const cv::Mat& m);

    /// Builds the sample grid from the patch size and the direction, so call it after `CalcGeometry`.
    void SetResolutionMode(ResolutionMode mode);

    /// The position of a patch's sample i, counted from 1; false when there is no such sample.
    bool GetSamplePosition(PositionT<double>& out, const Patch& p, unsigned i) const;

    /// Computes `direction_` from the edges of the patches.
    void CalcAngle();

    /// Computes the sizes, the intervals and `rect_`. False when the area's edges do not meet.
    bool CalcGeometry();

    /// Flags intervals that stray from their mean by the given levels, and widens `observed` by the deviations.
    /// Returns all the list's flags.
    ConfidenceFlags EvaluateConfidence(EvaluateConfidenceParameters& observed,
                                       const EvaluateConfidenceParameters& levels);

    /// Processing order: higher confidence, more patches, then the first patch's y and x. Empty lists come last.
    bool operator<(const PatchList& other) const;

    /// Writes a table of the patches; a negative index is left out of the heading.
    void Dump(std::ostream& os, int index) const;
};

} // namespace ZR

/// `PatchList::CoordTransform` on every list.
void CoordTransform(std::vector<ZR::PatchList>& lists, const cv::Mat& m);

/// A new empty vector, to be freed with `DeletePatchListVector`.
std::vector<ZR::PatchList>* CreatePatchListVector();

/// Frees the vector, if any, and clears the pointer.
void DeletePatchListVector(std::vector<ZR::PatchList>*& v);
