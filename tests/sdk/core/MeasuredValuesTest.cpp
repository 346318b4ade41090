/*
 * Feeds synthetic papers through the static calculations of CVelmarchCore and compares spectrum,
 * colour, density, paper indexes and colour difference with values that can be worked out by hand.
 * Reflectance factors become a spectrum under a measuring condition, and colours and densities are
 * then derived from that spectrum, whereas the indexes start from the factors directly. Masks in
 * the output structures choose what is calculated.
 */
#include "colour/ColourLibrary.h"
#include "core/CVelmarchCore.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kq5 {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;
using Core = CVelmarchCore;

/// A neutral paper, with a brightener that turns light of 340 to 380 nm into blue.
tKQ5_PreRadianceFactor Paper(float reflectance, float fluorescence = 0)
{
    tKQ5_PreRadianceFactor factors{};
    std::fill_n(factors.data, 38, reflectance);
    std::fill_n(factors.data + 76 + 6, 8, fluorescence);
    return factors;
}

tKQ5_ColorIndexData Wanting(std::uint32_t mask)
{
    // The result fields start at 0, so an index that was not calculated can be recognised.
    return {0, 0, 0, 0, 0, 0, mask};
}

TEST(MeasuredValues, MasksSelectTheSlotsThatAreFilled)
{
    const tKQ5_MeasureCondition condition{KQ5_ILLUMINANT_A, KQ5_ILLUMINANT_D65, KQ5_OBSERVER_10_DEGREES};
    const auto grey = Paper(0.1f);
    tKQ5_SpectrumData spectrum{};
    ASSERT_EQ(Core::GetSpectrum(&spectrum, &grey, &condition), 0);

    tKQ5_ColorData colours{{}, 1 << KQ5_COLOR_XYZ | 1 << KQ5_COLOR_LUV};
    EXPECT_EQ(Core::GetColor(&colours, &spectrum, &condition), 0);
    // These are a tenth of the D65 white for 10 degrees, so colour follows the second illuminant
    // of the condition and not the A in the first. L* is 116 * cbrt(0.1) - 16 = 37.842.
    EXPECT_THAT(colours.values[KQ5_COLOR_XYZ],
                ElementsAre(FloatNear(9.481f, 0.005f), FloatNear(10, 0.005f), FloatNear(10.73f, 0.005f)));
    EXPECT_NEAR(colours.values[KQ5_COLOR_LUV][0], 37.842, 0.001);
    EXPECT_THAT(colours.values[KQ5_COLOR_LAB], Each(0));

    tKQ5_DensityData densities{{}, 1 << KQ5_DENSITY_STATUS_I};
    EXPECT_EQ(Core::GetDensity(&densities, &spectrum, nullptr), 0);
    // A reflectance of 0.1 has the density -log10(0.1) = 1 in each filter.
    EXPECT_THAT(densities.values[KQ5_DENSITY_STATUS_I], Each(FloatNear(1, 1e-5f)));
    EXPECT_THAT(densities.values[KQ5_DENSITY_STATUS_T], Each(0));
}

TEST(MeasuredValues, AFailedCalculationIsNeverDeliveredAsBlack)
{
    const tKQ5_MeasureCondition unknownLight{99, 99, 0};
    const auto paper = Paper(0.9f);
    tKQ5_SpectrumData spectrum{};
    EXPECT_EQ(Core::GetSpectrum(&spectrum, &paper, &unknownLight), 2056);
    tKQ5_ColorData colours{{}, 1};
    EXPECT_EQ(Core::GetColor(&colours, &spectrum, &unknownLight), 2056);
    // One sample that is not a number is enough to fail the densities.
    spectrum.data[9] = NAN;
    tKQ5_DensityData densities{{}, 1};
    EXPECT_EQ(Core::GetDensity(&densities, &spectrum, nullptr), 2056);
}

TEST(MeasuredValues, IndexesNeedTheirOwnIlluminantsAndTheLastFailureWins)
{
    // Mask bit 1 asks for whiteness and 2 for brightness. D50 suits whiteness but not brightness,
    // so 80 is delivered beside the error 2102. Under A both fail, and the later 2102 replaces
    // 2103. A black paper gives a whiteness of FLT_MAX and still counts as success.
    const struct {
        std::uint32_t mask;
        std::uint32_t light;
        float reflectance;
        int result;
        float whiteness;
        float brightness;
    } cases[] = {
        {3, KQ5_ILLUMINANT_C, 0.8f, 0, 80, 80},     {3, KQ5_ILLUMINANT_D65, 0.8f, 0, 80, 80},
        {3, KQ5_ILLUMINANT_D50, 0.8f, 2102, 80, 0}, {1, KQ5_ILLUMINANT_A, 0.8f, 2103, 0, 0},
        {3, KQ5_ILLUMINANT_A, 0.8f, 2102, 0, 0},    {1, KQ5_ILLUMINANT_D65, 0, 0, FLT_MAX, 0},
        {1, KQ5_ILLUMINANT_D65, NAN, 2066, 0, 0},   {2, KQ5_ILLUMINANT_D65, NAN, 2101, 0, 0},
        {7, KQ5_ILLUMINANT_D65, NAN, 2100, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const tKQ5_MeasureCondition condition{0, c.light, 0};
        const auto paper = Paper(c.reflectance);
        auto indexes = Wanting(c.mask);
        EXPECT_EQ(Core::GetColorIndex(&indexes, &paper, &condition), c.result);
        EXPECT_NEAR(indexes.whiteness, c.whiteness, 0.001);
        EXPECT_NEAR(indexes.brightness, c.brightness, 0.001);
    }
}

TEST(MeasuredValues, FluorescenceIsWhatDaylightAddsToTheUsersLight)
{
    tILLUMINANT withoutUltraviolet;
    std::fill(withoutUltraviolet.power.data + 16, std::end(withoutUltraviolet.power.data), 1.0f);
    // The light is registered through a free function, not through a core or the condition, so the
    // calculation below finds it as shared state.
    ASSERT_EQ(_RegUserIlluminant(&withoutUltraviolet), 0);

    const auto paper = Paper(0.8f, 0.25f);
    const tKQ5_MeasureCondition condition{};
    auto indexes = Wanting(KQ5_INDEX_FLUORESCENCE);
    ASSERT_EQ(Core::GetColorIndex(&indexes, &paper, &condition), 0);
    EXPECT_NEAR(indexes.fluorescenceUser, 80, 0.001);
    // D65 has about 46 in the exciting band and about 110 in the blue.
    EXPECT_NEAR(indexes.fluorescenceD65, 80 + 25.0 * 46 / 110, 0.5);
    // Compared exactly, so the difference must be taken from the two delivered floats.
    EXPECT_EQ(indexes.fluorescenceDifference, indexes.fluorescenceD65 - indexes.fluorescenceUser);
}

TEST(MeasuredValues, DeltaEIsCiede2000)
{
    const float first[] = {50, 2.5f, 0};
    const float second[] = {73, 25, -18};
    float deltaE = 0;
    EXPECT_EQ(Core::CalculateDeltaE2000(&deltaE, first, second), 0);
    // The plain Euclidean distance of this pair would be about 36.87, so the weighting terms are
    // really tested.
    EXPECT_NEAR(deltaE, 27.1492, 0.0001);
}

} // namespace
} // namespace kq5
