/*
 * Holds the host's viewing options and turns the stored measurement of a patch, or numbers the
 * host passes in, into the values those options ask for. GetData() finds the patch and hands its
 * factors to CalculateData(), unless the host wants the factors themselves. CalculateData() makes
 * a measuring condition and a row of kDataTypes from m_options; Calculate() then fills a Sample,
 * and DeliverValues() picks the core function by the row's family. The option values index these
 * tables, so SetOption() must refuse what lies beyond them.
 */
#include "app/CVelmarchApp.h"

#include "base/ErrorCodes.h"
#include "base/SdkLog.h"
#include "colour/ColourLibrary.h"

#include <algorithm>
#include <span>

namespace kq5 {
namespace {

struct OptionRule {
    unsigned largest;
    int refusal;
};

/// By KQ5_eOption.
constexpr std::array kOptionRules{
    OptionRule{KQ5_ILLUMINANT_USER, err::kBadIlluminant},
    OptionRule{KQ5_ILLUMINANT_USER, err::kBadSecondIlluminant},
    OptionRule{KQ5_OBSERVER_10_DEGREES, err::kBadObserver},
    OptionRule{KQ5_DATA_LUV, err::kBadDataType},
};

enum class Family { Colour, Density, Index, Spectrum, Factors };

struct DataType {
    Family family;
    unsigned which; ///< The colour space, density status or index.
    // Calculate() checks the host's buffer against this before Deliver() copies, so it must not be
    // less than the number of floats the family's branch hands over.
    unsigned count; ///< Floats delivered.
};

/// By KQ5_eDataType.
constexpr std::array kDataTypes{
    DataType{Family::Colour, KQ5_COLOR_LAB, 3},         DataType{Family::Colour, KQ5_COLOR_LCH, 3},
    DataType{Family::Colour, KQ5_COLOR_XYZ, 3},         DataType{Family::Density, KQ5_DENSITY_STATUS_T, 4},
    DataType{Family::Density, KQ5_DENSITY_STATUS_E, 4}, DataType{Family::Density, KQ5_DENSITY_STATUS_A, 4},
    DataType{Family::Density, KQ5_DENSITY_STATUS_M, 4}, DataType{Family::Density, KQ5_DENSITY_STATUS_I, 4},
    DataType{Family::Index, KQ5_INDEX_WHITENESS, 2},    DataType{Family::Index, KQ5_INDEX_BRIGHTNESS, 1},
    DataType{Family::Index, KQ5_INDEX_FLUORESCENCE, 3}, DataType{Family::Spectrum, 0, KQ5_SPECTRUM_COUNT},
    DataType{Family::Factors, 0, KQ5_FACTOR_COUNT},     DataType{Family::Colour, KQ5_COLOR_YXY, 3},
    DataType{Family::Colour, KQ5_COLOR_LUV, 3},
};

/// One patch, as far as it is known, and the options to see it by.
struct Sample {
    tKQ5_PreRadianceFactor factors{};
    tKQ5_SpectrumData spectrum{};
    tKQ5_MeasureCondition condition{};
};

std::uint32_t IlluminantCode(unsigned option)
{
    return option == KQ5_ILLUMINANT_USER ? KQ5_USER_ILLUMINANT_CODE : option;
}

/// The host's buffer stays as it is after a failure.
int Deliver(int result, std::span<const float> values, float* out)
{
    if (result == 0)
        std::ranges::copy(values, out);
    return result;
}

// Works from the factors, not the spectrum. The number of floats depends on the index: two for
// whiteness with its tint, one for brightness, three for fluorescence.
int DeliverIndex(const Sample& sample, unsigned index, float* out)
{
    tKQ5_ColorIndexData data{};
    data.mask = index;
    const int result = CVelmarchCore::GetColorIndex(&data, &sample.factors, &sample.condition);
    if (index == KQ5_INDEX_WHITENESS)
        return Deliver(result, std::array{data.whiteness, data.tint}, out);
    if (index == KQ5_INDEX_BRIGHTNESS)
        return Deliver(result, std::array{data.brightness}, out);
    return Deliver(result, std::array{data.fluorescenceDifference, data.fluorescenceD65, data.fluorescenceUser}, out);
}

int DeliverValues(const Sample& sample, const DataType& type, float* out)
{
    switch (type.family) {
    case Family::Colour: {
        // which is both the bit to ask for and the row to read: 2 gives the mask 1 << 2 = 4 and
        // values[2].
        tKQ5_ColorData data{.values = {}, .mask = 1U << type.which};
        // The second argument is only a view of the row, so it shows what GetColor() wrote
        // whichever argument is evaluated first.
        return Deliver(CVelmarchCore::GetColor(&data, &sample.spectrum, &sample.condition), data.values[type.which],
                       out);
    }
    case Family::Density: {
        tKQ5_DensityData data{.values = {}, .mask = 1U << type.which};
        return Deliver(CVelmarchCore::GetDensity(&data, &sample.spectrum, &sample.condition), data.values[type.which],
                       out);
    }
    case Family::Index:
        return DeliverIndex(sample, type.which, out);
    case Family::Spectrum:
        return Deliver(0, sample.spectrum.data, out);
    case Family::Factors:
        break;
    }
    return Deliver(0, sample.factors.data, out);
}

int Calculate(const DataType& type, const tKQ5_MeasureCondition& condition, std::span<const float> input,
              std::span<float> out)
{
    Sample sample{.condition = condition};
    // The length alone tells what the input is. Factors are kept and also converted to a spectrum,
    // so every family can be served; a spectrum serves only those that do not read factors.
    if (input.size() == KQ5_FACTOR_COUNT) {
        std::ranges::copy(input, sample.factors.data);
        if (const int result = CVelmarchCore::GetSpectrum(&sample.spectrum, &sample.factors, &condition))
            return result;
    } else if (input.size() != KQ5_SPECTRUM_COUNT) {
        return err::kInvalidArgument;
    } else if (type.family == Family::Index || type.family == Family::Factors) {
        return err::kNeedsFactors;
    } else {
        std::ranges::copy(input, sample.spectrum.data);
    }
    return out.size() < type.count ? err::kValueBufferTooSmall : DeliverValues(sample, type, out.data());
}

// Keeps the low 16 bits of each part: a row of 65537 would become 1, which is why GetData() checks
// row and column before it uses the key.
CVelmarchCore::PatchKey ToKey(const tKQ5_PatchPosition& position)
{
    return {static_cast<std::uint16_t>(position.area), static_cast<std::uint16_t>(position.row),
            static_cast<std::uint16_t>(position.column)};
}

tKQ5_PatchPosition ToPosition(const CVelmarchCore::PatchKey& key)
{
    return {key.area, key.row, key.column};
}

} // namespace

// kind selects both the rule and the slot in m_options. There are four rules, so kind 4 is refused
// as unknown. A refused value leaves the option as it was.
int CVelmarchApp::SetOption(const unsigned& kind, const unsigned& value)
{
    if (kind >= kOptionRules.size())
        return err::kSetUnknownOption;
    // For the data type this also bounds the later lookup in kDataTypes, whose last row is the one
    // for KQ5_DATA_LUV.
    if (value > kOptionRules[kind].largest)
        return kOptionRules[kind].refusal;
    m_options[kind] = value;
    return 0;
}

int CVelmarchApp::GetOption(const unsigned& kind, unsigned* value)
{
    if (kind >= m_options.size())
        return err::kGetUnknownOption;
    *value = m_options[kind];
    return 0;
}

int CVelmarchApp::RegisterUserIlluminant(const tKQ5_UserIlluminant* illuminant)
{
    const tILLUMINANT tagged{.power = *illuminant};
    return _RegUserIlluminant(&tagged) == kColourOk ? 0 : err::kUserIlluminantRefused;
}

// wanted names a patch by number, with row and column both -1, or by its position in the chart:
// {7, -1, -1} asks for patch number 7, {0, 2, 3} for area 0, row 2, column 3. After a failure,
// position may already have been written.
int CVelmarchApp::GetData(tKQ5_PatchPosition* position, float* values, const unsigned& length,
                          const tKQ5_PatchPosition& wanted)
{
    const CBuffer& buffer = m_pCore->GetBuffer();
    const bool byIndex = wanted.row == -1 && wanted.column == -1;
    auto index = static_cast<unsigned>(wanted.area);
    auto recognised = ToKey(wanted);
    if (!byIndex) {
        // Cut to the 16 bits of a key, it would name another patch.
        if (std::max(wanted.row, wanted.column) > UINT16_MAX)
            return err::kPatchNotMeasured;
        const auto defined = recognised;
        *position = ToPosition(defined);
        buffer.GetDezozEdadePosition(&recognised, defined);
        if (const int result = m_pCore->GetIndexByPosition(&index, recognised))
            return result;
    }

    tKQ5_PreRadianceFactor factors;
    CVelmarchCore::PatchKey key{};
    if (const int result = m_pCore->GetPreRadianceFactorByNumber(&factors, &key, index))
        return result;
    // Until its last sample is corrected, a patch carries the index of another.
    if (!byIndex && key != recognised)
        return err::kPatchNotMeasured;
    *position = ToPosition(key);

    // The stored factors depend on no viewing condition, so they bypass CalculateData(); a short
    // buffer gets its own error code here.
    if (m_options[KQ5_OPTION_DATA_TYPE] == KQ5_DATA_PRE_RADIANCE_FACTOR) {
        if (length < KQ5_FACTOR_COUNT)
            return err::kFactorBufferTooSmall;
        std::ranges::copy(factors.data, values);
    } else if (const int result = CalculateData(values, length, factors.data, KQ5_FACTOR_COUNT)) {
        return result;
    }

    // A lookup by number ends with the chart's own position if GetChartDefPosition() returns other
    // than 0, and with the patch's key otherwise.
    if (CVelmarchCore::PatchKey defined{}; byIndex && buffer.GetChartDefPosition(&defined, key) != 0)
        *position = ToPosition(defined);
    return 0;
}

int CVelmarchApp::CalculateData(float* values, const unsigned& length, const float* input, const unsigned& inputLength)
{
    const tKQ5_MeasureCondition condition{.illuminant = IlluminantCode(m_options[KQ5_OPTION_ILLUMINANT]),
                                          .secondIlluminant = IlluminantCode(m_options[KQ5_OPTION_SECOND_ILLUMINANT]),
                                          .observer = m_options[KQ5_OPTION_OBSERVER]};
    const DataType& type = kDataTypes[m_options[KQ5_OPTION_DATA_TYPE]];
    const int result = Calculate(type, condition, {input, inputLength}, {values, length});
    return result == 0 ? 0 : SDKLOG_Result(__func__, result);
}

} // namespace kq5
