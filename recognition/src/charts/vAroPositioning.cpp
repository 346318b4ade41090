/*
 * Describes the bar and the markers beside it, and matches the markers of both sides into rows.
 * The bar's setters all end in the one that takes four corners, which derives size and direction
 * from them. A marker list carries its markers together with their interval and the vote behind
 * it. MakePairPosMarker() settles on one interval from both lists and uses it as the scale for
 * deciding which markers share a row.
 */
#include "charts/vAroPositioning.h"

#include "ChartCutting.h"
#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <cmath>

namespace {

/// The markers of one row differ in height by less than this share of the row interval.
constexpr double kSameRowTolerance = 0.2;
// Anything smaller counts as no interval, as with lists of fewer than two markers, whose interval
// is 0.
constexpr double kLeastInterval = 1e-08;

char DirectionLetter(unsigned char direction)
{
    if (direction == vAroPositioningBar::kHorizontal)
        return 'H';
    return direction == vAroPositioningBar::kVertical ? 'V' : '?';
}

struct VotedInterval {
    double interval;
    unsigned vote;
};

// The side with more votes decides alone, while equal votes are averaged and added up. An interval
// of 40 with 5 votes and one of 42 with 5 give 41 with 10, but 40 with 6 votes against 42 with 5
// gives 40 with 6.
VotedInterval AgreeOnInterval(const vAroPositioningMarkerList& left, const vAroPositioningMarkerList& right)
{
    if (left.vote == right.vote)
        return {(left.interval + right.interval) / 2, left.vote + right.vote};
    const vAroPositioningMarkerList& better = left.vote > right.vote ? left : right;
    return {better.interval, better.vote};
}

void PairRows(const std::vector<vAroPositioningMarker>& masters, const std::vector<vAroPositioningMarker>& slaves,
              double interval, std::vector<tagPosMarkerPair>& pairs)
{
    for (const vAroPositioningMarker& master : masters) {
        // Takes the first match, not the nearest. At an interval of 40, the heights must differ by
        // less than 8. A slave is not marked as taken, so it is the distance between rows that
        // keeps two masters from sharing one.
        const auto slave = std::ranges::find_if(slaves, [&](const vAroPositioningMarker& marker) {
            return std::abs(marker.Y - master.Y) < kSameRowTolerance * interval;
        });
        if (slave == slaves.end())
            continue;
        pairs.push_back({master, *slave});
        ZR_LOG("MarkerPair[Y1:%G Y2:%G Y2-Y1:%G]\n", master.Y, slave->Y, slave->Y - master.Y);
    }
}

void DumpPairs(const std::vector<tagPosMarkerPair>& pairs)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("Pairs[%u]:\n", static_cast<unsigned>(pairs.size()));
    for (unsigned i = 0; i < pairs.size(); ++i) {
        Log_printf("[%u]", i);
        pairs[i].Master.Dump(" Master", nullptr);
        pairs[i].Slave.Dump(" Slave", "\n");
    }
}

} // namespace

bool vAroPositioningBar::SetBarRect(const cv::Rect& rect)
{
    return SetBarRect(ZR::CornersPastEnd(rect));
}

bool vAroPositioningBar::SetBarRect(int left, int top, int right, int bottom)
{
    return SetBarRect(ZR::RectL{left, top, right, bottom}.Corners());
}

bool vAroPositioningBar::SetBarRect(const ZR::PositionT<int>& leftTop, const ZR::PositionT<int>& rightBottom)
{
    return SetBarRect(leftTop.x, leftTop.y, rightBottom.x, rightBottom.y);
}

// The corners are stored even when the result is false. Size and direction then still belong to
// the last bar that was large enough.
bool vAroPositioningBar::SetBarRect(const ZR::ImageRect& rect)
{
    rect_ = rect;
    return CalculatedSize();
}

bool vAroPositioningBar::GetBarRect(ZR::ImageRect& rect)
{
    rect = rect_;
    return CalculatedSize();
}

bool vAroPositioningBar::CalculatedSize()
{
    // Measured along the bar's own edges, so a tilted bar keeps its true size: a top edge running
    // 300 across and 40 down is 302 long. An edge shorter than 1 truncates to 0 and is refused.
    const int width = ZR::TruncateToInt((rect_.RT - rect_.LT).Length());
    const int height = ZR::TruncateToInt((rect_.LB - rect_.LT).Length());
    if (width < 1 || height < 1)
        return false;
    width_ = static_cast<unsigned>(width);
    height_ = static_cast<unsigned>(height);
    // A bar as high as it is wide counts as vertical.
    direction_ = width > height ? kHorizontal : kVertical;
    return true;
}

void vAroPositioningBar::Dump() const
{
    ZR_LOG("vAroBar[Dir:%c Pos:%d W:%u H:%u Rect", DirectionLetter(direction_), BarPos, width_, height_);
    rect_.Dump(nullptr, "]\n");
}

void vAroPositioningMarker::Dump(const char* prefix, const char* suffix) const
{
    Log_puts(prefix);
    ZR_LOG("[X:%G Y:%G W:%u H:%u]", X, Y, W, H);
    Log_puts(suffix);
}

void vAroPositioningMarkerList::Append(const vAroPositioningMarker& marker)
{
    markers.push_back(marker);
}

bool vAroPositioningMarkerList::Insert(unsigned index, const vAroPositioningMarker& marker)
{
    // An index equal to the size is allowed and appends.
    if (index > markers.size())
        return false;
    markers.insert(markers.begin() + index, marker);
    return true;
}

// Like the other edits of the list, this leaves interval and vote as they were, so a caller that
// removes markers has to reset them where they no longer hold.
bool vAroPositioningMarkerList::Delete(unsigned index)
{
    if (index >= markers.size())
        return false;
    markers.erase(markers.begin() + index);
    return true;
}

bool vAroPositioningMarkerList::GetMarker(unsigned index, vAroPositioningMarker& marker) const
{
    if (index >= markers.size())
        return false;
    marker = markers[index];
    return true;
}

void vAroPositioningMarkerList::DeleteAll()
{
    markers.clear();
}

void vAroPositioningMarkerList::Dump(const char* title, const char* suffix) const
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("%s(N:%u Interval:%G Vote:%u)\n", title ? title : "vAroPositioningMarkerList",
               static_cast<unsigned>(markers.size()), interval, vote);
    for (unsigned i = 0; i < markers.size(); ++i)
        Log_printf("[%u] X:%G Y:%G W:%u H:%u\n", i, markers[i].X, markers[i].Y, markers[i].W, markers[i].H);
    Log_puts(suffix);
}

int MakePairPosMarker(const vAroPositioningMarkerList& leftList, const vAroPositioningMarkerList& rightList,
                      std::vector<tagPosMarkerPair>& pairs, double* interval, unsigned* vote)
{
    LogScope trace(__func__, LogExit::None);
    leftList.Dump("leftList", nullptr);
    rightList.Dump("rightList", nullptr);
    VotedInterval rows = AgreeOnInterval(leftList, rightList);
    ZR_LOG("MarkerInterval:%G Vote:%u\n", rows.interval, rows.vote);

    // The shorter list leads, and the left one on a tie, so Master is not bound to one side of the
    // chart. It also means that slaves has an entry whenever masters has one, which the front()
    // calls below rely on.
    const bool leftLeads = leftList.markers.size() <= rightList.markers.size();
    const auto& masters = leftLeads ? leftList.markers : rightList.markers;
    const auto& slaves = leftLeads ? rightList.markers : leftList.markers;
    if (!masters.empty()) {
        // A single row has no interval, and its markers' height gives the scale.
        if (rows.interval < kLeastInterval)
            rows.interval = (masters.front().H + slaves.front().H) / 2.0;
        // Heights of 20 and 24 would give a scale of 22 and a tolerance of 4.4. Pairs are
        // appended, and the result below looks at the whole list, so it should come in empty.
        PairRows(masters, slaves, rows.interval, pairs);
    }
    const int result = masters.empty() || pairs.empty() ? DETECT_NO_DATA : SUCCESS;

    DumpPairs(pairs);
    // Written on DETECT_NO_DATA too. For a single row, the value is the mean marker height, not a
    // distance between rows.
    if (interval)
        *interval = rows.interval;
    if (vote)
        *vote = rows.vote;
    ZR_LOG("%s -> %s (posMarkerPairList.size:%u meanInterval:%G Vote:%u)\n", __func__, ZR::ResultName(result),
           static_cast<unsigned>(pairs.size()), rows.interval, rows.vote);
    return result;
}
