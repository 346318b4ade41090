#include "charts/IsolationChartExtractor.h"

#include "ChartCutting.h"
#include "OrientedBox.h"
#include "charts/ChartImages.h"
#include "charts/RectRelations.h"
#include "foundation/Parameters.h"
#include "foundation/Result.h"

#include <algorithm>
#include <span>

namespace {

bool IsIsolation(const ChartImageBase* chart)
{
    return chart && chart->type_ == ZR::ChartType::kIsolation;
}

/// How far a bar may stand out beside the patches that it lies in line with, in pixels (1 mm).
constexpr int kBarInLine = 12;

/// The box of an isolation chart while it gathers its neighbours.
class GrowingBox {
public:
    /// `bars` are thin marks that may bridge the paper between the box and a neighbour; they join nothing themselves.
    GrowingBox(const ZR::ImageRect& start, cv::Point reach, std::span<const tagGapArea> bars = {})
        : box_(ZR::BoxOf(start)), reach_(reach), bars_(bars)
    {
    }

    /// Grows over the rectangle if it is within reach, and tells whether it did.
    bool Join(const ZR::ImageRect& rect)
    {
        const ZR::RectL other = ZR::BoxOf(rect);
        if (other.left == 0 || other.top == 0 || other.right == 0 || other.bottom == 0)
            return false;
        if (!IsBeside(other, ZR::Axis::X) && !IsBeside(other, ZR::Axis::Y))
            return false;
        box_ = ZR::Enclosing(box_, other);
        return true;
    }

    /// One pixel short on the right and at the bottom, even if nothing has joined; the cut-out's margin covers that.
    ZR::ImageRect ClipRange() const
    {
        return ZR::RectL{box_.left, box_.top, box_.right - 1, box_.bottom - 1}.Corners();
    }

private:
    bool IsBeside(const ZR::RectL& rect, ZR::Axis axis) const
    {
        const auto own = ZR::OrientedBox::Of(box_, axis);
        const auto other = ZR::OrientedBox::Of(rect, axis);
        const int distance = std::max(own.along.first - other.along.last, other.along.first - own.along.last);
        return 0 < distance && other.across.LiesStrictlyIn(own.across.Widened(ZR::Coord(reach_, ZR::Other(axis)))) &&
               (distance < ZR::Coord(reach_, axis) || IsBridged(own, other, axis));
    }

    /// True when bars in line with the other box bridge the paper between it and this one in steps shorter than the
    /// reach. Strip targets print such spacers between their patches; where white patches come between two printed
    /// ones on a large print, the paper between those is wider than the reach, and the strip would fall apart into
    /// one-patch charts that leave its white patches out.
    bool IsBridged(const ZR::OrientedBox& own, const ZR::OrientedBox& other, ZR::Axis axis) const
    {
        const int barDirection = axis == ZR::Axis::X ? tagGapArea::kVertical : tagGapArea::kHorizontal;
        const bool ahead = other.along.first > own.along.last;
        // The paper between the two, as distances from this box's side that faces the other.
        const int start = ahead ? own.along.last : own.along.first;
        const auto fromStart = [&](int position) { return ahead ? position - start : start - position; };
        const int end = fromStart(ahead ? other.along.first : other.along.last);
        std::vector<ZR::Span> steps;
        for (const tagGapArea& bar : bars_) {
            const auto box = ZR::OrientedBox::Of(ZR::BoxOf(bar.rect), axis);
            ZR::Span step{fromStart(box.along.first), fromStart(box.along.last)};
            if (step.first > step.last)
                std::swap(step.first, step.last);
            if (bar.direction == barDirection && box.across.LiesStrictlyIn(other.across.Widened(kBarInLine)) &&
                0 < step.first && step.last < end)
                steps.push_back(step);
        }
        std::ranges::sort(steps, {}, &ZR::Span::first);
        int reached = 0;
        for (const ZR::Span& step : steps) {
            if (step.first - reached >= ZR::Coord(reach_, axis))
                return false;
            reached = std::max(reached, step.last);
        }
        return !steps.empty() && end - reached < ZR::Coord(reach_, axis);
    }

    ZR::RectL box_;
    cv::Point reach_;
    std::span<const tagGapArea> bars_;
};

/// True when the chart reaches another isolation chart of the list, to be gathered with it; with `mutually`, one that
/// reaches it too, as the patches of one chart of separate patches do. A chart reaches across the whole breadth of its
/// own box, so a large one may reach a small one that does not reach it, as a chart beside a mark does.
bool ReachesAnother(const ChartImageBase& chart, const ChartImageList& list, cv::Point reach, bool mutually)
{
    return std::ranges::any_of(list, [&](const auto& other) {
        return other.get() != &chart && IsIsolation(other.get()) &&
               GrowingBox(chart.clipRange_, reach).Join(other->clipRange_) &&
               (!mutually || GrowingBox(other->clipRange_, reach).Join(chart.clipRange_));
    });
}

} // namespace

int IsolationChartExtractor::ExtractChart(ChartImageList* list)
{
    if (const int result = ChartExtractorBase::ExtractChart(list); result != SUCCESS)
        return result;
    return ProcessForIsolationChart();
}

int IsolationChartExtractor::ProcessForIsolationChart()
{
    if (!pExtractedChartList_ || !pPaperImage_)
        return INVALID_PARAMETER;

    ChartImageList& charts = *pExtractedChartList_;
    DerivateIsolationChartFromStdChart(&charts);
    // The list begins with the chart of the largest area.
    if (!charts.empty() && !IsIsolation(charts[0]))
        return THERE_IS_NOT_VARO_BUT_MAXAREA_IS_NOT_ISOLATION;
    UnificationOfIsolationChart(pPaperImage_, &charts, hookLabelList_, gl_nIsolateExtendXmax, gl_nIsolateExtendYmax,
                                gapLabelList_);
    return SUCCESS;
}

bool IsIsolationChart(ZR::ImageRect rect)
{
    const auto [width, height] = rect.RectSize();
    return !ZR::StripDirection(rect) && (ZR::Span{gl_nPatchWidthMin, gl_nPatchWidthMax}.Contains(width) ||
                                         ZR::Span{gl_nPatchHeightMin, gl_nPatchHeightMax}.Contains(height));
}

void DerivateIsolationChartFromStdChart(ChartImageList* list)
{
    for (unsigned i = 0; i < list->size(); ++i) {
        ChartImageBase* chart = (*list)[i];
        if (chart->type_ == ZR::ChartType::kStandard && IsIsolationChart(chart->clipRange_))
            list->Replace(i, CreateChartImage(ZR::ChartType::kIsolation, chart));
    }
}

bool UnificationOfIsolationChart(ChartImageBase* paperImage, ChartImageList* list, std::vector<tagHookArea>& hooks,
                                 int extendX, int extendY, const std::vector<tagGapArea>& bars)
{
    ChartImageBase* seed = nullptr;
    for (const auto& chart : *list) {
        if (IsIsolation(chart.get()))
            seed = chart.get();
    }
    if (!seed)
        return false;
    // The gathering grows from the smallest patch. A lone patch out of reach of all the others gathers nothing, and
    // would leave the patches of the chart beside it as charts of one patch each: the smallest patch that lies within
    // reach of another, each of the other, starts it then.
    if (!ReachesAnother(*seed, *list, {extendX, extendY}, false)) {
        for (const auto& chart : *list) {
            if (IsIsolation(chart.get()) && ReachesAnother(*chart, *list, {extendX, extendY}, true))
                seed = chart.get();
        }
    }

    UnificationOfEachIsolationChart(seed, list, extendX, extendY, bars);
    UnificationOfIsolationChartAndHookArea(seed, list, hooks, extendX, extendY);
    ReExtractIsolationChart(paperImage, seed);
    PreparationOfDeletion(seed, list);
    DeleteConnectedIsolationChart(list);
    return true;
}

void UnificationOfEachIsolationChart(ChartImageBase* chart, ChartImageList* list, int extendX, int extendY,
                                     const std::vector<tagGapArea>& bars)
{
    GrowingBox box(chart->clipRange_, {extendX, extendY}, bars);
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& other : *list) {
            if (other.get() != chart && IsIsolation(other.get()) && box.Join(other->clipRange_)) {
                other->type_ = ZR::ChartType::kNone;
                grew = true;
            }
        }
    }
    chart->clipRange_ = box.ClipRange();
}

int UnificationOfIsolationChartAndHookArea(ChartImageBase* chart, ChartImageList* /*list*/,
                                           std::vector<tagHookArea>& hooks, int extendX, int extendY)
{
    GrowingBox box(chart->clipRange_, {extendX, extendY});
    for (bool grew = true; grew;) {
        grew = false;
        for (tagHookArea& hook : hooks) {
            if (box.Join(hook.rect)) {
                hook.rect = {};
                grew = true;
            }
        }
    }
    chart->clipRange_ = box.ClipRange();
    return static_cast<int>(std::erase_if(hooks, [](const tagHookArea& hook) { return ZR::IsCleared(hook.rect); }));
}

int ReExtractIsolationChart(ChartImageBase* paperImage, ChartImageBase* chart)
{
    if (!IsIsolation(chart))
        return FAILURE;
    ZR::CutUnderClipRange(paperImage->image_, *chart);
    return SUCCESS;
}

unsigned PreparationOfDeletion(ChartImageBase* chart, ChartImageList* list)
{
    if (!IsIsolation(chart))
        return 0;

    ZR::RectL box = ZR::BoxOf(chart->clipRange_);
    unsigned absorbed = 0;
    for (const auto& other : *list) {
        if (other->id_ == chart->id_ || IsInside(chart->clipRange_, other->clipRange_) == ZR::kNoCornerInside)
            continue;
        box = ZR::Enclosing(box, ZR::BoxOf(other->clipRange_));
        other->clipRange_ = {};
        other->type_ = ZR::ChartType::kNone;
        ++absorbed;
    }
    chart->clipRange_ = box.Corners();
    return absorbed;
}

int DeleteConnectedIsolationChart(ChartImageList* list)
{
    return ZR::DeleteClearedCharts(*list);
}
