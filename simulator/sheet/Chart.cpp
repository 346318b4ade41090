/*
 * Designs charts of colour patches and works out where each patch lies and how it is coloured. The
 * modifiers only record choices in a copy; LayOut then turns them into an Area with rounded
 * lengths, and Fill needs that Area to place the patches. Colours come from a random stream set up
 * by seed and area index: a tone is chosen first, with regard to the patches to the left and
 * above, and then a colour whose channels have that mean.
 */
#include "sheet/Chart.h"

#include "sheet/Random.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr double kDefaultTop = 200;
constexpr double kIsolationGap = 48;
constexpr double kBarHeight = 71;
constexpr double kBarClearance = 60;
constexpr double kMarkerSize = 60;
constexpr double kMarkerDistance = 80; // from the end of the bar to the middle of a diamond
constexpr double kMarkerShareOfPitch = 0.7;

// Means of the channels that scan as grey 40, grey 180 and a step of 20 levels.
constexpr int kDarkestTone = 39;
constexpr int kLightestTone = 206;
constexpr int kDistinctStep = 25;

double RoundToDefinition(double pixels)
{
    return std::round(pixels / Mm(0.01)) * Mm(0.01);
}

cv::Size2d RoundToDefinition(cv::Size2d size)
{
    return {RoundToDefinition(size.width), RoundToDefinition(size.height)};
}

// Reads the box, pitch and patch size, so these must be set first. The bar reaches half a gap
// beyond the outer patches on both sides.
void AddBarAndMarkers(Area& area, Bar side)
{
    const cv::Rect2d& box = area.box;
    const double barTop = side == Bar::Above ? box.y - kBarClearance - kBarHeight : box.br().y + kBarClearance;
    const double gap = area.pitch.width - area.patchSize.width;
    const cv::Rect2d bar(box.x - gap / 2, barTop, area.columns * area.pitch.width, kBarHeight);
    area.bar = bar;

    // Markers shrink with narrow rows so that those of neighbouring rows stay apart: a pitch of 50
    // gives a height of 35, while from about 86 on it is 60.
    const double height = std::min(kMarkerSize, kMarkerShareOfPitch * area.pitch.height);
    for (int row = 0; row < area.rows; ++row) {
        const double top = box.y + row * area.pitch.height + (area.patchSize.height - height) / 2;
        for (const double middle : {bar.x - kMarkerDistance, bar.br().x + kMarkerDistance})
            area.markers.emplace_back(middle - kMarkerSize / 2, top, kMarkerSize, height);
    }
}

/// A colour of any hue whose channels have exactly the given mean.
Rgb ColourOfTone(int tone, cv::RNG& random)
{
    // The three offsets add up to zero, which keeps the mean, and none may exceed the reach. For
    // tone 200 the reach is 55; with red at 40, green is drawn from -55 to 15, so that blue also
    // stays within 55. Tones 0 and 255 have no reach and give pure black and white. The upper
    // bound of uniform is exclusive, hence the + 1.
    const int reach = std::min(tone, 255 - tone);
    const int red = random.uniform(-reach, reach + 1);
    const int green = random.uniform(std::max(-reach, -reach - red), std::min(reach, reach - red) + 1);
    const auto channel = [tone](int offset) { return static_cast<std::uint8_t>(tone + offset); };
    return {channel(red), channel(green), channel(-red - green)};
}

/// The tones of the patches to the left of and above the one being coloured.
struct Neighbours {
    static constexpr int kNone = -1000; // far from every tone

    int left = kNone;
    int above = kNone;
};

int DistinctTone(const Neighbours& neighbours, cv::RNG& random)
{
    // Drawing again always comes to an end: of the 168 tones each neighbour rules out at most 49,
    // so at least 70 remain.
    for (;;) {
        const int tone = random.uniform(kDarkestTone, kLightestTone + 1);
        if (std::abs(tone - neighbours.left) >= kDistinctStep && std::abs(tone - neighbours.above) >= kDistinctStep)
            return tone;
    }
}

int TargetTone(const Neighbours& neighbours, cv::RNG& random)
{
    constexpr double kWhiteShare = 0.03;
    constexpr double kBlackShare = 0.03;
    constexpr double kNearEqualShare = 0.15;
    constexpr int kNearEqualStep = 2;
    constexpr int kClearOfEnds = 10; // other tones stay this far from white and black
    // One draw decides among the shares: below 0.03 white, below 0.06 black, below 0.21 nearly the
    // left neighbour's tone. In the first column, which has no left neighbour, that last share
    // falls through to an ordinary tone.
    const double lot = random.uniform(0.0, 1.0);
    if (lot < kWhiteShare)
        return 255;
    if (lot < kWhiteShare + kBlackShare)
        return 0;
    if (lot < kWhiteShare + kBlackShare + kNearEqualShare && neighbours.left != Neighbours::kNone)
        return std::clamp(neighbours.left + random.uniform(-kNearEqualStep, kNearEqualStep + 1), 0, 255);
    return random.uniform(kClearOfEnds, 255 - kClearOfEnds + 1);
}

int RampTone(const Neighbours& neighbours, cv::RNG& random)
{
    constexpr int kStep = 2;
    // Each row starts at least 25 levels from the start of the row above, and so the ramps of
    // neighbouring rows differ.
    if (neighbours.left == Neighbours::kNone)
        return DistinctTone(neighbours, random);
    // 204 goes on to 206, but 205 would pass the lightest tone and starts again at 39.
    return neighbours.left + kStep > kLightestTone ? kDarkestTone : neighbours.left + kStep;
}

int NextTone(Palette palette, const Neighbours& neighbours, cv::RNG& random)
{
    switch (palette) {
    case Palette::Target:
        return TargetTone(neighbours, random);
    case Palette::Ramps:
        return RampTone(neighbours, random);
    case Palette::Distinct:
        break;
    }
    return DistinctTone(neighbours, random);
}

} // namespace

Chart::Chart(int rows, int columns) : rows_(rows), columns_(columns), patchCount_(rows * columns) {}

Chart Chart::Isolation(int rows, int columns)
{
    return Chart(rows, columns).Gaps(kIsolationGap);
}

Chart Chart::Varo(int rows, int columns, Bar bar)
{
    Chart chart(rows, columns);
    chart.bar_ = bar;
    return chart;
}

Chart Chart::At(double left, double top) const
{
    Chart chart = *this;
    chart.origin_ = cv::Point2d(left, top);
    return chart;
}

Chart Chart::Patches(double width, double height) const
{
    Chart chart = *this;
    chart.patchSize_ = {width, height};
    return chart;
}

Chart Chart::Gaps(double betweenColumns, double betweenRows) const
{
    Chart chart = *this;
    chart.gaps_ = {betweenColumns, betweenRows};
    return chart;
}

Chart Chart::Only(int patchCount) const
{
    Chart chart = *this;
    // More patches than the grid holds would make Fill run past the last row.
    chart.patchCount_ = std::min(patchCount, rows_ * columns_);
    return chart;
}

Chart Chart::Coloured(Palette palette, unsigned seed) const
{
    Chart chart = *this;
    chart.palette_ = palette;
    chart.seed_ = seed;
    return chart;
}

Chart Chart::Painted(int row, int column, Rgb colour) const
{
    Chart chart = *this;
    chart.painted_[{row, column}] = colour;
    return chart;
}

Chart Chart::Painted(Rgb colour) const
{
    Chart chart = *this;
    // Covers the whole grid, even patches that Only leaves out, so the order of the two calls does
    // not matter. It replaces earlier single colours, and later ones replace it.
    for (int index = 0; index < rows_ * columns_; ++index)
        chart.painted_[{index / columns_, index % columns_}] = colour;
    return chart;
}

Area Chart::LayOut(int pageWidth) const
{
    Area area;
    area.rows = rows_;
    area.columns = columns_;
    area.patchCount = patchCount_;
    area.patchSize = RoundToDefinition(patchSize_);
    // The pitch is rounded as a whole, not as patch plus gap, so the printed gap is the difference
    // of two rounded lengths.
    area.pitch = RoundToDefinition(patchSize_ + gaps_);

    // No gap follows the last patch: three columns of 120 with gaps of 48 span 2 * 168 + 120 =
    // 456. The extent is that of the full grid even when Only shortens the last row.
    const cv::Size2d extent((columns_ - 1) * area.pitch.width + area.patchSize.width,
                            (rows_ - 1) * area.pitch.height + area.patchSize.height);
    const cv::Point2d origin = origin_.value_or(cv::Point2d((pageWidth - extent.width) / 2, kDefaultTop));
    area.box = {cv::Point2d(RoundToDefinition(origin.x), RoundToDefinition(origin.y)), extent};
    if (bar_)
        AddBarAndMarkers(area, *bar_);
    return area;
}

std::vector<Patch> Chart::Fill(const Area& area, int areaIndex) const
{
    cv::RNG random = RandomStream(seed_, areaIndex);
    // One entry per column is enough: while a row is filled, the entries to the left already hold
    // its own tones, and the current one still holds the tone above.
    std::vector<int> lastToneInColumn(columns_, Neighbours::kNone);
    std::vector<Patch> patches;
    for (int index = 0; index < patchCount_; ++index) {
        const int row = index / columns_;
        const int column = index % columns_;
        const Neighbours neighbours{column > 0 ? lastToneInColumn[column - 1] : Neighbours::kNone,
                                    lastToneInColumn[column]};
        const int tone = NextTone(palette_, neighbours, random);
        lastToneInColumn[column] = tone;

        // The random colour is drawn even for a painted patch, so painting one leaves the colours
        // of all others unchanged. Neighbours are kept distinct from the drawn tone, not from the
        // painted colour.
        Rgb colour = ColourOfTone(tone, random);
        if (const auto own = painted_.find({row, column}); own != painted_.end())
            colour = own->second;
        const cv::Point2d offset(column * area.pitch.width, row * area.pitch.height);
        patches.push_back({areaIndex, row, column, colour, {area.box.tl() + offset, area.patchSize}, {}});
    }
    return patches;
}

} // namespace sim
