#pragma once

#include "foundation/Axis.h"
#include "foundation/PatchMetrics.h"
#include "patches/HoughLineDetection.h"

#include <opencv2/core/mat.hpp>

#include <vector>

namespace ZR {

/// The stretches between a chart's neighbouring edges along one axis. Their lengths alone cannot tell a wide gap from a
/// patch; but patches are crossed by edges of the other direction, and bare paper is not.
class EdgeSpacing {
public:
    /// `edges` are sorted, and count from the centre of `crossEdges`, the edge-line image of the other direction.
    EdgeSpacing(const std::vector<LineEquation>& edges, const cv::Mat& crossEdges, Axis axis);

    /// The bins of the edges, moved together as if the bare paper between them had been cut out.
    std::vector<HoughBin> WithoutBarePaper(const std::vector<HoughBin>& bins) const;

    /// Whether the patches are parted by more than a gap may have: by paper that cannot be white patches, or by
    /// printed spacers.
    bool StandWideApart(const PatchMetrics& metrics) const;

private:
    struct Stretch {
        double length = 0; ///< Pixels.
        bool bare = true;
    };

    /// What lies between each patch of the size and the next one.
    std::vector<Stretch> SpacesBetweenPatches(double size, double tolerance) const;

    Axis axis_;
    std::vector<Stretch> stretches_;
};

} // namespace ZR
