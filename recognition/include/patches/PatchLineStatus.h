#pragma once

#include "foundation/AlgorithmLog.h"

#include <cstdint>

/// The count, sum and extremes of a series of values.
template <typename Value, typename Total>
struct Statistics {
    Total total{};
    Value minimum{};
    Value maximum{};
    std::uint32_t N = 0;

    void AddValue(Value v)
    {
        if (N == 0) {
            *this = {v, v, v, 1};
            return;
        }
        total += v;
        ++N;
        if (v < minimum)
            minimum = v;
        else if (v > maximum)
            maximum = v;
    }

    /// Writes the figures between the two texts, either of which may be null, to the algorithm log.
    void Dump(const char* prefix, const char* suffix) const
    {
        Log_puts(prefix);
        ZR::WriteToLog([this](std::ostream& os) {
            os << "[N:" << N;
            if (N > 0) {
                os << " Ave:" << total / N << " Min:" << minimum << " Max:" << maximum
                   << " Max-Min:" << maximum - minimum << " Total:" << total;
            }
            os << "]";
        });
        Log_puts(suffix);
    }
};

/// How well the edge lines of one direction fit a chain of patches. Lengths are pixels.
struct PatchLineStatus {
    std::uint16_t nFittedLines = 0;
    std::uint16_t nNoiseLines = 0;
    std::uint16_t nMissingLines = 0;
    std::uint16_t nPatches = 0;
    Statistics<double, double> patchSizeStat;
    Statistics<double, double> patchIntervalStat;
    Statistics<double, double> gapSizeStat;

    /// Writes the counts between the two texts, and then the statistics, to the algorithm log.
    void Dump(const char* prefix, const char* suffix) const;
};
