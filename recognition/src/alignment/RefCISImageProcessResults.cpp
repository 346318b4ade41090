// What an alignment delivers, and the verdict on it.

#include "alignment/RefCISImageProcess.h"

#include "alignment/PatchDensities.h"
#include "debug/Drawing.h"
#include "foundation/Parameters.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

using namespace ZR;

namespace {

// Compares the mapped patch size with the reference's as a ratio per axis, so the limits hold for
// any patch size: 42 against 40 pixels gives |42 / 40 - 1| = 0.05. An error that equals its limit
// is already a mismatch. A reference size of zero or less is turned away first, as it is the
// divisor.
int CheckPatchSize(unsigned area, const PatchList& reference, const PatchList& aligned)
{
    ZR_LOG("\nArea #%u:\n", area);
    const cv::Size2d expected = reference.patchSize_;
    ZR_LOG("Area#%u PatchSize(template): (%G %G)\n", area, expected.width, expected.height);
    if (expected.width <= 0 || expected.height <= 0) {
        ZR_ASSERT_AS(false, "(tmpWidth > 0) && (tmpHeight > 0)");
        return FAILURE;
    }

    const cv::Size2d matched = aligned.patchSize_;
    ZR_LOG("Area#%u PatchSize(matched): (%G %G)\n", area, matched.width, matched.height);
    const double widthError = std::abs(matched.width / expected.width - 1);
    const double heightError = std::abs(matched.height / expected.height - 1);
    ZR_LOG("Area#%u RelativeSizeError: (%G%% %G%%)\n", area, 100 * widthError, 100 * heightError);
    const bool fits = widthError < gl_fTransformRatioLimitWidth && heightError < gl_fTransformRatioLimitHeight;
    return fits ? SUCCESS : TM_SIZE_MISMATCH;
}

/// In doubles, since a wild homography sends corners to the limits of int.
double SquaredDistance(PositionT<int> a, PositionT<int> b)
{
    const PositionT<double> side = b.As<double>() - a.As<double>();
    return Dot(side, side);
}

/// Whether the shorter of two sides, given by their squares, is at most 0.8 of the longer.
bool AreUnequal(double square, double otherSquare)
{
    // The product in double lies a hair over 0.64, so sides of exactly 8 and 10, whose squares
    // give 64 / 100, still count as unequal under the strict comparison.
    constexpr double kLimit = 0.8 * 0.8; // Just above 0.64.
    const auto [shorter, longer] = std::minmax(square, otherSquare);
    // Two sides of length zero count as equal; the test of the longer one also keeps the division
    // from 0 / 0.
    return longer > 0 && shorter / longer < kLimit;
}

// An area is distorted if a bottom corner lies above a top one or a right corner left of a left
// one, or if two opposite sides differ too much in length. A top side of 100 pixels over a bottom
// side of 79 gives 6241 / 10000 and fails; over one of 81 it gives 6561 / 10000 and passes.
bool IsDistorted(const ImageRect& area)
{
    const auto& [LT, RT, LB, RB] = area;
    const bool folded = std::min(LB.y, RB.y) < std::max(LT.y, RT.y) || std::min(RT.x, RB.x) < std::max(LT.x, LB.x);
    return folded || AreUnequal(SquaredDistance(LT, RT), SquaredDistance(LB, RB)) ||
           AreUnequal(SquaredDistance(LT, LB), SquaredDistance(RT, RB));
}

} // namespace

// Hands out the reference's patch lists as they lie in the scan. The lists are filled before they
// are judged, so a caller has them with a mismatch too; without reference data `lists` stays as it
// was.
int RefCisImageProcess::GetAlignedVecRefPatchListToCis(std::vector<PatchList>& lists, bool densityCheck) const
{
    ZR_LOG("%s start\n", __func__);
    const int result = CatchExceptions(__func__, [&] {
        if (referenceData_.vecPatchLists_.empty()) {
            ZR_ASSERT_AS(false, "!referenceData_.vecPatchLists_.empty()");
            return THERE_IS_NO_DATA;
        }
        // Mapping works in place, so it is done on the caller's copy: Judge still needs the
        // unmapped lists to compare sizes with.
        lists = referenceData_.vecPatchLists_;
        imageProcessor_.TransformPatchList(lists);
        return Judge(lists, densityCheck);
    });
    ZR_LOG("%s -> %s\n", __func__, ResultName(result));
    return result;
}

// The verdicts have a rank: the first area of a wrong size ends the check, then distortion goes
// before density. Areas are paired by index, so `aligned` must not hold more lists than the
// reference.
int RefCisImageProcess::Judge(const std::vector<PatchList>& aligned, bool densityCheck) const
{
    for (unsigned area = 0; area < aligned.size(); ++area) {
        if (const int size = CheckPatchSize(area, referenceData_.vecPatchLists_[area], aligned[area]); size != SUCCESS)
            return size;
    }

    std::vector<ImageRect> areas = referenceData_.vecPatchAreaRects_;
    imageProcessor_.TransformRectList(areas);
    // The densities are logged in any case. But callers take their mismatch as a warning, so it must not hide this one.
    const int density = densityCheck ? CheckDensityOfPatchPos(aligned) : SUCCESS;
    return std::ranges::any_of(areas, IsDistorted) ? TM_DISTORTION : density;
}

// Measures the reference patches in the unmapped lists and the scan's in the aligned ones, then
// compares the two series. Only the scan is smoothed by the median filter, and into an image of
// its own, so that the stored scan keeps its pixels.
int RefCisImageProcess::CheckDensityOfPatchPos(const std::vector<PatchList>& aligned) const
{
    constexpr int kMedianAperture = 5;

    ZR_LOG("%s(thresholdAbs:%d thresholdAve:%d)\n", __func__, densityThresholdAbs_, densityThresholdAve_);
    cv::Mat blurred;
    cv::medianBlur(cisData_.image_, blurred, kMedianAperture);
    std::vector<float> inReference;
    std::vector<float> inScan;
    GetPatchDensities(inReference, referenceData_.vecPatchLists_, referenceData_.grayImage_);
    GetPatchDensities(inScan, aligned, blurred);

    const std::array thresholds{densityThresholdAbs_, densityThresholdAve_};
    ComparePatchDensityResult comparison;
    std::vector<PatchKey> mismatches;
    ComparePatchDensities(comparison, inScan, inReference, thresholds.data(), &referenceData_.vecPatchLists_,
                          &mismatches);
    // The verdict rests on Mismatch2 alone.
    const int result = comparison.Mismatch2 > 0 ? TM_DENSITY_MISMATCH : SUCCESS;
    ZR_LOG("%s -> %s\n", __func__, ResultName(result));
    return result;
}

// The rectangles are mapped before the verdict is sought, so they are filled even if the patch
// lists turn out to mismatch. The lists themselves serve only for that verdict and are dropped.
int RefCisImageProcess::GetAlignedVecRectPatchToCis(std::vector<ImageRect>& rects, bool densityCheck) const
{
    ZR_LOG("%s start\n", __func__);
    const int mapped = CatchExceptions(__func__, [&] {
        rects = referenceData_.vecPatchAreaRects_;
        imageProcessor_.TransformRectList(rects);
        return SUCCESS;
    });
    std::vector<PatchList> lists;
    const int result = mapped == SUCCESS ? GetAlignedVecRefPatchListToCis(lists, densityCheck) : FAILURE;
    ZR_LOG("%s -> %s\n", __func__, ResultName(result));
    return result;
}

int RefCisImageProcess::GetMaskedCisImage(cv::Mat& image, tagChartPaper& paper, bool densityCheck)
{
    constexpr int kOutlineThickness = 3;
    static const cv::Scalar density(100);

    return CatchExceptions(__func__, [&] {
        if (!imageProcessor_.GetMaskedCisImage(cisData_.image_, cisData_.chartPaper_))
            return FAILURE;
        // Assigning a cv::Mat shares its pixels, so the outlines drawn below also appear in the
        // stored scan.
        image = cisData_.image_;
        paper = cisData_.chartPaper_;

        std::vector<ImageRect> areas;
        // Must come before the outlines are drawn, since the density check reads the same pixels.
        // A mismatch does not stop the drawing.
        const int result = GetAlignedVecRectPatchToCis(areas, densityCheck);
        for (const ImageRect& area : areas)
            DrawImageRect(image, area, nullptr, density, kOutlineThickness);
        return result;
    });
}

// Passes the masked scan on as a plain buffer that the caller owns and releases with
// DeleteMaskedCisImage. Only FAILURE delivers no buffer; other verdicts come with the image. The
// pointer passed in is overwritten, not freed.
int RefCisImageProcess::GetMaskedCisImage(unsigned char*& buffer, int& width, int& height, int& step,
                                          tagChartPaper& paper, bool densityCheck)
{
    return CatchExceptions(__func__, [&] {
        cv::Mat image;
        const int result = GetMaskedCisImage(image, paper, densityCheck);
        if (result == FAILURE)
            return result;

        // Counts whole rows by their step, which may exceed the width, so a reader of the buffer
        // has to advance by `step` from row to row.
        const std::size_t size = image.step * image.rows;
        buffer = new unsigned char[size];
        std::copy_n(image.data, size, buffer);
        width = image.cols;
        height = image.rows;
        step = static_cast<int>(image.step);
        return result;
    });
}

void DeleteMaskedCisImage(unsigned char*& buffer)
{
    delete[] buffer;
    // Makes a second call harmless, as delete[] on a null pointer does nothing.
    buffer = nullptr;
}
