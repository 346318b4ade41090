/*
 * Tests where the paper-white threshold falls, using histograms built by hand. ImageOf turns bands
 * of greys into a one-column image, so a test controls the histogram exactly and knows which rows
 * hold which grey. Binarization makes a fresh object with common settings, and the tests then
 * check the computed threshold, the fallback on Otsu's method, the background option and the
 * marking of pixels in place.
 */
#include "toolkit/PaperWhiteBinarization.h"

#include "foundation/Result.h"

#include <gtest/gtest.h>

#include <array>

namespace {

/// The greys `first` to `last`, `count` pixels each. Where bands overlap they add up.
struct Band {
    int first;
    int last;
    int count;
};

cv::Mat ImageOf(const std::vector<Band>& bands)
{
    std::vector<unsigned char> pixels;
    for (const auto& [first, last, count] : bands) {
        for (int grey = first; grey <= last; ++grey)
            pixels.insert(pixels.end(), count, static_cast<unsigned char>(grey));
    }
    // Copies the pixels, because the vector dies on return. The result is one column with a row
    // per pixel, in the order of the bands.
    return cv::Mat(pixels, true);
}

PaperWhiteBinarization Binarization(bool deleteBackground = false)
{
    return {0.05, PaperWhiteBinarization::kDefaultSetting, false, deleteBackground};
}

// Each histogram is tried with process types 0, 1 and 2, which index `thresholds`. For blank paper
// the bands add up to a peak of 1000 at grey 210, and the general threshold is 207, the last grey
// below the paper's band. Raising the backing at 245 from 80 to 200 pixels moves that threshold to
// 244, just below the backing.
TEST(PaperWhiteBinarization, PlacesTheThresholdByTheShapeOfTheHistogram)
{
    const Band paper{208, 212, 900};
    const Band paperPeak{210, 210, 100};
    const Band ink{30, 30, 400};
    const struct {
        const char* name;
        std::vector<Band> bands;
        std::array<int, 3> thresholds; // general, marker, QR code
    } cases[] = {
        {"blank paper", {paper, paperPeak}, {207, 207, 140}},
        {"paper with padding", {paper, paperPeak, {255, 255, 50'000}}, {207, 207, 140}},
        {"ink and paper", {ink, paper, paperPeak}, {207, 207, 130}},
        {"tones up to the paper", {ink, {140, 207, 500}, paper, paperPeak}, {160, 160, 130}},
        {"a dark tone between", {ink, {80, 80, 400}, paper, paperPeak}, {207, 202, 130}},
        {"a light tone between", {ink, {150, 150, 400}, paper, paperPeak}, {207, 144, 130}},
        {"a little backing", {paper, paperPeak, {245, 245, 80}}, {207, 207, 140}},
        {"much backing passes for paper", {paper, paperPeak, {245, 245, 200}}, {244, 244, 94}},
        {"a spike of pure black", {{0, 0, 100'000}, paper, paperPeak}, {207, 207, 140}},
        {"a faint bright tail", {{100, 100, 1000}, {101, 120, 1}}, {99, 99, 67}},
        {"a heavy bright tail", {{100, 100, 1000}, {101, 250, 10}}, {101, 101, 67}},
    };
    for (const auto& c : cases) {
        for (unsigned char procType = 0; procType < c.thresholds.size(); ++procType) {
            EXPECT_EQ(Binarization().CalcPaperWhiteThres(ImageOf(c.bands), procType), c.thresholds[procType])
                << c.name << ", type " << int{procType};
        }
    }
}

TEST(PaperWhiteBinarization, FallsBackOnOtsuWhenThePaperPeakHasNoEnd)
{
    // One even plateau, which Otsu's method halves.
    EXPECT_EQ(Binarization().CalcPaperWhiteThres(ImageOf({{0, 253, 10}}), PaperWhiteBinarization::kGeneral), 127);
    EXPECT_EQ(Binarization().CalcPaperWhiteThres(ImageOf({{0, 253, 10}}), PaperWhiteBinarization::kMarker), 127);
}

TEST(PaperWhiteBinarization, CanIgnoreTheMaskOfAnEditedScan)
{
    // The bright band holds 11 x 5000 pixels against 1000 at grey 200. Normally it counts as the
    // paper and the threshold is 224; with the background deleted, the paper is the peak at 200
    // and the threshold 199.
    const cv::Mat image = ImageOf({{30, 30, 400}, {200, 200, 1000}, {225, 235, 5000}});
    EXPECT_EQ(Binarization(false).CalcPaperWhiteThres(image, PaperWhiteBinarization::kGeneral), 224);
    EXPECT_EQ(Binarization(true).CalcPaperWhiteThres(image, PaperWhiteBinarization::kGeneral), 199);
}

TEST(PaperWhiteBinarization, MarksPrintInTheCallersOwnPixels)
{
    cv::Mat image = ImageOf({{30, 30, 400}, {209, 209, 1}, {210, 210, 1000}, {255, 255, 5}});
    cv::Mat forOtsu = image.clone();
    // Shares the pixels of `image`, so it sees the marks only if Exec writes into the existing
    // buffer.
    const cv::Mat sharer = image;
    PaperWhiteBinarization binarization = Binarization();

    EXPECT_EQ(binarization.Exec(image, 7, PaperWhiteBinarization::kGeneral), SUCCESS);
    // The first 401 rows are the 400 of ink and the one pixel of 209. That pixel equals the
    // threshold and still counts as print, while 210 and 255 become 0.
    EXPECT_EQ(cv::sum(sharer.rowRange(0, 401))[0], 401 * 7);
    EXPECT_EQ(cv::countNonZero(sharer), 401);

    EXPECT_EQ(binarization.ExecOtsu(forOtsu, 1), SUCCESS);
    // Otsu's method marks only the ink, and the level found by the earlier Exec stays at 209.
    EXPECT_EQ(cv::sum(forOtsu)[0], 400);
    EXPECT_EQ(binarization.PaperWhiteLevel(), 209);
}

} // namespace
