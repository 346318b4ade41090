#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

namespace sim {

/// A generator for one of the independent streams of a seed. Neighbouring seeds and streams give unrelated numbers.
inline cv::RNG RandomStream(unsigned seed, int stream = 0)
{
    // Large odd numbers, which spread a small difference over the generator's whole state.
    constexpr std::uint64_t kSeedSpread = 0x9E3779B97F4A7C15;
    constexpr std::uint64_t kStreamSpread = 0xD1B54A32D192ED03;
    return cv::RNG((seed + std::uint64_t{1}) * kSeedSpread + static_cast<std::uint64_t>(stream) * kStreamSpread);
}

} // namespace sim
