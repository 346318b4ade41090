#pragma once

/// The sums of squared differences behind SparseImage's comparisons, in each form that a machine may run.

#include <cstddef>
#include <cstdint>

namespace ZR::sparse {

/// Every second row of two parts, `count` pixels of each from `a` and `b` on, in each of `rows` rows; only where
/// `mask`, if given, is not 0.
struct Rows {
    const unsigned char* a;
    std::size_t aStep;
    const unsigned char* b;
    std::size_t bStep;
    const unsigned char* mask;
    std::size_t maskStep;
    int count;
    int rows;
};

/// The squared differences of the pixels compared, and how many they are.
struct Sums {
    std::uint64_t squares = 0;
    std::uint64_t compared = 0;
};

/// A pixel at a time, or sixteen where the compiler targets it: the form of every machine.
Sums SquaredDifferencesBaseline(const Rows& rows);

/// Thirty-two pixels at a time; for machines with AVX2 only. The sums are those of SquaredDifferencesBaseline().
Sums SquaredDifferencesAvx2(const Rows& rows);

} // namespace ZR::sparse
