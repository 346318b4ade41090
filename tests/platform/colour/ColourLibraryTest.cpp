/*
 * Checks the colour library's functions against white points, values from independent tools and
 * published CIEDE2000 pairs, and checks that bad input is refused. Test spectra are made from
 * formulas sampled every 10 nm; small helpers pass them to the library, expect a return of 0 and
 * hand back the numbers. A registered user illuminant stays in force for later calls in the same
 * process. So the tests that use one register it first, and the test for having none runs in a new
 * process.
 */
#include "colour/ColourLibrary.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kq5 {
namespace {

using testing::Each;
using testing::FloatNear;
using testing::Pointwise;
using Triple = std::array<float, 3>;

constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto k2 = KQ5_OBSERVER_2_DEGREES;
constexpr auto k10 = KQ5_OBSERVER_10_DEGREES;

template <typename Function>
tRADIANCEFACTOR Spectrum(Function valueAt)
{
    tRADIANCEFACTOR spectrum{};
    // The wavelength is raised before each call, so starting at 370 makes the first element 380
    // nm, the second 390 and element 20 580 nm. The lambda is mutable because it carries the
    // wavelength from one element to the next.
    std::ranges::generate(spectrum.data, [&, nm = 370.0]() mutable { return static_cast<float>(valueAt(nm += 10)); });
    return spectrum;
}

tRADIANCEFACTOR Flat(double value)
{
    return Spectrum([&](double) { return value; });
}

tRADIANCEFACTOR Edge(double centre, double width, double low, double high)
{
    // A logistic step, halfway between low and high at the centre and steeper for a smaller width.
    // For kRed the value at 595 nm is (0.04 + 0.85) / 2 = 0.445.
    return Spectrum([&](double nm) { return low + (high - low) / (1 + std::exp((centre - nm) / width)); });
}

tRADIANCEFACTOR Bump(double centre, double width, double low, double high)
{
    // A Gaussian hump that reaches high at the centre and has fallen to 1/e of its height one
    // width away. For kGreen that is 0.04 + 0.51 * 0.368 = 0.228 at 570 nm.
    return Spectrum([&](double nm) { return low + (high - low) * std::exp(-std::pow((nm - centre) / width, 2)); });
}

const tRADIANCEFACTOR kRed = Edge(595, 12, 0.04, 0.85);
const tRADIANCEFACTOR kYellow = Edge(505, 12, 0.05, 0.88);
const tRADIANCEFACTOR kGreen = Bump(525, 45, 0.04, 0.55);
const tRADIANCEFACTOR kBlue = Bump(455, 40, 0.03, 0.6);
const tRADIANCEFACTOR kPaper = Edge(400, 15, 0.4, 0.9);
// Reflects at most 0.7 %, below the 0.8856 % where the L* curve changes from a cube root to a
// straight line, so this spectrum exercises the straight part.
const tRADIANCEFACTOR kNearBlack = Edge(600, 40, 0.004, 0.007);

Triple Colour(const tRADIANCEFACTOR& spectrum, std::uint32_t space, tILLUMINANTS illuminant, std::uint32_t observer)
{
    // The structure takes the observer before the illuminant, the reverse of this function's
    // parameters. Both are plain numbers, so a swap might well compile.
    tCOLOR color{space, observer, illuminant};
    // ASSERT_EQ cannot be used in a function that returns a value, so after a failed call the test
    // is marked as failed and goes on with whatever the values hold.
    EXPECT_EQ(_SpectrumToColor(&spectrum, &color), 0);
    return color.values;
}

std::array<float, 4> Density(const tRADIANCEFACTOR& spectrum, std::uint32_t status)
{
    tDENSITY density;
    EXPECT_EQ(_SpectrumToDensity(&spectrum, &density, eDENSITYSTATUS{status}), 0);
    return density.values;
}

/// A user illuminant of equal power from `firstNm` to `lastNm`.
tILLUMINANT EqualPower(int firstNm, int lastNm)
{
    tILLUMINANT light;
    // The power table starts at 300 nm in steps of 5 nm, and the last wavelength is included: 780
    // gives index 96 and an end pointer of 97. Both limits should be multiples of 5, since the
    // division drops the remainder.
    std::fill(light.power.data + (firstNm - 300) / 5, light.power.data + (lastNm - 300) / 5 + 1, 2.5f);
    return light;
}

TEST(ColourLibrary, PerfectDiffuserIsNeutralInEverySetting)
{
    for (tILLUMINANTS illuminant = 0; illuminant < KQ5_ILLUMINANT_USER; ++illuminant) {
        for (const auto observer : {k2, k10}) {
            // XYZ and Yxy are left out because a neutral colour is not 100, 0, 0 there. The
            // comparison is exact, so the white used as reference must come from the same sums as
            // the sample.
            for (const auto space : {KQ5_COLOR_LAB, KQ5_COLOR_LCH, KQ5_COLOR_LUV})
                EXPECT_EQ(Colour(Flat(1), space, illuminant, observer), (Triple{100, 0, 0})) << illuminant;
        }
    }
    for (std::uint32_t status = 0; status < KQ5_DENSITY_STATUS_COUNT; ++status) {
        EXPECT_THAT(Density(Flat(1), status), Each(0.0f));
        // Density is the negative decimal logarithm of the weighted reflectance, so 0.01 gives 2
        // under any set of weights that is normalised to 1.
        EXPECT_THAT(Density(Flat(0.01), status), Each(FloatNear(2, 1e-5f)));
    }
}

// A spectrum of 1 everywhere has the XYZ of the light itself, so this tests the weight tables
// directly, with Y scaled to 100 for each light.
TEST(ColourLibrary, WhitePointsAreThePublishedOnes)
{
    const struct {
        tILLUMINANTS illuminant;
        std::uint32_t observer;
        Triple white; // ASTM E308
    } cases[] = {
        {KQ5_ILLUMINANT_A, k2, {109.85f, 100, 35.585f}},   {KQ5_ILLUMINANT_C, k2, {98.074f, 100, 118.232f}},
        {KQ5_ILLUMINANT_D50, k2, {96.422f, 100, 82.521f}}, {KQ5_ILLUMINANT_D65, k2, {95.047f, 100, 108.883f}},
        {KQ5_ILLUMINANT_D55, k2, {95.682f, 100, 92.149f}}, {KQ5_ILLUMINANT_E, k2, {100, 100, 100}},
        {KQ5_ILLUMINANT_F2, k2, {99.186f, 100, 67.393f}},  {KQ5_ILLUMINANT_F7, k2, {95.041f, 100, 108.747f}},
        {KQ5_ILLUMINANT_F11, k2, {100.962f, 100, 64.35f}}, {KQ5_ILLUMINANT_D50, k10, {96.72f, 100, 81.43f}},
        {KQ5_ILLUMINANT_D65, k10, {94.81f, 100, 107.3f}},
    };
    for (const auto& [illuminant, observer, white] : cases)
        EXPECT_THAT(Colour(Flat(1), KQ5_COLOR_XYZ, illuminant, observer), Pointwise(FloatNear(0.03f), white))
            << illuminant;
}

TEST(ColourLibrary, ColoursAgreeWithAnIndependentCalculation)
{
    // By ArgyllCMS's spec2cie 2.3.1; its XYZ converted to the last three spaces by python-colormath.
    const struct {
        // A reference, so no spectrum is copied into the table; the spectra it names live as long
        // as the program.
        const tRADIANCEFACTOR& spectrum;
        tILLUMINANTS illuminant;
        std::uint32_t observer;
        Triple expected;
        std::uint32_t space = KQ5_COLOR_LAB;
        // Lab, LCh and Luv share this tolerance. XYZ and Yxy rows set a tighter one because their
        // numbers are smaller: x and y stay below 1, where 0.1 would accept almost anything. The
        // rows for kRed under D50 can be checked against each other, as x = 38.4356 / (38.4356 +
        // 22.4785 + 3.3263) = 0.5983.
        float tolerance = 0.1f;
    } cases[] = {
        {kRed, KQ5_ILLUMINANT_D50, k2, {54.5311f, 63.9673f, 53.0227f}},
        {kYellow, KQ5_ILLUMINANT_D50, k2, {91.0935f, -4.8382f, 88.6938f}},
        {kNearBlack, KQ5_ILLUMINANT_D50, k2, {4.4429f, 1.2992f, 1.2750f}},
        {kGreen, KQ5_ILLUMINANT_D65, k10, {61.6676f, -66.082f, 37.1697f}},
        {kBlue, KQ5_ILLUMINANT_D65, k2, {31.6155f, 41.3294f, -74.0365f}},
        {kBlue, KQ5_ILLUMINANT_A, k10, {28.7945f, -4.1313f, -77.8361f}},
        {kYellow, KQ5_ILLUMINANT_C, k2, {90.428f, -12.44f, 90.738f}},
        {kRed, KQ5_ILLUMINANT_F8, k2, {54.308f, 63.8475f, 52.6456f}},
        {kGreen, KQ5_ILLUMINANT_F10, k2, {62.6339f, -68.9941f, 39.849f}},
        {kRed, KQ5_ILLUMINANT_D50, k2, {38.4356f, 22.4785f, 3.3263f}, KQ5_COLOR_XYZ, 0.02f},
        {kRed, KQ5_ILLUMINANT_D50, k2, {54.5311f, 83.0895f, 39.6607f}, KQ5_COLOR_LCH},
        {kRed, KQ5_ILLUMINANT_D50, k2, {54.5311f, 134.3783f, 25.9398f}, KQ5_COLOR_LUV},
        {kRed, KQ5_ILLUMINANT_D50, k2, {22.4785f, 0.5983f, 0.3499f}, KQ5_COLOR_YXY, 0.005f},
    };
    // Bound by reference, because the message finds the case number, counted from 0, by
    // subtracting the start of the array from the address of the element.
    for (const auto& c : cases) {
        EXPECT_THAT(Colour(c.spectrum, c.space, c.illuminant, c.observer),
                    Pointwise(FloatNear(c.tolerance), c.expected))
            << "case " << &c - cases;
    }
}

// The row index doubles as the status number, so the rows must stay in the order of the codes. The
// second value is the lowest in each row because kGreen reflects most near 525 nm, and the fourth
// does not change with the status.
TEST(ColourLibrary, DensitiesAgreeWithAnIndependentCalculation)
{
    // By python-colormath, for the statuses T, E, A and M.
    constexpr std::array<float, 4> kExpected[] = {{1.2108f, 0.3345f, 0.8091f, 0.6001f},
                                                  {1.2107f, 0.3345f, 1.1025f, 0.6001f},
                                                  {1.3478f, 0.3049f, 1.1688f, 0.6001f},
                                                  {1.3916f, 0.3590f, 1.0178f, 0.6001f}};
    for (std::uint32_t status = 0; status < std::size(kExpected); ++status)
        EXPECT_THAT(Density(kGreen, status), Pointwise(FloatNear(0.0002f), kExpected[status])) << status;
}

TEST(ColourLibrary, NarrowBandsAndBrightnessLieAtTheirWavelengths)
{
    // The weighted mean of a ramp is its value at the centre of the weights.
    const auto ramp = Spectrum([](double nm) { return nm / 1000; });
    const auto densities = Density(ramp, KQ5_DENSITY_STATUS_I);
    // Undoes the logarithm and the division by 1000 in one step. A band centred on 625 nm sees
    // 0.625, a density of 0.2041, and 10 to the power 3 - 0.2041 is 625 again.
    EXPECT_NEAR(std::pow(10, 3 - densities[0]), 625, 0.01);
    EXPECT_NEAR(std::pow(10, 3 - densities[1]), 535, 0.01);
    EXPECT_NEAR(std::pow(10, 3 - densities[2]), 430, 0.01);

    for (const auto type : {BRIGHTNESS, FLUOR_INTENSITY}) {
        uCOLORINDEX index{.index = 0};
        ASSERT_EQ(_SpectrumToIndex(&ramp, &index, type), 0);
        // The index is a percentage, so a centre of 457 nm on the ramp reads 0.457 * 100 = 45.7.
        EXPECT_NEAR(index.index, 45.7, 0.05);
    }
}

TEST(ColourLibrary, WhitenessAndTintFollowTheCieFormula)
{
    // Worked out separately from spec2cie's XYZ of this paper and the published white points of D65.
    for (const auto& [observer, whiteness, tint] : {std::tuple{k2, 81.323, 0.740}, std::tuple{k10, 80.035, 0.938}}) {
        // For whiteness the union also carries input: the observer and the illuminant go in, and
        // the two zeros are places for the results. Both observers are tried because the tint
        // formula has a different factor for x in each, 1000 for 2 degrees and 900 for 10.
        uCOLORINDEX index{.whiteness = {observer, KQ5_ILLUMINANT_D65, 0, 0}};
        ASSERT_EQ(_SpectrumToIndex(&kPaper, &index, WHITENESS), 0);
        EXPECT_NEAR(index.whiteness.index, whiteness, 0.1);
        EXPECT_NEAR(index.whiteness.tint, tint, 0.03);
    }
}

TEST(ColourLibrary, BlackAndNoiseBelowItGiveFiniteValues)
{
    for (const double level : {0.0, -0.001}) {
        const auto black = Flat(level);
        // Zero or negative reflectance has no logarithm, so density stops at 5, which stands for a
        // reflectance of 0.00001.
        EXPECT_THAT(Density(black, KQ5_DENSITY_STATUS_T), Each(5.0f));
        // With X, Y and Z all zero, x would be 0 / 0. The expected value is that of the light's
        // own white, 100 / 300 for equal power.
        EXPECT_NEAR(Colour(black, KQ5_COLOR_YXY, KQ5_ILLUMINANT_E, k2)[1], 1 / 3.0, 1e-4);
        EXPECT_EQ(Colour(black, KQ5_COLOR_LUV, KQ5_ILLUMINANT_E, k2)[1], 0);
        uCOLORINDEX index{.whiteness = {k2, KQ5_ILLUMINANT_D65, 0, 0}};
        // Whiteness depends on the chromaticity, which black does not have, so this call reports
        // an error where the others give a number.
        EXPECT_EQ(_SpectrumToIndex(&black, &index, WHITENESS), kColourUndefined);
    }
}

TEST(ColourLibrary, FluorescenceFollowsTheLightThatExcitesIt)
{
    tPRERADIANCEFACTOR factors{};
    // The data consists of blocks of 38 values. The first is the plain reflectance and the next
    // three are fluorescent parts, each excited by its own range of light; all that is not set
    // here stays zero.
    std::fill_n(factors.data, 38, 0.5f);
    // Blocks start at 360 nm but the resulting spectrum at 380, so 390 nm is element 3 here and
    // element 1 there, and 440 nm is 8 here and 6 there.
    constexpr int k390InBlock = 3;
    constexpr int k440InBlock = 8;
    for (const int i : {k390InBlock, k440InBlock}) {
        // The three amounts add up to a different sum for every combination, so the result tells
        // which parts were counted.
        factors.data[38 + i] = 0.01f;
        factors.data[76 + i] = 0.02f;
        factors.data[114 + i] = 0.04f;
    }
    const struct {
        int lightFromNm;
        float at390;
        float at440;
    } cases[] = {{300, 0.57f, 0.57f}, {340, 0.56f, 0.56f}, {380, 0.54f, 0.54f}, {400, 0.5f, 0.52f}, {420, 0.5f, 0.5f}};
    for (const auto& [lightFromNm, at390, at440] : cases) {
        const auto light = EqualPower(lightFromNm, 780);
        ASSERT_EQ(_RegUserIlluminant(&light), 0);
        auto expected = Flat(0.5);
        expected.data[1] = at390;
        expected.data[6] = at440;
        tRADIANCEFACTOR spectrum{};
        ASSERT_EQ(_CalcVirRadianceFactor(&factors, &spectrum, KQ5_USER_ILLUMINANT_CODE), 0);
        EXPECT_THAT(spectrum.data, Pointwise(FloatNear(1e-6f), expected.data)) << lightFromNm;
    }
}

TEST(ColourLibrary, RefusesBadUserIlluminantsAndKeepsThePreviousOne)
{
    const auto good = EqualPower(300, 780);
    ASSERT_EQ(_RegUserIlluminant(&good), 0);
    for (const float value : {-1.0f, kNotANumber, std::numeric_limits<float>::infinity()}) {
        // Stops at 500 nm, unlike the good light, so that accepting it by mistake would shift the
        // colour of kRed in the last check. The bad value sits at 300 nm, which shows that the
        // ultraviolet end of the table is checked too.
        auto light = EqualPower(300, 500);
        light.power.data[0] = value;
        EXPECT_EQ(_RegUserIlluminant(&light), kColourBadIlluminant) << value;
    }
    // Every value here is valid, but there is no visible power, so the white would have a Y of
    // zero to divide by.
    const auto ultraviolet = EqualPower(300, 375);
    EXPECT_EQ(_RegUserIlluminant(&ultraviolet), kColourBadIlluminant);

    // Equal power at any level is illuminant E once Y is scaled to 100, so agreement with the
    // built-in E shows that the first light is still registered.
    EXPECT_THAT(Colour(kRed, KQ5_COLOR_LAB, KQ5_USER_ILLUMINANT_CODE, k10),
                Pointwise(FloatNear(1e-4f), Colour(kRed, KQ5_COLOR_LAB, KQ5_ILLUMINANT_E, k10)));
}

TEST(ColourLibrary, UserIlluminantFailsUntilOneIsRegistered)
{
    // Only a new process is sure to have none.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    tCOLOR color{KQ5_COLOR_LAB, k2, KQ5_USER_ILLUMINANT_CODE};
    // The return value becomes the exit status of the child, which is how the parent gets to see
    // it.
    EXPECT_EXIT(std::exit(_SpectrumToColor(&kRed, &color)), testing::ExitedWithCode(kColourNoIlluminant), "");
}

TEST(ColourLibrary, RefusesUnknownNumbersAndValuesThatAreNotFinite)
{
    // Each entry has one unknown number, in turn the space, the observer and the illuminant. The
    // observer is a code and not an angle, so 2 is refused. The loop copies each entry because the
    // elements of the list are const.
    for (tCOLOR color : {tCOLOR{5, k2, 0}, tCOLOR{0, 2, 0}, tCOLOR{0, k2, 15}})
        EXPECT_NE(_SpectrumToColor(&kRed, &color), 0);
    tDENSITY density;
    EXPECT_EQ(_SpectrumToDensity(&kRed, &density, eDENSITYSTATUS{5}), kColourBadArgument);

    auto broken = kRed;
    // One bad sample, at 580 nm, has to spoil the whole result instead of being skipped.
    broken.data[20] = kNotANumber;
    tCOLOR color{.values = {1, 2, 3}};
    EXPECT_EQ(_SpectrumToColor(&broken, &color), kColourUndefined);
    // A failed call must leave the caller's values as they were.
    EXPECT_EQ(color.values, (Triple{1, 2, 3}));
    EXPECT_EQ(_SpectrumToDensity(&broken, &density, KQ5_DENSITY_STATUS_T), kColourUndefined);
}

// Several pairs differ only in the last digit of b because the mean hue jumps when two hues are
// about 180 degrees apart: moving b from 0.0010 to 0.0011 changes the difference from 7.1792 to
// 7.2195. Swapping the colours must not matter, so each pair is run both ways.
TEST(ColourLibrary, Ciede2000MatchesThePublishedPairsInBothDirections)
{
    // Sharma, Wu and Dalal (2005), Color Research and Application 30(1).
    constexpr struct {
        tLAB first;
        tLAB second;
        double deltaE;
    } kPairs[] = {
        {{50.0000f, 2.6772f, -79.7751f}, {50.0000f, 0.0000f, -82.7485f}, 2.0425},
        {{50.0000f, 3.1571f, -77.2803f}, {50.0000f, 0.0000f, -82.7485f}, 2.8615},
        {{50.0000f, 2.8361f, -74.0200f}, {50.0000f, 0.0000f, -82.7485f}, 3.4412},
        {{50.0000f, -1.3802f, -84.2814f}, {50.0000f, 0.0000f, -82.7485f}, 1.0000},
        {{50.0000f, -1.1848f, -84.8006f}, {50.0000f, 0.0000f, -82.7485f}, 1.0000},
        {{50.0000f, -0.9009f, -85.5211f}, {50.0000f, 0.0000f, -82.7485f}, 1.0000},
        {{50.0000f, 0.0000f, 0.0000f}, {50.0000f, -1.0000f, 2.0000f}, 2.3669},
        {{50.0000f, -1.0000f, 2.0000f}, {50.0000f, 0.0000f, 0.0000f}, 2.3669},
        {{50.0000f, 2.4900f, -0.0010f}, {50.0000f, -2.4900f, 0.0009f}, 7.1792},
        {{50.0000f, 2.4900f, -0.0010f}, {50.0000f, -2.4900f, 0.0010f}, 7.1792},
        {{50.0000f, 2.4900f, -0.0010f}, {50.0000f, -2.4900f, 0.0011f}, 7.2195},
        {{50.0000f, 2.4900f, -0.0010f}, {50.0000f, -2.4900f, 0.0012f}, 7.2195},
        {{50.0000f, -0.0010f, 2.4900f}, {50.0000f, 0.0009f, -2.4900f}, 4.8045},
        {{50.0000f, -0.0010f, 2.4900f}, {50.0000f, 0.0010f, -2.4900f}, 4.8045},
        {{50.0000f, -0.0010f, 2.4900f}, {50.0000f, 0.0011f, -2.4900f}, 4.7461},
        {{50.0000f, 2.5000f, 0.0000f}, {50.0000f, 0.0000f, -2.5000f}, 4.3065},
        {{50.0000f, 2.5000f, 0.0000f}, {73.0000f, 25.0000f, -18.0000f}, 27.1492},
        {{50.0000f, 2.5000f, 0.0000f}, {61.0000f, -5.0000f, 29.0000f}, 22.8977},
        {{50.0000f, 2.5000f, 0.0000f}, {56.0000f, -27.0000f, -3.0000f}, 31.9030},
        {{50.0000f, 2.5000f, 0.0000f}, {58.0000f, 24.0000f, 15.0000f}, 19.4535},
        {{50.0000f, 2.5000f, 0.0000f}, {50.0000f, 3.1736f, 0.5854f}, 1.0000},
        {{50.0000f, 2.5000f, 0.0000f}, {50.0000f, 3.2972f, 0.0000f}, 1.0000},
        {{50.0000f, 2.5000f, 0.0000f}, {50.0000f, 1.8634f, 0.5757f}, 1.0000},
        {{50.0000f, 2.5000f, 0.0000f}, {50.0000f, 3.2592f, 0.3350f}, 1.0000},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644},
        {{63.0109f, -31.0961f, -5.8663f}, {62.8187f, -29.7946f, -4.0864f}, 1.2630},
        {{61.2901f, 3.7196f, -5.3901f}, {61.4292f, 2.2480f, -4.9620f}, 1.8731},
        {{35.0831f, -44.1164f, 3.7933f}, {35.0232f, -40.0716f, 1.5901f}, 1.8645},
        {{22.7233f, 20.0904f, -46.6940f}, {23.0331f, 14.9730f, -42.5619f}, 2.0373},
        {{36.4612f, 47.8580f, 18.3852f}, {36.2715f, 50.5065f, 21.2231f}, 1.4146},
        {{90.8027f, -2.0831f, 1.4410f}, {91.1528f, -1.6435f, 0.0447f}, 1.4441},
        {{90.9257f, -0.5406f, -0.9208f}, {88.6381f, -0.8985f, -0.7239f}, 1.5381},
        {{6.7747f, -0.2908f, -2.4247f}, {5.8714f, -0.0985f, -2.2286f}, 0.6377},
        {{2.0776f, 0.0795f, -1.1350f}, {0.9033f, -0.0636f, -0.5514f}, 0.9082},
    };
    const tPARAMETRIC unweighted;
    for (const auto& pair : kPairs) {
        for (const auto& [from, to] : {std::pair{pair.first, pair.second}, std::pair{pair.second, pair.first}}) {
            tDIFFCOLOR difference;
            ASSERT_EQ(_CalcDeltaE(&difference, &from, &to, eFORMULA::CIEDE2000, &unweighted), 0);
            // The tolerance is one unit in the last published digit, and pairs are numbered from
            // 1.
            EXPECT_NEAR(difference.deltaE, pair.deltaE, 0.0001) << "pair " << &pair - kPairs + 1;
        }
    }
}

} // namespace
} // namespace kq5
