#pragma once

#include <array>
#include <functional>

#include <kq5/Colour.h>

#include "colour/Tables.h"

namespace kq5::colour {

/// A weighted sum over the visible range, reduced to one weight for each value of a measured spectrum.
///
/// The sum runs from 380 to 780 nm in steps of 5 nm over the spectrum, interpolated with a cubic and held at its last
/// value beyond 730 nm. Both are linear in the spectrum, so they are applied once, to the weights.
class Weights {
public:
    Weights() = default;
    explicit Weights(const std::function<double(int nm)>& weightAt);
    explicit Weights(const SpectralTable& table);

    /// The sum for the perfect diffuser.
    double Total() const { return total_; }

    /// The weighted mean of a spectrum: exactly 1 for the perfect diffuser.
    double Mean(const tKQ5_SpectrumData& spectrum) const;

private:
    void Add(int nm, double weight);

    std::array<double, KQ5_SPECTRUM_COUNT> weights_{};
    double total_ = 0;
};

} // namespace kq5::colour
