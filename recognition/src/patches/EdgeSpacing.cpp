#include "EdgeSpacing.h"

#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZR {
namespace {

/// Specks and lettering may cross bare paper, but less often than this share of what crosses the fullest stretch.
constexpr double kMaxBareCrossings = 0.25;

/// The edge pixels on the line midway between two edges.
int CountCrossings(const LineEquation& low, const LineEquation& high, const cv::Mat& crossEdges, Axis axis)
{
    const double slope = (low.slope + high.slope) / 2;
    const double intercept = (low.intercept + high.intercept) / 2;
    const int width = Extent(crossEdges, axis);
    const int length = Extent(crossEdges, Other(axis));
    const cv::Point centre(crossEdges.cols / 2, crossEdges.rows / 2);

    int crossings = 0;
    for (int step = 0; step < length; ++step) {
        const int place = Coord(centre, axis) + RoundToInt(intercept + slope * (step - Coord(centre, Other(axis))));
        if (place >= 0 && place < width && crossEdges.at<std::uint8_t>(PointOn(axis, place, step)) != 0)
            ++crossings;
    }
    return crossings;
}

} // namespace

EdgeSpacing::EdgeSpacing(const std::vector<LineEquation>& edges, const cv::Mat& crossEdges, Axis axis) : axis_(axis)
{
    std::vector<int> crossings;
    for (std::size_t k = 1; k < edges.size(); ++k)
        crossings.push_back(CountCrossings(edges[k - 1], edges[k], crossEdges, axis));
    if (crossings.empty())
        return;
    const double fewestOnPrint = kMaxBareCrossings * std::ranges::max(crossings);
    for (std::size_t k = 0; k < crossings.size(); ++k)
        stretches_.push_back({CalcDistance(&edges[k], &edges[k + 1]), crossings[k] < fewestOnPrint});
}

std::vector<HoughBin> EdgeSpacing::WithoutBarePaper(const std::vector<HoughBin>& bins) const
{
    std::vector<HoughBin> kept;
    int cut = 0;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        if (k > 0 && stretches_.at(k - 1).bare)
            cut += bins[k].rho - bins[k - 1].rho;
        else
            kept.push_back({bins[k].theta, static_cast<std::uint16_t>(bins[k].rho - cut), bins[k].vote});
    }
    return kept;
}

bool EdgeSpacing::StandWideApart(const PatchMetrics& metrics) const
{
    const double size = Select(axis_, metrics.patchWidth, metrics.patchHeight) * kPixelsPerMm;
    const double gap = Select(axis_, metrics.gapWidth, metrics.gapHeight) * kPixelsPerMm;
    const double maxGap = gl_dMaxGapRatio * size;
    // Whatever the pairing of edges may take for a patch, with a bin to spare for its rounding.
    const double tolerance = (Select(axis_, gl_nThres_Width, gl_nThres_Height) + 1) * gl_ddRho;

    std::vector<Stretch> spaces = SpacesBetweenPatches(size, tolerance);
    if (size <= 0 || spaces.empty())
        return false;
    std::ranges::stable_sort(spaces, {}, &Stretch::length);
    const Stretch& usual = spaces[(spaces.size() - 1) / 2];
    // Print between the patches is a spacer only if it is too narrow to be a patch itself.
    const double leastPatch = Select(axis_, gl_dPatchWidthMin_mm, gl_dPatchHeightMin_mm) * kPixelsPerMm;
    if (usual.length <= maxGap || !(usual.bare || usual.length < leastPatch))
        return false;

    if (std::abs(usual.length - gap) <= tolerance) {
        // Only gaps, a little wider than the metrics allow. The line fitter takes them as long as it can group the two
        // edges of each; a wider one would end its run of patches there.
        const double fitterTolerance = Select(axis_, gl_dPatchWidthTolerance_mm, gl_dPatchHeightTolerance_mm);
        return spaces.back().length > gl_dMaxGapRatio * (size + fitterTolerance * kPixelsPerMm);
    }
    const bool holdsWholePatches = std::abs(std::remainder(usual.length - gap, size + gap)) <= tolerance;
    // In a strip every other patch may well be white, and then its gaps cannot be seen.
    const bool isStrip = Select(axis_, metrics.numRows, metrics.numCols) <= 1;
    const bool holdsPatchAndGaps = size <= usual.length && usual.length <= size + maxGap + tolerance;
    return !holdsWholePatches && !(isStrip && holdsPatchAndGaps);
}

std::vector<EdgeSpacing::Stretch> EdgeSpacing::SpacesBetweenPatches(double size, double tolerance) const
{
    std::vector<Stretch> spaces;
    std::optional<Stretch> sinceLastPatch;
    for (const Stretch& stretch : stretches_) {
        if (std::abs(stretch.length - size) <= tolerance) {
            if (sinceLastPatch)
                spaces.push_back(*sinceLastPatch);
            sinceLastPatch = Stretch{};
        } else if (sinceLastPatch) {
            sinceLastPatch = {sinceLastPatch->length + stretch.length, sinceLastPatch->bare && stretch.bare};
        }
    }
    return spaces;
}

} // namespace ZR
