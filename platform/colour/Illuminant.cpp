/*
 * Reduces a light's spectral power to a few sums, then uses them to turn a sample's factors into a
 * spectrum and a spectrum into tristimulus values. The constructor does all the work on the table,
 * which is not kept. White and Tristimulus share the same weights, so a spectrum of 1 throughout
 * comes out as White.
 */
#include "colour/Illuminant.h"

#include <algorithm>

namespace kq5::colour {
namespace {

constexpr int kFirstBandNm = 300;
constexpr int kBandWidthNm = 40;

/// A block of factors begins 20 nm before a spectrum does.
constexpr std::size_t kBlockLead = KQ5_FACTOR_BLOCK_COUNT - KQ5_SPECTRUM_COUNT;

/// A band includes its lower edge only, so that a light cut off at 380 nm excites nothing below.
double MeanInBand(const SpectralTable& power, int band)
{
    // Band 0 samples 300 to 335 nm, band 1 340 to 375 and band 2 380 to 415: eight values each,
    // hence the division by 40 / 5.
    const int firstNm = kFirstBandNm + band * kBandWidthNm;
    double sum = 0;
    for (int nm = firstNm; nm < firstNm + kBandWidthNm; nm += kFineStepNm)
        sum += power.At(nm);
    return sum * kFineStepNm / kBandWidthNm;
}

} // namespace

Illuminant::Illuminant(const SpectralTable& power)
{
    std::ranges::generate(excitation_, [&, band = 0]() mutable { return MeanInBand(power, band++); });
    std::ranges::generate(power_, [&, i = 0]() mutable { return power.At(kSpectrumFirstNm + kCoarseStepNm * i++); });
    for (std::size_t observer = 0; observer < kObserverCount; ++observer) {
        std::ranges::transform(kObservers[observer], tristimulus_[observer].begin(), [&](const SpectralTable& eye) {
            return Weights([&](int nm) { return power.At(nm) * eye.At(nm); });
        });
    }
}

bool Illuminant::IsVisible() const
{
    // Entry 1 is y, whose total White divides by.
    return std::ranges::all_of(tristimulus_, [](const auto& xyz) { return xyz[1].Total() > 0; });
}

tKQ5_SpectrumData Illuminant::RadianceFactor(const tKQ5_PreRadianceFactor& factors) const
{
    tKQ5_SpectrumData spectrum{};
    for (std::size_t i = 0; i < KQ5_SPECTRUM_COUNT; ++i) {
        const auto factor = [&](std::size_t block) {
            return factors.data[block * KQ5_FACTOR_BLOCK_COUNT + kBlockLead + i];
        };
        double emitted = 0;
        for (std::size_t band = 0; band < kBandCount; ++band)
            emitted += factor(band + 1) * excitation_[band];
        // Dividing by the light's own power puts emission on the scale of reflection: 0.8
        // reflected and 10 emitted at a power of 100 give 0.9. Without power at a wavelength, only
        // the reflection counts.
        spectrum.data[i] = static_cast<float>(factor(0) + (power_[i] > 0 ? emitted / power_[i] : 0));
    }
    return spectrum;
}

Xyz Illuminant::White(KQ5_eObserver observer) const
{
    const auto& [x, y, z] = tristimulus_[observer];
    return {kWhiteY * x.Total() / y.Total(), kWhiteY, kWhiteY * z.Total() / y.Total()};
}

Xyz Illuminant::Tristimulus(const tKQ5_SpectrumData& spectrum, KQ5_eObserver observer) const
{
    const auto& [x, y, z] = tristimulus_[observer];
    const Xyz white = White(observer);
    return {white.x * x.Mean(spectrum), white.y * y.Mean(spectrum), white.z * z.Mean(spectrum)};
}

} // namespace kq5::colour
