/*
 * Runs the benchmarks chosen on the command line inside a sandbox.
 */
#include "Unit.h"
#include "support/Sandbox.h"

#include <opencv2/core/utility.hpp>

#include <string>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::SetDefaultTimeUnit(benchmark::kMillisecond);
    // Must come before the first call of Unit(), which times its warp once and keeps the result.
    cv::setNumThreads(1);
    benchmark::AddCustomContext("U", std::to_string(bench::Unit() * 1000) + " ms");

    const test::Sandbox sandbox;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
