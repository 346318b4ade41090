// MeasurementSequencer: its dumps and pictures.

#include "extractor/MeasurementSequencer.h"

#include "Bounds.h"
#include "debug/DebugImage.h"
#include "debug/DebugText.h"
#include "debug/Drawing.h"
#include "debug/Overlay.h"
#include "debug/OverlayColors.h"
#include "extractor/PatchPosExtractor.h"
#include "foundation/LocalTime.h"

#include <array>
#include <sstream>

namespace {

using Point = ZR::PositionT<int>;

const cv::Scalar kRed(0, 0, 255);
constexpr int kThin = 1;
constexpr int kThick = 3;
constexpr int kPatchRadius = 8;
constexpr int kSampleRadius = 4;

/// Lets one routine serve vectors of records and vectors of pointers to them.
template <typename T>
const T& Referent(const T& record)
{
    return record;
}

// Partial ordering prefers this overload for a pointer element, as T* is more specialised than T.
// The pointer is dereferenced unchecked, so a vector of pointers must hold no null.
template <typename T>
const T& Referent(T* const& pointer)
{
    return *pointer;
}

template <typename Elements>
void DumpElements(const Elements& elements)
{
    // With the log closed the whole walk is skipped, so no prefix is formatted for nothing.
    if (!ZR::IsLogOpen())
        return;
    for (unsigned index = 0; const auto& element : elements)
        Referent(element).Dump(cv::format("[%u] ", index++).c_str(), "\n");
}

// Letters come out in the order of the table, not of the bits. The dash stands in each text: a
// patch with no flags gives "-", one with kRightmost and kLast gives "-]L". All twelve entries
// together just fill the %-12s column of DumpPatch_txt.
std::string PatchFlagsToString(std::uint16_t flags)
{
    using namespace ZR::PatchFlag;
    constexpr std::uint16_t kAlways = 0;
    constexpr std::pair<std::uint16_t, char> kLetters[] = {{kLeftmost, '['},  {kLeftward, '<'},  {kAlways, '-'},
                                                           {kRightward, '>'}, {kRightmost, ']'}, {kFirst, 'F'},
                                                           {kLast, 'L'},      {kCorrected, 'C'}, {kCalibrateAfter, '0'},
                                                           {kDone, 'D'},      {kMarginal, 'M'},  {kInvalid, 'I'}};

    std::string text;
    for (const auto& [bit, letter] : kLetters) {
        // Comparing with the bit, rather than testing for nonzero, is what lets the kAlways entry
        // match: (flags & 0) == 0 holds for whatever flags.
        if ((flags & bit) == bit)
            text += letter;
    }
    return text;
}

void DumpPatch_txt(const ZR::Patch& p, unsigned index, std::ostream& os)
{
    // Kept between calls and shared by all tables, so the log hears of a row only when it is
    // longer than those before it.
    static int maxLength = 0;
    // Taking the correction off again gives the position before it: a center.x of 105.5 with a
    // correction of 2.5 prints X 103.00 and X' 105.50.
    const auto scanned = p.center - p.correction;
    const int length = osprintf(os, "%4u %04X %-12s %5d %3d %3d %3d  %6.2f %6.2f  %7.2f %7.2f  %7.2f %7.2f\n", index,
                                p.flags, PatchFlagsToString(p.flags).c_str(), p.area, p.row, p.column, p.sampleId,
                                p.correction.x, p.correction.y, scanned.x, scanned.y, p.center.x, p.center.y);
    if (length > maxLength) {
        maxLength = length;
        Log_printf("%s: maxLength -> %u\n", __func__, static_cast<unsigned>(maxLength));
    }
}

// The thirteen fields must stay in step with the heading that SaveCsvTable writes. %G keeps six
// significant digits and drops trailing zeros.
void DumpPatch_csv(const ZR::Patch& p, unsigned index, std::ostream& os)
{
    const auto scanned = p.center - p.correction;
    osprintf(os, "%u,0x%04X,\"%s\",%d,%d,%d,%u,%G,%G,%G,%G,%G,%G\n", index, p.flags,
             PatchFlagsToString(p.flags).c_str(), p.area, p.row, p.column, p.sampleId, p.correction.x, p.correction.y,
             scanned.x, scanned.y, p.center.x, p.center.y);
}

// The table is built in memory and handed over as one text. A null comment leaves out its line,
// and an empty vector still gives the heading. The heading's widths follow the format in
// DumpPatch_txt, so change both together.
template <typename Patches>
void SaveTextTable(const std::string& name, const Patches& patches, const char* comment)
{
    if (!ZR::IsLogOpen())
        return;
    std::ostringstream table;
    table << '\n';
    if (comment)
        table << comment << '\n';
    table << '\n'
          << " No. Flgs  FlagString  Chart Row Col Smp    dx     dy       X       Y        X'      Y'\n"
             "---- ---- ------------ ----- --- --- ---  ------ ------  ------- -------  ------- -------\n";
    for (unsigned index = 0; const auto& patch : patches)
        DumpPatch_txt(Referent(patch), index++, table);
    DBG_SAVE_TEXT(table.str(), name, false, ".txt", true);
}

template <typename Patches>
void SaveCsvTable(const std::string& name, const Patches& patches)
{
    static unsigned calls = 0; // One count for each kind of vector.
    if (!ZR::IsLogOpen())
        return;
    std::ostringstream table;
    table << "No.,Flags,FlagStr,Chart,Row,Col,SampleID,dx,dy,X,Y,X',Y'\n";
    for (unsigned index = 0; const auto& patch : patches)
        DumpPatch_csv(Referent(patch), index++, table);

    const std::tm now = ZR::LocalTime(std::time(nullptr));
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The count goes up only when
    // a table is written, starting at 1, and tells apart tables of one kind saved under one name
    // within the same second.
    const std::string stamped = cv::format("%s_%d%02d%02d_%02d%02d%02d_%u", name.c_str(), now.tm_year + 1900,
                                           now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec, ++calls);
    DBG_SAVE_TEXT(table.str(), stamped, false, ".csv", true);
}

// Relies on the patches being in measuring order: the box gathers centres from a kFirst patch on
// and is drawn at the kLast one. A run without kLast draws nothing, and a patch with both flags
// gets a box of its own.
template <typename Patches>
void DrawRailBoxes(cv::Mat& image, const Patches& patches)
{
    constexpr int kClearance = 9;
    ZR::RectL box = ZR::kEmptyBounds;
    for (const auto& entry : patches) {
        const ZR::Patch& patch = Referent(entry);
        if (patch.HasFlag(ZR::PatchFlag::kFirst))
            box = ZR::kEmptyBounds;
        ZR::Widen(box, ZR::Truncated(patch.center));
        if (patch.HasFlag(ZR::PatchFlag::kLast))
            DrawRectL(image, ZR::Grown(box, kClearance, kClearance), nullptr, gl_RailLineColor, kThin);
    }
}

// On entry `flags` holds those of the patch measured before this list, on return those of its last
// patch, so a path can go on over several calls. An empty list leaves them as they were.
template <typename Patches>
void DrawPath(cv::Mat& image, unsigned& flags, const Patches& patches, const Point* start, bool lowResolution)
{
    if (patches.empty())
        return;
    // Drawn ahead of the path, so that the path lies on top of the boxes.
    if (!lowResolution)
        DrawRailBoxes(image, patches);

    // Without a start the path begins at the first centre, and its first step has no length unless
    // a calibration comes before it.
    Point from = start ? *start : ZR::AddHalfAndTruncate(Referent(patches.front()).center);
    for (const auto& entry : patches) {
        const ZR::Patch& patch = Referent(entry);
        const Point to = ZR::AddHalfAndTruncate(patch.center);
        // The flag belongs to the patch just left, so the way to the next one leads over the
        // image's left edge at the old height: from (300, 40) to (50, 80) it runs through (0, 40).
        if (flags & ZR::PatchFlag::kCalibrateAfter) {
            const std::array detour{from, Point{0, from.y}, to};
            DrawPolyline(image, detour.data(), detour.size(), false, gl_CalibrationLocusColor, kThin);
        } else {
            const std::array step{from, to};
            DrawPolyline(image, step.data(), step.size(), false, gl_LocusColor, lowResolution ? kThin : kThick);
        }
        // Updated only after the step is drawn, since a patch's kCalibrateAfter concerns the step
        // that leaves it.
        flags = patch.flags;
        from = to;
    }
}

} // namespace

void MeasurementSequencer::SequenceElement::Dump(const char* prefix, const char* suffix) const
{
    Log_puts(prefix);
    ZR_LOG("[Chart:%u PatchList:%u Row:%u Leftmost:%u Rightmost:%u #Valid:%u Flags:%02X BBox", chart, patchList, row,
           leftmost, rightmost, validCount, flags);
    // The suffix closes the bracket that the log line above opened.
    bbox.Dump(nullptr, "]");
    Log_puts(suffix);
}

void MeasurementSequencer::DumpSequenceElements(const std::vector<SequenceElement>& elements)
{
    DumpElements(elements);
}

void MeasurementSequencer::DumpSequenceElements(const std::vector<SequenceElement*>& elements)
{
    DumpElements(elements);
}

// Null stands for the sequencer's own sequence_. An empty vector is not null and gives a table
// without rows.
void MeasurementSequencer::DumpPatches(const std::string& name, const char* comment,
                                       const std::vector<ZR::Patch*>* patches) const
{
    SaveTextTable(name, patches ? *patches : sequence_, comment);
}

// Works on the given records alone and reads nothing of a sequencer.
void MeasurementSequencer::DumpPatches(const std::string& name, const std::vector<ZR::Patch>& patches,
                                       const char* comment)
{
    SaveTextTable(name, patches, comment);
}

// Null selects sequence_, as in DumpPatches.
void MeasurementSequencer::DumpPatchesToCSV(const std::string& name, const std::vector<ZR::Patch*>* patches) const
{
    SaveCsvTable(name, patches ? *patches : sequence_);
}

void MeasurementSequencer::DumpPatchesToCSV(const std::string& name, const std::vector<ZR::Patch>& patches)
{
    SaveCsvTable(name, patches);
}

void MeasurementSequencer::CreateDebugImage(const std::string& name, const PatchPosExtractor& extractor,
                                            const std::vector<ZR::Patch*>* patches, const Point* start) const
{
    constexpr float kContrast = 0.25F;
    if (!ZR::IsLogOpen())
        return;
    cv::Mat image;
    CreateWhitenedColorImage(image, extractor.GetRawImage(), kContrast);
    DrawPaperRect(image, false, extractor, gl_PaperEdgeColor, kThick);
    // No patch comes before the first one, so the path starts without a calibration detour.
    unsigned flags = 0;
    // Each mode other than Normal is drawn as low resolution: thin path, no rail boxes.
    DrawResult(image, flags, patches, start, extractor.GetResolutionMode() != ResolutionMode::Normal);
    DBG_SAVE_IMAGE_(image, name);
}

// The order sets what lies on top: rectangles, then rails and path, then centres. The list is
// chosen once, so all three show the same patches.
void MeasurementSequencer::DrawResult(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch*>* patches,
                                      const Point* start, bool lowResolution) const
{
    const std::vector<ZR::Patch*>& drawn = patches ? *patches : sequence_;
    DrawPatchRects(image, drawn, kRed, kThin);
    DrawRailsAndLocus(image, flags, &drawn, start, lowResolution);
    DrawPatchCenters(image, drawn, kRed, kPatchRadius);
}

// For records rather than pointers; the centres get the smaller radius, 4 instead of 8.
void MeasurementSequencer::DrawResult(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch>& patches,
                                      const Point* start, bool lowResolution)
{
    DrawPatchRects(image, patches, kRed, kThin);
    DrawRailsAndLocus(image, flags, patches, start, lowResolution);
    DrawPatchCenters(image, patches, kRed, kSampleRadius, nullptr);
}

// Draws the path without rectangles and centres; null again means sequence_.
void MeasurementSequencer::DrawRailsAndLocus(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch*>* patches,
                                             const Point* start, bool lowResolution) const
{
    DrawPath(image, flags, patches ? *patches : sequence_, start, lowResolution);
}

void MeasurementSequencer::DrawRailsAndLocus(cv::Mat& image, unsigned& flags, const std::vector<ZR::Patch>& patches,
                                             const Point* start, bool lowResolution)
{
    DrawPath(image, flags, patches, start, lowResolution);
}
