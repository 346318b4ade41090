// Measured factors, and the values that the colour library derives from them.

#include "core/CVelmarchCore.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "colour/ColourLibrary.h"

#include <algorithm>
#include <limits>

namespace kq5 {
namespace {

// The shift binds tighter than the `&`. Mask 5, binary 101, asks for slots 0 and 2.
bool IsWanted(std::uint32_t mask, std::uint32_t slot)
{
    return (mask >> slot & 1) != 0;
}

// Only the three lights tested here are accepted. An unsuitable light or a missing spectrum is a
// failure, but a spectrum without a whiteness value is not.
int CalculateWhiteness(tKQ5_ColorIndexData& indexes, const tKQ5_PreRadianceFactor& factors,
                       const tKQ5_MeasureCondition& condition)
{
    const tILLUMINANTS light = condition.secondIlluminant;
    if (light != KQ5_ILLUMINANT_C && light != KQ5_ILLUMINANT_D50 && light != KQ5_ILLUMINANT_D65)
        return err::kWhitenessIlluminant;
    tRADIANCEFACTOR spectrum{};
    if (_CalcVirRadianceFactor(&factors, &spectrum, light) != 0)
        return err::kWhitenessCalculation;

    // The union carries data both ways: observer and light go in, whiteness and tint come back in
    // the same member.
    uCOLORINDEX index{.whiteness = {condition.observer, light, 0, 0}};
    const int result = _SpectrumToIndex(&spectrum, &index, WHITENESS);
    SDKLOG_printf("_SpectrumToIndex(WHITENESS) -> %u\n", static_cast<unsigned>(result));
    if (result == 0) {
        indexes.whiteness = index.whiteness.index;
        indexes.tint = index.whiteness.tint;
    } else {
        // No failure: hosts know this marker as "this patch has no whiteness".
        SDKLOG_printf("Error: WI, Tint <- FLT_MAX\n");
        indexes.whiteness = indexes.tint = std::numeric_limits<float>::max();
    }
    return 0;
}

/// Brightness or the fluorescence index under one light; false, with `value` untouched, when there is none.
bool CalculateIndex(float& value, const tKQ5_PreRadianceFactor& factors, tILLUMINANTS light, eCOLORINDEXTYPES type)
{
    tRADIANCEFACTOR spectrum{};
    if (_CalcVirRadianceFactor(&factors, &spectrum, light) != 0)
        return false;
    // Here the union's plain `index` member is used, since these types yield a single number.
    uCOLORINDEX index{.index = 0};
    const int result = _SpectrumToIndex(&spectrum, &index, type);
    SDKLOG_printf(type == BRIGHTNESS ? "_SpectrumToIndex(BRIGHTNESS) -> %u\n"
                                     : "_SpectrumToIndex(FLUOR_INTENSITY) -> %u\n",
                  static_cast<unsigned>(result));
    if (result == 0)
        value = index.index;
    return result == 0;
}

// Narrower than whiteness: D50 is refused here although CalculateWhiteness takes it.
int CalculateBrightness(tKQ5_ColorIndexData& indexes, const tKQ5_PreRadianceFactor& factors, tILLUMINANTS light)
{
    if (light != KQ5_ILLUMINANT_C && light != KQ5_ILLUMINANT_D65)
        return err::kBrightnessIlluminant;
    return CalculateIndex(indexes.brightness, factors, light, BRIGHTNESS) ? 0 : err::kBrightnessCalculation;
}

/// Returns its own failure or else `result`, that of the other indexes; delivers values only when neither failed.
int CalculateFluorescence(tKQ5_ColorIndexData& indexes, const tKQ5_PreRadianceFactor& factors, int result)
{
    float underD65 = 0;
    float underUser = 0;
    // Both lights are tried in any case. If both fail, the code for the user's light replaces the
    // one for D65.
    if (!CalculateIndex(underD65, factors, KQ5_ILLUMINANT_D65, FLUOR_INTENSITY))
        result = err::kFluorescenceD65Calculation;
    if (!CalculateIndex(underUser, factors, KQ5_USER_ILLUMINANT_CODE, FLUOR_INTENSITY))
        result = err::kFluorescenceUserCalculation;
    // `result` may still hold a failure of whiteness or brightness, and then nothing is written
    // even if both values were found.
    if (result == 0) {
        // The share that depends on the light: 92.5 under D65 and 85 under the user's light give
        // 7.5.
        indexes.fluorescenceDifference = underD65 - underUser;
        indexes.fluorescenceD65 = underD65;
        indexes.fluorescenceUser = underUser;
    }
    return result;
}

} // namespace

int CVelmarchCore::GetPreRadianceFactorByNumber(tKQ5_PreRadianceFactor* factors, tZEZ_PatchPositionData::PatchKey* key,
                                                unsigned index) const
{
    tZEZ_MeasureData record{};
    // On failure neither the factors nor the key is touched.
    if (const int failure = m_pBuffer->ReadDataBufferIndex(&record, index))
        return failure;
    std::ranges::copy(record.data.factors, factors->data);
    *key = record.key;
    return 0;
}

int CVelmarchCore::GetIndexByPosition(unsigned* index, tZEZ_PatchPositionData::PatchKey key) const
{
    return m_pBuffer->GetMeasureIndexByPosition(index, key.area, key.row, key.column);
}

int CVelmarchCore::GetSpectrum(tKQ5_SpectrumData* spectrum, const tKQ5_PreRadianceFactor* factors,
                               const tKQ5_MeasureCondition* condition)
{
    // Takes the condition's first illuminant, whereas GetColor and GetColorIndex work with
    // secondIlluminant. Every library failure becomes the one code.
    return _CalcVirRadianceFactor(factors, spectrum, condition->illuminant) == 0 ? 0 : err::kColourCalculation;
}

// Fills a slot for each colour space named in the mask. A space that fails keeps its old values
// and does not stop the others, so an error code can come with valid results in other slots.
int CVelmarchCore::GetColor(tKQ5_ColorData* colours, const tKQ5_SpectrumData* spectrum,
                            const tKQ5_MeasureCondition* condition)
{
    int result = 0;
    for (std::uint32_t space = 0; space < KQ5_COLOR_SPACE_COUNT; ++space) {
        if (!IsWanted(colours->mask, space))
            continue;
        tCOLOR color{space, condition->observer, condition->secondIlluminant};
        if (_SpectrumToColor(spectrum, &color) == 0)
            std::ranges::copy(color.values, colours->values[space]);
        else
            result = err::kColourCalculation;
    }
    return result;
}

// Works slot by slot like GetColor, with the same partial results on failure. The condition is
// ignored, since density is derived here from the spectrum and the status alone.
int CVelmarchCore::GetDensity(tKQ5_DensityData* densities, const tKQ5_SpectrumData* spectrum,
                              const tKQ5_MeasureCondition*)
{
    int result = 0;
    for (std::uint32_t status = 0; status < KQ5_DENSITY_STATUS_COUNT; ++status) {
        if (!IsWanted(densities->mask, status))
            continue;
        tDENSITY density;
        if (_SpectrumToDensity(spectrum, &density, eDENSITYSTATUS{status}) == 0)
            std::ranges::copy(density.values, densities->values[status]);
        else
            result = err::kColourCalculation;
    }
    return result;
}

// Runs the indexes chosen by the mask in a fixed order, with one result code passed along.
int CVelmarchCore::GetColorIndex(tKQ5_ColorIndexData* indexes, const tKQ5_PreRadianceFactor* factors,
                                 const tKQ5_MeasureCondition* condition)
{
    SDKLOG_printf("%s {\n", __func__);
    int result = 0;
    if (indexes->mask & KQ5_INDEX_WHITENESS)
        result = CalculateWhiteness(*indexes, *factors, *condition);
    if (indexes->mask & KQ5_INDEX_BRIGHTNESS) {
        // A brightness failure replaces that of whiteness, but success leaves an earlier failure
        // standing.
        if (const int failure = CalculateBrightness(*indexes, *factors, condition->secondIlluminant))
            result = failure;
    }
    if (indexes->mask & KQ5_INDEX_FLUORESCENCE)
        result = CalculateFluorescence(*indexes, *factors, result);
    return SDKLOG_Leave(__func__, result);
}

// Both inputs must hold three floats, in the order L, a, b. The library's own code is returned as
// it is, not mapped to an SDK error as in the other methods.
int CVelmarchCore::CalculateDeltaE2000(float* deltaE, const float* first, const float* second)
{
    const tLAB from{first[0], first[1], first[2]};
    const tLAB to{second[0], second[1], second[2]};
    const tPARAMETRIC unweighted;
    tDIFFCOLOR difference;
    const int result = _CalcDeltaE(&difference, &from, &to, eFORMULA::CIEDE2000, &unweighted);
    *deltaE = difference.deltaE;
    return result;
}

} // namespace kq5
