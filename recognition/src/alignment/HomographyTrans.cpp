/*
 * Refines the map between a reference edge image and a scan. Edge pixels met along diagonals of
 * the given areas become search origins, one list searched along X and one along Y. A step moves
 * them through a map, looks for the edge on a short line of the scan, and fits a map to the pairs
 * by RANSAC. The steps change the lists in place and pair points by index alone, so every filter
 * has to keep the order. Other functions count the edges a map meets, or measure its departure
 * from a straight map or from another one.
 */
#include "alignment/HomographyTrans.h"

#include "ProjectPoint.h"
#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"

#include <opencv2/calib3d.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

using ZR::Axis;

namespace {

constexpr int kLargestOffset = 25;
constexpr std::size_t kOffsetsPerOrigin = 2;
constexpr int kEdgeLevel = 10;
// A homography has eight degrees of freedom and a pair fixes two, hence four; the affine model,
// which could do with three, is held to the same number.
constexpr std::size_t kLeastPairs = 4;
const cv::Point2f kNotFound(-1, -1);

int PixelAt(const cv::Mat& img, cv::Point p)
{
    // Reading 0 outside the image lets neighbour tests and comb teeth run over the border, where
    // they count as no edge.
    return p.x >= 0 && p.x < img.cols && p.y >= 0 && p.y < img.rows ? img.at<unsigned char>(p) : 0;
}

cv::Point Step(Axis axis, int distance)
{
    return ZR::PointOn(axis, distance, 0);
}

/// The origin at an edge pixel, with the nearest other edge pixels along the axis.
SearchOrigin OriginAt(const cv::Mat& img, cv::Point at, Axis axis)
{
    // Nearer distances come first, and at equal distance the positive side, which matters for the
    // last free place: edges at +3, +7 and -7 give the offsets 3 and 7.
    std::vector<int> offsets;
    for (int distance = 1; distance <= kLargestOffset; ++distance) {
        for (const int offset : {distance, -distance}) {
            if (offsets.size() < kOffsetsPerOrigin && PixelAt(img, at + Step(axis, offset)) != 0)
                offsets.push_back(offset);
        }
    }
    return {at, std::move(offsets)};
}

cv::Point2f MiddleOfBrightestRun(const cv::Mat& img, cv::Point centre, Axis axis, int halfLen)
{
    const auto pixel = [&](int i) { return PixelAt(img, centre + Step(axis, i)); };
    int first = -halfLen;
    for (int i = first + 1; i <= halfLen; ++i) {
        if (pixel(i) > pixel(first))
            first = i;
    }
    if (pixel(first) < kEdgeLevel)
        return kNotFound;
    int last = first;
    while (last < halfLen && pixel(last + 1) == pixel(first))
        ++last;
    // With a halfLen of 3 and the values 0 0 9 200 200 0 0, first is 0 and last is 1, so the
    // middle lies half a pixel past the centre; halving as float keeps that half.
    return cv::Point2f(centre) + cv::Point2f(Step(axis, first + last)) * 0.5F;
}

/// The first place on the line at which a comb, with one tooth there and one at each offset, collects the most.
cv::Point BestCombPosition(const cv::Mat& img, cv::Point centre, Axis axis, int halfLen,
                           const std::vector<int>& offsets)
{
    cv::Point best;
    int bestScore = -1;
    for (int i = -halfLen; i <= halfLen; ++i) {
        const cv::Point at = centre + Step(axis, i);
        int score = PixelAt(img, at);
        // With the single offset 4, a lone pixel of 200 scores 200 and loses to two of 150 that
        // stand 4 apart and score 300, so the right spacing can outweigh brightness.
        for (const int offset : offsets)
            score += PixelAt(img, at + Step(axis, offset));
        if (score > bestScore) {
            best = at;
            bestScore = score;
        }
    }
    return best;
}

std::optional<cv::Point> FindEdge(const cv::Mat& img, const SearchOrigin& origin, Axis axis, unsigned halfLen)
{
    const cv::Point centre(ZR::TruncateToInt(origin.pt.x), ZR::TruncateToInt(origin.pt.y));
    // The reach has to fit on both axes, not just the searched one: with a halfLen of 10 and a
    // width of 100, x may run from 10 to 89. The 64-bit reach keeps a large halfLen from wrapping
    // in the sum, and once it fits here it also fits the int below.
    const auto fits = [reach = std::int64_t{halfLen}](int at, int size) { return at >= reach && at + reach < size; };
    if (!fits(centre.x, img.cols) || !fits(centre.y, img.rows) || origin.offsets.size() > kOffsetsPerOrigin)
        return std::nullopt;

    const int reach = static_cast<int>(halfLen);
    if (origin.offsets.empty()) {
        const cv::Point2f middle = MiddleOfBrightestRun(img, centre, axis, reach);
        return middle == kNotFound ? std::nullopt : std::optional(cv::Point(cvRound(middle.x), cvRound(middle.y)));
    }
    const cv::Point best = BestCombPosition(img, centre, axis, reach, origin.offsets);
    // The score can come from the offset teeth alone, so the pixel at the chosen position must
    // itself reach the edge level.
    return PixelAt(img, best) < kEdgeLevel ? std::nullopt : std::optional(best);
}

/// What each step fits to its pairs.
enum class Model { Homography, Affine };

/// One step on both lists, either of which may be empty. Nothing, and `Hout` stays, where the pairs are too few or
/// give no map: OpenCV reports too few pairs as a bad argument, and pairs on one line not at all, and either way
/// the chart was not found.
std::optional<cv::Mat> EstimateStep(const char* name, const cv::Mat& scan, const cv::Mat& H,
                                    std::vector<SearchOrigin>& yList, std::vector<SearchOrigin>& xList, cv::Mat& Hout,
                                    unsigned halfLen, Model model = Model::Homography)
{
    const LogScope trace(name, LogExit::Plain);
    // From here on the lists hold the points as H puts them, so a later step passes only the map
    // still to be added.
    TransPoints(H, yList);
    TransPoints(H, xList);
    std::vector<cv::Point2f> found;
    SearchNeighborsAndFilterInvalidPoints(HOR_LINE, halfLen, scan, xList, found);
    SearchNeighborsAndFilterInvalidPoints(VER_LINE, halfLen, scan, yList, found);
    // xList goes first here as in the two searches above; changing the order in one place would
    // pair points with the wrong edges without any error.
    const std::vector<cv::Point2f> predicted = CombineAndMakePointVector(xList, yList);
    ZR_LOG("cv::findHomography(#src_templ:%u #dst_cis:%u)\n", static_cast<unsigned>(predicted.size()),
           static_cast<unsigned>(found.size()));
    if (predicted.size() < kLeastPairs) {
        ZR_LOG("%s: too few pairs for a map\n", name);
        return std::nullopt;
    }
    cv::Mat inliers;
    cv::Mat homography;
    if (model == Model::Affine) {
        const cv::Mat affine = cv::estimateAffine2D(predicted, found, inliers, cv::RANSAC, RANSAC_THRES);
        if (!affine.empty()) {
            // The 2x3 result becomes the upper two rows of an identity, whose last row 0 0 1 lets
            // callers multiply it like a homography.
            homography = cv::Mat::eye(3, 3, CV_64F);
            affine.copyTo(homography.rowRange(0, 2));
        }
    } else {
        homography = cv::findHomography(predicted, found, cv::RANSAC, RANSAC_THRES, inliers);
    }
    if (homography.empty() || !cv::checkRange(homography)) {
        ZR_LOG("%s: the pairs give no map\n", name);
        return std::nullopt;
    }
    Hout = homography;
    return inliers;
}

/// The public steps fail by assertion, as their callers expect.
cv::Mat StepOrThrow(std::optional<cv::Mat> inliers)
{
    if (!inliers)
        CV_Error(cv::Error::StsAssert, "too few pairs, or pairs that give no homography");
    return *std::move(inliers);
}

/// The points, on the reference, of the pairs that the last step kept as inliers; its lists hold the points as that
/// step's map put them, the pairs of `xList` first, and `before` took the reference there.
std::vector<cv::Point2f> InliersOnReference(const std::vector<SearchOrigin>& xList,
                                            const std::vector<SearchOrigin>& yList, const cv::Mat& inliers,
                                            const cv::Mat& before)
{
    const cv::Matx33d back = cv::Mat(before.inv());
    const std::vector<cv::Point2f> points = CombineAndMakePointVector(xList, yList);
    std::vector<cv::Point2f> onReference;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A mask that does not match the points in number cannot be read by index, and then every
        // point counts as an inlier.
        if (inliers.empty() || inliers.total() != points.size() || inliers.at<unsigned char>(static_cast<int>(i)))
            onReference.push_back(ZR::ProjectPoint(back, points[i]));
    }
    return onReference;
}

/// False, and H stays, where a step finds too few pairs or they give no map.
bool Refine(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, cv::Mat H0, cv::Mat& H, Model model,
            std::vector<cv::Point2f>* reached = nullptr)
{
    std::vector<SearchOrigin> xList;
    std::vector<SearchOrigin> yList;
    FindSearchOriginsOnGap(templ, std::move(areas), yList, xList);

    cv::Mat Hx;
    cv::Mat Hy;
    cv::Mat Hxy;
    std::vector<SearchOrigin> none;
    // Both steps set out from the positions that H0 gives. A search moves along one axis only, so
    // the pairs of the X step differ in x alone and those of the Y step in y alone.
    if (!EstimateStep("SingleTrans_DirectionX", scan, H0, none, xList, Hx, HALF_SEARCH_LEN1, model) ||
        !EstimateStep("SingleTrans_DirectionY", scan, H0, yList, none, Hy, HALF_SEARCH_LEN1, model))
        return false;
    // Both lists already stand where H0 put them and have lost the origins without an edge, so
    // only Hy * Hx is left to apply before the joint search.
    const std::optional<cv::Mat> inliers =
        EstimateStep("SingleTrans_DirectionXY", scan, Hy * Hx, yList, xList, Hxy, HALF_SEARCH_LEN2, model);
    if (!inliers)
        return false;
    // The result is the correction that comes after H0 and does not contain it. The explicit
    // cv::Mat puts the product in new storage; assigned directly, the expression could overwrite a
    // buffer that H shares with H0, which is still read below.
    H = cv::Mat(Hxy * Hy * Hx);
    if (reached)
        *reached = InliersOnReference(xList, yList, *inliers, cv::Mat(Hy * Hx * H0));
    return true;
}

} // namespace

bool HomographyTrans::ExecTrans(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, cv::Mat H0, cv::Mat& H)
{
    return Refine(std::move(templ), std::move(scan), std::move(areas), std::move(H0), H, Model::Homography);
}

std::optional<std::vector<cv::Point2f>> HomographyTrans::ExecTransReaching(cv::Mat templ, cv::Mat scan,
                                                                           std::vector<ZR::ImageRect> areas, cv::Mat H0,
                                                                           cv::Mat& H)
{
    std::vector<cv::Point2f> reached;
    if (!Refine(std::move(templ), std::move(scan), std::move(areas), std::move(H0), H, Model::Homography, &reached))
        return std::nullopt;
    return reached;
}

bool HomographyTrans::ExecAffineTrans(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, cv::Mat H0,
                                      cv::Mat& H)
{
    return Refine(std::move(templ), std::move(scan), std::move(areas), std::move(H0), H, Model::Affine);
}

// Counts the origins whose edge is found within `reach` of where H puts them, without fitting
// anything, so H has to be the whole map from `templ` to `scan`. Origins too close to the scan's
// border for the reach count as not met.
std::size_t EdgesMet(cv::Mat templ, cv::Mat scan, std::vector<ZR::ImageRect> areas, const cv::Mat& H, unsigned reach)
{
    std::vector<SearchOrigin> xList;
    std::vector<SearchOrigin> yList;
    FindSearchOriginsOnGap(std::move(templ), std::move(areas), yList, xList);
    TransPoints(H, xList);
    TransPoints(H, yList);
    const auto met = [&](const std::vector<SearchOrigin>& origins, Axis across) {
        return static_cast<std::size_t>(std::ranges::count_if(
            origins, [&](const SearchOrigin& origin) { return FindEdge(scan, origin, across, reach).has_value(); }));
    };
    return met(xList, Axis::X) + met(yList, Axis::Y);
}

namespace {

/// The points of the rectangles at tenths of their sides.
std::vector<cv::Vec3d> SamplesOf(const std::vector<cv::Rect2d>& boxes)
{
    constexpr int kParts = 10;
    std::vector<cv::Vec3d> samples;
    for (const cv::Rect2d& box : boxes) {
        // Both ends are included, so a box gives 11 by 11 samples.
        for (int i = 0; i <= kParts; ++i) {
            for (int j = 0; j <= kParts; ++j)
                samples.emplace_back(box.x + box.width * i / double{kParts}, box.y + box.height * j / double{kParts},
                                     1);
        }
    }
    return samples;
}

/// Where H puts each sample, or nothing where its horizon crosses them and it folds them over.
std::optional<std::vector<cv::Point2d>> ImagesOf(const cv::Matx33d& map, const std::vector<cv::Vec3d>& samples,
                                                 double& sign)
{
    std::vector<cv::Point2d> images;
    for (const cv::Vec3d& point : samples) {
        const cv::Vec3d image = map * point;
        // The third coordinate changes sign across the horizon. A `sign` of 0 means not known yet,
        // and it carries over between calls, so two sets of samples can be held to the same side.
        if (image[2] == 0 || (sign != 0 && (image[2] > 0) != (sign > 0)))
            return std::nullopt;
        sign = image[2];
        images.emplace_back(image[0] / image[2], image[1] / image[2]);
    }
    return images;
}

/// The farthest that H moves the `judged` samples from the affine map nearest to it, by least squares, over the
/// `fitted` ones; infinity where its horizon crosses any of them and it folds them over.
double FarthestFromStraight(const cv::Matx33d& map, const std::vector<cv::Vec3d>& fitted,
                            const std::vector<cv::Vec3d>& judged)
{
    double sign = 0;
    const auto fittedImages = ImagesOf(map, fitted, sign);
    const auto judgedImages = ImagesOf(map, judged, sign);
    if (!fittedImages || !judgedImages)
        return std::numeric_limits<double>::infinity();
    if (fitted.empty())
        return 0;
    // One row of the affine map for each coordinate.
    cv::Mat points(static_cast<int>(fitted.size()), 3, CV_64F);
    cv::Mat xs(points.rows, 1, CV_64F);
    cv::Mat ys(points.rows, 1, CV_64F);
    for (int k = 0; k < points.rows; ++k) {
        for (int c = 0; c < 3; ++c)
            points.at<double>(k, c) = fitted[k][c];
        xs.at<double>(k) = (*fittedImages)[k].x;
        ys.at<double>(k) = (*fittedImages)[k].y;
    }
    cv::Mat rowX;
    cv::Mat rowY;
    cv::solve(points, xs, rowX, cv::DECOMP_SVD);
    cv::solve(points, ys, rowY, cv::DECOMP_SVD);
    const cv::Vec3d towardsX(rowX.at<double>(0), rowX.at<double>(1), rowX.at<double>(2));
    const cv::Vec3d towardsY(rowY.at<double>(0), rowY.at<double>(1), rowY.at<double>(2));
    double largest = 0;
    for (std::size_t k = 0; k < judged.size(); ++k) {
        // Take a map to (x / w, y / w) with w = 1 + 0.001x, fitted at (0, 0), (100, 0) and (0,
        // 100): the straight map is (0.909x, y). At (200, 0) it gives x = 181.8 where the
        // homography gives 166.7, a distance of 15.2.
        const cv::Point2d straight(towardsX.dot(judged[k]), towardsY.dot(judged[k]));
        largest = std::max(largest, cv::norm(straight - (*judgedImages)[k]));
    }
    return largest;
}

/// The areas' boxes, each shrunk by `inset` on every side, or to its middle line where it is narrower than that.
std::vector<cv::Rect2d> BoxesOf(const std::vector<ZR::ImageRect>& areas, double inset = 0)
{
    std::vector<cv::Rect2d> boxes;
    for (const ZR::ImageRect& area : areas) {
        const cv::Rect2d box = area.GetCvRect();
        // With an inset of 8, a width of 10 moves in by 5 and ends as 0 instead of -6.
        const double x = std::min(inset, box.width / 2);
        const double y = std::min(inset, box.height / 2);
        boxes.emplace_back(box.x + x, box.y + y, box.width - 2 * x, box.height - 2 * y);
    }
    return boxes;
}

} // namespace

double PerspectiveBeyond(const cv::Mat& H, const std::vector<ZR::ImageRect>& areas,
                         const std::vector<cv::Point2f>& pairs, double inset)
{
    if (pairs.empty() || areas.empty())
        return 0;
    const auto [left, right] = std::ranges::minmax(pairs, {}, &cv::Point2f::x);
    const auto [top, bottom] = std::ranges::minmax(pairs, {}, &cv::Point2f::y);
    // Pairs that spread less than a pixel on either axis lie practically on one line and do not
    // fix a straight map, so no departure is reported.
    if (right.x - left.x < 1 || bottom.y - top.y < 1)
        return 0;
    // The map is judged against the straight one nearest to it where the pairs lie, not over the box round them:
    // pairs down one side of the areas and across one end reach every side of them, and leave the far corner free.
    std::vector<cv::Vec3d> fitted;
    fitted.reserve(pairs.size());
    for (const cv::Point2f& p : pairs)
        fitted.emplace_back(p.x, p.y, 1);
    return FarthestFromStraight(H, fitted, SamplesOf(BoxesOf(areas, inset)));
}

double FarthestApart(const cv::Mat& H, const cv::Mat& G, const std::vector<ZR::ImageRect>& areas, double inset)
{
    const std::vector<cv::Vec3d> samples = SamplesOf(BoxesOf(areas, inset));
    // A homography times -1 is the same map with the opposite sign, so each map is held to its own
    // sign and not to the other's.
    double signH = 0;
    double signG = 0;
    const auto byH = ImagesOf(cv::Matx33d(H), samples, signH);
    const auto byG = ImagesOf(cv::Matx33d(G), samples, signG);
    if (!byH || !byG)
        return std::numeric_limits<double>::infinity();
    double farthest = 0;
    for (std::size_t k = 0; k < samples.size(); ++k)
        farthest = std::max(farthest, cv::norm((*byH)[k] - (*byG)[k]));
    return farthest;
}

double LargestPerspective(const cv::Mat& H, const std::vector<ZR::ImageRect>& areas)
{
    const std::vector<cv::Vec3d> samples = SamplesOf(BoxesOf(areas));
    return FarthestFromStraight(H, samples, samples);
}

// Appends to the lists without clearing them, so origins they already hold stay in front.
void FindSearchOriginsOnGap(cv::Mat img, std::vector<ZR::ImageRect> areas, std::vector<SearchOrigin>& yList,
                            std::vector<SearchOrigin>& xList)
{
    for (const ZR::ImageRect& area : areas)
        _FindSearchOriginsOnGapInOneArea(img, area, yList, xList);
}

void _FindSearchOriginsOnGapInOneArea(cv::Mat img, ZR::ImageRect area, std::vector<SearchOrigin>& yList,
                                      std::vector<SearchOrigin>& xList)
{
    const cv::Point first(area.LT.x - 1, area.LT.y - 1);
    const cv::Point last(std::min(area.RB.x, img.cols - 1), std::min(area.RB.y, img.rows - 1));
    const auto walkDiagonal = [&](cv::Point at) {
        for (; at.x <= last.x && at.y <= last.y; at += cv::Point(1, 1)) {
            if (PixelAt(img, at) == 0)
                continue;
            // A set pixel with its right neighbour set and nothing above lies on the upper rim of
            // a horizontal stretch, whose place is measured along Y. The reverse is the right rim
            // of a vertical stretch, measured along X. With both or neither set, the pixel shows
            // no single direction and is skipped.
            const bool above = PixelAt(img, {at.x, at.y - 1}) != 0;
            const bool right = PixelAt(img, {at.x + 1, at.y}) != 0;
            if (right && !above)
                yList.push_back(OriginAt(img, at, Axis::Y));
            else if (above && !right)
                xList.push_back(OriginAt(img, at, Axis::X));
        }
    };
    for (int x = first.x; x <= last.x; x += SEARCH_P_STRIDE)
        walkDiagonal({x, first.y});
    // Starts one stride down because the loop above has already walked the diagonal from the
    // corner.
    for (int y = first.y + SEARCH_P_STRIDE; y <= last.y; y += SEARCH_P_STRIDE)
        walkDiagonal({first.x, y});
}

cv::Mat SingleTrans_DirectionX(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& xList, cv::Mat& Hout,
                               unsigned halfLen)
{
    std::vector<SearchOrigin> none;
    return StepOrThrow(EstimateStep(__func__, scan, H, none, xList, Hout, halfLen));
}

cv::Mat SingleTrans_DirectionY(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& yList, cv::Mat& Hout,
                               unsigned halfLen)
{
    std::vector<SearchOrigin> none;
    return StepOrThrow(EstimateStep(__func__, scan, H, yList, none, Hout, halfLen));
}

// The lists come back moved by H and without the origins that found no edge, so a repeated call
// with the same lists applies its H on top. Where the step fails this throws, with Hout as it was
// but the lists already changed.
cv::Mat SingleTrans_DirectionXY(cv::Mat scan, cv::Mat H, std::vector<SearchOrigin>& yList,
                                std::vector<SearchOrigin>& xList, cv::Mat& Hout, unsigned halfLen)
{
    return StepOrThrow(EstimateStep(__func__, scan, H, yList, xList, Hout, halfLen));
}

void TransPoints(cv::Mat H, std::vector<SearchOrigin>& origins)
{
    // cvRound needs a value that int can hold, and 2^31 is the first beyond it. NaN and infinity
    // fail the comparison too, so such points are dropped and the list can shrink.
    const auto isInt = [](float v) { return std::abs(v) < 0x1p31F; };
    const cv::Matx33d homography = H;
    std::vector<SearchOrigin> mapped;
    for (SearchOrigin& origin : origins) {
        const cv::Point2f p = ZR::ProjectPoint(homography, origin.pt);
        // The offsets go along unscaled, so the comb keeps the spacing measured on the reference
        // even where H changes the scale.
        if (isInt(p.x) && isInt(p.y))
            mapped.emplace_back(cv::Point(cvRound(p.x), cvRound(p.y)), std::move(origin.offsets));
    }
    origins = std::move(mapped);
}

// Appends to `found` and drops the origins without an edge, keeping the order, so the origins left
// match the added entries one to one. EstimateStep relies on this when it fills one `found` from
// two lists.
void SearchNeighborsAndFilterInvalidPoints(LINE_TYPE type, unsigned halfLen, cv::Mat img,
                                           std::vector<SearchOrigin>& origins, std::vector<cv::Point2f>& found)
{
    std::vector<SearchOrigin> kept;
    for (SearchOrigin& origin : origins) {
        if (const auto edge = FindEdge(img, origin, type == HOR_LINE ? Axis::X : Axis::Y, halfLen)) {
            found.emplace_back(*edge);
            kept.emplace_back(cv::Point(cvRound(origin.pt.x), cvRound(origin.pt.y)), std::move(origin.offsets));
        }
    }
    origins = std::move(kept);
}

// Unlike FindEdge, this accepts a line that leaves the image, and gives (-1, -1) where nothing on
// it reaches the edge level.
cv::Point2f findMaxPositionOnHorLine(const cv::Mat& img, int x, int y, int halfLen)
{
    return MiddleOfBrightestRun(img, {x, y}, Axis::X, halfLen);
}

cv::Point2f findMaxPositionOnVerLine(const cv::Mat& img, int x, int y, int halfLen)
{
    return MiddleOfBrightestRun(img, {x, y}, Axis::Y, halfLen);
}

std::vector<cv::Point2f> CombineAndMakePointVector(std::vector<SearchOrigin> first, std::vector<SearchOrigin> second)
{
    std::vector<cv::Point2f> points;
    for (const auto* list : {&first, &second})
        std::ranges::transform(*list, std::back_inserter(points), &SearchOrigin::pt);
    return points;
}
