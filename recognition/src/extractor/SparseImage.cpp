#include "SparseImage.h"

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

/// Every second row of two parts, `count` pixels of each from `a` and `b` on, in each of `rows` rows.
struct Rows {
    const unsigned char* a;
    std::size_t aStep;
    const unsigned char* b;
    std::size_t bStep;
    int count;
    int rows;
};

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

std::uint64_t SumOfSquaredDifferencesBaseline(const Rows& rows)
{
    std::uint64_t sum = 0;
    for (int y = 0; y < rows.rows; ++y)
        sum += RowOfSquaredDifferences(rows.a + y * rows.aStep, rows.b + y * rows.bStep, rows.count);
    return sum;
}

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

/// The same sum, 32 pixels at a time; the last of a row, fewer than 32, with the 32 that end with them, of which those
/// already summed are masked out. Each row is summed in 32 bits, as a row is above, and the rows in 64. A sum of
/// integers, the same in any order.
[[gnu::target("avx2")]] std::uint64_t SumOfSquaredDifferencesAvx2(const Rows& rows)
{
    constexpr int kLanes = 32;
    if (rows.count < kLanes)
        return SumOfSquaredDifferencesBaseline(rows);
    // 0 in the first half, all ones in the second: from `rest` on, it masks all but the last `rest` lanes.
    static constexpr auto kLastLanes = [] {
        std::array<unsigned char, 2 * kLanes> lanes{};
        std::fill(lanes.begin() + kLanes, lanes.end(), 0xFF);
        return lanes;
    }();
    const int rest = rows.count % kLanes;
    const __m256i all = _mm256_set1_epi8(-1);
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLastLanes.data() + rest));
    __m256i total = _mm256_setzero_si256();
    for (int y = 0; y < rows.rows; ++y) {
        const unsigned char* a = rows.a + y * rows.aStep;
        const unsigned char* b = rows.b + y * rows.bStep;
        __m256i sums = _mm256_setzero_si256();
        for (int i = 0; i + kLanes <= rows.count; i += kLanes)
            sums = _mm256_add_epi32(sums, SquaredDifferences(a + i, b + i, all));
        if (rest > 0)
            sums = _mm256_add_epi32(sums, SquaredDifferences(a + rows.count - kLanes, b + rows.count - kLanes, last));
        const __m128i row = _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        total = _mm256_add_epi64(total, _mm256_cvtepu32_epi64(row));
    }
    const __m128i sum = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sum)) + static_cast<std::uint64_t>(_mm_extract_epi64(sum, 1));
}

/// The head stands still while this runs, about a million times for each compare area.
std::uint64_t SumOfSquaredDifferences(const Rows& rows)
{
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto sumOfThisMachine =
        __builtin_cpu_supports("avx2") ? SumOfSquaredDifferencesAvx2 : SumOfSquaredDifferencesBaseline;
    return sumOfThisMachine(rows);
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
    RectL overlap{};
    if (columns_[0].empty() || other.columns_[0].empty() ||
        !overlap.Intersection(bounds_, Moved(other.bounds_, offset)))
        return std::nullopt;

    const int pairsInRow = HalfRoundedUp(overlap.Width());
    const std::uint64_t sum =
        SumOfSquaredDifferences({EverySecondFrom(overlap.left, overlap.top), 2 * RowStep(),
                                 other.EverySecondFrom(overlap.left - offset.x, overlap.top - offset.y),
                                 2 * other.RowStep(), pairsInRow, HalfRoundedUp(overlap.Height())});
    const double pairs = static_cast<double>(pairsInRow) * HalfRoundedUp(overlap.Height());
    return 1 - std::sqrt(static_cast<double>(sum) / (pairs * kLargestSquaredDifference));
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
