/*
 * Builds a sheet step by step and gives both its scan and the true places of its charts and
 * patches in that scan. Each step returns a changed copy and leaves the original as it was. The
 * placement is stored as a few numbers from which the maps are computed on demand, so a chart may
 * be added before or after the sheet is tilted. Points go from page to paper by the skew, then to
 * the scan by tilt, stretch and slip.
 */
#include "sheet/Sheet.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

// Dirt lets 70 percent of the light through: paper at 220 reads 154.
constexpr double kDirtGain = 0.7;

cv::Matx22d Rotation(double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    return {std::cos(radians), -std::sin(radians), std::sin(radians), std::cos(radians)};
}

/// The map with the given linear part that takes one point to another.
cv::Matx33d Affine(const cv::Matx22d& linear, cv::Point2d from, cv::Point2d to)
{
    const cv::Point2d shift = to - linear * from;
    return {linear(0, 0), linear(0, 1), shift.x, linear(1, 0), linear(1, 1), shift.y, 0, 0, 1};
}

cv::Matx23d TopRows(const cv::Matx33d& map)
{
    return map.get_minor<2, 3>(0, 0);
}

cv::Point2d Mapped(const cv::Matx23d& map, cv::Point2d point)
{
    return cv::Point2d(map * cv::Vec3d(point.x, point.y, 1));
}

Quad Mapped(const cv::Matx23d& map, Quad corners)
{
    for (cv::Point2d& corner : corners)
        corner = Mapped(map, corner);
    return corners;
}

cv::Rect WholeOf(const Page& page)
{
    return {{}, page.size};
}

} // namespace

// T is deduced from both arguments, so a value of another type than the field does not compile.
template <typename T>
Sheet Sheet::Changed(T Sheet::*member, T value) const
{
    Sheet sheet = *this;
    sheet.*member = std::move(value);
    return sheet;
}

Sheet::Sheet(int width, int height)
{
    page_.size = {width, height};
}

Sheet::Sheet(const cv::Mat& picture) : Sheet(picture.cols, picture.rows)
{
    CV_Assert(picture.type() == CV_8UC1 || picture.type() == CV_8UC3);
    // Copies of a cv::Mat share pixels; without the clone, a later change of the caller's picture
    // would show in the sheet.
    page_.picture = picture.clone();
}

Sheet Sheet::With(const Chart& chart) const
{
    Sheet sheet = *this;
    const Area area = chart.LayOut(page_.size.width);
    // The number of areas so far is the index that the new area gets when it is added below, and
    // it ties the patches to that area.
    for (const Patch& patch : chart.Fill(area, static_cast<int>(areas_.size()))) {
        sheet.patches_.push_back(patch);
        sheet.page_.blocks.push_back({patch.box, patch.colour});
    }
    if (area.bar)
        sheet.page_.blocks.push_back({*area.bar, kDarkInk});
    for (const cv::Rect2d& marker : area.markers)
        sheet.page_.diamonds.push_back({marker, kDarkInk});
    sheet.areas_.push_back(area);
    return sheet;
}

Sheet Sheet::WithMark(const cv::Rect2d& box, Rgb colour) const
{
    Sheet sheet = *this;
    sheet.page_.blocks.push_back({box, colour});
    return sheet;
}

Sheet Sheet::WithText(const std::string& text, int left, int baseline, int height) const
{
    Sheet sheet = *this;
    sheet.page_.texts.push_back({text, {left, baseline}, height});
    return sheet;
}

Sheet Sheet::WithMarginText() const
{
    constexpr int kLeft = 120;
    return WithText("Printer profiling target, page 1 of 1", kLeft, 92)
        .WithText("Matte coated 190 g, no colour management", kLeft, page_.size.height - 150, 24);
}

Sheet Sheet::WithQr(const cv::Mat& modules, double left, double top, double moduleSize) const
{
    Sheet sheet = *this;
    for (int row = 0; row < modules.rows; ++row) {
        for (int column = 0; column < modules.cols; ++column) {
            const cv::Rect2d box(left + column * moduleSize, top + row * moduleSize, moduleSize, moduleSize);
            if (modules.at<uchar>(row, column) == 0)
                sheet.page_.blocks.push_back({box, kDarkInk});
        }
    }
    return sheet;
}

Sheet Sheet::PrintedAskew(double degrees) const
{
    return Changed(&Sheet::skew_, degrees);
}

Sheet Sheet::Tilted(double degrees) const
{
    return Changed(&Sheet::tilt_, degrees);
}

Sheet Sheet::OffCentre(double pixels) const
{
    return Changed(&Sheet::offCentre_, pixels);
}

Sheet Sheet::Backing(int linesBefore, int linesAfter) const
{
    return Changed(&Sheet::linesBefore_, linesBefore).Changed(&Sheet::linesAfter_, linesAfter);
}

Sheet Sheet::Stretched(double factor) const
{
    return Changed(&Sheet::stretch_, factor);
}

Sheet Sheet::Slipped(double right, double down, double degrees) const
{
    // Stands for another pass of the same sheet: the noise is new, and the slip adds to earlier
    // ones, whereas Tilted and OffCentre replace their value.
    Sheet sheet = Seeded(seed_ + 1);
    sheet.slip_ += cv::Point2d(right, down);
    sheet.slipAngle_ += degrees;
    return sheet;
}

Sheet Sheet::On(const Scanner& scanner) const
{
    return Changed(&Sheet::scanner_, scanner);
}

Sheet Sheet::WithWeakColumn(int column, double gain) const
{
    Sheet sheet = *this;
    sheet.streaks_.push_back({.column = column, .gain = gain});
    return sheet;
}

Sheet Sheet::WithDirtLine(int column, int width, int firstLine) const
{
    Sheet sheet = *this;
    sheet.streaks_.push_back({column, width, kDirtGain, firstLine});
    return sheet;
}

Sheet Sheet::Seeded(unsigned seed) const
{
    return Changed(&Sheet::seed_, seed);
}

ScannedSheet Sheet::Scan() const
{
    return {ScanLines(0, ScanSize().height), Corners(), Areas(), Patches(), PageToScan()};
}

cv::Mat Sheet::ScanLines(int firstLine, int lineCount) const
{
    Scanner scanner = scanner_;
    // Streaks are kept apart from the scanner, so they survive a later call of On and join those
    // that the scanner has.
    scanner.streaks.insert(scanner.streaks.end(), streaks_.begin(), streaks_.end());
    return scanner.Read(page_, {TopRows(PaperToScan()), PageToScan()}, {firstLine, firstLine + lineCount}, seed_);
}

cv::Mat Sheet::ColourPage() const
{
    return page_.Render(WholeOf(page_), CV_8UC3);
}

cv::Mat Sheet::GreyPage() const
{
    return page_.Render(WholeOf(page_), CV_8UC1);
}

cv::Size Sheet::ScanSize() const
{
    // The slip does not enter: a slipped sheet has a scan of the same size.
    return {scanner_.columns, linesBefore_ + cvRound(2 * HalfLength()) + linesAfter_};
}

cv::Matx23d Sheet::PageToScan() const
{
    const cv::Point2d middle = CentreOf(WholeOf(page_));
    // The rightmost map acts first: the print turns about the middle of the page, then goes with
    // the paper.
    return TopRows(PaperToScan() * Affine(Rotation(skew_), middle, middle));
}

cv::Point2d Sheet::ToScan(cv::Point2d onPage) const
{
    return Mapped(PageToScan(), onPage);
}

cv::Point2d Sheet::ToPage(cv::Point2d inScan) const
{
    cv::Matx23d scanToPage;
    cv::invertAffineTransform(PageToScan(), scanToPage);
    return Mapped(scanToPage, inScan);
}

Quad Sheet::Corners() const
{
    // These are the corners of the paper, so a skew of the print does not move them.
    return Mapped(TopRows(PaperToScan()), CornersOf(WholeOf(page_)));
}

std::vector<Area> Sheet::Areas() const
{
    std::vector<Area> areas = areas_;
    for (Area& area : areas)
        area.corners = Mapped(PageToScan(), CornersOf(area.box));
    return areas;
}

std::vector<Patch> Sheet::Patches() const
{
    const cv::Matx23d pageToScan = PageToScan();
    std::vector<Patch> patches = patches_;
    for (Patch& patch : patches)
        patch.centre = Mapped(pageToScan, CentreOf(patch.box));
    return patches;
}

std::optional<Patch> Sheet::PatchAt(cv::Point2d inScan) const
{
    // A box begins half a pixel before the middle of its first pixel.
    const cv::Point2d point = ToPage(inScan) + cv::Point2d(0.5, 0.5);
    // Boxes include their left and top edges but not the others, so a point on the edge between
    // two adjoining patches belongs to just one.
    const auto found = std::ranges::find_if(patches_, [&](const Patch& patch) { return patch.box.contains(point); });
    if (found == patches_.end())
        return std::nullopt;
    Patch patch = *found;
    patch.centre = ToScan(CentreOf(patch.box));
    return patch;
}

Rgb Sheet::ColourAt(cv::Point2d inScan, int aperture) const
{
    // The conversion to cv::Point rounds: an aperture of 5 at page point (100.2, 50) starts at
    // (98.2, 48) and averages columns 98 to 102 and rows 48 to 52. These are page pixels, without
    // the scanner's levels.
    const cv::Point corner = ToPage(inScan) - cv::Point2d(aperture - 1, aperture - 1) / 2;
    const cv::Scalar mean = cv::mean(page_.Render({corner, cv::Size(aperture, aperture)}, CV_8UC3));
    return {cv::saturate_cast<uchar>(mean[2]), cv::saturate_cast<uchar>(mean[1]), cv::saturate_cast<uchar>(mean[0])};
}

cv::Matx22d Sheet::Feed() const
{
    // The tilt comes first and the stretch then acts along the feed only, so a sheet with both is
    // also sheared.
    return cv::Matx22d(1, 0, 0, stretch_) * Rotation(tilt_);
}

double Sheet::HalfLength() const
{
    const cv::Matx22d feed = Feed();
    // Only the second row of Feed counts, as it gives the line number. Without tilt, a height of
    // 3000 stretched by 1.01 gives 1515; a tilt adds a share of the width.
    return (std::abs(feed(1, 0)) * page_.size.width + std::abs(feed(1, 1)) * page_.size.height) / 2;
}

cv::Matx33d Sheet::PaperToScan() const
{
    const cv::Point2d middle((scanner_.columns - 1) / 2.0 + offCentre_, linesBefore_ + HalfLength() - 0.5);
    return Affine(Rotation(slipAngle_) * Feed(), CentreOf(WholeOf(page_)), middle + slip_);
}

} // namespace sim
