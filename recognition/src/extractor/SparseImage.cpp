#include "SparseImage.h"

#include "SparseSums.h"

#include "Bounds.h"

#include <opencv2/core/hal/intrin.hpp>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ZR {
namespace {

constexpr double kLargestSquaredDifference = 255.0 * 255.0;

using sparse::Rows;
using sparse::Sums;

std::uint32_t RowOfSquaredDifferences(const unsigned char* a, const unsigned char* b, int count)
{
    std::uint32_t sum = 0;
    int i = 0;
#if CV_SIMD128
    constexpr int kLanes = 16;
    cv::v_uint32x4 sums = cv::v_setzero_u32();
    for (; i + kLanes <= count; i += kLanes) {
        const cv::v_uint8x16 difference = cv::v_absdiff(cv::v_load(a + i), cv::v_load(b + i));
        sums = cv::v_dotprod_expand_fast(difference, difference, sums);
    }
    sum = cv::v_reduce_sum(sums);
#endif
    for (; i < count; ++i)
        sum += static_cast<std::uint32_t>((a[i] - b[i]) * (a[i] - b[i]));
    return sum;
}

} // namespace

Sums sparse::SquaredDifferencesBaseline(const Rows& rows)
{
    Sums sums;
    for (int y = 0; y < rows.rows; ++y) {
        const unsigned char* a = rows.a + y * rows.aStep;
        const unsigned char* b = rows.b + y * rows.bStep;
        if (!rows.mask) {
            sums.squares += RowOfSquaredDifferences(a, b, rows.count);
            sums.compared += static_cast<std::uint64_t>(rows.count);
            continue;
        }
        const unsigned char* mask = rows.mask + y * rows.maskStep;
        for (int i = 0; i < rows.count; ++i) {
            if (mask[i] != 0) {
                sums.squares += static_cast<std::uint64_t>((a[i] - b[i]) * (a[i] - b[i]));
                ++sums.compared;
            }
        }
    }
    return sums;
}

namespace {

/// The squares of 32 differences, in eight sums of four; those of the lanes outside `mask` are 0.
[[gnu::target("avx2")]] inline __m256i SquaredDifferences(const unsigned char* a, const unsigned char* b, __m256i mask)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i difference = _mm256_and_si256(_mm256_or_si256(_mm256_subs_epu8(x, y), _mm256_subs_epu8(y, x)), mask);
    const __m256i low = _mm256_unpacklo_epi8(difference, _mm256_setzero_si256());
    const __m256i high = _mm256_unpackhi_epi8(difference, _mm256_setzero_si256());
    return _mm256_add_epi32(_mm256_madd_epi16(low, low), _mm256_madd_epi16(high, high));
}

[[gnu::target("avx2")]] inline std::uint64_t SumOfLanes(__m256i sums)
{
    const __m128i sum = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sum)) + static_cast<std::uint64_t>(_mm_extract_epi64(sum, 1));
}

/// Adds to `row` the squares of the 32 differences from `i` on where `taken` is all ones, and with a mask only where
/// it is not 0; and then to `compared` the pixels taken.
template <bool kMasked>
[[gnu::target("avx2")]] inline void AddSquares(const unsigned char* a, const unsigned char* b,
                                               const unsigned char* mask, int i, __m256i taken, __m256i& row,
                                               __m256i& compared)
{
    if constexpr (kMasked) {
        const __m256i outside =
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i)), _mm256_setzero_si256());
        taken = _mm256_andnot_si256(outside, taken);
        const __m256i ones = _mm256_and_si256(taken, _mm256_set1_epi8(1));
        compared = _mm256_add_epi64(compared, _mm256_sad_epu8(ones, _mm256_setzero_si256()));
    }
    row = _mm256_add_epi32(row, SquaredDifferences(a + i, b + i, taken));
}

/// The same sums, 32 pixels at a time; the last of a row, fewer than 32, with the 32 that end with them, of which those
/// already summed are masked out. The squares of each row are summed in eight 32-bit lanes and the rows in 64 bits.
/// Sums of integers, the same in any order, and the same as the plain form's while its single 32-bit sum of a row
/// holds: up to 66,051 pairs, far beyond the width of a scan.
template <bool kMasked>
[[gnu::target("avx2")]] Sums SquaredDifferencesAvx2Of(const Rows& rows)
{
    constexpr int kLanes = 32;
    // 0 in the first half, all ones in the second: from `rest` on, it masks all but the last `rest` lanes.
    static constexpr auto kLastLanes = [] {
        std::array<unsigned char, 2 * kLanes> lanes{};
        std::fill(lanes.begin() + kLanes, lanes.end(), 0xFF);
        return lanes;
    }();
    const int rest = rows.count % kLanes;
    const int lastFrom = rows.count - kLanes;
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLastLanes.data() + rest));
    const __m256i all = _mm256_set1_epi8(-1);
    __m256i squares = _mm256_setzero_si256();
    __m256i compared = _mm256_setzero_si256();
    for (int y = 0; y < rows.rows; ++y) {
        const unsigned char* a = rows.a + y * rows.aStep;
        const unsigned char* b = rows.b + y * rows.bStep;
        const unsigned char* mask = kMasked ? rows.mask + y * rows.maskStep : nullptr;
        __m256i row = _mm256_setzero_si256();
        for (int i = 0; i + kLanes <= rows.count; i += kLanes)
            AddSquares<kMasked>(a, b, mask, i, all, row, compared);
        if (rest > 0)
            AddSquares<kMasked>(a, b, mask, lastFrom, last, row, compared);
        squares = _mm256_add_epi64(squares, _mm256_cvtepu32_epi64(_mm_add_epi32(_mm256_castsi256_si128(row),
                                                                                _mm256_extracti128_si256(row, 1))));
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(rows.count) * static_cast<std::uint64_t>(rows.rows);
    return {SumOfLanes(squares), kMasked ? SumOfLanes(compared) : pixels};
}

} // namespace

[[gnu::target("avx2")]] Sums sparse::SquaredDifferencesAvx2(const Rows& rows)
{
    constexpr int kLanes = 32;
    if (rows.count < kLanes)
        return SquaredDifferencesBaseline(rows);
    return rows.mask ? SquaredDifferencesAvx2Of<true>(rows) : SquaredDifferencesAvx2Of<false>(rows);
}

namespace {

/// The head stands still while this runs, about a million times for each compare area.
Sums SquaredDifferences(const Rows& rows)
{
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto sumsOfThisMachine =
        __builtin_cpu_supports("avx2") ? sparse::SquaredDifferencesAvx2 : sparse::SquaredDifferencesBaseline;
    return sumsOfThisMachine(rows);
}

constexpr int HalfRoundedUp(int n)
{
    return (n + 1) / 2;
}

} // namespace

SparseImage::SparseImage(const cv::Mat& image, PositionT<int> origin, const RectL& wanted)
{
    if (!bounds_.Intersection(wanted, RectL::FromCvRect({origin.x, origin.y, image.cols, image.rows})))
        return;
    // Read as two channels, each pair of pixels is an even and an odd one.
    cv::Mat pairs;
    cv::copyMakeBorder(image(Moved(bounds_, -origin).GetCvRect()), pairs, 0, 0, 0, bounds_.Width() % 2,
                       cv::BORDER_CONSTANT | cv::BORDER_ISOLATED);
    cv::split(pairs.reshape(2), columns_.data());
}

std::optional<double> SparseImage::Concordance(const SparseImage& other, PositionT<int> offset) const
{
    return Compare(other, nullptr, offset);
}

std::optional<double> SparseImage::Concordance(const SparseImage& other, const SparseImage& mask,
                                               PositionT<int> offset) const
{
    CV_Assert(mask.bounds_ == other.bounds_);
    return Compare(other, &mask, offset);
}

std::optional<double> SparseImage::Compare(const SparseImage& other, const SparseImage* mask,
                                           PositionT<int> offset) const
{
    RectL overlap{};
    if (columns_[0].empty() || other.columns_[0].empty() ||
        !overlap.Intersection(bounds_, Moved(other.bounds_, offset)))
        return std::nullopt;

    const int pairsInRow = HalfRoundedUp(overlap.Width());
    const int rows = HalfRoundedUp(overlap.Height());
    const PositionT<int> there{overlap.left - offset.x, overlap.top - offset.y};
    const Sums sums = SquaredDifferences({EverySecondFrom(overlap.left, overlap.top), 2 * RowStep(),
                                          other.EverySecondFrom(there.x, there.y), 2 * other.RowStep(),
                                          mask ? mask->EverySecondFrom(there.x, there.y) : nullptr,
                                          mask ? 2 * mask->RowStep() : 0, pairsInRow, rows});
    if (sums.compared == 0)
        return std::nullopt;
    const double pairs = mask ? static_cast<double>(sums.compared) : static_cast<double>(pairsInRow) * rows;
    return 1 - std::sqrt(static_cast<double>(sums.squares) / (pairs * kLargestSquaredDifference));
}

std::size_t SparseImage::RowStep() const
{
    return columns_[0].step;
}

const unsigned char* SparseImage::EverySecondFrom(int x, int y) const
{
    const auto column = static_cast<unsigned>(x - bounds_.left);
    return columns_[column % 2].ptr(y - bounds_.top) + column / 2;
}

} // namespace ZR
