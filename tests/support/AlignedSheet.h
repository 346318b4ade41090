#pragma once

#include "alignment/RefCISImageProcess.h"
#include "sheet/Sheet.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace test {

/// What a host knows of a sheet that it printed: the picture, and the patches on it.
struct Reference {
    static Reference Colour(const sim::Sheet& sheet) { return {sheet, sheet.ColourPage()}; }

    /// Softened, since a perfectly sharp step gives no edge.
    static Reference Grey(const sim::Sheet& sheet)
    {
        cv::Mat soft;
        cv::GaussianBlur(sheet.GreyPage(), soft, {}, 1.2);
        return {sheet, soft};
    }

    Reference(const sim::Sheet& sheet, const cv::Mat& picture) : image(picture), lists(sheet.Areas().size())
    {
        for (const sim::Patch& printed : sheet.Patches()) {
            const cv::Point2d centre = sim::CentreOf(printed.box);
            ZR::Patch patch;
            patch.center = {centre.x, centre.y};
            // As in a list made from a chart definition, the far corners lie just beyond the patch.
            const cv::Point first = printed.box.tl();
            const cv::Point end = printed.box.br();
            patch.rect = ZR::RectL{first.x, first.y, end.x, end.y}.Corners();
            patch.area = printed.area;
            patch.row = printed.row;
            patch.column = printed.column;
            ZR::PatchList& list = lists[printed.area];
            list.Append(patch);
            list.rows_ = std::max(list.rows_, patch.row + 1U);
            list.cols_ = std::max(list.cols_, patch.column + 1U);
        }
    }

    /// Hands this reference and a scan to an alignment.
    bool Load(RefCisImageProcess& process, const cv::Mat& scan) const
    {
        return process.Initialize(scan.data, scan.cols, scan.rows, lists, {0, 0}, {image.cols, image.rows},
                                  AUTO_SCALING) &&
               (image.channels() == 3 ? process.SetRefChartColorImage(image.data, image.cols, image.rows)
                                      : process.SetRefChartGrayImage(image.data, image.cols, image.rows));
    }

    cv::Mat image;
    std::vector<ZR::PatchList> lists;
};

/// A whole alignment of a reference to a scan.
struct AlignedSheet {
    AlignedSheet(const Reference& reference, const cv::Mat& scan)
    {
        result = reference.Load(process, scan) ? process.Execution(false) : FAILURE;
        if (result == SUCCESS)
            result = process.GetAlignedVecRefPatchListToCis(lists, true);
    }

    /// The largest distance of a patch's centre from the true one, in pixels.
    double WorstError(const std::vector<sim::Patch>& truth) const
    {
        double worst = 0;
        for (const sim::Patch& patch : truth) {
            const ZR::Patch* found = lists.at(patch.area).GetPatch(patch.row, patch.column, true);
            worst = std::max(worst, cv::norm(cv::Point2d(found->center.x, found->center.y) - patch.centre));
        }
        return worst;
    }

    RefCisImageProcess process;
    int result; ///< The failure of the run, or else the verdict with the density check.
    std::vector<ZR::PatchList> lists;
};

} // namespace test
