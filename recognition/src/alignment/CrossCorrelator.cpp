#include "alignment/CrossCorrelator.h"

#include "Bands.h"

#include <algorithm>
#include <numeric>

// A two-dimensional transform is done here as two passes over rows, with a transposition between them, and each pass in
// bands that fit the cache, shared out among the threads. That never holds a kernel's whole spectrum, and transforms no
// row that is only padding or that is not part of the result. Doubles keep the result exact to the last bit of a float,
// or nearly.

namespace ZR {
namespace {

/// The rows of a band whose transforms are `period` long. Every row is transformed alone, so the size of a band does
/// not change the result; a small one keeps each thread's scratch small beside the whole image's spectrum.
int BandRows(int period)
{
    constexpr int kMostRows = 16;
    constexpr std::size_t kScratchBytes = 128 * 1024;
    return std::clamp(static_cast<int>(kScratchBytes / (sizeof(cv::Vec2d) * period)), 1, kMostRows);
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

/// Makes `padded` the rows, followed by zeros up to the length.
void PadRows(const cv::Mat& rows, int length, cv::Mat& padded)
{
    padded.create(rows.rows, length, rows.type());
    rows.copyTo(padded.colRange(0, rows.cols));
    padded.colRange(rows.cols, length) = cv::Scalar();
}

/// What a band of rows needs for its transforms, apart from what all bands share.
struct BandScratch {
    cv::Mat weights;
    cv::Mat padded;
    cv::Mat transformed;
};

BandScratch MakeBandScratch()
{
    return {};
}

/// Transforms the weights in each row into the same column of `spectra`.
void TransformRowsToColumns(const IndexedKernel& image, int period, cv::Mat spectra)
{
    ForEachBandInParallel(image.levels.rows, BandRows(period), MakeBandScratch, [&](cv::Range band, BandScratch& own) {
        cv::LUT(image.levels.rowRange(band), image.weightOfLevel, own.weights);
        PadRows(own.weights, period, own.padded);
        cv::dft(own.padded, own.transformed, cv::DFT_ROWS | cv::DFT_COMPLEX_OUTPUT);
        cv::transpose(own.transformed.colRange(0, spectra.rows), spectra.colRange(band));
    });
}

/// The way back, into as many rows and columns as the image has.
void RestoreRowsFromColumns(const cv::Mat& spectra, int period, double scale, cv::Mat image)
{
    ForEachBandInParallel(image.rows, BandRows(period), MakeBandScratch, [&](cv::Range band, BandScratch& own) {
        cv::transpose(spectra.colRange(band), own.weights);
        PadRows(own.weights, period, own.padded); // A transform with real output does not read the mirrored half.
        cv::idft(own.padded, own.transformed, cv::DFT_ROWS | cv::DFT_REAL_OUTPUT);
        own.transformed.colRange(0, image.cols).convertTo(image.rowRange(band), image.depth(), scale);
    });
}

} // namespace

cv::Mat1f IndexedKernel::Weights() const
{
    cv::Mat1f weights;
    cv::LUT(levels, cv::Mat1f(weightOfLevel), weights);
    return weights;
}

CrossCorrelator::CrossCorrelator(const cv::Mat1b& image)
    : imageSize_(image.size()), period_(TransformLength(image.cols), TransformLength(image.rows))
{
    CV_Assert(!image.empty());
    cv::Mat1d greys(1, 256);
    std::iota(greys.begin(), greys.end(), 0);
    spectrum_ = cv::Mat2d::zeros(FrequencyCount(period_.width), period_.height);
    TransformRowsToColumns({image, greys}, period_.width, spectrum_);
    ForEachBandInParallel(spectrum_.rows, BandRows(period_.height), MakeBandScratch, [&](cv::Range band, BandScratch&) {
        cv::Mat rows = spectrum_.rowRange(band);
        cv::dft(rows, rows, cv::DFT_ROWS);
    });
}

cv::Mat1f CrossCorrelator::Correlate(const IndexedKernel& kernel)
{
    return Correlate(kernel, workspace_);
}

cv::Mat1f CrossCorrelator::Correlate(const IndexedKernel& kernel, cv::Mat2d& workspace_) const
{
    const cv::Size size = kernel.levels.size();
    CV_Assert(!size.empty() && size.width <= imageSize_.width && size.height <= imageSize_.height);

    // The correlation is cyclic, but the kernel wraps round only at positions beyond the result.
    cv::Mat1f result(imageSize_ - size + cv::Size(1, 1));
    workspace_.create(spectrum_.rows, std::max({workspace_.cols, size.height, result.rows}));
    TransformRowsToColumns(kernel, period_.width, workspace_);

    ForEachBandInParallel(
        workspace_.rows, BandRows(period_.height), MakeBandScratch, [&](cv::Range band, BandScratch& own) {
            PadRows(workspace_(band, {0, size.height}), period_.height, own.padded);
            cv::dft(own.padded, own.transformed, cv::DFT_ROWS);
            cv::mulSpectrums(spectrum_.rowRange(band), own.transformed, own.transformed, cv::DFT_ROWS, true);
            cv::idft(own.transformed, own.padded, cv::DFT_ROWS);
            own.padded.colRange(0, result.rows).copyTo(workspace_(band, {0, result.rows}));
        });

    RestoreRowsFromColumns(workspace_, period_.width, 1.0 / period_.width / period_.height, result);
    return result;
}

} // namespace ZR
