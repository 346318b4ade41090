#pragma once

#include "sheet/Units.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

/// How the patches of a chart are coloured.
enum class Palette {
    Distinct, ///< Irregular colours that scan as grey 40 to 180, at least 20 levels from each neighbour.
    Target,   ///< As on a real target: any colour, with paper-white, black and near-equal neighbours among them.
    Ramps,    ///< Tone ramps: along a row neighbours differ by about 2 levels, from row to row by much more.
};

/// Where the positioning bar of a vAro chart lies, seen from its patches.
enum class Bar { Above, Below };

/// One printed patch. Areas, rows and columns count from 0.
struct Patch {
    int area = 0;
    int row = 0;
    int column = 0;
    Rgb colour;
    cv::Rect2d box;     ///< On the page.
    cv::Point2d centre; ///< In the scan.
};

/// One printed chart.
struct Area {
    int rows = 0;
    int columns = 0;
    int patchCount = 0;
    cv::Size2d patchSize;
    cv::Size2d pitch;
    cv::Rect2d box;                  ///< Round all its patches, on the page.
    Quad corners;                    ///< Of the box, in the scan.
    std::optional<cv::Rect2d> bar;   ///< A vAro chart's positioning bar, on the page.
    std::vector<cv::Rect2d> markers; ///< The boxes of its diamonds on the page: left, then right, row by row.
};

/// The design of a chart: a grid of patches. Every modifier returns a changed copy.
///
///     Chart(40, 30).Patches(Mm(6)).Coloured(Palette::Target).Only(1190)
///
/// A chart is printed from its definition, so its lengths are rounded to 0.01 mm (0.12 pixels).
class Chart {
public:
    /// Patches of 120 pixels without gaps. A single row or column makes a strip.
    Chart(int rows, int columns);
    /// Patches that stand alone, 48 pixels apart.
    static Chart Isolation(int rows, int columns);
    /// A chart with a positioning bar, and a diamond on both sides of each row.
    /// Bar and diamonds take 131 pixels above or below the patches and 110 on each side.
    static Chart Varo(int rows, int columns, Bar bar = Bar::Above);

    /// The first patch's left-top corner on the page. Without it the chart is centred, 200 pixels from the top.
    [[nodiscard]] Chart At(double left, double top) const;
    [[nodiscard]] Chart Patches(double side) const { return Patches(side, side); }
    [[nodiscard]] Chart Patches(double width, double height) const;
    /// Bare paper between neighbouring patches.
    [[nodiscard]] Chart Gaps(double gap) const { return Gaps(gap, gap); }
    [[nodiscard]] Chart Gaps(double betweenColumns, double betweenRows) const;
    /// Prints only the first patches, which leaves the last row short.
    [[nodiscard]] Chart Only(int patchCount) const;
    /// Another seed gives other colours from the same palette.
    [[nodiscard]] Chart Coloured(Palette palette, unsigned seed = 0) const;
    /// Gives one patch a colour of its own.
    [[nodiscard]] Chart Painted(int row, int column, Rgb colour) const;
    /// Gives every patch the same colour.
    [[nodiscard]] Chart Painted(Rgb colour) const;

    /// Where the chart comes to lie on a page of the given width. The scan's part of the record stays empty.
    Area LayOut(int pageWidth) const;
    /// The patches of the laid-out chart, row by row. Each area of a sheet gets colours of its own.
    std::vector<Patch> Fill(const Area& area, int areaIndex) const;

private:
    int rows_;
    int columns_;
    int patchCount_;
    std::optional<cv::Point2d> origin_;
    cv::Size2d patchSize_{120, 120};
    cv::Size2d gaps_;
    std::optional<Bar> bar_;
    Palette palette_ = Palette::Distinct;
    unsigned seed_ = 0;
    std::map<std::pair<int, int>, Rgb> painted_;
};

} // namespace sim
