#pragma once

#include "foundation/PatchList.h"

#include <opencv2/core.hpp>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class PatchPosExtractor;

namespace ZR {

/// The bounding box of nothing: any point widens it to that point.
inline constexpr RectL kEmptyBounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};

} // namespace ZR

/// When the head goes back to the left edge for a calibration. It does so only at the end of a leftward rail, and both
/// limits count from the start or the last calibration.
struct MeasurementSequencerOptions {
    double maxCalibPathLength = 500.0;           ///< The head's path in millimetres; 0 or less for no limit.
    std::uint32_t maxCalibLeftwardRailCount = 0; ///< 0 for no limit.
};

/// The options with which the SDK measures.
inline constexpr MeasurementSequencerOptions kMeasurementSequencerOptions;

inline const cv::Scalar gl_LocusColor(0, 96, 255);             ///< The head's path.
inline const cv::Scalar gl_CalibrationLocusColor(192, 192, 0); ///< Its detour for a calibration.
inline const cv::Scalar gl_RailLineColor(0, 128, 0);           ///< The box round a rail.

/// Plans the order in which the head visits the valid patches of an extractor. Patch rows at about the same height
/// make a rail, which the head travels in one sweep from the end nearer to it. Positions are scan pixels.
class MeasurementSequencer {
public:
    /// The valid patches of one row of one list.
    struct SequenceElement {
        static constexpr std::uint8_t kFirstOfRail = 0x01;
        static constexpr std::uint8_t kLastOfRail = 0x02;
        static constexpr std::uint8_t kInRail = 0x80;

        ZR::RectL bbox = ZR::kEmptyBounds; ///< Round the patches' centres.
        std::uint16_t chart = 0;           ///< The patches' area index.
        std::uint16_t patchList = 0;       ///< The list's position among the extractor's lists.
        std::uint16_t row = 0;
        std::uint16_t leftmost = 0; ///< The column of the first valid patch.
        std::uint16_t rightmost = 0;
        std::uint16_t validCount = 0;
        std::uint8_t flags = 0;

        /// Describes a row of the list; false when it has no valid patch.
        bool Set(ZR::PatchList& list, unsigned listIndex, int rowNumber);

        /// Orders by top, then left.
        bool operator<(const SequenceElement& other) const;

        /// Logs the element between two texts, either of which may be null.
        void Dump(const char* prefix, const char* suffix) const;
    };

    explicit MeasurementSequencer(PatchPosExtractor* owner);
    MeasurementSequencer(const MeasurementSequencer&) = delete;
    MeasurementSequencer& operator=(const MeasurementSequencer&) = delete;

    /// Plans the sequence afresh and rewrites the flags of every valid patch. Null keeps the options in force.
    /// Returns SUCCESS, or THERE_IS_NO_DATA with an empty sequence when no patch is valid.
    int Optimize(const MeasurementSequencerOptions* options);

    /// The steps of Optimize(), in their order.
    void ConvertPatchListsToElements();
    void ExtractRailLines();
    void DeterminePatchSequence();

    /// The owner's valid patches in measuring order.
    const std::vector<ZR::Patch*>& Sequence() const { return sequence_; }
    std::vector<ZR::Patch*>& Sequence() { return sequence_; }

    /// Forgets the plan. It points into the owner's lists, so the owner calls this whenever it replaces them.
    void Clear();

    /// The owner's list to which an element belongs.
    ZR::PatchList& GetPatchList(const SequenceElement* element) const;

    static bool CompareLeft(const SequenceElement* a, const SequenceElement* b) { return a->bbox.left < b->bbox.left; }

    // Debug output. Files and dumps are written only while the algorithm log is open.
    // Null `patches` stand for the whole sequence.

    static void DumpSequenceElements(const std::vector<SequenceElement>& elements);
    static void DumpSequenceElements(const std::vector<SequenceElement*>& elements);

    /// Writes a table of the patches to a numbered text file, under a comment unless that is null.
    void DumpPatches(const std::string& name, const char* comment,
                     const std::vector<ZR::Patch*>* patches = nullptr) const;
    static void DumpPatches(const std::string& name, const std::vector<ZR::Patch>& patches, const char* comment);

    /// Writes the same table to a CSV file, whose name also carries the time.
    void DumpPatchesToCSV(const std::string& name, const std::vector<ZR::Patch*>* patches = nullptr) const;
    static void DumpPatchesToCSV(const std::string& name, const std::vector<ZR::Patch>& patches);

    /// Saves the extractor's raw scan with DrawResult() over it.
    void CreateDebugImage(const std::string& name, const PatchPosExtractor& extractor,
                          const std::vector<ZR::Patch*>* patches = nullptr,
                          const ZR::PositionT<int>* start = nullptr) const;

    /// Draws the patches' outlines, DrawRailsAndLocus() and their centres.
    void DrawResult(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch*>* patches,
                    const ZR::PositionT<int>* start, bool lowResolution) const;
    static void DrawResult(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch>& patches,
                           const ZR::PositionT<int>* start, bool lowResolution);

    /// Draws the head's path from `start` (null: the first patch) and, at normal resolution, a box round each rail.
    /// `flags` carries the flags of the last patch drawn from one call to the next; it starts as 0.
    void DrawRailsAndLocus(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch*>* patches,
                           const ZR::PositionT<int>* start, bool lowResolution) const;
    static void DrawRailsAndLocus(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch>& patches,
                                  const ZR::PositionT<int>* start, bool lowResolution);

private:
    using Elements = std::vector<SequenceElement*>;

    Elements RailCandidates(std::vector<SequenceElement>::iterator highest);
    void AppendRail(Elements candidates);
    std::vector<ZR::Patch*> PatchesOfRail(Elements::const_iterator first, Elements::const_iterator last) const;
    bool StartsAtRightEnd(const SequenceElement& first, const SequenceElement& last) const;

    PatchPosExtractor* owner_;
    MeasurementSequencerOptions options_;
    std::vector<SequenceElement> inElements_; ///< Every row, from the top down.
    Elements outElements_;                    ///< Into inElements_: rail after rail, each from left to right.
    std::vector<ZR::Patch*> sequence_;
    ZR::PositionT<int> head_ = ZR::kUnsetPosition<int>;
    int railBand_; ///< The height within which the centres of one rail lie.
};
