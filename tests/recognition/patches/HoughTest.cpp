#include "foundation/AlgorithmLog.h"
#include "patches/HoughLineDetection.h"
#include "support/OpenLog.h"

#include <gmock/gmock.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <optional>

static void PrintTo(const HoughBin& bin, std::ostream* os)
{
    *os << "{theta " << bin.theta << " rho " << bin.rho << " vote " << bin.vote << '}';
}

namespace {

using Bins = std::vector<HoughBin>;
using Histogram = cv::Mat_<std::uint16_t>;
using testing::ElementsAre;

constexpr double kRadians = CV_PI / 180;

/// Lines x = intercept + slope * y.
cv::Mat1b VerticalLines(cv::Size size, const std::vector<double>& intercepts, double slope)
{
    cv::Mat1b image(size, 0);
    for (const double intercept : intercepts) {
        for (int y = 0; y < size.height; ++y)
            image(y, cvRound(intercept + slope * y)) = 255;
    }
    return image;
}

/// The upright lines that `hough` finds in an edge image, with their bins in `bins`.
std::vector<LineEquation> UprightLines(HoughLineDetection& hough, const cv::Mat& image, Bins& bins)
{
    std::vector<LineEquation> lines;
    hough.DetectVerticalLines(image, 0, bins);
    hough.MakeVerticalLineEquations(bins, lines, nullptr);
    return lines;
}

/// Lines of all lengths and angles among specks, and the two edges of a gap.
cv::Mat1b Clutter(int seed)
{
    cv::RNG random(seed);
    cv::Mat1b image(200, 300, std::uint8_t{0});
    cv::line(image, {150, 0}, {151, 199}, 255);
    cv::line(image, {162, 0}, {163, 199}, 255);
    for (int i = 0; i < 12; ++i) {
        const int x = random.uniform(0, 300);
        cv::line(image, {x, random.uniform(0, 90)}, {x + random.uniform(-4, 5), random.uniform(100, 200)}, 255);
    }
    for (int i = 0; i < 400; ++i)
        image(random.uniform(0, 200), random.uniform(0, 300)) = 255;
    return image;
}

/// Whether another edge lies in a peak's column more than 9 pixels away, but within 18 of it, beyond cells of under
/// 5 % of its votes.
bool HasNeighbour(const Histogram& votes, const HoughBin& peak)
{
    for (const int side : {-1, 1}) {
        bool pastGap = false;
        for (int pixels = 1; pixels <= 18; ++pixels) {
            const int row = peak.rho + 2 * side * pixels;
            if (row < 0 || row >= votes.rows)
                break;
            if (!pastGap)
                pastGap = votes(row, peak.theta) < 0.05 * peak.vote;
            else if (votes(row, peak.theta) > 0.1 * peak.vote && pixels > 9)
                return true;
        }
    }
    return false;
}

/// Whether a peak taken before lies 9 pixels or more from a peak, but within 18 of its waist, its rho rounded down to
/// a whole pixel.
bool BesideATakenPeak(const Bins& taken, const HoughBin& peak)
{
    return std::ranges::any_of(taken, [&](const HoughBin& other) {
        return std::abs(other.rho - peak.rho) >= 18 && std::abs(other.rho - peak.rho / 2 * 2) <= 36;
    });
}

/// Peak picking the plain way, with whole masks over the whole histogram. Beside another edge a line is its peak.
/// When the strongest line lies more than a quarter of a degree off the middle column, or the lines are so long that a
/// column of 0.01 degree turns them by more than half a pixel at their ends, each line keeps its peak's angle and takes
/// the centroid of its glass in that column only; otherwise, on lines so long that such a column turns them by a
/// quarter of a pixel from end to end, a line beside a peak taken before is its peak too.
Bins PickByMasks(const HoughLineDetection& hough, const cv::Mat& houghHist)
{
    Histogram rest = houghHist.clone();
    const int minVote = std::max(5, static_cast<int>(*std::max_element(rest.begin(), rest.end()) * 0.1));
    const double halfLength = hough.orientation == HoughLineDetection::kVertical ? hough.originY : hough.originX;
    const bool askew = std::abs(std::max_element(rest.begin(), rest.end()).pos().x - rest.cols / 2) > 25 ||
                       halfLength * std::tan(0.01 * kRadians) > 0.5;
    const bool beside = !askew && 2 * halfLength * std::tan(0.01 * kRadians) >= 0.25;
    Bins taken;
    Bins bins;
    for (int round = 0; round < 1030; ++round) {
        const auto top = std::max_element(rest.begin(), rest.end());
        const HoughBin peak{std::uint16_t(top.pos().x), std::uint16_t(top.pos().y), *top};
        if (peak.vote < minVote)
            break;
        const cv::Mat inGlass = ~hough.GetSandGlassMask(rest, peak);
        Histogram glass(rest.size(), 0);
        rest.copyTo(glass, inGlass);
        if (askew) {
            Histogram column(rest.size(), 0);
            glass.col(peak.theta).copyTo(column.col(peak.theta));
            glass = column;
        }
        const cv::Moments moments = cv::moments(glass);
        const bool atPeak = HasNeighbour(rest, peak) || (beside && BesideATakenPeak(taken, peak));
        if (moments.m00 > 0)
            taken.push_back(peak);
        if (bins.size() < 3 || peak.vote >= 10) {
            bins.push_back(atPeak ? peak
                                  : HoughBin{std::uint16_t(moments.m10 / moments.m00),
                                             std::uint16_t(moments.m01 / moments.m00), peak.vote});
        }
        rest.setTo(0, inGlass);
        rest.setTo(0, ~hough.GetRectMask(rest, peak));
    }
    return bins;
}

TEST(Hough, FindsTiltedLinesOfBothOrientations)
{
    const std::vector<double> intercepts{70, 190, 238, 300, 430};
    // The stair steps of a nearly upright line vote for the upright, and draw its peak's centroid a little that way.
    for (const auto& [tilt, slopeTolerance] : {std::pair{0.0, 0.002}, {0.7, 0.005}, {-1.5, 0.002}}) {
        SCOPED_TRACE(tilt);
        const double slope = std::tan(tilt * kRadians);
        const cv::Mat1b image = VerticalLines({500, 2400}, intercepts, slope);
        const ZR::PositionT<double> origin{30, 1200};
        for (const bool vertical : {true, false}) {
            HoughLineDetection hough(vertical ? HoughLineDetection::kVertical : HoughLineDetection::kHorizontal);
            Bins bins;
            std::vector<LineEquation> lines;
            if (vertical) {
                hough.DetectVerticalLines(image, 0, bins);
                hough.MakeVerticalLineEquations(bins, lines, &origin);
            } else {
                const ZR::PositionT<double> mirrored{origin.y, origin.x};
                hough.DetectHorizontalLines(image.t(), 0, bins);
                hough.MakeHorizontalLineEquations(bins, lines, &mirrored);
            }
            ASSERT_EQ(lines.size(), intercepts.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_NEAR(lines[i].intercept, intercepts[i] + slope * origin.y - origin.x, 1.0);
                EXPECT_NEAR(lines[i].slope, slope, slopeTolerance);
                EXPECT_EQ(lines[i].orientation, vertical ? LineEquation::kVertical : LineEquation::kHorizontal);
            }
        }
    }
}

TEST(Hough, FindsNothingWithoutEdges)
{
    for (const cv::Mat& image : {cv::Mat(), cv::Mat(50, 60, CV_8UC1, cv::Scalar(0))}) {
        Bins bins;
        HoughLineDetection(HoughLineDetection::kVertical).DetectVerticalLines(image, 0, bins);
        EXPECT_TRUE(bins.empty());
    }
}

TEST(Hough, CountsAVoteBeyondTheHistogramInItsOutermostRow)
{
    const test::OpenLog log;
    cv::Mat1b image(200, 20, std::uint8_t{0});
    image(0, 0) = image(199, 19) = 255;
    cv::Mat votes;
    HoughLineDetection(HoughLineDetection::kVertical)
        .TransformToHoughHist(image, 30, votes, HoughLineDetection::kVertical);
    EXPECT_EQ(cv::sum(votes.row(0))[0], 401);
    EXPECT_EQ(cv::sum(votes.row(votes.rows - 1))[0], 401);
    EXPECT_EQ(gl_LogAssertFailCount, 802U);
}

TEST(Hough, PicksTheSamePeaksAsWholeMasksDo)
{
    // The strongest line of most clutters leans by 0.43 degrees: voted for upright they lie askew, for that lean not.
    for (const double expected : {0.0, -0.43}) {
        for (const int seed : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << expected << " degrees, seed " << seed);
            HoughLineDetection hough(HoughLineDetection::kVertical);
            cv::Mat votes;
            hough.TransformToHoughHist(Clutter(seed), expected, votes, HoughLineDetection::kVertical);
            Bins bins;
            hough.PickOutPeakBins(votes, bins);
            EXPECT_GT(bins.size(), 4U);
            EXPECT_EQ(bins, PickByMasks(hough, votes));
        }
    }
}

TEST(Hough, FindsTheAngleOfAChartLeftAskewWhoseEdgesSpacersBreak)
{
    // Four strips' edges, broken where white spacers meet the paper, on a chart that was not turned upright.
    const std::vector<double> intercepts{60, 210, 360, 510};
    for (const double tilt : {0.5, -1.0, 1.5}) {
        SCOPED_TRACE(tilt);
        const double slope = std::tan(tilt * kRadians);
        cv::Mat1b image = VerticalLines({600, 1400}, intercepts, slope);
        for (int y = 0; y < image.rows; y += 100)
            image.rowRange(y + 80, std::min(y + 100, image.rows)) = 0;
        HoughLineDetection hough(HoughLineDetection::kVertical);
        Bins bins;
        const std::vector<LineEquation> lines = UprightLines(hough, image, bins);
        ASSERT_EQ(lines.size(), intercepts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].slope, slope, 0.0005);
            EXPECT_NEAR(lines[i].intercept + lines[i].slope * 700, intercepts[i] + slope * 700, 1.0);
        }
    }
}

TEST(Hough, GivesTheEdgesOfALongChartOneAngle)
{
    // Upright edges of a chart 12000 pixels long. One steps by a pixel at the middle row, as scanned edges do, so that
    // the waist of its glass gathers its pixels on one side of its peak only.
    const std::vector<double> intercepts{100, 200, 300, 400, 500};
    cv::Mat1b image = VerticalLines({600, 12000}, intercepts, 0);
    for (int y = image.rows / 2; y < image.rows; ++y) {
        image(y, 300) = 0;
        image(y, 301) = 255;
    }
    HoughLineDetection hough(HoughLineDetection::kVertical);
    Bins bins;
    const std::vector<LineEquation> lines = UprightLines(hough, image, bins);
    ASSERT_EQ(lines.size(), intercepts.size());
    // A theta column of 0.01 degree turns these lines by a pixel at their ends; they must share their peaks' column.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(intercepts[i]);
        EXPECT_EQ(bins[i].theta, hough.originIndexTheta);
        EXPECT_NEAR(lines[i].slope, 0, 1e-6);
        EXPECT_NEAR(lines[i].intercept, intercepts[i], 1.0);
    }
}

TEST(Hough, GivesBothEdgesOfANarrowGapOnAPageOneAngle)
{
    // Two gaps of 12 px across a page of rows 108 px high. The far edge of each shows only over part of its length, as
    // where light patches meet the gap: it is taken out after the near one, whose votes and the rows up to it are then
    // gone, so that its glass reaches its full length on the far side only and weighs one part of the edge in the
    // columns on one side of its peak, the other part in those on the other side.
    for (const auto& [tilt, brokenBelow] : {std::pair{0.0, 1300}, {0.1, 1200}, {-0.15, 1300}}) {
        SCOPED_TRACE(tilt);
        const double slope = std::tan(tilt * kRadians);
        cv::Mat1b image(2400, 420, std::uint8_t{0});
        for (int y = 0; y < image.rows; ++y) {
            if (y % 120 >= 108)
                continue;
            for (const double near : {100.0, 250.0}) {
                image(y, cvRound(near + slope * y)) = 255;
                if (y < brokenBelow || (brokenBelow == 1200 && (y / 40) % 2 == 0))
                    image(y, cvRound(near + 12 + slope * y)) = 255;
            }
        }
        HoughLineDetection hough(HoughLineDetection::kVertical);
        Bins bins;
        const std::vector<LineEquation> lines = UprightLines(hough, image, bins);
        const std::vector<double> intercepts{100, 112, 250, 262};
        ASSERT_EQ(lines.size(), intercepts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(intercepts[i]);
            for (const double y : {0.0, 2400.0})
                EXPECT_NEAR(lines[i].intercept + lines[i].slope * y, intercepts[i] + slope * y, 0.5);
        }
    }
}

TEST(Hough, KeepsAnOuterEdgeOnItsOwnPixelsWhereCaptionDigitsTouchIt)
{
    // A chart of two columns 124 px wide and 2300 px long, whose row captions touch its outer edge in the lower half:
    // the round right side of each digit curves across the edge over 60 of a row's 124 px, its strokes 2 to 12 px
    // outside the edge and 3 to 6 px inside it, and the edge is gone over the 40 px where the digit's ink meets the
    // patch's. The strokes vote beside the edge's own pixels, more outside than in, and the glass's centroid turns
    // towards them; the edge itself runs straight, as the others do, but for the rows where its patches are of the
    // paper's white.
    for (const double tilt : {0.0, 0.15, -0.2}) {
        SCOPED_TRACE(tilt);
        const double slope = std::tan(tilt * kRadians);
        const std::vector<double> intercepts{96, 220, 344};
        cv::Mat1b image = VerticalLines({420, 2300}, intercepts, slope);
        // Paper-white patches of the outer column show no edge.
        for (const int white : {7, 8, 13})
            image(cv::Rect(0, 124 * white, 110, 124)) = 0;
        for (int row = 1240; row + 124 <= image.rows; row += 124) {
            for (int y = row + 20; y < row + 80; ++y) {
                const double curve = std::cos(2 * CV_PI * (y - row) / 60.0);
                image(y, cvRound(92 + 1.5 * curve + slope * y)) = 255;
                image(y, cvRound(90.5 - 1.5 * curve + slope * y)) = 255;
                image(y, cvRound(86 + 1.5 * curve + slope * y)) = 255;
                image(y, cvRound(100.5 - 1.5 * curve + slope * y)) = 255;
                if (y >= row + 30 && y < row + 70)
                    image(y, cvRound(96 + slope * y)) = 0;
            }
        }
        HoughLineDetection hough(HoughLineDetection::kVertical);
        Bins bins;
        const std::vector<LineEquation> lines = UprightLines(hough, image, bins);
        ASSERT_EQ(lines.size(), intercepts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(intercepts[i]);
            for (const double y : {0.0, 2300.0})
                EXPECT_NEAR(lines[i].intercept + lines[i].slope * y, intercepts[i] + slope * y, 1.0);
        }
    }
}

TEST(Hough, LeavesALineWithASecondEdgeOnOneSideWhereItsVotesPutIt)
{
    // The far side of a gap of 4 to 6 px shows over the lower half only, beside the near side: the two are one line,
    // which leans into the gap at its lower end, and is not taken back onto the near side. Where the gap shows its far
    // side in pieces that step from patch to patch, they spread off any straight line as the strokes of captions do,
    // but lie on one side of the near side only.
    for (const bool inPieces : {false, true}) {
        for (const double tilt : {0.0, 0.15, -0.2}) {
            SCOPED_TRACE(testing::Message() << (inPieces ? "in pieces" : "straight") << ", tilt " << tilt);
            const double slope = std::tan(tilt * kRadians);
            cv::Mat1b image = VerticalLines({420, 2300}, {96, 220, 344}, slope);
            for (int y = image.rows / 2; y < image.rows; ++y) {
                const int step = inPieces && (y / 124) % 2 == 0 ? 6 : 4;
                image(y, cvRound(96 - step + slope * y)) = 255;
            }
            HoughLineDetection hough(HoughLineDetection::kVertical);
            Bins bins;
            const std::vector<LineEquation> lines = UprightLines(hough, image, bins);
            ASSERT_EQ(lines.size(), 3U);
            EXPECT_GT(96 + slope * 2300 - (lines[0].intercept + lines[0].slope * 2300), 1.0);
        }
    }
}

TEST(Hough, CastsTheSameVotesAsThePlainLoop)
{
    cv::Mat1b nearBorder(200, 20, std::uint8_t{0}); // votes beyond the histogram, counted in its outermost rows
    nearBorder(0, 0) = nearBorder(199, 19) = nearBorder(100, 10) = 255;
    const int threadsBefore = cv::getNumThreads();
    // With the log closed, blocks of directions are counted on several threads.
    for (const bool logOpen : {true, false}) {
        SCOPED_TRACE(logOpen ? "log open" : "four threads");
        std::optional<test::OpenLog> log;
        if (logOpen)
            log.emplace();
        cv::setNumThreads(logOpen ? threadsBefore : 4);
        for (const auto& [image, angle] :
             {std::pair{cv::Mat(Clutter(1)), 0.0}, std::pair{cv::Mat(Clutter(2)), -1.7},
              std::pair{cv::Mat(Clutter(3).t()), 2.3}, std::pair{cv::Mat(nearBorder), 30.0}}) {
            for (const auto orientation : {HoughLineDetection::kVertical, HoughLineDetection::kHorizontal}) {
                HoughLineDetection hough(orientation);
                cv::Mat votes;
                cv::Mat plainVotes;
                hough.TransformToHoughHist(image, angle, votes, orientation);
                hough.TransformToHoughHistPlain(image, angle, plainVotes, orientation);
                ASSERT_EQ(votes.size(), plainVotes.size());
                EXPECT_EQ(cv::norm(votes, plainVotes, cv::NORM_INF), 0) << angle;
                // Every pixel of a line votes once in each direction, also where most of its row is bare.
                EXPECT_EQ(cv::sum(votes)[0], cv::countNonZero(image) * votes.cols) << angle;
            }
        }
    }
    cv::setNumThreads(threadsBefore);
}

/// The rows that a mask suppresses in a column.
cv::Range Suppressed(const cv::Mat& mask, int column)
{
    const cv::Rect box = cv::boundingRect(cv::Mat(~mask.col(column)));
    return {box.y, box.br().y};
}

TEST(Hough, MasksReachAsFarAsTheVotesAndNeighboursOfAPeak)
{
    const HoughLineDetection hough(HoughLineDetection::kVertical);
    const HoughBin peak{5, 101, 100};
    Histogram votes(300, 401, std::uint16_t{0});

    votes(107, 9) = 5; // After six weak cells from row 100.
    votes(92, 9) = 5;  // After seven.
    votes.col(10) = 5;
    const cv::Mat glass = hough.GetSandGlassMask(votes, peak);
    EXPECT_EQ(Suppressed(glass, 9), cv::Range(100, 108));
    EXPECT_EQ(Suppressed(glass, 10), cv::Range(64, 137));
    EXPECT_EQ(Suppressed(glass, 205), cv::Range(100, 101));
    EXPECT_TRUE(Suppressed(glass, 206).empty());

    EXPECT_EQ(Suppressed(hough.GetRectMask(votes, peak), 400), cv::Range(1, 102));
    votes(51, 5) = votes(201, 5) = 11;
    EXPECT_EQ(Suppressed(hough.GetRectMask(votes, peak), 400), cv::Range(62, 181));
}

TEST(Hough, RemovesOutliers)
{
    struct Case {
        const char* name;
        Bins given;
        Bins kept;
    };
    const HoughBin strong{200, 500, 400};
    const Case cases[] = {
        {"the other edge of a gap", {strong, {219, 470, 101}}, {{219, 470, 101}, strong}},
        {"weak on the same edge", {strong, {200, 470, 100}}, {strong}},
        {"askew on the same edge", {strong, {220, 470, 300}}, {strong}},
        {"a degree from its neighbours",
         {strong, {300, 700, 50}, {200, 900, 50}},
         {strong, {300, 700, 50}, {200, 900, 50}}},
        {"more than that", {strong, {301, 700, 50}, {200, 900, 50}}, {strong, {200, 900, 50}}},
        {"too few to tell", {strong, {301, 700, 50}}, {strong, {301, 700, 50}}},
    };
    HoughLineDetection hough(HoughLineDetection::kVertical);
    hough.originY = 1800; // Lines of about 300 mm.
    for (const Case& c : cases) {
        Bins bins = c.given;
        hough.RemoveVerticalOutliers(bins);
        EXPECT_EQ(bins, c.kept) << c.name;
    }
}

TEST(Hough, MergesBinsOfOneLine)
{
    Bins bins{{200, 100, 30}, {249, 105, 20}, {200, 400, 30}, {200, 406, 20}};
    HoughLineDetection(HoughLineDetection::kVertical)
        .DetectVerticalLines(cv::Mat1b(400, 400, std::uint8_t{0}), 0, bins);
    EXPECT_THAT(bins, ElementsAre(HoughBin{224, 102, 50}, HoughBin{200, 400, 30}, HoughBin{200, 406, 20}));
}

} // namespace
