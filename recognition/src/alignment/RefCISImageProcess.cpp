// The alignment object's inputs, and its run.

#include "alignment/RefCISImageProcess.h"

#include "Bands.h"
#include "MapPatchLists.h"
#include "RunReport.h"
#include "alignment/EdgeExtractionForTemplateMatch.h"
#include "alignment/MaskImages.h"
#include "debug/DebugImage.h"
#include "debug/Overlay.h"
#include "foundation/AreaRotationDetection.h"
#include "foundation/ImageFuncs.h"
#include "foundation/Parameters.h"
#include "foundation/SafeFile.h"
#include "scan/PaperAreaExtraction.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ZR;

namespace {

/// Whether the body of an entry point returns true without throwing.
template <typename Body>
bool Succeeds(const char* where, Body&& body)
{
    // The name is passed in because __func__ inside the callers' lambdas would name the lambda's
    // call operator instead of the method.
    return CatchExceptions(where, [&] { return body() ? SUCCESS : FAILURE; }) == SUCCESS;
}

/// The same, with the outcome in the log.
template <typename Body>
bool SucceedsAndLogs(const char* where, Body&& body)
{
    const bool succeeded = Succeeds(where, body);
    ZR_LOG("%s -> %s\n", where, succeeded ? "OK" : "NG");
    return succeeded;
}

cv::Mat ReadGrey(const std::string& path)
{
    return ZR::ReadImageFile(path, cv::IMREAD_GRAYSCALE, ZR::Links::kFollowed);
}

/// The caller's pixels as a matrix, which must only be read.
cv::Mat ViewOf(const unsigned char* pixels, unsigned width, unsigned height, int type, int step = 0)
{
    // No pixel is copied, so the view is valid only as long as the caller's buffer. A step of 0
    // means rows without padding. The const_cast is there because cv::Mat has no constructor for
    // const data.
    return {static_cast<int>(height), static_cast<int>(width), type, const_cast<unsigned char*>(pixels),
            static_cast<std::size_t>(step)};
}

/// A pixel, or the mean of the three when it stands out from both its neighbours in the same direction.
unsigned char WithoutStreak(int left, int pixel, int right)
{
    constexpr int kStreakContrast = 8;
    // For 100, 120, 102 the pixel stands out by 18 and becomes 322 / 3 = 107. In 100, 120, 120 it
    // equals its right neighbour, so the step of an edge is kept.
    const bool streak =
        pixel - std::max(left, right) >= kStreakContrast || std::min(left, right) - pixel >= kStreakContrast;
    return static_cast<unsigned char>(streak ? (left + pixel + right) / 3 : pixel);
}

} // namespace

// Returns null when construction throws, so that no exception reaches the caller. The object
// belongs to the caller, who releases it through DeleteRefCisImageProcess.
RefCisImageProcess* CreateRefCisImageProcess()
{
    RefCisImageProcess* process = nullptr;
    CatchExceptions(__func__, [&] {
        process = new RefCisImageProcess;
        return SUCCESS;
    });
    return process;
}

// Clears the caller's pointer as well, so a repeated call deletes null, which does nothing.
void DeleteRefCisImageProcess(RefCisImageProcess*& process)
{
    delete process;
    process = nullptr;
}

cv::Mat1b MakeCvMat(const unsigned char* pixels, unsigned width, unsigned height, int step)
{
    // Missing pixels give an empty matrix, which TakeInput turns into a failure.
    if (!pixels || width == 0 || height == 0)
        return {};
    // The clone lets the caller release the buffer after the call.
    return ViewOf(pixels, width, height, CV_8UC1, step).clone();
}

// The two points are opposite corners of the paper. The centre is halved in integers, so 0 and 5
// give 2.
tagChartPaper MakeChartPaper(PositionT<int> a, PositionT<int> b)
{
    return {.PaperRect = RectL{a.x, a.y, b.x, b.y}.Corners(),
            .PaperFrameRect{},
            .RotCenter{(a.x + b.x) / 2, (a.y + b.y) / 2}};
}

void AdjustScale(ReferenceData& reference)
{
    constexpr double kNegligible = 1e-8;

    ZR_ASSERT(false);
    const double scale = reference.scaleFactor_;
    ZR_LOG("%s(scaleFactor:%G) start\n", __func__, scale);
    // A factor this close to 1 would change nothing worth the resampling.
    if (std::abs(scale - 1) < kNegligible)
        return;

    // One matrix serves the paper, the area rectangles and the patches, and the image is resized
    // by the same factor, so all of them stay in one coordinate system.
    const cv::Mat matrix = CalcHomoMatrix(scale);
    tagChartPaper& paper = reference.chartPaper_;
    TransImageRect(paper.PaperRect, paper.PaperRect, matrix);
    TransPositionT(paper.RotCenter, paper.RotCenter, matrix);
    for (ImageRect& rect : reference.vecPatchAreaRects_)
        TransImageRect(rect, rect, matrix);
    // The grey image is optional, and cv::resize throws on an empty one.
    if (!reference.grayImage_.empty())
        cv::resize(reference.grayImage_, reference.grayImage_, {}, scale, scale, cv::INTER_LINEAR);
    MapPatchLists(reference.vecPatchLists_, matrix);
    ZR_LOG("%s end\n", __func__);
}

// The margins and density thresholds start from the global parameters as they stand when the
// object is created.
RefCisImageProcess::RefCisImageProcess()
    : clipMarginX_(gl_nClipMarginX), clipMarginY_(gl_nClipMarginY), densityThresholdAbs_(gl_nDiffDensityCheckThres),
      densityThresholdAve_(gl_nDiffDensityCheckThresAve)
{
}

// All six overloads differ only in where the scan comes from and which of lists and rectangles
// they pass on; TakeInput does the rest. An exception on the way makes them return false. Raw
// pixels must be 8-bit grey with rows packed without padding.
bool RefCisImageProcess::Initialize(const unsigned char* scan, unsigned width, unsigned height,
                                    const std::vector<PatchList>& lists, const std::vector<ImageRect>& rects,
                                    PositionT<int> corner1, PositionT<int> corner2, double scale)
{
    return Succeeds(__func__, [&] {
        return TakeInput(MakeCvMat(scan, width, height, 0), &lists, &rects, MakeChartPaper(corner1, corner2), scale);
    });
}

bool RefCisImageProcess::Initialize(const std::string& path, const std::vector<PatchList>& lists,
                                    const std::vector<ImageRect>& rects, PositionT<int> corner1, PositionT<int> corner2,
                                    double scale)
{
    return Succeeds(__func__,
                    [&] { return TakeInput(ReadGrey(path), &lists, &rects, MakeChartPaper(corner1, corner2), scale); });
}

// Without rectangles, TakeInput derives the patch areas from the lists and the paper.
bool RefCisImageProcess::Initialize(const unsigned char* scan, unsigned width, unsigned height,
                                    const std::vector<PatchList>& lists, PositionT<int> corner1, PositionT<int> corner2,
                                    double scale)
{
    return Succeeds(__func__, [&] {
        return TakeInput(MakeCvMat(scan, width, height, 0), &lists, nullptr, MakeChartPaper(corner1, corner2), scale);
    });
}

bool RefCisImageProcess::Initialize(const std::string& path, const std::vector<PatchList>& lists,
                                    PositionT<int> corner1, PositionT<int> corner2, double scale)
{
    return Succeeds(
        __func__, [&] { return TakeInput(ReadGrey(path), &lists, nullptr, MakeChartPaper(corner1, corner2), scale); });
}

// Without lists, TakeInput keeps the patch lists that the object already holds and takes the areas
// as given.
bool RefCisImageProcess::Initialize(const unsigned char* scan, unsigned width, unsigned height,
                                    const std::vector<ImageRect>& rects, PositionT<int> corner1, PositionT<int> corner2,
                                    double scale)
{
    return Succeeds(__func__, [&] {
        return TakeInput(MakeCvMat(scan, width, height, 0), nullptr, &rects, MakeChartPaper(corner1, corner2), scale);
    });
}

bool RefCisImageProcess::Initialize(const std::string& path, const std::vector<ImageRect>& rects,
                                    PositionT<int> corner1, PositionT<int> corner2, double scale)
{
    return Succeeds(
        __func__, [&] { return TakeInput(ReadGrey(path), nullptr, &rects, MakeChartPaper(corner1, corner2), scale); });
}

bool RefCisImageProcess::TakeInput(const cv::Mat& scan, const std::vector<PatchList>* lists,
                                   const std::vector<ImageRect>* rects, const tagChartPaper& paper, double scale)
{
    // Stored even when empty, so after a failed read no earlier scan is left to run on. The
    // reference data keeps its former values in that case.
    cisData_.image_ = scan;
    if (scan.empty())
        return false;

    referenceData_.chartPaper_ = paper;
    referenceData_.scaleFactor_ = scale;
    if (lists) {
        referenceData_.vecPatchLists_ = *lists;
        // Works on the object's own copies, which leaves the caller's lists alone, and comes
        // before the area rectangles are derived from them.
        for (PatchList& list : referenceData_.vecPatchLists_)
            list.CalcGeometry();
    }
    referenceData_.vecPatchAreaRects_ =
        rects ? *rects : MakeVectorRefPatchRect(referenceData_.vecPatchLists_, paper, {0, 0});
    return true;
}

// Needs the scan to be set first by Initialize and returns false without it; the overload that
// takes a path has no such condition.
bool RefCisImageProcess::SetRefChartGrayImage(const unsigned char* pixels, unsigned width, unsigned height)
{
    ZR_LOG("%s(width:%u height:%u) start\n", __func__, width, height);
    return SucceedsAndLogs(__func__, [&] {
        referenceData_.grayImage_ = MakeCvMat(pixels, width, height, 0);
        if (cisData_.image_.empty())
            return false;
        referenceData_.chartType_ = kGrayTemplate;
        MakeGrayEdgeImage();
        return true;
    });
}

bool RefCisImageProcess::SetRefChartGrayImage(const std::string& path)
{
    ZR_LOG("%s(\"%s\") start\n", __func__, path.c_str());
    return SucceedsAndLogs(__func__, [&] {
        referenceData_.chartType_ = kGrayTemplate;
        referenceData_.grayImage_ = ReadGrey(path);
        // With an empty grey image Align passes neither a grey nor an edge image to the search.
        if (referenceData_.grayImage_.empty())
            return false;
        MakeGrayEdgeImage();
        return true;
    });
}

// Extracts edges twice, from a blurred copy and from the image itself. Of the blurred copy only
// the number of edge pixels is kept, for ReferenceIsSoftAsAScan to compare with.
void RefCisImageProcess::MakeGrayEdgeImage()
{
    constexpr double kScanBlurSigma = 1; // Pixels; a scan's steps are at least this soft.

    cv::Mat softened, softenedEdges;
    cv::Size softenedPixels;
    // A kernel size of zero lets OpenCV derive it from sigma.
    cv::GaussianBlur(referenceData_.grayImage_, softened, {0, 0}, kScanBlurSigma);
    EdgeExtractionForTemplateMatch edgeFilter;
    edgeFilter.MakeEdgeImgOfCIS(softened, softenedEdges, softenedPixels);
    referenceData_.softenedEdgePixels_ = softenedPixels.width + softenedPixels.height;

    edgeFilter.MakeEdgeImgOfCIS(referenceData_.grayImage_, referenceData_.edgeImage_, referenceData_.edgePixels_);
    ZR_LOG("%s: edge pixels along x %d, along y %d; blurred by a pixel %d\n", __func__,
           referenceData_.edgePixels_.width, referenceData_.edgePixels_.height, referenceData_.softenedEdgePixels_);
}

// Edge pixels are counted for grey references only, so any other type passes without a test. A
// grey one needs at least one edge pixel along each axis.
bool RefCisImageProcess::ReferenceEdgesRunAlongBothAxes() const
{
    const cv::Size pixels = referenceData_.edgePixels_;
    return referenceData_.chartType_ != kGrayTemplate || (pixels.width > 0 && pixels.height > 0);
}

bool RefCisImageProcess::ReferenceIsSoftAsAScan() const
{
    const cv::Size pixels = referenceData_.edgePixels_;
    // Fails when the blur more than triples the edge pixels. With 200 + 100 of them the product is
    // 900, so a blurred count of 800 passes and 1000 does not.
    return referenceData_.chartType_ != kGrayTemplate ||
           3 * (pixels.width + pixels.height) >= referenceData_.softenedEdgePixels_;
}

bool RefCisImageProcess::ReferenceIsGrey() const
{
    return referenceData_.chartType_ == kGrayTemplate;
}

// The flag comes from imageProcessor_, so it is worth asking for after Execution. It counts only
// with a grey reference; for other types the answer is false.
bool RefCisImageProcess::VerticalScaleAtSearchEnd() const
{
    return ReferenceIsGrey() && imageProcessor_.scaleYAtSearchEnd_;
}

bool RefCisImageProcess::TurnAtSearchEnd() const
{
    return ReferenceIsGrey() && imageProcessor_.angleAtSearchEnd_;
}

// The reverse of the two search-end queries: a grey reference gives false here, whatever the flag
// says.
bool RefCisImageProcess::AlongXOnTooShortARun() const
{
    return !ReferenceIsGrey() && imageProcessor_.xOnTooShortARun_;
}

bool RefCisImageProcess::AlongYOnTooShortARun() const
{
    return !ReferenceIsGrey() && imageProcessor_.yOnTooShortARun_;
}

// The pixels are three 8-bit channels in packed rows and are only viewed, so they must stay valid
// during the call. Unlike the grey variant, this one leaves the edge pixel counts alone.
bool RefCisImageProcess::SetRefChartColorImage(const unsigned char* pixels, unsigned width, unsigned height)
{
    constexpr unsigned char kEdgeThreshold = 13; // 5 % of a channel's range.

    ZR_LOG("%s(width:%u height:%u) start\n", __func__, width, height);
    return SucceedsAndLogs(__func__, [&] {
        referenceData_.chartType_ = kColorTemplate;
        CreateGrayscaleImageFromRGBImage(referenceData_.grayImage_, ViewOf(pixels, width, height, CV_8UC3));
        CreateEdgeImageFromColorImage(referenceData_.edgeImage_, pixels, width, height, 0, kEdgeThreshold);
        return true;
    });
}

int RefCisImageProcess::Execution(bool bPaperDirectionCheck)
{
    LogLocationAndTime();
    ZR_LOG("%s(bPaperDirectionCheck:%d) start\n", __func__, bPaperDirectionCheck);
    ZR_LOG("scaleFactor_:%G chartType_:%d\n", referenceData_.scaleFactor_, referenceData_.chartType_);
    // An exception inside Align comes back as a result code, so the closing log line is still
    // written.
    const int result = ExceptionAsMismatch(CatchExceptions(__func__, [&] { return Align(bPaperDirectionCheck); }));
    ZR_LOG("%s -> %s\n", __func__, ResultName(result));
    return result;
}

int RefCisImageProcess::Align(bool bPaperDirectionCheck)
{
    ZR_ASSERT(referenceData_.scaleFactor_ == AUTO_SCALING);
    // The order matters: the paper is searched for in the scan whose streaks have just been
    // repaired. The repair changes the stored scan, so a second run without a new Initialize
    // starts from pixels already repaired.
    if (!ModifyLineNoiseOfCis() || !CalcCisPaperRect()) {
        ZR_ASSERT(false);
        return FAILURE;
    }
    if (referenceData_.scaleFactor_ > 0) {
        ZR_ASSERT(false);
        AdjustScale(referenceData_);
    }

    ReferenceData& reference = referenceData_;
    // A missing image is passed as a null pointer, and the edge image follows the grey one, so the
    // search gets both or neither.
    const bool hasImage = !reference.grayImage_.empty();
    const int result = imageProcessor_.Exec(cisData_.image_, hasImage ? &reference.grayImage_ : nullptr,
                                            hasImage ? &reference.edgeImage_ : nullptr, reference.chartType_,
                                            reference.vecPatchAreaRects_, cisData_.chartPaper_, reference.chartPaper_,
                                            bPaperDirectionCheck, reference.vecPatchLists_);
    LogLocationAndTime();
    ZR_LOG("imageProcessor_.Exec -> %s\n", ResultName(result));
    // The overlay serves debugging only, so its cost is spared when no log is open.
    if (result == SUCCESS && IsLogOpen())
        SaveOverlay();
    return result;
}

void RefCisImageProcess::SaveOverlay() const
{
    std::vector<PatchList> lists;
    GetAlignedVecRefPatchListToCis(lists, false);
    // Without aligned patches there is nothing to draw.
    if (lists.empty())
        return;
    cv::Mat overlay;
    CreateOverlayImage(overlay, &cisData_.image_, lists, 1.0F, nullptr, false);
    DBG_SAVE_IMAGE_(overlay, "$OverlayTM");
}

bool RefCisImageProcess::ModifyLineNoiseOfCis()
{
    // A reference to the stored scan, so the repair happens in place.
    cv::Mat1b& scan = cisData_.image_;
    if (scan.empty())
        return false;
    DecrementGrayScale(scan);

    // Each row is repaired from its own pixels alone, so bands of rows on several threads give the same bytes.
    constexpr int kBandRows = 16;
    const int width = scan.cols;
    // The first lambda makes a scratch buffer of one row, which the second receives along with its
    // range of rows.
    ZR::ForEachBandInParallel(
        scan.rows, kBandRows, [width] { return std::vector<unsigned char>(width); },
        [&scan, width](cv::Range rows, std::vector<unsigned char>& copy) {
            // Taken by value, which the stores of bytes cannot change: the loop keeps them in registers.
            const int end = width - 1;
            const unsigned char* const before = copy.data();
            for (int y = rows.start; y < rows.end; ++y) {
                unsigned char* const row = scan[y];
                // The neighbours must be read from a copy. Otherwise a repaired pixel would serve
                // as the left neighbour of the next one, and a change could spread along the row.
                std::copy_n(row, width, copy.begin());
                // The first and last pixel lack a neighbour and keep their values; rows of one or
                // two pixels are not changed at all.
                for (int x = 1; x < end; ++x)
                    row[x] = WithoutStreak(before[x - 1], before[x], before[x + 1]);
            }
        });
    return true;
}

bool RefCisImageProcess::CalcCisPaperRect()
{
    if (cisData_.image_.empty())
        return false;

    // The chart can be found without its paper, so a failure here only costs the searches their hint.
    tagPaperRect found;
    // The outcome is deliberately not tested; found then holds whatever the extraction left in it.
    PaperAreaExtraction(false).Exec(cisData_.image_, true, &found);

    tagChartPaper& paper = cisData_.chartPaper_;
    paper.PaperRect = found.ToImageRect();
    std::vector<cv::Point> corners;
    for (const PositionT<int> corner : paper.PaperRect.Clockwise())
        corners.emplace_back(corner.x, corner.y);
    // Centre and angle come from the smallest rotated rectangle around the four corners, so they
    // also fit paper that lies askew. The centre is cut to whole pixels.
    const cv::RotatedRect box = MinAreaRect(corners);
    paper.RotCenter = Truncated({box.center.x, box.center.y});
    paper.Angle = ModifyOpenCVAngle(box.angle);
    // Success means only that there was a scan to search, not that paper was found.
    return true;
}
