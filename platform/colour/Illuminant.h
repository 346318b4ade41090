#pragma once

#include <array>

#include <kq5/Colour.h>

#include "colour/Colorimetry.h"
#include "colour/Tables.h"
#include "colour/Weights.h"

namespace kq5::colour {

/// A light, prepared for looking at many samples under it.
class Illuminant {
public:
    Illuminant() = default;
    explicit Illuminant(const SpectralTable& power);

    /// Whether the light has any luminance, for both observers.
    bool IsVisible() const;

    /// A sample's reflection, plus the fluorescence that this light excites in it.
    tKQ5_SpectrumData RadianceFactor(const tKQ5_PreRadianceFactor& factors) const;

    /// The perfect diffuser under this light, with Y = 100.
    Xyz White(KQ5_eObserver observer) const;

    /// A spectrum under this light, on the scale of White().
    Xyz Tristimulus(const tKQ5_SpectrumData& spectrum, KQ5_eObserver observer) const;

private:
    static constexpr std::size_t kBandCount = 3;

    std::array<double, kBandCount> excitation_{};    ///< Mean power in each band that excites fluorescence.
    std::array<double, KQ5_SPECTRUM_COUNT> power_{}; ///< Power at the wavelengths of a spectrum.
    std::array<std::array<Weights, 3>, kObserverCount> tristimulus_{};
};

} // namespace kq5::colour
