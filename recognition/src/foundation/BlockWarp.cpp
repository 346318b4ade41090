#include "foundation/BlockWarp.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace ZR {

namespace {

// As in OpenCV's affine warp: source positions in 1/1024 pixel, rounded to the interpolation's 1/32.
constexpr int kAbBits = 10;
constexpr int kAbScale = 1 << kAbBits;
constexpr int kRoundDelta = kAbScale / cv::INTER_TAB_SIZE / 2;

constexpr int kBlock = 64;     ///< Side of a target block, and of a source tile.
constexpr int kReach = 2;      ///< How far a bicubic window reaches right of and below its pixel.
constexpr int kSlack = 2;      ///< Beyond that, for the rounding of the fixed-point positions.
constexpr int kMostBlocks = 2; ///< Blocks in one remap, so that the map of each thread stays small.

/// The target-to-source matrix, inverted with the operations that cv::warpAffine uses.
cv::Matx23d InverseAsWarpAffine(const cv::Matx23d& matrix)
{
    double m[6] = {matrix(0, 0), matrix(0, 1), matrix(0, 2), matrix(1, 0), matrix(1, 1), matrix(1, 2)};
    double d = m[0] * m[4] - m[1] * m[3];
    d = d != 0 ? 1. / d : 0;
    const double a11 = m[4] * d;
    const double a22 = m[0] * d;
    m[0] = a11;
    m[1] *= -d;
    m[3] *= -d;
    m[4] = a22;
    const double b1 = -m[0] * m[2] - m[1] * m[5];
    const double b2 = -m[3] * m[2] - m[4] * m[5];
    m[2] = b1;
    m[5] = b2;
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// As in OpenCV's remap of 8-bit images: bicubic weights in 1/32768, and the sum rounded half up and saturated.
constexpr int kCoefBits = 15;
constexpr int kCoefScale = 1 << kCoefBits;
constexpr int kTables = cv::INTER_TAB_SIZE * cv::INTER_TAB_SIZE;
constexpr int kTaps = 16;

using CubicWeights = std::array<short, std::size_t{kTables} * kTaps>;

/// OpenCV's fixed-point weights of each sub-pixel position, as it makes its 8-bit table from its float one: each
/// rounded, and a sum that misses 1 mended at the largest of the lower right centre taps (if over) or the smallest
/// (if under). The float weights are read back from cv::remap, each tap in turn over a one-pixel impulse, where every
/// other tap adds an exact zero.
CubicWeights RemapFixedPointWeights()
{
    CubicWeights table{};
    const cv::Mat xy(1, kTables, CV_16SC2, cv::Scalar(3, 3)); // windows from (2, 2) to (5, 5)
    cv::Mat alpha(1, kTables, CV_16UC1);
    for (int i = 0; i < kTables; ++i)
        alpha.at<std::uint16_t>(i) = static_cast<std::uint16_t>(i);
    for (int tap = 0; tap < kTaps; ++tap) {
        cv::Mat impulse(8, 8, CV_32FC1, cv::Scalar(0));
        impulse.at<float>(2 + tap / 4, 2 + tap % 4) = 1;
        cv::Mat result;
        cv::remap(impulse, result, xy, alpha, cv::INTER_CUBIC, cv::BORDER_CONSTANT);
        for (int i = 0; i < kTables; ++i)
            table[static_cast<std::size_t>(i) * kTaps + tap] =
                cv::saturate_cast<short>(result.at<float>(i) * kCoefScale);
    }
    for (int t = 0; t < kTables; ++t) {
        short* w = table.data() + static_cast<std::size_t>(t) * kTaps;
        int sum = 0;
        for (int tap = 0; tap < kTaps; ++tap)
            sum += w[tap];
        if (sum == kCoefScale)
            continue;
        const int diff = sum - kCoefScale;
        int least = 2 * 4 + 2;
        int most = least;
        for (int row = 2; row < 4; ++row) {
            for (int col = 2; col < 4; ++col) {
                const int tap = row * 4 + col;
                if (w[tap] < w[least])
                    least = tap;
                else if (w[tap] > w[most])
                    most = tap;
            }
        }
        if (diff < 0)
            w[most] = static_cast<short>(w[most] - diff);
        else
            w[least] = static_cast<short>(w[least] - diff);
    }
    return table;
}

/// One pixel: its 4 x 4 window from `window`, the top left of that window, summed as integers.
unsigned char CubicPixel(const unsigned char* window, std::size_t step, const short* w)
{
    int sum = 0;
    for (int row = 0; row < 4; ++row, window += step)
        sum += window[0] * w[row * 4] + window[1] * w[row * 4 + 1] + window[2] * w[row * 4 + 2] +
               window[3] * w[row * 4 + 3];
    return cv::saturate_cast<unsigned char>((sum + (1 << (kCoefBits - 1))) >> kCoefBits);
}

/// A row of target pixels by their source positions in 1/32 pixel, as cv::warpAffine's fixed-point loop makes them:
/// pixel i reads (x0 + dx[i], y0 + dy[i]) >> 5.
struct FixedRow {
    int x0;
    int y0;
    const int* dx;
    const int* dy;
    int count;
};

constexpr int kPositionShift = kAbBits - cv::INTER_BITS;

/// The row as cv::remap's bicubic loop gives it where every window lies inside the source. The integer sums are
/// exact, so their order does not matter.
void CubicRowPlain(const cv::Mat& source, const FixedRow& row, int first, const CubicWeights& table, unsigned char* out)
{
    const std::size_t step = source.step;
    for (int i = first; i < row.count; ++i) {
        const int sx = (row.x0 + row.dx[i]) >> kPositionShift;
        const int sy = (row.y0 + row.dy[i]) >> kPositionShift;
        const unsigned char* window =
            source.ptr<unsigned char>((sy >> cv::INTER_BITS) - 1) + (sx >> cv::INTER_BITS) - 1;
        const int weights = (sy & (cv::INTER_TAB_SIZE - 1)) * cv::INTER_TAB_SIZE + (sx & (cv::INTER_TAB_SIZE - 1));
        out[i] = CubicPixel(window, step, table.data() + static_cast<std::size_t>(weights) * kTaps);
    }
}

/// The 16 products of one window, summed in pairs.
[[gnu::target("avx2")]] inline __m256i CubicProducts(const unsigned char* window, std::size_t step, const short* w)
{
    std::uint32_t rows[4];
    for (int row = 0; row < 4; ++row)
        std::memcpy(&rows[row], window + row * step, sizeof(rows[row]));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows));
    const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
    return _mm256_madd_epi16(_mm256_cvtepu8_epi16(bytes), weights);
}

/// The same eight pixels at a time: their positions with the same integer operations, then the pairs of products of
/// eight windows summed together.
[[gnu::target("avx2")]] void CubicRowAvx2(const cv::Mat& source, const FixedRow& row, int /*first*/,
                                          const CubicWeights& table, unsigned char* out)
{
    const std::size_t step = source.step;
    const unsigned char* origin = source.ptr<unsigned char>();
    const __m256i x0 = _mm256_set1_epi32(row.x0);
    const __m256i y0 = _mm256_set1_epi32(row.y0);
    const __m256i fraction = _mm256_set1_epi32(cv::INTER_TAB_SIZE - 1);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i rowStep = _mm256_set1_epi32(static_cast<int>(step));
    const __m256i half = _mm256_set1_epi32(1 << (kCoefBits - 1));
    alignas(32) int offsets[8];
    alignas(32) int tables[8];
    int i = 0;
    for (; i + 8 <= row.count; i += 8) {
        const __m256i sx = _mm256_srai_epi32(
            _mm256_add_epi32(x0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.dx + i))), kPositionShift);
        const __m256i sy = _mm256_srai_epi32(
            _mm256_add_epi32(y0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.dy + i))), kPositionShift);
        const __m256i left = _mm256_sub_epi32(_mm256_srai_epi32(sx, cv::INTER_BITS), one);
        const __m256i top = _mm256_sub_epi32(_mm256_srai_epi32(sy, cv::INTER_BITS), one);
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets),
                           _mm256_add_epi32(_mm256_mullo_epi32(top, rowStep), left));
        _mm256_store_si256(reinterpret_cast<__m256i*>(tables),
                           _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(sy, fraction), cv::INTER_BITS),
                                           _mm256_and_si256(sx, fraction)));
        __m256i p[8];
        for (int k = 0; k < 8; ++k)
            p[k] = CubicProducts(origin + offsets[k], step, table.data() + static_cast<std::size_t>(tables[k]) * kTaps);
        const __m256i p01 = _mm256_hadd_epi32(p[0], p[1]);
        const __m256i p23 = _mm256_hadd_epi32(p[2], p[3]);
        const __m256i p45 = _mm256_hadd_epi32(p[4], p[5]);
        const __m256i p67 = _mm256_hadd_epi32(p[6], p[7]);
        const __m256i p0123 = _mm256_hadd_epi32(p01, p23); // the low and high halves of windows 0 to 3
        const __m256i p4567 = _mm256_hadd_epi32(p45, p67);
        const __m256i sums = _mm256_add_epi32(_mm256_permute2x128_si256(p0123, p4567, 0x20),
                                              _mm256_permute2x128_si256(p0123, p4567, 0x31));
        const __m256i shifted = _mm256_srai_epi32(_mm256_add_epi32(sums, half), kCoefBits);
        // Saturating to 16 bits and then to 8 is saturating to 8.
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(shifted), _mm256_extracti128_si256(shifted, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
    }
    CubicRowPlain(source, row, i, table, out);
}

using CubicRow = void (*)(const cv::Mat&, const FixedRow&, int, const CubicWeights&, unsigned char*);

/// The weights, if they give cv::remap's pixels on a sample of every table here; otherwise cv::remap does the work.
class CubicInterpolation {
public:
    static const CubicInterpolation& OfThisMachine()
    {
        static const CubicInterpolation interpolation;
        return interpolation;
    }

    bool Usable() const { return usable_; }

    void Row(const cv::Mat& source, const FixedRow& row, unsigned char* out) const
    {
        row_(source, row, 0, table_, out);
    }

private:
    CubicInterpolation()
        // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
        : table_(RemapFixedPointWeights()), row_(__builtin_cpu_supports("avx2") ? CubicRowAvx2 : CubicRowPlain)
    {
        usable_ = GivesRemapsPixels();
    }

    /// Every table over windows of noise and of the extremes, which overshoot most.
    bool GivesRemapsPixels() const
    {
        constexpr int kSamples = 8;
        cv::Mat source(4 * kSamples + 3, 4 * kSamples + 3, CV_8UC1);
        cv::RNG random(0x5EED);
        random.fill(source, cv::RNG::UNIFORM, 0, 256);
        source.rowRange(0, source.rows / 2).forEach<unsigned char>([](unsigned char& pixel, const int* at) {
            pixel = (at[0] + at[1]) % 2 == 0 ? 255 : 0;
        });
        // One row of samples at a time: this runs in the first warp, beside the largest images.
        cv::Mat xy(1, kTables, CV_16SC2);
        cv::Mat alpha(1, kTables, CV_16UC1);
        cv::Mat ours(1, kTables, CV_8UC1);
        cv::Mat expected;
        std::vector<int> dx(kTables);
        std::vector<int> dy(kTables);
        for (int sample = 0; sample < kSamples * kSamples; ++sample) {
            for (int t = 0; t < kTables; ++t) {
                const int x = 1 + (sample % kSamples) * 4 + t % 4;
                const int y = 1 + (sample / kSamples) * 4 + t / 4 % 4;
                xy.at<cv::Vec2s>(t) = {static_cast<short>(x), static_cast<short>(y)};
                alpha.at<std::uint16_t>(t) = static_cast<std::uint16_t>(t);
                const int fx = t % cv::INTER_TAB_SIZE;
                const int fy = t / cv::INTER_TAB_SIZE;
                dx[t] = ((x << cv::INTER_BITS) + fx) << kPositionShift;
                dy[t] = ((y << cv::INTER_BITS) + fy) << kPositionShift;
            }
            row_(source, FixedRow{0, 0, dx.data(), dy.data(), kTables}, 0, table_, ours.ptr());
            cv::remap(source, expected, xy, alpha, cv::INTER_CUBIC, cv::BORDER_CONSTANT);
            if (cv::norm(ours, expected, cv::NORM_INF) != 0)
                return false;
        }
        return true;
    }

    CubicWeights table_;
    CubicRow row_;
    bool usable_ = false;
};

/// What the interpolation makes of a source that is all `grey`, if that is the same for every sub-pixel position.
std::optional<unsigned char> UniformResult(unsigned char grey, int interpolation)
{
    constexpr int kTables = cv::INTER_TAB_SIZE * cv::INTER_TAB_SIZE;
    const cv::Mat source(8, 8, CV_8UC1, cv::Scalar(grey));
    cv::Mat xy(1, kTables, CV_16SC2, cv::Scalar(3, 3));
    cv::Mat alpha(1, kTables, CV_16UC1);
    for (int i = 0; i < kTables; ++i)
        alpha.at<std::uint16_t>(i) = static_cast<std::uint16_t>(i);
    cv::Mat result;
    cv::remap(source, result, xy, alpha, interpolation, cv::BORDER_CONSTANT);
    double least = 0;
    double most = 0;
    cv::minMaxLoc(result, &least, &most);
    if (least != most)
        return std::nullopt;
    return static_cast<unsigned char>(least);
}

/// For each source tile, whether all its pixels are `grey`.
std::vector<std::uint8_t> UniformTiles(const cv::Mat& source, unsigned char grey, int tileCols, int tileRows)
{
    std::vector<std::uint8_t> uniform(static_cast<std::size_t>(tileCols) * tileRows, 1);
    cv::parallel_for_(cv::Range(0, tileRows), [&](const cv::Range& band) {
        std::vector<std::uint8_t> differs(static_cast<std::size_t>(tileCols));
        for (int tileRow = band.start; tileRow < band.end; ++tileRow) {
            std::fill(differs.begin(), differs.end(), 0);
            const int last = std::min((tileRow + 1) * kBlock, source.rows);
            for (int y = tileRow * kBlock; y < last; ++y) {
                const unsigned char* row = source.ptr<unsigned char>(y);
                for (int tile = 0; tile < tileCols; ++tile) {
                    const int end = std::min((tile + 1) * kBlock, source.cols);
                    unsigned char difference = 0;
                    for (int x = tile * kBlock; x < end; ++x)
                        difference |= static_cast<unsigned char>(row[x] ^ grey);
                    differs[tile] |= difference;
                }
            }
            for (int tile = 0; tile < tileCols; ++tile)
                uniform[static_cast<std::size_t>(tileRow) * tileCols + tile] = differs[tile] == 0;
        }
    });
    return uniform;
}

/// The source position and the weight table of each pixel of the blocks in one remap.
using Positions = std::array<short, std::size_t{kMostBlocks} * kBlock * kBlock * 2>;
using Weights = std::array<std::uint16_t, std::size_t{kMostBlocks} * kBlock * kBlock>;

class BlockWarp {
public:
    BlockWarp(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& matrix, int interpolation,
              unsigned char background)
        : source_(source), target_(target), m_(InverseAsWarpAffine(matrix)), interpolation_(interpolation),
          background_(background), tileCols_((source.cols + kBlock - 1) / kBlock),
          tileRows_((source.rows + kBlock - 1) / kBlock)
    {
        adelta_.resize(static_cast<std::size_t>(target.cols));
        bdelta_.resize(static_cast<std::size_t>(target.cols));
        for (int x = 0; x < target.cols; ++x) {
            adelta_[x] = cv::saturate_cast<int>(m_(0, 0) * x * kAbScale);
            bdelta_[x] = cv::saturate_cast<int>(m_(1, 0) * x * kAbScale);
        }
        // The padding of a scan is the grey of its corner.
        padding_ = source.at<unsigned char>(0, 0);
        fill_ = UniformResult(padding_, interpolation);
        if (fill_)
            uniformTiles_ = UniformTiles(source, padding_, tileCols_, tileRows_);
    }

    void Run() const
    {
        const int bands = (target_.rows + kBlock - 1) / kBlock;
        cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
            // On the stack: buffers on the heap of each worker would stay with its arena.
            Positions xy;
            Weights alpha;
            for (int band = range.start; band < range.end; ++band)
                WarpBand(band * kBlock, std::min((band + 1) * kBlock, target_.rows), xy, alpha);
        });
    }

private:
    /// Whether every pixel of the target block reads only source tiles of the padding's grey.
    bool ReadsOnlyPadding(int left, int top, int right, int bottom) const
    {
        double minX = 0;
        double maxX = 0;
        double minY = 0;
        double maxY = 0;
        bool first = true;
        for (const int x : {left, right - 1}) {
            for (const int y : {top, bottom - 1}) {
                const double sx = m_(0, 0) * x + m_(0, 1) * y + m_(0, 2);
                const double sy = m_(1, 0) * x + m_(1, 1) * y + m_(1, 2);
                minX = first ? sx : std::min(minX, sx);
                maxX = first ? sx : std::max(maxX, sx);
                minY = first ? sy : std::min(minY, sy);
                maxY = first ? sy : std::max(maxY, sy);
                first = false;
            }
        }
        const double x0 = std::floor(minX) - kReach - kSlack;
        const double x1 = std::floor(maxX) + kReach + kSlack;
        const double y0 = std::floor(minY) - kReach - kSlack;
        const double y1 = std::floor(maxY) + kReach + kSlack;
        if (x0 < 0 || y0 < 0 || x1 >= source_.cols || y1 >= source_.rows)
            return false;
        for (int row = static_cast<int>(y0) / kBlock; row <= static_cast<int>(y1) / kBlock; ++row) {
            for (int col = static_cast<int>(x0) / kBlock; col <= static_cast<int>(x1) / kBlock; ++col) {
                if (!uniformTiles_[static_cast<std::size_t>(row) * tileCols_ + col])
                    return false;
            }
        }
        return true;
    }

    void WarpBand(int top, int bottom, Positions& xy, Weights& alpha) const
    {
        for (int left = 0; left < target_.cols;) {
            int right = std::min(left + kBlock, target_.cols);
            if (fill_ && ReadsOnlyPadding(left, top, right, bottom)) {
                target_(cv::Range(top, bottom), cv::Range(left, right)).setTo(*fill_);
                left = right;
                continue;
            }
            // The blocks that need interpolating, up to the next one that does not, go to one remap.
            while (right < target_.cols && right - left < kMostBlocks * kBlock &&
                   !(fill_ && ReadsOnlyPadding(right, top, std::min(right + kBlock, target_.cols), bottom)))
                right = std::min(right + kBlock, target_.cols);
            Interpolate(left, top, right, bottom, xy, alpha);
            left = right;
        }
    }

    /// The fixed-point positions of `count` pixels of target row `y` from column `left`, from the same double
    /// operations as cv::warpAffine's.
    FixedRow RowFrom(int left, int y, int count) const
    {
        return {cv::saturate_cast<int>((m_(0, 1) * y + m_(0, 2)) * kAbScale) + kRoundDelta,
                cv::saturate_cast<int>((m_(1, 1) * y + m_(1, 2)) * kAbScale) + kRoundDelta, adelta_.data() + left,
                bdelta_.data() + left, count};
    }

    /// Whether the 4 x 4 window of every pixel of the blocks lies inside the source. Each fixed-point position grows
    /// or falls steadily along a row and along a column, as each of its roundings does, so the corners bound them all.
    bool WindowsInside(int left, int top, int right, int bottom) const
    {
        for (const int targetY : {top, bottom - 1}) {
            const FixedRow row = RowFrom(left, targetY, right - left);
            for (const int column : {0, right - left - 1}) {
                const int x = ((row.x0 + row.dx[column]) >> kPositionShift) >> cv::INTER_BITS;
                const int y = ((row.y0 + row.dy[column]) >> kPositionShift) >> cv::INTER_BITS;
                if (x < 1 || y < 1 || x + 2 >= source_.cols || y + 2 >= source_.rows)
                    return false;
            }
        }
        return true;
    }

    /// As cv::warpAffine's own loop: the same positions from the same double operations, then cv::remap's sums.
    void Interpolate(int left, int top, int right, int bottom, Positions& xy, Weights& alpha) const
    {
        // Where every window of a row lies inside the source, cv::remap sums each one as the weights here do. The
        // pixels' offsets in the source are ints.
        const auto& cubic = CubicInterpolation::OfThisMachine();
        const bool sumsHere = interpolation_ == cv::INTER_CUBIC && cubic.Usable() &&
                              source_.step * static_cast<std::size_t>(source_.rows) <= INT_MAX;
        const auto summedHere = [&](int y) { return sumsHere && WindowsInside(left, y, right, y + 1); };
        // Runs of rows alike, so that cv::remap is called once for each run of rows near the source's edges.
        for (int y = top; y < bottom;) {
            const bool here = summedHere(y);
            int end = y + 1;
            while (end < bottom && summedHere(end) == here)
                ++end;
            if (here) {
                for (int row = y; row < end; ++row)
                    cubic.Row(source_, RowFrom(left, row, right - left), target_.ptr<unsigned char>(row) + left);
            } else {
                Remap(left, y, right, end, xy, alpha);
            }
            y = end;
        }
    }

    /// cv::remap of the blocks, with OpenCV's own fixed-point map.
    void Remap(int left, int top, int right, int bottom, Positions& xy, Weights& alpha) const
    {
        const int width = right - left;
        const int height = bottom - top;
        for (int row = 0; row < height; ++row) {
            const FixedRow fixed = RowFrom(left, top + row, width);
            short* positions = xy.data() + static_cast<std::size_t>(row) * width * 2;
            std::uint16_t* weights = alpha.data() + static_cast<std::size_t>(row) * width;
            for (int column = 0; column < width; ++column) {
                const int sx = (fixed.x0 + fixed.dx[column]) >> kPositionShift;
                const int sy = (fixed.y0 + fixed.dy[column]) >> kPositionShift;
                positions[column * 2] = cv::saturate_cast<short>(sx >> cv::INTER_BITS);
                positions[column * 2 + 1] = cv::saturate_cast<short>(sy >> cv::INTER_BITS);
                weights[column] = static_cast<std::uint16_t>((sy & (cv::INTER_TAB_SIZE - 1)) * cv::INTER_TAB_SIZE +
                                                             (sx & (cv::INTER_TAB_SIZE - 1)));
            }
        }
        const cv::Mat map(height, width, CV_16SC2, xy.data());
        const cv::Mat weights(height, width, CV_16UC1, alpha.data());
        cv::Mat part = target_(cv::Range(top, bottom), cv::Range(left, right));
        cv::remap(source_, part, map, weights, interpolation_, cv::BORDER_CONSTANT, cv::Scalar(background_));
    }

    const cv::Mat& source_;
    cv::Mat& target_;
    cv::Matx23d m_;
    int interpolation_;
    unsigned char background_;
    int tileCols_;
    int tileRows_;
    std::vector<int> adelta_;
    std::vector<int> bdelta_;
    unsigned char padding_ = 0;
    std::optional<unsigned char> fill_;
    std::vector<std::uint8_t> uniformTiles_;
};

} // namespace

void WarpAffineInBlocks(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& matrix, int interpolation,
                        unsigned char background)
{
    CV_Assert(source.type() == CV_8UC1 && target.type() == CV_8UC1 && !source.empty());
    CV_Assert(interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC);
    if (target.empty())
        return;
    BlockWarp(source, target, matrix, interpolation, background).Run();
}

bool SumsCubicBlocksItself()
{
    return CubicInterpolation::OfThisMachine().Usable();
}

} // namespace ZR
