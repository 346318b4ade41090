#include "extractor/PreProcessing.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ChartImageBase.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageTransformation.h"
#include "toolkit/AreaLabeling.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Outline = std::array<ZR::PositionT<int>, 4>;

bool ReachesInto(const Outline& outline, const tagLabelingArea& area, const cv::Mat& labels)
{
    const auto inside = [&](ZR::PositionT<int> corner) {
        return corner.As<double>().InConvexPolygon(outline.data(), outline.size());
    };
    if (std::ranges::all_of(ZR::ImageRect::FromCvRect(area.rect).Clockwise(), inside))
        return true;

    std::array<cv::Point, 4> inBox;
    std::ranges::transform(outline, inBox.begin(), [&](auto p) { return cv::Point(p.x, p.y) - area.rect.tl(); });
    cv::Mat mask = cv::Mat::zeros(area.rect.size(), CV_8UC1);
    cv::fillConvexPoly(mask, inBox, cv::Scalar(255));
    return cv::countNonZero(mask & (labels(area.rect) == area.Label())) > 0;
}

} // namespace

cv::Mat TranslationMatrix(int rows, ZR::PositionT<int> offset)
{
    return CalcHomoMatrix(offset).rowRange(0, rows);
}

int DeletePaperShadeArea(const ZR::tagChartPaper& paper, AreaLabeling& labeling, const double& paperRatio,
                         const double& density)
{
    ZR_LOG("%s(paperRatio:%G density:%G) start\n", __func__, paperRatio, density);
    const auto [width, height] = paper.PaperRect.RectSize().As<double>();
    ZR_LOG("PaperSize: %G %G\n", width, height);

    std::vector<short> shades;
    for (const tagLabelingArea& area : labeling.areaList_) {
        const bool ofPaperSize =
            width > 0 && height > 0 && area.rect.width >= paperRatio * width && area.rect.height >= paperRatio * height;
        if (area.IsDeleted() || !ofPaperSize || area.Density() > density)
            continue;
        ZR_LOG("Delete areaList_[%d]: ", area.index);
        area.Dump(nullptr, nullptr);
        ZR_LOG(" areaW/paperW:%G areaH/paperH:%G areaPoints/areaSize:%G\n", area.rect.width / width,
               area.rect.height / height, area.Density());
        shades.push_back(static_cast<short>(area.index));
    }
    labeling.DeleteLabel(shades);

    const int count = static_cast<int>(shades.size());
    ZR_LOG("%s -> %d\n", __func__, count);
    return count;
}

void DeletePaperShadeFragments(const ZR::ImageRect& paper, AreaLabeling& labeling)
{
    constexpr int kRim = 12; // a millimetre

    const ZR::PositionT<int> size = paper.RectSize();
    if (std::min(size.x, size.y) <= 2 * kRim)
        return;
    const Outline withinRim = paper.Inset(kRim).Clockwise();
    std::vector<short> fragments;
    for (const tagLabelingArea& area : labeling.areaList_) {
        if (!area.IsDeleted() && !ReachesInto(withinRim, area, labeling.LabelingImage()))
            fragments.push_back(static_cast<short>(area.index));
    }
    if (!fragments.empty())
        labeling.DeleteLabel(fragments);
}

template <typename T>
int RotateImage(ChartImageBase* chart, double angle, ZR::PositionT<T> centre)
{
    const int result = ImageTransformation(&chart->image_).RotateImage(angle, centre, cv::INTER_CUBIC);
    if (ZR::ImageRect clipRange; chart->GetClipRange(clipRange) == SUCCESS)
        RotationImageRect(&chart->clipRange_, angle, centre);
    RotatePatchList(&chart->patchList_, angle, centre);
    return result;
}

template int RotateImage(ChartImageBase*, double, ZR::PositionT<int>);
