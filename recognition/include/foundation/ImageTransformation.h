#pragma once

#include "foundation/Position.h"

#include <opencv2/core/mat.hpp>

/// Turns, shifts and pads an image that the caller owns. Results are recognition result codes.
///
/// Angles are in degrees, and a positive one turns the content counter-clockwise. A turned image keeps its size and
/// its buffer, so whoever shares the pixels sees them turn: clone first where that is not wanted.
class ImageTransformation {
public:
    ImageTransformation() = default;
    explicit ImageTransformation(cv::Mat* image) : pImage_(image) {}

    void SetImage(cv::Mat* image) { pImage_ = image; }

    /// Sets the grey of the pixels that a rotation or a shift uncovers.
    void SetBackground(unsigned char grey) { background_ = grey; }

    /// Turns the image about a centre of int or double, with an OpenCV interpolation code.
    /// INVALID_PARAMETER without an image.
    template <typename T = int>
    int RotateImage(double angle, ZR::PositionT<T> center, int interpolation);

    /// Replaces the image by a new one with margins of the value on all four sides. FAILURE without an image.
    int MakeMargin(int rowMargin, int colMargin, unsigned char value);

    /// As MakeMargin(), but in `buffer`'s pixels where it has the new image's size and type, is not the image's own
    /// and nobody else holds it; otherwise it is released first. The same image: every pixel of it is written anew.
    int MakeMarginIn(cv::Mat buffer, int rowMargin, int colMargin, unsigned char value);

    /// Turns the image, then shifts it. FAILURE without an image.
    int AffineTransformation(double angle, ZR::PositionT<int> center, ZR::PositionT<int> shift, int interpolation);

private:
    void Warp(const cv::Mat& matrix, int interpolation);

    cv::Mat* pImage_ = nullptr;
    unsigned char background_ = 0;
};

/// `ImageTransformation::RotateImage` with bicubic interpolation; it too writes into the image's own buffer.
template <typename T = int>
int RotateImage(cv::Mat* image, double angle, ZR::PositionT<T> center, unsigned char background);

/// The mean grey of the first 47 rows (4 mm), or of as many as there are: the fill for margins and rotations.
unsigned char extractShadingColor(const cv::Mat& image);
