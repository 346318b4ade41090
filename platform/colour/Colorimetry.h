/// \file
/// The formulas of CIE 15 (Colorimetry). A `white` is the perfect diffuser under the colour's own light and observer.
#pragma once

#include <array>

#include <kq5/Colour.h>

namespace kq5::colour {

inline constexpr double kWhiteY = 100;

/// Tristimulus values.
struct Xyz {
    double x;
    double y;
    double z;
};

/// CIELAB coordinates.
struct Lab {
    double l;
    double a;
    double b;
};

/// What a colour difference divides its three terms by; all 1 under reference conditions.
struct ParametricFactors {
    double lightness;
    double chroma;
    double hue;
};

/// A colour's three coordinates in `space`.
std::array<double, 3> Coordinates(const Xyz& colour, const Xyz& white, KQ5_eColorSpace space);

/// CIE whiteness and tint (ISO 11475); not numbers for a colour without light.
std::array<double, 2> WhitenessAndTint(const Xyz& colour, const Xyz& white, KQ5_eObserver observer);

/// The CIEDE2000 colour difference (ISO/CIE 11664-6).
double Ciede2000(const Lab& first, const Lab& second, const ParametricFactors& k);

} // namespace kq5::colour
