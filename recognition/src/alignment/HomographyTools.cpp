/*
 * Draws edge searches for inspection, repeats the joint alignment step with a shrinking reach, and
 * turns a 3x3 homography into a log, a check of its shift or an affine map. The drawing functions
 * work on a fresh colour copy, so the grey input keeps its pixels. RepeatTrans drives
 * SingleTrans_DirectionXY and hands on the inlier mask of its last pass.
 */
#include "alignment/HomographyTools.h"

#include "ProjectPoint.h"
#include "foundation/Numeric.h"
#include "foundation/SafeFile.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace {

// Unit colours in OpenCV's blue, green, red order; the drawing code multiplies them by a shade, so
// red at 250 becomes (0, 0, 250).
const cv::Scalar kBlue(1, 0, 0);
const cv::Scalar kRed(0, 0, 1);

cv::Mat ColourCopy(const cv::Mat& grey)
{
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

cv::Point PixelOf(cv::Point2f p)
{
    return {ZR::TruncateToInt(p.x), ZR::TruncateToInt(p.y)};
}

void DrawStrokes(cv::Mat& figure, const std::vector<SearchOrigin>& origins, cv::Point half, const cv::Scalar& hue)
{
    constexpr double kShade = 250;
    for (const SearchOrigin& origin : origins)
        cv::line(figure, PixelOf(origin.pt) - half, PixelOf(origin.pt) + half, hue * kShade);
}

void DrawPairs(cv::Mat& figure, const std::vector<SearchOrigin>& origins, const std::vector<cv::Point2f>& found,
               const cv::Scalar& hue)
{
    constexpr double kLineShade = 100;
    constexpr double kOriginShade = 150;
    constexpr double kFoundShade = 255;
    constexpr int kRadius = 2;
    // The index ties a found point to its origin, so both lists must be in the same order; at()
    // throws where there are fewer origins than found points.
    for (std::size_t i = 0; i < found.size(); ++i) {
        const cv::Point from = PixelOf(origins.at(i).pt);
        const cv::Point to = PixelOf(found[i]);
        cv::line(figure, from, to, hue * kLineShade);
        cv::circle(figure, from, kRadius, hue * kOriginShade);
        cv::circle(figure, to, kRadius, hue * kFoundShade, cv::FILLED);
    }
}

} // namespace

cv::Mat GetSearchOriginsFig(cv::Mat img, std::vector<SearchOrigin> first, std::vector<SearchOrigin> second)
{
    constexpr int kHalfStroke = 5;
    cv::Mat figure = ColourCopy(img);
    DrawStrokes(figure, first, {0, kHalfStroke}, kRed);
    DrawStrokes(figure, second, {kHalfStroke, 0}, kBlue);
    return figure;
}

cv::Mat GetFoundNeighborsFig(cv::Mat img, std::vector<SearchOrigin> first, std::vector<SearchOrigin> second,
                             const std::vector<cv::Point2f>& foundFirst, const std::vector<cv::Point2f>& foundSecond)
{
    cv::Mat figure = ColourCopy(img);
    DrawPairs(figure, second, foundSecond, kBlue);
    DrawPairs(figure, first, foundFirst, kRed);
    return figure;
}

cv::Mat RepeatTrans(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& yList, std::vector<SearchOrigin>& xList,
                    cv::Mat& Hout, unsigned halfLen)
{
    constexpr int kPasses = 5;
    constexpr double kShrink = 0.9;
    cv::Mat inliers;
    for (int pass = 0; pass < kPasses; ++pass) {
        inliers = SingleTrans_DirectionXY(scan, H, yList, xList, H, halfLen);
        // The product is truncated, so a first reach of 20 is followed by 18, 16, 14 and 12 over
        // the five passes.
        halfLen = static_cast<unsigned>(halfLen * kShrink);
    }
    Hout = H;
    return inliers;
}

void SaveLogHomoTrans(cv::Mat mask, cv::Mat H, std::string path)
{
    int inliers = 0;
    for (int row = 0; row < mask.rows; ++row)
        inliers += *mask.ptr(row) == 1;

    std::ostringstream file;
    file << "SEARCH_P_STRIDE:  " << SEARCH_P_STRIDE << std::endl;
    file << "HALF_SEARCH_LEN1: " << HALF_SEARCH_LEN1 << std::endl;
    file << "REPEAT_NUM:       " << REPEAT_NUM << std::endl;
    file << "RANSAC_THRES:     " << RANSAC_THRES << std::endl;
    file << "num of points:    " << mask.rows << std::endl;
    file << "num of inliers    " << inliers * 100.0 / mask.rows << " [%]" << std::endl;
    file << "homography matrix:" << std::endl;
    file << H << std::endl;
    ZR::ReplaceFile(path, file.str());
}

bool CheckHomoMat(cv::Mat H, unsigned limit)
{
    // The limit itself passes, and a NaN entry fails because its comparison is false.
    return std::abs(H.at<double>(0, 2)) <= limit && std::abs(H.at<double>(1, 2)) <= limit;
}

cv::Mat GetPseudoAffineMat(cv::Mat H)
{
    const cv::Matx33d homography = H;
    // Three points that are not on one line fix an affine map, so the result agrees with the
    // homography at these three and can differ elsewhere, the origin included.
    const std::array<cv::Point2f, 3> points{{{1, 0}, {0, 1}, {1, 1}}};
    std::array<cv::Point2f, 3> images;
    std::ranges::transform(points, images.begin(), [&](cv::Point2f p) { return ZR::ProjectPoint(homography, p); });
    return cv::getAffineTransform(points.data(), images.data());
}

cv::Mat HomographyToAffine(cv::Mat H)
{
    // The parameter shares its data with the caller's matrix, so that one changes too. The upper
    // two rows stay as they are.
    H.row(2) = 0;
    H.at<double>(2, 2) = 1;
    return H;
}
