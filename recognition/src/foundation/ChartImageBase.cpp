/*
 * Holds one chart's clip range, additional info and log dump, and defines the order in which
 * charts sort. The order rests on IsProcessable, which combines the chart's type family with
 * whether it has been numbered, and then on the patch lists.
 */
#include "foundation/ChartImageBase.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <utility>

namespace {

bool IsProcessable(const ChartImageBase& chart)
{
    return CheckImageType(chart.type_) == ZR::ChartType::kBase && chart.id_ != ChartImageBase::kUnnumbered;
}

} // namespace

ChartImageBase::ChartImageBase(const ChartImageBase* src) : ChartImageBase(*src)
{
    // The delegated copy constructor runs first, so src must not be null; these two members then
    // start empty in the new chart.
    additionalInf_ = {};
    patchMetrics_ = {};
}

void ChartImageBase::SetClipRange(const cv::Rect& r)
{
    clipRange_ = ZR::ImageRect::FromCvRect(r);
}

int ChartImageBase::GetClipRange(ZR::ImageRect& out) const
{
    // A range equal to a default ImageRect counts as not set, and out is then left untouched.
    if (clipRange_ == ZR::ImageRect{})
        return CLIP_RANGE_NOT_SET;
    out = clipRange_;
    return SUCCESS;
}

int ChartImageBase::SetAdditionalInf(const unsigned char* info)
{
    std::copy_n(info, additionalInf_.size(), additionalInf_.begin());
    return SUCCESS;
}

void ChartImageBase::Dump() const
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("ChartIamgeType(ID:%d Type:%d)\n", id_, type_);
    const auto& [LT, RT, LB, RB] = clipRange_;
    Log_printf("  clipRange_[LT(%d %d) RT(%d %d) LB(%d %d) RB(%d %d)]\n", LT.x, LT.y, RT.x, RT.y, LB.x, LB.y, RB.x,
               RB.y);
    Log_printf("  patchList_[%u]\n", static_cast<unsigned>(patchList_.patches_.size()));
    Log_printf("  railLineEqList_[%u]\n", static_cast<unsigned>(railLineEqList_.size()));
    Log_printf("  measLineEqList_[%u]\n", static_cast<unsigned>(measLineEqList_.size()));
}

bool ChartImageBase::operator<(const ChartImageBase& other) const
{
    // Processable charts come before the others, and two unprocessable charts rank as equal.
    return IsProcessable(*this) && (!IsProcessable(other) || patchList_ < other.patchList_);
}

void DeleteChartImage(ChartImageBase*& image)
{
    delete std::exchange(image, nullptr);
}
