/*
 * Tests of template matching from the correlation up to the choice of the peak. CrossCorrelator is
 * compared with OpenCV's own matching and, bit for bit, with the same transforms done on whole
 * matrices. The matching built on it is checked through the weights it should give a template's
 * outlines and the areas they enclose. The last tests cover what happens to a score matrix
 * afterwards: raising it near a guess, finding its peak and looking for rivals. Slow plain
 * versions or worked numbers give the expected results.
 */
#include "alignment/TemplateMatching.h"

#include "alignment/RefCISImageProcess.h"
#include "support/OpenLog.h"
#include "support/ThreadCounts.h"

#include <gmock/gmock.h>
#include <opencv2/imgproc.hpp>

#include <cfloat>
#include <cstring>
#include <numeric>

namespace {

// The seed is the area, so equal sizes give equal noise on every call and a failure can be
// repeated.
cv::Mat1b Noise(cv::Size size)
{
    cv::Mat1b image(size);
    cv::RNG(size.area()).fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

// The tolerance is relative to the largest expected score, so small scores are held to the same
// absolute error as large ones. A failed size check leaves only this helper, and the calling test
// goes on.
void ExpectSameScores(const cv::Mat& actual, const cv::Mat& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_LE(cv::norm(actual, expected, cv::NORM_INF), 1e-6 * cv::norm(expected, cv::NORM_INF));
}

cv::Mat1f LibraryMatch(const cv::Mat1b& image, const cv::Mat1f& weights, int method = cv::TM_CCORR)
{
    cv::Mat1f result;
    // matchTemplate wants image and template of one type, so the bytes are converted to float to
    // match the weights.
    cv::matchTemplate(cv::Mat1f(image), weights, result, method);
    return result;
}

TEST(CrossCorrelator, EqualsTheLibraryForEveryKernelOfOneImage)
{
    for (const cv::Size size : {cv::Size(131, 97), {64, 90}, {50, 1}, {1, 33}, {2, 2}}) {
        // The view lies 3 pixels inside a larger noise image and keeps that image's memory alive
        // after the temporary is gone.
        const cv::Mat1b view = Noise(size + cv::Size(6, 6))(cv::Rect({3, 3}, size));
        ZR::CrossCorrelator correlator(view);
        // The kernels range from half the image through its full size, which leaves a single
        // score, down to one row and one pixel.
        for (const cv::Size kernelSize : {(size + cv::Size(1, 1)) / 2, size, {size.width, 1}, {1, 1}}) {
            SCOPED_TRACE(testing::Message() << size << kernelSize);
            // A kernel holds a level per pixel and a table with the weight of each level. Taking
            // off 100.5 makes the weights fractional and of both signs.
            const ZR::IndexedKernel kernel{Noise(kernelSize), cv::Mat1d(Noise({256, 1})) - 100.5};
            ExpectSameScores(correlator.Correlate(kernel), LibraryMatch(view, kernel.Weights()));
        }
    }
}

/// The correlator's transforms done on whole matrices on one thread: every row is transformed alone, so bands of any
/// size on any number of threads must give these bits.
cv::Mat1f WholeMatrixCorrelation(const cv::Mat1b& image, const ZR::IndexedKernel& kernel)
{
    // The length is even and at least n: 131 gives 2 * 72 = 144. It needs no room for the kernel,
    // because only shifts that keep the kernel inside the image are read, and those do not wrap
    // around.
    const auto length = [](int n) { return 2 * cv::getOptimalDFTSize((n + 1) / 2); };
    const cv::Size period(length(image.cols), length(image.rows));
    // The spectrum of a real row is symmetric, so half of it and one more, 73 of 144, hold
    // everything.
    const int frequencies = period.width / 2 + 1;
    const cv::Size size = kernel.levels.size();
    const cv::Size resultSize = image.size() - size + cv::Size(1, 1);
    // Each row's spectrum, as a column of `columns` rows, zero beyond `columns.cols`.
    const auto rowsToColumns = [&](const cv::Mat1b& levels, const cv::Mat1d& weightOfLevel, int columns) {
        cv::Mat weights;
        cv::LUT(levels, weightOfLevel, weights);
        cv::Mat padded = cv::Mat::zeros(levels.rows, period.width, CV_64F);
        weights.copyTo(padded.colRange(0, levels.cols));
        cv::Mat transformed;
        cv::dft(padded, transformed, cv::DFT_ROWS | cv::DFT_COMPLEX_OUTPUT);
        cv::Mat spectra = cv::Mat::zeros(frequencies, columns, CV_64FC2);
        // After the transpose each frequency is a row, so the second pass can also transform row
        // by row.
        cv::transpose(transformed.colRange(0, frequencies), spectra.colRange(0, levels.rows));
        return spectra;
    };
    cv::Mat1d greys(1, 256);
    std::iota(greys.begin(), greys.end(), 0);
    cv::Mat spectrum = rowsToColumns(image, greys, period.height);
    cv::dft(spectrum, spectrum, cv::DFT_ROWS);

    cv::Mat padded = cv::Mat::zeros(frequencies, period.height, CV_64FC2);
    rowsToColumns(kernel.levels, kernel.weightOfLevel, size.height).copyTo(padded.colRange(0, size.height));
    cv::Mat transformed;
    cv::dft(padded, transformed, cv::DFT_ROWS);
    // The last argument conjugates the kernel's spectrum, which makes the product a correlation
    // and not a convolution.
    cv::mulSpectrums(spectrum, transformed, transformed, cv::DFT_ROWS, true);
    cv::idft(transformed, padded, cv::DFT_ROWS);

    cv::Mat columns;
    cv::transpose(padded.colRange(0, resultSize.height), columns);
    cv::Mat back = cv::Mat::zeros(resultSize.height, period.width, CV_64FC2);
    // The upper frequencies stay zero; the inverse with real output takes them from the symmetry.
    columns.copyTo(back.colRange(0, frequencies));
    cv::Mat restored;
    cv::idft(back, restored, cv::DFT_ROWS | cv::DFT_REAL_OUTPUT);
    cv::Mat1f result;
    // The inverse transforms are unscaled, so both lengths are divided out here. The result is
    // compared bit for bit, so even a reordering of these divisions could matter.
    restored.colRange(0, resultSize.width).convertTo(result, CV_32F, 1.0 / period.width / period.height);
    return result;
}

TEST(CrossCorrelator, GivesTheBitsOfWholeMatrixTransformsOnAnyNumberOfThreads)
{
    // Narrow images are worked in bands of many rows, and long rows or columns one or two rows at a time.
    for (const int threads : test::kThreadCounts) {
        const test::OpenCvThreads scope(threads);
        for (const cv::Size size : {cv::Size(131, 97), {2300, 40}, {30, 1900}, {1, 33}}) {
            const cv::Mat1b image = Noise(size);
            const ZR::CrossCorrelator correlator(image);
            // One workspace serves the image's kernels in turn, from the larger to the smaller.
            cv::Mat2d workspace;
            for (const cv::Size kernelSize : {(size + cv::Size(1, 1)) / 2, size, {1, 1}}) {
                SCOPED_TRACE(testing::Message() << size << kernelSize << " on " << threads << " threads");
                const ZR::IndexedKernel kernel{Noise(kernelSize), cv::Mat1d(Noise({256, 1})) - 100.5};
                const cv::Mat1f scores = correlator.Correlate(kernel, workspace);
                const cv::Mat1f expected = WholeMatrixCorrelation(image, kernel);
                ASSERT_EQ(scores.size(), expected.size());
                // Equal bytes are asked for, so even a zero of the other sign would fail.
                EXPECT_EQ(std::memcmp(scores.data, expected.data, scores.total() * sizeof(float)), 0);
            }
        }
    }
}

TEST(CrossCorrelator, GivesTheSameBitsInAWorkspaceOfItsOwnWhateverItHeld)
{
    const cv::Mat1b image = Noise({131, 97});
    ZR::CrossCorrelator correlator(image);
    cv::Mat2d workspace; // shared by kernels of different sizes, so each finds what the one before left
    // The first size returns at the end, when the workspace has been through larger, taller and
    // tiny kernels.
    for (const cv::Size kernelSize : {cv::Size(60, 40), {131, 97}, {7, 90}, {1, 1}, {60, 40}}) {
        SCOPED_TRACE(testing::Message() << kernelSize);
        const ZR::IndexedKernel kernel{Noise(kernelSize), cv::Mat1d(Noise({256, 1})) - 100.5};
        const cv::Mat1f own = correlator.Correlate(kernel, workspace);
        const cv::Mat1f shared = correlator.Correlate(kernel);
        ASSERT_EQ(own.size(), shared.size());
        EXPECT_EQ(std::memcmp(own.data, shared.data, own.total() * sizeof(float)), 0);
    }
}

TEST(ExecTemplateMatching, RewardsOutlinesAndPunishesWhatTheyEnclose)
{
    const cv::Mat1b image = Noise({600, 560});
    ZR::SearchImage search(image);
    // The weight inside is minus the outline's pixels over the enclosed area, kept between -0.1
    // and -0.01. Side 108 gives 428 / 100², side 20 would give 76 / 12² = 0.53 and is held at 0.1,
    // and side 500 would give 1996 / 492² = 0.008 and is raised to 0.01.
    const std::pair<int, float> sidesAndWeights[] = {{20, -0.1F}, {108, -428.0F / (100 * 100)}, {500, -0.01F}};
    for (const auto& [side, weight] : sidesAndWeights) {
        SCOPED_TRACE(side);
        const cv::Rect square(10, 10, side, side);
        cv::Mat1b templ = cv::Mat1b::zeros(side + 20, side + 24);
        cv::rectangle(templ, square, 255);
        cv::Mat1f weights = cv::Mat1f::zeros(templ.size());
        cv::rectangle(weights, square, 254);
        // The enclosed area starts 4 pixels in from the outline, so a ring of 3 pixels between
        // them weighs nothing.
        weights(cv::Rect(14, 14, side - 8, side - 8)) = weight;
        // The scores are divided by the sum of the template's squares, here 4 * (side - 1) outline
        // pixels of 255.
        const double energy = 4 * (side - 1) * 255.0 * 255.0;

        cv::Mat1f result;
        ASSERT_TRUE(ExecTemplateMatching(search, templ, result));
        ExpectSameScores(result, LibraryMatch(image, weights) / energy);
        ASSERT_TRUE(ExecTemplateMatching(image, templ, result, cv::TM_SQDIFF, false, ""));
        ExpectSameScores(result, LibraryMatch(image, weights, cv::TM_SQDIFF) / energy);
    }
}

TEST(ExecTemplateMatching, IgnoresAnEdgeOnTheTemplatesBorder)
{
    cv::Mat1b templ = cv::Mat1b::zeros(30, 30);
    // Both edges count towards the divisor, but only the inner one scores: 20 * 100² / (40 * 100²)
    // = 0.5. If the border edge scored too, the image's bright first row would lift the result
    // well above that.
    templ(cv::Rect(5, 0, 20, 1)) = 100;
    templ(cv::Rect(5, 15, 20, 1)) = 100;
    cv::Mat1b image = cv::Mat1b::zeros(templ.size());
    image.row(0) = 255;
    image.row(15) = 100;

    cv::Mat1f result;
    ASSERT_TRUE(ExecTemplateMatching(image, templ, result, INT_CV_TM_SEL_ALGORITHM, false, ""));
    ExpectSameScores(result, cv::Mat1f(1, 1, 0.5F));
}

TEST(ExecTemplateMatching, RefusesALargerOrABlankTemplate)
{
    const test::OpenLog log;
    cv::Mat1f result;
    // The image is only one column too narrow; its height would do.
    EXPECT_FALSE(ExecTemplateMatching(Noise({9, 20}), Noise({10, 8}), result, 2, false, ""));
    // A blank template has no outline to score and nothing to divide by.
    EXPECT_FALSE(ExecTemplateMatching(Noise({20, 20}), cv::Mat1b::zeros(8, 8), result, 2, false, ""));
    EXPECT_TRUE(result.empty());
    EXPECT_THAT(log.Text(),
                testing::HasSubstr("Error: ExecTemplateMatching: image too small. (image[w:9 h:20] templ[w:10 h:8])"));
}

TEST(matchTemplateWithMask, TakesTheHiddenPixelsForBlack)
{
    const cv::Mat1b image = Noise({40, 30});
    const cv::Mat1b templ = Noise({12, 10});
    // The mask shows a pixel with 1, so it need not be 255.
    cv::Mat1b mask(templ.size(), 1);
    mask.colRange(0, 5) = 0;
    cv::Mat1b visible = templ.clone();
    visible.colRange(0, 5) = 0;

    cv::Mat result;
    EXPECT_FALSE(RefCisImageProcess::matchTemplateWithMask(image.colRange(0, 11), templ, mask, result, 2));
    // OpenCV's methods end at 5. An unknown method or an empty mask throws, whereas an image that
    // is too small only returns false.
    EXPECT_THROW(RefCisImageProcess::matchTemplateWithMask(image, templ, mask, result, 6), cv::Exception);
    EXPECT_THROW(RefCisImageProcess::matchTemplateWithMask(image, templ, cv::Mat(), result, 2), cv::Exception);
    EXPECT_TRUE(result.empty());
    for (const int method : {cv::TM_SQDIFF, cv::TM_CCORR, cv::TM_CCOEFF_NORMED}) {
        ASSERT_TRUE(RefCisImageProcess::matchTemplateWithMask(image, templ, mask, result, method));
        const cv::Mat1f expected = LibraryMatch(image, visible, method);
        EXPECT_LT(cv::norm(result, expected, cv::NORM_RELATIVE | cv::NORM_INF), 1e-4) << method;
    }
}

TEST(FattenLine, FillsOnlyTheEmptyPixelsBesideALine)
{
    cv::Mat1b image = cv::Mat1b::zeros(21, 21);
    // The blur leaves 160 * 4 / 16 = 40 beside the line and 10 one pixel further out, and the
    // factor of 2 makes these 80 and 20. The line itself would become 120 but keeps its 160, as
    // only empty pixels are filled.
    image.col(10) = 160;
    ASSERT_TRUE(FattenLine(image, 5, 2));
    // The kernel is 1 4 6 4 1 sixteenths.
    EXPECT_THAT(std::vector<int>(&image(10, 7), &image(10, 14)), testing::ElementsAre(0, 20, 80, 160, 80, 20, 0));

    cv::Mat colour(5, 5, CV_8UC3);
    EXPECT_FALSE(FattenLine(colour, 5, 2));
}

TEST(WeightedToTMResult, RaisesAConeAroundTheGuess)
{
    cv::Mat1f result(50, 100, 1.0F);
    // The peak would lie at (110, 0) - (10, 0) = (100, 0), one column past the matrix, so the call
    // refuses.
    EXPECT_FALSE(WeightedToTMResult(result, 1.1F, 40, {110, 0}, {10, 0}));
    // The peak lies at the difference of the two points, (60, 5), and the factor falls evenly to 1
    // at half the given distance, 20 pixels. At (66, 13) the distance is 10 and the factor 1.05;
    // (75, 20) is 21 pixels away and keeps its score.
    ASSERT_TRUE(WeightedToTMResult(result, 1.1F, 40, {70, 15}, {10, 10}));
    EXPECT_FLOAT_EQ(result(5, 60), 1.1F);
    EXPECT_FLOAT_EQ(result(13, 66), 1.05F);
    EXPECT_EQ(result(20, 75), 1.0F);

    // The distance of a chart without patches.
    ASSERT_TRUE(WeightedToTMResult(result, 2, FLT_MAX, {99, 49}, {0, 0}));
    // Against such a distance the slope vanishes, so even the far corner gets the full factor.
    EXPECT_EQ(result(0, 0), 2.0F);
}

/// Searches the whole matrix anew for each candidate.
bool PlainPeakSearch(cv::Mat1f& m, bool forMaximum, cv::Point& position)
{
    const auto locate = [&](cv::Point& at) {
        cv::minMaxLoc(m, {}, {}, forMaximum ? nullptr : &at, forMaximum ? &at : nullptr);
    };
    // Dropped candidates are overwritten with 0 or FLT_MAX, and these limits keep such entries
    // from counting as beaten neighbours or as a peak.
    const auto counts = [&](float v) { return forMaximum ? std::abs(v) >= 1e-8 : std::abs(v) <= 1e8; };
    // This first extremum stays the answer if no true peak turns up.
    locate(position);
    // Once the greatest entry is 0, dropping it changes nothing, so the number of passes has to be
    // limited.
    for (std::size_t pass = 0; pass < m.total(); ++pass) {
        cv::Point at;
        locate(at);
        int beaten = 0;
        for (int i = 0; i < 9; ++i) {
            // On the border the clamped index leads back to the candidate itself, which does not
            // beat itself. A border entry therefore never reaches 8 and is dropped.
            const float v = m(std::clamp(at.y + i / 3 - 1, 0, m.rows - 1), std::clamp(at.x + i % 3 - 1, 0, m.cols - 1));
            beaten += counts(v) && (forMaximum ? v < m(at) : v > m(at));
        }
        if (beaten == 8) {
            // An extremum that does not count, such as a 0 among negative entries, ends the search
            // without a peak and keeps the first position.
            position = counts(m(at)) ? at : position;
            return counts(m(at));
        }
        m(at) = forMaximum ? 0 : FLT_MAX;
    }
    return false;
}

TEST(GetShift, EqualsThePlainSearchAmongPlateausZerosAndBorderPeaks)
{
    cv::RNG random(3);
    int found = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        const bool forMaximum = round % 2 == 0;
        cv::Mat1i levels(random.uniform(1, 12), random.uniform(1, 12));
        // Whole numbers from a range that is often narrow give many ties, zeros and negative
        // entries.
        random.fill(levels, cv::RNG::UNIFORM, -4, random.uniform(-2, 30));
        // Converting to float gives each search its own copy, as both overwrite the candidates
        // they drop.
        cv::Mat1f result = levels;
        cv::Mat1f plain = levels;
        cv::Point expected;
        found += PlainPeakSearch(plain, forMaximum, expected);

        cv::Point position;
        double value = 0;
        GetShift(position, value, result, forMaximum ? cv::TM_CCORR : cv::TM_SQDIFF);
        ASSERT_EQ(position, expected);
        // The value is looked up in the untouched levels, because the search may have overwritten
        // the entry.
        ASSERT_EQ(value, levels(expected));
        ASSERT_EQ(cv::countNonZero(result != plain), 0);
    }
    // Both outcomes must occur often, or the comparison would say little about one of them.
    EXPECT_THAT(found, testing::AllOf(testing::Gt(100), testing::Lt(500)));
}

// Searching anew for each of these entries would take many minutes.
TEST(GetShift, DoesNotStallOnAFlatResultOrASlope)
{
    for (const float slope : {0.0F, 1.0F}) {
        cv::Mat1f result(800, 800);
        for (int y = 0; y < result.rows; ++y)
            result.row(y) = slope * y;
        cv::Point position;
        double value = -1;
        EXPECT_FALSE(DetectSaddlePointMax(result, position, value));
        // The largest row is the last, on the border, so there is no peak and the first of the
        // equal maxima is reported: (0, 799) on the slope, (0, 0) on the flat matrix.
        EXPECT_EQ(position, cv::Point(0, slope * 799));
        EXPECT_EQ(value, slope * 799);
    }
}

TEST(CheckMaxValueOfTMResultMatrix, FailsOnlyForARivalThatIsBothHighAndFar)
{
    const auto isUniqueWith = [](cv::Point rival, float score) {
        cv::Mat1f result(40, 40, 0.1F);
        result(10, 10) = 1;
        result(rival) = score;
        return CheckMaxValueOfTMResultMatrix(result, 5, 0.99, true);
    };
    // The rival at (14, 14) is 5.7 pixels from the best score, beyond the 5 allowed, while (13,
    // 14) is exactly 5 away and still belongs to the same peak. The last rival is far off, but its
    // 0.985 stays below 0.99 of the best.
    EXPECT_FALSE(isUniqueWith({14, 14}, 0.995F));
    EXPECT_TRUE(isUniqueWith({13, 14}, 0.995F));
    EXPECT_TRUE(isUniqueWith({30, 30}, 0.985F));
}

} // namespace
