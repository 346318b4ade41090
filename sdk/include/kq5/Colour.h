/// \file
/// Measured values: the options that select them, and the records that carry them.
///
/// The wavelength ranges, and the numbering of illuminants, observers, colour spaces and density statuses, are this
/// library's own. They have not been checked against a physical instrument.
#pragma once

#include <cstddef>
#include <cstdint>

/// The options of KQ5_SetOption and KQ5_GetOption. All are 0 when the library is loaded.
enum KQ5_eOption : std::uint32_t {
    KQ5_OPTION_ILLUMINANT = 0,        ///< A KQ5_eIlluminant: the light that excites the paper's fluorescence.
    KQ5_OPTION_SECOND_ILLUMINANT = 1, ///< A KQ5_eIlluminant: the light of colour values, whiteness and brightness.
    KQ5_OPTION_OBSERVER = 2,          ///< A KQ5_eObserver, for colour values and whiteness.
    KQ5_OPTION_DATA_TYPE = 3,         ///< A KQ5_eDataType: what KQ5_GetData and KQ5_CalculateData deliver.
};

/// The illuminants of CIE 15, and the host's own.
enum KQ5_eIlluminant : std::uint32_t {
    KQ5_ILLUMINANT_A = 0,
    KQ5_ILLUMINANT_C = 1,
    KQ5_ILLUMINANT_D50 = 2,
    KQ5_ILLUMINANT_D65 = 3,
    KQ5_ILLUMINANT_D55 = 4,
    KQ5_ILLUMINANT_E = 5,
    KQ5_ILLUMINANT_F1 = 6,
    KQ5_ILLUMINANT_F2 = 7,
    KQ5_ILLUMINANT_F6 = 8,
    KQ5_ILLUMINANT_F7 = 9,
    KQ5_ILLUMINANT_F8 = 10,
    KQ5_ILLUMINANT_F9 = 11,
    KQ5_ILLUMINANT_F10 = 12,
    KQ5_ILLUMINANT_F11 = 13,
    KQ5_ILLUMINANT_F12 = 14,
    KQ5_ILLUMINANT_USER = 15, ///< The one given to KQ5_RegisterUserIlluminant; calculations fail until there is one.
};

/// What stands for KQ5_ILLUMINANT_USER in a tKQ5_MeasureCondition.
inline constexpr std::uint32_t KQ5_USER_ILLUMINANT_CODE = 160;

/// The standard colorimetric observers.
enum KQ5_eObserver : std::uint32_t {
    KQ5_OBSERVER_2_DEGREES = 0,  ///< CIE 1931.
    KQ5_OBSERVER_10_DEGREES = 1, ///< CIE 1964.
};

/// Colour spaces. Space k has the slot k and the mask bit 1 << k of a tKQ5_ColorData.
enum KQ5_eColorSpace : std::uint32_t {
    KQ5_COLOR_LAB = 0, ///< L*, a*, b*.
    KQ5_COLOR_LCH = 1, ///< L*, C*, and the hue angle h in degrees from 0 to 360.
    KQ5_COLOR_XYZ = 2, ///< X, Y, Z; white has Y = 100.
    KQ5_COLOR_YXY = 3, ///< Y, x, y; black has the chromaticity of the illuminant.
    KQ5_COLOR_LUV = 4, ///< L*, u*, v*.
};

/// The density statuses of ISO 5-3. Status k has the slot k and the mask bit 1 << k of a tKQ5_DensityData.
enum KQ5_eDensityStatus : std::uint32_t {
    KQ5_DENSITY_STATUS_T = 0,
    KQ5_DENSITY_STATUS_E = 1,
    KQ5_DENSITY_STATUS_A = 2,
    KQ5_DENSITY_STATUS_M = 3,
    KQ5_DENSITY_STATUS_I = 4, ///< Narrow bands at 625, 535 and 430 nm.
};

/// The mask bits of a tKQ5_ColorIndexData.
enum KQ5_eColorIndex : std::uint32_t {
    KQ5_INDEX_WHITENESS = 1,    ///< Whiteness and tint; the second illuminant must be C, D50 or D65.
    KQ5_INDEX_BRIGHTNESS = 2,   ///< The second illuminant must be C or D65.
    KQ5_INDEX_FLUORESCENCE = 4, ///< Needs a user illuminant, typically one without ultraviolet.
};

/// What KQ5_GetData and KQ5_CalculateData deliver.
enum KQ5_eDataType : std::uint32_t {
    KQ5_DATA_LAB = 0,                  ///< 3 floats, see KQ5_eColorSpace.
    KQ5_DATA_LCH = 1,                  ///< 3 floats.
    KQ5_DATA_XYZ = 2,                  ///< 3 floats.
    KQ5_DATA_DENSITY_T = 3,            ///< 4 floats: cyan, magenta, yellow, visual.
    KQ5_DATA_DENSITY_E = 4,            ///< 4 floats.
    KQ5_DATA_DENSITY_A = 5,            ///< 4 floats.
    KQ5_DATA_DENSITY_M = 6,            ///< 4 floats.
    KQ5_DATA_DENSITY_I = 7,            ///< 4 floats.
    KQ5_DATA_WHITENESS = 8,            ///< 2 floats: whiteness, tint. Not from a spectrum.
    KQ5_DATA_BRIGHTNESS = 9,           ///< 1 float. Not from a spectrum.
    KQ5_DATA_FLUORESCENCE = 10,        ///< 3 floats: difference, under D65, under the user's. Not from a spectrum.
    KQ5_DATA_SPECTRUM = 11,            ///< 36 floats, see tKQ5_SpectrumData.
    KQ5_DATA_PRE_RADIANCE_FACTOR = 12, ///< 152 floats, see tKQ5_PreRadianceFactor. Not from a spectrum.
    KQ5_DATA_YXY = 13,                 ///< 3 floats.
    KQ5_DATA_LUV = 14,                 ///< 3 floats.
};

inline constexpr std::uint32_t KQ5_SPECTRUM_COUNT = 36;        ///< 380 to 730 nm in steps of 10 nm.
inline constexpr std::uint32_t KQ5_FACTOR_BLOCK_COUNT = 38;    ///< 360 to 730 nm in steps of 10 nm.
inline constexpr std::uint32_t KQ5_FACTOR_COUNT = 152;         ///< Four blocks.
inline constexpr std::uint32_t KQ5_USER_ILLUMINANT_COUNT = 97; ///< 300 to 780 nm in steps of 5 nm.
inline constexpr std::uint32_t KQ5_COLOR_SPACE_COUNT = 5;
inline constexpr std::uint32_t KQ5_DENSITY_STATUS_COUNT = 5;

/// What the instrument measures of one patch, independent of any illuminant.
///
/// Four blocks for 360 to 730 nm: the reflected radiance factor R, then the fluorescence F1, F2 and F3 excited by
/// light of 300-340, 340-380 and 380-420 nm. Under an illuminant S the patch's spectrum is
/// R + (sum of Fk x mean of S in band k) / S; where S is 0 it is R.
struct tKQ5_PreRadianceFactor {
    float data[KQ5_FACTOR_COUNT];
};

/// Spectral radiance factors for 380 to 730 nm; 1.0 is the perfect diffuser.
struct tKQ5_SpectrumData {
    float data[KQ5_SPECTRUM_COUNT];
};

/// Relative spectral power for 300 to 780 nm, on any scale: finite, not negative, and not dark in the visible range.
struct tKQ5_UserIlluminant {
    float data[KQ5_USER_ILLUMINANT_COUNT];
};

/// The options as one calculation uses them.
struct tKQ5_MeasureCondition {
    std::uint32_t illuminant;       ///< A standard KQ5_eIlluminant or KQ5_USER_ILLUMINANT_CODE.
    std::uint32_t secondIlluminant; ///< Likewise.
    std::uint32_t observer;         ///< A KQ5_eObserver.
};

/// Colour values of one spectrum.
struct tKQ5_ColorData {
    float values[KQ5_COLOR_SPACE_COUNT][3]; ///< By KQ5_eColorSpace.
    std::uint32_t mask;                     ///< In: the wanted spaces.
};

/// Densities of one spectrum, from 0 for the perfect diffuser to at most 5.
struct tKQ5_DensityData {
    float values[KQ5_DENSITY_STATUS_COUNT][4]; ///< By KQ5_eDensityStatus: cyan, magenta, yellow, visual.
    std::uint32_t mask;                        ///< In: the wanted statuses.
};

/// Indexes that describe a paper.
struct tKQ5_ColorIndexData {
    float whiteness;              ///< CIE whiteness; FLT_MAX where it cannot be calculated.
    float tint;                   ///< CIE tint, positive towards green; FLT_MAX likewise.
    float brightness;             ///< ISO brightness (R457) in per cent.
    float fluorescenceDifference; ///< `fluorescenceD65` - `fluorescenceUser`.
    float fluorescenceD65;        ///< R457 under D65, in per cent.
    float fluorescenceUser;       ///< R457 under the user illuminant, in per cent.
    std::uint32_t mask;           ///< In: the wanted KQ5_eColorIndex bits.
};

/// Names one measured patch, counting from 0. With row and column both -1, `area` is the index of a measurement.
struct tKQ5_PatchPosition {
    std::int32_t area;
    std::int32_t row;
    std::int32_t column;
};

static_assert(sizeof(tKQ5_PreRadianceFactor) == 608);
static_assert(sizeof(tKQ5_SpectrumData) == 144);
static_assert(sizeof(tKQ5_UserIlluminant) == 388);
static_assert(sizeof(tKQ5_MeasureCondition) == 12);
static_assert(sizeof(tKQ5_ColorData) == 64 && offsetof(tKQ5_ColorData, mask) == 60);
static_assert(sizeof(tKQ5_DensityData) == 84 && offsetof(tKQ5_DensityData, mask) == 80);
static_assert(sizeof(tKQ5_ColorIndexData) == 28 && offsetof(tKQ5_ColorIndexData, mask) == 24);
static_assert(sizeof(tKQ5_PatchPosition) == 12);
