#include "SparseImage.h"

#include "Bounds.h"

#include <opencv2/core/hal/intrin.hpp>

#include <cmath>
#include <cstdint>

namespace ZR {
namespace {

constexpr double kLargestSquaredDifference = 255.0 * 255.0;

/// The head stands still while this runs, about a million times for each compare area.
std::uint32_t SumOfSquaredDifferences(const unsigned char* a, const unsigned char* b, int count)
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
    std::uint64_t sum = 0;
    for (int y = overlap.top; y <= overlap.bottom; y += 2) {
        sum += SumOfSquaredDifferences(EverySecondFrom(overlap.left, y),
                                       other.EverySecondFrom(overlap.left - offset.x, y - offset.y), pairsInRow);
    }
    const double pairs = static_cast<double>(pairsInRow) * HalfRoundedUp(overlap.Height());
    return 1 - std::sqrt(static_cast<double>(sum) / (pairs * kLargestSquaredDifference));
}

const unsigned char* SparseImage::EverySecondFrom(int x, int y) const
{
    const auto column = static_cast<unsigned>(x - bounds_.left);
    return columns_[column % 2].ptr(y - bounds_.top) + column / 2;
}

} // namespace ZR
