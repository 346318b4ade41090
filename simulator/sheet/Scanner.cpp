/*
 * Simulates how a contact image sensor reads some lines of a page. Read projects the print on bare
 * paper, puts backing and edge shadow round it and blurs the result; only then come column gains,
 * streaks and noise, which belong to the sensor and so must stay unblurred. Line numbers are those
 * of the whole scan, so that a piece read alone gets the streaks and noise that it has in a full
 * read.
 */
#include "sheet/Scanner.h"

#include "sheet/Random.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

/// The outline of the paper, seen from one scan line.
class PaperOnLine {
public:
    // Paper coordinates count from the middle of the first pixel, half a pixel inside the edge.
    // Adding 0.5 makes up for that, so start_ is measured from the middle of the paper.
    PaperOnLine(cv::Size paper, const cv::Matx23d& scanToPaper, int line)
        : halfSize_(paper.width / 2.0, paper.height / 2.0),
          start_(scanToPaper * cv::Vec3d(0, line, 1) - halfSize_ + cv::Vec2d(0.5, 0.5)),
          step_(scanToPaper(0, 0), scanToPaper(1, 0))
    {
    }

    /// How far a column lies outside the paper's edge; negative on the paper.
    double Distance(int column) const
    {
        const cv::Vec2d point = start_ + step_ * column;
        // Beyond a corner the larger of the two distances counts, not the diagonal.
        return std::max(std::abs(point[0]) - halfSize_[0], std::abs(point[1]) - halfSize_[1]);
    }

    /// The columns at no more than that distance.
    cv::Range Within(double distance, int columns) const
    {
        double first = 0;
        double last = columns - 1;
        // Each axis allows the columns where abs(start + step * column) is at most reach, and the
        // result is what both allow. With a start of -60, a step of 1 and a reach of 50 these are
        // columns 10 to 110.
        for (const int axis : {0, 1}) {
            const double reach = halfSize_[axis] + distance;
            if (step_[axis] != 0) {
                const double middle = -start_[axis] / step_[axis];
                first = std::max(first, middle - reach / std::abs(step_[axis]));
                last = std::min(last, middle + reach / std::abs(step_[axis]));
            } else if (std::abs(start_[axis]) > reach) {
                return {0, 0};
            }
        }
        return first <= last ? cv::Range(cvCeil(first), cvFloor(last) + 1) : cv::Range(0, 0);
    }

private:
    // Must stay declared before start_, whose initialiser reads it.
    cv::Vec2d halfSize_;
    cv::Vec2d start_; // column 0, from the middle of the paper
    cv::Vec2d step_;
};

/// Draws the print where it lies in the given lines. Bare paper stands in for everything round it.
cv::Mat ProjectPrint(const Scanner& scanner, const Page& page, cv::Matx23d pageToScan, cv::Range lines)
{
    cv::Mat print = page.Render({{}, page.size}, CV_8UC1);
    // White 255 becomes paperLevel and black 0 becomes blackLevel, which are 220 and 8 by default.
    print.convertTo(print, CV_8U, (scanner.paperLevel - scanner.blackLevel) / 255, scanner.blackLevel);

    pageToScan(1, 2) -= lines.start;
    std::vector<cv::Point2f> corners;
    for (const cv::Point2d& corner : CornersOf(cv::Rect2d(-1, -1, page.size.width + 2, page.size.height + 2)))
        corners.emplace_back(cv::Point2d(pageToScan * cv::Vec3d(corner.x, corner.y, 1)));

    cv::Mat image(lines.size(), scanner.columns, CV_8UC1, cv::Scalar(scanner.paperLevel));
    if (const cv::Rect covered = cv::boundingRect(corners) & cv::Rect({}, image.size()); !covered.empty()) {
        pageToScan(0, 2) -= covered.x;
        pageToScan(1, 2) -= covered.y;
        cv::warpAffine(print, image(covered), pageToScan, covered.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(scanner.paperLevel));
    }
    return image;
}

void AddBacking(const Scanner& scanner, cv::Mat& image, cv::Size paper, const cv::Matx23d& paperToScan, int firstLine)
{
    cv::Matx23d scanToPaper;
    cv::invertAffineTransform(paperToScan, scanToPaper);
    const auto backing = cv::saturate_cast<uchar>(scanner.backingLevel);
    for (int y = 0; y < image.rows; ++y) {
        const PaperOnLine outline(paper, scanToPaper, firstLine + y);
        // Outside touched a pixel is pure backing and inside covered it is pure paper, so only the
        // columns between need blending. On a line that misses the paper touched is empty, and the
        // two fills cover the whole line.
        const cv::Range touched = outline.Within(scanner.shadowWidth + 0.5, image.cols);
        const cv::Range covered = outline.Within(-0.5, image.cols);
        uchar* const line = image.ptr(y);
        std::fill(line, line + touched.start, backing);
        std::fill(line + touched.end, line + image.cols, backing);

        const auto blend = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const double distance = outline.Distance(x);
                // What neither paper nor backing takes of the pixel is shadow. With a shadow 3
                // wide, a pixel at distance 0 is half paper and half shadow: 110 + 75 = 185 for
                // levels 220 and 150.
                const double onPaper = std::clamp(0.5 - distance, 0.0, 1.0);
                const double onBacking = std::clamp(0.5 + distance - scanner.shadowWidth, 0.0, 1.0);
                line[x] = cv::saturate_cast<uchar>(onPaper * line[x] + onBacking * scanner.backingLevel +
                                                   (1 - onPaper - onBacking) * scanner.shadowLevel);
            }
        };
        blend(touched.start, covered.empty() ? touched.end : covered.start);
        if (!covered.empty())
            blend(covered.end, touched.end);
    }
}

/// A slow ripple of the lamp and a scatter of the sensor's elements; they are the same in every scan.
void ApplyColumnGains(cv::Mat& image, double unevenness)
{
    // Gains are kept as bytes in which 200 stands for 1. A deviation of 0.2 gives at most 240,
    // which still fits.
    constexpr double kUnitGain = 200;
    constexpr double kRipplePeriod = 900;
    constexpr double kRippleShare = 0.7;
    // A default generator starts from the same state each time, so the gains repeat in every call.
    cv::RNG random;
    cv::Mat1b gains(1, image.cols);
    for (int x = 0; x < image.cols; ++x) {
        const double deviation = kRippleShare * std::sin(2 * std::numbers::pi * x / kRipplePeriod) +
                                 (1 - kRippleShare) * random.uniform(-1.0, 1.0);
        gains(x) = cv::saturate_cast<uchar>(kUnitGain * (1 + unevenness * deviation));
    }
    for (int y = 0; y < image.rows; ++y)
        cv::multiply(image.row(y), gains, image.row(y), 1 / kUnitGain);
}

void ApplyStreak(cv::Mat& image, const Streak& streak, int firstLine)
{
    // Taking the larger line first keeps the default firstLine, the smallest int, out of the
    // subtraction, which would overflow.
    const int top = std::max(streak.firstLine, firstLine) - firstLine;
    const cv::Rect part = cv::Rect(streak.column, top, streak.width, image.rows) & cv::Rect({}, image.size());
    if (!part.empty())
        image(part) *= streak.gain;
}

/// Each line takes a stretch of one pool of noise, which is many times quicker than a draw for every pixel.
void AddNoise(cv::Mat& image, double sigma, int firstLine, unsigned seed)
{
    constexpr int kStretches = 1 << 16;
    cv::Mat1f pool(1, kStretches + image.cols);
    RandomStream(seed).fill(pool, cv::RNG::NORMAL, 0, sigma);
    cv::Mat brighter;
    cv::Mat darker;
    // Bytes cannot hold negative noise, so it is split by sign: -2.3 gives 0 in brighter and 2 in
    // darker.
    pool.convertTo(brighter, CV_8U);
    pool.convertTo(darker, CV_8U, -1);

    for (int y = 0; y < image.rows; ++y) {
        cv::RNG random = RandomStream(seed, firstLine + y);
        random.next();
        const int start = random.uniform(0, kStretches);
        cv::Mat line = image.row(y);
        line += brighter.colRange(start, start + image.cols);
        line -= darker.colRange(start, start + image.cols);
    }
}

} // namespace

Scanner Scanner::ShadowLine()
{
    Scanner scanner;
    scanner.name = "shadow line";
    scanner.backingLevel = scanner.paperLevel + 2;
    scanner.shadowWidth = 3;
    return scanner;
}

Scanner Scanner::Flawless() const
{
    Scanner scanner = *this;
    // Streaks, levels and shadow stay as they are.
    scanner.blur = scanner.noise = scanner.unevenness = 0;
    return scanner;
}

double Scanner::LevelOf(Rgb colour) const
{
    return blackLevel + colour.Mean() * (paperLevel - blackLevel) / 255;
}

Rgb Scanner::InkFor(double level) const
{
    // Undoes LevelOf: with the default levels 114.4 gives 128. Levels beyond black or paper end at
    // 0 or 255.
    return Rgb::Grey(cv::saturate_cast<uchar>((level - blackLevel) * 255 / (paperLevel - blackLevel)));
}

cv::Mat Scanner::Read(const Page& page, const Placement& placement, cv::Range lines, unsigned seed) const
{
    if (lines.end <= lines.start)
        return {};

    // The optics also see a little of the lines before and after.
    const int reach = cvCeil(3 * blur);
    const cv::Range lit(lines.start - reach, lines.end + reach);
    cv::Mat light = ProjectPrint(*this, page, placement.pageToScan, lit);
    AddBacking(*this, light, page.size, placement.paperToScan, lit.start);
    if (blur > 0)
        cv::GaussianBlur(light, light, {2 * reach + 1, 2 * reach + 1}, blur);

    // The extra lines gave the blur real neighbours at both ends and are now cut off. With a blur
    // of 1 there are 3 at each end, the radius of the 7 x 7 kernel.
    cv::Mat image = light.rowRange(reach, reach + lines.size()).clone();
    if (unevenness > 0)
        ApplyColumnGains(image, unevenness);
    for (const Streak& streak : streaks)
        ApplyStreak(image, streak, lines.start);
    if (noise > 0)
        AddNoise(image, noise, lines.start, seed);
    return image;
}

} // namespace sim
