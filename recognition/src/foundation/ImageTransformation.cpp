#include "foundation/ImageTransformation.h"

#include "foundation/BlockWarp.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageFuncs.h"
#include "foundation/LargeImage.h"
#include "foundation/Result.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int kNearestBits = 10;

/// Where the pixels of a run of a row are read from: those at x from x0 + xDelta[x] and y0 + yDelta[x], in fixed point.
struct NearestRun {
    int x0;
    int y0;
    const int* xDelta;
    const int* yDelta;
};

/// Reads the pixels of 2 bytes of a run from `from` to `to` eight at a time, their positions from the same integer
/// operations as one by one, and returns where it stopped: short of the last eight, or before eight of which one is
/// the source's last pixel. Each is gathered with the pixel after it, which is there for all the others.
[[gnu::target("avx2")]] int ReadNearestWordsAvx2(const std::uint16_t* pixels, int stride, int lastPixel,
                                                 const NearestRun& run, int from, int to, std::uint16_t* out)
{
    const __m256i x0 = _mm256_set1_epi32(run.x0);
    const __m256i y0 = _mm256_set1_epi32(run.y0);
    const __m256i rowStep = _mm256_set1_epi32(stride);
    const __m256i last = _mm256_set1_epi32(lastPixel);
    // The low word of each gathered pair, into the first eight bytes of each half.
    const __m256i words = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 5, 8, 9,
                                           12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
    int x = from;
    for (; x + 8 <= to; x += 8) {
        const __m256i sx = _mm256_srai_epi32(
            _mm256_add_epi32(x0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.xDelta + x))), kNearestBits);
        const __m256i sy = _mm256_srai_epi32(
            _mm256_add_epi32(y0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run.yDelta + x))), kNearestBits);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(sy, rowStep), sx);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(index, last)) != 0)
            break;
        const __m256i pairs = _mm256_i32gather_epi32(reinterpret_cast<const int*>(pixels), index, 2);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(pairs, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(packed));
    }
    return x;
}

/// The plain form, for machines without AVX2: it reads none, and leaves every pixel to be read one by one.
int ReadNearestWordsPlain(const std::uint16_t*, int, int, const NearestRun&, int from, int, std::uint16_t*)
{
    return from;
}

/// The pixels of cv::warpAffine(source, target, inverse, target.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP):
/// the same fixed-point positions from the same double operations, each rounded to its nearest source pixel, and 0
/// where that lies outside the source. OpenCV makes a map of them for cv::remap; here each pixel is read at once.
/// Along a row each position grows or falls steadily, so the pixels that read the source are one run of the row. Only
/// the columns from `firstColumn` on are written, which the caller knows to be all that can read the source.
template <typename Pixel>
void WarpNearestInverse(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& inverse, int firstColumn)
{
    constexpr int kBits = kNearestBits;
    constexpr int kScale = 1 << kBits;
    std::vector<int> adelta(static_cast<std::size_t>(target.cols));
    std::vector<int> bdelta(static_cast<std::size_t>(target.cols));
    for (int x = 0; x < target.cols; ++x) {
        adelta[x] = cv::saturate_cast<int>(inverse(0, 0) * x * kScale);
        bdelta[x] = cv::saturate_cast<int>(inverse(1, 0) * x * kScale);
    }
    // OpenCV saturates each position to 16 bits; for a source below that size, that moves none in or out.
    const auto columns = static_cast<unsigned>(source.cols);
    const auto rows = static_cast<unsigned>(source.rows);
    const std::size_t stride = source.step / sizeof(Pixel);
    const auto* pixels = source.ptr<Pixel>();
    // The positions of pixels of 2 bytes are taken eight at a time where a source pixel's place fits in an int.
    const bool wordsAtOnce = static_cast<double>(stride) * rows < std::numeric_limits<int>::max();
    const int lastPixel = wordsAtOnce ? static_cast<int>((rows - 1) * stride + (columns - 1)) : 0;
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto readWords = __builtin_cpu_supports("avx2") ? ReadNearestWordsAvx2 : ReadNearestWordsPlain;
    // A row's positions from x0 and y0, and the run of it that reads the source.
    struct Run {
        int x0;
        int y0;
        int first;
        int end;
    };
    const auto runOf = [&](int y) {
        Run run{cv::saturate_cast<int>((inverse(0, 1) * y + inverse(0, 2)) * kScale) + kScale / 2,
                cv::saturate_cast<int>((inverse(1, 1) * y + inverse(1, 2)) * kScale) + kScale / 2, firstColumn,
                target.cols};
        const auto inside = [&](int x) {
            return static_cast<unsigned>((run.x0 + adelta[x]) >> kBits) < columns &&
                   static_cast<unsigned>((run.y0 + bdelta[x]) >> kBits) < rows;
        };
        while (run.first < run.end && !inside(run.first))
            ++run.first;
        while (run.end > run.first && !inside(run.end - 1))
            --run.end;
        return run;
    };
    // Bands of rows handed out a few at a time, so that a thread that is held up does not hold up the rest; each band
    // in short stretches of its rows, which read few source lines at once.
    constexpr int kBandRows = 32;
    constexpr int kStretch = 256;
    const int bands = (target.rows + kBandRows - 1) / kBandRows;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        std::array<Run, kBandRows> runs{};
        for (int band = range.start; band < range.end; ++band) {
            const int top = band * kBandRows;
            const int height = std::min(kBandRows, target.rows - top);
            for (int row = 0; row < height; ++row)
                runs[row] = runOf(top + row);
            for (int left = firstColumn; left < target.cols; left += kStretch) {
                const int right = std::min(left + kStretch, target.cols);
                for (int row = 0; row < height; ++row) {
                    auto* out = target.ptr<Pixel>(top + row);
                    const Run& run = runs[row];
                    const int from = std::clamp(run.first, left, right);
                    const int to = std::clamp(run.end, from, right);
                    std::fill(out + left, out + from, Pixel{});
                    int x = from;
                    if constexpr (sizeof(Pixel) == 2) {
                        if (wordsAtOnce)
                            x = readWords(pixels, static_cast<int>(stride), lastPixel,
                                          {run.x0, run.y0, adelta.data(), bdelta.data()}, from, to, out);
                    }
                    for (; x < to; ++x) {
                        const int sx = (run.x0 + adelta[x]) >> kBits;
                        const int sy = (run.y0 + bdelta[x]) >> kBits;
                        out[x] = pixels[static_cast<std::size_t>(sy) * stride + static_cast<std::size_t>(sx)];
                    }
                    std::fill(out + to, out + right, Pixel{});
                }
            }
        }
    });
}

/// As cv::warpAffine with INTER_NEAREST | WARP_INVERSE_MAP onto a border of 0, for pixels of 1, 2 or 4 bytes. The
/// columns before `firstColumn` are left as they are where the warp would make them 0.
void WarpAffineNearestInverse(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& inverse, int firstColumn)
{
    constexpr int kShortest = std::numeric_limits<short>::max();
    switch (source.cols <= kShortest && source.rows <= kShortest ? source.elemSize() : 0) {
    case 1:
        return WarpNearestInverse<std::uint8_t>(source, target, inverse, firstColumn);
    case 2:
        return WarpNearestInverse<std::uint16_t>(source, target, inverse, firstColumn);
    case 4:
        return WarpNearestInverse<std::uint32_t>(source, target, inverse, firstColumn);
    default:
        cv::warpAffine(source, target, inverse, target.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    }
}

/// A warp without blending onto a background of 0, which touches only what is not 0: labels and masks are mostly empty.
void WarpSparse(cv::Mat& image, const cv::Matx23d& matrix)
{
    constexpr int kSlack = 2;

    const cv::Rect from = ZR::NonZeroBox(image);
    if (from.empty())
        return;
    const cv::Mat source = ZR::CloneLargeImage(image(from));
    image(from).setTo(0);

    std::vector<cv::Point2f> corners{from.tl(), cv::Point(from.br().x, from.y), cv::Point(from.x, from.br().y),
                                     from.br()};
    cv::transform(corners, corners, matrix);
    const cv::Rect moved = cv::boundingRect(corners);
    // OpenCV rounds each column's offset from the first, so the columns keep their numbers: those left of the moved box
    // are passed over rather than cut off.
    const int left = std::max(moved.x - kSlack, 0);
    const int top = std::max(moved.y - kSlack, 0);
    const int bottom = std::min(moved.br().y + kSlack, image.rows);
    const int right = std::min(moved.br().x + kSlack, image.cols);
    if (bottom <= top || right <= left)
        return;

    cv::Matx23d inverse;
    cv::invertAffineTransform(matrix, inverse);
    inverse(0, 2) += inverse(0, 1) * top - from.x;
    inverse(1, 2) += inverse(1, 1) * top - from.y;
    cv::Mat target = image(cv::Range(top, bottom), cv::Range(0, right));
    WarpAffineNearestInverse(source, target, inverse, left); // cv::warpAffine's pixels
}

} // namespace

template <typename T>
int ImageTransformation::RotateImage(double angle, ZR::PositionT<T> center, int interpolation)
{
    if (!pImage_)
        return INVALID_PARAMETER;
    if (!pImage_->empty() && angle != 0)
        Warp(ZR::RotationMatrix(angle, center.template As<double>()), interpolation);
    return SUCCESS;
}

template int ImageTransformation::RotateImage(double, ZR::PositionT<int>, int);
template int ImageTransformation::RotateImage(double, ZR::PositionT<double>, int);

int ImageTransformation::MakeMargin(int rowMargin, int colMargin, unsigned char value)
{
    return MakeMarginIn(cv::Mat(), rowMargin, colMargin, value);
}

int ImageTransformation::MakeMarginIn(cv::Mat buffer, int rowMargin, int colMargin, unsigned char value)
{
    if (!pImage_)
        return FAILURE;
    CV_Assert(rowMargin >= 0 && colMargin >= 0);
    const cv::Mat& image = *pImage_;
    const cv::Size size(image.cols + 2 * colMargin, image.rows + 2 * rowMargin);
    cv::Mat padded;
    if (ZR::IsReusable(buffer, size, image.type(), image)) {
        padded = std::move(buffer);
    } else {
        buffer.release(); // before the new one is made, as where the image was replaced at once
        padded = ZR::NewLargeImage(size, image.type());
    }
    // The margins are filled and the image copied into the rest, so that each pixel is written once.
    const cv::Range rows(rowMargin, rowMargin + image.rows);
    padded.rowRange(0, rows.start).setTo(cv::Scalar::all(value));
    padded.rowRange(rows.end, size.height).setTo(cv::Scalar::all(value));
    padded(rows, cv::Range(0, colMargin)).setTo(cv::Scalar::all(value));
    padded(rows, cv::Range(colMargin + image.cols, size.width)).setTo(cv::Scalar::all(value));
    if (!image.empty())
        image.copyTo(padded({colMargin, rowMargin, image.cols, image.rows}));
    *pImage_ = padded;
    return SUCCESS;
}

int ImageTransformation::AffineTransformation(double angle, ZR::PositionT<int> center, ZR::PositionT<int> shift,
                                              int interpolation)
{
    if (!pImage_)
        return FAILURE;
    Warp(ZR::RotationMatrix(angle, center.As<double>()), interpolation);
    Warp(CalcHomoMatrix(shift).rowRange(0, 2), interpolation);
    return SUCCESS;
}

void ImageTransformation::Warp(const cv::Mat& matrix, int interpolation)
{
    if (interpolation == cv::INTER_NEAREST && background_ == 0 && !pImage_->empty()) {
        WarpSparse(*pImage_, matrix);
        return;
    }
    const cv::Mat source = ZR::CloneLargeImage(*pImage_);
    if (source.type() == CV_8UC1 && (interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC)) {
        cv::Matx23d affine;
        matrix.convertTo(cv::Mat(2, 3, CV_64F, affine.val), CV_64F);
        ZR::WarpAffineInBlocks(source, *pImage_, affine, interpolation, background_); // cv::warpAffine's pixels
        return;
    }
    cv::warpAffine(source, *pImage_, matrix, source.size(), interpolation, cv::BORDER_CONSTANT,
                   cv::Scalar(background_));
}

template <typename T>
int RotateImage(cv::Mat* image, double angle, ZR::PositionT<T> center, unsigned char background)
{
    ImageTransformation transformation(image);
    transformation.SetBackground(background);
    return transformation.RotateImage(angle, center, cv::INTER_CUBIC);
}

template int RotateImage(cv::Mat*, double, ZR::PositionT<int>, unsigned char);
template int RotateImage(cv::Mat*, double, ZR::PositionT<double>, unsigned char);

unsigned char extractShadingColor(const cv::Mat& image)
{
    constexpr int kShadingRows = 47;
    if (image.empty())
        return 0;
    const cv::Mat strip = image.rowRange(0, std::min(image.rows, kShadingRows));
    return static_cast<unsigned char>(static_cast<std::uint64_t>(cv::sum(strip)[0]) / strip.total());
}
