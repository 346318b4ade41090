/*
 * Checks the arguments of the library's calls, runs the colour formulas in double precision and
 * hands back finite floats or an error code. A measured spectrum goes through the weights of a
 * light or filter, and Deliver narrows the outcome and writes it only if every value is finite.
 * The standard tables are reduced to weights once, on first use, and are read without a lock
 * afterwards. The user's illuminant can change at any time, so it is read and replaced under a
 * mutex, and it has to be registered before a calculation names its code.
 */
#include "colour/ColourLibrary.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "colour/Colorimetry.h"
#include "colour/Illuminant.h"
#include "colour/Tables.h"
#include "colour/Weights.h"

namespace kq5 {
inline namespace duvEDOzedu {
namespace {

using namespace colour;

// The excitation bands of an illuminant start here too. With steps of 5 nm, entry 16 of a user
// table is the power at 380 nm.
constexpr int kUserIlluminantFirstNm = 300;
constexpr double kPerCent = 100;

/// Density 5. Noise can take a deep black to 0 and below, which has no logarithm.
constexpr double kDarkestFactor = 1e-5;

/// Everything that follows from the standard tables.
struct Standards {
    Standards()
    {
        std::ranges::transform(kStandardIlluminants, illuminants.begin(),
                               [](const SpectralTable& power) { return Illuminant(power); });
        for (std::size_t status = 0; status < densities.size(); ++status) {
            std::ranges::transform(kDensityStatuses[status], densities[status].begin(),
                                   [](const SpectralTable& filter) { return Weights(filter); });
        }
    }

    std::array<Illuminant, kStandardIlluminantCount> illuminants;
    std::array<std::array<Weights, 4>, KQ5_DENSITY_STATUS_COUNT> densities;
    Weights brightness{kBrightness};
};

const Standards& TheStandards()
{
    // Built by the first caller while other threads wait, and constant from then on, so the
    // references handed out need no lock.
    static const Standards standards;
    return standards;
}

constinit std::mutex gUserMutex;
constinit std::optional<Illuminant> gUserIlluminant;

/// Runs `calculate` under the illuminant that `code` names.
template <typename Calculation>
int Under(tILLUMINANTS code, Calculation calculate)
{
    if (code < kStandardIlluminantCount)
        return calculate(TheStandards().illuminants[code]);
    // The lock lasts through the calculation, so a registration cannot swap the light between its
    // white point and its tristimulus values. The mutex is not recursive: `calculate` must not
    // register a light or ask for the user's again.
    const std::scoped_lock lock(gUserMutex);
    if (code != KQ5_USER_ILLUMINANT_CODE || !gUserIlluminant)
        return kColourNoIlluminant;
    return calculate(*gUserIlluminant);
}

bool AllFinite(std::span<const float> values)
{
    return std::ranges::all_of(values, [](float value) { return std::isfinite(value); });
}

/// Hands results to the caller, all or none.
template <std::size_t N>
int Deliver(const std::array<double, N>& results, std::array<float, N>& out)
{
    std::array<float, N> narrowed{};
    std::ranges::transform(results, narrowed.begin(), [](double value) { return static_cast<float>(value); });
    // Checked after narrowing, because a finite double such as 1e39 becomes infinite as a float.
    if (!AllFinite(narrowed))
        return kColourUndefined;
    out = narrowed;
    return kColourOk;
}

int Deliver(double result, float& out)
{
    const auto narrowed = static_cast<float>(result);
    if (!std::isfinite(narrowed))
        return kColourUndefined;
    out = narrowed;
    return kColourOk;
}

int CalculateWhiteness(const tRADIANCEFACTOR& spectrum, uCOLORINDEX::Whiteness& request)
{
    if (request.observer >= kObserverCount)
        return kColourBadArgument;
    const auto observer = static_cast<KQ5_eObserver>(request.observer);
    // Results go to a local pair first, so a failure leaves the request's index and tint as they
    // were.
    std::array<float, 2> values{};
    const int result = Under(request.illuminant, [&](const Illuminant& light) {
        return Deliver(WhitenessAndTint(light.Tristimulus(spectrum, observer), light.White(observer), observer),
                       values);
    });
    if (result == kColourOk) {
        request.index = values[0];
        request.tint = values[1];
    }
    return result;
}

} // namespace

int _LoadIlluminantTable()
{
    TheStandards();
    return kColourOk;
}

int _RegUserIlluminant(const tILLUMINANT* illuminant)
{
    if (!illuminant || illuminant->form != tILLUMINANT::kSpectralPower)
        return kColourBadArgument;
    const auto& given = illuminant->power.data;
    // Finiteness comes first, since a NaN would make the minimum meaningless.
    if (!AllFinite(given) || std::ranges::min(given) < 0)
        return kColourBadIlluminant;

    std::array<double, KQ5_USER_ILLUMINANT_COUNT> power{};
    std::ranges::copy(given, power.begin());
    // Illuminant keeps only sums and copies, so the table's span into the local `power` need not
    // outlive this call.
    const Illuminant light({kUserIlluminantFirstNm, kFineStepNm, power});
    // White divides by the luminance total, so a light without any is refused here.
    if (!light.IsVisible())
        return kColourBadIlluminant;

    const std::scoped_lock lock(gUserMutex);
    gUserIlluminant = light;
    return kColourOk;
}

int _CalcVirRadianceFactor(const tPRERADIANCEFACTOR* factors, tRADIANCEFACTOR* spectrum, tILLUMINANTS illuminant)
{
    if (!factors || !spectrum)
        return kColourBadArgument;
    return Under(illuminant, [&](const Illuminant& light) {
        const tRADIANCEFACTOR result = light.RadianceFactor(*factors);
        if (!AllFinite(result.data))
            return kColourUndefined;
        *spectrum = result;
        return kColourOk;
    });
}

int _SpectrumToColor(const tRADIANCEFACTOR* spectrum, tCOLOR* color)
{
    // Space and observer are raw numbers from the caller, and the observer becomes an array index,
    // so both are bounded before the casts.
    if (!spectrum || !color || color->space >= KQ5_COLOR_SPACE_COUNT || color->observer >= kObserverCount)
        return kColourBadArgument;
    const auto observer = static_cast<KQ5_eObserver>(color->observer);
    const auto space = static_cast<KQ5_eColorSpace>(color->space);
    return Under(color->illuminant, [&](const Illuminant& light) {
        return Deliver(Coordinates(light.Tristimulus(*spectrum, observer), light.White(observer), space),
                       color->values);
    });
}

int _SpectrumToDensity(const tRADIANCEFACTOR* spectrum, tDENSITY* density, eDENSITYSTATUS status)
{
    if (!spectrum || !density || status >= KQ5_DENSITY_STATUS_COUNT)
        return kColourBadArgument;
    // Needed before the clamp below, which could turn minus infinity into a plausible density of
    // 5.
    if (!AllFinite(spectrum->data))
        return kColourUndefined;
    std::array<double, 4> densities{};
    std::ranges::transform(TheStandards().densities[status], densities.begin(), [&](const Weights& filter) {
        // A mean factor of 0.01 gives density 2; 0 or less gives 5.
        return std::log10(1 / std::max(filter.Mean(*spectrum), kDarkestFactor));
    });
    return Deliver(densities, density->values);
}

int _SpectrumToIndex(const tRADIANCEFACTOR* spectrum, uCOLORINDEX* index, eCOLORINDEXTYPES type)
{
    if (!spectrum || !index)
        return kColourBadArgument;
    switch (type) {
    case WHITENESS:
        // The caller has already filled in observer and illuminant here; the other types only
        // write to the union.
        return CalculateWhiteness(*spectrum, index->whiteness);
    case BRIGHTNESS:
    case FLUOR_INTENSITY:
        return Deliver(kPerCent * TheStandards().brightness.Mean(*spectrum), index->index);
    }
    return kColourBadArgument;
}

int _CalcDeltaE(tDIFFCOLOR* difference, const tLAB* first, const tLAB* second, eFORMULA formula,
                const tPARAMETRIC* parametric)
{
    if (!difference || !first || !second || !parametric || formula != eFORMULA::CIEDE2000)
        return kColourBadArgument;
    // A parametric factor of 0 makes its term infinite or not a number, which Deliver refuses.
    return Deliver(Ciede2000({first->L, first->a, first->b}, {second->L, second->a, second->b},
                             {parametric->lightness, parametric->chroma, parametric->hue}),
                   difference->deltaE);
}

} // namespace duvEDOzedu
} // namespace kq5
