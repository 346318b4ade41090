#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// Dilation and erosion of a binary image along its rows or its columns. Lines are coded as runs, so the cost does not
/// depend on the size of the window. Call `MorphFilter`, then decode its result as often as needed.
class BinaryImageProcessor {
public:
    /// The `depth` that asks for a result as deep as the source.
    static constexpr int kSourceDepth = -1;

    /// `source` is CV_8UC1 or CV_16SC1, has lines of at most 65535 pixels, and must outlive the processor.
    /// `pixelValue` marks its foreground when `valueIsForeground` is set, and otherwise its background.
    BinaryImageProcessor(const cv::Mat* source, int pixelValue, bool valueIsForeground);

    /// Applies a list of operations that ends with 0: n > 0 dilates by n pixels to either side, and n < 0 erodes by -n.
    /// An erosion does not eat in from the border of the image.
    void MorphFilter(const int* operations, bool vertical);

    /// Writes the result into `image`, which gets the source's size and the given depth (CV_8U or CV_16S).
    void DecodeBinaryImage(cv::Mat& image, int foreground, int background, int depth) const;

    /// Writes only the background of the result, so that `image` keeps the foreground that both have.
    /// An image of another size or depth is replaced by one that is all background.
    void DecodeBinaryImageAND(cv::Mat& image, int background, int depth) const;

    /// Writes the coded result to a text file; does nothing when that cannot be opened.
    void Dump(const char* path) const;

private:
    /// Where a line changes, from background to foreground and back in turn. An odd count leaves the last run open.
    using ChangeList = std::vector<std::uint16_t>;
    using Changes = std::span<const std::uint16_t>;

    /// How far the next pixel of a line, and the first pixel of the next line, lie in an image; in elements.
    struct Strides {
        std::ptrdiff_t pixel;
        std::ptrdiff_t line;
    };

    void SetScanParameters();
    Strides StridesOf(const cv::Mat& image) const;
    void CheckBeforeDecoding() const;

    // The three coders append to `out` and return the number of positions that they added.
    template <typename Pixel>
    std::size_t EncodeScanline(ChangeList& out, const Pixel* line, int width, std::ptrdiff_t stride,
                               bool terminate) const;
    static std::size_t Dilate(ChangeList& out, Changes in, int width, int left, int right);
    static std::size_t Erode(ChangeList& out, Changes in, int width, int left, int right);

    template <typename Pixel>
    void DilateErodeTmpl(std::span<const int> operations);
    template <typename Pixel>
    void DecodeBinaryImageTmpl(cv::Mat& image, int foreground, int background) const;
    template <typename Pixel>
    void DecodeBinaryImageANDTmpl(cv::Mat& image, int background) const;
    template <typename Pixel>
    static void DecodeScanlineAND(Pixel* line, std::ptrdiff_t stride, Changes changes, Pixel background);

    /// Calls `visit(lineNumber, changes)` for every stored line, its closing position included.
    template <typename Visitor>
    void ForEachLine(Visitor visit) const;

    ChangeList changePosList_; ///< the lists of all lines, each closed by `width_`
    int width_ = 0;            ///< the length of a line
    int height_ = 0;           ///< the number of lines
    int pixelValue_;
    bool valueIsForeground_;
    bool vertical_ = false;
    const cv::Mat* pSrcImage_;
};
