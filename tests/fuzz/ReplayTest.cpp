/*
 * Runs a harness as an ordinary test, without a fuzzer, on its own seeds and on stored findings.
 */
#include "Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

TEST(Harness, SurvivesItsSeedsWholeAndHalved)
{
    for (const Bytes& seed : Seeds()) {
        Exercise(seed);
        Exercise(Input(seed).first(seed.size() / 2));
    }
}

TEST(Harness, SurvivesWhatOnceBrokeTheLibrary)
{
    // With an error code, a missing folder gives an empty loop and no exception.
    std::error_code noFindings;
    for (const auto& finding : std::filesystem::directory_iterator(KQ5_FINDINGS, noFindings)) {
        // Printed before the run, because a broken promise ends the process.
        std::puts(finding.path().c_str());
        std::ifstream file(finding.path(), std::ios::binary);
        Exercise(Bytes(std::istreambuf_iterator(file), {}));
    }
}

} // namespace
} // namespace fuzz
