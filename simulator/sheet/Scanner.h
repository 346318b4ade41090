#pragma once

#include "sheet/Page.h"

#include <opencv2/core/matx.hpp>

#include <array>
#include <limits>
#include <vector>

namespace sim {

/// Where a sheet lies under the scanner.
struct Placement {
    cv::Matx23d paperToScan;
    cv::Matx23d pageToScan; ///< Differs from paperToScan when the print is askew on the paper.
};

/// Sensor columns that give a wrong share of the light, from one line onwards.
struct Streak {
    int column = 0;
    int width = 1;
    double gain = 1;
    int firstLine = std::numeric_limits<int>::min();
};

/// A contact image sensor and the backing behind the sheet. Levels are grey values of the scan.
struct Scanner {
    const char* name = "bright backing";
    int columns = 3638;
    double backingLevel = 245;
    double paperLevel = 220;
    double blackLevel = 8;
    double shadowWidth = 0; ///< Of the line that the paper's edge casts on the backing, in pixels.
    double shadowLevel = 150;
    double blur = 1.0;         ///< Sigma of the optics, in pixels.
    double noise = 1.5;        ///< Sigma, in levels.
    double unevenness = 0.015; ///< The largest deviation of a column's gain from 1; at most 0.2.
    std::vector<Streak> streaks;

    /// The backing is clearly brighter than the paper.
    static Scanner BrightBacking() { return {}; }
    /// The backing is as bright as the paper, within two levels; the sheet shows only by its shadow.
    static Scanner ShadowLine();
    /// Both kinds, for tests that must hold on either.
    static std::array<Scanner, 2> Both() { return {BrightBacking(), ShadowLine()}; }

    /// The same scanner without blur, noise and uneven gain.
    [[nodiscard]] Scanner Flawless() const;

    /// The level at which a colour scans: linear in the mean of its channels, from black to paper.
    double LevelOf(Rgb colour) const;
    /// The neutral colour that scans at a level.
    Rgb InkFor(double level) const;

    /// Reads lines of a sheet. The noise of a line depends only on its number and the seed.
    cv::Mat Read(const Page& page, const Placement& placement, cv::Range lines, unsigned seed) const;
};

} // namespace sim
