/*
 * Dilates and erodes a two-level image along its rows or columns by working on the positions where
 * a line changes, not on pixels. MorphFilter encodes each line, passes it through the operations
 * and appends the outcome to one list; the decoders and Dump read that list, so they come after
 * it. Positions alternate between the start of a foreground run and the first position behind it,
 * and each line closes with its own width. At width 10, foreground at 2 to 4 is stored as 2 5 10,
 * and a blank line as 10.
 */
#include "toolkit/BinaryImageProcessor.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ByteChunks.h"
#include "foundation/SafeFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// Positions are stored in 16 bits, and so is the width that closes a line, so the width itself
// must fit.
constexpr int kLongestLine = std::numeric_limits<std::uint16_t>::max();

/// Calls `work` with a value of the pixel type that `depth` stands for.
template <typename Work>
void WithPixelType(int depth, Work work)
{
    if (depth == CV_8U)
        work(std::uint8_t{});
    else if (depth == CV_16S)
        work(std::int16_t{});
    else
        CV_Assert(false);
}

/// Calls `visit(start, end)` for every run of foreground, where `end` is the first position behind it.
template <typename Visitor>
void ForEachRun(std::span<const std::uint16_t> changes, int width, Visitor visit)
{
    // A start equal to the width is the closing mark, not a run. A missing end means that the run
    // reaches the border, which lets this read lines with or without the closing width.
    for (std::size_t i = 0; i < changes.size() && changes[i] < width; i += 2)
        visit(int{changes[i]}, i + 1 < changes.size() ? int{changes[i + 1]} : width);
}

/// True when the ZR::kByteChunk bytes from `bytes` hold no change of a line's state: all are `value` where `onValue`,
/// or none is. A run of bare paper or of print is passed over a chunk at a time.
bool KeepsState(const std::uint8_t* bytes, std::uint8_t value, bool onValue)
{
    using Bytes = std::uint8_t __attribute__((vector_size(ZR::kByteChunk)));
    Bytes chunk;
    Bytes values;
    // The bytes are copied because a position inside a line need not be aligned for a vector.
    std::memcpy(&chunk, bytes, sizeof chunk);
    std::memset(&values, value, sizeof values);
    // The comparison sets all bits of an equal byte and clears those of an unequal one. All words
    // ANDed to ones means that every byte matches, all ORed to zero that none does; a mixed chunk
    // fails either test and is left to the pixel loop.
    const auto equal = chunk == values;
    std::array<std::uint64_t, ZR::kByteChunk / sizeof(std::uint64_t)> words;
    std::memcpy(words.data(), &equal, sizeof words);
    return onValue ? (words[0] & words[1] & words[2] & words[3]) == ~std::uint64_t{0}
                   : (words[0] | words[1] | words[2] | words[3]) == 0;
}

// Adds the run from start up to, but not including, end. A run that erosion has used up adds
// nothing, and an end at the border is left out, so that the width occurs in a line only as its
// closing mark. At width 10, the run 6 to 10 adds just 6.
void AppendRun(std::vector<std::uint16_t>& changes, int start, int end, int width)
{
    if (start >= end)
        return;
    changes.push_back(static_cast<std::uint16_t>(start));
    if (end < width)
        changes.push_back(static_cast<std::uint16_t>(end));
}

template <typename Pixel>
void Fill(Pixel* line, std::ptrdiff_t stride, int start, int end, Pixel value)
{
    if (stride == 1) {
        std::fill(line + start, line + end, value);
        return;
    }
    for (int i = start; i < end; ++i)
        line[i * stride] = value;
}

/// The columns of an image, a band of them at a time turned into rows. A column read in place touches a cache line for
/// every row, and a long one is out of the cache before its neighbour is read; turned, it holds the same pixels in the
/// same order, so that it codes as the column does.
template <typename Pixel>
class ColumnBand {
public:
    explicit ColumnBand(const cv::Mat& image) : image_(image) {}

    /// Column `x`; columns are asked for in order.
    const Pixel* Column(int x)
    {
        // rows_ is empty at first, so column 0 already fails the test and loads the first band;
        // the last band may be narrower. Loading another band overwrites the rows, so a returned
        // pointer holds only until a column outside the band is asked for.
        if (x < first_ || x >= first_ + rows_.rows) {
            first_ = x;
            cv::transpose(image_.colRange(x, std::min(x + kColumns, image_.cols)), rows_);
        }
        return rows_.template ptr<Pixel>(x - first_);
    }

private:
    static constexpr int kColumns = 64 / sizeof(Pixel); // a cache line of each row

    // Only a reference is kept, so the image must outlive the band.
    const cv::Mat& image_;
    cv::Mat rows_;
    int first_ = 0;
};

void LogOperations(std::span<const int> operations)
{
    if (!ZR::IsLogOpen())
        return;
    Log_printf("Operations[%d]:", static_cast<int>(operations.size()));
    for (const int operation : operations)
        Log_printf(" %+d", operation);
    Log_putc('\n');
    for (unsigned k = 0; k < operations.size(); ++k) {
        const int amount = std::abs(operations[k]);
        Log_printf("OP[%u] %-6s Iteration:%d KernelSize:%d Left:%u Right:%u]\n", k,
                   operations[k] > 0 ? "Dilate" : "Erode", amount, 2 * amount + 1, static_cast<unsigned>(amount),
                   static_cast<unsigned>(amount));
    }
}

} // namespace

BinaryImageProcessor::BinaryImageProcessor(const cv::Mat* source, int pixelValue, bool valueIsForeground)
    : pixelValue_(pixelValue), valueIsForeground_(valueIsForeground), pSrcImage_(source)
{
    CV_Assert(pSrcImage_ != nullptr);
}

// The operations end with a 0, which the counting loop relies on. A positive number dilates by
// that many pixels on both sides of a run, a negative one erodes. Thus {2, -2, 0} closes gaps of
// up to 4 pixels: the dilation joins the runs and the erosion takes the outer growth back.
void BinaryImageProcessor::MorphFilter(const int* operations, bool vertical)
{
    const LogScope trace(__func__, LogExit::Timed, "%s(rows:%d cols:%d depth:%d pixel:0x%X pxIsFG:%d vertical:%d)\n",
                         __func__, pSrcImage_->rows, pSrcImage_->cols, pSrcImage_->depth(),
                         static_cast<unsigned>(pixelValue_), valueIsForeground_, vertical);
    std::size_t count = 0;
    while (operations[count] != 0)
        ++count;
    LogOperations({operations, count});

    // The direction comes first, since SetScanParameters derives width_ and height_ from it, and
    // the check further down needs the new width_.
    vertical_ = vertical;
    SetScanParameters();
    // DilateErodeTmpl appends to the list, so the lines of an earlier run have to go.
    changePosList_.clear();
    CV_Assert(pSrcImage_->channels() == 1 && width_ <= kLongestLine);
    WithPixelType(pSrcImage_->depth(), [&](auto pixel) { DilateErodeTmpl<decltype(pixel)>({operations, count}); });
    ZR_LOG("changePosList_size: %u\n", static_cast<unsigned>(changePosList_.size()));
}

// width_ is the length of a scan line and height_ the number of lines, so a vertical scan swaps
// the image's rows and columns.
void BinaryImageProcessor::SetScanParameters()
{
    width_ = vertical_ ? pSrcImage_->rows : pSrcImage_->cols;
    height_ = vertical_ ? pSrcImage_->cols : pSrcImage_->rows;
}

BinaryImageProcessor::Strides BinaryImageProcessor::StridesOf(const cv::Mat& image) const
{
    // step1() counts elements, not bytes, as arithmetic on a typed pixel pointer needs.
    const auto rowStep = static_cast<std::ptrdiff_t>(image.step1());
    return vertical_ ? Strides{.pixel = rowStep, .line = 1} : Strides{.pixel = 1, .line = rowStep};
}

// Appends the positions where the line changes state and returns how many numbers it added.
// onValue tells whether pixels of the current state equal pixelValue_, so one loop serves both
// meanings of the value. With 255 as foreground, the pixels 0 0 255 255 0 give 2 4, and a closing
// 5 if `terminate` is set; a line that opens in the foreground gives 0 first.
template <typename Pixel>
std::size_t BinaryImageProcessor::EncodeScanline(ChangeList& out, const Pixel* line, int width, std::ptrdiff_t stride,
                                                 bool terminate) const
{
    const std::size_t before = out.size();
    const int value = pixelValue_;
    bool onValue = !valueIsForeground_; // a line starts in the background
    constexpr bool kBytes = sizeof(Pixel) == 1;
    // A value outside 0 to 255 matches no byte, but narrowed it could: 256 would become 0. Such
    // values take the pixel loop, which compares as int.
    const bool byChunks = kBytes && stride == 1 && value >= 0 && value <= std::numeric_limits<std::uint8_t>::max();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line);
    const auto byte = static_cast<std::uint8_t>(value);
    for (int x = 0; x < width; ++x) {
        if constexpr (kBytes) {
            while (byChunks && x + ZR::kByteChunk <= width && KeepsState(bytes + x, byte, onValue))
                x += ZR::kByteChunk;
        }
        while (x < width && (line[x * stride] == value) == onValue)
            ++x;
        if (x == width)
            break;
        // The pixel at x already belongs to the new state, so the outer loop may step past it.
        out.push_back(static_cast<std::uint16_t>(x));
        onValue = !onValue;
    }
    if (terminate)
        out.push_back(static_cast<std::uint16_t>(width));
    return out.size() - before;
}

// Widens the runs and holds the latest one back until the next is known not to touch it. Runs 5 to
// 7 and 10 to 12, widened by 2, become 3 to 9 and 8 to 14; as 8 is not above 9, they merge into 3
// to 14.
std::size_t BinaryImageProcessor::Dilate(ChangeList& out, Changes in, int width, int left, int right)
{
    const std::size_t before = out.size();
    // The empty run 0 to 0 stands for the border. A first run that reaches it once widened joins
    // it and so starts at 0, not below; otherwise AppendRun drops the empty run.
    int pendingStart = 0;
    int pendingEnd = 0;
    ForEachRun(in, width, [&](int start, int end) {
        if (start - left > pendingEnd) {
            AppendRun(out, pendingStart, pendingEnd, width);
            pendingStart = start - left;
        }
        pendingEnd = std::min(end + right, width);
    });
    AppendRun(out, pendingStart, pendingEnd, width);
    return out.size() - before;
}

// A side that lies on the border stays, as if the foreground went on beyond the image. At width 10
// and an amount of 2, the run 0 to 6 becomes 0 to 4, while 4 to 7 would become 6 to 5 and
// vanishes.
std::size_t BinaryImageProcessor::Erode(ChangeList& out, Changes in, int width, int left, int right)
{
    const std::size_t before = out.size();
    ForEachRun(in, width, [&](int start, int end) {
        AppendRun(out, start == 0 ? start : start + left, end == width ? end : end - right, width);
    });
    return out.size() - before;
}

template <typename Pixel>
void BinaryImageProcessor::DilateErodeTmpl(std::span<const int> operations)
{
    const Strides strides = StridesOf(*pSrcImage_);
    // Entry 0 totals the changes as encoded, entry k + 1 those left after operation k, over all
    // lines; they serve the log only.
    std::vector<std::size_t> changesOfStage(operations.size() + 1);
    ChangeList current;
    ChangeList previous;
    ColumnBand<Pixel> band(*pSrcImage_);
    for (int y = 0; y < height_; ++y) {
        current.clear();
        // A column taken from the band is contiguous, hence the stride of 1. The closing width is
        // left off here and added once, after the last operation.
        changesOfStage[0] += vertical_ ? EncodeScanline(current, band.Column(y), width_, 1, false)
                                       : EncodeScanline(current, pSrcImage_->ptr<Pixel>() + y * strides.line, width_,
                                                        strides.pixel, false);
        for (std::size_t k = 0; k < operations.size(); ++k) {
            // The two lists swap roles at each operation, so their storage is reused from line to
            // line.
            current.swap(previous);
            current.clear();
            // Clamping comes before abs(), which would overflow on the smallest int. An amount of
            // the longest line already has the full effect.
            const int amount = std::abs(std::clamp(operations[k], -kLongestLine, kLongestLine));
            changesOfStage[k + 1] += (operations[k] > 0 ? Dilate : Erode)(current, previous, width_, amount, amount);
        }
        changePosList_.insert(changePosList_.end(), current.begin(), current.end());
        changePosList_.push_back(static_cast<std::uint16_t>(width_));
    }
    for (int stage = 0; stage < std::ssize(changesOfStage); ++stage)
        ZR_LOG("#ChangePos[%d]: %u\n", stage, static_cast<unsigned>(changesOfStage[stage]));
}

template <typename Visitor>
void BinaryImageProcessor::ForEachLine(Visitor visit) const
{
    int y = 0;
    for (auto first = changePosList_.begin(); first != changePosList_.end();) {
        // Every line ends with width_ and holds it nowhere else, so the search finds the end of
        // this line; the + 1 keeps the closing width in what is visited.
        const auto next = std::find(first, changePosList_.end(), width_) + 1;
        visit(y++, Changes(first, next));
        first = next;
    }
}

// The source is held by pointer and may have changed size since the scan. The list fits only an
// image with the line length and line count it was made from.
void BinaryImageProcessor::CheckBeforeDecoding() const
{
    ZR_LOG("changePosList_size: %u\n", static_cast<unsigned>(changePosList_.size()));
    if (vertical_) {
        CV_Assert(width_ == pSrcImage_->rows);
        CV_Assert(height_ == pSrcImage_->cols);
    } else {
        CV_Assert(width_ == pSrcImage_->cols);
        CV_Assert(height_ == pSrcImage_->rows);
    }
}

void BinaryImageProcessor::DecodeBinaryImage(cv::Mat& image, int foreground, int background, int depth) const
{
    if (depth == kSourceDepth)
        depth = pSrcImage_->depth();
    const LogScope trace(__func__, LogExit::Timed, "%s(rows:%d cols:%d verticalScan:%d depth:%d fore:0x%X back:0x%X)\n",
                         __func__, pSrcImage_->rows, pSrcImage_->cols, vertical_, depth,
                         static_cast<unsigned>(foreground), static_cast<unsigned>(background));
    CheckBeforeDecoding();
    WithPixelType(depth, [&](auto pixel) { DecodeBinaryImageTmpl<decltype(pixel)>(image, foreground, background); });
}

template <typename Pixel>
void BinaryImageProcessor::DecodeBinaryImageTmpl(cv::Mat& image, int foreground, int background) const
{
    image.create(pSrcImage_->size(), cv::traits::Type<Pixel>::value);
    // The background is laid over the whole image first, so only the foreground runs remain to be
    // painted.
    image = cv::Scalar(static_cast<Pixel>(background));
    const Strides strides = StridesOf(image);
    ForEachLine([&](int y, Changes changes) {
        Pixel* line = image.ptr<Pixel>() + y * strides.line;
        ForEachRun(changes, width_,
                   [&](int start, int end) { Fill(line, strides.pixel, start, end, static_cast<Pixel>(foreground)); });
    });
}

void BinaryImageProcessor::DecodeBinaryImageAND(cv::Mat& image, int background, int depth) const
{
    if (depth == kSourceDepth)
        depth = pSrcImage_->depth();
    const LogScope trace(__func__, LogExit::Timed, "%s(rows:%d cols:%d verticalScan:%d depth:%d back:0x%X)\n", __func__,
                         pSrcImage_->rows, pSrcImage_->cols, vertical_, depth, static_cast<unsigned>(background));
    CheckBeforeDecoding();
    WithPixelType(depth, [&](auto pixel) { DecodeBinaryImageANDTmpl<decltype(pixel)>(image, background); });
}

// Overwrites just the background stretches, so that foreground positions keep what the image
// already holds. An image of another size or type has nothing to keep and is replaced by one
// filled with background.
template <typename Pixel>
void BinaryImageProcessor::DecodeBinaryImageANDTmpl(cv::Mat& image, int background) const
{
    if (image.size() != pSrcImage_->size() || image.type() != cv::traits::Type<Pixel>::value) {
        image = cv::Mat_<Pixel>(pSrcImage_->size(), static_cast<Pixel>(background));
        return;
    }
    const Strides strides = StridesOf(image);
    ForEachLine([&](int y, Changes changes) {
        DecodeScanlineAND(image.ptr<Pixel>() + y * strides.line, strides.pixel, changes,
                          static_cast<Pixel>(background));
    });
}

template <typename Pixel>
void BinaryImageProcessor::DecodeScanlineAND(Pixel* line, std::ptrdiff_t stride, Changes changes, Pixel background)
{
    for (std::size_t i = 0; i < changes.size(); i += 2)
        Fill(line, stride, i == 0 ? 0 : changes[i - 1], changes[i], background);
}

void BinaryImageProcessor::Dump(const char* path) const
{
    if (!path)
        return;
    std::ostringstream file;
    osprintf(file, "width: %d\n", pSrcImage_->cols);
    osprintf(file, "height: %d\n", pSrcImage_->rows);
    osprintf(file, "depth: %d\n", pSrcImage_->depth());
    osprintf(file, "channels: %d\n", pSrcImage_->channels());
    osprintf(file, "type: %d\n", pSrcImage_->type());
    osprintf(file, "#ChanegPoint: %u\n", static_cast<unsigned>(changePosList_.size()));
    // After a vertical scan, y counts columns, while the width and height above remain those of
    // the source.
    ForEachLine([&](int y, Changes changes) {
        osprintf(file, "y=%d:", y);
        for (const unsigned position : changes)
            osprintf(file, " %u", position);
        file << '\n';
    });
    ZR::ReplaceFile(path, file.str());
}
