/*
 * Turns colours and reflectances into spectra for the measuring head. FactorsOf undoes the sRGB
 * encoding of each channel, then blends from blue through green to red along the wavelengths.
 */
#include "instrument/Spectrum.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr int kBands = 38;

double Linear(int level)
{
    const double encoded = level / 255.0;
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

/// Rises smoothly from 0 to 1 around a wavelength.
double Beyond(double edge, double wavelength)
{
    constexpr double kSoftness = 8.0;
    return 1.0 / (1.0 + std::exp((edge - wavelength) / kSoftness));
}

} // namespace

Factors FactorsOf(const cv::Vec3b& rgb)
{
    constexpr double kBlueToGreen = 490.0;
    constexpr double kGreenToRed = 590.0;
    const double red = Linear(rgb[0]);
    const double green = Linear(rgb[1]);
    const double blue = Linear(rgb[2]);

    Factors factors{};
    for (int band = 0; band < kBands; ++band) {
        const double wavelength = 360.0 + 10.0 * band;
        // For a grey both differences vanish and the spectrum is flat; at 540 nm green has nearly
        // all the weight. The blocks after the first 38 bands stay zero.
        factors[band] = static_cast<float>(blue + (green - blue) * Beyond(kBlueToGreen, wavelength) +
                                           (red - green) * Beyond(kGreenToRed, wavelength));
    }
    return factors;
}

Factors FlatFactors(float reflectance)
{
    Factors factors{};
    std::fill_n(factors.begin(), kBands, reflectance);
    return factors;
}

} // namespace sim
