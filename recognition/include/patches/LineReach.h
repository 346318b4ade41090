#pragma once

#include "foundation/Axis.h"
#include "foundation/LineEquation.h"

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace ZR {

/// The ids of the first and the last of neighbouring edge lines.
using EdgeRange = std::pair<std::uint16_t, std::uint16_t>;

/// A stretch along a line: y for a vertical line, x for a horizontal one, in pixels of the line's frame.
struct Stretch {
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();

    bool Holds(double along) const { return from <= along && along <= to; }
    double Length() const { return to - from; }
};

/// Where the two sides of a centre line's patches show, and, for a line held over a short stretch only, the slope at
/// which it runs on beyond it. The lines of one chart are parallel. A line whose edges show over a few patches, as
/// those of a short last column or row do, takes its angle from those few; the cells that fill its column or row up
/// beyond the print would drift from their places, so there it follows the chart's other lines.
struct LineReach {
    /// Where the edges on either side show; unbounded where they were not measured.
    Stretch low;
    Stretch high;
    bool isShort = false;
    double slopeBeyond = 0; ///< Of a short line.

    /// Where both sides show, and so hold the line.
    Stretch Held() const { return {std::max(low.from, high.from), std::min(low.to, high.to)}; }

    /// How many of the two sides show at a place.
    int SidesAt(double along) const { return int{low.Holds(along)} + int{high.Holds(along)}; }

    /// The line that leaves `line` at the nearer end of its held stretch with the slope beyond, for a place beyond it.
    LineEquation Beyond(const LineEquation& line, double along) const;

    /// The same reach in a frame whose origin lies `shift` pixels further back along the line.
    LineReach Shifted(double shift) const;
};

/// Where the edges of each centre line hold it. `bounds` names, for each centre line, the two groups of edge lines
/// between which its patches lie, each by the ids of its first and last line in `edges`. The edges count from the
/// centre of `edgeImage`, the thin edges of their own direction; `axis` is X for vertical lines. A line held over less
/// than half the length over which the best held line is held is short, and runs on at the median slope of the lines
/// that are not, leaving out those put beyond the chart's outer edges wherever others are held.
std::vector<LineReach> FindLineReaches(std::span<const LineEquation> centers,
                                       std::span<const std::pair<EdgeRange, EdgeRange>> bounds,
                                       std::span<const LineEquation> edges, const cv::Mat& edgeImage, Axis axis);

} // namespace ZR
