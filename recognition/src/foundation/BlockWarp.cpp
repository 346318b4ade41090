#include "foundation/BlockWarp.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace ZR {

namespace {

// As in OpenCV's affine warp: source positions in 1/1024 pixel, rounded to the interpolation's 1/32.
constexpr int kAbBits = 10;
constexpr int kAbScale = 1 << kAbBits;
constexpr int kRoundDelta = kAbScale / cv::INTER_TAB_SIZE / 2;

constexpr int kBlock = 64;     ///< Side of a target block, and of a source tile.
constexpr int kReach = 2;      ///< How far a bicubic window reaches right of and below its pixel.
constexpr int kSlack = 2;      ///< Beyond that, for the rounding of the fixed-point positions.
constexpr int kMostBlocks = 2; ///< Blocks in one remap, so that the map of each thread stays small.

/// The target-to-source matrix, inverted with the operations that cv::warpAffine uses.
cv::Matx23d InverseAsWarpAffine(const cv::Matx23d& matrix)
{
    double m[6] = {matrix(0, 0), matrix(0, 1), matrix(0, 2), matrix(1, 0), matrix(1, 1), matrix(1, 2)};
    double d = m[0] * m[4] - m[1] * m[3];
    d = d != 0 ? 1. / d : 0;
    const double a11 = m[4] * d;
    const double a22 = m[0] * d;
    m[0] = a11;
    m[1] *= -d;
    m[3] *= -d;
    m[4] = a22;
    const double b1 = -m[0] * m[2] - m[1] * m[5];
    const double b2 = -m[3] * m[2] - m[4] * m[5];
    m[2] = b1;
    m[5] = b2;
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

/// What the interpolation makes of a source that is all `grey`, if that is the same for every sub-pixel position.
std::optional<unsigned char> UniformResult(unsigned char grey, int interpolation)
{
    constexpr int kTables = cv::INTER_TAB_SIZE * cv::INTER_TAB_SIZE;
    const cv::Mat source(8, 8, CV_8UC1, cv::Scalar(grey));
    cv::Mat xy(1, kTables, CV_16SC2, cv::Scalar(3, 3));
    cv::Mat alpha(1, kTables, CV_16UC1);
    for (int i = 0; i < kTables; ++i)
        alpha.at<std::uint16_t>(i) = static_cast<std::uint16_t>(i);
    cv::Mat result;
    cv::remap(source, result, xy, alpha, interpolation, cv::BORDER_CONSTANT);
    double least = 0;
    double most = 0;
    cv::minMaxLoc(result, &least, &most);
    if (least != most)
        return std::nullopt;
    return static_cast<unsigned char>(least);
}

/// For each source tile, whether all its pixels are `grey`.
std::vector<std::uint8_t> UniformTiles(const cv::Mat& source, unsigned char grey, int tileCols, int tileRows)
{
    std::vector<std::uint8_t> uniform(static_cast<std::size_t>(tileCols) * tileRows, 1);
    cv::parallel_for_(cv::Range(0, tileRows), [&](const cv::Range& band) {
        std::vector<std::uint8_t> differs(static_cast<std::size_t>(tileCols));
        for (int tileRow = band.start; tileRow < band.end; ++tileRow) {
            std::fill(differs.begin(), differs.end(), 0);
            const int last = std::min((tileRow + 1) * kBlock, source.rows);
            for (int y = tileRow * kBlock; y < last; ++y) {
                const unsigned char* row = source.ptr<unsigned char>(y);
                for (int tile = 0; tile < tileCols; ++tile) {
                    const int end = std::min((tile + 1) * kBlock, source.cols);
                    unsigned char difference = 0;
                    for (int x = tile * kBlock; x < end; ++x)
                        difference |= static_cast<unsigned char>(row[x] ^ grey);
                    differs[tile] |= difference;
                }
            }
            for (int tile = 0; tile < tileCols; ++tile)
                uniform[static_cast<std::size_t>(tileRow) * tileCols + tile] = differs[tile] == 0;
        }
    });
    return uniform;
}

/// The source position and the weight table of each pixel of the blocks in one remap.
using Positions = std::array<short, std::size_t{kMostBlocks} * kBlock * kBlock * 2>;
using Weights = std::array<std::uint16_t, std::size_t{kMostBlocks} * kBlock * kBlock>;

class BlockWarp {
public:
    BlockWarp(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& matrix, int interpolation,
              unsigned char background)
        : source_(source), target_(target), m_(InverseAsWarpAffine(matrix)), interpolation_(interpolation),
          background_(background), tileCols_((source.cols + kBlock - 1) / kBlock),
          tileRows_((source.rows + kBlock - 1) / kBlock)
    {
        adelta_.resize(static_cast<std::size_t>(target.cols));
        bdelta_.resize(static_cast<std::size_t>(target.cols));
        for (int x = 0; x < target.cols; ++x) {
            adelta_[x] = cv::saturate_cast<int>(m_(0, 0) * x * kAbScale);
            bdelta_[x] = cv::saturate_cast<int>(m_(1, 0) * x * kAbScale);
        }
        // The padding of a scan is the grey of its corner.
        padding_ = source.at<unsigned char>(0, 0);
        fill_ = UniformResult(padding_, interpolation);
        if (fill_)
            uniformTiles_ = UniformTiles(source, padding_, tileCols_, tileRows_);
    }

    void Run() const
    {
        const int bands = (target_.rows + kBlock - 1) / kBlock;
        cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
            // On the stack: buffers on the heap of each worker would stay with its arena.
            Positions xy;
            Weights alpha;
            for (int band = range.start; band < range.end; ++band)
                WarpBand(band * kBlock, std::min((band + 1) * kBlock, target_.rows), xy, alpha);
        });
    }

private:
    /// Whether every pixel of the target block reads only source tiles of the padding's grey.
    bool ReadsOnlyPadding(int left, int top, int right, int bottom) const
    {
        double minX = 0;
        double maxX = 0;
        double minY = 0;
        double maxY = 0;
        bool first = true;
        for (const int x : {left, right - 1}) {
            for (const int y : {top, bottom - 1}) {
                const double sx = m_(0, 0) * x + m_(0, 1) * y + m_(0, 2);
                const double sy = m_(1, 0) * x + m_(1, 1) * y + m_(1, 2);
                minX = first ? sx : std::min(minX, sx);
                maxX = first ? sx : std::max(maxX, sx);
                minY = first ? sy : std::min(minY, sy);
                maxY = first ? sy : std::max(maxY, sy);
                first = false;
            }
        }
        const double x0 = std::floor(minX) - kReach - kSlack;
        const double x1 = std::floor(maxX) + kReach + kSlack;
        const double y0 = std::floor(minY) - kReach - kSlack;
        const double y1 = std::floor(maxY) + kReach + kSlack;
        if (x0 < 0 || y0 < 0 || x1 >= source_.cols || y1 >= source_.rows)
            return false;
        for (int row = static_cast<int>(y0) / kBlock; row <= static_cast<int>(y1) / kBlock; ++row) {
            for (int col = static_cast<int>(x0) / kBlock; col <= static_cast<int>(x1) / kBlock; ++col) {
                if (!uniformTiles_[static_cast<std::size_t>(row) * tileCols_ + col])
                    return false;
            }
        }
        return true;
    }

    void WarpBand(int top, int bottom, Positions& xy, Weights& alpha) const
    {
        for (int left = 0; left < target_.cols;) {
            int right = std::min(left + kBlock, target_.cols);
            if (fill_ && ReadsOnlyPadding(left, top, right, bottom)) {
                target_(cv::Range(top, bottom), cv::Range(left, right)).setTo(*fill_);
                left = right;
                continue;
            }
            // The blocks that need interpolating, up to the next one that does not, go to one remap.
            while (right < target_.cols && right - left < kMostBlocks * kBlock &&
                   !(fill_ && ReadsOnlyPadding(right, top, std::min(right + kBlock, target_.cols), bottom)))
                right = std::min(right + kBlock, target_.cols);
            Interpolate(left, top, right, bottom, xy, alpha);
            left = right;
        }
    }

    /// As cv::warpAffine's own loop: the same positions from the same double operations, then cv::remap.
    void Interpolate(int left, int top, int right, int bottom, Positions& xy, Weights& alpha) const
    {
        const int width = right - left;
        const int height = bottom - top;
        for (int row = 0; row < height; ++row) {
            const int y = top + row;
            const int x0 = cv::saturate_cast<int>((m_(0, 1) * y + m_(0, 2)) * kAbScale) + kRoundDelta;
            const int y0 = cv::saturate_cast<int>((m_(1, 1) * y + m_(1, 2)) * kAbScale) + kRoundDelta;
            short* positions = xy.data() + static_cast<std::size_t>(row) * width * 2;
            std::uint16_t* weights = alpha.data() + static_cast<std::size_t>(row) * width;
            for (int column = 0; column < width; ++column) {
                const int sx = (x0 + adelta_[left + column]) >> (kAbBits - cv::INTER_BITS);
                const int sy = (y0 + bdelta_[left + column]) >> (kAbBits - cv::INTER_BITS);
                positions[column * 2] = cv::saturate_cast<short>(sx >> cv::INTER_BITS);
                positions[column * 2 + 1] = cv::saturate_cast<short>(sy >> cv::INTER_BITS);
                weights[column] = static_cast<std::uint16_t>((sy & (cv::INTER_TAB_SIZE - 1)) * cv::INTER_TAB_SIZE +
                                                             (sx & (cv::INTER_TAB_SIZE - 1)));
            }
        }
        const cv::Mat map(height, width, CV_16SC2, xy.data());
        const cv::Mat weights(height, width, CV_16UC1, alpha.data());
        cv::Mat part = target_(cv::Range(top, bottom), cv::Range(left, right));
        cv::remap(source_, part, map, weights, interpolation_, cv::BORDER_CONSTANT, cv::Scalar(background_));
    }

    const cv::Mat& source_;
    cv::Mat& target_;
    cv::Matx23d m_;
    int interpolation_;
    unsigned char background_;
    int tileCols_;
    int tileRows_;
    std::vector<int> adelta_;
    std::vector<int> bdelta_;
    unsigned char padding_ = 0;
    std::optional<unsigned char> fill_;
    std::vector<std::uint8_t> uniformTiles_;
};

} // namespace

void WarpAffineInBlocks(const cv::Mat& source, cv::Mat& target, const cv::Matx23d& matrix, int interpolation,
                        unsigned char background)
{
    CV_Assert(source.type() == CV_8UC1 && target.type() == CV_8UC1 && !source.empty());
    CV_Assert(interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC);
    if (target.empty())
        return;
    BlockWarp(source, target, matrix, interpolation, background).Run();
}

} // namespace ZR
