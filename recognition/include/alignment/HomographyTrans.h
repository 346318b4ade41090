#pragma once

// Refines the alignment of a colour reference: points on the reference's edges are carried into the scan, the matching
// edge is sought near each, and homographies are fitted to the pairs. Images are 8-bit edge images with 0 for no edge,
// which is also what lies outside them. Matrices are 3 x 3 of doubles, and act on columns (x, y, 1).

#include "foundation/Rectangles.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

inline constexpr int SEARCH_P_STRIDE = 10;       ///< Pixels between the diagonals on which origins are sought.
inline constexpr unsigned HALF_SEARCH_LEN1 = 40; ///< How far the X and Y steps look to each side, in pixels.
inline constexpr unsigned HALF_SEARCH_LEN2 = 20; ///< How far the XY step looks.
inline constexpr int RANSAC_THRES = 5;           ///< The largest error of an inlier, in pixels.
inline constexpr int REPEAT_NUM = 1;             ///< The number of XY steps.

/// A point on an edge of the reference.
struct SearchOrigin {
    SearchOrigin(cv::Point point, std::vector<int> edgeOffsets) : pt(point), offsets(std::move(edgeOffsets)) {}

    cv::Point_<float> pt;
    std::vector<int> offsets; ///< Signed distances to at most two more edge pixels across the edge, such as a gap's.
};

/// The direction in which the scan is searched: across the edge.
enum LINE_TYPE : int { HOR_LINE = 0, VER_LINE = 1 };

class HomographyTrans {
public:
    /// Finds H such that H x H0 maps the reference paper onto the scan; `areas` are the patch areas on that paper.
    /// False, and H stays, where a step finds fewer than four pairs or they give no homography: the chart is not found.
    static bool ExecTrans(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, cv::Mat H0, cv::Mat& H);
    /// As ExecTrans, and returns the points, on the reference, of the pairs that its last step fitted H to, or
    /// nothing where ExecTrans gives false.
    static std::optional<std::vector<cv::Point2f>>
    ExecTransReaching(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, cv::Mat H0, cv::Mat& H);
    /// The same steps, each fitting an affine map to its pairs: a scan is an affine image of its print, and where
    /// the fitted homographies bend the areas, their perspective was taken from the scatter of the edges found.
    /// False, and H stays, as for ExecTrans.
    static bool ExecAffineTrans(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, cv::Mat H0, cv::Mat& H);
};

/// How far the map H (3 x 3, on columns (x, y, 1)) moves a point of the rectangles from where the affine map nearest
/// to it over them puts that point, at most, in pixels of its image: what its perspective bends them by. The
/// rectangles are sampled at tenths of their sides; none gives 0, and a map whose horizon crosses them infinity.
double LargestPerspective(const cv::Mat& H, const std::vector<ZR::ImageRect>& areas);

/// How far the map H moves a point of the rectangles, each shrunk by `inset` on every side, from where the affine map
/// nearest to it over the points `pairs` (on the reference) puts that point, at most, in pixels of its image: what its
/// perspective bends them by beyond the places where its pairs were found. 0 where the box round the pairs is
/// narrower or lower than a pixel; infinity where H's horizon crosses them.
double PerspectiveBeyond(const cv::Mat& H, const std::vector<ZR::ImageRect>& areas,
                         const std::vector<cv::Point2f>& pairs, double inset);

/// How far apart the maps H and G put a point of the rectangles, each shrunk by `inset` on every side, at most, in
/// pixels of their image; infinity where the horizon of either crosses them.
double FarthestApart(const cv::Mat& H, const cv::Mat& G, const std::vector<ZR::ImageRect>& areas, double inset);

/// How many of the points on the reference's edges in the areas, carried into the scan by H (from the reference's
/// paper), find an edge of the scan within `reach` pixels across them: how well H lays the reference on the print.
/// Two maps counted so are judged on the same edges, whatever pairs each was fitted to.
std::size_t EdgesMet(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, const cv::Mat& H, unsigned reach);

/// Append the origins on horizontal edges to `yList`, and those on vertical edges to `xList`.
void FindSearchOriginsOnGap(cv::Mat img, std::vector<ZR::ImageRect> areas, std::vector<SearchOrigin>& yList,
                            std::vector<SearchOrigin>& xList);
void _FindSearchOriginsOnGapInOneArea(cv::Mat img, ZR::ImageRect area, std::vector<SearchOrigin>& yList,
                                      std::vector<SearchOrigin>& xList);

/// One step: maps the origins by H, keeps those whose edge is found within `halfLen`, and fits `Hout` to the pairs.
/// Returns a column with 1 for each inlier and 0 for each outlier, the pairs of `xList` first.
/// Throws cv::Error::StsAssert, and `Hout` stays, when the pairs are fewer than four or give no homography.
cv::Mat SingleTrans_DirectionX(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& xList, cv::Mat& Hout,
                               unsigned halfLen);
cv::Mat SingleTrans_DirectionY(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& yList, cv::Mat& Hout,
                               unsigned halfLen);
cv::Mat SingleTrans_DirectionXY(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& yList,
                                std::vector<SearchOrigin>& xList, cv::Mat& Hout, unsigned halfLen);

/// Maps the origins and rounds them, halves to even. One that is sent beyond the range of int is dropped.
void TransPoints(cv::Mat H, std::vector<SearchOrigin>& origins);

/// Appends to `found` where each origin's pattern of edges lies within `halfLen` of it. Drops the origins for which
/// there is no such place, and those nearer than `halfLen` to a border.
void SearchNeighborsAndFilterInvalidPoints(LINE_TYPE type, unsigned halfLen, cv::Mat img,
                                           std::vector<SearchOrigin>& origins, std::vector<cv::Point2f>& found);

/// The middle of the first run of the brightest pixels within `halfLen` of (x, y); (-1, -1) when they are below 10.
cv::Point2f findMaxPositionOnHorLine(const cv::Mat& img, int x, int y, int halfLen);
cv::Point2f findMaxPositionOnVerLine(const cv::Mat& img, int x, int y, int halfLen);

/// The positions of the first list, then those of the second.
std::vector<cv::Point2f> CombineAndMakePointVector(std::vector<SearchOrigin> first, std::vector<SearchOrigin> second);
