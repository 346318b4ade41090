/*
 * Constructs the chart image classes, either fresh or from another chart image, and chooses the
 * class by type number. The source may be of a different type, so each constructor sets its own
 * type_ after the base class has taken over the source.
 */
#include "charts/ChartImages.h"

#include "charts/vAroChartImage.h"

namespace ChartType = ZR::ChartType;

namespace {

template <typename Image>
ChartImageBase* NewOrCopy(const ChartImageBase* src)
{
    return src ? new Image(src) : new Image;
}

} // namespace

StdChartImage::StdChartImage() : ChartImageBase(ChartType::kStandard) {}

StdChartImage::StdChartImage(const ChartImageBase* src) : ChartImageBase(src)
{
    type_ = ChartType::kStandard;
}

StripChartImage::StripChartImage() : ChartImageBase(ChartType::kStrip) {}

StripChartImage::StripChartImage(const ChartImageBase* src) : ChartImageBase(src)
{
    type_ = ChartType::kStrip;
    // Only a strip has a direction to copy. For any other source, or a null one, the cast gives
    // null and stripType_ keeps its initial value.
    if (const auto* strip = dynamic_cast<const StripChartImage*>(src))
        stripType_ = strip->stripType_;
}

IsolationChartImage::IsolationChartImage() : ChartImageBase(ChartType::kIsolation) {}

IsolationChartImage::IsolationChartImage(const ChartImageBase* src) : ChartImageBase(src)
{
    type_ = ChartType::kIsolation;
}

SolidChartImage::SolidChartImage() : ChartImageBase(ChartType::kSolid) {}

SolidChartImage::SolidChartImage(const ChartImageBase* src) : ChartImageBase(src)
{
    type_ = ChartType::kSolid;
}

// The caller owns the new object and must delete it. A null src gives a fresh image, and an
// unknown type gives null.
ChartImageBase* CreateChartImage(short type, ChartImageBase* src)
{
    switch (type) {
    case ChartType::kBase:
        return NewOrCopy<ChartImageBase>(src);
    case ChartType::kStandard:
        return NewOrCopy<StdChartImage>(src);
    case ChartType::kVAro:
        return NewOrCopy<vAroChartImage>(src);
    case ChartType::kStrip:
        return NewOrCopy<StripChartImage>(src);
    case ChartType::kIsolation:
        return NewOrCopy<IsolationChartImage>(src);
    case ChartType::kSolid:
        return NewOrCopy<SolidChartImage>(src);
    default:
        return nullptr;
    }
}
