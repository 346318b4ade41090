/*
 * Folds a sum over wavelength into one weight per sample, so that a mean costs a single inner
 * product. The constructor passes each 5 nm step to Add and then takes the total that Mean divides
 * by. A total of 0 leaves Mean without a finite result.
 */
#include "colour/Weights.h"

#include <algorithm>
#include <numeric>

namespace kq5::colour {
namespace {

/// What four neighbouring samples contribute to the cubic through them, half-way along its first, middle and last
/// interval.
constexpr double kMidpointShares[3][4] = {
    {5 / 16.0, 15 / 16.0, -5 / 16.0, 1 / 16.0},
    {-1 / 16.0, 9 / 16.0, 9 / 16.0, -1 / 16.0},
    {1 / 16.0, -5 / 16.0, 15 / 16.0, 5 / 16.0},
};

constexpr int kLastSample = KQ5_SPECTRUM_COUNT - 1;

} // namespace

Weights::Weights(const std::function<double(int nm)>& weightAt)
{
    for (int nm = kSpectrumFirstNm; nm <= kLastNm; nm += kFineStepNm)
        Add(nm, weightAt(nm));
    total_ = std::accumulate(weights_.begin(), weights_.end(), 0.0);
}

Weights::Weights(const SpectralTable& table) : Weights([&](int nm) { return table.At(nm); }) {}

double Weights::Mean(const tKQ5_SpectrumData& spectrum) const
{
    return std::inner_product(weights_.begin(), weights_.end(), spectrum.data, 0.0) / total_;
}

void Weights::Add(int nm, double weight)
{
    const int below = (nm - kSpectrumFirstNm) / kCoarseStepNm;
    if (below >= kLastSample || nm % kCoarseStepNm == 0) {
        weights_[std::min(below, kLastSample)] += weight;
        return;
    }
    // At 405 nm `below` is 2, so samples 1 to 4 take the middle row; 385 nm uses 0 to 3 with the
    // first row, and 725 nm 32 to 35 with the last.
    const int first = std::clamp(below - 1, 0, kLastSample - 3);
    int sample = first;
    for (const double share : kMidpointShares[below - first])
        weights_[sample++] += share * weight;
}

} // namespace kq5::colour
