#include "alignment/CrossCorrelator.h"

#include <algorithm>

// A two-dimensional transform is done here as two passes over rows, with a transposition between them, and each pass in
// bands that fit the cache. That never holds a kernel's whole spectrum, and transforms no row that is only padding or
// that is not part of the result. Doubles keep the result exact to the last bit of a float, or nearly.

namespace ZR {
namespace {

/// Calls `work` with consecutive ranges that together cover the rows.
template <typename Work>
void ForEachBand(int rows, Work&& work)
{
    constexpr int kBandRows = 16;
    for (int first = 0; first < rows; first += kBandRows)
        work(cv::Range(first, std::min(first + kBandRows, rows)));
}

/// A quick length of at least n. It is even, which halves the work on real rows.
int TransformLength(int n)
{
    return 2 * cv::getOptimalDFTSize((n + 1) / 2);
}

/// The frequencies of a real row that do not mirror others.
int FrequencyCount(int period)
{
    return period / 2 + 1;
}

/// Makes `padded` the rows as doubles, followed by zeros up to the length.
void PadRows(const cv::Mat& rows, int length, cv::Mat& padded)
{
    padded.create(rows.rows, length, CV_64FC(rows.channels()));
    rows.convertTo(padded.colRange(0, rows.cols), CV_64F);
    padded.colRange(rows.cols, length) = cv::Scalar();
}

/// Transforms each row of the image into the same column of `spectra`.
void TransformRowsToColumns(const cv::Mat& image, int period, cv::Mat spectra)
{
    cv::Mat padded;
    cv::Mat transformed;
    ForEachBand(image.rows, [&](cv::Range band) {
        PadRows(image.rowRange(band), period, padded);
        cv::dft(padded, transformed, cv::DFT_ROWS | cv::DFT_COMPLEX_OUTPUT);
        cv::transpose(transformed.colRange(0, spectra.rows), spectra.colRange(band));
    });
}

/// The way back, into as many rows and columns as the image has.
void RestoreRowsFromColumns(const cv::Mat& spectra, int period, double scale, cv::Mat image)
{
    cv::Mat columns;
    cv::Mat padded;
    cv::Mat restored;
    ForEachBand(image.rows, [&](cv::Range band) {
        cv::transpose(spectra.colRange(band), columns);
        PadRows(columns, period, padded); // A transform with real output does not read the mirrored half.
        cv::idft(padded, restored, cv::DFT_ROWS | cv::DFT_REAL_OUTPUT);
        restored.colRange(0, image.cols).convertTo(image.rowRange(band), image.depth(), scale);
    });
}

} // namespace

CrossCorrelator::CrossCorrelator(const cv::Mat& image)
    : imageSize_(image.size()), period_(TransformLength(image.cols), TransformLength(image.rows))
{
    CV_Assert(!image.empty() && image.channels() == 1);
    spectrum_ = cv::Mat2d::zeros(FrequencyCount(period_.width), period_.height);
    TransformRowsToColumns(image, period_.width, spectrum_);
    cv::dft(spectrum_, spectrum_, cv::DFT_ROWS);
}

cv::Mat1f CrossCorrelator::Correlate(const cv::Mat& kernel) const
{
    CV_Assert(!kernel.empty() && kernel.channels() == 1);
    CV_Assert(kernel.cols <= imageSize_.width && kernel.rows <= imageSize_.height);

    // The correlation is cyclic, but the kernel wraps round only at positions beyond the result.
    cv::Mat1f result(imageSize_ - kernel.size() + cv::Size(1, 1));
    cv::Mat2d spectra(spectrum_.rows, std::max(kernel.rows, result.rows));
    TransformRowsToColumns(kernel, period_.width, spectra);

    cv::Mat padded;
    cv::Mat transformed;
    ForEachBand(spectra.rows, [&](cv::Range band) {
        PadRows(spectra(band, {0, kernel.rows}), period_.height, padded);
        cv::dft(padded, transformed, cv::DFT_ROWS);
        cv::mulSpectrums(spectrum_.rowRange(band), transformed, transformed, cv::DFT_ROWS, true);
        cv::idft(transformed, padded, cv::DFT_ROWS);
        padded.colRange(0, result.rows).copyTo(spectra(band, {0, result.rows}));
    });

    RestoreRowsFromColumns(spectra, period_.width, 1.0 / period_.width / period_.height, result);
    return result;
}

} // namespace ZR
