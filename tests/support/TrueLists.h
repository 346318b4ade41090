#pragma once

#include "extractor/PatchPosExtractor.h"
#include "sheet/Sheet.h"

#include <vector>

namespace test {

/// The patch lists that a flawless recognition would find on a sheet, in scan coordinates.
inline std::vector<ZR::PatchList> TrueLists(const sim::Sheet& sheet)
{
    std::vector<ZR::PatchList> lists;
    for (const sim::Area& area : sheet.Areas()) {
        ZR::PatchList& list = lists.emplace_back();
        list.rows_ = static_cast<unsigned>(area.rows);
        list.cols_ = static_cast<unsigned>(area.columns);
    }
    for (const sim::Patch& printed : sheet.Patches()) {
        const auto corner = [&](std::size_t index) {
            const cv::Point2d p = sheet.ToScan(sim::CornersOf(printed.box)[index]);
            return ZR::Rounded({p.x, p.y});
        };
        ZR::Patch patch;
        patch.center = {printed.centre.x, printed.centre.y};
        patch.rect = {corner(0), corner(1), corner(2), corner(3)};
        patch.row = static_cast<std::uint16_t>(printed.row);
        patch.column = static_cast<std::uint16_t>(printed.column);
        patch.area = static_cast<std::uint16_t>(printed.area);
        lists[patch.area].Append(patch);
    }
    for (ZR::PatchList& list : lists) {
        list.CalcAngle();
        list.CalcGeometry();
    }
    return lists;
}

/// Hands the extractor a sheet's scan and its true lists, after which it is ready for strips. Returns a result code.
inline int PrepareForStrips(PatchPosExtractor& extractor, const sim::Sheet& sheet,
                            ResolutionMode mode = ResolutionMode::Normal)
{
    int result = extractor.SetCisWholeImage(sheet.Scan().image, nullptr, false, true, false);
    if (result == SUCCESS)
        result = extractor.SetWholePatchLists(TrueLists(sheet), false, nullptr);
    extractor.SetResolutionMode(mode);
    return result;
}

} // namespace test
