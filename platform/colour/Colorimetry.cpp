// The coefficients are those of the standards, and are left as figures so that the formulas can be read against them.

#include "colour/Colorimetry.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace kq5::colour {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

struct Lch {
    double l;
    double c;
    double h; ///< Degrees, 0 to 360.
};

struct Chromaticity {
    double x;
    double y;
};

double Sin(double degrees)
{
    return std::sin(degrees * kRadiansPerDegree);
}

double Cos(double degrees)
{
    return std::cos(degrees * kRadiansPerDegree);
}

double Square(double value)
{
    return value * value;
}

/// The cube root, with its straight toe near black.
double Compress(double ratio)
{
    constexpr double kKnee = 6.0 / 29;
    return ratio > kKnee * kKnee * kKnee ? std::cbrt(ratio) : ratio / (3 * kKnee * kKnee) + 4.0 / 29;
}

Lab ToLab(const Xyz& colour, const Xyz& white)
{
    const double fx = Compress(colour.x / white.x);
    const double fy = Compress(colour.y / white.y);
    const double fz = Compress(colour.z / white.z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lch ToLch(const Lab& lab)
{
    const double chroma = std::hypot(lab.a, lab.b);
    const double hue = chroma == 0 ? 0 : std::atan2(lab.b, lab.a) / kRadiansPerDegree;
    return {lab.l, chroma, hue < 0 ? hue + 360 : hue};
}

/// Black has no chromaticity of its own, and noise around it has none that means anything.
bool IsBlack(const Xyz& colour)
{
    return colour.x + colour.y + colour.z <= 0 || colour.y <= 0;
}

Chromaticity ToXy(const Xyz& colour)
{
    const double sum = colour.x + colour.y + colour.z;
    return {colour.x / sum, colour.y / sum};
}

/// u' and v' of the CIE 1976 uniform chromaticity scale.
Chromaticity ToUv(const Xyz& colour)
{
    const double sum = colour.x + 15 * colour.y + 3 * colour.z;
    return {4 * colour.x / sum, 9 * colour.y / sum};
}

/// Rises from 0 for a grey to 1 for a vivid colour.
double Vividness(double chroma)
{
    const double power = std::pow(chroma, 7);
    return std::sqrt(power / (power + std::pow(25.0, 7)));
}

/// The turn from one hue to the other, the short way round.
double HueStep(const Lch& from, const Lch& to)
{
    const double step = to.h - from.h;
    return std::abs(step) <= 180 ? step : step - std::copysign(360, step);
}

/// The hue half-way between two colours. A grey's hue of 0 does no harm here: with a grey there is no hue term.
double MeanHue(const Lch& first, const Lch& second)
{
    return std::fmod(first.h + HueStep(first, second) / 2 + 360, 360);
}

} // namespace

std::array<double, 3> Coordinates(const Xyz& colour, const Xyz& white, KQ5_eColorSpace space)
{
    const Lab lab = ToLab(colour, white);
    const Xyz& tinted = IsBlack(colour) ? white : colour;
    switch (space) {
    case KQ5_COLOR_LAB:
        return {lab.l, lab.a, lab.b};
    case KQ5_COLOR_LCH: {
        const Lch lch = ToLch(lab);
        return {lch.l, lch.c, lch.h};
    }
    case KQ5_COLOR_XYZ:
        return {colour.x, colour.y, colour.z};
    case KQ5_COLOR_YXY: {
        const Chromaticity xy = ToXy(tinted);
        return {colour.y, xy.x, xy.y};
    }
    case KQ5_COLOR_LUV: {
        const Chromaticity uv = ToUv(tinted);
        const Chromaticity neutral = ToUv(white);
        return {lab.l, 13 * lab.l * (uv.x - neutral.x), 13 * lab.l * (uv.y - neutral.y)};
    }
    }
    return {kNotANumber, kNotANumber, kNotANumber};
}

std::array<double, 2> WhitenessAndTint(const Xyz& colour, const Xyz& white, KQ5_eObserver observer)
{
    if (IsBlack(colour))
        return {kNotANumber, kNotANumber};
    const double dx = ToXy(white).x - ToXy(colour).x;
    const double dy = ToXy(white).y - ToXy(colour).y;
    const double tintPerX = observer == KQ5_OBSERVER_2_DEGREES ? 1000 : 900;
    return {colour.y + 800 * dx + 1700 * dy, tintPerX * dx - 650 * dy};
}

double Ciede2000(const Lab& first, const Lab& second, const ParametricFactors& k)
{
    const double stretch = 1 + (1 - Vividness((ToLch(first).c + ToLch(second).c) / 2)) / 2;
    const Lch p = ToLch({first.l, stretch * first.a, first.b});
    const Lch q = ToLch({second.l, stretch * second.a, second.b});
    const Lch mean = {(p.l + q.l) / 2, (p.c + q.c) / 2, MeanHue(p, q)};

    const double t =
        1 - 0.17 * Cos(mean.h - 30) + 0.24 * Cos(2 * mean.h) + 0.32 * Cos(3 * mean.h + 6) - 0.20 * Cos(4 * mean.h - 63);
    const double lightnessScale = 1 + 0.015 * Square(mean.l - 50) / std::sqrt(20 + Square(mean.l - 50));
    const double chromaScale = 1 + 0.045 * mean.c;
    const double hueScale = 1 + 0.015 * mean.c * t;
    const double blueRotation = -2 * Vividness(mean.c) * Sin(60 * std::exp(-Square((mean.h - 275) / 25)));

    const double lightness = (q.l - p.l) / (k.lightness * lightnessScale);
    const double chroma = (q.c - p.c) / (k.chroma * chromaScale);
    const double hue = 2 * std::sqrt(p.c * q.c) * Sin(HueStep(p, q) / 2) / (k.hue * hueScale);
    return std::sqrt(Square(lightness) + Square(chroma) + Square(hue) + blueRotation * chroma * hue);
}

} // namespace kq5::colour
