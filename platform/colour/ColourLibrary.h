/// \file
/// The colour library duvEDOzedu: seven calls that turn measured factors into spectra, colours, densities and indexes.
///
/// <kq5/Colour.h> gives the wavelength ranges and the numberings. Every call may be made from any thread, returns a
/// ColourResult (0 for success), and leaves its output untouched when it fails.
#pragma once

#include <array>
#include <cstdint>

#include <kq5/Colour.h>

namespace kq5 {
inline namespace duvEDOzedu {

enum ColourResult : int {
    kColourOk = 0,
    kColourBadArgument = 1,   ///< A null record, or a number that selects nothing.
    kColourNoIlluminant = 2,  ///< An unknown illuminant code, or the user's before one was registered.
    kColourBadIlluminant = 3, ///< Negative, not finite, or dark in the visible range.
    kColourUndefined = 4,     ///< The values have no finite result.
};

/// A standard KQ5_eIlluminant or KQ5_USER_ILLUMINANT_CODE.
using tILLUMINANTS = std::uint32_t;
using eDENSITYSTATUS = KQ5_eDensityStatus;

enum eCOLORINDEXTYPES : std::uint32_t { BRIGHTNESS = 0, WHITENESS = 1, FLUOR_INTENSITY = 2 };
enum class eFORMULA : std::uint32_t { CIEDE2000 = 3 };

/// The reflected radiance factor and three blocks of fluorescence, 360 to 730 nm.
using tPRERADIANCEFACTOR = tKQ5_PreRadianceFactor;

/// Radiance factors, 380 to 730 nm.
using tRADIANCEFACTOR = tKQ5_SpectrumData;

/// A user illuminant behind the tag that names its form.
struct tILLUMINANT {
    static constexpr std::uint32_t kSpectralPower = 14;

    std::uint32_t form = kSpectralPower;
    tKQ5_UserIlluminant power{};
};

/// A request for colour values, and its answer.
struct tCOLOR {
    std::uint32_t space = KQ5_COLOR_LAB;
    std::uint32_t observer = KQ5_OBSERVER_2_DEGREES;
    tILLUMINANTS illuminant = KQ5_ILLUMINANT_A;
    std::array<float, 3> values{};
};

/// Cyan, magenta, yellow and visual density.
struct tDENSITY {
    std::array<float, 4> values{};
};

/// A request for an index, and its answer; the index type tells which member is in use.
union uCOLORINDEX {
    struct Whiteness {
        std::uint32_t observer;
        tILLUMINANTS illuminant;
        float index;
        float tint;
    } whiteness;
    float index; ///< BRIGHTNESS and FLUOR_INTENSITY, in per cent.
};

struct tLAB {
    float L = 0;
    float a = 0;
    float b = 0;
};

/// What a colour difference divides its lightness, chroma and hue terms by.
struct tPARAMETRIC {
    float lightness = 1;
    float chroma = 1;
    float hue = 1;
};

struct tDIFFCOLOR {
    float deltaE = 0;
};

/// Prepares the weights of the standard illuminants, which the first calculation would otherwise wait for.
int _LoadIlluminantTable();

/// Makes `illuminant` the one that KQ5_USER_ILLUMINANT_CODE stands for. A refusal keeps the previous one.
int _RegUserIlluminant(const tILLUMINANT* illuminant);

/// The spectrum that a sample would show under `illuminant`, its fluorescence included.
int _CalcVirRadianceFactor(const tPRERADIANCEFACTOR* factors, tRADIANCEFACTOR* spectrum, tILLUMINANTS illuminant);

/// Fills `color->values` for the space, observer and illuminant that `color` names.
int _SpectrumToColor(const tRADIANCEFACTOR* spectrum, tCOLOR* color);

/// The densities of one status.
int _SpectrumToDensity(const tRADIANCEFACTOR* spectrum, tDENSITY* density, eDENSITYSTATUS status);

/// CIE whiteness and tint, or R457 for the two other types. Black has no whiteness.
int _SpectrumToIndex(const tRADIANCEFACTOR* spectrum, uCOLORINDEX* index, eCOLORINDEXTYPES type);

/// The difference between two colours.
int _CalcDeltaE(tDIFFCOLOR* difference, const tLAB* first, const tLAB* second, eFORMULA formula,
                const tPARAMETRIC* parametric);

} // namespace duvEDOzedu
} // namespace kq5
