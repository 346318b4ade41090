#include "alignment/EdgeExtractionForTemplateMatch.h"
#include "alignment/HomographyTools.h"
#include "foundation/ImageFuncs.h"
#include "sheet/Sheet.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>

#include <initializer_list>

namespace {

using Origins = std::vector<SearchOrigin>;
using testing::ElementsAre;

const cv::Mat kIdentity = cv::Mat::eye(3, 3, CV_64FC1);

cv::Mat Shift(double x, double y)
{
    return cv::Mat(cv::Matx33d(1, 0, x, 0, 1, y, 0, 0, 1));
}

TEST(HomographyTrans, CarriesPatchCentresOntoATiltedAndStretchedScan)
{
    for (const auto& [gap, refine] :
         {std::pair{0, &HomographyTrans::ExecTrans}, std::pair{12, &HomographyTrans::ExecTrans},
          std::pair{0, &HomographyTrans::ExecAffineTrans}, std::pair{12, &HomographyTrans::ExecAffineTrans}}) {
        SCOPED_TRACE(testing::Message() << gap << (refine == &HomographyTrans::ExecTrans ? "" : ", affine"));
        const auto upright = sim::Sheet::Small().With(sim::Chart(7, 8).Patches(110).Gaps(gap));
        const auto scan = upright.Tilted(1).Stretched(1.01).Scan();
        const cv::Mat page = upright.ColourPage();
        cv::Mat reference;
        CreateEdgeImageFromColorImage(reference, page.data, page.cols, page.rows, 0, 13);
        cv::Mat edges;
        EdgeExtractionForTemplateMatch().MakeEdgeImgOfCIS(scan.image, edges);

        const cv::Point2d roughly = upright.ToScan({0, 0}) + cv::Point2d(9, -4);
        const cv::Mat start = Shift(roughly.x, roughly.y);
        cv::Mat correction;
        EXPECT_TRUE(refine(reference, edges, {ZR::ImageRect::FromCvRect(scan.areas[0].box)}, start, correction));

        const cv::Matx33d whole = cv::Mat(correction * start);
        const cv::Point2d origin = upright.ToScan({0, 0});
        const auto printed = upright.Patches();
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const cv::Point3d p = whole * (printed[i].centre - origin);
            EXPECT_LT(cv::norm(cv::Point2d(p.x, p.y) / p.z - scan.patches[i].centre), 2.0) << i;
        }
    }
}

TEST(HomographyTrans, FindsNoMapWithTooFewPairsOrAllOnOneLine)
{
    // No edge; a short line, fewer than four pairs; a long one, all on one line; upright lines only, with pairs
    // along x and none along y.
    const std::vector<std::vector<int>> columns = {{}, {150}, {150}, {90, 150, 210}};
    const std::vector<int> lengths = {0, 25, 200, 200};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(i);
        cv::Mat1b edges = cv::Mat1b::zeros(300, 300);
        for (const int x : columns[i])
            cv::Mat(edges.col(x)).rowRange(50, 50 + lengths[i]).setTo(255);
        const std::vector<ZR::ImageRect> areas = {ZR::RectL{0, 0, 299, 299}.Corners()};
        cv::Mat correction;
        EXPECT_FALSE(HomographyTrans::ExecTrans(edges, edges, areas, kIdentity, correction));
        EXPECT_FALSE(HomographyTrans::ExecTransReaching(edges, edges, areas, kIdentity, correction));
        EXPECT_FALSE(HomographyTrans::ExecAffineTrans(edges, edges, areas, kIdentity, correction));
        EXPECT_TRUE(correction.empty());
    }
    // The single steps still fail by assertion.
    Origins none;
    cv::Mat correction;
    EXPECT_THROW(SingleTrans_DirectionX(cv::Mat1b::zeros(300, 300), kIdentity, none, correction, 20), cv::Exception);
    EXPECT_TRUE(correction.empty());
}

TEST(HomographyTrans, MeasuresHowFarAPerspectiveBendsTheAreas)
{
    const std::vector<ZR::ImageRect> tall = {ZR::RectL{0, 0, 200, 1800}.Corners()};
    for (const cv::Matx33d& affine : {cv::Matx33d::eye(), cv::Matx33d(0.99, -0.03, 1200, 0.02, 1.01, 300, 0, 0, 1)})
        EXPECT_LT(LargestPerspective(cv::Mat(affine), tall), 1e-6);

    // Lifting one end of a long area bends it along its length, as the square of the distance goes.
    const auto lifted = [&](double lift) {
        return LargestPerspective(cv::Mat(cv::Matx33d(1, 0, 0, 0, 1, 0, 0, lift, 1)), tall);
    };
    const double bend = lifted(2e-6);
    EXPECT_GT(bend, 0.5);
    EXPECT_LT(bend, 2);
    EXPECT_NEAR(lifted(4e-6), 2 * bend, 0.1 * bend);
    // Areas side by side are bent by one map: a turn of one beside the other is no perspective.
    EXPECT_GT(LargestPerspective(cv::Mat(cv::Matx33d(1, 0, 0, 0, 1, 0, 0, 2e-6, 1)),
                                 {tall[0], ZR::RectL{400, 0, 600, 1800}.Corners()}),
              bend);
    EXPECT_EQ(LargestPerspective(cv::Mat(cv::Matx33d(1, 0, 0, 0, 1, 0, 0, -1.0 / 900, 1)), tall),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(LargestPerspective(cv::Mat(cv::Matx33d::eye()), {}), 0);
}

/// Points over each box at tenths of its sides, as pairs found all over it.
std::vector<cv::Point2f> PairsOver(std::initializer_list<cv::Rect2d> boxes)
{
    std::vector<cv::Point2f> pairs;
    for (const cv::Rect2d& box : boxes) {
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j)
                pairs.emplace_back(static_cast<float>(box.x + box.width * i / 10),
                                   static_cast<float>(box.y + box.height * j / 10));
        }
    }
    return pairs;
}

TEST(HomographyTrans, MeasuresHowFarAPerspectiveBendsTheAreasBeyondItsPairs)
{
    const std::vector<ZR::ImageRect> tall = {ZR::RectL{0, 0, 200, 1800}.Corners()};
    const cv::Rect2d whole = tall[0].GetCvRect();
    const cv::Rect2d upperHalf(0, 0, 200, 900);
    const cv::Mat affine(cv::Matx33d(0.99, -0.03, 1200, 0.02, 1.01, 300, 0, 0, 1));
    EXPECT_LT(PerspectiveBeyond(affine, tall, PairsOver({upperHalf}), 0), 1e-6);

    // Judged where its pairs lie, the bend is the whole areas' one; carried beyond them, it grows.
    const cv::Mat lifted(cv::Matx33d(1, 0, 0, 0, 1, 0, 0, 2e-6, 1));
    const double bend = LargestPerspective(lifted, tall);
    EXPECT_NEAR(PerspectiveBeyond(lifted, tall, PairsOver({whole}), 0), bend, 1e-6);
    const double beyond = PerspectiveBeyond(lifted, tall, PairsOver({upperHalf}), 0);
    EXPECT_GT(beyond, 2 * bend);
    // The middles of the outer patches lie inside the areas' ends.
    const double inset = PerspectiveBeyond(lifted, tall, PairsOver({upperHalf}), 100);
    EXPECT_LT(inset, beyond);
    EXPECT_GT(inset, bend);

    EXPECT_EQ(PerspectiveBeyond(lifted, tall, PairsOver({cv::Rect2d(0, 0, 200, 0)}), 0), 0);
    EXPECT_EQ(PerspectiveBeyond(lifted, tall, {}, 0), 0);
    EXPECT_EQ(
        PerspectiveBeyond(cv::Mat(cv::Matx33d(1, 0, 0, 0, 1, 0, 0, -1.0 / 900, 1)), tall, PairsOver({upperHalf}), 0),
        std::numeric_limits<double>::infinity());
}

TEST(HomographyTrans, MeasuresTheBendBeyondPairsThatReachEveryCornerOfTheAreasButOne)
{
    // Three columns of 18 rows, printed down the first column and across the top three rows only, as where the
    // second column prints the paper's white and the third ends early: the pairs' box is the whole area, yet no
    // pair lies near its lower right corner. A perspective that turns the rows further the lower they lie moves
    // that corner 4 px; the map nearest to it over all of the area bends the area by about a pixel, while the one
    // nearest to it where the pairs lie leaves the corner more than 2 px off.
    const std::vector<ZR::ImageRect> area = {ZR::RectL{0, 0, 300, 1800}.Corners()};
    const std::vector<cv::Point2f> pairs = PairsOver({cv::Rect2d(0, 0, 100, 1800), cv::Rect2d(0, 0, 300, 300)});
    const cv::Mat turning(cv::Matx33d(1, 0, 0, 0, 1, 0, 7.4e-6, 0, 1));
    const double bend = LargestPerspective(turning, area);
    EXPECT_LT(bend, 2);
    EXPECT_NEAR(PerspectiveBeyond(turning, area, PairsOver({area[0].GetCvRect()}), 0), bend, 1e-6);
    EXPECT_GT(PerspectiveBeyond(turning, area, pairs, 50), 2);
}

TEST(HomographyTrans, MeasuresHowFarApartTwoMapsLayThePatchesMiddles)
{
    // A column of patches 80 px wide beside a white one: a perspective along x shrinks the far ends of the rows, most
    // at the bottom right, and the middles of the patches there lie half a patch inside the area's corner.
    const std::vector<ZR::ImageRect> area = {ZR::RectL{0, 0, 163, 1702}.Corners()};
    const cv::Matx33d turned(0.99, -0.012, 1234, 0.012, 0.99, 387, 0, 0, 1);
    const cv::Mat straight(turned);
    const cv::Mat swung(turned * cv::Matx33d(1, 0, 0, 0, 1, 0, 2e-5, 0, 1));
    EXPECT_EQ(FarthestApart(straight, straight, area, 40), 0);
    const double middles = FarthestApart(straight, swung, area, 40);
    EXPECT_NEAR(middles, 4.1, 0.05);
    EXPECT_NEAR(FarthestApart(straight, swung, area, 0), 5.5, 0.05);
    EXPECT_NEAR(FarthestApart(swung, straight, area, 40), middles, 1e-9);
    EXPECT_EQ(FarthestApart(straight, cv::Mat(cv::Matx33d(1, 0, 0, 0, 1, 0, 0, -1.0 / 900, 1)), area, 0),
              std::numeric_limits<double>::infinity());
}

TEST(HomographyTrans, CountsTheReferencesEdgesThatAMapLaysOnTheScans)
{
    // Lines a pitch apart repeat down the reference as the gaps of a strip do: a map a whole pitch off along them
    // still meets all but the last line's, and only a map on the print meets them all.
    cv::Mat1b lines = cv::Mat1b::zeros(400, 400);
    for (int y = 63; y < 350; y += 65)
        lines.row(y) = 200;
    lines.col(45) = 200;
    lines.col(355) = 200;
    const std::vector<ZR::ImageRect> area = {ZR::RectL{40, 40, 360, 360}.Corners()};
    Origins yList;
    Origins xList;
    FindSearchOriginsOnGap(lines, area, yList, xList);
    const std::size_t all = xList.size() + yList.size();
    ASSERT_GT(yList.size(), 20U);

    EXPECT_EQ(EdgesMet(lines, lines, area, kIdentity, 2), all);
    EXPECT_EQ(EdgesMet(lines, lines, area, Shift(1, -2), 2), all);
    EXPECT_EQ(EdgesMet(lines, lines, area, Shift(0, 3), 2), xList.size());
    const std::size_t pitchOff = EdgesMet(lines, lines, area, Shift(0, 65), 2);
    EXPECT_LT(pitchOff, all);
    EXPECT_GT(pitchOff, all * 3 / 4);
    EXPECT_EQ(EdgesMet(lines, cv::Mat1b::zeros(400, 400), area, kIdentity, 2), 0U);
}

TEST(SearchOrigins, LieOnTheDiagonalsEvenAtTheImageBorder)
{
    cv::Mat1b edges = cv::Mat1b::zeros(20, 30);
    edges.colRange(3, 5) = 255;
    edges.col(29) = 255;
    Origins yList;
    Origins xList;
    FindSearchOriginsOnGap(edges, {ZR::RectL{0, 0, 29, 19}.Corners()}, yList, xList);

    const auto origin = [](float x, float y, std::vector<int> offsets) {
        return testing::AllOf(testing::Field(&SearchOrigin::pt, cv::Point2f(x, y)),
                              testing::Field(&SearchOrigin::offsets, offsets));
    };
    EXPECT_THAT(xList, ElementsAre(origin(4, 4, {-1, 25}), origin(29, 19, {-25}), origin(29, 9, {-25}),
                                   origin(4, 14, {-1, 25})));
    EXPECT_TRUE(yList.empty());
}

TEST(SearchOrigins, FindTheirPatternOfEdgesOrAreDropped)
{
    cv::Mat1b scan = cv::Mat1b::zeros(100, 200);
    scan.colRange(20, 22) = 250;
    scan.col(60) = 140;
    scan.col(70) = 140;
    scan.col(150) = 9;
    const Origins origins{{{40, 40}, {}},   {{45, 59}, {10}}, {{45, 41}, {-10}}, {{39, 50}, {}},
                          {{45, 60}, {10}}, {{150, 50}, {}},  {{150, 50}, {5}},  {{45, 50}, {1, 2, 3}}};

    Origins kept = origins;
    std::vector<cv::Point2f> found;
    SearchNeighborsAndFilterInvalidPoints(HOR_LINE, 40, scan, kept, found);
    EXPECT_THAT(found, ElementsAre(cv::Point2f(20, 40), cv::Point2f(60, 59), cv::Point2f(70, 41)));
    EXPECT_THAT(CombineAndMakePointVector(kept, {}), ElementsAre(origins[0].pt, origins[1].pt, origins[2].pt));
    EXPECT_EQ(findMaxPositionOnVerLine(scan.t(), 7, 40, 40), cv::Point2f(7, 20.5));
    EXPECT_EQ(findMaxPositionOnHorLine(scan, 150, 7, 40), cv::Point2f(-1, -1));
}

TEST(SearchOrigins, RoundHalvesToEvenAndVanishAtTheHorizon)
{
    Origins origins{{{12, 0}, {}}, {{13, 0}, {}}, {{5, 4}, {}}, {{-1, 4}, {}}, {{0, 1}, {}}};
    TransPoints(cv::Mat(cv::Matx33d(1, 0, 0.5, 0, 1e12, 0, 0, -0.25, 1)), origins);
    EXPECT_THAT(CombineAndMakePointVector(origins, {}), ElementsAre(cv::Point2f(12, 0), cv::Point2f(14, 0)));
}

TEST(HomographyTools, RepeatedStepsEndWithNothingLeftToCorrect)
{
    cv::Mat1b grid = cv::Mat1b::zeros(400, 400);
    for (int i = 63; i < 350; i += 65) {
        grid.row(i) = 200;
        grid.col(i + 4) = 200;
    }
    Origins yList;
    Origins xList;
    FindSearchOriginsOnGap(grid, {ZR::RectL{40, 40, 360, 360}.Corners()}, yList, xList);
    const cv::Mat start = Shift(2, -2);
    cv::Mat last;
    const cv::Mat inliers = RepeatTrans(grid, start, yList, xList, last, 20);

    EXPECT_EQ(cv::countNonZero(inliers), std::ssize(xList) + std::ssize(yList));
    EXPECT_TRUE(CheckHomoMat(last, 1));
    EXPECT_TRUE(CheckHomoMat(start, 2));
    EXPECT_FALSE(CheckHomoMat(start, 1));
}

TEST(HomographyTools, ReduceToAffineTransforms)
{
    const cv::Mat affine(cv::Matx33d(1.1, 0.2, 30, -0.1, 0.9, 5, 0, 0, 1));
    EXPECT_LT(cv::norm(GetPseudoAffineMat(affine * 2), affine.rowRange(0, 2)), 1e-4);

    const cv::Mat projective = affine.clone();
    projective.row(2) = 3;
    HomographyToAffine(projective);
    EXPECT_EQ(cv::norm(projective, affine), 0);
}

TEST(HomographyTools, DrawAndLogWhatWasFound)
{
    const cv::Mat1b grey(40, 40, 9);
    const Origins first{{{10, 10}, {}}};
    const Origins second{{{30, 30}, {}}};
    const cv::Mat3b origins = GetSearchOriginsFig(grey, first, second);
    EXPECT_EQ(origins(15, 10), cv::Vec3b(0, 0, 250));
    EXPECT_EQ(origins(30, 35), cv::Vec3b(250, 0, 0));
    const cv::Mat3b pairs = GetFoundNeighborsFig(grey, first, second, {{10, 25}}, {{20, 30}});
    EXPECT_EQ(pairs(17, 10), cv::Vec3b(0, 0, 100));
    EXPECT_EQ(pairs(30, 20), cv::Vec3b(255, 0, 0));

    SaveLogHomoTrans((cv::Mat1b(4, 1) << 1, 0, 1, 1), kIdentity, "refinement.txt");
    EXPECT_THAT(test::ReadFile("refinement.txt"),
                testing::HasSubstr("num of points:    4\nnum of inliers    75 [%]\nhomography matrix:\n[1, 0, 0;"));
}

} // namespace
