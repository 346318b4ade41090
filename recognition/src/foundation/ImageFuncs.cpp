#include "foundation/ImageFuncs.h"

#include "MarkedPixels.h"
#include "NonZeroRows.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/ByteChunks.h"
#include "foundation/LargeImage.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace {

using ZR::Axis;

constexpr int kWhite = 255;
constexpr std::size_t kBitsPerWord = std::numeric_limits<unsigned>::digits;

/// Calls `work` with bands of the rows on OpenCV's threads, a few for each thread.
template <typename Work>
void ForEachBandOfRows(int rows, Work&& work)
{
    constexpr int kBandsPerThread = 4;
    if (const int threads = cv::getNumThreads(); threads > 1 && rows > 1)
        cv::parallel_for_(cv::Range(0, rows), work, kBandsPerThread * threads);
    else
        work(cv::Range(0, rows));
}

template <unsigned Channels>
void CreateEdgeImage(cv::Mat& edge, const unsigned char* pixels, unsigned width, unsigned height, std::size_t stepY,
                     int threshold)
{
    Log_flush(true);
    edge = cv::Mat::zeros(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
    ZR_LOG("destStepY: %u\n", static_cast<unsigned>(edge.step));
    if (stepY == 0)
        stepY = std::size_t{Channels} * width;

    // Each row is made from its own pixels and those below, so bands of rows on several threads give the same bytes.
    ForEachBandOfRows(static_cast<int>(height), [&](const cv::Range& rows) {
        // Locals, which the stores of bytes cannot change: the loop keeps them in registers.
        const unsigned char* const first = pixels;
        const std::size_t columns = width;
        const std::size_t step = stepY;
        const int least = threshold;
        for (auto y = static_cast<unsigned>(rows.start); std::cmp_less(y, rows.end); ++y) {
            const unsigned char* row = first + y * step;
            // The last row is compared with itself, which leaves the difference to the right.
            const unsigned char* below = y + 1 < height ? row + step : row;
            unsigned char* out = edge.ptr(static_cast<int>(y));
            for (std::size_t x = 0; x + 1 < columns; ++x) {
                int strength = 0;
                for (std::size_t i = x * Channels; i < (x + 1) * Channels; ++i)
                    strength += std::max(std::abs(row[i + Channels] - row[i]), std::abs(below[i] - row[i]));
                out[x] = strength >= least ? cv::saturate_cast<unsigned char>(strength) : 0;
            }
        }
    });
}

bool Grow(cv::Rect& r, Axis axis, int margin, const cv::Mat& img)
{
    const int start = Coord(r, axis) - margin;
    const int extent = Extent(r, axis) + 2 * margin;
    if (start < 0 || start + extent > Extent(img, axis))
        return false;
    Coord(r, axis) = start;
    Extent(r, axis) = extent;
    return true;
}

} // namespace

double ImageAverage(const cv::Mat_<unsigned char>& img, const ZR::RectL* r)
{
    ZR::RectL part{0, 0, img.cols - 1, img.rows - 1};
    if (!part.Intersect(r ? *r : part))
        return 0;
    const cv::Mat pixels = img(part.GetCvRect());
    return cv::sum(pixels)[0] / static_cast<double>(pixels.total());
}

void DecrementGrayScale(cv::Mat& img)
{
    const auto trace = LogScope::ExitOnly(__func__);
    if (!img.empty())
        cv::min(img, kWhite - 1, img);
}

void TurnImageUpsideDown(cv::Mat& img)
{
    cv::Mat flipped = ZR::NewLargeImage(img.size(), img.type());
    cv::flip(img, flipped, 0);
    img = flipped;
}

void CreateGrayscaleImageFromRGBImage(cv::Mat& gray, const cv::Mat& rgb)
{
    // A header of its own keeps the pixels alive when both arguments are one matrix.
    const cv::Mat rgbImage = rgb;
    CV_Assert(rgbImage.type() == CV_8UC3);
    gray.create(rgbImage.size(), CV_8UC1);
    // Each row on its own, so bands of rows on several threads give the same bytes.
    ForEachBandOfRows(rgbImage.rows, [&rgbImage, &gray](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* row = rgbImage.ptr<cv::Vec3b>(y);
            std::transform(row, row + rgbImage.cols, gray.ptr(y),
                           [](const cv::Vec3b& c) { return static_cast<unsigned char>((c[0] + c[1] + c[2] + 1) / 3); });
        }
    });
}

void CreateEdgeImageFromGrayImage(cv::Mat& edge, const unsigned char* gray, unsigned width, unsigned height,
                                  unsigned stepY, unsigned char diffThreshold)
{
    const LogScope trace(__func__, LogExit::Plain, "%s(pGrayImage:%p width:%u height:%u stepY:%u diffThreshold:%u)\n",
                         __func__, static_cast<const void*>(gray), width, height, stepY, diffThreshold);
    CreateEdgeImage<1>(edge, gray, width, height, stepY, diffThreshold);
}

void CreateEdgeImageFromColorImage(cv::Mat& edge, const unsigned char* color, unsigned width, unsigned height,
                                   unsigned stepY, unsigned char diffThreshold)
{
    const LogScope trace(__func__, LogExit::Plain, "%s(pColorImage:%p width:%u height:%u stepY:%u diffThreshold:%u)\n",
                         __func__, static_cast<const void*>(color), width, height, stepY, diffThreshold);
    CreateEdgeImage<3>(edge, color, width, height, stepY, diffThreshold);
}

std::vector<cv::Point> convert_to_points(const cv::Mat& img)
{
    const LogScope trace(__func__, LogExit::Timed, "%s(rows:%d cols:%d depth:%d #ch:%d type:%d) start\n", __func__,
                         img.rows, img.cols, img.depth(), img.channels(), img.type());
    ZR_LOG("mat16sc1: %u bytes\n", static_cast<unsigned>(img.total() * CV_ELEM_SIZE(img.type())));
    std::vector<cv::Point> points;
    ZR::ForEachMaskRow(img, [&](int y, auto row) {
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (row[x] == ZR::kMarked)
                points.emplace_back(static_cast<int>(x), y);
        }
    });
    return points;
}

namespace {

/// True when any of the kByteChunk bytes from `bytes` is not 0, tested as one vector.
[[gnu::target("avx2")]] inline bool ChunkHoldsNonZeroAvx2(const std::uint8_t* bytes)
{
    static_assert(ZR::kByteChunk == sizeof(__m256i));
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    return _mm256_testz_si256(chunk, chunk) == 0;
}

/// The first byte of a row that is not 0; `count` where there is none. Bare stretches are passed over a chunk at a
/// time.
template <bool (*kHoldsNonZero)(const std::uint8_t*)>
[[gnu::always_inline]] inline int FirstNonZero(const std::uint8_t* row, int count)
{
    int x = 0;
    while (x + ZR::kByteChunk <= count && !kHoldsNonZero(row + x))
        x += ZR::kByteChunk;
    while (x < count && row[x] == 0)
        ++x;
    return x;
}

/// One past the last byte of a row that is not 0, which lies at or after `first`.
template <bool (*kHoldsNonZero)(const std::uint8_t*)>
[[gnu::always_inline]] inline int EndOfNonZero(const std::uint8_t* row, int count, int first)
{
    int end = count;
    while (end - ZR::kByteChunk >= first && !kHoldsNonZero(row + end - ZR::kByteChunk))
        end -= ZR::kByteChunk;
    while (end > first && row[end - 1] == 0)
        --end;
    return end;
}

/// The box of the bytes that are not 0 in rows [begin, end). Each row is read from either end to its first byte that
/// is not 0, which on the mostly bare images it serves is a small part of the row.
template <bool (*kHoldsNonZero)(const std::uint8_t*)>
[[gnu::always_inline]] inline cv::Rect RowsBox(const cv::Mat& bytes, int begin, int end)
{
    cv::Rect box;
    for (int y = begin; y < end; ++y) {
        const auto* row = bytes.ptr<std::uint8_t>(y);
        const int first = FirstNonZero<kHoldsNonZero>(row, bytes.cols);
        if (first == bytes.cols)
            continue;
        const cv::Rect span(first, y, EndOfNonZero<kHoldsNonZero>(row, bytes.cols, first) - first, 1);
        box = box.empty() ? span : (box | span);
    }
    return box;
}

} // namespace

[[gnu::target("avx2")]] cv::Rect ZR::nonzero::RowsBoxWithAvx2(const cv::Mat& bytes, int begin, int end)
{
    return RowsBox<ChunkHoldsNonZeroAvx2>(bytes, begin, end);
}

cv::Rect ZR::nonzero::RowsBoxWithBaseline(const cv::Mat& bytes, int begin, int end)
{
    return RowsBox<ZR::ChunkHoldsNonZero>(bytes, begin, end);
}

namespace {

/// The box of the bytes that are not 0, from the boxes of bands of rows on OpenCV's threads. Its box is each edge's
/// extreme over the rows, so the box of all rows is the box of the bands' boxes.
cv::Rect NonZeroBytesBox(const cv::Mat& bytes)
{
    constexpr int kBandRows = 128;
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto boxOfThisMachine =
        __builtin_cpu_supports("avx2") ? ZR::nonzero::RowsBoxWithAvx2 : ZR::nonzero::RowsBoxWithBaseline;
    const int bands = (bytes.rows + kBandRows - 1) / kBandRows;
    std::vector<cv::Rect> boxes(static_cast<std::size_t>(bands));
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int band = range.start; band < range.end; ++band)
            boxes[band] = boxOfThisMachine(bytes, band * kBandRows, std::min((band + 1) * kBandRows, bytes.rows));
    });
    cv::Rect all;
    for (const cv::Rect& box : boxes)
        all = all.empty() ? box : box.empty() ? all : (all | box);
    return all;
}

} // namespace

cv::Rect ZR::NonZeroBox(const cv::Mat& image)
{
    const int size = static_cast<int>(image.elemSize());
    const cv::Rect bytes = NonZeroBytesBox(cv::Mat(image.rows, image.cols * size, CV_8UC1, image.data, image.step));
    if (bytes.empty())
        return {};
    return {cv::Point(bytes.x / size, bytes.y), cv::Point((bytes.br().x + size - 1) / size, bytes.br().y)};
}

cv::Rect calc_bounding_rect(cv::Mat& img)
{
    if (img.empty())
        return {};
    img.convertTo(img, CV_16S);
    // Given the mask itself, OpenCV 4.6 can miss pixels in its second and third column.
    const cv::Rect pixels = cv::boundingRect(ZR::RowEnds(img, [](int pixel) { return pixel != 0; }));
    const cv::Rect box(pixels.x, pixels.y, pixels.width - 1, pixels.height - 1);
    return box.empty() ? cv::Rect() : box;
}

void areacompare_cv16sc1(const cv::Rect& r, const cv::Mat& labels, int label, cv::Mat& out)
{
    if (!r.empty())
        out(r).setTo(ZR::kMarked, labels(r) == label);
}

void BinaryImageToVector(std::vector<unsigned>& bits, const cv::Mat& img)
{
    CV_Assert(img.type() == CV_8UC1);
    const std::size_t nElements = (img.total() + kBitsPerWord - 1) / kBitsPerWord;
    bits.clear();
    bits.reserve(nElements);
    std::size_t k = 0;
    for (int y = 0; y < img.rows; ++y) {
        const unsigned char* row = img.ptr(y);
        for (int x = 0; x < img.cols; ++x, ++k) {
            if (k % kBitsPerWord == 0)
                bits.push_back(0);
            bits.back() |= static_cast<unsigned>(row[x] != 0) << (k % kBitsPerWord);
        }
    }
    ZR_ASSERT_AS(bits.size() == nElements, "bitvec.size() == nElements");
}

void BinaryImageFromVector(cv::Mat& img, const std::vector<unsigned>& bits)
{
    CV_Assert(img.type() == CV_8UC1 && img.total() <= bits.size() * kBitsPerWord);
    std::size_t k = 0;
    for (int y = 0; y < img.rows; ++y) {
        unsigned char* row = img.ptr(y);
        for (int x = 0; x < img.cols; ++x, ++k)
            row[x] = ((bits[k / kBitsPerWord] >> (k % kBitsPerWord)) & 1U) != 0 ? ZR::kMarked : 0;
    }
}

bool AddMarginVertical(const cv::Mat& img, int margin, cv::Rect& r)
{
    return Grow(r, Axis::Y, margin, img);
}

bool AddMarginHorizontal(const cv::Mat& img, int margin, cv::Rect& r)
{
    return Grow(r, Axis::X, margin, img);
}

bool AddMargin(const cv::Mat& img, cv::Point margin, cv::Rect& r)
{
    return AddMarginVertical(img, margin.y, r) && AddMarginHorizontal(img, margin.x, r);
}

void CMYK_to_RGB(float* rgb, const float* cmyk)
{
    const auto uncovered = [](float percent) { return 1 - percent / 100; };
    const float brightness = uncovered(cmyk[3]) * kWhite;
    std::transform(cmyk, cmyk + 3, rgb, [&](float ink) { return std::max(0.0F, uncovered(ink) * brightness); });
}

float CMYK_to_Grayscale(const float* cmyk)
{
    std::array<float, 3> rgb{};
    CMYK_to_RGB(rgb.data(), cmyk);
    return (rgb[0] + rgb[1] + rgb[2]) / 3;
}
