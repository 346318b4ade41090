/*
 * Writes the fitter's state to the log and draws its line groups into an image, changing nothing
 * in the fitter. Flag bytes of lines and of groups go through one speller, each kind with its own
 * letter table. The group dump and the drawing follow the groups' pointers into the line array, so
 * they must run after CreateLineGroups and before SetLines replaces the lines.
 */
#include "patches/PatchLineFitter.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <string>

namespace {

using LineGroup = PatchLineFitter::LineGroup;

struct FlagLetter {
    std::uint8_t flag;
    char letter;
};

constexpr auto kLineLetters = std::to_array<FlagLetter>({{LINE_F_EDGE_HIGH, ']'},
                                                         {LINE_F_EDGE_SINGLE, '|'},
                                                         {LINE_F_CENTER, 'C'},
                                                         {LINE_F_EDGE_LOW, '['},
                                                         {LINE_F_NOISE, 'N'},
                                                         {LINE_F_INTERPOLATED, 'I'},
                                                         {LINE_F_EXTRAPOLATED, 'X'}});

constexpr auto kGroupLetters = std::to_array<FlagLetter>({{LineGroup::GROUP_EDGE_HIGH, ']'},
                                                          {LineGroup::GROUP_FITTED, '|'},
                                                          {LineGroup::GROUP_EDGE_LOW, '['},
                                                          {0x40, 'S'},
                                                          {0x80, 'M'},
                                                          {LineGroup::GROUP_NOISE, 'N'}});

// Letters come in the table's order, and a set bit without an entry adds nothing. A lone line that
// AssignEdges has marked as high, single and low edge spells "]|[".
std::string Spell(std::uint8_t flags, std::span<const FlagLetter> letters)
{
    std::string text;
    for (const auto& [flag, letter] : letters) {
        if (flags & flag)
            text += letter;
    }
    return text;
}

/// Logs a blank, and a line's index and flags.
void DumpLineFlag(std::uint8_t flags, unsigned index)
{
    Log_putc(' ');
    ZR_LOG("%u:%s", index, Spell(flags, kLineLetters).c_str());
}

} // namespace

// The suffix closes the line of counts, ahead of the statistics, so a line break passed there
// keeps the first of them off that line.
void PatchLineStatus::Dump(const char* prefix, const char* suffix) const
{
    if (!ZR::IsLogOpen())
        return;
    Log_puts(prefix);
    Log_printf("[#Patch:%u #Fit:%u #Noise:%u #Missing:%u]", nPatches, nFittedLines, nNoiseLines, nMissingLines);
    Log_puts(suffix);
    patchSizeStat.Dump("patchSizeStat:", "\n");
    patchIntervalStat.Dump("patchIntervalStat:", "\n");
    gapSizeStat.Dump("gapSizeStat:", "\n");
}

void PatchLineFitter::DumpGroups(const char* title) const
{
    if (!ZR::IsLogOpen())
        return;
    Log_puts("LineGroups");
    if (title)
        Log_printf(" (%s)", title);
    Log_puts(":\n");

    unsigned lineNo = 0;
    for (unsigned index = 0; const LineGroup& group : lineGroups_) {
        Log_printf("[%u] ID:%u %p %p %p #P:%u #L:%u ", index++, group.id, static_cast<const void*>(&group),
                   static_cast<void*>(group.first), static_cast<void*>(group.last), group.nPatches, group.nLines);
        // The spelled string is a temporary that lives until this call ends, so its pointer must
        // not be kept.
        Log_puts(group.flags == 0 ? "-" : Spell(group.flags, kGroupLetters).c_str());
        // A line left out of its group, as one askew beside an edge, is in none: each group counts on from its first.
        lineNo = group.first->lineId_;
        for (const LineEquation* pLine = group.first; pLine <= group.last; ++pLine, ++lineNo) {
            // SetLines numbers the lines by position, so stepping through the array must meet
            // consecutive ids.
            ZR_ASSERT(lineNo == pLine->lineId_);
            DumpLineFlag(pLine->flag, lineNo);
        }
        Log_putc('\n');
    }
}

void PatchLineFitter::DumpLineFlagList(const std::vector<LineEquation>& lines) const
{
    for (unsigned index = 0; const LineEquation& line : lines)
        DumpLineFlag(line.flag, index++);
    Log_putc('\n');
}

void PatchLineFitter::DumpLineFlagList(const std::vector<std::uint8_t>& flags) const
{
    for (unsigned index = 0; const std::uint8_t lineFlags : flags)
        DumpLineFlag(lineFlags, index++);
    Log_putc('\n');
}

void PatchLineFitter::DrawGroups(cv::Mat& image) const
{
    const cv::Scalar orange(0, 128, 255);
    constexpr int kThickness = 3;

    const ZR::Axis axis = vertical_ ? ZR::Axis::X : ZR::Axis::Y;
    const cv::Point centre(image.cols / 2, image.rows / 2);
    // Intercepts count from the image's centre, where a line's slope adds nothing, so the
    // intercept alone places the point. For vertical lines in an image 800 pixels wide, -120.4
    // gives 400 - 120.4 = 279.6, drawn at x = 280.
    const auto pointOf = [&](const LineEquation* line) {
        return ZR::PointOn(axis, ZR::RoundToInt(line->intercept + ZR::Coord(centre, axis)),
                           ZR::Coord(centre, ZR::Other(axis)));
    };
    // A group of one line has both ends at the same point and shows as a dot; several lines show
    // as a bar from the first to the last.
    for (const LineGroup& group : lineGroups_)
        cv::line(image, pointOf(group.first), pointOf(group.last), orange, kThickness, cv::LINE_8);
}
