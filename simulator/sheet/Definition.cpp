/*
 * Turns a Sheet into the records that the SDK takes: lengths in hundredths of a millimetre, one
 * layout and position per chart, and one colour per patch. The constructor fills these once from
 * its own copy of the sheet, while page images are rendered only when a method asks for them. The
 * records hold bare pointers into the object, so it must outlive them.
 */
#include "sheet/Definition.h"

#include <kq5/Enumerations.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <concepts>
#include <stdexcept>

namespace sim {
namespace {

std::uint32_t Unsigned(std::integral auto value)
{
    return static_cast<std::uint32_t>(value);
}

tKQ5_ClipRect ClipRectOf(const cv::Rect2d& box)
{
    const std::uint32_t left = Hundredths(box.x);
    const std::uint32_t top = Hundredths(box.y);
    const std::uint32_t right = Hundredths(box.br().x);
    const std::uint32_t bottom = Hundredths(box.br().y);
    return {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

} // namespace

std::uint32_t Hundredths(double pixels)
{
    // Mm(0.01) is the number of pixels in one unit. The input must not be negative, since the
    // unsigned cast would wrap it.
    return Unsigned(std::lround(pixels / Mm(0.01)));
}

Definition::Definition(const Sheet& sheet) : sheet_(sheet)
{
    const std::vector<Area> areas = sheet.Areas();
    // Checked before the loop below writes to the record's arrays by area index.
    if (areas.size() > AREA_MAX)
        throw std::length_error("too many charts for one definition");

    coordinate_.sheetWidth = Hundredths(sheet.PageSize().width);
    coordinate_.sheetHeight = Hundredths(sheet.PageSize().height);
    for (const Area& area : areas) {
        const std::uint32_t index = coordinate_.allAreaCount++;
        coordinate_.allPatchCount += Unsigned(area.patchCount);
        coordinate_.layouts[index] = {Unsigned(area.rows), Unsigned(area.columns), Unsigned(area.patchCount)};
        coordinate_.positions[index] = {Hundredths(area.box.x),           Hundredths(area.box.y),
                                        Hundredths(area.patchSize.width), Hundredths(area.patchSize.height),
                                        Hundredths(area.pitch.width),     Hundredths(area.pitch.height)};
    }
    for (const Patch& patch : sheet.Patches()) {
        const cv::Vec3f rgb(patch.colour.red, patch.colour.green, patch.colour.blue);
        colours_.push_back(
            {Unsigned(patch.area), Unsigned(patch.row), Unsigned(patch.column), {rgb[0], rgb[1], rgb[2], 0}});
    }
}

tKQ5_ChartCoordinate Definition::CoordinateWithImage(unsigned depth) &
{
    CV_Assert(depth == 8 || depth == 24);
    // Each depth has its own page, rendered once, so earlier records stay valid when the other
    // depth is asked for.
    cv::Mat& page = depth == 8 ? greyPage_ : colourPage_;
    if (page.empty())
        page = depth == 8 ? sheet_.GreyPage() : sheet_.ColourPage();
    return CoordinateWith(page);
}

tKQ5_ChartCoordinate Definition::CoordinateWithSoftImage(double sigma) &
{
    // A later call writes to the same buffer, so a record from an earlier one then shows the newer
    // blur.
    cv::GaussianBlur(sheet_.GreyPage(), softGreyPage_, {0, 0}, sigma);
    return CoordinateWith(softGreyPage_);
}

tKQ5_ChartCoordinate Definition::CoordinateWith(const cv::Mat& page) const
{
    tKQ5_ChartCoordinate coordinate = coordinate_;
    coordinate.mode = CHART_BY_IMAGE;
    // No row step is handed over, so the rows must lie without gaps, as they do in a freshly
    // allocated Mat.
    coordinate.image = {Unsigned(page.cols), Unsigned(page.rows), Unsigned(8 * page.channels()), page.data};
    for (const Area& area : sheet_.Areas())
        coordinate.clipRects.rects[coordinate.clipRects.rectCount++] = ClipRectOf(area.box);
    return coordinate;
}

tKQ5_PatchColors Definition::Colours() &
{
    return {COLOR_RGB, Unsigned(colours_.size()), colours_.data()};
}

} // namespace sim
