#pragma once

#include "foundation/PatchList.h"
#include "sheet/Sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace test {

/// How far a patch's centre lies from a point of the scan, in pixels.
inline double Distance(const ZR::Patch& patch, cv::Point2d point)
{
    return std::hypot(patch.center.x - point.x, patch.center.y - point.y);
}

/// The list that has a patch nearest to a point of the scan. There must be a list.
inline const ZR::PatchList& ListNearest(const std::vector<ZR::PatchList>& lists, cv::Point2d point)
{
    return *std::ranges::min_element(lists, {}, [&](const ZR::PatchList& list) {
        double nearest = INFINITY;
        for (const ZR::Patch& patch : list.patches_)
            nearest = std::min(nearest, Distance(patch, point));
        return nearest;
    });
}

/// Whether lists in scan coordinates are the sheet's charts, in any order: the same rows and columns, and every
/// printed patch valid, under its own numbers and within `tolerance` pixels. A short last row may be filled up.
inline testing::AssertionResult MatchesSheet(const std::vector<ZR::PatchList>& lists, const sim::ScannedSheet& sheet,
                                             double tolerance = 2.0)
{
    if (lists.size() != sheet.areas.size())
        return testing::AssertionFailure() << lists.size() << " lists for " << sheet.areas.size() << " charts";

    const ZR::PatchList* list = nullptr;
    double worst = 0;
    for (const sim::Patch& printed : sheet.patches) {
        const auto failure = [&] { return testing::AssertionFailure() << "chart " << printed.area << ": "; };
        if (printed.row == 0 && printed.column == 0) {
            list = &ListNearest(lists, printed.centre);
            const sim::Area& area = sheet.areas[printed.area];
            if (cv::Size(list->cols_, list->rows_) != cv::Size(area.columns, area.rows)) {
                return failure() << list->rows_ << " rows of " << list->cols_ << " for " << area.rows << " rows of "
                                 << area.columns;
            }
        }
        const ZR::Patch* found = list->GetPatch(printed.row, printed.column, true);
        if (!found)
            return failure() << "no valid patch in row " << printed.row << ", column " << printed.column;
        worst = std::max(worst, Distance(*found, printed.centre));
    }
    return testing::AssertionResult(worst <= tolerance) << "centres are up to " << worst << " pixels off";
}

} // namespace test
