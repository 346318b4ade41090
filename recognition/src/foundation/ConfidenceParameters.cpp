/*
 * Applies the same operation to six confidence levels, each a pair of floats, by looping over a
 * table of member pointers. Clear, Merge and Dump share that table, so a level missing from it
 * would be skipped by all three.
 */
#include "foundation/ConfidenceParameters.h"

#include "foundation/AlgorithmLog.h"

#include <algorithm>
#include <array>

namespace {

using Parameters = EvaluateConfidenceParameters;

struct NamedLevel {
    const char* name;
    Parameters::Level Parameters::*member;
};

constexpr std::array<NamedLevel, 6> kLevels{{
    {"patchWidthDeviationLevel", &Parameters::patchWidthDeviationLevel},
    {"patchHeightDeviationLevel", &Parameters::patchHeightDeviationLevel},
    {"patchWidthMismatchLevel", &Parameters::patchWidthMismatchLevel},
    {"patchHeightMismatchLevel", &Parameters::patchHeightMismatchLevel},
    {"areaSizeMismatchLevel", &Parameters::areaSizeMismatchLevel},
    {"patchDensityCorrelationLevel", &Parameters::patchDensityCorrelationLevel},
}};

} // namespace

EvaluateConfidenceParameters::EvaluateConfidenceParameters(const EvaluateConfidenceParameters* src)
{
    // A null src is allowed and leaves the object as default-initialised.
    if (src)
        *this = *src;
}

void EvaluateConfidenceParameters::SetDefaults()
{
    *this = EvaluateConfidenceParameters();
}

void EvaluateConfidenceParameters::Clear(float first, float second)
{
    for (const auto& [name, member] : kLevels)
        this->*member = {first, second};
}

void EvaluateConfidenceParameters::Merge(const EvaluateConfidenceParameters& other)
{
    for (const auto& [name, member] : kLevels) {
        Level& own = this->*member;
        // The pair is treated as a range that only widens: merging {-3, 8} into {-5, 5} gives {-5,
        // 8}.
        own = {std::min(own.first, (other.*member).first), std::max(own.second, (other.*member).second)};
    }
}

void EvaluateConfidenceParameters::Dump(bool out) const
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("EvaluateConfidenceParameters(%s):\n", out ? "out" : "in");
    for (const auto& [name, member] : kLevels) {
        // Levels where both values are 0 are left out of the log.
        if (const Level& level = this->*member; level != Level{0, 0})
            Log_printf("  %s: %+G%% %+G%%\n", name, level.first, level.second);
    }
}
