// PatchList: the grid of samples that the low-resolution modes measure inside each patch.

#include "foundation/PatchList.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Geometry.h"
#include "foundation/Parameters.h"

#include <algorithm>
#include <cmath>

namespace ZR {
namespace {

constexpr int kMaxSamplesPerAxis = 4;

/// How a patch can be sampled along one axis. Lengths are in pixels.
class SampleRange {
public:
    struct Spacing {
        std::uint8_t positions;
        float step;
    };

    SampleRange(double patchSize, double padding_mm, double spot_mm, double aperture_mm, double minStep_mm)
        : span_(patchSize - 2 * padding_mm * kPixelsPerMm - spot_mm * kPixelsPerMm),
          aperture_(aperture_mm * kPixelsPerMm), minStep_(minStep_mm * kPixelsPerMm)
    {
    }

    double SpanInApertures() const { return span_ / aperture_; }

    /// The samples needed to cover the span without a gap.
    unsigned SamplesToCover() const
    {
        return std::clamp(TruncateToInt(std::ceil(SpanInApertures())), 0, kMaxSamplesPerAxis - 1) + 1U;
    }

    /// Spreads n samples over the span, but leaves no gap between them. Where they would crowd, they coincide.
    Spacing Spread(std::uint8_t n) const
    {
        // A single sample divides by zero on purpose: its step is the aperture if there is any span at all.
        const double step = span_ / (n - 1.0);
        if (step >= minStep_)
            return {n, static_cast<float>(std::min(step, aperture_))};
        return {1, 0};
    }

private:
    double span_; ///< How far the centre of the measuring spot can move.
    double aperture_;
    double minStep_;
};

std::uint8_t AutoGridSize(const SampleRange& x, const SampleRange& y)
{
    const auto n = static_cast<std::uint8_t>(std::min(x.SamplesToCover(), y.SamplesToCover()));
    ZR_LOG("AutoResolution[K(%G %G) -> N(%u %u) -> X%d]\n", x.SpanInApertures(), y.SpanInApertures(),
           x.SamplesToCover(), y.SamplesToCover(), n);
    return n;
}

/// n by n offsets around zero, row by row, with the rows along the direction.
std::vector<PositionT<double>> GridOffsets(int n, PositionT<double> step, PositionT<double> direction)
{
    const PositionT<double> first = -0.5 * (n - 1) * step;
    std::vector<PositionT<double>> offsets;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column)
            offsets.push_back({first.x + column * step.x, first.y + row * step.y});
    }
    const cv::Mat turn(cv::Matx23d(direction.x, -direction.y, 0, direction.y, direction.x, 0));
    LinearTransform(offsets.data(), offsets.data(), static_cast<unsigned>(offsets.size()), turn);
    return offsets;
}

} // namespace

void PatchList::SetResolutionMode(ResolutionMode mode)
{
    mode = std::min(mode, ResolutionMode::Grid4x4);
    ZR_LOG("%s(%d)\n", __func__, static_cast<int>(mode));
    sampleStep_ = {};
    sampleOffsets_.clear();
    if (!IsLowResolutionMode(mode)) {
        resolutionMode_ = static_cast<std::uint8_t>(ResolutionMode::Normal);
        nx_ = ny_ = sampleCols_ = sampleRows_ = 1;
        return;
    }

    const SampleRange x(patchSize_.width, gl_PatchPaddingH_mm, gl_MeasurementSpotWidth_mm,
                        gl_MeasurementApertureWidth_mm, gl_MinSampleIntervalH_mm);
    const SampleRange y(patchSize_.height, gl_PatchPaddingV_mm, gl_MeasurementSpotHeight_mm,
                        gl_MeasurementApertureHeight_mm, gl_MinSampleIntervalV_mm);
    resolutionMode_ = static_cast<std::uint8_t>(mode);
    nx_ = ny_ = mode == ResolutionMode::Auto ? AutoGridSize(x, y) : resolutionMode_;

    const auto columns = x.Spread(nx_);
    const auto rows = y.Spread(ny_);
    sampleCols_ = columns.positions;
    sampleRows_ = rows.positions;
    sampleStep_ = {columns.step, rows.step};
    ZR_LOG("  resolutionMode_:%u sample[nx:%u ny:%u]\n", resolutionMode_, nx_, ny_);

    sampleOffsets_ = GridOffsets(nx_, sampleStep_.As<double>(), direction_.As<double>());
    ZR_LOG("  resolutionMode_:%u sample[nx:%u ny:%u cols:%u rows:%u dx:%G dy:%G]\n", resolutionMode_, nx_, ny_,
           sampleCols_, sampleRows_, sampleStep_.x, sampleStep_.y);
}

bool PatchList::GetSamplePosition(PositionT<double>& out, const Patch& p, unsigned i) const
{
    if (i == 0 || i > sampleOffsets_.size())
        return false;
    out = p.center + sampleOffsets_[i - 1];
    return true;
}

} // namespace ZR
