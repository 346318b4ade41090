// How the vAro extractor tells a positioning bar from other print, and which of several it prefers.

#include "charts/vAroChartExtractor.h"

#include "ChartCutting.h"
#include "OrientedBox.h"
#include "charts/vAroMarkerDetection.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

using Bar = vAroPositioningBar;

/// The least differences in grey and in length that make one bar likelier than another.
constexpr int kTellingTones = 10;
constexpr double kTellingWidthRatio = 1.05;

// Both limits are allowed. The count comes from the labelling, so this test can turn an area down
// before any pixels are copied.
bool HasBarPixelCount(const tagLabelingArea& area)
{
    return std::cmp_less_equal(gl_nMinPosBarSize, area.pixelCount) &&
           std::cmp_less_equal(area.pixelCount, gl_nMaxPosBarSize);
}

/// From the first to the last sum above the threshold; both 0 without one.
ZR::Span SpanAbove(const std::vector<int>& sums, int threshold)
{
    const auto above = [&](int sum) { return sum > threshold; };
    const auto first = std::find_if(sums.begin(), sums.end(), above);
    if (first == sums.end())
        return {0, 0};
    const auto last = std::find_if(sums.rbegin(), sums.rend(), above);
    // The reverse iterator's distance to rend is one more than the index. For sums 0, 3, 9, 8, 2
    // and threshold 2 the span is 1 to 3, as a sum equal to the threshold does not count.
    return {static_cast<int>(first - sums.begin()), static_cast<int>(sums.rend() - last) - 1};
}

/// A labelled area without the skirts that blur and labelling add, and the sizes that it may have as a bar.
struct TrimmedBar {
    /// `ink` is the area's box, 1 on the pixels of the bar's tone.
    TrimmedBar(const cv::Rect& box, const cv::Mat& ink)
    {
        // The longer side gives the direction, and a square counts as vertical.
        const ZR::Axis axis = box.width > box.height ? ZR::Axis::X : ZR::Axis::Y;
        const int skirt = ZR::TruncateToInt(gl_nMinPosBarWidth * gl_dThres_PosBarSkirtDetect);
        // Each end is trimmed by the ink summed across the bar, each long edge by the ink summed
        // along it. A faint skirt has too few pixels of the tone to pass either threshold.
        const ZR::OrientedBox inBox{.along = SpanAbove(ZR::SumsAlong(ink, ZR::Other(axis)), skirt),
                                    .across = SpanAbove(ZR::SumsAlong(ink, axis), gl_nMinPosBarHeight)};
        // The spans count from the corner of the labelled box, so its origin is added to place the
        // bar in the paper image.
        rect = inBox.Corners(axis) + ZR::PositionT<int>{box.x, box.y};
        // The distance between the first and last positions, one less than the pixels covered: 1
        // to 3 gives 2. The size limits are compared with this value.
        size = rect.RB - rect.LT;

        const ZR::Span lengths{gl_nMinPosBarWidth, gl_nMaxPosBarWidth};
        const ZR::Span thicknesses{gl_nMinPosBarHeight, gl_nMaxPosBarHeight};
        // Length limits apply to the width of a horizontal bar but to the height of a vertical
        // one, so the two ranges change places with the axis.
        widths = ZR::Select(axis, lengths, thicknesses);
        heights = ZR::Select(axis, thicknesses, lengths);
    }

    bool HasBarSize() const { return widths.Contains(size.x) && heights.Contains(size.y); }

    // Names only the first limit that fails, testing width before height as HasBarSize does.
    void LogVerdict(int label) const
    {
        if (!widths.Contains(size.x))
            ZR_LOG("width(=%d) out of range [%d, %d]\n", size.x, widths.first, widths.last);
        else if (!heights.Contains(size.y))
            ZR_LOG("height(=%d) out of range [%d, %d]\n", size.y, heights.first, heights.last);
        else
            ZR_LOG("vAro bar candidate[Label:%d X:%d Y:%d W:%d H:%d]\n", label, rect.LT.x, rect.LT.y, size.x, size.y);
    }

    ZR::ImageRect rect;
    ZR::PositionT<int> size{};
    ZR::Span widths{};
    ZR::Span heights{};
};

// Reads BarPos, so the side of the bar must be settled before the call. Any position other than
// kUpper is measured from the lower edge of the paper.
int vAroBarToPaperEdgeDistance(const Bar& bar, const ZR::ImageRect& paper)
{
    const ZR::RectL barBox = bar.Rect().BoundingBox();
    const ZR::RectL paperBox = paper.BoundingBox();
    const int distance = bar.BarPos == Bar::kUpper ? barBox.top - paperBox.top : paperBox.bottom - barBox.bottom;
    ZR_LOG("%s -> distance:%d\n", __func__, distance);
    return distance;
}

/// An insertion sort, which is safe with an order that is not transitive.
void Rank(std::vector<vAroCandidate>& candidates)
{
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        for (std::size_t j = i; j > 0 && candidates[j].Precedes(candidates[j - 1]); --j)
            std::swap(candidates[j], candidates[j - 1]);
    }
}

} // namespace

// Prefers the darker bar, then the one nearer the paper's edge, then the wider, then the one with
// more marker pairs and votes. Close tones count as equal, so the order is not transitive: tones
// 20 and 28, or 28 and 36, are decided by the later tests, but 20 and 36 by tone.
bool vAroCandidate::Precedes(const vAroCandidate& other) const
{
    if (std::abs(tone - other.tone) >= kTellingTones)
        return tone < other.tone;
    // Any difference decides here, even a single pixel, so the widths matter only at equal
    // distances.
    if (distanceToEdge != other.distanceToEdge)
        return distanceToEdge < other.distanceToEdge;
    const unsigned width = bar.Width();
    const unsigned otherWidth = other.bar.Width();
    // Against a width of 100, 106 wins but 104 counts as equal and leaves the choice to the
    // markers.
    if (std::max(width, otherWidth) > kTellingWidthRatio * std::min(width, otherWidth))
        return width > otherWidth;
    // Compares the votes only when the pair counts are equal. Full equality gives false, so Rank
    // leaves such candidates in the order in which they were found.
    return std::tuple(pairs.size(), vote) > std::tuple(other.pairs.size(), other.vote);
}

void vAroCandidate::Dump(const char* prefix, const char* suffix) const
{
    Log_puts(prefix);
    ZR_LOG("Label:%u Tone:%u Dir:%d Pos:%d Dist2Edge:%d W:%u H:%u Rect", label, tone, bar.Direction(), bar.BarPos,
           distanceToEdge, bar.Width(), bar.Height());
    bar.Rect().Dump(nullptr, nullptr);
    ZR_LOG(" #Markers[Left:%d Right:%d Pair:%u] Interval:%G Vote:%u", static_cast<int>(leftList.markers.size()),
           static_cast<int>(rightList.markers.size()), static_cast<unsigned>(pairs.size()), interval, vote);
    Log_puts(suffix);
}

// Leaves the horizontal bars in vAroCandidates_, best first, which is the order in which
// ExtractBestChart tries them. The list must be empty on entry.
void vAroChartExtractor::DetectvAroBarCandidates()
{
    LogScope trace(__func__, LogExit::None);
    ZR_ASSERT(vAroCandidates_.empty());
    const ZR::ImageRect paper = pContext_->PaperInWholeImage();

    for (const tagLabelingArea& area : pAreaLabeling_->areaList_) {
        auto found = ExamineCandidate(area);
        if (!found || found->bar.Direction() != Bar::kHorizontal)
            continue;
        // The result is not tested, so a bar without usable markers stays a candidate.
        // ExtractBestChart then reports DETECT_NO_DATA instead of VARO_BAR_NOT_DETECTED if no
        // chart can be cut.
        ExtractPositioningMarkerList(found->bar, found->leftList, found->rightList, &found->runsOff);
        found->distanceToEdge = vAroBarToPaperEdgeDistance(found->bar, paper);
        // Pairs, interval and vote come from the marker lists, so this has to follow the search.
        // Precedes needs the pairs and the vote when the ranking starts.
        MakePairPosMarker(found->leftList, found->rightList, found->pairs, &found->interval, &found->vote);
        vAroCandidates_.push_back(std::move(*found));
    }

    DumpVaroCandidates("unsorted");
    Rank(vAroCandidates_);
    DumpVaroCandidates("sorted");
    ZR_LOG("%s end (#candidates:%u elapsed: %G(s))\n", __func__, static_cast<unsigned>(vAroCandidates_.size()),
           trace.Elapsed());
}

/// The area's bar, label and tone if it is a bar; the log tells why it is not.
std::optional<vAroCandidate> vAroChartExtractor::ExamineCandidate(const tagLabelingArea& area)
{
    if (!HasBarPixelCount(area)) {
        ZR_LOG("Not an vAro bar (elementNum(=%u) out of range [%u, %u])\n", area.pixelCount,
               static_cast<unsigned>(gl_nMinPosBarSize), static_cast<unsigned>(gl_nMaxPosBarSize));
        return std::nullopt;
    }
    ZR_LOG("vAro bar candidate[Label:%d #Pixels:%u L:%d T:%d W:%d T:%d]\n", area.index, area.pixelCount, area.rect.x,
           area.rect.y, area.rect.width, area.rect.height);

    vAroCandidate candidate;
    const auto ink = SolidInk(area.rect, candidate.tone);
    if (!ink) {
        ZR_LOG("Not a solid-color area.\n");
        return std::nullopt;
    }
    ZR_LOG("vAro bar candidate[Label:%d Tone:%u]\n", area.index, candidate.tone);

    const TrimmedBar trimmed(area.rect, *ink);
    trimmed.LogVerdict(area.index);
    if (!trimmed.HasBarSize())
        return std::nullopt;
    candidate.label = static_cast<unsigned short>(area.index);
    candidate.bar.SetBarRect(trimmed.rect);
    return candidate;
}

void vAroChartExtractor::DumpVaroCandidates(const char* title) const
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("\nvAroCandidates[%u]", static_cast<unsigned>(vAroCandidates_.size()));
    if (title)
        Log_printf(" (%s)", title);
    Log_printf(":\n");
    for (unsigned i = 0; i < vAroCandidates_.size(); ++i) {
        Log_printf("[%u] ", i);
        vAroCandidates_[i].Dump(nullptr, "\n");
    }
    if (!vAroCandidates_.empty())
        Log_putc('\n');
}

/// Whether the area is a bar, of either direction, outside the charts found so far.
bool vAroChartExtractor::ExtractPositioningBar(const tagLabelingArea& area, vAroPositioningBar& bar)
{
    if (!HasBarPixelCount(area) || !DoesThisRectNeedProcessingAsBar(area.rect))
        return false;
    // Needed only for the call, since bars found this way are not ranked by tone.
    unsigned char tone = 0;
    const auto ink = SolidInk(area.rect, tone);
    if (!ink)
        return false;
    const TrimmedBar trimmed(area.rect, *ink);
    // The bar is set only if the size fits; otherwise the caller's bar stays as it was.
    return trimmed.HasBarSize() && bar.SetBarRect(trimmed.rect);
}

/// If the box is printed in one tone, an image of it that is 1 on that tone and 0 elsewhere.
std::optional<cv::Mat> vAroChartExtractor::SolidInk(const cv::Rect& box, unsigned char& tone)
{
    // Worked out from the whole image once and then kept. ExtractChart resets it at the start of a
    // run, so that one sheet's value does not serve the next.
    if (!paperWhite_)
        paperWhite_ = ZR::PositioningBarPaperWhite(pPaperImage_->image_);
    // IsSolidTone overwrites its image with 0 and 1, so it gets a copy; a mere view of the box
    // would destroy that part of the scan. The box must lie within the image.
    cv::Mat ink = pPaperImage_->image_(box).clone();
    return ZR::IsSolidTone(*paperWhite_, ink, tone, true) ? std::optional(ink) : std::nullopt;
}
