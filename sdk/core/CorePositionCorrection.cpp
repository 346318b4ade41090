// The core's part in a measurement: choosing the strips that are scanned again, and correcting their patches.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "core/ResultTables.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/Numeric.h"
#include "foundation/PatchKey.h"
#include "store/PatchDumps.h"

#include <algorithm>
#include <climits>
#include <span>

namespace kq5 {
namespace {

using PatchPosition = CVelmarchCore::PatchPosition;

// A strip reaches one patch size above its centres, and one and a half below. Sizes are in 0.01 mm.
constexpr std::uint32_t kLeastPatchSize = 470;
// The two bounds keep the margins finite for odd area data: a patch asks for about 55 to 390 lines
// above its centre and 83 to 585 below it.
constexpr std::uint32_t kGreatestPatchSize = 3300;
// Lines per 0.01 mm: 300 lines to the inch divided by 2540. The factor below is this one times
// 1.5.
constexpr float kLinesAbovePerSize = 0.11811024f;
constexpr float kLinesBelowPerSize = 0.17716536f;
// First and last line both belong to a strip, so a full strip that starts at line s ends at s +
// kStripReach.
constexpr int kStripReach = CVelmarchCore::kStripLines - 1;

/// Far beyond any scan, but small enough to calculate with.
constexpr float kFarthestLine = 1e6f;

/// A patch that no strip has corrected yet.
struct PendingPatch {
    unsigned position; ///< In the measuring sequence.
    // Refers into the record, so the record has to outlive the list and keep its entries in place.
    const PatchPosition& entry;
    // Clamped to kFarthestLine on both sides, unlike entry.y, which the log prints as stored.
    float y;
    float size;
};

/// The entries of an area follow those of the areas before it, whatever numbers their keys carry.
float PatchSizeAt(const tZEZ_PatchPositionData& record, unsigned index)
{
    // The running end is 64 bits wide so that adding up the counts does not wrap. With areas of 24
    // and 10 patches, index 23 is still below the first end, while index 24 falls to the second
    // area.
    std::uint64_t end = 0;
    for (const auto& area : std::span(record.areas, std::min(record.areaCount, AREA_MAX))) {
        end += area.patchCount;
        if (index < end)
            return static_cast<float>(
                std::clamp(std::max(area.patchHeight, area.intervalY), kLeastPatchSize, kGreatestPatchSize));
    }
    // An index beyond the last area gets the smallest size instead of an error.
    return kLeastPatchSize;
}

/// The next patches of the sequence, up to the end of their rail.
std::vector<PendingPatch> PendingPatches(const tZEZ_PatchPositionData& record, unsigned from, unsigned maxPatches)
{
    std::vector<PendingPatch> patches;
    // The stored count is capped, because it bounds the reads from the sequence table.
    const unsigned end = std::min(record.wholeSequenceCount, PATCH_MAX);
    for (unsigned position = from; position < end && patches.size() < maxPatches; ++position) {
        const unsigned index = record.sequence[position];
        // The range test has to come first, as it guards the read of the entry. Skipped positions
        // do not count towards maxPatches.
        if (index >= PATCH_MAX || record.patches[index].positionSamples != 0)
            continue;
        const PatchPosition& entry = record.patches[index];
        patches.push_back(
            {position, entry, std::clamp(entry.y, -kFarthestLine, kFarthestLine), PatchSizeAt(record, index)});
        // Tested after the push, so the patch that ends the rail is still part of the list.
        if (entry.wholeFlags & ZR::PatchFlag::kLast)
            break;
    }
    return patches;
}

/// One end of a strip, and the margin of the patch that put it there.
struct StripEdge {
    int line;
    float margin = 0;
};

StripEdge TopEdge(std::span<const PendingPatch> patches)
{
    StripEdge edge{INT_MAX};
    for (const auto& [position, entry, y, size] : patches) {
        const float margin = size * kLinesAbovePerSize;
        const int top = ZR::AddHalfAndTruncate(std::trunc(y) - margin);
        if (top < edge.line)
            edge = {top, margin};
        SDKLOG_printf("[%u] area:%u row:%u col:%u WF:%02X X:%G Y:%G H:%Gmm T:%d\n", position, entry.key.area,
                      entry.key.row, entry.key.column, entry.wholeFlags, entry.x, entry.y, size * 0.01, top);
    }
    return edge;
}

StripEdge BottomEdge(std::span<const PendingPatch> patches, int topLine)
{
    StripEdge edge{topLine};
    for (const auto& [position, entry, y, size] : patches) {
        const float margin = size * kLinesBelowPerSize;
        const int bottom = ZR::AddHalfAndTruncate(static_cast<float>(ZR::AddHalfAndTruncate(y)) + margin);
        if (bottom > edge.line)
            edge = {bottom, margin};
        SDKLOG_printf("[%u] area:%u row:%u col:%u WF:%02X X:%G Y:%G\n", position, entry.key.area, entry.key.row,
                      entry.key.column, entry.wholeFlags, entry.x, entry.y);
    }
    return edge;
}

/// A strip that was cut short at the bottom grows upwards, until it is as high as its two margins.
int FirstLine(const StripEdge& top, const StripEdge& bottom, int lastLine)
{
    const int lacking = ZR::AddHalfAndTruncate(top.margin + bottom.margin) - (lastLine - top.line + 1);
    return std::max({top.line - std::max(lacking, 0), lastLine - kStripReach, 0});
}

void AppendPatchSequence(CBuffer& buffer, std::span<const ZR::Patch> corrected)
{
    SDKLOG_printf("%s(#CorrectedPoints:%u) start\n", __func__, static_cast<unsigned>(corrected.size()));
    for (const ZR::Patch& patch : corrected) {
        SDKLOG_printf("Patch[area:%u row:%u col:%u sampleId:%u]\n", patch.area, patch.row, patch.column,
                      patch.sampleId);
        // Value-initialised, so the fields that are not set below are zero.
        PatchPosition sample{};
        sample.x = static_cast<float>(patch.center.x);
        sample.y = static_cast<float>(patch.center.y);
        sample.key = ZR::KeyOf(patch);
        sample.localFlags = patch.flags;
        // The same field that PendingPatches tests for zero in the record.
        sample.positionSamples = patch.sampleId;
        // A refused sample is logged and the loop goes on, so one unknown key does not cost the
        // strip its other patches.
        if (!buffer.AppendPatchSequence(sample))
            SDKLOG_printf("Assertion failed: Patch[area:%u row:%u col:%u] not found!\n", patch.area, patch.row,
                          patch.column);
    }
    SDKLOG_printf("%s end\n", __func__);
}

constexpr const char* kCorrection = "GetCorrectionPatchPosition";

} // namespace

int CVelmarchCore::SetMeasurementMode(KQ5_eMeasurementMode mode)
{
    const auto lock = LockRecognition();
    if (!m_pPatchExtractor)
        return err::kNoExtractor;
    // The whole mode is kept, not just its resolution bits, because correctStrip tests
    // MEASUREMENT_MODE_FLAG in it. Without an extractor the old mode stays.
    m_measurementMode = mode;
    m_pPatchExtractor->SetResolutionMode(static_cast<ResolutionMode>(mode & MEASUREMENT_RESOLUTION_MASK));

    const PatchLists& lists = m_pPatchExtractor->cisPatchLists_;
    // The area at index i takes its sample grid from the list at index i, so record and lists must
    // come from the same detection.
    m_pBuffer->WithPatchPositionData([&](tZEZ_PatchPositionData& record) {
        for (std::size_t i = 0; i < std::min<std::size_t>(lists.size(), AREA_MAX); ++i)
            SetSampleGrid(record.areas[i], lists[i]);
    });
    return 0;
}

// Chooses the next strip and how many patches it serves. On success sequenceIndex moves past them,
// ready for the next call; on false the three in-out arguments are left as they were. The incoming
// start is logged but does not affect the choice.
bool CVelmarchCore::DetermineNextLocalImageBottom(const tZEZ_PatchPositionData* record, unsigned maxPatches,
                                                  unsigned& sequenceIndex, int& start, int& end)
{
    SDKLOG_printf("%s(maxPatches:%u seqIndex:%u startY:%d)\n", __func__, maxPatches, sequenceIndex, start);
    const std::vector<PendingPatch> pending = PendingPatches(*record, sequenceIndex, maxPatches);
    const StripEdge top = TopEdge(pending);
    SDKLOG_printf("#Patches:%u seqIndex:%u (currentStartY:%d) maxStartY:%d\n", static_cast<unsigned>(pending.size()),
                  sequenceIndex, start, top.line);
    if (pending.empty())
        return false;

    // Measured from the smallest y in the list, which need not be the first patch in sequence
    // order.
    const int lowestLine = ZR::TruncateToInt(std::ranges::min_element(pending, {}, &PendingPatch::y)->y) + kStripReach;
    // Stops at the first patch whose centre lies too low, even if a later one would fit, because
    // sequenceIndex can only express an unbroken run.
    const std::span taken(pending.begin(), std::ranges::find_if(pending, [&](const PendingPatch& patch) {
                              return ZR::AddHalfAndTruncate(patch.y) > lowestLine;
                          }));
    const StripEdge bottom = BottomEdge(taken, top.line);
    // The bottom margin may be cut off here; FirstLine then makes up for it at the top.
    const int lastLine = std::min(bottom.line, lowestLine);
    const int firstLine = FirstLine(top, bottom, lastLine);
    const auto count = static_cast<unsigned>(taken.size());
    // Counts from the sequence position, not from the number taken: after positions 10, 11 and 14
    // the next call starts at 15.
    const unsigned next = taken.empty() ? sequenceIndex : taken.back().position + 1;
    SDKLOG_printf("#Patches:%u seqIndex:%u currentStartY:%d currentEndY:%d maxEndY:%d\n", count, next, firstLine,
                  lastLine, lowestLine);
    // Happens when the first patch in sequence order lies more than a strip below a later one.
    if (taken.empty())
        return false;

    sequenceIndex = next;
    start = firstLine;
    end = lastLine;
    SDKLOG_printf("%s -> #Patches:%u seqIndex:%u startY:%d endY:%d, height:%d)\n", __func__, count, next, start, end,
                  end - start + 1);
    return true;
}

// Works in two phases: a call with a null image prepares the extractor and empties the sequence,
// then one call per strip appends its corrections. The caller gets a pointer to the buffer's own
// vector, which is set even when the call fails and grows with later strips.
int CVelmarchCore::GetCorrectionPatchPosition(unsigned char* image, unsigned width, unsigned start, unsigned end,
                                              const std::vector<PatchPosition>*& sequence)
{
    SDKLOG_printf("%s(width:%u start:%u end:%u) start\n", __func__, width, start, end);
    const auto lock = LockRecognition();
    sequence = &m_pBuffer->GetPatchSequence();
    if (!m_pPatchExtractor)
        return SDKLOG_Result(__func__, err::kPositionCorrection);
    return SDKLOG_Result(__func__, image ? correctStrip(image, width, static_cast<int>(start), static_cast<int>(end))
                                         : prepareCorrection());
}

/// Strips arrive unconditioned, so the extractor needs the scan as it came to compare them with.
int CVelmarchCore::prepareCorrection()
{
    // Emptied before anything can fail, so samples of an earlier round do not mix with the new
    // ones.
    m_pBuffer->ClearPatchSequence();
    cv::Mat scan;
    if (const int result = GetImageData2(scan))
        return result;
    const ZR::tagChartPaper paper = GetChartPaper();
    return m_pPatchExtractor->SetCisWholeImage(scan, &paper, false, true, true) == SUCCESS ? 0
                                                                                           : err::kPositionCorrection;
}

int CVelmarchCore::correctStrip(const unsigned char* image, unsigned width, int start, int end)
{
    SDKLOG_printf("m_measurementMode: 0x%X\n", m_measurementMode);
    const unsigned flags = m_measurementMode & MEASUREMENT_MODE_FLAG ? LocalImageProcessing::kMeasureOnly : 0;
    std::vector<ZR::Patch> corrected;
    const int result = m_pPatchExtractor->MeasureLocalImageMisalignment(image, width, start, end, corrected, flags);
    SDKLOG_printf("MeasureLocalImageMisalignment -> %d(%s)\n", result, ZR::ResultName(result));
    // Kept apart from the other failures, so that the caller can tell lack of memory from a strip
    // that could not be measured.
    if (result == OUT_OF_MEMORY)
        return err::kPositionCorrectionMemory;
    // A strip in which no area is found is not an error: the call still returns 0.
    if (result != SUCCESS && result != AREA_NOT_FOUND) {
        SDKLOG_printf("%s: Error: MeasureLocalImageMisalignment returned %d\n", kCorrection, result);
        return err::kPositionCorrection;
    }

    const std::vector<PatchPosition>& sequence = m_pBuffer->GetPatchSequence();
    // Has to be read before the append, since sequence refers to the live vector. If it grows from
    // 40 to 52 entries, the dump shows the 12 from index 40 on.
    const auto known = static_cast<unsigned>(sequence.size());
    AppendPatchSequence(*m_pBuffer, corrected);
    SDKLOG_printf("%s:\n", kCorrection);
    SDKLOG_WithFile([&](std::FILE* file) {
        DumpPatchSequence(sequence, known, static_cast<unsigned>(sequence.size()) - known, file);
    });
    return 0;
}

} // namespace kq5
