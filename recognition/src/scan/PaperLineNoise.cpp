/*
 * Finds narrow vertical streaks in the scanned paper and paints them over from the columns beside
 * them. CorrectPaperVLineNoise drives the work: it counts brightness steps between neighbouring
 * columns in a band of rows at the paper's top and in another at its bottom, turns the counts into
 * column ranges, merges both lists into noiseRanges_ and repairs image_ in place. cisPaperRect_
 * and cisRect_ must be set beforehand, since they bound the columns that are searched.
 */
#include "scan/PaperAreaExtraction.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

using NoiseRange = PaperAreaExtraction::NoiseRange;

constexpr int kBandHeight = 35;
constexpr int kMinStep = 13;     // grey levels between neighbouring columns
constexpr int kStrongCount = 13; // rows of the band with such a step that make a column noisy
constexpr int kWeakCount = 4;    // and that let it join a noisy neighbour
// Ranges with up to two columns between them are joined: one that ends at 12 takes in one that
// starts at 15, but not one that starts at 16.
constexpr int kMergeReach = 3;
constexpr int kMaxRepairWidth = 12;

/// In how many rows of a band the next column is much brighter, and much darker.
struct StepCounts {
    int brighter = 0;
    int darker = 0;

    int Total() const { return brighter + darker; }
};

// Column x + 1 is read too, so x must lie left of the image's last column. Rows outside the image
// are cut off, which leaves fewer rows to reach the same fixed counts.
StepCounts CountSteps(const cv::Mat& image, int x, int firstRow)
{
    StepCounts counts;
    for (int y = std::max(firstRow, 0); y < std::min(firstRow + kBandHeight, image.rows); ++y) {
        const int step = image.at<uchar>(y, x + 1) - image.at<uchar>(y, x);
        counts.brighter += step >= kMinStep;
        counts.darker += step <= -kMinStep;
    }
    return counts;
}

void LogCounts(const std::vector<StepCounts>& counts, int left, bool bottom)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("\nPaper-%s VLine noise pixel counts:\n", bottom ? "Bottom" : "Top");
    Log_putc('\n');
    Log_puts(" X   #Pos #Neg Diff  Max.\n---- ---- ---- ----- ----\n");
    int previous = -1;
    for (int i = 0; i < std::ssize(counts); ++i) {
        const auto [brighter, darker] = counts[i];
        const int larger = std::max(brighter, darker);
        const int smaller = std::min(brighter, darker);
        if (larger == 0)
            continue;
        if (previous >= 0 && i > previous + 1)
            Log_putc('\n');
        previous = i;
        Log_printf("%4d %4d %4d %+5d %4d ", left + i, brighter, darker, brighter - darker, larger);
        // The bar is as long as the larger count and starts with the smaller one: 3 brighter and
        // 10 darker rows give three plus signs, then seven minus signs.
        Log_putc(brighter < darker ? '+' : '-', smaller);
        Log_putc(brighter < darker ? '-' : '+', larger - smaller);
        Log_putc('\n');
    }
    Log_putc('\n');
}

/// Each run of noisy columns, widened over the slightly noisy ones beside it. The counts begin at column `left`.
std::vector<NoiseRange> FindRanges(const std::vector<StepCounts>& counts, int left)
{
    const auto runLength = [&](int from, int direction, int minCount) {
        int length = 0;
        for (int i = from; i >= 0 && i < std::ssize(counts) && counts[i].Total() >= minCount; i += direction)
            ++length;
        return length;
    };

    std::vector<NoiseRange> ranges;
    for (int i = 0; i < std::ssize(counts); ++i) {
        const int strong = runLength(i, 1, kStrongCount);
        if (strong == 0)
            continue;
        // On both sides the range takes in one column less than the slight noise reaches.
        const int first = i - std::max(runLength(i - 1, -1, kWeakCount) - 1, 0);
        const int last = i + strong - 1 + runLength(i + strong + 1, 1, kWeakCount);
        ranges.push_back({static_cast<std::uint16_t>(left + first), static_cast<std::uint16_t>(left + last)});
        ZR_LOG("Noise range: [%d, %d]\n", left + first, left + last);
        i = last;
    }
    return ranges;
}

// Draws a straight ramp between the columns on either side: with 100 on the left, 140 on the right
// and a width of 3, the pixels become 110, 120 and 130. At a border of the image the one neighbour
// serves for both ends, which gives a flat fill.
void Interpolate(std::span<uchar> row, const NoiseRange& range)
{
    const bool hasLeft = range.first > 0;
    const bool hasRight = range.last + 1U < row.size();
    if (!hasLeft && !hasRight) {
        ZR_ASSERT(false);
        return;
    }
    const double from = row[hasLeft ? range.first - 1 : range.last + 1];
    const double to = row[hasRight ? range.last + 1 : range.first - 1];
    const double step = (to - from) / (range.Width() + 1);
    double value = from;
    for (uchar& pixel : row.subspan(range.first, range.Width())) {
        value += step;
        pixel = static_cast<uchar>(ZR::RoundToInt(value));
    }
}

} // namespace

bool PaperAreaExtraction::NoiseRange::Merge(const NoiseRange& other)
{
    ZR_LOG("Merge([%u %u], [%u %u])", first, last, other.first, other.last);
    const bool touches = other.first >= first ? other.first <= last + kMergeReach : first <= other.last + kMergeReach;
    const bool merges = IsEmpty() || touches;
    if (IsEmpty())
        *this = other;
    else if (touches)
        *this = {std::min(first, other.first), std::max(last, other.last)};
    ZR_LOG(" -> %s [%u %u]\n", merges ? "T" : "F", first, last);
    return merges;
}

void PaperAreaExtraction::CorrectPaperVLineNoise()
{
    const LogScope trace(__func__, LogExit::Plain);
    cisPaperRect_.Dump("cisPaperRect_", "\n");
    // Both searches must come before the erasure, as they read the same image_ that it changes.
    DetectPaperVLineNoise(topNoiseRanges_, false);
    DetectPaperVLineNoise(bottomNoiseRanges_, true);
    MergeNoiseRanges(noiseRanges_, topNoiseRanges_, bottomNoiseRanges_);
    EraseVLineNoise();
}

void PaperAreaExtraction::DetectPaperVLineNoise(std::vector<NoiseRange>& ranges, bool bottom)
{
    const int left = std::max((bottom ? cisPaperRect_.LB : cisPaperRect_.LT).x, cisRect_.left);
    const int right = std::min((bottom ? cisPaperRect_.RB : cisPaperRect_.RT).x, cisRect_.right);
    cisRect_.Dump("cisRect_", "\n");
    ZR_LOG("left:%d right:%d width:%d\n", left, right, right - left);

    std::vector<StepCounts> counts;
    for (int x = left; x < right; ++x) {
        const int outermost = FirstRowInside(bottom, x);
        // The band reaches inwards from the outermost row: with row 100 at the top it covers rows
        // 100 to 134, with row 500 at the bottom rows 466 to 500.
        counts.push_back(CountSteps(image_, x, bottom ? outermost - (kBandHeight - 1) : outermost));
    }
    LogCounts(counts, left, bottom);
    ranges = FindRanges(counts, left);
}

void PaperAreaExtraction::MergeNoiseRanges(std::vector<NoiseRange>& merged, const std::vector<NoiseRange>& first,
                                           const std::vector<NoiseRange>& second)
{
    const LogScope trace(__func__, LogExit::Plain);
    std::vector<NoiseRange> ordered;
    // The pass below compares each range with the current one alone, so it needs them in order of
    // their first column; the merge in turn needs both inputs in that order already.
    std::ranges::merge(first, second, std::back_inserter(ordered), {}, &NoiseRange::first, &NoiseRange::first);

    merged.clear();
    const auto finish = [&merged](const NoiseRange& range) {
        // The width is judged after merging, so narrow ranges can be dropped together: [10, 16]
        // and [18, 24] become [10, 24], 15 columns wide, and stay in the image.
        if (range.Width() <= kMaxRepairWidth)
            merged.push_back(range);
        else
            ZR_LOG("Warning: Too thick line noise %u-%u(%u): Left unerased.\n", range.first, range.last, range.Width());
    };
    NoiseRange current;
    for (const NoiseRange& next : ordered) {
        if (!current.Merge(next)) {
            finish(current);
            current = next;
        }
    }
    if (!current.IsEmpty())
        finish(current);

    DumpNoiseRanges(first, "Src1:");
    DumpNoiseRanges(second, "Src2:");
    DumpNoiseRanges(merged, "Dest:");
}

void PaperAreaExtraction::DumpNoiseRanges(const std::vector<NoiseRange>& ranges, const char* title)
{
    if (!ZR::IsLogOpen())
        return;
    Log_puts(title);
    for (const NoiseRange& range : ranges)
        Log_printf(" %u-%u(%u)", range.first, range.last, range.Width());
    Log_putc('\n');
}

void PaperAreaExtraction::EraseVLineNoise()
{
    // Repairs run over the full height of the image, not just the bands in which the streaks were
    // found. Merged ranges keep at least three columns between them, so no repair takes its levels
    // from a column of another range.
    for (int y = 0; y < image_.rows; ++y) {
        for (const NoiseRange& range : noiseRanges_)
            Interpolate({image_.ptr(y), static_cast<std::size_t>(image_.cols)}, range);
    }
}
