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
    double parting = 0;    ///< How far its two edges part from parallel over the image's extent along them, in pixels.
    double flatShare = 0;  ///< Of the runs along the band, those whose grey stays between its sides' levels.
    /// Where it is darkest, as a share of the way from its first edge to the other: the centre of the light that it
    /// takes below its sides where it dips plainly between sides of one level; else its middle.
    double darkest = 0.5;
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
    /// Whether the flanks of every seam that `JoinSeamEdges` would join run parallel, parting by no more than 3 px
    /// over the chart: each joined edge, midway, then lies within a pixel and a half of its seam all along it.
    bool FlanksRunParallel() const;
    /// Whether any band is a seam, as only on a chart whose inks overlap where they meet.
    bool ShowAny() const;
    /// For each edge, whether it and the next one are the flanks of a seam by `isSeam`.
    std::vector<bool> After(bool (*isSeam)(const BandProfile&)) const;
};

/// Measures the narrow bands between a chart's neighbouring edges in its grey image. `edges` are sorted, and count
/// from the image's centre.
Seams FindSeams(const std::vector<LineEquation>& edges, const cv::Mat& grey, Axis axis);

/// The bins with each pair that a soft scan makes of one edge between two patches printed edge to edge made one,
/// midway: the grey runs from one side of the pair to the other with neither the dip of a seam nor the rise or the
/// dip of a gap between them, its lines lie far enough apart to lay the patches off their print as a gap, run
/// parallel, and lie square to the other axis's lines: their mean has the slope `square` to within two pixels over
/// `extent`, the chart's length along them. The outer edges, and an axis that shows any other narrow band, are left as
/// they are. `lines` are those of `bins`, on which `seams` were found.
std::vector<HoughBin> JoinSoftEdgePairs(const std::vector<HoughBin>& bins, const std::vector<LineEquation>& lines,
                                        const Seams& seams, double square, double extent);

/// The bins with each pair that flanks a seam made one, midway, on a chart printed edge to edge; `seams` were found
/// on the lines of `bins`. An axis without a plain seam of its own is left as it is. `atDarkest`, a pair one of whose
/// lines lies well off the scan's darkest line between them is made one there, at the angle of the line nearer it.
std::vector<HoughBin> JoinSeamEdges(const std::vector<HoughBin>& bins, const Seams& seams, bool atDarkest = true);

} // namespace ZR
