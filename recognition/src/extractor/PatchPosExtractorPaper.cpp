// Pre-processing, which turns the paper upright, and what follows from it: the matrices and the paper's image.

#include "EntryStamps.h"
#include "extractor/PatchPosExtractor.h"
#include "extractor/PreProcessing.h"
#include "foundation/CoordinateTransforms.h"
#include "foundation/ImageTransformation.h"
#include "foundation/LargeImage.h"
#include "foundation/Parameters.h"
#include "foundation/Radians.h"
#include "foundation/TempFile.h"
#include "scan/DetectLineNoise.h"
#include "scan/ImageSegmentation.h"
#include "scan/PaperCutEdges.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

void LogMatrices(const cv::Mat& m1, const cv::Mat& m2, const cv::Mat& m3, const cv::Mat& m4)
{
    // The top two rows of a matrix hold its affine part. They are read in one go from row 0, so
    // the matrices must hold doubles and be continuous in memory.
    constexpr unsigned kAffineElements = 6;
    for (unsigned i = 0; i < kAffineElements; ++i) {
        ZR_LOG("  m1[%u]=%G m2[%u]=%G m3[%u]=%G m4[%u]=%G\n", i, m1.ptr<double>()[i], i, m2.ptr<double>()[i], i,
               m3.ptr<double>()[i], i, m4.ptr<double>()[i]);
    }
}

} // namespace

/// A stopwatch that notes when each step of the pre-processing ended.
class PatchPosExtractor::LapTimes {
public:
    LapTimes() { timer_.Start(); }

    // Notes the time since construction, not since the last lap; Dump() works out the differences.
    // Laps at 0.5 and 0.8 seconds give a delta of 0.3 for the second.
    void Lap() { laps_.push_back(timer_.GetSec()); }

    void Dump() const
    {
        for (unsigned i = 0; i < laps_.size(); ++i) {
            ZR_LOG("  elapsed[%u] %G(s)", i, laps_[i]);
            if (i > 0)
                ZR_LOG(" delta=%G(s)", laps_[i] - laps_[i - 1]);
            Log_putc('\n');
        }
    }

private:
    cvTimer timer_;
    std::vector<double> laps_;
};

// Once a normal run has succeeded, its result is returned without working through the scan again.
// Failures and QR runs are not remembered, so the next call repeats the work.
int PatchPosExtractor::PreProcess(bool qrMode)
{
    LapTimes laps;
    ZR_LOG("%s(QRDetectMode:%d ProcessingMode:0x%X UseChartDefData:%d) {\n", __func__, qrMode, processingMode_,
           chartPaperGiven_);
    const int result = preProcessDone_ ? cachedPreProcessResult_
                                       : CatchExceptions(__func__, [&] { return SegmentAndTurnUpright(qrMode, laps); });
    laps.Dump();
    ZR_LOG("} %s -> %s\n", __func__, ZR::ResultName(result));
    return result;
}

// Finds the paper, turns its outline and the labels upright, computes the matrices and rebuilds
// the whole image to match. The outline, labels and matrices depend on each other, so the order of
// the steps must be kept.
int PatchPosExtractor::SegmentAndTurnUpright(bool qrMode, LapTimes& laps)
{
    // Noise reduction needs its mode bit and is left out when the paper was given.
    ImageSegmentation segmentation((processingMode_ & kNoiseReductionMode) != 0 && !chartPaperGiven_);
    segmentation.SetImage(&cisWholeImage_, &labelingImage_);
    laps.Lap();
    const int segmented = segmentation.DoImageSegmentation(chartPaper_, qrMode);
    laps.Lap();
    if (segmented != SUCCESS) {
        AssumeUntiltedPaper();
        // Otherwise the binary image stays: the next call takes it for one area, and so a blank sheet gets its image.
        if (qrMode)
            ResetWholeImage();
        return segmented;
    }

    // Kept for two uses: to undo the turn if the labels cannot follow it, and to give a QR run its
    // paper back as it was found.
    const ZR::tagChartPaper paperInScan = chartPaper_;
    // The outline is in scan coordinates, so it is turned about the centre as seen in the scan,
    // not in the whole image.
    if (chartPaper_.Angle != 0)
        RotationImageRect(&chartPaper_.PaperRect, chartPaper_.Angle, RotationCenterInScan());
    // The frame is the axis-parallel box around the upright paper; its top left corner becomes the
    // origin of the paper coordinates.
    chartPaper_.PaperFrameRect = chartPaper_.PaperRect.BoundingBox().Corners();
    laps.Lap();
    if (const int result = TurnLabelsUpright(qrMode, laps); result != SUCCESS) {
        // Without this the outline would be upright while the labels are not.
        chartPaper_ = paperInScan;
        return result;
    }
    // This must run while chartPaper_ is still upright: it calls PaperInScan(), which turns the
    // outline back and would tilt one that had already been restored for a QR run.
    CalcWholeCisTransforms();
    laps.Lap();

    DeletePaperShadeArea(chartPaper_, labelingImage_, gl_dPaperRatio, gl_dLabelingDensity);
    // The labels lie in the whole image, hence the added margins. The fragments are left alone
    // when the paper was given.
    if (!chartPaperGiven_)
        DeletePaperShadeFragments(chartPaper_.PaperRect + GetMargins(), labelingImage_);
    if (qrMode)
        chartPaper_ = paperInScan; // the next segmentation reads the angle of its top edge
    // The segmentation's images are freed; the whole image and its turned copy are made beside the labels, the most
    // that the recognition holds at once.
    ZR::ReturnFreedMemory();
    ResetWholeImage();
    laps.Lap();
    // A QR run has put the untilted outline away again, so it must not pass for a finished
    // pre-processing.
    if (!qrMode) {
        preProcessDone_ = true;
        cachedPreProcessResult_ = SUCCESS;
    }
    return SUCCESS;
}

// Nearest-neighbour sampling keeps the labels intact: they are area numbers, and blending 2 with 4
// would give 3, a different area. At an angle of 0 there is nothing to do.
int PatchPosExtractor::TurnLabelsUpright(bool qrMode, LapTimes& laps)
{
    if (chartPaper_.Angle == 0)
        return SUCCESS;
    // As RotateLabelingImage(), but the area mask is left as it is, since CalcAreaRect() rebuilds it from the labels.
    int result = ImageTransformation(&labelingImage_.labelMat_)
                     .RotateImage(chartPaper_.Angle, chartPaper_.RotCenter, cv::INTER_NEAREST);
    laps.Lap();
    if (result != SUCCESS)
        return result;
    result = labelingImage_.CalcAreaRect();
    laps.Lap();
    if (result == SUCCESS)
        labelingImage_.SaveColoredImage(qrMode ? "Labeling(QR)-Upright" : "Labeling-Upright", true, nullptr);
    return result;
}

/// Gives a sheet on which nothing shows the matrices by which the host's coordinates can still be placed on it.
void PatchPosExtractor::AssumeUntiltedPaper()
{
    ZR_LOG("%s %d:\n", __FILE_NAME__, __LINE__);
    Log_flush(true);
    ZR_LOG("Image segmentation failed.  Fallback...\n");
    ZR_ASSERT_AS(chartPaper_.Angle == 0, "chartPaper_.rotationAngle == 0");
    ZR_ASSERT_AS(chartPaper_.RotCenter.x == 0, "chartPaper_.rotationCenter.x == 0");
    ZR_ASSERT_AS(chartPaper_.RotCenter.y == 0, "chartPaper_.rotationCenter.y == 0");

    // A QR search leaves its tilt with a paper that it has not turned, and turning that back would move the origin.
    if (cisWholeImage_.rotationAngle_ != 0)
        cisWholeImage_.rotationAngle_ = chartPaper_.Angle = 0;
    // A frame equal to a default rectangle counts as not set and is derived from the paper; one
    // that exists is kept.
    if (chartPaper_.PaperFrameRect == ZR::ImageRect{})
        chartPaper_.PaperFrameRect = chartPaper_.PaperRect.BoundingBox().Corners();
    CalcWholeCisTransforms();
}

ZR::PositionT<int> PatchPosExtractor::Margins(std::uint32_t cols, std::uint32_t rows)
{
    return {static_cast<int>(ZRImageBase::ColMargin(cols, kMarginRatio)),
            static_cast<int>(ZRImageBase::RowMargin(rows, kMarginRatio))};
}

// The whole image is the scan with margins around it, so a point loses the margin on its way back:
// with margins of (50, 20), a centre at (550, 420) is (500, 400) in the scan.
ZR::PositionT<int> PatchPosExtractor::RotationCenterInScan() const
{
    return chartPaper_.RotCenter - GetMargins();
}

// Derives all four matrices from the angle, the centre and the paper's frame. Call it again
// whenever one of these changes, or the coordinate systems drift apart.
void PatchPosExtractor::CalcWholeCisTransforms()
{
    const LogScope trace(__func__, LogExit::Plain);
    const double cos = std::cos(ZR::Radians(chartPaper_.Angle));
    const double sin = std::sin(ZR::Radians(chartPaper_.Angle));
    ZR_LOG("tiltAngle(CW):%G(degree) cos:%G sin:%G\n", chartPaper_.Angle, cos, sin);
    // Rows run downwards, so a positive angle turns clockwise: at 90 degrees, (1, 0) goes to (0,
    // 1), which is below the origin.
    const cv::Mat tilt(cv::Matx33d(cos, -sin, 0, sin, cos, 0, 0, 0, 1));
    // The transpose of a rotation is its inverse, so no matrix has to be inverted.
    const cv::Mat upright = tilt.t();

    const auto margins = GetMargins();
    const auto centreInWhole = chartPaper_.RotCenter;
    const auto centreInScan = RotationCenterInScan();
    // The origin is the frame's corner after it has been turned back into the tilted scan, not the
    // corner of the upright frame.
    const auto origin = PaperInScan().PaperFrameRect.LT;
    ZR_LOG("cisToWorldoffset: (%d %d)\n", margins.x, margins.y);
    ZR_LOG("cisRotCenter: (%d %d)\n", centreInScan.x, centreInScan.y);

    // Assigning a bare product would write into the old matrix, which the core may share.
    wholeToCisMatrix_ = cv::Mat(TranslationMatrix(2, centreInScan) * tilt * TranslationMatrix(3, -centreInWhole));
    // Reads from right to left: the centre in the scan goes to zero, the turn is made there, and
    // the result moves to the centre in the whole image. The line above does the reverse.
    cisToWholeMatrix_ = cv::Mat(TranslationMatrix(2, centreInWhole) * upright * TranslationMatrix(3, -centreInScan));
    // The paper's (0, 0) is untouched by the turn and lands on the origin. The way back below
    // therefore shifts first and turns afterwards.
    paperToCisMatrix_ = cv::Mat(TranslationMatrix(2, origin) * tilt);
    cisToPaperMatrix_ = cv::Mat(upright * TranslationMatrix(3, -origin));
    LogMatrices(wholeToCisMatrix_, cisToWholeMatrix_, paperToCisMatrix_, cisToPaperMatrix_);
}

void PatchPosExtractor::SetWholeImage(cv::Mat& image, bool edited)
{
    const LogScope trace(__func__, LogExit::Plain, "%s(edited:%d) start (bUseNoiseFilter_:%d)\n", __func__, edited,
                         bUseNoiseFilter_);
    // The upright QR image belongs to the whole image that is being replaced.
    qrUprightImage_.release();
    cisWholeImage_.SetImage(image, kMarginRatio, kMarginRatio);
    // Passing false does not clear a flag that is still set.
    cisWholeImage_.edited_ = cisWholeImage_.edited_ || edited;
}

// Rebuilds the whole image from the unturned wholeImage_ and turns it once by the stored angle.
// Starting from that source keeps repeated calls from adding up turns.
void PatchPosExtractor::ResetWholeImage()
{
    const LogScope trace(__func__, LogExit::Plain);
    SetWholeImage(wholeImage_, cisWholeImage_.edited_);
    const double angle = cisWholeImage_.rotationAngle_;
    const auto centre = cisWholeImage_.rotationCenter_;
    ZR_LOG("  rotAngle:%G rotCenter:(%d %d)\n", angle, centre.x, centre.y);
    if (angle != 0)
        RotateImage(&cisWholeImage_, angle, centre);
}

const ZR::tagChartPaper& PatchPosExtractor::GetChartPaper() const
{
    const LogScope trace(__func__, LogExit::Plain);
    chartPaper_.Dump(true);
    chartPaper_.Dump(false);
    return chartPaper_;
}

int PatchPosExtractor::GetPaperRect(ZR::tagChartPaper& paper) const
{
    paper = PaperInScan();
    return SUCCESS;
}

CutPaper PatchPosExtractor::PaperFromItsCutEdges() const
{
    // The edges are read in the scan as handed over, its columns' gains evened out: the repair of dirt lines in the
    // paper's margins takes the shadow along an upright side for one, and paints it over.
    cv::Mat scan = rawImage_.empty() ? ZR::ReadTempImage(rawImageFile_) : rawImage_.clone();
    // An unreadable file gives an empty image, whose size of 0 by 0 does not match. The
    // calibration writes into the scan it gets, which is why the raw image was cloned.
    if (scan.cols == static_cast<int>(rawCols_) && scan.rows == static_cast<int>(rawRows_))
        DetectLineNoise().CalibrateCisImage(scan);
    else
        scan = wholeImage_; // its file is gone
    return PaperFromCutEdges(scan, PaperInScan().PaperRect);
}

// Returns a copy with both outlines turned back by the negative angle, so chartPaper_ stays
// upright. The copy's Angle still holds the tilt.
ZR::tagChartPaper PatchPosExtractor::PaperInScan() const
{
    ZR::tagChartPaper paper = chartPaper_;
    for (ZR::ImageRect* rect : {&paper.PaperRect, &paper.PaperFrameRect})
        RotationImageRect(rect, -paper.Angle, RotationCenterInScan());
    return paper;
}

int PatchPosExtractor::FindPaperBox(ZR::RectL& box)
{
    if (const int result = PreProcess(false); result != SUCCESS)
        return result;
    ZR::ImageRect frame;
    // The frame goes from the tilted scan into the upright whole image, margins included, so that
    // the box can cut the paper out directly.
    PaperInScan().PaperFrameRect.CoordTransform(frame, cisToWholeMatrix_);
    box = frame.BoundingBox();
    box.Dump("ChartPaperBBox", "\n");
    // Cuts the box down to the image in place. If the two share nothing, there is no paper to hand
    // out.
    if (!box.Intersect(ZR::RectL::FromCvRect({{}, cisWholeImage_.image_.size()})))
        return CIS_IMAGE_NOT_SET;
    box.Dump("ChartPaperBBox", "\n");
    return SUCCESS;
}

int PatchPosExtractor::GetChartPaperImageSize(std::uint32_t& bytes, double scale, std::uint32_t* width,
                                              std::uint32_t* height, ZR::RectL* box)
{
    LogScope trace(__func__, LogExit::Timed, "%s(scale:%G) start\n", __func__, scale);
    ZR::RectL paperBox{};
    // The scale must be above 0 and at most 1, so the image can be shrunk but not enlarged;
    // anything else is refused before the pre-processing starts.
    const int result =
        scale > 0 && scale <= 1 ? CatchExceptions(__func__, [&] { return FindPaperBox(paperBox); }) : INVALID_PARAMETER;
    // Gives 0 after a failure, so the sizes are defined in every case. A length of 1000 at a scale
    // of 0.25 gives 250.
    const auto scaled = [&](int length) {
        return result == SUCCESS ? static_cast<std::uint32_t>(ZR::RoundToInt(length * scale)) : 0;
    };
    const std::uint32_t cols = scaled(paperBox.Width());
    const std::uint32_t rows = scaled(paperBox.Height());

    // One byte per pixel, with no padding between the rows, which is the layout that
    // GetChartPaperImage() fills.
    bytes = cols * rows;
    if (width)
        *width = cols;
    if (height)
        *height = rows;
    if (box && result == SUCCESS)
        *box = paperBox;
    ZR_LOG("width:%u height:%u #Bytes:%u BBox", cols, rows, bytes);
    paperBox.Dump(nullptr, "\n");
    trace.Leave(result);
    ZR::StampExit();
    return result;
}

int PatchPosExtractor::GetChartPaperImage(std::uint8_t* buffer, std::uint32_t& width, std::uint32_t& height,
                                          std::uint32_t& bytes, double scale)
{
    // The parameter brings in the buffer's size and takes out the bytes needed, so it has to be
    // saved before it is zeroed.
    const std::uint32_t bufferSize = bytes;
    ZR_LOG("%s(BufSize:%u scale:%G) start\n", __func__, bufferSize, scale);
    width = height = bytes = 0;

    const int result = CatchExceptions(__func__, [&] {
        if (!buffer)
            return INVALID_PARAMETER;
        ZR::RectL box{};
        if (const int sized = GetChartPaperImageSize(bytes, scale, &width, &height, &box); sized != SUCCESS)
            return sized;
        // Width, height and bytes are already filled in at this point, so the caller can allocate
        // enough and call again.
        if (bytes > bufferSize)
            return BUFFER_TOO_SMALL;
        if (bytes > 0) {
            // The matrix wraps the caller's buffer without owning it. Since size and type already
            // fit, the resize writes straight into the buffer instead of allocating a new image.
            cv::Mat image(static_cast<int>(height), static_cast<int>(width), CV_8UC1, buffer);
            cv::resize(cisWholeImage_.image_(box.GetCvRect()), image, image.size()); // a plain copy at equal sizes
        }
        return SUCCESS;
    });
    ZR_LOG("%s(bufSize:%u scale:%G) -> %s (width:%u height:%u #Bytes:%u)\n", __func__, bufferSize, scale,
           ZR::ResultName(result), width, height, bytes);
    return result;
}
