#pragma once

#include "foundation/Rectangles.h"

#include <opencv2/core.hpp>

#include <array>
#include <optional>

namespace ZR {

/// A part of a grey image, made ready to be compared at every second pixel of every second row. Its even and its odd
/// columns are kept apart, so that the pixels of any such comparison lie side by side in memory.
class SparseImage {
public:
    /// Copies what lies within `wanted` of an image that is placed with its first pixel at `origin`.
    SparseImage(const cv::Mat& image, PositionT<int> origin, const RectL& wanted);

    /// One minus the root mean square difference, as a share of the grey scale, where this part overlaps the other one
    /// moved by `offset`. The pixels compared start at the overlap's first. Nothing without an overlap.
    std::optional<double> Concordance(const SparseImage& other, PositionT<int> offset) const;

    /// As Concordance(), but only at the pixels where `mask`, made of an image of 0 and 255 as the other part was, is
    /// 255, and as a share of those pixels. Nothing where none of them is compared.
    std::optional<double> Concordance(const SparseImage& other, const SparseImage& mask, PositionT<int> offset) const;

private:
    std::optional<double> Compare(const SparseImage& other, const SparseImage* mask, PositionT<int> offset) const;
    /// Points at the pixel (x, y); those at x + 2, x + 4 and so on follow it.
    const unsigned char* EverySecondFrom(int x, int y) const;
    /// The bytes from a pixel to the one below it.
    std::size_t RowStep() const;

    RectL bounds_{};
    std::array<cv::Mat, 2> columns_;
};

} // namespace ZR
