#include "scan/PaperCutEdges.h"

#include "foundation/Result.h"
#include "scan/PaperAreaExtraction.h"
#include "sheet/Sheet.h"

#include <gmock/gmock.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

/// Pixels between where a point measured from the paper's cut edges is laid and where it lies. The finder's corners
/// miss the cut corner by some two pixels, and by half a pixel more.
constexpr double kTolerance = 0.6;

ZR::ImageRect FoundCorners(cv::Mat image)
{
    tagPaperRect paper;
    EXPECT_EQ(PaperAreaExtraction(false).Exec(image, false, &paper), SUCCESS);
    return paper.ToImageRect();
}

/// The scan's point that lies so far from the cut edges: the page counts from the middle of its first pixel.
cv::Point2d FromCutEdges(const sim::Sheet& sheet, cv::Point2d distance)
{
    return sheet.ToScan(distance - cv::Point2d(0.5, 0.5));
}

cv::Point2d Mapped(const cv::Mat& map, cv::Point2d point)
{
    return cv::Point2d(cv::Matx23d(map) * cv::Vec3d(point.x, point.y, 1));
}

TEST(PaperCutEdges, LaysPointsMeasuredFromTheCutEdgesOnEitherScanner)
{
    // Before a bright backing the finder's edges lie inside the paper, in a shadow outside it.
    const sim::Sheet sheet = sim::Sheet::Small().With(sim::Chart(4, 5)).OffCentre(90);
    const cv::Point2d distances[] = {{0, 0}, {150, 200}, {1190, 30}, {60, 1380}, {1100, 1250}};
    for (const sim::Scanner& scanner : sim::Scanner::Both()) {
        for (const double tilt : {0.0, 0.6, -1.5}) {
            SCOPED_TRACE(testing::Message() << scanner.name << ", tilt " << tilt);
            const sim::Sheet scanned = sheet.On(scanner).Tilted(tilt);
            const sim::ScannedSheet scan = scanned.Scan();
            const cv::Mat map = PaperFromCutEdges(scan.image, FoundCorners(scan.image)).paperToScan;
            ASSERT_EQ(map.size(), cv::Size(3, 2));
            for (const cv::Point2d distance : distances)
                EXPECT_LT(cv::norm(Mapped(map, distance) - FromCutEdges(scanned, distance)), kTolerance) << distance;
        }
    }
}

TEST(PaperCutEdges, MeasuresThePaperAcrossAndAlongTheFeed)
{
    // The feed may draw the sheet out; across it, the sensor's pitch is fixed.
    const sim::Sheet sheet = sim::Sheet::Small().With(sim::Chart(4, 5)).OffCentre(-70);
    for (const sim::Scanner& scanner : sim::Scanner::Both()) {
        for (const double stretch : {1.0, 1.003}) {
            SCOPED_TRACE(testing::Message() << scanner.name << ", stretched by " << stretch);
            const sim::ScannedSheet scan = sheet.On(scanner).Tilted(0.7).Stretched(stretch).Scan();
            const CutPaper paper = PaperFromCutEdges(scan.image, FoundCorners(scan.image));
            EXPECT_NEAR(paper.width, sheet.PageSize().width, 2 * kTolerance);
            EXPECT_NEAR(paper.length, sheet.PageSize().height * stretch, 2 * kTolerance);
        }
    }
}

TEST(PaperCutEdges, TakesTheEdgeWhereTheShadowBeginsBesideADarkPaper)
{
    // A dark paper on a bright backing, its left and top edges casting a shadow of 3 px that a soft scan blurs into a
    // dip of some ten levels: the backing past the shadow differs more from the paper than the shadow does.
    cv::Mat scan(1600, 1400, CV_8UC1, cv::Scalar(240));
    const cv::Rect paper(200, 150, 1000, 1300);
    constexpr int kShadow = 3;
    scan(cv::Rect(paper.x - kShadow, paper.y - kShadow, paper.width + kShadow, paper.height + kShadow)).setTo(150);
    scan(paper).setTo(200);
    cv::GaussianBlur(scan, scan, {}, 1.9);
    // The blur moves the shadow's half depth a pixel or so into the paper along each axis; the backing's lies some
    // six pixels out, past the shadow. The finder's line may lie anywhere from the paper to past the shadow.
    constexpr double kSoftShadowTolerance = 2.5;
    for (const int outwards : {0, 2, 4}) {
        SCOPED_TRACE(testing::Message() << "the finder's line " << outwards << " px out");
        ZR::ImageRect found = FoundCorners(scan);
        found.LT = {found.LT.x - outwards, found.LT.y - outwards};
        found.RT.y -= outwards;
        found.LB.x -= outwards;
        const cv::Mat map = PaperFromCutEdges(scan, found).paperToScan;
        ASSERT_EQ(map.size(), cv::Size(3, 2));
        const cv::Point2d cutCorner(paper.x - 0.5, paper.y - 0.5);
        EXPECT_LT(cv::norm(Mapped(map, {0, 0}) - cutCorner), kSoftShadowTolerance) << Mapped(map, {0, 0});
    }
}

TEST(PaperCutEdges, GivesNothingWhereTheLeftOrTopEdgeDoesNotShow)
{
    // A sheet fed so far to the left that its left edge lies beyond the sensor: the finder takes the scan's border.
    const double sensorHalf = sim::Scanner::BrightBacking().columns / 2.0;
    const sim::Sheet offTheSensor = sim::Sheet::Small().OffCentre(-sensorHalf + 1200 / 2.0 - 40);
    const sim::ScannedSheet scan = offTheSensor.Scan();
    EXPECT_TRUE(PaperFromCutEdges(scan.image, FoundCorners(scan.image)).paperToScan.empty());
    EXPECT_TRUE(PaperFromCutEdges(scan.image, ZR::ImageRect{}).paperToScan.empty()) << "no paper found";
}

TEST(PaperCutEdges, GivesNothingWhereThePaperGoesOnBeyondASideFoundOnThePrint)
{
    // A paper nearly as bright as the backing: a finder that sees only the print's edges as its left and right sides,
    // beyond which the paper goes on.
    sim::Scanner scanner = sim::Scanner::BrightBacking();
    scanner.paperLevel = 235;
    const sim::Sheet sheet = sim::Sheet::Small().With(sim::Chart(6, 4).At(300, 200).Patches(110).Gaps(20));
    const sim::ScannedSheet scan = sheet.On(scanner).Scan();
    const sim::Quad paper = scan.corners;
    const sim::Quad print = scan.areas[0].corners;
    const auto pixel = [](cv::Point2d p) { return ZR::PositionT<int>{cvRound(p.x), cvRound(p.y)}; };
    const ZR::ImageRect found{pixel({print[0].x, paper[0].y}), pixel({print[1].x, paper[1].y}),
                              pixel({print[2].x, paper[2].y}), pixel({print[3].x, paper[3].y})};
    EXPECT_TRUE(PaperFromCutEdges(scan.image, found).paperToScan.empty());
    const ZR::ImageRect cut{pixel(paper[0]), pixel(paper[1]), pixel(paper[2]), pixel(paper[3])};
    EXPECT_FALSE(PaperFromCutEdges(scan.image, cut).paperToScan.empty()) << "the paper's own sides";
}

} // namespace
