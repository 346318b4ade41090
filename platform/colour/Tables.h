/// \file
/// The standard tables of colorimetry and densitometry.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include <kq5/Colour.h>

namespace kq5::colour {

inline constexpr int kSpectrumFirstNm = 380;
inline constexpr int kLastNm = 780;      ///< Where sums over the visible range end.
inline constexpr int kCoarseStepNm = 10; ///< The step of measured spectra.
inline constexpr int kFineStepNm = 5;    ///< The step of the CIE's tables, and of every sum.

inline constexpr std::size_t kObserverCount = 2;
inline constexpr std::size_t kStandardIlluminantCount = KQ5_ILLUMINANT_USER;

/// A function of wavelength, given at equal steps.
struct SpectralTable {
    int firstNm;
    int stepNm;
    std::span<const double> values;

    /// The entry for a wavelength, or 0 where the table has none: outside its range, and between its steps.
    constexpr double At(int nm) const
    {
        if (nm < firstNm || (nm - firstNm) % stepNm != 0)
            return 0;
        const auto index = static_cast<std::size_t>((nm - firstNm) / stepNm);
        return index < values.size() ? values[index] : 0;
    }
};

/// The colour-matching functions x, y and z, by KQ5_eObserver.
extern const std::array<std::array<SpectralTable, 3>, kObserverCount> kObservers;

/// Relative spectral power, by KQ5_eIlluminant.
extern const std::array<SpectralTable, kStandardIlluminantCount> kStandardIlluminants;

/// The weights of cyan, magenta, yellow and visual density, by KQ5_eDensityStatus.
extern const std::array<std::array<SpectralTable, 4>, KQ5_DENSITY_STATUS_COUNT> kDensityStatuses;

/// The weights of R457.
extern const SpectralTable kBrightness;

} // namespace kq5::colour
