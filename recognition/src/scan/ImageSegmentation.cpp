#include "scan/ImageSegmentation.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/AreaRotationDetection.h"
#include "foundation/ChartImageBase.h"
#include "foundation/Numeric.h"
#include "foundation/Parameters.h"
#include "foundation/ThreadBands.h"
#include "toolkit/BinaryImageProcessor.h"
#include "toolkit/MorphologicalFilter.h"
#include "toolkit/PaperWhiteBinarization.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kPrint = 255;
constexpr int kPaper = 0;

/// Scales of the labelling: the result that is kept, and the first look that only finds the areas to clean.
constexpr double kFinalReduceRatio = 0.5;
constexpr double kPreliminaryReduceRatio = 0.4;

/// The scale of the labelling on which the angle is measured.
double FirstReduceRatio(bool noiseReduction)
{
    return noiseReduction ? kPreliminaryReduceRatio : kFinalReduceRatio;
}

double TopEdgeAngle(const ZR::ImageRect& paper)
{
    return std::atan2(paper.RT.y - paper.LT.y, paper.RT.x - paper.LT.x) * ZR::kDegreesPerRadian;
}

/// The paper's corners are whole pixels: across a sheet's width that alone puts the angle of one edge a few hundredths
/// of a degree off. Where the bottom edge runs as the top does, to within the rounding of its corners, both are taken.
double PaperAngle(const ZR::ImageRect& paper)
{
    const double top = TopEdgeAngle(paper);
    const double bottom = std::atan2(paper.RB.y - paper.LB.y, paper.RB.x - paper.LB.x) * ZR::kDegreesPerRadian;
    const double width = std::min(paper.RT.x - paper.LT.x, paper.RB.x - paper.LB.x);
    if (width <= 0)
        return top;
    const double rounding = 2 * std::atan(1.0 / width) * ZR::kDegreesPerRadian;
    return std::abs(bottom - top) <= rounding ? 0.5 * (top + bottom) : top;
}

/// Print is never far askew on its paper, so a larger angle is that of something other than a chart.
bool IsPlausible(double angle, double paperTopAngle)
{
    constexpr double kLargestSkew = 2.0;

    if (std::abs(angle) > gl_nAnglePaper) {
        ZR_LOG("Error: Angle(%G) too large (> %d(degree))\n", angle, gl_nAnglePaper);
        return false;
    }
    if (std::abs(angle - paperTopAngle) > kLargestSkew) {
        ZR_LOG("Error: | Angle(%G) - PaperTopAngle(%G) | > %G(degree))\n", angle, paperTopAngle, kLargestSkew);
        return false;
    }
    return true;
}

/// An outline is known only to a few cells of the labelling, which on a lone patch makes degrees: a sheet fed in at a
/// slight tilt would read as upright. The paper's edge is the better witness unless the patch clearly departs from it.
bool IsTelling(double angle, double paperTopAngle, const tagLabelingArea& area, double reduceRatio)
{
    constexpr double kOutlineErrorInCells = 3.0;

    if (area.rect.width > gl_nNRPatchWidthMax || area.rect.height > gl_nNRPatchHeightMax)
        return true;
    const double sideInCells = std::max(area.rect.width, area.rect.height) * reduceRatio;
    const double uncertainty = std::atan2(kOutlineErrorInCells, sideInCells) * ZR::kDegreesPerRadian;
    if (std::abs(angle - paperTopAngle) > uncertainty)
        return true;
    ZR_LOG("Angle(%G) of a single patch is uncertain by %G(degree)\n", angle, uncertainty);
    return false;
}

/// How much of a rectangle the convex hull of an outline's print covers.
double HullFill(const cv::Mat& outline, const cv::RotatedRect& rect)
{
    std::vector<cv::Point> ends; // the first and the last print of each row have the hull of all print
    for (int y = 0; y < outline.rows; ++y) {
        const unsigned char* row = outline.ptr<unsigned char>(y);
        const unsigned char* end = row + outline.cols;
        const unsigned char* first = std::find(row, end, kPrint);
        if (first == end)
            continue;
        const unsigned char* last = end - 1;
        while (*last != kPrint)
            --last;
        ends.emplace_back(static_cast<int>(first - row), y);
        ends.emplace_back(static_cast<int>(last - row), y);
    }
    const double rectArea = static_cast<double>(rect.size.width) * rect.size.height;
    if (ends.size() < 3 || rectArea <= 0)
        return 1.0;
    std::vector<cv::Point> hull;
    cv::convexHull(ends, hull);
    return cv::contourArea(hull) / rectArea;
}

/// The smallest rectangle round a chart whose gaps are bridged only in places, or that lacks a corner, leans from its
/// print by up to a few degrees, which the grid cannot follow. Such an outline does not fill its rectangle, or is the
/// few bridges that survive the opening of an area of separate patches. When it also leans from the paper's edge by
/// more than a print leans on its paper, the paper's edge is the better witness.
bool IsTrueToItsPrint(double angle, double paperTopAngle, const cv::Mat& area, const cv::Mat& outline,
                      const cv::RotatedRect& rect)
{
    constexpr double kLargestLean = 0.45; // degrees
    constexpr double kLeastFill = 0.98;
    constexpr double kLeastKept = 0.5;

    if (std::abs(angle - paperTopAngle) <= kLargestLean)
        return true;
    const double kept = static_cast<double>(cv::countNonZero(outline)) / std::max(cv::countNonZero(area), 1);
    const double fill = HullFill(outline, rect);
    if (kept >= kLeastKept && fill >= kLeastFill)
        return true;
    ZR_LOG("Angle(%G) of an outline that keeps %G of its area and fills %G of its rectangle departs from "
           "PaperTopAngle(%G)\n",
           angle, kept, fill, paperTopAngle);
    return false;
}

/// At least the size of a patch, well filled, and not a strip.
bool IsCompact(const tagLabelingArea& area, double leastDensity)
{
    const double width = area.rect.width;
    const double height = area.rect.height;
    return width >= gl_nPatchWidthMin && height >= gl_nPatchHeightMin && area.Density() >= leastDensity &&
           height / width < gl_dStripRatio && width / height < gl_dStripRatio;
}

/// Within the area's box, clears all but its core and the other areas. The core is what survives an opening along each
/// axis.
void EraseSpikesPlain(cv::Mat& binaryImage, const cv::Mat& labelImage, const tagLabelingArea& area, int openingSize)
{
    const cv::Mat labels = labelImage(area.rect);
    const cv::Mat own = labels == area.Label();
    cv::Mat openedX = own.clone();
    cv::Mat openedY = own.clone();
    const MorphologicalFilter filter;
    filter.ExecDirectionX(openedX, openingSize, openingSize, 0);
    filter.ExecDirectionY(openedY, openingSize, openingSize, 0);

    const cv::Mat spikes = own & ~(openedX & openedY);
    binaryImage(area.rect).setTo(kPaper, spikes | (labels == 0));
}

/// No more than a patch across one way, and not a strip: the size of the pieces of a sheet of separate patches.
bool IsPatchSized(const cv::Rect& rect)
{
    const double width = rect.width;
    const double height = rect.height;
    const bool strip = (height / width > gl_dStripRatio && rect.width >= gl_nPatchWidthMin) ||
                       (width / height > gl_dStripRatio && rect.height >= gl_nPatchHeightMin);
    return !strip && ((gl_nPatchWidthMin <= rect.width && rect.width <= gl_nPatchWidthMax) ||
                      (gl_nPatchHeightMin <= rect.height && rect.height <= gl_nPatchHeightMax));
}

/// At least a patch in both directions: the size of a chart.
bool IsChartSized(const tagLabelingArea& area)
{
    return area.rect.width >= gl_nPatchWidthMin && area.rect.height >= gl_nPatchHeightMin &&
           area.pixelCount >= static_cast<unsigned>(gl_nMinPatchArea);
}

/// A sparse area that is separate patches joined only by threads of print thinner than the opening: where dark
/// patches bleed into a gap a little wider than the morphology bridges, a few rows of their ragged edges meet across
/// it, and the patches on either side become one area of any shape. Its core falls apart into two solid pieces of
/// patch size or more, and into nothing larger.
bool IsPatchesJoinedBySpikes(const cv::Mat& labelImage, const tagLabelingArea& area, int openingSize)
{
    // A patch fills its box but for its ragged edges and its tilt; a QR symbol's finder fills two thirds of it.
    constexpr double kLeastPatchFill = 0.8;

    const cv::Mat own = labelImage(area.rect) == area.Label();
    cv::Mat openedX = own.clone();
    cv::Mat openedY = own.clone();
    const MorphologicalFilter filter;
    filter.ExecDirectionX(openedX, openingSize, openingSize, 0);
    filter.ExecDirectionY(openedY, openingSize, openingSize, 0);
    cv::Mat pieces;
    cv::Mat stats;
    cv::Mat centroids;
    const int count = cv::connectedComponentsWithStats(own & openedX & openedY, pieces, stats, centroids, 8, CV_32S);
    int patches = 0;
    for (int i = 1; i < count; ++i) {
        const cv::Rect piece(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                             stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
        if (piece.width < gl_nPatchWidthMin || piece.height < gl_nPatchHeightMin)
            continue;
        const double fill = stats.at<int>(i, cv::CC_STAT_AREA) / static_cast<double>(piece.area());
        if (!IsPatchSized(piece) || fill < kLeastPatchFill)
            return false;
        ++patches;
    }
    return patches >= 2;
}

/// EraseSpikesPlain() with its steps from pixel to pixel in bands of rows on OpenCV's threads, which these operations
/// of OpenCV leave unused, and the last four in one. It is the same: each pixel's outcome depends only on its label and
/// on the two openings at its place, and these are made as before.
void EraseSpikes(cv::Mat& binaryImage, const cv::Mat& labelImage, const tagLabelingArea& area, int openingSize)
{
    const int bands = ZR::ThreadBands(area.rect.height);
    if (bands <= 1) {
        EraseSpikesPlain(binaryImage, labelImage, area, openingSize);
        return;
    }
    const cv::Mat labels = labelImage(area.rect);
    cv::Mat own(labels.size(), CV_8UC1);
    const auto inBands = [&](const auto& work) { cv::parallel_for_(cv::Range(0, labels.rows), work, bands); };
    inBands([&](const cv::Range& rows) {
        cv::compare(labels.rowRange(rows), cv::Scalar(area.Label()), own.rowRange(rows), cv::CMP_EQ);
    });
    cv::Mat openedX = own.clone();
    cv::Mat openedY = own.clone();
    const MorphologicalFilter filter;
    filter.ExecDirectionX(openedX, openingSize, openingSize, 0);
    filter.ExecDirectionY(openedY, openingSize, openingSize, 0);

    cv::Mat binary = binaryImage(area.rect);
    inBands([&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const short* label = labels.ptr<short>(y);
            const unsigned char* isOwn = own.ptr(y);
            const unsigned char* inX = openedX.ptr(y);
            const unsigned char* inY = openedY.ptr(y);
            unsigned char* pixel = binary.ptr(y);
            for (int x = 0; x < labels.cols; ++x) {
                const bool spike = (isOwn[x] & ~(inX[x] & inY[x])) != 0;
                if (spike || label[x] == 0)
                    pixel[x] = kPaper;
            }
        }
    });
}

/// An area's box with a rim of paper, from which an erosion can eat in.
cv::Rect WindowRound(const tagLabelingArea& area, cv::Size imageSize)
{
    return (area.rect - cv::Point(1, 1) + cv::Size(2, 2)) & cv::Rect({}, imageSize);
}

/// What survives an opening by a tenth of the area's size along both axes.
cv::Mat WithoutProtrusions(const cv::Mat& mask, cv::Size areaSize)
{
    constexpr int kSizePerOpening = 10;
    constexpr int kLargestOpening = 118;

    const auto open = [&](int extent, bool vertical) {
        const int amount = std::min(extent / kSizePerOpening, kLargestOpening);
        const std::array operations{-amount, amount, 0};
        BinaryImageProcessor processor(&mask, kPaper, false);
        processor.MorphFilter(operations.data(), vertical);
        return processor;
    };
    const BinaryImageProcessor rows = open(areaSize.width, false);
    const BinaryImageProcessor columns = open(areaSize.height, true);

    cv::Mat body;
    rows.DecodeBinaryImage(body, kPrint, kPaper, BinaryImageProcessor::kSourceDepth);
    columns.DecodeBinaryImageAND(body, kPaper, BinaryImageProcessor::kSourceDepth);
    return body;
}

/// The opening that smooths an outline also cuts the corners of a tilted chart, and a rectangle round what is left
/// leans towards upright: by a fifth of a degree or so where the outer patches are pale. Where the outline as labelled
/// agrees closely with the paper's edges and the smoothed one is drawn from both towards upright, the labelled one is
/// taken: true, with its angle in `labelled`. The draw, of more than 0.15 degree, is judged by the top edge alone, on
/// which the corners' rounding tells little; the agreement, within 0.03 degree, by `paperAngle`, which both edges hold.
bool IsDrawnUpright(double smoothed, double paperTopAngle, double paperAngle, const tagLabelingArea& area,
                    const cv::Mat& areaImage, cv::Size imageSize, double& labelled)
{
    constexpr double kLeastDraw = 0.15;        // degrees
    constexpr double kMostDisagreement = 0.03; // degrees

    if (std::abs(smoothed - paperTopAngle) <= kLeastDraw)
        return false;
    ZR::PositionT<int> center;
    if (!ZR::CalcRotationAt(WindowRound(area, imageSize).tl(), areaImage, labelled, center, nullptr))
        return false;
    const bool towardsUpright = smoothed * labelled > 0 && std::abs(smoothed) < std::abs(labelled);
    if (!towardsUpright || std::abs(labelled - paperAngle) >= kMostDisagreement)
        return false;
    ZR_LOG("Angle(%G) of the smoothed outline is drawn towards upright from that of the labelled one (%G) and "
           "the paper's edges (%G)\n",
           smoothed, labelled, paperAngle);
    return true;
}

/// DetectRotAngle() with a mask that covers only WindowRound() of an image of the given size.
int DetectRotAngleInWindow(const tagLabelingArea& area, const cv::Mat& mask, cv::Size imageSize, double& angle,
                           ZR::PositionT<int>& center, cv::RotatedRect& rect, cv::Mat* measured = nullptr)
{
    constexpr const char* kName = "DetectRotAngle";
    constexpr double kSparseDensity = 0.6; // an opening would leave too little of an area as sparse as this

    LogScope trace(kName, LogExit::Timed, "%s(rotImage:%dx%d angle:%G(deg) center:(%d %d)) start\n", kName,
                   imageSize.width, imageSize.height, angle, center.x, center.y);
    const cv::Mat outline = area.Density() > kSparseDensity ? WithoutProtrusions(mask, area.rect.size()) : mask;
    const bool found = ZR::CalcRotationAt(WindowRound(area, imageSize).tl(), outline, angle, center, &rect);
    if (measured)
        *measured = outline;
    return trace.Leave(found ? SUCCESS : DETECT_ANGLE_FAILED);
}

} // namespace

ImageSegmentation::ImageSegmentation(unsigned char noiseReduction) : noiseReduction_(noiseReduction != 0) {}

void ImageSegmentation::SetImage(ChartImageBase* image, AreaLabeling* labeling)
{
    image_ = image;
    labeling_ = labeling;
}

int ImageSegmentation::DoImageSegmentation(ZR::tagChartPaper& paper, bool qrMode)
{
    const LogScope trace(__func__, LogExit::None, "%s(QRmode:%d) {\n", __func__, qrMode);
    qrMode_ = qrMode;
    const int result = image_ && labeling_ ? Segment(paper) : INVALID_PARAMETER;
    ZR_LOG("} %s -> %s (elapsed: %G(s))\n", __func__, ZR::ResultName(result), trace.Elapsed());
    return result;
}

int ImageSegmentation::Segment(ZR::tagChartPaper& paper)
{
    if (const int result = Binarization(); result != SUCCESS)
        return result;
    if (const int result = Morphology(); result != SUCCESS)
        return result;

    tagLabelingArea maxArea;
    cv::Mat maxAreaImage;
    bool found = false;
    cvTimer timer;
    timer.Start();
    if (const int result = Labeling(maxArea, maxAreaImage, found); result != SUCCESS)
        return result;
    ZR_LOG("  GetMaxArea: %G(s)\n", timer.GetSec());

    const double paperTopAngle = TopEdgeAngle(paper.PaperRect);
    ZR_LOG("PaperTopAngle: %G(degree)\n", paperTopAngle);

    double angle = 0.0;
    ZR::PositionT<int> center{image_->image_.cols, image_->image_.rows}; // any centre serves, as long as all share it
    cv::Mat outline;
    cv::RotatedRect rect;
    const bool measured = found && MeasureRotation(maxArea, maxAreaImage, angle, center, outline, rect) &&
                          IsPlausible(angle, paperTopAngle) &&
                          IsTelling(angle, paperTopAngle, maxArea, FirstReduceRatio(noiseReduction_)) &&
                          IsTrueToItsPrint(angle, paperTopAngle, maxAreaImage, outline, rect);
    if (found && !measured) {
        ZR_LOG("Angle detection failed: Fallback to PaperTopAngle(%G)\n", paperTopAngle);
        angle = paperTopAngle;
    } else if (double labelled = 0;
               measured && IsDrawnUpright(angle, paperTopAngle, PaperAngle(paper.PaperRect), maxArea, maxAreaImage,
                                          image_->image_.size(), labelled)) {
        angle = labelled;
    }

    image_->rotationAngle_ = paper.Angle = angle;
    image_->rotationCenter_ = paper.RotCenter = center;
    ZR_LOG("rotAngle:%+G(degree) rotCenter:(%d %d)\n", angle, center.x, center.y);
    return SUCCESS;
}

int ImageSegmentation::Binarization()
{
    LogScope trace(__func__);
    const bool deleteBackground = image_->edited_ && !qrMode_;
    PaperWhiteBinarization binarization(gl_dthres_White, PaperWhiteBinarization::kDefaultSetting, false,
                                        deleteBackground);
    return trace.Leave(binarization.Exec(image_->image_, kPrint,
                                         qrMode_ ? PaperWhiteBinarization::kQRCode : PaperWhiteBinarization::kGeneral));
}

/// Drops text and other short runs of print, and bridges the gaps between patches.
int ImageSegmentation::Morphology()
{
    LogScope trace(__func__);
    return trace.Leave(MorphologicalFilter().ExecDirectionXYNearContent(image_->image_, gl_nErodeNumX0a,
                                                                        gl_nDilateNumX0, gl_nErodeNumX0b));
}

int ImageSegmentation::Labeling(tagLabelingArea& maxArea, cv::Mat& maxAreaImage, bool& found)
{
    static const double spikeRange = gl_dNoiseReductionRange_mm;

    LogScope trace(__func__);
    found = false;
    const int result = labeling_->Exec(image_->image_, FirstReduceRatio(noiseReduction_));
    if (result != SUCCESS)
        return trace.Leave(result);

    // The angle is measured on the largest area as it is before its spikes are erased.
    maxArea = labeling_->areaList_.front();
    maxAreaImage = labeling_->LabelingImage()(WindowRound(maxArea, image_->image_.size())) == maxArea.Label();
    found = true;

    if (!noiseReduction_) {
        SaveLabels("Labeling-Normal", "Labeling(QR)-Normal", nullptr);
        return trace.Leave(SUCCESS);
    }
    SaveLabels("Labeling-BeforeNR", "Labeling(QR)-BeforeNR", nullptr);
    return trace.Leave(RelabelingAfterDeletingSpikeNoise(labeling_, &image_->image_, spikeRange, kFinalReduceRatio));
}

bool ImageSegmentation::MeasureRotation(const tagLabelingArea& area, const cv::Mat& areaImage, double& angle,
                                        ZR::PositionT<int>& center, cv::Mat& outline, cv::RotatedRect& rect) const
{
    cvTimer timer;
    timer.Start();
    const int result = DetectRotAngleInWindow(area, areaImage, image_->image_.size(), angle, center, rect, &outline);
    ZR_LOG("  DetectRotAngle -> %s Angle:%G(degree) (elapsed: %G(s))\n", ZR::ResultName(result), angle, timer.GetSec());
    if (result == SUCCESS)
        SaveLabels("Labeling-AfterNR", "Labeling(QR)-AfterNR", &rect);
    return result == SUCCESS;
}

void ImageSegmentation::SaveLabels(const char* name, const char* qrName, const cv::RotatedRect* rect) const
{
    if (ZR::IsLogOpen())
        labeling_->SaveColoredImage(qrMode_ ? qrName : name, true, rect);
}

int RelabelingAfterDeletingSpikeNoise(AreaLabeling* labeling, cv::Mat* binaryImage, double deleteArea,
                                      double reduceRatio)
{
    static const int openingSize = ZR::TruncateToInt(deleteArea * ZR::kPixelsPerMm);
    static const double leastDensity = gl_dThresDensityToDeleteSpikeNoise;

    LogScope trace(__func__, LogExit::Timed, "%s(deleteArea:%G reduceRatio:%G) start\n", __func__, deleteArea,
                   reduceRatio);
    if (!labeling || !binaryImage)
        return trace.Leave(INVALID_PARAMETER);

    // A sheet whose print is all separate patches is read as one chart of them, so there patches that spikes join into
    // an area of another shape are parted too, where areas apart from the largest would otherwise make charts of their
    // own beside it. Where the largest area that stays whole is larger than a patch, it is read as a chart of its own
    // and the others each alone; areas of joined patches are then left whole, as they are where the others all overlap
    // the largest area, which takes them in. The labeling lists its areas largest first, so the first chart-sized area
    // met is the largest.
    bool cleanedAny = false;
    bool largestIsPatch = true;
    bool largestSeen = false;
    cv::Rect largestChart;
    int apart = 0;
    std::vector<const tagLabelingArea*> joinedPatches;
    for (const tagLabelingArea& area : labeling->areaList_) {
        const bool compact = IsCompact(area, leastDensity);
        if (compact) {
            EraseSpikes(*binaryImage, labeling->LabelingImage(), area, openingSize);
            cleanedAny = true;
        }
        if (!largestIsPatch || !IsChartSized(area))
            continue;
        if (largestChart.empty())
            largestChart = area.rect;
        else if ((largestChart & area.rect).empty())
            ++apart;
        if (!compact && IsPatchesJoinedBySpikes(labeling->LabelingImage(), area, openingSize)) {
            joinedPatches.push_back(&area);
        } else if (!largestSeen) {
            largestSeen = true;
            largestIsPatch = IsPatchSized(area.rect);
        }
    }
    if (largestIsPatch && apart > 0 && !joinedPatches.empty()) {
        ZR_LOG("Parting %u areas of patches joined by spikes\n", static_cast<unsigned>(joinedPatches.size()));
        for (const tagLabelingArea* area : joinedPatches) {
            EraseSpikes(*binaryImage, labeling->LabelingImage(), *area, openingSize);
            cleanedAny = true;
        }
    }
    cv::dilate(*binaryImage, *binaryImage, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT | cv::BORDER_ISOLATED);
    return trace.Leave(cleanedAny ? labeling->Exec(*binaryImage, reduceRatio) : SUCCESS);
}

int DetectRotAngle(const tagLabelingArea& area, const cv::Mat& areaImage, double& angle, ZR::PositionT<int>& center,
                   cv::RotatedRect& rect)
{
    const cv::Mat mask = areaImage(WindowRound(area, areaImage.size()));
    return DetectRotAngleInWindow(area, mask, areaImage.size(), angle, center, rect);
}
