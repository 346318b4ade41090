#include "patches/HoughLineDetection.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/ByteChunks.h"
#include "foundation/Parameters.h"
#include "foundation/Radians.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace {

std::uint16_t ToWord(double value)
{
    return static_cast<std::uint16_t>(ZR::TruncateToInt(value));
}

/// The normal of the lines of one theta column.
struct Direction {
    double cos;
    double sin;
};

/// `count` directions from `start` on, each turned from the one before by `step` degrees.
std::vector<Direction> MakeDirections(double start, double step, int count)
{
    const Direction turn{std::cos(ZR::Radians(step)), std::sin(ZR::Radians(step))};
    std::vector<Direction> directions(count);
    Direction next{std::cos(ZR::Radians(start)), std::sin(ZR::Radians(start))};
    for (Direction& direction : directions) {
        direction = next;
        next = {turn.cos * direction.cos - turn.sin * direction.sin,
                turn.cos * direction.sin + turn.sin * direction.cos};
    }
    return directions;
}

/// One vote in each of the cells.
void CountVotes(std::uint16_t* votes, std::span<const unsigned> cells)
{
    // A vote is a load and an increment: unrolled, the loop's own count and test no longer take a third of it.
#pragma GCC unroll 8
    for (const unsigned cell : cells)
        ++votes[cell];
}

/// Casts the votes of edge pixels into a histogram of the detector's geometry.
class Ballot {
public:
    Ballot(const HoughLineDetection& hough, std::vector<Direction> directions, cv::Mat& houghHist)
        : hough_(hough), directions_(std::move(directions)), houghHist_(houghHist), cos_(directions_.size()),
          sin_(directions_.size()), cells_(directions_.size())
    {
        for (std::size_t theta = 0; theta < directions_.size(); ++theta) {
            cos_[theta] = directions_[theta].cos;
            sin_[theta] = directions_[theta].sin;
        }
    }

    /// Casts the votes of every pixel, CastInBlock() for blocks of directions in parallel. The same votes as casting
    /// them pixel by pixel: each direction has its column of the histogram to itself, and a count comes out the same
    /// in any order.
    void CastAll(const std::vector<cv::Point>& pixels)
    {
        constexpr int kDirectionsPerBlock = 32; // a multiple of the four that are computed at a time
        const int columns = static_cast<int>(cos_.size());
        const int blocks = ZR::IsLogOpen() ? 1 : (columns + kDirectionsPerBlock - 1) / kDirectionsPerBlock;
        cv::parallel_for_(cv::Range(0, blocks), [&](const cv::Range& range) {
            const int first = range.start * kDirectionsPerBlock;
            const int last = blocks == 1 ? columns : std::min(columns, range.end * kDirectionsPerBlock);
            for (const cv::Point pixel : pixels)
                CastInBlock(pixel, first, last);
        });
    }

    /// Casts one vote for each direction of [first, last), the cells all computed first so that they vectorise. The
    /// same votes as CastOneByOne(), since each row comes from the same double operations in the same order.
    void CastInBlock(cv::Point pixel, int first, int last)
    {
        const double dx = pixel.x - hough_.originX;
        const double dy = pixel.y - hough_.originY;
        const auto begin = static_cast<std::size_t>(first);
        const auto end = static_cast<std::size_t>(last);
        if (!Cells(cos_.data() + begin, sin_.data() + begin, end - begin, dx, dy, hough_.resolutionRho,
                   hough_.originIndexRho, houghHist_.rows, static_cast<unsigned>(cos_.size()),
                   static_cast<unsigned>(begin), cells_.data() + begin)) {
            CastOneByOne(pixel, begin, end); // its own rounding and report of a vote beyond the histogram
            return;
        }
        CountVotes(houghHist_.ptr<std::uint16_t>(), std::span(cells_).subspan(begin, end - begin));
    }

    void CastOneByOne(cv::Point pixel) { CastOneByOne(pixel, 0, directions_.size()); }

    void CastOneByOne(cv::Point pixel, std::size_t first, std::size_t last)
    {
        const double dx = pixel.x - hough_.originX;
        const double dy = pixel.y - hough_.originY;
        const double resolution = hough_.resolutionRho;
        const double origin = hough_.originIndexRho;
        const double rows = houghHist_.rows;
        const std::size_t columns = directions_.size();
        auto* const votes = houghHist_.ptr<std::uint16_t>();

        for (std::size_t theta = first; theta < last; ++theta) {
            const double rho = dy * directions_[theta].sin + dx * directions_[theta].cos;
            const double place = resolution * rho + origin;
            // Well inside the histogram a cast rounds just as well, and is much cheaper.
            const bool inside = place >= 0 && place + 0.5 < rows;
            // NOLINTNEXTLINE(bugprone-incorrect-roundings)
            const int row = inside ? static_cast<int>(place + 0.5) : NearestRow(place, rho, theta, pixel);
            ++votes[static_cast<std::size_t>(row) * columns + theta];
        }
    }

private:
    [[gnu::cold]] int NearestRow(double place, double rho, std::size_t theta, cv::Point pixel) const
    {
        const int row = ZR::RoundToInt(place);
        if (row >= 0 && row < houghHist_.rows)
            return row;
        const Direction& direction = directions_[theta];
        ZR_ASSERT_AS(false, "(unsigned)index_rho < (unsigned)houghHist.rows");
        ZR_LOG("houghHist[rows:%d cols:%d] index_rho:%d index_theta:%u\n", houghHist_.rows, houghHist_.cols, row,
               static_cast<unsigned>(theta));
        ZR_LOG("direction[angle:%G(degree) cos:%G sin:%G]\n",
               std::atan2(direction.sin, direction.cos) * ZR::kDegreesPerRadian, direction.cos, direction.sin);
        ZR_LOG("rho:%G col:%d row:%d OX_:%d OY_:%d\n", rho, pixel.x, pixel.y, hough_.originX, hough_.originY);
        Log_flush(true);
        return std::clamp(row, 0, houghHist_.rows - 1);
    }

    /// Each direction's cell of the histogram for one pixel, row * columns + direction, the row as CastOneByOne()
    /// computes it; false if one lies outside the histogram. `first` is the direction of the first of them. Four
    /// directions at a time: each lane does the same double operations in the same order as the plain loop.
    static bool Cells(const double* cos, const double* sin, std::size_t count, double dx, double dy, double resolution,
                      double origin, double rows, unsigned columns, unsigned first, unsigned* out)
    {
        // Chosen by hand rather than by an indirect function, whose resolver would run before a sanitizer is ready.
        static const auto cellsOfThisMachine = __builtin_cpu_supports("avx2") ? CellsWithAvx2 : CellsWithBaseline;
        return cellsOfThisMachine(cos, sin, count, dx, dy, resolution, origin, rows, columns, first, out);
    }

    [[gnu::target("avx2")]] static bool CellsWithAvx2(const double* cos, const double* sin, std::size_t count,
                                                      double dx, double dy, double resolution, double origin,
                                                      double rows, unsigned columns, unsigned first, unsigned* out)
    {
        return CellsOf(cos, sin, count, dx, dy, resolution, origin, rows, columns, first, out);
    }

    static bool CellsWithBaseline(const double* cos, const double* sin, std::size_t count, double dx, double dy,
                                  double resolution, double origin, double rows, unsigned columns, unsigned first,
                                  unsigned* out)
    {
        return CellsOf(cos, sin, count, dx, dy, resolution, origin, rows, columns, first, out);
    }

    [[gnu::always_inline]] static inline bool CellsOf(const double* cos, const double* sin, std::size_t count,
                                                      double dx, double dy, double resolution, double origin,
                                                      double rows, unsigned columns, unsigned first, unsigned* out)
    {
        using Doubles = double __attribute__((vector_size(32)));
        using Masks = long long __attribute__((vector_size(32)));
        using Ints = int __attribute__((vector_size(16)));
        using Words = unsigned __attribute__((vector_size(16))); // a cell of a row outside wraps, and is not used

        std::size_t theta = 0;
        Masks inside = {-1, -1, -1, -1};
        Words direction = Words{0, 1, 2, 3} + first;
        for (; theta + 4 <= count; theta += 4) {
            Doubles sines;
            Doubles cosines;
            std::memcpy(&sines, sin + theta, sizeof sines);
            std::memcpy(&cosines, cos + theta, sizeof cosines);
            const Doubles rho = dy * sines + dx * cosines;
            const Doubles place = resolution * rho + origin;
            const Doubles rounded = place + 0.5;
            inside &= (place >= 0) & (rounded < rows);
            const Ints row = __builtin_convertvector(rounded, Ints); // truncates, as static_cast does
            const Words cell = __builtin_convertvector(row, Words) * columns + direction;
            std::memcpy(out + theta, &cell, sizeof cell);
            direction += 4;
        }
        bool allInside = inside[0] && inside[1] && inside[2] && inside[3];
        for (; theta < count; ++theta) {
            const double rho = dy * sin[theta] + dx * cos[theta];
            const double place = resolution * rho + origin;
            allInside = allInside && place >= 0 && place + 0.5 < rows;
            // NOLINTNEXTLINE(bugprone-incorrect-roundings)
            const int row = static_cast<int>(place + 0.5);
            out[theta] = static_cast<unsigned>(row) * columns + first + static_cast<unsigned>(theta);
        }
        return allInside;
    }

    const HoughLineDetection& hough_;
    std::vector<Direction> directions_;
    cv::Mat& houghHist_;
    std::vector<double> cos_;
    std::vector<double> sin_;
    std::vector<unsigned> cells_;
};

} // namespace

HoughLineDetection::HoughLineDetection(LINE_ORIENTATION lineOrientation)
    : orientation(lineOrientation), resolutionTheta(ToWord(1.0 / gl_ddTheta)), resolutionRho(ToWord(1.0 / gl_ddRho)),
      thetaRange(ToWord(gl_dThetaRangeHor)), thresElection(gl_dThres_Election1),
      thresSameEdgeWidth(resolutionRho * gl_dThres_SameEdgeWidth), thresP0Num(gl_dThres_p0Num),
      thresIndexTheta(resolutionTheta * gl_dThetaLevel2)
{
}

void HoughLineDetection::TransformToHoughHist(const cv::Mat& linesImg, double angle, cv::Mat& houghHist,
                                              LINE_ORIENTATION lineOrientation)
{
    Vote(linesImg, angle, houghHist, lineOrientation, false);
}

void HoughLineDetection::TransformToHoughHistPlain(const cv::Mat& linesImg, double angle, cv::Mat& houghHist,
                                                   LINE_ORIENTATION lineOrientation)
{
    Vote(linesImg, angle, houghHist, lineOrientation, true);
}

void HoughLineDetection::Vote(const cv::Mat& linesImg, double angle, cv::Mat& houghHist,
                              LINE_ORIENTATION lineOrientation, bool oneByOne)
{
    const bool horizontal = lineOrientation == kHorizontal;
    const LogScope trace(__func__, LogExit::None, "%s(%c) start\n", __func__, horizontal ? 'H' : 'V');
    ZR_ASSERT_AS(linesImg.type() == CV_8UC1, "linesImg.type() == CV_8UC1");
    if (linesImg.type() != CV_8UC1)
        ZR_LOG("linesImg.type() == %d\n", linesImg.type());

    const int across = horizontal ? linesImg.rows : linesImg.cols;
    const int along = horizontal ? linesImg.cols : linesImg.rows;
    originX = static_cast<std::uint16_t>(linesImg.cols / 2);
    originY = static_cast<std::uint16_t>(linesImg.rows / 2);
    numRho = ToWord(resolutionRho * (across + along * std::tan(ZR::Radians(thetaRange))));
    numTheta = static_cast<std::uint16_t>(2 * thetaRange * resolutionTheta + 1);
    originIndexTheta = numTheta / 2;
    originIndexRho = numRho / 2;
    baseAngle = angle;
    houghHist = cv::Mat(numRho, numTheta, CV_16UC1, cv::Scalar(0));

    const double start = angle + (horizontal ? 90.0 : 0.0) - static_cast<double>(originIndexTheta) / resolutionTheta;
    const double step = 1.0 / resolutionTheta;
    ZR_LOG("OX:%u OY:%u OIR:%u OIT:%u ResRho:%G 1/ResTheta:%G\n", originX, originY, originIndexRho, originIndexTheta,
           static_cast<double>(resolutionRho), step);

    Ballot ballot(*this, MakeDirections(start, step, numTheta), houghHist);
    std::vector<cv::Point> voters;
    for (int y = 0; y < linesImg.rows && numRho > 0; y += stepY) {
        const auto* pixels = linesImg.ptr<std::uint8_t>(y);
        for (int x = 0; x < linesImg.cols; x += stepX) {
            // Edge lines are thin: most chunks of a row hold none of their pixels, and are passed over at once.
            while (stepX == 1 && x % ZR::kByteChunk == 0 && x + ZR::kByteChunk <= linesImg.cols &&
                   !ZR::ChunkHoldsNonZero(pixels + x))
                x += ZR::kByteChunk;
            if (x >= linesImg.cols)
                break;
            if (pixels[x] != 0 && oneByOne)
                ballot.CastOneByOne({x, y});
            else if (pixels[x] != 0)
                voters.emplace_back(x, y);
        }
    }
    ballot.CastAll(voters);
    ZR_LOG("%s end (elapsed:%G(s))\n", __func__, trace.Elapsed());
}
