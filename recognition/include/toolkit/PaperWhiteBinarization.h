#pragma once

#include <opencv2/core.hpp>

/// Separates print from paper in an 8-bit grey image, by a threshold placed just under the paper's histogram peak.
class PaperWhiteBinarization {
public:
    /// Values of `procType`, which selects the threshold rules. Any other value acts as `kGeneral`.
    static constexpr unsigned char kGeneral = 0;
    static constexpr unsigned char kMarker = 1; ///< the positioning markers of a vAro chart
    static constexpr unsigned char kQRCode = 2;

    /// The `setting` that all callers give. It is stored and has no effect.
    static constexpr unsigned short kDefaultSetting = 1;

    /// A histogram bin is part of a peak when it holds at least `whiteRatio` times the count of the paper peak.
    /// `deleteBackground` ignores the greys with which an edited scan is masked.
    PaperWhiteBinarization(double whiteRatio, unsigned short setting, bool smooth, bool deleteBackground);

    /// The brightest grey that still counts as print; always below 254 unless Otsu's threshold had to stand in.
    unsigned short CalcPaperWhiteThres(const cv::Mat& image, unsigned char procType) const;

    /// Binarises in place at `CalcPaperWhiteThres`: print becomes `binValue` and paper 0. Returns SUCCESS.
    int Exec(cv::Mat& image, int binValue, unsigned char procType);

    /// The same at Otsu's threshold.
    int ExecOtsu(cv::Mat& image, int binValue);

    /// Saves the image last binarised as a debug image, print dark. A null name stands for the name of the class.
    void SaveImage(const char* name) const;

    /// The threshold of the last `Exec`.
    unsigned short PaperWhiteLevel() const { return paperWhiteLevel_; }

private:
    unsigned short paperWhiteLevel_ = 0;
    double whiteRatio_;
    [[maybe_unused]] unsigned short setting_;
    cv::Mat image_; ///< shares the pixels of the image last binarised
    bool smooth_;
    bool deleteBackground_;
};
