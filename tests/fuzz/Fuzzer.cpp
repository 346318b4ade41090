// What libFuzzer calls.

#include "Harness.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

/// Writes the seeds into the folder "corpus", if the working directory has one.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    cv::setNumThreads(0);
    int number = 0;
    for (const fuzz::Bytes& seed : fuzz::Seeds()) {
        std::ofstream file("corpus/seed-" + std::to_string(number++), std::ios::binary);
        std::ranges::copy(seed, std::ostreambuf_iterator(file));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Exercise({data, size});
    return 0;
}
