#include "toolkit/MorphologicalFilter.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ImageFuncs.h"
#include "foundation/LargeImage.h"
#include "foundation/ThreadBands.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

LogScope Trace(const char* name, const cv::Mat& image)
{
    return LogScope(name, LogExit::Timed, "%s(rows:%d cols:%d depth:%d ch:%d)\n", name, image.rows, image.cols,
                    image.depth(), image.channels());
}

LogScope Trace(const char* name, const cv::Mat& image, int erode1, int dilate1, int erode2)
{
    return LogScope(name, LogExit::Timed, "%s(rows:%d cols:%d depth:%d ch:%d #erode1:%d #dilate1:%d #erode2:%d)\n",
                    name, image.rows, image.cols, image.depth(), image.channels(), erode1, dilate1, erode2);
}

/// One step of the three: so many counts of the 3-pixel line, a window of 2 * reach + 1 pixels round each one.
struct Pass {
    bool erodes;
    int reach;
};

constexpr std::size_t kLanes = 32;

/// Erosion keeps the least grey of two, dilation the most; for a vector of pixels at once.
template <bool kErodes>
[[gnu::always_inline]] inline void Merge(std::uint8_t* to, const std::uint8_t* one, const std::uint8_t* other)
{
    using Bytes = std::uint8_t __attribute__((vector_size(kLanes)));
    Bytes a;
    Bytes b;
    std::memcpy(&a, one, sizeof a);
    std::memcpy(&b, other, sizeof b);
    const Bytes merged = kErodes ? (a < b ? a : b) : (a > b ? a : b);
    std::memcpy(to, &merged, sizeof merged);
}

/// Pixels beyond the image take the grey that changes nothing, as OpenCV's constant border does.
constexpr std::uint8_t Neutral(bool erodes)
{
    return erodes ? 255 : 0;
}

/// The largest power of two within the window, whose two overlapping runs from either end cover it.
std::size_t LargestRun(std::size_t window)
{
    std::size_t run = 1;
    while (2 * run <= window)
        run *= 2;
    return run;
}

/// The room that a padded line of `width` elements of `elements` bytes takes: the window's reach either side, and a
/// vector beyond, so that every load stays inside.
std::size_t PaddedLength(std::size_t width, std::size_t elements, std::size_t reach)
{
    return (width + 2 * reach + 1) * elements + 2 * kLanes;
}

/// The window's extreme for each of the `width` pixels of a row, read from `padded`, whose first `reach` pixels and
/// those after the row are neutral: runs of 2, 4, 8, ... pixels are merged in place, and each window takes the extreme
/// of the two longest runs that start at its ends. The same greys as comparing every pixel of the window, in a count of
/// merges that grows with the logarithm of its length.
template <bool kErodes>
[[gnu::always_inline]] inline void SlideInPadded(std::uint8_t* padded, std::size_t width, std::size_t reach,
                                                 std::uint8_t* out)
{
    const std::size_t window = 2 * reach + 1;
    const std::size_t run = LargestRun(window);
    for (std::size_t stride = 1; stride < run; stride *= 2) {
        const std::size_t needed = width + window - 2 * stride; // of the runs twice as long
        for (std::size_t i = 0; i < needed; i += kLanes)
            Merge<kErodes>(padded + i, padded + i, padded + i + stride);
    }
    const std::size_t second = window - run;
    std::size_t x = 0;
    for (; x + kLanes <= width; x += kLanes)
        Merge<kErodes>(out + x, padded + x, padded + x + second);
    for (; x < width; ++x)
        out[x] = kErodes ? std::min(padded[x], padded[x + second]) : std::max(padded[x], padded[x + second]);
}

/// Columns are filtered in stripes this many bytes wide, so that a stripe's rows stay in the cache; each row of a
/// stripe is one element of its line.
constexpr std::size_t kStripe = 2 * kLanes;

/// The windows' extremes, as SlideInPadded() gives them, of a line whose elements are a stripe's rows, in three merges
/// an element however long the window: the padded line is cut into blocks of a window's length, each block's running
/// extremes are taken from its start into `line` and from its end in place, and the window that starts at an element
/// spans the rest of its block and the start of the next. `line` has room for the padded line.
template <bool kErodes>
[[gnu::always_inline]] inline void SlideBlocksInPadded(std::uint8_t* padded, std::size_t width, std::size_t reach,
                                                       std::uint8_t* line)
{
    const std::size_t window = 2 * reach + 1;
    const std::size_t length = width + 2 * reach;
    for (std::size_t block = 0; block < length; block += window) {
        const std::size_t end = std::min(block + window, length);
        std::memcpy(line + block * kStripe, padded + block * kStripe, kStripe);
        for (std::size_t p = block + 1; p < end; ++p) {
            for (std::size_t i = 0; i < kStripe; i += kLanes)
                Merge<kErodes>(line + p * kStripe + i, line + (p - 1) * kStripe + i, padded + p * kStripe + i);
        }
        for (std::size_t p = end - 1; p > block; --p) {
            for (std::size_t i = 0; i < kStripe; i += kLanes)
                Merge<kErodes>(padded + (p - 1) * kStripe + i, padded + (p - 1) * kStripe + i,
                               padded + p * kStripe + i);
        }
    }
    const std::size_t last = (window - 1) * kStripe;
    for (std::size_t x = 0; x < width; ++x) {
        for (std::size_t i = 0; i < kStripe; i += kLanes)
            Merge<kErodes>(line + x * kStripe + i, padded + x * kStripe + i, line + x * kStripe + last + i);
    }
}

/// One pass over a line of `width` elements, pixels of a row or rows of a stripe, from `line` (packed) into `padded`
/// and back.
[[gnu::always_inline]] inline void SlideLine(std::uint8_t* line, std::size_t width, std::size_t elements,
                                             const Pass& pass, std::uint8_t* padded)
{
    const auto reach = static_cast<std::size_t>(pass.reach);
    const std::size_t length = PaddedLength(width, elements, reach);
    const std::size_t before = reach * elements;
    std::memset(padded, Neutral(pass.erodes), before);
    std::memcpy(padded + before, line, width * elements);
    std::memset(padded + before + width * elements, Neutral(pass.erodes), length - before - width * elements);
    if (elements == kStripe)
        pass.erodes ? SlideBlocksInPadded<true>(padded, width, reach, line)
                    : SlideBlocksInPadded<false>(padded, width, reach, line);
    else
        pass.erodes ? SlideInPadded<true>(padded, width, reach, line)
                    : SlideInPadded<false>(padded, width, reach, line);
}

[[gnu::always_inline]] inline void SlideAlongBody(cv::Mat& image, bool alongRows, std::span<const Pass> passes)
{
    const auto width = static_cast<std::size_t>(image.cols);
    const auto height = static_cast<std::size_t>(image.rows);
    int most = 0;
    for (const Pass& pass : passes)
        most = std::max(most, pass.reach);
    const auto reach = static_cast<std::size_t>(most);
    if (alongRows) {
        std::vector<std::uint8_t> padded(PaddedLength(width, 1, reach));
        for (std::size_t y = 0; y < height; ++y) {
            for (const Pass& pass : passes)
                SlideLine(image.ptr<std::uint8_t>(static_cast<int>(y)), width, 1, pass, padded.data());
        }
        return;
    }
    std::vector<std::uint8_t> padded(PaddedLength(height, kStripe, reach));
    std::vector<std::uint8_t> stripe(padded.size());
    // A whole stripe's row is copied as two vectors, rather than by a call.
    const auto copy = [](std::uint8_t* to, const std::uint8_t* from, std::size_t columns) {
        if (columns == kStripe)
            std::memcpy(to, from, kStripe);
        else
            std::memcpy(to, from, columns);
    };
    for (std::size_t x = 0; x < width; x += kStripe) {
        const std::size_t columns = std::min(kStripe, width - x);
        for (std::size_t y = 0; y < height; ++y)
            copy(stripe.data() + y * kStripe, image.ptr<std::uint8_t>(static_cast<int>(y)) + x, columns);
        for (const Pass& pass : passes)
            SlideLine(stripe.data(), height, kStripe, pass, padded.data());
        for (std::size_t y = 0; y < height; ++y)
            copy(image.ptr<std::uint8_t>(static_cast<int>(y)) + x, stripe.data() + y * kStripe, columns);
    }
}

[[gnu::target("avx2")]] void SlideAlongWithAvx2(cv::Mat& image, bool alongRows, std::span<const Pass> passes)
{
    SlideAlongBody(image, alongRows, passes);
}

void SlideAlongWithBaseline(cv::Mat& image, bool alongRows, std::span<const Pass> passes)
{
    SlideAlongBody(image, alongRows, passes);
}

/// Erodes, dilates and erodes again along one axis, as OpenCV does with the 3-pixel line repeated by the counts and
/// isolated borders, to the same grey; OpenCV's filter compares every pixel of the window.
void SlideAlong(cv::Mat& image, bool alongRows, std::span<const Pass> passes)
{
    // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
    static const auto slideOfThisMachine = __builtin_cpu_supports("avx2") ? SlideAlongWithAvx2 : SlideAlongWithBaseline;
    slideOfThisMachine(image, alongRows, passes);
}

void ErodeDilateErodePlain(cv::Mat& image, const cv::Mat& kernel, int erode1, int dilate1, int erode2)
{
    const bool lineOfThree = kernel.total() == 3 && (kernel.rows == 1 || kernel.cols == 1) &&
                             kernel.type() == CV_8UC1 && cv::countNonZero(kernel) == 3;
    if (lineOfThree && image.type() == CV_8UC1 && erode1 >= 0 && dilate1 >= 0 && erode2 >= 0) {
        std::vector<Pass> passes;
        for (const Pass pass : {Pass{true, erode1}, Pass{false, dilate1}, Pass{true, erode2}}) {
            if (pass.reach > 0)
                passes.push_back(pass);
        }
        if (!image.empty() && !passes.empty())
            SlideAlong(image, kernel.rows == 1, passes);
        return;
    }
    // Without isolation, OpenCV would read the pixels around a view.
    constexpr int kBorder = cv::BORDER_CONSTANT | cv::BORDER_ISOLATED;
    const cv::Point centre(-1, -1);
    cv::erode(image, image, kernel, centre, erode1, kBorder);
    cv::dilate(image, image, kernel, centre, dilate1, kBorder);
    cv::erode(image, image, kernel, centre, erode2, kBorder);
}

/// ErodeDilateErodePlain() in bands of lines on OpenCV's threads, which its morphology leaves unused. A kernel along
/// one axis keeps each line across it to itself, and the isolated borders are those of the whole, so every band comes
/// out as it does in the whole.
int ErodeDilateErode(cv::Mat& image, const cv::Mat& kernel, int erode1, int dilate1, int erode2)
{
    const bool alongRows = kernel.rows == 1;
    const int lines = alongRows ? image.rows : image.cols;
    const int bands = ZR::ThreadBands(lines);
    if (bands <= 1 || (kernel.rows != 1 && kernel.cols != 1)) {
        ErodeDilateErodePlain(image, kernel, erode1, dilate1, erode2);
        return SUCCESS;
    }
    cv::parallel_for_(
        cv::Range(0, lines),
        [&](const cv::Range& range) {
            cv::Mat band = alongRows ? image.rowRange(range) : image.colRange(range);
            ErodeDilateErodePlain(band, kernel, erode1, dilate1, erode2);
        },
        bands);
    return SUCCESS;
}

} // namespace

int MorphologicalFilter::ExecDirectionX(cv::Mat& image) const
{
    const LogScope trace = Trace(__func__, image);
    return ErodeDilateErode(image, kernelX_, erodeCount_, dilateCount_, 0);
}

int MorphologicalFilter::ExecDirectionY(cv::Mat& image) const
{
    const LogScope trace = Trace(__func__, image);
    return ErodeDilateErode(image, kernelY_, erodeCount_, dilateCount_, 0);
}

int MorphologicalFilter::ExecDirectionXY(cv::Mat& image)
{
    const LogScope trace = Trace(__func__, image);
    ExecDirectionX(image);
    ExecDirectionY(image);
    resultImage_ = image;
    return SUCCESS;
}

int MorphologicalFilter::ExecDirectionX(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    const LogScope trace = Trace(__func__, image, erode1, dilate1, erode2);
    return ErodeDilateErode(image, kernelX_, erode1, dilate1, erode2);
}

int MorphologicalFilter::ExecDirectionY(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    const LogScope trace = Trace(__func__, image, erode1, dilate1, erode2);
    return ErodeDilateErode(image, kernelY_, erode1, dilate1, erode2);
}

int MorphologicalFilter::ExecDirectionXY(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    const LogScope trace = Trace(__func__, image, erode1, dilate1, erode2);
    cv::Mat alongX = ZR::CloneLargeImage(image);
    ExecDirectionX(alongX, erode1, dilate1, erode2);
    ExecDirectionY(image, erode1, dilate1, erode2);
    cv::max(alongX, image, image);
    return SUCCESS;
}

int MorphologicalFilter::ExecDirectionXYNearContent(cv::Mat& image, int erode1, int dilate1, int erode2) const
{
    if (image.type() != CV_8UC1)
        return ExecDirectionXY(image, erode1, dilate1, erode2);
    // As ExecDirectionXY() on the whole image, whose size the log gives, but on the box of its print.
    const LogScope trace = Trace("ExecDirectionXY", image, erode1, dilate1, erode2);
    const cv::Rect content = ZR::NonZeroBox(image);
    if (content.empty())
        return SUCCESS; // an image of 0 stays one
    // Within the reach of the image's own edges the box meets them, so views and the whole see the same borders.
    const int reach = std::max(erode1, 0) + std::max(dilate1, 0) + std::max(erode2, 0) + 1;
    const cv::Rect box =
        (content - cv::Point(reach, reach) + cv::Size(2 * reach, 2 * reach)) & cv::Rect({}, image.size());
    cv::Mat view = image(box);
    cv::Mat alongX = ZR::CloneLargeImage(view);
    {
        const LogScope along = Trace("ExecDirectionX", image, erode1, dilate1, erode2);
        ErodeDilateErode(alongX, kernelX_, erode1, dilate1, erode2);
    }
    {
        const LogScope along = Trace("ExecDirectionY", image, erode1, dilate1, erode2);
        ErodeDilateErode(view, kernelY_, erode1, dilate1, erode2);
    }
    cv::max(alongX, view, view);
    return SUCCESS;
}
