#pragma once

#include "foundation/Axis.h"
#include "foundation/LineEquation.h"
#include "patches/HoughLineDetection.h"

#include <opencv2/core/mat.hpp>

#include <vector>

namespace ZR {

/// What the grey levels across a narrow band between two neighbouring edges show.
struct BandProfile {
    double span = 0;       ///< From one edge to the other, in pixels.
    double darkShare = 0;  ///< Of the runs along the band, those darker than both sides.
    double heavyShare = 0; ///< Of the runs along the band, those that take more light than an overlap of inks can.
};

/// Measures the band between two neighbouring edges of a chart's grey image, across it, in short runs of lines along
/// it, each against the straight line between the band's two sides. `low` and `high` count from the image's centre.
BandProfile MeasureBand(const LineEquation& low, const LineEquation& high, const cv::Mat& grey, Axis axis);

/// Where patches are printed edge to edge, the inks of neighbours overlap by a pixel or so and print darker than both:
/// a thin dark line, of which a soft scan shows both flanks as edges a few pixels apart, much like a narrow gap. A
/// printed spacer is no seam: it is as wide as its target makes it, and takes far more light than an overlap of a
/// pixel or two can.
struct Seams {
    std::vector<BandProfile> bands; ///< After each edge, of the band to the next one where that is narrow; else empty.
    int plain = 0;                  ///< Bands that are plainly seams.
    int inner = 0;                  ///< The places between neighbouring patches, counting each plain seam once.

    /// Whether the plain seams part most neighbours, as only on a chart printed edge to edge.
    bool PartMostNeighbours() const;
    /// For each edge, whether it and the next one are the flanks of a seam by `isSeam`.
    std::vector<bool> After(bool (*isSeam)(const BandProfile&)) const;
};

/// Measures the narrow bands between a chart's neighbouring edges in its grey image. `edges` are sorted, and count
/// from the image's centre.
Seams FindSeams(const std::vector<LineEquation>& edges, const cv::Mat& grey, Axis axis);

/// The bins with each pair that flanks a seam made one, midway, on a chart printed edge to edge; `seams` were found
/// on the lines of `bins`. An axis without a plain seam of its own is left as it is.
std::vector<HoughBin> JoinSeamEdges(const std::vector<HoughBin>& bins, const Seams& seams);

} // namespace ZR
